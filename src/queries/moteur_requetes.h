#pragma once
// The query pass: one walk over the year's sections.dat that decides, for every section,
// whether the current query keeps it and in which class, paints the answer into the section
// list the maps draw from, and adds up lengths and surfaces per class.
//
// The query is described by criteres_requete, filled by the window that asks for it; the
// base's communes, firms and class colours are the program-wide ones (u_cotyva). The
// estimation (kind 3) brings its task and price tables along with the other criteria.

#include "base/enreg_section.h"
#include "base/palette_couleurs.h"
#include "core/listes_carte.h"
#include "queries/tables_prix.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// End mark of criteres_multiples.
inline constexpr std::int32_t fin_criteres_multiples = -6;

struct criteres_requete
{
    std::int32_t type_requete = type_vue::toutes_classes; // 0..5
    std::int32_t caracteristique = 0; // characteristic k (0..22) of kinds 0 and 1
    std::int32_t classe = 0;          // kind 1: class index, from 0
    std::int32_t commune = 0;         // 0: every commune; j: commune j of table_communes
    std::int32_t reseau = 0;          // network choice 0..7 (bornes_classe)
    std::int32_t voie = 0;            // 0: every road; otherwise nom_voie alone
    QByteArray nom_voie;              // road code compared as raw bytes
    bool selection_voies_active = false; // the sheet selection replaces the road filter
    std::int32_t unite = 1;           // 1: kilometres, 2: square metres

    float largeur_reference = 0.0f;   // W, metres
    std::int32_t annee_reference = 0; // Y
    std::int32_t premiere_entreprise = 0; // firm shown as class 1, from 0
    std::int32_t premiere_classe_1 = 0;
    std::int32_t premiere_classe_4 = 0;

    // Kind 2: up to 10 values k * 6 + c in the dialog's order, then fin_criteres_multiples.
    std::array<std::int32_t, 11> criteres_multiples{fin_criteres_multiples};
    bool et = true; // groups combined with AND ("Et"), else OR

    // Kind 5: record indexes (from 0) of the picked sheet's first and last sections.
    std::int32_t debut_feuille = 0;
    std::int32_t fin_feuille = 0;

    // Kind 3: the task (1..6, or taches::toutes) and the price tables of the chosen network.
    // A row takes part only when its flag is exactly "O"; only an all-tasks estimation
    // reads the prices.
    std::int32_t tache_estimation = taches::deras_gauche;
    t_tables_prix_estimation tables_prix_estimation;
};

struct resultat_requete
{
    std::array<double, 144> totaux{};
    double total_general = 0.0;
    // Kind 3 with all tasks only; zero otherwise. Not affected by the unit.
    t_totaux_taches totaux_taches{};
};

// The number of records of sections.dat in `dossier_annee` differs from the section list's.
QString message_liste_desaccordee(const QString &chemin, qint64 enregistrements, qint64 noeuds);

// Every record of the year's sections.dat in file order with its node of the section list
// (node n for record n), the list checked against the file first (message_liste_desaccordee).
// `progression`, when given, sees the records read so far and their number after each block.
using traitement_section = std::function<void(qint64 index, const enreg_section &s, const maillon_section &noeud)>;
[[nodiscard]] std::optional<QString> parcourt_sections_liste(
    const QString &dossier_annee, const t_liste_sections &liste, const traitement_section &traite,
    const std::function<void(qint64 lus, qint64 nombre)> &progression = {});
QString message_type_requete_inconnu(std::int32_t type);
QString message_caracteristique_inconnue(std::int32_t k);
QString message_tache_inconnue(std::int32_t tache);
// The unit price of row `ligne` of task `tache`'s table is not a number.
QString message_prix_non_numerique(std::int32_t tache, int ligne, const QString &prix);

// Runs the pass over `dossier_annee`/sections.dat (ending with "/"), painting the nodes of
// `liste` (file order, one per record) and returning the totals, laid out as for
// u_cotyva::totaux_requete. Nothing is touched when it fails: the message says why (the file
// cannot be read, a record is damaged, the file and the list do not hold as many sections,
// an unknown kind, characteristic or task, a unit price the estimation would apply that is
// not a number). The file itself is never written.
[[nodiscard]] std::optional<QString> execute_requete(const criteres_requete &criteres,
                                                     const QString &dossier_annee,
                                                     const table_couleurs_epaisseurs &couleurs,
                                                     t_liste_sections &liste,
                                                     resultat_requete &resultat);

// The pass on the open base's current year: paints u_cotyva::liste_sections, puts back the
// base's palette and fills u_cotyva::totaux_requete and total_general; an estimation also
// sets u_cotyva::tache_estimation and, for all tasks, u_cotyva::totaux_taches. On failure
// nothing changes and the message is returned for the window to show.
[[nodiscard]] std::optional<QString> lit_fichier_pour_requetes(const criteres_requete &criteres);
