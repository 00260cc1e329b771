/*
 * Scans the section records into works zones, scores and ranks the zones, spreads them over the
 * coming years within each category's budget, then writes budget.csv and colours the section list.
 * propose_travaux drives the steps in a fixed order: constructeur_zones leaves a weighted sum in
 * note_zone, classe_zones turns it into a note per kilometre and costs and sorts the zones, and
 * repartit_annees relies on those costs and that order to give out years and cut zones. Colours
 * gather in side arrays and reach the list after the last step that can fail, or on a refusal.
 */
#include "queries/proposition_travaux.h"

#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "platform/chemins.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_type.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"
#include "queries/legende.h"
#include "queries/moteur_requetes.h"

#include <utility>

namespace {

// Rows: surface state '1'..'4'; columns: structure state '1'..'4'.
constexpr int matrice_priorite[4][4] = {{0, 1, 3, 6}, {2, 5, 8, 10}, {4, 9, 12, 13}, {7, 11, 14, 15}};

// Reached when surface and structure states are both 3 or 4: the matrix gives 12, 13, 14 or 15
// there and at most 11 elsewhere.
constexpr int note_lourde = 12;
// A heavy zone stops before a section with a lower note than this, in practice 1 or 2, since
// sections of note 0 are set aside before the test.
constexpr int note_fin_lourde = 3;

// Positions count from 1, so p = 6 reads the sixth character; p itself is not checked.
char position(const enreg_section &s, int p)
{
    return s.code_etats.caracteres[p - 1];
}

// The comparison is on unsigned bytes, so any character above '2' counts, not just '3' and '4',
// and a byte over 127 is not taken for a negative value.
bool reprofilage(const enreg_section &s)
{
    return static_cast<unsigned char>(position(s, 6)) > static_cast<unsigned char>('2');
}

// Adds in double and rounds to float at each step. Totals therefore depend on the order of the
// additions, and summing in double throughout could change the last digits, hence rankings and
// cuts.
float somme(float a, double b)
{
    return float(double(a) + b);
}

double longueur_zone(const zone_travaux &z)
{
    return double(z.pk_fin) - double(z.pk_debut);
}

// Index 0 to 3 into the per-category arrays. Nothing is checked here: the caller must hold a
// character from '1' to '4', which ajoute ensures for each zone it fills.
std::size_t categorie(char c)
{
    return std::size_t(c - '1');
}

} // namespace

int note_matrice_priorite(int surface, int structure)
{
    // Guards the table access, since note_priorite passes whatever the state characters give.
    // Surface 2 with structure 3 reads row 1, column 2 and gives 8.
    if (surface < 1 || surface > 4 || structure < 1 || structure > 4)
        return 0;
    return matrice_priorite[surface - 1][structure - 1];
}

double note_priorite(const enreg_section &s)
{
    return note_matrice_priorite(position(s, 3) - '0', position(s, 6) - '0');
}

// Text number tag - 1 holds the field of each tag, tags counting from 1. A field that cannot be
// read becomes 0 rather than an error: a ratio of 0 makes that work cost nothing, and a frequency
// of 0 lengthens the zones allowed by nouvelle_zone.
void lit_parametres_budget(const textes_budget &t, const std::array<double, nombre_categories_budget> &budgets,
                           const metre_budget &metre, parametres_proposition &p)
{
    p.budgets = budgets;
    p.longueurs = metre.longueurs;
    for (int c = 1; c <= nombre_categories_budget; ++c) {
        const auto i = std::size_t(c - 1);
        p.ratios_roulement[i] = lit_ratio(t[std::size_t(tag_ratio_roulement(c) - 1)]).value_or(0.0);
        p.ratios_reprofilage[i] = lit_ratio(t[std::size_t(tag_ratio_reprofilage(c) - 1)]).value_or(0.0);
        p.frequences_roulement[i] = lit_frequence(t[std::size_t(tag_frequence_roulement(c) - 1)]).value_or(0);
        p.frequences_reprofilage[i] = lit_frequence(t[std::size_t(tag_frequence_reprofilage(c) - 1)]).value_or(0);
    }
}

// ---- zones ----------------------------------------------------------------------------------

