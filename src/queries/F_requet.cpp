/*
 * Drives the main window of the queries mode: a toolbar, its menus and a scrolling map picture. A
 * command's handler copies the choices of its dialog into u_cotyva and the window's own fields,
 * then execute_et_dessine reads the file with those criteria, draws the map and refreshes the
 * legend and the graph. Criteria must therefore be complete before that call. Map clicks arrive at
 * Image_cartoMouseDown from the picture here and from the zoom window alike, and the mouse mode
 * decides what they do. Other windows are reached through global pointers and callables such as
 * montre_legende, which may be empty and are tested before use.
 */
#include "queries/F_requet.h"

#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/controles_dialogue.h"
#include "core/d_couche.h"
#include "core/etat_palette.h"
#include "core/fenetre_longue_vie.h"
#include "core/pictogrammes.h"
#include "core/u_cotyva.h"
#include "platform/barre_boutons.h"
#include "platform/boites.h"
#include "platform/cadre_fenetre.h"
#include "platform/curseurs.h"
#include "platform/imprimantes.h"
#include "platform/programme_qt.h"
#include "platform/ecran_programme.h"
#include "queries/D_apercu.h"
#include "queries/D_estima.h"
#include "queries/D_graphi.h"
#include "queries/D_groupe.h"
#include "queries/D_multip.h"
#include "queries/D_simple.h"
#include "queries/D_synthe.h"
#include "queries/branchement_budget.h"
#include "queries/classes_criteres.h"
#include "queries/feuille_requete.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

// Null while there is no queries window, so users test it first; the destructor sets it back to
// null.
Tfenetre_requetes *fenetre_requetes = nullptr;

inline const QString message_pas_d_imprimante = QStringLiteral("Pas d'imprimante installée");
inline const QString message_repertoire_vide = QStringLiteral("Répertoire vide");

// ---- the map picture -----------------------------------------------------------------------

t_image_carto::t_image_carto(QWidget *parent) : t_image_souris(parent)
{
    setObjectName(QStringLiteral("Image_carto"));
    // Default size, kept until ajuste_defilement finds the dimensions of a map.
    setFixedSize(largeur_image_carto, hauteur_image_carto);
    setCursor(curseur_ecran(curseur_selection));
}

// Returns the shared picture itself and not a copy: once it has been redrawn, an update() of the
// widget is enough to show it.
const QImage &t_image_carto::image() const
{
    return u_cotyva::image_carto;
}

// ---- construction --------------------------------------------------------------------------

Tfenetre_requetes::Tfenetre_requetes(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fenetre_requetes"));
    setWindowTitle(QStringLiteral("Requêtes"));
    cree_composants();
    cree_menus();
    // What the creation sets; the other fields start as declared.
    mode_souris_requete = mode_souris::zoom;
    u_cotyva::trait_fin = false;
    // The general map's layers until a base's [Couches 1] says otherwise: names and symbols.
    u_cotyva::couches_plan_general = {false, false, false, true, true, true, true};
}

Tfenetre_requetes::~Tfenetre_requetes()
{
    // A newer window may have taken the global over; it is then left alone.
    if (fenetre_requetes == this)
        fenetre_requetes = nullptr;
}

