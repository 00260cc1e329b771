/*
 * Exercises the print engine at three depths: section joining and listing pagination as plain
 * values, drawing into a white QImage whose pixels are then probed, and whole PDF documents read
 * back with the Poppler tools. The helpers build the input, and joint and pagine_listing return
 * data without needing a painter. For the image tests a cible_image wraps a QPainter and its
 * QImage, and a moteur_impression draws through it. The map tests also depend on global state,
 * since carte_essai replaces the section list and the divisor in u_cotyva. The PDF tests write
 * into a temporary folder and check the outcome of the writing before they run an outside tool.
 */
#include "queries/impression.h"

#include "base/palette_couleurs.h"
#include "core/u_cotyva.h"
#include "support/annee_ouverte.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/outils_poppler.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

using namespace impression;

namespace {

// The defaults, colour 4 and pen 2, let a test spell out a colour or width only where it matters
// to the join.
maillon_section section(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        std::uint8_t couleur = 4, std::uint8_t epaisseur = 2)
{
    maillon_section n;
    n.x1 = x1;
    n.y1 = y1;
    n.x2 = x2;
    n.y2 = y2;
    n.indice_couleur = couleur;
    n.epaisseur_crayon = epaisseur;
    return n;
}

// Collects by copy each polyline handed to the callback, so the results can be compared once
// joint_sections has returned. The callback always answers true and so never asks for an early
// stop.
std::vector<polyligne_sections> joint(const std::vector<maillon_section> &noeuds, double scale = 1.0)
{
    placement_carte place;
    place.scale = scale;
    std::vector<polyligne_sections> lignes;
    joint_sections(noeuds, place, [&](const polyligne_sections &l) {
        lignes.push_back(l);
        return true;
    });
    return lignes;
}

// A map base with a frame of 1 metre per pixel and nothing but the sections of the test.
class carte_essai
{
public:
    // The annee member is constructed before this body runs, so the divisor and the section list
    // are written over whatever its constructor set up. The other order could lose the test's
    // sections.
    explicit carte_essai(std::vector<maillon_section> noeuds) : annee(0, 0)
    {
        u_cotyva::divide = 1;
        u_cotyva::liste_sections.noeuds = std::move(noeuds);
    }
    annee_ouverte annee;
};

QImage image_blanche(int largeur, int hauteur)
{
    // QImage leaves its pixels uninitialised, so without the fill the checks for white would read
    // random values.
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Builds a listing whose cells name their own place. Row 0 is the header, so lignes counts it:
// tableau(40, ...) holds data rows L1 to L39. Column 1 is headed "Voie", the others "Col" and
// their index. Because L and C enclose the row number, a search for L1C2 cannot match inside
// L11C2, which the PDF tests rely on to find rows in page text.
tableau_listing tableau(int lignes, std::vector<int> largeurs)
{
    tableau_listing t;
    t.largeurs = std::move(largeurs);
    t.fonte = QFont(QStringLiteral("Courier New"));
    t.fonte.setPixelSize(12);
    t.fonte.setBold(true);
    for (int r = 0; r < lignes; ++r) {
        QStringList cellules;
        for (std::size_t c = 0; c < t.largeurs.size(); ++c)
            cellules << (r == 0 ? (c == 1 ? QStringLiteral("Voie") : QStringLiteral("Col%1").arg(c))
                                : QStringLiteral("L%1C%2").arg(r).arg(c));
        t.cellules.push_back(cellules);
    }
    return t;
}

} // namespace

TEST(impression, sections_jointes_en_polylignes)
{
    // Gap, colour change, zero-length line, and the colour and width of the last section.
    auto lignes = joint({section(0, 0, 10, 0), section(10, 0, 20, 0, 4, 5), section(25, 0, 30, 0),
                         section(30, 0, 40, 0, 6), section(50, 50, 50, 50)});
    // Five sections give three polylines. The first two share (10,0) and colour 4, so they join
    // although their pens are 2 and 5. The third starts at 25 where the second ended at 20, and
    // the fourth touches the third at (30,0) but has colour 6.
    ASSERT_EQ(lignes.size(), 3u);
    EXPECT_EQ(lignes[0].points, (std::vector<QPoint>{{0, 0}, {10, 0}, {20, 0}}));
    // The pen differs inside one polyline, and the last section joined decides: 2, then 5, gives
    // 5.
    EXPECT_EQ(lignes[0].epaisseur, 5);
    EXPECT_EQ(lignes[1].points, (std::vector<QPoint>{{25, 0}, {30, 0}})) << "écart";
    EXPECT_EQ(lignes[2].indice_couleur, 6) << "changement de couleur";
    // the zero-length section makes a one-point line, which is not drawn

    // A chain of 2000 sections: 1496 points, then a new polyline from the same point.
    std::vector<maillon_section> chaine;
    // The sections run end to end in one colour, so nothing but the point limit can cut the chain.
    for (int k = 0; k < 2000; ++k)
        chaine.push_back(section(k, 0, k + 1, 0));
    lignes = joint(chaine, 2.0);
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_EQ(lignes[0].points.size(), std::size_t(points_max_impression));
    EXPECT_EQ(lignes[1].points.front(), lignes[0].points.back()) << "les morceaux se touchent";
    // 2000 sections have 2001 points, numbered 0 to 2000. The first piece takes 0 to 1495, the
    // second 1495 to 2000, which is 506. The shared point is counted twice, and without it the
    // print would show a gap of one section.
    EXPECT_EQ(lignes[1].points.size(), 2000u - 1495u + 1u);
}

TEST(impression, carte_zoom_avec_contour_noir_carte_generale_sans)
{
    // The section crosses the middle of a 200 x 100 map and stops 10 units short of both sides,
    // which leaves the left edge free for the frame check.
    carte_essai base({section(10, 50, 190, 50, 4, 2)});
    const QColor rouge(255, 0, 0);
    for (const genre_carte genre : {genre_carte::generale, genre_carte::zoom}) {
        QImage image = image_blanche(1600, 800);
        // Declaration order sets the lifetimes: the engine is destroyed before the painter, and
        // the painter before the image, as QPainter requires of its device.
        QPainter p(&image);
        moteur_impression moteur(cible_image(p, image, mode_sortie::bitmap));
        carte_a_imprimer carte;
        carte.genre = genre;
        carte.ratio = 1.0;
        carte.naturelle = QSize(200, 100);
        carte.vue.zoom = 1.0;
        carte.vue.divide = 1;
        carte.vue.centre_x = 100;
        carte.vue.centre_y = 50;
        carte.vue.largeur = 200;
        carte.vue.hauteur = 100;
        carte.largeur_objet_zoom = 200;
        // The image is 1600 pixels wide for a width of 200, hence a scale of 8. The section at y =
        // 50 lands on 400 and runs from x = 80 to 1520, so x = 800 is well inside it.
        ASSERT_TRUE(moteur.print_carte(0, 0, carte, 200));
        // Ending the painter completes the drawing before any pixel is read.
        p.end();
        // Scale 8: the section lies along y = 400.
        EXPECT_EQ(image.pixelColor(800, 400), rouge);
        if (genre == genre_carte::generale) {
            EXPECT_EQ(image.pixelColor(800, 398), rouge); // width Round(8 x 0.5 / 2 x 2) = 4
            EXPECT_EQ(image.pixelColor(800, 406), QColor(Qt::white)) << "pas de contour";
            EXPECT_EQ(image.pixelColor(0, 200), QColor(Qt::white));
        } else {
            EXPECT_EQ(image.pixelColor(800, 406), QColor(Qt::black)) << "contour, deux fois plus large";
            // Row 420 bounds the outline from outside: a black band reaching 20 pixels from the
            // axis would fail here.
            EXPECT_EQ(image.pixelColor(800, 420), QColor(Qt::white));
            EXPECT_EQ(image.pixelColor(0, 200), QColor(Qt::black)) << "cadre du zoom";
            // Ten pixels in from the edge the paper is white again, so the black at x = 0 is a
            // thin frame and not a filled background.
            EXPECT_EQ(image.pixelColor(10, 200), QColor(Qt::white));
        }
    }
}

// A ratio of one millionth makes the zoom impossible to print. The user gets a warning, and the
// rest of the print can go on.
TEST(impression, zoom_hors_des_coordonnees_averti_et_omis)
{
    carte_essai base({section(10, 50, 190, 50)});
    QImage image = image_blanche(100, 100);
    QPainter p(&image);
    moteur_impression moteur(cible_image(p, image, mode_sortie::bitmap));
    carte_a_imprimer carte;
    carte.genre = genre_carte::zoom;
    carte.ratio = 1e-6;
    carte.naturelle = QSize(200, 100);
    carte.vue = vue_zoom{1.0, 1, 100, 50, 200, 100};
    boites_scriptees boites;
    // The expected box is registered before the call that raises it, because the scripted boxes
    // have to answer while print_carte is running.
    boites.attend(boites::genre::avertissement, message_zoom_non_imprimable);
    // Leaving the map out is not a failure: the result stays true, so a caller that stops on false
    // carries on.
    EXPECT_TRUE(moteur.print_carte(0, 0, carte, 100));
}

// The same red label is printed for a device of 2 colours and one of 256. On the first it must
// come out black, on the second it must stay red.
TEST(impression, texte_noir_sur_une_imprimante_monochrome)
{
    fenetre_a_imprimer f;
    f.taille_client = QSize(400, 100);
    element_fenetre libelle;
    libelle.rect = QRect(0, 0, 400, 100);
    libelle.texte = QStringLiteral("MMMM");
    libelle.couleur_texte = QColor(255, 0, 0);
    libelle.fonte = QFont(QStringLiteral("Arial"));
    f.elements.push_back(libelle);
    for (const int couleurs : {2, 256}) {
        QImage image = image_blanche(400, 100);
        QPainter p(&image);
        // The last argument is the number of colours of the device. The image itself is RGB32 in
        // both passes, so any change of colour comes from the engine and not from the pixel
        // format.
        moteur_impression moteur(cible_image(p, image, mode_sortie::bitmap, couleurs));
        ASSERT_TRUE(moteur.imprime_fenetre(0, 0, false, f, 400));
        p.end();
        int rouges = 0, sombres = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Each comparison adds 0 or 1. A pixel on the edge of a red letter blends with the
                // white paper and keeps a high green, so only well covered pixels count as red,
                // and likewise as dark.
                rouges += c.red() > 200 && c.green() < 80;
                sombres += c.red() < 60 && c.green() < 60;
            }
        if (couleurs == 2) {
            EXPECT_EQ(rouges, 0);
            // Finding no red would also be true of an empty page, so a minimum of dark pixels
            // proves that the text was drawn.
            EXPECT_GT(sombres, 100);
        } else {
            EXPECT_GT(rouges, 100);
        }
    }
}

