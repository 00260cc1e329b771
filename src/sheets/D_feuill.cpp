/*
 * Runs the dialog that opens, creates, renames or cuts the sheets of a road, one window whose
 * groups are shown or hidden according to `disposition_`. The controls and the global
 * `dialogue_feuilles_etat` mirror each other: releve_controles copies the controls into the state,
 * the sheet functions receive that state, and affiche_etat copies it back. A handler therefore
 * reads the controls before such a call and displays the state after it. OK is enabled by a sheet
 * read, a successful simulation or a checked cut, and an edit of a PK disables it again.
 */
#include "D_feuill.h"

#include "base/fichiers_donnees.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/controles_dialogue.h"
#include "core/fichiers_feuilles.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/ecran_programme.h"
#include "sheets/liaison_dm5e.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

// What the user may type into a field: at most `maximum` characters. A longer text the
// program put there stays, and can only be shortened.
class limite_frappe : public QObject
{
public:
    limite_frappe(QLineEdit *champ, int maximum) : QObject(champ), texte_(champ->text())
    {
        // Follows the texts set by the program too, so that texte_ is the text in place just
        // before the next keystroke.
        connect(champ, &QLineEdit::textChanged, this, [this, champ] { texte_ = champ->text(); });
        // Signalled before textChanged: texte_ still holds the text before the keystroke.
        connect(champ, &QLineEdit::textEdited, this, [this, champ, maximum](const QString &texte) {
            // With a maximum of 5, a sixth character typed after "12345" is undone. If the program
            // had put 7 characters there, deleting one leaves 6, still above 5 but shorter than
            // before, so it is accepted. setText does not signal textEdited, so this does not call
            // itself.
            if (texte.size() > maximum && texte.size() > texte_.size())
                champ->setText(texte_);
        });
    }

private:
    QString texte_;
};

// Characters typed into the PK fields, in metres.
constexpr int longueur_champ_pk = 5;
constexpr int longueur_champ_nom = 30;

// Case counts: "d12" does not find "D12".
constexpr Qt::MatchFlags meme_texte = Qt::MatchExactly | Qt::MatchCaseSensitive;

QGroupBox *groupe(const QString &nom, const QString &titre, QWidget *parent, const QRect &place)
{
    auto *g = composant<QGroupBox>(nom, parent, place);
    g->setTitle(titre);
    return g;
}

// A PK field with its caption before it and its unit after it.
QLineEdit *champ_pk(const QString &nom, const QString &libelle, QWidget *parent, int y)
{
    etiquette_dialogue({}, libelle, parent, 10, y + 4);
    auto *c = composant<QLineEdit>(nom, parent, QRect(110, y, 70, 24));
    // Owned by the field. It is created before pk_modifie is connected to the same signal: Qt
    // calls slots in the order of connection, so pk_modifie reads the text once the excess
    // character has been removed.
    new limite_frappe(c, longueur_champ_pk);
    etiquette_dialogue({}, QStringLiteral("Mètres"), parent, 186, y + 4);
    return c;
}

} // namespace

Tdialogue_feuilles::Tdialogue_feuilles(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_feuilles"));
    // Dialog border, no border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(13);
    fonte.setBold(true);
    setFont(fonte);
    cree_composants();
    setFixedSize(600, 430);
    // Looks up comm_dm5e at each call, so the link may be created or removed after the dialog. The
    // function can be replaced, and bouton_okclick accepts an empty one.
    commande_dm5e = [](const QString &valeur, int mode) {
        if (u_cotyva::comm_dm5e)
            u_cotyva::comm_dm5e->commande_dm5e(valeur, mode);
    };
}

Tdialogue_feuilles::~Tdialogue_feuilles()
{
    // Only the installed dialog clears the globals, so destroying another instance does not
    // disconnect it.
    if (dialogue_feuilles == this) {
        dialogue_feuilles = nullptr;
        execute_dialogue_feuilles = nullptr;
    }
}

