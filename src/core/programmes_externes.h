#pragma once
// Finding the outside programs the exports are handed to: the spreadsheet (keys "excel" and
// "scalc": LibreOffice Calc and the like on this platform) and the GIS that opens MapInfo
// files ("mapinfow"). Their paths are kept in carvolan.ini [Embedding]; these functions find
// a candidate in the usual install folders or by searching below a folder.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace genre_programme {
inline constexpr int excel = 1;
inline constexpr int mapinfo = 2;
inline constexpr int tableur_openoffice = 3;
} // namespace genre_programme

// Kind of a key of [Embedding]; 0 for an unknown key.
int genre_de_cle(const QString &cle);
// "Situer EXCEL", "Situer MAPINFO", "Situer OPEN OFFICE TABLEUR".
QString legende_situer(int genre);
// The executables accepted for a kind, in order of preference.
QStringList executables_voulus(int genre);
// The folders "J'ai de la chance" looks in, in order, below `racine` ("/" on a real system;
// a test's folder otherwise): /usr/bin, /usr/local/bin, the LibreOffice folders, /opt/*/...,
// /snap/bin, ~/.local/bin. Only folders that exist.
QStringList dossiers_habituels(int genre, const QString &racine = QStringLiteral("/"));

// The full path of the first wanted executable present in `dossier` (a file that can be run);
// empty when none.
QString executable_du_dossier(const QString &dossier, int genre);
// The first usual folder holding a wanted executable; empty when none.
QString dossier_de_chance(int genre, const QString &racine = QStringLiteral("/"));

// Depth-first search below `dossier`: every sub-folder is searched before the folder itself,
// so the deepest copy is found first. `continuer` is called at each entry (the window keeps
// answering there) and stops the search when it returns false. Symbolic links to folders are
// not followed, so a loop cannot hold the search. The folder that holds the executable;
// empty when none or stopped.
QString cherche_executable(const QString &dossier, int genre, const std::function<bool()> &continuer);

// Whether a search may run from `dossier`: a folder on a local or network disk (not a CD).
bool recherche_permise(const QString &dossier);
