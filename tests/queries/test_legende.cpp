/*
 * Checks the map legend from its text to its window. Most tests fill an entree_legende by hand and
 * compare what complete_legende returns: title, labels, lines, totals and width. Others feed plain
 * values to the functions that pick row colours, compute the layout, place the window clear of
 * buttons, and fill the colour dialog. One test saves colours to an ini file and loads them back
 * through lit_couleurs. The last drives a real Tfenetre_legende, which takes its input from the
 * u_cotyva globals, so it resets them before and after.
 */
#include "queries/legende.h"

#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "queries/F_legend.h"
#include "queries/tables_prix.h"
#include "platform/fichier_ini.h"
#include "support/dossier_temporaire.h"

#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Gives each test the same year and filters, so a label that differs between two kinds comes from
// the kind and not from the input.
entree_legende entree(std::int32_t type)
{
    entree_legende e;
    e.type_requete = type;
    e.annee = QStringLiteral("2020");
    e.filtres = {QStringLiteral("Réseau (VC+CR)"), QStringLiteral("COMMUNAUTE"), QStringLiteral("TOUT")};
    return e;
}

} // namespace

// Runs one table of cases through complete_legende, each pairing an input with the lines, totals
// and width expected of its kind.
TEST(legende, textes_par_type_de_vue)
{
    struct cas
    {
        // Shown when a check fails, as all the cases go through the same loop.
        const char *nom;
        entree_legende e;
        QStringList lignes;
        QString totaux;
        int largeur;
    };
    std::vector<cas> tous;

    // A label left empty in the middle drops its line; 0 is written "0".
    entree_legende e0 = entree(0);
    e0.nom_caracteristique = QStringLiteral("ETAT SURFACE");
    // Classes and totals share an index. Dropping the empty class 1 does not shift the rest, so
    // "Mauvais" still reads totaux[2].
    e0.classes = {QStringLiteral("Bon"), QString(), QStringLiteral("Mauvais")};
    e0.totaux[0] = 1.5;
    e0.totaux[2] = 0.0;
    e0.total_general = 1234.5;
    tous.push_back({"toutes classes km", e0,
                    {QStringLiteral("Bon                  1.500"), QStringLiteral("Mauvais                  0")},
                    QStringLiteral("Longueur Km   ") + QStringLiteral("1 234.500").rightJustified(18), 230});

    // m²: grouped without decimals, and a value wider than its column widens the line.
    entree_legende m2 = e0;
    // Unit 2 changes the wording of the totals from "Longueur Km" to "Surface M²" as well as the
    // number format.
    m2.unite = 2;
    m2.totaux[0] = 1234567.0;
    m2.total_general = 1234567.0;
    tous.push_back({"toutes classes m2", m2,
                    {QStringLiteral("Bon               1 234 567"), QStringLiteral("Mauvais                  0")},
                    QStringLiteral("Surface M²   ") + QStringLiteral("1 234 567").rightJustified(18), 230});

    entree_legende e1 = entree(1);
    e1.nombre_communes = 2;
    // A commune's name is cut to 15 characters to keep the figures aligned:
    // "Saint-Andre-de-la-Roche" becomes "Saint-Andre-de-".
    e1.communes[0] = {QStringLiteral("Saint-Andre-de-la-Roche"), "001"};
    e1.communes[1] = {QStringLiteral("Eze"), "002"};
    e1.totaux[0] = 12.0;
    e1.totaux[1] = 0.25;
    e1.total_general = 12.25;
    tous.push_back({"une classe par commune", e1,
                    {QStringLiteral("Saint-Andre-de-  12.000"), QStringLiteral("Eze               0.250")},
                    QStringLiteral("Longueur Km   ") + QStringLiteral("12.250").rightJustified(18), 230});

    entree_legende e2 = entree(2);
    // The summary lines pass through as they are, leading spaces included, and the empty one in
    // the middle is dropped.
    e2.resume_multiple = {QStringLiteral("   ETAT SURFACE Bon"), QString(), QStringLiteral("Et AGE x")};
    // For this kind the retained length is in totaux[1] and is set against total_general: 2.5 out
    // of 10.
    e2.totaux[1] = 2.5;
    e2.total_general = 10.0;
    tous.push_back({"multiple", e2, {QStringLiteral("   ETAT SURFACE Bon"), QStringLiteral("Et AGE x")},
                    QStringLiteral("Longueur Km   2.500 sur 10.000"), 360});

    entree_legende e4 = entree(4);
    e4.totaux[0] = 0.125;
    // Here both figures of the totals come from totaux, 0.125 out of 1500. The general total is
    // left unset and does not appear.
    e4.totaux[1] = 1500.0;
    tous.push_back({"anomalies", e4, {QStringLiteral("Sections démesurées 0.125")},
                    QStringLiteral("Longueur Km   0.125 sur 1 500.000"), 280});

    entree_legende e5 = entree(5);
    // The three values are length, start and end: 1.25 is 1.75 less 0.5. Start and end fill the
    // line, and the length goes into the totals.
    e5.totaux = {1.25, 0.5, 1.75};
    tous.push_back({"feuille", e5, {QStringLiteral("Feuille de :    0.500 à    1.750")},
                    QStringLiteral("Longueur Km   1.250"), 250});

    entree_legende e9 = entree(9);
    // Three totals are non-zero, at indexes 0, 1 and 6, and three lines are expected, even though
    // one value is tiny. No label is supplied, so their text is empty, and these empty lines are
    // kept, unlike an empty class of kind 0.
    e9.totaux[0] = 1000.0;
    e9.totaux[1] = 0.0000001;
    e9.totaux[6] = 0.1;
    e9.total_general = 1000.0;
    tous.push_back({"travaux", e9, {QString(), QString(), QString()}, QStringLiteral("Euros T.T.C.   1 000"), 230});

    for (const cas &c : tous) {
        const contenu_legende l = complete_legende(c.e);
        EXPECT_EQ(l.lignes, c.lignes) << c.nom;
        EXPECT_EQ(l.totaux, c.totaux) << c.nom;
        EXPECT_EQ(l.largeur, c.largeur) << c.nom;
        EXPECT_EQ(l.annee, QStringLiteral("2020")) << c.nom;
    }

    // Kinds 6 to 8 change no label.
    const contenu_legende l = complete_legende(entree(7));
    // Title and width are optional, and no value is different from an empty text or a zero: it
    // leaves the caller with nothing to change.
    EXPECT_FALSE(l.titre);
    EXPECT_FALSE(l.largeur);
    EXPECT_TRUE(l.lignes.isEmpty());
    EXPECT_EQ(l.totaux, QStringLiteral("Longueur Km   "));
}

