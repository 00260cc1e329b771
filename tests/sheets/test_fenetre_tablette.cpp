// The entry tablet in the entry window: taps become codes, a row becomes buttons and lists,
// the re-survey carries values over, the consultation wraps round; the range mode's panel and
// the sheet window's legend.

#include "fixture_feuilles.h"

#include "base/fichiers_sections.h"
#include "core/F_super.h"
#include "platform/horloge.h"
#include "sheets/D_coupes.h"
#include "sheets/D_origine_fin.h"
#include "sheets/D_sectio.h"
#include "sheets/D_tablette.h"
#include "sheets/F_feuill.h"
#include "sheets/F_saisie.h"
#include "sheets/branchement_saisie.h"
#include "sheets/branchement_tablette.h"
#include "sheets/cycle_enregistrement.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Gives the tests an entry window wired to its tablet, then drives both as an operator would.
// Clicks on buttons end up as digits in section_en_cours, the row being edited; moving to a
// neighbouring row puts it into tableau_sections, and the end of the recording writes that table
// to file. The reverse path loads a row and expects the matching buttons, lists and fields. The
// window, the tablet and the tests share the globals of u_cotyva, so SetUp fills them before the
// link is built and TearDown puts the modes back. A sheet has to be loaded and its recording
// started before taps count.
class tablette_saisie : public base_feuilles
{
protected:
    void SetUp() override
    {
        base_feuilles::SetUp();
        u_cotyva::chemin_ini_programme = dossier().chemin(QStringLiteral("carvolan.ini"));
        u_cotyva::tablette_configuree = configuration_tablette_initiale();
        // The index in this table is also the index in the tablet's list: entry 1 carries the code
        // "01" that a row stores at positions 23 and 24.
        u_cotyva::table_entreprises[0] = {QString(), ""};
        u_cotyva::table_entreprises[1] = {QStringLiteral("COLAS"), "01"};
        u_cotyva::nombre_entreprises = 2;
        // The global pointers are set before the window is wired and linked, so that code running
        // during the wiring can already reach both windows.
        fenetre_super_zoom = &zoom;
        fenetre_saisie = &saisie;
        branche_fenetre_feuille(saisie);
        lien = new t_saisie_tablette(saisie);
    }
    void TearDown() override
    {
        saisie.hide();
        // The windows are members and die after TearDown; global pointers left set would then
        // point at destroyed objects.
        fenetre_super_zoom = nullptr;
        fenetre_saisie = nullptr;
        // These flags outlive the fixture: the odometer test leaves its mode on, and the next test
        // in the same process would start in it.
        u_cotyva::mode_odometre = u_cotyva::mode_origine_fin = u_cotyva::mode_consultation = false;
        base_feuilles::TearDown();
    }

    // Mode 4, sheet A1 01 opened through the sheet menu.
    void ouvre_par_section()
    {
        saisie.show();
        saisie.type_saisie_Click(4);
        auto *feuille = qobject_cast<Tfenetre_Feuille *>(saisie.fenetre_feuille());
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next line.
        ASSERT_NE(feuille, nullptr);
        feuille->charge_batterie = [] { return std::optional<int>(); };
        // Takes the place of the sheet selection dialog: loads the sheet and returns true as an
        // accepted choice would. It has to be in place before the menu action is triggered, and is
        // removed afterwards because it captures this fixture.
        execute_dialogue_feuilles = [this] {
            charge_a1_01();
            return true;
        };
        saisie.MenuItem_ouvrir->trigger();
        execute_dialogue_feuilles = nullptr;
        ASSERT_FALSE(saisie.bouton_debute_enregistrement->isHidden());
    }

    // The same, its recording started.
    void enregistre_par_section()
    {
        ouvre_par_section();
        saisie.bouton_debute_enregistrementClick();
        ASSERT_FALSE(saisie.bouton_fin_enregistrement->isHidden());
    }

    Tdialogue_tablette &t() { return lien->tablette(); }
    QToolButton *bouton(QStringView nom) { return t().boutons[std::size_t(index_bouton_tablette(nom))]; }
    // Positions count from 1, so code(5) reads caracteres[4].
    char code(int p) const { return code_a(saisie.section_en_cours, p); }
    // The state of a button shows in its text colour, which is what the tests compare.
    QColor couleur(QStringView nom) { return bouton(nom)->palette().color(QPalette::ButtonText); }

