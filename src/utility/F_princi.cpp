/*
 * Builds the borderless main window and turns its menu choices into dialogs and calls to the model
 * units. The constructor creates the widgets, then the menus in their start state, then the
 * program-wide data; after that the click handlers run one after another on the user's choices.
 * The open base is known through globals of u_cotyva and u_carvodex (folder, title, year, path of
 * its ini file), which the handlers read and sometimes replace before a montre_ method brings the
 * title and the menu states in line. Closing depends on etat_programme, which closeEvent checks.
 */
#include "F_princi.h"

#include "base/cles_ini.h"
#include "base/fichiers_couches.h"
#include "base/fichiers_donnees.h"
#include "core/U_fonpro.h"
#include "core/controles_dialogue.h"
#include "core/demarrage.h"
#include "core/fenetre_principale.h"
#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "platform/barre_boutons.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/curseurs.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"
#include "platform/programme_qt.h"
#include "utility/D_fichie.h"
#include "utility/D_l_comm.h"
#include "utility/D_nouvea.h"
#include "utility/D_tables.h"
#include "utility/extraction_commune.h"
#include "utility/nouvelle_application.h"
#include "utility/suppression_application.h"
#include "utility/u_carvodex.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

// States of the menu entries:
//   start                 Nouveau, Ouvrir, Quitter only
//   "Nouveau" chosen      Extraire off before the dialog opens
//   base created          imports, Tables, Supprimer, Ajouter on (Extraire stays off)
//   base opened           imports, Tables, Supprimer, Extraire, Ajouter on
//   "Supprimer" chosen    Extraire, Ajouter off before anything else
//   removal confirmed     imports, Tables, Supprimer off

