#pragma once
// The field-entry window: the full-screen window on which road sheets are recorded in the
// field and on which a section picked on the query map is consulted. While it is shown it
// arranges the sheet window, the entry tablet and the zoom map around itself, their places
// kept in carvolan.ini [POSITIONS SAISIE] (sheets/disposition_saisie.h), and draws the sheet
// and the vehicle on the zoom map's overlay (sheets/suivi_saisie.h).
//
// Created once at start, shown by the main window's "Caractéristiques terrain" (entry) and by
// the queries window's map pick (consultation); its quit button hides it.
//
// The windows and links that come later than it (sheet window, tablet, device links, origin
// and end panel, works labels) are reached through the members under "what the later windows
// plug in", each of which may stay empty: their buttons stay in place and do nothing visible.
//
// The window's members are defined across files named for what they hold: F_saisie.cpp (the
// shell: construction, events, show and hide, stacking, the tool bar's own buttons),
// zoom_saisie.cpp, consultation_saisie.cpp, feuilles_saisie.cpp, modes_saisie.cpp and
// enregistrement_saisie.cpp.

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "core/fenetre_principale.h"
#include "sheets/consultation_section.h"
#include "sheets/cycle_enregistrement.h"
#include "sheets/disposition_saisie.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QComboBox;
class Tdialogue_feuilles;
class Tfenetre_Feuille;
class Tfenetre_super_zoom;
struct choix_voie_saisie;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

inline const QString titre_saisies = QStringLiteral(" Saisies :");
inline const QString message_nouvelle_application = QStringLiteral(
    "Vous commencer la saisie d'une nouvelle application\r\rVérifier l'étalonnage de l'odomètre sur une "
    "base connue >=1 km\r\rLe logiciel est configuré pour un positionnement WGS84\rLe GPS doit aussi être "
    "configuré dans ce mode\r");

// A read-out's look: white on black.
inline const QString style_lecture = QStringLiteral("QLineEdit { background: black; color: white; }");

// Why the window is in consultation (motif_consultation).
namespace motif {
inline constexpr std::int32_t saisie = 0;
inline constexpr std::int32_t section_choisie = 1; // a section picked on the query map
inline constexpr std::int32_t debut_etiquette = 2; // the works label's start section
inline constexpr std::int32_t fin_etiquette = 3;   // its end section
} // namespace motif

// Intervals of the two timers, milliseconds.
inline constexpr int intervalle_timer_serie = 200;
inline constexpr int intervalle_timer_focus = 1000;

// Scales `fenetre` and everything in it by m / n: its size, its children's places and sizes,
// and every font, as a proportional scaling of a whole form does.
void echelle_proportionnelle(QWidget &fenetre, int m, int n);

// What the entry window needs of the entry tablet: its window and the fields it moves and saves.
class t_tablette_disposee
{
public:
    virtual ~t_tablette_disposee() = default;
    virtual QWidget &fenetre() = 0;
    // Scales the tablet by m / n; by default the proportional scaling of its whole window.
    virtual void met_a_l_echelle(int m, int n) { echelle_proportionnelle(fenetre(), m, n); }

    // Left and top applied each time the tablet is shown.
    std::int32_t gauche_memorisee = 0;
    std::int32_t haut_memorise = 0;
    // The tablet's width as built.
    std::int32_t largeur_reference = 381;
    // What the tablet answers to a close request: 0 nothing, 2 free the window.
    std::uint8_t action_fermeture = 0;
};

// The red lamp of a device link.
class t_voyant : public QWidget
{
    Q_OBJECT

public:
    explicit t_voyant(QWidget *parent = nullptr);
    QColor couleur{255, 0, 0};

protected:
    void paintEvent(QPaintEvent *evenement) override;
};

class Tfenetre_saisie : public QWidget, public champs_saisie
{
    Q_OBJECT

public:
    explicit Tfenetre_saisie(QWidget *parent = nullptr);
    ~Tfenetre_saisie() override;
    void setVisible(bool visible) override;

    QLabel *panel_titre = nullptr;
    QLineEdit *Edit_commune = nullptr;
    QLineEdit *Edit_reseau = nullptr;
    jauge_progression *ma_gauge = nullptr; // hidden: the progress of a rebuild of the map lists
    QFrame *barre_outils = nullptr;
    QPushButton *bouton_feuilles = nullptr;
    QLabel *Panel_voie = nullptr;
    QComboBox *ComboBox_voies = nullptr;
    QToolButton *BitBtn_config_sectionnement = nullptr;
    QPushButton *bouton_debute_enregistrement = nullptr;
    QPushButton *bouton_fin_enregistrement = nullptr;
    QToolButton *Bouton_configure_fenetre = nullptr;
    QToolButton *bouton_quitter = nullptr;
    QFrame *Panel_profil = nullptr;
    QWidget *paintbox_profil = nullptr;
    QLineEdit *label_pk = nullptr;
    QLineEdit *Edit_pk_debut = nullptr;
    QLineEdit *label_a = nullptr;
    QLineEdit *Edit_pk_fin = nullptr;
    QLineEdit *edit_pk_future_fin = nullptr;
    QLineEdit *Edit_note = nullptr;
    QLineEdit *Edit_nsatellites = nullptr;
    QLineEdit *Edit_x = nullptr;
    QLineEdit *Edit_y = nullptr;
    QLineEdit *Edit_altitude = nullptr;
    QLineEdit *Edit_ngps = nullptr;
    QFrame *Panel_voyant_gps = nullptr;
    QPushButton *Button_gps = nullptr;
    t_voyant *Shape2 = nullptr;
    QFrame *Panel_voyant_odometre = nullptr;
    QPushButton *Button_ODOMETRE = nullptr;
    t_voyant *Shape3 = nullptr;
    // The background tile and the profile's fill patterns.
    QImage toile_de_fond;
    QImage surface_MOYEN_plus;
    QImage surface_moyen_moins;
    QImage surface_degrade;

