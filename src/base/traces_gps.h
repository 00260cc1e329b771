#pragma once
// GPS trace files of a year folder: levesGPS/<voie>_<feuille>.gps holds one sheet's points
// (enreg_point_gps, in recording order, no header); <voie>_<feuille>.gpk is the first half of
// a trace while a sheet is cut in two.
//
// A trace's name is built only from a road code that passes code_voie_valide() and a sheet
// number "01".."99", so it is one plain name that stays inside levesGPS. Names are matched
// without regard to case, as every file of a base: two roads whose codes differ only by case
// share their trace files, as they did on the file system the bases come from.

#include "base/enreg_point_gps.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <span>
#include <vector>

inline const QString nom_dossier_gps = QStringLiteral("levesGPS");

enum class sorte_trace {
    trace,        // .gps
    demi_coupure, // .gpk, the first half during a cut
};

// "<voie>_<feuille>.gps" (or ".gpk"), the road code decoded from Windows-1252; nullopt when
// the road code or the sheet number is refused.
std::optional<QString> nom_trace_gps(QByteArrayView voie, QByteArrayView feuille,
                                     sorte_trace sorte = sorte_trace::trace);

// Path of that trace in the year folder's levesGPS, the folder and the file matched without
// regard to case (an absent file keeps the built spelling, ready to be created); nullopt as
// for nom_trace_gps().
std::optional<QString> chemin_trace_gps(const QString &dossier_annee, QByteArrayView voie,
                                        QByteArrayView feuille, sorte_trace sorte = sorte_trace::trace);

// Every whole point of the trace at `chemin`, as stored: an HDOP or a distance that is not a
// finite number is kept as its bytes stand, so that the operations that carry a trace along
// lose none of it. A last point cut short is left out; `avertissement`, when given, then
// receives the message naming the file (message_point_incomplet). The message, `points`
// emptied, when the file is missing or cannot be read.
[[nodiscard]] std::optional<QString> lit_trace_gps(const QString &chemin,
                                                   std::vector<enreg_point_gps> &points,
                                                   std::optional<QString> *avertissement = nullptr);

// The trace at `chemin` ends with `reste` bytes that are not a whole point: they are ignored
// and not carried over.
QString message_point_incomplet(const QString &chemin, qint64 reste);

// Replaces (or creates) the trace at `chemin` with `points` through a temporary file: the
// old file stays whole when the write fails (the message). levesGPS must exist.
[[nodiscard]] std::optional<QString> ecrit_trace_gps(const QString &chemin,
                                                     std::span<const enreg_point_gps> points);
