/*
 * Moves a GPS trace onto the road segments that run near it, then smooths the points left off the
 * road. The work starts by keeping the segments whose ends lie in a corridor around the trace and
 * pruning dead ends, with the corridor narrowed while junctions remain. The surviving nodes are
 * then put in order from the start of the trace, given odometer values, and used to place the
 * inner points. The steps share one node table and one working copy of the points, which is
 * changed along the way, so their order matters. The caller's trace is replaced only once the
 * ordering has succeeded.
 */
#include "cartography/lissage_ign.h"

#include "core/U_fonpro.h"
#include "platform/nombres.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

using geometrie_grades::coordonnees_polaires;
using geometrie_grades::distance_points;
using geometrie_grades::gisement;

// ---- the corridor -----------------------------------------------------------------------------

namespace {

// Bounds the memory of the grid: however long the trace and small the radius, it has at most 1025
// columns and 1025 rows.
constexpr std::int64_t cellules_par_cote_maxi = 1024;

} // namespace

// Sorts the trace points into a square grid held in two flat arrays: centres_ has the points
// grouped by cell, and debut_cellule_ tells where each cell's group starts. The constructor does
// all the sorting, so contient only reads.
couloir_trace::couloir_trace(std::span<const enreg_point_gps> points, std::int32_t rayon,
                             std::optional<vue_carte> vue)
    : rayon_(rayon), vue_(vue)
{
    // Leaves centres_ empty, which contient takes as a corridor holding nothing.
    if (points.empty() || rayon < 0)
        return;
    double x_min = std::numeric_limits<double>::max(), y_min = x_min;
    double x_max = std::numeric_limits<double>::lowest(), y_max = x_max;
    for (const enreg_point_gps &p : points) {
        x_min = std::min(x_min, double(p.x));
        x_max = std::max(x_max, double(p.x));
        y_min = std::min(y_min, double(p.y));
        y_max = std::max(y_max, double(p.y));
    }
    const double etendue = std::max(x_max - x_min, y_max - y_min);
    // The side is never below the radius, which is what lets contient look at the 3 by 3 cells
    // around a position and miss nothing. A 10 km trace with a radius of 5 gets cells of about 9.8
    // m, from 10000 / 1024.
    cote_ = std::max({rayon_, etendue / double(cellules_par_cote_maxi), 1.0});
    x0_ = x_min;
    y0_ = y_min;
    colonnes_ = std::int64_t((x_max - x_min) / cote_) + 1;
    lignes_ = std::int64_t((y_max - y_min) / cote_) + 1;
    const auto cellule = [this](double x, double y) {
        return std::int64_t((y - y0_) / cote_) * colonnes_ + std::int64_t((x - x0_) / cote_);
    };
    // Each cell is counted one slot further on, so that the running sum turns counts into starts:
    // counts 2, 0, 1 become 0, 2, 2, 3, and cell c holds the entries from slot c up to slot c + 1.
    // The extra slot closes the last cell.
    debut_cellule_.assign(std::size_t(colonnes_ * lignes_ + 1), 0);
    for (const enreg_point_gps &p : points)
        ++debut_cellule_[std::size_t(cellule(p.x, p.y)) + 1];
    for (std::size_t c = 1; c < debut_cellule_.size(); ++c)
        debut_cellule_[c] += debut_cellule_[c - 1];
    centres_.resize(points.size());
    // A separate write position per cell, advanced as points are stored, because debut_cellule_
    // has to keep the starts.
    std::vector<std::uint32_t> place(debut_cellule_.begin(), debut_cellule_.end() - 1);
    for (const enreg_point_gps &p : points)
        centres_[place[std::size_t(cellule(p.x, p.y))]++] = {double(p.x), double(p.y)};
}

