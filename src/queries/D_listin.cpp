/*
 * Shows the sections found by a query as a grid, ties the current row to the map, and prints or
 * exports the list. The constructor builds the widgets, writes the headings and legend, then fills
 * the model; selecting the first data row already highlights it on the map. A click or a keyboard
 * move ends in tableau_listingClick, which leaves a drawing function on the map window. That
 * function outlives the call, so hiding or destroying the dialog removes it. Printing and printer
 * setup go through hooks that montre_dialogue_listing installs after construction, before the
 * dialog runs.
 */
#include "queries/D_listin.h"

#include "core/D_situer_programme.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/cadre_fenetre.h"
#include "platform/chemins.h"
#include "platform/curseurs.h"
#include "platform/format_regional.h"
#include "platform/horloge.h"
#include "platform/ecran_programme.h"

#include <QApplication>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

constexpr int hauteur_rang = 18;
constexpr int haut_grille = 150;
// The grid's cells in the model's colours (queries/modele_listing.h), their text from the
// top left corner of the cell, 2 pixels in; a selected row under a light navy veil.
class dessin_cellules : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The delegate paints the whole cell itself, in this order: background, veil, text. The
        // veil is translucent (alpha 60 of 255), so the model's colour still shows through it.
        peintre->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
        if (option.state & QStyle::State_Selected && index.row() > 0)
            peintre->fillRect(option.rect, QColor(0, 0, 128, 60));
        peintre->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        peintre->setFont(option.font);
        // The rectangle is inset by 2 pixels at the left, top and right. Text wider than that is
        // what the column widths computed in complete_tableau prevent.
        peintre->drawText(option.rect.adjusted(2, 2, -2, 0), index.data(Qt::TextAlignmentRole).toInt(),
                          index.data().toString());
    }
};

} // namespace

Tdialogue_listing::Tdialogue_listing(const textes_legende &legende,
                                     const t_tables_prix_estimation *tables_prix, QWidget *parent)
    : QDialog(parent), tables_prix_(tables_prix)
{
    const sablier_programme sablier;
    // The widgets must exist before the labels and the legend below are written.
    cree_composants();
    label_date->setText(QStringLiteral("Date du jour : ")
                        + date_courte_regionale(QDateTime(horloge::aujourd_hui(), QTime(12, 0))));
    Label_annee->setText(QStringLiteral("Année : ") + u_cotyva::annee_courante);
    Label_caracteristique->setText(legende.titre);
    Label_reseau->setText(QStringLiteral("RESEAU : ") + legende.reseau);
    const std::int32_t type = u_cotyva::type_requete;
    // Multiple criteria and anomalies list every legend line, in the colour of their own legend
    // row. Estimates and budgets get a single line, and other types leave the list empty.
    if (type == type_vue::criteres_multiples || type == type_vue::anomalies) {
        ListBox_listing->addItems(legende.lignes);
        const int rang = type == type_vue::criteres_multiples ? ligne_legende::criteres_multiples
                                                              : ligne_legende::anomalies;
        const auto indice = u_cotyva::couleurs_epaisseurs.couleurs[std::size_t(rang)][0];
        QPalette p = ListBox_listing->palette();
        // An index outside the palette leaves the list's default text colour in place.
        if (index_palette_valide(indice))
            p.setColor(QPalette::Text, u_cotyva::palette_couleurs[indice]);
        ListBox_listing->setPalette(p);
    } else if (type == type_vue::estimation || listing_budget(type)) {
        ListBox_listing->addItem(legende.classe_unique);
    }
    // Comes last because it sizes the legend box from the lines added above.
    complete_tableau();
}

Tdialogue_listing::~Tdialogue_listing()
{
    // Covers a dialog destroyed without having been shown, as after a failed fill: the row
    // selected during construction may already have left its function on the map. After a normal
    // close hideEvent has removed it and this does nothing.
    oublie_ligne_sur_carte(false);
}

