#pragma once
// The re-survey window: redraws the geometry of one road sheet from a point trace, either the
// GPS trace recorded with it (levesGPS/<road>_<sheet>.gps) or its own section ends (the stored
// sheet), over the base's map layers and every section of the base. The user drags points with
// the marker, runs the smoothing tools and writes the result into the sheet through the sheet
// save. Opened modally by the main window's "Reprise Cartographie" entries, and by the sheet
// save at the end of a GPS recording (automatic: its rows re-fitted when the window closes, the
// save writing them after).

#include "cartography/reprise_carto.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

// The marker: a 16 x 16 blue target standing for one point of the trace, dragged with the left
// button, right-clicked to zoom on its point.
class un_point : public QLabel
{
    Q_OBJECT

public:
    explicit un_point(QWidget *parent);

    int index = -1; // the point it stands for, from 0
    bool en_deplacement = false;
    QPoint ancre_souris;

    // Told the drop (the marker's centre, in its parent's pixels) and the right click.
    std::function<void(QPoint centre)> depose;
    std::function<void()> zoom;
    std::function<void()> survole; // a mouse move over it

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
};

// The map image: shows its picture and reports the mouse.
class image_reprise : public QWidget
{
    Q_OBJECT

public:
    explicit image_reprise(QWidget *parent);
    QImage image;
    std::function<void(QPoint)> souris_bouge;
    std::function<void(QMouseEvent *)> souris_clic;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
};

class Tdialogue_reprise_cartographie : public QDialog
{
    Q_OBJECT

public:
    // `mode` 1: the GPS files; 2: the stored sheets.
    explicit Tdialogue_reprise_cartographie(mode_reprise mode, QWidget *parent = nullptr);
    ~Tdialogue_reprise_cartographie() override;

    // Opened by the sheet save on the trace just written (its file name in levesGPS): the
    // sheet's rows are the open sheet's, the save button hidden, the file list hidden.
    void prepare_automatique(const QString &nom_trace);

    QLabel *Panel_titre = nullptr;
    QProgressBar *ma_gauge = nullptr;
    QLabel *Label_souris = nullptr;
    QFrame *barre_outils = nullptr;
    QComboBox *ComboBox_fichiers_gps = nullptr;
    QCheckBox *CheckBox_couche_ign = nullptr;
    QComboBox *ComboBox_fichiers_lisses = nullptr;
    QPushButton *bouton_original = nullptr;
    QPushButton *bouton_lissage_simple = nullptr;
    QPushButton *bouton_lissage_bdcarto = nullptr;
    QPushButton *bouton_giratoire = nullptr;
    QPushButton *bouton_ecart = nullptr;
    QCheckBox *CheckBox_elastique = nullptr;
    QToolButton *bouton_sauve = nullptr;
    QToolButton *bouton_quitter = nullptr;
    image_reprise *Image_reprise_carto = nullptr;
    QLabel *Label_info_bulle = nullptr;
    QFrame *Panel_info = nullptr;
    QComboBox *LISTE_RESEAUX = nullptr;
    QLineEdit *Edit_commentaire = nullptr;
    QLabel *Label_longueurs = nullptr;
    un_point *marqueur = nullptr;

    mode_reprise mode;
    bool reprise_automatique = false;
    vue_reprise vue;
    std::vector<enreg_point_gps> points_gps;
    double longueur_gps = 0.0;
    double longueur_odometre = 1.0;
    int mode_lissage = 0; // 0 none, 1 simple, 2 IGN, 3 roundabout
    int rayon_couloir = 200;
    QPoint centre_giratoire;
    std::int32_t rayon_giratoire = 0;
    // Road codes of fichvoie.dat, whose spelling the list items take.
    QList<QByteArray> voies;

    void ComboBox_fichiers_gpsChange();
    void ComboBox_fichiers_lissesChange();
    void bouton_originalClick();
    void bouton_lissage_simpleClick();
    void bouton_lissage_bdcartoClick();
    void bouton_giratoireClick();
    void bouton_ecartClick();
    void CheckBox_elastiqueClick();
    void LISTE_RESEAUXClick();
    void bouton_sauveClick();
    void bouton_quitterClick();

    void DESSINE_COUCHES_CARTO();
    void DESSINE_COUCHE_GPS();
    void taille_fenetre();
    void ERREUR_FICHIER(const QString &message);
    // The mouse at image pixel `p`: the hint of the section under it, the world position, the marker.
    void Image_reprise_cartoMouseMove(QPoint p);
    void Image_reprise_cartoMouseDown(QMouseEvent *evenement);
    void marqueur_depose(QPoint centre);
    void marqueur_zoom();
    // Fits the rows of the open sheet to the trace (the sheet's name from Edit_commentaire).
    bool REPOSITIONNE();

protected:
    void showEvent(QShowEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void reject() override;

private:
    void cree_composants();
    void FormActivate();
    void remplit_listes();
    void change_plan();
    // Loads the sheet of the item into the open sheet's tables; false after the error is shown.
    bool simule_feuille(const QString &item);
    // The rows of the open sheet (row k at [k - 1]).
    std::span<const enreg_section> rangs() const;
    void apres_chargement();
    void colore_outil(QPushButton *actif);
    void cache_outils();
    void taille_image();
    // The view that holds the whole sheet, the sheet's fields left as the user set them.
    void cadre_vue();
    int hauteur_image() const;

    bool active_ = false;
    bool ferme_ = false;
};
