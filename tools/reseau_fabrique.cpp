#include "reseau_fabrique.h"

#include "noms_fabrique.h"
#include "platform/texte_windows.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double metres_carres_par_section = 27'000.0;
constexpr double rapport_carte = 1280.0 / 870.0;
constexpr int centre_x = 600'000;
constexpr int centre_y = 2'400'000;
// Roads keep this far from the territory's edge, so that the border layer frames them.
constexpr int marge_voies = 50;
// Longest name of a road, so that a sheet number (" 2") still fits a dressing text.
constexpr int longueur_nom_voie = 24;

QPoint avance(QPoint depart, double cap, double longueur)
{
    // Bearing in radians from north, clockwise.
    return QPoint(depart.x() + static_cast<int>(std::lround(longueur * std::sin(cap))),
                  depart.y() + static_cast<int>(std::lround(longueur * std::cos(cap))));
}

double cap_entre(QPoint a, QPoint b)
{
    return std::atan2(double(b.x() - a.x()), double(b.y() - a.y()));
}

double distance(QPoint a, QPoint b)
{
    return std::hypot(double(b.x() - a.x()), double(b.y() - a.y()));
}

QPoint dans(const territoire_fabrique &t, QPoint p, int marge)
{
    return QPoint(std::clamp(p.x(), t.xmin + marge, t.xmax - marge),
                  std::clamp(p.y(), t.ymin + marge, t.ymax - marge));
}

// Section length of `court` to `long_` metres, mostly midway.
double longueur_section(int court, int long_, alea_fabrique &alea)
{
    const std::uint32_t ecart = static_cast<std::uint32_t>(long_ - court) / 2 + 1;
    return court + alea.sous(ecart) + alea.sous(ecart);
}

// A road walked from `depart`: up to `nombre` sections, turning a little at each; fewer when
// it runs into the edge whichever way it turns.
std::vector<QPoint> marche(const territoire_fabrique &territoire, QPoint depart, double cap,
                           int nombre, int court, int long_, alea_fabrique &alea)
{
    std::vector<QPoint> points{depart};
    points.reserve(static_cast<std::size_t>(nombre) + 1);
    for (int k = 0; k < nombre; ++k) {
        cap += alea.entre_reels(-0.25, 0.25);
        const double longueur = longueur_section(court, long_, alea);
        bool avance_faite = false;
        for (const double virage : {0.0, std::numbers::pi / 2, -std::numbers::pi / 2}) {
            const QPoint suivant = avance(points.back(), cap + virage, longueur);
            if (territoire.contient(suivant, marge_voies)) {
                cap += virage;
                points.push_back(suivant);
                avance_faite = true;
                break;
            }
        }
        if (!avance_faite)
            break;
    }
    return points;
}

// A road from a to b that winds gently on its way and ends exactly on b.
std::vector<QPoint> trajet(const territoire_fabrique &t, QPoint a, QPoint b, int court, int long_,
                           alea_fabrique &alea)
{
    std::vector<QPoint> points{a};
    double derive = 0.0;
    double pente = 0.0;
    const int pas_maxi = static_cast<int>(2.0 * distance(a, b) / court) + 8;
    for (int k = 0; k < pas_maxi; ++k) {
        const QPoint p = points.back();
        const double longueur = longueur_section(court, long_, alea);
        if (distance(p, b) <= 1.3 * longueur)
            break;
        pente = 0.7 * pente + alea.entre_reels(-0.08, 0.08);
        derive = std::clamp(derive + pente, -0.5, 0.5);
        points.push_back(dans(t, avance(p, cap_entre(p, b) + derive, longueur), marge_voies));
    }
    if (points.back() != b)
        points.push_back(b);
    return points;
}

