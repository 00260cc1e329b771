// Carvolan on a desktop of three screens side by side, of three sizes (ecrans_programme.json),
// the main window on one that is neither the primary one nor the one at the desktop's corner.
// The queries screens open on the main window's screen, their fixed places taken from its
// corner, their sizes from it.

#include "app/fenetres_carvolan.h"

#include "app/F_princi.h"
#include "cartography/d_outils_google_earth.h"
#include "core/D_fichie.h"
#include "core/F_super.h"
#include "platform/cadre_fenetre.h"
#include "platform/horloge.h"
#include "queries/F_requet.h"
#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/programme_temporaire.h"
#include "platform/texte_windows.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray carvolan_ini(const QString &titre, const QString &base)
{
    return texte_windows::encode(QStringLiteral("[INITIALISATION]\r\n1=") + titre + u',' + base
                                 + QStringLiteral("/\r\n"))
        .value();
}

std::string texte(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height());
}

// Whether the frame of `fenetre` lies whole on `ecran`.
::testing::AssertionResult sur_l_ecran(const QWidget &fenetre, const QScreen &ecran)
{
    const QRect cadre = fenetre.frameGeometry();
    if (ecran.geometry().contains(cadre))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fenetre.objectName().toStdString() << " à " << texte(cadre)
                                         << " hors de l'écran " << ecran.name().toStdString() << " ("
                                         << texte(ecran.geometry()) << ")";
}

// Once the modal window of class `classe` runs, `regarde` reads it; then it is closed.
void pendant_la_modale(const char *classe, std::function<void(QWidget &)> regarde)
{
    auto *sonde = new QTimer;
    QObject::connect(sonde, &QTimer::timeout, [sonde, classe, regarde = std::move(regarde)] {
        QWidget *modale = QApplication::activeModalWidget();
        if (!modale || !modale->inherits(classe))
            return;
        sonde->stop();
        sonde->deleteLater();
        regarde(*modale);
        if (auto *dialogue = qobject_cast<QDialog *>(modale); dialogue && dialogue->isVisible())
            dialogue->reject();
    });
    sonde->start(20);
}

} // namespace

TEST(fenetres_deux_ecrans, requetes_sur_l_ecran_de_la_fenetre_principale)
{
    const QList<QScreen *> ecrans = QGuiApplication::screens();
    ASSERT_EQ(ecrans.size(), 3);
    QScreen *const *trouve = std::find_if(ecrans.begin(), ecrans.end(), [](const QScreen *e) {
        return e != QGuiApplication::primaryScreen() && e->geometry().left() != 0;
    });
    ASSERT_NE(trouve, ecrans.end());
    QScreen &troisieme = **trouve;

    const garde_dans_ecran garde;
    base_fabriquee base;
    const programme_temporaire programme(carvolan_ini(base.parametres().titre, base.chemin()), true);
    const horloge::date_fixee date(QDate(base.parametres().annee.toInt(), 6, 1));
    boites_scriptees aucune_boite;
    fenetres_carvolan fenetres;
    TFenetre_Principale &principale = fenetres.principale();
    // The user has moved the main window there.
    principale.showNormal();
    principale.setGeometry(troisieme.availableGeometry().adjusted(40, 40, -40, -40));
    principale.showMaximized();
    QApplication::processEvents();
    ASSERT_EQ(principale.screen(), &troisieme);
    {
        Tdialogue_fichiers ouverture(&principale);
        ouverture.Liste_applications->setCurrentRow(0);
        ouverture.Bouton_okClick();
        ASSERT_EQ(ouverture.result(), QDialog::Accepted);
    }

    principale.bouton_requetes->click();
    fenetre_requetes->bouton_zoom->click();
    QTest::qWait(100);
    ASSERT_TRUE(fenetre_requetes->isVisible());
    EXPECT_EQ(fenetre_requetes->frameGeometry(), troisieme.availableGeometry())
        << texte(fenetre_requetes->frameGeometry());
    ASSERT_TRUE(dialogue_outils_GE && dialogue_outils_GE->isVisible());
    EXPECT_TRUE(sur_l_ecran(*dialogue_outils_GE, troisieme));
    ASSERT_TRUE(fenetre_super_zoom->isVisible());
    EXPECT_TRUE(sur_l_ecran(*fenetre_super_zoom, troisieme));
    // Two thirds of the screen it opens on wide, not of the primary screen.
    EXPECT_EQ(fenetre_super_zoom->width(), troisieme.geometry().width() * 2 / 3);
    // Its picture, made anew at that size, drawn.
    const QImage &carte = fenetre_super_zoom->Image_zoom->bitmap;
    ASSERT_EQ(carte.size(), fenetre_super_zoom->Image_zoom->size());
    QImage blanche(carte.size(), carte.format());
    blanche.fill(Qt::white);
    EXPECT_NE(carte, blanche);

    bool vue = false;
    pendant_la_modale("Tdialogue_requetes_multiples", [&](QWidget &multiples) {
        vue = true;
        EXPECT_TRUE(sur_l_ecran(multiples, troisieme));
    });
    fenetre_requetes->bouton_multiples->click();
    EXPECT_TRUE(vue);

    // The listing of a query by commune, docked left of the zoom map, which docks at 645.
    pendant_la_modale("Tdialogue_requetes_simples", [](QWidget &simples) { qobject_cast<QDialog *>(&simples)->accept(); });
    fenetre_requetes->bouton_simples->click();
    vue = false;
    pendant_la_modale("Tdialogue_listing", [&](QWidget &listing) {
        vue = true;
        EXPECT_TRUE(sur_l_ecran(listing, troisieme));
        EXPECT_EQ(listing.frameGeometry().left(), troisieme.geometry().left());
    });
    fenetre_requetes->bouton_listing->click();
    EXPECT_TRUE(vue);
    EXPECT_TRUE(sur_l_ecran(*fenetre_super_zoom, troisieme));
    EXPECT_EQ(fenetre_super_zoom->frameGeometry().left(), troisieme.geometry().left() + 645);
}
