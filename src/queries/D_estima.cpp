/*
 * Shows and edits unit prices per network, and lets the user pick the task to price. Prices live
 * in tables_prix_estimation; two grids display one group of it at a time, and groupe_affiche
 * records which one. Data goes from file to tables to grid through fait_tables and
 * remplit_tableaux, and back through memorise_tables and fait_tables. The shown grid therefore has
 * to be stored before another group is displayed, another network is loaded or the tables are
 * saved. Key presses raise tables_modifiees, which decides whether a network change asks about
 * saving.
 */
#include "queries/D_estima.h"

#include "base/cles_ini.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "queries/D_simple.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

namespace {

constexpr int hauteur_ligne_grille = 18;
// Characteristics whose value labels head the rows.
constexpr int caracteristique_surface = 2;
constexpr int caracteristique_structure = 5;
constexpr int caracteristique_accotements = 8;
constexpr int caracteristique_assainissement = 14;

// Relies on the group numbers: the pavement groups are those from structure upwards, and they
// share the wider grid with a dosage column.
bool groupe_chaussee(int groupe)
{
    return groupe >= groupes_prix::structure;
}

// Column of the technique, the dosage (pavement only) and the price in a grid.
int colonne_technique(bool chaussee) { return chaussee ? 3 : 2; }
int colonne_prix(bool chaussee) { return chaussee ? 5 : 3; }
constexpr int colonne_dosage = 4;

// The colours of a text that cannot be read or stored, as the budget dialog marks its fields.
const QColor couleur_texte_non_lu(255, 0, 0);
const QColor fond_texte_non_lu(255, 220, 220);
const QString style_edition_non_lue =
    QStringLiteral("QLineEdit { color: red; background: rgb(255, 220, 220); }");

// Expects an editable column. Column 4 is a dosage only in the pavement grid, and a column before
// the technique would come out as a price, so callers exclude those first.
champ_prix champ_colonne(bool chaussee, int colonne)
{
    return colonne == colonne_technique(chaussee)     ? champ_prix::technique
           : chaussee && colonne == colonne_dosage ? champ_prix::dosage
                                                   : champ_prix::prix;
}

// Every key is kept as typed, a comma included: a text that cannot be taken is shown in red
// on pink, in the editor and then in its cell, so that "0,02" is never quietly read as "002";
// the save refuses it with a message.
class delegue_prix : public QStyledItemDelegate
{
public:
    delegue_prix(bool chaussee, QObject *filtre, QObject *parent)
        : QStyledItemDelegate(parent), chaussee_(chaussee), filtre_(filtre)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edition = new QLineEdit(parent);
        edition->setFrame(false);
        edition->setMaxLength(longueur_texte_prix);
        const champ_prix champ = champ_colonne(chaussee_, index.column());
        // The check runs on every change of the text, including the one made when the view loads
        // the cell's text into the new editor, so a refused text is already red when editing
        // starts. An accepted text clears both the style and the tooltip.
        QObject::connect(edition, &QLineEdit::textChanged, edition, [edition, champ](const QString &texte) {
            const auto refus = refus_saisie_prix(champ, texte);
            edition->setStyleSheet(refus ? style_edition_non_lue : QString());
            edition->setToolTip(refus.value_or(QString()));
        });
        // Keys typed into the cell count as changes of the tables.
        edition->installEventFilter(filtre_);
        return edition;
    }

private:
    bool chaussee_;
    // Receives the editor's events; cree_grilles passes the dialog itself, whose eventFilter
    // raises tables_modifiees.
    QObject *filtre_;
};

// Shows whether the text of an edited cell can be read (a price or dosage) or stored (a
// technique); the refusal's reason is the cell's tooltip.
void marque_cellule(QTableWidgetItem *item, bool chaussee)
{
    // Row 0 holds headings, and the columns before the technique hold the flag and state labels;
    // none of them is typed text to check.
    if (item->row() < 1 || item->column() < colonne_technique(chaussee))
        return;
    const auto refus = refus_saisie_prix(champ_colonne(chaussee, item->column()), item->text());
    // An invalid QVariant removes the role, which gives the cell back its normal look once its
    // text is accepted.
    const QVariant texte = refus ? QVariant(couleur_texte_non_lu) : QVariant();
    const QVariant fond = refus ? QVariant(fond_texte_non_lu) : QVariant();
    const QVariant bulle = refus ? QVariant(*refus) : QVariant();
    // Changing a role signals the item again: only what differs is set.
    if (item->data(Qt::ForegroundRole) != texte)
        item->setData(Qt::ForegroundRole, texte);
    // Setting the text colour above has already run this function again through itemChanged, and
    // that nested call set the background and tooltip. Back here the values are equal, so the
    // recursion ends.
    if (item->data(Qt::BackgroundRole) != fond)
        item->setData(Qt::BackgroundRole, fond);
    if (item->data(Qt::ToolTipRole) != bulle)
        item->setData(Qt::ToolTipRole, bulle);
}