// Codes by kind of road: C (communal roads, categories 1-3), R (rural tracks), N, D. Plain
// numbers, so that "C1" < "C10" < "C2" exercises the byte order; a letter whose numbers run
// out hands over to the next one.
class codes_voies
{
public:
    QByteArray suivant(char reseau)
    {
        char lettre = reseau <= '3' ? 'C' : reseau == '4' ? 'R' : reseau == '5' ? 'N' : 'D';
        for (int essai = 0; essai < 26 && compteurs_[lettre - 'A'] >= 9999; ++essai)
            lettre = static_cast<char>('A' + (lettre - 'A' + 1) % 26);
        const int numero = ++compteurs_[lettre - 'A'];
        return QByteArray(1, lettre) + QByteArray::number(numero);
    }

private:
    std::array<int, 26> compteurs_{};
};

// "de" before a place's name as French writes it: "du Boupère", "des Loges", "de la
// Touche", "de l'Étang Neuf", "de Bessay".
QString de_lieu(QStringView lieu)
{
    if (lieu.startsWith(u"Le "))
        return QStringLiteral("du ") + lieu.mid(3).toString();
    if (lieu.startsWith(u"Les "))
        return QStringLiteral("des ") + lieu.mid(4).toString();
    if (lieu.startsWith(u"La "))
        return QStringLiteral("de la ") + lieu.mid(3).toString();
    if (lieu.startsWith(u"L'"))
        return QStringLiteral("de l'") + lieu.mid(2).toString();
    return QStringLiteral("de ") + lieu.toString();
}

// "Route de Bessay", shortened ("Rte de ...", then cut) when the place has a long name.
QString nom_vers(QStringView genre, QStringView abrege, QStringView lieu)
{
    const QString complement = de_lieu(lieu);
    for (const QStringView g : {genre, abrege}) {
        const QString nom = g.toString() + u' ' + complement;
        if (nom.size() <= longueur_nom_voie)
            return nom;
    }
    return (abrege.toString() + u' ' + complement).left(longueur_nom_voie);
}

void decoupe_feuilles(voie_fabriquee &voie, alea_fabrique &alea)
{
    const int n = voie.nombre_sections();
    int feuilles = 1;
    if (n >= 10 && alea.chance(0.3))
        feuilles = alea.entre(2, std::min(4, n / 5));
    for (int f = 0; f < feuilles; ++f) {
        int debut = n * f / feuilles;
        if (f > 0)
            debut += alea.entre(-1, 1); // parts of at least 5 sections stay apart
        voie.debuts_feuilles.push_back(debut);
        if (alea.chance(0.03))
            voie.noms_feuilles.push_back(QString());
        else
            voie.noms_feuilles.push_back(f == 0 ? voie.nom : voie.nom + u' ' + QString::number(f + 1));
    }
}

// The ends of the sections laid so far, in cells of a square grid, for finding where a new
// road may join the network.
class index_points
{
public:
    index_points(const territoire_fabrique &t, int cote)
        : t_(t), cote_(cote), colonnes_((t.xmax - t.xmin) / cote + 1), lignes_((t.ymax - t.ymin) / cote + 1),
          cellules_(static_cast<std::size_t>(colonnes_) * static_cast<std::size_t>(lignes_))
    {
    }

    void ajoute(QPoint p) { cellules_[cellule(colonne(p.x()), ligne(p.y()))].push_back(p); }

    // The nearest point within `rayon` metres other than `sauf`, if any.
    std::optional<QPoint> plus_proche(QPoint p, double rayon, QPoint sauf = QPoint(INT_MIN, INT_MIN)) const
    {
        std::optional<QPoint> meilleur;
        double d_meilleur = rayon;
        const int anneaux = static_cast<int>(std::ceil(rayon / cote_));
        const int c0 = colonne(p.x()), l0 = ligne(p.y());
        for (int r = 0; r <= anneaux; ++r) {
            if (meilleur && d_meilleur <= double(r - 1) * cote_)
                break;
            for (int l = l0 - r; l <= l0 + r; ++l)
                for (int c = c0 - r; c <= c0 + r; ++c) {
                    if ((std::abs(l - l0) != r && std::abs(c - c0) != r) || l < 0 || c < 0
                        || l >= lignes_ || c >= colonnes_)
                        continue;
                    for (const QPoint q : cellules_[cellule(c, l)]) {
                        const double d = distance(p, q);
                        if (q != sauf && q != p && d <= d_meilleur) {
                            d_meilleur = d;
                            meilleur = q;
                        }
                    }
                }
        }
        return meilleur;
    }

private:
    int colonne(int x) const { return std::clamp((x - t_.xmin) / cote_, 0, colonnes_ - 1); }
    int ligne(int y) const { return std::clamp((y - t_.ymin) / cote_, 0, lignes_ - 1); }
    std::size_t cellule(int c, int l) const { return static_cast<std::size_t>(l) * colonnes_ + c; }

