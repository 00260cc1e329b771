#pragma once
// Works labels: the stored record of a label (its stretch of road, title and quote), the
// four label files of a year folder, and the arithmetic the label panels and the quote
// dialog share (totals, stretch membership, map and world positions, panel layout).
//
// A label file is a plain sequence of 665-byte records without header, one per label in the
// toolbar's slot order. Sets "E", "2" and "3" carry a quote; set "4" only a title.

#include "platform/chaine_courte.h"
#include "platform/reel48.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "records are read and written as they stand in memory");

#pragma pack(push, 1)

struct ligne_devis
{
    chaine_courte<25> designation;
    float quantite;
    chaine_courte<3> unite; // two characters are typed
    float prix_unitaire;    // euros before tax
};

struct enreg_etiquette
{
    std::int32_t x_etiquette;     // world metres of the panel's top-left corner
    std::int32_t y_etiquette;
    std::int32_t x_debut_travaux; // map-relative metres: X - limite_x
    std::int32_t y_debut_travaux; // limite_y - Y
    std::int32_t x_fin_travaux;
    std::int32_t y_fin_travaux;
    chaine_courte<5> voie;        // road code; empty: no road chosen yet
    float pk_debut;               // km; 0 with pk_fin 0: the whole road
    float pk_fin;
    reel48::octets surface;       // thousands of m²
    chaine_courte<47> titre;
    std::uint8_t inutilise;       // zero in new labels, otherwise copied
    std::uint8_t couleur;         // palette index
    std::uint8_t epaisseur;       // pen width, pixels
    std::array<ligne_devis, 15> lignes;

    double surface_milliers_m2() const { return reel48::vers_double(surface); }
    void ecrit_surface(double milliers_m2);
};

#pragma pack(pop)

static_assert(sizeof(ligne_devis) == 38);
static_assert(offsetof(ligne_devis, quantite) == 26);
static_assert(offsetof(ligne_devis, unite) == 30);
static_assert(offsetof(ligne_devis, prix_unitaire) == 34);
static_assert(sizeof(enreg_etiquette) == 665);
static_assert(offsetof(enreg_etiquette, voie) == 24);
static_assert(offsetof(enreg_etiquette, pk_debut) == 30);
static_assert(offsetof(enreg_etiquette, surface) == 38);
static_assert(offsetof(enreg_etiquette, titre) == 44);
static_assert(offsetof(enreg_etiquette, couleur) == 93);
static_assert(offsetof(enreg_etiquette, epaisseur) == 94);
static_assert(offsetof(enreg_etiquette, lignes) == 95);
static_assert(std::is_trivially_copyable_v<enreg_etiquette>);

inline constexpr int lignes_devis = 15;
inline constexpr int etiquettes_maxi = 80; // slots of the toolbar for new labels
inline constexpr std::uint8_t couleur_nouvelle_etiquette = 4;
inline constexpr std::uint8_t epaisseur_etiquette = 3;

// A label with no road, no title, zero limits, points and surface, colour 4, width 3 and 15
// empty lines.
enreg_etiquette nouvelle_etiquette();

// ---- label sets and their files ---------------------------------------------------------------

// "E" for the first set, then "2", "3", "4"; the menu's Tag 1..4.
QString jeu_etiquettes_du_tag(int tag);
bool jeu_sans_devis(const QString &jeu); // set "4"
// "h_ETIQU" + set + ".dat".
QString nom_fichier_etiquettes(const QString &jeu);
// The set's file in the year folder, its name compared without regard to case (the
// removable-disk copy writes it in lower case); the canonical name when there is none.
QString chemin_fichier_etiquettes(const QString &dossier_annee, const QString &jeu);
// configur.ini [ETIQUETTE] key telling that the set's prices are in euros.
QString cle_euros_etiquettes(const QString &jeu);

struct lecture_etiquettes
{
    std::vector<enreg_etiquette> etiquettes; // every whole record, in file order
    QString erreur;         // not empty: the file exists but cannot be read; nothing usable
    QString avertissement;  // not empty: a partial record at the end was left out
};

// Reads a label file. A missing file gives no label (the caller creates it empty). Every
// record is made safe to show: string lengths within their capacity, the colour within the
// palette, non-finite numbers as 0, the width set to 3. In francs (`francs`), the unit
// prices are divided by 6.55957.
lecture_etiquettes lit_fichier_etiquettes(const QString &chemin, bool francs);
// The file's bytes for `etiquettes`, in order.
QByteArray encode_etiquettes(const std::vector<enreg_etiquette> &etiquettes);
// Replaces the file in one step: on failure (false) the old file is left as it was.
[[nodiscard]] bool ecrit_fichier_etiquettes(const QString &chemin,
                                            const std::vector<enreg_etiquette> &etiquettes);

// ---- map and world ------------------------------------------------------------------------------

struct repere_carte
{
    std::int32_t limite_x = 0;
    std::int32_t limite_y = 0;
    std::int32_t divide = 1; // metres per general-map pixel
};