// Stacks title, toolbar and map in a column without margins. The first two have fixed heights, so
// the map takes the remaining space. Buttons inside the toolbar are placed by coordinates, not by
// a layout.
void Tfenetre_requetes::cree_composants()
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    Panel_titre = new QLabel(QStringLiteral("Requêtes"), this);
    Panel_titre->setObjectName(QStringLiteral("Panel_titre"));
    Panel_titre->setFixedHeight(hauteur_titre_requetes);
    Panel_titre->setAlignment(Qt::AlignCenter);
    Panel_titre->setAutoFillBackground(true);
    colonne->addWidget(Panel_titre);
    // Lies on the title bar, hidden until a file is read. It ends at x = 218, so it stays clear of
    // the mouse position, which starts at 230.
    ma_gauge = new jauge_progression(Panel_titre);
    ma_gauge->setObjectName(QStringLiteral("ma_gauge"));
    ma_gauge->setGeometry(2, 2, 216, 14);
    ma_gauge->hide();
    Label_souris = new QLabel(Panel_titre);
    Label_souris->setObjectName(QStringLiteral("Label_souris"));
    Label_souris->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    Label_souris->setGeometry(230, 0, 300, hauteur_titre_requetes);

    barre_outils = new QFrame(this);
    barre_outils->setObjectName(QStringLiteral("barre_outils"));
    barre_outils->setAutoFillBackground(true);
    // The object name in the selector limits the grey to this frame; other frames inside it would
    // otherwise take the style too.
    barre_outils->setStyleSheet(QStringLiteral("QFrame#barre_outils { background: rgb(192, 192, 192); }"));
    barre_outils->setFixedHeight(hauteur_bouton_requetes + 2);
    colonne->addWidget(barre_outils);
    // Returns the pointer with its own type, so the calls can be nested and serve both push
    // buttons and tool buttons. Without a focus policy, a click on the toolbar leaves the keyboard
    // focus where it was.
    const auto prepare = [&](auto *bouton, const char *nom, const QString &bulle) {
        bouton->setObjectName(QString::fromLatin1(nom));
        bouton->setToolTip(bulle);
        bouton->setFocusPolicy(Qt::NoFocus);
        return bouton;
    };
    const auto bouton = [&](const char *nom, const QString &texte, const QString &bulle) {
        QPushButton *b = prepare(new QPushButton(barre_outils), nom, bulle);
        b->setText(texte);
        return b;
    };
    const auto orne = [](auto *b, pictogramme dessin) {
        b->setIcon(icone_pictogramme(dessin));
        b->setIconSize(QSize(24, 24));
        return b;
    };
    const auto bouton_image = [&](const char *nom, pictogramme dessin, const QString &bulle) {
        return orne(prepare(new QPushButton(barre_outils), nom, bulle), dessin);
    };
    // The & makes the letter an Alt shortcut, as on the next two buttons.
    bouton_simples = bouton("bouton_simples", QStringLiteral("&S"), QStringLiteral("Simples"));
    bouton_multiples = bouton("bouton_multiples", QStringLiteral("&M"), QStringLiteral("Multiples"));
    bouton_requetes_diverses = bouton("bouton_requetes_diverses", QStringLiteral("&D"), QStringLiteral("Diverses"));
    bouton_estimations = bouton_image("bouton_estimations", pictogramme::estimations, QStringLiteral("Estimations"));
    bouton_legende = orne(prepare(new QToolButton(barre_outils), "bouton_legende", QStringLiteral("Légende")),
                          pictogramme::legende);
    // Its checked state tells whether the legend is wanted, so code that shows or hides the legend
    // has to keep the two in step.
    bouton_legende->setCheckable(true);
    bouton_graphique = bouton_image("bouton_graphique", pictogramme::graphique, QStringLiteral("Graphique"));
    bouton_listing = bouton_image("bouton_listing", pictogramme::listing, QStringLiteral("Listing"));
    bouton_zoom = bouton_image("bouton_zoom", pictogramme::zoom_carte, QStringLiteral("Zoom carte"));
    bouton_droit_souris = bouton("bouton_droit_souris", QStringLiteral("↖"),
                                 QStringLiteral("Configure bouton droit souris"));
    bouton_droit_souris->setStyleSheet(QStringLiteral("QPushButton { color: blue; }"));
    bouton_couches = bouton_image("bouton_couches", pictogramme::couches, QStringLiteral("Contrôle des couches"));
    bouton_apercu = bouton_image("bouton_apercu", pictogramme::apercu, QStringLiteral("Aperçcu impression"));
    bouton_quitter = bouton_image("bouton_quitter", pictogramme::quitter, QStringLiteral("Ferme fenêtre"));
    // Each button has a fixed slot, hidden or not, so the others do not shift when one appears.
    // The order of this list is the order on screen.
    place_boutons({bouton_simples, bouton_multiples, bouton_requetes_diverses, bouton_estimations, bouton_legende,
                   bouton_graphique, bouton_listing, bouton_zoom, bouton_droit_souris, bouton_couches,
                   bouton_apercu, bouton_quitter},
                  QPoint(1, 1), QPoint(largeur_bouton_requetes, 0),
                  QSize(largeur_bouton_requetes, hauteur_bouton_requetes));
    // These make sense only once a query has run: dessine_requetes shows the legend and preview
    // buttons, and the query handlers decide on the other two.
    for (QWidget *cache : std::initializer_list<QWidget *>{bouton_legende, bouton_graphique, bouton_listing,
                                                           bouton_apercu})
        cache->hide();

    ScrollBox_image = new QScrollArea(this);
    ScrollBox_image->setObjectName(QStringLiteral("ScrollBox_image"));
    ScrollBox_image->setFrameShape(QFrame::NoFrame);
    ScrollBox_image->setBackgroundRole(QPalette::Base);
    ScrollBox_image->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    // Created without a parent because setWidget hands it over to the scroll area, which deletes
    // it.
    Image_carto = new t_image_carto;
    ScrollBox_image->setWidget(Image_carto);
    colonne->addWidget(ScrollBox_image, 1);
    // A child of the picture, so it uses the picture's coordinates and scrolls with it.
    Label_info_bulle = new QLabel(Image_carto);
    Label_info_bulle->setObjectName(QStringLiteral("Label_info_bulle"));
    Label_info_bulle->setStyleSheet(QStringLiteral("QLabel { background: rgb(128, 255, 128); color: black; }"));
    // The bubble may lie under the pointer; without this it would take the mouse events meant for
    // the picture.
    Label_info_bulle->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label_info_bulle->hide();

    // Passes the picture as the source, which is how the handler tells these clicks from those of
    // the zoom window.
    Image_carto->souris_enfoncee = [this](Qt::MouseButton b, QPoint p) { Image_cartoMouseDown(Image_carto, b, p); };
    Image_carto->souris_deplacee = [this](QPoint p) { Image_cartoMouseMove(p); };
    Image_carto->souris_sortie = [this] { efface_position_souris(); };

    connect(bouton_simples, &QPushButton::clicked, this, &Tfenetre_requetes::bouton_simplesClick);
    connect(bouton_multiples, &QPushButton::clicked, this, &Tfenetre_requetes::bouton_multiplesClick);
    connect(bouton_requetes_diverses, &QPushButton::clicked, this, &Tfenetre_requetes::bouton_requetes_diversesClick);
    connect(bouton_estimations, &QPushButton::clicked, this, &Tfenetre_requetes::bouton_requetes_estimationsclick);
    connect(bouton_legende, &QToolButton::clicked, this, &Tfenetre_requetes::bouton_legendeClick);
    connect(bouton_graphique, &QPushButton::clicked, this, &Tfenetre_requetes::bouton_graphiqueClick);
    connect(bouton_listing, &QPushButton::clicked, this, &Tfenetre_requetes::bouton_listingClick);
    connect(bouton_zoom, &QPushButton::clicked, this, &Tfenetre_requetes::bouton_zoomClick);
    connect(bouton_droit_souris, &QPushButton::clicked, this, &Tfenetre_requetes::bouton_droit_sourisClick);
    connect(bouton_couches, &QPushButton::clicked, this, &Tfenetre_requetes::bouton_couchesClick);
    connect(bouton_apercu, &QPushButton::clicked, this, &Tfenetre_requetes::Bouton_apercuClick);
    connect(bouton_quitter, &QPushButton::clicked, this, &Tfenetre_requetes::bouton_quitterClick);
}

