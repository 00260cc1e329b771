// The GPS link: the sentence rules fed as bytes, the point list of a trace, the distance of
// the GPS-only mode, and the link over a pseudo-terminal with a simulated receiver on its
// other side.

#include "base/cles_ini.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "sheets/geodesie_gps.h"
#include "sheets/liaison_gps.h"
#include "simulateurs/pseudo_terminal.h"
#include "simulateurs/simulateur_gps.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

using liaison_serie::couleur_voyant;

namespace {

QPoint position_de(const fix_gps &fix, geodesie_gps::chaine chaine = geodesie_gps::chaine::wgs84)
{
    return *geodesie_gps::convertit_position_gps(
        {fix.latitude, fix.nord_sud, fix.longitude, fix.est_ouest, fix.altitude}, chaine);
}

// A link open on a pseudo-terminal, the receiver on the other side.
class liaison_gps_pty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        u_cotyva::chemin_ini_programme = dossier.chemin("carvolan.ini");
        ouvre_sur(ligne);
    }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    void reglage(QStringView cle, const QString &valeur)
    {
        ASSERT_TRUE(profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_gps, cle, valeur));
    }
    void ouvre_sur(const pseudo_terminal &pty)
    {
        ASSERT_TRUE(pty.valide());
        reglage(u"port", pty.chemin());
        liaison.ouvre_port_gps();
        ASSERT_TRUE(liaison.port_ouvert());
    }
    // The start of a recording as the recording cycle makes it: one point, at the start.
    void debute_enregistrement(float pk_debut_metres)
    {
        liaison.nombre_points_gps = 1;
        liaison.point_gps_courant.pk_metres = pk_debut_metres;
        u_cotyva::enregistrement_gps = true;
    }
    // One fix at odometer reading `metres`.
    void fix_a(int metres, const fix_gps &fix = {})
    {
        u_cotyva::lecture_odometre = QString::number(metres);
        liaison.recoit(phrase_gga(fix));
    }
    std::vector<float> pk_des_points() const
    {
        std::vector<float> pk;
        for (const enreg_point_gps &p : liaison.points_gps())
            pk.push_back(valeur_de(p.pk_metres));
        return pk;
    }

    dossier_temporaire dossier;
    pseudo_terminal ligne;
    simulateur_gps recepteur{ligne};
    tcomm_gps liaison;
};

// ---- sentences -------------------------------------------------------------------------

TEST_F(liaison_gps_pty, phrases_lues_et_phrases_ecartees)
{
    const fix_gps paris;
    fix_gps autre_altitude;
    autre_altitude.altitude = "142.6";
    fix_gps sans_altitude;
    sans_altitude.altitude = "";
    const QPoint p = position_de(paris);
    const QPoint p_143 = position_de(autre_altitude);
    // 99 and 100 characters before the carriage return, the padding in an unused field.
    QByteArray corps = "GPGGA,123519.00,4851.3960,N,00221.1320,E,1,08,0.9,35.0,M,47.0,M,,";
    corps += QByteArray(95 - corps.size(), 'Z');
    const QByteArray phrase_99 = phrase_nmea(corps);
    const QByteArray phrase_100 = phrase_nmea(corps + 'Z');
    ASSERT_EQ(phrase_99.size(), 99 + 2);
    fix_gps champ_long;
    champ_long.satellites = QByteArray(26, '0');

    struct cas
    {
        const char *quoi;
        QByteArray octets;
        QPoint position; // (0, 0): not converted
        int altitude;
        couleur_voyant voyant;
    };
    const cas table[] = {
        {"$GPGGA", phrase_gga(paris), p, 35, couleur_voyant::eteint},
        {"$GNGGA", phrase_gga(paris, "GNGGA"), p, 35, couleur_voyant::eteint},
        {"sans somme de contrôle", phrase_gga(paris).first(phrase_gga(paris).lastIndexOf('*')) + "\r\n", p,
         35, couleur_voyant::eteint},
        {"altitude vide: la précédente", phrase_gga(autre_altitude) + phrase_gga(sans_altitude), p_143, 143,
         couleur_voyant::eteint},
        {"99 caractères", phrase_99, p, 35, couleur_voyant::eteint},
        {"autre phrase", phrase_nmea("GPRMC,123519.00,A,4851.3960,N,00221.1320,E,022.4,084.4,230394,,"), {}, 0,
         couleur_voyant::eteint},
        {"minuscules", phrase_gga(paris).toLower(), {}, 0, couleur_voyant::rouge},
        {"fix 0", phrase_nmea("GPGGA,123519.00,4851.3960,N,00221.1320,E,0,00,,35.0,M,,M,,"), {}, 35,
         couleur_voyant::rouge},
        {"100 caractères", phrase_100, {}, 0, couleur_voyant::eteint},
        {"somme fausse", phrase_gga(paris).replace("*", "0*"), {}, 0, couleur_voyant::rouge},
        {"somme à un chiffre", phrase_gga(paris).chopped(3) + "\r\n", {}, 0, couleur_voyant::rouge},
        {"champ de 26 caractères", phrase_gga(champ_long), {}, 0, couleur_voyant::rouge},
        {"altitude illisible", phrase_nmea("GPGGA,123519.00,4851.3960,N,00221.1320,E,1,08,0.9,3-5,M,,M,,"), {}, 0,
         couleur_voyant::rouge},
        {"fix illisible", phrase_nmea("GPGGA,123519.00,4851.3960,N,00221.1320,E,X,08,0.9,35.0,M,,M,,"), {}, 0,
         couleur_voyant::rouge},
        {"hémisphère sud", phrase_nmea("GPGGA,123519.00,4851.3960,S,00221.1320,E,1,08,0.9,35.0,M,,M,,"), {}, 35,
         couleur_voyant::rouge},
    };
    for (const cas &c : table) {
        SCOPED_TRACE(c.quoi);
        u_cotyva::x_gps = u_cotyva::y_gps = u_cotyva::altitude_gps = 0;
        // In two polls, the cut anywhere.
        tcomm_gps liaison_cas;
        liaison_cas.recoit(c.octets.first(c.octets.size() / 2));
        liaison_cas.recoit(c.octets.sliced(c.octets.size() / 2));
        EXPECT_EQ(QPoint(u_cotyva::x_gps, u_cotyva::y_gps), c.position);
        EXPECT_EQ(u_cotyva::altitude_gps, c.altitude);
        EXPECT_EQ(liaison_cas.voyant().couleur(), c.voyant);
    }
}

