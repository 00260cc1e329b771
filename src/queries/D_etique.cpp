/*
 * Edits one label's title and quote in a fixed-size dialog and keeps the totals in step with the
 * cells. The grid itself holds the quote: remplit_etiquette writes a record into the cells,
 * grille() reads them back as text, and the totals, the storing and the closing check start from
 * that reading. A typed change goes through itemChanged to StringGrid_devisKeyUp, which cuts the
 * cell and calls calcule. The code's own cell writes raise the same signal, so they run with
 * remplissage_ set to keep the handler from re-entering. mode_devis must be set before showing, as
 * FormShow lays the window out from it.
 */
#include "D_etique.h"

#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/nombres.h"
#include "queries/libelle_montant.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int colonne_designation = 1;
constexpr int colonne_unite = 2;
constexpr int colonne_quantite = 3;
constexpr int colonne_prix = 4;
constexpr int colonne_total = 5;
constexpr int hauteur_ligne = 20;

QString texte_cellule(const QTableWidget &grille, int ligne, int colonne)
{
    // A cell without an item reads as an empty string, so callers need no null test.
    const QTableWidgetItem *item = grille.item(ligne, colonne);
    return item ? item->text() : QString();
}

// Creates the item when the cell has none; setItem hands it to the table, which then owns and
// deletes it. The write can raise itemChanged, so callers set remplissage_ around it.
void ecrit_cellule(QTableWidget &grille, int ligne, int colonne, const QString &texte)
{
    QTableWidgetItem *item = grille.item(ligne, colonne);
    if (!item) {
        item = new QTableWidgetItem;
        grille.setItem(ligne, colonne, item);
    }
    item->setText(texte);
}

QLabel *cree_libelle_montant(QWidget *parent, const QFont &police, QRect place)
{
    auto *l = new libelle_montant(parent);
    l->setFont(police);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background: white;"));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(place);
    return l;
}

} // namespace

Tdialogue_etiquettes::Tdialogue_etiquettes(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Configuration Etiquette"));
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked back, so
    // the dialog is left by its own buttons or the keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont police(QStringLiteral("Arial"));
    police.setPixelSize(13);
    police.setBold(true);
    setFont(police);
    setFixedSize(588, 382);

    auto *titre = new QLabel(QStringLiteral("TITRE :"), this);
    titre->setGeometry(8, 10, 60, 21);
    Edit_titre = new QLineEdit(this);
    Edit_titre->setMaxLength(50);
    Edit_titre->setGeometry(70, 8, 420, 23);

    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(13);
    courier.setBold(true);
    StringGrid_devis = new QTableWidget(lignes_devis, 6, this);
    StringGrid_devis->setFont(courier);
    StringGrid_devis->setHorizontalHeaderLabels({QString(), QStringLiteral("Libellé"),
                                                 QStringLiteral("Uni."), QStringLiteral("Quantité"),
                                                 QStringLiteral("P.U.(€)"),
                                                 QStringLiteral("Total H.T.")});
    StringGrid_devis->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: yellow; }"));
    StringGrid_devis->verticalHeader()->hide();
    StringGrid_devis->setTextElideMode(Qt::ElideNone);
    StringGrid_devis->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid_devis->horizontalHeader()->setFixedHeight(hauteur_ligne);
    StringGrid_devis->verticalHeader()->setDefaultSectionSize(hauteur_ligne);
    StringGrid_devis->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid_devis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid_devis->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < 6; ++c)
        StringGrid_devis->setColumnWidth(c, largeurs_colonnes_devis[c]);
    for (int l = 0; l < lignes_devis; ++l)
        for (int c = 0; c < 6; ++c) {
            // Every cell gets its item here, and calcule relies on that: it calls setForeground on
            // the quantity and unit price items without a null test. The cells are filled before
            // itemChanged is connected, so building the grid starts no calculation.
            auto *item = new QTableWidgetItem;
            if (c == 0 || c == colonne_total) {
                // The line number and the total are computed, never typed nor selected.
                item->setFlags(Qt::ItemIsEnabled);
                if (c == 0) {
                    item->setText(QString::number(l + 1));
                    item->setBackground(Qt::yellow);
                }
            }
            if (c >= colonne_quantite) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                item->setBackground(Qt::white);
            }
            StringGrid_devis->setItem(l, c, item);
        }
    StringGrid_devis->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px 1px; }"));
    // Thirteen rows of 20 pixels plus 2 make 262: the header and twelve lines fit, and the scroll
    // bar reaches the remaining ones.
    StringGrid_devis->setGeometry(8, 40, 572, 13 * hauteur_ligne + 2);
    StringGrid_devis->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid_devis, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!remplissage_)
            StringGrid_devisKeyUp(item->row(), item->column());
    });
    connect(StringGrid_devis, &QTableWidget::cellPressed, this, [](int, int colonne) {
        if (colonne == colonne_total)
            QApplication::beep();
    });

    PopupMenu_lignes = new QMenu(this);
    connect(PopupMenu_lignes->addAction(QStringLiteral("&Insérer ligne")), &QAction::triggered, this,
            &Tdialogue_etiquettes::MenuItem_Inserer_ligneClick);
    connect(PopupMenu_lignes->addAction(QStringLiteral("&Effacer ligne")), &QAction::triggered, this,
            &Tdialogue_etiquettes::MenuItem_effacer_ligneClick);
    // The position comes in the coordinates of the table's viewport, not of the table with its
    // header, so it is the viewport that maps it to the screen.
    connect(StringGrid_devis, &QWidget::customContextMenuRequested, this, [this](QPoint p) {
        PopupMenu_lignes->popup(StringGrid_devis->viewport()->mapToGlobal(p));
    });

    // 40 + 260 + 2 + 24 gives 326, so the three totals sit at 306, 324 and 342, 18 pixels apart,
    // just under the grid that ends at 302.
    const int haut_totaux = 40 + 13 * hauteur_ligne + 2 + 24;
    Label_ht_titre = new QLabel(QStringLiteral("Total H.T."), this);
    Label_ht_titre->setGeometry(300, haut_totaux - 20, 110, 18);
    Label_ht = cree_libelle_montant(this, courier, QRect(420, haut_totaux - 20, 150, 18));
    Label_tva_titre = new QLabel(QStringLiteral("T.V.A."), this);
    Label_tva_titre->setGeometry(300, haut_totaux - 2, 120, 18);
    Label_tva = cree_libelle_montant(this, courier, QRect(420, haut_totaux - 2, 150, 18));
    Label_ttc_titre = new QLabel(QStringLiteral("Total T.T.C."), this);
    Label_ttc_titre->setGeometry(300, haut_totaux + 16, 110, 18);
    Label_ttc = cree_libelle_montant(this, courier, QRect(420, haut_totaux + 16, 150, 18));

    bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    bouton_ok->setGeometry(20, 340, 80, 28);
    bouton_ok->setDefault(true);
    bouton_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    bouton_annuler->setGeometry(110, 340, 80, 28);
    bouton_couleurs = new QPushButton(QStringLiteral("Couleurs"), this);
    bouton_couleurs->setToolTip(QStringLiteral("Couleurs epaisseurs"));
    bouton_couleurs->setGeometry(200, 340, 90, 28);
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::accept); // edits kept
    connect(bouton_couleurs, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so the button does nothing until a caller has set
        // montre_couleurs.
        if (montre_couleurs)
            montre_couleurs();
    });
}

