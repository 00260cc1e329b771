#pragma once
// What the serial-ports dialog shows and writes: the choices of its combos and the keys of
// carvolan.ini [DM5E] and [GPS] they stand for, and the listening of the "Test" buttons and
// of the port scan, polled from a timer so the window stays live.

#include "sheets/liaison_serie.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <deque>

namespace ports_serie {

// The setting each combo holds.
enum class reglage { port, vitesse, parite, donnees, arret, geodesie };

// Choices of each combo other than the port's, in list order.
QStringList choix(reglage r);
QStringView cle(reglage r);
// Entry to select for a value read from the file; -1 selects nothing.
int index_affiche(reglage r, QStringView valeur);
// Value written for the entry chosen: speed (index + 1) × 48, parity "p", "i", "n"...
QString valeur_ecrite(reglage r, int index);

// The ports the system knows (device paths), then each of `saisis` not among them.
QStringList ports_connus(const QStringList &saisis);

inline const QString message_moins_de_deux_ports =
    QStringLiteral("Saisie embarquée avec gps et dm5E impossible");

// One port listened to at a time, for about a second each, by ticks of a timer.
class ecoute_ports
{
public:
    static constexpr int periode_ms = 100;
    static constexpr int ticks_par_port = 10;
    static constexpr int longueur_phrase_test = 50; // the whole line, device name included
    static constexpr int octets_balayage = 26;

    // "Test": one port with the settings of its group.
    void demarre_test(const liaison_serie::parametres &p);
    // "Lancer tests": each device in turn at 9600 bauds, 8 data bits, no parity, 1 stop bit.
    void demarre_balayage(const QStringList &peripheriques);

    bool en_cours() const { return en_cours_; }
    // One tick; false once everything is done (the last port is then closed).
    bool tick();

    // The received bytes line: the device name, ": ", then what it sent.
    const QString &phrase() const { return phrase_; }
    // One line per scanned port: "BRANCHE VALIDE  : /dev/ttyUSB0".
    const QStringList &lignes() const { return lignes_; }
    int ports_valides() const { return valides_; }
    bool balayage() const { return balayage_; }

private:
    // Opens the next port of the scan; false when none is left.
    bool port_suivant();
    void termine_port();

    liaison_serie::port_serie port_;
    std::deque<QString> a_ecouter_;
    QString peripherique_;
    QString phrase_;
    QStringList lignes_;
    int ticks_ = 0;
    int valides_ = 0;
    bool branche_ = false;
    bool balayage_ = false;
    bool en_cours_ = false;
};

} // namespace ports_serie
