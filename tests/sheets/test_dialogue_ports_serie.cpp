// The serial-ports dialog: settings written through at once, "Test" and the port scan over
// pseudo-terminals with a simulated odometer.

#include "base/cles_ini.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "sheets/D_com.h"
#include "simulateurs/pseudo_terminal.h"
#include "simulateurs/simulateur_odometre.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// u_cotyva is state shared by the whole program, so it is reset both before and after a test. The
// folder is a member, which gives each test an ini file of its own.
class dialogue_ports_serie : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        u_cotyva::chemin_ini_programme = dossier.chemin("carvolan.ini");
    }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    // Reads the key back from the file itself: a choice kept only in the widgets would not pass.
    QString lit(QStringView section, QStringView cle) const
    {
        return profil_ini::lit_chaine(u_cotyva::chemin_ini_programme, section, cle);
    }

    // Ticks the listening until it ends, as the timer would.
    static void ecoute_jusqu_au_bout(TDialogue_ports_serie &d, const std::function<void()> &pendant = {})
    {
        // The bound of 1000 ticks turns a listening that never ends into a failure instead of a
        // hang. `pendant` runs before the tick, so that what it sends is there to be read.
        for (int i = 0; i < 1000 && d.ecoute().en_cours(); ++i) {
            if (pendant)
                pendant();
            d.tick_ecoute();
        }
        ASSERT_FALSE(d.ecoute().en_cours());
    }

    dossier_temporaire dossier;
};

TEST_F(dialogue_ports_serie, choix_montres_depuis_le_fichier_et_valeurs_par_defaut)
{
    // The GPS section leaves out the stop bits and the odometer's section is missing altogether,
    // so the checks below mix values read with defaults.
    dossier.ecrit("carvolan.ini", "[GPS]\r\nvitesse=24\r\nparite=i\r\nGEODESIE=WGS84(BELGE)\r\nport=/dev/ttyUSB7\r\n");
    TDialogue_ports_serie d;
    // Speeds are stored without their last two zeros: 24 stands for 2400, which the list does not
    // offer, so nothing is selected rather than a default.
    EXPECT_EQ(d.combos_gps.vitesse->currentIndex(), -1);
    EXPECT_EQ(d.combos_gps.parite->currentText(), "Impair");
    EXPECT_EQ(d.combos_gps.geodesie->currentText(), "WGS84(BELGE)");
    EXPECT_EQ(d.combos_gps.bits_arret->currentText(), "2");
    EXPECT_EQ(d.combos_gps.port->currentText(), "/dev/ttyUSB7");
    EXPECT_EQ(d.combos_dm5e.port->currentText(), "/dev/ttyS0");
    EXPECT_EQ(d.combos_dm5e.vitesse->currentText(), "9600");
    EXPECT_EQ(d.combos_dm5e.parite->currentText(), "Aucun");
    EXPECT_EQ(d.combos_dm5e.bits_donnees->currentText(), "8");
    EXPECT_EQ(d.combos_dm5e.bits_arret->currentText(), "1");
    EXPECT_EQ(d.combos_dm5e.geodesie, nullptr);
}

TEST_F(dialogue_ports_serie, chaque_choix_ecrit_sa_cle_aussitot)
{
    TDialogue_ports_serie d;
    struct cas { QComboBox *combo; QString entree; QStringView section, cle; QString valeur; };
    // The stored value is not always the text shown: 9600 is written 96 and Impair is written i.
    // The second speed row checks that a later choice replaces the first.
    const cas table[] = {
        {d.combos_gps.vitesse, "9600", cles_ini::section_gps, u"vitesse", "96"},
        {d.combos_gps.vitesse, "4800", cles_ini::section_gps, u"vitesse", "48"},
        {d.combos_dm5e.parite, "Impair", cles_ini::section_dm5e, u"parite", "i"},
        {d.combos_dm5e.parite, "Pair", cles_ini::section_dm5e, u"parite", "p"},
        {d.combos_dm5e.bits_donnees, "7", cles_ini::section_dm5e, u"data", "7"},
        {d.combos_gps.bits_arret, "1", cles_ini::section_gps, u"stop", "1"},
        {d.combos_gps.geodesie, "EUROPE50", cles_ini::section_gps, u"GEODESIE", "EUROPE50"},
    };
    for (const cas &c : table) {
        SCOPED_TRACE(c.entree.toStdString());
        c.combo->setCurrentIndex(c.combo->findText(c.entree));
        // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the test
        // sends it itself.
        emit c.combo->activated(c.combo->currentIndex());
        EXPECT_EQ(lit(c.section, c.cle), c.valeur);
    }
    // A port typed as its path.
    d.combos_dm5e.port->lineEdit()->setText("/dev/ttyUSB0");
    emit d.combos_dm5e.port->lineEdit()->editingFinished();
    EXPECT_EQ(lit(cles_ini::section_dm5e, u"port"), "/dev/ttyUSB0");
    EXPECT_TRUE(lit(cles_ini::section_gps, u"port").isEmpty());
}

