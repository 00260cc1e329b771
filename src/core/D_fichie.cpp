/*
 * Lets the user choose an application and a year, then loads that base and draws its maps.
 * Choosing an application sets the shared base folder in u_cotyva at once and refills the year
 * list from it, before OK is pressed. OK sets the remaining shared state, reads the configuration,
 * loads the data and draws, in that order. A missing map frame or a failed load ends in
 * abandonne_ouverture, which empties the lists and rejects the dialog. Lesser failures are shown
 * and the opening goes on.
 */
#include "D_fichie.h"

#include "base/fichiers_couches.h"
#include "core/F_super.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/d_liste_applications.h"
#include "core/d_repare.h"
#include "core/fenetre_principale.h"
#include "core/ouverture_base.h"
#include "core/registre_applications.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "platform/horloge.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <utility>

// The main window may be null; the code that uses its gauge or title tests for that.
Tdialogue_fichiers::Tdialogue_fichiers(t_fenetre_principale *principale)
    : QDialog(principale), principale_(principale)
{
    setObjectName(QStringLiteral("dialogue_fichiers"));
    setWindowTitle(QStringLiteral("Ouvrir application"));

    Liste_applications = new QListWidget(this);
    Liste_applications->setObjectName(QStringLiteral("Liste_applications"));
    Liste_applications->setMinimumWidth(260);

    Label_annees = new QLabel(QStringLiteral("ANNEES"), this);
    Label_annees->setObjectName(QStringLiteral("Label_annees"));
    Label_annees->setAlignment(Qt::AlignCenter);
    Label_annees->setFixedHeight(20);
    // A label does not paint its Window colour by default, so the yellow set below would not show
    // without this.
    Label_annees->setAutoFillBackground(true);
    QPalette jaune = Label_annees->palette();
    jaune.setColor(QPalette::Window, Qt::yellow);
    jaune.setColor(QPalette::WindowText, Qt::black);
    Label_annees->setPalette(jaune);

    Liste_annees = new QListWidget(this);
    Liste_annees->setObjectName(QStringLiteral("Liste_annees"));
    Liste_annees->setMaximumWidth(120);

    Panel_image = new panneau_departement(this);
    Image_departement = Panel_image->Image_departement;

    Bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    Bouton_ok->setObjectName(QStringLiteral("Bouton_ok"));
    // OK stays off until Liste_applicationsClick finds at least one year for the chosen
    // application.
    Bouton_ok->setEnabled(false);
    Bouton_ok->setDefault(true);
    Button_completer_la_lste = new QPushButton(QStringLiteral("Compléter la liste ..."), this);
    Button_completer_la_lste->setObjectName(QStringLiteral("Button_completer_la_lste"));

    auto *grille = new QGridLayout(this);
    grille->addWidget(Liste_applications, 0, 0, 2, 1);
    grille->addWidget(Label_annees, 0, 1);
    grille->addWidget(Liste_annees, 1, 1, 2, 1);
    grille->addWidget(Panel_image, 2, 0, Qt::AlignCenter);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(Button_completer_la_lste);
    boutons->addStretch();
    boutons->addWidget(Bouton_ok);
    grille->addLayout(boutons, 3, 0, 1, 2);
    grille->setRowStretch(1, 1);

    // On a choice only: the list's focus alone makes its first line current without
    // selecting it.
    connect(Liste_applications, &QListWidget::itemSelectionChanged, this, [this] {
        if (!Liste_applications->selectedItems().isEmpty())
            Liste_applicationsClick();
    });
    connect(Bouton_ok, &QPushButton::clicked, this, &Tdialogue_fichiers::Bouton_okClick);
    connect(Button_completer_la_lste, &QPushButton::clicked, this,
            &Tdialogue_fichiers::Button_completer_la_lsteClick);

    // Filled last, once the widgets and connections exist. Adding lines selects none of them, so
    // no application is opened by it.
    FormCreate();
}

void Tdialogue_fichiers::FormCreate()
{
    Liste_applications->addItems(
        titres_applications(applications_inscrites(u_cotyva::chemin_ini_programme)));
}

