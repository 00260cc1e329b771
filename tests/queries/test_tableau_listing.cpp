/*
 * Checks the listing table built from a query's sections and the spreadsheet file made from it.
 * complete_tableau reads the shared section and sheet lists, or budget.csv for the budget views,
 * joins neighbouring sections into groups and closes them with total rows; classeur_listing then
 * puts the titles, the legend and the data rows into a BIFF workbook. annee_listing sets up the
 * shared lists and the year folder, so it has to be built before source_de is called and live
 * until the table is complete. The export is compared byte by byte and also read back by two
 * independent readers.
 */
#include "queries/tableau_listing.h"

#include "base/fichiers_donnees.h"
#include "base/palette_couleurs.h"
#include "base_listing.h"
#include "queries/export_tableur.h"
#include "queries/selection_feuilles.h"
#include "support/base_fabriquee.h"
#include "support/processus_fils.h"
#include "listing_base_fabriquee.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

using base_listing::annee_listing;
using base_listing::troncon;

namespace {

source_listing source_de(const annee_listing &a, std::int32_t type, std::int32_t tache = 0,
                         const t_tables_prix_estimation *prix = nullptr)
{
    // The source only points to the shared lists and to prix, so these must still be there when
    // complete_tableau runs. A null prix is accepted even by the estimation view, as the test of
    // the first data row shows.
    source_listing s;
    s.type_requete = type;
    s.tache_estimation = tache;
    s.sections = &u_cotyva::liste_sections;
    s.feuilles = &u_cotyva::liste_feuilles;
    s.dossier_annee = a.dossier_annee();
    s.tables_prix = prix;
    return s;
}

// Rows of a group (column 4 a number other than 0), and the road or group total rows.
int groupes(const contenu_listing &t)
{
    // Row 0 is the header. The closing rows hold no number in column 4 and read as 0, so what is
    // left is one count for each group; a group that ended at km 0 would be missed.
    int n = 0;
    for (std::size_t r = 1; r < t.lignes.size(); ++r)
        n += nombre_cellule(t.lignes[r].cellule(4)) != 0.0;
    return n;
}

int totaux(const contenu_listing &t)
{
    int n = 0;
    for (const ligne_listing &l : t.lignes)
        n += l.cellule(4) == u" Total";
    return n;
}

} // namespace

TEST(tableau_listing, coupures_de_lignes)
{
    const troncon a{};
    struct cas
    {
        const char *nom;
        troncon b;
        int groupes;
        int totaux;
        const char16_t *km = u"    0.250";
    };
    troncon jointe = a;
    // Starts exactly where a ends, at 0.1, which is the condition for joining the two.
    jointe.pk_debut = 0.1f;
    jointe.pk_fin = 0.25f;
    troncon ecart = jointe;
    // One metre is enough to split the group, and it is missing from the sum: 0.100 + 0.149 =
    // 0.249.
    ecart.pk_debut = 0.101f;
    troncon autre_classe = jointe;
    autre_classe.classe = 2; // same colour: custom colours may share one
    troncon autre_commune = jointe;
    autre_commune.insee = "002";
    troncon autre_feuille = jointe;
    autre_feuille.feuille = "02";
    troncon autre_voie = jointe;
    autre_voie.voie = "VC2";
    // Each difference from jointe splits the group, but only a new road adds a total row.
    const cas table[] = {{"jointure exacte", jointe, 1, 1},   {"écart de 0.001 km", ecart, 2, 1, u"    0.249"},
                         {"autre classe", autre_classe, 2, 1}, {"autre commune", autre_commune, 2, 1},
                         {"autre feuille", autre_feuille, 2, 1}, {"autre voie", autre_voie, 2, 2}};
    for (const cas &c : table) {
        annee_listing annee({a, c.b});
        contenu_listing t;
        ASSERT_FALSE(complete_tableau(source_de(annee, type_vue::criteres_multiples), t)) << c.nom;
        EXPECT_EQ(groupes(t), c.groupes) << c.nom;
        EXPECT_EQ(totaux(t), c.totaux) << c.nom;
        EXPECT_EQ(t.lignes.back().cellule(4), u"Totaux") << c.nom;
        EXPECT_EQ(t.lignes.back().cellule(5), QString::fromUtf16(c.km)) << c.nom;
    }
}

