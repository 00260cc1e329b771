// The layer import as Carvodex runs it after the dialog's OK, from a new base to a base that
// Carvolan opens: border first, then roads, hydrography and a free layer, each saved
// through the preview's save.

#include "base/fichiers_couches.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "support/boites_scriptees.h"
#include "support/programme_temporaire.h"
#include "utility/apercu_couches.h"
#include "utility/nouvelle_application.h"
#include "utility/sequence_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QString dxf(const char *nom)
{
    return QStringLiteral(FIXTURES_DXF "/") + QString::fromLatin1(nom);
}

struct base_neuve : ::testing::Test
{
    void SetUp() override
    {
        const auto r = nouvelle_application::cree(
            u_cotyva::chemin_ini_programme,
            {QStringLiteral("Commune essai"), programme.dossier.chemin(), QStringLiteral("ESSAI")},
            QStringLiteral("2024"));
        ASSERT_TRUE(r.creee.has_value());
        base = {r.creee->chemin_application, r.creee->chemin_configur, r.creee->titre, r.creee->annee};
    }

    // Reads then saves layer `type`; the number of records written.
    qint64 importe_et_sauve(int type, const char *fichier)
    {
        parametres_import_dxf p;
        p.type_couche = type;
        p.repertoire_depart = programme.dossier.chemin();
        sequence_import::couche_lue couche;
        const auto echec = sequence_import::lit_couche_dxf(dxf(fichier), p, base, couche);
        EXPECT_EQ(echec, std::nullopt) << fichier;
        EXPECT_FALSE(couche.segments.empty()) << fichier;
        EXPECT_EQ(apercu_couches::sauve_couche(sequence_import::dossier_annee(base), base.chemin_configur,
                                               base.titre, type, couche.image_propre, couche.segments,
                                               couche.cadre),
                  std::nullopt)
            << fichier;
        return QFileInfo(chemin_couche(sequence_import::dossier_annee(base), type)).size() / 18;
    }

    programme_temporaire programme{QByteArray()};
    boites_scriptees aucune_boite;
    sequence_import::base_import base;
};

} // namespace

TEST_F(base_neuve, couche_sans_cadre_refusee_avant_lecture)
{
    for (int type : {type_couche::routes, type_couche::hydrographie, type_couche::libre}) {
        parametres_import_dxf p;
        p.type_couche = type;
        sequence_import::couche_lue couche;
        couche.marge = 7;
        EXPECT_EQ(sequence_import::lit_couche_dxf(dxf("routes.dxf"), p, base, couche),
                  sequence_import::message_ouverture_impossible)
            << type;
        EXPECT_EQ(couche.marge, 7) << type;
    }
    // Nothing was written into the year folder.
    EXPECT_TRUE(QDir(sequence_import::dossier_annee(base)).isEmpty());
}

TEST_F(base_neuve, quatre_couches_importees_puis_ouvertes_par_carvolan)
{
    const qint64 frontieres = importe_et_sauve(type_couche::frontieres, "bordure_fermee.dxf");
    // The square's four sides and its shadow hatch.
    EXPECT_GT(frontieres, 4);

    // The roads are placed on the base's map: with the same extent as the border drawing,
    // their pixels match the border's scale (11 m a pixel, frame at 599,900 / 2,408,600).
    parametres_import_dxf p;
    p.type_couche = type_couche::routes;
    sequence_import::couche_lue routes;
    ASSERT_EQ(sequence_import::lit_couche_dxf(dxf("routes.dxf"), p, base, routes), std::nullopt);
    EXPECT_EQ(routes.cadre.xmin, 599900.0);
    EXPECT_EQ(routes.cadre.ymax, 2408600.0);
    EXPECT_EQ(routes.cadre.divide, 11);
    // The saved border lies under the roads in the clean picture: left side at x = 1100 m.
    EXPECT_EQ(routes.image_propre.pixel(100, 400), apercu_couches::noir);

    const qint64 nombres[] = {frontieres, importe_et_sauve(type_couche::routes, "routes.dxf"),
                              importe_et_sauve(type_couche::hydrographie, "rivieres.dxf"),
                              importe_et_sauve(type_couche::libre, "limites.dxf")};

    // Carvolan's opening of the base.
    drapeaux_couches plan{};
    plan[couche::routes_ign] = true;
    const chargement_configuration charge = charge_configuration_base(base.chemin_configur, base.titre, plan);
    ASSERT_TRUE(charge.configuration.cadre.has_value());
    EXPECT_EQ(charge.configuration.cadre->limite_x, 599900);
    EXPECT_EQ(charge.configuration.cadre->limite_y, 2408600);
    EXPECT_EQ(charge.configuration.cadre->divide, 11);
    rend_courante(charge.configuration);
    u_cotyva::chemin_application = base.chemin_application;
    u_cotyva::annee_courante = base.annee_saisie;
    ASSERT_EQ(memorise_dessin_ign(), std::nullopt);
    for (int k = 0; k < nombre_couches_ign; ++k) {
        EXPECT_GT(nombres[k], 0) << k + 1;
        EXPECT_EQ(qint64(u_cotyva::listes_couches_ign[k].size()), nombres[k]) << k + 1;
    }
    // The free drawing's frame starts at its $LIMMIN (602,000), 2,100 m right of the base's:
    // its line from (603,000, 2,402,000) lands at 3,100 m from the base's left edge.
    ASSERT_FALSE(u_cotyva::listes_couches_ign[type_couche::libre - 1].empty());
    const maillon_couche &lieu = u_cotyva::listes_couches_ign[type_couche::libre - 1].front();
    EXPECT_EQ(lieu.x1, 3100);
    EXPECT_EQ(lieu.y1, 6600);
    EXPECT_EQ(lieu.x2, 4100);
    EXPECT_EQ(lieu.y2, 5600);

    dessine_carte_generale();
    const QImage &image = u_cotyva::image_carto;
    const QRgb noir = qRgb(0, 0, 0), vert = couleur_exterieur_commune.rgb(), argent = qRgb(192, 192, 192);
    // Left side of the border on pixel column 100, outside of it light green.
    EXPECT_EQ(image.pixel(100, 400), noir);
    EXPECT_EQ(image.pixel(50, 400), vert);
    EXPECT_EQ(image.pixel(1100, 400), vert);
    qint64 routes_vues = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            routes_vues += image.pixel(x, y) == argent;
    EXPECT_GT(routes_vues, 100);
}
