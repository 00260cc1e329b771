#pragma once
// Windows-1252 text, the encoding of every stored text of a base: records, ini files,
// fichvoie.dat, exports. Qt has no codec for it without ICU, so the table is ours.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace texte_windows {

// Every byte gives one character. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the C1 controls U+0081.. as Windows does, so that
// decoding then encoding gives back the same bytes.
QString decode(QByteArrayView octets);

// std::nullopt when a character has no Windows-1252 byte: the caller refuses the text
// rather than store a '?' in its place.
std::optional<QByteArray> encode(QStringView texte);
// The same for a view of texts the program read from its own files (an export): a character
// without a byte becomes '?' (a character beyond the basic plane, "??") instead of stopping it.
QByteArray encode_remplace(QStringView texte);

bool encodable(QStringView texte);

// The characters of `texte` that have no Windows-1252 byte, in order, each a text of its own
// (a character beyond the basic plane keeps its two units): what a message names when it
// refuses the text.
QStringList caracteres_sans_octet(QStringView texte);

} // namespace texte_windows
