/*
 * Runs a query over one year's section file: each record that passes the road, network and commune
 * filters is classified according to the query kind, added to the totals and given a colour,
 * thickness and class. Records and map nodes are matched by rank alone, so a file whose count
 * differs from the list's is refused. execute_requete works on local copies and fills the list and
 * the result only at the end; lit_fichier_pour_requetes runs it on the program's shared state and
 * publishes the totals there. Functions returning an optional text give nullopt on success and the
 * message to show otherwise.
 */
#include "queries/moteur_requetes.h"

#include "queries/classes_sections.h"

#include "base/fichiers_sections.h"
#include "base/limites_feuille.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

QString message_liste_desaccordee(const QString &chemin, qint64 enregistrements, qint64 noeuds)
{
    return QStringLiteral("Le fichier %1 contient %2 sections alors que la carte en compte %3 : "
                          "rouvrez la base avant de lancer la requête.")
        .arg(chemin)
        .arg(enregistrements)
        .arg(noeuds);
}

// Hands record i to `traite` together with node i of the list. The node is indexed without a
// bounds check, so it relies on the last lambda, which compares the two counts and returns a
// message when they differ. `progression` may be empty.
std::optional<QString> parcourt_sections_liste(const QString &dossier_annee, const t_liste_sections &liste,
                                               const traitement_section &traite,
                                               const std::function<void(qint64 lus, qint64 nombre)> &progression)
{
    const auto noeuds = qint64(liste.noeuds.size());
    return parcourt_sections(
        dossier_annee, false,
        [&](qint64 premier, std::span<const enreg_section> bloc, std::span<const enreg_commentaire>) {
            for (std::size_t n = 0; n < bloc.size(); ++n) {
                const qint64 index = premier + qint64(n);
                traite(index, bloc[n], liste.noeuds[std::size_t(index)]);
            }
            if (progression)
                progression(premier + qint64(bloc.size()), noeuds);
            return true;
        },
        [&](qint64 nombre) -> std::optional<QString> {
            if (nombre != noeuds)
                return message_liste_desaccordee(dossier_annee + nom_fichier_sections, nombre, noeuds);
            return std::nullopt;
        });
}

QString message_type_requete_inconnu(std::int32_t type)
{
    return QStringLiteral("Type de requête inconnu : %1").arg(type);
}

QString message_caracteristique_inconnue(std::int32_t k)
{
    return QStringLiteral("Caractéristique inconnue : %1").arg(k);
}

QString message_tache_inconnue(std::int32_t tache)
{
    return QStringLiteral("Tâche d'estimation inconnue : %1").arg(tache);
}

QString message_prix_non_numerique(std::int32_t tache, int ligne, const QString &prix)
{
    return QStringLiteral("Table « %1 », ligne %2 : le prix unitaire « %3 » n'est pas un nombre.")
        .arg(libelles_taches[std::size_t(tache - 1)])
        .arg(ligne)
        .arg(prix);
}