TEST_F(liaison_gps_pty, textes_de_la_derniere_phrase)
{
    fix_gps f;
    f.qualite = "2";
    f.satellites = "11";
    f.hdop = "1.4";
    liaison.recoit(phrase_gga(f));
    f.altitude = "";
    liaison.recoit(phrase_gga(f));
    const champs_gga &c = liaison.derniere_phrase();
    EXPECT_EQ(c.qualite, "2");
    EXPECT_EQ(c.satellites, "11");
    EXPECT_EQ(valeur_de(c.hdop), "1.4");
    EXPECT_EQ(c.altitude, "35.0");
}

// ---- point list ------------------------------------------------------------------------

TEST_F(liaison_gps_pty, points_ajoutes_remplaces_et_retires)
{
    debute_enregistrement(0.0f);
    for (const int m : {0, 10, 20, 30, 40})
        fix_a(m);
    EXPECT_EQ(pk_des_points(), (std::vector<float>{0, 10, 20, 30, 40}));

    // Backwards: the points beyond the reading go, the new one takes the old 10 m place.
    fix_gps ailleurs;
    ailleurs.latitude = "4851.4000";
    fix_a(10, ailleurs);
    EXPECT_EQ(pk_des_points(), (std::vector<float>{0, 10}));
    EXPECT_EQ(valeur_de(liaison.points_gps().back().y), position_de(ailleurs).y());

    // The same reading twice: one point, with the second position.
    fix_gps plus_loin;
    plus_loin.latitude = "4851.4100";
    plus_loin.hdop = "2.5";
    plus_loin.qualite = "2";
    fix_a(10, plus_loin);
    ASSERT_EQ(pk_des_points(), (std::vector<float>{0, 10}));
    const enreg_point_gps dernier = liaison.points_gps().back();
    EXPECT_EQ(valeur_de(dernier.y), position_de(plus_loin).y());
    EXPECT_EQ(valeur_de(dernier.hdop), 2.5f);
    EXPECT_EQ(dernier.qualite, '2');

    // Before the start: one point always remains.
    fix_a(0);
    fix_a(-5);
    EXPECT_EQ(pk_des_points(), (std::vector<float>{-5}));

    // A fix lost records nothing.
    recepteur.emet({}, simulateur_gps::bruit::sans_fix);
    u_cotyva::lecture_odometre = "000050";
    liaison.lit_port_gps();
    EXPECT_EQ(liaison.nombre_points_gps, 1);
}

// Whatever the mode, the list keeps one place free for the point the save adds at the end.
TEST_F(liaison_gps_pty, liste_pleine_garde_une_place)
{
    debute_enregistrement(0.0f);
    liaison.nombre_points_gps = tcomm_gps::nombre_points_max - 1;
    for (const int m : {10, 20, 30})
        fix_a(m);
    EXPECT_EQ(liaison.nombre_points_gps, tcomm_gps::nombre_points_max);
    EXPECT_LT(liaison.nombre_points_gps, int(liaison.tableau_points_gps().size()));
    EXPECT_EQ(valeur_de(liaison.points_gps().back().pk_metres), 30.0f);
}

