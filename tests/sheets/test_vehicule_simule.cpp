// The simulated vehicle of vehicule_simule, read by the real links over pseudo-terminals,
// stepped directly (no real-time wait).

#include "base/cles_ini.h"
#include "base/fichiers_sections.h"
#include "core/u_cotyva.h"
#include "lignes_simulees.h"
#include "platform/fichier_ini.h"
#include "platform/horloge.h"
#include "sheets/liaison_dm5e.h"
#include "sheets/liaison_gps.h"
#include "simulateurs/vehicule_simule.h"
#include "support/base_fabriquee.h"
#include "support/dossier_temporaire.h"

#include <QElapsedTimer>
#include <QLineF>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace {

using geodesie_gps::chaine;

// Returns the shortest distance from p to the polyline through trajet, taking each pair of
// neighbouring points as one segment. With fewer than two points the loop never runs and the
// result stays infinite, so any upper bound checked against it fails instead of passing by
// default.
double distance_au_trajet(QPointF p, const std::vector<QPointF> &trajet)
{
    double meilleure = std::numeric_limits<double>::infinity();
    for (std::size_t k = 1; k < trajet.size(); ++k) {
        const QPointF a = trajet[k - 1], b = trajet[k];
        const QPointF ab = b - a;
        const double carre = QPointF::dotProduct(ab, ab);
        // t is the place of p's projection along the segment, clamped so that the nearest point
        // stays between a and b. For a = (0, 0), b = (10, 0) and p = (15, 3), the raw 1.5 becomes
        // 1 and the distance is taken to b, about 5.83. Two equal points give carre = 0; t = 0
        // then avoids the division and measures to a.
        const double t = carre > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / carre, 0.0, 1.0) : 0.0;
        meilleure = std::min(meilleure, QLineF(p, a + t * ab).length());
    }
    return meilleure;
}

// Runs a fix back through the program's own conversion. The result is dereferenced unchecked, so
// the fix must be one that the conversion accepts for the chain c. The coordinates come back as
// whole metres, which the callers' tolerances have to allow for.
QPoint position_convertie(const fix_gps &fix, chaine c)
{
    return *geodesie_gps::convertit_position_gps(
        {fix.latitude, fix.nord_sud, fix.longitude, fix.est_ouest, fix.altitude}, c);
}

// Round trip: fix_en turns a map point into a fix, and position_convertie must bring it back
// within one metre, with the same chain used both ways.
TEST(vehicule_simule, position_gps_qui_donne_des_metres_voulus_par_chaque_chaine)
{
    struct cas { chaine c; QPointF monde; };
    const cas table[] = {
        {chaine::wgs84, {600123, 2400456}},
        {chaine::wgs84, {150000, 2450000}}, // Brittany: western longitude
        {chaine::europe50, {980000, 1820000}},
        {chaine::wgs84_belge, {152000, 168000}},
    };
    for (const cas &c : table) {
        SCOPED_TRACE(std::to_string(c.monde.x()) + " " + std::to_string(c.monde.y()));
        const auto fix = fix_en(c.monde, c.c);
        // Fatal for the test, because the next line dereferences fix.
        ASSERT_TRUE(fix);
        EXPECT_LE(QLineF(QPointF(position_convertie(*fix, c.c)), c.monde).length(), 1.0);
    }
}

// The vehicle must not move, however much time is stepped, until the odometer link has sent its
// counting command.
TEST(vehicule_simule, attend_au_depart_que_l_odometre_compte)
{
    u_cotyva::remet_a_zero();
    dossier_temporaire dossier;
    // Set before the port is opened, so that the link takes its settings from the temporary folder
    // and not from a real installation.
    u_cotyva::chemin_ini_programme = dossier.chemin("carvolan.ini");
    lignes_simulees lignes;
    const std::vector<QPointF> trajet{{600000, 2400000}, {601000, 2400000}};
    vehicule_simule vehicule(trajet, 36, chaine::wgs84, lignes.odometre, lignes.gps);
    Tcomm_dm5e odometre;
    odometre.ouvre_port_dm5e();
    ASSERT_TRUE(odometre.port_ouvert());
    for (int tour = 0; tour < 5; ++tour)
        vehicule.pas(1.0);
    EXPECT_EQ(vehicule.parcouru(), 0.0);
    EXPECT_EQ(vehicule.position(), trajet.front());

    // The command travels over the simulated line and is picked up by the next step. 36 km/h is 10
    // m/s, so one step of 1 s must then give exactly 10 m.
    ASSERT_TRUE(odometre.commande_dm5e("0", Tcomm_dm5e::mode_comptage));
    vehicule.pas(1.0);
    EXPECT_DOUBLE_EQ(vehicule.parcouru(), 10.0);
    // The state in u_cotyva is global to the process; resetting it keeps this test's readings and
    // ini path from reaching the next one.
    u_cotyva::remet_a_zero();
}