    const territoire_fabrique &t_;
    int cote_;
    int colonnes_;
    int lignes_;
    std::vector<std::vector<QPoint>> cellules_;
};

// Lays the roads one kind after another, each starting from the network laid before it.
class chantier_reseau
{
public:
    chantier_reseau(const territoire_fabrique &t, const std::vector<table_fabrique> &communes,
                    qint64 sections, alea_fabrique &alea)
        : t_(t), communes_(communes), alea_(alea), index_(t, 250),
          voulues_{sections, sections / 4 + 60}
    {
    }

    reseau_fabrique construit()
    {
        routes_departementales();
        liaisons_bourgs();
        sorties();
        for (int releve = 0; releve < 2; ++releve) {
            releve_ = releve == 0;
            for (int essai = 0; faites_[releve] < voulues_[releve] && essai < 1'000'000; ++essai)
                voie_de_desserte();
        }
        reseau_.sections = faites_[0];
        std::stable_sort(reseau_.voies.begin(), reseau_.voies.end(),
                         [](const voie_fabriquee &a, const voie_fabriquee &b) { return a.relevee > b.relevee; });
        std::stable_sort(reseau_.voies.begin(), reseau_.voies.begin() + reseau_.voies_relevees,
                         [](const voie_fabriquee &a, const voie_fabriquee &b) {
                             return compare_codes(a.code, b.code) < 0;
                         });
        return std::move(reseau_);
    }

private:
    QStringView nom_commune(int k) const
    {
        return communes_.empty() ? QStringView(u"Bourg") : QStringView(communes_[static_cast<std::size_t>(k) % communes_.size()].nom);
    }

    // Keeps the road when it has a section and the surveyed count leaves room for it (cut to
    // what is left); the unsurveyed roads only fill their share.
    void pose(voie_fabriquee voie)
    {
        const int i = voie.relevee ? 0 : 1;
        const qint64 reste = voulues_[i] - faites_[i];
        if (voie.relevee && reste <= 0)
            return;
        if (voie.relevee && voie.nombre_sections() > reste)
            voie.points.resize(static_cast<std::size_t>(reste) + 1);
        if (voie.points.size() < 2)
            return;
        for (const QPoint p : voie.points)
            index_.ajoute(p);
        if (voie.relevee) {
            voie.code = codes_.suivant(voie.reseau);
            decoupe_feuilles(voie, alea_);
            reseau_.feuilles += static_cast<qint64>(voie.debuts_feuilles.size());
            ++reseau_.voies_relevees;
        }
        faites_[i] += voie.nombre_sections();
        reseau_.voies.push_back(std::move(voie));
    }

    void pose(std::vector<QPoint> points, char reseau, QString nom, bool relevee)
    {
        voie_fabriquee v;
        v.points = std::move(points);
        v.reseau = reseau;
        v.nom = std::move(nom);
        v.relevee = relevee;
        pose(std::move(v));
    }

    bool liees(int a, int b) const { return liaisons_.count({std::min(a, b), std::max(a, b)}) > 0; }
    void lie(int a, int b) { liaisons_.insert({std::min(a, b), std::max(a, b)}); }

