// Time of saving a base to a removable disk (core/sauvegarde_amovible.h): every item read,
// compressed and written to the disk, each file and its folder flushed. The base is a
// synthetic one (tools/fabrique_base.h), by default 200,000 sections and 2,000,000 layer
// segments; the "disk" is a temporary folder beside it.
//
//   bench_sauvegarde_amovible [--sections N] [--segments N] [--passes P]
//
// Prints, as the median of P warm passes (one unmeasured pass first):
//   sauvegarde_amovible <s> s   the save, up to its closing box

#include "base_bench.h"
#include "core/sauvegarde_amovible.h"
#include "outils_bench.h"
#include "platform/boites.h"

#include <QDir>
#include <QDirIterator>
#include <cstdio>

namespace {

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::mesure;
using outils_bench::option;

// Every box answered "ok" without a word: the closing box comes at every pass.
class sans_boites : public boites::repondeur
{
public:
    boites::reponse repond(const boites::boite &) override { return boites::reponse::ok; }
};

} // namespace

int main(int argc, char **argv)
{
    const base_bench base(argc, argv, 2'000'000);
    const int passes = static_cast<int>(option(argc, argv, "--passes", 3));
    sans_boites silence;
    boites::installe_repondeur(&silence);

    const QString source = base.dossier.path() + u'/';
    const QString cle = dossier_sur_volume(base.dossier.path() + QStringLiteral("/cle/"), source);
    const double ms = mesure(passes, [&] {
        if (!sauvegarde_amovible(source, cle, base.parametres.annee))
            echec(QStringLiteral("La sauvegarde a échoué."));
    });

    qint64 octets = 0;
    for (QDirIterator it(cle, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        octets += it.nextFileInfo().size();
    boites::installe_repondeur(nullptr);
    outils_bench::affiche("sauvegarde_amovible", ms / 1000.0, "s", 3, 1.0);
    std::fprintf(stderr, "(%lld sections, %lld octets sur le disque)\n",
                 static_cast<long long>(base.bilan.sections), static_cast<long long>(octets));
    return 0;
}
