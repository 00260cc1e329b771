#include "queries/modele_listing.h"

#include <QColor>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

// The characters of a figure's text (nombres::texte_fixe of a finite number).
constexpr std::u16string_view caracteres_chiffres = u"0123456789.-";

// Which texts a font sets as a fixed-pitch font does: a regular text is as wide as any other
// regular text of its length, so that the widest of many is their longest, found without
// measuring each (a listing of a whole base holds some twenty thousand road codes and sheet
// labels). Every character of a regular text is as wide as "0", and none of its neighbours is
// kerned against it; each character and each pair is measured once, when first met.
class textes_reguliers
{
public:
    explicit textes_reguliers(const QFont &fonte)
        : mesure_(fonte), chasse_(mesure_.horizontalAdvance(QStringLiteral("0")))
    {
    }

    bool regulier(QStringView texte)
    {
        for (qsizetype i = 0; i < texte.size(); ++i)
            if (!caractere(texte[i].unicode()) || (i > 0 && !paire(texte[i - 1].unicode(), texte[i].unicode())))
                return false;
        return true;
    }

    // Whether every figure's text is regular.
    bool chiffres_reguliers()
    {
        for (const char16_t a : caracteres_chiffres)
            for (const char16_t b : caracteres_chiffres)
                if (!caractere(a) || !paire(a, b))
                    return false;
        return true;
    }

private:
    // Verdicts: 0 not yet measured, 1 regular, -1 not. Past Latin-1, none is taken as regular.
    bool caractere(char16_t c)
    {
        if (c > 0xff)
            return false;
        std::int8_t &v = caracteres_[c];
        if (v == 0)
            v = mesure_.horizontalAdvance(QString(QChar(c))) == chasse_ ? 1 : -1;
        return v > 0;
    }
    bool paire(char16_t a, char16_t b)
    {
        std::int8_t &v = paires_[std::size_t(a) << 8 | b];
        if (v == 0)
            v = mesure_.horizontalAdvance(QString(QChar(a)) + QChar(b)) == 2 * chasse_ ? 1 : -1;
        return v > 0;
    }

    QFontMetricsF mesure_;
    qreal chasse_;
    std::array<std::int8_t, 256> caracteres_{};
    std::vector<std::int8_t> paires_ = std::vector<std::int8_t>(256 * 256);
};

} // namespace

modele_listing::modele_listing(QObject *parent) : QAbstractTableModel(parent)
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
        if (colonne >= 5 && colonne <= 10 && ligne_total_listing(ligne.cellule(4)))
            return QColor(192, 192, 192);
        return QColor(Qt::white);
    case Qt::ForegroundRole: {
        if (rang == 0 || colonne < 5)
            return QColor(Qt::black);
        const QString texte = ligne.cellule(colonne);
        return texte.startsWith(u'_') || texte.startsWith(u'-') ? QColor(Qt::black) : couleur_colonne_listing(colonne);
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
    textes_reguliers reguliers(fonte);
    const bool chiffres = reguliers.chiffres_reguliers();
    // Per column, the rows of its largest and smallest figures (the longest texts of the
    // positive and of the negative ones), its longest regular text and its other distinct
    // texts, each measured once.
    struct candidats
    {
        const ligne_listing *plus_grand = nullptr;
        const ligne_listing *plus_petit = nullptr;
        double maxi = 0.0;
        double mini = 0.0;
        QString plus_long;
        QSet<QString> autres;
        QString precedent; // the text of the row above, met already
    };
    std::vector<candidats> par_colonne(colonnes);
    for (const ligne_listing &ligne : contenu.lignes)
        for (std::size_t c = 0; c < colonnes; ++c) {
            candidats &k = par_colonne[c];
            if (const std::optional<double> v = ligne.nombre(int(c)); chiffres && v && std::isfinite(*v)) {
                if (!k.plus_grand || *v > k.maxi) {
                    k.plus_grand = &ligne;
                    k.maxi = *v;
                }
                if (!k.plus_petit || *v < k.mini) {
                    k.plus_petit = &ligne;
                    k.mini = *v;
                }
                continue;
            }
            QString texte = ligne.cellule(int(c));
            if (texte == k.precedent)
                continue;
            k.precedent = texte;
            texte = std::move(texte).trimmed();
            if (cellule_de_remplissage(texte))
                continue;
            if (!reguliers.regulier(texte))
                k.autres.insert(texte);
            else if (texte.size() > k.plus_long.size())
                k.plus_long = texte;
        }

    const QFontMetrics mesure(fonte);
    std::vector<int> largeurs(largeurs_colonnes_listing.begin(), largeurs_colonnes_listing.begin() + colonnes);
    for (std::size_t c = 0; c < colonnes; ++c) {
        candidats &k = par_colonne[c];
        k.autres.insert(k.plus_long);
        for (const ligne_listing *l : {k.plus_grand, k.plus_petit})
            if (l)
                k.autres.insert(l->cellule(int(c)).trimmed());
        for (const QString &texte : std::as_const(k.autres))
            largeurs[c] = std::max(largeurs[c], mesure.horizontalAdvance(texte) + 5);
    }
    return largeurs;
}
