#include "enreg_section.h"

#include <cmath>

bool enreg_section::ecrit_longueur_km(double km)
{
    const auto r = reel48::depuis_double(km);
    if (!r)
        return false;
    longueur = *r;
    return true;
}

bool section_valide(const enreg_section &section)
{
    const float largeur = section.largeur;
    const float pk_debut = section.pk_debut;
    const float pk_fin = section.pk_fin;
    return std::isfinite(largeur) && std::isfinite(pk_debut) && std::isfinite(pk_fin);
}
