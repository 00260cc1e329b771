/*
 * Builds a dialog from two panels laid over each other, the list of classes and its summary, and
 * turns the selected rows into the shared criteria and back. A row number of the list is also the
 * criterion code, so every rebuild has to put its items back at the same rows. Showing the dialog
 * selects the rows of the stored criteria, and bouton_resumeClick encodes the selected rows and
 * writes the summary from them. Selection changes pass through a limit check, and mouse moves over
 * the list place the small panel that pages the classes of one characteristic.
 */
#include "queries/D_multip.h"

#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "queries/D_simple.h"
#include "queries/classes_criteres.h"
#include "queries/composants_criteres.h"
#include "queries/moteur_requetes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QItemSelection>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The items and the summary line up in columns.
QFont fonte_colonnes()
{
    QFont f(QStringLiteral("Courier New"));
    // The hint makes Qt substitute another typewriter face where Courier New is not installed,
    // without which the columns would no longer line up.
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(12);
    return f;
}

} // namespace

Tdialogue_requetes_multiples::Tdialogue_requetes_multiples(QWidget *parent, const t_dialogue_criteres *simple)
    : t_dialogue_criteres(parent)
{
    setObjectName(QStringLiteral("dialogue_requetes_multiples"));
    setWindowTitle(titre_requetes_multiples);
    setFixedSize(732, 430);


    // Both panels take this rectangle (238 + 494 = 732, the dialog's width), so one has to be
    // hidden whenever the other shows.
    const QRect place_panneaux(238, 0, 494, 430);
    Panel_listing = new QWidget(this);
    Panel_listing->setObjectName(QStringLiteral("Panel_listing"));
    Panel_listing->setGeometry(place_panneaux);
    Label_liste_classes = etiquette_dialogue(QStringLiteral("Label_liste_classes"),
                                    QStringLiteral("Liste Classes par Caractèristique"),
                                    Panel_listing, 8, 8);
    Liste_caracteristiques_classes = new QListWidget(Panel_listing);
    Liste_caracteristiques_classes->setObjectName(QStringLiteral("Liste_caracteristiques_classes"));
    Liste_caracteristiques_classes->setSelectionMode(QAbstractItemView::MultiSelection);
    Liste_caracteristiques_classes->setFont(fonte_colonnes());
    // 21 rows of 16 pixels and 4 for the frame make 340, so the list ends at 366, above the
    // buttons at 394.
    Liste_caracteristiques_classes->setGeometry(8, 26, 440, 21 * hauteur_item + 4);
    // Without tracking, Qt sends moves while a button is down and no others, and the +/- panel
    // would not follow a bare pointer. The filter sits on the viewport because a scroll area gets
    // its mouse events there.
    Liste_caracteristiques_classes->setMouseTracking(true);
    Liste_caracteristiques_classes->viewport()->setMouseTracking(true);
    Liste_caracteristiques_classes->viewport()->installEventFilter(this);

    const panneau_ajuste ajuste = cree_panneau_ajuste(Panel_listing, {452, 26, 36, 2 * hauteur_item},
                                                      {0, 0, 18, 2 * hauteur_item},
                                                      {18, 0, 18, 2 * hauteur_item});
    Panel_ajuste_listes = ajuste.panneau;
    bouton_plus = ajuste.plus;
    bouton_moins = ajuste.moins;

    bouton_resume = bouton_dialogue(QStringLiteral("bouton_resume"), QStringLiteral("Résumé"),
                           Panel_listing, {8, 394, 90, 28});
    bouton_mise_a_zero = bouton_dialogue(QStringLiteral("bouton_mise_a_zero"),
                                QStringLiteral("Mise à zéro"), Panel_listing, {104, 394, 100, 28});
    // Radio buttons with the same parent exclude each other, so the state of "Et" alone tells how
    // the characteristics combine.
    radiobouton_et = new QRadioButton(QStringLiteral("Et"), Panel_listing);
    radiobouton_et->setObjectName(QStringLiteral("radiobouton_et"));
    radiobouton_et->setGeometry(224, 398, 50, 22);
    radiobouton_et->setChecked(true);
    radiobouton_ou = new QRadioButton(QStringLiteral("Ou"), Panel_listing);
    radiobouton_ou->setObjectName(QStringLiteral("radiobouton_ou"));
    radiobouton_ou->setGeometry(280, 398, 50, 22);

    Panel_resume = new QWidget(this);
    Panel_resume->setObjectName(QStringLiteral("Panel_resume"));
    Panel_resume->setGeometry(place_panneaux);
    Label_resume_selection = etiquette_dialogue(QStringLiteral("Label_resume_selection"),
                                       QStringLiteral("RESUME SELECTION"), Panel_resume, 8, 8);
    Memo_resume = new QPlainTextEdit(Panel_resume);
    Memo_resume->setObjectName(QStringLiteral("Memo_resume"));
    Memo_resume->setFont(fonte_colonnes());
    Memo_resume->setReadOnly(true);
    Memo_resume->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo_resume->setGeometry(8, 26, 478, 21 * hauteur_item + 4);
    bouton_listes_classes = bouton_dialogue(QStringLiteral("bouton_listes_classes"),
                                   QStringLiteral("Listes Classes"), Panel_resume,
                                   {8, 394, 120, 28});
    Panel_resume->hide();

    // Selection changes whatever their origin (click, drag, keyboard) go through the limit.
    QListWidget *liste = Liste_caracteristiques_classes;
    // The newly selected rows are the ones checked. Unselecting one in the handler emits the
    // signal again with none newly selected, so the loop does not recurse.
    connect(liste->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, liste](const QItemSelection &choisis, const QItemSelection &) {
                for (const QModelIndex &index : choisis.indexes())
                    Liste_caracteristiques_classesClick(liste->item(index.row()));
            });
    connect(bouton_plus, &QPushButton::clicked, this, [this] { bouton_plus_moinsClick(1); });
    connect(bouton_moins, &QPushButton::clicked, this, [this] { bouton_plus_moinsClick(-1); });
    connect(bouton_resume, &QPushButton::clicked, this,
            &Tdialogue_requetes_multiples::bouton_resumeClick);
    connect(bouton_mise_a_zero, &QPushButton::clicked, this,
            &Tdialogue_requetes_multiples::bouton_mise_a_zeroClick);
    connect(bouton_listes_classes, &QPushButton::clicked, this,
            &Tdialogue_requetes_multiples::bouton_listes_classesClick);

    // Comes last, since it fills the list created above.
    FormCreate(simple);
}

