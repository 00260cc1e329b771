#pragma once
// Allocation of the open sheet's tables (u_cotyva::tableau_sections, tableau_sections_avant,
// tableau_commentaires). Whole-file scans never use them while feuille_chargee is set: they
// read into buffers of their own (fichiers_sections.h).

// The three tables together, capacite_feuille rows each, zeroed. The sheet operations that
// load a sheet (new, open) call it, after purge_tables_feuille() when a sheet is loaded.
void alloue_tables_feuille();

// The tables' half of the sheet window's purge: feuille_chargee cleared and the three tables
// freed. nombre_sections and section_courante are left to the caller.
void purge_tables_feuille();
