#include "listes_carte.h"

#include <limits>
#include <utility>

void grille_sections::vide()
{
    construite_ = false;
    source_ = nullptr;
    nombre_ = 0;
    nx_ = ny_ = 0;
    debut_cellule_.clear();
    noeuds_.clear();
}

void grille_sections::construit(std::span<const maillon_section> noeuds)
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
    for (const maillon_section &n : noeuds) {
        x_min = std::min({x_min, double(n.x1), double(n.x2)});
        x_max = std::max({x_max, double(n.x1), double(n.x2)});
        y_min = std::min({y_min, double(n.y1), double(n.y2)});
        y_max = std::max({y_max, double(n.y1), double(n.y2)});
    }
    const double largeur = x_max - x_min;
    const double hauteur = y_max - y_min;
    const double nombre = static_cast<double>(noeuds.size());

    // About one cell per node; the cell count stays within a few times the node count
    // whatever the shape of the network (a single long road gives a thin grid).
    origine_x_ = x_min;
    origine_y_ = y_min;
    cote_ = std::max(1.0, std::sqrt(std::max(largeur, 1.0) * std::max(hauteur, 1.0) / nombre));
    for (;;) {
        nx_ = static_cast<std::int64_t>(largeur / cote_) + 1;
        ny_ = static_cast<std::int64_t>(hauteur / cote_) + 1;
        if (static_cast<double>(nx_) * static_cast<double>(ny_) <= 4.0 * nombre + 64.0)
            break;
        cote_ *= 1.5;
    }

    // Each segment is cut into pieces no longer than a cell along either axis; the boxes of
    // the pieces cover the segment, and each touches at most 2 x 2 cells.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> paires; // (cell, list position)
    paires.reserve(noeuds.size() * 3);
    std::vector<std::uint32_t> cellules_noeud;
    for (std::size_t k = 0; k < noeuds.size(); ++k) {
        const maillon_section &n = noeuds[k];
        const double dx = double(n.x2) - double(n.x1);
        const double dy = double(n.y2) - double(n.y1);
        const auto morceaux = static_cast<std::int64_t>(
            std::max(1.0, std::ceil(std::max(std::fabs(dx), std::fabs(dy)) / cote_)));
        cellules_noeud.clear();
        for (std::int64_t m = 0; m < morceaux; ++m) {
            const double t0 = double(m) / double(morceaux);
            const double t1 = double(m + 1) / double(morceaux);
            const double xa = n.x1 + dx * t0, xb = n.x1 + dx * t1;
            const double ya = n.y1 + dy * t0, yb = n.y1 + dy * t1;
            auto borne = [](double metres, double origine, double cote, std::int64_t nb) {
                return std::clamp<std::int64_t>(cellule(metres, origine, cote), 0, nb - 1);
            };
            const std::int64_t i0 = borne(std::min(xa, xb), origine_x_, cote_, nx_);
            const std::int64_t i1 = borne(std::max(xa, xb), origine_x_, cote_, nx_);
            const std::int64_t j0 = borne(std::min(ya, yb), origine_y_, cote_, ny_);
            const std::int64_t j1 = borne(std::max(ya, yb), origine_y_, cote_, ny_);
            for (std::int64_t j = j0; j <= j1; ++j)
                for (std::int64_t i = i0; i <= i1; ++i)
                    cellules_noeud.push_back(static_cast<std::uint32_t>(j * nx_ + i));
        }
        std::sort(cellules_noeud.begin(), cellules_noeud.end());
        cellules_noeud.erase(std::unique(cellules_noeud.begin(), cellules_noeud.end()),
                             cellules_noeud.end());
        for (const std::uint32_t c : cellules_noeud)
            paires.emplace_back(c, static_cast<std::uint32_t>(k));
    }

    // Counting sort by cell, keeping list order within a cell.
    debut_cellule_.assign(static_cast<std::size_t>(nx_ * ny_) + 1, 0);
    for (const auto &p : paires)
        ++debut_cellule_[p.first + 1];
    for (std::size_t c = 1; c < debut_cellule_.size(); ++c)
        debut_cellule_[c] += debut_cellule_[c - 1];
    noeuds_.resize(paires.size());
    std::vector<std::uint32_t> prochain(debut_cellule_.begin(), debut_cellule_.end() - 1);
    for (const auto &p : paires)
        noeuds_[prochain[p.first]++] = p.second;
    construite_ = true;
}
