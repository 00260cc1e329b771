#pragma once
// The listing dialog: the current query or budget as a table (queries/tableau_listing.h),
// shown through its model (queries/modele_listing.h), with its title lines and legend, a click
// on a row showing its sections in red on the zoom map, the print of the table and its export
// to a spreadsheet.
//
// The legend window and the printing engine come later than it: what it needs from them
// goes through the std::function members below, each of which may stay empty.

#include "queries/modele_listing.h"
#include "queries/tableau_listing.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPanel;
class QPushButton;
class QTableView;
class QWidget;

// What the listing shows of the legend window.
struct textes_legende
{
    QString titre;         // the legend window's caption
    QString reseau;        // its network label
    QStringList lignes;    // its legend lines
    QString classe_unique; // its single-class label
};

inline const QString message_colonne_inactive =
    QStringLiteral("Cette colonne n'est pas active, cliquez sur les colonnes du métré");
inline const QString message_lancement_excel = QStringLiteral("IMPOSSIBLE de Lancer Excel.exe !!!");
inline const QString message_lancement_scalc = QStringLiteral("IMPOSSIBLE de Lancer Scalc.exe !!!");

class Tdialogue_listing : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog and fills the table from the current view (u_cotyva). `legende`
    // gives the legend window's texts; `tables_prix` the pavement prices of an estimation.
    Tdialogue_listing(const textes_legende &legende, const t_tables_prix_estimation *tables_prix,
                      QWidget *parent = nullptr);
    ~Tdialogue_listing() override;

    QLabel *label_date = nullptr;
    QLabel *Label_caracteristique = nullptr;
    QLabel *Label_reseau = nullptr;
    QLabel *Label_annee = nullptr;
    QListWidget *ListBox_listing = nullptr;
    QTableView *tableau_listing = nullptr; // over `modele`
    QPushButton *bouton_excel = nullptr;
    QPushButton *bouton_config = nullptr;
    QPushButton *Bouton_imprime = nullptr;
    QPushButton *bouton_quitter = nullptr;
    QWidget *Panel_zoom = nullptr;
    QPushButton *BitBtn_zoom_plis = nullptr;
    QPushButton *BitBtn_zoom_moins = nullptr;

    // The model the grid shows the table through, which keeps the table as built
    // (tableau_pos_enreg: the record indexes of each row).
    modele_listing *modele = nullptr;
    const contenu_listing &contenu() const { return modele->contenu(); }
    // The message when the table could not be built (the dialog is then not shown).
    std::optional<QString> echec;

    // ---- what the later windows plug in ------------------------------------------------
    // Prints the dialog's title block and the table (the printing engine); the printer's
    // set-up dialog.
    std::function<void(Tdialogue_listing &dialogue)> imprime_listing;
    std::function<void()> configure_imprimante;
    // The spreadsheet choice: true to go on, `openoffice` set for the OpenOffice choice.
    // Empty: the choice dialog is shown.
    std::function<bool(const QString &legende, bool &openoffice)> choisit_tableur;

    // Fills the table and makes its first data row current, shown on the zoom map.
    void complete_tableau();
    // Shows row `ligne` on the zoom map, centred and in red, until the dialog closes.
    void tableau_listingClick(int ligne);
    void BitBtn_zoomClick(int tag);
    void bouton_configClick();
    void Bouton_imprimeClick();
    void bouton_excelClick();
    // Where the export goes: CARVOLAN.xls in the year folder.
    static QString chemin_export();
    // The title block of the export: the dialog's labels and legend lines.
    titres_export titres() const;

protected:
    void hideEvent(QHideEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    // The map drawn without the listing's row (`redessine`: at once, when it is shown).
    void oublie_ligne_sur_carte(bool redessine);
    // The grid down to 50 pixels above the bottom, the buttons below it.
    void dispose_bas();
    void cree_composants();
    const t_tables_prix_estimation *tables_prix_;
    // A mouse button down on the grid: the row it makes current is shown by the click.
    bool souris_enfoncee_ = false;
};

// What the windows that come later give the listing, each of which may stay empty: the
// legend window's texts, the pavement prices of the last estimation, the print of a
// listing (the printing engine) and the printer set-up dialog.
inline std::function<textes_legende()> legende_du_listing;
inline std::function<const t_tables_prix_estimation *()> prix_chaussee_du_listing;
inline std::function<void(Tdialogue_listing &dialogue)> impression_listing;
inline std::function<void()> configuration_imprimante_listing;

// Shows the listing of the current view modally over `parent` with the seams above; a
// failure as an error box.
void montre_dialogue_listing(QWidget *parent);
