/*
 * Builds the main window, a frameless backdrop carrying a title strip, a row of menu buttons and a
 * product panel, and switches from it to the queries mode or the entry mode. The constructor
 * creates the widgets and menus, then FORMCREATE prepares the program-wide state held in u_cotyva.
 * Opening a base reveals the buttons and menu entries that need one, through
 * montre_application_ouverte, and montre_sans_application takes them away again. Entering either
 * mode shows that mode's window and hides this one. Closing depends on u_cotyva::etat_programme:
 * the close event is refused until the "Quitter" entry has changed that state.
 */
#include "F_princi.h"

#include "base/palette_couleurs.h"
#include "cartography/D_expmif.h"
#include "cartography/D_habill.h"
#include "core/D_apropo.h"
#include "core/D_fichie.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/controles_dialogue.h"
#include "core/conversion_coordonnees.h"
#include "core/d_stockage_donnees.h"
#include "core/demarrage.h"
#include "core/ouverture_base.h"
#include "core/sauvegarde_amovible.h"
#include "core/u_cotyva.h"
#include "platform/barre_boutons.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/curseurs.h"
#include "platform/nombres.h"
#include "platform/programme_qt.h"
#include "queries/D_estima.h"
#include "queries/D_graphi.h"
#include "queries/D_multip.h"
#include "queries/D_simple.h"
#include "queries/F_requet.h"
#include "queries/branchement_budget.h"
#include "queries/branchement_requetes.h"
#include "sheets/D_com.h"
#include "sheets/F_saisie.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>


namespace {

// The strip and the bar are stacked from the top of the window: the strip covers y 0 to 17 and the
// bar y 18 to 51. The buttons are given the bar's height less 2, that is 32, which leaves one
// pixel for the frame above and below.
constexpr int hauteur_titre = 18;
constexpr int hauteur_barre_outils = 34;
constexpr int largeur_bouton = 160;

// The main window's font, and the starting working font of rotated map texts.
QFont fonte_arial_13()
{
    QFont fonte(QStringLiteral("Arial"));
    // A size in pixels, not points, keeps the text the same height whatever the screen's
    // resolution, to match the fixed pixel heights of the strip and the bar.
    fonte.setPixelSize(13);
    return fonte;
}

} // namespace

TFenetre_Principale::TFenetre_Principale(QWidget *parent)
    : t_fenetre_principale(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fenetre_principale"));
    QFont fonte = fonte_arial_13();
    fonte.setBold(true);
    setFont(fonte);
    setWindowTitle(QStringLiteral("CARVOLAN"));
    // The widgets must exist before the window is first resized or shown, because resizeEvent,
    // showEvent and position_menu use their pointers without testing them.
    cree_composants();
    cree_menus();
    // Comes last because it can already put message boxes on the screen, which run an event loop
    // while the constructor is still active.
    FORMCREATE();
}

// "Quitter" may have freed the object already; it leaves a null pointer, on which delete does
// nothing. The child widgets are destroyed after this body, by the base class, so their
// destructors find the pointer null.
TFenetre_Principale::~TFenetre_Principale()
{
    delete u_cotyva::fonctions_procedures;
    u_cotyva::fonctions_procedures = nullptr;
}

