/*
 * Turns a click on the legend into a value or a band text, keeps the row range ordered and writes
 * the picked value into its rows. Resolving a click only compares coordinates with two fixed
 * tables and changes nothing; the apply functions then modify the caller's rows, and the question
 * functions build the texts shown to the user. Rows count from 1 while the spans count from 0,
 * hence the r - 1 at each access.
 */
#include "sheets/edition_plage.h"

#include "core/u_cotyva.h"
#include "platform/nombres.h"
#include "sheets/traduction_codes.h"

#include <algorithm>

namespace {

// Height of one value box line of the legend.
constexpr int pas_valeur = 11;
// The value boxes and the band texts across the legend.
constexpr int x_valeurs_min = 5, x_valeurs_max = 95;
constexpr int x_textes_min = 102, x_textes_max = 150;

struct zone_texte
{
    int y_haut, y_bas;
    texte_bande texte;
};
constexpr std::array<zone_texte, 6> zones_textes{{
    {124, 135, texte_bande::largeur},
    {240, 251, texte_bande::entreprise},
    {279, 291, texte_bande::annee_surface},
    {449, 460, texte_bande::structure},
    {574, 585, texte_bande::annee_fosse_gauche},
    {673, 684, texte_bande::annee_fosse_droite},
}};

// The text before the two range entries of a value question is held to this many characters.
constexpr qsizetype longueur_question = 68;

} // namespace

plage_rangs choisit_origine(plage_rangs plage, int origine)
{
    // Only the origin is clamped and the end stays put: choosing 12 in the range 3..8 gives 8..8.
    plage.origine = std::min(origine, plage.fin);
    return plage;
}

plage_rangs choisit_fin(plage_rangs plage, int fin)
{
    plage.fin = std::max(fin, plage.origine);
    return plage;
}

plage_rangs apres_coupure(plage_rangs plage, coupure_plage quelle, int rangs_avant, int rangs_apres)
{
    // The row counts tell whether the cut took place; if no row was gained the range is left
    // alone. After a real cut 4..9 becomes 5..10, the end moving too because its row has been
    // pushed down by one.
    if (quelle == coupure_plage::origine && rangs_apres > rangs_avant) {
        ++plage.origine;
        ++plage.fin;
    }
    return plage;
}

const std::array<ligne_valeurs_legende, 7> &lignes_valeurs_legende()
{
    static constexpr std::array<ligne_valeurs_legende, 7> lignes{{
        {155, 241, 1},
        {310, 354, 2},
        {395, 439, 5},
        {480, 513, 8},
        {535, 568, 9},
        {590, 623, 14},
        {645, 678, 15},
    }};
    return lignes;
}

clic_legende resout_clic_legende(QPoint point, bool structure_montree)
{
    clic_legende clic;
    const int x = point.x(), y = point.y();
    if (x >= x_valeurs_min && x <= x_valeurs_max) {
        for (const ligne_valeurs_legende &l : lignes_valeurs_legende()) {
            if (y < l.y_haut || y > l.y_bas)
                continue;
            // In the line that starts at 155, y from 155 to 165 gives value 1, 166 gives 2 and 241
            // gives 8.
            const int v = (y - l.y_haut) / pas_valeur + 1;
            // The count is tested first, as it guards the index into the labels. Returning at once
            // is enough because the value lines do not overlap, so no later line could match.
            if (v > u_cotyva::nombre_libelles
                || u_cotyva::libelles_caracteristiques[std::size_t(l.caracteristique)][std::size_t(v - 1)].isEmpty())
                return clic;
            clic.quoi = clic_legende::genre::valeur;
            clic.caracteristique = l.caracteristique;
            clic.position = l.caracteristique + 1;
            clic.valeur = v;
            return clic;
        }
    } else if (x >= x_textes_min && x <= x_textes_max) {
        for (const zone_texte &z : zones_textes) {
            // Both edges belong to the zone. With the structure line hidden its zone is passed
            // over, and the click ends as genre::rien.
            if (y < z.y_haut || y > z.y_bas || (z.texte == texte_bande::structure && !structure_montree))
                continue;
            clic.quoi = clic_legende::genre::texte;
            clic.texte = z.texte;
            // The top of the zone, not the clicked y, so the position is the same wherever the
            // text was hit.
            clic.y_texte = z.y_haut;
            return clic;
        }
    }
    return clic;
}

void applique_codes(std::span<enreg_section> rangs, plage_rangs plage, int position, QByteArrayView valeurs)
{
    // Both ends are clamped to the rows present: with 5 rows, a range 0..9 touches rows 1 to 5,
    // and an empty span none.
    const int dernier = std::min<int>(plage.fin, int(rangs.size()));
    for (int r = std::max(plage.origine, 1); r <= dernier; ++r)
        met_codes(rangs[std::size_t(r - 1)], position, valeurs);
}

void applique_largeur(std::span<enreg_section> rangs, plage_rangs plage, const enreg_section &modele)
{
    const int dernier = std::min<int>(plage.fin, int(rangs.size()));
    for (int r = std::max(plage.origine, 1); r <= dernier; ++r) {
        rangs[std::size_t(r - 1)].largeur = modele.largeur;
        // The width and code 4 are copied together. The model may itself be one of the rows, since
        // it only receives its own values back.
        met_code(rangs[std::size_t(r - 1)], 4, code_a(modele, 4));
    }
}

QString entree_plage(float pk)
{
    return nombres::texte_fixe(double(pk), 3);
}

QString question_valeur(const QString &nom, const QString &libelle, const QString &origine, const QString &fin)
{
    const QString debut = QStringLiteral("Appliquer : ") + nom + QStringLiteral("= ") + libelle
                          + QStringLiteral("\r\t entre : ");
    // The cut falls on the lead text alone: a long label loses its tail, and perhaps the words
    // after it, but both range entries stay whole.
    return debut.left(longueur_question) + origine + QStringLiteral(" et : ") + fin;
}

QString question_largeur(const QString &largeur, const QString &origine, const QString &fin)
{
    return QStringLiteral("Appliquer largeur:") + largeur + QStringLiteral("\r entre : ") + origine
           + QStringLiteral(" et : ") + fin;
}

QString question_liste(const QString &libelle, const QString &choix, const QString &origine, const QString &fin)
{
    return QStringLiteral("Appliquer ") + libelle + choix + QStringLiteral("\r entre : ") + origine
           + QStringLiteral(" et : ") + fin;
}
