#pragma once
// "Liste de communes": the pick list of the commune extraction, the names of the open
// base's communes table with the first one selected.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace carvodex {

class Tdialogue_liste_communes : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_liste_communes(const QStringList &noms, QWidget *parent = nullptr);

    QListWidget *ListBox_communes = nullptr;
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;

    // The name selected; empty when the list is empty.
    QString choisie() const;
};

} // namespace carvodex
