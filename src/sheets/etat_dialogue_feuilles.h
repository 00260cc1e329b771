#pragma once
// What the sheets dialog holds between its showing and the sheet operation that ran it: the
// sheet operations (new, open, rename, delete, cut, reverse) read their choices back from
// here, and the dialog keeps it up to date from its controls. Tests fill it by hand and
// script execute_dialogue_feuilles in place of the window.

#include "base/enreg_section.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A sheet of the list: its start and end PK (km) as the records hold them, kept beside the
// entry's text so that no check has to read a number back from a text of fixed width.
struct bornes_feuille
{
    double debut_km = 0.0;
    double fin_km = 0.0;
};

struct etat_dialogue_feuilles
{
    // Road combo: its text (the road code as typed or chosen) and the index of its entry
    // (-1 for a code typed in that is not in the list yet).
    QString voie;
    int index_voie = -1;
    // Indexes in the commune and network drop-down lists (the base's communes in table
    // order, the network class's six labels).
    int index_commune = 0;
    int index_reseau = 0;
    // The start, planned end and cut point fields, in metres, as typed.
    QString texte_pk_debut;
    QString texte_pk_fin;
    QString texte_pk_coupure;
    // The sheet-name field (30 characters at most).
    QString nom_feuille;
    // The road's sheet list, in the entry text the dialog shows, and its selected index.
    QStringList entrees_feuilles;
    int index_feuille = -1;
    // Beside each entry of entrees_feuilles, at the same index.
    std::vector<bornes_feuille> bornes_feuilles;
    // The chosen sheet's number, or the next free number, two characters.
    QByteArray numero_feuille;
    // First record of the chosen road or sheet (its pk_debut is also the planned start of a
    // new sheet) and last record read (its pk_fin is the planned end of a new sheet).
    enreg_section premiere_section{};
    enreg_section derniere_section{};
    // Sum of the chosen sheet's row lengths, km.
    double longueur_feuille = 0.0;
    // Set by the rename operation before showing: an unchanged road and start keep the sheet
    // in place.
    int index_voie_sauvee = -1;
    QString texte_pk_debut_sauve;
    bool choisie_sur_carte = false;
};

// The dialog's one state.
inline etat_dialogue_feuilles dialogue_feuilles_etat;

// Shows the sheets dialog modally in the layout of mode_feuille; true when it ends with OK.
// The sheet window installs the real dialog; tests install a script. Empty: the dialog
// cannot be shown and the operation is cancelled.
inline std::function<bool()> execute_dialogue_feuilles;

// The name of the sheet operation under way ("Nouvelle", "Ouvrir", "Renommer", "Effacer",
// "Couper en deux", "Changement sens", or the entry window's own mode), read by the dialog
// for its layout and by the save; emptied when an operation is cancelled.
inline QString mode_feuille;
