/*
 * Crosses surface state with structure state for the sections a filter retains, adding up length
 * and surface per network category in a matrix. Records with a missing state stay out of the
 * matrix: their length is summed apart, and a second pass can list them in a CSV file using the
 * same filter. calcule_valeurs then turns the matrix into the figures of one view, and has to run
 * again when the view changes because it overwrites them. The remaining functions turn such values
 * and totals into block outlines, shades and captions.
 */
#include "queries/synthese_etats.h"

#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/u_cotyva.h"
#include "platform/chemins.h"
#include "platform/fichier_entier.h"
#include "platform/nombres.h"
#include "queries/classes_sections.h"
#include "queries/moteur_requetes.h"

#include <cmath>
#include <functional>

using namespace classes_sections;

namespace {

// The filter of the synthesis and what it makes of one record.
class selection_synthese
{
public:
    explicit selection_synthese(const filtre_synthese &f) : filtre_(f), bornes_(0, f.commune) {}

    // Network category 1..4 of a retained record, 0 for a record left out.
    int categorie(const enreg_section &s) const
    {
        if (!filtre_.toutes_voies && !egal(s.voie.octets(), filtre_.voie))
            return 0;
        if (!bornes_.commune_retenue(s))
            return 0;
        const char c = position(s, 1);
        // The character '3' gives 3; anything outside '1'..'4' gives 0, which callers treat as
        // left out.
        return c >= '1' && c <= '4' ? c - '0' : 0;
    }

private:
    // Held by reference: the caller's filter must outlive this object.
    const filtre_synthese &filtre_;
    bornes_filtres bornes_;
};

constexpr int position_surface = 3;
constexpr int position_structure = 6;

// A state not recorded: below '1'.
bool incomplet(char etat)
{
    // This covers '0', a space and a zero byte alike.
    return etat < '1';
}

std::optional<QString> parcourt(const QString &dossier_annee,
                                const std::function<void(qint64 index, const enreg_section &s)> &traite)
{
    // Flattens the blocks into single records, numbering each one from its block's first record;
    // the comment records are ignored.
    return parcourt_sections(dossier_annee, false,
                             [&](qint64 premier, std::span<const enreg_section> bloc,
                                 std::span<const enreg_commentaire>) {
                                 for (std::size_t n = 0; n < bloc.size(); ++n)
                                     traite(premier + qint64(n), bloc[n]);
                                 return true;
                             });
}

} // namespace

std::optional<QString> REQUETE_SYNTHESE(const filtre_synthese &filtre, const QString &dossier_annee,
                                        const t_liste_sections &liste, resultat_synthese &resultat)
{
    const selection_synthese selection(filtre);
    // Filled locally and handed over only when the whole pass succeeds, so an error leaves the
    // caller's result unchanged.
    resultat_synthese r;
    // The surfaces come from the section list, node n for record n.
    const auto erreur = parcourt_sections_liste(dossier_annee, liste, [&](qint64, const enreg_section &s,
                                                                          const maillon_section &noeud) {
        const int c = selection.categorie(s);
        if (c == 0)
            return;
        const char surface = position(s, position_surface);
        const char structure = position(s, position_structure);
        // One missing state is enough, and the length is counted once even when both are missing.
        if (incomplet(surface) || incomplet(structure)) {
            r.longueur_incomplete += s.longueur_km();
            return;
        }
        // A state above '4' has no cell.
        if (surface > '4' || structure > '4')
            return;
        // Category 2 with surface '3' and structure '1' lands in [1][2][0]. The tests above keep
        // the three indices within 0..3.
        cellule_synthese &cellule = r.matrice[std::size_t(c - 1)][std::size_t(surface - '1')][std::size_t(structure - '1')];
        cellule.longueur += s.longueur_km();
        // Still in thousands of square metres here; the conversion to m² is made when values or
        // captions are produced.
        cellule.surface += noeud.surface;
    });
    if (erreur)
        return erreur;
    resultat = r;
    return std::nullopt;
}

QByteArray champ_csv(QByteArrayView champ)
{
    QByteArray texte = champ.toByteArray();
    // A spreadsheet reads a cell that starts so as a formula: the quote keeps it as text.
    if (!texte.isEmpty() && QByteArrayView("=+-@\t\r").contains(texte.front()))
        texte.prepend('\'');
    // Quoting comes after the apostrophe so that the apostrophe ends up inside the quotes: =A;B
    // becomes "'=A;B". Inner quotes are doubled before the outer pair is added.
    if (texte.contains(';') || texte.contains('"') || texte.contains('\r') || texte.contains('\n'))
        texte = '"' + texte.replace("\"", "\"\"") + '"';
    return texte;
}

