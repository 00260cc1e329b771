#pragma once
// The order every reader of sections.dat relies on: roads in increasing order of their codes
// (raw bytes, compare_codes), and each sheet's records in one run within its road. The base
// loader refuses a file that breaks it; the sheet save refuses to read or to write one.

#include "base/enreg_section.h"

#include <cstdint>
#include <optional>
#include <vector>

class ordre_sections
{
public:
    enum class verdict
    {
        en_ordre,
        voie_hors_ordre,  // the road sorts before the previous record's
        feuille_morcelee, // a sheet of the road, left for another, comes back
    };

    // What `s` does to the order after the records given before it.
    verdict suivant(const enreg_section &s);

private:
    std::optional<enreg_section> precedent_;
    // The sheets already left on the current road: (length << 16) | the two bytes.
    std::vector<std::uint32_t> feuilles_passees_;
};