// A heading cell: enabled but neither selectable nor editable. remplit_tableaux writes its text,
// as the headings depend on the group.
QTableWidgetItem *item_fixe(const QString &texte)
{
    auto *item = new QTableWidgetItem(texte);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QColor(255, 255, 0));
    return item;
}

} // namespace

Tdialogue_requetes_estimations::Tdialogue_requetes_estimations(QWidget *parent) : t_dialogue_criteres(parent)
{
    setObjectName(QStringLiteral("dialogue_requetes_estimations"));
    setWindowTitle(titre_estimations);
    setFixedSize(730, 440);

    GroupBox_tache = composant<QGroupBox>(QStringLiteral("GroupBox_tache"), this, {236, 8, 486, 112});
    GroupBox_tache->setTitle(QStringLiteral("TACHE"));
    const auto radio = [this](const char *nom, const QString &texte, int x, int y) {
        // The buttons share the group box as parent, which makes them mutually exclusive;
        // tache_choisie relies on this.
        auto *r = composant<QRadioButton>(QString::fromLatin1(nom), GroupBox_tache, {x, y, 200, 24});
        r->setText(texte);
        return r;
    };
    Radio_Bouton_accotement_gauche = radio("Radio_Bouton_accotement_gauche", QStringLiteral("Déras. Gauche "), 16, 22);
    Radio_Bouton_accotement_droite = radio("Radio_Bouton_accotement_droite", QStringLiteral("Déras. droite"), 250, 22);
    Radio_Bouton_fosse_gauche = radio("Radio_Bouton_fosse_gauche", QStringLiteral("Fossé Gauche"), 16, 50);
    Radio_Bouton_fosse_droite = radio("Radio_Bouton_fosse_droite", QStringLiteral("Fossé Droite"), 250, 50);
    Radio_Bouton_structure = radio("Radio_Bouton_structure", QStringLiteral("Trx. Structure"), 16, 78);
    Radio_Bouton_roulement = radio("Radio_Bouton_roulement", QStringLiteral("Trx .Surface"), 250, 78);
    // Matches the shoulders group that FormCreate displays first. Checking the button in code does
    // not emit clicked, so no group change runs.
    Radio_Bouton_accotement_gauche->setChecked(true);

    cree_grilles();

    bouton_sauve_table_chaussee = bouton_dialogue(QStringLiteral("bouton_sauve_table_chaussee"), QString(), this,
                                                  {682, 400, 40, 28});
    bouton_sauve_table_chaussee->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    bouton_sauve_table_chaussee->setToolTip(QStringLiteral("Sauvegarde tables par réseau"));
    // The button inherited from the criteria block is reused under a new name, so bouton_ok and
    // Bouton_tache_en_cours are the same object.
    Bouton_tache_en_cours = bouton_ok;
    Bouton_tache_en_cours->setObjectName(QStringLiteral("Bouton_tache_en_cours"));
    Bouton_tache_en_cours->setText(QStringLiteral("Tache en cours"));
    Bouton_tache_en_cours->setGeometry(236, 400, 120, 28);
    // Gives up the default role, which goes to Bouton_toutes_taches so that Enter triggers that
    // one.
    Bouton_tache_en_cours->setDefault(false);
    Bouton_toutes_taches = bouton_dialogue(QStringLiteral("Bouton_toutes_taches"), QStringLiteral("Toutes Taches"), this,
                                           {364, 400, 120, 28});
    Bouton_toutes_taches->setDefault(true);
    bouton_annuler = bouton_dialogue(QStringLiteral("bouton_annuler"), QStringLiteral("Annuler"), this,
                                     {492, 400, 100, 28});

    // Closes with a code other than Accepted or Rejected, so the caller can tell all tasks from
    // the current one.
    connect(Bouton_toutes_taches, &QPushButton::clicked, this, [this] { done(resultat_toutes_taches); });
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(bouton_sauve_table_chaussee, &QPushButton::clicked, this,
            &Tdialogue_requetes_estimations::bouton_sauve_table_chausseeClick);
    // The handler reads and writes the grids, so cree_grilles must have run before this connection
    // can fire.
    connect(liste_reseaux, &QComboBox::currentIndexChanged, this, &Tdialogue_requetes_estimations::liste_reseauxChange);
    // Six tasks share four price groups: the left and right variants of shoulders and of ditches
    // use the same table.
    const std::pair<QRadioButton *, int> groupes[] = {
        {Radio_Bouton_accotement_gauche, groupes_prix::accotements},
        {Radio_Bouton_accotement_droite, groupes_prix::accotements},
        {Radio_Bouton_fosse_gauche, groupes_prix::fosses},
        {Radio_Bouton_fosse_droite, groupes_prix::fosses},
        {Radio_Bouton_structure, groupes_prix::structure},
        {Radio_Bouton_roulement, groupes_prix::surface}};
    // The clicked signal fires once, for the button pressed. With toggled, the button losing its
    // check would also call choisit_groupe.
    for (const auto &[bouton, groupe] : groupes)
        connect(bouton, &QRadioButton::clicked, this, [this, g = groupe] { choisit_groupe(g); });

    FormCreate();
}

