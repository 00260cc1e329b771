/*
 * Shows the caption of a row and a yes/no choice, both set from the constructor's arguments. It
 * has no handler of its own and checks nothing: the answer is read from Edit_ligne and the two
 * radio buttons.
 */
#include "D_option.h"

#include "utility/caracteristiques_terrain.h"
#include "utility/dialogues_configuration.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace carvodex {

Tdialogue_options::Tdialogue_options(const QString &libelle, bool libelle_modifiable, bool utilise,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_options"));
    setWindowTitle(QStringLiteral("Configuration caractéristiques"));

    Edit_ligne = new QLineEdit(libelle, this);
    Edit_ligne->setObjectName(QStringLiteral("Edit_ligne"));
    Edit_ligne->setMaxLength(caracteristiques_terrain::longueur_libelle_ligne);
    // Read-only rather than disabled: a caption that cannot be changed can still be selected and
    // copied.
    Edit_ligne->setReadOnly(!libelle_modifiable);

    auto *groupe = new QGroupBox(QStringLiteral("Utilisé"), this);
    // Both buttons belong to `groupe`, which makes them exclusive. As one is checked below, the
    // choice always has an answer.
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
