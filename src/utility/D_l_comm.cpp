#include "D_l_comm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace carvodex {

Tdialogue_liste_communes::Tdialogue_liste_communes(const QStringList &noms, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_liste_communes"));
    setWindowTitle(QStringLiteral("Liste de communes"));
    resize(304, 239);

    ListBox_communes = new QListWidget(this);
    ListBox_communes->setObjectName(QStringLiteral("ListBox_communes"));
    ListBox_communes->addItems(noms);
    if (!noms.isEmpty())
        ListBox_communes->setCurrentRow(0);
    bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    bouton_ok->setObjectName(QStringLiteral("bouton_ok"));
    bouton_ok->setDefault(true);
    bouton_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    bouton_annuler->setObjectName(QStringLiteral("bouton_annuler"));

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(bouton_ok);
    boutons->addWidget(bouton_annuler);
    auto *colonne = new QVBoxLayout(this);
    colonne->addWidget(ListBox_communes);
    colonne->addLayout(boutons);

    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox_communes, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString Tdialogue_liste_communes::choisie() const
{
    const QListWidgetItem *item = ListBox_communes->currentItem();
    return item ? item->text() : QString();
}

} // namespace carvodex
