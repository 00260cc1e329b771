/*
 * Drives the sheet dialog through its real widgets in its four modes, new, open, rename/move and
 * cut in two, and checks the texts, enabled states, stored rows and global state it leaves. The
 * fixture installs the dialog over the test data of base_feuilles and records what its two hooks
 * hand out. Each scenario passes lance() a function that runs inside the dialog's modal loop and
 * ends it by an accepted OK or by the reject() that follows. Control then returns to the test,
 * which reads dialogue_feuilles_etat and u_cotyva. The message boxes a scenario expects are
 * scripted before the dialog runs, because they open while the modal loop is blocking the test.
 */
#include "sheets/D_feuill.h"

#include "core/F_super.h"
#include "core/carte_zoom.h"
#include "core/chargement_base.h"
#include "platform/boites.h"
#include "platform/fichier_ini.h"
#include "platform/horloge.h"
#include "sheets/liaison_dm5e.h"
#include "support/boites_scriptees.h"
#include "simulateurs/simulateur_odometre.h"
#include "fixture_feuilles.h"
#include "support/champ_packe.h"

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <string>

namespace {

// toStdString() gives UTF-8, so a widget's text compares directly with the accented literals of
// the tests and prints readably when a check fails.
std::string s(const QString &texte) { return texte.toStdString(); }

// Owns the dialog for the length of one test: SetUp installs it after the base data is in place,
// and TearDown deletes it before that data goes. The same dialog object serves several lance()
// calls within a test, so what one run leaves in its widgets or in dialogue_feuilles_etat is there
// for the next.
class dialogue : public base_feuilles
{
protected:
    void SetUp() override
    {
        base_feuilles::SetUp();
        installe_dialogue_feuilles(nullptr);
        ASSERT_NE(dialogue_feuilles, nullptr);
        // Both hooks capture this and write into the fixture's members, so a test can tell
        // whether, and with what, the dialog called them.
        dialogue_feuilles->montre_section_saisie = [this](const enreg_section &rang) { rangs_montres.push_back(rang); };
        dialogue_feuilles->transmet_choix_saisie = [this](const choix_voie_saisie &c) { choix = c; };
    }
    void TearDown() override
    {
        delete dialogue_feuilles;
        EXPECT_FALSE(execute_dialogue_feuilles); // the seam goes with the dialog
        base_feuilles::TearDown();
    }

    // Runs the dialog in the layout of `mode`; `pendant` drives it once it is shown. The
    // dialog is cancelled when `pendant` leaves it open.
    bool lance(const QString &mode, const std::function<void(Tdialogue_feuilles &)> &pendant)
    {
        // Set before the dialog runs, since the layout is chosen from mode_feuille when it comes
        // up.
        mode_feuille = mode;
        bool vu = false;
        // The call below blocks until the dialog closes, so the driving code has to be queued
        // first. The zero timer fires once an event loop turns, which puts it inside the dialog's
        // own loop. Capturing locals by reference holds because this function cannot return before
        // that loop ends.
        QTimer::singleShot(0, dialogue_feuilles, [&] {
            vu = true;
            pendant(*dialogue_feuilles);
            // Without this a scenario that leaves the dialog open would hang the test. It also
            // covers an ASSERT that fails inside `pendant`: that returns from the lambda alone,
            // the dialog is cancelled here, and the caller sees false.
            if (dialogue_feuilles->isVisible())
                dialogue_feuilles->reject();
        });
        const bool ok = execute_dialogue_feuilles();
        // Catches a dialog that returned without ever running the scenario, whose checks would
        // otherwise be skipped in silence.
        EXPECT_TRUE(vu);
        return ok;
    }

    // A sheet open in the tables, as the open operation leaves it: sheet 03 of road A1.
    void feuille_03_chargee()
    {
        dialogue_feuilles_etat.voie = QStringLiteral("A1");
        dialogue_feuilles_etat.index_voie = 0;
        bool trouvee = false;
        ASSERT_EQ(liste_feuilles_voie(dialogue_feuilles_etat, trouvee), std::nullopt);
        // Index in the road's sheet list, not the sheet's number: A1 holds 01 and 03, so 03 is at
        // index 1.
        dialogue_feuilles_etat.index_feuille = 1;
        ASSERT_EQ(lit_feuille_choisie(dialogue_feuilles_etat, trouvee), std::nullopt);
        ASSERT_TRUE(trouvee);
    }