    // Pins the current date so that year lists and codes do not change with the day of the run:
    // the range test expects "26" from it. Declared first, it is in place before the windows are
    // built and outlives them.
    horloge::date_fixee date{QDate(2026, 5, 1)};
    Tfenetre_super_zoom zoom;
    Tfenetre_saisie saisie;
    t_saisie_tablette *lien = nullptr; // owned by the entry window
};

} // namespace

TEST_F(tablette_saisie, toucher_les_boutons_ecrit_les_codes)
{
    // Outside a recording a tap is not read (the tablet then only shows in the layout dialog).
    charge_a1_01();
    // Taps write to section_en_cours, not to the table, so the first row is copied there and its
    // position 5 can be watched.
    saisie.section_en_cours = u_cotyva::tableau_sections[0];
    bouton(u"l04c3")->click();
    EXPECT_EQ(code(5), '0');
    bouton(u"l04c3")->click();

    enregistre_par_section();
    struct Cas { QStringView bouton; char position_5; };
    // Traced on position 5: l04c3 gives '3', its neighbour l04c4 replaces it with '4', and l04c4
    // tapped again releases the line and gives '0'.
    const Cas cas[] = {{u"l04c3", '3'}, {u"l04c4", '4'}, {u"l04c4", '0'}};
    for (const Cas &c : cas) {
        bouton(c.bouton)->click();
        EXPECT_EQ(code(5), c.position_5) << c.bouton.toString().toStdString();
    }
    // Tapping l04c4 has to raise l04c3 as well; two buttons down on one line would leave the digit
    // ambiguous.
    EXPECT_FALSE(bouton(u"l04c3")->isChecked());
    bouton(u"l02c2")->click();
    EXPECT_EQ(couleur(u"l02c2"), QColor(Qt::red));
    EXPECT_EQ(couleur(u"l02c3"), QColor(Qt::black));
    // The index of the first '1' equals that of l02c2, so no button placed before it in the table
    // is marked as down.
    EXPECT_EQ(t().etat_tablette.indexOf('1'), index_bouton_tablette(u"l02c2"));

    // Width buttons: no lower bound.
    saisie.section_en_cours.largeur = 0.0f;
    // The whole step takes 0.0 to -1.0, then the decimal step adds 0.1 and gives -0.9: the value
    // passes below zero without being clamped.
    t().sb_largeur_moins->click();
    EXPECT_EQ(valeur_de(saisie.section_en_cours.largeur), -1.0f);
    EXPECT_EQ(t().Edit_largeur->text(), "-1.0");
    t().SB_largeur_plus_dec->click();
    EXPECT_EQ(t().Edit_largeur->text(), "-0.9");
}

