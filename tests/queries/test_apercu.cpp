/*
 * Drives the print preview dialog by calling its handlers directly, then checks the layout it
 * reports, the pictures it holds and the PDF and BMP files it produces. The fixture fills the
 * u_cotyva globals and swaps the two dialog hooks of imprimantes for lambdas that answer at once,
 * so no test waits for a user. Each test prepares the pictures and sources it needs in the year's
 * folder before it builds a dialog. Settings saved by one dialog are checked through a second one
 * built on the same folder.
 */
#include "queries/D_apercu.h"

#include "base/palette_couleurs.h"
#include "core/u_cotyva.h"
#include "platform/imprimantes.h"
#include "support/annee_ouverte.h"
#include "support/boites_scriptees.h"
#include "support/outils_poppler.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An open base of 400 x 300 map pixels at 10 m a pixel with a few red sections, printing to
// a PDF file on an A4 portrait page at 600 dpi, with the save dialog answering `bmp`.
class apercu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::divide = 10;
        u_cotyva::maxix = 400;
        u_cotyva::maxiy = 300;
        u_cotyva::type_requete = type_vue::toutes_classes;
        // Ten sections laid end to end from x = 200 to x = 3200 at y = 1500. Divided by 10 they
        // run from pixel 20 to 320 on row 150, inside the 400 x 300 map.
        for (int k = 0; k < 10; ++k) {
            maillon_section n;
            n.x1 = 200 + k * 300;
            n.y1 = 1500;
            n.x2 = 500 + k * 300;
            n.y2 = 1500;
            n.indice_couleur = 4;
            u_cotyva::liste_sections.noeuds.push_back(n);
        }
        // A reference to a printer shared with the code under test: what is set here is what the
        // dialog measures and prints with.
        QPrinter &imprimante = imprimantes::imprimante();
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setResolution(600);
        imprimante.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        imprimante.setOutputFileName(annee.dossier.chemin(QStringLiteral("page.pdf")));
        // The hooks are globals, so their former values are kept for TearDown to put back.
        dialogue_avant = imprimantes::dialogue_impression;
        enregistrer_avant = imprimantes::dialogue_enregistrer_sous;
        imprimantes::dialogue_impression = [](QPrinter &) { return true; };
        // The lambda captures the fixture, so it must not stay installed once the test object is
        // gone.
        imprimantes::dialogue_enregistrer_sous = [this](const QString &, const QString &, const QString &) {
            return annee.dossier.chemin(QStringLiteral("export.bmp"));
        };
    }
    void TearDown() override
    {
        imprimantes::dialogue_impression = dialogue_avant;
        imprimantes::dialogue_enregistrer_sous = enregistrer_avant;
        // Set by one test only; emptied here so that its chart does not appear in the dialogs of
        // later tests.
        sources_apercu::graphique = {};
    }

    annee_ouverte annee{100000, 200000};
    std::function<bool(QPrinter &)> dialogue_avant;
    std::function<QString(const QString &, const QString &, const QString &)> enregistrer_avant;
};

} // namespace