// Checks that the size returned is the largest that fits, by testing that it fits and that one
// point more does not.
TEST(impression, ajuste_texte_plus_grande_taille_qui_tient)
{
    QImage image = image_blanche(10, 10);
    QPainter p(&image);
    p.setFont(QFont(QStringLiteral("Arial")));
    moteur_impression moteur(cible_image(p, image, mode_sortie::bitmap));
    const QRect rect(0, 0, 200, 40);
    const int taille = moteur.ajuste_texte(QStringLiteral("Voies"), rect);
    // The font is read back from the painter after the call, since ajuste_texte leaves the chosen
    // size set there as well as returning it.
    QFont f = p.font();
    EXPECT_EQ(f.pointSize(), taille);
    // Point sizes turn into pixels through the resolution of the device, so the metrics are taken
    // on the same image the engine measured with.
    EXPECT_LE(QFontMetrics(f, &image).horizontalAdvance(QStringLiteral("Voies")), 200);
    EXPECT_LE(QFontMetrics(f, &image).height(), 40);
    f.setPointSize(taille + 1);
    const QFontMetrics suivante(f, &image);
    // Exceeding either limit is enough to reject the next size, as the text may be stopped by its
    // width or by its height.
    EXPECT_TRUE(suivante.horizontalAdvance(QStringLiteral("Voies")) > 200 || suivante.height() > 40);
    // When no size fits, the answer is 1 and not 0, which QFont would refuse as a point size.
    EXPECT_EQ(moteur.ajuste_texte(QStringLiteral("Voies"), QRect(0, 0, 1, 1)), 1);
}