TEST(tableau_listing, cellules_et_lignes_de_cloture)
{
    // Records 0 and 1 join on VC1, record 2 is out of the query, record 3 is alone on VC2.
    troncon b{};
    b.pk_debut = 0.1f;
    b.pk_fin = 0.3f;
    troncon c = b;
    c.voie = "VC2";
    c.pk_debut = 1.0f;
    c.pk_fin = 1.5f;
    troncon hors{};
    hors.voie = "VC2";
    hors.couleur = index_hors_requete;
    annee_listing annee({troncon{}, b, hors, c});
    contenu_listing t;
    ASSERT_FALSE(complete_tableau(source_de(annee, type_vue::criteres_multiples), t));
    ASSERT_EQ(t.nombre_colonnes, 8);
    // The header, four rows for each of the two roads (group, dashes, total, underscores) and the
    // grand total.
    ASSERT_EQ(t.lignes.size(), 10u);
    const ligne_listing &ligne = t.lignes[1];
    const auto l = [&](int c) { return ligne.cellule(c); };
    EXPECT_EQ(l(0), u"001");
    EXPECT_EQ(l(1), u"VC1");
    EXPECT_EQ(l(2), u"VC1 feuille 01");
    EXPECT_EQ(l(3), u"    0.000");
    EXPECT_EQ(l(4), u"    0.300");
    EXPECT_EQ(l(5), u"    0.300");
    EXPECT_EQ(l(6), u"      3.3"); // 1000 m² over 0.3 km
    EXPECT_EQ(l(7), u"     1000");
    EXPECT_EQ(t.lignes[1].premier, 0);
    EXPECT_EQ(t.lignes[1].dernier, 1);
    EXPECT_EQ(t.lignes[2].cellule(4), QString(26, u'-'));
    EXPECT_TRUE(t.lignes[2].cellule(3).trimmed().isEmpty());
    EXPECT_EQ(t.lignes[3].cellule(4), u" Total");
    EXPECT_EQ(t.lignes[3].cellule(7), u"     1000");
    EXPECT_EQ(t.lignes[3].premier, 0); // separator rows carry the row above's records
    EXPECT_EQ(t.lignes[4].cellule(2), QString(39, u'_'));
    EXPECT_EQ(t.lignes[5].cellule(1), u"VC2");
    // Record 2 is on the same road but out of the query, so the group starts at 3.
    EXPECT_EQ(t.lignes[5].premier, 3);
    // 0.3 + 0.5 km, and below it three listed sections of 500 m² each.
    EXPECT_EQ(t.lignes[9].cellule(5), u"    0.800");
    EXPECT_EQ(t.lignes[9].cellule(7), u"     1500");
    EXPECT_TRUE(t.lignes[9].cellule(8).isEmpty()); // past the view's columns
}

// A listing built again (the same query after a change, another query) fills the rows it
// already had: a table of a whole base is tens of megabytes, and fresh pages cost more to
// fill than the rows themselves.
TEST(tableau_listing, un_nouveau_listing_reprend_la_memoire_du_precedent)
{
    EXPECT_LE(sizeof(ligne_listing), 128u);
    troncon b{};
    b.pk_debut = 0.1f;
    b.pk_fin = 0.3f;
    troncon c = b;
    c.voie = "VC2";
    annee_listing annee({troncon{}, b, c});
    contenu_listing t;
    ASSERT_FALSE(complete_tableau(source_de(annee, type_vue::criteres_multiples), t));
    // A copy to compare with: rows used again must not keep cells of the earlier content.
    const contenu_listing premier = t;
    // Reserving may move the rows, so the address is taken after it. A table built in a new vector
    // and moved in would show another address or a smaller capacity.
    t.lignes.reserve(1000);
    const ligne_listing *memoire = t.lignes.data();
    ASSERT_FALSE(complete_tableau(source_de(annee, type_vue::criteres_multiples), t));
    EXPECT_EQ(t.lignes.data(), memoire);
    EXPECT_GE(t.lignes.capacity(), 1000u);
    ASSERT_EQ(t.lignes.size(), premier.lignes.size());
    for (std::size_t r = 0; r < t.lignes.size(); ++r)
        for (int k = 0; k < colonnes_listing; ++k)
            EXPECT_EQ(t.lignes[r].cellule(k), premier.lignes[r].cellule(k)) << r << ' ' << k;
}

