#pragma once
// Carvodex's main window: a full-screen backdrop with the title strip and two toolbar buttons
// whose menus create, open and unregister bases and run the tools on the open base. It
// builds the menus, keeps their states and opens the dialogs; the work is done by the model
// units they call.

#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace carvodex {

inline const QString titre_sans_application = QStringLiteral("Gestion Application :");
// Followed by the open base's title.
inline const QString prefixe_titre_application = QStringLiteral("Gestion Voirie: ");

class Tfenetre_principale : public QWidget
{
    Q_OBJECT

public:
    explicit Tfenetre_principale(QWidget *parent = nullptr);
    ~Tfenetre_principale() override;

    QLabel *Panel_titre = nullptr;
    QFrame *barre_outils = nullptr;
    QPushButton *bouton_fichier = nullptr;
    QPushButton *bouton_configuration = nullptr;
    // "Importation en cours ...", shown by the import while it runs.
    QLabel *PANEL_iNFO = nullptr;
    QLabel *Panel_carvolan = nullptr;
    QLabel *Label_utilitaires = nullptr; // red "(Utilitaires)" inside Panel_carvolan

    QMenu *PopupMenu_fichier = nullptr;
    QAction *menuitem_nouveau = nullptr;
    QAction *menuitem_Ouvrir = nullptr;
    QAction *menuitem_Supprimer = nullptr;
    QAction *menuitem_extraire_commune = nullptr;
    QAction *menuitem_ajouter_commune = nullptr;
    QAction *menuitem_quitter = nullptr;

    QMenu *PopupMenu_configuration = nullptr;
    QAction *menuitem_import_frontieres = nullptr;
    QAction *menuitem_import_routes = nullptr;
    QAction *menuitem_import_hydraulique = nullptr;
    QAction *menuitem_import_libre = nullptr;
    QMenu *menuitem_tables = nullptr; // its menuAction() carries the enabled state
    QAction *menuitem_maitres_ouvrages = nullptr;
    QAction *menuitem_entreprises = nullptr;
    QAction *menuitem_caracteristiques = nullptr;

    // Where the DXF import plugs in: called by the four import entries with the layer kind
    // (type_couche of base/fichiers_couches.h: frontieres, routes, hydrographie, libre) once
    // a base is open. Empty: the entries do nothing.
    std::function<void(int type_couche)> importe_couche;

    void bouton_fichierClick();
    void bouton_configurationClick();
    // Runs the new-base dialog; after OK the base is the open one and the concatenation
    // question is asked.
    void menuitem_nouveauClick();
    void menuitem_OuvrirClick();
    // One question per key of the register that names the open base's folder.
    void menuitem_SupprimerClick();
    void menuitem_quitterClick();
    void menuitem_importClick(int type_couche);
    // The reference tables of the open base; the communes' also after "Non" to the
    // concatenation question of a new base.
    void menuitem_MaitresdOuvragesClick();
    void menuitem_EntreprisesClick();
    // Shows the tablet configuration window (main_carvodex plugs it in). Empty: nothing.
    std::function<void()> montre_caracteristiques;
    void menuitem_CaracteristiquesterrainClick();
    void menuitem_extraire_communeClick();
    void menuitem_ajouter_communeClick();

    // Menu states (see the .cpp for the table they follow).
    void montre_application_creee();
    void montre_application_ouverte();
    void montre_application_supprimee();

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    void cree_composants();
    void cree_menus();
    void FormCreate();
    void dispose_panel_carvolan();
    void centre_panel_carvolan();
    void active_outils(bool actifs);
    void montre_titre(const QString &titre);
    void ouvre_table(int genre);
};

} // namespace carvodex