// A sheet recorded by hand: taps on the tablet, a cut, previous and next, a tap read by the
// tick, then the end's save; the saved rows read back onto the tablet give the same codes.
TEST_F(tablette_saisie, feuille_saisie_par_section_sauvee_puis_relue)
{
    enregistre_par_section();
    EXPECT_TRUE(t().isVisible());
    EXPECT_FALSE(saisie.fenetre_feuille()->isVisible());
    EXPECT_TRUE(t().bouton_precedent->isVisible());
    // The first of two rows is current: there is nothing before it and one row after it.
    EXPECT_FALSE(t().bouton_precedent->isEnabled());
    EXPECT_TRUE(t().bouton_suivant->isEnabled());
    EXPECT_TRUE(t().bouton_coupe_section->isVisible());

    // Row 1: a bank on the left changes the profile.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&saisie));
    // The profile picture is read after a paint, and repaint() does nothing on a hidden widget,
    // hence the wait for exposure. It paints at once, where update() would wait for the event loop
    // and the comparison would see the old picture.
    saisie.paintbox_profil->repaint();
    const QImage profil_avant = lien->image_profil();
    ASSERT_FALSE(profil_avant.isNull());
    bouton(u"l04c3")->click();
    bouton(u"l10c2")->click();
    saisie.paintbox_profil->repaint();
    EXPECT_NE(lien->image_profil(), profil_avant);

    // Cut at 250 m: row 1 becomes 0 - 0.25 and a row 0.25 - 0.5 follows.
    QTimer::singleShot(0, [] {
        // The dialog is modal, so the click below does not return until it closes. This timer is
        // armed beforehand and fires inside the dialog's own event loop.
        auto *dialogue = qobject_cast<Tdialogue_coupe_section *>(QApplication::activeModalWidget());
        ASSERT_NE(dialogue, nullptr);
        EXPECT_EQ(dialogue->label_maxi->text(), "Maxi :      500");
        // The cut is typed in metres while the rows hold kilometres: 250 becomes 0.25, and the
        // limit of 500 shown above is the 0.5 length of the row.
        dialogue->Edit_pk_coupure->setText(QStringLiteral("250"));
        dialogue->accept();
    });
    t().bouton_coupe_section->click();
    ASSERT_EQ(u_cotyva::nombre_sections, 3);
    EXPECT_EQ(valeur_de(u_cotyva::tableau_sections[0].pk_fin), 0.25f);
    EXPECT_EQ(valeur_de(u_cotyva::tableau_sections[1].pk_debut), 0.25f);
    t().bouton_suivant->click();
    // section_courante counts from 1, the table from 0: row 2 is tableau_sections[1].
    EXPECT_EQ(u_cotyva::section_courante, 2);
    EXPECT_TRUE(t().bouton_precedent->isEnabled());
    bouton(u"l04c4")->click();
    t().Edit_commentaire->setText(QStringLiteral("carrefour"));
    // Leaving the row stores its code and comment; coming back to it further down finds '4' and
    // "carrefour" again.
    t().bouton_suivant->click();
    EXPECT_FALSE(t().bouton_suivant->isEnabled());

    // Row 3: a button put down without a tap is read by the tick.
    bouton(u"l02c2")->setChecked(true);
    // setChecked() does not emit clicked(), so the button is down while the code still holds '0'.
    // The next tick has to make up the difference.
    EXPECT_EQ(code(3), '0');
    saisie.Timer_serieTimer();
    EXPECT_EQ(code(3), '2');
    t().bouton_precedent->click();
    EXPECT_EQ(code(5), '4');
    EXPECT_EQ(t().Edit_commentaire->text(), "carrefour");
    t().bouton_suivant->click();
    EXPECT_TRUE(bouton(u"l02c2")->isChecked());

    std::vector<enreg_section> attendues(u_cotyva::tableau_sections.begin(), u_cotyva::tableau_sections.begin() + 3);
    // The last row is still being edited, so its expected value comes from section_en_cours and
    // not from the table.
    attendues[2] = saisie.section_en_cours;
    {
        boites_scriptees boites;
        // The answer is queued before the click because the question comes up while the click is
        // being handled.
        boites.attend(boites::genre::question, textes_cycle::sauvegarder, boites::reponse::oui);
        saisie.bouton_fin_enregistrementClick(true);
    }
    EXPECT_TRUE(saisie.bouton_fin_enregistrement->isHidden());
    EXPECT_FALSE(t().isVisible());

    std::vector<enreg_section> sauvees;
    ASSERT_EQ(parcourt_sections(dossier().chemin(QStringLiteral("2020")), false,
                                [&](qint64, std::span<const enreg_section> s, std::span<const enreg_commentaire>) {
                                    // The file also holds other roads, so the rows are filtered by
                                    // road and sheet and copied out for the comparison below.
                                    for (const enreg_section &e : s)
                                        if (e.voie.octets() == "A1" && e.feuille.octets() == "01")
                                            sauvees.push_back(e);
                                    return true;
                                }),
              std::nullopt);
    // An ASSERT, because the loop indexes both vectors with the same k.
    ASSERT_EQ(sauvees.size(), attendues.size());
    for (std::size_t k = 0; k < sauvees.size(); ++k) {
        // The length of 27 is given explicitly, so the comparison does not rely on a terminating
        // zero after the code.
        EXPECT_EQ(QByteArray(sauvees[k].code_etats.caracteres, 27), QByteArray(attendues[k].code_etats.caracteres, 27))
            << k;
        EXPECT_EQ(valeur_de(sauvees[k].pk_fin), valeur_de(attendues[k].pk_fin)) << k;
        // Shown on the tablet and read back by two ticks' readings, the codes stay.
        saisie.section_en_cours = sauvees[k];
        lien->lit_section();
        // Two readings in a row: a reading that altered a digit would show as a difference from
        // the saved code.
        lien->controle();
        lien->controle();
        EXPECT_EQ(QByteArray(saisie.section_en_cours.code_etats.caracteres, 27),
                  QByteArray(sauvees[k].code_etats.caracteres, 27))
            << k;
    }
    // Fixed digits from the taps made above. The loop compares two results of the same recording,
    // which could agree and both be wrong.
    EXPECT_EQ(code_a(sauvees[0], 5), '3');
    EXPECT_EQ(code_a(sauvees[0], 11), '2');
    EXPECT_EQ(code_a(sauvees[1], 5), '4');
    EXPECT_EQ(code_a(sauvees[2], 3), '2');
}