    // Types as a user would. Selecting all first makes the new text replace the old one, and key
    // events go through the field's input limits, which setText() would bypass.
    static void tape(QLineEdit *champ, const char *texte)
    {
        champ->setFocus();
        champ->selectAll();
        QTest::keyClicks(champ, QString::fromUtf8(texte));
    }
    static void choisit_voie(Tdialogue_feuilles &d, const char *voie)
    {
        const int i = d.list_voies->findText(QString::fromUtf8(voie));
        ASSERT_GE(i, 0) << voie;
        d.list_voies->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand for the dialog to react.
        emit d.list_voies->activated(i);
    }
    static void clique_ligne(QListWidget *liste, int ligne)
    {
        QListWidgetItem *element = liste->item(ligne);
        ASSERT_NE(element, nullptr);
        // The click goes to the viewport because that is the widget of a scroll area that receives
        // mouse events, and visualItemRect() is in its coordinates.
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(element).center());
    }
    // With CAPTURES_DIALOGUE_FEUILLES naming a folder, the dialog as it stands goes there as
    // <nom>.png, for a look at the layouts.
    static void capture(Tdialogue_feuilles &d, const QString &nom)
    {
        const QString dossier = qEnvironmentVariable("CAPTURES_DIALOGUE_FEUILLES");
        if (!dossier.isEmpty())
            d.grab().save(dossier + u'/' + nom + QStringLiteral(".png"));
    }
    static QStringList elements(const QComboBox *liste)
    {
        QStringList l;
        for (int i = 0; i < liste->count(); ++i)
            l.append(liste->itemText(i));
        return l;
    }
    static QStringList lignes(const QListWidget *liste)
    {
        QStringList l;
        for (int i = 0; i < liste->count(); ++i)
            l.append(liste->item(i)->text());
        return l;
    }

    // One entry for each call of montre_section_saisie, in order, so back() is the row shown last.
    std::vector<enreg_section> rangs_montres;
    // Stays empty until the dialog hands a choice over, which tells "never called" from a call
    // with default values.
    std::optional<choix_voie_saisie> choix;
};

// Kilometres stand right-aligned in seven characters with three decimals: 0.000 gets two spaces of
// padding, 502.000 fills the field, and 1000.000 overflows it by one without being cut.
const QString entree_01 = QStringLiteral("Feuille N°: 01 - Km:   0.000 à   1.000");
const QString entree_03 = QStringLiteral("Feuille N°: 03 - Km:   1.000 à   2.350");

} // namespace