void Tdialogue_feuilles::cree_composants()
{
    GroupBox_identifiant = groupe(QStringLiteral("GroupBox_identifiant"), QStringLiteral("Identification voie"),
                                  this, QRect(8, 6, 584, 110));
    Label_nom = etiquette_dialogue(QStringLiteral("Label_nom"), QStringLiteral("Nom  :"), GroupBox_identifiant,
                                   12, 28);
    list_voies = liste_deroulante(QStringLiteral("list_voies"), GroupBox_identifiant, QRect(100, 22, 90, 24));
    list_voies->setInsertPolicy(QComboBox::NoInsert);
    connect(list_voies, &QComboBox::activated, this, [this] { list_voiesChange(); });
    bouton_choix_carto = bouton_dialogue(QStringLiteral("bouton_choix_carto"), QStringLiteral("Choix carto"),
                                         GroupBox_identifiant, QRect(210, 20, 120, 28));
    QPalette rouge = bouton_choix_carto->palette();
    rouge.setColor(QPalette::ButtonText, Qt::red);
    bouton_choix_carto->setPalette(rouge);
    connect(bouton_choix_carto, &QPushButton::clicked, this, [this] { bouton_choix_cartoClick(); });
    etiquette_dialogue({}, QStringLiteral("Commune :"), GroupBox_identifiant, 12, 56);
    LISTE_COMMUNES = liste_deroulante(QStringLiteral("LISTE_COMMUNES"), GroupBox_identifiant, QRect(100, 52, 260, 24));
    etiquette_dialogue({}, QStringLiteral("réseau :"), GroupBox_identifiant, 12, 84);
    LISTE_RESEAUX = liste_deroulante(QStringLiteral("LISTE_RESEAUX"), GroupBox_identifiant, QRect(100, 80, 260, 24));
    for (QComboBox *l : {LISTE_COMMUNES, LISTE_RESEAUX})
        connect(l, &QComboBox::activated, this, [this] { releve_controles(); });
    // Never shown: it holds the road code as majuscules_voie returns it, which prepare_projet uses
    // when the text of list_voies is not an entry of the list.
    Edit_de_saisie = composant<QLineEdit>(QStringLiteral("Edit_de_saisie"), GroupBox_identifiant, QRect(380, 22, 90, 24));
    Edit_de_saisie->hide();

    GroupBox_limites = groupe(QStringLiteral("GroupBox_limites"), QStringLiteral("Limites"), this,
                              QRect(8, 122, 236, 122));
    Edit_pk_debut = champ_pk(QStringLiteral("Edit_pk_debut"), QStringLiteral("PK début :"), GroupBox_limites, 22);
    Edit_pk_fin = champ_pk(QStringLiteral("Edit_pk_fin"), QStringLiteral("PK fin maxi :"), GroupBox_limites, 52);
    for (QLineEdit *c : {Edit_pk_debut, Edit_pk_fin}) {
        c->installEventFilter(this);
        connect(c, &QLineEdit::textEdited, this, [this] { pk_modifie(); });
    }
    bouton_conseil = bouton_dialogue(QStringLiteral("bouton_conseil"), QStringLiteral("Automatique"),
                                     GroupBox_limites, QRect(10, 84, 120, 28));
    bouton_conseil->setToolTip(bulle_conseil);
    connect(bouton_conseil, &QPushButton::clicked, this, [this] { Bouton_conseilClick(); });

    GroupBox_liste_feuilles = groupe(QStringLiteral("GroupBox_liste_feuilles"), QStringLiteral("Liste feuilles"),
                                     this, QRect(252, 122, 340, 122));
    Liste_feuilles = new QListWidget(GroupBox_liste_feuilles);
    Liste_feuilles->setObjectName(QStringLiteral("Liste_feuilles"));
    Liste_feuilles->setGeometry(8, 20, 324, 94);
    // The state takes the new row first, because Liste_feuillesChange reads the sheet from the
    // state and not from the list.
    connect(Liste_feuilles, &QListWidget::currentRowChanged, this, [this] {
        releve_controles();
        Liste_feuillesChange();
    });

    // The new-sheet and cut groups share their place: no layout shows both.
    const QRect place_simulation(8, 250, 584, 60);
    GroupBox_simulation_feuille = groupe(QStringLiteral("GroupBox_simulation_feuille"),
                                         QStringLiteral("Nouvelle feuille"), this, place_simulation);
    Bouton_simulation_creation = bouton_dialogue(QStringLiteral("Bouton_simulation_creation"),
                                                 QStringLiteral("Simulation"), GroupBox_simulation_feuille,
                                                 QRect(10, 22, 100, 28));
    Bouton_simulation_creation->setToolTip(bulle_simulation_creation);
    connect(Bouton_simulation_creation, &QPushButton::clicked, this, [this] { Bouton_simulation_creationClick(); });
    Edit_nouvelle_feuille = composant<QLineEdit>(QStringLiteral("Edit_nouvelle_feuille"), GroupBox_simulation_feuille,
                                  QRect(120, 24, 454, 24));
    Edit_nouvelle_feuille->setReadOnly(true);

    GroupBox_coupure = groupe(QStringLiteral("GroupBox_coupure"), QStringLiteral("Point de coupure"), this,
                              place_simulation);
    Edit_pk_coupure = champ_pk(QStringLiteral("Edit_pk_coupure"), QStringLiteral("PK coupure :"), GroupBox_coupure, 22);
    connect(Edit_pk_coupure, &QLineEdit::textEdited, this, [this] { pk_modifie(); });
    Bouton_simulation_coupure = bouton_dialogue(QStringLiteral("Bouton_simulation_coupure"),
                                                QStringLiteral("Simulation"), GroupBox_coupure,
                                                QRect(260, 20, 100, 28));
    Bouton_simulation_coupure->setToolTip(bulle_simulation_coupure);
    connect(Bouton_simulation_coupure, &QPushButton::clicked, this, [this] { Bouton_simulation_coupureClick(); });

    GroupBox_nom_feuille = groupe(QStringLiteral("GroupBox_nom_feuille"), QStringLiteral("Nom feuille"), this,
                                  QRect(8, 316, 584, 60));
    Edit_nom_feuille = composant<QLineEdit>(QStringLiteral("Edit_nom_feuille"), GroupBox_nom_feuille, QRect(10, 24, 330, 24));
    // Unlike limite_frappe, setMaxLength also cuts a text set by the program: applique_disposition
    // cannot put more than 30 characters here.
    Edit_nom_feuille->setMaxLength(longueur_champ_nom);
    connect(Edit_nom_feuille, &QLineEdit::textEdited, this, [this] { releve_controles(); });

    bouton_ok = bouton_dialogue(QStringLiteral("bouton_ok"), QStringLiteral("OK"), this, QRect(190, 388, 100, 30));
    bouton_ok->setDefault(true);
    connect(bouton_ok, &QPushButton::clicked, this, [this] { bouton_okclick(); });
    bouton_annuler = bouton_dialogue(QStringLiteral("bouton_annuler"), QStringLiteral("Annuler"), this,
                                     QRect(310, 388, 100, 30));
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdialogue_feuilles::rend_voie_editable(bool editable)
{
    // Qt creates the inner line edit when the combo becomes editable and deletes it when it stops
    // being so. The completer, the length and the connection are therefore set again at each
    // change to editable, and this return avoids connecting the same line edit twice.
    if (list_voies->isEditable() == editable)
        return;
    list_voies->setEditable(editable);
    if (!editable)
        return;
    list_voies->setCompleter(nullptr); // a code typed in stays as typed
    QLineEdit *edition = list_voies->lineEdit();
    edition->setMaxLength(int(longueur_max_voie));
    connect(edition, &QLineEdit::textEdited, this, [this] {
        list_voiesKeyUp();
        list_voiesChange();
    });
}

void Tdialogue_feuilles::remplit_listes()
{
    const QSignalBlocker b1(LISTE_COMMUNES), b2(LISTE_RESEAUX), b3(list_voies);
    LISTE_COMMUNES->clear();
    for (int i = 0; i < u_cotyva::nombre_communes; ++i)
        LISTE_COMMUNES->addItem(u_cotyva::table_communes[std::size_t(i)].nom);
    LISTE_COMMUNES->setCurrentIndex(LISTE_COMMUNES->count() > 0 ? 0 : -1);
    LISTE_RESEAUX->clear();
    for (int k = 0; k < 6; ++k)
        LISTE_RESEAUX->addItem(u_cotyva::libelles_caracteristiques[0][std::size_t(k)]);
    LISTE_RESEAUX->setCurrentIndex(0);
    list_voies->clear();
    // Without this object the road list stays empty and its index becomes -1.
    if (const t_fonctions_procedures *outils = u_cotyva::fonctions_procedures)
        list_voies->addItems(outils->liste_voies());
    list_voies->setCurrentIndex(list_voies->count() > 0 ? 0 : -1);
    // Filling the lists by program reaches none of the handlers, so the state is brought up to
    // date here.
    releve_controles();
}

// ---- state -----------------------------------------------------------------------------------

void Tdialogue_feuilles::releve_controles()
{
    auto &etat = dialogue_feuilles_etat;
    etat.voie = list_voies->currentText();
    const int courant = list_voies->currentIndex();
    // In an editable combo the current index can stay on an entry while the text has changed. If
    // "D12" was chosen and "D12A" is typed, the texts differ, so the index is searched again and
    // is -1 if the list has no "D12A". Testing the current entry first also keeps the right one
    // when two entries have the same text, where findText would return the first.
    etat.index_voie = courant >= 0 && list_voies->itemText(courant) == etat.voie
                          ? courant
                          : list_voies->findText(etat.voie, meme_texte);
    etat.index_commune = LISTE_COMMUNES->currentIndex();
    etat.index_reseau = LISTE_RESEAUX->currentIndex();
    etat.texte_pk_debut = Edit_pk_debut->text();
    etat.texte_pk_fin = Edit_pk_fin->text();
    etat.texte_pk_coupure = Edit_pk_coupure->text();
    etat.nom_feuille = Edit_nom_feuille->text();
    etat.index_feuille = Liste_feuilles->currentRow();
}

void Tdialogue_feuilles::affiche_etat()
{
    const auto &etat = dialogue_feuilles_etat;
    {
        const QSignalBlocker b1(list_voies), b2(LISTE_COMMUNES), b3(LISTE_RESEAUX);
        list_voies->setCurrentIndex(etat.index_voie < list_voies->count() ? etat.index_voie : -1);
        // After setCurrentIndex, which replaces the edited text by that of the entry: a code
        // absent from the list has only etat.voie to restore it.
        if (list_voies->isEditable())
            list_voies->setEditText(etat.voie);
        LISTE_COMMUNES->setCurrentIndex(etat.index_commune < LISTE_COMMUNES->count() ? etat.index_commune : -1);
        LISTE_RESEAUX->setCurrentIndex(etat.index_reseau < LISTE_RESEAUX->count() ? etat.index_reseau : -1);
    }
    // setText signals textChanged but not textEdited, so showing the state does not run pk_modifie
    // and leaves OK as it is.
    Edit_pk_debut->setText(etat.texte_pk_debut);
    Edit_pk_fin->setText(etat.texte_pk_fin);
    Edit_pk_coupure->setText(etat.texte_pk_coupure);
    Edit_nom_feuille->setText(etat.nom_feuille);
    affiche_liste_feuilles();
}

void Tdialogue_feuilles::affiche_liste_feuilles()
{
    const auto &etat = dialogue_feuilles_etat;
    // Clearing the list and setting its row would signal currentRowChanged. releve_controles would
    // then overwrite index_feuille with -1 before it is used, and Liste_feuillesChange, which
    // calls this method itself, would be entered again.
    const QSignalBlocker bloque(Liste_feuilles);
    Liste_feuilles->clear();
    Liste_feuilles->addItems(etat.entrees_feuilles);
    Liste_feuilles->setCurrentRow(etat.index_feuille < Liste_feuilles->count() ? etat.index_feuille : -1);
}

void Tdialogue_feuilles::pk_modifie()
{
    // A PK changed since the last simulation has not been checked.
    bouton_ok->setEnabled(false);
    releve_controles();
}

// ---- showing -----------------------------------------------------------------------------------

bool Tdialogue_feuilles::execute()
{
    // A mode without a layout shows nothing and counts as a cancel.
    const std::optional<disposition_feuilles> disposition = disposition_de(mode_feuille);
    if (!disposition)
        return false;
    disposition_ = *disposition;
    // Held until the end of FormShow, which runs inside exec. The reset after exec only matters if
    // FormShow was not reached.
    sablier_.emplace();
    // A local object, so it lasts for the whole modal run, handlers included, and is released on
    // return.
    const fichiers_feuilles fichiers(true);
    // Before affiche_etat, which restores a typed road code only if the combo is already editable.
    rend_voie_editable(disposition_ == disposition_feuilles::nouvelle
                       || disposition_ == disposition_feuilles::renommage);
    affiche_etat();
    // After affiche_etat: the title is made from the texts of the combos, and the PK fields
    // cleared here would otherwise be filled again from the state.
    applique_disposition();
    const bool ok = exec() == QDialog::Accepted;
    sablier_.reset();
    // Done after a cancel as well, so the state matches the controls whichever way the dialog was
    // closed.
    releve_controles();
    return ok;
}

void Tdialogue_feuilles::applique_disposition()
{
    const bool nouvelle = disposition_ == disposition_feuilles::nouvelle;
    const bool ouverture = disposition_ == disposition_feuilles::ouverture;
    const bool renommage = disposition_ == disposition_feuilles::renommage;
    const bool coupure = disposition_ == disposition_feuilles::coupure;
    setWindowTitle(titre_dialogue_feuilles(disposition_, list_voies->currentText(), LISTE_COMMUNES->currentText(),
                                           LISTE_RESEAUX->currentText()));
    GroupBox_simulation_feuille->setVisible(nouvelle || renommage);
    GroupBox_coupure->setVisible(coupure);
    GroupBox_nom_feuille->setVisible(nouvelle);
    bouton_conseil->setVisible(nouvelle);
    bouton_choix_carto->setVisible(ouverture);
    // A cut concerns the road already chosen, so the road, commune, network and limits are all
    // locked and only the cut point can be typed. A renaming opens the start PK but not the end
    // PK, and an opening lets only the road be changed.
    list_voies->setEnabled(!coupure);
    LISTE_COMMUNES->setEnabled(nouvelle || renommage);
    LISTE_RESEAUX->setEnabled(nouvelle || renommage);
    Edit_pk_debut->setEnabled(nouvelle || renommage);
    Edit_pk_fin->setEnabled(nouvelle);
    // Creating and opening start from empty limits, while renaming and cutting keep the limits
    // that affiche_etat has just shown.
    if (nouvelle || ouverture) {
        Edit_pk_debut->clear();
        Edit_pk_fin->clear();
    }
    if (nouvelle)
        Edit_nom_feuille->setText(u_cotyva::nom_feuille);
    // Fields changed by program do not signal textEdited, so the state has to be read again.
    releve_controles();
}

void Tdialogue_feuilles::showEvent(QShowEvent *evenement)
{
    // First, because QDialog may place the window itself here, which would undo the move made by
    // FormShow.
    QDialog::showEvent(evenement);
    FormShow();
}

void Tdialogue_feuilles::FormShow()
{
    move(sur_ecran_programme(QPoint(width() / 2, 0)));
    const QScreen *ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    const int hauteur_ecran = ecran ? ecran->geometry().height() : 1024;
    const int hauteur_ligne = std::max(1, list_voies->fontMetrics().height() + 2);
    // As many rows as the screen can hold: with a height of 1080 and lines of 18 pixels, (1080 -
    // 50) / 18 gives 57. Both lower bounds of 1 prevent a division by zero and an empty drop-down
    // list.
    list_voies->setMaxVisibleItems(std::max(1, (hauteur_ecran - 50) / hauteur_ligne));
    // Cleared at each showing. Only a pick on the map sets it, and bouton_okclick reads it to know
    // whether the sheet still has to be coloured there.
    dialogue_feuilles_etat.choisie_sur_carte = false;
    bouton_ok->setEnabled(false);
    Edit_nouvelle_feuille->setText(QStringLiteral(" "));
    // Loads the sheets of the current road and, in the opening layout, reads the selected one,
    // which can enable OK again.
    list_voiesChange();
    sablier_.reset();
}

void Tdialogue_feuilles::done(int resultat)
{
    // accept and reject both end here, so the hook below runs after OK as after a cancel, once the
    // dialog is closed.
    QDialog::done(resultat);
    if (recale_zoom_saisie)
        recale_zoom_saisie();
}

bool Tdialogue_feuilles::eventFilter(QObject *objet, QEvent *evenement)
{
    // A click in either limit field reloads the sheets of the road, which also disables OK. The
    // event is still passed on, so the field handles the click as usual.
    if (evenement->type() == QEvent::MouseButtonRelease && (objet == Edit_pk_debut || objet == Edit_pk_fin))
        list_voiesChange();
    return QDialog::eventFilter(objet, evenement);
}

// ---- the road and its sheets -------------------------------------------------------------------

void Tdialogue_feuilles::list_voiesKeyUp()
{
    Edit_de_saisie->setText(majuscules_voie(list_voies->currentText()));
}

void Tdialogue_feuilles::list_voiesChange()
{
    auto &etat = dialogue_feuilles_etat;
    bouton_ok->setEnabled(false);
    Edit_nouvelle_feuille->setText(QStringLiteral(" "));
    // Repeated here because a road picked in the list does not go through list_voiesKeyUp.
    Edit_de_saisie->setText(majuscules_voie(list_voies->currentText()));
    releve_controles();
    // Saved before the call below, which goes back to the first sheet. With row 2 selected, a road
    // of three sheets keeps row 2, and a road of two sheets falls back to row 0.
    const int avant = etat.index_feuille;
    Bouton_choix_feuilleClick();
    const int nombre = int(etat.entrees_feuilles.size());
    if (avant >= 0 && avant < nombre)
        etat.index_feuille = avant;
    else if (nombre > 0)
        etat.index_feuille = 0;
    affiche_liste_feuilles();
    // Bouton_choix_feuilleClick has already read row 0. Another reading is needed only if a row
    // was selected before, since the selection may have moved away from row 0.
    if (avant >= 0 && etat.index_feuille >= 0)
        Liste_feuillesChange();
}

void Tdialogue_feuilles::Bouton_choix_feuilleClick()
{
    if (u_cotyva::fichier_sections.nombre() == 0)
        return;
    auto &etat = dialogue_feuilles_etat;
    releve_controles();
    bool trouvee = false;
    const std::optional<QString> erreur = liste_feuilles_voie(etat, trouvee);
    // Before the error test, so that the list on screen matches the state even after a failure.
    affiche_liste_feuilles();
    if (erreur) {
        boites::erreur(*erreur);
        return;
    }
    // Only an opening needs existing sheets: in the other layouts a road that is not found is
    // kept.
    if (disposition_ == disposition_feuilles::ouverture && !trouvee) {
        // Listed in fichvoie.dat, but no longer in the sections.
        {
            const QSignalBlocker bloque(list_voies);
            const int i = list_voies->findText(etat.voie, meme_texte);
            if (i >= 0)
                list_voies->removeItem(i);
            // Removing the current entry makes the combo select a neighbour. Without this line,
            // another road would appear to have been chosen.
            list_voies->setCurrentIndex(-1);
        }
        releve_controles();
        return;
    }
    etat.index_feuille = etat.entrees_feuilles.isEmpty() ? -1 : 0;
    affiche_liste_feuilles();
    Liste_feuilles->setEnabled(true);
    Liste_feuillesChange();
}

void Tdialogue_feuilles::Liste_feuillesChange()
{
    auto &etat = dialogue_feuilles_etat;
    // Only an opening loads the selected sheet. In the other layouts the list is there to be
    // looked at, and selecting a row changes nothing but the state.
    if (disposition_ != disposition_feuilles::ouverture || etat.entrees_feuilles.isEmpty())
        return;
    if (u_cotyva::fichier_sections.nombre() == 0) {
        vide_liste_feuilles(etat);
        affiche_liste_feuilles();
        boites::information(message_repertoire_vide_feuilles);
        return;
    }
    bool trouvee = false;
    if (const std::optional<QString> erreur = lit_feuille_choisie(etat, trouvee)) {
        boites::erreur(*erreur);
        return;
    }
    if (!trouvee)
        return;
    // Before OK is enabled, so that the fields show the sheet that OK would accept.
    affiche_etat();
    bouton_ok->setEnabled(true);
    colore_sur_zoom(u_cotyva::position_voie, etat.premiere_section.voie.octets(), etat.numero_feuille);
    // front() needs at least one row in the table, which is why this comes after the test of
    // `trouvee`.
    if (montre_section_saisie)
        montre_section_saisie(u_cotyva::tableau_sections.front());
}

// ---- planning ----------------------------------------------------------------------------------

int Tdialogue_feuilles::voie_dans_la_liste(const QString &code)
{
    const int i = list_voies->findText(code, meme_texte);
    if (i >= 0)
        return i;
    // The first entry added to an empty combo becomes current by itself; blocking the signals
    // keeps that change silent.
    const QSignalBlocker bloque(list_voies);
    list_voies->addItem(code);
    return list_voies->count() - 1;
}

void Tdialogue_feuilles::prepare_projet()
{
    // Emptied before each simulation, together with OK, so that the result of an earlier one
    // cannot be accepted for new values.
    vide_liste_feuilles(dialogue_feuilles_etat);
    affiche_liste_feuilles();
    bouton_ok->setEnabled(false);
    int i = list_voies->findText(list_voies->currentText(), meme_texte);
    // A code found as typed is used as it stands. Otherwise its converted copy is looked up, and
    // added if it is new. An empty copy adds nothing, and the state is simply read.
    if (i < 0) {
        const QString code = Edit_de_saisie->text();
        if (code.isEmpty()) {
            releve_controles();
            return;
        }
        i = voie_dans_la_liste(code);
    }
    {
        const QSignalBlocker bloque(list_voies);
        // Also replaces the typed text by that of the entry, so releve_controles records the
        // converted code and its index.
        list_voies->setCurrentIndex(i);
    }
    releve_controles();
}

void Tdialogue_feuilles::Bouton_conseilClick()
{
    auto &etat = dialogue_feuilles_etat;
    prepare_projet();
    const std::optional<QString> erreur = pk_automatiques(etat);
    // The computed PKs have to reach the fields before the simulation, because prepare_projet
    // reads the controls again and would replace them in the state by the old texts.
    affiche_etat();
    if (erreur) {
        boites::avertissement(*erreur);
        return;
    }
    Bouton_simulation_creationClick();
}

void Tdialogue_feuilles::Bouton_simulation_creationClick()
{
    auto &etat = dialogue_feuilles_etat;
    prepare_projet();
    // The flag tells the simulation whether it is for a renaming or for a new sheet.
    const resultat_simulation r = simulation_creation(etat, disposition_ == disposition_feuilles::renommage);
    affiche_etat();
    for (const QString &message : r.erreurs)
        boites::erreur(message);
    for (const QString &message : r.alertes)
        boites::avertissement(message);
    // The number of messages does not matter: `ok_actif` alone decides, so a simulation with
    // warnings can still be accepted.
    bouton_ok->setEnabled(r.ok_actif);
    Edit_nouvelle_feuille->setText(r.projet.isEmpty() ? QStringLiteral(" ") : r.projet);
    Liste_feuilles->setEnabled(true);
}

void Tdialogue_feuilles::Bouton_simulation_coupureClick()
{
    // Disabled first, so that a refused cut leaves no earlier approval in place.
    bouton_ok->setEnabled(false);
    releve_controles();
    if (const std::optional<QString> erreur = verifie_coupure(dialogue_feuilles_etat)) {
        boites::erreur(*erreur);
        return;
    }
    bouton_ok->setEnabled(true);
}

// ---- the zoom map ------------------------------------------------------------------------------

void Tdialogue_feuilles::colore_sur_zoom(std::int32_t premier, QByteArrayView voie, QByteArrayView feuille)
{
    // The map window is optional: without it, choosing a sheet works the same but colours nothing.
    if (fenetre_super_zoom)
        fenetre_super_zoom->DESSINE_EN_COULEUR_FEUILLE(premier, voie, indice_couleur_feuille_choisie, feuille);
}

void Tdialogue_feuilles::bouton_choix_cartoClick()
{
    if (u_cotyva::fichier_sections.nombre() == 0) {
        boites::information(message_repertoire_vide_feuilles);
        return;
    }
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom)
        return;
    // Hidden while its flags and size change; exec shows it again further down.
    zoom->hide();
    zoom->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // The whole screen as a maximised window has it; a window manager may refuse to maximise
    // a borderless tool window, and without one nothing maximises at all.
    if (const QScreen *ecran = zoom->screen() ? zoom->screen() : QGuiApplication::primaryScreen())
        zoom->setGeometry(ecran->availableGeometry());
    zoom->mode_zoom = mode_zoom_carte::choix_feuille;
    const QList<QWidget *> outils = {zoom->bouton_curseur1,   zoom->bouton_curseur2,
                                     zoom->bouton_zoom_plus,  zoom->Bouton_zoom_moins,
                                     zoom->bouton_cherche_nom_feuilles, zoom->bouton_couches,
                                     zoom->bouton_quitter};
    zoom->barre_outils->show();
    for (QWidget *outil : outils)
        outil->show();
    zoom->Image_zoom->setEnabled(true);
    // The window opens in move mode when shown; it is shown here for a pick, its image at the
    // whole screen's size, which it takes only once shown.
    QTimer::singleShot(0, zoom, [zoom] {
        zoom->bouton_curseurClick(curseur_selection);
        zoom->selection_sections_visibles(zoom->centre_x, zoom->centre_y);
    });
    const int resultat = zoom->exec();
    // Any other result leaves the road and the sheet of the dialog as they were.
    if (resultat == resultat_zoom_oui)
        retour_bouton_choix_cartoClick();
    // The tools were shown for this pick only and are hidden again whatever its result.
    for (QWidget *outil : outils)
        outil->hide();
    zoom->ListBox_nom_feuille->hide();
}