namespace {

using namespace classes_sections;

// Whether the section falls in class `c` (from 0) of characteristic `k`. The helpers number
// classes from 1, hence c + 1: k = 0, c = 2 looks for 3 at position 1. Characteristics 3 and 16 to
// 19 are computed classes and must be handled before the general digit comparison, whose range
// includes them; 20 to 22 are read at positions 25 to 27.
bool correspond_une_classe(const classes_requete &t, const enreg_section &s, float largeur, int k, int c)
{
    if (k == 3)
        return t.classe_largeur(largeur) == c + 1;
    if (k >= 16 && k <= 18)
        return c >= 0 && c <= 9 && classe_annee(t, annee(s, position_age(k)), c + 1, 10);
    if (k == 19)
        return c >= 0 && c <= 9 && t.entreprise(s, c + 1);
    if (k < 0 || k > 22)
        return false;
    return chiffre_egal(s, k >= 20 ? k + 5 : k + 1, c + 1);
}

// The multiple-criteria variant: `c` is 0 to 5 there, so characteristics 1 and 4 add the first
// class shown by the dialog (c = 2 with a first class of 4 looks for 7) and years are split into 6
// classes instead of 10. Everything else goes through correspond_une_classe.
bool critere(const classes_requete &t, const criteres_requete &cr, const enreg_section &s,
             float largeur, int k, int c)
{
    if (k == 1)
        return chiffre_egal(s, 2, c + 1 + cr.premiere_classe_1);
    if (k == 4)
        return chiffre_egal(s, 5, c + 1 + cr.premiere_classe_4);
    if (k >= 16 && k <= 18)
        return c >= 0 && c <= 5 && classe_annee(t, annee(s, position_age(k)), c + 1, 6);
    return correspond_une_classe(t, s, largeur, k, c);
}

// Each criterion is coded 6 x characteristic + class. Consecutive codes of one characteristic form
// a group, joined by "or"; the groups are then joined from left to right by "and" or "or"
// according to `cr.et`. Thus 6, 8, 19 means characteristic 1 in class 0 or 2, then characteristic
// 3 in class 1. An empty list retains no section.
bool criteres_multiples(const classes_requete &t, const criteres_requete &cr,
                        const enreg_section &s, float largeur)
{
    bool resultat = false;
    bool premier_groupe = true;
    for (std::size_t n = 0; n < cr.criteres_multiples.size();) {
        const std::int32_t v = cr.criteres_multiples[n];
        if (v == fin_criteres_multiples || v < 0)
            break;
        const int k = v / 6;
        bool groupe = false;
        // The first code always belongs to its own group, so this loop moves `n` forward at least
        // once; the outer loop has no increment and depends on it.
        while (n < cr.criteres_multiples.size() && cr.criteres_multiples[n] >= 0
               && cr.criteres_multiples[n] / 6 == k) {
            groupe = critere(t, cr, s, largeur, k, cr.criteres_multiples[n] % 6) || groupe;
            ++n;
        }
        // The first group sets the result outright: combined by "and" with the initial false,
        // nothing could ever match.
        if (premier_groupe)
            resultat = groupe;
        else
            resultat = cr.et ? (resultat && groupe) : (resultat || groupe);
        premier_groupe = false;
    }
    return resultat;
}

bool anomalie(const maillon_section &noeud, double longueur)
{
    const double dx = double(noeud.x2) - noeud.x1;
    const double dy = double(noeud.y2) - noeud.y1;
    const double g = std::sqrt(dx * dx + dy * dy) / 1000.0;
    if (longueur <= 0.0011)
        return false;
    // Ends that coincide are an anomaly for any length above the threshold; returning here also
    // avoids dividing by zero.
    if (g == 0.0)
        return true;
    const double rapport = longueur / g;
    return (rapport > 1.32 || rapport < 0.74) && std::abs(longueur - g) > 0.015;
}

// Row r (1..12) of task t's table that applies to the section, 0 when none: the state digit
// for shoulders and ditches, the pair (a, b) = ((r - 1) div 4 + 2, (r - 1) mod 4 + 1) for the
// pavement, a being the structure state for structure works and the surface state for
// surface works.
int ligne_tache(const enreg_section &s, std::int32_t tache)
{
    constexpr std::array<int, 4> positions_dependances{9, 10, 15, 16};
    if (tache <= taches::fosse_droite) {
        const char c = position(s, positions_dependances[std::size_t(tache - 1)]);
        return c >= '1' && c <= '3' ? c - '0' : 0;
    }
    const char structure = position(s, 6);
    const char surface = position(s, 3);
    const char a = tache == taches::structure ? structure : surface;
    const char b = tache == taches::structure ? surface : structure;
    // Characters outside the table, blanks included, give 0, meaning no row. With a = '3' and b =
    // '2' the row is 1 x 4 + 2 = 6.
    if (a < '2' || a > '4' || b < '1' || b > '4')
        return 0;
    return (a - '2') * 4 + (b - '0');
}

// The tables as the pass applies them, read once before the loop.
struct estimation
{
    std::int32_t tache = 0;
    std::array<std::array<bool, nombre_lignes_prix>, groupes_prix::nombre> retenue{};
    std::array<std::array<double, nombre_lignes_prix>, groupes_prix::nombre> prix{};
    // The dosage when it is a number above 0, else 1: the cost of a pavement row is then
    // always price x surface x facteur.
    std::array<std::array<double, nombre_lignes_prix>, groupes_prix::nombre> facteur{};

