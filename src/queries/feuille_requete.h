#pragma once
// The road sheet picked on the queries map: the record nearest to the click, the records of
// its sheet around it and the sheet's surface, read from the year's sections.dat.

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "platform/fichier_type.h"

#include <QString>
#include <cstdint>
#include <optional>

struct feuille_requete
{
    // Record indexes (from 0) of the sheet's first and last sections.
    std::int32_t debut = 0;
    std::int32_t fin = 0;
    // Thousands of square metres: each section but the last counts the mean of its width
    // and the next one's times its length, the last its own width times its length.
    double surface = 0.0;
};

// The sheet holding record `index` of the open `fichier`: back while the previous record
// has the same road and sheet number, then forward to the sheet's last record. nullopt when
// the record cannot be read. Leaves the file after the last record read.
std::optional<feuille_requete> etendue_feuille_requete(fichier_type<enreg_section> &fichier,
                                                       std::int32_t index);

// "Label_classe_unique" after a sheet pick: the label's text, three blanks, the surface in
// square metres grouped by thousands without decimals, and " m²".
QString texte_surface_feuille(const QString &texte, double surface);

// Opens sections.dat and commenta.dat of the current year (u_cotyva::fichier_sections and
// fichier_commentaires) and positions both on record `index`. false, both closed, when
// either file cannot be opened or is empty.
bool ouvre_sections_sur(std::int32_t index);
// Closes both.
void ferme_sections();
