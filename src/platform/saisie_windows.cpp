#include "saisie_windows.h"

#include "platform/boites.h"
#include "platform/texte_windows.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// Refuses the edit whole; remembers the first character refused for the message, which is
// shown once the line edit has put its text back (not from inside the validation).
class validateur_windows : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &texte, int &) const override
    {
        const QStringList refuses = texte_windows::caracteres_sans_octet(texte);
        if (refuses.isEmpty())
            return Acceptable;
        refuse_ = refuses.front();
        return Invalid;
    }

    QString prend_refuse() const { return std::exchange(refuse_, QString()); }

private:
    mutable QString refuse_;
};

} // namespace

void garde_texte_windows(QLineEdit *champ, std::function<QString(const QString &caractere)> message)
{
    auto *validateur = new validateur_windows(champ);
    champ->setValidator(validateur);
    // Also emitted for a key beyond the maximum length, with nothing refused by the validator.
    QObject::connect(champ, &QLineEdit::inputRejected, champ, [validateur, message = std::move(message)] {
        const QString refuse = validateur->prend_refuse();
        if (!refuse.isEmpty())
            boites::erreur(message(refuse));
    });
}