    // Across the territory through the villages of the middle row, and of the middle column
    // when there are enough: on the map, not surveyed.
    void routes_departementales()
    {
        auto traverse = [&](const std::vector<int> &villages, QPoint entree, QPoint sortie) {
            std::vector<QPoint> points{entree};
            QPoint depuis = entree;
            for (int k = 0; k < static_cast<int>(villages.size()); ++k) {
                const QPoint vers = t_.bourgs[static_cast<std::size_t>(villages[std::size_t(k)])];
                const auto morceau = trajet(t_, depuis, vers, 150, 400, alea_);
                points.insert(points.end(), morceau.begin() + 1, morceau.end());
                depuis = vers;
                if (k > 0)
                    lie(villages[std::size_t(k - 1)], villages[std::size_t(k)]);
            }
            const auto fin = trajet(t_, depuis, sortie, 150, 400, alea_);
            points.insert(points.end(), fin.begin() + 1, fin.end());
            pose(std::move(points), '6', QString(), false);
        };
        const int l = t_.lignes / 2;
        std::vector<int> rang;
        for (int c = 0; c < t_.colonnes; ++c)
            rang.push_back(l * t_.colonnes + c);
        const int y_ouest = t_.bourgs[std::size_t(rang.front())].y() + alea_.entre(-400, 400);
        const int y_est = t_.bourgs[std::size_t(rang.back())].y() + alea_.entre(-400, 400);
        traverse(rang, dans(t_, QPoint(t_.xmin, y_ouest), marge_voies), dans(t_, QPoint(t_.xmax, y_est), marge_voies));
        if (t_.colonnes >= 3 && t_.lignes >= 2) {
            const int c = t_.colonnes / 2 - (t_.colonnes % 2 == 0 ? 1 : 0);
            std::vector<int> colonne;
            for (int k = 0; k < t_.lignes; ++k)
                colonne.push_back(k * t_.colonnes + c);
            const int x_nord = t_.bourgs[std::size_t(colonne.front())].x() + alea_.entre(-400, 400);
            const int x_sud = t_.bourgs[std::size_t(colonne.back())].x() + alea_.entre(-400, 400);
            traverse(colonne, dans(t_, QPoint(x_nord, t_.ymax), marge_voies), dans(t_, QPoint(x_sud, t_.ymin), marge_voies));
        }
    }

    // Every village to its neighbours east and south, and now and then south-east.
    void liaisons_bourgs()
    {
        for (int l = 0; l < t_.lignes; ++l)
            for (int c = 0; c < t_.colonnes; ++c) {
                const int a = l * t_.colonnes + c;
                std::vector<int> voisins;
                if (c + 1 < t_.colonnes)
                    voisins.push_back(a + 1);
                if (l + 1 < t_.lignes)
                    voisins.push_back(a + t_.colonnes);
                if (c + 1 < t_.colonnes && l + 1 < t_.lignes && alea_.chance(0.3))
                    voisins.push_back(a + t_.colonnes + 1);
                for (const int b : voisins) {
                    if (liees(a, b))
                        continue;
                    lie(a, b);
                    const bool aller = alea_.chance(0.5);
                    const int de = aller ? a : b, vers = aller ? b : a;
                    const char reseau = alea_.chance(0.6) ? '1' : '2';
                    pose(trajet(t_, t_.bourgs[std::size_t(de)], t_.bourgs[std::size_t(vers)], 120, 350, alea_),
                         reseau, nom_vers(u"Route", u"Rte", nom_commune(vers)), true);
                }
            }
    }

    // Roads out of the territory from the villages of its edge, towards the towns around.
    void sorties()
    {
        for (int k = 0; k < t_.nombre_communes(); ++k) {
            const int l = k / t_.colonnes, c = k % t_.colonnes;
            std::vector<QPoint> bords;
            const QPoint b = t_.bourgs[std::size_t(k)];
            if (l == 0)
                bords.emplace_back(b.x() + alea_.entre(-800, 800), t_.ymax);
            if (l == t_.lignes - 1)
                bords.emplace_back(b.x() + alea_.entre(-800, 800), t_.ymin);
            if (c == 0)
                bords.emplace_back(t_.xmin, b.y() + alea_.entre(-800, 800));
            if (c == t_.colonnes - 1)
                bords.emplace_back(t_.xmax, b.y() + alea_.entre(-800, 800));
            for (const QPoint bord : bords)
                if (alea_.chance(0.6)) {
                    const QString nom = nom_vers(u"Route", u"Rte", alea_.parmi(noms_fabrique::villes_voisines));
                    pose(trajet(t_, b, dans(t_, bord, marge_voies), 120, 350, alea_), '2', nom, true);
                }
        }
    }

