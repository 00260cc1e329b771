#pragma once
// The listing's table as Qt's views show it: a model over the rows of its contenu_listing,
// each cell written only when a view asks for it (a listing of a whole base is a hundred
// thousand rows, of which a window shows forty), with the grid's colours; and the width of
// each of its columns, found once for the whole table.

#include "queries/tableau_listing.h"

#include <QAbstractTableModel>
#include <QFont>
#include <optional>
#include <vector>

class modele_listing : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit modele_listing(QObject *parent = nullptr);

    // The rows shown. The model keeps them: a view may still ask for a row while the window
    // holding both goes.
    const contenu_listing &contenu() const { return contenu_; }

    // Fills the table from `source` (complete_tableau), the views told of the new rows.
    [[nodiscard]] std::optional<QString> remplit(const source_listing &source);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // DisplayRole: the cell's text; BackgroundRole, ForegroundRole (QColor): the header row
    // yellow, the figures of a road's (group's) total row on silver, the figures of columns 5
    // and over in their column's colour but the closing rows' runs of dashes and underscores;
    // TextAlignmentRole: the figures of the rows under the header from their right end.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    contenu_listing contenu_;
};

// The width of each column of `contenu` (nombre_colonnes of them) in `fonte`, pixels: its
// design width, or its widest text with the blanks around it dropped and 5 pixels added where
// that is wider. The closing rows' runs of dashes and underscores, made longer than any column
// to be cut at its edge, widen none.
std::vector<int> largeurs_listing(const contenu_listing &contenu, const QFont &fonte);
