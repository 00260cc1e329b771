// The serial-link layer and the odometer link, over a pseudo-terminal with a simulated
// odometer on its other side.

#include "base/cles_ini.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "platform/horloge.h"
#include "sheets/liaison_dm5e.h"
#include "sheets/liaison_serie.h"
#include "simulateurs/pseudo_terminal.h"
#include "simulateurs/simulateur_odometre.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

using liaison_serie::couleur_voyant;

namespace {

// ---- settings --------------------------------------------------------------------------

TEST(reglages_liaison, valeurs_du_fichier_traduites_pour_le_port)
{
    // The first five texts are the settings as the file holds them; the remaining fields are what
    // the port must be given.
    struct cas { QString port, vitesse, parite, stop, data; QString peripherique; std::optional<int> debit;
                 liaison_serie::parite parite_ligne; int arret, donnees; };
    using enum liaison_serie::parite;
    // A port number counts from 1 and the devices from 0, so "12" is /dev/ttyS11, while "0" and a
    // path are kept as they are. A speed outside the known ones gives no rate. The parity letter
    // is case-sensitive: "p" is even but "P" comes out odd, like "i". Stop bits other than "1"
    // become 2, and data bits other than "7" become 8.
    const cas table[] = {
        {"1", "96", "n", "1", "8", "/dev/ttyS0", 9600, aucune, 1, 8},
        {"12", "12", "p", "2", "7", "/dev/ttyS11", 1200, paire, 2, 7},
        {"5", "48", "i", "x", "9", "/dev/ttyS4", 4800, impaire, 2, 8},
        {"3", "24", "P", "", "", "/dev/ttyS2", 2400, impaire, 2, 8},
        {"/dev/ttyUSB0", "192", "n", "1", "8", "/dev/ttyUSB0", std::nullopt, aucune, 1, 8},
        {"0", "", "n", "1", "8", "0", std::nullopt, aucune, 1, 8},
    };
    for (const cas &c : table) {
        SCOPED_TRACE(c.port.toStdString() + " " + c.vitesse.toStdString());
        const auto p = liaison_serie::interprete({c.port, c.vitesse, c.parite, c.stop, c.data});
        EXPECT_EQ(p.peripherique, c.peripherique);
        EXPECT_EQ(p.debit, c.debit);
        EXPECT_EQ(p.parite_ligne, c.parite_ligne);
        EXPECT_EQ(p.bits_arret, c.arret);
        EXPECT_EQ(p.bits_donnees, c.donnees);
    }
}

TEST(reglages_liaison, cles_absentes_prennent_les_valeurs_par_defaut_de_leur_section)
{
    dossier_temporaire dossier;
    // Each section holds one key, so the other keys must come from the defaults.
    const QString ini = dossier.ecrit("carvolan.ini", "[GPS]\r\nport=/dev/ttyUSB1\r\n[DM5E]\r\nvitesse=48\r\n");
    const auto gps = liaison_serie::lit_reglages(ini, cles_ini::section_gps, cles_ini::cles_gps);
    EXPECT_EQ(gps.port, "/dev/ttyUSB1");
    EXPECT_EQ(gps.vitesse, "48");
    // Absent from both sections, the stop bits tell the two sets of defaults apart: 2 for the GPS,
    // 1 for the odometer.
    EXPECT_EQ(gps.stop, "2");
    const auto dm5e = liaison_serie::lit_reglages(ini, cles_ini::section_dm5e, cles_ini::cles_dm5e);
    EXPECT_EQ(dm5e.port, "1");
    EXPECT_EQ(dm5e.vitesse, "48");
    EXPECT_EQ(dm5e.parite, "n");
    EXPECT_EQ(dm5e.stop, "1");
    EXPECT_EQ(dm5e.data, "8");
}

TEST(voyant_liaison, rouge_apres_six_polls_vides_vert_des_que_des_octets_arrivent)
{
    // The argument of releve tells whether the poll brought bytes. The first poll does, so the
    // light starts green and the five empty ones that follow are not enough to change it.
    liaison_serie::voyant v;
    v.releve(true);
    for (int i = 0; i < 5; ++i)
        v.releve(false);
    EXPECT_EQ(v.couleur(), couleur_voyant::vert);
    v.releve(false);
    EXPECT_EQ(v.couleur(), couleur_voyant::rouge);
    // A single poll with bytes is enough to leave red.
    v.releve(true);
    EXPECT_EQ(v.couleur(), couleur_voyant::vert);
}

// ---- frames ----------------------------------------------------------------------------

TEST(trames_dm5e, lecture_des_trames_et_trames_cassees)
{
    // A frame is a letter and five digits; an A frame sets the reading, with a zero put before its
    // digits.
    struct cas { QByteArray octets; QString lecture; couleur_voyant voyant; };
    // Reading resumes at the next frame after a fault: "A00042\r\nA00043" still gives 43, with the
    // light red for the dropped line end. Digits outside a frame, before or after it, are passed
    // over without touching the light.
    const cas table[] = {
        {"A01234", "001234", couleur_voyant::eteint},
        {"B12345A00100", "000100", couleur_voyant::eteint},
        {"C99999E11111A00007", "000007", couleur_voyant::eteint},
        {"A0123", "00000", couleur_voyant::eteint},             // incomplete: nothing yet
        {"A01\n234", "00000", couleur_voyant::rouge},           // broken by a line feed
        {"A01D34", "00000", couleur_voyant::rouge},             // a letter among the digits
        {"A00042\r\nA00043", "000043", couleur_voyant::rouge},  // dropped bytes between frames
        {"1234A000561", "000056", couleur_voyant::eteint},       // digits outside a frame
    };
    for (const cas &c : table) {
        SCOPED_TRACE(c.octets.toStdString());
        // The reading is global, so the previous row's value would otherwise remain. Five zeros
        // also differ from a frame of zero, which would read "000000".
        u_cotyva::lecture_odometre = QStringLiteral("00000");
        // A new link for each row: the unfinished "A0123" would otherwise be completed by the next
        // row's bytes.
        Tcomm_dm5e liaison;
        liaison.recoit(c.octets);
        EXPECT_EQ(u_cotyva::lecture_odometre, c.lecture);
        EXPECT_EQ(liaison.voyant().couleur(), c.voyant);
    }
}

// The link keeps the unfinished frame between calls: "A0", "12" and "34" add up to A01234.
TEST(trames_dm5e, une_trame_peut_arriver_en_plusieurs_polls)
{
    Tcomm_dm5e liaison;
    liaison.recoit("A0");
    liaison.recoit("12");
    liaison.recoit("34");
    EXPECT_EQ(u_cotyva::lecture_odometre, "001234");
}

// ---- over a pseudo-terminal ------------------------------------------------------------

class liaison_dm5e_pty : public ::testing::Test
{
protected:
    // The globals are reset before the settings path is assigned, and the port setting is the
    // pseudo-terminal's own path, which the link takes unchanged since it is not a number.
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        ASSERT_TRUE(ligne.valide());
        u_cotyva::chemin_ini_programme = dossier.chemin("carvolan.ini");
        reglage(u"port", ligne.chemin());
        // Each pause lets the odometer read what was sent, so commands arrive one by one.
        attente_precedente = horloge::installe_attente([this](std::chrono::microseconds duree) {
            // The hook stands in for the real wait, so the tests do not sleep; it checks the
            // length asked for instead.
            EXPECT_EQ(duree, liaison_serie::pause_commandes);
            // Counted so that a test can require one pause for each command sent, and none when
            // nothing is sent.
            ++pauses;
            odometre.traite();
        });
    }
    void TearDown() override
    {
        // The installed hook captures this fixture, so it must be taken out before the fixture is
        // destroyed.
        horloge::installe_attente(std::move(attente_precedente));
        u_cotyva::remet_a_zero();
    }

