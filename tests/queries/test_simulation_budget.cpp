/*
 * Checks the budget simulation from its stored settings to the proposal shown in the legend. Texts
 * read from an ini file give ratios and frequencies, the sections of a made-up base give surfaces
 * by category, and ratio / frequency x surface gives the estimates. The dialog tests go through
 * the shared section list of u_cotyva, which has to be filled before REQUETE_METRE measures it and
 * is emptied at the end so that the next test does not inherit it.
 */
#include "queries/simulation_budget.h"

#include "encre_libelle.h"
#include "fixture_requetes.h"
#include "platform/fichier_ini.h"
#include "queries/D_budget.h"
#include "queries/F_legend.h"
#include "queries/F_requet.h"
#include "queries/branchement_budget.h"
#include "queries/etiquettes_travaux.h"
#include "queries/tables_prix.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace fixture_requetes;

TEST(simulation_budget, francs_convertis_une_seule_fois)
{
    // Key n of the file lands at index n - 1: 5=abc is t[4], and the empty 10= falls back to its
    // default in t[9].
    dossier_temporaire dossier;
    const QString chemin = dossier.ecrit(QStringLiteral("configur.ini"),
                                         "[BUDGETS]\r\n1=20\r\n5=abc\r\n9=12\r\n10=\r\n");
    textes_budget t = lit_budgets(chemin, textes_budget_defaut());
    EXPECT_EQ(t[0], QStringLiteral("3.05"));  // 20 / 6.55957
    // One rate for every stored franc: the unit-price tables convert alike, and the works
    // labels' header, included beside the budget's, names the same constant.
    EXPECT_EQ(texte_prix_euros(20.0), t[0]);
    EXPECT_EQ(francs_par_euro, 6.55957);
    EXPECT_EQ(t[1], QStringLiteral("2.75"));  // absent: the default
    EXPECT_EQ(t[4], QStringLiteral("abc"));   // not a number: shown as it stands
    EXPECT_EQ(t[8], QStringLiteral("12"));    // frequencies are never converted
    EXPECT_EQ(t[9], QStringLiteral("15"));

    // Saving writes the Euros=Oui mark with the amounts, and the last reading depends on it:
    // without the mark 3.05 would be divided again and come back as about 0.46.
    ASSERT_FALSE(enregistre_budgets(chemin, t));
    const fichier_ini relu(chemin);
    EXPECT_EQ(relu.lit(u"BUDGETS", u"1"), QStringLiteral("3.05"));
    EXPECT_EQ(relu.lit(u"BUDGETS", u"Euros"), QStringLiteral("Oui"));
    EXPECT_EQ(relu.lit(u"BUDGETS", u"16"), QStringLiteral("30"));
    EXPECT_EQ(lit_budgets(chemin, textes_budget_defaut())[0], QStringLiteral("3.05"));
}

TEST(simulation_budget, estimations_lues_strictement)
{
    struct cas { const char *ratio, *frequence; double surface; const char *attendu; };
    // 3.05 / 15 x 15 000 = 3050, and 2 / 3 x 1000 = 666.7 is rounded to 667. A field that cannot
    // be read, or a frequency of zero, gives "0" instead of an error or a division by zero.
    const cas tous[] = {
        {"3.05", "15", 15000.0, "3050"},
        {"3,05", "15", 15000.0, "0"},  // a comma is not read
        {"3.05", "0", 15000.0, "0"},
        {"3.05", "1.", 15000.0, "0"},  // frequencies are whole numbers
        {"", "15", 15000.0, "0"},
        {"2", "3", 1000.0, "667"},
        {"1e2", "1", 2.0, "200"},
    };
    for (const cas &c : tous)
        EXPECT_EQ(texte_estimation(QString::fromLatin1(c.ratio), QString::fromLatin1(c.frequence), c.surface),
                  QString::fromLatin1(c.attendu))
            << c.ratio << " / " << c.frequence;
    // Spaces between thousands are written in the totals but not accepted on reading, so a
    // formatted amount must not be fed back in.
    EXPECT_EQ(valeur_estimation(QStringLiteral("12000")), 12000.0);
    EXPECT_EQ(valeur_estimation(QStringLiteral("12 000")), 0.0);
    EXPECT_EQ(texte_total_budgets({1000.0, 2500.0, 0.0, 0.0}), QStringLiteral("3 500 €"));
}

