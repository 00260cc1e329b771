/*
 * Opens a serial device from ini settings and polls it without waiting for input.
 * ouvre_depuis_reglages reads the setting texts, interprete turns them into parameters and
 * port_serie::ouvre applies them to a QSerialPort. The owner then calls releve_port at intervals;
 * it calls controle first, because that takes in the queued bytes and tells the state of the line,
 * and then either returns the bytes or handles the fault. A passing fault leaves the port open,
 * while a hang-up closes it and clears the caller's flag. The lamp is updated by these same polls.
 */
#include "liaison_serie.h"

#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"

#include <QSerialPort>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace liaison_serie {
namespace {

bool est_peripherique_caractere(const QString &chemin)
{
    struct stat infos {};
    // stat follows symbolic links, so a link to a serial device is accepted, while a missing path
    // or a regular file is refused before any attempt to open it.
    return ::stat(QFile::encodeName(chemin).constData(), &infos) == 0 && S_ISCHR(infos.st_mode);
}

// The rate the device is set to now, for the settings that keep it. None when it cannot be
// read or is not one of the usual rates.
std::optional<std::int32_t> debit_actuel(const QString &chemin)
{
    // O_NOCTTY keeps the device from becoming the process's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a carrier signal.
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    termios reglage{};
    const bool lu = ::tcgetattr(fd, &reglage) == 0;
    ::close(fd);
    if (!lu)
        return std::nullopt;
    struct correspondance { speed_t code; std::int32_t bauds; };
    static constexpr correspondance debits[] = {
        {B300, 300}, {B600, 600}, {B1200, 1200}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600},
        {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    const speed_t code = ::cfgetospeed(&reglage);
    for (const auto &d : debits)
        if (d.code == code)
            return d.bauds;
    return std::nullopt;
}

bool raccroche(int descripteur)
{
    pollfd attente{descripteur, POLLIN, 0};
    // The zero timeout makes this an instant check. poll reports the three fault flags even though
    // POLLIN alone is requested.
    return ::poll(&attente, 1, 0) < 0 || (attente.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace

// ---- settings --------------------------------------------------------------------------

QStringView defaut(std::span<const cles_ini::cle_defaut> defauts, QStringView cle)
{
    for (const auto &d : defauts)
        if (d.cle.compare(cle, Qt::CaseInsensitive) == 0)
            return d.defaut;
    return {};
}

reglages lit_reglages(const QString &chemin_ini, QStringView section,
                      std::span<const cles_ini::cle_defaut> defauts)
{
    const fichier_ini fichier(chemin_ini, fichier_ini::liens::suivis);
    auto lit = [&](QStringView cle) { return fichier.lit(section, cle, defaut(defauts, cle), taille_tampon); };
    return {lit(u"port"), lit(u"vitesse"), lit(u"parite"), lit(u"stop"), lit(u"data")};
}

QString peripherique(QStringView port)
{
    bool nombre = false;
    const int n = port.trimmed().toInt(&nombre);
    // Port numbers start at 1 and device names at 0: "3" gives /dev/ttyS2. Other text, "0"
    // included, is returned unchanged as a device path.
    if (nombre && n >= 1)
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    return port.toString();
}

std::optional<std::int32_t> debit(QStringView vitesse)
{
    // The text is the rate in hundreds: "96" gives 9600. Any other text gives nullopt, which makes
    // ouvre keep the rate the device already has.
    if (vitesse == u"12" || vitesse == u"24" || vitesse == u"48" || vitesse == u"96")
        return vitesse.toInt() * 100;
    return std::nullopt;
}

parametres interprete(const reglages &r)
{
    parametres p;
    p.peripherique = peripherique(r.port);
    p.debit = debit(r.vitesse);
    // Matching is exact and the last choice takes whatever is left: an unknown parity text, even
    // "N", means odd, and likewise an unknown stop text means 2 bits and an unknown data text 8.
    p.parite_ligne = r.parite == u"n" ? parite::aucune : r.parite == u"p" ? parite::paire : parite::impaire;
    p.bits_arret = r.stop == u"1" ? 1 : 2;
    p.bits_donnees = r.data == u"7" ? 7 : 8;
    return p;
}

// ---- lamp ------------------------------------------------------------------------------

void voyant::releve(bool octets_en_attente)
{
    if (octets_en_attente) {
        polls_vides_ = 0;
        couleur_ = couleur_voyant::vert;
    } else if (++polls_vides_ > polls_vides_max) {
        couleur_ = couleur_voyant::rouge;
    }
}

// ---- port ------------------------------------------------------------------------------

port_serie::port_serie() : port_(std::make_unique<QSerialPort>()) {}

port_serie::~port_serie() = default;

bool port_serie::ouvre(const parametres &p)
{
    ferme();
    if (!est_peripherique_caractere(p.peripherique))
        return false;
    // The current rate has to be read before QSerialPort opens the device, since opening applies
    // the port's own rate. 9600 serves when neither rate is known.
    const std::optional<std::int32_t> bauds = p.debit ? p.debit : debit_actuel(p.peripherique);
    port_->setPortName(p.peripherique);
    // Opened with plain 8N1 settings every device takes; the asked ones follow one by one, so
    // that one a device refuses does not keep the port closed.
    port_->setBaudRate(bauds.value_or(QSerialPort::Baud9600));
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        port_->clearError();
        return false;
    }
    port_->setReadBufferSize(tampon_entree);
    port_->setDataBits(p.bits_donnees == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    port_->setParity(p.parite_ligne == parite::aucune  ? QSerialPort::NoParity
                     : p.parite_ligne == parite::paire ? QSerialPort::EvenParity
                                                       : QSerialPort::OddParity);
    port_->setStopBits(p.bits_arret == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop);
    // A refused setting leaves its error in the port, and the first controle would otherwise take
    // it for a line fault.
    port_->clearError();
    // Bytes that came in before the requested settings were applied may be garbled, so they are
    // discarded before the first poll.
    purge();
    leve_dtr();
    return true;
}

bool port_serie::est_ouvert() const
{
    return port_->isOpen();
}

void port_serie::ferme()
{
    if (port_->isOpen())
        port_->close();
    port_->clearError();
}

etat_ligne port_serie::controle()
{
    if (!port_->isOpen())
        return etat_ligne::coupure;
    // A zero timeout: only what is already queued is taken in.
    port_->waitForReadyRead(0);
    const QSerialPort::SerialPortError erreur = port_->error();
    // QSerialPort keeps its last error until it is cleared, so without this one fault would be
    // reported again at later polls.
    port_->clearError();
    switch (erreur) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError: // nothing queued
    case QSerialPort::UnsupportedOperationError:
        return etat_ligne::normal;
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::NotOpenError:
        return etat_ligne::coupure;
    default:
        // A device that went away shows first as a failed or empty read: the line itself
        // tells a hang-up from a passing fault.
        return !port_->isOpen() || raccroche(int(port_->handle())) ? etat_ligne::coupure : etat_ligne::erreur;
    }
}

qint64 port_serie::octets_en_attente() const
{
    return port_->isOpen() ? port_->bytesAvailable() : 0;
}

QByteArray port_serie::lit_disponible()
{
    return port_->isOpen() ? port_->readAll() : QByteArray();
}

bool port_serie::ecrit(QByteArrayView texte)
{
    if (!port_->isOpen())
        return false;
    const qint64 ecrits = port_->write(texte.data(), texte.size());
    if (ecrits != texte.size())
        return false;
    // write may just queue the bytes, so the loop pushes them out to the device. A wait that sends
    // nothing within 1000 ms makes the whole write fail, though part of the text may have gone.
    while (port_->bytesToWrite() > 0)
        if (!port_->waitForBytesWritten(1000))
            return false;
    return true;
}

void port_serie::purge()
{
    if (port_->isOpen()) {
        // Both directions are emptied: bytes received but not yet read, and output not yet sent.
        port_->clear(QSerialPort::AllDirections);
        port_->clearError();
    }
}

void port_serie::leve_dtr()
{
    if (port_->isOpen()) {
        port_->setDataTerminalReady(true);
        port_->clearError();
    }
}

std::optional<QByteArray> releve_port(port_serie &port, voyant &lampe, bool &ouvert)
{
    switch (port.controle()) {
    case etat_ligne::normal:
        break;
    case etat_ligne::erreur:
        // What surrounds the fault cannot be relied on, so the queued bytes go too, and nullopt
        // tells the caller to drop its partial text. The port stays open for the next poll.
        port.purge();
        port.leve_dtr();
        lampe.rouge();
        return std::nullopt;
    case etat_ligne::coupure:
        port.ferme();
        // This is the caller's own flag: once false, its polls return at once until the port is
        // opened again.
        ouvert = false;
        lampe.rouge();
        return std::nullopt;
    }
    QByteArray octets = port.lit_disponible();
    lampe.releve(!octets.isEmpty());
    return octets;
}

bool ouvre_depuis_reglages(port_serie &port, QStringView section,
                           std::span<const cles_ini::cle_defaut> defauts,
                           const QString &texte_erreur)
{
    const parametres p = interprete(lit_reglages(u_cotyva::chemin_ini_programme, section, defauts));
    if (port.ouvre(p))
        return true;
    // Stands in when no shared object is set, so that the failure is still reported.
    t_fonctions_procedures sans_fenetre;
    t_fonctions_procedures *outils =
        u_cotyva::fonctions_procedures ? u_cotyva::fonctions_procedures : &sans_fenetre;
    outils->controle_resultat(-1, texte_erreur, QStringLiteral("Ouverture port"));
    return false;
}

} // namespace liaison_serie
