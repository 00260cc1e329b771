/*
 * Checks the summary of road states, which spreads section lengths and surfaces over a matrix of
 * category, surface state and structure state. REQUETE_SYNTHESE fills the matrix and sets apart
 * the length of incomplete sections, calcule_valeurs then turns a copy of it into the values of
 * one view, and the title, text and block functions are checked on plain numbers. The last two
 * tests follow the incomplete sections on to carvolan.csv and through the dialog that asks whether
 * to show them.
 */
#include "queries/synthese_etats.h"

#include "core/u_cotyva.h"
#include "fixture_requetes.h"
#include "queries/D_synthe.h"
#include "support/boites_scriptees.h"
#include "support/lanceur_enregistreur.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

using namespace fixture_requetes;

namespace {

// Network, surface state (position 3) and structure state (position 6) in code_etats.
QByteArray etats_chaussee(char reseau, char surface, char structure)
{
    // Positions count from 1, so 3 and 6 are bytes 2 and 5; the bytes are replaced in place to
    // keep the length of the code.
    QByteArray e = "1000000000000000      00000";
    e[0] = reseau;
    e[2] = surface;
    e[5] = structure;
    return e;
}

section_essai section(char reseau, char surface, char structure, double longueur, double surface_m2 = 0.5)
{
    // surface_m2 is in thousands of m², as the m² views below show: 0.25 comes out as 250. The
    // fields not set here keep the fixture's defaults.
    section_essai s;
    s.etats = etats_chaussee(reseau, surface, structure);
    s.longueur = longueur;
    s.surface = surface_m2;
    return s;
}

QString dossier(const requete_essai &r)
{
    return r.annee.dossier.chemin() + QStringLiteral("/2020/");
}

} // namespace

// Which sections fill a cell, which are incomplete and which are left out.
TEST(synthese_etats, cellules_incomplets_et_exclus)
{
    struct Cas
    {
        const char *sonde;
        section_essai s;
        int cellule[3];      // category, surface, structure; 0: none
        bool incomplet;
    };
    // In networks 1 to 4 a state of 0 makes the section incomplete and it fills no cell. Network 5
    // and a state above 4 are neither counted nor reported as incomplete.
    const Cas cas[] = {
        {"complet", section('2', '3', '4', 0.25, 1.5), {2, 3, 4}, false},
        {"structure non relevée", section('1', '2', '0', 0.5), {0, 0, 0}, true},
        {"deux états non relevés", section('4', '0', '0', 0.125), {0, 0, 0}, true},
        {"réseau 5 ignoré", section('5', '0', '0', 1.0), {0, 0, 0}, false},
        {"état au-delà de 4", section('3', '5', '1', 1.0), {0, 0, 0}, false},
    };
    for (const Cas &c : cas) {
        requete_essai r({c.s});
        resultat_synthese res;
        ASSERT_EQ(REQUETE_SYNTHESE({}, dossier(r), r.liste, res), std::nullopt) << c.sonde;
        // Summed over the whole matrix, so that a section also counted in a wrong cell would show.
        double longueur = 0.0;
        for (const auto &cat : res.matrice)
            for (const auto &ligne : cat)
                for (const cellule_synthese &cellule : ligne)
                    longueur += cellule.longueur;
        ATTEND_PROCHE(res.longueur_incomplete, c.incomplet ? c.s.longueur : 0.0) << c.sonde;
        if (c.cellule[0] == 0) {
            EXPECT_EQ(longueur, 0.0) << c.sonde;
            continue;
        }
        const cellule_synthese &cellule =
            res.matrice[std::size_t(c.cellule[0] - 1)][std::size_t(c.cellule[1] - 1)][std::size_t(c.cellule[2] - 1)];
        ATTEND_PROCHE(cellule.longueur, c.s.longueur) << c.sonde;
        ATTEND_PROCHE(longueur, c.s.longueur) << c.sonde;
        EXPECT_EQ(cellule.surface, c.s.surface) << c.sonde;
    }
}

// The commune and road filters; a section list that does not match the file is refused.
TEST(synthese_etats, filtres_et_liste_desaccordee)
{
    // Each subset of 0.1, 0.2 and 0.4 has its own sum, so the length tells which sections passed:
    // the last filter's 0.1 needs commune and road together, VC1 alone giving 0.3.
    std::vector<section_essai> s{section('1', '1', '1', 0.1), section('1', '1', '1', 0.2),
                                 section('1', '1', '1', 0.4)};
    s[1].insee = "002";
    s[2].voie = "VC2";
    requete_essai r(s);
    const auto longueur = [&](const filtre_synthese &f) {
        resultat_synthese res;
        EXPECT_EQ(REQUETE_SYNTHESE(f, dossier(r), r.liste, res), std::nullopt);
        return res.matrice[0][0][0].longueur;
    };
    ATTEND_PROCHE(longueur({}), 0.7);
    ATTEND_PROCHE(longueur({2, true, {}}), 0.2);
    ATTEND_PROCHE(longueur({0, false, "VC2"}), 0.4);
    ATTEND_PROCHE(longueur({1, false, "VC1"}), 0.1);

    r.liste.noeuds.pop_back();
    resultat_synthese res;
    // A marker: on refusal the caller's result has to stay as it was.
    res.longueur_incomplete = 9.0;
    EXPECT_NE(REQUETE_SYNTHESE({}, dossier(r), r.liste, res), std::nullopt);
    EXPECT_EQ(res.longueur_incomplete, 9.0);
}

