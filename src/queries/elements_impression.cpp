/*
 * Copies what labels, lists and grids show into plain values for the print engine, so the items
 * hold no pointer to the widgets. Positions are taken relative to the window that prints, and
 * colours and fonts are read as they stand at the time of the call.
 */
#include "queries/elements_impression.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableView>

namespace {

// `fenetre` must be an ancestor of `w`, or `w` itself, as mapTo() requires.
QRect place_dans(const QWidget &w, const QWidget &fenetre)
{
    return QRect(w.mapTo(&fenetre, QPoint(0, 0)), w.size());
}

} // namespace

impression::element_fenetre element_libelle(const QLabel &libelle, const QWidget &fenetre)
{
    impression::element_fenetre e;
    e.type = impression::element_fenetre::genre::libelle;
    e.rect = place_dans(libelle, fenetre);
    // isHidden() is true only for a widget hidden itself, so a label in a window not yet on screen
    // still counts as visible, which isVisible() would deny.
    e.visible = !libelle.isHidden();
    e.fonte = libelle.font();
    e.couleur_fond = libelle.palette().color(libelle.backgroundRole());
    e.couleur_texte = libelle.palette().color(libelle.foregroundRole());
    e.texte = libelle.text();
    e.alignement = libelle.alignment() & Qt::AlignHorizontal_Mask;
    return e;
}

impression::element_fenetre element_liste(const QListWidget &liste, const QWidget &fenetre)
{
    impression::element_fenetre e;
    e.type = impression::element_fenetre::genre::liste;
    e.rect = place_dans(liste, fenetre);
    e.visible = !liste.isHidden();
    e.fonte = liste.font();
    e.couleur_fond = liste.palette().color(QPalette::Base);
    e.couleur_texte = liste.palette().color(QPalette::Text);
    for (int i = 0; i < liste.count(); ++i) {
        const QListWidgetItem *item = liste.item(i);
        e.lignes << item->text();
        const QBrush avant = item->foreground();
        // An item with no colour of its own has an empty brush and takes the list's text colour.
        // One colour is pushed per line, so both lists keep the same length.
        e.couleurs_lignes.push_back(avant.style() == Qt::NoBrush ? e.couleur_texte : avant.color());
    }
    return e;
}

impression::tableau_listing tableau_de_grille(const QTableView &grille, const QWidget &fenetre)
{
    impression::tableau_listing t;
    t.position = grille.mapTo(&fenetre, QPoint(0, 0));
    // A grid without a model gives a table with no columns and no rows.
    const QAbstractItemModel *modele = grille.model();
    const int colonnes = modele ? modele->columnCount() : 0;
    const int lignes = modele ? modele->rowCount() : 0;
    for (int c = 0; c < colonnes; ++c)
        t.largeurs.push_back(grille.columnWidth(c));
    // One height serves the whole table: rows resized individually are not reflected.
    t.hauteur_ligne = grille.verticalHeader()->defaultSectionSize();
    t.fonte = grille.font();
    t.cellules.reserve(std::size_t(lignes));
    for (int r = 0; r < lignes; ++r) {
        QStringList cellules;
        cellules.reserve(colonnes);
        for (int c = 0; c < colonnes; ++c)
            cellules << modele->index(r, c).data().toString();
        t.cellules.push_back(cellules);
    }
    return t;
}
