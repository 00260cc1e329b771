#pragma once
// The comment record of commenta.dat and of the open sheet's comment rows: 63 packed bytes,
// read and written as they stand (fichier_type<enreg_commentaire>). Record n of commenta.dat
// belongs to record n of sections.dat.
//
// On the first row of a sheet the text is the sheet's name; on the other rows it is the
// section's comment, a single blank " " when there is none.

#include "platform/chaine_courte.h"

#include <QByteArrayView>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "records are read and written as they stand in memory");

#pragma pack(push, 1)

struct enreg_commentaire
{
    chaine_courte<30> commentaire;      // Windows-1252
    std::array<std::uint8_t, 32> reserve; // zero on a new row, otherwise only copied
};

#pragma pack(pop)

static_assert(sizeof(enreg_commentaire) == 63);
static_assert(offsetof(enreg_commentaire, commentaire) == 0);
static_assert(offsetof(enreg_commentaire, reserve) == 31);
static_assert(std::is_trivially_copyable_v<enreg_commentaire>);

// The comment of a section that has none.
inline constexpr char commentaire_vide[] = " ";

// A new row's comment: `texte` (the sheet's name, on a sheet's first row) cut to 30 bytes,
// or " " when it is empty; the reserve zeroed. Every record a file can hold is a value: there
// is no damaged comment (a length byte above 30 reads as 30).
enreg_commentaire nouveau_commentaire(QByteArrayView texte = {});