TEST(simulation_budget, metre_par_categorie)
{
    // Surfaces are held in thousands of m²: category 1 gets 0.5 + 2.0, that is 2500 m², over 0.1 +
    // 0.3 km.
    requete_essai r({{.insee = "001", .etats = etats("1", 1), .longueur = 0.1, .surface = 0.5},
                     {.insee = "001", .etats = etats("2", 1), .longueur = 0.2, .surface = 1.0},
                     {.insee = "002", .etats = etats("1", 1), .longueur = 0.3, .surface = 2.0},
                     {.insee = "001", .etats = etats("5", 1), .longueur = 0.4, .surface = 4.0},
                     {.insee = "001", .etats = etats("6", 1), .longueur = 0.5, .surface = 8.0}});
    const QString dossier = r.annee.dossier.chemin() + QStringLiteral("/2020/");
    metre_budget m;
    ASSERT_FALSE(mesure_budget(dossier, r.liste, "!!!", "zzz", m));
    ATTEND_PROCHE(m.surfaces[0], 2500.0);
    ATTEND_PROCHE(m.longueurs[0], 0.4);
    ATTEND_PROCHE(m.surfaces[1], 1000.0);
    EXPECT_EQ(m.surfaces[2] + m.surfaces[3], 0.0); // 5 and 6 are never counted
    EXPECT_EQ(texte_total_surface(m), QStringLiteral("3 500"));
    EXPECT_EQ(texte_total_longueur(m), QStringLiteral("0.600"));

    // Both bounds are exclusive, and m is filled afresh: 2000 is commune 002 alone, not added to
    // the 2500 of the first measure.
    ASSERT_FALSE(mesure_budget(dossier, r.liste, "001", "003", m)); // commune 002 only
    ATTEND_PROCHE(m.surfaces[0], 2000.0);
    EXPECT_EQ(m.surfaces[1], 0.0);

    // One section fewer than the file has records: the two no longer pair up, and the measure is
    // refused.
    r.liste.noeuds.pop_back();
    EXPECT_TRUE(mesure_budget(dossier, r.liste, "!!!", "zzz", m));
}