void Tdialogue_feuilles::retour_bouton_choix_cartoClick()
{
    auto &etat = dialogue_feuilles_etat;
    etat.choisie_sur_carte = true;
    // The pick leaves sections.dat on the picked record.
    auto &fichier = u_cotyva::fichier_sections;
    enreg_section choisie{};
    // Read at the current position and copied into a local record, so the road and sheet number
    // stay available while the sheets are loaded below.
    if (!fichier.lit(fichier.position(), choisie)) {
        boites::erreur(message_erreur_lecture(fichier.chemin()));
        return;
    }
    const QString voie = choisie.voie.texte();
    {
        // Adds the road if the list lacks it, so the index is valid even for a road known only
        // from the sections.
        const int i = voie_dans_la_liste(voie);
        const QSignalBlocker bloque(list_voies);
        list_voies->setCurrentIndex(i);
    }
    releve_controles();
    // Loads the sheets of the road and selects the first. The loop below then moves to the sheet
    // with the picked number; if none matches, the first stays selected.
    Bouton_choix_feuilleClick();
    const QString numero = choisie.feuille.texte();
    for (qsizetype j = 0; j < etat.entrees_feuilles.size(); ++j)
        if (numero_entree(etat.entrees_feuilles[j]) == numero)
            etat.index_feuille = int(j);
    affiche_liste_feuilles();
    Liste_feuillesChange();
}

