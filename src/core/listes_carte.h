#pragma once
// The open base held in memory for the maps: one node per record of sections.dat and one
// per road sheet, in file order, built by the base loader (MEMORISE_DESSIN_GPS) and rebuilt
// after every save; the four map layers and the four dressing layers, built when a base
// opens (the dressing editor rebuilds its own layer). The maps draw from these lists and
// never read the data files.
//
// Nodes live contiguously (std::vector), so a pointer to a node stays valid until the list
// is emptied or rebuilt.

#include "base/fichiers_couches.h"
#include "platform/chaine_courte.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// a - b on 32 bits, wrapping as the stored coordinates' arithmetic always has: the one rule
// that turns world metres into map-relative ones (x = X - limite_x, y = limite_y - Y),
// whatever the values.
constexpr std::int32_t difference_enveloppee(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Palette index and pen width of a section node right after loading (13: silver, outside
// any query).
inline constexpr std::uint8_t indice_couleur_chargement = 13;
inline constexpr std::uint8_t epaisseur_crayon_chargement = 2;

struct maillon_section
{
    // Ends, map-relative metres: x = X - limite_x, y = limite_y - Y.
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    std::int32_t index_enregistrement = 0; // record number in sections.dat, from 0
    std::uint8_t indice_couleur = indice_couleur_chargement; // palette index set by the queries
    std::uint8_t epaisseur_crayon = epaisseur_crayon_chargement;
    // 0 after loading; the sheet selection marks 1 (sheet shown), 3 (shown and checked),
    // 8 (checked); a query with an active selection keeps the nodes at 2 or more.
    std::uint8_t etat = 0;
    // Class the last query put the section in (1 for the first class), 0 when in none: two
    // classes may share a colour, so the colour index does not tell the class.
    std::uint8_t classe = 0;
    double surface = 0.0; // thousands of m²
};

struct maillon_feuille
{
    QString libelle;                       // at most 55 characters
    std::int32_t premier_enregistrement = 0; // record number of the sheet's first section
    QByteArray commune;                    // commune code of that record (3 bytes)
    QByteArray reseau;                     // first character of its code_etats (network class)
    std::uint8_t cochee = 0;               // set by the sheet selection
};

// One segment of a map layer.
struct maillon_couche
{
    // Ends, map-relative metres, converted as for sections.
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    std::int32_t attribut = -1; // the file's 16-bit attribute, sign-extended; not drawn
};

#pragma pack(push, 1)

// One dressing object: the first 41 bytes of its enreg_habillage as they stand. X, Y stay
// world metres (not map-relative).
struct maillon_habillage
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::uint16_t angle = 0; // tenths of a degree, counter-clockwise
    chaine_courte<27> texte{};
    std::uint8_t couleur = 0; // palette index, symbols layer only
    std::uint16_t taille = 0; // symbol size before zoom; 0: the layer font's height
};

#pragma pack(pop)

// Angle, then size, of a dressing object as one number that orders them: the texts of
// one font follow one another. By value: a packed node's fields are never bound to a
// reference, which their place in memory may not suit.
inline std::uint32_t cle_fonte_habillage(const maillon_habillage &h)
{
    return std::uint32_t{h.angle} << 16 | h.taille;
}

static_assert(sizeof(maillon_habillage) == octets_utiles_habillage);
static_assert(offsetof(maillon_habillage, texte) == offsetof(enreg_habillage, texte));
static_assert(offsetof(maillon_habillage, couleur) == offsetof(enreg_habillage, couleur));
static_assert(offsetof(maillon_habillage, taille) == offsetof(enreg_habillage, taille));

// The four dressing layers: listes_habillage[t - 1] holds dressing layer t (type_habillage),
// in file order.
using t_listes_habillage = std::array<std::vector<maillon_habillage>, nombre_types_habillage>;

// The standard allocator but for resize(), which leaves new elements of a trivial type
// uninitialised: for arrays of millions of values written whole right after, where filling
// them first would cost as much again.
template <class T>
struct allocateur_brut : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = allocateur_brut<U>;
    };
    allocateur_brut() = default;
    template <class U>
    allocateur_brut(const allocateur_brut<U> &) noexcept
    {
    }
    template <class U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Arguments>
    void construct(U *p, Arguments &&...arguments)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Arguments>(arguments)...);
    }
};