    QMenu *popupmenu_feuilles = nullptr;
    QMenu *MenuItem_Mode_saisie = nullptr;
    QMenu *MenuItem_embarquee = nullptr;
    QAction *MenuItem_gps_dm5e = nullptr;
    QAction *MenuItem_gps_seul = nullptr;
    QAction *MenuItem_DM5e = nullptr;
    QMenu *MenuItem_manuelle = nullptr;
    QAction *MenuItem_par_section = nullptr;
    QAction *MenuItem_Entre_origine_et_fin = nullptr;
    QAction *N1 = nullptr;
    QAction *MenuItem_nouvelle = nullptr;
    QAction *MenuItem_ouvrir = nullptr;
    QAction *MenuItem_Renommer = nullptr;
    QAction *MenuItem_Effacer = nullptr;
    QAction *MenuItem_Couper_en_deux = nullptr;
    QAction *MenuItem_change_sens_feuille = nullptr;
    QAction *MenuItem_apercu = nullptr;

    QTimer *Timer_serie = nullptr;
    QTimer *Timer_focus = nullptr;

    // ---- fields ------------------------------------------------------------------------
    // (the recording fields are champs_saisie's)
    bool glisse_profil = false;
    std::int32_t x_prise = 0;
    std::int32_t y_prise = 0;
    std::int32_t motif_consultation = motif::saisie;
    // The consulted record's number, kept with it so that it is written back to its own place.
    section_consultee consultee;

    // ---- what the later windows plug in ------------------------------------------------
    // The sheet window: created owned by this window when it is shown for entry (its creation
    // opens the section files; its destruction closes them); its buttons "Nouvelle",
    // "Ouvrir" and its preview are reached from the sheet menu.
    std::function<QWidget *(QWidget *proprietaire)> cree_fenetre_feuille;
    std::function<void()> feuille_nouvelle;
    std::function<void()> feuille_ouvrir;
    std::function<void()> feuille_apercu;
    // The entry tablet, owned by main() (nullptr until it exists).
    t_tablette_disposee *tablette = nullptr;
    // The tablet's buttons of a recording: `enregistrement` true at its start (cut button
    // shown, previous and next in mode 4, previous-survey marks cleared), false at the reset
    // (previous, next and cut hidden).
    std::function<void(bool enregistrement)> prepare_tablette;
    // After a manual cut: the tablet's next button enabled.
    std::function<void()> active_suivant_tablette;
    // The cut dialog for row section_courante: the cut PK typed, metres; nullopt when
    // cancelled.
    std::function<std::optional<QString>()> demande_coupure;
    // End of a new sheet: the width dialog "Fin voie", filled from the tablet's width, then
    // section_en_cours.largeur and commentaire_en_cours taken from the tablet.
    std::function<void()> demande_largeur_fin;
    // The tablet's lists and comment copied into section_en_cours and commentaire_en_cours,
    // and the tablet set from them.
    std::function<void()> traduit_listes;
    std::function<void()> controle;
    // section_en_cours shown on the tablet and the profile; `premiere` (the first row read
    // for a recording or a consultation) first clears the lists' selection.
    std::function<void(bool premiere)> montre_section_tablette;
    // The sectioning dialog, shown modally.
    std::function<void()> montre_sectionnement;
    // The origin and end panel: the chosen range (rows from 1) and its release.
    std::function<std::optional<std::pair<int, int>>()> plage_origine_fin;
    std::function<void()> libere_origine_fin;
    // The origin and end panel hidden (`panneau`: the end of a recording), or only its two
    // groups (a reset without sheet).
    std::function<void(bool panneau)> cache_origine_fin;
    // The range mode chosen: the origin and end panel created and placed, the zoom window
    // moved under it, its lists filled when a sheet is loaded.
    std::function<void()> montre_origine_fin;
    // The web-map tool window, shown again after a consultation from the query map.
    std::function<void()> montre_outils_carte_web;
    // A works label's limit was being picked (motif 2 or 3): the label takes the consulted
    // section as its start or end.
    std::function<void(std::int32_t motif)> termine_choix_etiquette;

