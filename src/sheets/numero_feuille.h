#pragma once
// The next free sheet number of a road, from the sheets dialog's list of that road's sheets.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The entries read "Feuille N°: " + two-digit number + ...: the number is at characters 13
// and 14. The largest number + 1, in two digits ("01" for an empty list); empty when the
// road already has a sheet "99", since a hundredth number would not fit in two characters.
QByteArray prochain_numero_feuille(const QStringList &entrees);

QString message_feuilles_voie_epuisees();