TEST_F(tablette_saisie, une_ligne_montree_puis_relue)
{
    charge_a1_01();
    enreg_section &rang_2 = u_cotyva::tableau_sections[1];
    // Shoulder width '4' has no button: the row is released, not left as the row before.
    rang_2.code_etats.affecte("323001400000000018000001000");
    u_cotyva::tableau_commentaires[1] = nouveau_commentaire("pont");
    u_cotyva::section_courante = 1;
    // Position 7 holds '2', so row 1 puts l06c2 down. Row 2 has '4' there, and showing it
    // afterwards proves that the old button is released.
    u_cotyva::tableau_sections[0].code_etats.affecte("3200002000000000      00000");
    saisie.lit_section_courante();
    EXPECT_TRUE(bouton(u"l06c2")->isChecked());
    u_cotyva::section_courante = 2;
    saisie.lit_section_courante();
    EXPECT_TRUE(bouton(u"l01c2")->isChecked());
    EXPECT_TRUE(bouton(u"l02c3")->isChecked());
    EXPECT_TRUE(bouton(u"l05c1")->isChecked());
    EXPECT_FALSE(bouton(u"l06c2")->isChecked());
    EXPECT_EQ(t().Edit_largeur->text(), "5.0");
    EXPECT_EQ(t().Edit_commentaire->text(), "pont");
    EXPECT_EQ(t().LISTE_ANNEES_SURFACE->currentText(), "18");
    // Positions 17 and 18 hold "18" for the year; positions 23 and 24 hold "01", the code of entry
    // 1.
    EXPECT_EQ(t().LISTE_ENTREPRISES->currentText(), "COLAS");

    // The lists and the comment go back into the codes.
    t().LISTE_ANNEES_SURFACE->setCurrentIndex(0);
    t().LISTE_ENTREPRISES->setCurrentIndex(0);
    t().Edit_commentaire->setText(QStringLiteral("virage"));
    saisie.traduit_listes();
    // Index 0 in both lists turns "18" and "01" into blanks, while positions 19 to 22 between them
    // keep their "0000".
    EXPECT_EQ(QByteArray(saisie.section_en_cours.code_etats.caracteres + 16, 8), "  0000  ");
    EXPECT_EQ(saisie.commentaire_en_cours.commentaire.texte(), "virage");

    // The tick reads the same buttons back: the codes stay, but for the digit without button.
    saisie.controle();
    saisie.controle();
    // Of the first 16 digits one changes: position 7 goes from '4' to '0', since no button is down
    // on that line.
    EXPECT_EQ(QByteArray(saisie.section_en_cours.code_etats.caracteres, 16), "3230010000000000");
}

