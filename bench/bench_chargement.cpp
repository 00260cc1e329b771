// Time of loading a base into memory when it opens: the four map layers, the sections and
// sheets, the four dressing layers, with the program's loaders (core/chargement_base.h). The
// base is a synthetic one (tools/fabrique_base.h) written into a temporary folder: by
// default 200,000 sections and 2,000,000 layer segments, a whole community of communes.
// Then, in a folder of its own, a layer of long segments that each cross the whole frame
// of that base (40,000 by default), and the same number crossing a band 20 m high along
// the frame (a corridor: the thinnest layer's extent): the worst cases of the layers' index.
//
//   bench_chargement [--sections N] [--segments N] [--segments-longs N] [--passes P]
//
// Prints, as the median of P warm passes (the files are in the system's cache after the
// first, unmeasured, pass):
//   chargement <s> s            the whole load, the indexes of the layers and sections
//                               included: all a user waits for before the first map
//   debit <MB/s> MB/s           bytes of the files read / that time (MB = 10^6 bytes)
//   chargement_couches <s> s    each of the three parts (the indexes of the layers and of the
//   chargement_sections <s> s   sections are built in the background: they count in the
//   chargement_habillage <s> s  whole load, not in these parts)
//   chargement_segments_longs <s> s         the four layers, one of them of long segments
//   chargement_segments_longs_bande <s> s   the same in the band
// and, once, the time the generator took to write the base (fabrication).

#include "base/fichiers_couches.h"
#include "base_bench.h"
#include "core/chargement_base.h"
#include "couches_fabrique.h"
#include "fabrique_base.h"
#include "outils_bench.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using horloge = std::chrono::steady_clock;

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::mediane;
using outils_bench::option;

// Median time of lit_couches_ign over a year folder whose free layer holds `nombre`
// segments crossing the frame of `b` (the other layers empty), the frame's full height or
// only `hauteur` metres of it.
double chargement_segments_longs(const bilan_fabrique &b, std::int32_t hauteur, qint64 nombre,
                                 int passes)
{
    outils_bench::dossier_bench dossier;
    if (!dossier.isValid())
        echec(QStringLiteral("Dossier temporaire impossible."));
    const QString annee = dossier.path() + QStringLiteral("/");
    alea_fabrique alea(7);
    const std::vector<enreg_segment_couche> segments = segments_traversants(
        b.limite_x, b.limite_y, b.maxix * b.divide, hauteur, nombre, alea);
    if (auto e = ecrit_couche(annee, type_couche::libre, segments))
        echec(*e);
    std::vector<double> durees;
    for (int passe = 0; passe <= passes; ++passe) {
        t_listes_couches_ign listes;
        const auto debut = horloge::now();
        if (auto e = lit_couches_ign(annee, b.limite_x, b.limite_y, listes))
            echec(*e);
        listes.attend_index();
        const double duree = std::chrono::duration<double>(horloge::now() - debut).count();
        if (listes[type_couche::libre - 1].size() != segments.size())
            echec(QStringLiteral("Segments longs perdus au chargement."));
        if (passe > 0)
            durees.push_back(duree);
    }
    return mediane(durees);
}

} // namespace

int main(int argc, char **argv)
{
    const base_bench base(argc, argv, 2'000'000);
    const bilan_fabrique &b = base.bilan;
    const double fabrication = base.secondes_fabrication;
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));

    qint64 octets_lus = 0;
    for (const char *nom : {"sections.dat", "commenta.dat"})
        octets_lus += QFileInfo(b.dossier_annee + QString::fromLatin1(nom)).size();
    for (const QStringView nom : fichiers_couches_ign)
        octets_lus += QFileInfo(b.dossier_annee + nom.toString()).size();
    for (const QStringView nom : fichiers_habillage)
        octets_lus += QFileInfo(b.dossier_annee + nom.toString()).size();

    std::vector<double> totaux, couches, sections, habillages;
    qint64 temoin = 0; // keeps the lists' contents live
    for (int passe = 0; passe <= passes; ++passe) {
        t_listes_couches_ign listes_couches;
        t_liste_sections liste_sections;
        t_liste_feuilles liste_feuilles;
        t_listes_habillage listes_habillage;

        const auto t0 = horloge::now();
        if (auto e = lit_couches_ign(b.dossier_annee, b.limite_x, b.limite_y, listes_couches))
            echec(*e);
        const auto t1 = horloge::now();
        const resultat_chargement rs = lit_sections_feuilles(b.dossier_annee, b.limite_x, b.limite_y,
                                                             liste_sections, liste_feuilles);
        if (rs.etat != resultat_chargement::issue::charge)
            echec(rs.message);
        const auto t2 = horloge::now();
        if (auto e = lit_habillages(b.dossier_annee, 1, 4, listes_habillage))
            echec(*e);
        const auto t3 = horloge::now();
        listes_couches.attend_index();
        liste_sections.attend_index();
        const auto t4 = horloge::now();

        for (const auto &l : listes_couches)
            temoin += static_cast<qint64>(l.size()) + (l.empty() ? 0 : l.back().x2);
        temoin += static_cast<qint64>(liste_sections.noeuds.size() + liste_feuilles.noeuds.size());
        for (const auto &l : listes_habillage)
            temoin += static_cast<qint64>(l.size());
        if (passe == 0)
            continue; // cold: files just written, lists' memory not yet reused
        auto duree = [](horloge::time_point a, horloge::time_point z) {
            return std::chrono::duration<double>(z - a).count();
        };
        totaux.push_back(duree(t0, t4));
        couches.push_back(duree(t0, t1));
        sections.push_back(duree(t1, t2));
        habillages.push_back(duree(t2, t3));
    }

    const double total = mediane(totaux);
    std::printf("chargement %.4f s\n", total);
    std::printf("debit %.1f MB/s\n", double(octets_lus) / 1e6 / total);
    std::printf("chargement_couches %.4f s\n", mediane(couches));
    std::printf("chargement_sections %.4f s\n", mediane(sections));
    std::printf("chargement_habillage %.4f s\n", mediane(habillages));
    const qint64 longs = option(argc, argv, "--segments-longs", 40'000);
    std::printf("chargement_segments_longs %.4f s\n",
                chargement_segments_longs(b, b.maxiy * b.divide, longs, passes));
    std::printf("chargement_segments_longs_bande %.4f s\n", chargement_segments_longs(b, 20, longs, passes));
    std::printf("fabrication %.3f s\n", fabrication);
    std::fprintf(stderr, "(%lld sections, %lld segments, %lld octets lus, témoin %lld)\n",
                 static_cast<long long>(b.sections),
                 static_cast<long long>(b.segments[0] + b.segments[1] + b.segments[2] + b.segments[3]),
                 static_cast<long long>(octets_lus), static_cast<long long>(temoin));
    return 0;
}
