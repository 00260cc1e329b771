#pragma once
// The serial link shared by the odometer and the GPS receiver: the port settings of
// carvolan.ini, the device they name, and a port that is polled from the entry window's
// timer and never waits for input.
//
// A "port" setting that is a number n names the n-th serial device of the machine
// (/dev/ttyS<n-1>); any other value is a device path used as it stands (USB adapters are
// /dev/ttyUSB0, /dev/ttyACM0, simulated devices /dev/pts/N). Only character devices are
// opened, so a mistyped path never opens a plain file.
//
// Settings a device cannot take (a pseudo-terminal has no DTR line, may refuse 7 data bits
// or parity) are not errors: the link works with whatever the device accepted.

#include "base/cles_ini.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class QSerialPort;

namespace liaison_serie {

// ---- settings --------------------------------------------------------------------------

// The five keys of a link's section, as text, as the file holds them.
struct reglages
{
    QString port;
    QString vitesse; // baud rate / 100
    QString parite;  // "n" none, "p" even, anything else odd
    QString stop;    // "1" one stop bit, anything else two
    QString data;    // "7" seven data bits, anything else eight
};

// Values are read into buffers of this size.
inline constexpr int taille_tampon = 121;

// The default of `cle` among `defauts`; empty when it has none.
QStringView defaut(std::span<const cles_ini::cle_defaut> defauts, QStringView cle);

// Reads the keys port, vitesse, parite, stop and data of `section` in the settings file
// `chemin_ini`, each defaulting to its entry in `defauts` (cles_ini::cles_dm5e or cles_gps;
// other entries are ignored).
reglages lit_reglages(const QString &chemin_ini, QStringView section,
                      std::span<const cles_ini::cle_defaut> defauts);

enum class parite { aucune, paire, impaire };

// The settings turned into what the port is given.
struct parametres
{
    QString peripherique;                // device path
    std::optional<std::int32_t> debit;   // bauds; none keeps the port's current rate
    parite parite_ligne = parite::aucune;
    int bits_arret = 1;                  // 1 or 2
    int bits_donnees = 8;                // 7 or 8
};

// "3" -> "/dev/ttyS2"; a text that is not a number from 1 up is returned as it stands.
QString peripherique(QStringView port);
// 12, 24, 48, 96 give 1200 .. 9600 bauds; any other value keeps the port's rate.
std::optional<std::int32_t> debit(QStringView vitesse);
parametres interprete(const reglages &r);

// ---- lamp ------------------------------------------------------------------------------

enum class couleur_voyant { eteint, vert, rouge };

// A link's lamp on the entry window: green while bytes arrive, red after more than five
// polls in a row (one second at 200 ms) without any, or at once on a fault.
class voyant
{
public:
    static constexpr int polls_vides_max = 5;

    couleur_voyant couleur() const { return couleur_; }
    // One poll: were bytes waiting?
    void releve(bool octets_en_attente);
    void rouge() { couleur_ = couleur_voyant::rouge; }
    void eteint() { couleur_ = couleur_voyant::eteint; polls_vides_ = 0; }

private:
    couleur_voyant couleur_ = couleur_voyant::eteint;
    int polls_vides_ = 0;
};

// ---- port ------------------------------------------------------------------------------

// What the port reports at a poll.
enum class etat_ligne {
    normal,
    erreur,  // a read or write fault on a present device: purge and go on
    coupure, // the device went away (unplugged, simulator closed): close the link
};

class port_serie
{
public:
    // Input and output buffer sizes the links ask for.
    static constexpr qint64 tampon_entree = 1024;
    static constexpr qint64 tampon_sortie = 128;

    port_serie();
    ~port_serie();
    port_serie(const port_serie &) = delete;
    port_serie &operator=(const port_serie &) = delete;

    // Opens the device for reading and writing, exclusively, applies the settings, purges
    // both directions and raises DTR. false when the path is not a character device or the
    // device does not open; the port then stays closed.
    [[nodiscard]] bool ouvre(const parametres &p);
    bool est_ouvert() const;
    void ferme();

    // Looks at the line without waiting: takes in whatever the device has queued and tells
    // whether a fault or a hang-up happened since the last look (the fault is then cleared).
    etat_ligne controle();
    // Bytes taken in and not yet read (after controle()).
    qint64 octets_en_attente() const;
    // Every byte taken in, emptying the queue; never waits.
    QByteArray lit_disponible();

    // Writes the whole text and waits until the device took it; false when any byte could
    // not be written.
    [[nodiscard]] bool ecrit(QByteArrayView texte);
    // Drops pending input and output in both directions.
    void purge();
    // Raises DTR; a device without the line (a pseudo-terminal) is not a fault.
    void leve_dtr();

private:
    std::unique_ptr<QSerialPort> port_;
};

// One poll of a link's open port, never waiting: the bytes the device has queued, the lamp
// told whether any came. On a line fault the port is purged and DTR raised again; on a
// hang-up the port is closed and `ouvert` cleared; in both cases the lamp turns red and
// nullopt is returned: the caller drops what it was receiving.
std::optional<QByteArray> releve_port(port_serie &port, voyant &lampe, bool &ouvert);

// Opens `port` with the settings of `section` (keys and defaults `defauts`) read from the
// program settings file (u_cotyva::chemin_ini_programme). On failure shows
// "ERREUR " + texte_erreur + "Ouverture port" (warning) and returns false.
[[nodiscard]] bool ouvre_depuis_reglages(port_serie &port, QStringView section,
                                         std::span<const cles_ini::cle_defaut> defauts,
                                         const QString &texte_erreur);

// ---- pauses ----------------------------------------------------------------------------

// The pause the odometer needs between two commands (1e-6 day).
inline constexpr std::chrono::microseconds pause_commandes{86400};

} // namespace liaison_serie