// Checks the labels around the list, which depend on the kind and on a few fields of the entry.
TEST(legende, etiquettes_par_type_de_vue)
{
    entree_legende e1 = entree(1);
    e1.texte_classe_unique = QStringLiteral("Bon");
    EXPECT_EQ(complete_legende(e1).reseau, QString()); // network characteristic: no network label
    e1.caracteristique = 2;
    EXPECT_EQ(complete_legende(e1).reseau, QStringLiteral("Réseau (VC+CR)"));
    EXPECT_EQ(complete_legende(e1).classe_unique, QStringLiteral("Bon"));

    entree_legende e5 = entree(5);
    // The network and commune numbers of a sheet count from 1: reseau_feuille 2 reads
    // libelles[0][1], and commune_feuille 1 reads communes[0].
    e5.libelles[0][1] = QStringLiteral("2 ème Catégorie");
    e5.reseau_feuille = 2;
    e5.voie_feuille = QStringLiteral("VC12");
    e5.nombre_communes = 1;
    e5.communes[0] = {QStringLiteral("Eze"), "001"};
    e5.commune_feuille = 1;
    const contenu_legende l = complete_legende(e5);
    EXPECT_EQ(l.titre, QStringLiteral("Feuille ROUTE"));
    EXPECT_EQ(l.reseau, QStringLiteral("2 ème Catégorie"));
    EXPECT_EQ(l.voie, QStringLiteral("VC12"));
    EXPECT_EQ(l.maitre_ouvrage, QStringLiteral("Eze"));

    entree_legende e10 = entree(10);
    // With a selection of roads the road label reads "Tri.", and the network label becomes "Tous
    // réseaux" in spite of the network filter set by entree.
    e10.selection_voies = true;
    EXPECT_EQ(complete_legende(e10).voie, QStringLiteral("Tri."));
    EXPECT_EQ(complete_legende(e10).reseau, QStringLiteral("Tous réseaux"));
}