TEST_F(dialogue, dispositions)
{
    u_cotyva::nom_feuille = QStringLiteral("Route du lac");
    // Expected state of one layout. The first row of flags says which groups and buttons are
    // visible, the second which fields are enabled or editable; the two texts are the start and
    // end in metres, padded on the left to five characters, so 1.000 km reads " 1000".
    struct Cas
    {
        const char *mode;
        const char *titre;
        bool simulation, coupure, nom, automatique, choix_carto;
        bool voie_active, voie_editable, commune_reseau, pk_debut, pk_fin;
        const char *texte_debut, *texte_fin;
    };
    const Cas cas[] = {
        {"Nouvelle", "Nouvelle feuille", true, false, true, true, false, true, true, true, true, true, "", ""},
        // The sheet chosen before is read again as the dialog comes up.
        {"Ouvrir", "Ouvrir feuille", false, false, false, false, true, true, false, false, false, false,
         " 1000", " 2350"},
        {"Renommer", "Renommer feuille Voie : A1 Bourg Réseau 3", true, false, false, false, false, true, true,
         true, true, false, " 1000", " 2350"},
        {"Couper en deux", "Couper feuille en deux feuilles", false, true, false, false, false, false, false,
         false, false, false, " 1000", " 2350"},
    };
    for (const Cas &c : cas) {
        // Every case starts again from sheet 03 of A1, whatever the previous run left in
        // dialogue_feuilles_etat.
        feuille_03_chargee();
        lance(QString::fromUtf8(c.mode), [&](Tdialogue_feuilles &d) {
            EXPECT_EQ(s(d.windowTitle()), c.titre);
            EXPECT_EQ(d.GroupBox_simulation_feuille->isVisible(), c.simulation) << c.mode;
            EXPECT_EQ(d.GroupBox_coupure->isVisible(), c.coupure) << c.mode;
            EXPECT_EQ(d.GroupBox_nom_feuille->isVisible(), c.nom) << c.mode;
            EXPECT_EQ(d.bouton_conseil->isVisible(), c.automatique) << c.mode;
            EXPECT_EQ(d.bouton_choix_carto->isVisible(), c.choix_carto) << c.mode;
            EXPECT_TRUE(d.GroupBox_identifiant->isVisible() && d.GroupBox_limites->isVisible()
                        && d.GroupBox_liste_feuilles->isVisible())
                << c.mode;
            EXPECT_EQ(d.list_voies->isEnabled(), c.voie_active) << c.mode;
            EXPECT_EQ(d.list_voies->isEditable(), c.voie_editable) << c.mode;
            EXPECT_EQ(d.LISTE_COMMUNES->isEnabled(), c.commune_reseau) << c.mode;
            EXPECT_EQ(d.LISTE_RESEAUX->isEnabled(), c.commune_reseau) << c.mode;
            EXPECT_EQ(d.Edit_pk_debut->isEnabled(), valeur_de(c.pk_debut)) << c.mode;
            EXPECT_EQ(d.Edit_pk_fin->isEnabled(), valeur_de(c.pk_fin)) << c.mode;
            EXPECT_EQ(s(d.Edit_pk_debut->text()), c.texte_debut) << c.mode;
            EXPECT_EQ(s(d.Edit_pk_fin->text()), c.texte_fin) << c.mode;
            // An opened sheet can be accepted at once, as it has just been read. The other three
            // modes keep OK off until a proposal or a check has been made.
            EXPECT_EQ(d.bouton_ok->isEnabled(), QByteArray(c.mode) == "Ouvrir") << c.mode;
            EXPECT_EQ(d.Liste_feuilles->count(), 2) << c.mode;
            EXPECT_EQ(d.pos(), QPoint(d.width() / 2, 0)) << c.mode;
            if (c.nom) {
                EXPECT_EQ(s(d.Edit_nom_feuille->text()), "Route du lac");
            }
            capture(d, QStringLiteral("dialogue_feuilles_%1").arg(QString::fromUtf8(c.mode)));
        });
    }

    Tdialogue_feuilles &d = *dialogue_feuilles;
    EXPECT_EQ(d.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(d.font().pixelSize(), 13);
    EXPECT_TRUE(d.font().bold());
    EXPECT_EQ(s(d.bouton_conseil->toolTip()), "CONSEILLE : Commence feuille avec PK denière feuille ");
    EXPECT_EQ(s(d.Bouton_simulation_creation->toolTip()), "OBLIGATOIRE :Tente de construire feuille ");
    EXPECT_EQ(s(d.Bouton_simulation_coupure->toolTip()), "OBLIGATOIRE : Vérifie point de coupure");
    EXPECT_EQ(elements(d.LISTE_COMMUNES), (QStringList{QStringLiteral("Ville"), QStringLiteral("Bourg")}));
    EXPECT_EQ(d.LISTE_RESEAUX->count(), 6);

    // An operation without a layout does not show the dialog.
    mode_feuille = QStringLiteral("Effacer");
    // Called directly rather than through lance(), whose check that the scenario ran would fail
    // here. If the dialog did show, nothing would close it and the test would block.
    EXPECT_FALSE(execute_dialogue_feuilles());
}

TEST_F(dialogue, nouvelle_feuille_automatique)
{
    u_cotyva::nom_feuille.clear();
    const bool ok = lance(QStringLiteral("Nouvelle"), [&](Tdialogue_feuilles &d) {
        // A code typed in small letters chooses the road listed in capitals.
        tape(d.list_voies->lineEdit(), "a1");
        EXPECT_EQ(s(d.Edit_de_saisie->text()), "A1");
        // Typing a road does not list its sheets; they appear after the click on bouton_conseil
        // below.
        EXPECT_EQ(d.Liste_feuilles->count(), 0);
        QTest::mouseClick(d.bouton_conseil, Qt::LeftButton);
        EXPECT_EQ(s(d.list_voies->currentText()), "A1");
        // The proposal starts where the road's last sheet ends: 03 stops at 2.350 km, hence 2350
        // m.
        EXPECT_EQ(s(d.Edit_pk_debut->text()), " 2350");
        EXPECT_EQ(s(d.Edit_pk_fin->text()), "502000");
        // The number follows the last sheet's and not the count: with 01 and 03 stored the new one
        // is 04, and the gap at 02 is left alone.
        EXPECT_EQ(s(d.Edit_nouvelle_feuille->text()), "Feuille N°: 04 - Km:   2.350 à 502.000");
        EXPECT_EQ(lignes(d.Liste_feuilles),
                  (QStringList{entree_01, entree_03, d.Edit_nouvelle_feuille->text()}));
        EXPECT_EQ(d.Liste_feuilles->currentRow(), 0);
        ASSERT_TRUE(d.bouton_ok->isEnabled());
        tape(d.Edit_nom_feuille, "Nouveau chemin");
        capture(d, QStringLiteral("dialogue_feuilles_automatique"));
        QTest::mouseClick(d.bouton_ok, Qt::LeftButton);
    });
    ASSERT_TRUE(ok);
    const etat_dialogue_feuilles &etat = dialogue_feuilles_etat;
    EXPECT_EQ(etat.voie, QStringLiteral("A1"));
    EXPECT_EQ(etat.index_voie, 0);
    EXPECT_EQ(etat.numero_feuille, QByteArray("04"));
    EXPECT_EQ(valeur_de(etat.premiere_section.pk_debut), 2.35f);
    EXPECT_EQ(valeur_de(etat.derniere_section.pk_fin), 502.0f);
    EXPECT_EQ(s(etat.nom_feuille), "Nouveau chemin");
    EXPECT_TRUE(u_cotyva::feuille_chargee);
    // An ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(choix);
    // ZZ is still listed here; it leaves the list when it is chosen in the open mode, as
    // ouverture_d_une_feuille shows.
    EXPECT_EQ(choix->voies, (QStringList{"A1", "B2", "ZZ", "Z9"}));
    EXPECT_EQ(choix->index_voie, 0);
    // The first commune of the list, although the road's last sheet, 03, belongs to Bourg: the
    // proposal does not carry the commune over.
    EXPECT_EQ(choix->commune, QStringLiteral("Ville"));
    EXPECT_EQ(choix->reseau, QStringLiteral("Réseau 1"));
}

TEST_F(dialogue, ok_arme_l_odometre_au_pk_de_debut)
{
    pseudo_terminal ligne;
    simulateur_odometre odometre{ligne};
    u_cotyva::chemin_ini_programme = dossier().chemin(QStringLiteral("carvolan.ini"));
    // The port is written to the ini file before ouvre_port_dm5e() so that the link opens the
    // pseudo-terminal and no real device.
    ASSERT_TRUE(profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, u"DM5E", u"port", ligne.chemin()));
    // The simulator runs in the test's own thread, so it can answer only when it is given a turn.
    // Each wait of the program therefore calls traite(); without this the link would wait for
    // replies nobody sends.
    const horloge::attente precedente = horloge::installe_attente([&](auto) { odometre.traite(); });
    Tcomm_dm5e liaison;
    liaison.ouvre_port_dm5e();
    u_cotyva::comm_dm5e = &liaison;
    const bool ok = lance(QStringLiteral("Nouvelle"), [&](Tdialogue_feuilles &d) {
        tape(d.list_voies->lineEdit(), "a1");
        QTest::mouseClick(d.bouton_conseil, Qt::LeftButton);
        tape(d.Edit_nom_feuille, "Nouveau chemin");
        QTest::mouseClick(d.bouton_ok, Qt::LeftButton);
    });
    // The global points at a local, and the wait hook captures another. Both are put back before
    // the ASSERT below, which may leave the function and would otherwise let later tests use dead
    // objects.
    u_cotyva::comm_dm5e = nullptr;
    horloge::installe_attente(precedente);
    ASSERT_TRUE(ok);
    // The order of the commands counts. The last one carries the sheet's start in metres on five
    // digits, zero-padded: 2.350 km gives 02350 after the A.
    EXPECT_EQ(odometre.commandes(), (QStringList{"VISUEA", "STOPEA", "AVANTA", "A02350"}));
}