void Tdialogue_listing::cree_composants()
{
    setObjectName(QStringLiteral("dialogue_listing"));
    setWindowTitle(QStringLiteral("Listing requête "));
    // 60 pixels less than the parent, never under 400. A parent 800 high gives 740, and no parent
    // gives 840.
    const int hauteur = std::max(400, (parentWidget() ? parentWidget()->height() : 900) - 60);
    resize(640, hauteur);

    auto etiquette = [this](const char *nom, int x, int y) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(nom));
        l->move(x, y);
        l->resize(300, 18);
        return l;
    };
    label_date = etiquette("label_date", 8, 8);
    Label_annee = etiquette("Label_annee", 8, 28);
    Label_caracteristique = etiquette("Label_caracteristique", 8, 48);
    Label_reseau = etiquette("Label_reseau", 8, 68);
    ListBox_listing = new QListWidget(this);
    ListBox_listing->setObjectName(QStringLiteral("ListBox_listing"));
    ListBox_listing->setGeometry(320, 8, 310, 130);

    tableau_listing = new QTableView(this);
    tableau_listing->setObjectName(QStringLiteral("tableau_listing"));
    modele = new modele_listing(this);
    // Must precede the selectionModel() connection below, because setModel installs a new
    // selection model.
    tableau_listing->setModel(modele);
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setPixelSize(12);
    fonte.setBold(true);
    tableau_listing->setFont(fonte);
    tableau_listing->horizontalHeader()->hide();
    tableau_listing->verticalHeader()->hide();
    // Every row one height, never measured: a listing is a hundred thousand rows.
    tableau_listing->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableau_listing->verticalHeader()->setDefaultSectionSize(hauteur_rang);
    tableau_listing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableau_listing->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableau_listing->setSelectionMode(QAbstractItemView::SingleSelection);
    tableau_listing->setItemDelegate(new dessin_cellules(tableau_listing));
    tableau_listing->setCursor(Qt::WhatsThisCursor);
    // Without tracking, move events arrive only while a button is held, and the zoom buttons would
    // not follow the pointer.
    tableau_listing->setMouseTracking(true);
    // Mouse events of a table go to its viewport, so the filter is placed there and not on the
    // view.
    tableau_listing->viewport()->installEventFilter(this);

    auto bouton = [this](const char *nom, const QString &texte, int x) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(QLatin1String(nom));
        // The zero height position is provisional; dispose_bas sets the real one and keeps x.
        b->setGeometry(x, 0, 140, 30);
        return b;
    };
    bouton_excel = bouton("bouton_excel", QStringLiteral("Export TABLEUR"), 8);
    bouton_excel->setToolTip(QStringLiteral("Export TABLEUR"));
    bouton_config = bouton("bouton_config", QStringLiteral("Config. imprimante"), 164);
    Bouton_imprime = bouton("Bouton_imprime", QStringLiteral("Imprime page"), 320);
    bouton_quitter = bouton("bouton_quitter", QStringLiteral("Ferme fenêtre"), 476);

    Panel_zoom = new QWidget(this);
    Panel_zoom->setObjectName(QStringLiteral("Panel_zoom"));
    Panel_zoom->setGeometry(636 - 4, haut_grille, 4, hauteur_rang);
    BitBtn_zoom_plis = new QPushButton(QStringLiteral("+"), this);
    BitBtn_zoom_plis->setObjectName(QStringLiteral("BitBtn_zoom_plis"));
    BitBtn_zoom_plis->setToolTip(QStringLiteral("Zoom +  Carto"));
    BitBtn_zoom_moins = new QPushButton(QStringLiteral("-"), this);
    BitBtn_zoom_moins->setObjectName(QStringLiteral("BitBtn_zoom_moins"));
    BitBtn_zoom_moins->setToolTip(QStringLiteral("Zoom - Carto"));
    for (QPushButton *b : {BitBtn_zoom_plis, BitBtn_zoom_moins}) {
        // As children of the panel, the two buttons move with it when it follows a row.
        b->setParent(Panel_zoom);
        b->resize(22, hauteur_rang);
    }
    // The panel holds two 22 pixel buttons and a 2 pixel gap, 46 in all. It starts at 582 and ends
    // at 628, 4 pixels inside the grid's right edge at 632.
    Panel_zoom->setGeometry(8 + 624 - 50, haut_grille, 46, hauteur_rang);
    BitBtn_zoom_plis->move(0, 0);
    BitBtn_zoom_moins->move(24, 0);
    // The panel and the grid are siblings that overlap, so the panel has to be on top to be seen
    // and clicked.
    Panel_zoom->raise();
    dispose_bas();

    connect(tableau_listing, &QTableView::clicked, this, [this](const QModelIndex &cellule) {
        // The first three columns only answer with a message. The row becomes current all the
        // same, but the map does not move.
        if (cellule.column() < 3) {
            boites::information(message_colonne_inactive);
            return;
        }
        tableau_listingClick(cellule.row());
    });
    // A row reached by the keyboard is shown as a clicked one is; a row the mouse picks is
    // shown by its click, once the column is known to be an active one.
    connect(tableau_listing->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &courante) {
                // The event filter sees the press before the view changes its current row, so the
                // flag is already set here. Without the test, a click in an inactive column would
                // still move the map.
                if (!souris_enfoncee_)
                    tableau_listingClick(courante.row());
            });
    connect(BitBtn_zoom_plis, &QPushButton::clicked, this, [this] { BitBtn_zoomClick(1); });
    connect(BitBtn_zoom_moins, &QPushButton::clicked, this, [this] { BitBtn_zoomClick(2); });
    connect(bouton_config, &QPushButton::clicked, this, &Tdialogue_listing::bouton_configClick);
    connect(Bouton_imprime, &QPushButton::clicked, this, &Tdialogue_listing::Bouton_imprimeClick);
    connect(bouton_excel, &QPushButton::clicked, this, &Tdialogue_listing::bouton_excelClick);
    connect(bouton_quitter, &QPushButton::clicked, this, &QDialog::close);
}