    // Writes one key of the odometer's section. The link reads it when ouvre_port_dm5e runs, so a
    // change takes effect at the next opening.
    void reglage(QStringView cle, const QString &valeur)
    {
        ASSERT_TRUE(profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_dm5e, cle, valeur));
    }

    dossier_temporaire dossier;
    pseudo_terminal ligne;
    // Built on the line declared just above, so the order of these two members matters.
    simulateur_odometre odometre{ligne};
    horloge::attente attente_precedente;
    int pauses = 0;
};

TEST_F(liaison_dm5e_pty, sequences_de_commandes_par_mode)
{
    // The value and the mode are the arguments; the commands, the distance and the counting state
    // are what the simulated odometer must show afterwards.
    struct cas { QString valeur; int mode; QStringList commandes; int distance; bool compte; };
    // Each sequence starts with VISUEA, then STOPEA or COMPTA according to the mode, then AVANTA.
    // The value follows on five digits, 250 as A00250. A blank value is sent as A00000 when
    // counting, and not at all in mode_arret.
    const cas table[] = {
        {"250", Tcomm_dm5e::mode_armement, {"VISUEA", "STOPEA", "AVANTA", "A00250"}, 250, false},
        {"1200", Tcomm_dm5e::mode_comptage, {"VISUEA", "COMPTA", "AVANTA", "A01200"}, 1200, true},
        {" ", Tcomm_dm5e::mode_comptage, {"VISUEA", "COMPTA", "AVANTA", "A00000"}, 0, true},
        {" ", Tcomm_dm5e::mode_arret, {"VISUEA", "STOPEA", "AVANTA"}, 0, false},
        {"99999", Tcomm_dm5e::mode_armement, {"VISUEA", "STOPEA", "AVANTA", "A99999"}, 99999, false},
    };
    Tcomm_dm5e liaison;
    liaison.ouvre_port_dm5e();
    ASSERT_TRUE(liaison.port_ouvert());
    EXPECT_EQ(u_cotyva::lecture_odometre, "00000");
    // The simulator's list grows through the whole test; this is where the current row's commands
    // begin in it.
    qsizetype deja = 0;
    for (const cas &c : table) {
        SCOPED_TRACE(c.valeur.toStdString() + " mode " + std::to_string(c.mode));
        pauses = 0;
        EXPECT_TRUE(liaison.commande_dm5e(c.valeur, c.mode));
        EXPECT_EQ(odometre.commandes().mid(deja), c.commandes);
        // Four pauses for a sequence with a value, three for the one without: the last command is
        // followed by a pause too.
        EXPECT_EQ(pauses, c.commandes.size());
        EXPECT_EQ(odometre.distance(), c.distance);
        EXPECT_EQ(odometre.compte(), c.compte);
        deja = odometre.commandes().size();
    }
}

