// The recording cycle driven as the entry window drives it, with a screen that records what
// it is asked and devices whose readings the test sets: the position filter, the changes of
// row, the cuts and the ends of a recording with their questions and saves.

#include "base_feuilles.h"

#include "base/fichiers_sections.h"
#include "base/limites_feuille.h"
#include "core/u_cotyva.h"
#include "sheets/cycle_enregistrement.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/feuille_ouverte.h"
#include "sheets/liaison_dm5e.h"
#include "sheets/liaison_gps.h"
#include "sheets/modes_feuille.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"

#include <gtest/gtest.h>

using boites::genre;
using boites::reponse;
using namespace base_feuilles;

namespace {

// The entry window as far as the cycle sees it: the row shown follows section_courante.
struct ecran_essai : t_ecran_cycle
{
    // `c` is held by reference, so the rows copied in by lit_section land in the same fields the
    // cycle under test works on.
    explicit ecran_essai(champs_saisie &c) : champs(c) {}

    bool enregistrement_en_cours() const override { return en_cours; }
    void bip() override { ++bips; }
    // Copies the current row from the two tables into the entry fields. section_courante counts
    // from 1 and the tables from 0, hence r - 1; it must be at least 1 here, since 0 would wrap
    // round to a huge index.
    void lit_section() override
    {
        const int r = u_cotyva::section_courante;
        champs.section_en_cours = u_cotyva::tableau_sections[std::size_t(r - 1)];
        champs.commentaire_en_cours = u_cotyva::tableau_commentaires[std::size_t(r - 1)];
    }
    // Goes back to row 1 and reloads the fields before the cycle places and checks the start, in
    // that order, since both calls follow the choice of row. The result of the check is passed
    // back to the caller. `cycle` must be set by then, which SetUp does.
    bool lit_premiere_section() override
    {
        u_cotyva::section_courante = 1;
        lit_section();
        cycle->place_depart_nouvelle();
        return cycle->verifie_position_depart();
    }
    void montre_enregistrement() override { en_cours = true; }
    void mise_a_zero() override { en_cours = false; }
    void suit_vehicule(std::int32_t x, std::int32_t y, double, double) override { vehicule = {x, y}; }
    // Hands back the text the test put in `coupure`; with nothing put there, the optional is empty
    // and no cut is given.
    std::optional<QString> demande_coupure() override { return coupure; }