TEST_F(apercu, page_par_defaut_images_et_statistiques)
{
    // The size of this picture is what the logo object must report as its natural size, 64 x 48.
    QImage logo(64, 48, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(annee.dossier.chemin(QStringLiteral("LOGO.bmp")), "BMP")) << "nom sans casse";
    annee.dossier.ecrit(QStringLiteral("departem.bmp"), QByteArray(100, 'x')); // under one record
    annee.dossier.ecrit(QStringLiteral("logo_m_oeuvre.bmp"), QByteArray(4000, 'x')); // unreadable
    // Stands for the statistics window: its client size of 300 x 200 becomes the natural size of
    // the statistics object.
    sources_apercu::graphique = [] {
        impression::fenetre_a_imprimer f;
        f.taille_client = QSize(300, 200);
        impression::element_fenetre e;
        e.rect = QRect(10, 10, 200, 30);
        e.texte = QStringLiteral("Graphique");
        f.elements.push_back(e);
        return std::optional(f);
    };

    Tdialogue_apercu d;
    const QPrinter &imprimante = imprimantes::imprimante();
    EXPECT_EQ(d.page().rect, dimensionne_page(imprimante.width(), imprimante.height()).rect);
    EXPECT_TRUE(d.presentation().objet(objet_page::logo).visible);
    EXPECT_EQ(d.presentation().objet(objet_page::logo).naturelle, QSize(64, 48));
    EXPECT_FALSE(d.presentation().objet(objet_page::departement).visible);
    EXPECT_FALSE(d.presentation().objet(objet_page::m_oeuvre).visible);
    // isHidden rather than isVisible: the dialog is never shown here, so isVisible would be false
    // for every child.
    EXPECT_TRUE(d.CheckBox_departement->isHidden());
    EXPECT_EQ(d.presentation().objet(objet_page::statistiques).naturelle, QSize(300, 200));
    EXPECT_TRUE(d.CheckBox_legende->isHidden());
    EXPECT_FALSE(d.presentation().objet(objet_page::carte_zoom).visible) << "fenêtre zoom cachée";

    // Without [APERCU] the map takes the whole-metre scale of ratio 3.
    const std::int64_t s = echelle_carte(10, 3.0, d.page(), d.mesures().horzsize_mm);
    EXPECT_EQ(d.Edit_echelle->text(), QString::number(s));
    EXPECT_NEAR(d.presentation().objet(objet_page::carte).ratio,
                ratio_pour_echelle(s, 10, d.page(), d.mesures().horzsize_mm), 1e-12);

    // The map picture is drawn at the map object's size, the red sections in it.
    d.bouton_redessineClick();
    const QImage &carte = d.objet(objet_page::carte)->image;
    EXPECT_EQ(carte.size(), d.presentation().objet(objet_page::carte).taille());
    // Only a lower bound is checked, since the number of red pixels changes with the map's scale.
    int rouges = 0;
    for (int y = 0; y < carte.height(); ++y)
        for (int x = 0; x < carte.width(); ++x)
            rouges += carte.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GT(rouges, 10);
}

TEST_F(apercu, presentation_deplacee_enregistree_puis_relue)
{
    QImage logo(64, 48, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(annee.dossier.chemin(QStringLiteral("logo.bmp")), "BMP"));
    // Declared outside the block, which destroys the first dialog before the second one reads the
    // saved layout back.
    QPoint place;
    {
        Tdialogue_apercu d;
        const objet_apercu avant = d.presentation().objet(objet_page::logo);
        // Pressed at (2, 2) and moved to (12, 22), the logo must shift by the difference, (10,
        // 20), not jump to the pointer.
        d.objet_MouseDown(objet_page::logo, Qt::LeftButton, QPoint(2, 2));
        d.objet_MouseMove(objet_page::logo, Qt::LeftButton, Qt::NoModifier, QPoint(12, 22));
        d.objet_MouseUp(objet_page::logo);
        place = d.presentation().objet(objet_page::logo).position;
        EXPECT_EQ(place, avant.position + QPoint(10, 20));
        EXPECT_EQ(d.objet(objet_page::logo)->geometry().topLeft(), place);
        d.Edit_titre->setText(QStringLiteral("Voirie 2020"));
        EXPECT_EQ(u_cotyva::titre_apercu, QStringLiteral("Voirie 2020"));
        d.Edit_echelle->setText(QStringLiteral("500"));
        // A QLineEdit does not report the end of editing when its text is set by code, so the
        // validation is called by hand.
        d.Edit_echelleValide();
        d.Bouton_enregistre_configurationClick();
    }
    Tdialogue_apercu relu;
    EXPECT_EQ(relu.presentation().objet(objet_page::logo).position, place);
    EXPECT_EQ(relu.Edit_echelle->text(), QStringLiteral("500")) << "l'échelle enregistrée décide";
    EXPECT_EQ(relu.Edit_titre->text(), QStringLiteral("Voirie 2020"));
    // isVisibleTo tells whether the title would show if the dialog did; the dialog itself stays
    // closed.
    EXPECT_TRUE(relu.objet(objet_page::titre)->isVisibleTo(&relu));

    // "Défaut" puts the logo back, not the rose.
    const QPoint rose = relu.presentation().objet(objet_page::rose_des_vents).position;
    relu.Bouton_defautClick();
    EXPECT_NE(relu.presentation().objet(objet_page::logo).position, place);
    EXPECT_EQ(relu.presentation().objet(objet_page::rose_des_vents).position, rose);
}

