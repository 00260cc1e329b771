/*
 * Shows the names in a list and returns the current one through choisie(). The first row is
 * selected at opening, so OK pressed at once already gives a name unless the list is empty.
 */
#include "D_l_comm.h"

#include "utility/dialogues_configuration.h"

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
    auto *colonne = new QVBoxLayout(this);
    colonne->addWidget(ListBox_communes);
    colonne->addLayout(boutons_ok_annuler(this, bouton_ok, bouton_annuler));
    // The first press of a double click has already made the row current, so choisie() returns the
    // row that was clicked.
    connect(ListBox_communes, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString Tdialogue_liste_communes::choisie() const
{
    const QListWidgetItem *item = ListBox_communes->currentItem();
    return item ? item->text() : QString();
}

} // namespace carvodex
