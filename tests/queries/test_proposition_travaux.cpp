/*
 * Checks the works proposal on small sets of sections: priority notes, grouping into zones,
 * ranking, spreading over years, then the budget.csv and legend of a whole run. `essai` holds the
 * same sections as records, as list nodes and as sections.dat, under one index. The test of the
 * years calls the steps one by one, ranking the zones before years are given to them. The last
 * tests go through `propose`, which works from the written file and reports a failure by a filled
 * optional.
 */
#include "queries/proposition_travaux.h"

#include "core/u_cotyva.h"
#include "platform/texte_windows.h"
#include "support/annee_ouverte.h"
#include "support/octets_enreg.h"
#include "support/processus_fils.h"
#include "support/champ_packe.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// One section: what the proposal reads of it.
struct troncon
{
    // The defaults describe 100 m in state 4/4, whose note of 15 is the highest, so a test names
    // only the fields it varies.
    float pk_debut = 0.0f;
    float pk_fin = 0.1f;
    char surface = '4';   // surface state
    char structure = '4'; // structure state
    double surface_m2 = 1.0; // thousands of m²
    const char *feuille = "01";
    const char *voie = "VC1";
    const char *insee = "001";
    char reseau = '1';
};

// The area is not put in the record: it travels in the list node. The width is the same for every
// section.
enreg_section enreg(const troncon &t)
{
    enreg_section s{};
    s.code_insee.affecte(t.insee);
    s.voie.affecte(t.voie);
    s.feuille.affecte(t.feuille);
    s.largeur = 5.0f;
    s.pk_debut = t.pk_debut;
    s.pk_fin = t.pk_fin;
    EXPECT_TRUE(s.ecrit_longueur_km(double(t.pk_fin) - double(t.pk_debut)));
    // Three positions are set, counted from 0: the network at 0, the surface state at 2 and the
    // structure state at 5.
    QByteArray etats = "1000000000000000      00000";
    etats[0] = t.reseau;
    etats[2] = t.surface;
    etats[5] = t.structure;
    s.code_etats.affecte(etats);
    return s;
}

// A year 2020 holding the sections, with its section list and generous parameters.
class essai
{
public:
    // Record n, node n and the nth record of sections.dat must be the same section, since they are
    // matched by position. A list longer than the file makes the proposal fail, as the last test
    // shows.
    explicit essai(const std::vector<troncon> &troncons)
    {
        for (std::size_t n = 0; n < troncons.size(); ++n) {
            enregs.push_back(enreg(troncons[n]));
            maillon_section m;
            m.index_enregistrement = std::int32_t(n);
            m.surface = troncons[n].surface_m2;
            liste.noeuds.push_back(m);
        }
        annee.dossier.ecrit(QStringLiteral("2020/sections.dat"), octets_de(enregs));
        p.annee_courante = 2020;
        // Text bounds for the communes kept: "001" lies between them, while "~~~" sorts after
        // "zzz" and is left out.
        p.commune_basse = "!!!";
        p.commune_haute = "zzz";
        // Budgets and lengths are indexed by category less one. ratios_reprofilage keeps its
        // default, under which reprofiling adds no cost: an area of 1.0 in state 4/4 comes to
        // 1000.
        p.budgets = {1e9, 1e9, 1e9, 1e9};
        p.longueurs = {1000.0, 1000.0, 1000.0, 1000.0};
        p.ratios_roulement = {1.0, 1.0, 1.0, 1.0};
        p.frequences_roulement = {15, 15, 15, 15};
        p.frequences_reprofilage = {15, 15, 15, 15};
        p.libelles_reseau = {QStringLiteral("1 ère Catégorie"), QStringLiteral("2 ème Catégorie"),
                             QStringLiteral("3 ème Catégorie"), QStringLiteral("4 ème Catégorie")};
    }

    QString dossier() const { return annee.dossier.chemin() + QStringLiteral("/2020/"); }

