/*
 * Formats a moment with the locale the caller passes, by default the system's; a long time first
 * has the zone field cut out of that locale's own pattern.
 */
#include "format_regional.h"

namespace {

// `format` without its time-zone fields ('t' outside quotes) and the blanks they leave.
QString sans_fuseau(const QString &format)
{
    QString reste;
    bool entre_guillemets = false;
    for (const QChar c : format) {
        if (c == u'\'')
            entre_guillemets = !entre_guillemets;
        if (entre_guillemets || c != u't')
            reste += c;
    }
    // "HH:mm:ss t" is left as "HH:mm:ss " by the loop, and the trailing blank goes here.
    return reste.simplified();
}

} // namespace

QLocale locale_regionale()
{
    const QLocale systeme = QLocale::system();
    // The C locale means the system named no language.
    if (systeme.language() == QLocale::C)
        return QLocale(QLocale::French, QLocale::France);
    return systeme;
}

QString date_courte_regionale(const QDateTime &moment, const QLocale &regional)
{
    return regional.toString(moment, regional.dateFormat(QLocale::ShortFormat));
}

QString heure_longue_regionale(const QDateTime &moment, const QLocale &regional)
{
    return regional.toString(moment, sans_fuseau(regional.timeFormat(QLocale::LongFormat)));
}
