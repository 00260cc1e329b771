#pragma once
// A GPS receiver on the master side of a pseudo-terminal: NMEA GGA sentences with their
// "*hh" checksum and CR LF, and on demand the noise of a real line: other sentences, broken
// bytes, wrong checksums, fixes lost.

#include "simulateurs/pseudo_terminal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The fields of one GGA sentence, as text; the defaults are a good fix in Paris.
struct fix_gps
{
    QString latitude = QStringLiteral("4851.3960"); // ddmm.mmmm
    QString nord_sud = QStringLiteral("N");
    QString longitude = QStringLiteral("00221.1320"); // dddmm.mmmm
    QString est_ouest = QStringLiteral("E");
    QString qualite = QStringLiteral("1");
    QString satellites = QStringLiteral("08");
    QString hdop = QStringLiteral("0.9");
    QString altitude = QStringLiteral("35.0");
};

// NMEA angle text of `degres` (not signed): ddmm.mmmmmm, or dddmm.mmmmmm with 3 digits of
// degrees.
QString angle_nmea(double degres, int chiffres_degres);

// "$" + corps + "*" + the exclusive or of corps's bytes in two upper-case hex digits + CR LF.
QByteArray phrase_nmea(QByteArrayView corps);
// The GGA sentence of `fix` ("GPGGA" or "GNGGA"), with checksum and CR LF.
QByteArray phrase_gga(const fix_gps &fix, QByteArrayView nom = "GPGGA");

class simulateur_gps
{
public:
    enum class bruit {
        aucun,
        autres_phrases, // an RMC and a GSV sentence before the fix
        octets_casses,  // a sentence cut by bytes outside NMEA before the fix
        somme_fausse,   // the fix with a wrong checksum
        sans_fix,       // the fix with quality 0
    };

    explicit simulateur_gps(pseudo_terminal &ligne) : ligne_(ligne) {}

    // One fix, with the noise asked.
    void emet(const fix_gps &fix, bruit b = bruit::aucun);
    // Raw bytes on the line.
    void emet(QByteArrayView octets) { ligne_.ecrit(octets); }

private:
    pseudo_terminal &ligne_;
};
