/*
 * Offers two exclusive choices as radio buttons, the one matching `simple` being checked at
 * opening. No handler records the answer: it is read from the state of rb_simple or rb_original.
 */
#include "D_etatac.h"

#include "utility/dialogues_configuration.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace carvodex {

Tdialogue_options_etat_accotement::Tdialogue_options_etat_accotement(bool simple, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_options_etat_accotement"));
    setWindowTitle(QStringLiteral("Options TYPE ETAT ACCOTEMENT"));
    // Both buttons have the dialog as parent, which makes them exclusive: checking one unchecks
    // the other without a button group.
    rb_original = new QRadioButton(QStringLiteral("Surelevé  ou dérase ou trottoir"), this);
    rb_original->setObjectName(QStringLiteral("rb_original"));
    rb_simple = new QRadioButton(QStringLiteral("En herbe ou trottoir"), this);
    rb_simple->setObjectName(QStringLiteral("rb_simple"));
    (simple ? rb_simple : rb_original)->setChecked(true);

    auto *colonne = new QVBoxLayout(this);
    colonne->addWidget(rb_original);
    colonne->addWidget(rb_simple);
    colonne->addLayout(boutons_ok_annuler(this, bouton_ok, bouton_annuler));
}

} // namespace carvodex