bool constructeur_zones::nouvelle_zone(const zone_travaux &z, const enreg_section &s, double note) const
{
    if (compare_codes(s.voie.octets(), z.voie) != 0 || compare_codes(s.code_insee.octets(), z.code_insee) != 0
        || compare_codes(s.feuille.octets(), z.feuille) != 0)
        return true;
    // Exact equality is meant: the section must start where the zone ends. A section of note 0
    // does not move pk_fin, so a sound stretch between two damaged ones separates them into two
    // zones.
    if (s.pk_debut != z.pk_fin)
        return true;
    const std::size_t c = categorie(z.categorie);
    // The longest zone is the category's length divided by the mean frequency plus one. With
    // frequencies 3 and 5, f is 5, and 40 km of network gives a limit of 8 km. The added 1 also
    // avoids a division by zero when both frequencies are 0.
    const double f = double(p_.frequences_roulement[c] + p_.frequences_reprofilage[c]) / 2.0 + 1.0;
    // Measured to the start of the new section, not its end, so a zone may pass the limit by the
    // length of its last section.
    if (double(s.pk_debut) - double(z.pk_debut) > p_.longueurs[c] / f)
        return true;
    return z.lourd && note < note_fin_lourde;
}

// Records must come in file order, since each one is compared with the last zone alone. The result
// says whether the filters retain the record, which is not the same as its entering a zone.
bool constructeur_zones::ajoute(const enreg_section &s, const maillon_section &noeud, std::int32_t index)
{
    if (p_.selection_active && noeud.etat < 2)
        return false;
    const QByteArrayView insee = s.code_insee.octets();
    // Both bounds are exclusive: a commune code equal to either one is rejected.
    if (compare_codes(insee, p_.commune_basse) <= 0 || compare_codes(insee, p_.commune_haute) >= 0)
        return false;
    const char reseau = position(s, 1);
    if (reseau < '1' || reseau > '4')
        return false;
    const double note = note_priorite(s);
    // A section without damage, or with an unknown state, is retained and coloured as such but
    // joins no zone.
    if (note == 0.0)
        return true;

    // Once the list is full the section joins the last zone, even from another road. Such a mixed
    // zone does not reach the results: 2499 zones exceed zones_max_proposition, so propose_travaux
    // refuses the whole proposal.
    if (zones.empty() || (zones.size() < zones_max_construction && nouvelle_zone(zones.back(), s, note)))
        zones.emplace_back();
    zone_travaux &z = zones.back();
    // A zone just created still has the null category. The test has to come before categorie is
    // set at the end of this method.
    const bool premiere = z.categorie == '\0';
    if (note >= note_lourde)
        z.lourd = true;
    z.voie = s.voie.octets().toByteArray();
    z.feuille = s.feuille.octets().toByteArray();
    z.code_insee = insee.toByteArray();
    if (premiere) {
        z.pk_debut = s.pk_debut;
        z.premier = index;
    }
    z.pk_fin = s.pk_fin;
    z.dernier = index;
    z.surface_roulement = premiere ? float(noeud.surface) : somme(z.surface_roulement, noeud.surface);
    // A section to be reprofiled counts in both surfaces, so cout_zone charges it for both kinds
    // of work.
    if (reprofilage(s))
        z.surface_reprofilage = premiere ? float(noeud.surface) : somme(z.surface_reprofilage, noeud.surface);
    // Weighting by surface favours wide roads. A section of note 8, 0.5 km long with a surface of
    // 3 (thousand m²) adds 24, which classe_zones divides by 0.5 to get 48, or 8 times a width of
    // 6 m. With ignorer_largeur it adds 4 and ends at 8.
    const double poids = p_.ignorer_largeur ? double(s.pk_fin) - double(s.pk_debut) : noeud.surface;
    z.note_zone = somme(z.note_zone, note * poids);
    // The last section decides the category of the whole zone, and so its ratios and its budget; a
    // change of category does not by itself start a new zone.
    z.categorie = reseau;
    return true;
}

