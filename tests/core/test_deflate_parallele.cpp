// A zlib stream made on several threads is byte for byte the stream zlib itself writes at the
// default level, whatever the data (stored, fixed and dynamic blocks, blocks longer than the
// window, matches across the pieces' seams, pieces whose parses only meet far away).

#include "support/base_fabriquee.h"

#include "core/deflate_parallele.h"
#include "core/sauvegarde_amovible.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <zlib.h>

using deflate_parallele::decoupage;
using deflate_parallele::flux_zlib;

namespace {

// What zlib writes with compress2 at the default level.
QByteArray zlib_seul(QByteArrayView octets)
{
    uLongf taille = compressBound(uLong(octets.size()));
    QByteArray sortie(qsizetype(taille), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(sortie.data()), &taille,
                        reinterpret_cast<const Bytef *>(octets.data()), uLong(octets.size()),
                        Z_DEFAULT_COMPRESSION),
              Z_OK);
    sortie.truncate(qsizetype(taille));
    return sortie;
}

QByteArray aleatoire(QRandomGenerator &g, qsizetype n)
{
    QByteArray o(n, Qt::Uninitialized);
    for (char &c : o)
        c = char(g.bounded(256));
    return o;
}

// Words drawn from a small vocabulary, as a text or a list of names.
QByteArray texte(QRandomGenerator &g, qsizetype n)
{
    static const char *mots[] = {"route ", "chemin ", "de la ", "commune ", "rue ", "impasse ",
                                 "des ", "Saint-", "Pierre ", "nationale ", "\r\n", "12 ", "; "};
    QByteArray o;
    while (o.size() < n)
        o += mots[g.bounded(int(std::size(mots)))];
    o.truncate(n);
    return o;
}

// Pieces of random bytes, runs, copies of earlier bytes (some altered) and text: every kind
// of block and match, often across a seam.
QByteArray structure(QRandomGenerator &g, qsizetype n)
{
    QByteArray o;
    while (o.size() < n) {
        const qsizetype l = g.bounded(1, 3000);
        switch (g.bounded(5)) {
        case 0:
            o += aleatoire(g, l);
            break;
        case 1:
            o += QByteArray(l, char(g.bounded(256)));
            break;
        case 2:
            o += texte(g, l);
            break;
        default:
            if (o.size() > 3) {
                const qsizetype de = g.bounded(std::max<qsizetype>(0, o.size() - 40000), o.size() - 3);
                for (qsizetype k = 0; k < l; ++k)
                    o += g.bounded(50) == 0 ? char(g.bounded(256)) : o[de + k];
            }
        }
    }
    o.truncate(n);
    return o;
}

void compare(QByteArrayView octets, const decoupage &d, const std::string &cas, const QByteArray &attendu)
{
    const std::optional<QByteArray> flux = flux_zlib(octets, d);
    ASSERT_TRUE(flux.has_value()) << cas;
    EXPECT_TRUE(*flux == attendu) << cas << ": " << octets.size() << " octets, morceaux de " << d.morceau
                                  << ", recouvrement " << d.recouvrement;
}

void compare(QByteArrayView octets, const decoupage &d, const std::string &cas)
{
    compare(octets, d, cas, zlib_seul(octets));
}

} // namespace