// The menus belong to the window and are opened later by their toolbar buttons. The last argument
// of ajoute_entree is a number; for the right-button menu it is the mouse mode the entry selects.
void Tfenetre_requetes::cree_menus()
{
    PopupMenu_requetes_diverses = new QMenu(this);
    PopupMenu_requetes_diverses->setObjectName(QStringLiteral("PopupMenu_requetes_diverses"));
    MenuItem_synthese = ajoute_entree(PopupMenu_requetes_diverses, "MenuItem_synthese",
                               QStringLiteral("&Synthèse états chaussée ..."), 2);
    MenuItem_Simples_regroupees = ajoute_entree(PopupMenu_requetes_diverses, "MenuItem_Simples_regroupees",
                                         QStringLiteral("S&imples regroupées ..."), 0);
    MenuItem_anomalies_carto = ajoute_entree(PopupMenu_requetes_diverses, "MenuItem_anomalies_carto",
                                      QStringLiteral("&Anomalies Cartographie"), 1);
    PopupMenu_requetes_estimations = new QMenu(this);
    PopupMenu_requetes_estimations->setObjectName(QStringLiteral("PopupMenu_requetes_estimations"));
    MenuItem_manuelles = ajoute_entree(PopupMenu_requetes_estimations, "MenuItem_manuelles",
                                QStringLiteral("&Manuelles ..."), 0);
    MenuItem_budget = ajoute_entree(PopupMenu_requetes_estimations, "MenuItem_budget",
                             QStringLiteral("&Budget / travaux ..."), 0);
    PopupMenu_bouton_droit_souris = new QMenu(this);
    PopupMenu_bouton_droit_souris->setObjectName(QStringLiteral("PopupMenu_bouton_droit_souris"));
    MenuItem_ZOOM = ajoute_entree(PopupMenu_bouton_droit_souris, "MenuItem_ZOOM", QStringLiteral("Zoom sous souris"),
                           mode_souris::zoom);
    MenuItem_feuille_route = ajoute_entree(PopupMenu_bouton_droit_souris, "MenuItem_feuille_route",
                                    QStringLiteral("Feuille route"), mode_souris::feuille_route);

    connect(MenuItem_synthese, &QAction::triggered, this, &Tfenetre_requetes::MenuItem_syntheseClick);
    connect(MenuItem_Simples_regroupees, &QAction::triggered, this,
            &Tfenetre_requetes::MenuItem_Simples_regroupeesClick);
    connect(MenuItem_anomalies_carto, &QAction::triggered, this, &Tfenetre_requetes::MenuItem_anomalies_cartoClick);
    connect(MenuItem_manuelles, &QAction::triggered, this, &Tfenetre_requetes::MenuItem_manuellesClick);
    connect(MenuItem_budget, &QAction::triggered, this, &Tfenetre_requetes::MenuItem_budgetClick);
    // One handler serves both entries, reading the mode from the entry's data. The pointer is
    // captured by value because the loop variable is gone when the signal comes.
    for (QAction *item : {MenuItem_ZOOM, MenuItem_feuille_route})
        connect(item, &QAction::triggered, this, [this, item] { bouton_souris_clic(item->data().toInt()); });
}

// ---- form events ---------------------------------------------------------------------------

void Tfenetre_requetes::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    occupe_ecran(*this);
    // The map's dimensions may have changed while the window was hidden.
    ajuste_defilement();
    // Also here: without a window manager the window may never be told it is active.
    prepare_fenetre_zoom();
}

void Tfenetre_requetes::changeEvent(QEvent *evenement)
{
    // Sets up the zoom window again at each activation; repeating it does no harm, as it assigns
    // the same settings.
    QWidget::changeEvent(evenement);
    if (evenement->type() == QEvent::ActivationChange && isActiveWindow())
        prepare_fenetre_zoom();
}

// A window manager places and maximises the window a moment after it shows, which moves its
// toolbar: the zoom map shown meanwhile goes below it again.
void Tfenetre_requetes::moveEvent(QMoveEvent *evenement)
{
    QWidget::moveEvent(evenement);
    if (fenetre_super_zoom)
        fenetre_super_zoom->garde_sous_barre_requetes();
}

void Tfenetre_requetes::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    if (fenetre_super_zoom)
        fenetre_super_zoom->garde_sous_barre_requetes();
}