Tdialogue_requetes_estimations::~Tdialogue_requetes_estimations()
{
    // Clears the global pointer only if it designates this dialog, so that destroying one instance
    // does not unregister another.
    if (dialogue_requetes_estimations == this)
        dialogue_requetes_estimations = nullptr;
}

void Tdialogue_requetes_estimations::cree_grilles()
{
    const auto grille = [this](const char *nom, int colonnes, int lignes, const std::vector<int> &largeurs,
                               bool chaussee) {
        auto *g = new QTableWidget(lignes, colonnes, this);
        g->setObjectName(QString::fromLatin1(nom));
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
        // The style's own minimum can exceed 18 pixels, so it is lowered too; otherwise the rows
        // could be taller than the height computed below.
        g->verticalHeader()->setMinimumSectionSize(hauteur_ligne_grille);
        g->verticalHeader()->setDefaultSectionSize(hauteur_ligne_grille);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setTextElideMode(Qt::ElideNone);
        g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
        g->setItemDelegate(new delegue_prix(chaussee, this, g));
        int largeur = 0;
        for (int c = 0; c < colonnes; ++c) {
            g->setColumnWidth(c, largeurs[std::size_t(c)]);
            largeur += largeurs[std::size_t(c)];
        }
        // Scroll bars are off, so the grid must be large enough for all its cells. The pavement
        // grid takes 478 by 13 * 18 = 234 pixels plus its frame; at its lowest position, y 150, it
        // ends near 384, above the buttons at 400.
        g->resize(largeur + 2 * g->frameWidth(), lignes * hauteur_ligne_grille + 2 * g->frameWidth());
        // Cells from the technique on are edited; the others only show.
        for (int l = 0; l < lignes; ++l)
            for (int c = 0; c < colonnes; ++c) {
                if (l == 0) {
                    g->setItem(l, c, item_fixe(QString()));
                    continue;
                }
                auto *item = new QTableWidgetItem;
                Qt::ItemFlags drapeaux = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                // The flag in column 0 is not editable by keyboard; a mouse press toggles it.
                if (c >= colonne_technique(chaussee))
                    drapeaux |= Qt::ItemIsEditable;
                item->setFlags(drapeaux);
                if (c == 0)
                    item->setTextAlignment(Qt::AlignCenter);
                // The table takes ownership of the item. Every cell receives one, which lets
                // remplit_tableaux and StringGrid_MouseDown use item() without a null check.
                g->setItem(l, c, item);
            }
        // The key that opens an editor is sent to the grid, before the editor exists, so the grid
        // needs the filter as well as the editors.
        g->installEventFilter(this);
        // Connected once the cells are built. Texts written later by remplit_tableaux also pass
        // through here, so a loaded value that cannot be read is marked like a typed one.
        connect(g, &QTableWidget::itemChanged, this, [chaussee](QTableWidgetItem *item) { marque_cellule(item, chaussee); });
        connect(g, &QTableWidget::cellPressed, this,
                [this, g](int ligne, int colonne) { StringGrid_MouseDown(g, ligne, colonne); });
        return g;
    };
    StringGrid_dependances = grille("StringGrid_dependances", 4, 4, {36, 170, 130, 100}, false);
    StringGrid_chaussee = grille("StringGrid_chaussee", 6, 13, {36, 100, 100, 86, 70, 86}, true);
    StringGrid_dependances->move(236, 128);
    StringGrid_chaussee->move(236, 130);
    StringGrid_chaussee->hide();
}

QString Tdialogue_requetes_estimations::chemin_configuration() const
{
    // Resolved again at each load or save, so it follows the current value of chemin_application.
    return chemins::resout(u_cotyva::chemin_application, cles_ini::fichier_base.toString());
}

