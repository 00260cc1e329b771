/*
 * Builds the OK and Cancel row and opens the model file choice; neither function keeps any state,
 * so the caller places the row and reads the path.
 */
#include "dialogues_configuration.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace carvodex {

QHBoxLayout *boutons_ok_annuler(QDialog *dialogue, QPushButton *&ok, QPushButton *&annuler,
                                bool ok_verifie)
{
    ok = new QPushButton(QStringLiteral("OK"), dialogue);
    ok->setObjectName(QStringLiteral("bouton_ok"));
    ok->setDefault(true);
    annuler = new QPushButton(QStringLiteral("Annuler"), dialogue);
    annuler->setObjectName(QStringLiteral("bouton_annuler"));
    // With `ok_verifie`, OK closes nothing until the caller connects its own slot, which must
    // accept the dialog itself.
    if (!ok_verifie)
        QObject::connect(ok, &QPushButton::clicked, dialogue, &QDialog::accept);
    QObject::connect(annuler, &QPushButton::clicked, dialogue, &QDialog::reject);
    // The row has no parent: the caller must add it to a layout, while both buttons already belong
    // to the dialog.
    auto *rangee = new QHBoxLayout;
    rangee->addStretch();
    rangee->addWidget(ok);
    rangee->addWidget(annuler);
    return rangee;
}

QString choisit_configur_modele(QWidget *parent, const QString &titre)
{
    // Bases copied from elsewhere may spell the name in capitals.
    return QFileDialog::getOpenFileName(
        parent, titre, {}, QStringLiteral("fichiers configur.ini (configur.ini CONFIGUR.INI Configur.ini)"));
}

} // namespace carvodex
