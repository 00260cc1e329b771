#pragma once
// The print preview "Aperçu avant impression": a modal dialog on which the user composes one
// printed page from up to eight page objects (general map, zoom map, statistics picture,
// three logos, compass rose with the scale, title), drags and resizes them, types the map's
// scale, saves the layout in configur.ini [APERCU], prints the page or exports it as a BMP
// picture. The layout rules live in queries/page_apercu.h, what each view kind puts on the
// page in queries/vues_apercu.h, the objects' own pictures (rose, title, logos) in
// queries/images_apercu.h, every drawing (page, BMP, the map picture on screen) in the
// printing engine (queries/impression.h). The dialog's code: its window and handlers in
// D_apercu.cpp, the filling of its page objects in objets_apercu.cpp, the page it prints and
// exports in impression_apercu.cpp.
//
// What the dialog shows depends on u_cotyva::type_requete when it is created. Its callers:
// - the queries window's preview button: montre_apercu_requete();
// - a window copied into the preview (view kind 6: synthesis, grouped charts, budget):
//   montre_apercu_copie();
// - the sheet window (view kind 7): montre_apercu_image() with the composed sheet page.
// Each caller checks first that the program can print.
//
// The statistics object prints the chart window (view kinds 0, 1, 2, 4) or the legend
// window (3, 5, 9, 10) from the items those windows describe, through the two seams of
// sources_apercu; a window not plugged in leaves the object hidden.

#include "queries/impression.h"
#include "queries/page_apercu.h"

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRubberBand;

inline const QString titre_apercu_avant_impression = QStringLiteral("Aperçu avant impression");
inline const QString titre_travail_apercu = QStringLiteral("Impression Carvolan");
inline const QString message_pas_assez_de_memoire = QStringLiteral("Pas assez de mémoire");
inline const QString message_pas_d_imprimante_apercu = QStringLiteral("Pas d'imprimante installée");

// Picture files of objects 2, 3 and 4 in the base folder.
inline const QString fichier_logo_m_oeuvre = QStringLiteral("logo_m_oeuvre.bmp");
inline const QString fichier_departement = QStringLiteral("departem.bmp");
inline const QString fichier_logo = QStringLiteral("logo.bmp");

// Natural size of a window copied into the preview (view kind 6), and the part of the window
// copied: 593 x 474 pixels from (4, 4).
inline constexpr QSize taille_copie_fenetre{594, 475};
inline constexpr QRect zone_copie_fenetre{4, 4, 593, 474};

namespace sources_apercu {
// The chart window and the legend window as the statistics object prints them: their
// client size and their items (a chart as a picture painted at twice its size). Empty, or
// std::nullopt, when the window is not there.
inline std::function<std::optional<impression::fenetre_a_imprimer>()> graphique;
inline std::function<std::optional<impression::fenetre_a_imprimer>()> legende;
// The works labels shown over the query map (view kind 8), set while a label set is open.
inline std::function<std::vector<impression::etiquette_a_imprimer>()> etiquettes;
} // namespace sources_apercu

// The page objects on the dialog: each shows its picture stretched to its size and hands its
// mouse events to the dialog.
class t_objet_page : public QWidget
{
    Q_OBJECT

public:
    t_objet_page(int numero, QWidget *parent);

    const int numero;
    QImage image;

    std::function<void(int numero, QMouseEvent *evenement)> souris_enfoncee;
    std::function<void(int numero, QMouseEvent *evenement)> souris_deplacee;
    std::function<void(int numero, QMouseEvent *evenement)> souris_relachee;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
};

class Tdialogue_apercu : public QDialog
{
    Q_OBJECT

public:
    // Builds the page for u_cotyva::type_requete: default layout, then the base's [APERCU].
    // View kinds 6 and 7 then need their picture (prepare_image_statistiques) and
    // oriente_page().
    explicit Tdialogue_apercu(QWidget *proprietaire = nullptr);
    ~Tdialogue_apercu() override;

