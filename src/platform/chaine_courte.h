#pragma once
// A length-prefixed string of fixed capacity, as the stored records hold them (a Pascal
// string[capacite]): one length byte, then `capacite` character bytes in Windows-1252.
//
// Bytes beyond the length are not significant: they are kept as read (so a record read and
// written back is unchanged), never compared, and zeroed when the field is assigned.

#include "platform/texte_windows.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)

template <int capacite>
struct chaine_courte
{
    static_assert(capacite > 0 && capacite <= 255, "one length byte");

    std::uint8_t longueur;
    char caracteres[capacite];

    // The significant bytes, a view into the record. A length byte above the capacity (a
    // damaged or foreign file) is read as the capacity.
    QByteArrayView octets() const
    {
        return QByteArrayView(caracteres, std::min<int>(longueur, capacite));
    }
    QString texte() const { return texte_windows::decode(octets()); }

    // Keeps the first `capacite` bytes, as a Pascal assignment does.
    void affecte(QByteArrayView valeur)
    {
        const auto n = static_cast<std::size_t>(std::min<qsizetype>(valeur.size(), capacite));
        std::memset(caracteres, 0, sizeof caracteres);
        if (n > 0)
            std::memcpy(caracteres, valeur.data(), n);
        longueur = static_cast<std::uint8_t>(n);
    }
    // false, the field unchanged, when a character has no Windows-1252 byte; otherwise
    // cut to the capacity.
    [[nodiscard]] bool affecte_texte(QStringView valeur)
    {
        const auto encode = texte_windows::encode(valeur);
        if (!encode)
            return false;
        affecte(*encode);
        return true;
    }
};

#pragma pack(pop)

static_assert(sizeof(chaine_courte<3>) == 4);
static_assert(sizeof(chaine_courte<30>) == 31);
