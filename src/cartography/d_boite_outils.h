#pragma once
// The elastic's toolbox: how many points around a dragged point are re-laid on a Bezier curve
// (3, 5 ... 27), with a preview of the curve on a bent row of points.

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

class Tdialogue_boite_outils : public QDialog
{
    Q_OBJECT

public:
    // `maxi_points` is selected.
    explicit Tdialogue_boite_outils(int maxi_points, QWidget *parent = nullptr);

    QComboBox *ComboBox_maxi_points_lisses = nullptr;
    QLabel *Image_bezier = nullptr;
    QPushButton *bouton_ok = nullptr;

    int maxi_points() const;
    void dessine_apercu();
};

// The preview's 27 points, the `n` around the bent one re-laid on their Bezier curve.
std::vector<QPoint> points_apercu_bezier(int n);
// The preview picture of the curve over `n` points.
QImage image_apercu_bezier(int n);

// Shows the toolbox modally; the number chosen, or `maxi_points` when it is closed otherwise.
int choisit_maxi_points_lisses(int maxi_points, QWidget *parent);