    champs_saisie &champs;
    t_cycle_enregistrement *cycle = nullptr;
    bool en_cours = false;
    int bips = 0;
    std::optional<QString> coupure;
    QPoint vehicule;
};

// An odometer and a GPS receiver that read nothing: the test writes the readings.
struct dm5e_essai : Tcomm_dm5e
{
    // Reading the port does nothing, so the value a test writes in u_cotyva::lecture_odometre is
    // still there when the cycle's tick looks at it.
    void lit_port_dm5e() override {}
};
struct gps_essai : tcomm_gps
{
    // Likewise, x_gps and y_gps keep what the test wrote.
    void lit_port_gps() override {}
};

// A sheet of rows of the given PKs (km) along a straight road eastwards, one metre of X a
// metre of PK, road "AB" sheet "02".
void charge_feuille(const std::vector<double> &bornes, const QString &mode = modes_feuille::ouvrir)
{
    using namespace u_cotyva;
    // Allocated on the first load only: a test that loads several sheets writes over the rows of
    // the one before, and nombre_sections tells how many of them count.
    if (tableau_sections.empty())
        alloue_tables_feuille();
    // n bounds make n - 1 rows, each ending where the next begins: {2.0, 3.0, 4.0} gives 2.0-3.0
    // and 3.0-4.0. At least two bounds are needed to get a row.
    for (std::size_t k = 0; k + 1 < bornes.size(); ++k) {
        tableau_sections[k] = section("AB", "02", bornes[k], bornes[k + 1], std::uint16_t(k));
        tableau_commentaires[k] = nouveau_commentaire(k == 0 ? "feuille" : " ");
    }
    nombre_sections = std::int32_t(bornes.size() - 1);
    feuille_chargee = true;
    section_courante = 1;
    mode_feuille = mode;
}

// Fixture that joins a real cycle to the simulated screen and devices, with a save that writes no
// file. The sheet, the modes and the readings are globals of u_cotyva, so they are reset both
// before and after each test.
class cycle_essai : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        mode_feuille.clear();
        // The screen and the cycle refer to each other: the cycle gets the screen in its
        // constructor, and the way back can only be set once both exist.
        ecran.cycle = &cycle;
        cycle.cree_dm5e = [] { return std::make_unique<dm5e_essai>(); };
        cycle.cree_gps = [] { return std::make_unique<gps_essai>(); };
        // Stands in for the save. The rows are copied at the moment of the call because the sheet
        // is unloaded when the recording ends, so a test could no longer read them in the table
        // afterwards.
        cycle.sauvegarde = [this](const QString &mode, const options_sauvegarde &options) {
            sauvee.assign(u_cotyva::tableau_sections.begin(),
                          u_cotyva::tableau_sections.begin() + u_cotyva::nombre_sections);
            mode_sauve = mode;
            points_sauves = options.points_gps ? int(options.points_gps->size()) : -1;
            ++sauvegardes;
            return resultat_sauvegarde{issue_sauvegarde::enregistree};
        };
    }
    // The ports are closed first, while the globals through which the devices are reached still
    // hold them; the tables and the remaining globals are cleared after that.
    void TearDown() override
    {
        cycle.ferme_ports();
        purge_tables_feuille();
        mode_feuille.clear();
        u_cotyva::remet_a_zero();
    }

    // Mode `mode` chosen, sheet `bornes` loaded and its recording started at the vehicle's
    // place (world X of the sheet's start).
    void debute(bool &mode, const std::vector<double> &bornes, const QString &feuille = modes_feuille::ouvrir)
    {
        // `mode` is a reference to one of the u_cotyva mode flags, so this sets the global itself,
        // before the ports are opened and the recording starts under it.
        mode = true;
        cycle.ouvre_ports();
        charge_feuille(bornes, feuille);
        // The vehicle is put exactly on the start of row 1, so that in the GPS modes the start
        // raises no question about a different position.
        u_cotyva::x_gps = x_de(bornes.front());
        u_cotyva::y_gps = u_cotyva::tableau_sections[0].y_debut;
        // The reading is a "0" followed by the metres on five digits: a start at 2.0 km gives
        // "002000".
        u_cotyva::lecture_odometre = QStringLiteral("0") + QString::number(std::lround(bornes.front() * 1000)).rightJustified(5, u'0');
        cycle.debute_enregistrement();
        ASSERT_TRUE(ecran.en_cours);
    }
    // The odometer reads `metres`; one tick.
    void roule(int metres)
    {
        // With a GPS mode on, the test moves the vehicle along X as the receiver would. In
        // odometer mode X is left alone, because the cycle works it out from the reading.
        if (mode_gps_actif())
            u_cotyva::x_gps = x_de(metres / 1000.0);
        u_cotyva::lecture_odometre = QStringLiteral("0") + QString::number(metres).rightJustified(5, u'0');
        cycle.tic();
    }

    // The order of these three matters: members are built in the order they are declared, and
    // `ecran` refers to `champs`, `cycle` to both.
    champs_saisie champs;
    ecran_essai ecran{champs};
    t_cycle_enregistrement cycle{champs, ecran};
    std::vector<enreg_section> sauvee;
    QString mode_sauve;
    // -2 means no save yet, -1 a save given no list of GPS points, 0 or more the size of the list
    // it was given.
    int points_sauves = -2;
    int sauvegardes = 0;
};

TEST_F(cycle_essai, lectures_au_depart_ignorees_et_sauts_filtres)
{
    debute(u_cotyva::mode_odometre, {2.0, 3.0, 4.0});
    struct Cas { int lecture; float pk_attendu; };
    const Cas cas[] = {
        {2000, 2.0f},  // the preset start itself
        {1990, 2.0f},  // before the start
        {2400, 2.4f},
        {3401, 2.4f},  // 1001 m jump from the last accepted reading
        {3400, 3.4f},  // 1000 m: accepted
        {3500, 3.5f},
    };
    // The cases share one recording and depend on their order. The refused 3401 does not become
    // the new reference: 3400 is still measured from 2400, which makes exactly 1000 m. It also
    // lies past 3.0 km, hence row 2 at the end.
    for (const Cas &c : cas) {
        roule(c.lecture);
        EXPECT_FLOAT_EQ(champs.pk_courant, c.pk_attendu) << c.lecture;
    }
    EXPECT_EQ(u_cotyva::section_courante, 2);
}