void Tdialogue_fichiers::showEvent(QShowEvent *evenement)
{
    QDialog::showEvent(evenement);
    // The index is a row of this list as it stood at the last OK; one outside the present list
    // leaves the selection alone.
    const int index = u_cotyva::index_application;
    if (index < 0 || index >= Liste_applications->count())
        return;
    {
        // Without the blocker, a changed selection would run the click handler through the signal
        // and again below, asking twice about a new year. The explicit call also covers a row that
        // was already current, where no signal would come.
        const QSignalBlocker silence(Liste_applications);
        Liste_applications->setCurrentRow(index);
    }
    Liste_applicationsClick();
}

void Tdialogue_fichiers::Liste_applicationsClick()
{
    const QListWidgetItem *ligne = Liste_applications->currentItem();
    if (!ligne)
        return;
    const QString titre = ligne->text();
    const std::optional<choix_base> choix = lit_choix_base(u_cotyva::chemin_ini_programme, titre);
    if (!choix)
        return;
    // Must come before ajuste_liste_annees, which lists the years of this shared folder.
    u_cotyva::chemin_application = choix->dossier;
    ajuste_liste_annees();
    Panel_image->montre(choix->image_departement);

    // An application without years stays selected, but OK is switched off so that it cannot be
    // opened.
    if (Liste_annees->count() == 0) {
        boites::erreur(texte_ouverture_impossible);
        Bouton_ok->setEnabled(false);
        return;
    }
    Bouton_ok->setEnabled(true);
    // The years come from the ini choice and today's date decides whether one is proposed.
    // Declining keeps the list as it is, with OK usable.
    const std::optional<QString> annee = annee_a_creer(choix->annees, horloge::aujourd_hui());
    if (!annee || !boites::question(question_creation_annee))
        return;
    if (const std::optional<QString> echec = cree_annee(u_cotyva::chemin_application, titre, *annee)) {
        boites::information(*echec);
        return;
    }
    // Runs the whole choice again so that the years are read afresh. The repetition ends when no
    // year is proposed, the user declines or a creation fails.
    Liste_applicationsClick();
}

void Tdialogue_fichiers::ajuste_liste_annees()
{
    Liste_annees->clear();
    Liste_annees->addItems(liste_annees(u_cotyva::chemin_application));
    // The last line is preselected, so OK can be pressed at once. An empty list leaves no current
    // line, and Bouton_okClick then returns without effect.
    if (Liste_annees->count() > 0)
        Liste_annees->setCurrentRow(Liste_annees->count() - 1);
}

void Tdialogue_fichiers::Bouton_okClick()
{
    using namespace u_cotyva;
    const QListWidgetItem *application = Liste_applications->currentItem();
    const QListWidgetItem *annee = Liste_annees->currentItem();
    if (!application || !annee)
        return;
    type_requete = -1;
    index_application = Liste_applications->currentRow();
    // Hidden before the slow work; the result is set later by done(), which both the success and
    // the abandon paths call.
    hide();
    // Set before the configuration is read, since that call receives only the application's title
    // and not the year.
    annee_courante = annee->text();

    const configuration_ouverte configuration = charge_configuration_ouverture(application->text());
    titre_application_ = configuration.titre;
    // Warnings and a failed write are only shown; the missing frame tested further down is what
    // stops the opening.
    for (const QString &avertissement : configuration.avertissements)
        boites::avertissement(avertissement);
    if (configuration.erreur_ecriture)
        boites::erreur(*configuration.erreur_ecriture);
    // This hook may be unset, as may the one near the end, so each is tested before the call.
    if (desactive_bouton_carte_web)
        desactive_bouton_carte_web();

    if (configuration.cadre_absent) {
        boites::erreur(texte_ouverture_impossible);
        abandonne_ouverture();
        return;
    }
    // maxix and maxiy are already the full sizes (lit_cadre_carte doubles configur.ini's
    // halves). The queries window's scroll ranges are set from them here once that window exists.
    if (const std::optional<QString> echec = cree_dossier_leves_gps())
        boites::erreur(*echec);

    bool charge = false;
    {
        // The inner block limits the wait cursor to loading and drawing; it is gone before the
        // opening is abandoned or the title shown.
        const sablier_programme attente;
        charge = charge_en_memoire();
        // Drawn only after a full load, as a failed one may leave the lists partly filled.
        if (charge)
            dessine_cartes();
    }
    if (!charge) {
        abandonne_ouverture();
        return;
    }
    // The entry tablet's firm list is filled here once the tablet exists.

    if (principale_)
        principale_->montre_application_ouverte(texte_titre_application(titre_application_, annee_courante),
                                                saisie_possible(annee_courante, annee_saisie));
    if (desactive_sauvegarde_carte_web)
        desactive_sauvegarde_carte_web();
    done(QDialog::Accepted);
}

