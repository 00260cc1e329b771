// DXF layer import of a large drawing, against GDAL's DXF reader on the same file.
//
//   bench_import_dxf [--mo 100] [--runs 3]
//
// Writes an R12 DXF of about --mo megabytes (roads as POLYLINE/VERTEX/SEQEND and LINE, in
// Lambert II étendu metres) into a temporary folder, imports it as a roads layer, and times
// `ogr2ogr -f CSV` on the same file. Prints the medians of the warm runs:
//   import_dxf <s> s, memoire_max <MB> MB (peak resident size of this process),
//   ogr2ogr <s> s, ratio_gdal <import / ogr2ogr>.

#include "outils_bench.h"
#include "utility/import_dxf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Peak resident size of this process, megabytes.
double memoire_max_mo()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A header with the extent, then roads until the file holds about `octets` bytes.
void ecrit_dxf(const QString &chemin, long long octets)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        outils_bench::echec(QStringLiteral("Création impossible de %1").arg(chemin));
    const double x0 = 600000.0, y0 = 2400000.0, largeur = 30000.0, hauteur = 20000.0;
    QByteArray bloc;
    bloc.reserve(1 << 20);
    char ligne[160];
    auto paire = [&](const char *code, const char *valeur) {
        bloc.append(code).append('\n').append(valeur).append('\n');
    };
    auto reel = [&](const char *code, double v) {
        std::snprintf(ligne, sizeof ligne, "%.3f", v);
        paire(code, ligne);
    };
    paire("  0", "SECTION");
    paire("  2", "HEADER");
    paire("  9", "$EXTMIN");
    reel(" 10", x0);
    reel(" 20", y0);
    reel(" 30", 0.0);
    paire("  9", "$EXTMAX");
    reel(" 10", x0 + largeur);
    reel(" 20", y0 + hauteur);
    reel(" 30", 0.0);
    paire("  0", "ENDSEC");
    paire("  0", "SECTION");
    paire("  2", "ENTITIES");

    unsigned graine = 12345;
    auto hasard = [&]() {
        graine = graine * 1103515245u + 12345u;
        return static_cast<double>((graine >> 8) & 0xFFFF) / 65536.0;
    };
    long long ecrits = 0;
    long long n = 0;
    while (ecrits < octets) {
        double x = x0 + hasard() * largeur, y = y0 + hasard() * hauteur;
        if (n++ % 4 == 3) {
            paire("  0", "LINE");
            paire("  8", "ROUTES");
            reel(" 10", x);
            reel(" 20", y);
            reel(" 30", 0.0);
            reel(" 11", x + hasard() * 200.0 - 100.0);
            reel(" 21", y + hasard() * 200.0 - 100.0);
            reel(" 31", 0.0);
        } else {
            paire("  0", "POLYLINE");
            paire("  8", "ROUTES");
            paire(" 66", "     1");
            reel(" 10", 0.0);
            reel(" 20", 0.0);
            reel(" 30", 0.0);
            paire(" 70", "     0");
            for (int k = 0; k < 12; ++k) {
                paire("  0", "VERTEX");
                paire("  8", "ROUTES");
                reel(" 10", x);
                reel(" 20", y);
                reel(" 30", 0.0);
                x += hasard() * 100.0 - 50.0;
                y += hasard() * 100.0 - 50.0;
            }
            paire("  0", "SEQEND");
            paire("  8", "ROUTES");
        }
        if (bloc.size() > (1 << 20) - 4096) {
            ecrits += bloc.size();
            f.write(bloc);
            bloc.clear();
        }
    }
    paire("  0", "ENDSEC");
    paire("  0", "EOF");
    f.write(bloc);
    if (!f.flush())
        outils_bench::echec(QStringLiteral("Écriture impossible de %1").arg(chemin));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const long long mo = outils_bench::option(argc, argv, "--mo", 100);
    const int essais = static_cast<int>(outils_bench::option(argc, argv, "--runs", 3));

    outils_bench::dossier_bench dossier;
    if (!dossier.isValid())
        outils_bench::echec(QStringLiteral("Dossier temporaire impossible"));
    const QString dxf = dossier.filePath(QStringLiteral("routes.dxf"));
    ecrit_dxf(dxf, mo * 1024 * 1024);

    parametres_import_dxf p;
    p.type_couche = couche_routes;
    std::vector<double> durees;
    std::size_t segments = 0;
    for (int k = 0; k <= essais; ++k) { // the first run warms the page cache
        resultat_import_dxf r;
        QElapsedTimer t;
        t.start();
        if (const auto echec = importe_dxf(dxf, p, r))
            outils_bench::echec(*echec);
        const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
        segments = r.segments.size();
        if (k > 0)
            durees.push_back(s);
    }
    const double import_s = outils_bench::mediane(durees);
    std::printf("import_dxf %.3f s\n", import_s);
    std::printf("memoire_max %.1f MB\n", memoire_max_mo());
    std::fflush(stdout);
    std::fprintf(stderr, "%zu segments, %lld MB\n", segments, mo);

    const QString ogr2ogr = QStandardPaths::findExecutable(QStringLiteral("ogr2ogr"));
    if (ogr2ogr.isEmpty()) {
        std::fprintf(stderr, "ogr2ogr absent: no comparison with GDAL\n");
        return 0;
    }
    std::vector<double> durees_gdal;
    for (int k = 0; k < essais; ++k) {
        const QString csv = dossier.filePath(QStringLiteral("gdal%1.csv").arg(k));
        QProcess ogr;
        QElapsedTimer t;
        t.start();
        ogr.start(ogr2ogr, {QStringLiteral("-f"), QStringLiteral("CSV"), csv, dxf,
                            QStringLiteral("-lco"), QStringLiteral("GEOMETRY=AS_WKT")});
        if (!ogr.waitForFinished(-1) || ogr.exitCode() != 0)
            outils_bench::echec(QStringLiteral("ogr2ogr a échoué : %1")
                                    .arg(QString::fromLocal8Bit(ogr.readAllStandardError())));
        durees_gdal.push_back(static_cast<double>(t.nsecsElapsed()) / 1e9);
        QFile::remove(csv);
    }
    const double gdal_s = outils_bench::mediane(durees_gdal);
    std::printf("ogr2ogr %.3f s\n", gdal_s);
    std::printf("ratio_gdal %.3f\n", import_s / gdal_s);
    return 0;
}
