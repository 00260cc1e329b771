/*
 * Drives the map preview window the way a user would: a fixture shows it on a small square layer,
 * then the tests click its buttons and check the visible state, the drawn pixels and the files on
 * disk. Each display goes through the fixture's montre, which draws the plain picture and hands it
 * over with the segments, the frame, the target base and the import margin. Questions and error
 * boxes are announced to a scripted box object before the click that raises them. The tests cover
 * the filled preview, saving, a failed save, quitting, widening the margin and the fit on screen.
 */
#include "utility/F_carto.h"

#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

using namespace apercu_couches;
using boites::genre;
using boites::reponse;

namespace {

// Ends in map-relative metres; the attribute keeps its -1.
using seg = maillon_couche;

// The third value is the metres per pixel: an end at 40 m falls on pixel 20.
const cadre_apercu cadre{600000, 2400000, 2, 1163, 790};

// A closed square between pixels (20, 20) and (40, 40).
std::vector<maillon_couche> carre()
{
    return {seg{40, 40, 80, 40}, seg{80, 40, 80, 80}, seg{80, 80, 40, 80}, seg{40, 80, 40, 40}};
}

// A window already showing the square on a fresh temporary base. The folder is declared before the
// window, so it is destroyed after it.
struct fenetre_preparee
{
    dossier_temporaire dossier;
    Tfenetre_carto fenetre;
    base_apercu base;

    explicit fenetre_preparee(int type = type_couche::frontieres)
    {
        // The year folder must exist for a save to succeed; the failing test swaps it for a path
        // that cannot be one.
        QDir().mkpath(dossier.chemin("2024"));
        base = {dossier.chemin("2024") + "/",
                dossier.ecrit("configur.ini", "[Commune]\r\ntitre=Commune\r\n"), "Commune"};
        // Comes after base is filled, because montre passes base on to the window.
        montre(type, carre(), 100);
    }
    // Can be called again on the same window, which is how tests replace the layer, the base or
    // the margin.
    void montre(int type, std::vector<maillon_couche> segments, std::int32_t marge)
    {
        // Drawn before the call below, which moves the segments away.
        const QImage propre = image_apercu_propre(type, segments, {}, cadre);
        fenetre.affiche_couche(type, std::move(segments), cadre, propre, base, marge);
    }
};

} // namespace

TEST(fenetre_carto, le_bouton_d_apercu_montre_le_remplissage_puis_rend_l_image_propre)
{
    fenetre_preparee f;
    ASSERT_TRUE(f.fenetre.isVisible());
    EXPECT_TRUE(f.fenetre.bouton_decale->isVisibleTo(&f.fenetre));

    // Read while the save button still shows, to compare once the preview has hidden it.
    const QPoint place_quitter = f.fenetre.bouton_quitter->pos();
    QTest::mouseClick(f.fenetre.bouton_apercu_final, Qt::LeftButton);
    EXPECT_TRUE(f.fenetre.bouton_apercu_final->isChecked());
    EXPECT_FALSE(f.fenetre.bouton_sauve->isVisibleTo(&f.fenetre));
    EXPECT_EQ(f.fenetre.bouton_quitter->pos(), place_quitter) << "nothing slides under the mouse";
    EXPECT_TRUE(pixel_de_couleur(f.fenetre.image(), 1, 1, bleu));
    EXPECT_TRUE(pixel_de_couleur(f.fenetre.image(), 30, 30, blanc));
    // Pixel 45 is past the square's right edge at 40, so the black comes from the shadow, not the
    // outline.
    EXPECT_TRUE(pixel_de_couleur(f.fenetre.image(), 45, 35, noir)); // shadow hatch

    QTest::mouseClick(f.fenetre.bouton_apercu_final, Qt::LeftButton);
    EXPECT_TRUE(f.fenetre.bouton_sauve->isVisibleTo(&f.fenetre));
    EXPECT_EQ(f.fenetre.image(), f.fenetre.image_propre());
    EXPECT_TRUE(pixel_de_couleur(f.fenetre.image(), 1, 1, blanc));

    // A roads layer offers no shift.
    f.montre(type_couche::routes, {seg{10, 10, 30, 30}}, 100);
    EXPECT_FALSE(f.fenetre.bouton_decale->isVisibleTo(&f.fenetre));
}

TEST(fenetre_carto, sauve_demande_ecrit_puis_cache_sans_autre_question)
{
    fenetre_preparee f;
    {
        boites_scriptees boites;
        boites.attend(genre::question, question_sauvegarde_carto, reponse::non);
        QTest::mouseClick(f.fenetre.bouton_sauve, Qt::LeftButton);
    }
    // Answering no leaves the disk untouched and the window open.
    EXPECT_FALSE(f.dossier.existe("2024/fron_ign.qnv"));
    EXPECT_TRUE(f.fenetre.isVisible());

    {
        boites_scriptees boites;
        boites.attend(genre::question, question_sauvegarde_carto, reponse::oui);
        QTest::mouseClick(f.fenetre.bouton_sauve, Qt::LeftButton);
    }
    EXPECT_TRUE(f.fenetre.sauvegarde_faite);
    EXPECT_FALSE(f.fenetre.isVisible());
    EXPECT_GT(f.dossier.lit("2024/fron_ign.qnv").size(), 4 * 18);
    // 581 is the frame's 1163 halved and truncated.
    EXPECT_TRUE(f.dossier.lit("configur.ini").contains("maxix=581"));

    // Shown again: the save is forgotten.
    f.montre(type_couche::frontieres, carre(), 100);
    EXPECT_FALSE(f.fenetre.sauvegarde_faite);
}

