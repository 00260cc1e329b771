/*
 * Quotes the refused character if it prints, otherwise gives its code in decimal: DEL reads 127.
 */
#include "base/caractere_interdit.h"

#include <QChar>
#include <QList>

QString message_caractere_interdit(QStringView caractere, QStringView champ)
{
    // Only the first code point is tested; an empty view counts as code 0.
    const char32_t code = caractere.isEmpty() ? 0 : caractere.toUcs4().value(0);
    const bool visible = QChar::isPrint(code) && QChar::category(code) != QChar::Other_Control;
    if (!visible)
        return champ.toString() + QStringLiteral(": le caractère de code %1 est interdit").arg(quint32(code));
    return champ.toString() + QStringLiteral(": le caractère '") + caractere.toString() + QStringLiteral("' est interdit");
}