// Rows of 500 m: 600 falls in row 2, 1100 in row 3, the last, and 1520 is past the end of the
// sheet, which ends the recording from within the tick.
TEST_F(cycle_essai, avant_derniere_section_deux_bips_puis_fin_avec_deux_questions)
{
    debute(u_cotyva::mode_odometre, {0.0, 0.5, 1.0, 1.5});
    roule(400);
    roule(600);
    EXPECT_EQ(ecran.bips, 1) << "row 1 to 2: the section change only";
    EXPECT_EQ(u_cotyva::section_courante, 2);
    EXPECT_TRUE(champs.sens_saisie);
    roule(1100);
    EXPECT_EQ(ecran.bips, 3) << "into the last row: the warning and the section change";
    EXPECT_EQ(u_cotyva::section_courante, 3);

    // Past the last row: no "Fin enregistrement ?", the two save questions.
    boites_scriptees script;
    // A first "no" is not final: the reminder is asked, and its "yes" saves.
    script.attend(genre::question, textes_cycle::sauvegarder, reponse::non);
    script.attend(genre::question, textes_cycle::rappel_sauvegarder, reponse::oui);
    roule(1520);
    EXPECT_FALSE(ecran.en_cours);
    EXPECT_FALSE(u_cotyva::feuille_chargee);
    ASSERT_EQ(sauvegardes, 1);
    ASSERT_EQ(sauvee.size(), 3u);
    // The opened sheet keeps its own end, 1.5, although the vehicle stopped at 1.52.
    EXPECT_FLOAT_EQ(valeur_de(sauvee[2].pk_fin), 1.5f);
}

// Two refusals drop the recording: no save is called, and the sheet is unloaded all the same.
TEST_F(cycle_essai, sans_oui_aux_questions_rien_n_est_sauve)
{
    debute(u_cotyva::mode_odometre, {0.0, 1.0});
    boites_scriptees script;
    script.attend(genre::question, textes_cycle::fin_enregistrement, reponse::oui);
    script.attend(genre::question, textes_cycle::sauvegarder, reponse::non);
    script.attend(genre::question, textes_cycle::rappel_sauvegarder, reponse::non);
    cycle.termine_enregistrement(true);
    EXPECT_EQ(sauvegardes, 0);
    EXPECT_FALSE(u_cotyva::feuille_chargee);
}

// Driving back from 600 to 450 crosses the bound at 500, so the cycle returns to row 1 and turns
// sens_saisie off without ending the recording.
TEST_F(cycle_essai, retour_avant_la_section_2_revient_a_la_1)
{
    debute(u_cotyva::mode_odometre, {0.0, 0.5, 1.0});
    roule(600);
    ASSERT_EQ(u_cotyva::section_courante, 2);
    roule(450);
    EXPECT_EQ(u_cotyva::section_courante, 1);
    EXPECT_FALSE(champs.sens_saisie);
    EXPECT_TRUE(ecran.en_cours);
}

TEST_F(cycle_essai, au_plus_quatre_changements_de_section_par_tic)
{
    std::vector<double> bornes;
    for (int k = 0; k <= 8; ++k)
        bornes.push_back(0.1 * k);
    // Eight rows of 100 m; 750 lies in row 8, and the move of 750 m from the start is short enough
    // to pass the jump filter.
    debute(u_cotyva::mode_odometre, bornes);
    roule(750);
    EXPECT_EQ(u_cotyva::section_courante, 5);
    // Same reading, second tick: the first went from row 1 to row 5, four changes, and this one
    // makes the three that remain.
    cycle.tic();
    EXPECT_EQ(u_cotyva::section_courante, 8);
}

// Without a receiver the vehicle's place comes from the PK, interpolated along the current row:
// 2.25 is a quarter of the way from 2.0 to 3.0. After a refused reading it goes back to the start
// of the row, not to the last good place.
TEST_F(cycle_essai, placement_du_vehicule_en_mode_odometre)
{
    debute(u_cotyva::mode_odometre, {2.0, 3.0});
    roule(2250);
    EXPECT_EQ(u_cotyva::x_gps, x_de(2.25));
    EXPECT_EQ(u_cotyva::y_gps, valeur_de(u_cotyva::tableau_sections[0].y_debut));
    EXPECT_EQ(ecran.vehicule, QPoint(x_de(2.25), u_cotyva::tableau_sections[0].y_debut));
    roule(3400); // a jump: refused, the vehicle stands at the row's start
    EXPECT_EQ(u_cotyva::x_gps, x_de(2.0));
}