TEST(impression, listing_pagine_avec_l_entete_repete)
{
    // 650 pixels wide (a 303-pixel table is printed as if it were 650 wide: scale 1); rows
    // of 18 + 1 pixels: row 25 ends at 469 and leaves less than a row under 480.
    const tableau_listing t = tableau(40, {100, 100, 100});
    const auto pages = pagine_listing(t, 650, 480);
    ASSERT_EQ(pages.size(), 2u);
    // The two initialisers differ: parentheses make 26 elements, to be filled with 0 to 25, while
    // braces make a single element 0, the header row that opens the second page.
    std::vector<int> premiere(26), seconde{0};
    for (int r = 0; r <= 25; ++r)
        premiere[std::size_t(r)] = r;
    for (int r = 26; r < 40; ++r)
        seconde.push_back(r);
    EXPECT_EQ(pages[0], premiere);
    EXPECT_EQ(pages[1], seconde);
    // The last row never opens a page of its own with the header.
    EXPECT_EQ(pagine_listing(tableau(27, {100, 100, 100}), 650, 480).size(), 2u);
    // Rows 0 to 25 fill one page exactly. The case before it, with one row more, needs two.
    EXPECT_EQ(pagine_listing(tableau(26, {100, 100, 100}), 650, 480).size(), 1u);

    QImage image = image_blanche(650, 480);
    QPainter p(&image);
    moteur_impression moteur(cible_image(p, image, mode_sortie::bitmap));
    // The listing needs a second page, which a bitmap target cannot open, so printing reports
    // false. The scale has been set by then and can still be checked.
    ASSERT_FALSE(moteur.print_tableau_listing(t)) << "pas de nouvelle page sur une image";
    EXPECT_DOUBLE_EQ(moteur.scale(), 1.0) << "tableau étroit : pas étiré";
}

