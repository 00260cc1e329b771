/*
 * Checks the tables that describe the tablet's rows and buttons, the name lookups over them, and
 * the starting layout. The tables are only read here; configuration_tablette is a separate value
 * holding what can change, such as labels, positions and visibility, and adapte_etat_accotement
 * edits it in place. Buttons refer to their row by index and lookups return positions, so the
 * order of both tables matters.
 */
#include "base/disposition_tablette.h"
#include "support/champ_packe.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

// Each button's name, line and column agree, its line belongs to its row, and no two
// buttons share a name: the loader indexes label tables with these numbers.
TEST(disposition_tablette, noms_lignes_et_colonnes_concordent)
{
    const QRegularExpression forme(QStringLiteral("^[lL](\\d\\d)[cC](\\d)$"));
    // The tablet lines each row carries.
    const QList<QList<int>> lignes_par_rang{{1}, {2}, {}, {4}, {5}, {20}, {}, {},
                                            {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}, {21, 22}};
    // Names are stored in upper case because the button lookup ignores case: two names differing
    // only in case would clash.
    QSet<QString> vus;
    for (const bouton_tablette &b : boutons_tablette()) {
        const QString nom = b.nom.toString();
        const QRegularExpressionMatch m = forme.match(nom);
        ASSERT_TRUE(m.hasMatch()) << nom.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), b.numero_ligne) << nom.toStdString();
        EXPECT_EQ(m.captured(2).toInt(), b.colonne) << nom.toStdString();
        EXPECT_TRUE(lignes_par_rang[b.ligne].contains(b.numero_ligne)) << nom.toStdString();
        EXPECT_FALSE(vus.contains(nom.toUpper())) << nom.toStdString();
        vus.insert(nom.toUpper());

        const ligne_tablette &rang = lignes_tablette()[b.ligne];
        EXPECT_GE(b.gauche, 0) << nom.toStdString();
        EXPECT_LE(b.gauche + b.largeur, valeur_de(rang.largeur)) << nom.toStdString();
        EXPECT_LE(b.haut + b.hauteur, rang.hauteur) << nom.toStdString();
    }
    // The round trip through the name also proves the row names distinct, as a repeated one could
    // not give back both indices.
    for (int i = 0; i < nombre_lignes_tablette; ++i)
        EXPECT_EQ(index_ligne_tablette(lignes_tablette()[i].nom), i);
}

TEST(disposition_tablette, recherche_des_noms)
{
    // State-text order: c1 comes after c4 in rows 01 and 04.
    EXPECT_EQ(index_bouton_tablette(u"l01c2"), 0);
    EXPECT_EQ(index_bouton_tablette(u"l01c1"), 3);
    EXPECT_EQ(index_bouton_tablette(u"L22C3"), nombre_boutons_tablette - 1);
    EXPECT_EQ(index_bouton_tablette(u"L01C2"), 0);
    EXPECT_EQ(index_bouton_tablette(u"l12c1"), index_bouton_tablette(u"L12C1"));
    for (const char16_t *nom : {u"l99c9", u"l1xc2", u"l03c1", u"l01c9", u"", u"l01c2 "})
        EXPECT_EQ(index_bouton_tablette(nom), -1) << QString::fromUtf16(nom).toStdString();

    EXPECT_EQ(index_ligne_tablette(u"ligne_talus_gauche"), rang_ligne::talus);
    // Row names are matched with case, unlike button names.
    EXPECT_EQ(index_ligne_tablette(u"LIGNE_TALUS_GAUCHE"), -1);
}

TEST(disposition_tablette, disposition_initiale_empilee)
{
    const configuration_tablette t = configuration_tablette_initiale();
    EXPECT_FALSE(t.lignes[rang_ligne::libre].visible);
    EXPECT_FALSE(t.lignes[rang_ligne::libre_dependances].visible);
    EXPECT_EQ(t.lignes[rang_ligne::colonne_droite].haut, t.lignes[rang_ligne::colonne_gauche].haut);

    // Shown rows follow one another, one pixel apart, 40 pixels between the two blocks.
    const auto &lignes = lignes_tablette();
    // Top expected for the next shown row: a first row 30 high would put the second at 33 + 30 + 1
    // = 64. colonne_droite is skipped because it shares the top of colonne_gauche, and hidden rows
    // take no space.
    int attendu = 33;
    for (int rang = 0; rang < nombre_lignes_tablette; ++rang) {
        if (rang == rang_ligne::colonne_gauche)
            attendu += 40;
        if (!t.lignes[rang].visible || rang == rang_ligne::colonne_droite)
            continue;
        EXPECT_EQ(t.lignes[rang].haut, attendu) << rang;
        attendu += lignes[rang].hauteur + 1;
    }
    EXPECT_EQ(t.hauteur, attendu + 10);

    const auto b = [&](QStringView nom) { return t.boutons[index_bouton_tablette(nom)]; };
    EXPECT_EQ(b(u"l01c2").libelle, "Tricou");
    EXPECT_EQ(b(u"l05c3").bulle, "Orniérage de 5 à 10 cm");
    EXPECT_FALSE(b(u"l01c5").visible);
    EXPECT_FALSE(b(u"l20c1").visible);
    EXPECT_EQ(b(u"l20c4").gauche, 214);
    EXPECT_EQ(b(u"l09c1").gauche, 217);
    EXPECT_EQ(boutons_tablette()[index_bouton_tablette(u"l01c2")].libelle_carvodex, u"Tri_cou");
}

TEST(disposition_tablette, etat_accotement_simple)
{
    configuration_tablette t = configuration_tablette_initiale();
    const configuration_tablette avant = t;
    adapte_etat_accotement(t);
    EXPECT_EQ(t, avant);

    // An empty l08c1 label triggers the change; with it set, the call above left everything alone.
    // The remaining buttons then close up: l09c2 goes to 217, where l09c1 starts, and l09c3 to 217
    // + 75 = 292.
    t.boutons[index_bouton_tablette(u"l08c1")].libelle.clear();
    adapte_etat_accotement(t);
    const auto b = [&](QStringView nom) { return t.boutons[index_bouton_tablette(nom)]; };
    EXPECT_EQ(b(u"l08c2").gauche, 0);
    EXPECT_EQ(b(u"l08c3").gauche, 75);
    EXPECT_EQ(b(u"l09c2").gauche, 217);
    EXPECT_EQ(b(u"l09c3").gauche, 292);
    EXPECT_EQ(b(u"l09c3").largeur, 75);
}