// Covers the three forms of estimate in turn on one entry: a length-based task, structure works,
// and the summary of every task. Each step changes the fields it needs, so the order of the blocks
// matters.
TEST(legende, resumes_d_estimation)
{
    entree_legende e = entree(3);
    e.tache = 1;
    e.libelles[8] = {QStringLiteral("Bon"), QStringLiteral("Moyen"), QStringLiteral("Mauvais")};
    // The four texts are a retained mark, O or N, then the technique, the dosage and the unit
    // price. The cost is length times price: 0.4 km is 400 m, at 2.5 gives 1 000.
    e.tables.ligne(1, 1) = {QStringLiteral("O"), QStringLiteral("Fauchage"), QString(), QStringLiteral("2.5")};
    e.tables.ligne(1, 2) = {QStringLiteral("N"), QStringLiteral("Rien"), QString(), QStringLiteral("9")};
    e.tables.ligne(1, 3) = {QStringLiteral("O"), QStringLiteral("Derasement"), QString(), QStringLiteral("abc")};
    e.totaux[0] = 0.4;   // 400 m of row 1
    e.totaux[1] = 1.0;   // row 2 not retained
    e.totaux[2] = 0.25;  // row 3, priced "abc": counts 0
    contenu_legende l = complete_legende(e);
    EXPECT_EQ(l.classe_unique, QStringLiteral("TACHE: Dérasement accotement gauche"));
    // The line marked N disappears along with its length, while the one with the unreadable price
    // stays, with its 250 m and a cost of 0.
    EXPECT_EQ(l.lignes, (QStringList{QStringLiteral("ETAT ACCOTTEMENT      TECHNIQUE      long(m)      COUT"),
                                     QStringLiteral("Bon                 Fauchage            400       1 000"),
                                     QStringLiteral("Mauvais             Derasement          250           0")}));
    EXPECT_EQ(l.totaux, QStringLiteral("Euros H.T.   1 000"));
    // Money is kept in thousands: 1.0 here is the 1 000 euros of the label.
    EXPECT_DOUBLE_EQ(l.total_general, 1.0);
    // The dialog leaves out the header line and cuts the others five letters into the technique,
    // so lengths and costs do not show.
    EXPECT_EQ(classes_dialogue_couleurs(3, {}, {}, l.lignes, {}),
              (QStringList{QStringLiteral("Bon                 Fauch"), QStringLiteral("Mauvais             Deras")}));

    // Structure works: surfaces and tonnage; a dosage gives price x tonnes.
    e.tache = 5;
    e.libelles[5] = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4")};
    e.libelles[2] = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("R4")};
    // Clears the figures of the previous task, which would otherwise be read as lengths of the
    // first three rows.
    e.totaux = {};
    e.totaux[4] = 0.1;        // row 5: structure 3, surface 1
    // Surfaces sit 72 places after the lengths, so row 5 has its length at index 4 and its surface
    // at 76. 500 m² at a dosage of 0.1 gives 50 tonnes, and at 80 each 4 000.
    e.totaux[72 + 4] = 0.5;   // 500 m²
    e.tables.ligne(3, 5) = {QStringLiteral("O"), QStringLiteral("Enrobe"), QStringLiteral("0.1"), QStringLiteral("80")};
    l = complete_legende(e);
    // One header and twelve rows, three structures from S2 to S4 by four surfaces. Row 5 is
    // therefore the first of S3.
    ASSERT_EQ(l.lignes.size(), 13);
    // A combination with no retained technique keeps its line with the two labels alone, whereas
    // the length-based task drops such lines.
    EXPECT_EQ(l.lignes[1], QStringLiteral("S2                 R1                 "));
    EXPECT_EQ(l.lignes[5], QStringLiteral("S3                 R1                 Enrobe          100         500      50       4 000"));
    EXPECT_EQ(l.largeur, 655);
    EXPECT_EQ(l.totaux, QStringLiteral("Euros H.T.   4 000"));

    // Every task: the stored sums, in red.
    e.tache = 7;
    e.totaux_taches = {};
    // Each task stores three sums in thousands, cost last. The total adds the costs, 1.25 and 30,
    // which gives 31 250.
    e.totaux_taches[0] = {0.5, 0.0, 1.25};
    e.totaux_taches[5] = {1.0, 6.0, 30.0};
    l = complete_legende(e);
    ASSERT_EQ(l.lignes.size(), 7);
    EXPECT_EQ(l.lignes[1], QStringLiteral("Déras. Gauche:            500           0         1 250"));
    EXPECT_EQ(l.totaux, QStringLiteral("Euros H.T.   31 250"));
    EXPECT_EQ(couleur_ligne_legende(table_couleurs_defaut(), palette_initiale(), 3, 0, 7, 2), QColor(Qt::red));
}