// An opened sheet of 2-3-4-5 km (the fixture's AB 02) ended short of its end.
TEST_F(cycle_essai, fin_avant_la_fin_de_feuille)
{
    struct Cas { int arret; bool coupe; };
    // The sheet ends at 5000: stopping at 4960 leaves 40 m and raises no question, stopping at
    // 4940 leaves 60 m and asks whether to end there. The answer then decides between the whole
    // sheet and a cut.
    for (const Cas c : {Cas{4960, false}, Cas{4940, false}, Cas{4940, true}}) {
        SCOPED_TRACE(c.arret);
        base_test base;
        ASSERT_TRUE(u_cotyva::fichier_sections.ouvre(base.annee(), nom_fichier_sections, mode_fichier::lecture));
        sauvegardes = 0;
        debute(u_cotyva::mode_odometre, {2.0, 3.0, 4.0, 5.0});
        // The readings go up in stages because a step of more than 1000 m would be refused: 2000,
        // 2900, 3900, 4500, then the stop.
        roule(2900);
        roule(3900);
        roule(4500);
        roule(c.arret);
        ASSERT_EQ(u_cotyva::section_courante, 3);
        boites_scriptees script;
        script.attend(genre::question, textes_cycle::fin_enregistrement, reponse::oui);
        script.attend(genre::question, textes_cycle::sauvegarder, reponse::oui);
        if (c.arret < 4950)
            script.attend(genre::question, textes_cycle::termine_avant_fin, c.coupe ? reponse::oui : reponse::non);
        cycle.termine_enregistrement(true);
        u_cotyva::fichier_sections.ferme();
        ASSERT_EQ(sauvegardes, 1);
        if (!c.coupe) {
            ASSERT_EQ(sauvee.size(), 3u) << "saved whole";
            EXPECT_FLOAT_EQ(valeur_de(sauvee[2].pk_fin), 5.0f);
            continue;
        }
        // The cut splits row 3 in two: 4.0-4.94 stays in sheet 02, and 4.94-5.0 becomes a fourth
        // row under another sheet number, so no part of the road is lost.
        ASSERT_EQ(sauvee.size(), 4u);
        EXPECT_FLOAT_EQ(valeur_de(sauvee[2].pk_fin), 4.94f);
        EXPECT_EQ(valeur_de(sauvee[2].x_fin), x_de(4.94)) << "end point interpolated along the row";
        EXPECT_EQ(sauvee[2].feuille.octets(), "02");
        EXPECT_FLOAT_EQ(valeur_de(sauvee[3].pk_debut), 4.94f);
        EXPECT_EQ(valeur_de(sauvee[3].x_debut), x_de(4.94));
        EXPECT_EQ(sauvee[3].feuille.octets(), "04") << "the road's next free number";
    }
}

// A new sheet takes its end from where the vehicle stops, with no question about an early end,
// unlike an opened sheet: of the rows 0-1, 1-2 and 2-3 km, a stop at 1.3 leaves 0-1 and 1-1.3.
TEST_F(cycle_essai, nouvelle_feuille_terminee_perd_les_sections_prevues_au_dela)
{
    debute(u_cotyva::mode_gps_odometre, {0.0, 1.0, 2.0, 3.0}, modes_feuille::nouvelle);
    roule(700);
    roule(1300);
    ASSERT_EQ(u_cotyva::section_courante, 2);
    u_cotyva::x_gps = x_de(1.3);
    boites_scriptees script;
    script.attend(genre::question, textes_cycle::fin_enregistrement, reponse::oui);
    script.attend(genre::question, textes_cycle::sauvegarder, reponse::oui);
    cycle.termine_enregistrement(true);
    ASSERT_EQ(sauvegardes, 1);
    EXPECT_EQ(mode_sauve, modes_feuille::nouvelle);
    EXPECT_EQ(points_sauves, 0) << "the link's list (empty here) goes to the save";
    ASSERT_EQ(sauvee.size(), 2u) << "row 3 planned beyond the stop is dropped; the last metre joins row 2";
    EXPECT_FLOAT_EQ(valeur_de(sauvee[1].pk_debut), 1.0f);
    EXPECT_FLOAT_EQ(valeur_de(sauvee[1].pk_fin), 1.3f);
    EXPECT_EQ(valeur_de(sauvee[1].x_fin), x_de(1.3));
    // The length must follow the moved end: 1.3 - 1.0 = 0.3, compared with a tolerance because the
    // values are rounded when stored.
    EXPECT_NEAR(sauvee[1].longueur_km(), 0.3, 1e-6);
}