void Tdialogue_listing::complete_tableau()
{
    // The source points at the global lists instead of copying them.
    source_listing source;
    source.type_requete = u_cotyva::type_requete;
    source.tache_estimation = u_cotyva::tache_estimation;
    source.sections = &u_cotyva::liste_sections;
    source.feuilles = &u_cotyva::liste_feuilles;
    source.dossier_annee = dossier_annee_courante();
    source.tables_prix = tables_prix_;
    // The outcome is kept in echec for montre_dialogue_listing, which shows the error and does not
    // run the dialog.
    echec = modele->remplit(source);
    if (contenu().repertoire_vide)
        boites::information(message_repertoire_vide);
    // A column is at least as wide as its widest text and the 2 pixels either side of it: the
    // design widths cut "Larg(m)" and the longer sheet labels. The closing rows' runs of
    // dashes are cut at the column's edge, as they are meant to be.
    const std::vector<int> largeurs = largeurs_listing(contenu(), tableau_listing->font());
    for (std::size_t c = 0; c < largeurs.size(); ++c)
        tableau_listing->setColumnWidth(int(c), largeurs[c]);

    const int lignes = ListBox_listing->count();
    const int hauteur_item = ListBox_listing->fontMetrics().height() + 2;
    // Four lines in a font 14 pixels high give 4 * 16 + 5 = 69, and the box starts at 74 - 34 =
    // 40, centred about y = 74. The height is capped at 140, beyond which the list scrolls.
    const int h = std::min(140, lignes * hauteur_item + 5);
    ListBox_listing->setGeometry(ListBox_listing->x(), std::max(0, 74 - h / 2), ListBox_listing->width(), h);
    // The first data row, current, shown on the map.
    if (contenu().lignes.size() > 1)
        tableau_listing->selectRow(1);
}

// Highlights the row's run of nodes on the map and brings its middle into view. It serves clicks,
// keyboard moves, the initial selection and the zoom buttons, so it has to accept any row number.
void Tdialogue_listing::tableau_listingClick(int ligne)
{
    const auto &lignes = contenu().lignes;
    // Filters out -1, which an invalid index gives, and rows without a first node, which have
    // nothing on the map.
    if (ligne < 0 || std::size_t(ligne) >= lignes.size() || !lignes[std::size_t(ligne)].premier)
        return;
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    const auto &noeuds = u_cotyva::liste_sections.noeuds;
    const std::int32_t premier = *lignes[std::size_t(ligne)].premier;
    const std::int32_t dernier = lignes[std::size_t(ligne)].dernier;
    // The middle of the run in index terms: nodes 10 to 15 give 12.
    const auto milieu = std::size_t((premier + dernier) / 2);
    // The index is checked against the current node list, and divide against zero because the
    // coordinates are divided by it below.
    if (!zoom || milieu >= noeuds.size() || u_cotyva::divide == 0)
        return;
    // Kept by the map until the listing goes: redrawn as the map is framed, resized or zoomed.
    zoom->dessine_par_dessus = [zoom, premier, dernier](QPainter &peintre) {
        surligne_lignes_listing(peintre, zoom->vue().transformation(), u_cotyva::liste_sections.noeuds, premier,
                                dernier);
    };
    // Called once the drawing function is in place. The node's coordinates are brought to the
    // map's units by divide.
    zoom->selection_sections_visibles(noeuds[milieu].x1 / u_cotyva::divide, noeuds[milieu].y1 / u_cotyva::divide);
}