void cout_zone(const parametres_proposition &p, zone_travaux &z)
{
    const std::size_t c = categorie(z.categorie);
    // Surfaces are in thousands of m², hence the factor of 1000. Ratios 5 and 10 on surfaces 3 and
    // 1 give (15 + 10) x 1000 = 25000.
    z.cout = float((p.ratios_roulement[c] * double(z.surface_roulement)
                    + p.ratios_reprofilage[c] * double(z.surface_reprofilage))
                   * 1000.0);
}

namespace {

// Exchange sort as the program has always done it: zone j goes before zone i when it
// `passe_avant` it. Ties are settled by the swaps themselves.
template <class Avant>
void tri_echange(std::vector<zone_travaux> &zones, Avant passe_avant)
{
    // Not a stable sort: with notes 5a, 5b, 9 the first pass swaps 9 with 5a and leaves 9, 5b, 5a.
    // Another algorithm could order equal zones differently and so change their years. The
    // predicate must be strict, or equal zones would be swapped needlessly.
    for (std::size_t i = 0; i < zones.size(); ++i)
        for (std::size_t j = i + 1; j < zones.size(); ++j)
            if (passe_avant(zones[j], zones[i]))
                std::swap(zones[i], zones[j]);
}

} // namespace

// To be run once on a list: note_zone comes in as a weighted sum and goes out as a quotient, so a
// second run would divide by the length again.
void classe_zones(const parametres_proposition &p, std::vector<zone_travaux> &zones)
{
    for (zone_travaux &z : zones) {
        const double longueur = longueur_zone(z);
        // A zone of sections of no length has no note per kilometre: it is not proposed.
        z.note_zone = longueur > 0.0 ? float(double(z.note_zone) / longueur) : 0.0f;
        // Lengths are in km and the minimum in metres. A zone that is too short gets note 0 here
        // and is dropped below with the others.
        if (p.ignorer_petites_zones && longueur * 1000.0 < double(p.longueur_mini_zone))
            z.note_zone = 0.0f;
        cout_zone(p, z);
    }
    tri_echange(zones, [](const zone_travaux &j, const zone_travaux &i) { return j.note_zone > i.note_zone; });
    // The list is in falling order of note, so the zones to keep form its head and the cut can be
    // made at the first note that is not positive.
    std::size_t garde = 0;
    while (garde < zones.size() && zones[garde].note_zone > 0.0f)
        ++garde;
    zones.resize(garde);
    // The earlier sort still matters after this one: it sets the order in which equal zones
    // arrive, and so how the swaps leave them.
    tri_echange(zones, [](const zone_travaux &j, const zone_travaux &i) {
        return j.categorie < i.categorie || (j.categorie == i.categorie && j.note_zone > i.note_zone);
    });
}

