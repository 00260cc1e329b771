#include "core/sauvegarde_amovible.h"

#include "core/dossier_base.h"
#include "core/reparation_base.h"
#include "core/registre_applications.h"
#include "core/U_cherch.h"
#include "core/releve_sauvegarde.h"
#include "core/verrou_base.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/coeurs_utilisables.h"
#include "platform/fichier_entier.h"
#include "platform/format_regional.h"
#include "platform/operations_fichier.h"
#include "platform/texte_windows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libdeflate.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <tuple>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int taille_morceau = 256 * 1024;

const QString configur_ini = QStringLiteral("configur.ini");

// The pair of section files of a year, as elements_sauvegardes() names them.
QString rel_sections(const QString &annee) { return annee + QStringLiteral("/sections.dat"); }
QString rel_commentaires(const QString &annee) { return annee + QStringLiteral("/commenta.dat"); }

QString avec_barre(QString dossier)
{
    if (!dossier.endsWith(u'/'))
        dossier += u'/';
    return dossier;
}

// What `f` makes, none when memory runs out: a stream that cannot be made for want of memory
// fails the save as any other would, in whichever thread it is made.
template <class F>
auto sans_manque_de_memoire(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

} // namespace

QStringList elements_sauvegardes(const QString &annee)
{
    const QString a = annee + u'/';
    return {configur_ini,          a + "fron_ign.qnv", a + "commenta.dat", a + "sections.dat",
            a + "fichvoie.dat",    a + "h_voies.dat",  a + "h_commun.dat", a + "h_lieux.dat",
            a + "h_etique.dat",    a + "h_etiqu2.dat", a + "h_etiqu3.dat", a + "h_etiqu4.dat",
            a + "cart_ign.qnv",    "departem.bmp",     "logo.bmp",         a + "hydr_ign.qnv",
            a + "libr_ign.qnv",    a + "h_symbol.dat", "logo_m_oeuvre.bmp"};
}

QString nom_sur_amovible(const QString &rel)
{
    if (rel == configur_ini)
        return rel;
    return rel.left(rel.size() - 1) + u'z';
}

QString chemin_copie_securite(const QString &chemin)
{
    return chemin.left(chemin.size() - 4) + QStringLiteral(".BTX");
}

// ---- zlib ---------------------------------------------------------------------------------

namespace {

// libdeflate's level 5: on the bases tried, its streams are smaller than zlib's default level
// (1 % on the whole base) and made about four times as fast. The header says "fast".
constexpr int niveau_libdeflate = 5;
constexpr char entete_zlib[2] = {0x78, 0x5e};

// An empty stored block's length and its complement, which follow its 3 header bits once the
// stream is brought to a byte boundary.
constexpr char longueur_bloc_vide[4] = {0, 0, char(0xff), char(0xff)};

// Makes the raw deflate stream `deflate` of a piece that other pieces follow into the start of
// a longer stream: its last block made a plain one and the stream closed on a byte boundary by
// an empty stored block, where the next piece's first block begins. zlib reads it first:
// where its last block starts and where its last bit ends are known only by reading it
// (what it reads is checked afterwards, in the stream's final bytes). false when zlib cannot
// read it.
bool prepare_suite(QByteArray &deflate)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(deflate.data());
    z.avail_in = static_cast<uInt>(deflate.size());
    char morceau[taille_morceau];
    qsizetype octet_dernier = 0; // where the "last block" bit of the block being read is
    unsigned masque_dernier = 1;
    int bits_libres = 0; // unused high bits of the stream's last byte
    int etat = Z_OK;
    bool bon = true;
    do {
        z.next_out = reinterpret_cast<Bytef *>(morceau);
        z.avail_out = sizeof morceau;
        // Z_BLOCK: zlib stops at each block's end and tells where it is, to the bit.
        etat = inflate(&z, Z_BLOCK);
        if (etat != Z_OK && etat != Z_STREAM_END) {
            bon = false;
            break;
        }
        if (etat == Z_OK && (z.data_type & 128) != 0) {
            const qsizetype lus = deflate.size() - qsizetype(z.avail_in);
            const int libres = z.data_type & 7;
            if ((z.data_type & 64) != 0) {
                bits_libres = libres; // the end of the last block
            } else {
                // The next block's header begins at the first unused bit.
                octet_dernier = libres != 0 ? lus - 1 : lus;
                masque_dernier = libres != 0 ? 0x100u >> libres : 1u;
            }
        }
    } while (etat != Z_STREAM_END);
    bon = bon && z.avail_in == 0 && octet_dernier < deflate.size()
          && (uchar(deflate[octet_dernier]) & masque_dernier) != 0;
    inflateEnd(&z);
    if (!bon)
        return false;
    deflate[octet_dernier] = char(uchar(deflate[octet_dernier]) & ~masque_dernier);
    if (bits_libres != 0) {
        // The stored block's 3 header bits go in the free bits, spilling into one more byte
        // when fewer than 3 are free; the rest of that byte is padding.
        deflate.back() = char(uchar(deflate.back()) & (0xffu >> bits_libres));
        if (bits_libres < 3)
            deflate.append('\0');
        deflate.append(longueur_bloc_vide, sizeof longueur_bloc_vide);
    }
    return true;
}

// The raw deflate of one piece of an item, made ready for the pieces that follow unless it is
// the last, and checked; none when it cannot be made or does not pass the check.
std::optional<QByteArray> deflate_morceau(QByteArrayView octets, bool dernier)
{
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compresseur(
        libdeflate_alloc_compressor(niveau_libdeflate), &libdeflate_free_compressor);
    if (!compresseur)
        return std::nullopt;
    const std::size_t borne = libdeflate_deflate_compress_bound(compresseur.get(), std::size_t(octets.size()));
    // Room for the empty block that closes a piece. Only the stream's own pages are written:
    // the rest of the bound is never touched.
    QByteArray deflate(qsizetype(borne) + 8, Qt::Uninitialized);
    const std::size_t taille = libdeflate_deflate_compress(compresseur.get(), octets.data(),
                                                           std::size_t(octets.size()), deflate.data(), borne);
    if (taille == 0)
        return std::nullopt;
    deflate.resize(qsizetype(taille));
    if (!dernier && !prepare_suite(deflate))
        return std::nullopt;
    // A stream that would not give the file back is found now, not at the restore.
    if (!morceau_rend(deflate, octets, dernier))
        return std::nullopt;
    return deflate;
}