    QFrame *page_virtuelle = nullptr;
    std::array<QWidget *, 4> masques{}; // haut, gauche, droite, bas
    std::array<t_objet_page *, objet_page::nombre> objets{};
    QGroupBox *GroupBox_options_impression = nullptr;
    QCheckBox *CheckBox_statistiques = nullptr;
    QCheckBox *CheckBox_legende = nullptr;
    QCheckBox *CheckBox_logo_m_ouvrage = nullptr;
    QCheckBox *CheckBox_logo_m_oeuvre = nullptr;
    QCheckBox *CheckBox_carte = nullptr;
    QCheckBox *CheckBox_carte_zoom = nullptr;
    QCheckBox *CheckBox_departement = nullptr;
    QCheckBox *CheckBox_rose_des_vents = nullptr;
    QFrame *Panel_echelle = nullptr;
    QLineEdit *Edit_echelle = nullptr;
    QPushButton *bouton_redessine = nullptr;
    QLineEdit *Edit_titre = nullptr;
    QPushButton *bouton_bmp = nullptr;
    QPushButton *Bouton_defaut = nullptr;
    QPushButton *Bouton_enregistre_configuration = nullptr;
    QPushButton *bouton_config = nullptr;
    QPushButton *Bouton_imprime = nullptr;
    QPushButton *bouton_quitter = nullptr;
    QMenu *PopupMenu_bmp = nullptr;
    std::array<QAction *, 6> MenuItem_bmp{};

    t_objet_page *objet(int numero) const { return objets[std::size_t(numero - 1)]; }
    const presentation_apercu &presentation() const { return presentation_; }
    const page_apercu &page() const { return page_; }
    const mesures_imprimante &mesures() const { return mesures_; }

    // View kinds 6 and 7: the picture the caller prepared, which is also its natural size.
    void prepare_image_statistiques(const QImage &image);
    // Sizes the page from the printer and re-fits the objects.
    void oriente_page();

    // ---- handlers ------------------------------------------------------------------------
    void bouton_redessineClick();
    void Edit_echelleValide();
    void Edit_titreChange(const QString &texte);
    void Bouton_enregistre_configurationClick();
    void Bouton_defautClick();
    void bouton_configClick();
    void Bouton_imprimeClick();
    void bouton_bmpClick();
    // Export at (t + 1) x 0.5 times the page, t = 1..6.
    void MenuItem_bmpClick(int t);
    void objet_MouseDown(int numero, Qt::MouseButton bouton, QPoint position);
    void objet_MouseMove(int numero, Qt::MouseButtons boutons, Qt::KeyboardModifiers touches, QPoint position);
    void objet_MouseUp(int numero);
    // A check box of the options: inverts the visibility of its object.
    void bascule_objet(int numero);
    void CheckBox_carteClick();

    // The page as the printer or the BMP export gets it, on `moteur` (page mode), or the
    // map picture alone (`carte_seule`, at (0, 0) over the whole target). false when aborted.
    bool dessine_elements(impression::moteur_impression &moteur, bool carte_seule, bool imprimante);
    // View kind 8: the works labels over the map object placed at `carte` on a page `largeur`
    // pixels wide.
    void imprime_etiquettes(impression::moteur_impression &moteur, QPoint carte, int largeur) const;
    // The statistics picture from its window (view kinds up to 5, 9 and 10).
    void dessine_statistiques();

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void cree_composants();
    void lit_configuration();
    // The statistics object's source, and the objects and boxes the view kind leaves out.
    void objets_de_la_vue();
    void charge_image(int numero, const QString &fichier);
    void dessine_rose();
    void prepare_carte_zoom();
    std::optional<impression::fenetre_a_imprimer> source_statistiques() const;
    // Widgets at the places and sizes of the layout; the masks and the page.
    void place_objets();
    void ecrit_echelle();
    impression::carte_a_imprimer carte(int numero) const;
    QPoint sur_page(int numero) const;
    QImage rose_pour_imprimante() const;
    bool portrait() const;

    presentation_apercu presentation_;
    page_apercu page_;
    mesures_imprimante mesures_;
    std::int32_t type_vue_ = 0;
    std::optional<glisse_objet> glisse_;
    QRubberBand *cadre_glisse_ = nullptr;
    // The source of the statistics object, fixed at creation.
    std::optional<impression::fenetre_a_imprimer> statistiques_;
    bool montre_ = false;
};

// ---- the callers -------------------------------------------------------------------------

// The queries window's preview button: the preview of the current view, shown modally.
void montre_apercu_requete(QWidget *proprietaire);
// A window copied into the preview (view kind 6 for the time of the preview).
void montre_apercu_copie(QWidget *fenetre);
// A prepared page picture (the sheet window's, view kind 7 already set by the caller).
void montre_apercu_image(QWidget *proprietaire, const QImage &image);