// Alters a few entries of the default table, then checks which table row and slot each kind of
// legend reads.
TEST(legende, couleurs_des_lignes)
{
    table_couleurs_epaisseurs t = table_couleurs_defaut();
    t.couleurs[2][1] = 6;
    t.couleurs[38][0] = 8;
    t.couleurs[34][5] = 99; // damaged: black
    const palette &p = palette_initiale();
    EXPECT_EQ(couleur_ligne_legende(t, p, 0, 2, 0, 1), p[6]);
    EXPECT_EQ(couleur_ligne_legende(t, p, 3, 0, 2, 0), QColor(Qt::black)); // header
    EXPECT_EQ(couleur_ligne_legende(t, p, 3, 0, 2, 1), p[8]);
    EXPECT_EQ(couleur_ligne_legende(t, p, 1, 0, 0, 5), p[t.couleurs[32][0]]);
    EXPECT_EQ(couleur_ligne_legende(t, p, 9, 0, 0, 5), QColor(Qt::black));
    // A line number past the end of the table row gives black, as a colour index outside the
    // palette does.
    EXPECT_EQ(couleur_ligne_legende(t, p, 9, 0, 0, 40), QColor(Qt::black));
}

// Takes a line count, the screen height and the window width, and returns the heights and widths
// of the parts.
TEST(legende, disposition_et_defilement)
{
    const disposition_legende courte = dispose_legende(3, 1024, 230);
    EXPECT_FALSE(courte.defilement);
    // Each line takes 16 pixels and the list 4 more: 3 x 16 + 4 = 52. The rest of the window adds
    // 106, hence 158.
    EXPECT_EQ(courte.hauteur_liste, 52);
    EXPECT_EQ(courte.haut_totaux, 133);
    EXPECT_EQ(courte.hauteur_fenetre, 158);
    EXPECT_EQ(courte.largeur_liste, 215);
    EXPECT_EQ(courte.largeur_totaux, 211);
    const disposition_legende longue = dispose_legende(70, 1024, 230);
    EXPECT_TRUE(longue.defilement);
    // Seventy lines would need 1124 pixels. The list is limited to 1024 - 106 = 918, the window
    // fills the screen, and scrolling is turned on.
    EXPECT_EQ(longue.hauteur_liste, 918);
    EXPECT_EQ(longue.hauteur_fenetre, 1024);
}

// The legend's place off the buttons of the other windows, on a 1366 x 768 screen.
TEST(legende, place_hors_des_boutons)
{
    const QRect ecran(0, 0, 1366, 768);
    // The zoom map's title-bar buttons and its first tools; a toolbar the screen's width.
    const QRect boutons_titre(1286, 60, 80, 20), outils(1330, 82, 30, 200), barre(0, 0, 1366, 40);
    struct Cas
    {
        const char *nom;
        QRect voulu;
        std::vector<QRect> a_eviter;
        std::optional<QRect> attendu;
    };
    // In the second case the right and bottom edges are brought back on screen: 1366 - 230 = 1136
    // and 768 - 222 = 546. A low legend moves above the title buttons, 60 - 30 = 30. The taller
    // one goes under them at 60 + 20 = 80 and left of the tools at 1330 - 230 = 1100. Under the
    // 40-pixel bar the height shrinks to 728. In the last case just 68 pixels remain.
    const Cas cas[] = {
        {"libre, reste où elle est", {900, 300, 230, 222}, {boutons_titre, outils}, QRect(900, 300, 230, 222)},
        {"hors de l'écran, rentrée", {1200, 700, 230, 222}, {}, QRect(1136, 546, 230, 222)},
        {"sur les boutons de titre, passe au-dessus", {1136, 50, 230, 30}, {boutons_titre}, QRect(1136, 30, 230, 30)},
        {"sur le titre et les outils, sous l'un à gauche des autres", {1136, 60, 230, 222}, {boutons_titre, outils},
         QRect(1100, 80, 230, 222)},
        {"haute comme l'écran, sous la barre", {1116, 0, 230, 768}, {barre}, QRect(1116, 40, 230, 728)},
        {"trop basse pour rester utile", {1116, 0, 230, 768}, {QRect(0, 0, 1366, 700)}, std::nullopt},
    };
    // The last argument, 120, is the least height worth showing. Below it the result is empty, not
    // a squashed rectangle.
    for (const Cas &c : cas)
        EXPECT_EQ(place_legende(c.voulu, ecran, c.a_eviter, 120), c.attendu) << c.nom;
}