TEST(tableau_listing, cout_chaussee_par_classe)
{
    t_tables_prix_estimation prix;
    // The class is the row number in the price table; the last two texts are the dosage and the
    // unit price.
    prix.ligne(groupes_prix::surface, 2) = {"O", "Enduit", "0.05", "40"};
    prix.ligne(groupes_prix::surface, 3) = {"O", "Reprise", "", "2.5"};
    troncon a{};
    a.classe = 2;
    troncon b = a;
    b.pk_debut = 0.1f;
    b.pk_fin = 0.2f;
    b.classe = 3; // same colour index as class 2
    annee_listing annee({a, b});
    contenu_listing t;
    ASSERT_FALSE(complete_tableau(source_de(annee, type_vue::estimation, taches::surface, &prix), t));
    ASSERT_EQ(groupes(t), 2);
    EXPECT_EQ(t.lignes[1].cellule(8).trimmed(), u"0.05");
    // 500 m² x 0.05 gives 25, and 25 x 40 gives the 1000 of the next column.
    EXPECT_EQ(t.lignes[1].cellule(9).trimmed(), u"25");
    EXPECT_EQ(t.lignes[1].cellule(10).trimmed(), u"1000");
    EXPECT_EQ(t.lignes[1].cellule(11), u"Enduit");
    EXPECT_EQ(t.lignes[2].cellule(8).trimmed(), u"0");
    EXPECT_EQ(t.lignes[2].cellule(10).trimmed(), u"1250"); // no dosage: surface x price
    EXPECT_EQ(t.lignes.back().cellule(10).trimmed(), u"2250");
}

// Every cell of the listing of a whole synthetic base, and the bytes of its export, as they
// were kept: how the rows are held and when their cells are written never shows.
TEST(tableau_listing, listing_et_export_d_une_base_fabriquee_a_l_octet_pres)
{
    // The digests depend on shared data such as the commune table, so what earlier tests left
    // there has to go first.
    u_cotyva::remet_a_zero();
    base_fabriquee base;
    base.rend_courante();
    source_listing source;
    // A fatal failure inside a helper only leaves the helper; this stops the test as well.
    ASSERT_NO_FATAL_FAILURE(prepare_listing_reseaux_1_a_4(source));
    contenu_listing t;
    ASSERT_FALSE(complete_tableau(source, t));

    QCryptographicHash cellules(QCryptographicHash::Sha256);
    // The bar between cells makes a character that moves to its neighbour change the digest, and
    // the loop runs to colonnes_listing, not to the view's own count.
    for (const ligne_listing &l : t.lignes) {
        for (int c = 0; c < colonnes_listing; ++c)
            cellules.addData((l.cellule(c) + u'|').toUtf8());
        // -1 tells a row without a first record from one that starts at record 0.
        cellules.addData(QByteArray::number(l.premier.value_or(-1)) + ' ' + QByteArray::number(l.dernier) + '\n');
    }
    QByteArray octets;
    // Fixed titles: today's date would change the bytes from one day to the next.
    ASSERT_FALSE(classeur_listing(t, {QStringLiteral("Date"), QStringLiteral("Année"), QStringLiteral("Requête"),
                                      QStringLiteral("Réseau"), {QStringLiteral("Légende")}},
                                  source.type_requete, 0,
                                  std::span(u_cotyva::table_communes.data(), std::size_t(u_cotyva::nombre_communes)),
                                  octets));
    EXPECT_EQ(t.lignes.size(), 765u);
    EXPECT_EQ(cellules.result().toHex().toStdString(),
              "14e12db38cff77923fa07f8a62880ae4f01faadfbeec42e5510a258cf3dfc5b2");
    EXPECT_EQ(QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex().toStdString(),
              "19e5e872dd6f64e7c75b6c0246839ca9107d6efd152c69bc48d991abf79d8bd1");
    u_cotyva::remet_a_zero();
}

