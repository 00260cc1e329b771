#pragma once
// Setting up the coordinate conversions at start: the definitions file of the systems is
// written afresh into the program's temporary folder, then the coordinate layer reads it
// under the key "QNV_Orvel". Conversions are made with tavrex::Conversion afterwards.

#include <QByteArray>
#include <QString>
#include <optional>

// Key under which the systems are set up.
inline constexpr char cle_conversion[] = "QNV_Orvel";

// The definitions file, byte for byte: Windows-1252, every line ending with CRLF.
QByteArray contenu_definitions_conversion();

// Path of the definitions file for the program folder `repertoire_programme` (no trailing
// "/"): repertoire_programme + "/temp/QNV_orvel.txt".
QString chemin_definitions_conversion(const QString &repertoire_programme);

// Creates repertoire_programme + "/temp/" when missing, rewrites the definitions file there
// and sets up the conversions. std::nullopt on success; otherwise the message to show: the
// file's path, " non trouvé : " and why (the folder, the writing or the reading). The program
// goes on either way; conversions then fail.
[[nodiscard]] std::optional<QString> initialise_conversion(const QString &repertoire_programme);

// The message of the last initialise_conversion when it failed: why no point converts, for
// whoever must refuse a conversion later.
std::optional<QString> conversion_manquee();
