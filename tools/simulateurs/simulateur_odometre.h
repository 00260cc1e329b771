#pragma once
// A DM5E odometer on the master side of a pseudo-terminal. It takes the commands "VISUEA",
// "STOPEA", "COMPTA", "AVANTA" and "A" + 5 digits (preset) as they arrive, without line
// ends, and sends 'A' + 5-digit frames of its distance as the vehicle advances.

#include "simulateurs/pseudo_terminal.h"

#include <QByteArray>
#include <QStringList>

class simulateur_odometre
{
public:
    explicit simulateur_odometre(pseudo_terminal &ligne) : ligne_(ligne) {}

    // Reads and carries out the commands the program wrote so far.
    void traite();
    // Every command received, in order; bytes that make no command are listed as they came.
    const QStringList &commandes() const { return commandes_; }

    // The vehicle advances: the distance grows while counting, and one frame is sent.
    void avance(int metres);
    // Raw bytes on the line (noise, other frames).
    void emet(QByteArrayView octets) { ligne_.ecrit(octets); }

    int distance() const { return distance_; }
    bool compte() const { return compte_; }
    // Counting, and given its starting distance since it was told to count: the program's
    // whole start of a recording has arrived.
    bool parti() const { return compte_ && preset_depuis_compta_; }

private:
    pseudo_terminal &ligne_;
    QByteArray recu_;
    QStringList commandes_;
    int distance_ = 0;
    bool compte_ = false;
    bool preset_depuis_compta_ = false;
};