void TFenetre_Principale::cree_composants()
{
    Panel_carvolan = new QLabel(QStringLiteral("Carvolan"), this);
    Panel_carvolan->setObjectName(QStringLiteral("Panel_carvolan"));
    QFont fonte_produit(QStringLiteral("Arial"));
    fonte_produit.setPixelSize(64);
    fonte_produit.setBold(true);
    fonte_produit.setItalic(true);
    Panel_carvolan->setFont(fonte_produit);
    Panel_carvolan->setAlignment(Qt::AlignCenter);
    // Without this a label paints no background of its own and the window's gradient would show
    // through instead of the pale yellow set below.
    Panel_carvolan->setAutoFillBackground(true);
    Panel_carvolan->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_carvolan->setLineWidth(2);
    QPalette couleurs_produit = Panel_carvolan->palette();
    couleurs_produit.setColor(QPalette::Window, QColor(255, 255, 204));
    couleurs_produit.setColor(QPalette::WindowText, Qt::blue);
    Panel_carvolan->setPalette(couleurs_produit);
    // Taken once the font and frame are set, since the size hint depends on both. The surplus
    // leaves 40 pixels on the left and right of the text and 20 above and below. No layout manages
    // the panel, so centre_panel_carvolan places it from this size.
    Panel_carvolan->resize(Panel_carvolan->sizeHint() + QSize(80, 40));
    Panel_carvolan->hide();

    Panel_titre = new QLabel(titre_sans_application, this);
    Panel_titre->setObjectName(QStringLiteral("Panel_titre"));
    Panel_titre->setAutoFillBackground(true);
    Panel_titre->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_titre->setIndent(4);
    Panel_titre->setBackgroundRole(QPalette::Button);

    // A child of the title strip, so its position is relative to the strip and it is drawn over
    // the strip's text. resizeEvent keeps it at the right-hand end.
    ma_gauge = new jauge_progression(Panel_titre);
    ma_gauge->setObjectName(QStringLiteral("ma_gauge"));
    ma_gauge->setFixedSize(216, 14);
    ma_gauge->hide();

    barre_outils = new QFrame(this);
    barre_outils->setObjectName(QStringLiteral("barre_outils"));
    barre_outils->setAutoFillBackground(true);
    barre_outils->setBackgroundRole(QPalette::Button);
    barre_outils->setFrameStyle(QFrame::Panel | QFrame::Raised);
    const auto cree_bouton = [&](const char *nom, const QString &texte) {
        auto *bouton = new QPushButton(texte, barre_outils);
        bouton->setObjectName(QString::fromLatin1(nom));
        // A click on a button leaves the keyboard focus where it was, and Tab does not reach the
        // buttons.
        bouton->setFocusPolicy(Qt::NoFocus);
        return bouton;
    };
    bouton_fichier = cree_bouton("bouton_fichier", QStringLiteral("Fichier"));
    bouton_requetes = cree_bouton("bouton_requetes", QStringLiteral("Requêtes "));
    bouton_saisies = cree_bouton("bouton_saisies", QStringLiteral("Saisies"));
    bouton_aide = cree_bouton("bouton_aide", QStringLiteral("Aide"));
    place_boutons({bouton_fichier, bouton_requetes, bouton_saisies, bouton_aide}, QPoint(1, 1),
                  QPoint(largeur_bouton, 0), QSize(largeur_bouton, hauteur_barre_outils - 2));
    // These two need an open base: montre_application_ouverte shows them.
    bouton_requetes->hide();
    bouton_saisies->hide();

    connect(bouton_fichier, &QPushButton::clicked, this, &TFenetre_Principale::bouton_fichierClick);
    connect(bouton_requetes, &QPushButton::clicked, this, &TFenetre_Principale::bouton_requetesClick);
    connect(bouton_saisies, &QPushButton::clicked, this, &TFenetre_Principale::bouton_saisiesClick);
    connect(bouton_aide, &QPushButton::clicked, this, &TFenetre_Principale::bouton_aideClick);

    dialogue_fontes = new QFontDialog(this);
    dialogue_fontes->setObjectName(QStringLiteral("dialogue_fontes"));
    dialogue_fontes->setCurrentFont(fonte_arial_13());
}

