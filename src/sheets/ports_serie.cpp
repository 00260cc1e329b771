/*
 * Translates between the entries of the serial settings' combos and the values stored for them,
 * and listens to serial ports without blocking. A start method opens a port, then repeated calls
 * to tick read what has arrived and decide when that port is finished. A test ends after its
 * single port, while a scan goes on through its queue; both use the same port object, so starting
 * either one abandons whatever was running.
 */
#include "ports_serie.h"

#include <QSerialPortInfo>

namespace ports_serie {
namespace {

// Received bytes stay on one line of the memo: anything not printable shows as ".".
QString visible(QByteArrayView octets)
{
    QString texte;
    // One character comes out per byte, which lets tick count bytes as characters of the line.
    // Bytes from 128 up become dots whether char is signed or not.
    for (const char c : octets)
        texte.append(c >= ' ' && c <= '~' ? QChar::fromLatin1(c) : QChar(u'.'));
    return texte;
}

} // namespace

QStringList choix(reglage r)
{
    switch (r) {
    case reglage::vitesse: return {QStringLiteral("4800"), QStringLiteral("9600")};
    case reglage::parite: return {QStringLiteral("Pair"), QStringLiteral("Impair"), QStringLiteral("Aucun")};
    case reglage::donnees: return {QStringLiteral("7"), QStringLiteral("8")};
    case reglage::arret: return {QStringLiteral("1"), QStringLiteral("2")};
    case reglage::geodesie:
        return {QStringLiteral("EUROPE50"), QStringLiteral("WGS84"), QStringLiteral("WGS84(BELGE)")};
    case reglage::port: break;
    }
    return {};
}

QStringView cle(reglage r)
{
    switch (r) {
    case reglage::port: return u"port";
    case reglage::vitesse: return u"vitesse";
    case reglage::parite: return u"parite";
    case reglage::donnees: return u"data";
    case reglage::arret: return u"stop";
    case reglage::geodesie: return u"GEODESIE";
    }
    return {};
}

namespace {

// Values written for the parity entries, in list order.
constexpr QStringView valeurs_parite[] = {u"p", u"i", u"n"};

} // namespace

int index_affiche(reglage r, QStringView valeur)
{
    switch (r) {
    case reglage::vitesse:
        // Speeds are stored in hundreds of bauds, so "96" selects the entry "9600"; the full
        // number "9600" would select nothing.
        return valeur == u"48" ? 0 : valeur == u"96" ? 1 : -1;
    case reglage::parite:
        for (int i = 0; i < 3; ++i)
            if (valeur == valeurs_parite[i])
                return i;
        return -1;
    default:
        return int(choix(r).indexOf(valeur.toString()));
    }
}

QString valeur_ecrite(reglage r, int index)
{
    switch (r) {
    case reglage::vitesse: return QString::number((index + 1) * 48);
    // The index must be 0 to 2 here, since the array is read directly; the default branch gives an
    // empty string for an index outside its list.
    case reglage::parite: return valeurs_parite[index].toString();
    default: return choix(r).value(index);
    }
}

QStringList ports_connus(const QStringList &saisis)
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append(info.systemLocation());
    for (const QString &saisi : saisis)
        if (!saisi.trimmed().isEmpty() && !ports.contains(saisi.trimmed()))
            ports.append(saisi.trimmed());
    return ports;
}

// ---- listening ---------------------------------------------------------------------------

void ecoute_ports::demarre_test(const liaison_serie::parametres &p)
{
    // The results of an earlier scan, lignes_ and valides_, are kept by a test; only a new scan
    // clears them.
    port_.ferme();
    a_ecouter_.clear();
    balayage_ = false;
    peripherique_ = p.peripherique;
    phrase_ = peripherique_ + QStringLiteral(": ");
    ticks_ = 0;
    en_cours_ = port_.ouvre(p);
}

void ecoute_ports::demarre_balayage(const QStringList &peripheriques)
{
    port_.ferme();
    a_ecouter_.assign(peripheriques.cbegin(), peripheriques.cend());
    balayage_ = true;
    phrase_.clear();
    lignes_.clear();
    valides_ = 0;
    en_cours_ = port_suivant();
}

bool ecoute_ports::port_suivant()
{
    while (!a_ecouter_.empty()) {
        peripherique_ = a_ecouter_.front();
        a_ecouter_.pop_front();
        liaison_serie::parametres p;
        p.peripherique = peripherique_;
        p.debit = 9600;
        // A port that cannot be opened gets its line at once and the loop moves on, so one call
        // may use up several devices.
        if (port_.ouvre(p)) {
            ++valides_;
            ticks_ = 0;
            branche_ = false;
            return true;
        }
        lignes_.append(QStringLiteral("  Invalide: ") + peripherique_);
    }
    return false;
}

void ecoute_ports::termine_port()
{
    port_.ferme();
    if (balayage_)
        lignes_.append((branche_ ? QStringLiteral("BRANCHE") : QStringLiteral("Non Branché"))
                       + QStringLiteral(" VALIDE  : ") + peripherique_);
}

bool ecoute_ports::tick()
{
    if (!en_cours_)
        return false;
    const bool present = port_.controle() == liaison_serie::etat_ligne::normal;
    // Read even when the line state is no longer normal, so that the last bytes still count before
    // the port is closed.
    const QByteArray octets = port_.lit_disponible();
    if (balayage_) {
        // Only the first non-empty read of each scanned port is shown; phrase_ is not cleared
        // between ports, so their bytes follow one another.
        if (!branche_ && !octets.isEmpty()) {
            branche_ = true;
            phrase_.append(visible(QByteArrayView(octets).first(std::min<qsizetype>(octets.size(), octets_balayage))));
        }
    } else {
        // With "/dev/ttyUSB0: " already taking 14 characters, 36 bytes still fit. Once the line is
        // full, later bytes are read and dropped.
        const qsizetype place = longueur_phrase_test - phrase_.size();
        if (place > 0)
            phrase_.append(visible(QByteArrayView(octets).first(std::min(place, octets.size()))));
    }
    // Nine ticks return here and the tenth ends the port; an abnormal line state ends it at once.
    if (present && ++ticks_ < ticks_par_port)
        return true;
    // Must come before port_suivant, which replaces peripherique_ and branche_, both needed for
    // the finished port's line.
    termine_port();
    en_cours_ = balayage_ && port_suivant();
    return en_cours_;
}

} // namespace ports_serie
