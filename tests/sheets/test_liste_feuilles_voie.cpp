/*
 * Checks how the sheets of a road are listed, numbered, planned, moved, read back and cut, from
 * the texts shown to the user down to the rows in the data files. The tests written with TEST work
 * on values made by hand; those with TEST_F go through the files of the `base_feuilles` fixture
 * and the shared `dialogue_feuilles_etat`, which loops reset before a new road or case. Listing
 * fills the entries, `lit_feuille_choisie` then reads the one at `index_feuille`, and
 * `verifie_coupure` works on that sheet, so the calls follow this order. `fiction_feuille` and
 * `simulation_creation` need no listing first: they start from the road code alone. Sections and
 * entries hold kilometres, whereas the PK text fields hold whole metres.
 */
#include "sheets/liste_feuilles_voie.h"

#include "sheets/numero_feuille.h"
#include "fixture_feuilles.h"
#include "support/champ_packe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A std::string compares by content with the `const char *` of the tables, and gtest prints it as
// readable text when a check fails.
std::string s(const QString &texte) { return texte.toStdString(); }

} // namespace

// An entry is both display text and data: `numero_entree` takes the sheet number back out of it,
// so the place of the number in the text must not move when the PKs get wider.
TEST(liste_feuilles_voie, texte_des_entrees)
{
    // PKs are padded to seven characters with three decimals, after a separating blank. The number
    // 1000.000 needs eight and pushes the rest to the right. The single 2.35f is really 2.3499999
    // and must still be written 2.350.
    struct Cas { const char *numero; double debut, fin; const char *entree; };
    const Cas cas[] = {
        {"01", 1.25, 2.0, "Feuille N°: 01 - Km:   1.250 à   2.000"},
        {"12", 0.0, 502.0, "Feuille N°: 12 - Km:   0.000 à 502.000"},
        {"03", double(1.0f), double(2.35f), "Feuille N°: 03 - Km:   1.000 à   2.350"},
        // Beyond 1000 km the PK takes the room it needs; the number stays in place.
        {"07", 1000.0, 1002.5, "Feuille N°: 07 - Km: 1000.000 à 1002.500"},
    };
    for (const Cas &c : cas) {
        const QString entree = entree_feuille(c.numero, c.debut, c.fin);
        EXPECT_EQ(s(entree), c.entree) << c.entree;
        EXPECT_EQ(s(numero_entree(entree)), c.numero) << c.entree;
    }
    // Metres are rounded, not truncated: 2.3499999 km gives 2350, where truncation would give
    // 2349. The text is padded to five characters, hence the leading blank, and 1002500 simply
    // overflows that width.
    EXPECT_EQ(s(texte_pk_metres(double(2.35f))), " 2350");
    EXPECT_EQ(s(texte_pk_metres(1002.5)), "1002500");
}