    // A point of the network near `p` (within `rayon`), or anywhere when none is.
    QPoint point_du_reseau(QPoint p, double rayon)
    {
        if (const auto q = index_.plus_proche(p, rayon))
            return *q;
        if (const auto q = index_.plus_proche(p, double(std::max(t_.xmax - t_.xmin, t_.ymax - t_.ymin))))
            return *q;
        return p;
    }

    // Ends a walked road on the network when it passes near a road it did not start from.
    void rejoint(std::vector<QPoint> &points, double rayon)
    {
        if (points.size() < 3)
            return;
        if (const auto q = index_.plus_proche(points.back(), rayon, points.front()))
            if (distance(*q, points.front()) > rayon)
                points.push_back(*q);
    }

    // One road serving the village streets, the hamlets or the fields.
    void voie_de_desserte()
    {
        const std::uint32_t genre = alea_.sous(100);
        if (genre < 50) {
            // A street of a village: short sections from a road near its centre.
            const int k = static_cast<int>(alea_.sous(static_cast<std::uint32_t>(t_.nombre_communes())));
            // One draw to a statement: the order of a call's arguments is the compiler's.
            const int dy = alea_.entre(-350, 350);
            const QPoint pres = t_.bourgs[std::size_t(k)] + QPoint(alea_.entre(-350, 350), dy);
            const QPoint depart = point_du_reseau(pres, 500);
            const int pas = alea_.entre(4, 14);
            auto points = marche(t_, depart, alea_.entre_reels(0, 2 * std::numbers::pi), pas, 20, 70, alea_);
            rejoint(points, 60);
            const bool impasse = alea_.chance(0.2);
            const QStringView genre_rue = impasse ? QStringView(u"Impasse") : alea_.chance(0.2) ? QStringView(u"Allée") : QStringView(u"Rue");
            const QString nom = (genre_rue.toString() + u' ' + alea_.parmi(noms_fabrique::destinations).toString())
                                    .left(longueur_nom_voie);
            pose(std::move(points), alea_.chance(0.3) ? '1' : '3', nom, releve_);
        } else if (genre < 75) {
            // A hamlet out in the fields, and the road that leads to it.
            const int y = alea_.entre(t_.ymin + 300, t_.ymax - 300);
            const QPoint hameau(alea_.entre(t_.xmin + 300, t_.xmax - 300), y);
            const QPoint depart = point_du_reseau(hameau, 1500);
            if (distance(depart, hameau) < 150)
                return;
            const QString nom = alea_.parmi(noms_fabrique::lieux_dits).toString();
            reseau_.hameaux.push_back({hameau, nom});
            const char reseau = alea_.chance(0.6) ? '3' : '4';
            pose(trajet(t_, depart, hameau, 60, 220, alea_), reseau, nom_vers(u"Chemin", u"Ch.", nom), releve_);
        } else if (!reseau_.voies.empty()) {
            // A rural track from a road into the fields, joining another road when it meets one.
            const voie_fabriquee &mere = reseau_.voies[alea_.sous(static_cast<std::uint32_t>(reseau_.voies.size()))];
            const std::size_t s = alea_.sous(static_cast<std::uint32_t>(mere.points.size() - 1));
            const double cap = cap_entre(mere.points[s], mere.points[s + 1])
                             + (alea_.chance(0.5) ? 1 : -1) * std::numbers::pi / 2;
            auto points = marche(t_, mere.points[s], cap, alea_.entre(3, 15), 60, 250, alea_);
            rejoint(points, 150);
            ++chemins_ruraux_;
            pose(std::move(points), '4', QStringLiteral("Chemin rural n° %1").arg(chemins_ruraux_), releve_);
        }
    }