void Tdialogue_requetes_multiples::FormCreate(const t_dialogue_criteres *simple)
{
    selection_active = 0;
    remplit_filtres(simple, 3);
    mise_a_jour_liste(2, 0, nombre_caracteristiques_base - 1);
    // With the end marker in every slot, the first showing finds no criterion to select.
    u_cotyva::criteres_multiples.fill(fin_criteres_multiples);
}

void Tdialogue_requetes_multiples::showEvent(QShowEvent *evenement)
{
    // The stored criteria are selected before the base class handles the event.
    FormActivate();
    QDialog::showEvent(evenement);
}

void Tdialogue_requetes_multiples::FormActivate()
{
    adapte_selection_feuilles();
    // At most ten criteria: the limit has nothing to refuse here.
    const QSignalBlocker bloque(Liste_caracteristiques_classes->selectionModel());
    // The codes serve directly as row numbers, and a code without a row is skipped. Nothing is
    // unselected first: these rows are added to those already selected.
    for (const int item : items_des_criteres(u_cotyva::criteres_multiples))
        if (QListWidgetItem *i = Liste_caracteristiques_classes->item(item))
            i->setSelected(true);
    // The blocked signals are also those that make the view repaint its selection, so it is asked
    // to here.
    Liste_caracteristiques_classes->viewport()->update();
}

void Tdialogue_requetes_multiples::Liste_caracteristiques_classesClick(QListWidgetItem *item)
{
    // The new item is already counted when this runs, so ten pass and the eleventh is refused. If
    // a drag takes 9 items to 12, the first two handled are unselected and the third stays.
    if (!item || Liste_caracteristiques_classes->selectedItems().size() <= nombre_max_criteres)
        return;
    item->setSelected(false);
    boites::erreur(message_selection_limitee);
}

bool Tdialogue_requetes_multiples::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == Liste_caracteristiques_classes->viewport()
        && evenement->type() == QEvent::MouseMove)
        Liste_caracteristiques_classesMouseMove(
            static_cast<QMouseEvent *>(evenement)->position().toPoint().y());
    // The move is watched, not consumed: the list still receives it for its own selection by
    // dragging.
    return QDialog::eventFilter(objet, evenement);
}