TEST_F(cycle_essai, relance_du_gps_garde_les_points)
{
    debute(u_cotyva::mode_gps_odometre, {0.0, 1.0}, modes_feuille::nouvelle);
    // A count set by hand: finding it again on a different object shows that the relaunch passes
    // it from the old receiver to the new one.
    u_cotyva::comm_gps->nombre_points_gps = 1;
    const tcomm_gps *avant = u_cotyva::comm_gps;
    cycle.relance_gps();
    EXPECT_NE(u_cotyva::comm_gps, nullptr);
    EXPECT_NE(u_cotyva::comm_gps, avant);
    EXPECT_EQ(u_cotyva::comm_gps->nombre_points_gps, 1);
    EXPECT_TRUE(u_cotyva::enregistrement_gps);
}

TEST_F(cycle_essai, coupe_manuelle)
{
    u_cotyva::mode_par_section = true;
    charge_feuille({0.0, 1.0, 2.0});
    struct Cas { const char *texte; int sections; };
    // The cut must fall strictly inside the row, which runs from 0 to 1000 m: both ends and a text
    // that is no number leave the two rows as they are. Only the last case changes the table, so
    // the earlier ones can share it.
    for (const Cas c : {Cas{"0", 2}, Cas{"1000", 2}, Cas{"abc", 2}, Cas{"250", 3}}) {
        ecran.coupure = QString::fromLatin1(c.texte);
        u_cotyva::section_courante = 1;
        // ENREGISTRE_TABLE works on the row being entered, so the fields are reloaded to match row
        // 1 before each call.
        ecran.lit_section();
        cycle.ENREGISTRE_TABLE(5);
        EXPECT_EQ(u_cotyva::nombre_sections, c.sections) << c.texte;
    }
    EXPECT_FLOAT_EQ(valeur_de(u_cotyva::tableau_sections[0].pk_fin), 0.25f);
    EXPECT_EQ(valeur_de(u_cotyva::tableau_sections[0].x_fin), x_de(0.25));
    EXPECT_FLOAT_EQ(valeur_de(u_cotyva::tableau_sections[1].pk_debut), 0.25f);
    EXPECT_FLOAT_EQ(valeur_de(u_cotyva::tableau_sections[1].pk_fin), 1.0f);
    EXPECT_EQ(valeur_de(u_cotyva::tableau_sections[1].x_debut), x_de(0.25));
    EXPECT_FLOAT_EQ(valeur_de(u_cotyva::tableau_sections[2].pk_debut), 1.0f);
}

// The row keeps its PKs, 0 to 1, but its stored length is forced to 0, which an interpolation
// cannot divide by. The cut at 400 is still made, and its point falls on the start of the row.
TEST_F(cycle_essai, interpolation_sur_une_section_de_longueur_nulle)
{
    u_cotyva::mode_par_section = true;
    charge_feuille({0.0, 1.0});
    (void)u_cotyva::tableau_sections[0].ecrit_longueur_km(0.0);
    ecran.coupure = QStringLiteral("400");
    ecran.lit_section();
    cycle.ENREGISTRE_TABLE(5);
    ASSERT_EQ(u_cotyva::nombre_sections, 2);
    EXPECT_EQ(valeur_de(u_cotyva::tableau_sections[0].x_fin), valeur_de(u_cotyva::tableau_sections[0].x_debut));
}

TEST_F(cycle_essai, feuille_pleine_termine_l_enregistrement_sans_perdre_de_section)
{
    std::vector<double> bornes;
    // The bound is included: limite_rangs_saisie + 1 bounds make exactly limite_rangs_saisie rows,
    // a full table.
    for (int k = 0; k <= limite_rangs_saisie; ++k)
        bornes.push_back(0.01 * k);
    debute(u_cotyva::mode_odometre, bornes);
    roule(5);
    boites_scriptees script;
    script.attend(genre::question, textes_cycle::sauvegarder, reponse::oui);
    script.attend(genre::question, textes_cycle::termine_avant_fin, reponse::non);
    // With no room for one more row, the call ends the recording instead. The vehicle is at 5 m,
    // far from the end, hence the question about an early end; "no" saves the sheet whole.
    cycle.ENREGISTRE_TABLE(2);
    EXPECT_FALSE(ecran.en_cours);
    ASSERT_EQ(sauvee.size(), std::size_t(limite_rangs_saisie));
    EXPECT_FLOAT_EQ(valeur_de(sauvee.back().pk_fin), float(bornes.back()));
}