TEST_F(tablette_saisie, releve_odometre_reporte_et_marque)
{
    // The free dependency row is shown with three captions a side.
    configuration_tablette &c = u_cotyva::tablette_configuree;
    c.lignes[rang_ligne::libre_dependances].visible = true;
    c.lignes[rang_ligne::libre_dependances].libelle = QStringLiteral("Clôture");
    for (QStringView nom : {u"l21C1", u"L21C2", u"L21C3", u"L22C1", u"L22C2", u"L22C3"}) {
        c.boutons[std::size_t(index_bouton_tablette(nom))].libelle = QStringLiteral("X");
        c.boutons[std::size_t(index_bouton_tablette(nom))].visible = true;
    }
    // The lines are stacked again once the extra one is visible, as its place depends on which
    // lines show.
    empile_lignes(c);
    charge_a1_01();
    u_cotyva::tableau_sections[0].code_etats.affecte("3100000000000000      00021");
    u_cotyva::tableau_sections[1].code_etats.affecte("3200000000000000      00033");
    // The three rows differ on purpose. At positions 26 and 27 row 1 has 2 and 1, row 2 has 3 and
    // 3, the previous survey 3 and 1, so the result tells which source was used.
    u_cotyva::tableau_sections_avant[1].code_etats.affecte("3300000000000000      00031");
    Tdialogue_sectionnement &s = lien->sectionnement();
    s.cases[case_sectionnement::libre_dependances_gauche]->setChecked(true);
    s.cases[case_sectionnement::libre_dependances_droite]->setChecked(true);

    u_cotyva::mode_odometre = true;
    saisie.sens_saisie = true;
    // Mode, direction and row are set before the read, since reading the row is what carries the
    // values over from row 1.
    u_cotyva::section_courante = 2;
    saisie.lit_section_courante();
    EXPECT_EQ(code(26), '2');
    EXPECT_EQ(code(27), '1');
    // Row 1 has '1' here and the previous survey '3'; keeping '2' shows that a position whose box
    // is not ticked is left alone.
    EXPECT_EQ(code(2), '2') << "no box: the row's own value";
    EXPECT_TRUE(bouton(u"L21C2")->isChecked());
    // The previous '3' differs from the carried '2', so its button stays up and is marked magenta.
    // On the right the previous '1' equals the carried one, so the button is down and red.
    EXPECT_EQ(couleur(u"L21C3"), QColor(255, 0, 255)) << "previous survey's value, up";
    EXPECT_EQ(couleur(u"L22C1"), QColor(Qt::red)) << "previous survey's value, down";
    s.adapte_a(t());
    EXPECT_EQ(s.cases[case_sectionnement::libre_dependances_gauche]->text(), "Clôture");
    EXPECT_TRUE(s.cases[case_sectionnement::libre_dependances_droite]->isEnabled());
}

TEST_F(tablette_saisie, consultation_precedent_et_suivant_bouclent)
{
    // Sections and comments are read from two files; both start at record 0 so that a row and its
    // comment match.
    ASSERT_TRUE(u_cotyva::fichier_sections.positionne(0));
    ASSERT_TRUE(u_cotyva::fichier_commentaires.positionne(0));
    saisie.montre_consultation(motif::section_choisie);
    EXPECT_TRUE(t().isVisible());
    EXPECT_TRUE(t().bouton_suivant->isVisible());
    EXPECT_FALSE(t().bouton_coupe_section->isVisible());
    t().bouton_precedent->click();
    // Going back from the first record lands on the last one, Z9 at 1.2; the next step returns to
    // A1 at 0.0.
    EXPECT_EQ(saisie.section_en_cours.voie.texte(), "Z9");
    EXPECT_EQ(valeur_de(saisie.section_en_cours.pk_debut), 1.2f);
    t().bouton_suivant->click();
    EXPECT_EQ(saisie.section_en_cours.voie.texte(), "A1");
    EXPECT_EQ(valeur_de(saisie.section_en_cours.pk_debut), 0.0f);
    t().bouton_suivant->click();
    EXPECT_EQ(valeur_de(saisie.section_en_cours.pk_debut), 0.5f);
}