void Tdialogue_listing::oublie_ligne_sur_carte(bool redessine)
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    // With nothing left on the map there is no redraw, so a second call, from the destructor after
    // hideEvent, costs nothing.
    if (!zoom || !zoom->dessine_par_dessus)
        return;
    zoom->dessine_par_dessus = nullptr;
    // The function is cleared first, so this redraw no longer includes the highlight.
    if (redessine && zoom->isVisible())
        zoom->DESSINE_SECTIONS_VISIBLES();
}

void Tdialogue_listing::BitBtn_zoomClick(int tag)
{
    if (fenetre_super_zoom)
        fenetre_super_zoom->ZoomClick(tag);
    // Shows the current row again after the zoom so that it stays in view. With no current row the
    // index gives -1, which tableau_listingClick ignores.
    tableau_listingClick(tableau_listing->currentIndex().row());
}

void Tdialogue_listing::bouton_configClick()
{
    t_fonctions_procedures *outils = u_cotyva::fonctions_procedures;
    // The empty action serves as a question: a false result means that it was refused because a
    // print is running, and the setup is not opened.
    if (outils && !outils->execute_hors_impression([] { return true; }))
        return;
    if (configure_imprimante)
        configure_imprimante();
}

void Tdialogue_listing::Bouton_imprimeClick()
{
    t_fonctions_procedures *outils = u_cotyva::fonctions_procedures;
    // Asks the same question as the setup button. The guard covers only the empty action, and the
    // printing itself starts after it has returned.
    if (outils && !outils->execute_hors_impression([] { return true; }))
        return;
    // Receives the dialog itself, so the hook can read its grid and headings. Without a hook the
    // button does nothing.
    if (imprime_listing)
        imprime_listing(*this);
}

QString Tdialogue_listing::chemin_export()
{
    // The name is resolved in the current year's folder, so the export path follows the open year.
    return chemins::resout(dossier_annee_courante(), nom_fichier_export);
}

// Reads the headings back from the widgets, so the workbook carries the same text as the screen.
titres_export Tdialogue_listing::titres() const
{
    titres_export t{label_date->text(), Label_annee->text(), Label_caracteristique->text(),
                    Label_reseau->text(), {}};
    for (int i = 0; i < ListBox_listing->count(); ++i)
        t.legende << ListBox_listing->item(i)->text();
    return t;
}

void Tdialogue_listing::bouton_excelClick()
{
    const QString chemin = chemin_export();
    const QString legende = chemin + QStringLiteral(" . Ouvrir avec ?");
    bool openoffice = false;
    // An installed chooser replaces the dialog and reports its choice through openoffice.
    // Cancelling either one leaves before anything is built or written.
    if (choisit_tableur) {
        if (!choisit_tableur(legende, openoffice))
            return;
    } else {
        Tdialogue_choix_tableur choix(this);
        choix.setWindowTitle(legende);
        if (choix.exec() != QDialog::Accepted)
            return;
        openoffice = choix.RadioButton_openoffice->isChecked();
    }
    QByteArray octets;
    // The count is clamped to the table's size before the view is made, so a count of -1 gives an
    // empty view and one that is too large stops at the end of the table.
    const std::span<const enreg_commune> communes(u_cotyva::table_communes.data(),
                                                  std::size_t(std::clamp(u_cotyva::nombre_communes, 0,
                                                                         int(u_cotyva::table_communes.size()))));
    // The workbook is built in memory first; if this fails, the file on disk has not been touched.
    if (auto erreur = classeur_listing(contenu(), titres(), u_cotyva::type_requete, u_cotyva::tache_estimation,
                                       communes, octets)) {
        boites::erreur(*erreur);
        return;
    }
    // The spreadsheet is launched only after the file has been written, since it is given that
    // path to open.
    if (auto erreur = ecrit_classeur(chemin, octets)) {
        boites::erreur(*erreur);
        return;
    }
    t_fonctions_procedures *outils = u_cotyva::fonctions_procedures;
    const QString cle = openoffice ? QStringLiteral("scalc") : QStringLiteral("excel");
    // The desktop may answer once this dialog has closed: the box then stands on its own.
    const lanceur::refus refus = [message = openoffice ? message_lancement_scalc : message_lancement_excel] {
        boites::erreur(message);
    };
    // An immediate failure, or the lack of a helper object, is reported here through the same
    // function that is handed over for a later refusal.
    if (!outils || !outils->lance_programme_externe(cle, chemin, refus))
        refus();
}

