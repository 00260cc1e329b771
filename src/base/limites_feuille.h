#pragma once
// Limits of a road sheet and of the files that hold the sheets.

// Rows of the open sheet's tables, and records per block of the whole-file scans of
// sections.dat: 8400 x 78 bytes = 655,200 bytes.
inline constexpr int capacite_feuille = 8400;
// While entering, a row is inserted only below this count.
inline constexpr int limite_rangs_saisie = 8390;
// The entry tablet hides its cut button for an opened sheet of this many rows or more.
inline constexpr int rangs_bouton_coupe = 1999;
// A new sheet has at most this many rows of 1 km.
inline constexpr int rangs_max_nouvelle_feuille = 50;
// GPS points of one recording.
inline constexpr int points_gps_max = 8000;
// Sheets of one road: the number has two digits.
inline constexpr int feuilles_max_voie = 99;