// The zlib stream of `octets` from the checked raw deflate of its pieces, in order: zlib has
// read every byte between the header and the checksum.
QByteArray flux_des_morceaux(QByteArrayView octets, const std::vector<QByteArray> &morceaux)
{
    qsizetype taille = sizeof entete_zlib + 4;
    for (const QByteArray &m : morceaux)
        taille += m.size();
    QByteArray flux;
    flux.reserve(taille);
    flux.append(entete_zlib, sizeof entete_zlib);
    for (const QByteArray &m : morceaux)
        flux.append(m);
    const std::uint32_t adler = libdeflate_adler32(1, octets.data(), std::size_t(octets.size()));
    for (int decalage = 24; decalage >= 0; decalage -= 8)
        flux.append(char(adler >> decalage));
    return flux;
}

// The pieces an item of `taille` bytes is cut into to be compressed side by side: at most
// `morceau` bytes each (zlib reads a piece in one go: less than 4 GiB), at least one.
qsizetype nombre_morceaux(qsizetype taille, qsizetype morceau)
{
    morceau = std::clamp<qsizetype>(morceau, 1, qsizetype(1) << 30);
    return std::max<qsizetype>(1, (taille + morceau - 1) / morceau);
}

QByteArrayView morceau_de(QByteArrayView octets, qsizetype k, qsizetype nombre)
{
    const qsizetype debut = octets.size() * k / nombre;
    return octets.sliced(debut, octets.size() * (k + 1) / nombre - debut);
}

} // namespace

bool morceau_rend(QByteArrayView deflate, QByteArrayView octets, bool dernier)
{
    if (deflate.size() > (qsizetype(1) << 31))
        return false; // zlib reads a piece in one go
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflate.data()));
    z.avail_in = static_cast<uInt>(deflate.size());
    char morceau[taille_morceau];
    qsizetype vus = 0;
    bool bon = true;
    bool fini = false;
    while (bon && !fini) {
        z.next_out = reinterpret_cast<Bytef *>(morceau);
        z.avail_out = sizeof morceau;
        const int etat = inflate(&z, Z_BLOCK);
        const qsizetype produits = qsizetype(sizeof morceau - z.avail_out);
        bon = (etat == Z_OK || etat == Z_STREAM_END) && produits <= octets.size() - vus
              && QByteArrayView(morceau, produits) == octets.sliced(vus, produits);
        vus += produits;
        // The last piece ends the stream; any other stops between two blocks, on a byte
        // boundary, with nothing left to read.
        fini = dernier ? etat == Z_STREAM_END
                       : etat == Z_OK && z.avail_in == 0 && (z.data_type & (128 | 64 | 7)) == 128;
        bon = bon && (dernier || etat != Z_STREAM_END);
    }
    inflateEnd(&z);
    return bon && z.avail_in == 0 && vus == octets.size();
}

std::optional<QByteArray> comprime_zlib(QByteArrayView octets, qsizetype morceau)
{
    return sans_manque_de_memoire([&]() -> std::optional<QByteArray> {
        const qsizetype nombre = nombre_morceaux(octets.size(), morceau);
        std::vector<QByteArray> morceaux;
        for (qsizetype k = 0; k < nombre; ++k) {
            std::optional<QByteArray> m = deflate_morceau(morceau_de(octets, k, nombre), k + 1 == nombre);
            if (!m)
                return std::nullopt;
            morceaux.push_back(*std::move(m));
        }
        return flux_des_morceaux(octets, morceaux);
    });
}

std::optional<QByteArray> decomprime_zlib(QByteArrayView flux, std::int64_t plafond)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    // zlib's state goes however this ends, std::bad_alloc from a growing output included.
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> fin(&z, &inflateEnd);
    QByteArray sortie;
    // On the heap: a stack that must grow for it when memory is short gets no room and the
    // process dies, where an allocation that fails is answered.
    const std::unique_ptr<char[]> morceau(new char[taille_morceau]);
    qsizetype lus = 0;
    int etat = Z_OK;
    bool bon = true;
    while (bon && etat != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const qsizetype part = std::min<qsizetype>(flux.size() - lus, 1 << 30);
            if (part == 0) {
                bon = false; // truncated
                break;
            }
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(flux.data() + lus));
            z.avail_in = static_cast<uInt>(part);
            lus += part;
        }
        z.next_out = reinterpret_cast<Bytef *>(morceau.get());
        z.avail_out = taille_morceau;
        etat = inflate(&z, Z_NO_FLUSH);
        if (etat != Z_OK && etat != Z_STREAM_END && etat != Z_BUF_ERROR)
            bon = false;
        const qsizetype produits = qsizetype(taille_morceau - z.avail_out);
        if (sortie.size() + produits > plafond)
            bon = false;
        else
            sortie.append(morceau.get(), produits);
        if (etat == Z_BUF_ERROR && z.avail_in != 0)
            bon = false;
    }
    // Bytes after the stream's end mean this is not the file that was saved.
    if (bon && (z.avail_in != 0 || lus != flux.size()))
        bon = false;
    if (!bon)
        return std::nullopt;
    return sortie;
}

// ---- volumes ------------------------------------------------------------------------------

namespace {

// What a mounted volume is worth to the drive lists.
enum class genre_lecteur { aucun, fixe, amovible, disque_ram };

// /media and /run/media are where the system mounts what is plugged in (and where a RAM disk
// meant for a copy is put by hand); a tmpfs anywhere else is the system's own scratch space.
bool sous_medias(const QString &racine)
{
    return racine.startsWith(u"/media/") || racine.startsWith(u"/run/media/");
}

genre_lecteur genre_volume(const enreg_montage &m)
{
    if (!m.lisible || m.racine == u"/")
        return genre_lecteur::aucun;
    if (m.type_fs == "tmpfs" || m.type_fs == "ramfs")
        return sous_medias(m.racine) ? genre_lecteur::disque_ram : genre_lecteur::aucun;
    if (!m.peripherique.startsWith("/dev/"))
        return genre_lecteur::aucun;
    if (m.amovible_sys || sous_medias(m.racine))
        return genre_lecteur::amovible;
    return genre_lecteur::fixe;
}

} // namespace