// Tells whether a position is within the radius of a trace point, the limit included. Distances
// are to the points themselves, not to the lines between them, so points far apart leave gaps in
// the corridor.
bool couloir_trace::contient(std::int32_t x, std::int32_t y) const
{
    // With a view given, positions that fall outside its pixels are refused first, whatever their
    // distance to the trace. The y axis is reversed, since pixel rows grow downwards and world y
    // grows upwards.
    if (vue_) {
        const double m = vue_->metres_par_pixel;
        const qint64 px = nombres::arrondi((double(x) - vue_->origine_x) / m);
        const qint64 py = nombres::arrondi((double(vue_->origine_y) - y) / m);
        if (px < 0 || py < 0 || px >= vue_->largeur || py >= vue_->hauteur)
            return false;
    }
    if (centres_.empty())
        return false;
    const double fx = (double(x) - x0_) / cote_;
    const double fy = (double(y) - y0_) / cote_;
    // Beyond one cell around the grid no point can be within the radius. Leaving here also keeps
    // the conversions to integers below within range.
    if (fx < -1.0 || fy < -1.0 || fx >= double(colonnes_ + 1) || fy >= double(lignes_ + 1))
        return false;
    // floor and not a plain cast: -0.5 must fall in cell -1, where truncation would give cell 0.
    const auto i = std::int64_t(std::floor(fx));
    const auto j = std::int64_t(std::floor(fy));
    const double r2 = rayon_ * rayon_;
    for (std::int64_t jj = std::max<std::int64_t>(j - 1, 0); jj <= std::min(j + 1, lignes_ - 1); ++jj)
        for (std::int64_t ii = std::max<std::int64_t>(i - 1, 0); ii <= std::min(i + 1, colonnes_ - 1); ++ii) {
            const std::size_t c = std::size_t(jj * colonnes_ + ii);
            for (std::uint32_t k = debut_cellule_[c]; k < debut_cellule_[c + 1]; ++k) {
                const double dx = centres_[k].first - x;
                const double dy = centres_[k].second - y;
                if (dx * dx + dy * dy <= r2)
                    return true;
            }
        }
    return false;
}

int rayon_couloir_clic(int mode_lissage, int rayon)
{
    // These two modes start again from the initial radius; the others tighten the given one by a
    // fifth, so 100 becomes 80 unless the minimum is higher.
    if (mode_lissage == 1 || mode_lissage == 3)
        return rayon_couloir_initial;
    return std::max(rayon_couloir_minimal, int(nombres::arrondi(rayon * 0.8)));
}

// ---- nodes ------------------------------------------------------------------------------------

namespace {

std::uint64_t cle_position(std::int32_t x, std::int32_t y)
{
    // The casts to unsigned stop a negative y from spreading its sign bits over the half that
    // holds x.
    return std::uint64_t(std::uint32_t(x)) << 32 | std::uint32_t(y);
}

struct segment_region
{
    std::int32_t x1, y1, x2, y2; // world metres
    int bout_1 = -1;             // node at each end, -1 for none
    int bout_2 = -1;
    int numero = 0;              // corridor number; 0 not numbered or already followed
};

// Identifies a segment by its ends in order, so the same road drawn in the opposite direction is a
// different key and is kept as a second segment.
struct cle_segment
{
    std::int32_t x1, y1, x2, y2;
    bool operator==(const cle_segment &) const = default;
};
struct hachage_segment
{
    std::size_t operator()(const cle_segment &c) const
    {
        const std::hash<std::uint64_t> h;
        // Scaling one of the two hashes before the XOR keeps a segment and its reverse from
        // getting the same value, and a zero-length segment from giving 0.
        return h(cle_position(c.x1, c.y1)) ^ (h(cle_position(c.x2, c.y2)) * 0x9E3779B97F4A7C15ULL);
    }
};

// x + limite_x on 32 bits, wrapping like the map-relative conversion it undoes.
std::int32_t somme_enveloppee(std::int32_t a, std::int32_t b)
{
    // Added as unsigned because overflow of signed integers is undefined in C++, while unsigned
    // sums wrap.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

double distance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // distance_points takes both x values first and then both y values, unlike this wrapper.
    return distance_points(x1, x2, y1, y2);
}

// The node table, the corridor's segments and the look-ups between them for one smoothing.
class reseau_ign
{
public:
    // The points and the corridor test are held by reference, so both must outlive this object,
    // and the points are modified in place.
    reseau_ign(liste_points_gps &points, std::span<const maillon_couche> routes, std::int32_t limite_x,
               std::int32_t limite_y, std::optional<vue_carte> vue, const test_couloir &dans_couloir)
        : points_(points), routes_(routes), limite_x_(limite_x), limite_y_(limite_y), vue_(vue),
          dans_couloir_(dans_couloir)
    {
    }