// Needs the zones costed and sorted by classe_zones. Each category runs through its own sequence
// of years from the first one. On false, zones may already hold some years and cuts, so the caller
// must discard it.
bool repartit_annees(const parametres_proposition &p, const t_liste_sections &liste,
                     const lecture_section &section, std::vector<zone_travaux> &zones)
{
    const std::int32_t premiere_annee = p.annee_courante + 1;
    for (char c = '1'; c <= '4'; ++c) {
        const double budget = p.budgets[categorie(c)];
        // Zones of a category without budget keep year 0, which leaves them out of budget.csv, the
        // colours and the totals.
        if (budget == 0.0)
            continue;
        std::int32_t annee = premiere_annee;
        double cumul = 0.0;
        // The list grows while it is walked: a cut zone's rest comes right after it.
        for (std::size_t i = 0; i < zones.size(); ++i) {
            zone_travaux &z = zones[i];
            if (z.categorie != c)
                continue;
            z.annee = annee;
            // A zone is taken whole when it fits, when it has a single section and cannot be cut,
            // or when the year is still empty. The last case lets a zone dearer than a full yearly
            // budget be placed instead of being pushed back for ever.
            if (cumul + double(z.cout) <= budget || z.premier == z.dernier || cumul == 0.0) {
                cumul += double(z.cout);
                continue;
            }
            // The year moves on for what follows, while z, and the part copied from it below,
            // still carry the year that is being filled.
            ++annee;
            // The sections that still fit in the year, from the first; the rest keeps at
            // least the zone's last section.
            zone_travaux partie = z;
            partie.surface_roulement = 0.0f;
            partie.surface_reprofilage = 0.0f;
            std::optional<zone_travaux> gardee;
            // Stops before the last section, which leaves something for the rest. With a budget of
            // 100, 70 already spent and three sections of 20, the first brings 90 and is kept, the
            // second would bring 110 and ends the loop; the other two go to the next year.
            for (std::int32_t index = z.premier; index < z.dernier; ++index) {
                const std::optional<enreg_section> s = section(index);
                if (!s || index < 0 || std::size_t(index) >= liste.noeuds.size())
                    return false;
                const double surface = liste.noeuds[std::size_t(index)].surface;
                partie.pk_fin = s->pk_fin;
                partie.surface_roulement = somme(partie.surface_roulement, surface);
                if (reprofilage(*s))
                    partie.surface_reprofilage = somme(partie.surface_reprofilage, surface);
                cout_zone(p, partie);
                partie.dernier = index;
                if (cumul + double(partie.cout) > budget)
                    break;
                gardee = partie;
            }
            // Not even the first section fits: the whole zone opens the next year, whatever its
            // cost.
            if (!gardee) {
                z.annee = annee;
                cumul = double(z.cout);
                continue;
            }
            // Copied before zones[i] is overwritten, because z refers to that same slot; the
            // insertion may also move the vector, so z must not be used after it. The rest keeps
            // the note of the full zone.
            zone_travaux reste = z;
            reste.pk_debut = gardee->pk_fin;
            reste.premier = gardee->dernier + 1;
            reste.surface_roulement = z.surface_roulement - gardee->surface_roulement;
            reste.surface_reprofilage = z.surface_reprofilage - gardee->surface_reprofilage;
            reste.cout = z.cout - gardee->cout;
            zones[i] = *gardee;
            zones.insert(zones.begin() + std::ptrdiff_t(i) + 1, reste);
            // The next turn of the loop meets the rest with an empty year, so it is taken whole
            // and not cut again.
            cumul = 0.0;
        }
    }
    return true;
}

// ---- budget.csv -----------------------------------------------------------------------------

namespace {

// The two reserved columns receive the numbers of the zone's first and last records.
const QString entete_budget = QStringLiteral(
    "INSEE;VOIE;N° Feuille;PK début;PK Fin;Longueur(KM);Largeur(moyenne);Surface Roulement (m²);"
    "Surface Reprofilage (m²);Catégorie;Coût;Année Travaux;(reservé);(reservé);Note Travaux/m");

const std::array<QString, 4> libelles_categories{QStringLiteral("1 ére"), QStringLiteral("2 ème"),
                                                 QStringLiteral("3 ème"), QStringLiteral("4 ème")};

// The horizon is a calendar year, like z.annee, not a number of years. Year 0 marks a zone that
// was given none.
bool dans_horizon(const zone_travaux &z, std::int32_t horizon)
{
    return z.annee > 0 && z.annee <= horizon;
}

} // namespace

QByteArray texte_budget_csv(std::span<const zone_travaux> zones, std::int32_t horizon)
{
    const QByteArray fin = "\r\n";
    QByteArray csv = texte_windows::encode(entete_budget).value_or(QByteArray()) + fin;
    for (const zone_travaux &z : zones) {
        if (!dans_horizon(z, horizon))
            continue;
        const double longueur = longueur_zone(z);
        // Thousands of m² divided by km give metres: 3 over 0.5 is a mean width of 6 m.
        const double largeur = longueur != 0.0 ? double(z.surface_roulement) / longueur : 0.0;
        const QString categorie = z.categorie >= '1' && z.categorie <= '4'
                                      ? libelles_categories[std::size_t(z.categorie - '1')]
                                      : QString();
        const QStringList champs{nombres::texte_fixe(z.pk_debut, 3),
                                 nombres::texte_fixe(z.pk_fin, 3),
                                 nombres::texte_fixe(longueur, 3),
                                 nombres::texte_fixe(largeur, 1),
                                 nombres::texte_reel_defaut(double(z.surface_roulement) * 1000.0),
                                 nombres::texte_reel_defaut(double(z.surface_reprofilage) * 1000.0),
                                 categorie,
                                 nombres::texte_reel_defaut(z.cout),
                                 QString::number(z.annee),
                                 QString::number(z.premier),
                                 QString::number(z.dernier),
                                 cadre_nombre(nombres::texte_fixe(z.note_zone, 3), 8),
                                 z.lourd ? QStringLiteral("1") : QStringLiteral("0")};
        // The three codes are copied as the bytes held in the records; the other fields go through
        // the encoder. If that fails, the row keeps its codes and loses the rest.
        csv += z.code_insee + ';' + z.voie + ';' + z.feuille + ';'
               + texte_windows::encode(champs.join(u';')).value_or(QByteArray()) + fin;
    }
    return csv;
}