TEST(tableau_listing, repertoire_vide_et_listing_vide)
{
    // Without sections the table has its header and no "Totaux" row, and repertoire_vide says why.
    annee_listing vide({});
    contenu_listing t;
    ASSERT_FALSE(complete_tableau(source_de(vide, type_vue::criteres_multiples), t));
    EXPECT_TRUE(t.repertoire_vide);
    EXPECT_EQ(t.lignes.size(), 1u);

    // Retained but without a class: the section is not listed, though the year is not empty, so
    // "Totaux" is there.
    troncon hors{};
    hors.couleur = index_retenu_sans_classe;
    annee_listing rien({hors});
    ASSERT_FALSE(complete_tableau(source_de(rien, type_vue::anomalies), t));
    ASSERT_EQ(t.lignes.size(), 2u); // header and "Totaux"
    EXPECT_EQ(t.lignes[1].cellule(4), u"Totaux");
    QByteArray octets;
    ASSERT_FALSE(classeur_listing(t, {}, type_vue::anomalies, 0, {}, octets));
    classeur_biff attendu; // the title block (empty texts) and the column titles only
    attendu.ecrit_debut_classeur();
    // Arguments are column, then row. Four title rows, a blank one, no legend line and two more
    // blanks put the column titles on row 7.
    for (int r = 0; r < 4; ++r)
        attendu.ecrit_cellule_texte(0, r, {});
    const QStringList noms{"MAITRE OUVRAGE", "VOIE", "LIBELLE", "KM DEBUT", "KM FIN", "LONGUEUR(km)"};
    for (int k = 0; k < noms.size(); ++k)
        attendu.ecrit_cellule_texte(k, 7, noms[k]);
    // The "Totaux" row of the listing is not exported.
    attendu.ecrit_fin_classeur();
    EXPECT_EQ(octets, attendu.octets());
}

// ---- budget views -------------------------------------------------------------------------

namespace {

// Bytes of Windows-1252. A literal is split after \xe9 when the next letter is also a hexadecimal
// digit, as in "d\xe9" "but".
const QByteArray entete_budget = "INSEE;VOIE;N\xb0 Feuille;PK d\xe9" "but;PK Fin;Longueur(KM);Largeur(moyenne);"
                                 "Surface Roulement (m\xb2);Surface Reprofilage (m\xb2);Cat\xe9gorie;Co\xfbt;"
                                 "Ann\xe9" "e Travaux;(reserv\xe9);(reserv\xe9);Note Travaux/m\r\n";

// One line of budget.csv: length, surfaces (500 and 100) and cost (1234.5) are fixed, and the
// tests vary the ends, category, year and records.
QByteArray ligne_budget(const char *pk_debut, const char *pk_fin, const char *categorie, int annee,
                        int premier, int dernier)
{
    // The first arg call fills %1 to %3 at once; each later one takes the lowest number left, so
    // the calls must follow the order of the fields.
    return QStringLiteral("001;VC1;01;%1;%2;0.100;5.0; 5.00000000000000E+0002; 1.00000000000000E+0002;%3;"
                          " 1.23450000000000E+0003;%4;%5;%6;   1.000;0\r\n")
        .arg(QLatin1String(pk_debut), QLatin1String(pk_fin), QString::fromLatin1(categorie))
        .arg(annee)
        .arg(premier)
        .arg(dernier)
        .toLatin1();
}

} // namespace