    // In a node, repere says what it stands for: 1 the start of the trace, 2 its end, 10 or 20 the
    // road node nearest to an end that lies too far away, 3 a node holding an inner point, 0 a
    // plain node. etat starts from the number of segments at the node, with 4 more for the ends,
    // and pruning lowers it. degre counts only segments between nodes still standing.
    std::vector<noeud_ign> noeuds;
    std::vector<segment_region> region;
    std::vector<int> rayons;

    // Selections at narrowing radii while a junction remains; the corridor's segments are
    // then numbered.
    void resserre_couloir(int rayon)
    {
        // At least one selection is made, whatever the radius. Each further one starts the node
        // table afresh at 90 % of the previous radius, for example 100, 90, 81, and the last
        // selection is the one kept.
        for (;;) {
            selection_noeuds(rayon);
            rayons.push_back(rayon);
            const bool jonction = std::any_of(noeuds.begin(), noeuds.end(),
                                              [](const noeud_ign &n) { return n.degre >= 3; });
            rayon = int(nombres::arrondi(rayon * 0.9));
            if (!jonction || rayon < rayon_couloir_minimal)
                break;
        }
        int numero = 0;
        // Only segments with both ends alive get a number, and suit_route ignores the others. The
        // threshold is 1 here, lower than the 2 used for counting degrees.
        for (segment_region &s : region)
            s.numero = vivant(s.bout_1, 1) && vivant(s.bout_2, 1) ? ++numero : 0;
    }

    int noeud_en(std::int32_t x, std::int32_t y) const
    {
        const auto it = index_.find(cle_position(x, y));
        return it == index_.end() ? -1 : it->second;
    }
    const std::vector<int> &incidents(int noeud) const { return incidents_[std::size_t(noeud)]; }

private:
    bool vivant(int noeud, int etat_mini) const
    {
        // An end without a node is -1 and is never alive, which guards the index.
        return noeud >= 0 && noeuds[std::size_t(noeud)].etat >= etat_mini;
    }

    int ajoute_noeud(std::int32_t x, std::int32_t y, std::int32_t repere, std::int32_t etat)
    {
        noeud_ign n;
        n.x = x;
        n.y = y;
        n.repere = repere;
        n.etat = etat;
        noeuds.push_back(n);
        const int id = int(noeuds.size()) - 1;
        // emplace leaves an existing entry alone, so the first node at a position remains the one
        // found there.
        index_.emplace(cle_position(x, y), id);
        return id;
    }

    void collecte_noeud(std::int32_t x, std::int32_t y)
    {
        // One node per exact position, up to the table's limit. Segments met after that may have
        // ends without a node, marked -1.
        if (noeud_en(x, y) < 0 && int(noeuds.size()) < maxi_noeuds_ign)
            ajoute_noeud(x, y, 0, 0);
    }

    // Ties one end of the trace, code 1 or 2, to the nearest node closer than 32000 m. Under 100 m
    // that node becomes the end itself. Further away, say the start at 250 m, the road node gets
    // 10 and a new node marked 1 is added at the start's own position. If both ends choose the
    // same node, the second call overwrites the mark of the first.
    void rattache_point(const enreg_point_gps &p, std::int32_t code)
    {
        int proche = -1;
        double d_mini = 32000.0;
        for (std::size_t k = 0; k < noeuds.size(); ++k) {
            const double d = distance(p.x, p.y, noeuds[k].x, noeuds[k].y);
            if (d < d_mini) {
                d_mini = d;
                proche = int(k);
            }
        }
        if (proche < 0)
            return;
        noeud_ign &n = noeuds[std::size_t(proche)];
        // At 4 the node is out of reach of the pruning, which lowers only nodes below 3 without a
        // mark.
        n.etat = 4;
        if (d_mini < 100.0) {
            n.repere = code;
            return;
        }
        n.repere = code * 10;
        if (int(noeuds.size()) < maxi_noeuds_ign)
            ajoute_noeud(p.x, p.y, code, 4);
    }

