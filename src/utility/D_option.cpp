#include "D_option.h"

#include "utility/caracteristiques_terrain.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace carvodex {

// The OK and Cancel buttons the three configuration dialogs end with.
QHBoxLayout *boutons_ok_annuler(QDialog *dialogue, QPushButton *&ok, QPushButton *&annuler)
{
    ok = new QPushButton(QStringLiteral("OK"), dialogue);
    ok->setObjectName(QStringLiteral("bouton_ok"));
    ok->setDefault(true);
    annuler = new QPushButton(QStringLiteral("Annuler"), dialogue);
    annuler->setObjectName(QStringLiteral("bouton_annuler"));
    QObject::connect(ok, &QPushButton::clicked, dialogue, &QDialog::accept);
    QObject::connect(annuler, &QPushButton::clicked, dialogue, &QDialog::reject);
    auto *rangee = new QHBoxLayout;
    rangee->addStretch();
    rangee->addWidget(ok);
    rangee->addWidget(annuler);
    return rangee;
}

Tdialogue_options::Tdialogue_options(const QString &libelle, bool libelle_modifiable, bool utilise,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_options"));
    setWindowTitle(QStringLiteral("Configuration caractéristiques"));

    Edit_ligne = new QLineEdit(libelle, this);
    Edit_ligne->setObjectName(QStringLiteral("Edit_ligne"));
    Edit_ligne->setMaxLength(caracteristiques_terrain::longueur_libelle_ligne);
    Edit_ligne->setReadOnly(!libelle_modifiable);

    auto *groupe = new QGroupBox(QStringLiteral("Utilisé"), this);
    RadioButton_oui = new QRadioButton(QStringLiteral("Oui"), groupe);
    RadioButton_oui->setObjectName(QStringLiteral("RadioButton_oui"));
    RadioButton_non = new QRadioButton(QStringLiteral("Non"), groupe);
    RadioButton_non->setObjectName(QStringLiteral("RadioButton_non"));
    (utilise ? RadioButton_oui : RadioButton_non)->setChecked(true);
    auto *choix = new QHBoxLayout(groupe);
    choix->addWidget(RadioButton_oui);
    choix->addWidget(RadioButton_non);

    auto *colonne = new QVBoxLayout(this);
    colonne->addWidget(Edit_ligne);
    colonne->addWidget(groupe);
    colonne->addLayout(boutons_ok_annuler(this, bouton_ok, bouton_annuler));
}

} // namespace carvodex
