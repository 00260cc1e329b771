#include "listes_carte.h"

#include <limits>
#include <utility>

template <class Noeud>
void grille_extremites<Noeud>::vide()
{
    construite_ = false;
    source_ = nullptr;
    nombre_ = 0;
    nx_ = ny_ = 0;
    debut_cellule_.clear();
    noeuds_.clear();
}

template <class Noeud>
void grille_extremites<Noeud>::construit(std::span<const Noeud> noeuds, double noeuds_par_cellule)
{
    vide();
    source_ = noeuds.data();
    nombre_ = noeuds.size();
    if (noeuds.empty()) {
        construite_ = true;
        return;
    }

    double x_min = std::numeric_limits<double>::max(), y_min = x_min;
    double x_max = std::numeric_limits<double>::lowest(), y_max = x_max;
    for (const Noeud &n : noeuds) {
        x_min = std::min({x_min, double(n.x1), double(n.x2)});
        x_max = std::max({x_max, double(n.x1), double(n.x2)});
        y_min = std::min({y_min, double(n.y1), double(n.y2)});
        y_max = std::max({y_max, double(n.y1), double(n.y2)});
    }
    const double largeur = x_max - x_min;
    const double hauteur = y_max - y_min;
    const double nombre = static_cast<double>(noeuds.size());
    const double cellules = std::max(1.0, nombre / std::max(noeuds_par_cellule, 1e-3));

    // About `noeuds_par_cellule` nodes per cell; the cell count stays within a few times
    // that whatever the shape of the network (a single long road gives a thin grid).
    origine_x_ = x_min;
    origine_y_ = y_min;
    cote_ = std::max(1.0, std::sqrt(std::max(largeur, 1.0) * std::max(hauteur, 1.0) / cellules));
    for (;;) {
        nx_ = static_cast<std::int64_t>(largeur / cote_) + 1;
        ny_ = static_cast<std::int64_t>(hauteur / cote_) + 1;
        if (static_cast<double>(nx_) * static_cast<double>(ny_) <= 4.0 * cellules + 64.0)
            break;
        cote_ *= 1.5;
    }
    inverse_cote_ = 1.0 / cote_;

    // Each segment is cut into pieces no longer than a cell along either axis; the boxes of
    // the pieces cover the segment, and each touches at most 2 x 2 cells. `visite` gets
    // each cell of the node once.
    auto borne = [](double metres, double origine, double inverse, std::int64_t nb) {
        return std::clamp<std::int64_t>(cellule(metres, origine, inverse), 0, nb - 1);
    };
    std::vector<std::uint32_t> cellules_noeud;
    auto cellules_de = [&](const Noeud &n, auto &&visite) {
        // Most segments are shorter than a cell and lie in one: their pieces would all give
        // that cell.
        const std::int64_t i_debut = borne(n.x1, origine_x_, inverse_cote_, nx_);
        const std::int64_t j_debut = borne(n.y1, origine_y_, inverse_cote_, ny_);
        if (i_debut == borne(n.x2, origine_x_, inverse_cote_, nx_) && j_debut == borne(n.y2, origine_y_, inverse_cote_, ny_)) {
            visite(static_cast<std::uint32_t>(j_debut * nx_ + i_debut));
            return;
        }
        const double dx = double(n.x2) - double(n.x1);
        const double dy = double(n.y2) - double(n.y1);
        const auto morceaux = static_cast<std::int64_t>(
            std::max(1.0, std::ceil(std::max(std::fabs(dx), std::fabs(dy)) / cote_)));
        if (morceaux == 1) {
            // One piece, its box over at most 2 x 2 cells, each met once.
            const std::int64_t i_fin = borne(n.x2, origine_x_, inverse_cote_, nx_);
            const std::int64_t j_fin = borne(n.y2, origine_y_, inverse_cote_, ny_);
            for (std::int64_t j = std::min(j_debut, j_fin); j <= std::max(j_debut, j_fin); ++j)
                for (std::int64_t i = std::min(i_debut, i_fin); i <= std::max(i_debut, i_fin); ++i)
                    visite(static_cast<std::uint32_t>(j * nx_ + i));
            return;
        }
        cellules_noeud.clear();
        for (std::int64_t m = 0; m < morceaux; ++m) {
            const double t0 = double(m) / double(morceaux);
            const double t1 = double(m + 1) / double(morceaux);
            const double xa = n.x1 + dx * t0, xb = n.x1 + dx * t1;
            const double ya = n.y1 + dy * t0, yb = n.y1 + dy * t1;
            const std::int64_t i0 = borne(std::min(xa, xb), origine_x_, inverse_cote_, nx_);
            const std::int64_t i1 = borne(std::max(xa, xb), origine_x_, inverse_cote_, nx_);
            const std::int64_t j0 = borne(std::min(ya, yb), origine_y_, inverse_cote_, ny_);
            const std::int64_t j1 = borne(std::max(ya, yb), origine_y_, inverse_cote_, ny_);
            for (std::int64_t j = j0; j <= j1; ++j)
                for (std::int64_t i = i0; i <= i1; ++i)
                    cellules_noeud.push_back(static_cast<std::uint32_t>(j * nx_ + i));
        }
        std::sort(cellules_noeud.begin(), cellules_noeud.end());
        cellules_noeud.erase(std::unique(cellules_noeud.begin(), cellules_noeud.end()),
                             cellules_noeud.end());
        for (const std::uint32_t c : cellules_noeud)
            visite(c);
    };

    // Counting sort by cell in two passes over the nodes, keeping list order within a cell.
    // The first pass keeps the cell of each node that lies in one, so that the second
    // recomputes only the others.
    constexpr std::uint32_t plusieurs = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> cellule_unique(noeuds.size(), plusieurs);
    debut_cellule_.assign(static_cast<std::size_t>(nx_ * ny_) + 1, 0);
    for (std::size_t k = 0; k < noeuds.size(); ++k) {
        int vues = 0;
        std::uint32_t derniere = 0;
        cellules_de(noeuds[k], [&](std::uint32_t c) {
            ++debut_cellule_[c + 1];
            ++vues;
            derniere = c;
        });
        if (vues == 1)
            cellule_unique[k] = derniere;
    }
    for (std::size_t c = 1; c < debut_cellule_.size(); ++c)
        debut_cellule_[c] += debut_cellule_[c - 1];
    noeuds_.resize(debut_cellule_.back());
    std::vector<std::uint32_t> prochain(debut_cellule_.begin(), debut_cellule_.end() - 1);
    for (std::size_t k = 0; k < noeuds.size(); ++k) {
        const auto range = [&](std::uint32_t c) { noeuds_[prochain[c]++] = static_cast<std::uint32_t>(k); };
        if (cellule_unique[k] != plusieurs)
            range(cellule_unique[k]);
        else
            cellules_de(noeuds[k], range);
    }
    construite_ = true;
}

template class grille_extremites<maillon_section>;
template class grille_extremites<maillon_couche>;

void t_listes_couches_ign::indexe()
{
    // Layer segments are short and many: a few per cell keeps the index small and quick to
    // build, and a view still reads little more than what it shows.
    constexpr double segments_par_cellule = 8.0;
    for (std::size_t k = 0; k < size(); ++k)
        grilles[k].construit((*this)[k], segments_par_cellule);
}
