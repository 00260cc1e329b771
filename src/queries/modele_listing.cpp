#include "queries/modele_listing.h"

#include <QColor>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QSet>
#include <cmath>
#include <string_view>

namespace {

QColor couleur_colonne(int colonne)
{
    switch (colonne) {
    case 5:
        return QColor(0, 0, 255);
    case 6:
    case 8:
        return QColor(0, 128, 0);
    case 7:
        return QColor(255, 0, 0);
    case 9:
        return QColor(128, 0, 0);
    case 10:
        return QColor(128, 128, 0);
    case 11:
        return QColor(0, 0, 128);
    }
    return Qt::black;
}

// The characters of a figure's text (nombres::texte_fixe of a finite number).
constexpr std::u16string_view caracteres_chiffres = u"0123456789.-";

// Whether, in `mesure`, every text of the figures' characters is as wide as any other of its
// length: each character as wide as the others and none kerned against another, as in a
// fixed-pitch font. The widest figure of a column is then its longest, which a glance at
// the numbers finds without writing each of them.
bool chiffres_a_chasse_fixe(const QFontMetricsF &mesure)
{
    const qreal chasse = mesure.horizontalAdvance(QString(QChar(caracteres_chiffres.front())));
    for (const char16_t a : caracteres_chiffres) {
        if (mesure.horizontalAdvance(QString(QChar(a))) != chasse)
            return false;
        for (const char16_t b : caracteres_chiffres)
            if (mesure.horizontalAdvance(QString(QChar(a)) + QChar(b)) != 2 * chasse)
                return false;
    }
    return true;
}

} // namespace

modele_listing::modele_listing(contenu_listing &contenu, QObject *parent)
    : QAbstractTableModel(parent), contenu_(contenu)
{
}

std::optional<QString> modele_listing::remplit(const source_listing &source)
{
    beginResetModel();
    std::optional<QString> erreur = complete_tableau(source, contenu_);
    endResetModel();
    return erreur;
}

int modele_listing::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(contenu_.lignes.size());
}

int modele_listing::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : contenu_.nombre_colonnes;
}

QVariant modele_listing::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= contenu_.lignes.size())
        return {};
    const ligne_listing &ligne = contenu_.lignes[std::size_t(index.row())];
    const int rang = index.row();
    const int colonne = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return ligne.cellule(colonne);
    case Qt::BackgroundRole:
        if (rang == 0)
            return QColor(255, 255, 0);
        if (colonne >= 5 && colonne <= 10 && ligne.cellule(4) == u' ' + texte_total_listing)
            return QColor(192, 192, 192);
        return QColor(Qt::white);
    case Qt::ForegroundRole: {
        if (rang == 0 || colonne < 5)
            return QColor(Qt::black);
        const QString texte = ligne.cellule(colonne);
        return texte.startsWith(u'_') || texte.startsWith(u'-') ? QColor(Qt::black) : couleur_colonne(colonne);
    }
    case Qt::TextAlignmentRole:
        // The figures are filled on the left to line up: shown from their right end, so that
        // a font wider than the grid's design keeps their digits in view.
        return int((colonne >= 3 && rang > 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
    return {};
}

std::vector<int> largeurs_listing(const contenu_listing &contenu, const QFont &fonte)
{
    const auto colonnes = std::size_t(std::clamp(contenu.nombre_colonnes, 0, colonnes_listing));
    const bool chasse_fixe = chiffres_a_chasse_fixe(QFontMetricsF(fonte));
    // Per column, the rows of its largest and smallest figures (the longest texts of the
    // positive and of the negative ones) and its other distinct texts, each measured once.
    struct candidats
    {
        const ligne_listing *plus_grand = nullptr;
        const ligne_listing *plus_petit = nullptr;
        double maxi = 0.0;
        double mini = 0.0;
        QSet<QString> textes;
    };
    std::vector<candidats> par_colonne(colonnes);
    for (const ligne_listing &ligne : contenu.lignes)
        for (std::size_t c = 0; c < colonnes; ++c) {
            candidats &k = par_colonne[c];
            if (const std::optional<double> v = ligne.nombre(int(c)); chasse_fixe && v && std::isfinite(*v)) {
                if (!k.plus_grand || *v > k.maxi) {
                    k.plus_grand = &ligne;
                    k.maxi = *v;
                }
                if (!k.plus_petit || *v < k.mini) {
                    k.plus_petit = &ligne;
                    k.mini = *v;
                }
            } else {
                k.textes.insert(ligne.cellule(int(c)).trimmed());
            }
        }

    const QFontMetrics mesure(fonte);
    std::vector<int> largeurs(largeurs_colonnes_listing.begin(), largeurs_colonnes_listing.begin() + colonnes);
    for (std::size_t c = 0; c < colonnes; ++c) {
        candidats &k = par_colonne[c];
        for (const ligne_listing *l : {k.plus_grand, k.plus_petit})
            if (l)
                k.textes.insert(l->cellule(int(c)).trimmed());
        for (const QString &texte : std::as_const(k.textes))
            if (!cellule_de_remplissage(texte))
                largeurs[c] = std::max(largeurs[c], mesure.horizontalAdvance(texte) + 5);
    }
    return largeurs;
}