    // Groups and rows count from 1 here and from 0 in the arrays; row 0, the "none" of
    // ligne_tache, must be ruled out before calling.
    bool applique(int groupe, int r) const { return retenue[std::size_t(groupe - 1)][std::size_t(r - 1)]; }
};

// Every price the pass will apply is checked before anything is read, so that a bad one
// stops the estimation before any section is painted rather than half-way through: only an
// all-tasks estimation reads prices, and only those of the rows marked "O".
std::optional<QString> prepare_estimation(const criteres_requete &cr, estimation &e)
{
    e.tache = cr.tache_estimation;
    if (e.tache < 1 || e.tache > taches::toutes)
        return message_tache_inconnue(e.tache);
    // The marks are read for every group, since a single-task estimation needs them too, although
    // it leaves `prix` and `facteur` at zero.
    for (int g = 1; g <= groupes_prix::nombre; ++g)
        for (int r = 1; r <= lignes_groupe(g); ++r) {
            const ligne_prix &ligne = cr.tables_prix_estimation.ligne(g, r);
            e.retenue[std::size_t(g - 1)][std::size_t(r - 1)] = ligne.drapeau == u"O";
        }
    if (e.tache != taches::toutes)
        return std::nullopt;
    for (std::int32_t t = 1; t <= taches::nombre; ++t) {
        const int g = groupe_tache(t);
        for (int r = 1; r <= lignes_groupe(g); ++r) {
            if (!e.applique(g, r))
                continue;
            const ligne_prix &ligne = cr.tables_prix_estimation.ligne(g, r);
            const auto prix = lit_nombre_prix(ligne.prix);
            if (!prix)
                return message_prix_non_numerique(t, r, ligne.prix);
            // Unlike the price, a dosage that is not a number stops nothing: the factor is then 1.
            const auto dosage = lit_nombre_prix(ligne.dosage);
            e.prix[std::size_t(g - 1)][std::size_t(r - 1)] = *prix;
            e.facteur[std::size_t(g - 1)][std::size_t(r - 1)] = dosage && *dosage > 0.0 ? *dosage : 1.0;
        }
    }
    return std::nullopt;
}

struct peinture
{
    // These defaults are what a section rejected by the filters keeps. Class 0 means none, the
    // painted classes being numbered from 1.
    std::uint8_t couleur = index_hors_requete;
    std::uint8_t epaisseur = 2;
    std::uint8_t classe = 0;
};

} // namespace

