// Unregistering a base: keys are matched on whole normalised folder paths (long ones
// included, and never on a shared prefix), one key deleted at a time, the base left on disk.

#include "support/dossier_temporaire.h"

#include "core/registre_applications.h"
#include "utility/suppression_application.h"

#include <gtest/gtest.h>

namespace sa = suppression_application;

TEST(suppression_application, dossiers_compares_en_entier)
{
    dossier_temporaire programme;
    // Two bases whose folders share their first 34 characters and more.
    const QString longue = programme.chemin("communaute_de_communes_du_val_de_loire/annee_de_saisie_principale");
    const QString voisine = longue + "_bis";
    programme.ecrit("communaute_de_communes_du_val_de_loire/annee_de_saisie_principale/configur.ini", "x");
    const QString ini = programme.ecrit(
        "carvolan.ini",
        ("[INITIALISATION]\r\n1=Val,"
         + longue + "/\r\n2=Voisine," + voisine + "/\r\n3=Val bis,"
         + programme.chemin("communaute_de_communes_du_val_de_loire/./annee_de_saisie_principale//")
         + "\r\n4=Autre,/ailleurs/\r\n").toUtf8());

    // The open base's folder as the open dialog leaves it (with its "/") and without it.
    for (const QString &ouvert : {longue + u'/', longue}) {
        const std::vector<application_inscrite> a = sa::inscriptions_du_dossier(ini, ouvert);
        ASSERT_EQ(a.size(), 2u) << ouvert.toStdString();
        EXPECT_EQ(a[0].cle, 1);
        EXPECT_EQ(a[1].cle, 3);
    }
    EXPECT_TRUE(sa::inscriptions_du_dossier(ini, {}).empty());

    ASSERT_FALSE(sa::supprime(ini, sa::inscriptions_du_dossier(ini, longue).front()));
    const std::vector<application_inscrite> restantes = applications_inscrites(ini);
    ASSERT_EQ(restantes.size(), 3u);
    EXPECT_EQ(restantes[0].cle, 2);
    EXPECT_TRUE(programme.existe("communaute_de_communes_du_val_de_loire/annee_de_saisie_principale/configur.ini"));
}

// The user answers the question about a registration while another program may change the
// register: a key taken off and given to another base meanwhile keeps that other base.
TEST(suppression_application, cle_reprise_par_une_autre_base_gardee)
{
    dossier_temporaire programme;
    const QString ini = programme.ecrit("carvolan.ini", "[INITIALISATION]\r\n1=Val,/bases/val/\r\n");
    const std::vector<application_inscrite> a = sa::inscriptions_du_dossier(ini, "/bases/val/");
    ASSERT_EQ(a.size(), 1u);
    const QByteArray autre = "[INITIALISATION]\r\n1=Autre,/bases/autre/\r\n";
    programme.ecrit("carvolan.ini", autre);
    EXPECT_EQ(sa::supprime(ini, a[0]), std::nullopt);
    EXPECT_EQ(programme.lit("carvolan.ini"), autre);
}