    bool dans_couloir(std::int32_t x, std::int32_t y, int rayon) const
    {
        // A test handed in by the caller takes the place of the built corridor, and couloir_ is
        // filled only when there is none.
        return dans_couloir_ ? dans_couloir_(x, y, rayon) : couloir_->contient(x, y);
    }

    void construit_couloir(int rayon)
    {
        region.clear();
        // Built from the points as they stand now, so inner points moved onto nodes in an earlier
        // selection shift the next corridor.
        if (!dans_couloir_)
            couloir_.emplace(points_, rayon, vue_);
        std::unordered_set<cle_segment, hachage_segment> deja;
        for (const maillon_couche &s : routes_) {
            // Back from map-relative to world metres, with y measured downwards from the upper
            // limit: with limits 500000 and 2000000, the map position (120, 300) becomes (500120,
            // 1999700).
            const std::int32_t x1 = somme_enveloppee(s.x1, limite_x_);
            const std::int32_t y1 = difference_enveloppee(limite_y_, s.y1);
            const std::int32_t x2 = somme_enveloppee(s.x2, limite_x_);
            const std::int32_t y2 = difference_enveloppee(limite_y_, s.y2);
            // Both ends must be inside: a segment that crosses the corridor but ends outside it is
            // left out.
            if (!dans_couloir(x1, y1, rayon) || !dans_couloir(x2, y2, rayon))
                continue;
            collecte_noeud(x1, y1);
            collecte_noeud(x2, y2);
            if (deja.insert({s.x1, s.y1, s.x2, s.y2}).second)
                region.push_back({x1, y1, x2, y2});
        }
        // Without a road in the corridor the table holds just the two ends of the trace, which
        // later gives a path without roads.
        if (noeuds.empty()) {
            ajoute_noeud(points_.front().x, points_.front().y, 1, 4);
            ajoute_noeud(points_.back().x, points_.back().y, 2, 4);
        } else {
            rattache_point(points_.front(), 1);
            rattache_point(points_.back(), 2);
        }
        // Done after the ends are tied, because that may add nodes and every node needs its own
        // list.
        incidents_.assign(noeuds.size(), {});
        for (std::size_t r = 0; r < region.size(); ++r) {
            segment_region &s = region[r];
            s.bout_1 = noeud_en(s.x1, s.y1);
            s.bout_2 = noeud_en(s.x2, s.y2);
            if (s.bout_1 >= 0)
                incidents_[std::size_t(s.bout_1)].push_back(int(r));
            // A segment that starts and ends on the same node is listed there once.
            if (s.bout_2 >= 0 && s.bout_2 != s.bout_1)
                incidents_[std::size_t(s.bout_2)].push_back(int(r));
        }
    }

    // Lowers the nodes around the dead ends until nothing changes; the number of nodes still
    // standing (etat above 1), at least 1.
    int elague_branches()
    {
        // Each round lowers the unmarked nodes below 3 at the ends of segments touching a node at
        // 0 or 1, the weak node itself included, so a chain of plain nodes collapses from its tip.
        // Nodes at 3 or more stop the spread. Changes count at once for the nodes visited later in
        // the round, and a node below 0 no longer sets off others. The round limit bounds the
        // work.
        for (int tour = 0; tour < 100; ++tour) {
            bool change = false;
            for (std::size_t k = 0; k < noeuds.size(); ++k) {
                if (noeuds[k].etat != 0 && noeuds[k].etat != 1)
                    continue;
                for (const int r : incidents_[k]) {
                    const segment_region &s = region[std::size_t(r)];
                    for (const int m : {s.bout_1, s.bout_2}) {
                        // A segment with both ends on one node lowers nothing.
                        if (m < 0 || (m == s.bout_2 && s.bout_2 == s.bout_1))
                            continue;
                        noeud_ign &n = noeuds[std::size_t(m)];
                        if (n.etat < 3 && n.repere == 0) {
                            --n.etat;
                            change = true;
                        }
                    }
                }
            }
            if (!change)
                break;
        }
        const auto debout = std::count_if(noeuds.begin(), noeuds.end(), [](const noeud_ign &n) { return n.etat > 1; });
        // At least 1, since trop_elague divides by this number.
        return std::max<int>(1, int(debout));
    }