TEST(simulation_budget, verrou_et_estimations_saisies)
{
    // 15.0 stands for 15 000 m², which cancels the default frequency of 15: the estimates read as
    // the ratios times 1000.
    requete_essai r({{.etats = etats("1", 1), .surface = 15.0}});
    u_cotyva::liste_sections = r.liste;
    TDialogue_budget d;
    d.REQUETE_METRE();
    EXPECT_EQ(d.Memo_esti[0]->text(), QStringLiteral("3050"));
    EXPECT_EQ(d.Memo_esti[1]->text(), QStringLiteral("2870")); // 2.87 / 15 x 15 000
    d.champ(tag_frequence_reprofilage(1))->setText(QStringLiteral("0"));
    EXPECT_EQ(d.Memo_esti[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(d.Memo_esti[0]->text(), QStringLiteral("3050")); // the other kind keeps its estimate
    EXPECT_DOUBLE_EQ(d.budgets_categories[0], 3050.0);

    // Lock down: a typed estimate stays and enters the budget when a ratio changes.
    d.bouton_verrou->click();
    // MemoClick counts from 1 where Memo_esti counts from 0; it chooses the estimate that
    // Edit_saisie then writes to.
    d.MemoClick(1);
    d.Edit_saisie->setText(QStringLiteral("12000"));
    d.Edit_saisieChange();
    d.Edit_saisieExit();
    // Unlocked, this ratio would give 4 / 15 x 15 000 = 4000.
    d.champ(tag_ratio_roulement(1))->setText(QStringLiteral("4"));
    EXPECT_EQ(d.Memo_esti[0]->text(), QStringLiteral("12000"));
    EXPECT_DOUBLE_EQ(d.budgets_categories[0], 12000.0);
    EXPECT_EQ(d.Label_total_estim_ttc->text(), QStringLiteral("12 000 €"));

    // A typed text that is not a number becomes "0".
    d.MemoClick(1);
    d.Edit_saisie->setText(QStringLiteral("12,5"));
    d.Edit_saisieChange();
    EXPECT_EQ(d.Memo_esti[0]->text(), QStringLiteral("0"));

    // Lock up: recomputed at the next change.
    d.bouton_verrou->click();
    // Releasing the lock is enough here: the ratio of 4 typed while it was down now counts.
    EXPECT_EQ(d.Memo_esti[0]->text(), QStringLiteral("4000"));
    u_cotyva::liste_sections = {};
}

// Totals wider than their label are drawn smaller rather than cut on the left.
TEST(simulation_budget, grands_totaux_montres_entiers)
{
    // 1.0e8 thousand m², at a frequency of 1, makes totals of twelve digits.
    requete_essai r({{.etats = etats("1", 1), .surface = 1.0e8}});
    u_cotyva::liste_sections = r.liste;
    TDialogue_budget d;
    d.show();
    d.REQUETE_METRE();
    d.champ(tag_frequence_roulement(1))->setText(QStringLiteral("1"));
    d.champ(tag_frequence_reprofilage(1))->setText(QStringLiteral("1"));
    QCoreApplication::processEvents();
    for (QLabel *total : {d.Label_total_surface, d.Label_total_estim_ttc}) {
        const QString texte = total->text();
        // Guards the test itself: a text that fitted at the label's font would make the next check
        // pass for nothing.
        ASSERT_GT(QFontMetrics(total->font()).horizontalAdvance(texte), total->contentsRect().width()) << texte.toStdString();
        // Ink in column 0 would mean a text cut on the left.
        EXPECT_GE(premiere_colonne_encree(*total), 1) << texte.toStdString();
    }
    u_cotyva::liste_sections = {};
}

TEST(simulation_budget, proposition_depuis_la_fenetre_des_requetes)
{
    // One damaged section of 1000 m² of category 1: cost (3.05 + 2.87) x 1000 = 5920 with
    // the default ratios, far beyond its yearly budget (203 + 191), so the later years are
    // below it.
    requete_essai r({{.etats = etats("4", 3, etats("4", 6)), .surface = 1.0}});
    u_cotyva::liste_sections = r.liste;
    u_cotyva::couleurs_epaisseurs = table_couleurs_defaut();
    Tfenetre_requetes requetes;
    fenetre_requetes = &requetes;
    cree_fenetres_legende_budget(nullptr);
    Dialogue_budget->REQUETE_METRE();
    // 203 + 191: the total adds the rounded estimates, since 203.33 + 191.33 would show 395.
    EXPECT_EQ(Dialogue_budget->Label_total_estim_ttc->text(), QStringLiteral("394 €"));
    Dialogue_budget->REQUETE_PROPOSITION(true);

    EXPECT_EQ(u_cotyva::type_requete, type_vue::budget_six_ans);
    EXPECT_TRUE(QFile::exists(r.annee.dossier.chemin() + QStringLiteral("/2020/budget.csv")));
    EXPECT_EQ(fenetre_legende->Panel_titre->text(), QStringLiteral("Requête Travaux"));
    EXPECT_EQ(fenetre_legende->Label_classe_unique->text(), QStringLiteral("Simulation travaux sur 6 ans"));
    const QStringList lignes = fenetre_legende->lignes();
    // Six years from 2021, the year after the folder's 2020, come first; the amounts are
    // right-aligned on 19 characters after the label.
    ASSERT_EQ(lignes.size(), 8);
    EXPECT_EQ(lignes[0], QStringLiteral("Année 2021") + QStringLiteral("5 920").rightJustified(19));
    EXPECT_EQ(lignes[5], QStringLiteral("Année 2026") + QStringLiteral("0").rightJustified(19));
    EXPECT_EQ(lignes[7], QStringLiteral("2022 et plus: estimé < budget"));
    EXPECT_EQ(fenetre_legende->label_totaux->text(), QStringLiteral("Euros T.T.C.   5 920"));
    EXPECT_TRUE(requetes.bouton_listing->isVisibleTo(&requetes));
    EXPECT_EQ(u_cotyva::liste_sections.noeuds[0].indice_couleur, table_couleurs_defaut().couleurs[34][0]);

    // The legend and budget windows go first, then the pointer, before requetes itself is
    // destroyed at the end of the scope.
    libere_fenetres_legende_budget();
    fenetre_requetes = nullptr;
    u_cotyva::liste_sections = {};
}