// Loads in steps and returns false at the first one the base cannot do without; the caller then
// abandons the opening. Layers and sections come first because the next step works on the sections
// read here.
bool Tdialogue_fichiers::charge_en_memoire()
{
    QStringList avertissements;
    const auto montre_avertissements = [&avertissements] {
        // The exchange empties the list while showing it, so the second call shows only the
        // warnings added since the first.
        for (const QString &avertissement : std::exchange(avertissements, {}))
            boites::avertissement(avertissement);
    };
    jauge_progression *jauge = principale_ ? principale_->ma_gauge : nullptr;
    // Left empty when there is no gauge and passed on as it is.
    progression_chargement progression;
    if (jauge) {
        jauge->montre_progression(0, 0);
        jauge->show();
        progression = [jauge](qint64 fait, qint64 total) { jauge->montre_progression(fait, total); };
    }
    // The layers and the sections are read side by side; what they tell is shown as if the
    // layers had been read first.
    const chargement_ouverture lus = memorise_couches_et_sections(progression);
    // Hidden before the error test, so that the gauge does not stay on screen behind a failure.
    if (jauge)
        jauge->hide();
    if (lus.erreur_couches) {
        boites::erreur(*lus.erreur_couches);
        return false;
    }
    avertissements = lus.avertissements_couches;
    montre_avertissements();

    QWidget *proprietaire = principale_ ? static_cast<QWidget *>(principale_) : this;
    const suite_chargement suite = suite_memorise_dessin_gps(proprietaire, lus.sections);
    if (suite == suite_chargement::arret_programme)
        arrete_programme();
    if (suite == suite_chargement::echec)
        return false;

    // A symbol font that cannot be written is reported and loading goes on, whereas a failure on
    // the text drawings just below refuses the base.
    if (const std::optional<QString> echec = ecrit_fonte_symboles(chemin_configur_courant()))
        boites::erreur(*echec);
    if (const std::optional<QString> echec = memorise_dessin_texte(1, nombre_types_habillage, &avertissements)) {
        boites::erreur(*echec);
        return false;
    }
    montre_avertissements();
    return true;
}

void Tdialogue_fichiers::abandonne_ouverture()
{
    // Part of the lists may already come from the refused base, the rest from the one open
    // before: neither may be shown under any title.
    vide_listes_base();
    u_cotyva::image_carto = QImage();
    if (fenetre_super_zoom) {
        // Refilled after vide_listes_base, so the sheet list reflects the emptied lists. The
        // visible list and the chosen section are reset too, leaving the zoom window with no
        // section of the old base.
        fenetre_super_zoom->remplit_liste_feuilles();
        fenetre_super_zoom->liste_visible.clear();
        fenetre_super_zoom->section_choisie = nullptr;
        // Filling changes only the bitmap; update() is what asks for the repaint.
        fenetre_super_zoom->Image_zoom->bitmap.fill(Qt::white);
        fenetre_super_zoom->Image_zoom->update();
    }
    if (principale_)
        principale_->montre_sans_application();
    done(QDialog::Rejected);
}

void Tdialogue_fichiers::dessine_cartes()
{
    // The middle of the general map, in its pixels.
    const std::int32_t cx = u_cotyva::maxix / 2;
    // Whole division, so an odd size rounds down: a height of 3001 gives 1500.
    const std::int32_t cy = u_cotyva::maxiy / 2;
    // The general map first: it needs no index, while the zoom map waits for the indexes
    // the loader builds in the background.
    dessine_carte_generale();
    if (fenetre_super_zoom) {
        // The zoom window is first set up around the middle, then its visible sections are chosen
        // around the same point. Row -1 leaves no sheet current in its list.
        fenetre_super_zoom->initialise_ouverture(cx, cy);
        fenetre_super_zoom->selection_sections_visibles(cx, cy);
        fenetre_super_zoom->ListBox_nom_feuille->setCurrentRow(-1);
    }
}

void Tdialogue_fichiers::Button_completer_la_lsteClick()
{
    // The dialog receives the list widget itself, so whatever it changes there shows here
    // directly; its result is not used.
    dialogue_liste_applications dialogue(Liste_applications, this);
    dialogue.exec();
}