void Tdialogue_requetes_estimations::FormCreate()
{
    selection_active = 0;
    remplit_filtres(dialogue_requetes_simples, 3);
    // The tables have to be loaded before remplit_tableaux copies them into the grid.
    fait_tables(mode_tables::chargement_creation);
    groupe_affiche = groupes_prix::accotements;
    remplit_tableaux(groupes_prix::accotements);
    reseau_tables = 0;
    // Cleared last, so the dialog starts with nothing to save even if filling the lists triggered
    // handlers.
    tables_modifiees = 0;
}

void Tdialogue_requetes_estimations::showEvent(QShowEvent *evenement)
{
    // The dialog outlives a single use, so the sheet selection is adapted at each showing, not
    // once in the constructor.
    adapte_selection_feuilles();
    QDialog::showEvent(evenement);
}

bool Tdialogue_requetes_estimations::eventFilter(QObject *objet, QEvent *evenement)
{
    // The key is noted and not consumed. Any key counts, even one that leaves the text as it was,
    // so the save question can follow a mere cursor move.
    if (evenement->type() == QEvent::KeyPress)
        tables_modifiees = 1;
    return QDialog::eventFilter(objet, evenement);
}

std::int32_t Tdialogue_requetes_estimations::tache_choisie() const
{
    // The order of this array defines the task numbers: the button at position t - 1 is task t, so
    // "Fossé Droite", at position 3, is task 4. It must keep taches::nombre entries.
    const QRadioButton *boutons[] = {Radio_Bouton_accotement_gauche, Radio_Bouton_accotement_droite,
                                     Radio_Bouton_fosse_gauche,      Radio_Bouton_fosse_droite,
                                     Radio_Bouton_structure,         Radio_Bouton_roulement};
    for (int t = 1; t <= taches::nombre; ++t)
        if (boutons[t - 1]->isChecked())
            return t;
    return taches::deras_gauche;
}

QString Tdialogue_requetes_estimations::texte_cellule(const QTableWidget *grille, int colonne, int ligne)
{
    // The parameters come as column then row, while QTableWidget::item takes row then column.
    const QTableWidgetItem *item = grille->item(ligne, colonne);
    return item ? item->text() : QString();
}

QTableWidget *Tdialogue_requetes_estimations::grille_du_groupe(int groupe) const
{
    return groupe_chaussee(groupe) ? StringGrid_chaussee : StringGrid_dependances;
}

void Tdialogue_requetes_estimations::remplit_tableaux(int groupe)
{
    const bool chaussee = groupe_chaussee(groupe);
    QTableWidget *g = grille_du_groupe(groupe);
    // Any group of the other family designates the other grid, which is hidden so that only one is
    // visible.
    grille_du_groupe(chaussee ? groupes_prix::accotements : groupes_prix::structure)->hide();
    g->show();
    const auto &libelles = u_cotyva::libelles_caracteristiques;
    const auto ecrit = [g](int l, int c, const QString &texte) { g->item(l, c)->setText(texte); };
    if (!chaussee) {
        const bool accotements = groupe == groupes_prix::accotements;
        // Selects the characteristic whose labels name the rows: shoulder states or drainage
        // states.
        const int k = accotements ? caracteristique_accotements : caracteristique_assainissement;
        const QString titres[] = {QStringLiteral("O/N"),
                                  accotements ? QStringLiteral("Etat accotement") : QStringLiteral("Etat assainissement"),
                                  QStringLiteral("Technique"), QStringLiteral("P.U. (€) HT")};
        for (int c = 0; c < 4; ++c)
            ecrit(0, c, titres[c]);
        for (int r = 1; r <= lignes_groupe(groupe); ++r) {
            const ligne_prix &l = tables_prix_estimation.ligne(groupe, r);
            ecrit(r, 0, l.drapeau);
            // Table rows count from 1 and labels from 0, so row 1 shows label 0.
            ecrit(r, 1, libelles[std::size_t(k)][std::size_t(r - 1)]);
            ecrit(r, 2, l.technique);
            ecrit(r, 3, l.prix);
        }
    } else {
        const bool structure = groupe == groupes_prix::structure;
        // Structure and surface works cross the same two characteristics in opposite order: the
        // group's own state varies slowest and the other state changes on every row.
        const int ka = structure ? caracteristique_structure : caracteristique_surface;
        const int kb = structure ? caracteristique_surface : caracteristique_structure;
        const QString titres[] = {QStringLiteral("O/N"),
                                  structure ? QStringLiteral("Etat structure") : QStringLiteral("Etat surface"),
                                  structure ? QStringLiteral("Etat surface") : QStringLiteral("Etat structure"),
                                  QStringLiteral("Technique"), QStringLiteral("Dosage (t)"),
                                  QStringLiteral("P.U. (€) HT")};
        for (int c = 0; c < 6; ++c)
            ecrit(0, c, titres[c]);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 4; ++j) {
                // Twelve rows from three states by four: i = 2 and j = 3 give row 4 * 1 + 3 = 7,
                // and the last pair, 3 and 4, gives row 12.
                const int r = 4 * (i - 1) + j;
                const ligne_prix &l = tables_prix_estimation.ligne(groupe, r);
                ecrit(r, 0, l.drapeau);
                // The first state is indexed by i, from 1 to 3, so its label 0 never appears; the
                // second uses j - 1 and starts at label 0.
                ecrit(r, 1, libelles[std::size_t(ka)][std::size_t(i)]);
                ecrit(r, 2, libelles[std::size_t(kb)][std::size_t(j - 1)]);
                ecrit(r, 3, l.technique);
                ecrit(r, 4, l.dosage);
                ecrit(r, 5, l.prix);
            }
    }
    // Two groups share each grid, so the grid alone cannot tell what it holds; memorise_tables
    // depends on this value to store into the right group.
    groupe_affiche = groupe;
}

