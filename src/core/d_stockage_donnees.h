#pragma once
// The windows of the removable-disk copy: the drive choice, the choice of a base found on the
// drive, and the two commands of the main window's "Fichier" menu that use them
// (core/sauvegarde_amovible.h does the work).

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QPushButton;
class fournisseur_volumes;

class dialogue_stockage_donnees : public QDialog
{
    Q_OBJECT

public:
    dialogue_stockage_donnees(const fournisseur_volumes &volumes, const QString &titre,
                              QWidget *parent = nullptr);

    QComboBox *ComboBox_drive = nullptr; // one line per volume: root and label
    QPushButton *bouton_ok = nullptr;    // enabled when the list is not empty
    QPushButton *bouton_annuler = nullptr;
    QPushButton *BitBtn_cle_invisible = nullptr; // widens the list to every writable volume

    // Root of the chosen volume, ending with "/"; empty when the list is empty.
    QString volume_choisi() const;

    void BitBtn_cle_invisibleClick();

private:
    void remplit(bool tous);

    const fournisseur_volumes &volumes_;
};

class dialogue_listing_configur : public QDialog
{
    Q_OBJECT

public:
    explicit dialogue_listing_configur(const QStringList &configurs, QWidget *parent = nullptr);

    QListWidget *ListBox_configur = nullptr;
    QPushButton *bouton_ok = nullptr; // enabled by a click in the list
    QPushButton *bouton_annuler = nullptr;

    QString configur_choisi() const;
};

// The two commands, for the main window `fenetre`.
void commande_sauvegarde_amovible(QWidget *fenetre, const fournisseur_volumes &volumes);
void commande_recuperation_amovible(QWidget *fenetre, const fournisseur_volumes &volumes);
