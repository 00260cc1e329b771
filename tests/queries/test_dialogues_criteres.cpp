/*
 * Drives the simple and the multiple query dialogs through clicks, hovering and direct calls, then
 * compares their widgets with the state they share in u_cotyva. The fixture writes a small base
 * and makes it current; the tests then build the dialogs on it, since their lists are filled at
 * construction. Chosen criteria, the reference year and the class labels live in u_cotyva rather
 * than in a dialog, so what one dialog pages or selects must reappear when it, or the other one,
 * opens again. Rows of the multiple list are numbered characteristic * 6 + class, which is how the
 * tests pick their items.
 */
#include "queries/D_multip.h"
#include "queries/D_simple.h"

#include "core/U_fonpro.h"
#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "queries/classes_criteres.h"
#include "support/annee_ouverte.h"
#include "support/boites_scriptees.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using criteres = criteres_multiples_t;

// Year 2020 of a base with twelve firms and two roads, open as the program's base; the
// number of communes is the case's.
class dialogues_criteres : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::fonctions_procedures = &outils;
        annee.dossier.ecrit(QStringLiteral("2020/fichvoie.dat"), "VC001\r\nCR002\r\n");
    }
    // The hook is a global and may hold a lambda over a test's local variables, so it must not
    // survive into the next test.
    void TearDown() override { ouvre_selection_feuilles = nullptr; }

    // Writes and loads a base with that many communes. Call it before building a dialog: an
    // existing dialog's commune list was filled from the earlier base. The firms number twelve so
    // that they overflow a page of ten classes.
    void charge_base(int communes)
    {
        QByteArray ini = "[Essai]\r\ntitre=Essai\r\nannee_saisie=2020\r\n[COMMUNES]\r\n";
        // arg() replaces both markers of the same number: commune 2 gives "2=Commune 2,002".
        for (int i = 1; i <= communes; ++i)
            ini += QStringLiteral("%1=Commune %1,00%1\r\n").arg(i).toLatin1();
        ini += "[ENTREPRISES]\r\n";
        // The first arg() fills both %1, the second %2: firm 3 gives "3=Ent3,13".
        for (int i = 1; i <= 12; ++i)
            ini += QStringLiteral("%1=Ent%1,%2\r\n").arg(i).arg(i + 10).toLatin1();
        const QString chemin = annee.dossier.ecrit(QStringLiteral("configur.ini"), ini);
        rend_courante(charge_configuration_base(chemin, u"Essai", {}).configuration);
        // Set again after the load, so that the pointer names the fixture's own object whatever
        // the configuration change did to it.
        u_cotyva::fonctions_procedures = &outils;
    }

    static QStringList textes(const QComboBox *liste)
    {
        QStringList t;
        for (int i = 0; i < liste->count(); ++i)
            t << liste->itemText(i);
        return t;
    }
    static QStringList textes(const QListWidget *liste)
    {
        QStringList t;
        for (int i = 0; i < liste->count(); ++i)
            t << liste->item(i)->text();
        return t;
    }
    // Rows come out in ascending order whatever the order of the clicks, so the expected vectors
    // are written sorted.
    static std::vector<int> selectionnes(const QListWidget *liste)
    {
        std::vector<int> rangs;
        for (int i = 0; i < liste->count(); ++i)
            if (liste->item(i)->isSelected())
                rangs.push_back(i);
        return rangs;
    }
    // The scroll has to come first: visualItemRect() is in viewport coordinates, and for a row out
    // of view its centre lies outside the viewport, where the click would miss the item.
    static void clique_item(QListWidget *liste, int rang)
    {
        liste->scrollToItem(liste->item(rang));
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                          liste->visualItemRect(liste->item(rang)).center());
    }

    annee_ouverte annee{0, 0};
    // u_cotyva::fonctions_procedures points at this member. The dialogs are locals of the test
    // bodies, so they are destroyed before it.
    t_fonctions_procedures outils;
    boites_scriptees boites;
};

} // namespace

