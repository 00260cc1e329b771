/*
 * Drives the layer dialog through real clicks and checks what it leaves in the global state and in
 * configur.ini. Each case starts from a fixture that fills the u_cotyva globals, then builds a
 * dialog for one mode, changes some boxes and presses a button. OK copies the boxes into that
 * mode's flags and triggers its redraw, cancel leaves the flags alone, and the save button writes
 * the file without touching them. The globals outlive each dialog, so the fixture resets them
 * before and after every case.
 */
#include "core/d_couche.h"

#include "core/carte_generale.h"
#include "core/configuration_couches.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The base's configur.ini in a temporary folder; both maps' flags differ so that a case
// sees which one it read or changed.
class dialogue_couches : public ::testing::Test
{
protected:
    // The reset comes first because it would wipe the values set below it. The two flag sets are
    // opposite at each of the seven positions, so a box read from the wrong map always shows the
    // wrong state.
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        // The path must end with a slash: the failed-save case sets "absent/" and expects the name
        // "absent/configur.ini".
        u_cotyva::chemin_application = dossier.chemin() + '/';
        u_cotyva::divide = 1;
        u_cotyva::couches_plan_general = {true, false, true, false, true, false, true};
        u_cotyva::couches_plan_zoom = {false, true, false, true, false, true, false};
    }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    dossier_temporaire dossier;
    boites_scriptees boites;
};

} // namespace

TEST_F(dialogue_couches, affichage_selon_le_mode)
{
    struct Cas { int mode; const char *titre; drapeaux_couches drapeaux; };
    const Cas cas[] = {
        {mode_couches::plan_general, "Contrôle des couches Plan général", u_cotyva::couches_plan_general},
        {mode_couches::plan_zoom, "Contrôle des couches Plan zoom", u_cotyva::couches_plan_zoom},
    };
    for (const Cas &c : cas) {
        Tdialogue_controle_couches dialogue(c.mode);
        dialogue.show();
        EXPECT_EQ(dialogue.windowTitle(), QString::fromUtf8(c.titre)) << c.mode;
        for (std::size_t i = 0; i < cases_couches.size(); ++i) {
            // Boxes are looked up by object name, and ASSERT_NE stops the case before a null
            // pointer is used. The flag index comes from the table entry, since box order is not
            // flag order: texte_lieux uses flag 5 but comes earlier among the boxes.
            QCheckBox *b = dialogue.findChild<QCheckBox *>(cases_couches[i].nom.toString());
            ASSERT_NE(b, nullptr) << cases_couches[i].nom.toString().toStdString();
            EXPECT_EQ(b->text(), cases_couches[i].libelle.toString());
            EXPECT_EQ(b->isChecked(), c.drapeaux[cases_couches[i].drapeau]) << c.mode << " " << i;
        }
        EXPECT_EQ(dialogue.Bouton_enregistre_configuration->toolTip(), "Sauvegarde affichage couches");
        dialogue.close();
    }
}

TEST_F(dialogue_couches, ok_plan_general_redessine_la_carte)
{
    // A copy, taken before the click, so that a change to the other map's flags would show.
    const drapeaux_couches zoom_avant = u_cotyva::couches_plan_zoom;
    Tdialogue_controle_couches dialogue(mode_couches::plan_general);
    int rafraichi = 0, zoom = 0;
    dialogue.rafraichit_plan_general = [&] {
        // The map is drawn before the window is told to repaint it.
        EXPECT_FALSE(u_cotyva::image_carto.isNull());
        ++rafraichi;
    };
    dialogue.redessine_plan_zoom = [&] { ++zoom; };
    dialogue.show();
    dialogue.CheckBox_routes_ign->setChecked(false);
    dialogue.CheckBox_texte_lieux->setChecked(true);
    QTest::mouseClick(dialogue.bouton_ok, Qt::LeftButton);

    // From {1,0,1,0,1,0,1}, unticking routes_ign clears flag 0 and ticking texte_lieux sets flag
    // 5, giving {0,0,1,0,1,1,1}.
    EXPECT_EQ(u_cotyva::couches_plan_general, (drapeaux_couches{false, false, true, false, true, true, true}));
    EXPECT_EQ(u_cotyva::couches_plan_zoom, zoom_avant);
    EXPECT_EQ(rafraichi, 1);
    EXPECT_EQ(zoom, 0);
    EXPECT_EQ(dialogue.result(), QDialog::Accepted);
}