TEST(vehicule_simule, les_liaisons_lisent_le_vehicule_qui_roule_le_long_de_la_voie)
{
    u_cotyva::remet_a_zero();
    base_fabriquee base;
    QByteArray voie, feuille;
    // Takes the street and sheet of the first section found. Returning false from the callback
    // ends the walk there, and such an early stop is not reported as an error.
    ASSERT_FALSE(parcourt_sections(base.dossier_annee(), false,
                                   [&](qint64, std::span<const enreg_section> s, std::span<const enreg_commentaire>) {
                                       voie = s.front().voie.octets().toByteArray();
                                       feuille = s.front().feuille.octets().toByteArray();
                                       return false;
                                   }));
    std::vector<QPointF> trajet;
    // lit_trajet fills its last argument and gives back a value that tests false on success, or
    // the error text on failure, as the unknown street ZZZZZ shows below.
    ASSERT_FALSE(lit_trajet(base.dossier_annee(), voie, feuille, trajet));
    ASSERT_GE(trajet.size(), 2u);
    EXPECT_EQ(lit_trajet(base.dossier_annee(), "ZZZZZ", {}, trajet),
              QStringLiteral("Aucune section de la voie ZZZZZ dans sections.dat."));
    // Read again, so that the rest of the test does not depend on what the failed call left in
    // trajet.
    ASSERT_FALSE(lit_trajet(base.dossier_annee(), voie, feuille, trajet));

    dossier_temporaire dossier;
    u_cotyva::chemin_ini_programme = dossier.chemin("carvolan.ini");
    lignes_simulees lignes;
    vehicule_simule vehicule(trajet, 36, chaine::wgs84, lignes.odometre, lignes.gps);
    Tcomm_dm5e odometre;
    odometre.ouvre_port_dm5e();
    tcomm_gps gps;
    gps.ouvre_port_gps();
    ASSERT_TRUE(odometre.port_ouvert() && gps.port_ouvert());
    // Counting starts from 100 and not 0, which shows that the preset is carried into every later
    // reading.
    ASSERT_TRUE(odometre.commande_dm5e("100", Tcomm_dm5e::mode_comptage));

    // One simulation step, then one read of each link. The vehicle has to move first, since both
    // readings are compared with its position after the step. The odometer gives whole metres,
    // hence the truncation of parcouru().
    const auto roule = [&](double secondes) {
        vehicule.pas(secondes);
        odometre.lit_port_dm5e();
        gps.lit_port_gps();
        EXPECT_EQ(u_cotyva::lecture_odometre.toInt(), 100 + int(vehicule.parcouru()));
        EXPECT_LE(distance_au_trajet(QPointF(u_cotyva::x_gps, u_cotyva::y_gps), trajet), 2.0)
            << u_cotyva::x_gps << " " << u_cotyva::y_gps;
    };
    // Ten steps of 0.2 s at 10 m/s make 20 m, which added to the preset of 100 reads as "000120".
    for (int tour = 0; tour < 10; ++tour)
        roule(0.2);
    EXPECT_EQ(u_cotyva::lecture_odometre, "000120");
    // Steps of 5 s cover 50 m each, so the last one would usually overshoot; the equality below
    // requires the vehicle to stop exactly at the end of the path.
    while (!vehicule.arrive())
        roule(5);
    EXPECT_EQ(vehicule.parcouru(), vehicule.longueur());
    EXPECT_LE(QLineF(QPointF(u_cotyva::x_gps, u_cotyva::y_gps), trajet.back()).length(), 1.5);
    EXPECT_EQ(odometre.voyant().couleur(), liaison_serie::couleur_voyant::vert);
    EXPECT_EQ(gps.voyant().couleur(), liaison_serie::couleur_voyant::vert);

    u_cotyva::remet_a_zero();
}