// Prints a long listing to a real PDF, then checks paper, orientation, page count and the repeated
// header from what Poppler reads in the file.
TEST(impression, listing_en_pdf_relu_par_poppler)
{
    dossier_temporaire dossier;
    const QString chemin = dossier.chemin(QStringLiteral("listing.pdf"));
    const tableau_listing t = tableau(100, {38, 38, 156, 54, 53, 54, 43, 67, 60, 46, 79, 83});
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    // The empty braces stand where the cancellation test passes its callback, so nothing
    // interrupts this print. The final lambda draws the document, and its result feeds
    // issue.faite.
    const issue_document issue = ecrit_pdf(chemin, a4, 600, QStringLiteral("Impression essai sections"), 256, {},
                                           [&](moteur_impression &m) { return m.print_tableau_listing(t); });
    ASSERT_TRUE(issue.faite);
    ASSERT_FALSE(issue.erreur);

    // Placed after the checks on issue, so the writing itself is tested even on a machine without
    // the tool.
    SAUTE_SANS_OUTIL("pdfinfo");
    const QString info = lance_outil(QStringLiteral("pdfinfo"), {chemin});
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    EXPECT_LT(taille_page_pdf(info).width(), taille_page_pdf(info).height()) << "portrait";
    EXPECT_GE(pages_pdf(info), 2);
    const QString page1 = texte_page_pdf(chemin, 1);
    const QString page2 = texte_page_pdf(chemin, 2);
    EXPECT_TRUE(page1.contains(QStringLiteral("Voie"))) << page1.toStdString();
    EXPECT_TRUE(page1.contains(QStringLiteral("L1C2")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Voie"))) << "en-tête répété\n" << page2.toStdString();
    // The first row of page 2 is the one after the last row of page 1.
    int derniere = 0;
    // The number of rows on a page depends on the fonts installed, so the last row of page 1 is
    // searched for and not assumed. Data rows run from 1 to 99, and the highest one found is kept.
    for (int r = 1; r < 100; ++r)
        if (page1.contains(QStringLiteral("L%1C2").arg(r)))
            derniere = r;
    EXPECT_TRUE(page2.contains(QStringLiteral("L%1C2").arg(derniere + 1))) << page2.toStdString();
}

// Covers a one-page landscape document, then a print cancelled by its callback.
TEST(impression, titre_en_paysage_et_abandon_sans_fichier)
{
    dossier_temporaire dossier;
    const QString chemin = dossier.chemin(QStringLiteral("page.pdf"));
    const QPageLayout paysage(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    const issue_document issue =
        ecrit_pdf(chemin, paysage, 600, QStringLiteral("Impression Carvolan"), 256, {}, [](moteur_impression &m) {
            m.print_titre(100, 50, QStringLiteral("Conseil municipal"), QSize(120, 13), 468);
            return true;
        });
    ASSERT_TRUE(issue.faite);
    SAUTE_SANS_OUTIL("pdfinfo");
    const QString info = lance_outil(QStringLiteral("pdfinfo"), {chemin});
    EXPECT_GT(taille_page_pdf(info).width(), taille_page_pdf(info).height()) << "paysage\n" << info.toStdString();
    EXPECT_EQ(pages_pdf(info), 1);
    const QString texte = texte_page_pdf(chemin, 1);
    EXPECT_TRUE(texte.contains(QStringLiteral("Conseil municipal"))) << texte.toStdString();

    // Stopped by the user: no file at all.
    const QString arrete = dossier.chemin(QStringLiteral("arrete.pdf"));
    const issue_document abandon = ecrit_pdf(arrete, paysage, 600, QString(), 256, [] { return false; },
                                             [](moteur_impression &m) { return m.print_tableau_listing(tableau(200, {50})); });
    // Both flags are false after a cancellation, which is how a caller tells it from a failure,
    // where erreur would be set.
    EXPECT_FALSE(abandon.faite);
    EXPECT_FALSE(abandon.erreur);
    EXPECT_FALSE(dossier.existe(QStringLiteral("arrete.pdf")));
}

// A listing as the dialog fills it (figures in fields of 9 characters, wider than their
// columns), printed to PDF and looked at as rendered: every figure whole inside its own
// column, and the whole table on the page.
TEST(impression, listing_chiffres_entiers_dans_la_page)
{
    // Zero rows yields just the widths and the font, and the cells are supplied below. The twelve
    // widths add up to 771.
    tableau_listing t = tableau(0, {38, 38, 156, 54, 53, 54, 43, 67, 60, 46, 79, 83});
    t.position = QPoint(8, 150);
    // The rows are a header, one full data row and a totals row with empty cells. The figures are
    // padded on the left to 9 characters, so a column of 43 or 46 has to hold as many characters
    // as one of 79.
    t.cellules = {
        {QStringLiteral("M.Ou."), QStringLiteral("Voie"), QStringLiteral("Libellé"), QStringLiteral(" Début"),
         QStringLiteral("  Fin  "), QStringLiteral(" Km"), QStringLiteral("Larg(m)"), QStringLiteral(" m2"),
         QStringLiteral("Dos(t)"), QStringLiteral("Tonnage(t)"), QStringLiteral(" Cout(€)"), QStringLiteral(" Technique")},
        {QStringLiteral("001"), QStringLiteral("VC12"), QStringLiteral("VC12 feuille 01"), QStringLiteral("    0.000"),
         QStringLiteral("    2.441"), QStringLiteral("    2.441"), QStringLiteral("      5.9"), QStringLiteral("    14402"),
         QStringLiteral("    0.120"), QStringLiteral("     1728"), QStringLiteral("     5033"), QStringLiteral("ENDUIT")},
        {QString(), QString(), QString(), QString(), QStringLiteral(" Total"), QStringLiteral("    2.441"), QString(),
         QStringLiteral("    14402"), QString(), QString(), QStringLiteral("     5033"), QString()},
    };
    dossier_temporaire dossier;
    const QString chemin = dossier.chemin(QStringLiteral("listing.pdf"));
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    ASSERT_TRUE(ecrit_pdf(chemin, a4, 600, QStringLiteral("essai"), 256, {},
                          [&](moteur_impression &m) { return m.print_tableau_listing(t); })
                    .faite);
    SAUTE_SANS_OUTIL("pdftoppm");

    // The words of page 1 and their boxes (points, from the top left).
    struct mot
    {
        QString texte;
        double gauche, haut, droite, bas;
    };
    std::vector<mot> mots;
    // Matches the word elements of pdftotext -bbox: groups 1 to 4 are the box and group 5 the
    // text. The final "-" in the call below sends that output to standard output instead of a
    // file.
    const QRegularExpression boite(QStringLiteral(
        "xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<"));
    const QString boites = lance_outil(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), chemin, QStringLiteral("-")});
    for (auto m = boite.globalMatch(boites); m.hasNext();) {
        const auto b = m.next();
        mots.push_back({b.captured(5), nombres::lit_reel(b.captured(1)).value_or(0), nombres::lit_reel(b.captured(2)).value_or(0),
                        nombres::lit_reel(b.captured(3)).value_or(0), nombres::lit_reel(b.captured(4)).value_or(0)});
    }
    // VC12 occurs twice in the data row, alone in column 1 and as the first word of column 2.
    // Either would do, as only its top and bottom are used to locate the row.
    const auto voie = std::find_if(mots.begin(), mots.end(), [](const mot &m) { return m.texte == u"VC12"; });
    ASSERT_NE(voie, mots.end()) << boites.toStdString();
    const mot rangee = *voie;

    // The grid's vertical lines across that row, as rendered at 100 dpi.
    constexpr double points = 100.0 / 72.0;
    // With -singlefile the tool adds no page number to the name, so the image is exactly page.png.
    lance_outil(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                             QStringLiteral("-png"), QStringLiteral("-singlefile"), chemin,
                                             dossier.chemin(QStringLiteral("page"))});
    const QImage page(dossier.chemin(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    std::vector<double> lignes;
    for (int x = 0; x < page.width(); ++x) {
        bool trait = true;
        // A pixel column counts as a grid line only if it is dark from just under the top of the
        // word box to its bottom. The first light pixel ends the scan, so a letter stroke shorter
        // than the box is not taken for a line.
        for (int y = int(std::ceil(rangee.haut * points)) + 1; trait && y < int(rangee.bas * points); ++y)
            trait = qGray(page.pixel(x, y)) < 100;
        // Neighbouring dark columns belong to one line. With a line kept at x = 100, x = 101 is 1
        // pixel away and is ignored, while x = 102 exceeds 1.5 and would count as another.
        // Positions are stored in points, to compare with the word boxes.
        if (trait && (lignes.empty() || x - lignes.back() * points > 1.5))
            lignes.push_back(x / points);
    }
    // Twelve columns need thirteen lines. A table running off the page would lose its right edge,
    // and the indexing by column + 1 below depends on this count.
    ASSERT_EQ(lignes.size(), 13u) << "12 colonnes entières sur la page";

    // Each figure whole, inside its column.
    const std::vector<std::pair<const char *, int>> attendus = {
        {"001", 0},   {"VC12", 1},  {"VC12", 2},  {"feuille", 2}, {"01", 2},
        {"0.000", 3}, {"2.441", 4}, {"2.441", 5}, {"5.9", 6},     {"14402", 7},
        {"0.120", 8}, {"1728", 9},  {"5033", 10}, {"ENDUIT", 11}};
    std::vector<mot> ligne;
    for (const mot &m : mots)
        if (std::abs(m.haut - rangee.haut) < 2.0)
            ligne.push_back(m);
    std::sort(ligne.begin(), ligne.end(), [](const mot &a, const mot &b) { return a.gauche < b.gauche; });
    // The count catches figures cut in two, which would add words, and figures run together, which
    // would remove some.
    ASSERT_EQ(ligne.size(), attendus.size()) << boites.toStdString();
    for (std::size_t i = 0; i < ligne.size(); ++i) {
        const auto &[texte, colonne] = attendus[i];
        EXPECT_EQ(ligne[i].texte, QLatin1String(texte));
        EXPECT_GT(ligne[i].gauche, lignes[std::size_t(colonne)]) << texte;
        EXPECT_LT(ligne[i].droite, lignes[std::size_t(colonne) + 1]) << texte;
    }
}
