/*
 * Runs the query engine on small generated section files and checks what it leaves: the colour and
 * pen width of the list's nodes, and the totals. A test fills section_essai records, gives them to
 * a fresh requete_essai, builds criteria with criteres(kind, characteristic) and calls lance,
 * which yields std::nullopt on success; the results are then read from liste and resultat. In
 * kinds 0 and 1, slot 70 of the totals is the kept length and slot 71 the kept surface, while the
 * low slots change meaning with the kind. The last test calls the engine directly on the u_cotyva
 * globals, which it fills itself.
 */
#include "queries/moteur_requetes.h"

#include "core/u_cotyva.h"
#include "fixture_requetes.h"

#include <gtest/gtest.h>
#include <vector>

using namespace fixture_requetes;

// Kind 0 on one section: the class it falls into (0: kept, in no class), its colour and pen
// width from the characteristic's legend row, and the class total.
TEST(moteur_requetes, toutes_classes_range_chaque_caracteristique)
{
    // Here classe counts from 1 so that 0 can mean "no class", while the colour rows and the
    // totals are indexed from 0. Class 8 of characteristic 1 is therefore looked up at
    // couleurs[1][7] and totaux[7].
    struct Cas { const char *nom; int k; QByteArray etats; float largeur; int classe; };
    // Positions in this string count from 1: the network at 1, the digit of characteristic 2 at 3,
    // three two-character years at 17, 19 and 21, the two-character company code at 23.
    // etats(text, position) places its text there. The blanks stand for years not filled in, and
    // "00" at 23 for no company.
    const QByteArray base = "1000000000000000      00000";
    // Widths are rounded to hundredths before they are compared. With W = 6, 7.499 becomes 7.50
    // and reaches the W + 1.5 bound, while 7.494 becomes 7.49 and drops to class 3. Two-digit
    // years up to 50 belong to 2000 and after, those from 51 to the 1900s. With Y = 2008, 09 is
    // class 1, 01 is Y - 7 and class 9, and 00, 51 or a blank year end in class 10.
    const Cas cas[] = {
        {"etat 3", 2, etats("3", 3), 5.0f, 3},
        {"etat 0 sans classe", 2, base, 5.0f, 0},
        {"etat 7 au-dela des six", 2, etats("7", 3), 5.0f, 0},
        {"roulement 8", 1, etats("8", 2), 5.0f, 8},
        {"caracteristique 20 en position 25", 20, etats("2", 25), 5.0f, 2},
        {"largeur W+2", 3, base, 8.0f, 1},
        {"largeur W+1.5", 3, base, 7.5f, 2},
        {"largeur arrondie au centieme vers W+1.5", 3, base, 7.499f, 2},
        {"largeur juste sous W+1.5", 3, base, 7.494f, 3},
        {"largeur W", 3, base, 6.0f, 5},
        {"largeur sous W", 3, base, 5.99f, 6},
        {"age 09 apres Y", 16, etats("09", 17), 5.0f, 1},
        {"age 08 = Y", 16, etats("08", 17), 5.0f, 2},
        {"age 01", 17, etats("01", 19), 5.0f, 9},
        {"age 00 = Y-8", 18, etats("00", 21), 5.0f, 10},
        {"age 50 est 2050", 16, etats("50", 17), 5.0f, 1},
        {"age 51 est 1951", 16, etats("51", 17), 5.0f, 10},
        {"age vide", 16, base, 5.0f, 10},
        {"entreprise E3 en classe 2", 19, etats("E3", 23), 5.0f, 2},
        {"entreprise avant la premiere", 19, etats("E1", 23), 5.0f, 0},
        {"classe sans entreprise", 19, etats("00", 23), 5.0f, 0},
    };
    for (const Cas &c : cas) {
        section_essai e;
        e.etats = c.etats;
        e.largeur = c.largeur;
        requete_essai r({e});
        ASSERT_EQ(r.lance(criteres(0, c.k)), std::nullopt) << c.nom;
        const maillon_section &m = r.liste.noeuds[0];
        // A section in no class is still a kept one: it takes its own colour index and a pen of 2,
        // and counts in slots 70 and 71, but adds nothing to total_general.
        if (c.classe == 0) {
            EXPECT_EQ(m.indice_couleur, index_retenu_sans_classe) << c.nom;
            EXPECT_EQ(m.epaisseur_crayon, 2) << c.nom;
        } else {
            EXPECT_EQ(m.indice_couleur, r.couleurs.couleurs[c.k][c.classe - 1]) << c.nom;
            // The expected pen grows with the class, so it also shows which legend entry was used:
            // class 3 must give 12, class 10 must give 19.
            EXPECT_EQ(m.epaisseur_crayon, 10 + c.classe - 1) << c.nom;
            ATTEND_PROCHE(r.resultat.totaux[std::size_t(c.classe - 1)], 0.1) << c.nom;
        }
        ATTEND_PROCHE(r.resultat.totaux[70], 0.1) << c.nom;
        // The surface stays at 0.5 even where the width is 8 (0.1 x 8 would be 0.8), so it comes
        // from the section's own surface and not from length times width.
        ATTEND_PROCHE(r.resultat.totaux[71], 0.5) << c.nom;
        ATTEND_PROCHE(r.resultat.total_general, c.classe == 0 ? 0.0 : 0.1) << c.nom;
    }
}

