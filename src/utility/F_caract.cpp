/*
 * Builds a replica of the entry tablet once, in the constructor, then refreshes the same widgets
 * from etat_ whenever the configuration changes. FormShow stores the configuration path and the
 * year, recharge reads them into etat_, and applique copies etat_ onto the widgets. The handlers
 * that change something open a dialog or take the tick, hand the answer and etat_ to a write
 * function, and end in signale. Rows and buttons are known by their rank, so the widget arrays,
 * etat_.tablette and the layout tables must keep the same order. FormShow has to run before a
 * handler is used, since the handlers rely on chemin_configur_.
 */
#include "F_caract.h"

#include "platform/boites.h"
#include "platform/fichier_ini.h"
#include "platform/programme_qt.h"
#include "utility/D_bouton.h"
#include "utility/D_etatac.h"
#include "utility/D_option.h"
#include "utility/dialogues_configuration.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace carvodex {

namespace {

using namespace caracteristiques_terrain;

// Together with the 8 pixel gap in resizeEvent, these put the top of the tablet at 18 + 34 + 8 =
// 60.
constexpr int hauteur_titre = 18;
constexpr int hauteur_barre_outils = 34;
// The replica's rows are wider than the tablet's: their configuration button sits at the
// right end.
constexpr int largeur_ligne = 428;
// The button ends at 376 + 48 = 424, inside the 428 pixel row. Whatever is added to a row must
// stop before 376.
constexpr int gauche_parametrage = 376;
constexpr int largeur_parametrage = 48;
constexpr int hauteur_bouton = 27;
// The first is the tablet's offset in the window, the second the margin inside the tablet on both
// sides of the rows. They are equal but independent: only the second enters the tablet's width.
constexpr int gauche_tablette = 8;
constexpr int marge_tablette = 8;
// Dependency rows: the caption between the left and right buttons.
constexpr int gauche_libelle_dependance = 152;
constexpr int largeur_libelle_dependance = 63;
// Width row: its four fixed buttons after the caption, then the width field.
constexpr int gauche_largeur = 85;
constexpr int pas_largeur = 45;

const QString bulle_parametrage = QStringLiteral("Paramétrage de la ligne en cours");
const QString bulle_accotement = QStringLiteral("Paramétrage pour accotement");

// True for every block other than the roadway, so the column rows count too. cree_ligne therefore
// tests for columns first, while applique relies on this to hide them along with the dependencies.
bool bloc_dependances(int rang)
{
    return lignes_tablette()[std::size_t(rang)].bloc != bloc_tablette::chaussee;
}

// Tops of the rows when every row is shown: the replica shows them all.
configuration_tablette disposition_complete()
{
    // Starts from the initial configuration and not from the base's, so the panels' places do not
    // depend on which rows a base uses. applique shows or hides panels but never moves them.
    configuration_tablette t = configuration_tablette_initiale();
    for (etat_ligne_tablette &l : t.lignes)
        l.visible = true;
    empile_lignes(t);
    return t;
}

// The background tile, 8 x 8: a pale canvas weave.
QImage tuile_toile()
{
    QImage tuile(8, 8, QImage::Format_RGB32);
    tuile.fill(QColor(236, 233, 216));
    // 3 and 5 share no factor with 8, so each series touches every row and column once: k = 3
    // darkens (3, 1) and lightens (7, 3). The series meet at (0, 0) and (4, 4), where the light
    // pixel, set second, wins.
    for (int k = 0; k < 8; ++k) {
        tuile.setPixelColor(k, (k * 3) % 8, QColor(214, 208, 184));
        tuile.setPixelColor((k * 5) % 8, k, QColor(245, 243, 232));
    }
    return tuile;
}

} // namespace

// Qt::Window keeps this a separate window even with a parent, which still owns it. Nothing is
// loaded here: the row captions and the value buttons have no text, and the buttons no geometry,
// until the first recharge.
Tfenetre_caracteristiques::Tfenetre_caracteristiques(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fenetre_caracteristiques"));
    setWindowTitle(titre_fenetre);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(11);
    fonte.setBold(true);
    setFont(fonte);
    toile_de_fond = tuile_toile();
    cree_composants();
}

