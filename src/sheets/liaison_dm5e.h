#pragma once
// The DM5E odometer on a serial port: the vehicle's distance along the road in whole metres.
//
// The odometer sends frames 'A' + 5 digits (metres), with no terminator and no checksum;
// frames starting with 'B', 'C' or 'E' carry other values and are ignored. It takes the
// commands "VISUEA", "STOPEA", "COMPTA", "AVANTA" and "A" + 5 digits (preset), as plain
// text without line end, and needs a pause of 86.4 ms after each one.
//
// The last reading is left in u_cotyva::lecture_odometre for the recording cycle.

#include "sheets/liaison_serie.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class Tcomm_dm5e
{
public:
    // Commands of commande_dm5e.
    static constexpr int mode_armement = 1;   // stopped, preset at the sheet's start
    static constexpr int mode_comptage = 2;   // preset and count
    static constexpr int mode_arret = 3;      // stop
    // A reading holds 5 digits: the odometer counts up to this many metres.
    static constexpr int distance_max = 99999;

    Tcomm_dm5e() = default;
    virtual ~Tcomm_dm5e();
    Tcomm_dm5e(const Tcomm_dm5e &) = delete;
    Tcomm_dm5e &operator=(const Tcomm_dm5e &) = delete;

    // Opens the port of carvolan.ini [DM5E]; lecture_odometre := "00000". A port that does
    // not open shows "ERREUR Odomètre: Ouverture port" and the link stays closed.
    void ouvre_port_dm5e();
    bool port_ouvert() const { return port_ouvert_; }
    // Once per tick of the entry window's timer: reads the frames already queued, never
    // waits. A line fault purges the port and turns the lamp red; a hang-up (device
    // unplugged) also closes the link, which ouvre_port_dm5e() can open again.
    virtual void lit_port_dm5e();
    // Purges the port, raises DTR, drops the frame being received.
    void reinitialise_dm5e();
    void ferme_port_dm5e();

    // Writes one command, then pauses as the odometer needs. false when the write failed
    // (the lamp then turns red) or the port is closed.
    bool envoie_dm5e(QByteArrayView texte);
    // Sends the sequence of `mode`; for modes 1 and 2 ends with "A" + `valeur` padded with
    // '0' in front to 5 digits (blanks count as '0'). A value that is not a whole number of
    // at most 5 digits is refused with a message and nothing is sent. false when refused,
    // when the port is closed or when a write failed (what follows it is then not sent).
    bool commande_dm5e(const QString &valeur, int mode);

    // The bytes taken from the port at one poll, frame by frame (public for the tests of the
    // frame rules).
    void recoit(QByteArrayView octets);

    const liaison_serie::voyant &voyant() const { return voyant_; }

private:
    bool port_ouvert_ = false;
    // The frame being received, at most 6 characters.
    QByteArray trame_;
    liaison_serie::port_serie port_;
    liaison_serie::voyant voyant_;
};
