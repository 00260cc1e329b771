/*
 * Builds the small dialog that asks for a cut point: a text field between the two bounds of the
 * row. OK closes it whatever was typed, and the text is then read from Edit_pk_coupure.
 */
#include "sheets/D_coupes.h"

#include "platform/nombres.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QString texte_borne_coupe(const QString &debut, float pk)
{
    // A PK of 1.25 gives 1250, padded to "    1250" after the caption. A number longer than 8
    // characters is not shortened.
    return debut + nombres::texte_fixe(double(pk) * 1000.0, 0).rightJustified(8, QLatin1Char(' '));
}

Tdialogue_coupe_section::Tdialogue_coupe_section(const enreg_section &rang, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_coupe_section"));
    setWindowTitle(titre_coupe_section);
    auto *colonne = new QVBoxLayout(this);
    // A fixed-pitch font, so that the padded numbers of the two labels line up.
    QFont fixe(QStringLiteral("Courier New"));
    label_Mini = new QLabel(texte_borne_coupe(QStringLiteral("Mini : "), rang.pk_debut), this);
    label_Mini->setObjectName(QStringLiteral("label_Mini"));
    label_Mini->setFont(fixe);
    Edit_pk_coupure = new QLineEdit(this);
    Edit_pk_coupure->setObjectName(QStringLiteral("Edit_pk_coupure"));
    label_maxi = new QLabel(texte_borne_coupe(QStringLiteral("Maxi : "), rang.pk_fin), this);
    label_maxi->setObjectName(QStringLiteral("label_maxi"));
    label_maxi->setFont(fixe);
    colonne->addWidget(label_Mini);
    colonne->addWidget(Edit_pk_coupure);
    colonne->addWidget(label_maxi);
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    colonne->addWidget(boutons);
    Edit_pk_coupure->setFocus();
}