void Tfenetre_requetes::closeEvent(QCloseEvent *evenement)
{
    garde_fermeture(*this, *evenement);
}

// Gives the picture the size of the map, which sets how far it scrolls. Both dimensions must be
// positive: with a width of 900 and a height of 0, the two default sizes are used.
void Tfenetre_requetes::ajuste_defilement()
{
    const bool cadre = u_cotyva::maxix > 0 && u_cotyva::maxiy > 0;
    Image_carto->setFixedSize(cadre ? u_cotyva::maxix : largeur_image_carto,
                              cadre ? u_cotyva::maxiy : hauteur_image_carto);
}

// Configures the shared zoom window for the queries mode and gives it callbacks into this window.
// Does nothing when there is no zoom window.
void Tfenetre_requetes::prepare_fenetre_zoom()
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom)
        return;
    // Qt hides a window whose flags really change; when the flag is already set, nothing happens
    // to a zoom map on view.
    zoom->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    zoom->setSizeGripEnabled(true);
    zoom->barre_outils->show();
    for (QToolButton *b : {zoom->bouton_curseur1, zoom->bouton_curseur2, zoom->bouton_cherche_nom_feuilles,
                           zoom->bouton_quitter})
        b->show();
    zoom->Image_zoom->setEnabled(true);
    // Clicks in the zoom window follow the same path as clicks on the map, with their own source.
    zoom->clic_plan_requetes = [this](QWidget *source, Qt::MouseButton bouton, QPoint pixel) {
        Image_cartoMouseDown(source, bouton, pixel);
    };
    zoom->affiche_position_souris = [this](const QString &texte) { Label_souris->setText(texte); };
    // Gives the part of the screen taken by the map view, or nothing while this window is hidden.
    // It is worked out at each call, so it follows moves and resizes.
    zoom->zone_plan_requetes = [this]() -> std::optional<QRect> {
        if (!isVisible())
            return std::nullopt;
        return QRect(ScrollBox_image->mapToGlobal(QPoint(0, 0)), ScrollBox_image->size());
    };
}

// ---- queries -------------------------------------------------------------------------------

criteres_requete Tfenetre_requetes::criteres_courants() const
{
    // Gathers the criteria from u_cotyva and from this window into one value, so the reading code
    // depends on neither. It copies what is there at the time, so handlers must set their fields
    // first.
    criteres_requete c;
    c.type_requete = u_cotyva::type_requete;
    c.caracteristique = u_cotyva::caracteristique_requete;
    c.classe = u_cotyva::classe_requete;
    c.commune = u_cotyva::commune_requete;
    c.reseau = reseau_requete;
    c.voie = voie_requete;
    c.nom_voie = nom_voie_requete;
    c.selection_voies_active = u_cotyva::selection_voies_active;
    c.unite = unite_requete;
    c.largeur_reference = u_cotyva::largeur_reference;
    c.annee_reference = u_cotyva::annee_reference;
    c.premiere_entreprise = u_cotyva::premiere_entreprise;
    c.premiere_classe_1 = u_cotyva::premiere_classe_1;
    c.premiere_classe_4 = u_cotyva::premiere_classe_4;
    c.criteres_multiples = u_cotyva::criteres_multiples;
    c.et = criteres_et;
    c.debut_feuille = debut_feuille_requete;
    c.fin_feuille = fin_feuille_requete;
    c.tache_estimation = u_cotyva::tache_estimation;
    // Without the estimates dialog the price tables keep their default value.
    if (dialogue_requetes_estimations)
        c.tables_prix_estimation = dialogue_requetes_estimations->tables_prix_estimation;
    return c;
}

// Reads the file for the current criteria and returns false after telling the user of a failure.
// It draws nothing: the callers do that when it succeeds.
bool Tfenetre_requetes::lit_fichier_pour_requetes()
{
    // The hourglass lasts as long as this object, so each return path ends it.
    const sablier_programme sablier;
    ma_gauge->show();
    ma_gauge->montre_progression(0, 1);
    // The leading :: calls the free function, which returns an error message, or nothing on
    // success.
    const std::optional<QString> echec = ::lit_fichier_pour_requetes(criteres_courants());
    ma_gauge->montre_progression(1, 1);
    // The gauge is hidden here on failure; on success it stays, full, until dessine_requetes hides
    // it at the end of the drawing.
    if (echec) {
        ma_gauge->hide();
        boites::erreur(*echec);
        return false;
    }
    return true;
}

// Redraws the general map from results already read, and brings back the tools that go with an
// active view. It reads no file, so new criteria need lit_fichier_pour_requetes first.
void Tfenetre_requetes::dessine_requetes()
{
    const sablier_programme sablier;
    // Index 0 of a list stands for no restriction, so one value other than 0 is enough to count as
    // a filter.
    const bool filtre_choisi = u_cotyva::commune_requete != 0 || reseau_requete != 0 || voie_requete != 0;
    // Without a filter trait_fin is switched off, whatever the dialog's check box said.
    if (!filtre_choisi)
        u_cotyva::trait_fin = false;
    // With no active view or a disabled toolbar, the buttons, the zoom map and the legend are left
    // as they are and just the general map is drawn.
    if (u_cotyva::type_requete != type_vue::aucune && barre_outils->isEnabled()) {
        bouton_legende->show();
        // Checked together with montre_legende(true) below: a check from code sends no clicked
        // signal, so the legend has to be shown explicitly.
        bouton_legende->setChecked(true);
        bouton_apercu->show();
        if (fenetre_super_zoom && fenetre_super_zoom->isVisible())
            fenetre_super_zoom->DESSINE_SECTIONS_VISIBLES();
        if (montre_legende)
            montre_legende(true);
    }
    dessine_requetes_carte_generale(filtre_choisi);
    // Ends the display begun by lit_fichier_pour_requetes.
    ma_gauge->hide();
    if (isVisible())
        Image_carto->update();
    if (u_cotyva::type_requete != type_vue::aucune && active_outils_carte_web)
        active_outils_carte_web();
}