// The road, network, commune and sheet-selection filters on one file: which sections are
// kept (grey or classed) and which stay silver.
TEST(moteur_requetes, filtres)
{
    // Section 0 keeps the defaults; the others each differ from it in one or two fields that a
    // filter reads, so a wrong index in the result points to the filter concerned.
    std::vector<section_essai> s(8);
    s[1].voie = "VC2";
    s[2].etats = etats("5", 1);                // network 5
    s[3].insee = "002";
    s[4].insee = "003";                        // not in the communes table
    s[5].etats = etats("0", 1);                // network 0: never kept
    s[6].voie = "VC2";
    s[6].etat = 3;
    s[7].etat = 2;

    struct Cas { const char *nom; std::int32_t reseau, commune, voie; QByteArray nom_voie; bool selection;
                 std::vector<int> retenues; };
    // Network 7 takes all networks but 0, network 0 takes 1 to 4, and 5 takes itself alone; a
    // commune or voie of 0 does not filter. With the sheet selection on, the node's etat decides
    // instead of the road name: sections 6 and 7 (etat 3 and 2) are kept, and section 1 is dropped
    // although it is on VC2.
    const Cas cas[] = {
        {"tout", 7, 0, 0, "", false, {0, 1, 2, 3, 4, 6, 7}},
        {"reseaux 1 a 4", 0, 0, 0, "", false, {0, 1, 3, 4, 6, 7}},
        {"reseau 5 seul", 5, 0, 0, "", false, {2}},
        {"commune 2", 7, 2, 0, "", false, {3}},
        {"voie VC2", 7, 0, 1, "VC2", false, {1, 6}},
        {"selection de feuilles", 7, 0, 1, "VC2", true, {6, 7}},
    };
    for (const Cas &c : cas) {
        requete_essai r(s);
        // Characteristic 2 is 0 in all eight sections, so none falls in a class, and a colour
        // other than index_hors_requete simply means "kept".
        criteres_requete q = criteres(0, 2);
        q.reseau = c.reseau;
        q.commune = c.commune;
        q.voie = c.voie;
        q.nom_voie = c.nom_voie;
        q.selection_voies_active = c.selection;
        ASSERT_EQ(r.lance(q), std::nullopt) << c.nom;
        std::vector<int> retenues;
        for (const maillon_section &m : r.liste.noeuds)
            if (m.indice_couleur != index_hors_requete)
                retenues.push_back(m.index_enregistrement);
        EXPECT_EQ(retenues, c.retenues) << c.nom;
        ATTEND_PROCHE(r.resultat.totaux[70], 0.1 * double(c.retenues.size())) << c.nom;
    }
}