TEST_F(tablette_saisie, plage_entre_origine_et_fin)
{
    u_cotyva::noms_caracteristiques[2] = QStringLiteral("ETAT SURFACE");
    // Index 2 goes with position 3 of the code, and the second caption with the digit '2', as the
    // checks after the clicks show.
    u_cotyva::libelles_caracteristiques[2] = {QStringLiteral("Bon"), QStringLiteral("Moyen +")};
    saisie.show();
    charge_a1_01();
    saisie.type_saisie_Click(5);
    Tdialogue_origine_fin *panneau = lien->origine_fin();
    ASSERT_NE(panneau, nullptr);
    EXPECT_EQ(panneau->pos(), QPoint(383, 52));
    ASSERT_EQ(panneau->liste_fin->count(), 2);
    EXPECT_EQ(panneau->liste_fin->itemText(1), "1.000");
    // Ranks count from 1 and the range starts as the whole sheet, here rows 1 to 2.
    EXPECT_EQ(panneau->plage(), (plage_rangs{1, 2}));

    // An origin after the end goes back to it.
    panneau->liste_fin->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), so the handler that a user's choice would run
    // is called directly.
    panneau->LISTE_FINCHANGE();
    panneau->liste_origine->setCurrentIndex(1);
    panneau->LISTE_ORIGINECHANGE();
    // The end was set to row 1, then the origin to row 2: the origin is pulled back, giving 1 to 1
    // and not an inverted range.
    EXPECT_EQ(panneau->plage(), (plage_rangs{1, 1}));

    auto *feuille = qobject_cast<Tfenetre_Feuille *>(saisie.fenetre_feuille());
    ASSERT_NE(feuille, nullptr);
    // The legend is drawn before the clicks, which are aimed at pixel positions in it.
    feuille->DESSINE_FEUILLE();
    {
        boites_scriptees boites;
        boites.attend(boites::genre::information, message_debutez_enregistrement);
        QTest::mouseClick(feuille->Image_gauche, Qt::LeftButton, {}, QPoint(50, 316));
    }
    // Showing the end button is enough for the sheet window to accept the clicks that it refused
    // just above.
    saisie.bouton_fin_enregistrement->show();
    // The end moves first: with the end still on row 1, an origin on row 2 would be pulled back
    // again. The range is now row 2 alone, 0.500 to 1.000.
    panneau->liste_fin->setCurrentIndex(1);
    panneau->LISTE_FINCHANGE();
    panneau->liste_origine->setCurrentIndex(1);
    panneau->LISTE_ORIGINECHANGE();
    {
        boites_scriptees boites;
        boites.attend(boites::genre::question,
                      QStringLiteral("Appliquer : ETAT SURFACE= Moyen +\r\t entre : 0.500 et : 1.000"),
                      boites::reponse::oui);
        QTest::mouseClick(feuille->Image_gauche, Qt::LeftButton, {}, QPoint(50, 321));
        // No question is queued for this click, because it falls below the captions and must
        // change nothing.
        QTest::mouseClick(feuille->Image_gauche, Qt::LeftButton, {}, QPoint(50, 340)); // no label
        boites.attend(boites::genre::question, QStringLiteral("Appliquer revêtement : 26\r entre : 0.500 et : 1.000"),
                      boites::reponse::oui);
        // This click opens the year list; the question follows once a year is chosen, which is why
        // its text already contains 26.
        QTest::mouseClick(feuille->Image_gauche, Qt::LeftButton, {}, QPoint(120, 285));
        EXPECT_FALSE(feuille->liste_annees->isHidden());
        feuille->liste_annees->setCurrentIndex(1);
        // Emitted by hand, since setting the index from code does not count as a user's choice.
        emit feuille->liste_annees->activated(1);
        EXPECT_TRUE(feuille->liste_annees->isHidden());
    }
    // Row 1 lies outside the range: its state and its year, checked below, stay as they were.
    EXPECT_EQ(code_a(u_cotyva::tableau_sections[0], 3), '0');
    EXPECT_EQ(code_a(u_cotyva::tableau_sections[1], 3), '2');
    EXPECT_EQ(QByteArray(u_cotyva::tableau_sections[1].code_etats.caracteres + 16, 2), "26");
    EXPECT_EQ(QByteArray(u_cotyva::tableau_sections[0].code_etats.caracteres + 16, 2), "  ");

    // The end hides the panel, which stays for the next sheet; without a sheet its groups hide.
    {
        boites_scriptees boites;
        boites.attend(boites::genre::question, textes_cycle::sauvegarder, boites::reponse::non);
        saisie.bouton_fin_enregistrementClick(true);
    }
    // The same pointer is expected: the end of a recording hides the panel without rebuilding it.
    // Leaving the mode, further down, is what removes it.
    ASSERT_EQ(lien->origine_fin(), panneau);
    EXPECT_FALSE(panneau->isVisible());
    EXPECT_TRUE(panneau->Groupe_debut->isHidden());
    EXPECT_TRUE(panneau->groupe_Fin->isHidden());

    saisie.type_saisie_Click(4);
    EXPECT_EQ(lien->origine_fin(), nullptr);
}