    const territoire_fabrique &t_;
    const std::vector<table_fabrique> &communes_;
    alea_fabrique &alea_;
    index_points index_;
    codes_voies codes_;
    reseau_fabrique reseau_;
    std::set<std::pair<int, int>> liaisons_;
    qint64 voulues_[2];
    qint64 faites_[2] = {0, 0}; // surveyed, unsurveyed
    bool releve_ = true;
    int chemins_ruraux_ = 0;
};

} // namespace

int territoire_fabrique::commune(QPoint p) const
{
    const auto colonne = std::upper_bound(coupures_x.begin() + 1, coupures_x.end() - 1, p.x())
                       - (coupures_x.begin() + 1);
    // coupures_y descends from north to south.
    const auto ligne = std::upper_bound(coupures_y.begin() + 1, coupures_y.end() - 1, p.y(),
                                        std::greater<int>())
                     - (coupures_y.begin() + 1);
    // The corners moved by less than a cell: the commune is this cell or one beside it.
    for (int l = static_cast<int>(ligne) - 1; l <= ligne + 1; ++l)
        for (int c = static_cast<int>(colonne) - 1; c <= colonne + 1; ++c) {
            if (l < 0 || c < 0 || l >= lignes || c >= colonnes)
                continue;
            const QPoint coins[4] = {noeud(l, c), noeud(l, c + 1), noeud(l + 1, c + 1), noeud(l + 1, c)};
            bool dedans = false;
            for (int i = 0, j = 3; i < 4; j = i++) {
                const QPoint a = coins[i], b = coins[j];
                if ((a.y() > p.y()) != (b.y() > p.y())
                    && p.x() < double(b.x() - a.x()) * (p.y() - a.y()) / double(b.y() - a.y()) + a.x())
                    dedans = !dedans;
            }
            if (dedans)
                return l * colonnes + c;
        }
    return static_cast<int>(ligne) * colonnes + static_cast<int>(colonne);
}

QPoint territoire_fabrique::centre_commune(int commune) const
{
    const int c = commune % colonnes;
    const int l = commune / colonnes;
    return (noeud(l, c) + noeud(l, c + 1) + noeud(l + 1, c) + noeud(l + 1, c + 1)) / 4;
}

territoire_fabrique decoupe_territoire(qint64 sections, alea_fabrique &alea)
{
    territoire_fabrique t;
    const double aire = double(std::max<qint64>(sections, 400)) * metres_carres_par_section;
    const int largeur = static_cast<int>(std::sqrt(aire * rapport_carte));
    const int hauteur = static_cast<int>(largeur / rapport_carte);
    t.xmin = centre_x - largeur / 2;
    t.xmax = t.xmin + largeur;
    t.ymin = centre_y - hauteur / 2;
    t.ymax = t.ymin + hauteur;

    const int voulues = static_cast<int>(std::clamp<qint64>(sections / 300, 3, 70));
    t.colonnes = std::max(1, static_cast<int>(std::lround(std::sqrt(voulues * rapport_carte))));
    t.lignes = std::max(1, voulues / t.colonnes);

    // Cuts moved by up to 15 % of a cell, so that the communes differ in size.
    const double cellule_x = double(largeur) / t.colonnes;
    const double cellule_y = double(hauteur) / t.lignes;
    t.coupures_x.push_back(t.xmin);
    for (int c = 1; c < t.colonnes; ++c)
        t.coupures_x.push_back(t.xmin + static_cast<int>(cellule_x * (c + alea.entre_reels(-0.15, 0.15))));
    t.coupures_x.push_back(t.xmax);
    t.coupures_y.push_back(t.ymax);
    for (int l = 1; l < t.lignes; ++l)
        t.coupures_y.push_back(t.ymax - static_cast<int>(cellule_y * (l + alea.entre_reels(-0.15, 0.15))));
    t.coupures_y.push_back(t.ymin);

    // Each crossing moved by up to a fifth of a cell; along the edge only on the edge.
    for (int l = 0; l <= t.lignes; ++l)
        for (int c = 0; c <= t.colonnes; ++c) {
            const bool bord_x = c == 0 || c == t.colonnes;
            const bool bord_y = l == 0 || l == t.lignes;
            const int dx = bord_x ? 0 : static_cast<int>(cellule_x * alea.entre_reels(-0.2, 0.2));
            const int dy = bord_y ? 0 : static_cast<int>(cellule_y * alea.entre_reels(-0.2, 0.2));
            t.noeuds.emplace_back(t.coupures_x[std::size_t(c)] + dx, t.coupures_y[std::size_t(l)] + dy);
        }
    // The village near the middle of its commune, never on its border.
    for (int k = 0; k < t.nombre_communes(); ++k) {
        const QPoint centre = t.centre_commune(k);
        const int dy = static_cast<int>(cellule_y * alea.entre_reels(-0.12, 0.12));
        const int dx = static_cast<int>(cellule_x * alea.entre_reels(-0.12, 0.12));
        t.bourgs.push_back(dans(t, QPoint(centre.x() + dx, centre.y() + dy), marge_voies));
    }
    return t;
}

