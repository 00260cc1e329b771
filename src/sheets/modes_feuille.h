#pragma once
// Names of the sheet operations, as held in mode_feuille (sheets/etat_dialogue_feuilles.h)
// while one is under way: the sheets dialog takes its layout from it and the save its mode.

#include <QString>

namespace modes_feuille {

inline const QString nouvelle = QStringLiteral("Nouvelle");
inline const QString ouvrir = QStringLiteral("Ouvrir");
inline const QString renommer = QStringLiteral("Renommer");
// The save in this mode takes the sheet out of the section files and writes no row.
inline const QString effacer = QStringLiteral("Effacer");
inline const QString couper = QStringLiteral("Couper en deux");
inline const QString changement_sens = QStringLiteral("Changement sens");

} // namespace modes_feuille