TEST_F(liaison_dm5e_pty, pk_de_plus_de_5_chiffres_refuse_sans_rien_envoyer)
{
    Tcomm_dm5e liaison;
    liaison.ouvre_port_dm5e();
    boites_scriptees boites;
    // One digit too many, a letter, and a sign: each is refused with the same message.
    for (const QString valeur : {"100000", "12a", "-5"}) {
        boites.attend(boites::genre::avertissement,
                      "Odomètre : le PK " + valeur + " m ne tient pas sur 5 chiffres (99999 m au plus) : "
                      "la commande n'est pas envoyée.");
        EXPECT_FALSE(liaison.commande_dm5e(valeur, Tcomm_dm5e::mode_armement));
    }
    // Without a pause the simulator has not read its line yet. Reading it here makes the empty
    // list prove that no byte was sent.
    odometre.traite();
    EXPECT_TRUE(odometre.commandes().isEmpty());
    EXPECT_EQ(pauses, 0);
}

TEST_F(liaison_dm5e_pty, lit_les_trames_du_vehicule_qui_avance)
{
    Tcomm_dm5e liaison;
    liaison.ouvre_port_dm5e();
    // Sets the counter to 250 and starts it, so the three moves end at 250 + 10 + 7 + 33 = 300.
    ASSERT_TRUE(liaison.commande_dm5e("250", Tcomm_dm5e::mode_comptage));
    for (const int metres : {10, 7, 33}) {
        odometre.avance(metres);
        liaison.lit_port_dm5e();
    }
    EXPECT_EQ(u_cotyva::lecture_odometre, "000300");
    EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::vert);
    // Silence: red after more than five empty polls, the reading kept.
    for (int i = 0; i < 5; ++i)
        liaison.lit_port_dm5e();
    EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::vert);
    liaison.lit_port_dm5e();
    EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::rouge);
    EXPECT_EQ(u_cotyva::lecture_odometre, "000300");
}