// Kind 1: every kept section counts for its commune; a matching one is coloured from row 32
// and counted in its commune's class total, unless its commune is not in the table.
TEST(moteur_requetes, une_classe_par_commune)
{
    std::vector<section_essai> s(5);
    s[0].etats = etats("3", 3);
    s[1].etats = etats("3", 3);
    s[1].insee = "002";
    s[1].longueur = 0.25;
    s[2].insee = "002";
    s[3].etats = etats("3", 3);
    s[3].insee = "003";
    s[4].etats = etats("2", 3);
    requete_essai r(s);
    criteres_requete q = criteres(1, 2);
    q.classe = 2; // digit 3
    ASSERT_EQ(r.lance(q), std::nullopt);

    const std::uint8_t classe = r.couleurs.couleurs[ligne_legende::une_classe][0];
    const std::vector<std::uint8_t> attendues{classe, classe, index_retenu_sans_classe,
                                              index_retenu_sans_classe, index_retenu_sans_classe};
    for (std::size_t n = 0; n < s.size(); ++n)
        EXPECT_EQ(r.liste.noeuds[n].indice_couleur, attendues[n]) << n;
    ATTEND_PROCHE(r.resultat.totaux[0], 0.1);
    ATTEND_PROCHE(r.resultat.totaux[1], 0.25);
    // From slot 72 on comes the kept length per commune, matching or not: 0.1 + 0.1 for the first,
    // 0.25 + 0.1 for the second. Slot 70 also takes section 3, whose commune is unknown: 0.2 +
    // 0.35 + 0.1 = 0.65. total_general is the matching length, 0.1 + 0.25; that it equals slot 73
    // is a coincidence of these figures.
    ATTEND_PROCHE(r.resultat.totaux[72], 0.2);
    ATTEND_PROCHE(r.resultat.totaux[73], 0.35);
    ATTEND_PROCHE(r.resultat.totaux[70], 0.65);
    ATTEND_PROCHE(r.resultat.total_general, 0.35);
}

// Kind 1 on the year classes: the last class (index 9) takes Y - 8 and before.
TEST(moteur_requetes, une_classe_age_et_unite_m2)
{
    // A blank year counts among the oldest, so section 0 matches the last class. 07 is Y - 1,
    // index 2, so section 1 is kept without a class.
    std::vector<section_essai> s(2);
    s[0].etats = etats("  ", 17);
    s[1].etats = etats("07", 17);
    requete_essai r(s);
    criteres_requete q = criteres(1, 16);
    q.classe = 9;
    q.unite = 2;
    ASSERT_EQ(r.lance(q), std::nullopt);
    EXPECT_EQ(r.liste.noeuds[0].indice_couleur, r.couleurs.couleurs[ligne_legende::une_classe][0]);
    EXPECT_EQ(r.liste.noeuds[1].indice_couleur, index_retenu_sans_classe);
    // Square metres: surfaces and lengths alike are multiplied by 1000.
    ATTEND_PROCHE(r.resultat.totaux[0], 500.0);
    // Class and commune slots add surfaces in this unit: one matching section gives 0.5 x 1000,
    // the commune's two give 1000. Slot 70 remains a length, 0.2 x 1000 = 200.
    ATTEND_PROCHE(r.resultat.totaux[72], 1000.0);
    ATTEND_PROCHE(r.resultat.totaux[70], 200.0);
    ATTEND_PROCHE(r.resultat.totaux[71], 1000.0);
    ATTEND_PROCHE(r.resultat.total_general, 500.0);
}