TEST_F(dialogues_criteres, listes_et_commune_preselectionnee)
{
    // One commune: both dialogs on it. Two: the simple dialog on the whole community, the
    // multiple dialog on the first commune.
    struct Cas { int communes, simple, multiple; };
    // Index 0 is the whole community and commune n stands at index n, so Cas{2, 0, 1} reads: two
    // communes, simple dialog on the community, multiple dialog on Commune 1.
    for (const Cas &c : {Cas{1, 1, 1}, Cas{2, 0, 1}, Cas{3, 0, 0}}) {
        charge_base(c.communes);
        Tdialogue_requetes_simples simple(nullptr);
        Tdialogue_requetes_multiples multiple(nullptr);
        EXPECT_EQ(simple.LisTE_communes->currentIndex(), c.simple) << c.communes;
        EXPECT_EQ(multiple.LisTE_communes->currentIndex(), c.multiple) << c.communes;
        // The classes only for the whole community.
        EXPECT_EQ(simple.liste_classes_caracteristiques->isEnabled(), c.simple == 0) << c.communes;
    }

    // These two are built on the base the loop loaded last, the one with three communes; the names
    // expected below depend on that.
    Tdialogue_requetes_simples simple(nullptr);
    Tdialogue_requetes_multiples multiple(nullptr);
    EXPECT_EQ(simple.windowTitle(), QString::fromUtf8("Requêtes simples"));
    EXPECT_EQ(multiple.windowTitle(), QString::fromUtf8("Requêtes multiples"));
    for (const QComboBox *communes : {simple.LisTE_communes, multiple.LisTE_communes})
        EXPECT_EQ(textes(communes),
                  (QStringList{"COMMUNAUTE", "Commune 1", "Commune 2", "Commune 3"}));
    for (const QComboBox *voies : {simple.LISTE_voies, multiple.LISTE_voies}) {
        EXPECT_EQ(textes(voies), (QStringList{"TOUT", "VC001", "CR002"}));
        EXPECT_EQ(voies->currentIndex(), 0);
    }
    for (const QComboBox *reseaux : {simple.liste_reseaux, multiple.liste_reseaux}) {
        ASSERT_EQ(reseaux->count(), 7);
        EXPECT_EQ(reseaux->itemText(0), QString::fromUtf8("Réseau (VC+CR)"));
        EXPECT_EQ(reseaux->itemText(6), QString::fromUtf8("RD + non classés"));
    }
    // Characteristic 0 chosen with its four classes, none of them selected.
    EXPECT_EQ(simple.Liste_caracteristiques->count(), 23);
    EXPECT_EQ(simple.Liste_caracteristiques->currentRow(), 0);
    EXPECT_EQ(simple.liste_classes_caracteristiques->count(), 4);
    EXPECT_TRUE(simple.liste_classes_caracteristiques->selectedItems().isEmpty());
    // 23 characteristics with six items apiece: 23 * 6 = 138.
    EXPECT_EQ(multiple.Liste_caracteristiques_classes->count(), 138);
    // -6 marks a free place. The array has eleven places for at most ten criteria, so a full
    // selection still ends with -6.
    EXPECT_EQ(u_cotyva::criteres_multiples, (criteres{-6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6}));
}

// A commune's long name shows whole in the lists, in a smaller size where it must.
TEST_F(dialogues_criteres, noms_de_communes_entiers)
{
    charge_base(2);
    const QString long_nom = QStringLiteral("Communauté du Bocage Bressuirais et du Thouarsais");
    // The name must be in the table before the dialogs are built, because the lists and their font
    // are checked straight after construction.
    u_cotyva::table_communes[1].nom = long_nom;
    Tdialogue_requetes_simples simple(nullptr);
    Tdialogue_requetes_multiples multiple(nullptr);
    for (const QComboBox *communes : {simple.LisTE_communes, multiple.LisTE_communes})
        EXPECT_LE(QFontMetrics(communes->font()).horizontalAdvance(long_nom) + 24, communes->width());
}

TEST_F(dialogues_criteres, une_seule_commune_desactive_les_classes)
{
    charge_base(2);
    Tdialogue_requetes_simples simple(nullptr);
    simple.show();
    // Index 2 is a single commune, index 0 the community: the classes must be switched off and on
    // again by the change itself, without reopening the dialog.
    simple.LisTE_communes->setCurrentIndex(2);
    EXPECT_FALSE(simple.liste_classes_caracteristiques->isEnabled());
    simple.LisTE_communes->setCurrentIndex(0);
    EXPECT_TRUE(simple.liste_classes_caracteristiques->isEnabled());
}