std::vector<volume_amovible> volumes_offerts(const std::vector<enreg_montage> &montages, bool tous)
{
    std::vector<volume_amovible> liste;
    for (const enreg_montage &m : montages) {
        const genre_lecteur g = genre_volume(m);
        const bool offert = g == genre_lecteur::amovible || g == genre_lecteur::disque_ram
                            || (tous && g == genre_lecteur::fixe && !m.lecture_seule);
        if (offert)
            liste.push_back({avec_barre(m.racine), m.libelle});
    }
    return liste;
}

std::vector<volume_amovible> volumes_systeme::amovibles() const
{
    return volumes_offerts(montages_systeme(), false);
}

std::vector<volume_amovible> volumes_systeme::tous() const
{
    return volumes_offerts(montages_systeme(), true);
}

QString ligne_volume(const volume_amovible &v)
{
    return v.libelle.isEmpty() ? v.racine : v.racine + u' ' + v.libelle;
}

// ---- save ---------------------------------------------------------------------------------

QString dossier_sur_volume(const QString &racine_volume, const QString &chemin_application)
{
    QString rel = chemin_application;
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    return avec_barre(racine_volume) + avec_barre(rel);
}

namespace {

bool cree_repertoires_destination(const QString &destination, const QString &annee)
{
    return QDir().mkpath(destination + annee);
}

// One item of a save: where it comes from, where it goes, and what goes there (its bytes, or
// their zlib stream but for configur.ini), none when it could not be read or compressed.
struct element_sauve
{
    QString rel;
    QString de;
    QString vers;
    bool present = false;
    std::shared_future<std::optional<QByteArray>> flux;
};

// The items of a save, each present one read and compressed in the background. Compressing is
// nearly all of a save: the items are compressed side by side on the cores the process may
// use, and a large one is cut into pieces compressed side by side too (one stream, the pieces'
// blocks one after the other), so that the largest item does not keep the save waiting on one
// core. Each piece reads its own part of the file; the worker that ends an item's last piece
// joins its stream. The files are written in their usual order as their streams come.
class elements_sauves
{
public:
    elements_sauves(const QString &source, const QString &destination, const QString &annee)
    {
        qint64 total = 0;
        for (const QString &rel : elements_sauvegardes(annee)) {
            element_sauve e{rel, chemins::resout(source, rel), destination + nom_sur_amovible(rel), false, {}};
            auto t = std::make_unique<travail_element>();
            t->fichier.setFileName(e.de);
            // A link counts as present, so that it fails the save rather than passing for an
            // item the base dropped.
            e.present = present_sans_suivre(e.de);
            // Opened without a wait nor a link followed: a FIFO or a link in a file's place
            // leaves the item unread.
            if (const int fd = e.present ? ouvre_fichier_regulier(e.de, O_RDONLY | O_NOFOLLOW) : -1;
                fd >= 0 && t->fichier.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
                total += t->fichier.size();
            elements_.push_back(std::move(e));
            travaux_.push_back(std::move(t));
        }
        const qsizetype coeurs = qsizetype(coeurs_utilisables());
        // Twice as many pieces as cores, so that they share out evenly; 1 MiB at least, below
        // which the pieces' own blocks would cost more than they save.
        const qsizetype morceau = std::max<qsizetype>(qsizetype(1) << 20, total / (2 * coeurs));
        std::vector<std::tuple<qsizetype, std::size_t, qsizetype>> taches; // size, item, piece
        promesses_.resize(elements_.size());
        for (std::size_t k = 0; k < elements_.size(); ++k) {
            elements_[k].flux = promesses_[k].get_future().share();
            if (!elements_[k].present)
                continue;
            travail_element &t = *travaux_[k];
            const qsizetype taille = t.fichier.isOpen() ? qsizetype(t.fichier.size()) : 0;
            // configur.ini is copied as it is: one piece, never compressed.
            t.nombre = elements_[k].rel == configur_ini ? 1 : nombre_morceaux(taille, morceau);
            t.morceaux.resize(std::size_t(t.nombre));
            t.restants = int(t.nombre);
            t.bon = t.fichier.isOpen();
            try {
                if (t.bon)
                    t.octets = QByteArray(taille, Qt::Uninitialized);
            } catch (const std::bad_alloc &) {
                t.bon = false;
            }
            for (qsizetype p = 0; p < t.nombre; ++p)
                taches.emplace_back(taille / t.nombre, k, p);
        }
        // The largest pieces first, each item's in order.
        std::stable_sort(taches.begin(), taches.end(),
                         [](const auto &a, const auto &b) { return std::get<0>(a) > std::get<0>(b); });
        for (const auto &[taille, k, p] : taches)
            taches_.emplace_back(k, p);
        const std::size_t fils = std::min<std::size_t>(std::size_t(coeurs), taches_.size());
        try {
            for (std::size_t k = 0; k < fils; ++k)
                travailleurs_.emplace_back([this] { travaille(); });
        } catch (const std::system_error &) {
            // No room for another thread: those started do the work, or this one alone.
            if (travailleurs_.empty())
                travaille();
        }
    }
    // The streams not yet begun are given up: a failed save writes nothing more.
    ~elements_sauves() { abandon_ = true; }
    elements_sauves(const elements_sauves &) = delete;
    elements_sauves &operator=(const elements_sauves &) = delete;

    const std::vector<element_sauve> &elements() const { return elements_; }
    const element_sauve &element(const QString &rel) const
    {
        return *std::find_if(elements_.begin(), elements_.end(),
                             [&](const element_sauve &e) { return e.rel == rel; });
    }

private:
    // What the pieces of one item share.
    struct travail_element
    {
        QFile fichier;        // open from the start: every piece reads the same file
        QByteArray octets;    // the whole file, each piece reading its part into it
        qsizetype nombre = 0; // pieces
        std::vector<QByteArray> morceaux;
        std::atomic<int> restants{0};
        std::atomic<bool> bon{false};
    };

    // Reads `longueur` bytes of the file from `debut` into its place in the item's bytes.
    static bool lit_part(travail_element &t, qsizetype debut, qsizetype longueur)
    {
        char *vers = t.octets.data() + debut;
        while (longueur > 0) {
            const ssize_t lus = ::pread(t.fichier.handle(), vers, std::size_t(longueur), off_t(debut));
            if (lus < 0 && errno == EINTR)
                continue;
            if (lus <= 0)
                return false; // an error, or the file shortened meanwhile
            vers += lus;
            debut += lus;
            longueur -= lus;
        }
        return true;
    }

    void travaille()
    {
        for (std::size_t n; (n = suivant_++) < taches_.size();) {
            const auto [k, p] = taches_[n];
            travail_element &t = *travaux_[k];
            if (abandon_)
                t.bon = false;
            if (t.bon) {
                const QByteArrayView part = morceau_de(t.octets, p, t.nombre);
                bool bon = lit_part(t, part.data() - t.octets.constData(), part.size());
                if (bon && elements_[k].rel != configur_ini) {
                    std::optional<QByteArray> m =
                        sans_manque_de_memoire([&, dernier = p + 1 == t.nombre] { return deflate_morceau(part, dernier); });
                    bon = m.has_value();
                    if (m)
                        t.morceaux[std::size_t(p)] = *std::move(m);
                }
                if (!bon)
                    t.bon = false;
            }
            if (--t.restants == 0)
                termine(k);
        }
    }

    void termine(std::size_t k)
    {
        travail_element &t = *travaux_[k];
        std::optional<QByteArray> flux;
        if (t.bon)
            flux = sans_manque_de_memoire([&]() -> std::optional<QByteArray> {
                return elements_[k].rel == configur_ini ? t.octets : flux_des_morceaux(t.octets, t.morceaux);
            });
        t.octets.clear();
        t.morceaux.clear();
        t.fichier.close();
        promesses_[k].set_value(std::move(flux));
    }

    std::vector<element_sauve> elements_;
    std::vector<std::unique_ptr<travail_element>> travaux_;
    std::vector<std::promise<std::optional<QByteArray>>> promesses_;
    std::vector<std::pair<std::size_t, qsizetype>> taches_; // item and piece, largest first
    std::atomic<std::size_t> suivant_{0};
    std::atomic<bool> abandon_{false};
    std::vector<std::jthread> travailleurs_; // last: joined before the rest goes
};

// `octets` in whole blocks of `bloc` bytes, as a disk gives them.
qint64 en_blocs(qint64 octets, qint64 bloc)
{
    return (octets + bloc - 1) / bloc * bloc;
}

// The new files of a save on the disk. Each is first written whole beside the file it will
// replace, and they all take their places once every one is written, so that a save that
// fails meanwhile leaves the disk's backup as it was. On a disk without room for both
// backups, the old backup gives way (retire_anciens()) and the new files take their places
// one by one: from then on the disk holds no whole backup until the last one, which the
// record of the save in progress tells the restore.
class ecriture_sauvegarde
{
public:
    ecriture_sauvegarde(const QString &dossier_annee, releve_sauvegarde &releve)
        : dossier_annee_(dossier_annee), releve_(releve)
    {
    }

