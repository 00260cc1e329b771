#include "listes_carte.h"

#include "platform/coeurs_utilisables.h"

#include <atomic>
#include <future>
#include <limits>
#include <thread>
#include <vector>
#include <utility>

template <class Noeud>
void grille_extremites<Noeud>::vide()
{
    construite_ = false;
    source_ = nullptr;
    nombre_ = 0;
    niveaux_.clear();
}

template <class Noeud>
std::size_t grille_extremites<Noeud>::entrees() const
{
    std::size_t total = 0;
    for (const niveau &n : niveaux_)
        total += n.noeuds.size();
    return total;
}

template <class Noeud>
std::size_t grille_extremites<Noeud>::cellules() const
{
    std::size_t total = 0;
    for (const niveau &n : niveaux_)
        total += n.debut_cellule.empty() ? 0 : n.debut_cellule.size() - 1;
    return total;
}

template <class Noeud>
void grille_extremites<Noeud>::construit(std::span<const Noeud> noeuds, double noeuds_par_cellule)
{
    vide();
    // List positions are kept on 32 bits; a longer list is walked whole.
    if (noeuds.size() > std::numeric_limits<std::uint32_t>::max())
        return;
    source_ = noeuds.data();
    nombre_ = noeuds.size();
    if (noeuds.empty()) {
        construite_ = true;
        return;
    }

    // The box on integers: fewer conversions than on doubles, the same bounds.
    std::int32_t xi_min = std::numeric_limits<std::int32_t>::max(), yi_min = xi_min;
    std::int32_t xi_max = std::numeric_limits<std::int32_t>::lowest(), yi_max = xi_max;
    for (const Noeud &n : noeuds) {
        xi_min = std::min({xi_min, n.x1, n.x2});
        xi_max = std::max({xi_max, n.x1, n.x2});
        yi_min = std::min({yi_min, n.y1, n.y2});
        yi_max = std::max({yi_max, n.y1, n.y2});
    }
    const double x_min = xi_min, x_max = xi_max, y_min = yi_min, y_max = yi_max;
    const double largeur = x_max - x_min;
    const double hauteur = y_max - y_min;
    const double nombre = static_cast<double>(noeuds.size());
    const double cellules = std::max(1.0, nombre / std::max(noeuds_par_cellule, 1e-3));

    // Finest level: about `noeuds_par_cellule` nodes per cell; the cell count stays within a
    // few times that whatever the shape of the network (a single long road gives a thin
    // grid).
    origine_x_ = x_min;
    origine_y_ = y_min;
    double cote = std::max(1.0, std::sqrt(std::max(largeur, 1.0) * std::max(hauteur, 1.0) / cellules));
    auto dimensionne = [&](niveau &n, double c) {
        n.cote = c;
        n.inverse_cote = 1.0 / c;
        n.nx = static_cast<std::int64_t>(largeur / c) + 1;
        n.ny = static_cast<std::int64_t>(hauteur / c) + 1;
    };
    niveau fin;
    for (;;) {
        dimensionne(fin, cote);
        if (static_cast<double>(fin.nx) * static_cast<double>(fin.ny) <= 4.0 * cellules + 64.0)
            break;
        cote *= 1.5;
    }

    // The level of each node: the finest whose cells are at most morceaux_max times shorter
    // than its segment. Coarser levels double the cell; the last one needed holds the
    // longest segment.
    std::vector<std::uint8_t, allocateur_brut<std::uint8_t>> niveau_noeud(noeuds.size());
    int nombre_niveaux = 1;
    for (std::size_t k = 0; k < noeuds.size(); ++k) {
        const Noeud &n = noeuds[k];
        const double longueur = std::max(std::fabs(double(n.x2) - double(n.x1)),
                                         std::fabs(double(n.y2) - double(n.y1)));
        int l = 0;
        for (double c = cote * morceaux_max; longueur > c && l < 62; c *= 2.0)
            ++l;
        niveau_noeud[k] = static_cast<std::uint8_t>(l);
        nombre_niveaux = std::max(nombre_niveaux, l + 1);
    }
    niveaux_.resize(static_cast<std::size_t>(nombre_niveaux));
    niveaux_[0] = std::move(fin);
    for (std::size_t l = 1; l < niveaux_.size(); ++l)
        dimensionne(niveaux_[l], niveaux_[l - 1].cote * 2.0);

    // The positions of each level's nodes, ascending; the levels without nodes get no cells.
    std::vector<std::size_t> par_niveau(niveaux_.size() + 1, 0);
    for (const std::uint8_t l : niveau_noeud)
        ++par_niveau[l + 1u];
    for (std::size_t l = 1; l < par_niveau.size(); ++l)
        par_niveau[l] += par_niveau[l - 1];
    std::vector<std::uint32_t, allocateur_brut<std::uint32_t>> positions(noeuds.size());
    {
        std::vector<std::size_t> prochain(par_niveau.begin(), par_niveau.end() - 1);
        for (std::size_t k = 0; k < noeuds.size(); ++k)
            positions[prochain[niveau_noeud[k]]++] = static_cast<std::uint32_t>(k);
    }
    for (std::size_t l = 0; l < niveaux_.size(); ++l)
        if (par_niveau[l + 1] > par_niveau[l])
            range_niveau(niveaux_[l], noeuds,
                         std::span<const std::uint32_t>(positions).subspan(
                             par_niveau[l], par_niveau[l + 1] - par_niveau[l]));
    construite_ = true;
}

