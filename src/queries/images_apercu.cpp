/*
 * Paints small pictures off screen and returns each one by value as a QImage, with no state kept
 * between calls. The rose is drawn from fixed coordinates, and its captioned form is a second step
 * applied to a finished rose. The title picture takes its size from its text, while the logo
 * reader answers a null picture whenever it has nothing usable.
 */
#include "queries/images_apercu.h"

#include "core/U_fonpro.h"
#include "queries/page_apercu.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <iterator>

namespace {

// A picture file holding less than one 128-byte record is taken as none.
constexpr qint64 taille_mini_image = 128;

QFont fonte_titre()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

} // namespace

QImage image_rose_des_vents()
{
    QImage rose(taille_rose_des_vents, QImage::Format_RGB32);
    rose.fill(Qt::white);
    QPainter p(&rose);
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    // The white outline goes first. The black polygon after it returns to the centre (72, 85)
    // between arms, which fills one half of each arm and leaves the other half white.
    static constexpr QPoint contour[] = {{5, 85},  {57, 71},  {72, 21}, {72, 1},   {68, 5},
                                         {76, 5},  {72, 1},   {72, 21}, {86, 71},  {140, 85},
                                         {86, 100}, {72, 152}, {57, 100}, {5, 85}};
    p.drawPolygon(contour, int(std::size(contour)));
    p.setBrush(Qt::black);
    static constexpr QPoint ombre[] = {{5, 85},  {72, 85}, {57, 71},  {72, 21}, {72, 85},
                                       {86, 71}, {140, 85}, {72, 85}, {86, 100}, {72, 152},
                                       {72, 85}, {57, 100}, {5, 85}};
    p.drawPolygon(ombre, int(std::size(ombre)));
    p.setBrush(Qt::NoBrush);
    QFont n(QStringLiteral("Times New Roman"));
    n.setPointSize(14);
    n.setBold(true);
    p.setFont(n);
    p.setPen(Qt::blue);
    // drawText takes a baseline, so the ascent is added to put the top of the letter at y = 5.
    p.drawText(QPoint(65, 5 + QFontMetrics(n).ascent()), QStringLiteral("N"));
    QFont nom = n;
    nom.setPointSize(10);
    nom.setBold(false);
    nom.setUnderline(true);
    p.setFont(nom);
    p.setPen(QColor(0, 128, 0));
    t_fonctions_procedures::dessine_texte_oriente(p, QPointF(5, 50), 900, QStringLiteral("Carvolan"));
    p.end();
    return rose;
}

// `rose` arrives by value and QImage detaches when painted on, so the caller's picture stays
// without a caption.
QImage rose_avec_echelle(QImage rose, const QString &echelle)
{
    QPainter p(&rose);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSize(6);
    p.setFont(f);
    p.setPen(Qt::black);
    const int a = QFontMetrics(f).ascent();
    p.drawText(QPoint(0, 150 + a), QStringLiteral("Plan d'ensemble"));
    p.drawText(QPoint(0, 160 + a), QStringLiteral("Echelle : 1 cm = ") + echelle + QStringLiteral(" m "));
    p.end();
    return rose;
}

QImage image_titre(const QString &texte)
{
    const QFont fonte = fonte_titre();
    // Centred in a width measured with one extra "W", the text keeps about half a "W" free on each
    // side.
    const int largeur = QFontMetrics(fonte).horizontalAdvance(texte + u'W');
    QImage image(std::max(largeur, 1), hauteur_titre, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 0));
    {
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline falls one pixel beyond the rectangle's width and height, so both are
        // cut by one to keep the right and bottom edges inside the picture.
        p.drawRect(image.rect().adjusted(0, 0, -1, -1));
        p.setFont(fonte);
        p.drawText(QRect(0, 0, image.width(), image.height()), Qt::AlignHCenter | Qt::AlignTop, texte);
    }
    return image;
}

QImage copie_carte_zoom(const QImage &zoom)
{
    QImage copie = zoom.convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&copie);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 10));
        p.drawRect(copie.rect());
    }
    return copie;
}

QImage lit_image_objet(const QString &chemin)
{
    const QFileInfo info(chemin);
    QImage image;
    if (info.isFile() && info.size() >= taille_mini_image)
        image = QImageReader(chemin).read();
    // A failed read gives a null image of width 0, so this one test covers a refused file and an
    // undecodable one.
    if (image.width() < 1 || image.height() < 1)
        return QImage();
    return image;
}