QByteArray texte_pk_synthese(double km)
{
    // 12.5 becomes "12.500" with two spaces in front; a longer number is kept whole rather than
    // cut to 8 characters.
    return nombres::texte_fixe(km, 3).rightJustified(8, u' ').toLatin1();
}

std::optional<QString> texte_incomplets(const filtre_synthese &filtre, const QString &dossier_annee,
                                        QByteArray &texte)
{
    const selection_synthese selection(filtre);
    // The header line is there even when no record turns out to be incomplete.
    QByteArray t = entete_synthese + "\r\n";
    const auto erreur = parcourt(dossier_annee, [&](qint64, const enreg_section &s) {
        // Same filter as REQUETE_SYNTHESE, so the list matches the incomplete length announced
        // there.
        if (selection.categorie(s) == 0)
            return;
        const bool surface = incomplet(position(s, position_surface));
        const bool structure = incomplet(position(s, position_structure));
        if (!surface && !structure)
            return;
        // Four fields with their separators, shared by the one or two lines this record produces.
        const QByteArray debut = champ_csv(s.code_insee.octets()) + ';' + champ_csv(s.voie.octets()) + ';'
                                 + texte_pk_synthese(s.pk_debut) + ';' + texte_pk_synthese(s.pk_fin) + ';';
        // A record lacking both states gives two lines: the surface mark falls in the fifth
        // column, and the structure mark in the sixth thanks to its extra separator.
        if (surface)
            t += debut + "incomplet\r\n";
        if (structure)
            t += debut + ";incomplet\r\n";
    });
    if (erreur)
        return erreur;
    texte = t;
    return std::nullopt;
}

std::optional<QString> ecrit_incomplets(const filtre_synthese &filtre, const QString &dossier_annee)
{
    QByteArray texte;
    // A failed read returns before the output file is touched.
    if (auto erreur = texte_incomplets(filtre, dossier_annee, texte))
        return erreur;
    const QString chemin = chemins::resout(dossier_annee, nom_fichier_synthese);
    if (!ecrit_fichier_entier(chemin, texte))
        return message_echec_ecriture(chemin);
    return std::nullopt;
}

QString message_incomplets(double longueur_km)
{
    // The box shows its text as lines: a line feed where the question starts.
    return nombres::texte_milliers_fixe(longueur_km * 1000.0, 0)
           + QStringLiteral(" ml états chaussée incomplets\nVoulez vous les voir ?");
}

namespace {

bool vue_longueurs(std::int32_t type_vue)
{
    // Any other view number, even an unknown one, is treated as a surface view.
    return type_vue == vue_synthese::pourcent_km || type_vue == vue_synthese::km;
}

double mesure(const cellule_synthese &c, std::int32_t type_vue)
{
    return vue_longueurs(type_vue) ? c.longueur : c.surface;
}

double total_categorie(const matrice_synthese_t &m, int categorie, std::int32_t type_vue)
{
    double total = 0.0;
    for (const auto &ligne : m[std::size_t(categorie)])
        for (const cellule_synthese &c : ligne)
            total += mesure(c, type_vue);
    return total;
}

} // namespace

// The result is in the matrix's own units, km or thousands of m², which is what titre_synthese
// expects.
double total_synthese(const matrice_synthese_t &matrice, std::int32_t type_vue)
{
    double total = 0.0;
    for (int c = 0; c < 4; ++c)
        total += total_categorie(matrice, c, type_vue);
    return total;
}

// Lengths and surfaces are only read, so the same matrix can be recalculated for another view. The
// returned maximum spans the four categories and is 0 when nothing was measured.
double calcule_valeurs(matrice_synthese_t &matrice, std::int32_t type_vue)
{
    double maximum = 0.0;
    for (int c = 0; c < 4; ++c) {
        // Percentages are relative to the category, not to the whole network: 2 km out of a
        // category's 8 km gives 25.
        const double total = total_categorie(matrice, c, type_vue);
        for (auto &ligne : matrice[std::size_t(c)])
            for (cellule_synthese &cellule : ligne) {
                switch (type_vue) {
                case vue_synthese::pourcent_km:
                case vue_synthese::pourcent_m2:
                    // A category without sections shows nothing rather than 0 / 0.
                    cellule.valeur = total > 0.0 ? mesure(cellule, type_vue) / total * 100.0 : 0.0;
                    break;
                case vue_synthese::km:
                    cellule.valeur = cellule.longueur;
                    break;
                default:
                    cellule.valeur = cellule.surface * 1000.0;
                    break;
                }
                // An empty cell is flagged as not to be shown.
                cellule.affiche = cellule.valeur > 0.0;
                maximum = std::max(maximum, cellule.valeur);
            }
    }
    return maximum;
}