    // True when fewer than one node in six is left standing: of 70 nodes, 11 left is too few
    // (6.4), 12 is enough (5.8).
    bool trop_elague(int reference) const { return double(noeuds.size()) / reference > 6.0; }

    // Inner points lying within 15 m of a plain node are put on it, which then holds.
    void accroche_points_interieurs()
    {
        constexpr double cote = 15.0;
        // Cells as wide as the 15 m reach, so the nine cells around a point hold all the nodes
        // that could take it.
        std::unordered_map<std::uint64_t, std::vector<int>> grille;
        const auto cellule = [](double v) { return std::int32_t(std::floor(v / cote)); };
        for (std::size_t k = 0; k < noeuds.size(); ++k)
            grille[cle_position(cellule(noeuds[k].x), cellule(noeuds[k].y))].push_back(int(k));
        for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
            enreg_point_gps &p = points_[i];
            const std::int32_t ci = cellule(p.x), cj = cellule(p.y);
            int proche = -1;
            double d_mini = 10000.0;
            for (std::int32_t dj = -1; dj <= 1; ++dj)
                for (std::int32_t di = -1; di <= 1; ++di) {
                    const auto it = grille.find(cle_position(ci + di, cj + dj));
                    if (it == grille.end())
                        continue;
                    for (const int k : it->second) {
                        const double d = distance(p.x, p.y, noeuds[std::size_t(k)].x, noeuds[std::size_t(k)].y);
                        // Equal distances go to the lower index, so the outcome does not depend on
                        // the order in which cells are visited.
                        if (d < d_mini || (d == d_mini && k < proche)) {
                            d_mini = d;
                            proche = k;
                        }
                    }
                }
            // Only the nearest node is considered. If it is already marked, as an end or by an
            // earlier point, this point stays where it is even when a plain node lies within
            // reach.
            if (proche < 0 || d_mini >= 15.0 || noeuds[std::size_t(proche)].repere != 0)
                continue;
            noeud_ign &n = noeuds[std::size_t(proche)];
            p.x = n.x;
            p.y = n.y;
            // Now marked and at 4, the node holds against the pruning that follows.
            n.etat = 4;
            n.repere = 3;
        }
    }

    void selection_noeuds(int rayon)
    {
        noeuds.clear();
        index_.clear();
        construit_couloir(rayon);
        // Nodes start with their number of segments; the ends come in at 4 already and so stay
        // above the plain ones.
        for (std::size_t k = 0; k < noeuds.size(); ++k)
            noeuds[k].etat += int(incidents_[k].size());
        std::vector<noeud_ign> copie = noeuds;
        if (trop_elague(elague_branches())) {
            // Pruning that removed too much is undone. Inner points are then fastened to nodes to
            // hold the route, and the second pruning stands whatever it leaves.
            noeuds = copie;
            accroche_points_interieurs();
            elague_branches();
        }
        // Finds the dead ends the first pruning cannot see. A node at 3 keeps that value even
        // after two of its branches have died, but its degree, counted between standing nodes, is
        // then 1. Putting it to 1 lets the next pruning pull the branch back from there, and the
        // rounds repeat until no such node appears or too much would go.
        for (int tour = 0; tour < 25; ++tour) {
            for (noeud_ign &n : noeuds)
                n.degre = 0;
            for (const segment_region &s : region)
                if (vivant(s.bout_1, 2) && vivant(s.bout_2, 2)) {
                    ++noeuds[std::size_t(s.bout_1)].degre;
                    ++noeuds[std::size_t(s.bout_2)].degre;
                }
            bool impasse = false;
            for (noeud_ign &n : noeuds)
                if (n.repere == 0 && n.degre == 1) {
                    n.etat = 1;
                    impasse = true;
                }
            // Saved after the dead ends were marked, so undoing the pruning below keeps those
            // nodes at 1.
            copie = noeuds;
            if (trop_elague(elague_branches())) {
                noeuds = copie;
                break;
            }
            if (!impasse)
                break;
        }
    }

