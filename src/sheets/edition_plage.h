#pragma once
// Range editing: one value applied at once to the rows of the open sheet from an origin row
// to an end row, by a click on the sheet window's left legend. What a click on the legend
// means is read from the legend's layout (where dessine_legende puts its value boxes and band
// texts), never from its pixels.
//
// Rows are counted from 1; the range always has origine <= fin.

#include "base/enreg_section.h"

#include <QByteArrayView>
#include <QPoint>
#include <QString>
#include <array>
#include <span>

struct plage_rangs
{
    int origine = 1;
    int fin = 1;
    bool operator==(const plage_rangs &) const = default;
};

// An origin chosen after the end goes back to the end; an end chosen before the origin goes
// to the origin.
plage_rangs choisit_origine(plage_rangs plage, int origine);
plage_rangs choisit_fin(plage_rangs plage, int fin);

// After a cut of the origin row (the sheet having gained a row) the range starts at the part
// after the cut: origin and end both move one row down. A cut of the end row keeps them.
enum class coupure_plage { origine = 1, fin = 2 };
plage_rangs apres_coupure(plage_rangs plage, coupure_plage quelle, int rangs_avant, int rangs_apres);

// ---- the legend ----------------------------------------------------------------------------

// A value line of the legend: its boxes from y_haut, 11 pixels a value, characteristic k
// written at code position k + 1.
struct ligne_valeurs_legende
{
    int y_haut, y_bas;
    int caracteristique;
};
const std::array<ligne_valeurs_legende, 7> &lignes_valeurs_legende();

// What a band text of the legend opens.
enum class texte_bande { largeur, entreprise, annee_surface, structure, annee_fosse_gauche, annee_fosse_droite };

struct clic_legende
{
    enum class genre { rien, valeur, texte } quoi = genre::rien;
    // A value: characteristic, its code position and the value 1..8.
    int caracteristique = 0;
    int position = 0;
    int valeur = 0;
    // A band text, and the top of its text (where its combo goes).
    texte_bande texte = texte_bande::largeur;
    int y_texte = 0;

    bool operator==(const clic_legende &) const = default;
};

// The click at `point` of the legend. A value whose label is empty is nothing; the structure
// text exists only while the tablet shows its structure line.
clic_legende resout_clic_legende(QPoint point, bool structure_montree);

// ---- applying ------------------------------------------------------------------------------

// Rows origine..fin of `rangs` (rows beyond it ignored) take `valeurs` from code position
// `position`.
void applique_codes(std::span<enreg_section> rangs, plage_rangs plage, int position, QByteArrayView valeurs);
// Rows origine..fin take the width and the position-4 code of `modele`.
void applique_largeur(std::span<enreg_section> rangs, plage_rangs plage, const enreg_section &modele);

// ---- questions -----------------------------------------------------------------------------

// How the origin and end lists show a row: its start or end PK, km with 3 decimals.
QString entree_plage(float pk);

QString question_valeur(const QString &nom, const QString &libelle, const QString &origine, const QString &fin);
QString question_largeur(const QString &largeur, const QString &origine, const QString &fin);
QString question_liste(const QString &libelle, const QString &choix, const QString &origine, const QString &fin);

inline const QString message_debutez_enregistrement = QStringLiteral("Débutez l'enregistrement pour saisir");