    // Writes `fichiers` beside their places, all of them or none; the pair will replace the
    // disk's pair together.
    [[nodiscard]] bool prepare(const std::vector<operations_fichier::fichier_nouveau> &fichiers, bool paire)
    {
        const std::size_t avant = prets_.size();
        sans_place_ = false;
        for (const operations_fichier::fichier_nouveau &f : fichiers) {
            auto fichier = std::make_unique<operations_fichier::fichier_provisoire>();
            errno = 0;
            if (!fichier->cree(QFileInfo(f.destination).absolutePath()) || !fichier->ecrit(f.octets)
                || !fichier->vide()) {
                // A file too large for the disk (EFBIG) is no want of room: removing others would not
                // make it fit.
                sans_place_ = errno == ENOSPC || errno == EDQUOT;
                prets_.erase(prets_.begin() + std::ptrdiff_t(avant), prets_.end());
                return false;
            }
            prets_.push_back({f.destination, std::move(fichier), paire});
        }
        return true;
    }

    // The last prepare() failed for want of room on the disk (and only then may the old files
    // give way: after any other failure they stay the backup the disk holds).
    bool sans_place() const { return sans_place_; }

    // The room the files written beside their places take, each in whole blocks of `bloc` bytes.
    qint64 place_prise(qint64 bloc) const
    {
        qint64 place = 0;
        for (const pret &p : prets_)
            place += en_blocs(p.fichier->taille(), bloc);
        return place;
    }

    // Puts every file written in its place.
    [[nodiscard]] bool remplace()
    {
        std::vector<operations_fichier::provisoire_nouveau> paire;
        for (const pret &p : prets_) {
            if (p.de_paire) {
                paire.push_back({p.fichier.get(), p.destination});
                continue;
            }
            if (!p.fichier->remplace(p.destination))
                return false;
            releve_.entame();
            places_ << p.destination;
        }
        if (!paire.empty()) {
            const operations_fichier::issue_remplacement issue =
                operations_fichier::remplace_provisoires(dossier_annee_, paire).issue;
            if (issue != operations_fichier::issue_remplacement::rien_change)
                releve_.entame();
            if (issue != operations_fichier::issue_remplacement::fait)
                return false;
            for (const operations_fichier::provisoire_nouveau &n : paire)
                places_ << n.destination;
        }
        prets_.clear();
        return true;
    }

