#pragma once
// "Rechercher des applications CARVOLAN": finds the configur.ini files below a folder chosen
// in a folder tree and registers the base of the one chosen (core/registre_applications.h).
// The search keeps the windows alive and can be stopped.

#include <QDialog>
#include <QString>
#include <functional>

class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

class dialogue_liste_applications : public QDialog
{
    Q_OBJECT

public:
    // `liste_applications`: the open dialog's list of titles, which gets each base added
    // here; may be none.
    explicit dialogue_liste_applications(QListWidget *liste_applications, QWidget *parent = nullptr);

    QTreeView *ShellTreeView1 = nullptr;  // folders only, starting at the program folder
    QPushButton *BitBtn_rechercher = nullptr;
    QPushButton *bouton_arreter = nullptr; // stops a search under way
    QLabel *Label_dossier = nullptr;       // the folder being searched
    QListWidget *ListBox_configur_ini = nullptr;
    QPushButton *BitBtn_ajouter = nullptr; // enabled once a found file is chosen

    // The folder selected in the tree (empty when none), and its selection.
    QString dossier_selectionne() const;
    void choisit_dossier(const QString &dossier);

    void BitBtn_rechercherClick();
    void ListBox_configur_iniClick();
    void BitBtn_ajouterClick();
    // Asks the search under way to stop at the next folder.
    void arrete_recherche();
    bool recherche_en_cours() const { return recherche_en_cours_; }

    // Told each folder as the search enters it, after the windows have been served; tests
    // use it to act in the middle of a search.
    std::function<void(const QString &dossier)> sur_dossier;

public slots:
    void reject() override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    // Expands the folders down to the chosen one as the model reads them, and keeps it in view.
    void montre_dossier_lu(const QString &lu);

    QListWidget *liste_applications_ = nullptr;
    QString dossier_a_montrer_;
    QFileSystemModel *modele_dossiers_ = nullptr;
    bool recherche_en_cours_ = false;
    bool arret_demande_ = false;
};