template <class Noeud>
void grille_extremites<Noeud>::range_niveau(niveau &niv, std::span<const Noeud> noeuds,
                                            std::span<const std::uint32_t> positions)
{
    const double inverse = niv.inverse_cote;
    const std::int64_t nx = niv.nx, ny = niv.ny;
    auto borne = [&](double metres, double origine, std::int64_t nb) {
        return std::clamp<std::int64_t>(cellule(metres, origine, inverse), 0, nb - 1);
    };
    // Each segment is cut into pieces no longer than a cell along either axis (at most
    // morceaux_max on its level); the boxes of the pieces cover the segment, and each touches
    // at most 2 x 2 cells. `visite` gets each cell of the node once.
    auto cellules_de = [&](const Noeud &n, std::vector<std::size_t> &cellules_noeud, auto &&visite) {
        // Most segments are shorter than a cell and lie in one: their pieces would all give
        // that cell.
        const std::int64_t i_debut = borne(n.x1, origine_x_, nx);
        const std::int64_t j_debut = borne(n.y1, origine_y_, ny);
        if (i_debut == borne(n.x2, origine_x_, nx) && j_debut == borne(n.y2, origine_y_, ny)) {
            visite(static_cast<std::size_t>(j_debut * nx + i_debut));
            return;
        }
        const double dx = double(n.x2) - double(n.x1);
        const double dy = double(n.y2) - double(n.y1);
        const auto morceaux = static_cast<std::int64_t>(
            std::max(1.0, std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * inverse)));
        if (morceaux == 1) {
            // One piece, its box over at most 2 x 2 cells, each met once.
            const std::int64_t i_fin = borne(n.x2, origine_x_, nx);
            const std::int64_t j_fin = borne(n.y2, origine_y_, ny);
            for (std::int64_t j = std::min(j_debut, j_fin); j <= std::max(j_debut, j_fin); ++j)
                for (std::int64_t i = std::min(i_debut, i_fin); i <= std::max(i_debut, i_fin); ++i)
                    visite(static_cast<std::size_t>(j * nx + i));
            return;
        }
        cellules_noeud.clear();
        for (std::int64_t m = 0; m < morceaux; ++m) {
            const double t0 = double(m) / double(morceaux);
            const double t1 = double(m + 1) / double(morceaux);
            const double xa = n.x1 + dx * t0, xb = n.x1 + dx * t1;
            const double ya = n.y1 + dy * t0, yb = n.y1 + dy * t1;
            const std::int64_t i0 = borne(std::min(xa, xb), origine_x_, nx);
            const std::int64_t i1 = borne(std::max(xa, xb), origine_x_, nx);
            const std::int64_t j0 = borne(std::min(ya, yb), origine_y_, ny);
            const std::int64_t j1 = borne(std::max(ya, yb), origine_y_, ny);
            for (std::int64_t j = j0; j <= j1; ++j)
                for (std::int64_t i = i0; i <= i1; ++i)
                    cellules_noeud.push_back(static_cast<std::size_t>(j * nx + i));
        }
        std::sort(cellules_noeud.begin(), cellules_noeud.end());
        cellules_noeud.erase(std::unique(cellules_noeud.begin(), cellules_noeud.end()),
                             cellules_noeud.end());
        for (const std::size_t c : cellules_noeud)
            visite(c);
    };

    // Counting sort by cell in two passes over the nodes, keeping list order within a cell.
    // The first pass keeps the cell of each node that lies in one, so that the second
    // recomputes only the others. A long list is cut into consecutive parts sorted side by
    // side, each counting its own nodes; a cell then takes the nodes of the first part, then
    // those of the next: the same index as one pass would give. Every array but the counts is
    // written whole before it is read: none is filled first.
    constexpr std::size_t plusieurs = std::numeric_limits<std::size_t>::max();
    const std::size_t nombre_cellules = static_cast<std::size_t>(nx * ny);
    const std::size_t parts = std::clamp<std::size_t>(
        std::min<std::size_t>(positions.size() / noeuds_par_part, coeurs_utilisables()), 1,
        parts_max);
    std::vector<std::vector<std::size_t>> comptes(parts);
    std::vector<std::size_t, allocateur_brut<std::size_t>> cellule_unique(positions.size());
    const auto debut_part = [&](std::size_t p) { return positions.size() * p / parts; };
    const auto en_parallele = [&](auto &&travail) {
        std::vector<std::jthread> fils;
        for (std::size_t p = 1; p < parts; ++p)
            fils.emplace_back(travail, p);
        travail(0);
    };
    en_parallele([&](std::size_t p) {
        std::vector<std::size_t> &compte = comptes[p];
        compte.assign(nombre_cellules, 0);
        std::vector<std::size_t> morceaux;
        for (std::size_t r = debut_part(p); r < debut_part(p + 1); ++r) {
            int vues = 0;
            std::size_t derniere = 0;
            cellules_de(noeuds[positions[r]], morceaux, [&](std::size_t c) {
                ++compte[c];
                ++vues;
                derniere = c;
            });
            cellule_unique[r] = vues == 1 ? derniere : plusieurs;
        }
    });
    // Each part's counts become the positions where its nodes of each cell go.
    niv.debut_cellule.resize(nombre_cellules + 1);
    std::size_t total = 0;
    for (std::size_t c = 0; c < nombre_cellules; ++c) {
        niv.debut_cellule[c] = total;
        for (std::vector<std::size_t> &compte : comptes)
            total += std::exchange(compte[c], total);
    }
    niv.debut_cellule[nombre_cellules] = total;
    niv.noeuds.resize(total);
    en_parallele([&](std::size_t p) {
        std::vector<std::size_t> &prochain = comptes[p];
        std::vector<std::size_t> morceaux;
        for (std::size_t r = debut_part(p); r < debut_part(p + 1); ++r) {
            const std::uint32_t k = positions[r];
            const auto range = [&](std::size_t c) { niv.noeuds[prochain[c]++] = k; };
            if (cellule_unique[r] != plusieurs)
                range(cellule_unique[r]);
            else
                cellules_de(noeuds[k], morceaux, range);
        }
    });
}

