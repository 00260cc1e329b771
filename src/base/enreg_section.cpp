/*
 * Stores a section's length as a Real48 and checks what a record, a road code or a sheet number
 * may hold.
 */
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
    // Copied out of the packed record, where these floats lie at the odd offsets 29, 35 and 39.
    const float largeur = section.largeur;
    const float pk_debut = section.pk_debut;
    const float pk_fin = section.pk_fin;
    return std::isfinite(largeur) && std::isfinite(pk_debut) && std::isfinite(pk_fin);
}

bool octet_voie_permis(std::uint8_t o)
{
    const bool chiffre = o >= '0' && o <= '9';
    const bool lettre = (o >= 'A' && o <= 'Z') || (o >= 'a' && o <= 'z');
    // Below '_' (95) only digits and capitals can pass. Lower-case letters start at 97, so they
    // are accepted by the default of the switch.
    if (o < '_')
        return chiffre || lettre;
    switch (o) {
    case 0x7F:
    case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D:
        return false;
    default:
        return true;
    }
}

bool code_voie_valide(QByteArrayView code)
{
    if (code.isEmpty() || code.size() > longueur_max_voie)
        return false;
    return std::all_of(code.begin(), code.end(),
                       [](char c) { return octet_voie_permis(static_cast<std::uint8_t>(c)); });
}

bool numero_feuille_valide(QByteArrayView numero)
{
    return numero.size() == 2 && numero[0] >= '0' && numero[0] <= '9' && numero[1] >= '0'
           && numero[1] <= '9' && numero != QByteArrayView("00");
}
