/*
 * Gives the three sheet tables their full fixed size in one go, and hands their memory back when
 * the sheet is purged.
 */
#include "feuille_ouverte.h"

#include "base/limites_feuille.h"
#include "core/u_cotyva.h"

void alloue_tables_feuille()
{
    using namespace u_cotyva;
    tableau_sections.assign(capacite_feuille, enreg_section{});
    tableau_sections_avant.assign(capacite_feuille, enreg_section{});
    tableau_commentaires.assign(capacite_feuille, enreg_commentaire{});
}

void purge_tables_feuille()
{
    using namespace u_cotyva;
    feuille_chargee = false;
    // Assigning a fresh vector releases the storage, where clear() would keep the capacity.
    tableau_sections = std::vector<enreg_section>();
    tableau_sections_avant = std::vector<enreg_section>();
    tableau_commentaires = std::vector<enreg_commentaire>();
}