template class grille_extremites<maillon_section>;
template class grille_extremites<maillon_couche>;

t_listes_couches_ign::t_listes_couches_ign(const t_listes_couches_ign &autre)
    : std::array<std::vector<maillon_couche>, nombre_couches_ign>(autre)
{
}

t_listes_couches_ign &t_listes_couches_ign::operator=(const t_listes_couches_ign &autre)
{
    if (this != &autre) {
        attend_index();
        std::array<std::vector<maillon_couche>, nombre_couches_ign>::operator=(autre);
        for (grille_segments &g : grilles_)
            g.vide();
        generation_ = 0;
    }
    return *this;
}

t_listes_couches_ign::t_listes_couches_ign(t_listes_couches_ign &&autre) noexcept
    : std::array<std::vector<maillon_couche>, nombre_couches_ign>(
          (autre.attend_index(), std::move(static_cast<std::array<std::vector<maillon_couche>, nombre_couches_ign> &>(autre)))),
      generation_(autre.generation_), sources_(autre.sources_), tailles_(autre.tailles_),
      grilles_(std::move(autre.grilles_))
{
}

t_listes_couches_ign &t_listes_couches_ign::operator=(t_listes_couches_ign &&autre) noexcept
{
    if (this != &autre) {
        attend_index();
        autre.attend_index();
        std::array<std::vector<maillon_couche>, nombre_couches_ign>::operator=(
            std::move(static_cast<std::array<std::vector<maillon_couche>, nombre_couches_ign> &>(autre)));
        generation_ = autre.generation_;
        sources_ = autre.sources_;
        tailles_ = autre.tailles_;
        grilles_ = std::move(autre.grilles_);
    }
    return *this;
}

t_listes_couches_ign::~t_listes_couches_ign()
{
    attend_index();
}

void t_listes_couches_ign::attend_index() const
{
    if (index_en_fond_.valid())
        index_en_fond_.get();
}

std::uint64_t t_listes_couches_ign::generation() const
{
    for (std::size_t k = 0; k < size(); ++k)
        if (sources_[k] != (*this)[k].data() || tailles_[k] != (*this)[k].size())
            return 0;
    return generation_;
}

void t_listes_couches_ign::nouvelle_generation()
{
    static std::atomic<std::uint64_t> generations{0};
    generation_ = ++generations;
    for (std::size_t k = 0; k < size(); ++k) {
        sources_[k] = (*this)[k].data();
        tailles_[k] = (*this)[k].size();
    }
}

void t_listes_couches_ign::indexe()
{
    attend_index();
    nouvelle_generation();
    for (std::size_t k = 0; k < size(); ++k)
        grilles_[k].construit((*this)[k], segments_par_cellule_couche);
}

void t_listes_couches_ign::indexe_en_fond()
{
    attend_index();
    nouvelle_generation();
    index_en_fond_ = std::async(std::launch::async, [this] {
        // The layers side by side: a long one is also sorted into its cells by several threads.
        // Threads of their own, not the working threads, whose queue would hold the general
        // map's parts back behind the index.
        std::vector<std::jthread> fils;
        for (std::size_t k = 1; k < size(); ++k)
            fils.emplace_back([this, k] { grilles_[k].construit((*this)[k], segments_par_cellule_couche); });
        grilles_[0].construit((*this)[0], segments_par_cellule_couche);
    });
}

const grille_segments *t_listes_couches_ign::grille(std::size_t k) const
{
    attend_index();
    if (k >= size() || !grilles_[k].construite_pour((*this)[k]))
        return nullptr;
    return &grilles_[k];
}