TEST(legende, classes_du_dialogue_des_couleurs)
{
    // Kind 9 keeps the first 15 characters of a line, enough for the year and some padding but not
    // the amount. Lines already shorter are not padded.
    const QStringList lignes{QStringLiteral("Année 2021          1 000"), QStringLiteral("Année 2022      0"),
                             QStringLiteral("Année 2023"), QStringLiteral("Année 2024")};
    EXPECT_EQ(classes_dialogue_couleurs(9, {}, {}, lignes, {}),
              (QStringList{QStringLiteral("Année 2021     "), QStringLiteral("Année 2022     "),
                           QStringLiteral("Année 2023"), QStringLiteral("Année 2024")}));
    // Kind 10 takes its names from the network labels and only their number from the lines: two
    // lines, two names out of three.
    const libelles_caracteristique reseau{QStringLiteral("1 ère"), QStringLiteral("2 ème"), QStringLiteral("3 ème")};
    EXPECT_EQ(classes_dialogue_couleurs(10, {}, {}, lignes.mid(0, 2), reseau),
              (QStringList{QStringLiteral("1 ère"), QStringLiteral("2 ème")}));
    // A multiple request has one class, "retenu", even when there are no lines.
    EXPECT_EQ(classes_dialogue_couleurs(2, {}, {}, {}, {}), QStringList{QStringLiteral("retenu")});
    EXPECT_EQ(ligne_couleurs_editee(0, 4, 0), 4);
    EXPECT_EQ(ligne_couleurs_editee(3, 0, 4), 39);
    EXPECT_EQ(ligne_couleurs_editee(3, 0, 6), 41);
    // No value means that there is no colour row to edit. Task 7, the summary of all tasks, is
    // drawn in a fixed red, so it has none.
    EXPECT_FALSE(ligne_couleurs_editee(3, 0, 7));
    EXPECT_FALSE(ligne_couleurs_editee(8, 0, 0));
}

// Saves five rows of the table one after another to the same file, then reads the file both as raw
// text and through the normal loading.
TEST(legende, couleurs_enregistrees_relues_par_le_chargement)
{
    dossier_temporaire dossier;
    const QString chemin = dossier.chemin() + QStringLiteral("/configur.ini");
    table_couleurs_epaisseurs t = table_couleurs_defaut();
    for (const int ligne : {1, 4, 17, 40, 32})
        for (int s = 0; s < nombre_classes_legende; ++s) {
            // Gives neighbouring classes different values, so a swapped or shifted slot shows up.
            // The modulo keeps colours under 28: row 17, class 4 gives 29, stored as 1. Widths
            // cycle from 1 to 5.
            t.couleurs[std::size_t(ligne)][std::size_t(s)] = std::uint8_t((ligne + 3 * s) % 28);
            t.epaisseurs[std::size_t(ligne)][std::size_t(s)] = std::uint8_t(1 + s % 5);
        }
    for (const int ligne : {1, 4, 17, 40, 32})
        ASSERT_FALSE(enregistre_couleurs_ligne(chemin, t, ligne)) << ligne;

    const fichier_ini configur(chemin);
    // Row 4 gives 4 + 3s for the first six classes, 4 to 19, which share one key. Classes 7 and 8
    // go to a section of their own, with widths 1 + 6 % 5 = 2 and 1 + 7 % 5 = 3.
    EXPECT_EQ(configur.lit(u"COULEURS", u"4"), QStringLiteral("4,7,10,13,16,19"));
    EXPECT_EQ(configur.lit(u"COULEURS_7A8", u"4 Epaisseur"), QStringLiteral("2,3"));
    configuration_base c;
    QStringList avertissements;
    lit_couleurs(configur, c, avertissements);
    EXPECT_TRUE(avertissements.isEmpty());
    // Every saved class comes back, the structure's 7 and 8 included; classes a row does
    // not keep (slots past its section) stay at their defaults.
    const auto attendu = [&](int ligne, int classes) {
        // Goes through all the slots and not just the saved ones, so a loader that wrote past the
        // classes of a row would be caught.
        for (int s = 0; s < nombre_classes_legende; ++s) {
            const auto &source = s < classes ? t : table_couleurs_defaut();
            EXPECT_EQ(c.couleurs_epaisseurs.couleurs[std::size_t(ligne)][std::size_t(s)],
                      source.couleurs[std::size_t(ligne)][std::size_t(s)])
                << ligne << " " << s;
            EXPECT_EQ(c.couleurs_epaisseurs.epaisseurs[std::size_t(ligne)][std::size_t(s)],
                      source.epaisseurs[std::size_t(ligne)][std::size_t(s)])
                << ligne << " " << s;
        }
    };
    // The second argument is how many classes the row keeps in the file, which varies from 6 to 13
    // among these rows.
    attendu(1, 8);
    attendu(4, 8);
    attendu(17, 10);
    attendu(40, 13);
    attendu(32, 6);
}