// Where an entry is given a number, the handlers read it back from the action's data, so changing
// a number here changes what the handler receives. "Lieux dits", for instance, hands 2 to
// ouvre_habillage_texte.
void TFenetre_Principale::cree_menus()
{
    PopupMenu_fichier = new QMenu(this);
    PopupMenu_fichier->setObjectName(QStringLiteral("PopupMenu_fichier"));
    MenuItem_ouvrir = ajoute_entree(PopupMenu_fichier, "MenuItem_ouvrir", QStringLiteral("Ouvrir ..."));
    PopupMenu_fichier->addSeparator();
    MenuItem_Sauvegarde_donnees = ajoute_entree(PopupMenu_fichier, "MenuItem_Sauvegarde_donnees",
                                                QStringLiteral("Sauvegarde données disque amovible ..."));
    // Saving and exporting need an open base and start disabled; restoring stays enabled because
    // it can be used with none open.
    MenuItem_Sauvegarde_donnees->setEnabled(false);
    MenuItem_Recuperation_donnees = ajoute_entree(PopupMenu_fichier, "MenuItem_Recuperation_donnees",
                                                  QStringLiteral("Récupération données disque amovible ..."));
    PopupMenu_fichier->addSeparator();
    MenuItem_Export_MIf = ajoute_entree(PopupMenu_fichier, "MenuItem_Export_MIf",
                                        QStringLiteral("Exporter MapInfo ..."));
    MenuItem_Export_MIf->setEnabled(false);
    PopupMenu_fichier->addSeparator();
    MenuItem_Quitter = ajoute_entree(PopupMenu_fichier, "MenuItem_Quitter", QStringLiteral("Quitter"));
    connect(MenuItem_ouvrir, &QAction::triggered, this, &TFenetre_Principale::MenuItem_ouvrirClick);
    connect(MenuItem_Quitter, &QAction::triggered, this, &TFenetre_Principale::MenuItem_QuitterClick);
    connect(MenuItem_Export_MIf, &QAction::triggered, this, [this] { commande_export_mapinfo(this); });
    // volumes_systeme() is called at each click, not when the menu is built, so a disk plugged in
    // after start-up can be taken into account.
    connect(MenuItem_Sauvegarde_donnees, &QAction::triggered, this,
            [this] { commande_sauvegarde_amovible(this, volumes_systeme()); });
    connect(MenuItem_Recuperation_donnees, &QAction::triggered, this, [this] {
        // The open base may be the one restored: no query or entry on it meanwhile.
        bouton_requetes->hide();
        bouton_saisies->hide();
        commande_recuperation_amovible(this, volumes_systeme());
    });

    PopupMenu_saisies = new QMenu(this);
    PopupMenu_saisies->setObjectName(QStringLiteral("PopupMenu_saisies"));
    MenuItem_Caracteristiques_terrain =
        ajoute_entree(PopupMenu_saisies, "MenuItem_Caracteristiques_terrain",
                      QStringLiteral("Caractéristiques terrain"), 4);
    connect(MenuItem_Caracteristiques_terrain, &QAction::triggered, this,
            &TFenetre_Principale::MenuItem_Caracteristiques_terrainClick);
    MenuItem_Texte = ajoute_sous_menu(PopupMenu_saisies, "MenuItem_Texte", QStringLiteral("habillage Texte"));
    ajoute_entree(MenuItem_Texte, "MenuItem_Texte_communes", QStringLiteral("Communes"), 1);
    ajoute_entree(MenuItem_Texte, "MenuItem_Texte_lieux_dits", QStringLiteral("Lieux dits"), 2);
    ajoute_entree(MenuItem_Texte, "MenuItem_Texte_voies", QStringLiteral("Voies"), 3);
    ajoute_entree(MenuItem_Texte, "MenuItem_Texte_symboles", QStringLiteral("Symboles"), 4);
    // Connected to the menu's own signal, so one handler serves its four entries and would serve a
    // fifth without another connection.
    connect(MenuItem_Texte, &QMenu::triggered, this,
            [this](QAction *entree) { ouvre_habillage_texte(this, entree->data().toInt()); });
    MenuItem_Etiquettes_travaux = ajoute_sous_menu(PopupMenu_saisies, "MenuItem_Etiquettes_travaux",
                                                   QStringLiteral("Etiquettes travaux"));
    ajoute_entree(MenuItem_Etiquettes_travaux, "MenuItem_Etiquettes_1", QStringLiteral("1"), 1);
    ajoute_entree(MenuItem_Etiquettes_travaux, "MenuItem_Etiquettes_2", QStringLiteral("2"), 2);
    ajoute_entree(MenuItem_Etiquettes_travaux, "MenuItem_Etiquettes_3", QStringLiteral("3"), 3);
    ajoute_entree(MenuItem_Etiquettes_travaux, "MenuItem_Etiquettes_4",
                  QStringLiteral("4 (sans devis)"), 4);
    PopupMenu_saisies->addSeparator();
    MenuItem_Reprise_Cartographie = ajoute_sous_menu(PopupMenu_saisies, "MenuItem_Reprise_Cartographie",
                                                     QStringLiteral("Reprise Cartographie"));
    ajoute_entree(MenuItem_Reprise_Cartographie, "MenuItem_Reprise_leve_initial",
                  QStringLiteral("levé initial GPS"), 1);
    ajoute_entree(MenuItem_Reprise_Cartographie, "MenuItem_Reprise_leve_lisse",
                  QStringLiteral("Levé lissé"), 2);
    PopupMenu_saisies->addSeparator();
    menu_PortsSerie = ajoute_entree(PopupMenu_saisies, "menu_PortsSerie",
                                    QStringLiteral("&Ports Série liaisons DM5E et GPS"));
    connect(menu_PortsSerie, &QAction::triggered, this, [this] {
        // Lives on the stack: exec() blocks until the dialog is closed, and it is destroyed on
        // return, so each opening starts from a new dialog.
        TDialogue_ports_serie Dialogue_ports_serie(this);
        Dialogue_ports_serie.exec();
    });

    PopupMenu_aide = new QMenu(this);
    PopupMenu_aide->setObjectName(QStringLiteral("PopupMenu_aide"));
    MenuItem_Sommaire = ajoute_entree(PopupMenu_aide, "MenuItem_Sommaire", QStringLiteral("Sommaire"));
    MenuItem_Sommaire->setEnabled(false); // no help viewer on this platform
    PopupMenu_aide->addSeparator();
    MenuItem_Aproposde = ajoute_entree(PopupMenu_aide, "MenuItem_Aproposde", QStringLiteral("A propos de ..."));
    connect(MenuItem_Aproposde, &QAction::triggered, this, &TFenetre_Principale::MenuItem_AproposdeClick);
}

