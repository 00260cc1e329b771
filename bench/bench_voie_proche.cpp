// Time of the look-up of the section under the mouse (voie_la_plus_proche), which runs on
// every mouse move over a map. Builds a synthetic network in memory: roads as walks of
// sections of 20 to 300 m over a square of about 100 m x 100 m per section (200,000
// sections: a community of communes some 45 km across), one sheet per ten sections.
//
// The mouse is placed half the time near a section and half the time anywhere on the
// network's extent, at the scale of the general map (the extent on 1000 pixels) and of a
// zoom (2 m a pixel).
//
//   bench_voie_proche [--sections N] [--requetes Q] [--passes P]
//
// Prints, per call, the median over P warm passes of Q look-ups each:
//   voie_la_plus_proche <ms> ms              with the grid index (what the maps use)
//   voie_la_plus_proche_balayage <ms> ms     sampling every section (no index)
//   voie_la_plus_proche_pire <ms> ms         slowest single look-up with the index

#include "core/U_fonpro.h"
#include "core/listes_carte.h"
#include "core/u_cotyva.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct requete
{
    int x, y;
    double echelle;
};

void construit_reseau(int nombre, std::mt19937 &alea)
{
    const int cote = int(std::sqrt(double(nombre)) * 100.0);
    std::uniform_int_distribution<int> position(0, cote);
    std::uniform_int_distribution<int> longueur_voie(5, 60);
    std::uniform_real_distribution<double> longueur(20.0, 300.0);
    std::normal_distribution<double> virage(0.0, 0.4);
    std::uniform_real_distribution<double> cap_initial(0.0, 2 * M_PI);

    auto &sections = u_cotyva::liste_sections;
    auto &feuilles = u_cotyva::liste_feuilles;
    sections.vide();
    feuilles.vide();
    sections.noeuds.reserve(nombre);
    while (int(sections.noeuds.size()) < nombre) {
        double x = position(alea), y = position(alea), cap = cap_initial(alea);
        const int n = longueur_voie(alea);
        for (int k = 0; k < n && int(sections.noeuds.size()) < nombre; ++k) {
            cap += virage(alea);
            const double l = longueur(alea);
            const double x2 = std::clamp(x + l * std::cos(cap), 0.0, double(cote));
            const double y2 = std::clamp(y + l * std::sin(cap), 0.0, double(cote));
            maillon_section s;
            s.x1 = int(x);
            s.y1 = int(y);
            s.x2 = int(x2);
            s.y2 = int(y2);
            s.index_enregistrement = std::int32_t(sections.noeuds.size());
            if (s.index_enregistrement % 10 == 0) {
                maillon_feuille f;
                f.premier_enregistrement = s.index_enregistrement;
                f.libelle = QStringLiteral("VOIE%1 (%2)").arg(s.index_enregistrement).arg(k);
                feuilles.noeuds.push_back(f);
            }
            sections.noeuds.push_back(s);
            x = x2;
            y = y2;
        }
    }
}

std::vector<requete> tire_requetes(int nombre, std::mt19937 &alea)
{
    const auto &noeuds = u_cotyva::liste_sections.noeuds;
    const double cote = std::sqrt(double(noeuds.size())) * 100.0;
    const double echelles[] = {cote / 1000.0, 2.0};
    std::uniform_int_distribution<std::size_t> quel(0, noeuds.size() - 1);
    std::uniform_real_distribution<double> partout(0.0, cote);
    std::uniform_int_distribution<int> bouge(-4, 4);
    std::vector<requete> requetes;
    for (int k = 0; k < nombre; ++k) {
        const double s = echelles[k % 2];
        double mx, my;
        if ((k / 2) % 2 == 0) {
            const maillon_section &n = noeuds[quel(alea)];
            mx = (n.x1 + n.x2) / 2.0;
            my = (n.y1 + n.y2) / 2.0;
            requetes.push_back({int(mx / s) + bouge(alea), int(my / s) + bouge(alea), s});
        } else {
            mx = partout(alea);
            my = partout(alea);
            requetes.push_back({int(mx / s), int(my / s), s});
        }
    }
    return requetes;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int option(int argc, char **argv, const char *nom, int defaut)
{
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], nom) == 0)
            return std::max(1, std::atoi(argv[k + 1]));
    return defaut;
}

} // namespace

int main(int argc, char **argv)
{
    const int nombre_sections = option(argc, argv, "--sections", 200000);
    const int nombre_requetes = option(argc, argv, "--requetes", 2000);
    const int passes = option(argc, argv, "--passes", 7);

    std::mt19937 alea(20);
    construit_reseau(nombre_sections, alea);
    const std::vector<requete> requetes = tire_requetes(nombre_requetes, alea);
    t_fonctions_procedures outils;
    volatile std::int64_t garde = 0; // keeps the results live

    using horloge = std::chrono::steady_clock;
    auto chronometre = [&](int nombre, double *pire) {
        std::vector<double> par_appel;
        for (int passe = 0; passe <= passes; ++passe) { // pass 0 warms up
            const auto debut = horloge::now();
            std::int64_t somme = 0;
            for (int k = 0; k < nombre; ++k) {
                const requete &r = requetes[std::size_t(k) % requetes.size()];
                const auto t0 = pire ? horloge::now() : debut;
                somme += outils.voie_la_plus_proche(r.x, r.y, nullptr, -1, r.echelle).index_enregistrement;
                if (pire && passe > 0)
                    *pire = std::max(*pire, std::chrono::duration<double, std::milli>(horloge::now() - t0).count());
            }
            const double ms = std::chrono::duration<double, std::milli>(horloge::now() - debut).count();
            garde = garde + somme;
            if (passe > 0)
                par_appel.push_back(ms / nombre);
        }
        return mediane(par_appel);
    };

    u_cotyva::liste_sections.indexe();
    double pire = 0.0;
    const double avec_index = chronometre(nombre_requetes, &pire);
    u_cotyva::liste_sections.oublie_index();
    // Sampling every section is slow: fewer look-ups per pass.
    const double balayage = chronometre(std::max(1, nombre_requetes / 20), nullptr);

    std::printf("voie_la_plus_proche %.4f ms\n", avec_index);
    std::printf("voie_la_plus_proche_balayage %.4f ms\n", balayage);
    std::printf("voie_la_plus_proche_pire %.4f ms\n", pire);
    return 0;
}
