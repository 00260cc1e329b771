#pragma once
// The next free sheet number of a road, from the entries of its sheet list
// ("Feuille N°: 07 - Km: ...", the number at characters 13-14).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The largest number of the entries plus one, as two digits ("01" for a road without
// sheets: an empty list, or one whose first entry is empty). nullopt when that number would
// not fit in two digits: the road has a sheet "99", and a "100" stored in two characters
// would become a second sheet "10". Entries whose characters 13-14 are not two digits do
// not count.
std::optional<QByteArray> prochain_numero_feuille(const QStringList &entrees);

// Why a new sheet of `voie` is refused when prochain_numero_feuille() has no number.
QString message_numero_feuille_epuise(const QString &voie);