TEST(tableau_listing, budget_groupes_par_annee_et_categorie)
{
    annee_listing annee({troncon{}, troncon{}, troncon{}});
    // The file is found although the case of its name differs from the budget.csv of the other
    // tests.
    annee.annee.dossier.ecrit(QStringLiteral("2020/Budget.CSV"),
                              entete_budget + ligne_budget("0.000", "0.100", "1 \xe9re", 2021, 0, 0)
                                  + ligne_budget("0.100", "0.300", "1 \xe9re", 2021, 1, 1)
                                  + ligne_budget("0.300", "0.400", "1 \xe9re", 2022, 2, 2));
    contenu_listing t;
    ASSERT_FALSE(complete_tableau(source_de(annee, type_vue::budget_six_ans), t));
    EXPECT_EQ(t.lignes[0].cellule(7), u"m2 roulem");
    EXPECT_EQ(t.lignes[0].cellule(11), u"ANNEE");
    // The first two lines touch at 0.100 and still stay separate rows, unlike joined sections in
    // the multiple query; a total closes each pair of year and category.
    EXPECT_EQ(groupes(t), 3);
    EXPECT_EQ(totaux(t), 2);
    const ligne_listing &ligne = t.lignes[2];
    const auto l = [&](int c) { return ligne.cellule(c); };
    // Taken from the two ends, 0.300 - 0.100, and not from the length field, which says 0.100.
    EXPECT_EQ(l(5), u"    0.200");
    EXPECT_EQ(l(7), u"      500");
    EXPECT_EQ(l(8), u"      100");
    EXPECT_EQ(l(9), u"1 ére");
    // 1234.5 rounds half up for display.
    EXPECT_EQ(l(10), u"     1235");
    EXPECT_EQ(l(11), u"2021");
    EXPECT_EQ(t.lignes[4].cellule(5), u"    0.300"); // the 2021 group's total
    EXPECT_EQ(t.lignes[4].cellule(8), u"      200");
    // 3 x 1234.5 = 3703.5: the exact costs are added, as three times the displayed 1235 would make
    // 3705.
    EXPECT_EQ(t.lignes.back().cellule(10), u"     3704");
}

TEST(tableau_listing, budget_lignes_refusees)
{
    struct cas
    {
        const char *nom;
        QByteArray ligne;
        QString (*message)(const QString &, int);
    };
    // The year has records 0 to 2, so 3 is just past the end.
    const cas table[] = {
        {"ligne courte", "001;VC1;01;0.000\r\n", message_ligne_budget_incomplete},
        {"dernier au-delà du fichier", ligne_budget("0.000", "0.100", "1", 2021, 0, 3),
         message_ligne_budget_enregistrements},
        {"premier après dernier", ligne_budget("0.000", "0.100", "1", 2021, 2, 1),
         message_ligne_budget_enregistrements},
        {"premier négatif", ligne_budget("0.000", "0.100", "1", 2021, -1, 1), message_ligne_budget_enregistrements},
    };
    for (const cas &c : table) {
        annee_listing annee({troncon{}, troncon{}, troncon{}});
        // The faulty line is the third, after the header and a good one, hence the 3 in the
        // message.
        const QString chemin = annee.annee.dossier.ecrit(
            QStringLiteral("2020/budget.csv"), entete_budget + ligne_budget("0.000", "0.100", "1", 2021, 0, 0) + c.ligne);
        contenu_listing t;
        const auto erreur = complete_tableau(source_de(annee, type_vue::budget_un_an), t);
        ASSERT_TRUE(erreur) << c.nom;
        EXPECT_EQ(*erreur, c.message(chemin, 3)) << c.nom;
        // The good line read before the fault is dropped too: the header alone is left.
        EXPECT_EQ(t.lignes.size(), 1u) << c.nom;
    }
    annee_listing annee({troncon{}});
    contenu_listing t;
    EXPECT_TRUE(complete_tableau(source_de(annee, type_vue::budget_un_an), t)); // no budget.csv
}

// ---- export -------------------------------------------------------------------------------

TEST(export_tableur, octets_d_un_petit_classeur)
{
    classeur_biff c;
    c.ecrit_debut_classeur();
    // Column 1, row 2, while the record holds the row first: 0200, then 0100. The text ends as e9
    // 80, é and € in Windows-1252.
    c.ecrit_cellule_texte(1, 2, QStringLiteral("é€"));
    // Row 258 is 0x0102 and comes out as 02 01, low byte first, which a row under 256 would not
    // show.
    c.ecrit_cellule_nombre(3, 258, 1.5);
    c.ecrit_fin_classeur();
    const QByteArray attendu = QByteArray::fromHex("0908" "0800" "0000" "1000" "0000" "0000"
                                                   "4200" "0200" "e404"                    // CODEPAGE 1252
                                                   "3100" "0a00" "c800" "0000" "05" "417269616c" // FONT Arial 10
                                                   "4300" "0400" "00000000"                // XF 0
                                                   "0402" "0a00" "0200" "0100" "0000" "0200" "e980"
                                                   "0302" "0e00" "0201" "0300" "0000" "000000000000f83f"
                                                   "0a000000");
    EXPECT_EQ(c.octets().toHex(), attendu.toHex());
}

