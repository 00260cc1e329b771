// Opening a base, model side: the new year folder built as a copy of the last year and
// switched in only once complete, configur.ini's entry year changed last; the year offered;
// the département picture's size.

#include "support/dossier_temporaire.h"

#include "core/ouverture_base.h"
#include "core/verrou_base.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

std::string s(const QString &texte) { return texte.toStdString(); }

const QByteArray configur_essai = "[Essai]\r\ntitre=Essai\r\nannee_saisie=2019\r\nlimite_x=1\r\n";

// A base with the years 2018 and 2019 (2019 with its sub-folders) and a photos folder.
struct base_deux_annees
{
    base_deux_annees()
    {
        dossier.ecrit("configur.ini", configur_essai);
        dossier.ecrit("2018/sections.dat", "ancienne");
        dossier.ecrit("2019/sections.dat", QByteArray(78 * 3, 's'));
        dossier.ecrit("2019/commenta.dat", QByteArray(1000, 'c'));
        dossier.ecrit("2019/h_ETIQUE.dat", "etiquettes");
        dossier.ecrit("2019/levesGPS/R0001_01.gps", "trace");
        dossier.ecrit("2019/mapinfo/export.mif", "mif");
        dossier.ecrit("photos/p.jpg", "jpg");
    }
    QString chemin_application() const { return dossier.chemin() + "/"; }

    dossier_temporaire dossier;
};

QStringList contenu(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The base folder's entries but its lock, which every change of configur.ini takes and which
// is no file of the base.
QStringList contenu_racine(const QString &dossier)
{
    QStringList noms = contenu(dossier);
    noms.removeAll(fichier_verrou_base.toString());
    return noms;
}

} // namespace

TEST(ouverture_base, nouvelle_annee_copie_les_fichiers_de_la_derniere)
{
    base_deux_annees base;
    // What an interrupted creation left behind is not carried into the new year, nor the
    // lock of the saves, which is no file of the base.
    base.dossier.ecrit(".2027.tmp/reste.dat", "reste");
    base.dossier.ecrit("2019/.carvolan.verrou", "");

    ASSERT_FALSE(cree_annee(base.chemin_application(), u"Essai", "2027"));

    EXPECT_EQ(contenu(base.dossier.chemin("2027")),
              QStringList({"commenta.dat", "h_ETIQUE.dat", "sections.dat"}));
    for (const char *nom : {"sections.dat", "commenta.dat", "h_ETIQUE.dat"})
        EXPECT_EQ(base.dossier.lit(QStringLiteral("2027/") + nom),
                  base.dossier.lit(QStringLiteral("2019/") + nom)) << nom;
    EXPECT_EQ(contenu_racine(base.dossier.chemin()),
              QStringList({"2018", "2019", "2027", "configur.ini", "photos"}));
    QByteArray attendu = configur_essai;
    attendu.replace("annee_saisie=2019", "annee_saisie=2027");
    EXPECT_EQ(base.dossier.lit("configur.ini"), attendu);
}

TEST(ouverture_base, nouvelle_annee_impossible_laisse_la_base_telle_quelle)
{
    base_deux_annees base;
    // A file holds the year's name: the new folder cannot take its place.
    base.dossier.ecrit("2027", "fichier");

    const std::optional<QString> echec = cree_annee(base.chemin_application(), u"Essai", "2027");
    ASSERT_TRUE(echec);
    EXPECT_EQ(*echec, "Création sous_répertoire: 2027 impossible dans : " + base.chemin_application());
    EXPECT_EQ(base.dossier.lit("configur.ini"), configur_essai);
    EXPECT_EQ(base.dossier.lit("2027"), "fichier");
    EXPECT_EQ(contenu_racine(base.dossier.chemin()),
              QStringList({"2018", "2019", "2027", "configur.ini", "photos"}));
}

TEST(ouverture_base, nouvelle_annee_reprise_si_configur_ne_peut_etre_ecrit)
{
    base_deux_annees base;
    // configur.ini cannot be replaced: a folder stands in its place.
    QFile::remove(base.dossier.chemin("configur.ini"));
    base.dossier.ecrit("configur.ini/x", "");

    const std::optional<QString> echec = cree_annee(base.chemin_application(), u"Essai", "2027");
    ASSERT_TRUE(echec);
    EXPECT_TRUE(echec->contains("configur.ini")) << s(*echec);
    EXPECT_FALSE(QFileInfo::exists(base.dossier.chemin("2027")));
    EXPECT_FALSE(QFileInfo::exists(base.dossier.chemin(".2027.tmp")));
}

TEST(ouverture_base, annee_proposee_a_la_creation)
{
    struct Cas { QStringList annees; int an; std::optional<QString> attendue; };
    const Cas cas[] = {
        {{"2018", "2019"}, 2027, QStringLiteral("2027")},
        {{"2018", "2027"}, 2027, std::nullopt},
        {{}, 2027, std::nullopt}, // no year to copy: the opening is refused instead
    };
    for (const Cas &c : cas)
        EXPECT_EQ(annee_a_creer(c.annees, QDate(c.an, 6, 1)), c.attendue) << s(c.annees.join(u' '));
}

TEST(ouverture_base, image_departement_dans_son_cadre)
{
    struct Cas { QSize image; QSize attendue; };
    const Cas cas[] = {
        {{474, 173}, {237, 86}},  // too wide: the width sets the scale
        {{237, 346}, {118, 173}}, // too tall
        {{100, 100}, {173, 173}}, // small: it grows
        {{237, 173}, {237, 173}},
        {{0, 0}, {}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(taille_image_departement(c.image), c.attendue)
            << c.image.width() << "x" << c.image.height();
}