int Tdialogue_etiquettes::taille_police_grille() const
{
    // The grid's font is set by pixel size, here 13; pointSize() would return -1 for such a font.
    return StringGrid_devis->font().pixelSize();
}

// The layout is chosen again at each show event and before the base class handles it, so the same
// dialog can be shown in one mode and later in the other.
void Tdialogue_etiquettes::showEvent(QShowEvent *evenement)
{
    FormShow();
    QDialog::showEvent(evenement);
}

void Tdialogue_etiquettes::FormShow()
{
    const bool sans = mode_devis == mode_devis_sans;
    StringGrid_devis->setVisible(!sans);
    for (QLabel *l : {Label_ht, Label_tva, Label_ttc, Label_ht_titre, Label_tva_titre, Label_ttc_titre})
        l->setVisible(!sans);
    bouton_annuler->setVisible(!sans);
    // Both branches set the size and the button positions in full, because the previous showing
    // may have left those of the other mode. Without the quote the buttons move up to 55, which
    // the height of 120 still contains.
    if (sans) {
        setFixedSize(588, 120);
        bouton_ok->move(bouton_ok->x(), 55);
        bouton_couleurs->move(bouton_couleurs->x(), 55);
    } else {
        setFixedSize(588, 382);
        bouton_ok->move(bouton_ok->x(), 340);
        bouton_couleurs->move(bouton_couleurs->x(), 340);
    }
    StringGrid_devis->setCurrentCell(0, colonne_designation);
    bouton_ok->setFocus();
}

void Tdialogue_etiquettes::ecrit_grille(const grille_devis &g)
{
    // Without the flag, each changed cell would trigger a full recalculation on a grid that is
    // only partly written. The totals are computed once, after the last line.
    remplissage_ = true;
    for (int l = 0; l < lignes_devis; ++l) {
        ecrit_cellule(*StringGrid_devis, l, colonne_designation, g[l].designation);
        ecrit_cellule(*StringGrid_devis, l, colonne_unite, g[l].unite);
        ecrit_cellule(*StringGrid_devis, l, colonne_quantite, g[l].quantite);
        ecrit_cellule(*StringGrid_devis, l, colonne_prix, g[l].prix);
    }
    remplissage_ = false;
    calcule();
}

