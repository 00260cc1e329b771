// Time of saving a base to a removable disk (core/sauvegarde_amovible.h): every item read,
// compressed and written to the disk, each file and its folder flushed. The base is a
// synthetic one (tools/fabrique_base.h), by default 200,000 sections and 2,000,000 layer
// segments; the "disk" is a temporary folder beside it. Run it as it is, and pinned to two
// cores (taskset -c 0,1): the save uses the cores the process may use.
//
//   bench_sauvegarde_amovible [--sections N] [--segments N] [--passes P]
//
// Prints, as the median of P warm passes:
//   sauvegarde_amovible <s> s            the save, up to its closing box (target: 0.4 s with
//                                        8 cores or more, 0.8 s with fewer)
//   sauvegarde_amovible_premiere <s> s   the first save of this process, before the warm ones
//   pigz_6 <s> s                         pigz -6 on the same files and cores, one zlib stream
//                                        each, written to the same disk
//   rapport_pigz_6 <r>                   the save's time over pigz's (target: under 0.5); when
//                                        pigz is not installed, says that it could not compare

#include "base_bench.h"
#include "core/sauvegarde_amovible.h"
#include "outils_bench.h"
#include "platform/boites.h"
#include "platform/coeurs_utilisables.h"
#include "platform/memoire.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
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
    // As the programs start.
    garde_memoire_liberee();
    const base_bench base(argc, argv, 2'000'000);
    const int passes = static_cast<int>(option(argc, argv, "--passes", 3));
    const unsigned coeurs = coeurs_utilisables();
    sans_boites silence;
    boites::installe_repondeur(&silence);

    const QString source = base.dossier.path() + u'/';
    const QString cle = dossier_sur_volume(base.dossier.path() + QStringLiteral("/cle/"), source);
    const outils_bench::premiere_et_chaudes sauvegarde = outils_bench::mesure_premiere(passes, [&] {
        if (!sauvegarde_amovible(source, cle, base.parametres.annee))
            echec(QStringLiteral("La sauvegarde a échoué."));
    });
    boites::installe_repondeur(nullptr);
    outils_bench::affiche_premiere("sauvegarde_amovible", sauvegarde, "s", 0.001, 3, coeurs >= 8 ? 0.4 : 0.8);

    qint64 octets = 0;
    for (QDirIterator it(cle, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        octets += it.nextFileInfo().size();

    // pigz at its level 6 on the files the save compresses, with as many threads as the save
    // may use, one after the other into one file of the same disk.
    const QString pigz = QStandardPaths::findExecutable(QStringLiteral("pigz"));
    if (pigz.isEmpty()) {
        std::printf("rapport_pigz_6 : pigz introuvable, comparaison impossible\n");
    } else {
        QStringList arguments{"-6", "-z", "-c", "-p", QString::number(coeurs)};
        for (const QString &rel : elements_sauvegardes(base.parametres.annee))
            if (rel != QStringLiteral("configur.ini") && QFile::exists(source + rel))
                arguments << source + rel;
        const QString sortie = base.dossier.path() + QStringLiteral("/pigz.zz");
        const double pigz_ms = mesure(passes, [&] {
            QProcess p;
            p.setStandardOutputFile(sortie);
            p.start(pigz, arguments);
            if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                echec(QStringLiteral("pigz a échoué."));
        });
        outils_bench::affiche("pigz_6", pigz_ms / 1000.0, "s", 3);
        std::printf("rapport_pigz_6 %.2f (< 0.5)\n", sauvegarde.mediane / pigz_ms);
        std::fprintf(stderr, "(pigz : %lld octets)\n", static_cast<long long>(QFileInfo(sortie).size()));
    }
    std::fprintf(stderr, "(%lld sections, %lld octets sur le disque, %u cœurs utilisables)\n",
                 static_cast<long long>(base.bilan.sections), static_cast<long long>(octets), coeurs);
    return 0;
}
