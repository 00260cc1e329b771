/*
 * Sends each kind of box through montre(), which hands it to the installed responder or, without
 * one, prints the text and picks the answer itself. The responder is a plain pointer that is never
 * deleted here: it must stay alive until another, or nullptr, replaces it.
 */
#include "boites.h"

#include <cstdio>

namespace boites {
namespace {

repondeur *repondeur_courant = nullptr;

reponse montre(boite b)
{
    if (repondeur_courant)
        return repondeur_courant->repond(b);
    std::fprintf(stderr, "%s\n", b.texte.toLocal8Bit().constData());
    return b.type == genre::question ? reponse::non : reponse::ok;
}

} // namespace

repondeur *installe_repondeur(repondeur *r)
{
    repondeur *precedent = repondeur_courant;
    repondeur_courant = r;
    return precedent;
}

void message(const QString &texte) { montre({genre::message, texte, {}, std::nullopt}); }

void erreur(const QString &texte, const QString &titre, std::optional<QPoint> position)
{
    montre({genre::erreur, texte, titre, position});
}

void avertissement(const QString &texte, const QString &titre, std::optional<QPoint> position)
{
    montre({genre::avertissement, texte, titre, position});
}

void information(const QString &texte, const QString &titre)
{
    montre({genre::information, texte, titre, std::nullopt});
}

bool question(const QString &texte, const QString &titre, std::optional<QPoint> position)
{
    // An "ok" from a responder counts as a no here.
    return montre({genre::question, texte, titre, position}) == reponse::oui;
}

} // namespace boites