void Tdialogue_requetes_estimations::memorise_tables()
{
    // Uses the displayed group and not the checked button: when a click is handled, the button
    // already designates the new group while the grid still shows the old one.
    const int groupe = groupe_affiche;
    const bool chaussee = groupe_chaussee(groupe);
    const QTableWidget *g = grille_du_groupe(groupe);
    for (int r = 1; r <= lignes_groupe(groupe); ++r) {
        // State labels are not copied back, since they come from the characteristics and not from
        // the price tables.
        ligne_prix &l = tables_prix_estimation.ligne(groupe, r);
        l.drapeau = texte_prix_coupe(texte_cellule(g, 0, r));
        l.technique = texte_prix_coupe(texte_cellule(g, colonne_technique(chaussee), r));
        if (chaussee)
            l.dosage = texte_prix_coupe(texte_cellule(g, colonne_dosage, r));
        l.prix = texte_prix_coupe(texte_cellule(g, colonne_prix(chaussee), r));
    }
}

bool Tdialogue_requetes_estimations::fait_tables(int mode)
{
    // The leading :: selects the free function, which this method's name would otherwise hide.
    // Loads and saves apply to reseau_tables, not to the current entry of the network list.
    if (auto erreur = ::fait_tables(chemin_configuration(), reseau_tables, mode, tables_prix_estimation)) {
        boites::erreur(*erreur);
        return false;
    }
    return true;
}

void Tdialogue_requetes_estimations::choisit_groupe(int groupe)
{
    // Both groups of a family reuse the same cells, so the edits must be stored before the refill
    // overwrites them.
    memorise_tables();
    remplit_tableaux(groupe);
    // Vertical position for groups 1 to 4, indexed by groupe - 1: group 2 is placed at y 148 and
    // group 3 at 130.
    const int tops[] = {128, 148, 130, 150};
    grille_du_groupe(groupe)->move(236, tops[groupe - 1]);
}

void Tdialogue_requetes_estimations::StringGrid_MouseDown(QTableWidget *grille, int ligne, int colonne)
{
    // Only the flag cells react; the heading row and the other columns are left to normal
    // selection and editing.
    if (colonne != 0 || ligne < 1)
        return;
    QTableWidgetItem *item = grille->item(ligne, 0);
    item->setText(item->text() == u"O" ? QStringLiteral("N") : QStringLiteral("O"));
}

void Tdialogue_requetes_estimations::bouton_sauve_table_chausseeClick()
{
    // Saving reads the tables and not the grid, so the shown edits have to be stored first.
    memorise_tables();
    fait_tables(mode_tables::sauvegarde);
}

void Tdialogue_requetes_estimations::liste_reseauxChange()
{
    // What the grid shows belongs to the tables of the previous network.
    memorise_tables();
    // Must come before reseau_tables changes: going from network 0 to 2, the save still applies to
    // 0. The question is asked only after a key press, and the network changes whatever the
    // answer.
    if (tables_modifiees != 0 && boites::question(question_sauver_tables))
        fait_tables(mode_tables::sauvegarde);
    reseau_tables = liste_reseaux->currentIndex();
    fait_tables(mode_tables::chargement_reseau);
    // The checked task has not changed, so the same group is shown again with the new prices and
    // the grid keeps its position.
    remplit_tableaux(groupe_tache(tache_choisie()));
    // From here on, only keys typed for the new network count as changes.
    tables_modifiees = 0;
}