// Needs u_cotyva::repertoire_depart to be set already, as the paths below are built from it. The
// failures reported here only show a message: start-up goes on without the font or the conversion
// data.
void TFenetre_Principale::FORMCREATE()
{
    using namespace u_cotyva;
    chemin_ini_programme = repertoire_depart + QLatin1Char('/') + QStringLiteral("carvolan.ini");
    efface_anciens_programmes(repertoire_depart);
    index_application = -1;
    charge_curseurs_ecran();
    // From here on closeEvent refuses to close the window, until "Quitter" changes the state.
    etat_programme = programme_en_cours;
    // Owned by this window through a global raw pointer: freed by "Quitter" or, failing that, by
    // the destructor. It must exist before its working font is set just below.
    fonctions_procedures = new t_fonctions_procedures;
    // The font dialog shows the nearest installed face; the working font keeps the name.
    fonctions_procedures->fonte_travail = fonte_arial_13();

    // addApplicationFont gives an identifier of 0 or more, or -1 when the file cannot be loaded,
    // hence the test for a negative value.
    const QString police = chemins::resout(repertoire_depart, QStringLiteral("carvolan.ttf"));
    if (QFontDatabase::addApplicationFont(police) < 0)
        boites::erreur(message_fonte_absente);

    // Must precede the reading of the VAT rate, which comes from this same ini file.
    migre_fichier_ini(chemin_ini_programme, dossier_windows());

    // The rate is stored even when a warning comes with it, so taux_tva is set in both cases.
    const lecture_tva tva = lit_taux_tva(chemin_ini_programme);
    taux_tva = tva.taux;
    if (tva.avertissement)
        boites::avertissement(*tva.avertissement);

    ignorer_largeur = false;
    longueur_mini_zone = 0;

    efface_temporaires(repertoire_depart);
    if (const std::optional<QString> echec = initialise_conversion(repertoire_depart))
        boites::message(*echec);
}