// View 1 gives each category with sections 100 in all, and 0 (not NaN) to the empty ones;
// views 3 and 4 are km and m² over everything.
TEST(synthese_etats, vues)
{
    requete_essai r({section('1', '1', '1', 0.3, 2.0), section('1', '2', '3', 0.1, 1.0),
                     section('2', '4', '4', 0.6, 0.25)});
    resultat_synthese res;
    ASSERT_EQ(REQUETE_SYNTHESE({}, dossier(r), r.liste, res), std::nullopt);
    for (const std::int32_t vue : {vue_synthese::pourcent_km, vue_synthese::pourcent_m2}) {
        matrice_synthese_t m = res.matrice;
        // The value returned is the largest of the cells: 100 because category 2 has a single
        // section, and 2000 in the m² view below.
        EXPECT_NEAR(calcule_valeurs(m, vue), 100.0, 1e-9);
        for (int c = 0; c < 4; ++c) {
            double somme = 0.0;
            for (const auto &ligne : m[std::size_t(c)])
                for (const cellule_synthese &cellule : ligne) {
                    EXPECT_FALSE(std::isnan(cellule.valeur)) << vue << ' ' << c;
                    somme += cellule.valeur;
                }
            // Categories 3 and 4 have no section; dividing by their zero total would give NaN.
            EXPECT_NEAR(somme, c < 2 ? 100.0 : 0.0, 1e-9) << vue << ' ' << c;
        }
    }
    matrice_synthese_t m = res.matrice;
    EXPECT_NEAR(calcule_valeurs(m, vue_synthese::pourcent_km), 100.0, 1e-9);
    // 0.3 km of the category's 0.4.
    EXPECT_NEAR(m[0][0][0].valeur, 75.0, 1e-9);
    EXPECT_NEAR(calcule_valeurs(m, vue_synthese::m2), 2000.0, 1e-9);
    EXPECT_NEAR(m[1][3][3].valeur, 250.0, 1e-9);
    EXPECT_FALSE(m[2][0][0].affiche);
    EXPECT_NEAR(total_synthese(m, vue_synthese::km), 1.0, 1e-9);

    matrice_synthese_t vide{};
    EXPECT_EQ(calcule_valeurs(vide, vue_synthese::pourcent_km), 0.0);
    // Totals come in km or thousands of m²; the m² titles multiply by 1000, so 1.5 reads 1
    // 500.000.
    EXPECT_EQ(titre_synthese(vue_synthese::km, 1234.5),
              QStringLiteral("Synthèse générale : Répartition en km (toutes catégories) (total= 1 234.500 Km)"));
    EXPECT_EQ(titre_synthese(vue_synthese::pourcent_m2, 1.5),
              QStringLiteral("Synthèse générale : Pourcentage de m2 par catégorie (total= 1 500.000 m2)"));
    // The total keeps 8 significant digits, then its 3 decimals.
    EXPECT_EQ(titre_synthese(vue_synthese::m2, 12345.6789),
              QStringLiteral("Synthèse générale : Répartition en m2 (toutes catégories) (total= 12 345 679.000 m2)"));
    EXPECT_EQ(titre_synthese(vue_synthese::pourcent_km, 123456.78951),
              QStringLiteral("Synthèse générale : Pourcentage de km par catégorie (total= 123 456.790 Km)"));
    // Rounding to 8 digits carries into a sixth digit before the point, and the thousands are
    // grouped after that.
    EXPECT_EQ(titre_synthese(vue_synthese::km, 99999.9996),
              QStringLiteral("Synthèse générale : Répartition en km (toutes catégories) (total= 100 000.000 Km)"));
}