// ---- OK ----------------------------------------------------------------------------------------

void Tdialogue_feuilles::bouton_okclick()
{
    auto &etat = dialogue_feuilles_etat;
    releve_controles();
    // Opening and cutting take an existing road, so only a road that could be typed is checked,
    // and the sheet name only for a new sheet. All the errors are shown before returning, and the
    // dialog stays open for a correction.
    if (disposition_ == disposition_feuilles::nouvelle || disposition_ == disposition_feuilles::renommage) {
        QStringList erreurs = erreurs_code_voie(etat.voie);
        if (disposition_ == disposition_feuilles::nouvelle)
            erreurs += erreurs_nom_feuille(etat.nom_feuille);
        for (const QString &erreur : erreurs)
            boites::erreur(erreur);
        if (!erreurs.isEmpty())
            return;
    }
    const auto &rangs = u_cotyva::tableau_sections;
    // A sheet picked on the map is not coloured again, and an empty table has no first row to
    // give.
    if (!etat.choisie_sur_carte && !rangs.empty())
        colore_sur_zoom(u_cotyva::position_voie, rangs.front().voie.octets(), rangs.front().feuille.octets());
    if (commande_dm5e)
        commande_dm5e(Edit_pk_debut->text(), 1);
    if (transmet_choix_saisie) {
        choix_voie_saisie choix;
        // The whole list is sent, so roads added during this dialog are included and index_voie
        // refers to the same order.
        for (int i = 0; i < list_voies->count(); ++i)
            choix.voies.append(list_voies->itemText(i));
        choix.index_voie = list_voies->currentIndex();
        if (u_cotyva::nombre_communes > 0)
            choix.commune = LISTE_COMMUNES->currentText();
        choix.reseau = LISTE_RESEAUX->currentText();
        transmet_choix_saisie(choix);
    }
    // Set before accept, which closes the dialog and runs the hook called by done.
    u_cotyva::feuille_chargee = true;
    accept();
}

// The owner deletes the dialog as its Qt parent; with a null owner, this is left to the caller.
// Installing a second dialog redirects both globals to it, and the destructor of the first then
// leaves them alone.
Tdialogue_feuilles *installe_dialogue_feuilles(QWidget *proprietaire)
{
    auto *dialogue = new Tdialogue_feuilles(proprietaire);
    dialogue->remplit_listes();
    dialogue_feuilles = dialogue;
    // Reads the global at each call and captures nothing, so it returns false instead of using a
    // dialog that has been destroyed.
    execute_dialogue_feuilles = [] { return dialogue_feuilles && dialogue_feuilles->execute(); };
    return dialogue;
}