namespace carvodex {

namespace {

// Pixel heights of the two strips stacked at the top. resizeEvent and both popup positions add
// them up, so the free area starts at y = 18 + 34 = 52.
constexpr int hauteur_titre = 18;
constexpr int hauteur_barre_outils = 34;
// Serves both as the width of a toolbar button and as the horizontal offset handed to
// place_boutons; a change affects the two together.
constexpr int largeur_bouton = 212;
// Inside Panel_carvolan: around the texts, and between the name and "(Utilitaires)".
constexpr int marge_panel_carvolan = 14;
constexpr int ecart_utilitaires = 16;

} // namespace

// The three steps keep this order: cree_menus ends by disabling entries it has just created, and
// FormCreate touches only globals and the ini file, no widget.
Tfenetre_principale::Tfenetre_principale(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fenetre_principale"));
    QFont fonte(QStringLiteral("Arial"));
    // A size in pixels does not vary with the screen's dots per inch, so the texts keep their
    // proportion to the fixed strip heights. Child widgets inherit this font unless they set their
    // own, as Panel_carvolan does.
    fonte.setPixelSize(13);
    fonte.setBold(true);
    setFont(fonte);
    cree_composants();
    cree_menus();
    FormCreate();
}

Tfenetre_principale::~Tfenetre_principale()
{
    // Releases the object FormCreate allocated. After "Quitter" the pointer is already null and
    // the delete does nothing; this line matters when the window is destroyed by another path.
    delete u_cotyva::fonctions_procedures;
    u_cotyva::fonctions_procedures = nullptr;
}

// Every widget gets the window, or a child of it, as parent, so Qt deletes them with it and the
// fields are never deleted by hand. The strips get no geometry here: resizeEvent gives it to them.
void Tfenetre_principale::cree_composants()
{
    Panel_titre = new QLabel(this);
    // Can only come after the label is created, since montre_titre writes into Panel_titre as well
    // as into the window caption.
    montre_titre(titre_sans_application);
    Panel_titre->setObjectName(QStringLiteral("Panel_titre"));
    Panel_titre->setAutoFillBackground(true);
    Panel_titre->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_titre->setIndent(4);
    Panel_titre->setBackgroundRole(QPalette::Button);

    barre_outils = new QFrame(this);
    barre_outils->setObjectName(QStringLiteral("barre_outils"));
    barre_outils->setAutoFillBackground(true);
    barre_outils->setBackgroundRole(QPalette::Button);
    barre_outils->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Makes one toolbar button as a child of barre_outils; place_boutons receives the position and
    // size afterwards.
    const auto cree_bouton = [&](const char *nom, const QString &texte, const QString &bulle) {
        auto *bouton = new QPushButton(texte, barre_outils);
        bouton->setObjectName(QString::fromLatin1(nom));
        bouton->setToolTip(bulle);
        // A click on a button leaves the keyboard focus where it was.
        bouton->setFocusPolicy(Qt::NoFocus);
        return bouton;
    };
    bouton_fichier = cree_bouton("bouton_fichier", QStringLiteral("&Fichier"),
                                 QStringLiteral("Créer ou ouvrir une  application"));
    bouton_configuration = cree_bouton("bouton_configuration", QStringLiteral("&Configuration"),
                                       QStringLiteral("Configuration des tables"));
    // The height is 34 - 2 = 32, which from y = 1 leaves one pixel free above and below for the
    // bar's raised frame.
    place_boutons({bouton_fichier, bouton_configuration}, QPoint(1, 1), QPoint(largeur_bouton, 0),
                  QSize(largeur_bouton, hauteur_barre_outils - 2));
    connect(bouton_fichier, &QPushButton::clicked, this, &Tfenetre_principale::bouton_fichierClick);
    connect(bouton_configuration, &QPushButton::clicked, this,
            &Tfenetre_principale::bouton_configurationClick);

    PANEL_iNFO = new QLabel(QStringLiteral("Importation en cours PATIENTEZ S.V.P. ..."), this);
    PANEL_iNFO->setObjectName(QStringLiteral("PANEL_iNFO"));
    PANEL_iNFO->setAlignment(Qt::AlignCenter);
    PANEL_iNFO->setAutoFillBackground(true);
    // The palette is copied, changed and set back, so the other colour roles stay as they were.
    // The yellow shows only because autoFillBackground is on: a plain label does not paint its
    // Window colour.
    QPalette jaune = PANEL_iNFO->palette();
    jaune.setColor(QPalette::Window, Qt::yellow);
    jaune.setColor(QPalette::WindowText, Qt::black);
    PANEL_iNFO->setPalette(jaune);
    PANEL_iNFO->hide();

    Panel_carvolan = new QLabel(QStringLiteral(" Carvolan"), this);
    Panel_carvolan->setObjectName(QStringLiteral("Panel_carvolan"));
    QFont fonte_produit(QStringLiteral("Arial"));
    fonte_produit.setPixelSize(43);
    fonte_produit.setBold(true);
    fonte_produit.setItalic(true);
    Panel_carvolan->setFont(fonte_produit);
    Panel_carvolan->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel_carvolan->setAutoFillBackground(true);
    Panel_carvolan->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_carvolan->setLineWidth(2);
    Panel_carvolan->setIndent(marge_panel_carvolan);
    QPalette couleurs_produit = Panel_carvolan->palette();
    couleurs_produit.setColor(QPalette::Window, QColor(255, 255, 204));
    couleurs_produit.setColor(QPalette::WindowText, Qt::blue);
    Panel_carvolan->setPalette(couleurs_produit);
    // As a child of Panel_carvolan, this label moves, shows and hides with it and inherits its
    // large bold italic font, which dispose_panel_carvolan relies on when it measures both texts.
    Label_utilitaires = new QLabel(QStringLiteral("(Utilitaires)"), Panel_carvolan);
    Label_utilitaires->setObjectName(QStringLiteral("Label_utilitaires"));
    QPalette rouge = Label_utilitaires->palette();
    rouge.setColor(QPalette::WindowText, Qt::red);
    Label_utilitaires->setPalette(rouge);
    // Stays hidden until showEvent has measured the fonts and placed it; shown earlier, it would
    // appear with a default size and position.
    Panel_carvolan->hide();
}

// Creates the entries of both menus, connects each to its handler and ends with the start state.
// Entries that need an open base must be switched off here, because nothing else does it before
// the first base is opened or created.
void Tfenetre_principale::cree_menus()
{
    PopupMenu_fichier = new QMenu(this);
    PopupMenu_fichier->setObjectName(QStringLiteral("PopupMenu_fichier"));
    menuitem_nouveau = ajoute_entree(PopupMenu_fichier, "menuitem_nouveau", QStringLiteral("&Nouveau ... "));
    menuitem_Ouvrir = ajoute_entree(PopupMenu_fichier, "menuitem_Ouvrir", QStringLiteral("&Ouvrir ..."));
    PopupMenu_fichier->addSeparator();
    menuitem_Supprimer = ajoute_entree(PopupMenu_fichier, "menuitem_Supprimer", QStringLiteral("&Supprimer ..."));
    PopupMenu_fichier->addSeparator();
    menuitem_extraire_commune = ajoute_entree(PopupMenu_fichier, "menuitem_extraire_commune",
                                              QStringLiteral("&Extraire une Commune saisie"));
    menuitem_ajouter_commune = ajoute_entree(PopupMenu_fichier, "menuitem_ajouter_commune",
                                             QStringLiteral("&Ajouter une Commune saisie"));
    PopupMenu_fichier->addSeparator();
    menuitem_quitter = ajoute_entree(PopupMenu_fichier, "menuitem_quitter", QStringLiteral("&Quitter"));
    connect(menuitem_nouveau, &QAction::triggered, this, &Tfenetre_principale::menuitem_nouveauClick);
    connect(menuitem_Ouvrir, &QAction::triggered, this, &Tfenetre_principale::menuitem_OuvrirClick);
    connect(menuitem_Supprimer, &QAction::triggered, this, &Tfenetre_principale::menuitem_SupprimerClick);
    connect(menuitem_quitter, &QAction::triggered, this, &Tfenetre_principale::menuitem_quitterClick);
    connect(menuitem_extraire_commune, &QAction::triggered, this,
            &Tfenetre_principale::menuitem_extraire_communeClick);
    connect(menuitem_ajouter_commune, &QAction::triggered, this,
            &Tfenetre_principale::menuitem_ajouter_communeClick);

    PopupMenu_configuration = new QMenu(this);
    PopupMenu_configuration->setObjectName(QStringLiteral("PopupMenu_configuration"));
    menuitem_import_frontieres = ajoute_entree(PopupMenu_configuration, "menuitem_import_frontieres",
                                               QStringLiteral("&Import couche Carto &Frontieres"));
    menuitem_import_routes = ajoute_entree(PopupMenu_configuration, "menuitem_import_routes",
                                           QStringLiteral("Import couche Carto &Routes"));
    menuitem_import_hydraulique = ajoute_entree(PopupMenu_configuration, "menuitem_import_hydraulique",
                                                QStringLiteral("Import couche Carto &Hydraulique"));
    menuitem_import_libre = ajoute_entree(PopupMenu_configuration, "menuitem_import_libre",
                                          QStringLiteral("Import couche libre"));
    // One table ties each import entry to its layer kind, so the four share menuitem_importClick.
    // A new layer needs a row here and a line in active_outils.
    const std::pair<QAction *, int> imports[] = {
        {menuitem_import_frontieres, type_couche::frontieres},
        {menuitem_import_routes, type_couche::routes},
        {menuitem_import_hydraulique, type_couche::hydrographie},
        {menuitem_import_libre, type_couche::libre}};
    // The kind is copied into the lambda: the table is local and gone when the entry is chosen, so
    // a reference would dangle.
    for (const auto &[entree, type] : imports)
        connect(entree, &QAction::triggered, this, [this, type = type] { menuitem_importClick(type); });

    menuitem_tables = PopupMenu_configuration->addMenu(QStringLiteral("&Tables"));
    menuitem_tables->setObjectName(QStringLiteral("menuitem_tables"));
    menuitem_maitres_ouvrages = ajoute_entree(menuitem_tables, "menuitem_maitres_ouvrages",
                                              QStringLiteral("&Maitres d'Ouvrages ..."));
    menuitem_entreprises = ajoute_entree(menuitem_tables, "menuitem_entreprises",
                                         QStringLiteral("&Entreprises ..."));
    menuitem_caracteristiques = ajoute_entree(menuitem_tables, "menuitem_caracteristiques",
                                              QStringLiteral("&Caractéristiques terrain ..."));
    connect(menuitem_maitres_ouvrages, &QAction::triggered, this,
            &Tfenetre_principale::menuitem_MaitresdOuvragesClick);
    connect(menuitem_entreprises, &QAction::triggered, this,
            &Tfenetre_principale::menuitem_EntreprisesClick);
    connect(menuitem_caracteristiques, &QAction::triggered, this,
            &Tfenetre_principale::menuitem_CaracteristiquesterrainClick);

    menuitem_Supprimer->setEnabled(false);
    menuitem_extraire_commune->setEnabled(false);
    menuitem_ajouter_commune->setEnabled(false);
    active_outils(false);
}

// Sets the globals the handlers depend on. The ini file is first sought through migre_fichier_ini
// with the Windows folder, and only when that returns false is cree_si_absent asked for one.
void Tfenetre_principale::FormCreate()
{
    using namespace u_cotyva;
    // Read once at start and absolute, so the ini path built from it stays valid if the current
    // directory changes later.
    repertoire_depart = QDir::currentPath();
    chemin_ini_programme = repertoire_depart + u'/' + cles_ini::fichier_programme.toString();
    etat_programme = programme_en_cours;
    // Owned through the global pointer: both menuitem_quitterClick and the destructor delete it,
    // and each sets it to null to prevent a second delete.
    fonctions_procedures = new t_fonctions_procedures;

    // Errors of these steps are not reported: without carvolan.ini the register reads empty.
    if (!migre_fichier_ini(chemin_ini_programme, dossier_windows()))
        (void)cree_si_absent(chemin_ini_programme);
}

// Switches only the entries of the configuration menu. The states of Supprimer, Extraire and
// Ajouter are set separately by the callers, since they do not always follow these.
void Tfenetre_principale::active_outils(bool actifs)
{
    menuitem_import_frontieres->setEnabled(actifs);
    menuitem_import_routes->setEnabled(actifs);
    menuitem_import_hydraulique->setEnabled(actifs);
    menuitem_import_libre->setEnabled(actifs);
    menuitem_tables->menuAction()->setEnabled(actifs);
}

// The strip stands for the caption the borderless window does not show; the caption itself,
// which a taskbar shows, says the same.
void Tfenetre_principale::montre_titre(const QString &titre)
{
    setWindowTitle(titre);
    Panel_titre->setText(titre);
}

// Reads u_cotyva::titre_application, so the title of the new base must be in place before the
// call. It does not touch Extraire, which both callers have switched off beforehand.
void Tfenetre_principale::montre_application_creee()
{
    montre_titre(prefixe_titre_application + u_cotyva::titre_application);
    active_outils(true);
    menuitem_Supprimer->setEnabled(true);
    menuitem_ajouter_commune->setEnabled(true);
}

// Differs from montre_application_creee only by switching Extraire on; it is the one place where
// that entry becomes available.
void Tfenetre_principale::montre_application_ouverte()
{
    montre_titre(prefixe_titre_application + u_cotyva::titre_application);
    active_outils(true);
    menuitem_Supprimer->setEnabled(true);
    menuitem_extraire_commune->setEnabled(true);
    menuitem_ajouter_commune->setEnabled(true);
}

// Leaves Extraire and Ajouter alone because menuitem_SupprimerClick has already switched them off.
// Calling it again for a second removed entry changes nothing more.
void Tfenetre_principale::montre_application_supprimee()
{
    montre_titre(prefixe_titre_application);
    active_outils(false);
    menuitem_Supprimer->setEnabled(false);
}

void Tfenetre_principale::bouton_fichierClick()
{
    // popup wants screen coordinates, hence mapToGlobal. The y is 18 + 34 - 2 = 50, so the menu
    // overlaps the bar's last two pixels and leaves no gap. The call returns at once; the choice
    // arrives later through the entry's signal.
    PopupMenu_fichier->popup(mapToGlobal(QPoint(1, hauteur_titre + hauteur_barre_outils - 2)));
}

void Tfenetre_principale::bouton_configurationClick()
{
    // The x is read from the button itself, not computed from largeur_bouton, so the menu stays
    // under it if the layout changes.
    const int x = bouton_configuration->mapTo(this, QPoint(0, 0)).x();
    PopupMenu_configuration->popup(mapToGlobal(QPoint(x, hauteur_titre + hauteur_barre_outils - 2)));
}

// A cancelled dialog leaves the title and the other entries unchanged, while Extraire stays off
// until a base is opened.
void Tfenetre_principale::menuitem_nouveauClick()
{
    menuitem_extraire_commune->setEnabled(false);
    Tdialogue_nouveau dialogue_nouveau(this);
    if (dialogue_nouveau.exec() != QDialog::Accepted)
        return;
    montre_application_creee();
    // Yes hands the new base to accepte_concatenation; No goes straight to the communes table, so
    // that the user can fill it in.
    if (boites::question(nouvelle_application::question_concatenation)) {
        // The returned optional holds the error text, and an empty one means success. The other
        // model calls in these handlers follow the same convention.
        if (const std::optional<QString> echec =
                nouvelle_application::accepte_concatenation(u_carvodex::chemin_configur))
            boites::erreur(*echec);
    } else {
        menuitem_MaitresdOuvragesClick();
    }
}

// Common path of the reference table entries: refresh the ini path, prepare the file if needed,
// edit in a dialog, write on OK. The kind travels as an int because the header does not know
// genre_table; callers must pass a value converted from that enum.
void Tfenetre_principale::ouvre_table(int genre)
{
    using namespace tables_reference;
    const auto g = static_cast<genre_table>(genre);
    // Recomputed on each call, because another base may have been opened or created since the last
    // table was edited.
    u_carvodex::chemin_configur = chemin_configur_courant();
    const QString &configur = u_carvodex::chemin_configur;
    // The companies table alone needs ecrit_entreprise_vide to succeed before the dialog is built;
    // on an error no dialog opens.
    if (g == genre_table::entreprises) {
        if (const std::optional<QString> echec = ecrit_entreprise_vide(configur)) {
            boites::erreur(*echec);
            return;
        }
    }
    Tdialogue_tables dialogue_tables(g, configur, this);
    // Stays 0 when the dialog is cancelled, so for the communes both a cancel and an OK that
    // writes no row end in the warning below. A failed write returns earlier and shows only its
    // own error.
    int ecrites = 0;
    if (dialogue_tables.exec() == QDialog::Accepted) {
        if (const std::optional<QString> echec = ecrit(configur, dialogue_tables.grille(), ecrites)) {
            boites::erreur(*echec);
            return;
        }
    }
    if (g == genre_table::communes && ecrites == 0)
        boites::avertissement(message_codification_obligatoire);
}

void Tfenetre_principale::menuitem_MaitresdOuvragesClick()
{
    // This entry edits the communes kind, despite its caption. menuitem_nouveauClick also calls it
    // for a new base.
    ouvre_table(int(tables_reference::genre_table::communes));
}

void Tfenetre_principale::menuitem_EntreprisesClick()
{
    ouvre_table(int(tables_reference::genre_table::entreprises));
}

void Tfenetre_principale::menuitem_CaracteristiquesterrainClick()
{
    // Refreshed before the callback runs, so that the window it opens can rely on the path of the
    // open base.
    u_carvodex::chemin_configur = chemin_configur_courant();
    if (montre_caracteristiques)
        montre_caracteristiques();
}

// Creates a new base from one commune of the open one. The commune is chosen and its data read
// first, then the new base is described in a dialog, then extrait does the work; the globals move
// to the new base only at the very end, so leaving early keeps the old one open.
void Tfenetre_principale::menuitem_extraire_communeClick()
{
    using namespace extraction_commune;
    const source ancienne{
        chemins::resout(u_cotyva::chemin_application, u_cotyva::annee_saisie) + u'/',
        chemin_configur_courant(), u_cotyva::titre_application};
    const std::vector<commune> liste = communes(fichier_ini(ancienne.chemin_configur));
    QStringList noms;
    for (const commune &c : liste)
        noms << c.nom;
    Tdialogue_liste_communes dialogue_liste_communes(noms, this);
    // The list is shown even when it has no commune, but then OK leads no further than Cancel.
    if (dialogue_liste_communes.exec() != QDialog::Accepted || noms.isEmpty())
        return;
    const QString nom = dialogue_liste_communes.choisie();
    // A name for which code_commune finds nothing goes on with an empty code; the extraction is
    // not stopped.
    const commune choisie{nom, code_commune(liste, nom).value_or(QString())};

    // Read before the new base is asked for, so a read error ends here with nothing created and
    // Extraire still on.
    sections_commune lues;
    std::optional<QString> erreur;
    {
        // The inner block ends this object's life before the error box can open.
        const sablier_programme sablier;
        erreur = lit_sections_commune(ancienne.dossier_annee, choisie, lues);
    }
    if (erreur) {
        boites::erreur(*erreur);
        return;
    }

    menuitem_extraire_commune->setEnabled(false);
    Tdialogue_nouveau dialogue_nouveau(this);
    dialogue_nouveau.pour_extraction(nom);
    boites::information(message_annonce(nom));
    // The second test guards the dereference below: an accepted dialog without a request also ends
    // the extraction.
    if (dialogue_nouveau.exec() != QDialog::Accepted || !dialogue_nouveau.demande_acceptee())
        return;
    const nouvelle_application::demande demande = *dialogue_nouveau.demande_acceptee();
    const sablier_programme sablier;
    const resultat r = extrait(u_cotyva::chemin_ini_programme, ancienne, choisie, lues, demande,
                               annee_courante(),
                               [](const QString &message) { boites::information(message); });
    // A refusal leaves the globals as they were. When refuse is empty the lines below read creee
    // directly, so extrait has to fill one or the other.
    if (r.refuse) {
        montre_refus(*r.refuse);
        return;
    }
    // These globals change together: a partial update would mix the folder of one base with the
    // title or year of another. They precede montre_application_creee, which displays the title.
    u_carvodex::dossier_nouvelle_application = nouvelle_application::dossier_demande(demande);
    u_carvodex::chemin_configur = r.creee->chemin_configur;
    u_cotyva::chemin_application = r.creee->chemin_application;
    u_cotyva::titre_application = r.creee->titre;
    u_cotyva::annee_saisie = r.creee->annee;
    montre_application_creee();
}

void Tfenetre_principale::menuitem_ajouter_communeClick()
{
    boites::information(extraction_commune::message_ajout_indisponible);
}

// Sets no global itself, so titre_application must already be that of the chosen base when the
// dialog returns Accepted.
void Tfenetre_principale::menuitem_OuvrirClick()
{
    Tdialogue_fichiers dialogue_fichiers(this);
    if (dialogue_fichiers.exec() == QDialog::Accepted)
        montre_application_ouverte();
}

// Extraire and Ajouter go off even if the user then answers No to every question; opening a base
// switches both on again.
void Tfenetre_principale::menuitem_SupprimerClick()
{
    menuitem_extraire_commune->setEnabled(false);
    menuitem_ajouter_commune->setEnabled(false);
    // The two parts are joined without a separator, so one must already be there.
    u_carvodex::chemin_configur = u_cotyva::chemin_application + cles_ini::fichier_base.toString();
    // The entries are gathered before the first removal, so the loop does not walk the register
    // while supprime changes it.
    const auto inscriptions = suppression_application::inscriptions_du_dossier(
        u_cotyva::chemin_ini_programme, u_cotyva::chemin_application);
    // Each entry is handled on its own. With three entries answered No, Yes with an error, and
    // Yes, only the third updates the window, and the error of the second does not stop the loop.
    for (const application_inscrite &a : inscriptions) {
        if (!boites::question(suppression_application::question(a.titre)))
            continue;
        if (const std::optional<QString> echec =
                suppression_application::supprime(u_cotyva::chemin_ini_programme, a)) {
            boites::erreur(*echec);
            continue;
        }
        montre_application_supprimee();
    }
}

void Tfenetre_principale::menuitem_quitterClick()
{
    // Must precede close(): closeEvent runs inside that call and ignores the request in any other
    // state.
    u_cotyva::etat_programme = u_cotyva::programme_en_fermeture;
    delete u_cotyva::fonctions_procedures;
    u_cotyva::fonctions_procedures = nullptr;
    close();
}

// The test is required, because calling an empty std::function throws std::bad_function_call.
void Tfenetre_principale::menuitem_importClick(int type_couche)
{
    if (importe_couche)
        importe_couche(type_couche);
}

void Tfenetre_principale::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    // The last argument grows with the height: 1080 gives 1080 / 60 + 1 = 19, and 768 gives 13.8,
    // rounded to 14. Dividing by 60.0 keeps the fraction for the rounding, and the + 1 keeps the
    // result at 1 or more in a very low window.
    dessine_degrade(peintre, width(), height(), int(nombres::arrondi(height() / 60.0 + 1)));
}