// Kind 2: groups of criteria on one characteristic are ORed, groups are combined by Et/Ou.
TEST(moteur_requetes, criteres_multiples)
{
    // AGE (16) class 1 or 2 with Y = 2008: 2009 and later, or 2008; surface state (2) class 3.
    const std::int32_t age1 = 16 * 6 + 0, age2 = 16 * 6 + 1, etat3 = 2 * 6 + 2, age6 = 16 * 6 + 5;
    std::vector<section_essai> s(5);
    // The inner call sets the year and the outer one lays the surface state over it, so both
    // characteristics sit in one string.
    s[0].etats = etats("3", 3, etats("09", 17));
    s[1].etats = etats("3", 3, etats("08", 17));
    s[2].etats = etats("3", 3, etats("07", 17));
    s[3].etats = etats("1", 3, etats("08", 17));
    s[4].etats = etats("3", 3, etats("04", 17));

    // A criterion is characteristic x 6 + class index: surface state class 3 is 2 x 6 + 2 = 14.
    // With only six classes per characteristic, age class 6 gathers Y - 4 and before, where kind 0
    // goes on to class 10. fin_criteres_multiples closes the list inside the array.
    struct Cas { const char *nom; std::array<std::int32_t, 11> criteres; bool et; std::vector<bool> qualifiees; };
    const Cas cas[] = {
        {"age 1 ou 2, et etat 3", {age1, age2, etat3, fin_criteres_multiples}, true,
         {true, true, false, false, false}},
        {"age 1 ou 2, ou etat 3", {age1, age2, etat3, fin_criteres_multiples}, false,
         {true, true, true, true, true}},
        {"un seul critere, Ou", {etat3, fin_criteres_multiples}, false, {true, true, true, false, true}},
        {"un seul critere, Et", {etat3, fin_criteres_multiples}, true, {true, true, true, false, true}},
        {"age 6 : Y-4 et avant", {age6, fin_criteres_multiples}, true, {false, false, false, false, true}},
    };
    for (const Cas &c : cas) {
        requete_essai r(s);
        criteres_requete q = criteres(2);
        q.criteres_multiples = c.criteres;
        q.et = c.et;
        q.unite = 2; // kind 2 adds lengths even in m², which the end factor then multiplies
        ASSERT_EQ(r.lance(q), std::nullopt) << c.nom;
        double oui = 0.0;
        for (std::size_t n = 0; n < s.size(); ++n) {
            EXPECT_EQ(r.liste.noeuds[n].indice_couleur,
                      c.qualifiees[n] ? r.couleurs.couleurs[ligne_legende::criteres_multiples][0]
                                      : index_retenu_sans_classe) << c.nom << ' ' << n;
            // Each section is 0.1 long, 100 after the factor of 1000. Slot 1 takes the qualified
            // ones and slot 0 the other kept ones, so the two add up to 500.
            oui += c.qualifiees[n] ? 100.0 : 0.0;
        }
        EXPECT_NEAR(r.resultat.totaux[1], oui, 1e-9) << c.nom;
        EXPECT_NEAR(r.resultat.totaux[0], 500.0 - oui, 1e-9) << c.nom;
    }
}

// Kind 4: a section whose length disagrees with the distance between its ends.
TEST(moteur_requetes, anomalies)
{
    struct Cas { const char *nom; double longueur; std::int32_t x2; bool anomalie; };
    // Lengths are in kilometres and x2 in metres. 100 m for 70 m and 10 m for 7 m are both 30%
    // off, but only the first, 30 m apart, is an anomaly, so the proportion alone does not decide.
    // Ends at the same point are flagged from 2 m of length, though not at 1 m.
    const Cas cas[] = {
        {"1 m, extremites confondues", 0.001, 0, false},
        {"2 m, extremites confondues", 0.002, 0, true},
        {"100 m pour 70 m", 0.1, 70, true},
        {"10 m pour 7 m", 0.01, 7, false},
        {"100 m pour 100 m", 0.1, 100, false},
        {"100 m pour 140 m", 0.1, 140, true},
    };
    for (const Cas &c : cas) {
        section_essai e;
        e.longueur = c.longueur;
        e.x2 = c.x2;
        requete_essai r({e});
        ASSERT_EQ(r.lance(criteres(4)), std::nullopt) << c.nom;
        EXPECT_EQ(r.liste.noeuds[0].indice_couleur,
                  c.anomalie ? r.couleurs.couleurs[ligne_legende::anomalies][0] : index_retenu_sans_classe)
            << c.nom;
        ATTEND_PROCHE(r.resultat.totaux[0], c.anomalie ? c.longueur : 0.0) << c.nom;
        ATTEND_PROCHE(r.resultat.totaux[1], c.longueur) << c.nom;
    }
}