TEST_F(dialogue_ports_serie, test_d_un_port_montre_ce_qu_il_envoie_sans_bloquer)
{
    pseudo_terminal ligne;
    simulateur_odometre odometre{ligne};
    TDialogue_ports_serie d;
    // No editingFinished is sent, so the button has to take the port from the text shown.
    d.combos_dm5e.port->setEditText(ligne.chemin());
    d.Button1->click();
    // The click returns while the listening still runs: the timer carries it on, and the button
    // stays disabled until it ends.
    EXPECT_TRUE(d.ecoute().en_cours());
    EXPECT_FALSE(d.Button1->isEnabled());
    EXPECT_TRUE(d.minuterie().isActive());
    int metres = 0;
    ecoute_jusqu_au_bout(d, [&] { odometre.avance(metres += 10); });
    // The text is cut to 50 characters, path included: a path of 10 characters takes 12 with its
    // ": ", leaving 38 for six whole frames and two characters of a seventh.
    const QString attendu = ligne.chemin() + ": " + QString("A00000").repeated(9);
    EXPECT_EQ(d.Memo_phrase->toPlainText(), attendu.left(50));
    EXPECT_TRUE(d.Button1->isEnabled());
    EXPECT_FALSE(d.minuterie().isActive());
}

TEST_F(dialogue_ports_serie, test_d_un_port_absent_montre_son_nom)
{
    TDialogue_ports_serie d;
    d.combos_gps.port->setEditText("/dev/absent_carvolan");
    d.Button2->click();
    EXPECT_FALSE(d.ecoute().en_cours());
    EXPECT_EQ(d.Memo_phrase->toPlainText(), "/dev/absent_carvolan: ");
}

TEST_F(dialogue_ports_serie, balayage_des_ports_trouves_et_saisis)
{
    pseudo_terminal odometre_ligne, gps_ligne;
    simulateur_odometre odometre{odometre_ligne};
    TDialogue_ports_serie d;
    d.combos_dm5e.port->setEditText(odometre_ligne.chemin());
    d.combos_gps.port->setEditText(gps_ligne.chemin());
    boites_scriptees boites; // two valid ports at least: no box
    d.bouton_tests->click();
    ecoute_jusqu_au_bout(d, [&] { odometre.avance(1); });
    const QStringList lignes = d.Memo_config_possibles->toPlainText().split(u'\n');
    EXPECT_TRUE(lignes.contains("BRANCHE VALIDE  : " + odometre_ligne.chemin()));
    // Nothing writes to the GPS line: it opens, hence valid, but stays silent, hence not
    // connected.
    EXPECT_TRUE(lignes.contains("Non Branché VALIDE  : " + gps_ligne.chemin()));
    EXPECT_TRUE(d.Memo_phrase->toPlainText().startsWith("A00000"));
}

TEST(ecoute_ports, moins_de_deux_ports_valides)
{
    pseudo_terminal ligne;
    ports_serie::ecoute_ports ecoute;
    ecoute.demarre_balayage({"/dev/absent_carvolan", ligne.chemin()});
    while (ecoute.tick()) {
    }
    // Lines keep the order of the list given. The silent port counts as valid, so one of the two
    // does.
    EXPECT_EQ(ecoute.lignes(), QStringList({"  Invalide: /dev/absent_carvolan", "Non Branché VALIDE  : " + ligne.chemin()}));
    EXPECT_EQ(ecoute.ports_valides(), 1);
}

} // namespace