TEST_F(dialogues_criteres, classes_et_unite_selon_la_caracteristique)
{
    charge_base(2);
    Tdialogue_requetes_simples simple(nullptr);
    simple.show();
    // Square metres are chosen first so that the later switch to kilometres is seen to come from
    // the characteristic; characteristic 2 must leave the choice alone.
    simple.RadioButton_m2->setChecked(true);
    simple.Liste_caracteristiques->setCurrentRow(2);
    simple.liste_classes_caracteristiques->setCurrentRow(3);
    EXPECT_TRUE(simple.RadioButton_m2->isChecked());

    // A characteristic of the sides: counted in kilometres only.
    clique_item(simple.Liste_caracteristiques, 6);
    EXPECT_FALSE(simple.RadioButton_m2->isEnabled());
    EXPECT_TRUE(simple.RadioButton_km->isChecked());
    EXPECT_TRUE(simple.Panel_ajuste_listes->isHidden());

    // Characteristic 19 lists the firms: ten of the twelve fit in a page, starting at Ent1, hence
    // the visible paging panel.
    clique_item(simple.Liste_caracteristiques, 19);
    EXPECT_TRUE(simple.RadioButton_m2->isEnabled());
    EXPECT_FALSE(simple.Panel_ajuste_listes->isHidden());
    EXPECT_EQ(simple.liste_classes_caracteristiques->count(), 10);
    EXPECT_EQ(simple.liste_classes_caracteristiques->item(0)->text(), "Ent1");

    // Clicking the chosen characteristic again gives up its chosen class.
    simple.liste_classes_caracteristiques->setCurrentRow(1);
    // The current row does not change here, so the list emits no currentRowChanged(); the dialog
    // has to react to the click itself.
    clique_item(simple.Liste_caracteristiques, 19);
    EXPECT_TRUE(simple.liste_classes_caracteristiques->selectedItems().isEmpty());
}

TEST_F(dialogues_criteres, requete_simple_montre_les_revetements_depuis_le_premier)
{
    charge_base(2);
    Tdialogue_requetes_simples simple(nullptr);
    simple.Liste_caracteristiques->setCurrentRow(1);
    simple.liste_classes_caracteristiques->setCurrentRow(0);
    // As a multiple query leaves them: paged from the third wearing course.
    u_cotyva::premiere_classe_1 = 2;
    // Refills the labels from that shifted start after the dialog was built, so opening it must
    // reload both the shared labels and its own list.
    outils.charge_libelles_roulement();
    simple.show();
    EXPECT_EQ(u_cotyva::libelles_caracteristiques[1][0], QString::fromUtf8("Enrobé"));
    QListWidget *classes = simple.liste_classes_caracteristiques;
    ASSERT_EQ(classes->count(), 8);
    EXPECT_EQ(classes->item(0)->text(), QString::fromUtf8("Enrobé"));
    EXPECT_EQ(classes->item(3)->text(), "Sablage");
    EXPECT_TRUE(classes->selectedItems().isEmpty());
}

TEST_F(dialogues_criteres, onzieme_critere_refuse_puis_resume)
{
    charge_base(2);
    Tdialogue_requetes_multiples multiple(nullptr);
    multiple.show();
    QListWidget *liste = multiple.Liste_caracteristiques_classes;
    // Rows 1, 7, 13 up to 55: the second class of characteristics 0 to 9, which uses up the ten
    // criteria.
    for (int rang = 0; rang < 10; ++rang)
        clique_item(liste, rang * 6 + 1);
    // The answer is queued before the click, because the message box opens while the click is
    // being handled.
    boites.attend(boites::genre::erreur, QString::fromUtf8("Selection limitée à 10 "));
    clique_item(liste, 100);
    EXPECT_EQ(liste->selectedItems().size(), 10);
    EXPECT_FALSE(liste->item(100)->isSelected());
    // One item toggled per click: a selected one goes.
    clique_item(liste, 7);
    EXPECT_FALSE(liste->item(7)->isSelected());
    // Row 7 is now the last one clicked, yet it is expected second below: criteria follow the
    // order of the rows, not of the clicks.
    clique_item(liste, 7);

    QTest::mouseClick(multiple.bouton_resume, Qt::LeftButton);
    EXPECT_EQ(u_cotyva::criteres_multiples, (criteres{1, 7, 13, 19, 25, 31, 37, 43, 49, 55, -6}));
    EXPECT_TRUE(multiple.Panel_listing->isHidden());
    EXPECT_FALSE(multiple.Panel_resume->isHidden());
    const QStringList lignes = multiple.Memo_resume->toPlainText().split(u'\n');
    ASSERT_EQ(lignes.size(), 10);
    // The first line has three blanks where the next ones carry the link word "Et ". Criterion 1
    // is characteristic 0, class 1; criterion 7 is characteristic 1, class 1.
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("   CLASSIFICATION RESEAUX     2 ")));
    EXPECT_TRUE(
        lignes[1].startsWith(QStringLiteral("Et COUCHE DE ROULEMENT        Enduit Tricouche")));

    QTest::mouseClick(multiple.bouton_listes_classes, Qt::LeftButton);
    EXPECT_FALSE(multiple.Panel_listing->isHidden());
    EXPECT_TRUE(multiple.Panel_resume->isHidden());
    QTest::mouseClick(multiple.bouton_mise_a_zero, Qt::LeftButton);
    EXPECT_TRUE(liste->selectedItems().isEmpty());
    // The reset must empty the shared criteria as well as the list, otherwise the next opening
    // would select them again.
    EXPECT_EQ(u_cotyva::criteres_multiples, (criteres{-6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6}));
}

