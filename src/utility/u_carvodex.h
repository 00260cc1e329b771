#pragma once
// Carvodex's own program-wide state, beside what it shares by name with Carvolan in
// core/u_cotyva.h (repertoire_depart, chemin_ini_programme, chemin_application,
// titre_application, annee_saisie, divide, maxix, maxiy). One thread, no locks.

#include <QString>

namespace u_carvodex {

// configur.ini of the open base; empty until a base is created or opened.
inline QString chemin_configur;
// Folder of the base being created, without the final "/".
inline QString dossier_nouvelle_application;

// Puts every variable back to its starting value (tests call it between cases).
void remet_a_zero();

} // namespace u_carvodex