// ---- the whole proposal ---------------------------------------------------------------------

namespace {

// Colours, totals and legend texts of the allocated zones.
void resultats(const parametres_proposition &p, std::vector<std::uint8_t> &couleurs,
               std::vector<std::uint8_t> &epaisseurs, resultat_proposition &r)
{
    const std::int32_t premiere = p.annee_courante + 1;
    const std::int32_t horizon = p.six_ans ? premiere + 5 : premiere;
    const int ligne = p.six_ans ? ligne_legende::budget_par_annee : ligne_legende::budget_par_categorie;
    r.totaux = {};
    for (const zone_travaux &z : r.zones) {
        if (!dans_horizon(z, horizon) || (!p.six_ans && z.annee != premiere))
            continue;
        // The class is the year's rank, 0 to 5, over six years, or the category's, 0 to 3, over
        // one year. It selects both the total and the colour.
        const int classe = p.six_ans ? z.annee - premiere : int(categorie(z.categorie));
        if (classe < 0 || classe >= nombre_classes_legende)
            continue;
        r.totaux[std::size_t(classe)] += double(z.cout);
        // Paints over the scan's colours for each record from the zone's first to its last,
        // stopping at the end of the list.
        for (std::int32_t n = z.premier; n <= z.dernier && std::size_t(n) < couleurs.size(); ++n) {
            couleurs[std::size_t(n)] = p.couleurs.couleurs[std::size_t(ligne)][std::size_t(classe)];
            epaisseurs[std::size_t(n)] = p.couleurs.epaisseurs[std::size_t(ligne)][std::size_t(classe)];
        }
    }
    // Summed before the token amounts below are written into totaux, so they do not enter the
    // general total.
    r.total_general = 0.0;
    for (int k = 0; k < 6; ++k)
        r.total_general += r.totaux[std::size_t(k)];

    r.lignes_legende.clear();
    const auto montant = [](double v, int largeur) { return cadre_nombre(nombres::texte_milliers_fixe(v, 0), largeur); };
    if (p.six_ans) {
        r.type_requete = type_vue::budget_six_ans;
        r.classe_unique = QStringLiteral("Simulation travaux sur %1 ans").arg(horizon - premiere + 1);
        double total_budgets = 0.0;
        for (const double b : p.budgets)
            total_budgets += b;
        std::optional<int> premiere_sous_budget;
        for (int k = 0; k < 6; ++k) {
            double &t = r.totaux[std::size_t(k)];
            // A year counts as filled once its total plus 10 % reaches the sum of the budgets.
            // Against 110000, a year at 105000 is filled, while one at 90000 gives 99000 and is
            // under budget.
            if (t * 1.1 >= total_budgets)
                continue;
            if (!premiere_sous_budget)
                premiere_sous_budget = k;
            // A token amount lets an empty year pass the test for positive totals and get its
            // legend line, where it shows as 0.
            if (t == 0.0)
                t = 0.0000001;
            // These two entries become positive in the same case as the two closing legend lines
            // are added.
            r.totaux[6] = 0.1;
            r.totaux[7] = 0.1;
        }
        for (int k = 0; k < 6; ++k)
            if (r.totaux[std::size_t(k)] > 0.0)
                r.lignes_legende << QStringLiteral("Année %1").arg(premiere + k) + montant(r.totaux[std::size_t(k)], 19);
        if (premiere_sous_budget)
            r.lignes_legende << QStringLiteral("----------")
                             << QStringLiteral("%1 et plus: estimé < budget").arg(premiere + *premiere_sous_budget);
    } else {
        r.type_requete = type_vue::budget_un_an;
        r.classe_unique = QStringLiteral("Simulation travaux sur %1").arg(premiere);
        // Fills the gaps below a category that has works, so that legend lines stay in step with
        // categories. Going down matters: with works in category 4 alone, 3 is filled, then 2,
        // then 1; going up would fill 3 only.
        for (int c = 3; c >= 1; --c)
            if (r.totaux[std::size_t(c - 1)] == 0.0 && r.totaux[std::size_t(c)] != 0.0)
                r.totaux[std::size_t(c - 1)] = 0.00001;
        for (int c = 1; c <= 4; ++c)
            if (r.totaux[std::size_t(c - 1)] > 0.0)
                r.lignes_legende << p.libelles_reseau[std::size_t(c - 1)] + montant(r.totaux[std::size_t(c - 1)], 16);
    }
}

} // namespace