TEST_F(liaison_gps_pty, distance_du_mode_gps_seul)
{
    u_cotyva::mode_gps_seul = true;
    debute_enregistrement(1250.0f);
    u_cotyva::lecture_odometre = "01250";
    const fix_gps paris;
    const QPoint p = position_de(paris);

    // The first position only starts the distance.
    liaison.recoit(phrase_gga(paris));
    EXPECT_EQ(u_cotyva::lecture_odometre, "01250");
    EXPECT_EQ(u_cotyva::x_gps_precedent, p.x());

    struct cas
    {
        const char *quoi;
        bool feuille;
        QString lecture;
    };
    for (const cas &c : {cas{"feuille à 1.250 km", true, "1337"}, cas{"sans feuille", false, "00087"}}) {
        SCOPED_TRACE(c.quoi);
        u_cotyva::tableau_sections.assign(c.feuille ? 1 : 0, enreg_section{});
        if (c.feuille)
            u_cotyva::tableau_sections[0].pk_debut = 1.25f;
        u_cotyva::feuille_chargee = c.feuille;
        u_cotyva::distance_gps = 0.0;
        u_cotyva::x_gps_precedent = p.x() - 87.4;
        u_cotyva::y_gps_precedent = p.y();
        liaison.recoit(phrase_gga(paris));
        EXPECT_NEAR(u_cotyva::distance_gps, 87.4, 1e-6);
        EXPECT_EQ(u_cotyva::texte_distance_gps, "00087");
        EXPECT_EQ(u_cotyva::lecture_odometre, c.lecture);
        EXPECT_EQ(u_cotyva::x_gps_precedent, p.x());
    }
    // Standing still adds nothing.
    liaison.recoit(phrase_gga(paris));
    EXPECT_NEAR(u_cotyva::distance_gps, 87.4, 1e-6);
}

// ---- over a pseudo-terminal ------------------------------------------------------------

TEST_F(liaison_gps_pty, lit_les_phrases_du_recepteur_dans_le_bruit)
{
    using enum simulateur_gps::bruit;
    debute_enregistrement(0.0f);
    fix_gps fix;
    int metres = 0;
    for (const simulateur_gps::bruit b : {aucun, autres_phrases, octets_casses, somme_fausse, sans_fix, aucun}) {
        fix.latitude = angle_nmea(48.8566 + metres * 1e-5, 2);
        recepteur.emet(fix, b);
        u_cotyva::lecture_odometre = QString::number(metres += 10);
        liaison.lit_port_gps();
        // Bytes came (green), but a sentence dropped for its bytes or its content reddens.
        EXPECT_EQ(liaison.voyant().couleur(),
                  b == aucun || b == autres_phrases ? couleur_voyant::vert : couleur_voyant::rouge);
    }
    // The fixes with a wrong checksum and without fix are not in the trace.
    EXPECT_EQ(pk_des_points(), (std::vector<float>{0, 10, 20, 30, 60}));
    EXPECT_EQ(u_cotyva::y_gps, position_de(fix).y());
    for (int i = 0; i < 6; ++i)
        liaison.lit_port_gps();
    EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::rouge);
}

TEST_F(liaison_gps_pty, geodesie_lue_a_l_ouverture)
{
    struct cas
    {
        const char *texte;
        geodesie_gps::chaine chaine;
    };
    liaison.ferme_port_gps(); // the port opens for one link at a time
    for (const cas &c : {cas{"WGS84(BELGE)", geodesie_gps::chaine::wgs84_belge},
                         cas{"EUROPE50", geodesie_gps::chaine::europe50},
                         cas{"NAD27", geodesie_gps::chaine::wgs84}}) {
        SCOPED_TRACE(c.texte);
        reglage(u"GEODESIE", c.texte);
        tcomm_gps l;
        l.ouvre_port_gps();
        EXPECT_EQ(l.geodesie(), c.chaine);
    }
}

TEST_F(liaison_gps_pty, port_absent_voyant_rouge)
{
    reglage(u"port", dossier.ecrit("pas_un_port", "$GPGGA"));
    boites_scriptees boites;
    boites.attend(boites::genre::avertissement, "ERREUR GPS : Ouverture port");
    tcomm_gps l;
    l.ouvre_port_gps();
    EXPECT_FALSE(l.port_ouvert());
    EXPECT_EQ(l.voyant().couleur(), couleur_voyant::rouge);
    l.lit_port_gps();
}

// The receiver unplugged in the middle of a recording: the lamp turns red, the port closes,
// the points stay; plugged in again, the link opens and goes on with them.
TEST_F(liaison_gps_pty, recepteur_debranche_puis_rebranche)
{
    debute_enregistrement(0.0f);
    u_cotyva::lecture_odometre = "10";
    recepteur.emet(fix_gps{});
    liaison.lit_port_gps();
    ASSERT_EQ(pk_des_points(), (std::vector<float>{0, 10}));

    ligne.raccroche();
    liaison.lit_port_gps();
    EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::rouge);
    EXPECT_FALSE(liaison.port_ouvert());
    liaison.lit_port_gps();

    pseudo_terminal autre_ligne;
    simulateur_gps autre_recepteur{autre_ligne};
    ouvre_sur(autre_ligne);
    u_cotyva::enregistrement_gps = true;
    u_cotyva::lecture_odometre = "20";
    autre_recepteur.emet(fix_gps{});
    liaison.lit_port_gps();
    EXPECT_EQ(liaison.voyant().couleur(), couleur_voyant::vert);
    EXPECT_EQ(pk_des_points(), (std::vector<float>{0, 10, 20}));

    liaison.ferme_port_gps();
    EXPECT_TRUE(liaison.tableau_points_gps().empty());
}

} // namespace
