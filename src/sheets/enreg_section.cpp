/*
 * Validity tests for section records and for the codes that name roads and sheets, with a length
 * setter that can refuse its value.
 */
#include "enreg_section.h"

#include <cmath>

bool enreg_section::ecrit_longueur_km(double km)
{
    const auto r = reel48::depuis_double(km);
    // A value that reel48 cannot hold leaves longueur as it was.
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

bool code_voie_valide(QByteArrayView code)
{
    if (code.isEmpty() || code.size() > longueur_max_voie)
        return false;
    for (const char c : code) {
        // Where char is signed, bytes above 127 would otherwise be negative and fail the
        // comparison with '_'.
        const auto o = static_cast<unsigned char>(c);
        const bool chiffre = o >= '0' && o <= '9';
        const bool lettre = (o >= 'A' && o <= 'Z') || (o >= 'a' && o <= 'z');
        // Every byte from '_' upwards passes; below it only digits and letters do. "D_12" is
        // accepted, "D-12" refused.
        if (o < '_' && !chiffre && !lettre)
            return false;
    }
    return true;
}

bool numero_feuille_valide(QByteArrayView numero)
{
    return numero.size() == 2 && numero[0] >= '0' && numero[0] <= '9' && numero[1] >= '0'
           && numero[1] <= '9' && numero != QByteArrayView("00");
}
