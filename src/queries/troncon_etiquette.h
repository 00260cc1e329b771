#pragma once
// The stretch of road a works label covers: which sections of sections.dat and of the section
// list belong to it, its surface, and its limits when it still covers the whole road.

#include "base/enreg_section.h"
#include "core/listes_carte.h"
#include "platform/fichier_type.h"
#include "queries/etiquettes_travaux.h"

#include <cstddef>
#include <vector>

struct troncon_etiquette
{
    bool voie_trouvee = false;
    std::vector<std::size_t> noeuds; // indexes into the section list, file order
};

// Reads the sections of the label's road (sections.dat is sorted by road, so they follow one
// another from the first record of the road) and gathers those within the label's PKs. A
// label whose two PKs are 0 covers the whole road: its PKs and its start and end points
// become those of the road's first and last sections. The label's surface becomes the sum of
// the gathered nodes' surfaces. Nothing changes when the road has no section.
troncon_etiquette calcule_troncon(enreg_etiquette &etiquette, fichier_type<enreg_section> &sections,
                                  const t_liste_sections &liste, const repere_carte &repere);

// The start or end point and PK of the label taken from a consulted section (the limit
// picked through the entry window): `debut` true for the start.
void limite_depuis_section(enreg_etiquette &etiquette, const enreg_section &section, bool debut,
                           const repere_carte &repere);

// First section of the label's road, from `premier` on, whose start PK equals the label's
// (debut) or whose end PK equals the label's; the road's first section when none does. -1 when the
// road has no section.
qint64 section_de_limite(const enreg_etiquette &etiquette, fichier_type<enreg_section> &sections,
                         qint64 premier, bool debut);

// Stepping through the records to pick the label's start (motif 2) or end (3) in the entry
// window: whether `section` is refused, being on another road, or, while picking the end and
// moving back (`precedent`), starting before the label's start, or, while picking the start
// and moving on, ending past the label's end. A label still covering the whole road (both
// PKs 0) bounds nothing but the road.
bool limite_refusee(const enreg_etiquette &etiquette, const enreg_section &section, int motif, bool precedent);