// Shows the window with one kind, lengthens a line, then switches to a wider kind, checking each
// time that the right edge stays on the screen.
TEST(legende, fenetre_remplie_puis_elargie)
{
    // The globals are shared by the whole test program, so values left by an earlier test are
    // cleared before this one sets its own.
    u_cotyva::remet_a_zero();
    u_cotyva::type_requete = type_vue::anomalies;
    u_cotyva::annee_courante = QStringLiteral("2020");
    u_cotyva::totaux_requete[0] = 0.5;
    u_cotyva::totaux_requete[1] = 2.0;
    Tfenetre_legende legende;
    legende.complete_legende();
    EXPECT_EQ(legende.Panel_titre->text(), QStringLiteral("Requête erreurs GPS"));
    EXPECT_EQ(legende.lignes(), QStringList{QStringLiteral("Sections démesurées 0.500")});
    EXPECT_EQ(legende.label_totaux->text(), QStringLiteral("Longueur Km   0.500 sur 2.000"));
    EXPECT_EQ(legende.width(), 280);
    // One line of 16, the 4 of the list and the 106 around it, as in the layout test.
    EXPECT_EQ(legende.height(), 16 + 4 + 106);
    EXPECT_EQ(legende.couleur_item(0), u_cotyva::palette_couleurs[u_cotyva::couleurs_epaisseurs.couleurs[36][0]]);

    // A line longer than the window widens it, and the window stays inside the screen.
    ASSERT_TRUE(legende.screen());
    const QRect ecran = legende.screen()->availableGeometry();
    // Leaves about 300 pixels to the right: enough for the 280 of the window, but not for a wider
    // one, which must therefore move left.
    legende.move(ecran.right() - 300, 60);
    legende.ecrit_ligne(0, QString(60, u'x'));
    EXPECT_GT(legende.width(), 280);
    EXPECT_EQ(legende.ListBox_legende->width(), legende.width() - 15);
    // QRect::right() is the last pixel inside the rectangle, hence the - 1 on the window's side.
    EXPECT_LE(legende.x() + legende.width() - 1, ecran.right());
    EXPECT_GE(legende.x(), ecran.left());
    // So does a legend widened by its kind (the pavement estimation's 655 pixels).
    legende.move(ecran.right() - 300, 60);
    // The second call reuses the same window, so it also checks that a change of kind replaces the
    // earlier width. The position was reset just before, since the previous widening may have
    // moved the window.
    u_cotyva::type_requete = type_vue::estimation;
    u_cotyva::tache_estimation = taches::surface;
    legende.complete_legende();
    // The kind sets 655 as a minimum, and a long line may still push the window wider.
    EXPECT_GE(legende.width(), 655);
    EXPECT_LE(legende.x() + legende.width() - 1, ecran.right());
    u_cotyva::remet_a_zero();
}
