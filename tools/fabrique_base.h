#pragma once
// Synthetic bases for the tests, the benchmarks and the demo: a complete base folder
// (configur.ini, a year folder with sections, comments, road list, the four map layers and
// the four dressing layers) in Lambert II étendu metres around X 600 000, Y 2 400 000,
// written through the program's own records and writers.
//
// The same parameters give the same bytes on every machine (see alea_fabrique.h).

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct parametres_fabrique
{
    qint64 sections = 3000;  // records of sections.dat (and of commenta.dat)
    qint64 segments = 30000; // segments of the four map layers together
    std::uint32_t graine = 1;
    QString titre = QStringLiteral("Démonstration"); // registered title, names [<titre>]
    QString annee = QStringLiteral("2026");           // year folder and entry year
};

// Upper bounds of the sizes, so that a typing slip does not fill the disk.
inline constexpr qint64 sections_max_fabrique = 5'000'000;
inline constexpr qint64 segments_max_fabrique = 20'000'000;

// What was written. Layer and dressing counts are indexed like fichiers_couches_ign and
// fichiers_habillage (base/fichiers_couches.h): kind or layer k at k - 1.
struct bilan_fabrique
{
    QString dossier_annee; // path of the year folder, ending with "/"
    std::int32_t limite_x = 0;
    std::int32_t limite_y = 0;
    std::int32_t divide = 0;
    std::int32_t maxix = 0; // full general-map size in pixels (configur.ini holds the halves)
    std::int32_t maxiy = 0;
    int communes = 0;
    int entreprises = 0; // real firms, after the empty firm of key 1
    qint64 sections = 0;
    qint64 feuilles = 0;
    qint64 voies = 0;
    std::array<qint64, 4> segments{};
    std::array<qint64, 4> habillages{};
    qint64 octets = 0; // bytes of the data files of the year folder
};

struct resultat_fabrique
{
    bilan_fabrique bilan;
    QString erreur; // French message naming the file or folder; empty on success
    bool reussi() const { return erreur.isEmpty(); }
};

// Parameters refused before anything is written: the message, or nothing when usable.
std::optional<QString> verifie_parametres(const parametres_fabrique &parametres);

// Creates the base in `dossier` (created when missing). Refused, nothing written, when the
// parameters are not usable or when the folder already holds a configur.ini. A failure
// after the first file leaves what was written so far.
[[nodiscard]] resultat_fabrique fabrique_base(const QString &dossier,
                                              const parametres_fabrique &parametres = {});

// Whether `dossier` already holds a base (a configur.ini, whatever its case).
bool contient_base(const QString &dossier);

enum class issue_inscription { inscrite, deja_inscrite, dossier_mis_a_jour };

// Registers the base of `dossier` under `titre` in carvolan.ini [INITIALISATION]: the first
// free key of "1".."100" = titre + "," + the folder's absolute path + "/". A key whose title
// (first comma field) is `titre` already is reused: left alone when it names this folder,
// else pointed at it, so that a base is never registered twice under one title. Returns the
// French message on failure (a title with a comma, all keys used, the file not writable).
[[nodiscard]] std::optional<QString> inscrit_base(const QString &carvolan_ini,
                                                  const QString &titre, const QString &dossier,
                                                  issue_inscription *issue = nullptr);