// Gives the menu's top left corner in window coordinates; the callers turn it into screen
// coordinates. With a strip of 18 and buttons of 32, y is 50, just under the bar. The x of the
// other buttons is read from their real position, so it follows them if they are moved.
QPoint TFenetre_Principale::position_menu(const QPushButton *bouton) const
{
    const int y = Panel_titre->height() + bouton_fichier->height();
    const int x = bouton == bouton_fichier ? 1 : bouton->mapTo(this, QPoint(0, 0)).x();
    return {x, y};
}

void TFenetre_Principale::bouton_fichierClick()
{
    // popup() returns at once, unlike exec(): the chosen entry's handler runs later, from the
    // event loop.
    PopupMenu_fichier->popup(mapToGlobal(position_menu(bouton_fichier)));
}

void TFenetre_Principale::bouton_requetesClick()
{
    // A named local, so that it lasts until the method returns and covers the building of all the
    // dialogs.
    const sablier_programme sablier;
    // Each entry into the queries mode starts from these defaults, and from newly built dialogs,
    // so nothing chosen in the previous visit is carried over by them.
    u_cotyva::caracteristique_requete = 0;
    u_cotyva::selection_voies_active = false;
    // The windows of the queries mode, freed by the queries window's quit button. The budget
    // and legend windows join them here once they exist.
    delete dialogue_requetes_simples;
    delete dialogue_requetes_multiples;
    // The simple dialog is created first because the multiple one receives it in its constructor.
    // The link the other way can only be set afterwards, through dialogue_multiple.
    dialogue_requetes_simples = new Tdialogue_requetes_simples(this);
    // Its filter lists are the simple dialog's.
    dialogue_requetes_multiples = new Tdialogue_requetes_multiples(this, dialogue_requetes_simples);
    dialogue_requetes_simples->dialogue_multiple = dialogue_requetes_multiples;
    cree_fenetres_legende_budget(this);
    delete dialogue_requetes_estimations;
    dialogue_requetes_estimations = new Tdialogue_requetes_estimations(this);
    delete dialogue_graphique;
    dialogue_graphique = new Tdialogue_graphique(this);
    // Takes no argument, so it has to come after every dialog above has been created and stored.
    branche_dialogues_requetes();
    if (fenetre_super_zoom)
        fenetre_super_zoom->mode_zoom = mode_zoom_carte::plan_requetes;
    u_cotyva::type_requete = type_vue::aucune;
    if (fenetre_requetes) {
        // Undoes the disabling done by bouton_saisiesClick.
        fenetre_requetes->barre_outils->setEnabled(true);
        fenetre_requetes->show();
        // A callback that may not have been set, so it is tested before being called.
        if (fenetre_requetes->montre_outils_carte_web)
            fenetre_requetes->montre_outils_carte_web(true);
    }
    hide();
}

void TFenetre_Principale::bouton_saisiesClick()
{
    // Stays disabled even if the menu is dismissed without a choice; the next click on the queries
    // button enables it again.
    if (fenetre_requetes)
        fenetre_requetes->barre_outils->setEnabled(false);
    PopupMenu_saisies->popup(mapToGlobal(position_menu(bouton_saisies)));
}

void TFenetre_Principale::bouton_aideClick()
{
    PopupMenu_aide->popup(mapToGlobal(position_menu(bouton_aide)));
}

void TFenetre_Principale::MenuItem_ouvrirClick()
{
    Tdialogue_fichiers dialogue_fichiers(this);
    dialogue_fichiers.exec();
}

// With `saisie` false the entry button is hidden, even if a base opened earlier had shown it;
// queries, saving and export are offered in both cases.
void TFenetre_Principale::montre_application_ouverte(const QString &titre_bandeau, bool saisie)
{
    Panel_titre->setText(titre_bandeau);
    bouton_saisies->setVisible(saisie);
    bouton_requetes->show();
    MenuItem_Sauvegarde_donnees->setEnabled(true);
    MenuItem_Export_MIf->setEnabled(true);
    // repaint() draws at once, where update() would wait for the event loop, so the new title
    // appears even if the caller carries on with long work.
    Panel_titre->repaint();
}