void Tdialogue_listing::dispose_bas()
{
    // The grid takes what is left between y = 150 and the button row, and at least one row. At a
    // height of 840 it is 640 high and ends at 790, with the buttons at 800.
    tableau_listing->setGeometry(8, haut_grille, 624, std::max(hauteur_rang, height() - haut_grille - 50));
    for (QPushButton *b : {bouton_excel, bouton_config, Bouton_imprime, bouton_quitter})
        b->move(b->x(), height() - 40);
}

void Tdialogue_listing::resizeEvent(QResizeEvent *evenement)
{
    // The resize made while the widgets are being created raises no event at that point: Qt
    // delivers it when the dialog is shown, by which time the widgets used by dispose_bas exist.
    QDialog::resizeEvent(evenement);
    dispose_bas();
}

void Tdialogue_listing::hideEvent(QHideEvent *evenement)
{
    QDialog::hideEvent(evenement);
    // Closed (its button, Escape, the title bar), the map loses the highlight; minimised with
    // its owner, it keeps it.
    if (!evenement->spontaneous())
        oublie_ligne_sur_carte(true);
}

bool Tdialogue_listing::eventFilter(QObject *objet, QEvent *evenement)
{
    // Only notes the button's state. The event still goes on to the view, which selects the row
    // and emits the click.
    if (objet == tableau_listing->viewport()
        && (evenement->type() == QEvent::MouseButtonPress || evenement->type() == QEvent::MouseButtonRelease))
        souris_enfoncee_ = evenement->type() == QEvent::MouseButtonPress;
    if (objet == tableau_listing->viewport() && evenement->type() == QEvent::MouseMove) {
        const int y = static_cast<QMouseEvent *>(evenement)->position().toPoint().y();
        const int ligne = tableau_listing->rowAt(y);
        // rowAt gives -1 below the last row, and the panel then stays where it was. The row's
        // position is relative to the viewport, so the grid's own y is added to get the dialog's
        // coordinates.
        if (ligne >= 0)
            Panel_zoom->move(Panel_zoom->x(),
                             tableau_listing->y() + tableau_listing->rowViewportPosition(ligne) + 1);
    }
    return QDialog::eventFilter(objet, evenement);
}

// Collects the legend and prices through optional hooks, then builds, places and runs the dialog.
// A missing hook gives an empty legend or no price table.
void montre_dialogue_listing(QWidget *parent)
{
    const textes_legende legende = legende_du_listing ? legende_du_listing() : textes_legende{};
    const t_tables_prix_estimation *prix = prix_chaussee_du_listing ? prix_chaussee_du_listing() : nullptr;
    Tdialogue_listing dialogue(legende, prix, parent);
    // Left of the zoom map, which the queries window docks at x = 645, from 50 pixels below
    // the top of the queries window's client area down to its bottom, frame included.
    const QRect client = parent ? QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()) : zone_ecran(dialogue);
    const int haut = client.top() + 50;
    // QRect::bottom() is the last pixel inside, hence the + 1. A client area from y = 30, 900
    // high, has its bottom at 929; the dialog then starts at 80 and is 930 - 80 = 850 high.
    place_cadre(dialogue, QRect(sur_ecran_programme(QPoint(0, 0)).x(), haut, cadre_de(dialogue).width(),
                                client.bottom() + 1 - haut));
    dialogue.imprime_listing = impression_listing;
    dialogue.configure_imprimante = configuration_imprimante_listing;
    // The dialog has not been shown yet, so only the error box appears, and the local object is
    // destroyed on return.
    if (dialogue.echec) {
        boites::erreur(*dialogue.echec);
        return;
    }
    dialogue.exec();
}