void Tfenetre_requetes::copie_image_vers_apercu(QWidget &fenetre)
{
    montre_apercu_copie(&fenetre);
}

// The common end of the query handlers. `graphique` says whether the graph is to be filled as
// well.
bool Tfenetre_requetes::execute_et_dessine(bool graphique)
{
    // A failed reading stops here, so the map, the legend and the graph keep what they showed.
    if (!lit_fichier_pour_requetes())
        return false;
    dessine_requetes();
    // Filled after reading, since the legend shows the totals of the query just run.
    if (complete_legende)
        complete_legende();
    if (graphique && dialogue_graphique)
        dialogue_graphique->complete_Graphique();
    return true;
}

// Runs the view of one road sheet. choisit_feuille_route must have set the street, the network and
// the sheet's limits before, because criteres_courants picks them up from the fields.
void Tfenetre_requetes::requete_feuille()
{
    u_cotyva::type_requete = type_vue::feuille_route;
    u_cotyva::trait_fin = false;
    // Any value but 0 counts as a filter in dessine_requetes, even when the commune and the
    // network are both 0.
    voie_requete = 1;
    u_cotyva::selection_voies_active = false;
    unite_requete = 1;
    execute_et_dessine(false);
    // This view has neither listing nor graph, and an earlier query may have left the buttons
    // showing.
    bouton_listing->hide();
    bouton_graphique->hide();
}

// ---- toolbar -------------------------------------------------------------------------------

void Tfenetre_requetes::bouton_simplesClick()
{
    Tdialogue_requetes_simples *dialogue = dialogue_requetes_simples;
    if (!dialogue)
        return;
    // Set before the dialog opens; MenuItem_Simples_regroupeesClick sets the same label the other
    // way, so each puts it right for itself.
    fixe_libelle_age_6(false);
    // Nothing has been changed in the criteria yet, so cancelling keeps the current view as it
    // was.
    if (dialogue->exec() != QDialog::Accepted)
        return;
    // Starts as a view of all classes; a selected class below turns it into a view of that one.
    u_cotyva::type_requete = type_vue::toutes_classes;
    u_cotyva::selection_voies_active = dialogue->selection_active != 0;
    u_cotyva::trait_fin = dialogue->CheckBox_trait->isChecked();
    unite_requete = dialogue->RadioButton_km->isChecked() ? 1 : 2;
    const int classe = dialogue->liste_classes_caracteristiques->currentRow();
    // A list can keep a current row that is no longer selected, so the row number alone does not
    // prove a choice. The row is tested first because currentItem() is null without one.
    if (classe >= 0 && dialogue->liste_classes_caracteristiques->currentItem()->isSelected()) {
        u_cotyva::type_requete = type_vue::une_classe;
        u_cotyva::classe_requete = classe;
        texte_classe_unique = dialogue->liste_classes_caracteristiques->currentItem()->text();
    }
    // Is -1 when no row is current; the legend checks the range before using it as an index.
    u_cotyva::caracteristique_requete = dialogue->Liste_caracteristiques->currentRow();
    u_cotyva::commune_requete = dialogue->LisTE_communes->currentIndex();
    reseau_requete = dialogue->liste_reseaux->currentIndex();
    voie_requete = dialogue->LISTE_voies->currentIndex();
    // Kept as bytes, the form in which choisit_feuille_route also takes the name from a file
    // record.
    nom_voie_requete = octets_voie_requete(dialogue->LISTE_voies->currentText());
    execute_et_dessine(true);
    // The buttons are set on each run, since the view before this one may have left another
    // combination.
    bouton_graphique->show();
    bouton_listing->hide();
}

void Tfenetre_requetes::bouton_multiplesClick()
{
    Tdialogue_requetes_multiples *dialogue = dialogue_requetes_multiples;
    if (!dialogue)
        return;
    // The labels are loaded before the dialog opens, so that it can show them.
    if (u_cotyva::fonctions_procedures) {
        u_cotyva::fonctions_procedures->charge_libelles_roulement();
        u_cotyva::fonctions_procedures->charge_libelles_structure();
    }
    if (dialogue->exec() != QDialog::Accepted)
        return;
    u_cotyva::type_requete = type_vue::criteres_multiples;
    u_cotyva::selection_voies_active = dialogue->selection_active != 0;
    u_cotyva::trait_fin = dialogue->CheckBox_trait->isChecked();
    // This dialog's handler offers no choice of unit, so the value left by a simple query must be
    // replaced.
    unite_requete = 1;
    u_cotyva::commune_requete = dialogue->LisTE_communes->currentIndex();
    reseau_requete = dialogue->liste_reseaux->currentIndex();
    voie_requete = dialogue->LISTE_voies->currentIndex();
    nom_voie_requete = octets_voie_requete(dialogue->LISTE_voies->currentText());
    // Must come before the query runs: filling the legend reads the summary text of this dialog.
    dialogue->bouton_resumeClick();
    criteres_et = dialogue->radiobouton_et->isChecked();
    execute_et_dessine(true);
    bouton_graphique->show();
    bouton_listing->show();
}

