/*
 * Lets the user pick, in a modal dialog, how many points a drag smooths, and previews the effect
 * of that number. choisit_maxi_points_lisses runs the dialog; a change of the list calls
 * dessine_apercu, which reads the number back from the list and passes it to image_apercu_bezier,
 * which draws the row computed by points_apercu_bezier. The list alone holds the choice, so no
 * other field has to be kept in step with it.
 */
#include "cartography/d_boite_outils.h"

#include "cartography/lissage_trace.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int points_apercu = 27;
constexpr int point_plie = 14; // 1-based, the one taken off the row
const QSize taille_apercu(329, 193);

} // namespace

std::vector<QPoint> points_apercu_bezier(int n)
{
    std::vector<QPoint> points;
    for (int k = 1; k <= points_apercu; ++k)
        points.emplace_back(12 * k, k == point_plie ? 370 : 10);
    // Clamped before debut is derived from it: 40 would give 14 - 20 - 1 = -7, an offset outside
    // the row. With 27 the window starts at index 0 and takes the whole row; with 3 it starts at
    // index 12 and has the bent point, index 13, in its middle.
    n = std::clamp(n, 1, points_apercu);
    const int debut = point_plie - n / 2 - 1;
    const std::vector<QPoint> courbe = calcule_bezier(std::span<const QPoint>(points).subspan(std::size_t(debut), std::size_t(n)));
    for (int k = 0; k < n && k < int(courbe.size()); ++k)
        points[std::size_t(debut + k)] = courbe[std::size_t(k)];
    return points;
}

QImage image_apercu_bezier(int n)
{
    QImage image(taille_apercu, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::vector<QPoint> points = points_apercu_bezier(n);
    QPainter peintre(&image);
    peintre.setPen(QPen(Qt::blue, 1));
    peintre.drawPolyline(points.data(), int(points.size()));
    QPen point(Qt::black, 5);
    point.setCapStyle(Qt::RoundCap);
    peintre.setPen(point);
    for (const QPoint &p : points)
        peintre.drawPoint(p);
    point.setColor(Qt::red);
    peintre.setPen(point);
    // Same formula as in points_apercu_bezier; the two must stay alike or the red dots would mark
    // points that were not re-laid. Red is drawn after black, so it covers the black dots.
    const int debut = point_plie - std::clamp(n, 1, points_apercu) / 2 - 1;
    for (int k = debut; k < debut + n && k < points_apercu; ++k)
        peintre.drawPoint(points[std::size_t(k)]);
    return image;
}

Tdialogue_boite_outils::Tdialogue_boite_outils(int maxi_points, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_boite_outils"));
    setWindowTitle(QStringLiteral("Bôite à outils"));
    setFixedSize(345, 275);
    auto *texte = new QLabel(QStringLiteral("Déplacement à la souris, lissage sur                 points"), this);
    texte->setGeometry(8, 10, 330, 20);
    ComboBox_maxi_points_lisses = new QComboBox(this);
    ComboBox_maxi_points_lisses->setObjectName(QStringLiteral("ComboBox_maxi_points_lisses"));
    // The number sits in the blank of the sentence, after "sur".
    const int avant = texte->fontMetrics().horizontalAdvance(QStringLiteral("Déplacement à la souris, lissage sur "));
    ComboBox_maxi_points_lisses->setGeometry(texte->x() + avant, 8, 50, 24);
    for (int k = 3; k <= points_apercu; k += 2)
        ComboBox_maxi_points_lisses->addItem(QString::number(k));
    // The list is not editable, so a number it lacks, such as 8, leaves its first entry, 3,
    // selected.
    ComboBox_maxi_points_lisses->setCurrentText(QString::number(maxi_points));
    Image_bezier = new QLabel(this);
    Image_bezier->setObjectName(QStringLiteral("Image_bezier"));
    Image_bezier->setGeometry(QRect(QPoint(8, 38), taille_apercu));
    bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    bouton_ok->setGeometry(135, 240, 75, 27);
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
    // Connected once the list is filled and Image_bezier exists; the first picture therefore needs
    // the direct call that follows.
    connect(ComboBox_maxi_points_lisses, &QComboBox::currentIndexChanged, this,
            &Tdialogue_boite_outils::dessine_apercu);
    dessine_apercu();
}

int Tdialogue_boite_outils::maxi_points() const
{
    return ComboBox_maxi_points_lisses->currentText().toInt();
}

void Tdialogue_boite_outils::dessine_apercu()
{
    Image_bezier->setPixmap(QPixmap::fromImage(image_apercu_bezier(maxi_points())));
}

int choisit_maxi_points_lisses(int maxi_points, QWidget *parent)
{
    Tdialogue_boite_outils dialogue(maxi_points, parent);
    return dialogue.exec() == QDialog::Accepted ? dialogue.maxi_points() : maxi_points;
}