// The steps that can fail come before any change to liste or resultat, apart from the refusal,
// which paints the scan's colours on purpose.
std::optional<echec_proposition> propose_travaux(const parametres_proposition &p, const QString &dossier_annee,
                                                 t_liste_sections &liste, resultat_proposition &resultat)
{
    const auto erreur = [](const QString &message) { return echec_proposition{message, false}; };
    // The scan's colours: outside (13) or retained (14), put in place only at the end.
    std::vector<std::uint8_t> couleurs(liste.noeuds.size(), index_hors_requete);
    std::vector<std::uint8_t> epaisseurs(liste.noeuds.size(), 2);
    constructeur_zones constructeur(p);
    const auto echec_lecture = parcourt_sections_liste(
        dossier_annee, liste,
        [&](qint64 index, const enreg_section &s, const maillon_section &noeud) {
            if (constructeur.ajoute(s, noeud, std::int32_t(index)))
                couleurs[std::size_t(index)] = index_retenu_sans_classe;
        },
        p.progression);
    if (echec_lecture)
        return erreur(*echec_lecture);

    const auto peint = [&] {
        for (std::size_t n = 0; n < liste.noeuds.size(); ++n) {
            liste.noeuds[n].indice_couleur = couleurs[n];
            liste.noeuds[n].epaisseur_crayon = epaisseurs[n];
        }
    };
    std::vector<zone_travaux> zones = std::move(constructeur.zones);
    // Tested before scoring: if classe_zones then drops all the zones, the run still succeeds and
    // budget.csv holds its header alone.
    if (zones.size() > zones_max_proposition || zones.empty()) {
        peint();
        return echec_proposition{zones.empty() ? message_pas_de_donnees : message_depassement_zones, true};
    }

    classe_zones(p, zones);
    // The records are read again because cutting a zone needs each section's end and structure
    // state, which the zone does not keep.
    fichier_type<enreg_section> fichier;
    const QString chemin_sections = chemins::resout(dossier_annee, nom_fichier_sections);
    if (!fichier.ouvre(chemin_sections, mode_fichier::lecture))
        return erreur(message_ouverture_impossible(chemin_sections));
    const lecture_section lecture = [&fichier](std::int32_t i) -> std::optional<enreg_section> {
        enreg_section s{};
        if (!fichier.lit(i, s) || !section_valide(s))
            return std::nullopt;
        return s;
    };
    if (!repartit_annees(p, liste, lecture, zones))
        return erreur(message_erreur_lecture(chemin_sections));

    const std::int32_t premiere = p.annee_courante + 1;
    const QString chemin_budget = chemins::resout(dossier_annee, nom_fichier_budget);
    // The last step that can fail. Painting or filling resultat earlier would leave them out of
    // step with the file after a failed write.
    if (!ecrit_fichier_entier(chemin_budget, texte_budget_csv(zones, p.six_ans ? premiere + 5 : premiere)))
        return erreur(message_echec_ecriture(chemin_budget));

    resultat_proposition r;
    r.zones = std::move(zones);
    resultats(p, couleurs, epaisseurs, r);
    peint();
    resultat = std::move(r);
    return std::nullopt;
}