TEST_F(apercu, page_imprimee_en_pdf_et_exportee_en_bmp)
{
    Tdialogue_apercu d;
    d.Edit_titre->setText(QStringLiteral("Conseil municipal"));
    d.Bouton_imprimeClick();
    const QString pdf = annee.dossier.chemin(QStringLiteral("page.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));

    d.MenuItem_bmpClick(1);
    const QString bmp = annee.dossier.chemin(QStringLiteral("export.bmp"));
    ASSERT_TRUE(QFileInfo::exists(bmp));

    // The existence of both files is asserted before this point, so it is checked even on a
    // machine without pdfinfo or identify.
    SAUTE_SANS_OUTIL("pdfinfo");
    SAUTE_SANS_OUTIL("identify");
    const QString info = lance_outil(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_EQ(pages_pdf(info), 1);
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    EXPECT_TRUE(texte_page_pdf(pdf, 1).contains(QStringLiteral("Conseil municipal")));
    // The argument 1 must stay the same as in MenuItem_bmpClick(1) above, or the sizes compared
    // are those of two different exports.
    const QSize attendue = taille_export_bmp(d.page(), 1);
    const QString format = lance_outil(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), bmp});
    EXPECT_TRUE(format.startsWith(QStringLiteral("BMP"))) << format.toStdString();
    // The leading space anchors the width: without it an expected 200x100 would also match a
    // picture of 1200x100.
    EXPECT_TRUE(format.endsWith(QStringLiteral(" %1x%2").arg(attendue.width()).arg(attendue.height())))
        << format.toStdString();
}

TEST_F(apercu, fenetre_copiee_dans_l_apercu)
{
    QWidget fenetre;
    fenetre.resize(700, 560);
    fenetre.setStyleSheet(QStringLiteral("background: rgb(0, 0, 255);"));
    // Empty and false until the callback has read the dialog, so the checks after the call fail if
    // it never ran.
    std::optional<QSize> statistiques;
    bool carte_cachee = false;
    std::int32_t type_pendant = -2;
    // The preview is modal and keeps control until it is closed, so the timer is armed first and
    // fires inside the dialog's own event loop. The accept at the end of the callback is what lets
    // montre_apercu_copie return.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<Tdialogue_apercu *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        statistiques = d->presentation().objet(objet_page::statistiques).naturelle;
        carte_cachee = !d->presentation().objet(objet_page::carte).visible && d->Panel_echelle->isHidden();
        type_pendant = u_cotyva::type_requete;
        // The style sheet paints the window plain blue, so a blue pixel shows that the window's
        // picture reached the statistics object.
        EXPECT_EQ(d->objet(objet_page::statistiques)->image.pixelColor(10, 10), QColor(0, 0, 255));
        d->accept();
    });
    montre_apercu_copie(&fenetre);
    EXPECT_EQ(statistiques, taille_copie_fenetre);
    EXPECT_TRUE(carte_cachee);
    EXPECT_EQ(type_pendant, type_vue::copie_fenetre);
    // toutes_classes is the value given by SetUp: the copy changes the query type only while the
    // dialog is open.
    EXPECT_EQ(u_cotyva::type_requete, type_vue::toutes_classes) << "rendu à l'appelant";
}