    liste_points_gps &points_;
    std::span<const maillon_couche> routes_;
    std::int32_t limite_x_;
    std::int32_t limite_y_;
    std::optional<vue_carte> vue_;
    const test_couloir &dans_couloir_;
    std::optional<couloir_trace> couloir_;
    std::unordered_map<std::uint64_t, int> index_; // exact position -> first node there
    std::vector<std::vector<int>> incidents_;      // per node, its region segments in list order
};

// The order of the nodes along the trace: positions into the node table.
class ordre_noeuds
{
public:
    // Starts with the nodes in table order. ordre gives the node at each position and position_
    // the position of each node; they must stay exact inverses, so the order is to be changed
    // through echange alone. Positions up to the caller's p are settled, the rest are still free.
    explicit ordre_noeuds(reseau_ign &reseau) : reseau_(reseau)
    {
        const std::size_t n = reseau.noeuds.size();
        for (std::size_t k = 0; k < n; ++k) {
            ordre.push_back(int(k));
            position_.push_back(int(k));
        }
    }

    std::vector<int> ordre;

    noeud_ign &noeud(std::size_t position) { return reseau_.noeuds[std::size_t(ordre[position])]; }

    void echange(std::size_t a, std::size_t b)
    {
        std::swap(ordre[a], ordre[b]);
        position_[std::size_t(ordre[a])] = int(a);
        position_[std::size_t(ordre[b])] = int(b);
    }

    // One step along a road from the node at `p`: the first numbered segment on it is
    // followed, and the node at its other end comes next in the order.
    bool suit_route(std::size_t &p)
    {
        if (p + 1 >= ordre.size())
            return false;
        for (const int r : reseau_.incidents(ordre[p])) {
            segment_region &s = reseau_.region[std::size_t(r)];
            if (s.numero == 0)
                continue;
            // Used up before its far end is looked at, so each segment is followed at most once
            // and the loops that call this until it returns false must end.
            s.numero = 0;
            int suivant = -1;
            // The node at p itself is excluded because its position is not beyond p, as are nodes
            // already settled and dead ones. What remains is the far end, if still free.
            for (const int m : {s.bout_1, s.bout_2})
                if (m >= 0 && position_[std::size_t(m)] > int(p) && reseau_.noeuds[std::size_t(m)].etat >= 1 &&
                    (suivant < 0 || position_[std::size_t(m)] < position_[std::size_t(suivant)]))
                    suivant = m;
            // A segment back to a node already in the order is used up and leads nowhere.
            if (suivant < 0)
                return true;
            ++p;
            // The node that stood at this position moves to the old place of the new one and stays
            // among the free nodes.
            echange(p, std::size_t(position_[std::size_t(suivant)]));
            return true;
        }
        return false;
    }

private:
    reseau_ign &reseau_;
    std::vector<int> position_;
};

double longueur_chemin(const std::vector<noeud_ign> &chemin)
{
    // An empty path or a single node has length 0.
    double l = 0.0;
    for (std::size_t k = 1; k < chemin.size(); ++k)
        l += distance(chemin[k - 1].x, chemin[k - 1].y, chemin[k].x, chemin[k].y);
    return l;
}