// Stacks the three strips over the full width, PANEL_iNFO at y = 52. Panel_carvolan is only
// centred again: its size depends on the fonts, not on the window.
void Tfenetre_principale::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    Panel_titre->setGeometry(0, 0, width(), hauteur_titre);
    barre_outils->setGeometry(0, hauteur_titre, width(), hauteur_barre_outils);
    PANEL_iNFO->setGeometry(0, hauteur_titre + hauteur_barre_outils, width(), 24);
    centre_panel_carvolan();
}

// Sized from the fonts as they are when shown (whatever the system puts in place of Arial),
// so that the red label always sits inside the panel, on the name's baseline.
void Tfenetre_principale::dispose_panel_carvolan()
{
    // Polishing applies the style's settings, which may change the font. Measured before it, the
    // texts could turn out wider than the space reserved.
    Panel_carvolan->ensurePolished();
    Label_utilitaires->ensurePolished();
    const QFontMetrics nom(Panel_carvolan->font());
    const QFontMetrics suite(Label_utilitaires->font());
    const QSize taille_suite = Label_utilitaires->sizeHint();
    const int cadre = Panel_carvolan->frameWidth();
    const int largeur_nom = nom.horizontalAdvance(Panel_carvolan->text());
    const int hauteur_texte = std::max(nom.height(), taille_suite.height());
    // With the line width of 2 set in cree_composants, the width is the two texts plus 4 + 14 + 16
    // + 14 = 48 pixels, and the height is the taller text plus 2 * (2 + 14) = 32.
    Panel_carvolan->resize(2 * cadre + marge_panel_carvolan + largeur_nom + ecart_utilitaires
                               + taille_suite.width() + marge_panel_carvolan,
                           2 * (cadre + marge_panel_carvolan) + hauteur_texte);
    // The name is centred vertically in the panel; the label's text is centred in its own
    // height.
    const int ligne_de_base = (Panel_carvolan->height() - nom.height()) / 2 + nom.ascent();
    // The top is found by working back from the baseline. If both fonts are 50 high with an ascent
    // of 40 and the label is 50 high, the panel is 82 high, the baseline lies at 16 + 40 = 56 and
    // the label starts at 56 - 0 - 40 = 16.
    Label_utilitaires->setGeometry(cadre + marge_panel_carvolan + largeur_nom + ecart_utilitaires,
                                   ligne_de_base - (taille_suite.height() - suite.height()) / 2
                                       - suite.ascent(),
                                   taille_suite.width(), taille_suite.height());
}

void Tfenetre_principale::centre_panel_carvolan()
{
    Panel_carvolan->move(width() / 2 - Panel_carvolan->width() / 2,
                         height() / 2 - Panel_carvolan->height() / 2);
}

// The order counts: occupe_ecran settles the window size, dispose_panel_carvolan the panel size,
// and centring needs both. The panel becomes visible last, already in place. All of it is repeated
// at each show.
void Tfenetre_principale::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    occupe_ecran(*this);
    dispose_panel_carvolan();
    centre_panel_carvolan();
    Panel_carvolan->show();
}

// A close request from the system, such as Alt+F4, is therefore ignored until
// menuitem_quitterClick has changed the state.
void Tfenetre_principale::closeEvent(QCloseEvent *evenement)
{
    // Only "Quitter" ends the program.
    if (u_cotyva::etat_programme == u_cotyva::programme_en_fermeture)
        evenement->accept();
    else
        evenement->ignore();
}

} // namespace carvodex