void Tdialogue_requetes_multiples::Liste_caracteristiques_classesMouseMove(int y)
{
    QListWidget *liste = Liste_caracteristiques_classes;
    // Probing at x = 1 makes the height alone decide, wherever the pointer is across the row.
    // Below the last item there is none and the rank is -1.
    QListWidgetItem *item = liste->itemAt(QPoint(1, y));
    const int rang = item ? liste->row(item) : -1;
    if (!ajustement_pour_item(rang)) {
        Panel_ajuste_listes->hide();
        item_ajuste_ = -1;
        return;
    }
    const QRect rectangle = liste->visualItemRect(item);
    // The item's rectangle is in viewport coordinates while the +/- panel is a child of
    // Panel_listing, hence the conversion. The panel keeps its x and takes the item's top.
    const QPoint haut = liste->viewport()->mapTo(Panel_listing, rectangle.topLeft());
    Panel_ajuste_listes->move(Panel_ajuste_listes->x(), haut.y());
    Panel_ajuste_listes->show();
    item_ajuste_ = rang;
}

void Tdialogue_requetes_multiples::bouton_plus_moinsClick(int pas)
{
    const std::optional<ajustement_item> a = ajustement_pour_item(item_ajuste_);
    if (!a)
        return;
    // The labels are paged before the rows are rebuilt, because mise_a_jour_liste reads its texts
    // from them. The rows of the other characteristics keep their selection.
    adapte_classes(a->caracteristique, pas, isVisible());
    mise_a_jour_liste(2, a->premiere, a->derniere);
}

void Tdialogue_requetes_multiples::mise_a_jour_liste(int mode, int premiere, int derniere)
{
    // Has to precede the loop, which reads the labels.
    if (mode == 2)
        fixe_libelle_age_6(true);
    QListWidget *liste = Liste_caracteristiques_classes;
    const QFontMetrics mesure(liste->font());
    for (int k = premiere; k <= derniere; ++k) {
        for (int c = 0; c < classes_par_critere; ++c) {
            // With six classes per characteristic, k = 2 and c = 3 give row 15.
            const int rang = k * classes_par_critere + c;
            const QString texte = item_critere(k, c, u_cotyva::noms_caracteristiques,
                                               u_cotyva::libelles_caracteristiques);
            auto *item = new QListWidgetItem(texte);
            item->setSizeHint(QSize(mesure.horizontalAdvance(texte) + 8, hauteur_item));
            // On the first filling the row does not exist yet and the item goes to the end. On a
            // rebuild the old item is taken out first, so that the rows after it keep their
            // numbers; takeItem hands over its ownership, hence the delete.
            if (rang < liste->count())
                delete liste->takeItem(rang);
            liste->insertItem(rang, item);
        }
    }
}

void Tdialogue_requetes_multiples::bouton_resumeClick()
{
    // When run on a dialog that is not shown, this leaves the panels alone, and the next showing
    // opens on the same one.
    if (isVisible()) {
        Panel_resume->show();
        Panel_listing->hide();
    }
    Memo_resume->clear();
    std::vector<int> items;
    for (const QListWidgetItem *item : Liste_caracteristiques_classes->selectedItems())
        items.push_back(Liste_caracteristiques_classes->row(item));
    // Stored before the summary is made, since lignes_resume works from the stored criteria.
    u_cotyva::criteres_multiples = encode_criteres(items);

    // The texts of all the rows are collected in row order, so that a criterion code is the index
    // of its text.
    QStringList textes;
    for (int i = 0; i < Liste_caracteristiques_classes->count(); ++i)
        textes << Liste_caracteristiques_classes->item(i)->text();
    for (const QString &ligne : lignes_resume(u_cotyva::criteres_multiples, textes,
                                              radiobouton_et->isChecked()))
        Memo_resume->appendPlainText(ligne);
}

void Tdialogue_requetes_multiples::bouton_listes_classesClick()
{
    // Selection and stored criteria are untouched, so the user can go on from the same choice.
    Panel_resume->hide();
    Panel_listing->show();
}

void Tdialogue_requetes_multiples::bouton_mise_a_zeroClick()
{
    // Both have to be emptied: criteria left in the array would be selected again by FormActivate
    // at the next showing.
    u_cotyva::criteres_multiples.fill(fin_criteres_multiples);
    Liste_caracteristiques_classes->clearSelection();
}

Tdialogue_requetes_multiples::~Tdialogue_requetes_multiples()
{
    // Freed with its owner as well as by the queries window's quit button.
    if (dialogue_requetes_multiples == this)
        dialogue_requetes_multiples = nullptr;
}
