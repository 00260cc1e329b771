/*
 * Judges a stream of section records one at a time, from the previous record and the sheets
 * already left on the current road, so each record must be given once and in file order.
 */
#include "ordre_sections.h"

#include <algorithm>

ordre_sections::verdict ordre_sections::suivant(const enreg_section &s)
{
    const auto cle = [](const enreg_section &e) {
        const QByteArrayView f = e.feuille.octets();
        // Sheet "07" gives 0x20000 | 0x3000 | 0x37 = 0x23037; the shift allows two bytes at most.
        std::uint32_t c = std::uint32_t(f.size()) << 16;
        for (qsizetype k = 0; k < f.size(); ++k)
            c |= std::uint32_t(static_cast<unsigned char>(f[k])) << (8 * (1 - k));
        return c;
    };
    const bool premier = !precedent_;
    const enreg_section avant = premier ? s : *precedent_;
    precedent_ = s;
    if (premier)
        return verdict::en_ordre;
    const auto ordre = compare_codes(avant.voie.octets(), s.voie.octets());
    if (ordre > 0)
        return verdict::voie_hors_ordre;
    if (ordre < 0) {
        feuilles_passees_.clear();
        return verdict::en_ordre;
    }
    if (compare_codes(avant.feuille.octets(), s.feuille.octets()) == 0)
        return verdict::en_ordre;
    // Sheets 01, 02, 01: the third record finds 01 in the list.
    feuilles_passees_.push_back(cle(avant));
    return std::find(feuilles_passees_.begin(), feuilles_passees_.end(), cle(s)) == feuilles_passees_.end()
               ? verdict::en_ordre
               : verdict::feuille_morcelee;
}