    // Feeds the records in order to a zone builder without reading the file. The parameters are
    // taken at the call, so a test changes them first.
    std::vector<zone_travaux> zones() const
    {
        constructeur_zones c(p);
        for (std::size_t n = 0; n < enregs.size(); ++n)
            c.ajoute(enregs[n], liste.noeuds[n], std::int32_t(n));
        return c.zones;
    }

    // An empty result means success: `resultat` is then filled and the nodes of `liste` are
    // recoloured in place.
    std::optional<echec_proposition> propose()
    {
        return propose_travaux(p, dossier(), liste, resultat);
    }

    annee_ouverte annee{0, 0};
    std::vector<enreg_section> enregs;
    t_liste_sections liste;
    parametres_proposition p;
    resultat_proposition resultat;
};

// Start and end records of each zone.
std::vector<std::pair<int, int>> bornes(const std::vector<zone_travaux> &zones)
{
    // Both ends are included: {1, 1} is a zone of one section.
    std::vector<std::pair<int, int>> b;
    for (const zone_travaux &z : zones)
        b.emplace_back(z.premier, z.dernier);
    return b;
}

} // namespace

TEST(proposition_travaux, notes_du_tableau_et_etats_inconnus)
{
    // Indexed by surface state less one, then structure state less one. States 3 and 4 give
    // attendues[2][3] = 13 but 4 and 3 give 14, so the two cannot be swapped.
    const int attendues[4][4] = {{0, 1, 3, 6}, {2, 5, 8, 10}, {4, 9, 12, 13}, {7, 11, 14, 15}};
    for (int su = 1; su <= 4; ++su)
        for (int st = 1; st <= 4; ++st)
            EXPECT_EQ(note_priorite(enreg({.surface = char('0' + su), .structure = char('0' + st)})),
                      attendues[su - 1][st - 1])
                << su << " " << st;
    struct cas { char surface, structure; };
    // States outside '1' to '4' must give 0 and not an index outside the table; '\xE9' is even
    // negative where char is signed.
    for (const cas c : {cas{'4', '0'}, cas{'0', '4'}, cas{'5', '4'}, cas{'4', ' '}, cas{'A', '2'}, cas{'\xE9', '3'}})
        EXPECT_EQ(note_priorite(enreg({.surface = c.surface, .structure = c.structure})), 0.0)
            << c.surface << c.structure;
}

