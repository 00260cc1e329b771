#pragma once
// Saving the open sheet (u_cotyva::tableau_sections, tableau_commentaires, nombre_sections)
// into the year's sections.dat and commenta.dat. Both files are rewritten whole: the sheet's
// rows are merged into the old records, the sheet's old records dropped wherever they are.
// The sheet window, the end of a recording and the re-survey window all save through here.
//
// Nothing is written in place. The new files, and the trace files that change with the
// sheet, are built as temporary files and pushed to the disk; then the replacement marker
// (platform/operations_fichier.h) naming them is written, they are renamed over the old ones
// and the marker is removed: a run stopped in between is finished by the next opening.
// Just before, the old pair is kept as a security copy temposec.ba<d> / tempocom.ba<d>,
// d = 1..5, the pair whose copies are the oldest (or missing), so that the five pairs hold
// the five latest states of the base. The old tempocom.ba<d> goes first: a pair cut short
// while it is taken lacks its tempocom and is not offered by the repair.
//
// Two programs may save sheets of one base at the same time: the base's lock
// (core/verrou_base.h) is held from the reading of the old files to the last rename, so a
// save always merges into the result of the one before. While another program holds it the
// save waits, then asks whether to keep waiting; "Non" leaves the base as it was.
//
// A failure before the renames leaves the base as it was: the message is shown and the sheet
// stays loaded, so that the user can try again after freeing space. A failure after the
// first rename leaves the marker; the caller must then stop the program, and the next
// opening finishes the save.

#include "base/enreg_point_gps.h"
#include "base/enreg_section.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

enum class issue_sauvegarde {
    enregistree,     // the files hold the sheet; the section and sheet lists are rebuilt
    hors_ecran,      // a row lies off the map: nothing written ("... hors écran" shown)
    non_enregistree, // refused or failed before the renames: the base is as it was (message shown)
    arret_programme, // failed among the renames (message shown): end the program now
};

struct [[nodiscard]] resultat_sauvegarde
{
    issue_sauvegarde issue = issue_sauvegarde::enregistree;
    bool enregistree() const { return issue == issue_sauvegarde::enregistree; }
};

// A sheet by its road code and number, as the records hold them.
struct identite_feuille
{
    QByteArray voie;
    QByteArray feuille;
};

// A trace file that changes with the save: its new points, or none when it goes.
struct trace_changee
{
    QString chemin;
    std::optional<std::vector<enreg_point_gps>> points;
};

struct options_sauvegarde
{
    // The GPS link's points of the recording that ends (the end of a recording passes them).
    // In the GPS entry modes, with at least 2 points and 2 rows, the trace file of the sheet
    // is written from them, closed by the sheet's start and end, together with the section
    // pair (the re-survey reads it from a temporary file before); the list itself is not
    // changed.
    const std::vector<enreg_point_gps> *points_gps = nullptr;
    // A sheet whose records leave the files in the same save, wherever they are: the old
    // place of a sheet that moves to another road, number or start.
    std::optional<identite_feuille> feuille_retiree;
    // Trace files replaced or removed together with sections.dat and commenta.dat.
    std::vector<trace_changee> traces;
};

// Saves the open sheet. `mode` names the operation: modes_feuille::effacer takes the sheet
// out of the files and writes no row (and skips the map-bounds check); any other text
// writes the rows. Before writing, the rows are tidied: lengths recomputed from the PKs,
// rows shorter than 0.00099 km removed (their neighbours joined), ditch ages blanked where
// the drainage is '2' or '3'. Sets the sheets dialog's numero_feuille to row 1's number. A
// section file that is not sorted by road, or in which a sheet's records are not together,
// is refused before anything is written. The shared section files (u_cotyva::fichier_sections,
// fichier_commentaires), when open, are open again on the new files on return. The tables are
// not purged: the caller does that.
resultat_sauvegarde SAUVEGARDE(const QString &mode, const options_sauvegarde &options = {});

// The re-survey window, shown on the sheet's new trace before the merge; it re-fits the rows
// in tableau_sections to the trace. `chemin_trace` is the trace's place in levesGPS (its name
// is the one listed); `points` the temporary file that holds the new points until the save
// puts them there, together with the section pair. Empty until that window exists: the fit
// is skipped.
inline std::function<void(const QString &chemin_trace, const QString &points)> reprise_leves_gps;

// Rebuilds the in-memory section and sheet lists after a save (the sheet window installs the
// base loader with its gauge and the repair). Empty: the base loader without gauge
// (memorise_dessin_gps), a failure shown in an error box.
inline std::function<void()> rafraichit_dessin_sections;
void rafraichit_listes_sections();

// Texts of the save.
inline const QString message_hors_ecran = QStringLiteral("Sauvegarde impossible vous êtes hors écran");
// A disk failure before the renames: the base is as it was.
QString message_erreur_disque(const QString &etape);
// A disk failure between the renames: the program stops.
QString message_erreur_disque_arret(const QString &etape);
QString message_fichier_non_trie(const QString &chemin, qint64 numero);
// The saved sheet would land inside another sheet of its road (their PKs overlap).
QString message_feuilles_chevauchees(const QString &voie, const QString &feuille);

// The number (from 0) of the first record of `sections` (n records) that breaks the order of
// sections.dat: a road code below the previous one, or a sheet of the road that comes back
// after another sheet. -1 when the order holds.
qint64 premier_enregistrement_hors_ordre(const enreg_section *sections, qint64 n);

