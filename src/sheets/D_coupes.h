#pragma once
// "Coupure section (mètres)": where to cut the current row in the manual modes. It shows the
// row's start and end in metres; the user types the cut in metres, which the caller checks.

#include "base/enreg_section.h"

#include <QDialog>

class QLabel;
class QLineEdit;

inline const QString titre_coupe_section = QStringLiteral("Coupure section (mètres)");

// "Mini : " / "Maxi : " and the PK (km) in metres, no decimals, right-aligned on 8 characters.
QString texte_borne_coupe(const QString &debut, float pk);

class Tdialogue_coupe_section : public QDialog
{
    Q_OBJECT

public:
    // `rang`: the row to cut.
    explicit Tdialogue_coupe_section(const enreg_section &rang, QWidget *parent = nullptr);

    QLabel *label_Mini = nullptr;
    QLineEdit *Edit_pk_coupure = nullptr;
    QLabel *label_maxi = nullptr;
};