// The program itself with --gps-seul, read by the real GPS link: the vehicle waits at the
// start until a line is typed on its input (the mode "GPS seul" never tells the odometer to
// count), then drives off.
TEST(vehicule_simule, en_gps_seul_part_quand_on_appuie_sur_entree)
{
    u_cotyva::remet_a_zero();
    base_fabriquee base;
    QByteArray voie;
    ASSERT_FALSE(parcourt_sections(base.dossier_annee(), false,
                                   [&](qint64, std::span<const enreg_section> s, std::span<const enreg_commentaire>) {
                                       voie = s.front().voie.octets().toByteArray();
                                       return false;
                                   }));
    QProcess simulateur;
    simulateur.start(QStringLiteral(VEHICULE_SIMULE),
                     {base.dossier_annee(), QString::fromLatin1(voie), QStringLiteral("72"), QStringLiteral("--gps-seul")});
    ASSERT_TRUE(simulateur.waitForStarted());
    // The lines for carvolan.ini name the GPS port.
    QString annonce;
    // The \s* also crosses line ends, so the section name and its key may stand on separate lines.
    // Group 1 is the port name.
    static const QRegularExpression port_gps(QStringLiteral("\\[GPS\\]\\s*port=(\\S+)"));
    QRegularExpressionMatch m = port_gps.match(annonce);
    QElapsedTimer attente;
    attente.start();
    // Output can arrive in pieces, so it is accumulated and the whole text matched again each
    // time, for 10 s at most.
    while (!m.hasMatch() && attente.elapsed() < 10000) {
        simulateur.waitForReadyRead(200);
        annonce += QString::fromUtf8(simulateur.readAllStandardOutput());
        m = port_gps.match(annonce);
    }
    ASSERT_TRUE(m.hasMatch()) << annonce.toStdString() << simulateur.readAllStandardError().toStdString();
    EXPECT_TRUE(annonce.contains(QStringLiteral("appuyez sur Entrée"))) << annonce.toStdString();

    dossier_temporaire dossier;
    u_cotyva::chemin_ini_programme = dossier.chemin("carvolan.ini");
    // The port announced by the simulator must be in the ini file before ouvre_port_gps() is
    // called.
    ASSERT_TRUE(profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_gps, u"port", m.captured(1)));
    tcomm_gps gps;
    gps.ouvre_port_gps();
    ASSERT_TRUE(gps.port_ouvert());
    // Polls the link every 100 ms for the given time and returns the last position read; 1200 ms
    // makes 12 passes.
    const auto position_apres = [&](int ms) {
        for (int passe = 0; passe < ms / 100; ++passe) {
            QTest::qWait(100);
            gps.lit_port_gps();
        }
        return QPointF(u_cotyva::x_gps, u_cotyva::y_gps);
    };
    const QPointF depart = position_apres(1200);
    // A point still at (0, 0) would mean that no position had been read, and the comparison after
    // it would prove nothing.
    ASSERT_NE(depart, QPointF());
    EXPECT_EQ(position_apres(800), depart) << "waits without the odometer";
    simulateur.write("\n");
    // 72 km/h is 20 m/s, so 1.5 s allows about 30 m; asking for only 10 leaves room for a delay in
    // starting and reading.
    EXPECT_GT(QLineF(position_apres(1500), depart).length(), 10.0) << "drives off at 20 m/s";

    simulateur.terminate();
    EXPECT_TRUE(simulateur.waitForFinished(5000));
    u_cotyva::remet_a_zero();
}

