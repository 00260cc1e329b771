/*
 * Sorts view kinds into separate groups by plain comparison, so a kind listed in none of them, a
 * newly added one included, gets false from every test here.
 */
#include "queries/vues_apercu.h"

#include "base/palette_couleurs.h"

bool vue_feuille_ou_copie(std::int32_t type)
{
    return type == type_vue::copie_fenetre || type == type_vue::apercu_feuille;
}

bool vue_graphique(std::int32_t type)
{
    return type == type_vue::toutes_classes || type == type_vue::une_classe
           || type == type_vue::criteres_multiples || type == type_vue::anomalies;
}

bool vue_legende(std::int32_t type)
{
    return type == type_vue::estimation || type == type_vue::feuille_route || type == type_vue::budget_six_ans
           || type == type_vue::budget_un_an;
}