TEST_F(dialogue, pk_saisis_sur_5_caracteres)
{
    lance(QStringLiteral("Nouvelle"), [&](Tdialogue_feuilles &d) {
        tape(d.Edit_pk_debut, "1234567");
        // The sixth and seventh keys are dropped, and the first five characters stay.
        EXPECT_EQ(s(d.Edit_pk_debut->text()), "12345");
        // A longer proposal of the dialog's own stays, and can be shortened.
        QTest::mouseClick(d.bouton_conseil, Qt::LeftButton);
        ASSERT_EQ(s(d.Edit_pk_fin->text()), "502000");
        d.Edit_pk_fin->setFocus();
        // Puts the caret at the end with nothing selected, so the next key would lengthen the text
        // instead of replacing it. The six characters are already past the typing limit, so the
        // digit is refused, while Backspace still works and brings the text down to five.
        d.Edit_pk_fin->end(false);
        QTest::keyClicks(d.Edit_pk_fin, QStringLiteral("1"));
        EXPECT_EQ(s(d.Edit_pk_fin->text()), "502000");
        EXPECT_FALSE(d.bouton_ok->isEnabled());
        QTest::keyClick(d.Edit_pk_fin, Qt::Key_Backspace);
        EXPECT_EQ(s(d.Edit_pk_fin->text()), "50200");
    });
}