// Orders the nodes and lays the inner points on them, flagging in `poses` the points laid on
// the road; nullopt when no node is tied to the start of the trace.
std::optional<issue_lissage_ign> trie_noeuds(reseau_ign &reseau, liste_points_gps &points, int rayon,
                                             double longueur_odometre_trace, std::vector<noeud_ign> &chemin,
                                             std::vector<bool> &poses)
{
    reseau.resserre_couloir(rayon);
    // Here 1 means alive and reached along a road; nodes reached by a jump are set back to 0
    // below.
    for (noeud_ign &n : reseau.noeuds)
        n.retenu = n.etat > 0 ? 1 : 0;
    const auto retenus = std::size_t(std::count_if(reseau.noeuds.begin(), reseau.noeuds.end(),
                                                   [](const noeud_ign &n) { return n.etat > 0; }));
    const auto depart = std::find_if(reseau.noeuds.begin(), reseau.noeuds.end(),
                                     [](const noeud_ign &n) { return n.etat > 0 && n.repere == 1; });
    // The start tied to no node (both ends on one node, or the node table full): nothing to
    // order from.
    if (depart == reseau.noeuds.end())
        return std::nullopt;

    ordre_noeuds ordre(reseau);
    // The start takes position 0, and the order grows from there.
    ordre.echange(0, std::size_t(depart - reseau.noeuds.begin()));
    std::size_t p = 0;
    while (ordre.suit_route(p)) {
    }
    // When no road leads on, the order jumps to the nearest free node still alive, marks it as
    // reached off the road, and tries the roads again from it.
    while (p + 1 < retenus) {
        const noeud_ign &courant = ordre.noeud(p);
        // 0 can stand for "none found" because the search begins at p + 1; it stays 0 when all the
        // candidates are 32000 m away or more.
        std::size_t proche = 0;
        double d_mini = 32000.0;
        for (std::size_t q = p + 1; q < ordre.ordre.size(); ++q) {
            const noeud_ign &n = ordre.noeud(q);
            if (n.etat <= 0)
                continue;
            const double d = distance(courant.x, courant.y, n.x, n.y);
            if (d < d_mini) {
                d_mini = d;
                proche = q;
            }
        }
        if (proche == 0)
            break;
        ordre.echange(p + 1, proche);
        ordre.noeud(p + 1).retenu = 0;
        ++p;
        while (ordre.suit_route(p)) {
        }
    }

    chemin.clear();
    for (std::size_t k = 0; k < std::min(retenus, ordre.ordre.size()); ++k)
        chemin.push_back(ordre.noeud(k));
    // The outer points of the trace move onto the nodes tied to them. If the end was given a node
    // of its own, that node is at the same place and nothing moves.
    for (const noeud_ign &n : chemin) {
        if (n.repere == 1) {
            points.front().x = n.x;
            points.front().y = n.y;
        } else if (n.repere == 2) {
            points.back().x = n.x;
            points.back().y = n.y;
        }
    }

    bool sans_heurt = true;
    double l = longueur_chemin(chemin);
    const std::size_t essais = chemin.size();
    // While the path is longer than the odometer distance and its last node was reached by a jump,
    // the node before the last is dropped, which cannot lengthen the path. The number of tries is
    // fixed beforehand because the path shrinks inside the loop.
    for (std::size_t e = 0; e < essais; ++e)
        if (chemin.size() > 1 && l > longueur_odometre_trace && chemin.back().retenu == 0) {
            chemin.erase(chemin.end() - 2);
            l = longueur_chemin(chemin);
            sans_heurt = false;
        }
    // The same from the front: the second node goes as long as it was reached by a jump, and the
    // first stays. A removal in either loop makes the result difficile.
    for (std::size_t e = 0; e < essais; ++e)
        if (chemin.size() > 1 && l > longueur_odometre_trace && chemin[1].retenu == 0) {
            chemin.erase(chemin.begin() + 1);
            l = longueur_chemin(chemin);
            sans_heurt = false;
        }

    chemin.front().odometre = points.front().pk_metres;
    const bool tous_suivis = std::all_of(chemin.begin(), chemin.end(), [](const noeud_ign &n) { return n.retenu == 1; });
    // With roads all the way, distances are scaled so that the path ends at the odometer's length:
    // a path of 1100 m for 1000 m counted gives 1.1, and a 110 m segment then adds 100. With a
    // jump in the path, road metres are taken as they are.
    const double echelle = tous_suivis ? l / longueur_odometre_trace : 1.0;
    for (std::size_t k = 1; k < chemin.size(); ++k) {
        noeud_ign &n = chemin[k];
        if (n.retenu == 1) {
            const noeud_ign &a = chemin[k - 1];
            n.odometre = float(double(a.odometre) + distance(a.x, a.y, n.x, n.y) / echelle);
            continue;
        }
        // The length of a jump says nothing of the distance driven, so the node takes the odometer
        // value of the closest trace point.
        double d_mini = 32000.0;
        for (const enreg_point_gps &pt : points) {
            const double d = distance(pt.x, pt.y, n.x, n.y);
            if (d < d_mini) {
                d_mini = d;
                n.odometre = pt.pk_metres;
            }
        }
    }

    poses.assign(points.size(), false);
    // The first and last points are left out, as they were set on their nodes above.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        enreg_point_gps &pt = points[i];
        const float pk = pt.pk_metres;
        for (std::size_t k = 0; k + 1 < chemin.size(); ++k) {
            const noeud_ign &a = chemin[k];
            const noeud_ign &b = chemin[k + 1];
            // Only stretches between two nodes reached by road take points. The interval excludes
            // its upper bound, so a point exactly at a node's value belongs to the stretch after
            // it.
            if (a.retenu != 1 || b.retenu != 1 || !(a.odometre <= pk && pk < b.odometre))
                continue;
            QPoint d;
            // The offset from the first node is worked out along the bearing to the second, at the
            // whole number of metres the odometer counted since that node.
            coordonnees_polaires(gisement(a.x, a.y, b.x, b.y),
                                 std::int32_t(nombres::arrondi(double(pk) - double(a.odometre))), d);
            pt.x = a.x + d.x();
            pt.y = a.y + d.y();
            pt.hdop = 1.2f;
            pt.qualite = '2';
            poses[i] = true;
            break;
        }
    }
    return sans_heurt ? issue_lissage_ign::reussi : issue_lissage_ign::difficile;
}

} // namespace

