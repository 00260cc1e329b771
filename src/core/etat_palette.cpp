/*
 * Saves and restores the shared palette whole; a restore needs an earlier copy.
 */
#include "core/etat_palette.h"

#include "core/u_cotyva.h"

void copie_palette()
{
    u_cotyva::copie_palette_couleurs = u_cotyva::palette_couleurs;
}

void restaure_palette()
{
    u_cotyva::palette_couleurs = u_cotyva::copie_palette_couleurs;
}