TEST_F(dialogue, code_de_voie_verifie_a_l_ok)
{
    struct Cas { const char *code; bool accepte; };
    for (const Cas &c : {Cas{"A B", false}, Cas{"A_1", true}}) {
        // Built afresh for each case, so a box expected for the refused code cannot be counted for
        // the accepted one.
        boites_scriptees script;
        if (!c.accepte)
            script.attend(boites::genre::erreur, message_caractere_interdit(u" "));
        const bool ok = lance(QStringLiteral("Nouvelle"), [&](Tdialogue_feuilles &d) {
            tape(d.list_voies->lineEdit(), c.code);
            tape(d.Edit_pk_debut, "0");
            tape(d.Edit_pk_fin, "1500");
            QTest::mouseClick(d.Bouton_simulation_creation, Qt::LeftButton);
            // The simulation does not look at the code: "A B" gets its sheet entry and an enabled
            // OK just like "A_1". The check comes with the click on OK.
            EXPECT_EQ(s(d.Edit_nouvelle_feuille->text()), "Feuille N°: 01 - Km:   0.000 à   1.500") << c.code;
            ASSERT_TRUE(d.bouton_ok->isEnabled()) << c.code;
            QTest::mouseClick(d.bouton_ok, Qt::LeftButton);
            // Refused: the dialog stays open for the code to be put right.
            EXPECT_EQ(d.isVisible(), !c.accepte) << c.code;
        });
        EXPECT_EQ(ok, c.accepte) << c.code;
        EXPECT_EQ(u_cotyva::feuille_chargee, c.accepte) << c.code;
        // The new code joined the road list.
        EXPECT_GE(dialogue_feuilles->list_voies->findText(QString::fromUtf8(c.code)), 0) << c.code;
        // Cleared by hand so that the next case's check sees what its own run did.
        u_cotyva::feuille_chargee = false;
    }
}

// The new sheet's name becomes row 1's comment, in Windows-1252: a name holding a character the
// code page lacks is refused at OK, one message per character, rather than stored empty.
TEST_F(dialogue, nom_de_feuille_verifie_a_l_ok)
{
    // `refuses` lists the characters to be reported, in the order they stand in the name; an empty
    // list means the name is accepted. The bridge is one character to the user but two UTF-16
    // units in a QString, and must still give one message holding it whole. Œ, €, the en dash and
    // ô all exist in Windows-1252, so the third name passes although the first three are outside
    // Latin-1.
    struct Cas { const char *nom; QStringList refuses; };
    const Cas cas[] = {
        {"Route → lac", {QStringLiteral("→")}},
        {"Pont 🌉 中", {QStringLiteral("🌉"), QStringLiteral("中")}},
        {"Œuvre 5€ – côte", {}},
    };
    for (const Cas &c : cas) {
        boites_scriptees script;
        for (const QString &caractere : c.refuses)
            script.attend(boites::genre::erreur, QStringLiteral("Nom feuille: le caractère '") + caractere
                                                     + QStringLiteral("' est interdit"));
        const bool ok = lance(QStringLiteral("Nouvelle"), [&](Tdialogue_feuilles &d) {
            tape(d.list_voies->lineEdit(), "a1");
            QTest::mouseClick(d.bouton_conseil, Qt::LeftButton);
            ASSERT_TRUE(d.bouton_ok->isEnabled()) << c.nom;
            // Pasted: QTest types only Latin-1 keys.
            d.Edit_nom_feuille->setText(QString::fromUtf8(c.nom));
            QTest::mouseClick(d.bouton_ok, Qt::LeftButton);
            EXPECT_EQ(d.isVisible(), !c.refuses.isEmpty()) << c.nom;
        });
        EXPECT_EQ(ok, c.refuses.isEmpty()) << c.nom;
        EXPECT_EQ(u_cotyva::feuille_chargee, c.refuses.isEmpty()) << c.nom;
        if (ok) {
            // The accepted name comes back unchanged, with its characters outside Latin-1 intact.
            EXPECT_EQ(dialogue_feuilles_etat.nom_feuille, QString::fromUtf8(c.nom));
        }
        u_cotyva::feuille_chargee = false;
    }
}