// Each kind of data, cut into one piece (the parse and the block coding alone) and into
// pieces of several sizes, some with a seam inside a long match or a long run.
TEST(deflate_parallele, flux_de_zlib_sur_chaque_genre_de_donnees)
{
    QRandomGenerator g(7);
    const QByteArray periode = aleatoire(g, 1000);
    const struct
    {
        const char *nom;
        QByteArray octets;
    } cas[] = {
        {"aléatoire (blocs stockés)", aleatoire(g, 700'000)},
        {"zéros (blocs plus longs que la fenêtre)", QByteArray(3'000'000, '\0')},
        {"période de 1000 octets", periode.repeated(900)},
        {"texte", texte(g, 1'500'000)},
        {"aléatoire puis texte puis zéros", aleatoire(g, 100'000) + texte(g, 200'000) + QByteArray(150'000, 'x')},
        {"structuré", structure(g, 1'200'000)},
        {"vide", QByteArray()},
        {"un octet", QByteArray("a")},
        {"trois octets", QByteArray("abc")},
    };
    for (const auto &c : cas) {
        const QByteArray attendu = zlib_seul(c.octets);
        for (const qsizetype morceau : {qsizetype(1) << 30, qsizetype(300'000), qsizetype(65'536), qsizetype(40'000)})
            compare(c.octets, {morceau, 64 * 1024}, c.nom, attendu);
        compare(c.octets, deflate_parallele::decoupage_pour(c.octets.size()), c.nom, attendu);
    }
}

// Around 16,383 symbols (a block's worth), random bytes give one literal per byte: one of
// these sizes ends on a literal that fills a block without closing it.
TEST(deflate_parallele, flux_de_zlib_quand_le_dernier_litteral_remplit_un_bloc)
{
    QRandomGenerator g(9);
    const QByteArray octets = aleatoire(g, 16'420);
    for (qsizetype n = 16'360; n <= octets.size(); ++n)
        compare(octets.first(n), {qsizetype(1) << 30, 0}, std::to_string(n) + " octets");
}

// A string seen again exactly MAX_DIST (32,506) bytes later is a match when it heads its hash
// chain, though not when met further down the chain.
TEST(deflate_parallele, flux_de_zlib_pour_une_copie_a_la_distance_maximale)
{
    for (quint32 graine = 1; graine <= 4; ++graine) {
        QRandomGenerator g(graine);
        const QByteArray motif = aleatoire(g, 12);
        const QByteArray octets = texte(g, 500) + motif + texte(g, 32'506 - 12) + motif + texte(g, 500);
        compare(octets, {qsizetype(1) << 30, 0}, "graine " + std::to_string(graine));
    }
}

// The backup's own compression takes the parallel way for a large item, with zlib's bytes.
TEST(deflate_parallele, grand_element_de_sauvegarde_aux_octets_de_zlib)
{
    QRandomGenerator g(5);
    const QByteArray octets = structure(g, 5'000'000);
    EXPECT_TRUE(comprime_zlib(octets) == zlib_seul(octets));
}

// The layer and record files of a synthetic base, as a backup compresses them.
TEST(deflate_parallele, flux_de_zlib_sur_les_fichiers_d_une_base)
{
    const base_fabriquee base;
    for (QDirIterator it(base.chemin(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray octets = f.readAll();
        compare(octets, {50'000, 64 * 1024}, it.fileName().toStdString());
    }
}

// Many small structured inputs cut into many small pieces: every seam a new case.
TEST(deflate_parallele, flux_de_zlib_sur_des_entrees_tirees)
{
    QRandomGenerator g(11);
    for (int k = 0; k < 300; ++k) {
        const QByteArray octets = structure(g, g.bounded(0, 150'000));
        const decoupage d{g.bounded(2'000, 60'000), g.bounded(8'000, 70'000)};
        compare(octets, d, "tirage " + std::to_string(k));
    }
}

// With no overlap, or an overlap shorter than a periodic stretch whose matches keep the
// pieces' parses out of step, a piece's parse is carried on until it meets the next one.
TEST(deflate_parallele, sans_rencontre_l_analyse_de_confiance_est_prolongee)
{
    QRandomGenerator g(3);
    const QByteArray periode = aleatoire(g, 777);
    const QByteArray octets = aleatoire(g, 200'000) + periode.repeated(400) + texte(g, 200'000);
    for (const qsizetype recouvrement : {qsizetype(0), qsizetype(1000)})
        compare(octets, {100'000, recouvrement}, "recouvrement " + std::to_string(recouvrement));
}