// The next number is the highest one present plus one, whatever the order of the entries: 09 then
// 02 gives 10. Gaps are not filled, so 01 and 03 give 04, and a road holding 99 has no next number
// even if 02 to 98 are free.
TEST(liste_feuilles_voie, prochain_numero_libre)
{
    // The sheets all get the same bounds, 0 to 1 km, because the numbering looks at the number and
    // not at the PKs.
    const auto entrees = [](std::initializer_list<const char *> numeros) {
        QStringList l;
        for (const char *n : numeros)
            l.append(entree_feuille(n, 0.0, 1.0));
        return l;
    };
    // Numbers are padded to two digits, 01 to 99, the form in which they stand in an entry.
    QStringList quatre_vingt_dix_neuf;
    for (int n = 1; n <= 99; ++n)
        quatre_vingt_dix_neuf.append(entree_feuille(QByteArray::number(n).rightJustified(2, '0'), n, n + 1));

    struct Cas { const char *nom; QStringList entrees; std::optional<QByteArray> attendu; };
    const Cas cas[] = {
        {"aucune feuille", {}, "01"},
        {"premiere entree vide", {QString()}, "01"},
        {"01 et 03", entrees({"01", "03"}), "04"},
        {"dans le desordre", entrees({"09", "02"}), "10"},
        {"jusqu'a 99", entrees({"98"}), "99"},
        // A "100" kept in two characters would be a second sheet "10".
        {"99 feuilles", quatre_vingt_dix_neuf, std::nullopt},
        {"deux feuilles dont la 99", entrees({"01", "99"}), std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(prochain_numero_feuille(c.entrees), c.attendu) << c.nom;
}

// Rows of the section file are grouped by road, and successive rows with the same sheet number
// make one entry. A1 has three rows but two entries, because sheet 01 covers two of them.
TEST_F(base_feuilles, liste_des_feuilles_d_une_voie)
{
    struct Cas
    {
        const char *voie;
        bool trouvee;
        std::vector<std::string> entrees;
        // `position` is the index of the road's first row in the file and `nombre` its count of
        // rows, not of sheets: Z9 starts at row 4 with two rows for a single sheet. The position
        // is compared just for the roads that are found.
        std::int32_t position, nombre;
        float debut_premiere, fin_derniere;
        const char *numero_suivant;
    };
    // The last three roads are near misses: a code after the last one in the file, a code that is
    // the mere beginning of A1, and one that extends A1. A match on a prefix would find A1 for the
    // last two.
    const Cas cas[] = {
        {"A1", true,
         {"Feuille N°: 01 - Km:   0.000 à   1.000", "Feuille N°: 03 - Km:   1.000 à   2.350"},
         0, 3, 0.0f, 2.35f, "04"},
        {"B2", true, {"Feuille N°: 01 - Km: 1000.000 à 1002.500"}, 3, 1, 1000.0f, 1002.5f, "02"},
        // The file's last records.
        {"Z9", true, {"Feuille N°: 01 - Km:   0.000 à   2.000"}, 4, 2, 0.0f, 2.0f, "02"},
        {"ZZ", false, {}, 5, 0, 0.0f, 0.0f, "01"},
        {"A", false, {}, 0, 0, 0.0f, 0.0f, "01"},
        {"A1\xE2\x82\xAC", false, {}, 3, 0, 0.0f, 0.0f, "01"}, // "A1€": 0x80 sorts after every digit
    };
    for (const Cas &c : cas) {
        dialogue_feuilles_etat = {};
        dialogue_feuilles_etat.voie = QString::fromUtf8(c.voie);
        bool trouvee = false;
        // The return value carries an error message and `trouvee` the result of the search, so an
        // unknown road gives no message, a false flag and an empty list.
        ASSERT_EQ(liste_feuilles_voie(dialogue_feuilles_etat, trouvee), std::nullopt) << c.voie;
        EXPECT_EQ(trouvee, c.trouvee) << c.voie;
        std::vector<std::string> entrees;
        for (const QString &e : dialogue_feuilles_etat.entrees_feuilles)
            entrees.push_back(s(e));
        EXPECT_EQ(entrees, c.entrees) << c.voie;
        // The bounds run parallel to the entries: one pair for each entry, under the same index.
        EXPECT_EQ(dialogue_feuilles_etat.bornes_feuilles.size(), c.entrees.size()) << c.voie;
        EXPECT_EQ(u_cotyva::nombre_sections_voie, c.nombre) << c.voie;
        if (c.trouvee) {
            EXPECT_EQ(u_cotyva::position_voie, c.position) << c.voie;
            EXPECT_EQ(valeur_de(dialogue_feuilles_etat.premiere_section.pk_debut), c.debut_premiere) << c.voie;
            EXPECT_EQ(valeur_de(dialogue_feuilles_etat.derniere_section.pk_fin), c.fin_derniere) << c.voie;
        }

        // The number offered for a new sheet follows from the road's existing ones: 04 on A1,
        // which has 01 and 03, and 01 on a road without sheets.
        ASSERT_EQ(fiction_feuille(dialogue_feuilles_etat), std::nullopt) << c.voie;
        EXPECT_EQ(dialogue_feuilles_etat.numero_feuille, QByteArray(c.numero_suivant)) << c.voie;
    }
}

// A road full at 99 sheets must refuse the next one both when the number is asked for and when the
// creation is simulated.
TEST_F(base_feuilles, centieme_feuille_refusee)
{
    sections.clear();
    // The sheets follow each other kilometre by kilometre, sheet n running from n to n + 1, so the
    // last one ends at 100 km.
    for (int n = 1; n <= 99; ++n)
        sections.push_back(section_fixture("A1", QByteArray::number(n).rightJustified(2, '0'), float(n),
                                           float(n + 1), "456", 2399900));
    // The two files are rewritten together, one comment record for each section row, and must be
    // reopened before the code under test reads them.
    dossier().ecrit(QStringLiteral("2020/sections.dat"), octets_de(sections));
    dossier().ecrit(QStringLiteral("2020/commenta.dat"),
                    octets_de(std::vector<enreg_commentaire>(99, nouveau_commentaire())));
    ouvre_fichiers();

    dialogue_feuilles_etat.voie = QStringLiteral("A1");
    // An old number is put in on purpose: the refusal must empty it, or the dialog would keep 42
    // as if it were free.
    dialogue_feuilles_etat.numero_feuille = "42";
    EXPECT_EQ(fiction_feuille(dialogue_feuilles_etat), message_numero_feuille_epuise(QStringLiteral("A1")));
    EXPECT_TRUE(dialogue_feuilles_etat.numero_feuille.isEmpty());

    // The new sheet starts at 100 km, just where sheet 99 ends. It crosses nothing, so the
    // exhausted number is the one alert expected.
    dialogue_feuilles_etat.texte_pk_debut = QStringLiteral("100000");
    dialogue_feuilles_etat.texte_pk_fin = QStringLiteral("101000");
    const resultat_simulation r = simulation_creation(dialogue_feuilles_etat, false);
    EXPECT_FALSE(r.ok_actif);
    EXPECT_EQ(r.alertes, QStringList{message_numero_feuille_epuise(QStringLiteral("A1"))});
}

// "Automatique" proposes a sheet from the road's last end, 500 km long; the simulation then
// cuts an end exactly 500 km away to its whole kilometre.
TEST_F(base_feuilles, automatique_puis_simulation)
{
    // A1 ends at 2.350 km, so the proposal runs from 2350 to 502350, and the simulation brings the
    // end down to 502000. N1 has no sheet: it starts at 0, and its end at 500000 is already a
    // whole kilometre.
    struct Cas { const char *voie; const char *debut, *fin_proposee, *fin_simulee, *projet; };
    const Cas cas[] = {
        {"A1", " 2350", "502350", "502000", "Feuille N°: 04 - Km:   2.350 à 502.000"},
        {"B2", "1002500", "1502500", "1502000", "Feuille N°: 02 - Km: 1002.500 à 1502.000"},
        {"N1", "000", "500000", "500000", "Feuille N°: 01 - Km:   0.000 à 500.000"},
    };
    for (const Cas &c : cas) {
        dialogue_feuilles_etat = {};
        dialogue_feuilles_etat.voie = QString::fromUtf8(c.voie);
        ASSERT_EQ(pk_automatiques(dialogue_feuilles_etat), std::nullopt) << c.voie;
        EXPECT_EQ(s(dialogue_feuilles_etat.texte_pk_debut), c.debut) << c.voie;
        EXPECT_EQ(s(dialogue_feuilles_etat.texte_pk_fin), c.fin_proposee) << c.voie;

        const resultat_simulation r = simulation_creation(dialogue_feuilles_etat, false);
        EXPECT_TRUE(r.ok_actif) << c.voie;
        EXPECT_TRUE(r.alertes.isEmpty() && r.erreurs.isEmpty()) << c.voie;
        EXPECT_EQ(s(r.projet), c.projet) << c.voie;
        EXPECT_EQ(s(dialogue_feuilles_etat.texte_pk_fin), c.fin_simulee) << c.voie;
        // The planned sheet is appended to the list, while the index is 0 even on A1, where the
        // project is the third entry.
        EXPECT_EQ(dialogue_feuilles_etat.entrees_feuilles.back(), r.projet) << c.voie;
        EXPECT_EQ(dialogue_feuilles_etat.index_feuille, 0) << c.voie;
    }
}

// The simulation corrects the bounds, writes them back into the text fields, then looks for
// crossings. An end at or before the start becomes start + 500 km, a longer sheet is cut to 500
// km, and a negative start becomes 0.
TEST_F(base_feuilles, simulation_d_une_nouvelle_feuille)
{
    struct Cas
    {
        const char *nom;
        const char *voie, *debut, *fin;
        const char *debut_ecrit, *fin_ecrite;
        bool ok;
        int croisements;
    };
    // On N1, 3000 to 2000 becomes 3000 to 503000. On A1, 0 to 5000 covers sheets 01 and 03 and
    // gives two alerts, one per sheet crossed, while a start at 2350 touches the end of sheet 03
    // and is accepted.
    const Cas cas[] = {
        {"fin egale au debut: 500 km plus loin", "N1", "1000", "1000", " 1000", "501000", true, 0},
        {"fin avant le debut", "N1", "3000", "2000", " 3000", "503000", true, 0},
        {"plus de 500 km", "N1", "0", "600000", "    0", "500000", true, 0},
        {"debut negatif: 0", "N1", "-20", "1500", "    0", " 1500", true, 0},
        {"accolee a la fin de la derniere", "A1", "2350", "3000", " 2350", " 3000", true, 0},
        {"dans la feuille 03", "A1", "1500", "3000", " 1500", " 3000", false, 1},
        {"par-dessus les deux feuilles", "A1", "0", "5000", "    0", " 5000", false, 2},
        {"au-dela de 1000 km", "B2", "1001000", "1003000", "1001000", "1003000", false, 1},
        {"apres 1002.5 km", "B2", "1002500", "1003000", "1002500", "1003000", true, 0},
    };
    for (const Cas &c : cas) {
        dialogue_feuilles_etat = {};
        dialogue_feuilles_etat.voie = QString::fromUtf8(c.voie);
        dialogue_feuilles_etat.texte_pk_debut = QString::fromUtf8(c.debut);
        dialogue_feuilles_etat.texte_pk_fin = QString::fromUtf8(c.fin);
        const resultat_simulation r = simulation_creation(dialogue_feuilles_etat, false);
        EXPECT_EQ(r.ok_actif, c.ok) << c.nom;
        EXPECT_EQ(r.alertes.size(), c.croisements) << c.nom;
        EXPECT_EQ(s(dialogue_feuilles_etat.texte_pk_debut), c.debut_ecrit) << c.nom;
        EXPECT_EQ(s(dialogue_feuilles_etat.texte_pk_fin), c.fin_ecrite) << c.nom;
    }

    // A field that holds no number is reported, the planned sheet left alone.
    for (const auto &[debut, fin, message] :
         {std::tuple{"", "1000", message_pk_illisible(libelle_pk_debut)},
          std::tuple{"12a", "1000", message_pk_illisible(libelle_pk_debut)},
          std::tuple{"0", "", message_pk_illisible(libelle_pk_fin)}}) {
        dialogue_feuilles_etat = {};
        dialogue_feuilles_etat.voie = QStringLiteral("N1");
        dialogue_feuilles_etat.texte_pk_debut = QString::fromUtf8(debut);
        dialogue_feuilles_etat.texte_pk_fin = QString::fromUtf8(fin);
        const resultat_simulation r = simulation_creation(dialogue_feuilles_etat, false);
        EXPECT_FALSE(r.ok_actif) << debut << "/" << fin;
        EXPECT_EQ(r.erreurs, QStringList{message}) << debut << "/" << fin;
        EXPECT_TRUE(dialogue_feuilles_etat.entrees_feuilles.isEmpty());
    }
}

TEST_F(base_feuilles, simulation_d_un_deplacement)
{
    // Sheet 03 of A1 (1.35 km long) moved: it keeps its length; left on its road and start,
    // it is accepted without a check (it would cross its own stored copy).
    struct Cas { const char *nom; int index_voie; const char *voie, *debut, *fin_ecrite; bool ok; qsizetype entrees; };
    const Cas cas[] = {
        {"sur place", 0, "A1", " 1000", " 2350", true, 2},
        {"plus loin sur sa voie", 0, "A1", "5000", " 6350", true, 3},
        {"sur sa propre place decalee", 0, "A1", "1200", " 2550", false, 3},
        {"sur une autre voie", 3, "Z9", "3000", " 4350", true, 2},
    };
    for (const Cas &c : cas) {
        dialogue_feuilles_etat = {};
        dialogue_feuilles_etat.voie = QString::fromUtf8(c.voie);
        dialogue_feuilles_etat.index_voie = c.index_voie;
        // The saved road index and start tell where the sheet came from. The move counts as none
        // when both equal the current values, as in the first case.
        dialogue_feuilles_etat.index_voie_sauvee = 0;
        dialogue_feuilles_etat.texte_pk_debut_sauve = QStringLiteral(" 1000");
        dialogue_feuilles_etat.longueur_feuille = 1.35;
        dialogue_feuilles_etat.texte_pk_debut = QString::fromUtf8(c.debut);
        // This end must be ignored: in a move, the end is the start plus the kept length.
        dialogue_feuilles_etat.texte_pk_fin = QStringLiteral("99999");
        const resultat_simulation r = simulation_creation(dialogue_feuilles_etat, true);
        EXPECT_EQ(r.ok_actif, c.ok) << c.nom;
        EXPECT_EQ(s(dialogue_feuilles_etat.texte_pk_fin), c.fin_ecrite) << c.nom;
        EXPECT_EQ(dialogue_feuilles_etat.entrees_feuilles.size(), c.entrees) << c.nom;
    }
}

// The crossing rule, on lists made by hand: the project is the selected entry.
TEST(liste_feuilles_voie, croisements)
{
    // `a` and `b` bound the existing sheet, `s` and `e` the project. Two sheets cross when they
    // share some length; touching at an end is allowed.
    struct Cas { const char *nom; double a, b, s, e; bool croise; };
    const Cas cas[] = {
        {"existante avant, bout a bout", 0.0, 1.0, 1.0, 2.0, false},
        {"existante apres, bout a bout", 2.0, 3.0, 1.0, 2.0, false},
        {"commence dedans", 1.5, 3.0, 2.0, 4.0, true},
        {"finit dedans", 1.5, 3.0, 1.0, 2.0, true},
        {"la couvre", 1.5, 3.0, 1.0, 4.0, true},
        {"memes bornes", 1.5, 3.0, 1.5, 3.0, true},
        {"singles arrondis au metre", double(2.35f), 3.0, double(1.0f), double(2.35f), false},
        {"au-dela de 1000 km, dedans", 1000.0, 1002.5, 1001.0, 1003.0, true},
        {"au-dela de 1000 km, apres", 1000.0, 1002.5, 1002.5, 1003.0, false},
        {"9999 km", 9990.0, 9999.5, 9999.0, 10000.0, true},
    };
    for (const Cas &c : cas) {
        etat_dialogue_feuilles etat;
        etat.voie = QStringLiteral("A1");
        // The existing sheet goes in first, so the project is entry 1, and `index_feuille` must
        // point at it or the roles would be swapped.
        ajoute_entree_feuille(etat, "01", c.a, c.b);
        ajoute_entree_feuille(etat, "02", c.s, c.e);
        etat.index_feuille = 1;
        // The project's bounds are also set in its first and last sections, as singles like those
        // of the files. This is why the comparison must hold to the metre and not to the last bit.
        etat.premiere_section.pk_debut = float(c.s);
        etat.derniere_section.pk_fin = float(c.e);
        const QStringList alertes = verifie_pk(etat);
        ASSERT_EQ(alertes.size(), c.croise ? 1 : 0) << c.nom;
        if (c.croise) {
            EXPECT_EQ(alertes[0], message_croisement(QStringLiteral("A1"), etat.entrees_feuilles[1],
                                                     etat.entrees_feuilles[0]))
                << c.nom;
        }
    }
    // Fixes the exact text, including the blanks before the line breaks; the project comes before
    // the existing sheet.
    EXPECT_EQ(s(message_croisement(QStringLiteral("A1"), QStringLiteral("P"), QStringLiteral("E"))),
              "IMPOSSIBLE - Croisement PROJET avec l'EXISTANT\nPROJET   \nVOIE: A1 P\nEXISTANT \nVOIE: A1 E");
}

// Reading a sheet loads its rows and comments into the shared tables from index 0 and fills the
// dialog fields from them.
TEST_F(base_feuilles, lecture_de_la_feuille_choisie)
{
    dialogue_feuilles_etat.voie = QStringLiteral("A1");
    bool trouvee = false;
    ASSERT_EQ(liste_feuilles_voie(dialogue_feuilles_etat, trouvee), std::nullopt);
    // The index counts sheets, not rows: entry 1 of A1 is row 2 of the file, because sheet 01
    // takes rows 0 and 1.
    dialogue_feuilles_etat.index_feuille = 1;
    ASSERT_EQ(lit_feuille_choisie(dialogue_feuilles_etat, trouvee), std::nullopt);
    ASSERT_TRUE(trouvee);
    EXPECT_EQ(dialogue_feuilles_etat.numero_feuille, QByteArray("03"));
    EXPECT_EQ(u_cotyva::nombre_sections, 1);
    EXPECT_EQ(u_cotyva::section_courante, 1);
    EXPECT_EQ(octets_de(u_cotyva::tableau_sections[0]), octets_de(sections[2]));
    EXPECT_EQ(s(u_cotyva::tableau_commentaires[0].commentaire.texte()), "Chemin");
    // The length comes from singles, 2.3499999 - 1.0, hence the tolerance.
    EXPECT_NEAR(dialogue_feuilles_etat.longueur_feuille, 1.35, 1e-6);
    EXPECT_EQ(dialogue_feuilles_etat.index_commune, 1); // "Bourg", 456
    EXPECT_EQ(dialogue_feuilles_etat.index_reseau, 2);  // network digit '3'
    EXPECT_EQ(s(dialogue_feuilles_etat.texte_pk_debut), " 1000");
    EXPECT_EQ(s(dialogue_feuilles_etat.texte_pk_fin), " 2350");

    // The last sheet of the file, two rows.
    dialogue_feuilles_etat = {};
    dialogue_feuilles_etat.voie = QStringLiteral("Z9");
    ASSERT_EQ(liste_feuilles_voie(dialogue_feuilles_etat, trouvee), std::nullopt);
    dialogue_feuilles_etat.index_feuille = 0;
    ASSERT_EQ(lit_feuille_choisie(dialogue_feuilles_etat, trouvee), std::nullopt);
    EXPECT_TRUE(trouvee);
    EXPECT_EQ(u_cotyva::nombre_sections, 2);
    // With two rows, the second must land in the next slot, and the sheet's end must come from
    // this last row rather than the first.
    EXPECT_EQ(octets_de(u_cotyva::tableau_sections[1]), octets_de(sections[5]));
    EXPECT_EQ(valeur_de(dialogue_feuilles_etat.derniere_section.pk_fin), 2.0f);
}

// A cut must fall strictly inside the sheet, since a cut on a bound would leave a part of no
// length.
TEST_F(base_feuilles, point_de_coupure)
{
    dialogue_feuilles_etat.voie = QStringLiteral("A1");
    bool trouvee = false;
    ASSERT_EQ(liste_feuilles_voie(dialogue_feuilles_etat, trouvee), std::nullopt);
    dialogue_feuilles_etat.index_feuille = 1; // 1.000 - 2.350, 2.35 held as 2.3499999
    ASSERT_EQ(lit_feuille_choisie(dialogue_feuilles_etat, trouvee), std::nullopt);

    struct Cas { const char *coupure; std::optional<QString> message; };
    // The nearest cuts allowed are 1001 and 2349, one metre inside the bounds. If the end were
    // truncated to 2349 instead of rounded to 2350, the cut at 2349 would be refused.
    const Cas cas[] = {
        {"1500", std::nullopt},
        {"1001", std::nullopt},
        {"2349", std::nullopt},
        {"1000", message_coupure_hors_limites},
        {" 2350", message_coupure_hors_limites},
        {"999", message_coupure_hors_limites},
        {"3000", message_coupure_hors_limites},
        {"", message_pk_illisible(libelle_pk_coupure)},
    };
    for (const Cas &c : cas) {
        dialogue_feuilles_etat.texte_pk_coupure = QString::fromUtf8(c.coupure);
        EXPECT_EQ(verifie_coupure(dialogue_feuilles_etat), c.message) << c.coupure;
    }
}

// A road code takes letters, accented ones included, digits and the underscore. Each forbidden
// character gives its own message, in the order of the text, and an empty code has a separate one.
TEST(liste_feuilles_voie, codes_de_voie_saisis)
{
    const auto interdit = [](const char *c) { return message_caractere_interdit(QString::fromUtf8(c)); };
    struct Cas { const char *nom; QString voie; QStringList erreurs; };
    // The last case takes two UTF-16 units in a QString but must give a single message; a loop
    // over QChar would report two broken halves.
    const Cas cas[] = {
        {"chiffres et lettres", QStringLiteral("D12a"), {}},
        {"souligne", QStringLiteral("A_1"), {}},
        {"lettre accentuee", QStringLiteral("É1"), {}},
        {"vide", QString(), {message_voie_sans_code}},
        {"blanc", QStringLiteral("A B"), {interdit(" ")}},
        {"un message par caractere", QStringLiteral("A-B."), {interdit("-"), interdit(".")}},
        {"tabulation", QStringLiteral("A\tB"), {interdit("\t")}},
        {"DEL", QStringLiteral("A\x7F"), {interdit("\x7F")}},
        {"octet indefini 0x81", QString(QChar(0x81)), {interdit("\xC2\x81")}},
        {"octet indefini 0x9D", QStringLiteral("A") + QChar(0x9D), {interdit("\xC2\x9D")}},
        {"hors Windows-1252", QStringLiteral("AΩ"), {interdit("Ω")}},
        {"hors du plan de base", QStringLiteral("A") + QString::fromUcs4(U"\U0001F600"), {interdit("😀")}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(erreurs_code_voie(c.voie), c.erreurs) << c.nom;

    // The table builds its expected messages with the same function as the code, so the wording is
    // fixed here: a visible character or a blank is quoted, a control character is given by its
    // decimal code, 0x81 being 129.
    EXPECT_EQ(s(interdit(" ")), "Nom de voie: le caractère ' ' est interdit");
    EXPECT_EQ(s(interdit("\t")), "Nom de voie: le caractère de code 9 est interdit");
    EXPECT_EQ(s(interdit("\xC2\x81")), "Nom de voie: le caractère de code 129 est interdit");
    EXPECT_EQ(s(majuscules_voie(QStringLiteral("d12éµ"))), "D12Éµ"); // no capital mu in Windows-1252
}

// The menu text selects the layout of the dialog. An unknown or empty text gives none, and there
// is then no title to check.
TEST(liste_feuilles_voie, titres_des_dispositions)
{
    struct Cas { const char *mode; std::optional<disposition_feuilles> disposition; const char *titre; };
    const Cas cas[] = {
        {"Nouvelle", disposition_feuilles::nouvelle, "Nouvelle feuille"},
        {"Ouvrir", disposition_feuilles::ouverture, "Ouvrir feuille"},
        {"Renommer", disposition_feuilles::renommage, "Renommer feuille Voie : A1 Bourg Réseau 3"},
        {"Couper en deux", disposition_feuilles::coupure, "Couper feuille en deux feuilles"},
        {"Effacer", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const Cas &c : cas) {
        const auto d = disposition_de(QString::fromUtf8(c.mode));
        ASSERT_EQ(d, c.disposition) << c.mode;
        if (d) {
            // The road, town and network are passed for all layouts, but the renaming title alone
            // shows them.
            EXPECT_EQ(s(titre_dialogue_feuilles(*d, QStringLiteral("A1"), QStringLiteral("Bourg"),
                                                QStringLiteral("Réseau 3"))),
                      c.titre);
        }
    }
}
