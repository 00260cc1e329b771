/*
 * Shows one works label as a movable Qt frame and hands the same content to the printing code. The
 * constructor builds the child widgets once; remplit puts the record's text and computed totals
 * into them; dispose then sizes and places them. remplit must run before dispose, which reads back
 * the title text and the last line number left by remplit. a_imprimer copies the resulting
 * geometry, fonts and cell texts, so it reflects the latest layout. Mouse events move the frame
 * directly and reach the owner through optional callbacks.
 */
#include "panneau_etiquette.h"

#include "queries/D_etique.h"
#include "platform/nombres.h"
#include "queries/elements_impression.h"
#include "queries/libelle_montant.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>

namespace {

// Same order as the sums in remplit: before tax, tax, with tax. Each caption is padded to 12
// characters.
const std::array<QString, 3> textes_totaux = {QStringLiteral("Total H.T.  "), QStringLiteral("T.V.A.      "),
                                              QStringLiteral("Total T.T.C.")};
// The index is the grid column; remplit builds its row texts in this same order, with the line
// number under the empty caption.
const QStringList entetes = {QString(), QStringLiteral("Libellé"), QStringLiteral("Uni."),
                             QStringLiteral("Quantité"), QStringLiteral("P.U.(€)"),
                             QStringLiteral("Total H.T.")};

// The type parameter lets the amounts use libelle_montant with the same look. A plain QLabel does
// not paint its background, hence the auto-fill. Mouse transparency lets a press on the text reach
// the panel and start a drag.
template <typename Libelle = QLabel>
QLabel *libelle_blanc(QWidget *parent, Qt::Alignment alignement)
{
    auto *l = new Libelle(parent);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setAlignment(alignement | Qt::AlignVCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The layout's font sizes are taken as pixels, so that text keeps to the rows it is given
// whatever the screen's resolution.
QFont police_pixels(const QFont &base, int pixels)
{
    QFont f = base;
    // QFont accepts only pixel sizes above zero, so a computed size of 0 becomes 1.
    f.setPixelSize(std::max(pixels, 1));
    return f;
}

} // namespace

un_panel::un_panel(int numero_panneau, bool sans, QWidget *parent)
    : QFrame(parent), numero(numero_panneau), sans_devis(sans)
{
    // The style sheet in colore selects the frame by this name, so both must change together.
    setObjectName(QStringLiteral("panneau_etiquette"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    colore(qRgb(0xC0, 0xC0, 0xC0));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Double clic pour configurer"));

    // Row 0 holds the captions as ordinary cells because the real headers are hidden, so quote
    // line n sits in row n. The panel is the Qt parent of all its children and deletes them with
    // itself.
    grille = new QTableWidget(lignes_devis + 1, 6, this);
    grille->horizontalHeader()->hide();
    grille->verticalHeader()->hide();
    grille->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grille->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grille->setFrameShape(QFrame::NoFrame);
    // The mouse goes to the panel through the grid, its viewport included.
    grille->setAttribute(Qt::WA_TransparentForMouseEvents);
    grille->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    grille->setFocusPolicy(Qt::NoFocus);
    grille->setTextElideMode(Qt::ElideNone);
    grille->setShowGrid(true);
    grille->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px; }"));
    // The small labels have rows of 5 pixels: the headers' own minimum (the height of their
    // font) would stretch the rows and push the last lines out of the grid.
    grille->verticalHeader()->setMinimumSectionSize(1);
    grille->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < 6; ++c) {
        auto *entete = new QTableWidgetItem(entetes[c]);
        entete->setBackground(Qt::yellow);
        grille->setItem(0, c, entete);
        // Every cell gets an item here, which is why remplit and a_imprimer can use item() without
        // a null check.
        for (int l = 1; l <= lignes_devis; ++l) {
            auto *item = new QTableWidgetItem;
            if (c == 0)
                item->setBackground(Qt::yellow);
            if (c >= 3) {
                // Amounts on white, right-aligned.
                item->setBackground(Qt::white);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            grille->setItem(l, c, item);
        }
    }
    titre = libelle_blanc(this, Qt::AlignHCenter);
    libelle_numero = new QLabel(this);
    libelle_numero->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int i = 0; i < 3; ++i) {
        libelles_totaux[i] = libelle_blanc(this, Qt::AlignLeft);
        libelles_totaux[i]->setText(textes_totaux[i]);
        montants[i] = libelle_blanc<libelle_montant>(this, Qt::AlignRight);
    }
}

// The selector carries the object name because QLabel and QTableWidget are QFrames too: without
// it, the background and border would also apply to them.
void un_panel::colore(QRgb couleur)
{
    // A style sheet, as the map's scroll area styles its children.
    setStyleSheet(QStringLiteral("QFrame#panneau_etiquette { background: %1; border: 1px solid black; }")
                      .arg(QColor(couleur).name()));
}

void un_panel::remplit(double taux_tva)
{
    titre->setText(etiquette.titre.texte());
    libelle_numero->setText(QStringLiteral("N° ") + QString::number(numero));
    const grille_devis g = grille_depuis_etiquette(etiquette);
    const totaux_devis t = calcule_totaux(g, taux_tva);
    const std::array<double, 3> sommes = {t.ht, t.tva, t.ttc};
    // Padding on the left brings the text to 15 characters: 6 characters get 9 spaces. A longer
    // amount is kept whole.
    for (int i = 0; i < 3; ++i)
        montants[i]->setText(texte_montant(sommes[i]).rightJustified(15, QLatin1Char(' ')));
    for (int l = 0; l < lignes_devis; ++l) {
        // Index l is zero-based: l = 0 is numbered "1" and goes to grid row 1, below the captions.
        const std::array<QString, 6> textes = {QString::number(l + 1), g[l].designation, g[l].unite,
                                               g[l].quantite, g[l].prix,
                                               nombres::texte_fixe(t.totaux_lignes[l], 2)};
        for (int c = 0; c < 6; ++c)
            grille->item(l + 1, c)->setText(textes[c]);
    }
    // Kept for dispose, which needs it to work out the layout but has no access to the computed
    // totals.
    derniere_ligne_ = derniere_ligne_montree(g, t);
}

// The title is both input and output: its current text goes into the layout and the text to
// display replaces it. Calling remplit first restores the record's full title before a change of
// size.
void un_panel::dispose(int taille, int taille_police)
{
    const disposition_panneau d = dispose_etiquette(taille, taille_police, largeurs_colonnes_devis,
                                                    sans_devis, titre->text(), derniere_ligne_);
    resize(d.panneau);
    titre->setText(d.titre_affiche);
    titre->setGeometry(d.titre);
    titre->setFont(police_pixels(font(), d.police_titre));
    // Kept within its row: larger, it would cover the quote's totals.
    libelle_numero->setFont(police_pixels(font(), std::min(d.police_numero, d.numero.height())));
    grille->setVisible(d.avec_devis);
    libelle_numero->setVisible(d.avec_devis);
    for (int i = 0; i < 3; ++i) {
        libelles_totaux[i]->setVisible(d.avec_devis);
        montants[i]->setVisible(d.avec_devis);
    }
    // A title strip needs nothing more; the quote widgets are hidden and keep their former
    // geometry.
    if (!d.avec_devis)
        return;
    const QFont police_grille = police_pixels(grille->font(), d.police_grille);
    grille->setFont(police_grille);
    grille->setGeometry(d.grille);
    // A cell's grid line lies inside its section here, beside it in the layout's widths.
    for (int c = 0; c < 6; ++c)
        grille->setColumnWidth(c, d.largeurs_colonnes[c] + 1);
    for (int l = 0; l <= lignes_devis; ++l) {
        grille->setRowHeight(l, d.hauteur_ligne + 1);
        // The count includes the caption row: with lignes_montrees at 4, rows 0 to 3 remain, the
        // captions and three quote lines.
        grille->setRowHidden(l, l >= d.lignes_montrees);
    }
    for (int i = 0; i < 3; ++i) {
        libelles_totaux[i]->setGeometry(d.libelles_totaux[i]);
        libelles_totaux[i]->setFont(police_grille);
        montants[i]->setGeometry(d.montants[i]);
        montants[i]->setFont(police_grille);
    }
    libelle_numero->setGeometry(d.numero);
}

impression::etiquette_a_imprimer un_panel::a_imprimer(bool avec_voie) const
{
    impression::etiquette_a_imprimer e;
    // The panel's rectangle is in its parent's coordinates, whereas the grid's rectangle below is
    // relative to the panel.
    e.rect = geometry();
    e.avec_voie = avec_voie;
    e.debut = QPoint(etiquette.x_debut_travaux, etiquette.y_debut_travaux);
    e.fin = QPoint(etiquette.x_fin_travaux, etiquette.y_fin_travaux);
    for (const QLabel *l : {titre, libelle_numero, libelles_totaux[0], libelles_totaux[1], libelles_totaux[2],
                            montants[0], montants[1], montants[2]})
        e.libelles.push_back(element_libelle(*l, *this));
    // isHidden tests the explicit hiding done by dispose; isVisible would also be false while the
    // panel's own parent is not shown, and the grid would be lost.
    if (grille->isHidden())
        return e;
    impression::grille_etiquette g;
    g.rect = grille->geometry();
    g.fonte = grille->font();
    for (int c = 0; c < grille->columnCount(); ++c)
        g.largeurs.push_back(grille->columnWidth(c));
    // Heights and cell texts are added together for the same shown rows, so their indexes
    // correspond even when hidden rows are skipped.
    for (int r = 0; r < grille->rowCount(); ++r) {
        if (grille->isRowHidden(r))
            continue;
        g.hauteurs.push_back(grille->rowHeight(r));
        QStringList cellules;
        for (int c = 0; c < grille->columnCount(); ++c)
            cellules << grille->item(r, c)->text();
        g.cellules.push_back(cellules);
    }
    e.grille = g;
    return e;
}

void un_panel::mousePressEvent(QMouseEvent *evenement)
{
    if (evenement->button() != Qt::LeftButton)
        return;
    en_deplacement = true;
    // The grab point is relative to the panel and stays fixed for the whole drag.
    x_souris = int(evenement->position().x());
    y_souris = int(evenement->position().y());
    if (enfonce)
        enfonce(*this);
}

void un_panel::mouseMoveEvent(QMouseEvent *evenement)
{
    if (!en_deplacement)
        return;
    // Positions are relative to the moving panel, so the offset from the grab point is the step
    // still to make. Grabbed at x = 10 with the panel at 100, a mouse at 25 moves it to 115, which
    // puts the cursor back over 10.
    move(x() + int(evenement->position().x()) - x_souris, y() + int(evenement->position().y()) - y_souris);
}

void un_panel::mouseReleaseEvent(QMouseEvent *evenement)
{
    // Releasing another button during a drag does not end it.
    if (evenement->button() != Qt::LeftButton || !en_deplacement)
        return;
    en_deplacement = false;
    if (relache)
        relache(*this);
}

void un_panel::mouseDoubleClickEvent(QMouseEvent *evenement)
{
    // Qt delivers the second press here instead of to mousePressEvent, so en_deplacement stays
    // false and the release that follows does not call relache.
    if (evenement->button() == Qt::LeftButton && double_clic)
        double_clic(*this);
}