void Tfenetre_requetes::bouton_requetes_diversesClick()
{
    // popup() returns at once and the chosen entry arrives later by its signal. The position is
    // worked out in this window's coordinates, then turned into screen coordinates.
    PopupMenu_requetes_diverses->popup(mapToGlobal(position_menu_sous(*bouton_requetes_diverses, *this)));
}

void Tfenetre_requetes::bouton_requetes_estimationsclick()
{
    PopupMenu_requetes_estimations->popup(mapToGlobal(position_menu_sous(*bouton_estimations, *this)));
}

void Tfenetre_requetes::bouton_droit_sourisClick()
{
    PopupMenu_bouton_droit_souris->popup(mapToGlobal(position_menu_sous(*bouton_droit_souris, *this)));
}

void Tfenetre_requetes::MenuItem_manuellesClick()
{
    Tdialogue_requetes_estimations *dialogue = dialogue_requetes_estimations;
    if (!dialogue)
        return;
    const int resultat = dialogue->exec();
    // Two results go on: the usual acceptance for one task, and a special code for all tasks
    // together.
    if (resultat != QDialog::Accepted && resultat != resultat_toutes_taches)
        return;
    u_cotyva::type_requete = type_vue::estimation;
    u_cotyva::selection_voies_active = dialogue->selection_active != 0;
    u_cotyva::trait_fin = dialogue->CheckBox_trait->isChecked();
    // Comes before the query, because criteres_courants copies the dialog's price tables.
    dialogue->memorise_tables();
    const bool toutes = resultat == resultat_toutes_taches;
    // The totals of all tasks start again from zero, so none is carried over from an earlier run.
    // An estimate of one task leaves them alone.
    if (toutes)
        u_cotyva::totaux_taches = {};
    u_cotyva::tache_estimation = toutes ? taches::toutes : dialogue->tache_choisie();
    unite_requete = 1;
    u_cotyva::commune_requete = dialogue->LisTE_communes->currentIndex();
    reseau_requete = dialogue->liste_reseaux->currentIndex();
    voie_requete = dialogue->LISTE_voies->currentIndex();
    nom_voie_requete = octets_voie_requete(dialogue->LISTE_voies->currentText());
    execute_et_dessine(false);
    bouton_graphique->hide();
    // The listing is offered for a single task and not for all of them together.
    bouton_listing->setVisible(!toutes);
}

void Tfenetre_requetes::MenuItem_budgetClick()
{
    if (montre_budget)
        montre_budget();
}

void Tfenetre_requetes::MenuItem_syntheseClick()
{
    Tdialogue_synthese dialogue(this);
    dialogue.exec();
}

void Tfenetre_requetes::MenuItem_Simples_regroupeesClick()
{
    if (u_cotyva::fonctions_procedures) {
        u_cotyva::fonctions_procedures->charge_libelles_roulement();
        u_cotyva::fonctions_procedures->charge_libelles_structure();
    }
    // The opposite setting to the one bouton_simplesClick makes before its own dialog.
    fixe_libelle_age_6(true);
    Tdialogue_groupe dialogue(this);
    dialogue.exec();
}

void Tfenetre_requetes::MenuItem_anomalies_cartoClick()
{
    // No dialog here: all the criteria are fixed, and each one is set so that nothing remains of
    // the previous query.
    u_cotyva::type_requete = type_vue::anomalies;
    u_cotyva::trait_fin = false;
    unite_requete = 1;
    u_cotyva::commune_requete = 0;
    // Not being 0, this also counts as a filter in dessine_requetes.
    reseau_requete = 7; // categories 1 to 6
    voie_requete = 0;
    u_cotyva::selection_voies_active = false;
    execute_et_dessine(true);
    bouton_listing->show();
    bouton_graphique->show();
}

void Tfenetre_requetes::bouton_legendeClick()
{
    // A checkable button has already changed state when clicked is sent, so isChecked() gives the
    // state the user has just asked for.
    if (montre_legende)
        montre_legende(bouton_legende->isChecked());
}

void Tfenetre_requetes::bouton_graphiqueClick()
{
    if (dialogue_graphique)
        dialogue_graphique->exec();
}

// Makes room for the listing: the zoom map goes to the right of the screen, the legend is hidden,
// and then the listing opens.
void Tfenetre_requetes::bouton_listingClick()
{
    if (Tfenetre_super_zoom *zoom = fenetre_super_zoom) {
        zoom->mode_zoom = mode_zoom_carte::plan_requetes;
        // Shown before it is placed, so that cadre_de measures the height of a window on view.
        zoom->show();
        // The frame, title bar included, goes where the map starts: the toolbar stays free.
        const QPoint haut_image = ScrollBox_image->mapToGlobal(QPoint(0, 0));
        // The map takes the width from this point to the right edge of the window: with `gauche`
        // at 645 and the last pixel at 1279, 635 pixels. The lower bound of 1 covers a window that
        // ends to the left of it.
        const int gauche = sur_ecran_programme(QPoint(645, 0)).x();
        place_cadre(*zoom, QRect(gauche, haut_image.y(), std::max(1, geometry().right() + 1 - gauche),
                                 cadre_de(*zoom).height()));
    }
    if (montre_legende)
        montre_legende(false);
    // The button has to follow the hidden legend, or the next click on it would ask to hide it
    // again.
    bouton_legende->setChecked(false);
    if (montre_listing)
        montre_listing();
}