TEST(synthese_etats, textes_des_valeurs)
{
    struct Cas { double valeur; std::int32_t vue; const char *attendu; };
    // Percentages round halves up: 7.25 gives 7.3 with one decimal, 42.5 gives 43 with none.
    // Kilometres keep their decimals here, m² lose them.
    const Cas cas[] = {
        {7.25, vue_synthese::km, "7.25"},   {42.5, vue_synthese::km, "42.5"},
        {120.4, vue_synthese::m2, "120"},   {7.25, vue_synthese::pourcent_km, "7.3%"},
        {42.5, vue_synthese::pourcent_m2, "43%"}, {100.0, vue_synthese::pourcent_km, "100%"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(texte_valeur_synthese(c.valeur, c.vue), QString::fromUtf8(c.attendu)) << c.valeur;
    // Kilometres in, metres out: 1234.5678 km is 1 234 567.8 ml.
    EXPECT_EQ(message_incomplets(1234.5678),
              QStringLiteral("1 234 568 ml états chaussée incomplets\nVoulez vous les voir ?"));
}

// The block of a cell: front rectangle inside the cell, moved up and right by the depth.
TEST(synthese_etats, geometrie_des_blocs)
{
    const auto p = contour_bloc(QRect(10, 20, 58, 45), 50.0, 17.0 / 100.0);
    // d = round(8.5) = 8, halves to even.
    EXPECT_EQ(p[0], QPoint(11, 36));
    EXPECT_EQ(p[2], QPoint(51, 63));
    // The back face is the front one moved by (8, -8): (11, 36) gives (19, 28) and (51, 63) gives
    // (59, 55).
    EXPECT_EQ(p[5], QPoint(19, 28));
    EXPECT_EQ(p[7], QPoint(59, 55));
    EXPECT_EQ(p[12], p[6]);
    EXPECT_EQ(p[18], p[7]);
    // 100 x 2.55 is slightly under 255 in doubles, so truncating would give 254.
    EXPECT_EQ(teinte_bloc(100.0, 2.55), 255);
    EXPECT_EQ(teinte_bloc(0.0, 0.0), 0);
}

// carvolan.csv: exact bytes, and what a CSV reader makes of them, formula-like and
// separator-holding codes included.
TEST(synthese_etats, fichier_csv)
{
    // Four sections, three rows: the first lacks one state, the second lacks both and gets a row
    // for each, the third is complete and the fourth is of network 5.
    std::vector<section_essai> s{section('1', '2', '0', 0.1), section('1', '0', '0', 0.1),
                                 section('1', '1', '1', 0.1), section('5', '0', '0', 0.1)};
    s[0].pk_debut = 1.25f;
    s[0].pk_fin = 12.5f;
    // The leading = takes an apostrophe so that a spreadsheet reads text and not a formula; the
    // semicolon and the quote force quoting, with the inner quote doubled.
    s[1].voie = "=1;\"A";
    // The literal is split because \xe91 would be read as one hexadecimal escape; 0xE9 is é in
    // Windows-1252.
    s[1].insee = "0\xe9" "1";
    requete_essai r(s);
    ASSERT_EQ(ecrit_incomplets({}, dossier(r)), std::nullopt);
    QFile f(dossier(r) + QStringLiteral("carvolan.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray attendu = "Maitre Ouvrage;voie;km debut;km fin;etat surface;etat structure\r\n"
                               "001;VC1;   1.250;  12.500;;incomplet\r\n"
                               "0\xe9" "1;\"'=1;\"\"A\";   0.000;   0.100;incomplet\r\n"
                               "0\xe9" "1;\"'=1;\"\"A\";   0.000;   0.100;;incomplet\r\n";
    EXPECT_EQ(f.readAll(), attendu);

    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "for r in csv.reader(open(sys.argv[1],encoding='cp1252',newline=''),delimiter=';'):\n"
                                 "    print('|'.join(r))"),
                  f.fileName()});
    ASSERT_TRUE(python.waitForFinished());
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
              QStringLiteral("Maitre Ouvrage|voie|km debut|km fin|etat surface|etat structure\n"
                             "001|VC1|   1.250|  12.500||incomplet\n"
                             "0é1|'=1;\"A|   0.000|   0.100|incomplet\n"
                             "0é1|'=1;\"A|   0.000|   0.100||incomplet\n"));
}

// The question comes once per showing: a recomputation after "Non" asks nothing, a new
// showing asks again, and "Oui" writes carvolan.csv and hands it to the spreadsheet.
TEST(synthese_etats, question_une_fois_par_affichage)
{
    // 0.002 km is the 2 ml of the question, and only the second section reaches the matrix.
    requete_essai r({section('1', '2', '0', 0.002), section('1', '3', '3', 0.2)});
    u_cotyva::liste_sections = r.liste;
    const QString question = QStringLiteral("2 ml états chaussée incomplets\nVoulez vous les voir ?");
    lanceur_enregistreur lanceur;
    {
        boites_scriptees boites;
        // The answer is scripted before the window shows, because the question comes up while
        // qWait runs the event loop.
        boites.attend(boites::genre::question, question, boites::reponse::non);
        Tdialogue_synthese d;
        d.show();
        QTest::qWait(20);
        EXPECT_NEAR(d.synthese.matrice[0][2][2].longueur, 0.2, 1e-9);
        d.LisTE_communesClick();
        d.SpeedButton_le_typeClick(vue_synthese::km);
        d.hide();
        d.show();
        boites.attend(boites::genre::question, question, boites::reponse::oui);
        QTest::qWait(20);
        // The km view chosen before hiding is still in force, and the total leaves the incomplete
        // 2 m out.
        EXPECT_EQ(d.windowTitle(),
                  QStringLiteral("Synthèse générale : Répartition en km (toutes catégories) (total= 0.200 Km)"));
    }
    // One launch in all, whether it went through a URL or a program: "Non" must start nothing.
    ASSERT_EQ(lanceur.urls.size() + lanceur.programmes.size(), 1u);
    EXPECT_TRUE(QFile::exists(dossier(r) + QStringLiteral("carvolan.csv")));
}