std::array<QPoint, points_bloc> contour_bloc(const QRect &cellule, double valeur, double facteur_profondeur)
{
    // Right and bottom as the grid gives them: one past the cell's last pixel.
    const int l = cellule.x() + 1;
    // The margins at the top and right leave room for the shifted copy: a shift of 16 pixels just
    // reaches the cell's first row and last column. A 60 x 40 cell at the origin gives l = 1, t =
    // 16, r = 43, b = 38.
    const int t = cellule.y() + 16;
    const int r = cellule.x() + cellule.width() - 17;
    const int b = cellule.y() + cellule.height() - 2;
    std::array<QPoint, points_bloc> p;
    p[0] = {l, t};
    p[1] = {l, b};
    p[2] = {r, b};
    p[3] = {r, t};
    p[4] = {l, t};
    // The shift grows with the value: 40 with a factor of 0.4 gives 16 pixels, and 0 makes both
    // faces coincide.
    const int d = int(nombres::arrondi(valeur * facteur_profondeur));
    // Points 5 to 9 repeat the closed rectangle 0 to 4, moved right and up, since y grows
    // downwards.
    for (int i = 0; i < 5; ++i)
        p[std::size_t(5 + i)] = p[std::size_t(i)] + QPoint(d, -d);
    // Points 10 to 14 close the left side, joining the left edges of the two rectangles.
    p[10] = p[0];
    p[11] = p[1];
    p[12] = p[6];
    p[13] = p[5];
    p[14] = p[0];
    // Points 15 to 19 close the bottom side in the same way. The outline is thus four runs of five
    // points, each ending where it starts, and a drawing routine can take them by fives.
    p[15] = p[6];
    p[16] = p[1];
    p[17] = p[2];
    p[18] = p[7];
    p[19] = p[6];
    return p;
}

int teinte_bloc(double valeur, double facteur_teinte)
{
    // The clamp keeps the shade a valid colour component whatever factor is passed; 40 with 2.55
    // gives 102.
    return int(std::clamp<qint64>(nombres::arrondi(valeur * facteur_teinte), 0, 255));
}

QString texte_valeur_synthese(double valeur, std::int32_t type_vue)
{
    // The unrounded value picks the decimals: 42.3 reads "42%", while 9.97 still gets one decimal
    // and reads "10.0%".
    if (type_vue == vue_synthese::pourcent_km || type_vue == vue_synthese::pourcent_m2)
        return nombres::texte_fixe(valeur, valeur < 10.0 ? 1 : 0) + u'%';
    return nombres::texte_fixe(valeur, valeur >= 100.0 ? 0 : valeur >= 10.0 ? 1 : 2);
}

namespace {

// The caption's total: 8 significant digits, grouped by thousands, always 3 decimals (the
// digits beyond the 8th read as zeros).
QString total_titre(double valeur)
{
    constexpr int significatifs = 8;
    constexpr int decimales = 3;
    // The digits are counted on the rounded absolute value, so a sign does not count and 99999.6
    // has six digits.
    QString entiere = nombres::texte_fixe(std::abs(valeur), 0);
    const int chiffres = entiere == u"0" ? 1 : int(entiere.size());
    // What is left for decimals once the whole part has taken its digits; negative when the whole
    // part alone exceeds eight.
    const int gardees = significatifs - chiffres;
    if (gardees >= decimales)
        return nombres::texte_milliers_fixe(valeur, decimales);
    // 1234567.891 has seven whole digits, so one decimal is kept (.9) and "00" fills it up. With
    // eight digits no decimal is kept, hence the point added by hand.
    if (gardees >= 0)
        return nombres::texte_milliers_fixe(valeur, gardees) + (gardees == 0 ? QStringLiteral(".") : QString())
               + QString(decimales - gardees, u'0');
    // Nine digits give a step of 10: 123456789 is rounded to 123456790 before the zero decimals
    // are appended.
    const double pas = std::pow(10.0, -gardees);
    return nombres::texte_milliers_fixe(std::round(valeur / pas) * pas, 0) + QStringLiteral(".000");
}

} // namespace

QString titre_synthese(std::int32_t type_vue, double total)
{
    // Indexed by view number minus one, so the order here must follow the view numbers.
    static const QString titres[] = {
        QStringLiteral("Pourcentage de km par catégorie"), QStringLiteral("Pourcentage de m2 par catégorie"),
        QStringLiteral("Répartition en km (toutes catégories)"),
        QStringLiteral("Répartition en m2 (toutes catégories)")};
    // An out-of-range view takes the nearest title, and the unit below follows the clamped number
    // so that both agree.
    const int v = std::clamp(type_vue, 1, 4);
    QString titre = QStringLiteral("Synthèse générale : ") + titres[v - 1];
    if (vue_longueurs(v))
        titre += QStringLiteral(" (total= ") + total_titre(total) + QStringLiteral(" Km)");
    else
        titre += QStringLiteral(" (total= ") + total_titre(total * 1000.0) + QStringLiteral(" m2)");
    return titre;
}
