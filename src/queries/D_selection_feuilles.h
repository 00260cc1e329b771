#pragma once
// The sheet selection dialog: every road sheet of the open base in a check list beside a
// map of its own, to tick the sheets a query, an estimation or a budget runs on, by hand, on
// the map, all at once, or from a selection file (queries/selection_feuilles.h). Created,
// shown modally and freed by a criteria dialog; "Valider le TRI" confirms.

#include "core/carte_zoom.h"
#include "core/image_souris.h"
#include "queries/selection_feuilles.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;

// The dialog's map picture.
class t_image_selection : public t_image_souris
{
    Q_OBJECT

public:
    using t_image_souris::t_image_souris;
    QImage bitmap;

protected:
    const QImage &image() const override { return bitmap; }
};

class Tdialogue_selection_feuilles : public QDialog
{
    Q_OBJECT

public:
    // `commune`, `reseau`: the caller's commune index and network choice.
    Tdialogue_selection_feuilles(int commune, int reseau, QWidget *parent = nullptr);
    ~Tdialogue_selection_feuilles() override;

    QListWidget *CheckListBox_feuilles = nullptr;
    QPushButton *Button_tout_selectionner = nullptr;
    QPushButton *Button_tout_deselectionner = nullptr;
    QPushButton *bouton_ouvrir = nullptr;
    QPushButton *bouton_sauve = nullptr;
    QToolButton *bouton_zoom_plus = nullptr;
    QToolButton *Bouton_zoom_moins = nullptr;
    QToolButton *SpeedButton_zoom_adapte = nullptr;
    QToolButton *bouton_curseur1 = nullptr;
    QToolButton *bouton_curseur2 = nullptr;
    QWidget *Panel_image = nullptr;
    t_image_selection *Image_zoomf = nullptr;
    QLabel *Label_info_bulle = nullptr;
    QPushButton *bouton_ok = nullptr;

    // The map's view: zoom (screen pixels per general-map pixel), centre, image size.
    vue_zoom vue;
    std::vector<std::uint32_t> liste_visible;
    int curseur_image = 2;
    bool glisse = false;
    QPoint point_depart;
    // The map as it stood when a drag began (kept here, never on the clipboard).
    QImage image_glisse;

    // The file chosen to save or open a selection (empty: cancelled); tests replace it.
    std::function<QString(bool enregistrer, const QString &dossier)> choisit_fichier;
    // A beep (a click on the background or on a sheet that may not be ticked).
    std::function<void()> bip;

    selection_feuilles &selection() { return *selection_; }

    // Sheet k becomes current, ticked as its item says, and the map follows when `recentre`.
    void CheckListBox_feuillesClick(int k, bool recentre);
    // Tag 1 "Tout sélectionner", 2 "Aucune sélection".
    void bouton_selectionClick(int tag);
    // Tag 1 "Zoom +", 2 "Zoom -", 0 "Zoom adapté".
    void Bouton_zoomClick(int tag);
    void bouton_curseurClick(int tag);
    void bouton_sauveClick();
    void bouton_ouvrirClick();
    // Re-centres on the current sheet (`adapte`: with "Zoom adapté" down, the zoom follows)
    // or, when `sur_feuille` is false, keeps the centre; then redraws.
    void selection_sections_visibles(bool sur_feuille, bool adapte);
    void DESSINE_SECTIONS_VISIBLES();
    void Image_zoomfMouseDown(Qt::MouseButton bouton, QPoint position);
    void Image_zoomfMouseMove(QPoint position);
    void Image_zoomfMouseUp(Qt::MouseButton bouton, QPoint position);
    // The list and the map as the selection stands.
    void FormActivate();

protected:
    void showEvent(QShowEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void cree_composants();
    // Lays the buttons out across the width; the top of the list and the map below them.
    int place_barre();
    void coche_item(int k, bool cochee);
    // The buttons of the top, in their order, with the left each has where one row fits.
    struct bouton_barre
    {
        QWidget *bouton;
        int gauche;
    };
    std::vector<bouton_barre> barre_;
    int commune_;
    int reseau_;
    bool active_ = false;
    std::unique_ptr<selection_feuilles> selection_;
};

// Shows the dialog over `parent` for the caller's commune and network; true on "Valider le
// TRI". The selection stays in the section and sheet lists either way.
bool ouvre_dialogue_selection_feuilles(QWidget *parent, int commune, int reseau);
