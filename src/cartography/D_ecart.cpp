/*
 * Builds a small modal list of offsets and returns the one chosen. choisit_ecart runs the dialog
 * and reads the current row after OK or a double-click on a row; Cancel gives nullopt.
 */
#include "cartography/D_ecart.h"
#include "platform/ecran_programme.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

Tdialogue_ecart::Tdialogue_ecart(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_ecart"));
    setWindowTitle(QStringLiteral("Ecartement de la voie"));
    // Wide enough for the whole title beside a title bar's icon and buttons.
    setFixedSize(280, 290);
    ListBox_ecart = new QListWidget(this);
    ListBox_ecart->setObjectName(QStringLiteral("ListBox_ecart"));
    ListBox_ecart->setGeometry(10, 10, 260, 230);
    // Zero is left out, so the list has fifteen rows: -5 to -1, then 1 to 10.
    for (int d = -5; d <= 10; ++d)
        if (d != 0)
            ListBox_ecart->addItem(QString::number(d));
    // The exact match keeps "-5" from being taken for "5"; front() relies on the loop above having
    // added that row.
    ListBox_ecart->setCurrentItem(ListBox_ecart->findItems(QStringLiteral("5"), Qt::MatchExactly).front());
    bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    bouton_ok->setObjectName(QStringLiteral("bouton_ok"));
    bouton_ok->setGeometry(50, 250, 85, 30);
    bouton_ok->setDefault(true);
    bouton_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    bouton_annuler->setObjectName(QStringLiteral("bouton_annuler"));
    bouton_annuler->setGeometry(145, 250, 85, 30);
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox_ecart, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Uses the size fixed above: half of it is taken from the screen's centre.
    move(geometrie_ecran_programme().center() - rect().center());
}

int Tdialogue_ecart::ecart() const
{
    const QListWidgetItem *choisi = ListBox_ecart->currentItem();
    // With no current row, the starting choice stands.
    return choisi ? choisi->text().toInt() : 5;
}

std::optional<int> choisit_ecart(QWidget *parent)
{
    Tdialogue_ecart dialogue(parent);
    if (dialogue.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogue.ecart();
}