TEST(fenetre_carto, une_sauvegarde_ratee_le_dit_et_garde_la_fenetre)
{
    fenetre_preparee f;
    // The year folder is now a path below an ordinary file, so nothing can be created in it.
    f.base.dossier_annee = f.dossier.ecrit("fichier", "x") + "/";
    f.montre(type_couche::frontieres, carre(), 100);
    // Taken before both failing saves, the direct call and the click, so the final comparison
    // covers the two.
    const QByteArray configur = f.dossier.lit("configur.ini");
    {
        boites_scriptees boites;
        boites.attend(genre::question, question_sauvegarde_carto, reponse::oui);
        // The same save called directly yields the exact message that the window's error box must
        // then show.
        const auto erreur = sauve_couche(f.base.dossier_annee, f.base.chemin_configur, f.base.titre,
                                         type_couche::frontieres, f.fenetre.image_propre(), carre(),
                                         cadre);
        ASSERT_TRUE(erreur.has_value());
        boites.attend(genre::erreur, *erreur);
        QTest::mouseClick(f.fenetre.bouton_sauve, Qt::LeftButton);
    }
    EXPECT_TRUE(f.fenetre.isVisible());
    EXPECT_FALSE(f.fenetre.sauvegarde_faite);
    EXPECT_EQ(f.dossier.lit("configur.ini"), configur);
}

TEST(fenetre_carto, quitter_sans_sauvegarde_demande_une_fois)
{
    fenetre_preparee f;
    {
        boites_scriptees boites;
        boites.attend(genre::question, question_quitter_carto, reponse::non);
        QTest::mouseClick(f.fenetre.bouton_quitter, Qt::LeftButton);
    }
    EXPECT_TRUE(f.fenetre.isVisible());
    {
        boites_scriptees boites;
        boites.attend(genre::question, question_quitter_carto, reponse::oui);
        QTest::mouseClick(f.fenetre.bouton_quitter, Qt::LeftButton);
    }
    EXPECT_FALSE(f.fenetre.isVisible());

    // The system's close never closes it.
    f.montre(type_couche::frontieres, carre(), 100);
    // Nothing is announced here: the system's close is expected to ask no question.
    boites_scriptees aucune;
    QCloseEvent fermeture;
    QCoreApplication::sendEvent(&f.fenetre, &fermeture);
    // Qt builds a close event as accepted, so a refusal can only come from the window's own
    // handling.
    EXPECT_FALSE(fermeture.isAccepted());
    EXPECT_TRUE(f.fenetre.isVisible());
}

TEST(fenetre_carto, decale_relit_la_frontiere_avec_une_marge_elargie_et_montre_l_apercu)
{
    fenetre_preparee f;
    std::vector<std::int32_t> marges;
    // Stands in for a fresh import: it records the margin asked for and shows the layer again,
    // from inside the click.
    f.fenetre.relit_frontieres = [&](std::int32_t marge) {
        marges.push_back(marge);
        // A wider margin moves the map right and down inside the picture.
        std::vector<maillon_couche> decales = carre();
        for (maillon_couche &s : decales) {
            s.x1 += 2 * marge;
            s.y1 += 2 * marge;
            s.x2 += 2 * marge;
            s.y2 += 2 * marge;
        }
        f.montre(type_couche::frontieres, decales, marge);
        return true;
    };
    // Preview mode is switched on first, to check that it survives both redisplays.
    QTest::mouseClick(f.fenetre.bouton_apercu_final, Qt::LeftButton);
    QTest::mouseClick(f.fenetre.bouton_decale, Qt::LeftButton);
    QTest::mouseClick(f.fenetre.bouton_decale, Qt::LeftButton);

    // Each click takes half as much again as the margin last shown: 100 gives 150, then 150 gives
    // 225.
    EXPECT_EQ(marges, (std::vector<std::int32_t>{150, 225}));
    EXPECT_EQ(f.fenetre.marge_import, 225);
    EXPECT_TRUE(f.fenetre.bouton_apercu_final->isChecked());
    EXPECT_FALSE(f.fenetre.bouton_sauve->isVisibleTo(&f.fenetre));
    // The preview shown is that of the last reading: the square now starts at pixel 245.
    EXPECT_TRUE(pixel_de_couleur(f.fenetre.image(), 250, 250, blanc));
    // With margin 225 the ends move by 450 m: 40 becomes 490, pixel 245, and 80 becomes 530, pixel
    // 265. Pixel 30, inside the original square, is now outside.
    EXPECT_TRUE(pixel_de_couleur(f.fenetre.image(), 30, 30, bleu));
}

// On a screen 1280 pixels wide and tall enough, the picture fits whole: no scroll bar, the
// scroll box's own frame taking no pixel from it.
TEST(fenetre_carto, l_image_tient_dans_un_ecran_de_1280_sans_barre_de_defilement)
{
    fenetre_preparee f;
    // Any maximized or full-screen state is cleared first, so that the geometry set next can
    // apply.
    f.fenetre.setWindowState(Qt::WindowNoState);
    f.fenetre.setGeometry(0, 0, largeur_image, 1024);
    // Lets pending resize and layout events run before anything is measured.
    QCoreApplication::processEvents();
    // Stops here if the platform imposed another width, since the checks below would then mean
    // nothing.
    ASSERT_EQ(f.fenetre.width(), largeur_image);
    EXPECT_GE(f.fenetre.ScrollBox_carto->viewport()->width(), largeur_image);
    EXPECT_FALSE(f.fenetre.ScrollBox_carto->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(f.fenetre.ScrollBox_carto->verticalScrollBar()->isVisible());
}