TEST_F(dialogues_criteres, reouverture_reselectionne_les_criteres)
{
    charge_base(2);
    Tdialogue_requetes_multiples multiple(nullptr);
    multiple.show();
    // Clicked in descending order on purpose: the criteria must still come out as 13, 30.
    clique_item(multiple.Liste_caracteristiques_classes, 30);
    clique_item(multiple.Liste_caracteristiques_classes, 13);
    multiple.radiobouton_ou->setChecked(true);
    QTest::mouseClick(multiple.bouton_ok, Qt::LeftButton);
    EXPECT_EQ(multiple.result(), QDialog::Accepted);
    EXPECT_FALSE(multiple.isVisible());

    // The queries window's summary after OK: the criteria, the panels left as they were.
    multiple.bouton_resumeClick();
    EXPECT_EQ(u_cotyva::criteres_multiples, (criteres{13, 30, -6, -6, -6, -6, -6, -6, -6, -6, -6}));
    EXPECT_TRUE(multiple.Panel_resume->isHidden());
    const QStringList lignes = multiple.Memo_resume->toPlainText().split(u'\n');
    EXPECT_TRUE(lignes.value(1).startsWith("Ou ETAT STRUCTURE")) << lignes.value(1).toStdString();

    // Rebuilding the items of a characteristic loses their selection; the next opening
    // selects the criteria again.
    multiple.mise_a_jour_liste(1, 2, 2);
    // Row 13 belongs to characteristic 2 (2 * 6 + 1) and is rebuilt unselected, while row 30 (5 *
    // 6) is untouched. The shared criteria still hold both, which lets show() restore row 13.
    EXPECT_EQ(selectionnes(multiple.Liste_caracteristiques_classes), std::vector<int>{30});
    multiple.show();
    EXPECT_EQ(selectionnes(multiple.Liste_caracteristiques_classes), (std::vector<int>{13, 30}));
}

TEST_F(dialogues_criteres, plus_moins_sur_les_ages_reconstruit_les_deux_listes)
{
    charge_base(2);
    Tdialogue_requetes_simples simple(nullptr);
    Tdialogue_requetes_multiples multiple(nullptr);
    // Links the dialogs, so that paging the years in the simple one also rebuilds the items of the
    // multiple one.
    simple.dialogue_multiple = &multiple;
    QListWidget *items = multiple.Liste_caracteristiques_classes;
    // Six classes run down from the reference year plus one: for 2020, the first is ">= 2021" and
    // the sixth "<=2016".
    EXPECT_TRUE(items->item(16 * 6 + 5)->text().startsWith("Inconnu ou <=2016"));

    simple.show();
    clique_item(simple.Liste_caracteristiques, 17);
    ASSERT_FALSE(simple.Panel_ajuste_listes->isHidden());
    QTest::mouseClick(simple.bouton_plus, Qt::LeftButton);
    EXPECT_EQ(u_cotyva::annee_reference, 2021);
    QListWidget *classes = simple.liste_classes_caracteristiques;
    // The simple list has ten classes for the same year: from 2021 + 1 = 2022, item 5 is 2022 - 5
    // = 2017 and item 9 is 2022 - 9 = 2013.
    EXPECT_EQ(classes->item(0)->text(), ">= 2022");
    EXPECT_EQ(classes->item(5)->text(), "= 2017");
    EXPECT_EQ(classes->item(9)->text(), "Inconnu ou <=2013");
    // Characteristics 16, 17 and 18 all follow the reference year, although the click was made
    // with 17 chosen.
    for (const int k : {16, 17, 18}) {
        EXPECT_TRUE(items->item(k * 6)->text().startsWith(">= 2022 ")) << k;
        EXPECT_TRUE(items->item(k * 6 + 5)->text().startsWith("Inconnu ou <=2017 ")) << k;
    }
    simple.hide();

    // The multiple dialog's own panel, beside the age item under the mouse.
    multiple.show();
    // Row 104 is 17 * 6 + 2, an age item. Hovering is enough to bring up the panel, level with the
    // top of that item.
    items->scrollToItem(items->item(104));
    const QRect rectangle = items->visualItemRect(items->item(104));
    QTest::mouseMove(items->viewport(), rectangle.center());
    ASSERT_FALSE(multiple.Panel_ajuste_listes->isHidden());
    EXPECT_EQ(multiple.Panel_ajuste_listes->y(),
              items->viewport()->mapTo(multiple.Panel_listing, rectangle.topLeft()).y());
    QTest::mouseClick(multiple.bouton_moins, Qt::LeftButton);
    QTest::mouseClick(multiple.bouton_moins, Qt::LeftButton);
    // One step per click: 2021 - 2 = 2019, so the first class is 2020 and the sixth 2015.
    EXPECT_EQ(u_cotyva::annee_reference, 2019);
    EXPECT_TRUE(items->item(17 * 6)->text().startsWith(">= 2020 "));
    EXPECT_TRUE(items->item(18 * 6 + 5)->text().startsWith("Inconnu ou <=2015 "));
    // An item without classes to page hides the panel.
    items->scrollToItem(items->item(12));
    QTest::mouseMove(items->viewport(), items->visualItemRect(items->item(12)).center());
    EXPECT_TRUE(multiple.Panel_ajuste_listes->isHidden());
    multiple.hide();

    // Shown again, the simple dialog's classes follow the year paged meanwhile.
    simple.show();
    EXPECT_EQ(classes->item(0)->text(), ">= 2020");
    EXPECT_EQ(classes->item(5)->text(), "= 2015");
}

