#pragma once
// Layout of the entry tablet: its rows, its value buttons with their built-in captions and
// hints, and where everything sits. One table for the three users: the base loader (which
// rows and buttons a base shows), the entry tablet window (which builds itself from it and
// applies a configuration_tablette) and Carvodex's tablet configuration window (a replica of
// the same rows, with the few captions it shows differently).
//
// Value buttons are named lLLcC: LL is the tablet line in two digits, which is also the
// characteristic whose value label C the button carries, and C is the code digit it stands
// for. Names are compared without regard to case; row names exactly.
//
// Positions are pixels of the unscaled tablet: a row's left and top in the tablet, a
// button's left and top in its row.

#include <QString>
#include <QStringView>
#include <array>

// Row indices into lignes_tablette() and configuration_tablette::lignes, in the tablet's
// order from top to bottom.
namespace rang_ligne {
enum : int {
    roulement,
    etat_surface,
    largeur,
    structure,
    etat_structure,
    libre,
    colonne_gauche,
    colonne_droite,
    largeur_accotement,
    etat_accotement,
    talus,
    assainissement,
    etat_assainissement,
    libre_dependances,
    nombre
};
} // namespace rang_ligne

inline constexpr int nombre_lignes_tablette = rang_ligne::nombre;
// Value buttons; the tablet's state text has one character per button, in table order.
inline constexpr int nombre_boutons_tablette = 64;

// Where a row sits: the characteristic rows at the top, the two column titles, the
// left/right rows of the dependencies under them.
enum class bloc_tablette { chaussee, colonnes, dependances };

// How Carvodex lets a row's buttons be relabelled.
enum class renommage { oui, non, accotement_seulement };

struct ligne_tablette
{
    QStringView nom;              // component name, compared exactly
    QStringView libelle;          // caption on the entry tablet (free rows: configured)
    QStringView libelle_carvodex; // caption in Carvodex's configuration window
    bloc_tablette bloc;
    int gauche, largeur, hauteur;
    bool visible;        // shown when a base is opened, before its settings apply
    bool masquable;      // a [CARACTERISTIQUES] key may hide it
    // Characteristics that lose their value labels (and so become unused) when the row is
    // hidden; -1 ends the list.
    std::array<int, 4> caracteristiques;
    // Carvodex: buttons hidden until the base says the row is used, and how they relabel.
    bool inutilise_sans_configuration;
    renommage renommable;
};

struct bouton_tablette
{
    QStringView nom;    // exact spelling of the component ("l01c2", "L12C1", "l21C1")
    int ligne;          // index of its row in lignes_tablette()
    int numero_ligne;   // LL: the characteristic, 1..22
    int colonne;        // C: the code digit and the value label's class, 1..8
    QStringView libelle, bulle;                  // entry tablet
    QStringView libelle_carvodex, bulle_carvodex; // Carvodex's replica
    int gauche, haut, largeur, hauteur;
    bool visible; // shown when a base is opened, before its settings apply
};

// The rows, in rang_ligne order.
const std::array<ligne_tablette, nombre_lignes_tablette> &lignes_tablette();
// The value buttons in the order the tablet window holds them, which is the order of its
// state text: l01c2, l01c3, l01c4, l01c1, l01c5.. (c1 comes after c4 in rows 01 and 04).
const std::array<bouton_tablette, nombre_boutons_tablette> &boutons_tablette();

// Index of the row of that exact name, or -1.
int index_ligne_tablette(QStringView nom);
// Index of the button of that name compared without regard to case, or -1: "L01C2" and
// "l01c2" are one button, "l99c9" and "l1xc2" are none.
int index_bouton_tablette(QStringView nom);

// What a base makes of the tablet; the tablet window applies it as it stands.
struct etat_ligne_tablette
{
    bool visible = true;
    int gauche = 0, haut = 0, largeur = 0;
    QString libelle;

    bool operator==(const etat_ligne_tablette &) const = default;
};

struct etat_bouton_tablette
{
    QString libelle, bulle;
    bool visible = true;
    int gauche = 0, largeur = 0;

    bool operator==(const etat_bouton_tablette &) const = default;
};

struct configuration_tablette
{
    std::array<etat_ligne_tablette, nombre_lignes_tablette> lignes;
    std::array<etat_bouton_tablette, nombre_boutons_tablette> boutons;
    int hauteur = 0; // client height of the tablet, pixels

    bool operator==(const configuration_tablette &) const = default;
};

// The built-in layout, before any setting of the base: every row shown but the two free
// rows, the design captions and hints, the rows stacked.
configuration_tablette configuration_tablette_initiale();

// Stacks the shown rows from the top (hidden rows keep their place and take none) and sets
// the tablet's height to fit them.
void empile_lignes(configuration_tablette &tablette);

// A base whose shoulder-state row has no first button ("En herbe ou trottoir") shows the
// other two wider, side by side; does nothing while l08c1 has a caption.
void adapte_etat_accotement(configuration_tablette &tablette);