reseau_fabrique construit_reseau(const territoire_fabrique &territoire,
                                 const std::vector<table_fabrique> &communes, qint64 sections,
                                 alea_fabrique &alea)
{
    return chantier_reseau(territoire, communes, sections, alea).construit();
}

namespace {

// The 27 characteristic codes of the sections of one sheet. They change now and then along
// the sheet, so that the maps show runs of one class rather than noise.
class etats_feuille
{
public:
    etats_feuille(char reseau, const std::vector<table_fabrique> &entreprises, int annee,
                  alea_fabrique &alea)
        : entreprises_(entreprises), annee_(annee), alea_(alea)
    {
        codes_.fill('0');
        codes_[0] = reseau;
        for (int p = 2; p <= 27; ++p)
            tire(p);
        corrige_fosses();
    }

    void evolue()
    {
        if (alea_.chance(0.25)) {
            tire(alea_.entre(2, 27));
            corrige_fosses();
        }
    }
    QByteArrayView texte() const { return QByteArrayView(codes_.data(), codes_.size()); }

private:
    // Position p counts from 1, as the codes are described.
    char &a(int p) { return codes_[static_cast<std::size_t>(p - 1)]; }

    void tire(int p)
    {
        auto chiffre = [&](int max) { return static_cast<char>('0' + alea_.entre(0, max)); };
        switch (p) {
        case 2: // wearing course, surface state, structure: rarely unknown
        case 3:
        case 5:
            a(p) = alea_.chance(0.1) ? '0' : static_cast<char>('1' + alea_.sous(p == 5 ? 3 : 4));
            break;
        case 4: // width by step: never written by the entry
            break;
        case 6:
        case 25:
            a(p) = chiffre(4);
            break;
        case 17: case 18: tire_age(17); break;
        case 19: case 20: tire_age(19); break;
        case 21: case 22: tire_age(21); break;
        case 23:
        case 24:
            if (entreprises_.empty() || alea_.chance(0.2)) {
                a(23) = '0';
                a(24) = '0';
            } else {
                const QByteArray &code = entreprises_[alea_.sous(static_cast<std::uint32_t>(entreprises_.size()))].code;
                a(23) = code.size() > 0 ? code[0] : ' ';
                a(24) = code.size() > 1 ? code[1] : ' ';
            }
            break;
        default: // 7..16 and 26, 27: '0'..'3'
            a(p) = chiffre(3);
        }
    }
    void tire_age(int p)
    {
        if (alea_.chance(0.1)) {
            a(p) = ' ';
            a(p + 1) = ' ';
        } else {
            const int an = (annee_ - alea_.entre(0, 15)) % 100;
            a(p) = static_cast<char>('0' + an / 10);
            a(p + 1) = static_cast<char>('0' + an % 10);
        }
    }
    // A pipe or no drainage has no ditch to date: the save blanks its age, so do we.
    void corrige_fosses()
    {
        for (const auto &[assainissement, age] : {std::pair{13, 19}, std::pair{14, 21}})
            if (a(assainissement) == '2' || a(assainissement) == '3') {
                a(age) = ' ';
                a(age + 1) = ' ';
            } else if (a(age) == ' ' && alea_.chance(0.5)) {
                tire_age(age);
            }
    }

