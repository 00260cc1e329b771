#include "batterie.h"

#include "platform/nombres.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

// First line of a small file of /sys; empty when it cannot be read.
QString lit_valeur(const QDir &alimentation, const char *nom)
{
    QFile f(alimentation.filePath(QString::fromLatin1(nom)));
    // Files of /sys report a size of 4096 whatever they hold: read what is there.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLatin1(f.readLine()).trimmed();
}

} // namespace

std::optional<int> charge_sur_batterie(const QString &dossier)
{
    const QDir racine(dossier);
    std::optional<int> charge;
    bool decharge = false;
    for (const QString &nom : racine.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QDir alimentation(racine.filePath(nom));
        const QString type = lit_valeur(alimentation, "type");
        if (type == QLatin1String("Battery")) {
            const auto capacite = nombres::lit_entier(lit_valeur(alimentation, "capacity"));
            if (!capacite)
                continue;
            charge = int(std::clamp<qint64>(*capacite, 0, 100));
            decharge = decharge || lit_valeur(alimentation, "status") == QLatin1String("Discharging");
        } else if (lit_valeur(alimentation, "online") == QLatin1String("1")) {
            // A mains adapter or a USB supply feeds the machine.
            return std::nullopt;
        }
    }
    if (!charge || !decharge)
        return std::nullopt;
    return charge;
}