// The program itself in the mode GPS+odomètre, read by both real links: the vehicle drives off
// when the odometer is told to count, stops at the end of the sheet and stays there, both
// devices still answering, until it is stopped: the recording is ended in the program.
TEST(vehicule_simule, au_bout_de_la_voie_s_arrete_et_les_liaisons_parlent_encore)
{
    u_cotyva::remet_a_zero();
    base_fabriquee base;
    // The shortest sheet, so that the drive is short.
    std::map<std::pair<QByteArray, QByteArray>, double> longueurs;
    // Adds up section lengths per street and sheet pair. The callback returns true here so that
    // the walk covers the whole base.
    ASSERT_FALSE(parcourt_sections(base.dossier_annee(), false,
                                   [&](qint64, std::span<const enreg_section> sections, std::span<const enreg_commentaire>) {
                                       for (const enreg_section &s : sections)
                                           longueurs[{s.voie.octets().toByteArray(), s.feuille.octets().toByteArray()}] +=
                                               QLineF(s.x_debut, s.y_debut, s.x_fin, s.y_fin).length();
                                       return true;
                                   }));
    const auto plus_courte = std::min_element(longueurs.begin(), longueurs.end(),
                                              [](const auto &a, const auto &b) { return a.second < b.second; });
    const auto [voie, feuille] = plus_courte->first;
    std::vector<QPointF> trajet;
    ASSERT_FALSE(lit_trajet(base.dossier_annee(), voie, feuille, trajet));
    // Measured along the points the vehicle will follow, since this is the figure compared with
    // the odometer at the end.
    double longueur = 0;
    for (std::size_t k = 1; k < trajet.size(); ++k)
        longueur += QLineF(trajet[k - 1], trajet[k]).length();

    QProcess simulateur;
    simulateur.start(QStringLiteral(VEHICULE_SIMULE), {base.dossier_annee(), QString::fromLatin1(voie), QStringLiteral("200"),
                                                      QStringLiteral("--feuille"), QString::fromLatin1(feuille)});
    ASSERT_TRUE(simulateur.waitForStarted());
    QString annonce;
    // Both ports are captured by a single match, so the wait below ends only once the two sections
    // have been printed, DM5E first.
    static const QRegularExpression ports(QStringLiteral("\\[DM5E\\]\\s*port=(\\S+)\\s*\\[GPS\\]\\s*port=(\\S+)"));
    QRegularExpressionMatch m;
    QElapsedTimer attente;
    attente.start();
    while (!(m = ports.match(annonce)).hasMatch() && attente.elapsed() < 10000) {
        simulateur.waitForReadyRead(200);
        annonce += QString::fromUtf8(simulateur.readAllStandardOutput());
    }
    ASSERT_TRUE(m.hasMatch()) << annonce.toStdString() << simulateur.readAllStandardError().toStdString();

    dossier_temporaire dossier;
    u_cotyva::chemin_ini_programme = dossier.chemin("carvolan.ini");
    ASSERT_TRUE(profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_dm5e, u"port", m.captured(1)));
    ASSERT_TRUE(profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_gps, u"port", m.captured(2)));
    Tcomm_dm5e odometre;
    odometre.ouvre_port_dm5e();
    tcomm_gps gps;
    gps.ouvre_port_gps();
    ASSERT_TRUE(odometre.port_ouvert() && gps.port_ouvert());
    ASSERT_TRUE(odometre.commande_dm5e("0", Tcomm_dm5e::mode_comptage));
    // Keeps both links read while time passes, and drains the simulator's output into annonce so
    // that the arrival message can be seen.
    const auto lit = [&](int ms) {
        for (int passe = 0; passe < ms / 100; ++passe) {
            QTest::qWait(100);
            odometre.lit_port_dm5e();
            gps.lit_port_gps();
            annonce += QString::fromUtf8(simulateur.readAllStandardOutput());
        }
    };
    // At 200 km/h, about 55.6 m/s, the 60 s limit covers some 3.3 km, which is why the shortest
    // sheet was chosen.
    attente.restart();
    while (!annonce.contains(QStringLiteral("Bout de la voie atteint")) && attente.elapsed() < 60000)
        lit(200);
    ASSERT_TRUE(annonce.contains(QStringLiteral("Bout de la voie atteint"))) << annonce.toStdString();

    // Two more seconds of reading after arrival: the process must still be running and both links
    // must still show green.
    lit(2000);
    EXPECT_EQ(simulateur.state(), QProcess::Running) << annonce.toStdString();
    EXPECT_TRUE(annonce.contains(QStringLiteral("« Fin Enreg. »"))) << annonce.toStdString();
    EXPECT_NEAR(u_cotyva::lecture_odometre.toInt(), longueur, 1.0) << "stopped at the end";
    EXPECT_LE(QLineF(QPointF(u_cotyva::x_gps, u_cotyva::y_gps), trajet.back()).length(), 1.5);
    EXPECT_EQ(odometre.voyant().couleur(), liaison_serie::couleur_voyant::vert);
    EXPECT_EQ(gps.voyant().couleur(), liaison_serie::couleur_voyant::vert);

    simulateur.terminate();
    EXPECT_TRUE(simulateur.waitForFinished(5000));
    // A process killed outright by the termination signal would be reported as a crash, so this
    // requires the simulator to handle the signal and exit by itself.
    EXPECT_EQ(simulateur.exitStatus(), QProcess::NormalExit);
    u_cotyva::remet_a_zero();
}

} // namespace