// Pixel of the map picture (scroll included) of the label's top-left corner, nearest integer.
QPoint position_sur_carte(const enreg_etiquette &etiquette, const repere_carte &repere);
// Stores the world position of a panel whose top-left corner is at `pixel` of the map picture
// (panel position plus scroll).
void place_dans_le_monde(enreg_etiquette &etiquette, QPoint pixel, const repere_carte &repere);

// A section belongs to the stretch when it lies entirely within the label's PKs.
inline bool section_dans_troncon(float pk_debut_section, float pk_fin_section,
                                 const enreg_etiquette &etiquette)
{
    return pk_debut_section >= etiquette.pk_debut && pk_fin_section <= etiquette.pk_fin;
}

// ---- the quote ----------------------------------------------------------------------------------

// The quote as the dialog's grid holds it: texts of columns 1 to 4 of lines 1..15.
struct ligne_grille_devis
{
    QString designation;
    QString unite;
    QString quantite;
    QString prix;
};
using grille_devis = std::array<ligne_grille_devis, lignes_devis>;

// Cell cuts of the grid, in Windows-1252 bytes: designation 25, unit 2, quantity and price 7.
// Column 0 (the line number) and 5 (the total) are never edited.
int longueur_maxi_colonne(int colonne);
QString coupe_cellule(const QString &texte, int colonne);

// A quantity or price typed in the grid: a number read with "." (blanks around allowed) that
// a single-precision real holds; anything else ("12a", "", "1e300") is not read.
std::optional<double> lit_nombre_devis(const QString &texte);
// The quantity shown in the grid: with the decimals it has (12.5 -> "12.5", 3 -> "3").
QString texte_quantite(float quantite);

struct totaux_devis
{
    std::array<double, lignes_devis> totaux_lignes{}; // quantity x price, 0 when not both > 0
    double ht = 0.0; // the sum of the line totals shown, each with 2 decimals
    double tva = 0.0;
    double ttc = 0.0;
};
totaux_devis calcule_totaux(const grille_devis &grille, double taux_tva);

// Why the title and the quote cannot be stored as they stand, nullopt when they can: a
// character with no Windows-1252 byte in the title, a designation or a unit, or a quantity or
// unit price that is neither empty nor a number written with "." ("12,5"), or one beyond the
// stored real ("1e300"). Storing them would drop the character, or turn the number into 0 or
// infinity, without a word.
std::optional<QString> refus_devis(const QString &titre, const grille_devis &grille);

grille_devis grille_depuis_etiquette(const enreg_etiquette &etiquette);
// Title cut to 47 bytes, designations to 25, units to 3; numbers not read count as 0.
// Characters with no Windows-1252 byte are dropped.
void etiquette_depuis_grille(enreg_etiquette &etiquette, const QString &titre,
                             const grille_devis &grille);

// Insert moves lines `ligne`..14 one line down (line 15 lost) and empties `ligne`; delete
// moves the lines below `ligne` one up and empties line 15. Lines count from 1.
void insere_ligne(grille_devis &grille, int ligne);
void efface_ligne(grille_devis &grille, int ligne);

// Toolbar clipboard paste: designations, units and prices of `source`, the quantities, title,
// road and limits of `cible` unchanged.
void colle_devis(enreg_etiquette &cible, const enreg_etiquette &source);

// Amount texts of the labels: grouped by thousands with 2 decimals.
QString texte_montant(double montant);
// "12 345 m²" / "1 000 m" read-outs of the toolbar (value x 1000, no decimals).
QString texte_surface_etiquette(const enreg_etiquette &etiquette);
QString texte_longueur_etiquette(const enreg_etiquette &etiquette);

// ---- panel layout -------------------------------------------------------------------------------

// Geometry of a label panel for size factor `taille` (1..3), the quote dialog grid's font
// size `taille_police` and column widths.
struct disposition_panneau
{
    QSize panneau;
    QRect titre;
    int police_titre = 0;
    int police_numero = 0;
    // Quote sets only.
    bool avec_devis = true;
    QRect grille;
    int police_grille = 0;
    int hauteur_ligne = 0;
    int lignes_montrees = 0; // rows 0..r shown: r + 1 rows
    std::array<int, 6> largeurs_colonnes{};
    std::array<QRect, 3> libelles_totaux{}; // "Total H.T.  ", "T.V.A.      ", "Total T.T.C."
    std::array<QRect, 3> montants{};
    QRect numero;
    QString titre_affiche; // set "4": an empty title becomes two blanks
};

// Last quote line (15 down to 1) that has a designation or whose total text is not less than
// "1" in character order; 0 when none.
int derniere_ligne_montree(const grille_devis &grille, const totaux_devis &totaux);

disposition_panneau dispose_etiquette(int taille, int taille_police,
                                      const std::array<int, 6> &largeurs_dialogue,
                                      bool sans_devis, const QString &titre, int derniere_ligne);

// Keeps a panel of `taille` whose top-left corner is `coin` (viewport pixels) inside the
// scrolled picture: `defilement` the scroll positions, `etendue` the scroll ranges.
QPoint borne_etiquette(QPoint coin, QSize taille, QPoint defilement, QSize etendue);