// Grid over a list of segments (the section nodes, the segments of a map layer: any node
// with ends x1, y1, x2, y2 in metres), so that the nearest section under the mouse or the
// segments inside a view are found without walking every node. It depends only on the
// nodes' ends and positions in the list, not on the map's scale.
//
// The finest level has about `noeuds_par_cellule` nodes per cell over the bounding box of
// the ends. A node is registered in the cells its segment crosses on the finest level whose
// cells are at most morceaux_max times shorter than the segment; each coarser level has
// cells twice as wide. A long segment thus takes a few coarse cells rather than one cell per
// fine cell along its length: the index holds at most 4 x morceaux_max entries a node and
// about 6 cells per cell of the finest level, whatever the lengths and the shape of the
// network.
template <class Noeud>
class grille_extremites
{
public:
    // Segments up to this many cells long (along either axis) stay on a level.
    static constexpr int morceaux_max = 8;

    void construit(std::span<const Noeud> noeuds, double noeuds_par_cellule = 1.0);
    void vide();
    // true when built over exactly this storage and number of nodes (the list was not
    // emptied or rebuilt since).
    bool construite_pour(std::span<const Noeud> noeuds) const
    {
        return construite_ && noeuds.data() == source_ && noeuds.size() == nombre_;
    }
    // Size of the index, every level together: registrations of a node in a cell, and cells.
    std::size_t entrees() const;
    std::size_t cellules() const;

    // Visits the cells in rings of growing distance around the point (qx, qy), metres, level
    // by level, and calls visite(k) with the list position k of each node registered in a
    // visited cell. `portee()` gives, at each step, the L1 distance in metres beyond which
    // nothing is wanted: a cell whose nearest point lies farther is skipped, and the walk of
    // a level stops at the first ring that lies wholly beyond it. Every node with a point of
    // its segment within portee() is visited; a node may be visited several times and in any
    // order.
    template <class Portee, class Visite>
    void parcourt(double qx, double qy, Portee &&portee, Visite &&visite) const;

    // Calls visite(k) with the list position k of each node registered in a cell that meets
    // the rectangle [x_min, x_max] x [y_min, y_max], metres: every node with a point of its
    // segment inside the rectangle, and some that lie near it. A node may be visited several
    // times, in no particular order.
    template <class Visite>
    void parcourt_rectangle(double x_min, double y_min, double x_max, double y_max,
                            Visite &&visite) const;

private:
    struct niveau
    {
        double cote = 1.0; // metres
        double inverse_cote = 1.0;
        std::int64_t nx = 0;
        std::int64_t ny = 0;
        // nx * ny + 1 offsets into noeuds, row by row; 64-bit so that no count wraps.
        std::vector<std::size_t> debut_cellule;
        std::vector<std::uint32_t, allocateur_brut<std::uint32_t>> noeuds; // list positions, grouped by cell
    };

    // Cell coordinate of a metre value along one axis (`inverse`: cells per metre), saturated
    // far outside the grid. The one rule for building and for walking the grid.
    static std::int64_t cellule(double metres, double origine, double inverse)
    {
        // floor() by hand: the library call costs more than the rest when a grid is built.
        const double v = (metres - origine) * inverse;
        if (!(v > -1e15))
            return static_cast<std::int64_t>(-1e15);
        if (v > 1e15)
            return static_cast<std::int64_t>(1e15);
        const auto t = static_cast<std::int64_t>(v);
        return t - (static_cast<double>(t) > v ? 1 : 0);
    }
    // A level of more nodes than this is sorted into its cells in parts side by side, at
    // most parts_max.
    static constexpr std::size_t noeuds_par_part = std::size_t(1) << 16;
    static constexpr std::size_t parts_max = 4;
    // Registers `positions` (the nodes of one level, ascending) into `n`.
    void range_niveau(niveau &n, std::span<const Noeud> noeuds, std::span<const std::uint32_t> positions);
    template <class Portee, class Visite>
    void parcourt_niveau(const niveau &n, double qx, double qy, Portee &portee, Visite &visite) const;
    template <class Portee, class Visite>
    void visite_cellule(const niveau &n, std::int64_t i, std::int64_t j, double qx, double qy,
                        Portee &portee, Visite &visite) const;

    bool construite_ = false;
    const Noeud *source_ = nullptr;
    std::size_t nombre_ = 0;
    double origine_x_ = 0.0;
    double origine_y_ = 0.0;
    // Finest first; a level that holds no node has no cells.
    std::vector<niveau> niveaux_;
};

using grille_sections = grille_extremites<maillon_section>;
using grille_segments = grille_extremites<maillon_couche>;

// Layer segments are short and many: a few per cell keeps a layer's index small and quick to
// build, and a view still reads little more than what it shows.
inline constexpr double segments_par_cellule_couche = 8.0;