resultat_lissage_ign lissage_ign(liste_points_gps &points, double longueur_odometre_trace,
                                 std::span<const maillon_couche> routes, std::int32_t limite_x,
                                 std::int32_t limite_y, int rayon, std::optional<vue_carte> vue,
                                 const test_couloir &dans_couloir, const progression_lissage &progression)
{
    resultat_lissage_ign resultat;
    // Two points are needed, as the first and the last are tied to nodes separately.
    if (points.size() < 2) {
        resultat.issue = issue_lissage_ign::impossible;
        return resultat;
    }
    // Worked on a copy: a smoothing that cannot be done leaves the trace as it was.
    liste_points_gps travail = points;
    reseau_ign reseau(travail, routes, limite_x, limite_y, vue, dans_couloir);
    std::vector<bool> poses;
    const std::optional<issue_lissage_ign> issue =
        trie_noeuds(reseau, travail, rayon, longueur_odometre_trace, resultat.noeuds, poses);
    // The radii tried are reported even when the smoothing turns out to be impossible.
    resultat.rayons = reseau.rayons;
    if (!issue) {
        resultat.issue = issue_lissage_ign::impossible;
        resultat.noeuds.clear();
        return resultat;
    }
    resultat.issue = *issue;
    points = std::move(travail);
    // The points laid on the road stay there. Their HDOP of 1.2 would make them good fixes only
    // while the threshold is at least 1.2: the last passes of the 27- and 20-point windows go
    // down to 0.9 and would bend them off the road whenever the road is longer than the
    // odometer counted (its line finer than the road driven, an odometer reading short), since
    // the smoothing runs until the trace is shorter than the odometer.
    lissage(points, longueur_odometre_trace, progression, poses);
    return resultat;
}