TEST_F(dialogues_criteres, tri_remplace_le_filtre_des_voies)
{
    charge_base(2);
    Tdialogue_requetes_simples simple(nullptr);
    Tdialogue_requetes_multiples multiple(nullptr);
    // Runs the same scenario on either dialog. selection_active is taken by reference because the
    // clicks change it; a copy would keep its first value.
    const auto verifie = [&](QDialog &dialogue, QToolButton *tri, QComboBox *voies,
                             QComboBox *communes, const std::uint8_t &selection_active) {
        dialogue.show();
        communes->setCurrentIndex(2);
        int commune = -1, appels = 0;
        bool reponse = false;
        // reponse is captured by reference, so the hook passes from cancelled to accepted without
        // being installed again. These locals end with the call, so the hook must be cleared
        // before it returns.
        ouvre_selection_feuilles = [&](QWidget *parent, int c, int) {
            EXPECT_EQ(parent, &dialogue);
            commune = c;
            ++appels;
            return reponse;
        };
        // Cancelled: the button comes back up, the road list stays.
        QTest::mouseClick(tri, Qt::LeftButton);
        // The click itself has already pressed the checkable button; a refusal has to release it
        // again.
        EXPECT_FALSE(tri->isChecked());
        EXPECT_FALSE(voies->isHidden());
        EXPECT_EQ(selection_active, 0);
        EXPECT_EQ(commune, 2);

        reponse = true;
        QTest::mouseClick(tri, Qt::LeftButton);
        EXPECT_TRUE(tri->isChecked());
        EXPECT_TRUE(voies->isHidden());
        EXPECT_EQ(selection_active, 1);

        // Kept when the dialog opens again.
        dialogue.hide();
        // The button and the road list are put out of step with selection_active while hidden, to
        // prove that opening restores them from it.
        tri->setChecked(false);
        voies->show();
        dialogue.show();
        EXPECT_TRUE(tri->isChecked());
        EXPECT_TRUE(voies->isHidden());

        QTest::mouseClick(tri, Qt::LeftButton);
        EXPECT_FALSE(tri->isChecked());
        EXPECT_FALSE(voies->isHidden());
        EXPECT_EQ(selection_active, 0);
        // Two calls, for the cancelled and the accepted press: releasing the button or reopening
        // the dialog must not ask for a selection.
        EXPECT_EQ(appels, 2);

        // No selection dialog at all: as if cancelled.
        ouvre_selection_feuilles = nullptr;
        QTest::mouseClick(tri, Qt::LeftButton);
        EXPECT_FALSE(tri->isChecked());
        EXPECT_EQ(selection_active, 0);
        dialogue.hide();
    };
    verifie(simple, simple.SpeedButton_selection_feuilles, simple.LISTE_voies,
            simple.LisTE_communes, simple.selection_active);
    verifie(multiple, multiple.SpeedButton_selection_feuilles, multiple.LISTE_voies,
            multiple.LisTE_communes, multiple.selection_active);
}