TEST_F(cycle_essai, fin_d_un_enregistrement_manuel)
{
    u_cotyva::mode_par_section = true;
    charge_feuille({0.0, 1.0, 2.0});
    cycle.debute_enregistrement();
    ASSERT_TRUE(ecran.en_cours);
    // Changed in the entry fields only, not in the table, so the saved width shows whether the end
    // of the recording stores the current row before it saves.
    champs.section_en_cours.largeur = 7.5f;
    // No "Fin enregistrement ?" without a device: the save question only.
    boites_scriptees script;
    script.attend(genre::question, textes_cycle::sauvegarder, reponse::oui);
    cycle.termine_enregistrement(true);
    ASSERT_EQ(sauvegardes, 1);
    EXPECT_EQ(mode_sauve, modes_feuille::ouvrir);
    EXPECT_EQ(valeur_de(sauvee[0].largeur), 7.5f) << "the row being entered is stored first";
    EXPECT_EQ(points_sauves, -1);
    EXPECT_FALSE(u_cotyva::feuille_chargee);
}

TEST_F(cycle_essai, sauvegarde_echouee_proposee_a_nouveau)
{
    debute(u_cotyva::mode_odometre, {0.0, 1.0});
    int essais = 0;
    // Replaces the fixture's save, so `sauvegardes` and `sauvee` stay untouched here. The first
    // call fails and the second succeeds; the "yes" to the second question is what brings the
    // second call.
    cycle.sauvegarde = [&](const QString &, const options_sauvegarde &) {
        ++essais;
        return resultat_sauvegarde{essais == 1 ? issue_sauvegarde::non_enregistree : issue_sauvegarde::enregistree};
    };
    boites_scriptees script;
    script.attend(genre::question, textes_cycle::sauvegarder, reponse::oui);
    script.attend(genre::question, textes_cycle::sauvegarde_a_refaire, reponse::oui);
    // 1000 is the end of the only row and a step the filter still accepts, so this single tick
    // ends the recording and leads to the save.
    roule(1000);
    EXPECT_EQ(essais, 2);
}

// No position is written after the reset in SetUp, so the start in GPS mode gives a warning and is
// abandoned: the sheet is unloaded and the GPS recording is off.
TEST_F(cycle_essai, depart_gps_sans_position_abandonne)
{
    u_cotyva::mode_gps_seul = true;
    cycle.ouvre_ports();
    charge_feuille({0.0, 1.0}, modes_feuille::nouvelle);
    boites_scriptees script;
    script.attend(genre::avertissement, textes_cycle::pas_de_xy);
    cycle.debute_enregistrement();
    EXPECT_FALSE(ecran.en_cours);
    EXPECT_FALSE(u_cotyva::feuille_chargee);
    EXPECT_FALSE(u_cotyva::enregistrement_gps);
}

TEST_F(cycle_essai, depart_loin_du_debut_d_une_feuille_ouverte)
{
    // The sheet is loaded again on each pass, since the refusal of the first pass unloads it.
    for (const bool continuer : {false, true}) {
        u_cotyva::mode_gps_odometre = true;
        cycle.ouvre_ports();
        charge_feuille({0.0, 1.0});
        // 15 off in X alone, with Y equal, is enough to raise the question.
        u_cotyva::x_gps = x_de(0.0) + 15;
        u_cotyva::y_gps = u_cotyva::tableau_sections[0].y_debut;
        boites_scriptees script;
        script.attend(genre::question,
                      textes_cycle::position_differente(x_de(0.0), u_cotyva::y_gps, x_de(0.0) + 15, u_cotyva::y_gps),
                      continuer ? reponse::oui : reponse::non);
        cycle.debute_enregistrement();
        EXPECT_EQ(ecran.en_cours, continuer);
        EXPECT_EQ(u_cotyva::feuille_chargee, continuer);
        if (continuer) {
            // Going on moves the start of row 1 to where the vehicle stands.
            EXPECT_EQ(valeur_de(champs.section_en_cours.x_debut), x_de(0.0) + 15);
        }
    }
    // Each number takes 11 characters with the spaces that follow it, so that the two lines stay
    // aligned: "1" and ten spaces, "300" and eight.
    EXPECT_EQ(textes_cycle::position_differente(1, -2, 300, 4),
              "Votre position diffère de l'originale\r\rOriginale : x=1          y=-2         \r"
              "Actuelle : x=300        y=4          \r\rVoulez vous continuer?\r\r");
}

} // namespace