TEST(proposition_travaux, zones_construites_en_un_passage)
{
    struct cas
    {
        const char *nom;
        std::vector<troncon> troncons;
        std::vector<std::pair<int, int>> zones;
    };
    // Sections touch only when their PKs are equal: 0.1 against 0.1001 splits. A section left out
    // still counts in the numbering, so the third stays record 2. A heavy section makes the zone
    // it joins heavy: notes 1, 15, 1 give {0, 1}, then {2, 2}.
    const std::vector<cas> tous{
        {"suite exacte", {{0.0f, 0.1f}, {0.1f, 0.2f}}, {{0, 1}}},
        {"PK non jointifs", {{0.0f, 0.1f}, {0.1001f, 0.2f}}, {{0, 0}, {1, 1}}},
        {"deux feuilles", {{0.0f, 0.1f}, {.pk_debut = 0.1f, .pk_fin = 0.2f, .feuille = "02"}}, {{0, 0}, {1, 1}}},
        {"note 0 hors zone", {{0.0f, 0.1f}, {0.1f, 0.2f, '1', '1'}, {0.2f, 0.3f}}, {{0, 0}, {2, 2}}},
        // 3 + 4 = note 13: heavy; then surface 2, structure 1 = note 2 ends it; note 3 continues.
        {"lourde puis note 2", {{0.0f, 0.1f, '3', '4'}, {0.1f, 0.2f, '2', '1'}}, {{0, 0}, {1, 1}}},
        {"lourde puis note 3", {{0.0f, 0.1f, '3', '4'}, {0.1f, 0.2f, '1', '3'}}, {{0, 1}}},
        {"legere puis lourde puis note 1", {{0.0f, 0.1f, '1', '2'}, {0.1f, 0.2f, '4', '4'}, {0.2f, 0.3f, '1', '2'}},
         {{0, 1}, {2, 2}}},
        {"autre commune ignoree", {{0.0f, 0.1f}, {.pk_debut = 0.1f, .pk_fin = 0.2f, .insee = "~~~"}}, {{0, 0}}},
        {"reseaux 5 et 6 ignores", {{.reseau = '5'}, {.reseau = '6'}, {.pk_debut = 0.3f, .pk_fin = 0.4f}}, {{2, 2}}},
    };
    for (const cas &c : tous) {
        essai e(c.troncons);
        EXPECT_EQ(bornes(e.zones()), c.zones) << c.nom;
    }

    // 20 km of category 1 and frequencies 15 and 15: a zone reaches 20 / 16 = 1.25 km.
    std::vector<troncon> longs;
    // After two sections of 0.5 km the zone is 1.0 km long, below 1.25, so the third joins and
    // brings it to 1.5; the fourth then opens a new zone.
    for (int n = 0; n < 4; ++n)
        longs.push_back({0.5f * float(n), 0.5f * float(n + 1)});
    essai e(longs);
    e.p.longueurs[0] = 20.0;
    EXPECT_EQ(bornes(e.zones()), (std::vector<std::pair<int, int>>{{0, 2}, {3, 3}}));

    // Notes 6 and 11, weighted by areas 2.0 and 1.5, add up to 12 + 16.5 = 28.5. The zones are
    // returned by value, so the temporary `essai` may end with this statement.
    const std::vector<zone_travaux> z = essai({{0.0f, 0.1f, '1', '4', 2.0}, {0.1f, 0.3f, '4', '2', 1.5}}).zones();
    ASSERT_EQ(z.size(), 1u);
    EXPECT_FLOAT_EQ(z[0].surface_roulement, 3.5f);
    EXPECT_FLOAT_EQ(z[0].surface_reprofilage, 2.0f); // only structure states above '2'
    EXPECT_FLOAT_EQ(z[0].note_zone, 6 * 2.0f + 11 * 1.5f);
    EXPECT_FLOAT_EQ(valeur_de(z[0].pk_fin), 0.3f);
    // Note 11 leaves the zone light, whereas 13 made one heavy in the cases above.
    EXPECT_FALSE(z[0].lourd);
}

TEST(proposition_travaux, tris_par_echange_et_egalites)
{
    parametres_proposition p;
    p.ratios_roulement = {1.0, 1.0, 1.0, 1.0};
    const auto zone = [](int premier, char categorie, float note) {
        zone_travaux z;
        z.premier = premier;
        z.categorie = categorie;
        z.pk_fin = 1.0f; // one km: the score is the summed note
        z.note_zone = note;
        return z;
    };
    // Scores 1, 3, 1, 3: the exchanges put the second 1 before the first.
    std::vector<zone_travaux> zones{zone(0, '1', 1), zone(1, '1', 3), zone(2, '1', 1), zone(3, '1', 3)};
    // Exchanging on a strictly greater score turns 0 1 2 3 into 1 0 2 3, then into 1 3 2 0. A
    // stable sort would give 1 3 0 2 and fail here.
    classe_zones(p, zones);
    std::vector<int> ordre;
    for (const zone_travaux &z : zones)
        ordre.push_back(z.premier);
    EXPECT_EQ(ordre, (std::vector<int>{1, 3, 2, 0}));

    // Categories first, zones of score 0 dropped, a zone of no length scores 0.
    zones = {zone(0, '2', 5), zone(1, '1', 2), zone(2, '1', 0), zone(3, '2', 7), zone(4, '1', 9)};
    // Its note of 9 would put this zone first in category 1; without length it is dropped like
    // zone 2.
    zones[4].pk_fin = 0.0f;
    classe_zones(p, zones);
    ordre.clear();
    for (const zone_travaux &z : zones)
        ordre.push_back(z.premier);
    EXPECT_EQ(ordre, (std::vector<int>{1, 3, 0}));
}