void Tdialogue_etiquettes::remplit_etiquette(const enreg_etiquette &etiquette)
{
    Edit_titre->setText(etiquette.titre.texte());
    ecrit_grille(grille_depuis_etiquette(etiquette));
}

grille_devis Tdialogue_etiquettes::grille() const
{
    grille_devis g;
    // The four texts are given by position, so their order must stay that of the fields in a line
    // of grille_devis.
    for (int l = 0; l < lignes_devis; ++l)
        g[l] = {texte_cellule(*StringGrid_devis, l, colonne_designation),
                texte_cellule(*StringGrid_devis, l, colonne_unite),
                texte_cellule(*StringGrid_devis, l, colonne_quantite),
                texte_cellule(*StringGrid_devis, l, colonne_prix)};
    return g;
}

totaux_devis Tdialogue_etiquettes::totaux() const
{
    // Computed afresh from the cells and the current VAT rate, not read back from the labels,
    // whose texts are already formatted.
    return calcule_totaux(grille(), u_cotyva::taux_tva);
}

void Tdialogue_etiquettes::stocke(enreg_etiquette &etiquette) const
{
    etiquette_depuis_grille(etiquette, Edit_titre->text(), grille());
}

// The cell is rewritten only when coupe_cellule shortened or changed its text. The flag is down
// again before calcule, which raises and lowers it for its own writes.
void Tdialogue_etiquettes::StringGrid_devisKeyUp(int ligne, int colonne)
{
    const QString texte = texte_cellule(*StringGrid_devis, ligne, colonne);
    const QString coupe = coupe_cellule(texte, colonne);
    remplissage_ = true;
    if (coupe != texte)
        ecrit_cellule(*StringGrid_devis, ligne, colonne, coupe);
    remplissage_ = false;
    calcule();
}

void Tdialogue_etiquettes::calcule()
{
    // Writing a total and changing a foreground colour both raise itemChanged; without the flag
    // the handler would call calcule again from inside this loop.
    remplissage_ = true;
    const grille_devis g = grille();
    const totaux_devis t = calcule_totaux(g, u_cotyva::taux_tva);
    for (int l = 0; l < lignes_devis; ++l) {
        ecrit_cellule(*StringGrid_devis, l, colonne_total, nombres::texte_fixe(t.totaux_lignes[l], 2));
        // A number that cannot be read counts as 0: the cell says so in red.
        for (int c : {colonne_quantite, colonne_prix}) {
            const QString texte = texte_cellule(*StringGrid_devis, l, c);
            // An empty cell, or one holding only spaces, is a line not filled in and stays black;
            // red is for text that is present but does not read as a number.
            const bool illisible = !texte.trimmed().isEmpty() && !lit_nombre_devis(texte);
            StringGrid_devis->item(l, c)->setForeground(illisible ? Qt::red : Qt::black);
        }
    }
    remplissage_ = false;
    Label_ht->setText(texte_montant(t.ht));
    Label_tva_titre->setText(QStringLiteral("TVA ") + texte_montant(u_cotyva::taux_tva) + QStringLiteral("%"));
    Label_tva->setText(texte_montant(t.tva));
    Label_ttc->setText(texte_montant(t.ttc));
}

// QDialog's accept and reject both end here, so the Escape key passes the same check as the
// buttons. On a refusal the base class is not called, and that is what keeps the dialog open with
// its cells untouched.
void Tdialogue_etiquettes::done(int resultat)
{
    if (const auto refus = refus_devis(Edit_titre->text(), grille())) {
        boites::erreur(*refus);
        return;
    }
    QDialog::done(resultat);
}

void Tdialogue_etiquettes::MenuItem_Inserer_ligneClick()
{
    // currentRow counts from 0 and is -1 without a current cell, while the line functions count
    // from 1. The first row gives 1, and no row gives 0, which the test rejects before the
    // question is asked.
    const int ligne = StringGrid_devis->currentRow() + 1;
    if (ligne >= 1 && boites::question(QStringLiteral("La 15 ème ligne sera effacée, continuer?"))) {
        grille_devis g = grille();
        insere_ligne(g, ligne);
        ecrit_grille(g);
    }
    calcule();
}

void Tdialogue_etiquettes::MenuItem_effacer_ligneClick()
{
    const int ligne = StringGrid_devis->currentRow() + 1;
    if (ligne >= 1
        && boites::question(QStringLiteral("Effacer la ligne : ") + QString::number(ligne) + QStringLiteral(" ?"))) {
        // The change is made on a copy of the grid and written back whole, so the lines that moved
        // are displayed and the totals follow in one pass.
        grille_devis g = grille();
        efface_ligne(g, ligne);
        ecrit_grille(g);
    }
    calcule();
}