TEST_F(dialogue_couches, ok_plan_zoom_redessine_le_zoom_seulement)
{
    const drapeaux_couches general_avant = u_cotyva::couches_plan_general;
    Tdialogue_controle_couches dialogue(mode_couches::plan_zoom);
    int zoom = 0;
    // The routes_ign flag starts false for the zoom map, so finding it true here proves the box
    // was applied before the callback ran.
    dialogue.redessine_plan_zoom = [&] {
        EXPECT_TRUE(u_cotyva::couches_plan_zoom[couche::routes_ign]); // flags set first
        ++zoom;
    };
    dialogue.show();
    dialogue.CheckBox_routes_ign->setChecked(true);
    QTest::mouseClick(dialogue.bouton_ok, Qt::LeftButton);

    EXPECT_EQ(zoom, 1);
    EXPECT_EQ(u_cotyva::couches_plan_general, general_avant);
    // A null image shows that OK in zoom mode did not draw the general map.
    EXPECT_TRUE(u_cotyva::image_carto.isNull());
}

TEST_F(dialogue_couches, annuler_ne_change_rien)
{
    const drapeaux_couches avant = u_cotyva::couches_plan_general;
    Tdialogue_controle_couches dialogue(mode_couches::plan_general);
    dialogue.show();
    dialogue.CheckBox_hydro_ign->setChecked(true);
    QTest::mouseClick(dialogue.bouton_annuler, Qt::LeftButton);
    EXPECT_EQ(u_cotyva::couches_plan_general, avant);
    EXPECT_EQ(dialogue.result(), QDialog::Rejected);
}

TEST_F(dialogue_couches, enregistrement_mode_zoom_dans_couches_2_seulement)
{
    // The section and its key are in lower case to check that matching ignores case. [Couches 1]
    // holds routes_ign=1 while the zoom box is off, so a write to the wrong section would turn it
    // to 0.
    const QByteArray avant = "[Titre]\r\nannee_saisie=2020\r\n"
                             "[Couches 1]\r\nCheckBox_routes_ign=1\r\n"
                             "[couches 2]\r\ncheckbox_hydro_ign=1\r\nautre=x\r\n";
    dossier.ecrit("configur.ini", avant);
    const drapeaux_couches zoom_avant = u_cotyva::couches_plan_zoom;
    Tdialogue_controle_couches dialogue(mode_couches::plan_zoom);
    dialogue.show();
    dialogue.CheckBox_hydro_ign->setChecked(false);
    dialogue.CheckBox_texte_symboles->setChecked(true);
    QTest::mouseClick(dialogue.Bouton_enregistre_configuration, Qt::LeftButton);

    // The existing key keeps its spelling and place; the others follow in box order.
    EXPECT_EQ(dossier.lit("configur.ini").toStdString(),
              std::string("[Titre]\r\nannee_saisie=2020\r\n"
                         "[Couches 1]\r\nCheckBox_routes_ign=1\r\n"
                         "[couches 2]\r\ncheckbox_hydro_ign=0\r\nautre=x\r\n"
                         "CheckBox_routes_ign=0\r\nCheckBox_libre_ign=0\r\n"
                         "CheckBox_texte_communes=1\r\nCheckBox_texte_lieux=1\r\n"
                         "CheckBox_texte_voies=0\r\nCheckBox_texte_symboles=1\r\n"));
    EXPECT_EQ(u_cotyva::couches_plan_zoom, zoom_avant); // saving does not apply
    EXPECT_TRUE(dialogue.isVisible());
}

TEST_F(dialogue_couches, enregistrement_impossible_signale)
{
    // This folder is never created, so the write has to fail.
    u_cotyva::chemin_application = dossier.chemin("absent/");
    const QString configur = dossier.chemin("absent/configur.ini");
    // The expected error box is announced before the save that raises it.
    boites.attend(boites::genre::erreur, QStringLiteral("Ecriture impossible dans ") + configur);
    Tdialogue_controle_couches dialogue(mode_couches::plan_general);
    dialogue.show();
    dialogue.Bouton_enregistre_configurationClick();
    EXPECT_FALSE(dossier.existe("absent"));
}

TEST_F(dialogue_couches, case_du_calque_edite_desactivee)
{
    struct Cas { int type; const char *nom; };
    const Cas cas[] = {{1, "CheckBox_texte_communes"}, {2, "CheckBox_texte_lieux"},
                       {3, "CheckBox_texte_voies"}, {4, "CheckBox_texte_symboles"}};
    for (const Cas &c : cas) {
        // A new dialog for each type, because a box disabled by the previous type would still be
        // disabled.
        Tdialogue_controle_couches dialogue(mode_couches::plan_zoom);
        dialogue.desactive_case_habillage(c.type);
        // For type 2, texte_lieux must be disabled and the other boxes must stay enabled.
        for (QCheckBox *b : dialogue.cases)
            EXPECT_EQ(b->isEnabled(), b->objectName() != QLatin1String(c.nom)) << c.type;
    }
}