// "Fin voie": the width buttons and the comment typed go to the last piece.
TEST_F(tablette_saisie, largeur_et_commentaire_de_fin_de_voie)
{
    // The row and the field both start at 4.0, so the dialog's opening value is known whichever of
    // them it is taken from.
    saisie.section_en_cours.largeur = 4.0f;
    t().Edit_largeur->setText(QStringLiteral("4.0"));
    QTimer::singleShot(0, [] {
        auto *dialogue = qobject_cast<Tdialogue_largeur *>(QApplication::activeModalWidget());
        ASSERT_NE(dialogue, nullptr);
        EXPECT_EQ(dialogue->windowTitle(), titre_fin_voie);
        EXPECT_EQ(dialogue->Edit_largeur->text(), "4.0");
        dialogue->SB_plus_dec->click();
        EXPECT_EQ(dialogue->Edit_largeur->text(), "4.1");
        // Typed key by key, so the text goes through the same input path as a user's.
        QTest::keyClicks(dialogue->Edit_commentaire, QStringLiteral("impasse"));
        dialogue->accept();
    });
    saisie.demande_largeur_fin();
    // 4.0 plus 0.1 in float may differ from 4.1f in the last bits, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(valeur_de(saisie.section_en_cours.largeur), 4.1f);
    EXPECT_EQ(saisie.commentaire_en_cours.commentaire.texte(), "impasse");
}

// The comment goes into the row in Windows-1252: Œ and € are kept, a character the code page
// lacks is refused as it is typed or pasted, with a message, on the tablet and in the end of
// road's width dialog alike; the comment stays as it was.
TEST_F(tablette_saisie, commentaire_en_windows_1252)
{
    enregistre_par_section();
    // Built but not executed: its comment field can be tested without a modal loop.
    Tdialogue_largeur largeur;
    struct Cas { const char *nom; QLineEdit *champ; };
    const Cas champs[] = {{"tablette", t().Edit_commentaire}, {"largeur fin de voie", largeur.Edit_commentaire}};
    for (const Cas &c : champs) {
        c.champ->setText(QStringLiteral("Œuvre 5€ "));
        {
            boites_scriptees script;
            script.attend(boites::genre::erreur, QStringLiteral("Commentaire: le caractère '→' est interdit"));
            // The insertion is refused as a whole: " nord" would fit the code page, but it is
            // dropped along with the arrow.
            c.champ->insert(QStringLiteral("→ nord"));
        }
        EXPECT_EQ(c.champ->text(), QStringLiteral("Œuvre 5€ ")) << c.nom;
        {
            boites_scriptees script;
            script.attend(boites::genre::erreur, QStringLiteral("Commentaire: le caractère '中' est interdit"));
            c.champ->insert(QStringLiteral("中"));
        }
        // insert() works at the cursor, so this also shows that the refusals left the cursor at
        // the end of the text.
        c.champ->insert(QStringLiteral("nord"));
        EXPECT_EQ(c.champ->text(), QStringLiteral("Œuvre 5€ nord")) << c.nom;
    }
    saisie.traduit_listes();
    // In Windows-1252 Œ is 8C and € is 80. A \x escape swallows every hex digit after it; here 'u'
    // and the space end it, while a letter from a to f would not.
    EXPECT_EQ(saisie.commentaire_en_cours.commentaire.octets().toByteArray(), QByteArray("\x8Cuvre 5\x80 nord"));
}