TEST(export_tableur, premiere_ligne_de_donnees)
{
    troncon a{};
    annee_listing annee({a});
    // With three legend lines the multiple query starts at 8 + 3 = 11; the estimation starts one
    // row higher, at 9 with two lines instead of 10.
    for (const auto &[type, tache, legende, ligne] :
         {std::tuple{type_vue::criteres_multiples, 0, 3, 11}, std::tuple{type_vue::estimation, int(taches::surface), 2, 9}}) {
        contenu_listing t;
        ASSERT_FALSE(complete_tableau(source_de(annee, type, tache), t));
        titres_export titres;
        for (int i = 0; i < legende; ++i)
            titres.legende << QStringLiteral("ligne %1").arg(i);
        QByteArray octets;
        ASSERT_FALSE(classeur_listing(t, titres, type, tache, {}, octets));
        // The first data cell: a LABEL at column 0 of the row after the titles, empty commune.
        const QByteArray cellule = QByteArray::fromHex("0402080000000000000000").mid(0, 4)
                                   + char(ligne & 0xFF) + char(ligne >> 8) + QByteArray(6, '\0');
        // The eight bytes after type and length are the row, column 0, a format index of 0 and a
        // text length of 0; the empty commune table is what leaves the name empty.
        EXPECT_TRUE(octets.contains(cellule)) << type;
    }
}

TEST(export_tableur, trop_de_lignes)
{
    contenu_listing t;
    t.lignes.resize(65535);
    // A number in column 4 makes each row a data row, to be exported.
    for (auto &l : t.lignes)
        l.pose_texte(4, QStringLiteral("1.000"));
    QByteArray octets;
    const auto erreur = classeur_listing(t, {}, type_vue::anomalies, 0, {}, octets);
    ASSERT_TRUE(erreur);
    // 8 rows come above the data without a legend, and 65 534 + 8 = 65 542 is more than the
    // two-byte row number of a cell can hold.
    EXPECT_EQ(*erreur, message_export_trop_long(65535 - 1 + 8));
    EXPECT_TRUE(octets.isEmpty());
}

namespace {

// The export of a multiple query over two sections (accented road code, one commune
// unknown) with accented titles, written into the year folder; its path.
QString classeur_essai(annee_listing &annee)
{
    // EXPECT and not ASSERT: the fatal macros return without a value, which a function returning
    // QString does not allow.
    contenu_listing t;
    EXPECT_FALSE(complete_tableau(source_de(annee, type_vue::criteres_multiples), t));
    titres_export titres{QStringLiteral("Date du jour : 17/12/2026"), QStringLiteral("Année : 2020"),
                         QStringLiteral("Requête multiple"), QStringLiteral("RESEAU : Réseau (VC+CR)"),
                         {QStringLiteral("Coût € répondant"), QStringLiteral("Hors critères")}};
    QByteArray octets;
    EXPECT_FALSE(classeur_listing(t, titres, type_vue::criteres_multiples, 0,
                                  std::span(u_cotyva::table_communes.data(), 2), octets));
    return annee.annee.dossier.ecrit(QStringLiteral("2020/CARVOLAN.xls"), octets);
}

std::vector<troncon> troncons_accentues()
{
    troncon a{};
    // Split so that the 1 is not read into the escape; 0xC9 is É.
    a.voie = "V\xc9" "1";
    troncon b{};
    b.voie = "V\xc9" "1";
    b.insee = "009"; // no such commune: empty name
    b.pk_debut = 0.1f;
    // 500 m² over 250 m: a width of 2, where the first section has 500 m² over 100 m and a width
    // of 5.
    b.pk_fin = 0.35f;
    return {a, b};
}

} // namespace