// Kind 5: the picked sheet's sections, their length and the PKs of its ends.
TEST(moteur_requetes, feuille_de_route)
{
    std::vector<section_essai> s(4);
    for (std::size_t n = 0; n < s.size(); ++n) {
        s[n].pk_debut = float(n) * 0.1f;
        s[n].pk_fin = float(n + 1) * 0.1f;
    }
    s[2].insee = "002"; // in the sheet, but outside the picked commune
    // debut and fin are record indices, both included, so equal values give a sheet of one
    // section.
    struct Cas { const char *nom; std::int32_t debut, fin; std::vector<bool> dans; double longueur; float pk1, pk2; };
    const Cas cas[] = {
        {"trois sections, une filtree", 1, 3, {false, true, false, true}, 0.2, 0.1f, 0.4f},
        {"une section", 1, 1, {false, true, false, false}, 0.1, 0.1f, 0.2f},
    };
    for (const Cas &c : cas) {
        requete_essai r(s);
        criteres_requete q = criteres(5);
        q.commune = 1;
        q.voie = 1;
        q.nom_voie = "VC1";
        q.debut_feuille = c.debut;
        q.fin_feuille = c.fin;
        ASSERT_EQ(r.lance(q), std::nullopt) << c.nom;
        for (std::size_t n = 0; n < s.size(); ++n)
            EXPECT_EQ(r.liste.noeuds[n].indice_couleur == r.couleurs.couleurs[ligne_legende::feuille_route][0],
                      bool(c.dans[n])) << c.nom << ' ' << n;
        // Section 2 is filtered out, so the length is 0.1 + 0.1 = 0.2. The PKs still run from the
        // start of record 1 to the end of record 3, 0.1 to 0.4, so their difference is not the
        // sheet's length.
        EXPECT_NEAR(r.resultat.totaux[0], c.longueur, 1e-9) << c.nom;
        ATTEND_PROCHE(r.resultat.totaux[1], double(c.pk1)) << c.nom;
        ATTEND_PROCHE(r.resultat.totaux[2], double(c.pk2)) << c.nom;
    }
}

// A section list that does not match the file stops the pass before anything changes: the
// nodes keep their colours and the program-wide totals stay as they were.
TEST(moteur_requetes, liste_desaccordee_ne_change_rien)
{
    requete_essai r(std::vector<section_essai>(3));
    u_cotyva::liste_sections.noeuds = r.liste.noeuds;
    u_cotyva::liste_sections.noeuds.pop_back();
    // Colour 5 and the totals 42 and 7 are marks that a completed pass would overwrite; finding
    // them intact shows that the counts, 3 records against 2 nodes, are compared before any write.
    for (maillon_section &m : u_cotyva::liste_sections.noeuds)
        m.indice_couleur = 5;
    u_cotyva::totaux_requete[70] = 42.0;
    u_cotyva::total_general = 7.0;

    const auto erreur = lit_fichier_pour_requetes(criteres(0, 2));
    ASSERT_TRUE(erreur.has_value());
    EXPECT_EQ(*erreur, message_liste_desaccordee(u_cotyva::chemin_application
                                                     + QStringLiteral("2020/sections.dat"), 3, 2));
    for (const maillon_section &m : u_cotyva::liste_sections.noeuds)
        EXPECT_EQ(m.indice_couleur, 5);
    EXPECT_EQ(u_cotyva::totaux_requete[70], 42.0);
    EXPECT_EQ(u_cotyva::total_general, 7.0);

    // With the list complete, the same call paints every node and sets the totals.
    u_cotyva::liste_sections.noeuds = r.liste.noeuds;
    u_cotyva::couleurs_epaisseurs = r.couleurs;
    ASSERT_EQ(lit_fichier_pour_requetes(criteres(0, 2)), std::nullopt);
    for (const maillon_section &m : u_cotyva::liste_sections.noeuds)
        EXPECT_EQ(m.indice_couleur, index_retenu_sans_classe);
    // The totals are replaced, not added to: 3 x 0.1 with no trace of the 42. The three sections
    // have surface state 0, hence no class, and total_general goes back to 0.
    EXPECT_NEAR(u_cotyva::totaux_requete[70], 0.3, 1e-12);
    EXPECT_EQ(u_cotyva::total_general, 0.0);
}
