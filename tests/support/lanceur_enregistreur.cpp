/*
 * Takes the place of the current launcher while it lives and then puts the previous one back, so
 * nested recorders must end in reverse order.
 */
#include "lanceur_enregistreur.h"

lanceur_enregistreur::lanceur_enregistreur() { precedent_ = lanceur::installe(this); }

lanceur_enregistreur::~lanceur_enregistreur() { lanceur::installe(precedent_); }

bool lanceur_enregistreur::ouvre_url(const QUrl &url, lanceur::refus si_refus)
{
    urls.push_back(url);
    refus.push_back(std::move(si_refus));
    return reussite;
}

bool lanceur_enregistreur::demarre(const QString &programme, const QStringList &arguments)
{
    programmes.push_back({programme, arguments});
    return reussite;
}
