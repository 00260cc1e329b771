/*
 * Converts between Windows-1252 bytes and UTF-16, one byte for one unit. Decoding reads the table
 * plage_80_9f; the other functions all go through octet_de(), its inverse. The two must stay in
 * agreement, or text read and written back would change.
 */
#include "texte_windows.h"

#include <array>

namespace texte_windows {

namespace {

// Characters of the bytes 0x80..0x9F; the rest of the code page is Latin-1. The five
// bytes Windows leaves undefined map to the C1 control of the same value.
constexpr std::array<char16_t, 32> plage_80_9f = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

// Byte of one UTF-16 unit, or -1. A surrogate never has a byte, so pairs need no care.
inline int octet_de(char16_t c)
{
    // ASCII and the upper Latin-1 half have the same value in both encodings.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    switch (c) {
    case 0x0081: case 0x008D: case 0x008F: case 0x0090: case 0x009D:
        return c;
    case 0x20AC: return 0x80;
    case 0x201A: return 0x82;
    case 0x0192: return 0x83;
    case 0x201E: return 0x84;
    case 0x2026: return 0x85;
    case 0x2020: return 0x86;
    case 0x2021: return 0x87;
    case 0x02C6: return 0x88;
    case 0x2030: return 0x89;
    case 0x0160: return 0x8A;
    case 0x2039: return 0x8B;
    case 0x0152: return 0x8C;
    case 0x017D: return 0x8E;
    case 0x2018: return 0x91;
    case 0x2019: return 0x92;
    case 0x201C: return 0x93;
    case 0x201D: return 0x94;
    case 0x2022: return 0x95;
    case 0x2013: return 0x96;
    case 0x2014: return 0x97;
    case 0x02DC: return 0x98;
    case 0x2122: return 0x99;
    case 0x0161: return 0x9A;
    case 0x203A: return 0x9B;
    case 0x0153: return 0x9C;
    case 0x017E: return 0x9E;
    case 0x0178: return 0x9F;
    // U+0080 also ends here: byte 0x80 belongs to the euro sign, so that control has no byte.
    default:
        return -1;
    }
}

} // namespace

QString decode(QByteArrayView octets)
{
    QString texte(octets.size(), Qt::Uninitialized);
    QChar *sortie = texte.data();
    for (const char octet : octets) {
        // char may be signed: without the cast, byte 0x80 could read as -128 and miss the table,
        // where it is entry 0, U+20AC.
        const auto o = static_cast<unsigned char>(octet);
        *sortie++ = QChar(o >= 0x80 && o <= 0x9F ? plage_80_9f[o - 0x80] : char16_t(o));
    }
    return texte;
}

// All or nothing: the first unit without a byte drops the bytes already produced. An empty text
// gives an empty array, not nullopt.
std::optional<QByteArray> encode(QStringView texte)
{
    QByteArray octets(texte.size(), Qt::Uninitialized);
    char *sortie = octets.data();
    for (const QChar c : texte) {
        const int o = octet_de(c.unicode());
        if (o < 0)
            return std::nullopt;
        *sortie++ = static_cast<char>(o);
    }
    return octets;
}

QByteArray encode_remplace(QStringView texte)
{
    QByteArray octets(texte.size(), Qt::Uninitialized);
    char *sortie = octets.data();
    for (const QChar c : texte) {
        const int o = octet_de(c.unicode());
        *sortie++ = o < 0 ? '?' : static_cast<char>(o);
    }
    return octets;
}

// An empty text is encodable.
bool encodable(QStringView texte)
{
    for (const QChar c : texte)
        if (octet_de(c.unicode()) < 0)
            return false;
    return true;
}

QStringList caracteres_sans_octet(QStringView texte)
{
    QStringList caracteres;
    for (qsizetype i = 0; i < texte.size();) {
        // A complete surrogate pair is taken as one character of two units. A lone surrogate
        // counts as one unit and is listed, having no byte.
        const qsizetype n = texte[i].isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView caractere = texte.mid(i, n);
        // Repeated characters are listed as often as they occur.
        if (!encodable(caractere))
            caracteres.append(caractere.toString());
        i += n;
    }
    return caracteres;
}

} // namespace texte_windows
