// The import entries of Carvodex's main window wired to the preview window: the dialog
// answered as a user would, the preview shown, "Décale" reading the border again.

#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"

#include "core/u_cotyva.h"
#include "utility/D_import.h"
#include "utility/F_carto.h"
#include "utility/F_princi.h"
#include "utility/branchement_import.h"
#include "utility/nouvelle_application.h"
#include "utility/sequence_import.h"
#include "utility/u_carvodex.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct branchement : ::testing::Test
{
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        u_carvodex::remet_a_zero();
        precedent = QDir::currentPath();
        QDir::setCurrent(dossier.chemin());
        fenetre = std::make_unique<carvodex::Tfenetre_principale>();
        import = std::make_unique<carvodex::branchement_import>(*fenetre, carto);

        const auto r = nouvelle_application::cree(
            u_cotyva::chemin_ini_programme,
            {QStringLiteral("Commune essai"), dossier.chemin(), QStringLiteral("ESSAI")},
            QStringLiteral("2024"));
        ASSERT_TRUE(r.creee.has_value());
        u_cotyva::chemin_application = r.creee->chemin_application;
        u_cotyva::titre_application = r.creee->titre;
        u_cotyva::annee_saisie = r.creee->annee;
        u_carvodex::chemin_configur = r.creee->chemin_configur;
    }
    void TearDown() override
    {
        import.reset();
        fenetre.reset();
        QDir::setCurrent(precedent);
        u_cotyva::remet_a_zero();
        u_carvodex::remet_a_zero();
    }

    // Chooses `fichier` in the import dialog the entry of `type` opens, and OK.
    void importe(int type, const char *fichier)
    {
        QTimer::singleShot(0, [&] {
            auto *dialogue = fenetre->findChild<Tdialogue_import *>();
            ASSERT_TRUE(dialogue);
            dialogue->choisit_fichier(QStringLiteral(FIXTURES_DXF "/") + QString::fromLatin1(fichier));
            dialogue->bouton_ok->click();
        });
        fenetre->menuitem_importClick(type);
    }

    dossier_temporaire dossier;
    QString precedent;
    Tfenetre_carto carto;
    std::unique_ptr<carvodex::Tfenetre_principale> fenetre;
    std::unique_ptr<carvodex::branchement_import> import;
};

} // namespace

TEST_F(branchement, frontieres_montrees_puis_decalees)
{
    boites_scriptees aucune_boite;
    importe(type_couche::frontieres, "bordure_fermee.dxf");
    ASSERT_TRUE(carto.isVisible());
    EXPECT_EQ(carto.type_couche(), type_couche::frontieres);
    EXPECT_EQ(carto.marge_import, 100);
    EXPECT_FALSE(carto.bouton_decale->isHidden());
    EXPECT_FALSE(fenetre->PANEL_iNFO->isVisible());
    // Left side of the square at 1,100 m from the frame's edge, 11 m a pixel.
    EXPECT_EQ(carto.image_propre().pixel(100, 400), apercu_couches::noir);
    const QImage avant = carto.image_propre();

    // Each press widens the margin by half: the map moves right and down, and the final
    // look shows at once.
    for (int marge : {150, 225}) {
        carto.bouton_decale->click();
        EXPECT_EQ(carto.marge_import, marge);
        EXPECT_TRUE(carto.bouton_apercu_final->isChecked()) << marge;
        EXPECT_EQ(carto.image().pixel(5, 5), apercu_couches::bleu) << marge;
    }
    EXPECT_NE(carto.image_propre(), avant);
}

TEST_F(branchement, routes_sans_frontieres_ouverture_impossible)
{
    boites_scriptees boites;
    boites.attend(boites::genre::erreur, sequence_import::message_ouverture_impossible);
    importe(type_couche::routes, "routes.dxf");
    EXPECT_FALSE(carto.isVisible());
    EXPECT_FALSE(fenetre->PANEL_iNFO->isVisible());
}

namespace {

// What the reading itself says of a fixture read as a border layer.
std::optional<QString> lecture_frontieres(const char *fichier, resultat_import_dxf &r)
{
    parametres_import_dxf p;
    p.type_couche = type_couche::frontieres;
    return importe_dxf(QStringLiteral(FIXTURES_DXF "/") + QString::fromLatin1(fichier), p, r);
}

} // namespace

TEST_F(branchement, cadre_sans_etendue_refuse_avant_toute_sauvegarde)
{
    resultat_import_dxf r;
    const auto refus = lecture_frontieres("extmin_seul.dxf", r);
    ASSERT_TRUE(refus);
    QFile configur(u_carvodex::chemin_configur);
    ASSERT_TRUE(configur.open(QIODevice::ReadOnly));
    const QByteArray avant = configur.readAll();
    configur.close();

    boites_scriptees boites;
    boites.attend(boites::genre::erreur, *refus);
    importe(type_couche::frontieres, "extmin_seul.dxf");
    EXPECT_FALSE(carto.isVisible());
    EXPECT_EQ(u_cotyva::divide, 0);
    ASSERT_TRUE(configur.open(QIODevice::ReadOnly));
    EXPECT_EQ(configur.readAll(), avant);
}

TEST_F(branchement, valeurs_illisibles_signalees_a_la_fin)
{
    resultat_import_dxf r;
    ASSERT_FALSE(lecture_frontieres("valeur_illisible.dxf", r));
    const auto avis = avis_valeurs_illisibles(
        QStringLiteral(FIXTURES_DXF "/valeur_illisible.dxf"), r);
    ASSERT_TRUE(avis);

    boites_scriptees boites;
    boites.attend(boites::genre::avertissement, *avis);
    importe(type_couche::frontieres, "valeur_illisible.dxf");
    EXPECT_TRUE(carto.isVisible());
    EXPECT_EQ(carto.segments().size(), 2u);
    // Read again with a wider margin: the note is not repeated.
    carto.bouton_decale->click();
    EXPECT_EQ(carto.marge_import, 150);
}
