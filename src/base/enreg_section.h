#pragma once
// The section record of sections.dat and of the open sheet's rows: 78 packed bytes,
// little-endian, read and written as they stand (fichier_type<enreg_section>).
//
// Text fields are length-prefixed strings of fixed capacity in Windows-1252
// (platform/chaine_courte.h).

#include "platform/chaine_courte.h"
#include "platform/reel48.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "records are read and written as they stand in memory");

// Road codes, sheet numbers and commune codes compare as raw bytes, unsigned, a shorter code
// before a longer one it begins: AB < AB1 < AC, 'z' < 0x80 < 0xE9. Never through QString
// ordering, which would put "€" (0x80) after "é" (0xE9).
inline std::strong_ordering compare_codes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype commun = std::min(a.size(), b.size());
    if (commun > 0) {
        const int c = std::memcmp(a.data(), b.data(), static_cast<std::size_t>(commun)); // unsigned bytes
        if (c != 0)
            return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return a.size() <=> b.size();
}

// Road codes are at most 5 characters and hold no character below '_' (code 95) other than
// the digits and the ASCII letters: no blank, no punctuation, no separator, which also keeps
// a code usable inside a file name. Empty is refused. High bytes (accented letters) pass,
// but not DEL nor the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D): no control character of any kind ends up in a trace file's name.
inline constexpr qsizetype longueur_max_voie = 5;
bool octet_voie_permis(std::uint8_t octet);
bool code_voie_valide(QByteArrayView code);
// A sheet number is two digits, "01" to "99".
bool numero_feuille_valide(QByteArrayView numero);

// code_etats of a new row before its network digit is put at position 1: sixteen '0', six
// blanks (no ages, no firm), five '0'.
inline constexpr char code_etats_nouvelle_section[] = "0000000000000000      00000";

#pragma pack(push, 1)

struct enreg_section
{
    // Ends of the section, world metres in the base's projection.
    std::int32_t x_debut;
    std::int32_t y_debut;
    std::int32_t x_fin;
    std::int32_t y_fin;
    chaine_courte<3> code_insee; // commune
    chaine_courte<5> voie;       // road code
    chaine_courte<2> feuille;    // sheet number "01".."99"
    float largeur;               // pavement width, metres
    std::uint16_t reserve;       // 0 on a new row, otherwise only copied
    float pk_debut;              // kilometres
    float pk_fin;
    reel48::octets longueur;     // kilometres; see longueur_km()
    chaine_courte<28> code_etats; // 27 characteristic codes; the 28th byte is never written

    double longueur_km() const { return reel48::vers_double(longueur); }
    // false, the field unchanged, for a value a Real48 cannot hold (see reel48::depuis_double).
    [[nodiscard]] bool ecrit_longueur_km(double km);
};

#pragma pack(pop)

static_assert(sizeof(enreg_section) == 78);
static_assert(offsetof(enreg_section, x_debut) == 0);
static_assert(offsetof(enreg_section, y_debut) == 4);
static_assert(offsetof(enreg_section, x_fin) == 8);
static_assert(offsetof(enreg_section, y_fin) == 12);
static_assert(offsetof(enreg_section, code_insee) == 16);
static_assert(offsetof(enreg_section, voie) == 20);
static_assert(offsetof(enreg_section, feuille) == 26);
static_assert(offsetof(enreg_section, largeur) == 29);
static_assert(offsetof(enreg_section, reserve) == 33);
static_assert(offsetof(enreg_section, pk_debut) == 35);
static_assert(offsetof(enreg_section, pk_fin) == 39);
static_assert(offsetof(enreg_section, longueur) == 43);
static_assert(offsetof(enreg_section, code_etats) == 49);
static_assert(std::is_trivially_copyable_v<enreg_section>);

// false for a damaged record: a width or PK that is NaN or infinite. Everything else a
// record can hold is a value (the Real48 has no invalid bytes; string lengths are clamped).
bool section_valide(const enreg_section &section);
