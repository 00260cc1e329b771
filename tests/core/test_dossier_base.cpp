/*
 * Checks how a base folder is read: which subfolders count as years, how a year's path is built,
 * and how the map frame and coordinate system come out of ini text. Each test fills its own
 * temporary folder, then hands the path, or a fichier_ini on it, to the function under test.
 */
#include "core/dossier_base.h"
#include "platform/fichier_ini.h"
#include "support/dossier_temporaire.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(dossier_base, seuls_les_dossiers_d_annee_sont_des_annees)
{
    dossier_temporaire base;
    // 1990 is left out and 1991 kept, which fixes the lower bound. 20190 has a digit too many, and
    // 2O19 holds a letter O, not a zero.
    for (const char *nom : {"2019", "1985", "old", "1990", "1991", "20190", "2O19", "2020.x"})
        QDir().mkpath(base.chemin(QString::fromLatin1(nom)));
    base.ecrit("2021", "un fichier, pas un dossier");
    EXPECT_EQ(liste_annees(base.chemin()), (QStringList{"1991", "2019"}));
    EXPECT_TRUE(liste_annees(base.chemin("absent")).isEmpty());
}

TEST(dossier_base, chemin_annee_retrouve_la_casse_et_finit_par_separateur)
{
    dossier_temporaire base;
    QDir().mkpath(base.chemin("2020"));
    // The base path already ends with a slash: it must not be doubled, and one must follow the
    // year.
    EXPECT_EQ(chemin_annee(base.chemin() + "/", "2020"), base.chemin() + "/2020/");
}

TEST(dossier_base, cadre_de_carte)
{
    struct Cas
    {
        const char *nom;
        const char *lignes;
        std::optional<cadre_carte> attendu;
    };
    // The file holds half the frame size: 600 by 400 reads as 1200 by 800. A half of 32767 still
    // passes, giving 65534, but 32768 yields no frame, as does a divide of zero or less.
    const Cas cas[] = {
        {"complet", "limite_x=500000\r\nlimite_y=2300000\r\ndivide=10\r\nmaxix=600\r\nmaxiy=400\r\n",
         cadre_carte{500000, 2300000, 10, 1200, 800}},
        {"plus_grand_cadre", "limite_x=-1\r\nlimite_y=1\r\ndivide=1\r\nmaxix=32767\r\nmaxiy=0\r\n",
         cadre_carte{-1, 1, 1, 65534, 0}},
        {"sans_cadre", "titre=Essai\r\n", std::nullopt},
        {"divide_nul", "limite_x=5\r\nlimite_y=5\r\ndivide=0\r\nmaxix=1\r\nmaxiy=1\r\n", std::nullopt},
        {"divide_negatif", "limite_x=5\r\nlimite_y=5\r\ndivide=-3\r\nmaxix=1\r\nmaxiy=1\r\n", std::nullopt},
        {"maxix_deborde", "limite_x=5\r\nlimite_y=5\r\ndivide=3\r\nmaxix=32768\r\nmaxiy=1\r\n", std::nullopt},
        {"maxiy_negatif", "limite_x=5\r\nlimite_y=5\r\ndivide=3\r\nmaxix=1\r\nmaxiy=-1\r\n", std::nullopt},
        {"limite_hors_32_bits", "limite_x=5000000000\r\nlimite_y=5\r\ndivide=3\r\nmaxix=1\r\nmaxiy=1\r\n", std::nullopt},
        {"pas_un_nombre", "limite_x=5,5\r\nlimite_y=5\r\ndivide=3\r\nmaxix=1\r\nmaxiy=1\r\n", std::nullopt},
    };
    dossier_temporaire dossier;
    for (const Cas &c : cas) {
        const QString chemin = dossier.ecrit(QString::fromLatin1(c.nom) + ".ini",
                                             QByteArray("[Ma Base]\r\n") + c.lignes);
        // The file spells the section Ma Base, so the lookup must ignore case.
        const std::optional<cadre_carte> lu = lit_cadre_carte(fichier_ini(chemin), u"ma base");
        // Must stop the test on a mismatch, since the lines below dereference both optionals.
        ASSERT_EQ(lu.has_value(), c.attendu.has_value()) << c.nom;
        if (!lu)
            continue;
        EXPECT_EQ(lu->limite_x, c.attendu->limite_x) << c.nom;
        EXPECT_EQ(lu->limite_y, c.attendu->limite_y) << c.nom;
        EXPECT_EQ(lu->divide, c.attendu->divide) << c.nom;
        EXPECT_EQ(lu->maxix, c.attendu->maxix) << c.nom;
        EXPECT_EQ(lu->maxiy, c.attendu->maxiy) << c.nom;
    }
}

TEST(dossier_base, systeme_de_coordonnees)
{
    struct Cas { const char *contenu; systeme_coordonnees attendu; };
    // Section and key match in any case, but the value does not: "lambert 72" falls back to the
    // default, like an empty file. Text after a comma is ignored.
    const Cas cas[] = {
        {"", systeme_coordonnees::lambert_2_etendu},
        {"[GEODESIE]\r\nSYSTEME=LAMBERT 72\r\n", systeme_coordonnees::lambert_72},
        {"[geodesie]\r\nsysteme=LAMBERT 72,Belgique\r\n", systeme_coordonnees::lambert_72},
        {"[GEODESIE]\r\nSYSTEME=lambert 72\r\n", systeme_coordonnees::lambert_2_etendu},
        {"[GEODESIE]\r\nSYSTEME=LAMBERT 93\r\n", systeme_coordonnees::lambert_2_etendu},
    };
    dossier_temporaire dossier;
    for (const Cas &c : cas) {
        const QString chemin = dossier.ecrit("configur.ini", c.contenu);
        EXPECT_EQ(lit_systeme_coordonnees(fichier_ini(chemin)), c.attendu) << c.contenu;
    }
}
