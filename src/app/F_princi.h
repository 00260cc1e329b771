#pragma once
// Carvolan's main window: a full-screen backdrop with the title strip and the toolbar whose
// four buttons pop up the program's menus. It builds the menus and opens the other windows;
// the work is done by the windows it opens.

#include "core/fenetre_principale.h"

class QAction;
class QFontDialog;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

class TFenetre_Principale : public t_fenetre_principale
{
    Q_OBJECT

public:
    explicit TFenetre_Principale(QWidget *parent = nullptr);
    ~TFenetre_Principale() override;

    // Product panel in the middle of the backdrop (the removable-disk copy shows its
    // progress in it).
    QLabel *Panel_carvolan = nullptr;
    QFrame *barre_outils = nullptr;
    QPushButton *bouton_fichier = nullptr;
    QPushButton *bouton_requetes = nullptr;
    QPushButton *bouton_saisies = nullptr;
    QPushButton *bouton_aide = nullptr;
    // Its font is the working font of every rotated map text.
    QFontDialog *dialogue_fontes = nullptr;

    QMenu *PopupMenu_fichier = nullptr;
    QAction *MenuItem_ouvrir = nullptr;
    QAction *MenuItem_Sauvegarde_donnees = nullptr;
    QAction *MenuItem_Recuperation_donnees = nullptr;
    QAction *MenuItem_Export_MIf = nullptr;
    QAction *MenuItem_Quitter = nullptr;

    QMenu *PopupMenu_saisies = nullptr;
    QAction *MenuItem_Caracteristiques_terrain = nullptr;
    QMenu *MenuItem_Texte = nullptr;
    QMenu *MenuItem_Etiquettes_travaux = nullptr;
    QMenu *MenuItem_Reprise_Cartographie = nullptr;
    QAction *menu_PortsSerie = nullptr;

    QMenu *PopupMenu_aide = nullptr;
    QAction *MenuItem_Sommaire = nullptr;
    QAction *MenuItem_Aproposde = nullptr;

    // Where each popup menu opens, in window coordinates: just under the toolbar, at the
    // left edge of its button ("Fichier": x = 1).
    QPoint position_menu(const QPushButton *bouton) const;

    void bouton_fichierClick();
    // Starts the queries mode: its dialogs created, the queries window shown in place of
    // this one.
    void bouton_requetesClick();
    void bouton_saisiesClick();
    void bouton_aideClick();
    void MenuItem_ouvrirClick();
    void MenuItem_QuitterClick();
    // Field entry: the entry window shown in manual per-section mode in place of this one.
    void MenuItem_Caracteristiques_terrainClick();
    void MenuItem_AproposdeClick();

    void montre_application_ouverte(const QString &titre_bandeau, bool saisie) override;
    void montre_sans_application() override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    void cree_composants();
    void cree_menus();
    // The program-wide services, in the order they must be set up.
    void FORMCREATE();
    void centre_panel_carvolan();
};