void TFenetre_Principale::montre_sans_application()
{
    bouton_requetes->hide();
    bouton_saisies->hide();
    MenuItem_Sauvegarde_donnees->setEnabled(false);
    MenuItem_Export_MIf->setEnabled(false);
    Panel_titre->setText(titre_sans_application);
}

void TFenetre_Principale::MenuItem_QuitterClick()
{
    // Must be set before any close() below: closeEvent reads it, and with the former value this
    // window would refuse to close.
    u_cotyva::etat_programme = u_cotyva::programme_en_fermeture;
    if (fenetre_saisie)
        fenetre_saisie->close();
    if (fenetre_requetes)
        fenetre_requetes->close();
    if (fenetre_super_zoom)
        fenetre_super_zoom->close();
    // Freed after the other windows have been closed, so that their close handlers still find it.
    // The null pointer keeps the destructor from freeing it twice.
    delete u_cotyva::fonctions_procedures;
    u_cotyva::fonctions_procedures = nullptr;
    close();
}

void TFenetre_Principale::MenuItem_Caracteristiques_terrainClick()
{
    using namespace u_cotyva;
    // Without an entry window the command does nothing, and the main window stays on the screen.
    Tfenetre_saisie *saisie = fenetre_saisie;
    if (!saisie)
        return;
    mode_consultation = false;
    // The positioning modes are cleared before the window is shown, so none is left over from an
    // earlier entry session.
    mode_gps_odometre = mode_gps_seul = mode_origine_fin = mode_odometre = false;
    saisie->Bouton_configure_fenetre->show();
    saisie->ComboBox_voies->setEnabled(false);
    saisie->show();
    // Passes the number given to the entry in cree_menus, 4. motif_consultation is set only
    // afterwards, so this call still runs with its previous value.
    saisie->type_saisie_Click(MenuItem_Caracteristiques_terrain->data().toInt());
    saisie->motif_consultation = motif::saisie;
    // The tablet's rows are enabled by the tablet itself once it exists.
    hide();
}

void TFenetre_Principale::MenuItem_AproposdeClick()
{
    Tdialogue_a_propos dialogue_a_propos(this);
    dialogue_a_propos.exec();
}

void TFenetre_Principale::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    // The last argument grows with the window's height: at 768 pixels, 768 / 60 + 1 = 13.8,
    // rounded to 14.
    dessine_degrade(peintre, width(), height(), int(nombres::arrondi(height() / 60.0 + 1)));
}

void TFenetre_Principale::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    Panel_titre->setGeometry(0, 0, width(), hauteur_titre);
    // Four pixels from the right edge and centred in the strip's height: in a window 1024 wide, x
    // = 1024 - 216 - 4 = 804 and y = (18 - 14) / 2 = 2.
    ma_gauge->move(width() - ma_gauge->width() - 4, (hauteur_titre - ma_gauge->height()) / 2);
    barre_outils->setGeometry(0, hauteur_titre, width(), hauteur_barre_outils);
    centre_panel_carvolan();
}

// Called on each resize and each show. In a window smaller than the panel the coordinates turn
// negative, and the panel overflows equally on both sides.
void TFenetre_Principale::centre_panel_carvolan()
{
    Panel_carvolan->move((width() - Panel_carvolan->width()) / 2,
                         (height() - Panel_carvolan->height()) / 2);
}

void TFenetre_Principale::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // Done before the centring, which uses the window's size as this call leaves it.
    occupe_ecran(*this);
    centre_panel_carvolan();
    Panel_carvolan->show();
}

void TFenetre_Principale::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    // This event comes both when the window gains activation and when it loses it;
    // isActiveWindow() keeps only the gain, so the window does not take the screen back as the
    // user leaves it.
    if (evenement->type() == QEvent::ActivationChange && isActiveWindow())
        occupe_ecran(*this);
}

// Also covers closing by the window system, such as a keyboard shortcut: an ignored event leaves
// the window open and makes close() return false.
void TFenetre_Principale::closeEvent(QCloseEvent *evenement)
{
    // Only "Quitter" ends the program.
    if (u_cotyva::etat_programme == u_cotyva::programme_en_fermeture)
        evenement->accept();
    else
        evenement->ignore();
}