// The order follows ownership: the tablet before its row panels, and the panels before the buttons
// placed in them. Every widget has a Qt parent that deletes it, so the pointers kept in the
// members must not be deleted by hand.
void Tfenetre_caracteristiques::cree_composants()
{
    Panel_titre = new QLabel(titre_fenetre, this);
    Panel_titre->setObjectName(QStringLiteral("Panel_titre"));
    // Without its own background the label would let the window's canvas pattern show through.
    Panel_titre->setAutoFillBackground(true);
    Panel_titre->setBackgroundRole(QPalette::Button);
    Panel_titre->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_titre->setIndent(4);

    barre_outils = new QFrame(this);
    barre_outils->setObjectName(QStringLiteral("barre_outils"));
    barre_outils->setAutoFillBackground(true);
    barre_outils->setBackgroundRole(QPalette::Button);
    barre_outils->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bouton_modele = new QPushButton(QStringLiteral("Modèle"), barre_outils);
    bouton_modele->setObjectName(QStringLiteral("bouton_modele"));
    bouton_modele->setToolTip(QStringLiteral("Récupère un modèle de configuration"));
    bouton_modele->setGeometry(1, 1, 100, hauteur_barre_outils - 2);
    bouton_quitter = new QPushButton(QStringLiteral("Quitter"), barre_outils);
    bouton_quitter->setObjectName(QStringLiteral("bouton_quitter"));
    bouton_quitter->setToolTip(QStringLiteral("Quitte l'application"));
    bouton_quitter->setGeometry(101, 1, 100, hauteur_barre_outils - 2);
    CheckBox_ignorer_dependances = new QCheckBox(QStringLiteral("Ignorer les dépendances"), barre_outils);
    CheckBox_ignorer_dependances->setObjectName(QStringLiteral("CheckBox_ignorer_dependances"));
    CheckBox_ignorer_dependances->setGeometry(216, 1, 220, hauteur_barre_outils - 2);
    connect(bouton_modele, &QPushButton::clicked, this, &Tfenetre_caracteristiques::Bouton_modele_iniClick);
    connect(bouton_quitter, &QPushButton::clicked, this, &QWidget::hide);
    // Uses clicked and not toggled: applique calls setChecked, which emits toggled, and a mere
    // refresh would then write the configuration again.
    connect(CheckBox_ignorer_dependances, &QCheckBox::clicked, this,
            &Tfenetre_caracteristiques::CheckBox_ignorer_dependancesClick);

    tablette = new QFrame(this);
    tablette->setObjectName(QStringLiteral("tablette"));
    tablette->setAutoFillBackground(true);
    tablette->setFrameStyle(QFrame::Panel | QFrame::Raised);
    const configuration_tablette disposition = disposition_complete();
    for (int rang = 0; rang < nombre_lignes_tablette; ++rang)
        cree_ligne(rang, disposition.lignes[rang].haut);
    tablette->resize(largeur_ligne + 2 * marge_tablette, disposition.hauteur);

    const int haut_colonnes = disposition.lignes[rang_ligne::colonne_gauche].haut;
    Bevel_liaison = new QFrame(tablette);
    Bevel_liaison->setObjectName(QStringLiteral("Bevel_liaison"));
    Bevel_liaison->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // The line starts 12 pixels above the columns and is 4 high, which leaves 8 pixels clear below
    // it.
    Bevel_liaison->setGeometry(marge_tablette, haut_colonnes - 12, largeur_ligne, 4);

    const auto &modeles = boutons_tablette();
    // Only the parent, name and handler are fixed here. Text, tooltip, geometry and visibility
    // come from applique, because they depend on the loaded state.
    for (int i = 0; i < nombre_boutons_tablette; ++i) {
        const bouton_tablette &b = modeles[std::size_t(i)];
        auto *bouton = new QPushButton(panneaux[std::size_t(b.ligne)]);
        bouton->setObjectName(b.nom.toString());
        bouton->setFocusPolicy(Qt::NoFocus);
        // Whether a button can be relabelled is decided by its row. Renamable ones capture their
        // own index by value, which bouton_noyau_souple_clic needs to find the entry; the others
        // share one handler that only shows a message.
        const renommage r = lignes_tablette()[std::size_t(b.ligne)].renommable;
        if (r == renommage::oui)
            connect(bouton, &QPushButton::clicked, this, [this, i] { bouton_noyau_souple_clic(i); });
        else
            connect(bouton, &QPushButton::clicked, this, &Tfenetre_caracteristiques::bouton_noyau_dur_clic);
        boutons[std::size_t(i)] = bouton;
    }

    // These buttons are kept apart from boutons, so applique leaves them alone and their geometry
    // is set here for good. They start at 85, 130, 175 and 220; the loop ends with gauche at 265,
    // so the field runs from 269 to 329, short of the configuration button's place at 376.
    QFrame *largeur = panneaux[rang_ligne::largeur];
    int gauche = gauche_largeur;
    for (const char *texte : {"+", "-", ".+", ".-"}) {
        auto *bouton = new QPushButton(QString::fromLatin1(texte), largeur);
        bouton->setGeometry(gauche, 0, pas_largeur, hauteur_bouton);
        bouton->setFocusPolicy(Qt::NoFocus);
        connect(bouton, &QPushButton::clicked, this, &Tfenetre_caracteristiques::bouton_noyau_dur_clic);
        boutons_largeur.push_back(bouton);
        gauche += pas_largeur;
    }
    auto *champ_largeur = new QLineEdit(QStringLiteral("0.00"), largeur);
    champ_largeur->setObjectName(QStringLiteral("Edit_largeur"));
    champ_largeur->setReadOnly(true);
    champ_largeur->setGeometry(gauche + 4, 2, 60, hauteur_bouton - 4);
}

