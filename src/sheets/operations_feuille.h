#pragma once
// The storage operations on road sheets: new, open, rename, delete, cut in two, reverse, and
// the rewrite of fichvoie.dat when the sheet window goes. The sheet window's buttons and the
// entry window's sheet menu call them; they hold no window.
//
// Each records its name in mode_feuille (sheets/modes_feuille.h), runs the sheets dialog
// through execute_dialogue_feuilles and reads the choices back from dialogue_feuilles_etat
// (or asks its question through the message-box seam), works on the open sheet's tables
// and hands the result to the save (sheets/sauvegarde_feuille.h). mode_feuille is emptied
// again when an operation is cancelled or does not go through.
//
// Rename, delete, cut and reverse work on the loaded sheet and end with the tables purged.
// When their save does not go through, the tables are put back as they were before the
// operation and the sheet stays loaded, so that nothing the user recorded is lost. The trace
// files change in the save itself, together with sections.dat and commenta.dat: they are
// left as they were when it does not go through.

#include "sheets/liste_feuilles_voie.h" // message_coupure_hors_limites

#include <QString>

enum class issue_operation {
    faite,           // carried out
    non_faite,       // cancelled, refused or not saved (the message has been shown)
    arret_programme, // the save stopped between its renames: end the program now
};

struct [[nodiscard]] resultat_operation
{
    issue_operation issue = issue_operation::non_faite;
    bool faite() const { return issue == issue_operation::faite; }
};

// A new sheet of up to 50 rows of 1 km from the dialog's start PK to its "PK fin maxi", in
// the tables only (saved at the end of its recording). Leaves it loaded.
resultat_operation NOUVELLE();
// The sheet the dialog read into the tables, its PKs rounded to the metre. Leaves it loaded.
resultat_operation OUVRIR();
// Moves the loaded sheet to the road, number, commune, network and start PK chosen in the
// dialog, its trace carried along with its distances shifted; old place and new place change
// in one save.
resultat_operation RENOMMER();
// Takes the loaded sheet and its trace out of the base, after a Yes/No question.
resultat_operation EFFACER();
// Cuts the loaded sheet at the dialog's cut point: the second part takes the road's next
// free number, the trace is split with the cut point in both halves.
resultat_operation COUPER_EN_DEUX();
// Reverses the loaded sheet (rows, ends, left and right codes, trace), keeping its start
// PK, after a Yes/No question.
resultat_operation CHANGE_SENS_FEUILLE();

// What the sheet window does as it goes: purges the tables, empties mode_feuille, rewrites
// fichvoie.dat from sections.dat (a failure shown), closes the shared section files and
// rebuilds the section and sheet lists.
void ferme_fenetre_feuille();

// The questions asked.
QString question_effacer_feuille();
inline const QString question_change_sens = QStringLiteral("Changer le sens de cette feuille ?");
QString message_coupe_impossible();
