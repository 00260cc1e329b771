#pragma once
// The works proposal: consecutive damaged sections of one road sheet grouped into works
// zones, each zone scored from the surface and structure states of its sections and costed
// with the budget simulation's ratios, the zones ranked by network category and score, and
// the years filled one after the other within each category's yearly budget, a zone being
// cut at a section boundary when only part of it fits. The result is budget.csv in the year
// folder, the colours of the section list (by year or by category) and the legend's totals.

#include "base/enreg_section.h"
#include "base/palette_couleurs.h"
#include "core/configuration_base.h"
#include "core/listes_carte.h"
#include "queries/simulation_budget.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

inline const QString nom_fichier_budget = QStringLiteral("budget.csv");
inline const QString message_depassement_zones =
    QStringLiteral("Prévenez le concepteur du logiciel,du dépassement de capacité!!!");
inline const QString message_pas_de_donnees = QStringLiteral("Pas de données !!!");

// Zones are started up to this count; past it sections join the last zone.
inline constexpr std::size_t zones_max_construction = 2499;
// More zones than this after the scan refuses the proposal.
inline constexpr std::size_t zones_max_proposition = 2495;

// Priority note of a section from its surface state (position 3 of code_etats) and its
// structure state (position 6), '1' good to '4' worst; 0 for any other character.
double note_priorite(const enreg_section &section);
// The note of surface state `surface` and structure state `structure` (1..4 each).
int note_matrice_priorite(int surface, int structure);

struct zone_travaux
{
    QByteArray voie;
    QByteArray feuille;
    QByteArray code_insee;
    char categorie = '\0';           // network category '1'..'4' of the last section added
    float pk_debut = 0.0f;           // km
    float pk_fin = 0.0f;
    float surface_roulement = 0.0f;  // thousands of m²
    float surface_reprofilage = 0.0f;
    float note_zone = 0.0f;
    float cout = 0.0f;               // euros
    std::int32_t premier = 0;        // record indexes in sections.dat, from 0
    std::int32_t dernier = 0;
    std::int32_t annee = 0;          // 0: none
    bool lourd = false;              // a section with a note of 12 or more

    bool operator==(const zone_travaux &) const = default;
};

struct parametres_proposition
{
    bool six_ans = true;
    std::int32_t annee_courante = 0; // the first year of works is the next one
    // Per category c at [c - 1], as the budget simulation holds them.
    std::array<double, nombre_categories_budget> budgets{};
    std::array<double, nombre_categories_budget> longueurs{};
    std::array<double, nombre_categories_budget> ratios_roulement{};
    std::array<double, nombre_categories_budget> ratios_reprofilage{};
    std::array<qint64, nombre_categories_budget> frequences_roulement{};
    std::array<qint64, nombre_categories_budget> frequences_reprofilage{};
    QByteArray commune_basse; // exclusive bounds on the commune code
    QByteArray commune_haute;
    bool selection_active = false; // only the nodes the sheet selection marked (state 2 or more)
    bool ignorer_largeur = false;
    bool ignorer_petites_zones = false;
    std::int32_t longueur_mini_zone = 0; // metres
    // Value labels of characteristic 0 (the network categories), for the legend.
    libelles_caracteristique libelles_reseau{};
    table_couleurs_epaisseurs couleurs = table_couleurs_defaut();
    // Called after each block of the scan with the records read and the record count.
    std::function<void(qint64 fait, qint64 total)> progression;
};

// The ratios, frequencies and budgets of the simulation's fields and estimates.
void lit_parametres_budget(const textes_budget &textes,
                           const std::array<double, nombre_categories_budget> &budgets,
                           const metre_budget &metre, parametres_proposition &p);

// ---- the steps, for the tests ---------------------------------------------------------------

// Zone building over records in file order (`index`: the record's number, from 0).
class constructeur_zones
{
public:
    explicit constructeur_zones(const parametres_proposition &p) : p_(p) {}
    // Takes one record; true when the filters retain it.
    bool ajoute(const enreg_section &s, const maillon_section &noeud, std::int32_t index);
    std::vector<zone_travaux> zones;

private:
    bool nouvelle_zone(const zone_travaux &z, const enreg_section &s, double note) const;
    const parametres_proposition &p_;
};

// cout := (roulement ratio x roulement surface + reprofilage ratio x reprofilage surface)
// x 1000, with the ratios of the zone's category.
void cout_zone(const parametres_proposition &p, zone_travaux &z);
// Scores (note per km, 0 for a zone of no length or, when asked, too short), costs, sorts
// by score, drops the zones of score 0 or less, sorts by category then score. The sorts are
// plain exchange sorts: zones of equal keys end in the order they give.
void classe_zones(const parametres_proposition &p, std::vector<zone_travaux> &zones);
// Gives the zones their years, cutting some. `section`: record i of sections.dat, nullopt
// when it cannot be read. false when a record could not be read.
using lecture_section = std::function<std::optional<enreg_section>(std::int32_t index)>;
[[nodiscard]] bool repartit_annees(const parametres_proposition &p, const t_liste_sections &liste,
                                   const lecture_section &section, std::vector<zone_travaux> &zones);
// budget.csv: header and the zones of years 1..horizon, Windows-1252, CRLF.
QByteArray texte_budget_csv(std::span<const zone_travaux> zones, std::int32_t horizon);

// ---- the whole proposal ---------------------------------------------------------------------

struct resultat_proposition
{
    std::vector<zone_travaux> zones;
    std::array<double, 144> totaux{};
    double total_general = 0.0;
    std::int32_t type_requete = 0; // 9 six years, 10 one year
    QString classe_unique;
    // Texts of the legend's lines from the first, once the legend has made them.
    QStringList lignes_legende;
};

struct echec_proposition
{
    QString message;
    bool refus = false; // an information, not an error: no zone, or too many
};

// Runs the proposal over `dossier_annee`/sections.dat (ending with "/") in step with `liste`
// and writes budget.csv there. A refusal leaves the nodes coloured by the scan (13 outside,
// 14 retained) and writes nothing; an error changes nothing, budget.csv included.
[[nodiscard]] std::optional<echec_proposition> propose_travaux(const parametres_proposition &p,
                                                               const QString &dossier_annee,
                                                               t_liste_sections &liste,
                                                               resultat_proposition &resultat);