    std::array<char, 27> codes_;
    const std::vector<table_fabrique> &entreprises_;
    int annee_;
    alea_fabrique &alea_;
};

QByteArray windows(QStringView texte)
{
    // Every name of noms_fabrique has a Windows-1252 form.
    return texte_windows::encode(texte).value_or(QByteArray());
}

} // namespace

donnees_feuilles construit_feuilles(const territoire_fabrique &territoire,
                                    const reseau_fabrique &reseau,
                                    const std::vector<table_fabrique> &communes,
                                    const std::vector<table_fabrique> &entreprises, int annee,
                                    alea_fabrique &alea)
{
    donnees_feuilles d;
    d.sections.reserve(static_cast<std::size_t>(reseau.sections));
    d.commentaires.reserve(static_cast<std::size_t>(reseau.sections));
    d.voies.reserve(reseau.voies_relevees);

    for (int v = 0; v < reseau.voies_relevees; ++v) {
        const voie_fabriquee &voie = reseau.voies[static_cast<std::size_t>(v)];
        d.voies.push_back(voie.code);
        double metres = 0.0; // PK runs on from one sheet of the road to the next
        for (std::size_t f = 0; f < voie.debuts_feuilles.size(); ++f) {
            const int debut = voie.debuts_feuilles[f];
            const int fin = f + 1 < voie.debuts_feuilles.size() ? voie.debuts_feuilles[f + 1]
                                                                : voie.nombre_sections();
            const QByteArray numero = QByteArray::number(static_cast<int>(f) + 1).rightJustified(2, '0');
            const QByteArray &commune = communes[static_cast<std::size_t>(
                territoire.commune(voie.points[static_cast<std::size_t>(debut)]) % communes.size())].code;
            etats_feuille etats(voie.reseau, entreprises, annee, alea);
            float largeur = 3.0f + 0.5f * static_cast<float>(alea.sous(8));
            for (int s = debut; s < fin; ++s) {
                const QPoint a = voie.points[static_cast<std::size_t>(s)];
                const QPoint b = voie.points[static_cast<std::size_t>(s) + 1];
                enreg_section r{};
                r.x_debut = a.x();
                r.y_debut = a.y();
                r.x_fin = b.x();
                r.y_fin = b.y();
                r.code_insee.affecte(commune);
                r.voie.affecte(voie.code);
                r.feuille.affecte(numero);
                if (alea.chance(0.1))
                    largeur = std::clamp(largeur + (alea.chance(0.5) ? 0.5f : -0.5f), 2.5f, 7.5f);
                r.largeur = largeur;
                r.pk_debut = static_cast<float>(metres / 1000.0);
                metres += std::hypot(double(b.x() - a.x()), double(b.y() - a.y()));
                r.pk_fin = static_cast<float>(metres / 1000.0);
                // A difference of two floats is exact in a double, and a Real48 holds it.
                (void)r.ecrit_longueur_km(double(r.pk_fin) - double(r.pk_debut));
                if (s > debut)
                    etats.evolue();
                r.code_etats.affecte(etats.texte());
                d.sections.push_back(r);

                QByteArray commentaire;
                if (s == debut)
                    commentaire = windows(voie.noms_feuilles[f]);
                else if (alea.chance(0.08))
                    commentaire = windows(alea.parmi(noms_fabrique::remarques));
                d.commentaires.push_back(nouveau_commentaire(commentaire));
            }
        }
    }
    return d;
}