// Needs tablette to exist. Column rows keep the width of the layout table and have no frame, while
// the others are stretched to largeur_ligne to make room for the configuration button.
void Tfenetre_caracteristiques::cree_ligne(int rang, int haut)
{
    const ligne_tablette &l = lignes_tablette()[std::size_t(rang)];
    const bool colonne = l.bloc == bloc_tablette::colonnes;
    auto *panneau = new QFrame(tablette);
    panneau->setObjectName(l.nom.toString());
    if (colonne) {
        panneau->setGeometry(l.gauche, haut, l.largeur, l.hauteur);
    } else {
        panneau->setGeometry(l.gauche, haut, largeur_ligne, l.hauteur);
        panneau->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    panneaux[std::size_t(rang)] = panneau;

    auto *libelle = new QLabel(panneau);
    libelle->setObjectName(QStringLiteral("libelle_") + l.nom.toString());
    // The column test must come first, because bloc_dependances is also true for columns. A
    // column's caption fills its panel, a dependency caption sits between the two groups of
    // buttons, and a roadway caption stays left of gauche_largeur, ending at 2 + 81 = 83.
    if (colonne)
        libelle->setGeometry(0, 0, l.largeur, l.hauteur);
    else if (bloc_dependances(rang))
        libelle->setGeometry(gauche_libelle_dependance, 0, largeur_libelle_dependance, hauteur_bouton);
    else
        libelle->setGeometry(2, 0, gauche_largeur - 4, hauteur_bouton);
    libelle->setAlignment(colonne || bloc_dependances(rang) ? Qt::AlignCenter
                                                            : Qt::AlignLeft | Qt::AlignVCenter);
    libelles_lignes[std::size_t(rang)] = libelle;

    // This row has its own dialog, so it is handled before the general case and its entry in
    // boutons_parametrage stays null.
    if (rang == rang_ligne::etat_accotement) {
        bouton_config_etat_accotement = new QPushButton(QStringLiteral("..."), panneau);
        bouton_config_etat_accotement->setObjectName(QStringLiteral("bouton_config_etat_accotement"));
        bouton_config_etat_accotement->setToolTip(bulle_accotement);
        bouton_config_etat_accotement->setGeometry(gauche_parametrage, 0, largeur_parametrage, hauteur_bouton);
        connect(bouton_config_etat_accotement, &QPushButton::clicked, this,
                &Tfenetre_caracteristiques::bouton_config_etat_accotementClick);
    } else if (parametrage(rang).bouton) {
        auto *bouton = new QPushButton(QStringLiteral("..."), panneau);
        bouton->setObjectName(QStringLiteral("parametrage_") + l.nom.toString());
        bouton->setToolTip(bulle_parametrage);
        bouton->setGeometry(gauche_parametrage, 0, largeur_parametrage, hauteur_bouton);
        connect(bouton, &QPushButton::clicked, this, [this, rang] { options_ligne(rang); });
        boutons_parametrage[std::size_t(rang)] = bouton;
    }
}

// The state is loaded before show, so the window never appears with the previous base's values. If
// it is already visible, it is refreshed in place and brought to the front.
void Tfenetre_caracteristiques::FormShow(const QString &chemin_configur, const QString &annee_saisie)
{
    chemin_configur_ = chemin_configur;
    annee_saisie_ = annee_saisie;
    recharge();
    if (!isVisible())
        occupe_ecran(*this);
    show();
    raise();
}

void Tfenetre_caracteristiques::recharge()
{
    etat_ = charge(fichier_ini(chemin_configur_), annee_saisie_);
    applique();
}

// Can be called at any time after construction and as often as needed: it reads etat_ and changes
// nothing but the widgets.
void Tfenetre_caracteristiques::applique()
{
    const configuration_tablette &t = etat_.tablette;
    const auto &modeles = boutons_tablette();
    for (int rang = 0; rang < nombre_lignes_tablette; ++rang) {
        libelles_lignes[std::size_t(rang)]->setText(t.lignes[rang].libelle);
        if (bloc_dependances(rang))
            panneaux[std::size_t(rang)]->setVisible(!etat_.ignorer_dependances);
    }
    for (int i = 0; i < nombre_boutons_tablette; ++i) {
        const bouton_tablette &b = modeles[std::size_t(i)];
        const etat_bouton_tablette &e = t.boutons[i];
        QPushButton *bouton = boutons[std::size_t(i)];
        bouton->setText(e.libelle);
        bouton->setToolTip(e.bulle);
        // The horizontal place and width come from the loaded state, the vertical ones from the
        // fixed layout table.
        bouton->setGeometry(e.gauche, b.haut, e.largeur, b.hauteur);
        // A button needs both its row and itself to be in use. The panel of an unused roadway row
        // stays, with its caption and configuration button, so the user can still turn the row on
        // again.
        const bool montre = t.lignes[b.ligne].visible && e.visible;
        bouton->setVisible(montre);
        bouton->setEnabled(montre);
    }
    Bevel_liaison->setVisible(!etat_.ignorer_dependances);
    CheckBox_ignorer_dependances->setChecked(etat_.ignorer_dependances);
}

// applique runs after a failure as well. Qt has already flipped the check box by the time its
// handler is called, and this brings it back in line with etat_.
void Tfenetre_caracteristiques::signale(const std::optional<QString> &echec)
{
    if (echec)
        boites::erreur(*echec);
    applique();
}

void Tfenetre_caracteristiques::options_ligne(int rang)
{
    // Only the two free rows may have their caption edited. For the other rows the text still goes
    // to ecrit_ligne, along with the yes or no answer.
    const bool modifiable = rang == rang_ligne::libre || rang == rang_ligne::libre_dependances;
    Tdialogue_options dialogue_options(etat_.tablette.lignes[rang].libelle, modifiable,
                                       utilise_preselectionne(fichier_ini(chemin_configur_), rang), this);
    if (dialogue_options.exec() != QDialog::Accepted)
        return;
    signale(ecrit_ligne(chemin_configur_, etat_, rang, dialogue_options.RadioButton_oui->isChecked(),
                        dialogue_options.Edit_ligne->text()));
}

void Tfenetre_caracteristiques::bouton_noyau_souple_clic(int bouton)
{
    const etat_bouton_tablette &e = etat_.tablette.boutons[bouton];
    // The short label and the tooltip are in etat_, but the long label is looked up in the
    // configuration file each time the dialog opens.
    Tdialogue_boutons dialogue_boutons(e.libelle, libelle_long(fichier_ini(chemin_configur_), etat_, bouton),
                                       e.bulle, this);
    if (dialogue_boutons.exec() != QDialog::Accepted)
        return;
    signale(ecrit_bouton(chemin_configur_, etat_, bouton, dialogue_boutons.Edit_court->text(),
                         dialogue_boutons.edit_long->text(), dialogue_boutons.edit_info_bulle->text()));
}

void Tfenetre_caracteristiques::bouton_noyau_dur_clic()
{
    boites::information(message_bouton_fixe);
}

void Tfenetre_caracteristiques::bouton_config_etat_accotementClick()
{
    Tdialogue_options_etat_accotement dialogue(accotement_simple(fichier_ini(chemin_configur_)), this);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    signale(ecrit_etat_accotement(chemin_configur_, etat_, dialogue.rb_simple->isChecked()));
}

// coche is the state after the click, so it is the value to write.
void Tfenetre_caracteristiques::CheckBox_ignorer_dependancesClick(bool coche)
{
    signale(ecrit_dependances(chemin_configur_, etat_, coche));
}

void Tfenetre_caracteristiques::Bouton_modele_iniClick()
{
    const QString chemin =
        choisit_configur_modele(this, QStringLiteral("Copie d'un modèle de configuration terrain"));
    if (!chemin.isEmpty())
        copie_modele(chemin);
}

void Tfenetre_caracteristiques::copie_modele(const QString &chemin_modele)
{
    if (!boites::question(question_modele))
        return;
    // The qualified name is required: inside the class, copie_modele alone would find this member
    // and hide the namespace function. On failure the method returns before recharge, leaving
    // etat_ and the widgets as they were.
    if (const std::optional<QString> echec =
            caracteristiques_terrain::copie_modele(chemin_modele, chemin_configur_)) {
        boites::erreur(*echec);
        return;
    }
    // The copy works on the file and is not given etat_, so the state has to be read back from
    // disk.
    recharge();
}

void Tfenetre_caracteristiques::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    // A brush made from an image repeats it, so the 8 x 8 tile covers the whole window whatever
    // its size.
    peintre.fillRect(rect(), QBrush(toile_de_fond));
}

void Tfenetre_caracteristiques::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    Panel_titre->setGeometry(0, 0, width(), hauteur_titre);
    barre_outils->setGeometry(0, hauteur_titre, width(), hauteur_barre_outils);
    // The tablet is moved but not resized: its size was settled in cree_composants, and only the
    // title and toolbar follow the window's width.
    tablette->move(gauche_tablette, hauteur_titre + hauteur_barre_outils + 8);
}

void Tfenetre_caracteristiques::closeEvent(QCloseEvent *evenement)
{
    // Only its quit button hides it; the program ends it.
    evenement->ignore();
    hide();
}

} // namespace carvodex
