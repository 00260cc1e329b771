#pragma once
// A right-aligned amount that always shows whole: a text wider than the label is drawn in a
// smaller font rather than cut on the left, where its most significant digits are. The
// blanks an amount is padded with do not count.

#include <QLabel>

class libelle_montant : public QLabel
{
public:
    explicit libelle_montant(QWidget *parent = nullptr);

    // The font the text is drawn in: the label's own, or the largest smaller pixel size at
    // which the text fits the label's width (1 pixel at the least).
    QFont police_affichee() const;

protected:
    void paintEvent(QPaintEvent *evenement) override;
};