// The four map layers: listes_couches_ign[k - 1] holds layer kind k (type_couche), in file
// order, and grille(k - 1) its index for the zoom map.
struct t_listes_couches_ign : std::array<std::vector<maillon_couche>, nombre_couches_ign>
{
    t_listes_couches_ign() = default;
    // A copy holds the same segments elsewhere, without an index (an index serves only the
    // storage it was built over): the copy's segments are walked whole until indexe().
    t_listes_couches_ign(const t_listes_couches_ign &autre);
    t_listes_couches_ign &operator=(const t_listes_couches_ign &autre);
    t_listes_couches_ign(t_listes_couches_ign &&autre) noexcept;
    t_listes_couches_ign &operator=(t_listes_couches_ign &&autre) noexcept;
    ~t_listes_couches_ign();

    // To be called by whoever changes the layers, once they are complete: builds the index. A
    // layer without an up-to-date index is still drawn right, by walking every segment;
    // changing a segment's ends in place without calling it again leaves a stale index that
    // loses segments.
    void indexe();
    // The same on a thread of its own, returning at once (the loader: the first general map
    // needs no index, and the sections load meanwhile). Until the index is built, grille()
    // waits for it, and so do indexe(), moves, assignments and the destructor;
    // whoever replaces or changes the lists' segments otherwise calls attend_index() first.
    void indexe_en_fond();
    void attend_index() const;
    // The index of layer kind k + 1 when it is up to date for the layer's segments; nullptr
    // when the segments changed without indexe().
    const grille_segments *grille(std::size_t k) const;

    // A number that indexe() gives these very segments, never the same twice; 0 when
    // indexe() was not called since the lists were built, copied or replaced. A picture
    // drawn from the layers stays right while it does not change (same contract as the
    // index: changing segments in place calls for indexe()).
    std::uint64_t generation() const;

private:
    void nouvelle_generation();

    std::uint64_t generation_ = 0;
    std::array<const maillon_couche *, nombre_couches_ign> sources_{};
    std::array<std::size_t, nombre_couches_ign> tailles_{};

    std::array<grille_segments, nombre_couches_ign> grilles_{};
    mutable std::future<void> index_en_fond_;
};

struct t_liste_sections
{
    std::vector<maillon_section> noeuds; // file order
    // The section picked on a map (nullptr: none).
    const maillon_section *curseur = nullptr;

    t_liste_sections() = default;
    // A copy holds the same nodes elsewhere, without an index (an index serves only the
    // storage it was built over): the copy's look-ups sample every node until indexe().
    t_liste_sections(const t_liste_sections &autre) : noeuds(autre.noeuds), curseur(autre.curseur) {}
    t_liste_sections &operator=(const t_liste_sections &autre)
    {
        if (this != &autre) {
            attend_index();
            noeuds = autre.noeuds;
            curseur = autre.curseur;
            grille_.vide();
        }
        return *this;
    }
    ~t_liste_sections() { attend_index(); }

    // Empties the list and its index.
    void vide()
    {
        attend_index();
        noeuds.clear();
        curseur = nullptr;
        grille_.vide();
    }
    // To be called by whoever builds or changes the nodes' ends, once the list is complete:
    // the loader after each rebuild. Without it the look-up under the mouse still gives the
    // right answer (vide() dropped the index, so it samples every node) but slowly. Changing
    // a node's ends in place without calling it again leaves a stale index that gives
    // wrong answers; colour, width, state and surface may change freely.
    void indexe()
    {
        attend_index();
        grille_.construit(noeuds);
    }
    // The same on a thread of its own, returning at once (the loader: the general map needs
    // no index). grille(), vide(), indexe() and the destructor wait for it; the nodes' ends
    // must not change meanwhile.
    void indexe_en_fond()
    {
        attend_index();
        index_en_fond_ = std::async(std::launch::async, [this] { grille_.construit(noeuds); });
    }
    void attend_index() const
    {
        if (index_en_fond_.valid())
            index_en_fond_.get();
    }
    // Index of the nodes' ends for voie_la_plus_proche and the zoom map's visible sections.
    const grille_sections &grille() const
    {
        attend_index();
        return grille_;
    }
    // Drops the index alone (the look-ups then sample every node).
    void oublie_index()
    {
        attend_index();
        grille_.vide();
    }

private:
    grille_sections grille_;
    mutable std::future<void> index_en_fond_;
};

struct t_liste_feuilles
{
    std::vector<maillon_feuille> noeuds; // file order, so ascending first records
    const maillon_feuille *curseur = nullptr;

    void vide()
    {
        noeuds.clear();
        curseur = nullptr;
    }
};

// ---- template bodies ----------------------------------------------------------------------