void Tfenetre_requetes::bouton_zoomClick()
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom)
        return;
    zoom->mode_zoom = mode_zoom_carte::plan_requetes;
    // Centres the zoom on the middle of the general map: a map of 900 by 600 gives the pixel (450,
    // 300). The sections are chosen before the window shows.
    zoom->selection_sections_visibles(u_cotyva::maxix / 2, u_cotyva::maxiy / 2);
    zoom->show();
}

void Tfenetre_requetes::bouton_souris_clic(int tag)
{
    // Takes effect at the next click on the map, where Image_cartoMouseDown reads it.
    mode_souris_requete = tag;
}

void Tfenetre_requetes::bouton_couchesClick()
{
    Tdialogue_controle_couches dialogue(1, this);
    // Lets the dialog refresh the map while it is still open, since exec() does not return before
    // it closes.
    dialogue.rafraichit_plan_general = [this] {
        if (isVisible())
            Image_carto->update();
    };
    dialogue.exec();
}

void Tfenetre_requetes::Bouton_apercuClick()
{
    // Checked first, so that without a printer the user gets a message and no preview opens.
    if (!imprimantes::une_installee()) {
        boites::erreur(message_pas_d_imprimante);
        return;
    }
    if (montre_apercu)
        montre_apercu();
}

// Leaves the queries mode: the dialogs are deleted, while this window and the zoom map are hidden
// and can be shown again.
void Tfenetre_requetes::bouton_quitterClick()
{
    // Set before the rest, so that code run by the steps below finds no active view.
    u_cotyva::type_requete = type_vue::aucune;
    restaure_palette();
    // Each pointer is set to null right after its delete, because the other methods and the legend
    // test these pointers before use. Deleting a null pointer does nothing, so a dialog that was
    // not created needs no test.
    delete dialogue_requetes_simples;
    dialogue_requetes_simples = nullptr;
    delete dialogue_requetes_multiples;
    dialogue_requetes_multiples = nullptr;
    delete dialogue_requetes_estimations;
    dialogue_requetes_estimations = nullptr;
    delete dialogue_graphique;
    dialogue_graphique = nullptr;
    if (montre_legende)
        montre_legende(false);
    libere_fenetres_legende_budget();
    for (QWidget *cache : std::initializer_list<QWidget *>{bouton_legende, bouton_graphique, bouton_listing,
                                                           bouton_apercu})
        cache->hide();
    if (fenetre_super_zoom)
        fenetre_super_zoom->hide();
    if (montre_outils_carte_web)
        montre_outils_carte_web(false);
    // Otherwise the last position and bubble would still be there when the window is shown again.
    efface_position_souris();
    // Shown before this window hides, so the user is not left in between with an empty screen.
    if (fenetre_principale)
        fenetre_principale->show();
    hide();
}

// ---- the map -------------------------------------------------------------------------------

Tfenetre_requetes::section_proche Tfenetre_requetes::ouvre_section_proche(QPoint position,
                                                                            std::int32_t &index)
{
    const t_fonctions_procedures *fp = u_cotyva::fonctions_procedures;
    if (!fp)
        return section_proche::aucune;
    const voie_proche proche = fp->voie_la_plus_proche(position.x(), position.y(), nullptr, 0, u_cotyva::divide);
    // Nothing near the click: nothing to open (the first record of the file is no answer).
    if (!proche.noeud)
        return section_proche::aucune;
    index = proche.index_enregistrement;
    if (Tfenetre_super_zoom *zoom = fenetre_super_zoom) {
        // The zoom window learns the choice before the files are opened, so it keeps it even when
        // opening fails.
        zoom->section_choisie = proche.noeud;
        zoom->index_choisi = index;
    }
    if (!ouvre_sections_sur(index)) {
        boites::information(message_repertoire_vide);
        return section_proche::fichiers_vides;
    }
    return section_proche::ouverte;
}

