#pragma once
// The program-location dialog: the user browses the folders to the executable of an outside
// program, tries the usual install folders ("J'ai de la chance") or searches below a folder;
// and the spreadsheet-choice dialog of the listing export.

#include <QDialog>
#include <QString>
#include <optional>

class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;

inline const QString message_pas_de_chance = QStringLiteral("Pas de chance !!!");
inline const QString message_executable_introuvable = QStringLiteral("Exécutable introuvable !!!");

class Tdialogue_browse : public QDialog
{
    Q_OBJECT

public:
    // `genre`: core/programmes_externes.h; `depart`: the folder to show first (may be empty).
    Tdialogue_browse(int genre, const QString &depart, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;
    QTreeView *ShellTreeView1 = nullptr;
    QListWidget *ShellListView1 = nullptr;
    QPushButton *Button_chance = nullptr;
    QPushButton *BitBtn_rechercher = nullptr;
    QPushButton *BitBtn_annuler_rechercher = nullptr;
    QPushButton *BitBtn_enregistrer = nullptr;
    QProgressBar *Animate1 = nullptr;

    // The executable shown in the file list; what OK returns.
    QString chemin_trouve;
    // Where "J'ai de la chance" looks from: "/" (tests give a folder of their own).
    QString racine_chance = QStringLiteral("/");
    // Set by "Annuler recherche"; the search stops at its next entry.
    bool arret = false;

    // The tree moves to `dossier` and the file list shows its wanted executable.
    void selectionne_dossier(const QString &dossier);
    void Button_chanceClick();
    void BitBtn_rechercherClick();
    void BitBtn_annuler_rechercherClick();

    // Closing the dialog stops a search under way.
    void reject() override;

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void ShellTreeView1Change(const QString &dossier);
    void vide_liste();

    int genre_;
    QString depart_;
    QFileSystemModel *modele_ = nullptr;
};

// Runs the dialog for a kind from a start folder: the executable chosen, nullopt when
// cancelled.
std::optional<QString> situe_programme_externe(int genre, const QString &depart);

class Tdialogue_choix_tableur : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_choix_tableur(QWidget *parent = nullptr);

    QRadioButton *RadioButton_excel = nullptr;
    QRadioButton *RadioButton_openoffice = nullptr;
    QPushButton *bouton_ok = nullptr;
};