template <class Noeud>
template <class Portee, class Visite>
void grille_extremites<Noeud>::visite_cellule(const niveau &n, std::int64_t i, std::int64_t j,
                                              double qx, double qy, Portee &portee,
                                              Visite &visite) const
{
    const double gauche = origine_x_ + static_cast<double>(i) * n.cote;
    const double haut = origine_y_ + static_cast<double>(j) * n.cote;
    const double dx = std::max({0.0, gauche - qx, qx - (gauche + n.cote)});
    const double dy = std::max({0.0, haut - qy, qy - (haut + n.cote)});
    if (dx + dy > portee())
        return;
    const std::size_t c = static_cast<std::size_t>(j * n.nx + i);
    for (std::size_t p = n.debut_cellule[c]; p < n.debut_cellule[c + 1]; ++p)
        visite(n.noeuds[p]);
}

template <class Noeud>
template <class Portee, class Visite>
void grille_extremites<Noeud>::parcourt_niveau(const niveau &n, double qx, double qy,
                                               Portee &portee, Visite &visite) const
{
    const std::int64_t ci = cellule(qx, origine_x_, n.inverse_cote);
    const std::int64_t cj = cellule(qy, origine_y_, n.inverse_cote);
    auto ecart_axe = [](std::int64_t v, std::int64_t nb) {
        return v < 0 ? -v : v >= nb ? v - (nb - 1) : std::int64_t{0};
    };
    // First ring that reaches the grid, last ring that still holds some of it.
    const std::int64_t premier = std::max(ecart_axe(ci, n.nx), ecart_axe(cj, n.ny));
    const std::int64_t dernier = std::max({ci, n.nx - 1 - ci, cj, n.ny - 1 - cj});
    for (std::int64_t r = premier; r <= dernier; ++r) {
        // Every point of ring r is at least r - 1 cells away from the point along one axis.
        if (r >= 1 && static_cast<double>(r - 1) * n.cote > portee())
            return;
        if (r == 0) {
            visite_cellule(n, ci, cj, qx, qy, portee, visite);
            continue;
        }
        const std::int64_t i_min = std::max<std::int64_t>(ci - r, 0);
        const std::int64_t i_max = std::min<std::int64_t>(ci + r, n.nx - 1);
        for (const std::int64_t j : {cj - r, cj + r})
            if (j >= 0 && j < n.ny)
                for (std::int64_t i = i_min; i <= i_max; ++i)
                    visite_cellule(n, i, j, qx, qy, portee, visite);
        const std::int64_t j_min = std::max<std::int64_t>(cj - r + 1, 0);
        const std::int64_t j_max = std::min<std::int64_t>(cj + r - 1, n.ny - 1);
        for (const std::int64_t i : {ci - r, ci + r})
            if (i >= 0 && i < n.nx)
                for (std::int64_t j = j_min; j <= j_max; ++j)
                    visite_cellule(n, i, j, qx, qy, portee, visite);
    }
}

template <class Noeud>
template <class Portee, class Visite>
void grille_extremites<Noeud>::parcourt(double qx, double qy, Portee &&portee, Visite &&visite) const
{
    if (!construite_)
        return;
    for (const niveau &n : niveaux_)
        if (!n.debut_cellule.empty())
            parcourt_niveau(n, qx, qy, portee, visite);
}

template <class Noeud>
template <class Visite>
void grille_extremites<Noeud>::parcourt_rectangle(double x_min, double y_min, double x_max,
                                                  double y_max, Visite &&visite) const
{
    if (!construite_ || !(x_min <= x_max) || !(y_min <= y_max))
        return;
    for (const niveau &n : niveaux_) {
        if (n.debut_cellule.empty())
            continue;
        const std::int64_t i0 = std::max<std::int64_t>(cellule(x_min, origine_x_, n.inverse_cote), 0);
        const std::int64_t i1 = std::min<std::int64_t>(cellule(x_max, origine_x_, n.inverse_cote), n.nx - 1);
        const std::int64_t j0 = std::max<std::int64_t>(cellule(y_min, origine_y_, n.inverse_cote), 0);
        const std::int64_t j1 = std::min<std::int64_t>(cellule(y_max, origine_y_, n.inverse_cote), n.ny - 1);
        if (i0 > i1)
            continue;
        for (std::int64_t j = j0; j <= j1; ++j) {
            const std::size_t ligne = static_cast<std::size_t>(j * n.nx);
            // The cells of a row are contiguous in noeuds.
            const std::size_t debut = n.debut_cellule[ligne + static_cast<std::size_t>(i0)];
            const std::size_t fin = n.debut_cellule[ligne + static_cast<std::size_t>(i1) + 1];
            for (std::size_t p = debut; p < fin; ++p)
                visite(n.noeuds[p]);
        }
    }
}

extern template class grille_extremites<maillon_section>;
extern template class grille_extremites<maillon_couche>;