TEST(proposition_travaux, annees_reparties_par_categorie)
{
    // Zone A: one section costing 3000; zone B: four sections of 1000 each; zone C (category 2,
    // budget 0) gets no year; zone D: one section of 5000.
    essai e({{0.0f, 0.1f, '4', '2', 3.0},
             {.pk_debut = 0.0f, .pk_fin = 0.1f, .surface = '3', .structure = '2', .surface_m2 = 1.0, .feuille = "02"},
             {.pk_debut = 0.1f, .pk_fin = 0.2f, .surface = '3', .structure = '2', .surface_m2 = 1.0, .feuille = "02"},
             {.pk_debut = 0.2f, .pk_fin = 0.3f, .surface = '3', .structure = '2', .surface_m2 = 1.0, .feuille = "02"},
             {.pk_debut = 0.3f, .pk_fin = 0.4f, .surface = '3', .structure = '2', .surface_m2 = 1.0, .feuille = "02"},
             {.surface = '2', .structure = '1', .feuille = "03", .reseau = '2'},
             {.pk_debut = 0.0f, .pk_fin = 0.1f, .surface = '1', .structure = '2', .surface_m2 = 5.0, .feuille = "04"}});
    e.p.budgets = {5000.0, 0.0, 1.0, 1.0};
    std::vector<zone_travaux> zones = e.zones();
    // Still in record order: A, B, C, D. The ranking then moves D ahead of C, whose category comes
    // later.
    ASSERT_EQ(zones.size(), 4u);
    classe_zones(e.p, zones);
    // Scores: A 11 x 3 / 0.1, B 9, D 1 x 5 / 0.1: A, B, D in category 1, C after.
    ASSERT_EQ(bornes(zones), (std::vector<std::pair<int, int>>{{0, 0}, {1, 4}, {6, 6}, {5, 5}}));
    // Supplies records by index from memory instead of sections.dat. The reader refers to the
    // `essai` it was given, which must outlive it.
    const auto lecture = [](const essai &x) -> lecture_section {
        return [&x](std::int32_t i) { return std::optional<enreg_section>(x.enregs[std::size_t(i)]); };
    };
    // Zones are cut in place: the vector goes from four entries to five, so references into it
    // must not be kept across the call.
    ASSERT_TRUE(repartit_annees(e.p, e.liste, lecture(e), zones));
    // A (3000), then B cut 2 + 2: 3000 + 2000 fit 5000 and the rest (2000) opens 2022
    // whole; D, a single section, joins 2022 though it goes beyond the budget.
    ASSERT_EQ(bornes(zones), (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {3, 4}, {6, 6}, {5, 5}}));
    const auto annees = [](const std::vector<zone_travaux> &z) {
        std::vector<int> a;
        for (const zone_travaux &zone : z)
            a.push_back(zone.annee);
        return a;
    };
    // 2021 takes 3000 + 2000 = 5000, exactly the budget. 2022 takes 2000 + 5000 = 7000. Year 0
    // marks a zone that gets no works.
    EXPECT_EQ(annees(zones), (std::vector<int>{2021, 2021, 2022, 2022, 0}));
    // Each half of B is costed from its own two sections and takes its PKs from them: the second
    // starts at record 3, hence 0.2.
    EXPECT_FLOAT_EQ(zones[1].cout, 2000.0f);
    EXPECT_FLOAT_EQ(zones[2].cout, 2000.0f);
    EXPECT_FLOAT_EQ(valeur_de(zones[2].pk_debut), 0.2f);
    EXPECT_FLOAT_EQ(valeur_de(zones[2].pk_fin), 0.4f);

    // X (two sections, 18000) is first in its year and taken whole; Y, one section, joins
    // it; Z does not fit even by its first section and moves whole to the next year.
    essai f({{0.0f, 0.1f, '4', '4', 9.0}, {0.1f, 0.2f, '4', '4', 9.0},
             {.surface = '4', .structure = '4', .surface_m2 = 9.0, .feuille = "02"},
             {.surface = '1', .structure = '2', .feuille = "03"},
             {.pk_debut = 0.1f, .pk_fin = 0.2f, .surface = '1', .structure = '2', .feuille = "03"}});
    // With 1000 a year, X spends 18000 and Y 9000 more, both in 2021. The first section of Z costs
    // 1000 and no longer fits, so Z goes uncut to 2022 although its 2000 exceed that budget too.
    f.p.budgets = {1000.0, 0.0, 0.0, 0.0};
    zones = f.zones();
    classe_zones(f.p, zones);
    ASSERT_TRUE(repartit_annees(f.p, f.liste, lecture(f), zones));
    EXPECT_EQ(bornes(zones), (std::vector<std::pair<int, int>>{{0, 1}, {2, 2}, {3, 4}}));
    EXPECT_EQ(annees(zones), (std::vector<int>{2021, 2021, 2022}));
}