// What a reader finds in the export, one row a line, cells joined by "|", numbers in their
// shortest form.
const QStringList lignes_classeur_essai = {
    QStringLiteral("Date du jour : 17/12/2026|||||||"),
    QStringLiteral("Année : 2020|||||||"),
    QStringLiteral("Requête multiple|||||||"),
    QStringLiteral("RESEAU : Réseau (VC+CR)|||||||"),
    QStringLiteral("|||||||"),
    QStringLiteral("Coût € répondant|||||||"),
    QStringLiteral("Hors critères|||||||"),
    QStringLiteral("|||||||"),
    QStringLiteral("|||||||"),
    QStringLiteral("MAITRE OUVRAGE|VOIE|LIBELLE|KM DEBUT|KM FIN|LONGUEUR(km)|LARGEUR(m)|SURFACE(m2)"),
    QStringLiteral("Évreux|VÉ1|VÉ1 feuille 01|0|0.1|0.1|5|500"),
    QStringLiteral("|VÉ1|VÉ1 feuille 01|0.1|0.35|0.25|2|500")};

// An independent reader (xlrd) opens the export with no encoding given: the code page comes
// from the file, texts decoded from Windows-1252, numbers equal.
TEST(export_tableur, relu_par_xlrd)
{
    annee_listing annee(troncons_accentues());
    const QString chemin = classeur_essai(annee);

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys,xlrd\n"
                                 "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                 "for r in range(s.nrows):\n"
                                 " print('|'.join('%g' % c.value if c.ctype == xlrd.XL_CELL_NUMBER else c.value"
                                 " for c in s.row(r)))\n"),
                  chemin});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // A warning counts as a failure even when the reading succeeds.
    EXPECT_EQ(python.readAllStandardError(), QByteArray());
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              lignes_classeur_essai);
}

// Gnumeric's reader takes every cell of the export, texts included, without a complaint.
TEST(export_tableur, relu_par_gnumeric)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())
        GTEST_SKIP() << "ssconvert absent (gnumeric)";
    annee_listing annee(troncons_accentues());
    const QString chemin = classeur_essai(annee);
    const QString texte = annee.annee.dossier.chemin(QStringLiteral("classeur.txt"));

    // The bars and the missing quotes give the same layout as the other reader, so both share one
    // expected list; locale=C keeps the decimal point.
    QProcess ssconvert;
    ssconvert.start(QStringLiteral("ssconvert"),
                    {QStringLiteral("--export-type=Gnumeric_stf:stf_assistant"), QStringLiteral("-O"),
                     QStringLiteral("separator=| quoting-mode=never format=preserve locale=C charset=UTF-8"),
                     chemin, texte});
    ASSERT_TRUE(ssconvert.waitForFinished(60000));
    ASSERT_EQ(ssconvert.exitCode(), 0) << ssconvert.readAllStandardError().toStdString();
    const QString messages = QString::fromUtf8(ssconvert.readAllStandardError());
    EXPECT_FALSE(messages.contains(u"corrupted")) << messages.toStdString();
    QFile f(texte);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts), lignes_classeur_essai);
}

// The spreadsheet file and a selection file on a full disk and in a read-only folder: the
// message names the file and the old one stays as it was.
TEST(export_tableur, ecritures_refusees)
{
    dossier_temporaire d;
    const QString classeur = d.ecrit("annee/CARVOLAN.xls", "ancien classeur");
    const QString selection = d.ecrit("annee/choix.slc", "ancienne");
    t_liste_feuilles feuilles;
    feuilles.noeuds.push_back({QStringLiteral("VC1"), 0, "001", "1", 1});
    t_liste_sections sections;
    const selection_feuilles feuilles_cochees(sections, feuilles);
    for (const conditions_fils &conditions : {disque_plein, utilisateur_ordinaire}) {
        // Lives for one turn of the loop at most, and only when the conditions take privileges
        // away: a read-only folder does not stop a privileged user.
        std::optional<dossier_lecture_seule> lecture_seule;
        if (conditions.sans_privileges)
            lecture_seule.emplace(d, QStringLiteral("annee"));
        EXPECT_TRUE(ecriture_refusee(
            d.chemin(), [&] { return reponse(ecrit_classeur(classeur, QByteArray(4096, 'x'))); },
            message_echec_ecriture(classeur), conditions));
        EXPECT_TRUE(ecriture_refusee(
            d.chemin(), [&] { return reponse(enregistre_selection(selection, feuilles_cochees)); },
            message_echec_ecriture(selection), conditions));
    }
}