// Sorts the clicks by button, source and mouse mode. In zoom mode, either main button on the
// general map and the right button in the zoom window move the zoom. In feuille_route mode, the
// right button picks a road sheet. A left click not taken by the zoom opens the section for entry.
void Tfenetre_requetes::Image_cartoMouseDown(QWidget *source, Qt::MouseButton bouton, QPoint position)
{
    // A disabled toolbar blocks the map as well, so no click can start an action then.
    if (!barre_outils->isEnabled())
        return;
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    const bool mode_zoom = mode_souris_requete == mode_souris::zoom;
    // The source matters for the left button alone: in zoom mode a left click on the general map
    // moves the zoom, while one in the zoom window goes on to open a section.
    if ((source == Image_carto && (bouton == Qt::LeftButton || bouton == Qt::RightButton) && mode_zoom)
        || (bouton == Qt::RightButton && mode_zoom)) {
        if (zoom) {
            zoom->mode_zoom = mode_zoom_carte::plan_requetes;
            zoom->selection_sections_visibles(position.x(), position.y());
            zoom->show();
        }
        // Returns even without a zoom window, so the click is not taken for a choice of section.
        return;
    }
    if (bouton != Qt::RightButton) {
        std::int32_t index = 0;
        if (ouvre_section_proche(position, index) != section_proche::ouverte)
            return;
        // The legend gives way to the entry window, and its button is unchecked to match.
        if (montre_legende)
            montre_legende(false);
        bouton_legende->setChecked(false);
        if (!MONTRE_FENETRE_SAISIE) {
            // No field-entry window to show the section in.
            ferme_sections();
            return;
        }
        if (montre_outils_carte_web)
            montre_outils_carte_web(false);
        if (zoom) {
            // The mode is set before the sections are selected, as in the other places that point
            // the zoom at a position.
            zoom->mode_zoom = mode_zoom_carte::choix_feuille;
            zoom->selection_sections_visibles(position.x(), position.y());
        }
        // The section files stay open at this point, unlike on the path without an entry window.
        MONTRE_FENETRE_SAISIE();
        return;
    }
    if (mode_souris_requete == mode_souris::feuille_route)
        choisit_feuille_route(position);
}

// Turns a click into a road sheet query: reads the section under it, takes the street, network and
// commune from the record, finds the limits of the sheet, then runs the view. Each exit after the
// files are opened closes them first.
void Tfenetre_requetes::choisit_feuille_route(QPoint position)
{
    std::int32_t index = 0;
    if (ouvre_section_proche(position, index) != section_proche::ouverte)
        return;
    // Reads into the shared record, which the lines below use through `s`.
    if (!u_cotyva::fichier_sections.lit(index, u_cotyva::section_lue)) {
        ferme_sections();
        boites::information(message_repertoire_vide);
        return;
    }
    const enreg_section &s = u_cotyva::section_lue;
    nom_voie_requete = s.voie.octets().toByteArray();
    // The network is the first character of the state codes: '3' gives 3. An empty field or a
    // character that is not a digit gives 0.
    const char chiffre_reseau = s.code_etats.octets().isEmpty() ? '0' : s.code_etats.octets().front();
    reseau_requete = chiffre_reseau >= '0' && chiffre_reseau <= '9' ? chiffre_reseau - '0' : 0;
    unite_requete = 1;
    texte_classe_unique = QStringLiteral(" ");
    // Counts from 1 because 0 means no commune: a match in the third entry, index 2, gives 3. The
    // second limit keeps the index inside the table whatever the count says.
    for (int j = 1; j <= u_cotyva::nombre_communes && j <= nombre_max_communes; ++j)
        if (compare_codes(u_cotyva::table_communes[j - 1].code, s.code_insee.octets()) == 0) {
            u_cotyva::commune_requete = j;
            break;
        }
    // A failed reading empties the shared comment, so the one from an earlier section is not shown
    // with this sheet.
    if (!u_cotyva::fichier_commentaires.lit(index, u_cotyva::commentaire_lu))
        u_cotyva::commentaire_lu = {};

    // Has to run while the section file is still open; the result is empty when no sheet can be
    // worked out.
    const std::optional<feuille_requete> feuille = etendue_feuille_requete(u_cotyva::fichier_sections, index);
    // Closed before the result is tested, so both outcomes leave the files closed.
    ferme_sections();
    if (!feuille)
        return;
    // These limits go into the criteria, so they are set before requete_feuille runs the query.
    debut_feuille_requete = feuille->debut;
    fin_feuille_requete = feuille->fin;
    surface_feuille_requete = feuille->surface;
    // Adds the surface to the text the legend will show, and so comes before the query that
    // refills the legend.
    texte_classe_unique = texte_surface_feuille(texte_classe_unique, surface_feuille_requete);
    requete_feuille();
    // The zoom map follows the click only if it is already on view; choosing a sheet does not open
    // it.
    if (fenetre_super_zoom && fenetre_super_zoom->isVisible()) {
        fenetre_super_zoom->mode_zoom = mode_zoom_carte::plan_requetes;
        fenetre_super_zoom->selection_sections_visibles(position.x(), position.y());
    }
}

// Called when the pointer leaves the picture and when the mode ends, so that no old position stays
// on display.
void Tfenetre_requetes::efface_position_souris()
{
    Label_souris->clear();
    Label_info_bulle->hide();
}

void Tfenetre_requetes::Image_cartoMouseMove(QPoint position)
{
    const std::int32_t d = u_cotyva::divide;
    // Turns the pixel into map coordinates, `divide` units to a pixel. Pixels count downwards but
    // map ordinates upwards, hence the minus: with limits 1000 and 8000 and 5 units per pixel, the
    // pixel (20, 10) shows 1100 and 7950.
    Label_souris->setText(QString::number(u_cotyva::limite_x + d * position.x()) + u'\t'
                          + QString::number(u_cotyva::limite_y - d * position.y()));
    // The position is passed twice because in this picture the pixel pointed at and the place for
    // the bubble share the same coordinates.
    place_bulle_section(*Label_info_bulle, u_cotyva::image_carto, position, position, nullptr, 0);
}