TEST(proposition_travaux, budget_csv_octets_exacts_et_lu_par_python)
{
    // The first two sections touch and make one zone: 4/4 opens it heavy and 3/1, note 4,
    // continues it. The accented road name is given as a Windows-1252 byte, the encoding expected
    // in the file.
    essai e({{0.0f, 0.25f, '4', '4', 1.25}, {0.25f, 0.5f, '3', '1', 0.5},
             {.pk_debut = 1.5f, .pk_fin = 2.0f, .surface = '2', .structure = '3', .surface_m2 = 2.0, .feuille = "02",
              .voie = "RT\xE9"}});
    e.p.ratios_reprofilage = {2.0, 2.0, 2.0, 2.0};
    ASSERT_FALSE(e.propose());
    // Opened without the Text flag, so that the line ends are read as stored.
    const QByteArray octets = [&] {
        QFile f(e.dossier() + QStringLiteral("budget.csv"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    // Zone 1: surface 1.75, reprofiling 1.25, cost (1.75 + 2 x 1.25) x 1000 = 4250, score
    // (15 x 1.25 + 4 x 0.5) / 0.5 = 41.5. Zone 2: 2.0, 2.0, 6000, score 8 x 2 / 0.5 = 32.
    const QByteArray attendu =
        texte_windows::encode(QStringLiteral(
            "INSEE;VOIE;N° Feuille;PK début;PK Fin;Longueur(KM);Largeur(moyenne);Surface Roulement (m²);"
            "Surface Reprofilage (m²);Catégorie;Coût;Année Travaux;(reservé);(reservé);Note Travaux/m\r\n"
            "001;VC1;01;0.000;0.500;0.500;3.5; 1.75000000000000E+0003; 1.25000000000000E+0003;1 ére;"
            " 4.25000000000000E+0003;2021;0;1;  41.500;1\r\n"
            "001;RTé;02;1.500;2.000;0.500;4.0; 2.00000000000000E+0003; 2.00000000000000E+0003;1 ére;"
            " 6.00000000000000E+0003;2021;2;2;  32.000;0\r\n"))
            .value();
    // The average width is area over length, not the 5.0 of the records: 1750 m² / 500 m = 3.5 and
    // 2000 / 500 = 4.0. Comparing bytes also pins the padding and the CRLF.
    EXPECT_EQ(octets, attendu);

    QProcess python;
    // A second reader, independent of this code, splits the file on semicolons; newline='' leaves
    // the CRLF to its csv module. Data rows have 16 fields against 15 headings, and float()
    // accepts the space before the cost.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "rows=list(csv.reader(open(sys.argv[1],encoding='cp1252',newline=''),delimiter=';'))\n"
                                 "print(len(rows), len(rows[0]), len(rows[1]), rows[2][1], rows[1][9], float(rows[1][10]))"),
                  e.dossier() + QStringLiteral("budget.csv")});
    // Also fails when python3 cannot be started.
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              QStringLiteral("3 15 16 RTé 1 ére 4250.0"));
}

