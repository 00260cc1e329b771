/*
 * Adds up the length of the filtered sections by class, for several characteristics in one pass
 * over the records, then turns one set of totals into a bar chart. requete_simple_groupe fills one
 * totaux_groupes per characteristic asked, and modifie_graphe takes one of them with its
 * characteristic number to choose labels and colours.
 */
#include "queries/requete_groupee.h"

#include "base/fichiers_sections.h"
#include "core/u_cotyva.h"
#include "queries/classes_sections.h"

using namespace classes_sections;

std::optional<QString> requete_simple_groupe(const criteres_groupes &cr, const QString &dossier_annee,
                                             std::span<const int> caracteristiques,
                                             std::vector<totaux_groupes> &resultats)
{
    // Zeroed first and filled from a local copy at the end, so a read that fails midway leaves no
    // partial sums.
    resultats.assign(caracteristiques.size(), totaux_groupes{});
    const bornes_filtres bornes(cr.reseau, cr.commune);
    const classes_requete t(cr.largeur_reference, cr.annee_reference, cr.premiere_entreprise);

    std::vector<totaux_groupes> totaux(caracteristiques.size());
    double retenu = 0.0;
    const auto erreur = parcourt_sections(
        dossier_annee, false,
        [&](qint64, std::span<const enreg_section> bloc, std::span<const enreg_commentaire>) {
            for (const enreg_section &s : bloc) {
                if (cr.voie != 0 && !egal(s.voie.octets(), cr.nom_voie))
                    continue;
                if (!bornes.reseau_retenu(s) || !bornes.commune_retenue(s))
                    continue;
                const double longueur = s.longueur_km();
                const float largeur = largeur_au_centieme(s.largeur);
                // Counted before classing: a section that gets class 0 for a characteristic is
                // missing from its bars but still part of retenu.
                retenu += longueur;
                for (std::size_t n = 0; n < caracteristiques.size(); ++n) {
                    const int i = classe_caracteristique(t, s, largeur, caracteristiques[n], 6);
                    if (i > 0)
                        totaux[n].classes[std::size_t(i - 1)] += longueur;
                }
            }
            return true;
        });
    if (erreur)
        return erreur;
    // The filters do not depend on the characteristic, so all share one retained length.
    for (totaux_groupes &g : totaux)
        g.retenu = retenu;
    resultats = std::move(totaux);
    return std::nullopt;
}

graphique_barres modifie_graphe(int k, const totaux_groupes &totaux)
{
    graphique_barres g;
    if (k < 0 || k >= u_cotyva::nombre_caracteristiques)
        return g;
    const auto &libelles = u_cotyva::libelles_caracteristiques[std::size_t(k)];
    int n = 1;
    // Counts labels rather than finding the last one: with labels 2 and 3 filled, n is 3. Class 1
    // has its bar even without a label.
    for (int i = 2; i <= classes_graphe_groupe; ++i)
        if (!libelles[std::size_t(i - 1)].isEmpty())
            ++n;
    if (k == 0)
        n = 4;
    g.titre = u_cotyva::noms_caracteristiques[std::size_t(k)];
    g.decimales = 3;
    g.marge_droite = 30;
    g.largeur_legende = 80;
    serie_barres &s = g.series.emplace_back();
    for (int i = 1; i <= n; ++i) {
        s.valeurs.push_back(totaux.classes[std::size_t(i - 1)]);
        // An index outside the palette falls back to its entry 0.
        const int index = u_cotyva::couleurs_epaisseurs.couleurs[std::size_t(k)][std::size_t(i - 1)];
        s.couleurs.push_back(u_cotyva::palette_couleurs[std::size_t(index_palette_valide(index) ? index : 0)]);
        g.etiquettes.push_back(libelles[std::size_t(i - 1)]);
    }
    return g;
}
