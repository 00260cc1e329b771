/*
 * Composes NMEA text for a simulated receiver and writes it to its line. A fix goes through
 * phrase_gga, which lays its fields out in order, then phrase_nmea, which frames and checksums
 * them; emet chooses what precedes or spoils that sentence. No state passes from one fix to the
 * next.
 */
#include "simulateur_gps.h"

#include <QStringList>

#include <cmath>

QString angle_nmea(double degres, int chiffres_degres)
{
    const double entiers = std::trunc(degres);
    // Six decimals and a width of nine keep two digits before the point: 2.5 degrees with 3 digits
    // of degrees gives "00230.000000".
    const QString minutes = QString::number((degres - entiers) * 60.0, 'f', 6);
    return QString::number(int(entiers)).rightJustified(chiffres_degres, u'0')
         + minutes.rightJustified(9, u'0');
}

QByteArray phrase_nmea(QByteArrayView corps)
{
    unsigned somme = 0;
    for (const char c : corps)
        somme ^= static_cast<unsigned char>(c);
    return '$' + corps.toByteArray() + '*' + QByteArray::number(somme, 16).toUpper().rightJustified(2, '0')
         + "\r\n";
}

QByteArray phrase_gga(const fix_gps &fix, QByteArrayView nom)
{
    const QStringList champs = {QString::fromLatin1(nom.toByteArray()), "123519.00", fix.latitude,
                                fix.nord_sud, fix.longitude, fix.est_ouest, fix.qualite,
                                fix.satellites, fix.hdop, fix.altitude, "M", "47.0", "M", "", ""};
    return phrase_nmea(champs.join(u',').toLatin1());
}

void simulateur_gps::emet(const fix_gps &fix, bruit b)
{
    switch (b) {
    case bruit::aucun:
        break;
    case bruit::autres_phrases:
        ligne_.ecrit(phrase_nmea("GPRMC,123519.00,A,4851.3960,N,00221.1320,E,022.4,084.4,230394,003.1,W"));
        ligne_.ecrit(phrase_nmea("GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45"));
        break;
    case bruit::octets_casses:
        // The literal is split because "\xff19" would be read as one longer hexadecimal escape.
        ligne_.ecrit("$GPGGA,1235\x01\xff" "19.00,4851.39ab\r\n");
        break;
    case bruit::somme_fausse: {
        QByteArray phrase = phrase_gga(fix);
        const qsizetype etoile = phrase.lastIndexOf('*');
        // The last checksum digit becomes '0', or '1' if it was '0', so it differs in every case.
        phrase[etoile + 2] = phrase[etoile + 2] == '0' ? '1' : '0';
        ligne_.ecrit(phrase);
        return;
    }
    case bruit::sans_fix: {
        fix_gps perdu = fix;
        perdu.qualite = QStringLiteral("0");
        ligne_.ecrit(phrase_gga(perdu));
        return;
    }
    }
    ligne_.ecrit(phrase_gga(fix));
}