TEST_F(tablette_saisie, changement_de_mode_efface_lectures_profil_et_tablette)
{
    ouvre_par_section();
    // What a drive left: a fix, a width, a button down.
    saisie.Edit_x->setText(QStringLiteral("600123"));
    saisie.Edit_note->setText(QStringLiteral("1.2"));
    // Index 4 is position 5, so '3' here puts l04c3 down once the row is shown.
    saisie.section_en_cours.code_etats.caracteres[4] = '3';
    saisie.section_en_cours.largeur = 7.0f;
    saisie.montre_section_tablette(false);
    // Checked first, since finding the button up after the change would prove nothing if it had
    // never been down.
    ASSERT_TRUE(bouton(u"l04c3")->isChecked());

    // The mode changes: the sheet is dropped, and what it showed goes with it.
    saisie.type_saisie_Click(4);
    // Mode 4 was already the current one: choosing it again still drops the sheet.
    ASSERT_FALSE(u_cotyva::feuille_chargee);
    EXPECT_EQ(saisie.Edit_x->text().trimmed(), QString());
    EXPECT_EQ(saisie.Edit_note->text().trimmed(), QString());
    EXPECT_FALSE(bouton(u"l04c3")->isChecked());
    EXPECT_EQ(code(5), '0');
    EXPECT_EQ(valeur_de(saisie.section_en_cours.largeur), 0.0f);
}

// Pictures of the tablet (built width and enlarged), the profile and the range panel, for a
// look by eye: CAPTURE_TABLETTE names the folder.
TEST_F(tablette_saisie, captures)
{
    const QString dossier_captures = qEnvironmentVariable("CAPTURE_TABLETTE");
    if (dossier_captures.isEmpty())
        GTEST_SKIP();
    // The folder must already exist, because saving a picture does not create it.
    const QDir sortie(dossier_captures);
    saisie.show();
    charge_a1_01();
    u_cotyva::tableau_sections[0].code_etats.affecte("312202031123221118000000120");
    u_cotyva::tableau_sections[1].code_etats.affecte("3233110122323321  2018  000");
    saisie.type_saisie_Click(4);
    u_cotyva::section_courante = 1;
    saisie.lit_section_courante();
    // Shown by hand, as no recording is started that would bring them up.
    t().bouton_precedent->show();
    t().bouton_suivant->show();
    t().bouton_coupe_section->show();
    t().show();
    // Lets the event loop lay out and paint the windows before they are grabbed.
    QTest::qWait(300);
    EXPECT_TRUE(t().grab().save(sortie.filePath(QStringLiteral("tablette_381.png"))));
    saisie.paintbox_profil->repaint();
    EXPECT_TRUE(lien->image_profil().save(sortie.filePath(QStringLiteral("profil_1.png"))));
    EXPECT_TRUE(saisie.screen()->grabWindow(0).save(sortie.filePath(QStringLiteral("ecran_381.png"))));
    u_cotyva::section_courante = 2;
    saisie.lit_section_courante();
    saisie.paintbox_profil->repaint();
    EXPECT_TRUE(lien->image_profil().save(sortie.filePath(QStringLiteral("profil_2.png"))));
    // The arguments work as a ratio, new width over old: 470 over 381 enlarges, and the reversed
    // call below restores the built width before the range panel is pictured.
    t().met_a_l_echelle(470, 381);
    QTest::qWait(300);
    EXPECT_TRUE(t().grab().save(sortie.filePath(QStringLiteral("tablette_470.png"))));
    EXPECT_TRUE(saisie.screen()->grabWindow(0).save(sortie.filePath(QStringLiteral("ecran_470.png"))));
    t().met_a_l_echelle(381, 470);
    saisie.type_saisie_Click(5);
    QTest::qWait(300);
    ASSERT_NE(lien->origine_fin(), nullptr);
    EXPECT_TRUE(lien->origine_fin()->grab().save(sortie.filePath(QStringLiteral("origine_fin.png"))));
    EXPECT_TRUE(saisie.screen()->grabWindow(0).save(sortie.filePath(QStringLiteral("ecran_plage.png"))));
}