TEST_F(liaison_dm5e_pty, debit_autre_que_12_24_48_96_garde_celui_du_port)
{
    // The rate put on the line before the opening, and the one it must have after.
    struct cas { QString vitesse; speed_t avant, apres; };
    // 192 is not a rate the link sets, so B4800 stays. The other rows start from a rate different
    // from the one asked for, otherwise the change could not be seen.
    const cas table[] = {{"192", B4800, B4800}, {"96", B4800, B9600}, {"12", B9600, B1200}};
    for (const cas &c : table) {
        SCOPED_TRACE(c.vitesse.toStdString());
        ligne.fixe_debit(c.avant);
        reglage(u"vitesse", c.vitesse);
        Tcomm_dm5e liaison;
        liaison.ouvre_port_dm5e();
        ASSERT_TRUE(liaison.port_ouvert());
        // This is the line's own reglage(), which gives the terminal's attributes, not the
        // fixture's method that writes a key.
        EXPECT_EQ(cfgetospeed(&static_cast<const termios &>(ligne.reglage())), c.apres);
    }
}

// A Linux pseudo-terminal keeps eight bits without parity whatever is asked, so the link must
// accept a port whose attributes differ from the settings.
TEST_F(liaison_dm5e_pty, sept_bits_et_parite_refuses_par_le_pseudo_terminal_ne_sont_pas_des_erreurs)
{
    reglage(u"data", "7");
    reglage(u"parite", "p");
    reglage(u"stop", "2");
    Tcomm_dm5e liaison;
    liaison.ouvre_port_dm5e(); // no box expected
    EXPECT_TRUE(liaison.port_ouvert());
    EXPECT_TRUE(liaison.commande_dm5e("1", Tcomm_dm5e::mode_armement));
}

TEST_F(liaison_dm5e_pty, port_qui_n_est_pas_un_peripherique_refuse)
{
    // A regular file, a serial device name with a very high number and a directory: all three end
    // in the same warning.
    for (const QString &port : {dossier.ecrit("fichier", "A01234"), QString("/dev/ttyS99999"), QString("/dev/pts/")}) {
        SCOPED_TRACE(port.toStdString());
        reglage(u"port", port);
        boites_scriptees boites;
        boites.attend(boites::genre::avertissement, "ERREUR Odomètre: Ouverture port");
        Tcomm_dm5e liaison;
        liaison.ouvre_port_dm5e();
        EXPECT_FALSE(liaison.port_ouvert());
        // Polling and commanding a link that did not open are allowed: the command returns false,
        // only the opening's box is announced, and the light stays off instead of turning red.
        liaison.lit_port_dm5e();
        EXPECT_FALSE(liaison.commande_dm5e("1", Tcomm_dm5e::mode_armement));
        EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::eteint);
    }
}

TEST_F(liaison_dm5e_pty, odometre_debranche_voyant_rouge_et_liaison_fermee)
{
    Tcomm_dm5e liaison;
    liaison.ouvre_port_dm5e();
    // Moving by zero metres still makes the odometer send a frame, which gives the next poll bytes
    // to read.
    odometre.avance(0);
    liaison.lit_port_dm5e();
    EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::vert);
    ligne.raccroche();
    // A hang-up turns the light red at this very poll, without waiting for six empty ones, and
    // closes the link.
    liaison.lit_port_dm5e();
    EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::rouge);
    EXPECT_FALSE(liaison.port_ouvert());
    // The closed link can still be polled and commanded; the command just fails.
    liaison.lit_port_dm5e();
    EXPECT_FALSE(liaison.commande_dm5e("1", Tcomm_dm5e::mode_armement));

    // Plugged in again (here on another line): the link opens anew.
    pseudo_terminal autre_ligne;
    simulateur_odometre autre_odometre{autre_ligne};
    // The same link object is used again: the new path is written first, because the opening reads
    // it.
    reglage(u"port", autre_ligne.chemin());
    liaison.ouvre_port_dm5e();
    ASSERT_TRUE(liaison.port_ouvert());
    autre_odometre.avance(0);
    liaison.lit_port_dm5e();
    EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::vert);
}

TEST_F(liaison_dm5e_pty, ecriture_echouee_rend_le_voyant_rouge)
{
    Tcomm_dm5e liaison;
    liaison.ouvre_port_dm5e();
    odometre.avance(0);
    liaison.lit_port_dm5e();
    // The light must be green beforehand, or the red seen at the end could not be put down to the
    // failed write.
    ASSERT_EQ(liaison.voyant().couleur(), couleur_voyant::vert);
    ligne.raccroche();
    // No poll comes between the hang-up and the command, so it is the write that finds the line
    // lost.
    EXPECT_FALSE(liaison.commande_dm5e("1", Tcomm_dm5e::mode_armement));
    EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::rouge);
}

} // namespace