    // Removes from the disk those of the files `chemins` that no new file replaced: the old
    // backup's, a link in their place included (it is removed, never followed).
    [[nodiscard]] bool retire_anciens(const QStringList &chemins)
    {
        for (const QString &chemin : chemins) {
            if (places_.contains(chemin) || !present_sans_suivre(chemin))
                continue;
            releve_.entame();
            if (!operations_fichier::retire(chemin))
                return false;
        }
        return true;
    }

private:
    struct pret
    {
        QString destination;
        std::unique_ptr<operations_fichier::fichier_provisoire> fichier;
        bool de_paire;
    };
    QString dossier_annee_;
    releve_sauvegarde &releve_;
    std::vector<pret> prets_;
    QStringList places_; // the files of the disk a new one replaced
    bool sans_place_ = false;
};

// Where the items go on the disk: all of them, or those the base no longer has.
QStringList destinations(const elements_sauves &elements, bool absents_seuls)
{
    QStringList chemins;
    for (const element_sauve &e : elements.elements())
        if (!absents_seuls || !e.present)
            chemins << e.vers;
    return chemins;
}

// Whether the disk of the folder `dossier` would hold the new backup once the old one is gone:
// the free room, the old backup's files and the new files already written beside them, against
// every new file, each counted in whole blocks, and a block for the replacement marker. A disk
// that cannot hold it keeps the old backup whole rather than losing it for nothing.
bool tient_sans_l_ancienne(const elements_sauves &elements, const ecriture_sauvegarde &ecriture,
                           const QString &dossier)
{
    struct statvfs disque;
    if (::statvfs(QFile::encodeName(dossier).constData(), &disque) != 0)
        return false;
    const qint64 bloc = std::max<qint64>(qint64(disque.f_frsize), 1);
    qint64 place = qint64(disque.f_bavail) * bloc + ecriture.place_prise(bloc);
    qint64 besoin = bloc;
    for (const element_sauve &e : elements.elements()) {
        if (!autre_qu_un_fichier(e.vers))
            place += en_blocs(QFileInfo(e.vers).size(), bloc);
        if (e.present) {
            const std::optional<QByteArray> &flux = e.flux.get();
            if (!flux)
                return false;
            besoin += en_blocs(flux->size(), bloc);
        }
    }
    return besoin <= place;
}

// Writes the items to the disk in their order as their streams come, beside the old backup
// while there is room for it; then the files of the items the base dropped leave the disk.
bool ecrit_elements(const elements_sauves &elements, ecriture_sauvegarde &ecriture, const QString &annee,
                    const std::function<void(const QString &)> &suivi)
{
    bool un_a_un = false;
    for (const element_sauve &e : elements.elements()) {
        if (e.rel == rel_commentaires(annee))
            continue; // with sections.dat
        const bool paire = e.rel == rel_sections(annee);
        std::vector<const element_sauve *> groupe{&e};
        if (paire)
            groupe.push_back(&elements.element(rel_commentaires(annee)));
        std::vector<operations_fichier::fichier_nouveau> fichiers;
        for (const element_sauve *g : groupe) {
            if (!g->present)
                continue;
            if (suivi)
                suivi(g->de + u' ' + g->vers);
            const std::optional<QByteArray> &flux = g->flux.get();
            if (!flux)
                return false;
            fichiers.push_back({g->vers, *flux});
        }
        if (fichiers.empty())
            continue;
        if (!ecriture.prepare(fichiers, paire)) {
            if (un_a_un || !ecriture.sans_place()
                || !tient_sans_l_ancienne(elements, ecriture, QFileInfo(fichiers.front().destination).absolutePath()))
                return false;
            // No room for the new backup beside the old one: what is written takes its place
            // and the rest of the old backup goes before the next file is written, so that a
            // disk with room for the new backup alone takes it, whatever the sizes of the old.
            un_a_un = true;
            if (!ecriture.remplace() || !ecriture.retire_anciens(destinations(elements, false))
                || !ecriture.prepare(fichiers, paire))
                return false;
        }
        if (un_a_un && !ecriture.remplace())
            return false;
    }
    return ecriture.remplace() && ecriture.retire_anciens(destinations(elements, true));
}

// The folders a save creates on the disk, and the existing one that receives the first of
// them, from the top down: each must be flushed for its entry in its parent to last.
QStringList dossiers_a_creer(const QString &dossier)
{
    QStringList dossiers;
    QDir d(QDir::cleanPath(dossier));
    for (;;) {
        dossiers.prepend(d.absolutePath());
        if (d.exists() || !d.cdUp())
            break;
    }
    return dossiers;
}

} // namespace

QString message_fichier_trop_grand(const QString &chemin)
{
    return QStringLiteral("Fichier %1 trop volumineux (plus de 2 Go) pour être récupéré d'un disque amovible, "
                          "sauvegarde impossible")
        .arg(QDir::toNativeSeparators(chemin));
}

namespace {

// Finishes a replacement cut short in `dossier` without a box: a lock may be held, so the
// warning of a marker set aside goes to `avertissements`, shown once none is.
operations_fichier::etat_remplacement acheve_sans_boite(const QString &dossier, QStringList &avertissements)
{
    const operations_fichier::etat_remplacement etat = operations_fichier::acheve_remplacement(dossier);
    if (etat == operations_fichier::etat_remplacement::ecarte)
        avertissements << operations_fichier::message_marqueur_ecarte(dossier);
    return etat;
}

// How a save or a restore ended, told once it holds no lock: the error that stopped it (none
// when it ran to its end) and the warnings met on the way.
struct issue_sous_verrou
{
    std::optional<QString> erreur;
    QStringList avertissements;

