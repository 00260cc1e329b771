#pragma once
// The queries window: the office view of a base. It shows the general map of the open year
// (u_cotyva::image_carto, drawn by core/carte_generale.h) under a toolbar that starts every
// kind of query, colours the map with the answer and turns clicks on the map into a zoom, a
// look at a section or a road-sheet query. Created once at start, shown by the main
// window's "Requêtes " button, hidden by its own quit button; it lives until "Quitter".
//
// The windows of the queries mode that come later than it (legend, chart, estimation,
// budget, synthesis, grouped queries, listing, print preview, field entry) are reached
// through the std::function members below, each of which may stay empty.

#include "core/fenetre_principale.h"
#include "core/image_souris.h"
#include "queries/moteur_requetes.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;

// Values of mode_souris_requete: what a click on the map does.
namespace mode_souris {
inline constexpr std::int32_t zoom = 1;          // "Zoom sous souris"
inline constexpr std::int32_t feuille_route = 2; // "Feuille route"
} // namespace mode_souris

inline constexpr int largeur_bouton_requetes = 52;
inline constexpr int hauteur_bouton_requetes = 33;
inline constexpr int hauteur_titre_requetes = 18;

// The map picture: shows u_cotyva::image_carto and hands its mouse events on.
class t_image_carto : public t_image_souris
{
    Q_OBJECT

public:
    explicit t_image_carto(QWidget *parent = nullptr);

protected:
    const QImage &image() const override;
};

class Tfenetre_requetes : public QWidget
{
    Q_OBJECT

public:
    explicit Tfenetre_requetes(QWidget *parent = nullptr);
    ~Tfenetre_requetes() override;

    QLabel *Panel_titre = nullptr;
    jauge_progression *ma_gauge = nullptr;
    QLabel *Label_souris = nullptr; // world X and Y under the mouse, blue
    QFrame *barre_outils = nullptr;
    QPushButton *bouton_simples = nullptr;
    QPushButton *bouton_multiples = nullptr;
    QPushButton *bouton_requetes_diverses = nullptr;
    QPushButton *bouton_estimations = nullptr;
    QToolButton *bouton_legende = nullptr;
    QPushButton *bouton_graphique = nullptr;
    QPushButton *bouton_listing = nullptr;
    QPushButton *bouton_zoom = nullptr;
    QPushButton *bouton_droit_souris = nullptr;
    QPushButton *bouton_couches = nullptr;
    QPushButton *bouton_apercu = nullptr;
    QPushButton *bouton_quitter = nullptr;
    QScrollArea *ScrollBox_image = nullptr;
    t_image_carto *Image_carto = nullptr;
    QLabel *Label_info_bulle = nullptr;

    QMenu *PopupMenu_requetes_diverses = nullptr;
    QAction *MenuItem_synthese = nullptr;
    QAction *MenuItem_Simples_regroupees = nullptr;
    QAction *MenuItem_anomalies_carto = nullptr;
    QMenu *PopupMenu_requetes_estimations = nullptr;
    QAction *MenuItem_manuelles = nullptr;
    QAction *MenuItem_budget = nullptr;
    QMenu *PopupMenu_bouton_droit_souris = nullptr;
    QAction *MenuItem_ZOOM = nullptr;
    QAction *MenuItem_feuille_route = nullptr;

    // ---- the window's query fields ---------------------------------------------------------
    std::int32_t mode_souris_requete = mode_souris::zoom;
    std::int32_t debut_feuille_requete = 0;
    std::int32_t fin_feuille_requete = 0;
    std::int32_t unite_requete = 1;  // 1 km, 2 m²
    std::int32_t reseau_requete = 0; // network choice 0..7
    std::int32_t voie_requete = 0;   // 0: every road
    QByteArray nom_voie_requete;     // road code, 5 characters at most
    double surface_feuille_requete = 0.0; // thousands of m²
    // Kind 2: the multiple dialog's "Et" choice.
    bool criteres_et = true;
    // The text of the one-class label of the legend after a sheet pick (class text, then the
    // sheet's surface).
    QString texte_classe_unique;

    // ---- what the later windows plug in ------------------------------------------------------
    // The legend fills itself from the totals after each query, and is shown or hidden.
    std::function<void()> complete_legende;
    std::function<void(bool montre)> montre_legende;
    // Modal windows opened from the toolbar and the menus.
    std::function<void()> montre_listing;
    std::function<void()> montre_apercu;
    std::function<void()> montre_budget;
    // Opens the field-entry window in consultation on the section of u_cotyva::section_lue,
    // u_cotyva::fichier_sections and fichier_commentaires positioned on it. Without one the
    // files are closed again.
    std::function<void()> MONTRE_FENETRE_SAISIE;
    // The web-map tool window: shown with this window, enabled once a query has coloured the
    // map.
    std::function<void(bool montre)> montre_outils_carte_web;
    std::function<void()> active_outils_carte_web;

    // ---- queries -------------------------------------------------------------------------------
    // The query as the window's fields and the program-wide variables describe it.
    criteres_requete criteres_courants() const;
    // Runs the pass for u_cotyva::type_requete; a failure is shown and leaves the map as it
    // was. true when the pass ran.
    bool lit_fichier_pour_requetes();
    // The road-sheet query on the picked sheet (the fields set by the caller).
    void requete_feuille();
    // The query colours onto the general map, and onto the zoom map when it is shown.
    void dessine_requetes();
    // A picture of `fenetre` (synthesis, grouped charts, budget) into the print preview, in
    // view kind 6 for the time of the preview; "Pas d'imprimante installée" without printer.
    void copie_image_vers_apercu(QWidget &fenetre);

    // ---- handlers ------------------------------------------------------------------------------
    void bouton_simplesClick();
    void bouton_multiplesClick();
    void bouton_requetes_diversesClick();
    void bouton_requetes_estimationsclick();
    void bouton_droit_sourisClick();
    void MenuItem_manuellesClick();
    void MenuItem_budgetClick();
    void MenuItem_syntheseClick();
    void MenuItem_Simples_regroupeesClick();
    void MenuItem_anomalies_cartoClick();
    void bouton_legendeClick();
    void bouton_graphiqueClick();
    void bouton_listingClick();
    void bouton_zoomClick();
    void bouton_souris_clic(int tag);
    void bouton_couchesClick();
    void Bouton_apercuClick();
    void bouton_quitterClick();
    // A click on the map, in general-map pixels; `source` is this window's image or the zoom
    // window's.
    void Image_cartoMouseDown(QWidget *source, Qt::MouseButton bouton, QPoint position);
    void Image_cartoMouseMove(QPoint position);
    // The mouse has left the map, or the queries mode ends: no position, no bubble.
    void efface_position_souris();

    // Sets up the zoom window for the query map.
    void prepare_fenetre_zoom();
    // The map's scroll ranges: maxix x maxiy pixels of the open base (the whole picture
    // while none is open). Done each time the window is shown, as no base opens while it is.
    void ajuste_defilement();

protected:
    void showEvent(QShowEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;
    void moveEvent(QMoveEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    void cree_composants();
    void cree_menus();
    // Runs a query prepared by a handler and draws it; the chart too when `graphique`.
    bool execute_et_dessine(bool graphique);
    // The section nearest to general-map pixel `position`, with both section files opened
    // on its record `index`. "Répertoire vide" is shown when the files are empty.
    enum class section_proche { aucune, fichiers_vides, ouverte };
    section_proche ouvre_section_proche(QPoint position, std::int32_t &index);
    void choisit_feuille_route(QPoint position);
};

// The one queries window, created by main() and living until "Quitter".
extern Tfenetre_requetes *fenetre_requetes;