TEST_F(dialogue, ouverture_d_une_feuille)
{
    const bool ok = lance(QStringLiteral("Ouvrir"), [&](Tdialogue_feuilles &d) {
        // The first road's first sheet is read as the dialog comes up.
        EXPECT_EQ(lignes(d.Liste_feuilles), (QStringList{entree_01, entree_03}));
        // Sheet 01 has two rows, but the hook below is called once, with the first of them.
        // sections[2] is then the single row of sheet 03, and sections[3] that of B2.
        EXPECT_EQ(u_cotyva::nombre_sections, 2);
        ASSERT_EQ(rangs_montres.size(), 1u);
        EXPECT_EQ(octets_de(rangs_montres[0]), octets_de(sections[0]));

        // A road of fichvoie.dat that no longer has sections leaves the list.
        choisit_voie(d, "ZZ");
        EXPECT_EQ(elements(d.list_voies), (QStringList{"A1", "B2", "Z9"}));
        // Removing ZZ leaves no road chosen rather than sliding to its neighbour, so the sheet
        // list is empty and OK is off until another road is picked.
        EXPECT_EQ(d.list_voies->currentIndex(), -1);
        EXPECT_EQ(d.Liste_feuilles->count(), 0);
        EXPECT_FALSE(d.bouton_ok->isEnabled());

        choisit_voie(d, "A1");
        clique_ligne(d.Liste_feuilles, 1);
        EXPECT_EQ(s(d.Edit_pk_debut->text()), " 1000");
        EXPECT_EQ(s(d.Edit_pk_fin->text()), " 2350");
        EXPECT_EQ(s(d.LISTE_COMMUNES->currentText()), "Bourg");
        EXPECT_EQ(s(d.LISTE_RESEAUX->currentText()), "Réseau 3");
        ASSERT_FALSE(rangs_montres.empty());
        // Compared with the last row shown and not a fixed index, as choosing the road may have
        // shown a row before the click on the sheet did.
        EXPECT_EQ(octets_de(rangs_montres.back()), octets_de(sections[2]));
        ASSERT_TRUE(d.bouton_ok->isEnabled());
        QTest::mouseClick(d.bouton_ok, Qt::LeftButton);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(dialogue_feuilles_etat.numero_feuille, QByteArray("03"));
    EXPECT_EQ(dialogue_feuilles_etat.index_feuille, 1);
    // Bourg is second in the commune list, after Ville.
    EXPECT_EQ(dialogue_feuilles_etat.index_commune, 1);
    EXPECT_EQ(u_cotyva::nombre_sections, 1);
    EXPECT_EQ(octets_de(u_cotyva::tableau_sections[0]), octets_de(sections[2]));
    EXPECT_TRUE(u_cotyva::feuille_chargee);
}

TEST_F(dialogue, deplacement_d_une_feuille)
{
    feuille_03_chargee();
    // The saved road and start stand for the place the sheet had before the move; the first check
    // of this test finds them unchanged and accepts without a crossing message.
    dialogue_feuilles_etat.index_voie_sauvee = 0;
    dialogue_feuilles_etat.texte_pk_debut_sauve = dialogue_feuilles_etat.texte_pk_debut;
    boites_scriptees script;
    // One warning for three checks: it belongs to the move to 1200. The sheet keeps its length of
    // 1.350 km, so it would run to 2.550 and cross the stored 1.000 to 2.350.
    script.attend(boites::genre::avertissement,
                  message_croisement(QStringLiteral("A1"), QStringLiteral("Feuille N°: 04 - Km:   1.200 à   2.550"),
                                     entree_03));
    const bool ok = lance(QStringLiteral("Renommer"), [&](Tdialogue_feuilles &d) {
        // Kept on its road and start (a new commune, say): accepted at once.
        QTest::mouseClick(d.Bouton_simulation_creation, Qt::LeftButton);
        EXPECT_TRUE(d.bouton_ok->isEnabled());
        EXPECT_EQ(s(d.Edit_nouvelle_feuille->text()), "Feuille N°: 04 - Km:   1.000 à   2.350");
        // The renumbered entry shows in its own field and is not added to the list, unlike the
        // proposal for a new sheet.
        EXPECT_EQ(d.Liste_feuilles->count(), 2);

        // Moved over its own stored copy: refused.
        tape(d.Edit_pk_debut, "1200");
        QTest::mouseClick(d.Bouton_simulation_creation, Qt::LeftButton);
        EXPECT_FALSE(d.bouton_ok->isEnabled());
        EXPECT_EQ(s(d.Edit_pk_fin->text()), " 2550");

        tape(d.Edit_pk_debut, "5000");
        QTest::mouseClick(d.Bouton_simulation_creation, Qt::LeftButton);
        // 5000 plus the length of 1350 m gives 6350, clear of both stored sheets.
        EXPECT_EQ(s(d.Edit_pk_fin->text()), " 6350");
        ASSERT_TRUE(d.bouton_ok->isEnabled());
        QTest::mouseClick(d.bouton_ok, Qt::LeftButton);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(s(dialogue_feuilles_etat.texte_pk_debut), " 5000");
    EXPECT_EQ(dialogue_feuilles_etat.numero_feuille, QByteArray("04"));
}

TEST_F(dialogue, coupure_d_une_feuille)
{
    feuille_03_chargee();
    boites_scriptees script;
    // Scripted once, for the first cut point: 2350 is the sheet's very end and counts as outside
    // its limits, while 1500 lies between 1000 and 2350 and raises no box.
    script.attend(boites::genre::erreur, message_coupure_hors_limites);
    const bool ok = lance(QStringLiteral("Couper en deux"), [&](Tdialogue_feuilles &d) {
        tape(d.Edit_pk_coupure, "2350");
        QTest::mouseClick(d.Bouton_simulation_coupure, Qt::LeftButton);
        EXPECT_FALSE(d.bouton_ok->isEnabled());
        tape(d.Edit_pk_coupure, "1500");
        QTest::mouseClick(d.Bouton_simulation_coupure, Qt::LeftButton);
        EXPECT_TRUE(d.bouton_ok->isEnabled());
        // A point typed in after the check has not been checked.
        tape(d.Edit_pk_coupure, "1");
        EXPECT_FALSE(d.bouton_ok->isEnabled());
        // Typing the checked value again is not enough; the check has to be run once more before
        // OK comes back.
        tape(d.Edit_pk_coupure, "1500");
        QTest::mouseClick(d.Bouton_simulation_coupure, Qt::LeftButton);
        ASSERT_TRUE(d.bouton_ok->isEnabled());
        QTest::mouseClick(d.bouton_ok, Qt::LeftButton);
    });
    ASSERT_TRUE(ok);
    // Kept as typed, without the padding that the start and end texts get.
    EXPECT_EQ(s(dialogue_feuilles_etat.texte_pk_coupure), "1500");
    // The cut numbers its second half from the road's list as the dialog left it.
    EXPECT_EQ(dialogue_feuilles_etat.entrees_feuilles, (QStringList{entree_01, entree_03}));
}

// "Choix carto": the zoom map comes up for a pick; the sheet picked there is read.
TEST_F(dialogue, choix_sur_la_carte)
{
    // Comes first because it fills u_cotyva::liste_sections, from which the pick below takes B2's
    // end points.
    ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);
    auto zoom = std::make_unique<Tfenetre_super_zoom>();
    fenetre_super_zoom = zoom.get();
    // B2 runs from map-relative (100, 500) to (2600, 500): centred on its middle.
    zoom->initialise_ouverture(135, 50);

    boites_scriptees script;
    script.attend(boites::genre::question,
                  question_choix_feuille(QStringLiteral("B2"), QStringLiteral("01"), QStringLiteral("Grande route")),
                  boites::reponse::oui);
    const bool ok = lance(QStringLiteral("Ouvrir"), [&](Tdialogue_feuilles &d) {
        // Queued before the click on the button, which does not return until the zoom window has
        // closed. The first timer may fire while that window is still coming up, so it queues a
        // second one, which runs a turn of the loop later. Using the window as context drops the
        // timers if it is destroyed.
        QTimer::singleShot(0, zoom.get(), [&] {
            // Once the window has come up, in pick mode.
            QTimer::singleShot(0, zoom.get(), [&] {
                EXPECT_TRUE(zoom->isVisible());
                EXPECT_EQ(zoom->mode_zoom, mode_zoom_carte::choix_feuille);
                EXPECT_EQ(zoom->curseur_image, curseur_selection);
                EXPECT_FALSE(zoom->testAttribute(Qt::WA_WState_Hidden));
                EXPECT_FALSE(zoom->windowFlags() & Qt::WindowStaysOnTopHint);
                const maillon_section &b2 = u_cotyva::liste_sections.noeuds[3];
                const QPoint debut = zoom->vue().transformation()(b2.x1, b2.y1);
                const QPoint fin = zoom->vue().transformation()(b2.x2, b2.y2);
                // The halfway pixel lies on the straight line between B2's ends, so the pick finds
                // that section. The scripted "oui" answers the question it raises.
                zoom->Image_zoomMouseDown(Qt::LeftButton, (debut + fin) / 2);
                // Closes the window if the pick has not done so, or the mouse click on
                // bouton_choix_carto would never return.
                if (zoom->isVisible())
                    zoom->done(resultat_zoom_ok);
            });
        });
        QTest::mouseClick(d.bouton_choix_carto, Qt::LeftButton);
        // isVisibleTo() asks about the button alone; isVisible() would be false in any case, the
        // window itself being closed by now.
        EXPECT_FALSE(zoom->bouton_quitter->isVisibleTo(zoom.get()));
        EXPECT_TRUE(dialogue_feuilles_etat.choisie_sur_carte);
        EXPECT_EQ(s(d.list_voies->currentText()), "B2");
        EXPECT_EQ(lignes(d.Liste_feuilles), QStringList{QStringLiteral("Feuille N°: 01 - Km: 1000.000 à 1002.500")});
        // 1000.000 km in metres takes seven characters: a text set by the dialog is not held to
        // the five that can be typed.
        EXPECT_EQ(s(d.Edit_pk_debut->text()), "1000000");
        ASSERT_TRUE(d.bouton_ok->isEnabled());
        QTest::mouseClick(d.bouton_ok, Qt::LeftButton);
    });
    // Cleared before the ASSERT, which may return early, and before `zoom` destroys the window the
    // global points at.
    fenetre_super_zoom = nullptr;
    ASSERT_TRUE(ok);
    EXPECT_EQ(dialogue_feuilles_etat.voie, QStringLiteral("B2"));
    EXPECT_EQ(octets_de(u_cotyva::tableau_sections[0]), octets_de(sections[3]));
}

// The hourglass shows while the dialog reads the section files to come up, and is gone once
// it is up.
TEST_F(dialogue, sablier_pendant_la_preparation)
{
    feuille_03_chargee();
    std::optional<Qt::CursorShape> pendant;
    // Replaces the fixture's hook, because it is called while the sheet is being read, before the
    // dialog shows. The first call is kept and later ones are ignored. ArrowCursor records
    // "called, but no override cursor", so an empty optional can mean only that the hook was never
    // called.
    dialogue_feuilles->montre_section_saisie = [&](const enreg_section &) {
        if (!pendant)
            pendant = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    };
    lance(QStringLiteral("Ouvrir"), [&](Tdialogue_feuilles &) { EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); });
    ASSERT_TRUE(pendant);
    EXPECT_EQ(*pendant, Qt::WaitCursor);
    // Checked again after closing: override cursors are stacked in Qt, so one left over would stay
    // on the whole application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