TEST(proposition_travaux, six_ans_legende_et_une_annee)
{
    // One section in each of categories 1 and 2, at 1000 each: together they make the 2 000 of the
    // 2021 line.
    std::vector<troncon> troncons{{0.0f, 0.1f}, {.pk_debut = 0.0f, .pk_fin = 0.1f, .feuille = "02", .reseau = '2'}};
    essai e(troncons);
    e.p.couleurs = table_couleurs_defaut();
    e.p.budgets = {1e6, 1e6, 0.0, 0.0};
    ASSERT_FALSE(e.propose());
    // Every zone in 2021 and far below the budgets: six year lines, then the mark.
    EXPECT_EQ(e.resultat.type_requete, type_vue::budget_six_ans);
    EXPECT_EQ(e.resultat.classe_unique, QStringLiteral("Simulation travaux sur 6 ans"));
    EXPECT_EQ(e.resultat.lignes_legende,
              (QStringList{QStringLiteral("Année 2021") + QStringLiteral("2 000").rightJustified(19),
                           QStringLiteral("Année 2022") + QStringLiteral("0").rightJustified(19),
                           QStringLiteral("Année 2023") + QStringLiteral("0").rightJustified(19),
                           QStringLiteral("Année 2024") + QStringLiteral("0").rightJustified(19),
                           QStringLiteral("Année 2025") + QStringLiteral("0").rightJustified(19),
                           QStringLiteral("Année 2026") + QStringLiteral("0").rightJustified(19),
                           QStringLiteral("----------"), QStringLiteral("2021 et plus: estimé < budget")}));
    EXPECT_DOUBLE_EQ(e.resultat.total_general, 2000.0);
    // The first entry of row 34 colours the works of 2021; the one-year view below takes its
    // colour from row 35, at category less one.
    EXPECT_EQ(e.liste.noeuds[0].indice_couleur, table_couleurs_defaut().couleurs[34][0]);

    // One year, category 2 only: category 1's entry becomes a token so that the lines stay
    // in category order.
    e.p.six_ans = false;
    // The second run uses the same `essai`, so it must replace what the first left. Without a
    // budget, category 1 shows 0 and its node, coloured before, goes back to the index without
    // class.
    e.p.budgets = {0.0, 1e6, 0.0, 0.0};
    ASSERT_FALSE(e.propose());
    EXPECT_EQ(e.resultat.type_requete, type_vue::budget_un_an);
    EXPECT_EQ(e.resultat.lignes_legende,
              (QStringList{QStringLiteral("1 ère Catégorie") + QStringLiteral("0").rightJustified(16),
                           QStringLiteral("2 ème Catégorie") + QStringLiteral("1 000").rightJustified(16)}));
    EXPECT_EQ(e.liste.noeuds[0].indice_couleur, index_retenu_sans_classe);
    EXPECT_EQ(e.liste.noeuds[1].indice_couleur, table_couleurs_defaut().couleurs[35][1]);
}

TEST(proposition_travaux, refus_et_echecs_laissent_budget_csv)
{
    // States 1/1 give note 0, so no zone is formed and there is nothing to propose.
    essai e({{0.0f, 0.1f, '1', '1'}});
    const QString csv = e.dossier() + QStringLiteral("budget.csv");
    e.annee.dossier.ecrit(QStringLiteral("2020/budget.csv"), "ancien");
    std::optional<echec_proposition> echec = e.propose();
    ASSERT_TRUE(echec);
    // `refus` separates a refusal from an error such as the mismatch at the end of the test.
    EXPECT_TRUE(echec->refus);
    EXPECT_EQ(echec->message, message_pas_de_donnees);
    EXPECT_EQ(e.liste.noeuds[0].indice_couleur, index_retenu_sans_classe);

    // More zones than the proposal handles.
    std::vector<troncon> beaucoup;
    // Each section ends half a kilometre before the next begins, so none touch and each makes a
    // zone: 2496 in all.
    for (int n = 0; n < 2496; ++n)
        beaucoup.push_back({float(n), float(n) + 0.5f});
    essai f(beaucoup);
    echec = f.propose();
    ASSERT_TRUE(echec);
    EXPECT_EQ(echec->message, message_depassement_zones);

    // sections.dat out of step with the list: an error, nothing written.
    e.liste.noeuds.push_back({});
    // The list now has two nodes for the single record in the file.
    echec = e.propose();
    ASSERT_TRUE(echec);
    EXPECT_FALSE(echec->refus);
    // Read once at the end, the file covers both failures of `e`: the refusal for want of zones
    // and the mismatch.
    QFile f2(csv);
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f2.readAll(), QByteArray("ancien"));
}