// The kind, the prices, the record count and the characteristic are checked before the first block
// is read. On any error, even halfway through the file, `liste` and `resultat` are left as they
// were.
std::optional<QString> execute_requete(const criteres_requete &cr, const QString &dossier_annee,
                                       const table_couleurs_epaisseurs &couleurs,
                                       t_liste_sections &liste, resultat_requete &resultat)
{
    const int type = cr.type_requete;
    if (type < 0 || type > 5)
        return message_type_requete_inconnu(type);
    estimation est;
    if (type == 3)
        if (auto erreur = prepare_estimation(cr, est))
            return erreur;

    lecteur_sections lecteur;
    if (auto erreur = lecteur.ouvre(dossier_annee, false))
        return erreur;
    const auto nombre_noeuds = qint64(liste.noeuds.size());
    // Every later access to liste.noeuds by record rank relies on this equality.
    if (lecteur.nombre() != nombre_noeuds)
        return message_liste_desaccordee(dossier_annee + nom_fichier_sections, lecteur.nombre(),
                                         nombre_noeuds);

    const classes_requete t(cr.largeur_reference, cr.annee_reference, cr.premiere_entreprise);
    // The per-commune totals of the one-class view compare every record with the communes
    // table: the codes are turned into numbers once.
    std::vector<std::uint32_t> cles_communes;
    for (int j = 1; j <= u_cotyva::nombre_communes && j <= nombre_max_communes; ++j)
        cles_communes.push_back(cle_commune(u_cotyva::table_communes[j - 1].code));
    const int k = cr.caracteristique;
    if ((type == 0 || type == 1) && (k < 0 || k >= u_cotyva::nombre_caracteristiques))
        return message_caracteristique_inconnue(k);

    const bornes_filtres bornes(cr.reseau, cr.commune);

    // Computed apart and put in place only once the whole file has been read.
    std::vector<peinture> peintures(liste.noeuds.size());
    // Slots 0 to 69 hold the totals that make up the grand total, 70 and 71 the length and surface
    // of all retained sections. From 72 on come the communes for kind 1, or the surfaces per table
    // row for a single pavement task of kind 3.
    std::array<double, 144> totaux{};
    t_totaux_taches totaux_taches{};
    // `ligne` is the row of the colours table and `slot` the class from 0, stored in the node from
    // 1.
    const auto classe = [&](int ligne, int slot) {
        return peinture{couleurs.couleurs[ligne][slot], couleurs.epaisseurs[ligne][slot],
                        std::uint8_t(slot + 1)};
    };

    std::vector<enreg_section> bloc(capacite_feuille);
    std::span<enreg_commentaire> sans_commentaires;
    qint64 index = 0;
    for (;;) {
        qsizetype lus = 0;
        if (auto erreur = lecteur.lit_bloc(bloc, sans_commentaires, lus))
            return erreur;
        if (lus == 0)
            break;
        // `index` runs on from block to block and advances in the loop header, so that a record
        // skipped by `continue` still counts and the next one meets its own node.
        for (qsizetype r = 0; r < lus; ++r, ++index) {
            enreg_section &s = bloc[r];
            const maillon_section &noeud = liste.noeuds[std::size_t(index)];
            peinture &p = peintures[std::size_t(index)];

            // An active road selection replaces the road criterion: only nodes whose `etat` is 2
            // or more pass. Without it, `cr.voie` at 0 accepts every road.
            if (cr.selection_voies_active ? noeud.etat < 2
                                          : (cr.voie != 0 && !egal(s.voie.octets(), cr.nom_voie)))
                continue;
            if (!bornes.reseau_retenu(s) || !bornes.commune_retenue(s))
                continue;

            const double longueur = s.longueur_km();
            totaux[70] += longueur;
            totaux[71] += noeud.surface;
            // The colour of a section that passes the filters but falls in no class; the cases
            // below overwrite it when they find one.
            p.couleur = index_retenu_sans_classe;
            // Rounded in the block's copy before any classification, so that every width test sees
            // the same value.
            s.largeur = largeur_au_centieme(s.largeur);
            const double valeur = cr.unite == 1 ? longueur : noeud.surface;

            switch (type) {
            case 0: {
                const int i = classe_caracteristique(t, s, s.largeur, k, 10);
                if (i > 0) {
                    p = classe(k, i - 1);
                    // Characteristics 20 and over are summed by length whatever the unit asked
                    // for.
                    totaux[std::size_t(i - 1)] += k >= 20 ? longueur : valeur;
                }
                break;
            }
            case 1: {
                const std::uint32_t insee = cle_commune(s.code_insee.octets());
                int premiere = 0;
                // The loop does not stop at the first match: a code present in rows 2 and 5 adds
                // to slots 73 and 76, while the class total goes to the first only, slot 1. The
                // commune totals include sections outside the class; a section whose commune is
                // not in the table is neither painted nor summed.
                for (std::size_t j = 1; j <= cles_communes.size(); ++j)
                    if (cles_communes[j - 1] == insee) {
                        totaux[72 + j - 1] += valeur;
                        if (premiere == 0)
                            premiere = int(j);
                    }
                if (premiere > 0 && correspond_une_classe(t, s, s.largeur, k, cr.classe)) {
                    p = classe(ligne_legende::une_classe, 0);
                    totaux[std::size_t(premiere - 1)] += valeur;
                }
                break;
            }
            case 2:
                // Slot 1 sums the sections that meet the criteria, slot 0 the others.
                if (criteres_multiples(t, cr, s, s.largeur)) {
                    p = classe(ligne_legende::criteres_multiples, 0);
                    totaux[1] += longueur;
                } else {
                    totaux[0] += longueur;
                }
                break;
            case 3:
                if (est.tache != taches::toutes) {
                    const int g = groupe_tache(est.tache);
                    const int ligne = ligne_tache(s, est.tache);
                    if (ligne > 0 && est.applique(g, ligne)) {
                        // Each price group has its own row in the colours table, starting at
                        // estimation_accotements, and the table row gives the slot.
                        p = classe(ligne_legende::estimation_accotements + g - 1, ligne - 1);
                        totaux[std::size_t(ligne - 1)] += longueur;
                        if (g >= groupes_prix::structure)
                            totaux[std::size_t(72 + ligne - 1)] += noeud.surface;
                    }
                    break;
                }
                // One section may add to several tasks, so it is given no class of its own and
                // keeps the colour set above. Pavement tasks cost price x surface x factor, the
                // others price x length.
                for (std::int32_t t = 1; t <= taches::nombre; ++t) {
                    const int g = groupe_tache(t);
                    const int ligne = ligne_tache(s, t);
                    if (ligne == 0 || !est.applique(g, ligne))
                        continue;
                    auto &somme = totaux_taches[std::size_t(t - 1)];
                    const double prix = est.prix[std::size_t(g - 1)][std::size_t(ligne - 1)];
                    somme[totaux_tache::longueur] += longueur;
                    if (g >= groupes_prix::structure) {
                        somme[totaux_tache::surface] += noeud.surface;
                        somme[totaux_tache::cout] +=
                            prix * noeud.surface * est.facteur[std::size_t(g - 1)][std::size_t(ligne - 1)];
                    } else {
                        somme[totaux_tache::cout] += prix * longueur;
                    }
                }
                break;
            case 4:
                // Slot 1 receives every retained section, slot 0 only the anomalies.
                totaux[1] += longueur;
                if (anomalie(noeud, longueur)) {
                    p = classe(ligne_legende::anomalies, 0);
                    totaux[0] += longueur;
                }
                break;
            case 5:
                // Both bounds are included. Slots 1 and 2 are not sums: they take the start of the
                // first record and the end of the last.
                if (index >= cr.debut_feuille && index <= cr.fin_feuille) {
                    p = classe(ligne_legende::feuille_route, 0);
                    totaux[0] += longueur;
                    if (index == cr.debut_feuille)
                        totaux[1] = s.pk_debut;
                    if (index == cr.fin_feuille)
                        totaux[2] = s.pk_fin;
                }
                break;
            }
        }
    }

    // Applied to every slot, lengths included (1.25 becomes 1250), and before the grand total,
    // which is therefore scaled too. The per-task sums are not.
    if (cr.unite == 2)
        for (double &v : totaux)
            v *= 1000.0;
    double general = 0.0;
    for (int i = 0; i < 70; ++i)
        general += totaux[std::size_t(i)];

    // Nothing can fail from here on, so the list never shows a mixture of two queries.
    for (std::size_t n = 0; n < peintures.size(); ++n) {
        liste.noeuds[n].indice_couleur = peintures[n].couleur;
        liste.noeuds[n].epaisseur_crayon = peintures[n].epaisseur;
        liste.noeuds[n].classe = peintures[n].classe;
    }
    resultat.totaux = totaux;
    resultat.total_general = general;
    resultat.totaux_taches = totaux_taches;
    return std::nullopt;
}

// Runs the query on the current year and the shared list, then publishes its outcome. After an
// error the shared kind and totals still describe the previous query, in keeping with the
// untouched list.
std::optional<QString> lit_fichier_pour_requetes(const criteres_requete &criteres)
{
    resultat_requete resultat;
    if (auto erreur = execute_requete(criteres, dossier_annee_courante(),
                                      u_cotyva::couleurs_epaisseurs, u_cotyva::liste_sections,
                                      resultat))
        return erreur;
    restaure_palette();
    u_cotyva::type_requete = criteres.type_requete;
    u_cotyva::totaux_requete = resultat.totaux;
    u_cotyva::total_general = resultat.total_general;
    if (criteres.type_requete == type_vue::estimation) {
        u_cotyva::tache_estimation = criteres.tache_estimation;
        // A single-task estimation leaves these sums at zero, so the shared ones are replaced only
        // by an all-tasks run.
        if (criteres.tache_estimation == taches::toutes)
            u_cotyva::totaux_taches = resultat.totaux_taches;
    }
    return std::nullopt;
}