    // Shows the warnings, then the error or `reussite` (none: no box); true without an error.
    bool montre(const std::optional<QString> &reussite = std::nullopt) const
    {
        for (const QString &a : avertissements)
            boites::avertissement(a);
        if (erreur)
            boites::erreur(*erreur);
        else if (reussite)
            boites::information(*reussite);
        return !erreur;
    }
};

const QString message_repertoires_cle = QStringLiteral("Création repertoires impossible sur disque amovible");

// The first link on the way to `dossier` on a removable disk, from the disk's own root (where
// the device changes) down: a key from elsewhere may hold one that leads the backup, or the
// restore's reads, out of the key. The folders above the disk's root are the system's own.
std::optional<QString> lien_sur_le_disque_amovible(const QString &dossier)
{
    std::optional<QString> premier;
    for (QString chemin = QDir::cleanPath(dossier); chemin.size() > 1; chemin = QFileInfo(chemin).path()) {
        struct stat etat, haut;
        if (::lstat(QFile::encodeName(chemin).constData(), &etat) != 0)
            continue; // not made yet
        if (S_ISLNK(etat.st_mode))
            premier = chemin;
        else if (::stat(QFile::encodeName(QFileInfo(chemin).path()).constData(), &haut) == 0
                 && haut.st_dev != etat.st_dev)
            break; // the disk's root
    }
    return premier;
}

// The save itself, under the locks: the year's lock of the base while its files are opened,
// the disk folder's lock and the record while the disk changes.
void sauvegarde_sous_verrous(const QString &source, const QString &destination, const QString &annee,
                             const std::function<void(const QString &)> &suivi, issue_sous_verrou &issue)
{
    if (std::optional<QString> lien = lien_sur_le_disque_amovible(destination + annee)) {
        issue.erreur = message_lien_refuse(*lien);
        return;
    }
    // The year's files are opened under the lock a sheet save takes: their descriptors then hold
    // one state of the pair, whatever the renames that follow.
    std::optional<elements_sauves> elements;
    {
        const QString dossier_annee = chemins::resout(source, annee);
        const verrou_lecture_base verrou(dossier_annee);
        if (!verrou.tenu()) {
            issue.erreur = message_base_occupee(dossier_annee);
            return;
        }
        if (acheve_sans_boite(dossier_annee, issue.avertissements) == operations_fichier::etat_remplacement::a_reparer) {
            issue.erreur = message_erreur_sauvegarde();
            return;
        }
        elements.emplace(source, destination, annee);
    }
    const QStringList dossiers = dossiers_a_creer(destination + annee);
    if (!QDir().mkpath(destination)) {
        issue.erreur = message_repertoires_cle;
        return;
    }
    releve_sauvegarde releve(destination, dossiers);
    if (std::optional<QString> refus = releve.commence()) {
        issue.erreur = std::move(refus);
        return;
    }
    if (!cree_repertoires_destination(destination, annee)) {
        issue.erreur = message_repertoires_cle;
        return;
    }
    // A replacement of the disk's pair cut short is finished before it is replaced again.
    ecriture_sauvegarde ecriture(destination + annee, releve);
    if (acheve_sans_boite(destination + annee, issue.avertissements) == operations_fichier::etat_remplacement::a_reparer
        || !ecrit_elements(*elements, ecriture, annee, suivi) || !releve.valide())
        issue.erreur = message_erreur_sauvegarde();
}

} // namespace

bool sauvegarde_amovible(const QString &source, const QString &destination, const QString &annee,
                         const std::function<void(const QString &)> &suivi)
{
    // What the restore would refuse is refused now, before the disk changes.
    for (const QString &rel : elements_sauvegardes(annee)) {
        const QFileInfo fichier(chemins::resout(source, rel));
        if (rel != configur_ini && fichier.size() > plafond_decompression) {
            boites::erreur(message_fichier_trop_grand(fichier.filePath()));
            return false;
        }
    }
    issue_sous_verrou issue;
    try {
        sauvegarde_sous_verrous(source, destination, annee, suivi, issue);
    } catch (const std::bad_alloc &) {
        issue.erreur = message_erreur_sauvegarde();
    }
    return issue.montre(QStringLiteral("Sauvegarde OK"));
}

// ---- restore ------------------------------------------------------------------------------

QStringList cherche_bases_amovible(const QString &racine_volume)
{
    tscruteur_fichier scruteur(configur_ini);
    QStringList trouves;
    cherche_fichier(scruteur, racine_volume, &trouves);
    return trouves;
}

QString annee_sur_amovible(const QString &dossier_base)
{
    const QStringList annees = liste_annees(dossier_base);
    return annees.isEmpty() ? QString() : annees.last();
}

std::optional<QString> premiere_section(const QString &chemin_configur)
{
    const std::optional<QByteArray> octets = lit_fichier_entier(chemin_configur);
    if (!octets)
        return std::nullopt;
    for (const QString &ligne : texte_windows::decode(*octets).split(u'\n')) {
        const QString l = ligne.trimmed();
        const qsizetype fin = l.indexOf(u']');
        if (l.startsWith(u'[') && fin > 0)
            return l.mid(1, fin - 1);
    }
    return std::nullopt;
}

namespace {

QString date_heure(const QString &chemin)
{
    const QDateTime m = QFileInfo(chemin).lastModified();
    return date_courte_regionale(m) + u' ' + heure_longue_regionale(m);
}

// The files of the pair among the restored ones, checked together before anything changes.
struct paire_restauree
{
    std::optional<QByteArray> sections;
    std::optional<QByteArray> commentaires;
};

const QString message_erreur_recuperation =
    QStringLiteral("Erreur récupération données\nCopie sécurité(*.btx) sur disque dur");

QString message_fichier_endommage(const QString &chemin)
{
    return QStringLiteral("Fichier ") + chemin + QStringLiteral(" endommagé sur disque amovible, récupération impossible");
}

// A save to the disk's folder `source` that did not finish left a backup that is not whole:
// it is refused before anything on the hard disk changes. Anything in the record's place, a
// link included, says so.
bool sauvegarde_inachevee_refusee(const QString &source)
{
    if (!present_sans_suivre(chemins::resout(source, fichier_sauvegarde_en_cours.toString())))
        return false;
    boites::erreur(message_sauvegarde_inachevee(source));
    return true;
}

} // namespace

void efface_restes_recuperation(const QString &dossier, const QString &annee)
{
    QStringList chemins;
    for (const QString &rel : elements_sauvegardes(annee)) {
        const QString chemin = chemins::resout(dossier, rel);
        chemins << chemin << chemin_copie_securite(chemin);
    }
    efface_ecritures_abandonnees(chemins);
}

QString message_sauvegarde_inachevee(const QString &dossier)
{
    return QStringLiteral("La dernière sauvegarde dans %1 n'est pas allée à son terme : le disque amovible "
                          "ne contient pas de sauvegarde entière, récupération impossible")
        .arg(QDir::toNativeSeparators(dossier));
}

QString message_recuperation_pendant_sauvegarde(const QString &dossier)
{
    return QStringLiteral("Une sauvegarde est en cours dans %1 : attendez qu'elle se termine, rien n'a été "
                          "récupéré.")
        .arg(QDir::toNativeSeparators(dossier));
}

QString message_memoire_recuperation(const QString &chemin)
{
    return QStringLiteral("Mémoire insuffisante pour lire le fichier %1 : récupération impossible, "
                          "rien n'a été changé sur le disque dur.")
        .arg(QDir::toNativeSeparators(chemin));
}

QString message_paire_amovible_differente(const QString &sections, const QString &commentaires)
{
    return QStringLiteral("Les fichiers %1 et %2 du disque amovible ne décrivent pas les mêmes sections, "
                          "récupération impossible")
        .arg(QDir::toNativeSeparators(sections), QDir::toNativeSeparators(commentaires));
}

namespace {

// An item present on the disk: where it comes from and where it goes.
struct element_present
{
    QString rel, de, vers;
};

// The files of the hard disk a restore of `presents` writes, each one's place and its .BTX
// copy's; the first that is a link or no regular file, none when all are fit.
std::optional<QString> lien_sur_le_disque_dur(const std::vector<element_present> &presents)
{
    for (const element_present &p : presents)
        for (const QString &chemin : {p.vers, chemin_copie_securite(p.vers)})
            if (autre_qu_un_fichier(chemin))
                return chemin;
    return std::nullopt;
}

// The restore's changes, under the year folder's lock of the hard disk: every stream expanded
// and checked beside its destination, then each old file kept as .BTX and the new ones
// renamed into place. Short of memory, the file being read is named and the temporaries go.
void recupere_sous_verrou(const QString &source, const QString &destination, const QString &annee,
                          const std::vector<element_present> &presents, std::int64_t plafond,
                          const std::function<void(const QString &)> &suivi, issue_sous_verrou &issue)
{
    struct a_remplacer
    {
        QString chemin;
        std::unique_ptr<remplacement_fichier> nouveau;
    };
    QString lu_en_cours;
    try {
        std::vector<a_remplacer> prets;
        paire_restauree paire_lue;
        // What earlier restores cut short is cleared away once the pair is whole.
        (void)acheve_sans_boite(chemins::resout(destination, annee), issue.avertissements);
        efface_restes_recuperation(destination, annee);

        for (const auto &[rel, de, vers] : presents) {
            if (suivi)
                suivi(de + u' ' + vers);
            lu_en_cours = de;
            errno = 0;
            const std::optional<QByteArray> lu = lit_fichier_entier(de);
            if (!lu && errno == ENOMEM)
                throw std::bad_alloc();
            std::optional<QByteArray> octets = lu;
            if (lu && rel != configur_ini)
                octets = decomprime_zlib(*lu, plafond);
            if (!octets) {
                issue.erreur = message_fichier_endommage(de);
                return;
            }
            if (rel == rel_sections(annee) || rel == rel_commentaires(annee)) {
                (rel == rel_sections(annee) ? paire_lue.sections : paire_lue.commentaires) = std::move(octets);
                continue;
            }
            auto nouveau = std::make_unique<remplacement_fichier>(vers);
            if (!nouveau->prepare(*octets)) {
                issue.erreur = message_erreur_recuperation;
                return;
            }
            prets.push_back({vers, std::move(nouveau)});
        }

        // A pair that does not agree would replace a good one with damage.
        std::vector<operations_fichier::fichier_nouveau> paire_neuve;
        if (paire_lue.sections && paire_lue.commentaires
            && defaut_paire_copiee(rel_sections(annee), *paire_lue.sections, rel_commentaires(annee),
                                   *paire_lue.commentaires)) {
            issue.erreur = message_paire_amovible_differente(
                chemins::resout(source, nom_sur_amovible(rel_sections(annee))),
                chemins::resout(source, nom_sur_amovible(rel_commentaires(annee))));
            return;
        }
        for (const auto &[octets, rel] : {std::pair{&paire_lue.sections, rel_sections(annee)},
                                          std::pair{&paire_lue.commentaires, rel_commentaires(annee)}})
            if (*octets)
                paire_neuve.push_back({chemins::resout(destination, rel), **octets});

        // Every new file is complete on the disk: keep each old one, then rename.
        std::vector<QString> a_garder;
        for (const a_remplacer &p : prets)
            a_garder.push_back(p.chemin);
        for (const operations_fichier::fichier_nouveau &n : paire_neuve)
            a_garder.push_back(n.destination);
        for (const QString &chemin : a_garder) {
            if (QFileInfo::exists(chemin)) {
                lu_en_cours = chemin;
                const std::optional<QByteArray> ancien = lit_fichier_entier(chemin);
                if (!ancien || !ecrit_fichier_entier(chemin_copie_securite(chemin), *ancien)) {
                    issue.erreur = message_erreur_recuperation;
                    return;
                }
            }
        }
        for (a_remplacer &p : prets) {
            if (!p.nouveau->remplace()) {
                issue.erreur = message_erreur_recuperation;
                return;
            }
        }
        if (!paire_neuve.empty()
            && operations_fichier::remplace_ensemble(chemins::resout(destination, annee), paire_neuve).issue
                   != operations_fichier::issue_remplacement::fait)
            issue.erreur = message_erreur_recuperation;
    } catch (const std::bad_alloc &) {
        issue.erreur = message_memoire_recuperation(lu_en_cours);
    }
}

} // namespace

bool copie_recuperation(const QString &source, const QString &destination, const QString &annee,
                        std::int64_t plafond, const std::function<void(const QString &)> &suivi)
{
    if (sauvegarde_inachevee_refusee(source))
        return false;
    if (std::optional<QString> lien = lien_sur_le_disque_amovible(source + annee)) {
        boites::erreur(message_lien_refuse(*lien));
        return false;
    }
    // A replacement of the disk's pair cut short is finished first, under the disk folder's lock:
    // a save writing there renames the same files. Its warning is shown once the lock is free.
    QStringList avertissements;
    operations_fichier::etat_remplacement etat;
    {
        verrou_fichier verrou_disque(chemin_verrou_sauvegarde(source));
        if (verrou_disque.essaie() == verrou_fichier::essai::occupe) {
            boites::erreur(message_recuperation_pendant_sauvegarde(source));
            return false;
        }
        etat = acheve_sans_boite(chemins::resout(source, annee), avertissements);
    }
    for (const QString &avertissement : avertissements)
        boites::avertissement(avertissement);
    if (etat == operations_fichier::etat_remplacement::a_reparer) {
        boites::erreur(message_fichier_endommage(chemins::resout(source, nom_sur_amovible(rel_sections(annee)))));
        return false;
    }

    // sections.dat and commenta.dat describe the same records: one of them alone on the disk
    // would leave the hard disk with a mismatched pair.
    const QString paire[2] = {rel_sections(annee), rel_commentaires(annee)};
    for (int k = 0; k < 2; ++k) {
        const QString manquant = chemins::resout(source, nom_sur_amovible(paire[k]));
        if (!QFileInfo::exists(manquant)
            && QFileInfo::exists(chemins::resout(source, nom_sur_amovible(paire[1 - k])))
            && QFileInfo::exists(chemins::resout(destination, paire[k]))) {
            boites::erreur(QStringLiteral("Fichier ") + manquant
                           + QStringLiteral(" introuvable sur disque amovible, récupération impossible"));
            return false;
        }
    }

    std::vector<element_present> presents;
    for (const QString &rel : elements_sauvegardes(annee)) {
        const QString de = chemins::resout(source, nom_sur_amovible(rel));
        if (QFileInfo::exists(de))
            presents.push_back({rel, de, chemins::resout(destination, rel)});
    }
    // A link on the hard disk would have its target replaced, or read into the .BTX copy.
    if (const std::optional<QString> lien = lien_sur_le_disque_dur(presents)) {
        boites::erreur(message_lien_refuse(*lien));
        return false;
    }

    // The questions, before any lock is taken: another program saving sheets meanwhile is not
    // kept waiting on the answer.
    for (const auto &[rel, de, vers] : presents) {
        if (QFileInfo::exists(vers)
            && QFileInfo(vers).lastModified() > QFileInfo(de).lastModified()
            && !boites::question(QStringLiteral("Remplacer le fichier existant et plus récent ? ")
                                 + vers + QStringLiteral("\n\nDisque dur:") + date_heure(vers)
                                 + QStringLiteral("\n\nDisque amovible:") + date_heure(de)
                                 + QStringLiteral("\n\n"))) {
            boites::erreur(message_erreur_recuperation);
            return false;
        }
    }

    // Another program saving sheets into this year is let finish: the restore replaces its pair.
    // A save writing to the disk folder meanwhile would change the files as they are read: the
    // folder's lock keeps it out (a folder where it cannot be taken cannot be saved into either),
    // and the record is looked for again under it.
    issue_sous_verrou issue;
    {
        // The year's lock first: waiting for it may ask the user, never under the disk's lock.
        const verrou_lecture_base verrou(chemins::resout(destination, annee));
        verrou_fichier verrou_disque(chemin_verrou_sauvegarde(source));
        if (verrou_disque.essaie() == verrou_fichier::essai::occupe)
            issue.erreur = message_recuperation_pendant_sauvegarde(source);
        else if (present_sans_suivre(chemins::resout(source, fichier_sauvegarde_en_cours.toString())))
            issue.erreur = message_sauvegarde_inachevee(source);
        else if (std::optional<QString> refus = verrou.refus_ecriture())
            issue.erreur = *refus;
        else
            recupere_sous_verrou(source, destination, annee, presents, plafond, suivi, issue);
    }
    return issue.montre();
}

std::optional<QString> recuperation_amovible(
    const QString &configur_amovible, const QString &carvolan_ini,
    const std::function<std::optional<QString>()> &choisit_dossier_bases, std::int64_t plafond,
    const std::function<void(const QString &)> &suivi)
{
    const QString source = dossier_de_configur(configur_amovible);
    if (sauvegarde_inachevee_refusee(source))
        return std::nullopt;
    const QString annee = annee_sur_amovible(source);
    if (annee.isEmpty()) {
        boites::erreur(QStringLiteral("Année introuvable sur disque amovible, récupération impossible"));
        return std::nullopt;
    }
    const std::optional<QString> titre = premiere_section(configur_amovible);
    const std::optional<QString> refus =
        titre ? refus_titre(*titre) : std::optional<QString>(QStringLiteral("Titre absent"));
    if (refus) {
        boites::erreur(*refus);
        return std::nullopt;
    }
    const QString affiche = lit_titre_configur(configur_amovible).value_or(*titre);

    std::optional<QString> destination = dossier_application(carvolan_ini, *titre);
    const bool a_inscrire = !destination;
    if (a_inscrire) {
        if (premiere_cle_libre(carvolan_ini) == 0) {
            boites::erreur(message_registre_plein(carvolan_ini));
            return std::nullopt;
        }
        const std::optional<QString> bases = choisit_dossier_bases();
        if (!bases)
            return std::nullopt;
        destination = avec_barre(*bases) + QDir(source).dirName() + u'/';
    }

    if (!boites::question(QStringLiteral("Récupération données: ") + affiche
                          + QStringLiteral(" pour: ") + annee))
        return std::nullopt;
    if (!cree_repertoires_destination(*destination, annee)) {
        boites::erreur(QStringLiteral("Création repertoires impossible sur disque"));
        return std::nullopt;
    }
    if (!copie_recuperation(source, *destination, annee, plafond, suivi)) {
        return std::nullopt;
    }
    // Registered once its files are in place, so a refused restore leaves no empty entry.
    if (a_inscrire) {
        const resultat_ajout r = ajoute_application(carvolan_ini, *titre, *destination);
        if (r.issue != issue_ajout::ajoutee) {
            boites::erreur(r.message);
            return std::nullopt;
        }
    }
    boites::information(QStringLiteral("Récupération OK"));
    return destination;
}
