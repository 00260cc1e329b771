#pragma once
// Message boxes: error, warning, information, plain message and Yes/No question.
// Every box goes through one responder: the program installs the real boxes at start
// (boites_qt), tests install a scripted responder that checks each text and answers.

#include <QPoint>
#include <QString>
#include <optional>

namespace boites {

enum class genre { message, erreur, avertissement, information, question };
enum class reponse { ok, oui, non };

struct boite
{
    genre type = genre::message;
    QString texte;
    QString titre;                  // empty: the kind's usual caption
    std::optional<QPoint> position; // top-left corner on the screen; none: centred
};

class repondeur
{
public:
    virtual ~repondeur() = default;
    virtual reponse repond(const boite &b) = 0;
};

// Installs the responder every box goes through and returns the one it replaces; nullptr
// leaves no responder, and boxes then only print their text on stderr and answer
// "ok" or "non" (the safe answer of a question).
repondeur *installe_repondeur(repondeur *r);

void message(const QString &texte);
void erreur(const QString &texte, const QString &titre = {},
            std::optional<QPoint> position = std::nullopt);
void avertissement(const QString &texte, const QString &titre = {},
                   std::optional<QPoint> position = std::nullopt);
void information(const QString &texte, const QString &titre = {});
// true when the user answers "Oui".
[[nodiscard]] bool question(const QString &texte, const QString &titre = {},
                            std::optional<QPoint> position = std::nullopt);

} // namespace boites