    // ---- entry points of the other windows ---------------------------------------------
    // The sheet window, while the window is shown for entry.
    QWidget *fenetre_feuille() const { return fenetre_feuille_; }
    // Places the zoom map beside the window (also called when the sheets dialog closes).
    void ADAPTE_FENETRE_ZOOM();
    // Stacks the windows this window owns over it, in one order whether a window manager
    // runs or not: the zoom map, the sheet window, the tablet and the panels, then a dialog
    // that runs. Deferred to the next turn of the event loop, once pending shows are mapped.
    void range_fenetres();
    // Redraws the sheet and the vehicle on the zoom map's overlay, recentring the map when
    // the tracked point has left the tracking rectangle. `point` gets the zoom-map pixel of
    // section_en_cours's start.
    void DESSINE_SECTION(QPoint &point);
    // One straight stroke between two world points on the overlay, with its current pen
    // (green unless DESSINE_SECTION left another), nothing else redrawn.
    void trace_segment_zoom(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // What the queries window does before showing the window on the section at the current
    // position of the shared section files: consultation set up, the section read, shown.
    void montre_consultation(std::int32_t motif);
    // Loads the section to show: in consultation the record at the shared files' position.
    // false when it cannot be read (the message has been shown).
    bool lit_premiere_section();
    // The sheet window's hand-overs: the row section_courante becomes the section being
    // entered and is shown; a sheet was created (true) or opened (false), so the sheet menu
    // and the start button are set for it.
    void lit_section_courante();
    void feuille_prete(bool nouvelle);
    // The sheets dialog's hand-over: row 1 of the sheet it read, and its choices at OK.
    void montre_section_feuille(const enreg_section &rang_1);
    void prend_choix_voie(const choix_voie_saisie &choix);
    // Plugs this window into `dialogue` (the sheet window does it when it creates the dialog).
    void branche_dialogue_feuilles(Tdialogue_feuilles &dialogue);
    // Entry mode by the menu item's tag (1..5).
    void type_saisie_Click(int tag);
    void mise_a_zero();
    // The device links of the mode in force opened, and closed (the tick stopped).
    void ouvre_ports();
    void ferme_ports();
    // Row changes of the tablet's buttons and of the origin and end panel: 2 cut at the
    // reading, 4 store (previous, next), 5 manual cut.
    void ENREGISTRE_TABLE(int cas);
    // The recording cycle the window drives (tests plug their devices and save into it).
    t_cycle_enregistrement &cycle() { return *cycle_; }
    // The vehicle moved: the zoom map follows and its track grows.
    void suit_vehicule(std::int32_t x, std::int32_t y, double x_avant, double y_avant);
    // The lamps as the links last saw their lines.
    void met_a_jour_voyants();

    // ---- handlers ------------------------------------------------------------------------
    void bouton_feuillesClick();
    void ComboBox_voiesClick();
    void Bouton_configure_fenetreClick();
    void BitBtn_config_sectionnementClick();
    void bouton_quitterClick();
    void bouton_debute_enregistrementClick();
    void bouton_fin_enregistrementClick(bool demander);
    void Button_gpsClick();
    void Button_ODOMETREClick();
    void MenuItem_RenommerClick();
    void MenuItem_EffacerClick();
    void MenuItem_Couper_en_deuxClick();
    void MenuItem_change_sens_feuilleClick();
    void Timer_serieTimer();
    void Timer_focusTimer();

protected:
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void cree_composants();
    void cree_barre_outils();
    void cree_profil();
    void cree_voyants();
    void cree_menu();
    // The recording cycle and the screen it asks things of (enregistrement_saisie.cpp).
    void cree_cycle();
    void formshow();
    void FormHide();
    // Runs a sheet operation of the menu; a done operation resets the entry state.
    template <typename Operation>
    void operation_feuille(Operation operation);
    void montre_section_lue(bool premiere = false);
    // The zoom map's road, river and free layers offered for the drive.
    void demande_couches_zoom();
    Tfenetre_Feuille *feuille() const;
    friend class ecran_saisie;
    void remplit_voies();
    // The layout as the windows now stand.
    positions_saisie positions_actuelles() const;
    int largeur_ecran() const;

    // The zoom map is the program's, lent to this window while it is shown: owned as a tool
    // window, then given back with the flags it had.
    void prend_zoom();
    void rend_zoom();
    void range_maintenant();

    QWidget *fenetre_feuille_ = nullptr;
    QPointer<Tfenetre_super_zoom> zoom_prete_;
    Qt::WindowFlags drapeaux_zoom_rendu_;
    bool rangement_prevu_ = false;
    std::unique_ptr<t_ecran_cycle> ecran_cycle_;
    std::unique_ptr<t_cycle_enregistrement> cycle_;
    // The layout read at the last show: what the hide writes back for a window that is
    // missing (the tablet until it exists).
    positions_saisie positions_;
};

// The one field-entry window, created by main() and living until "Quitter".
extern Tfenetre_saisie *fenetre_saisie;
