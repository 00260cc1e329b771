#pragma once
// Records what the program would have opened or started, and opens nothing.

#include "platform/lanceur.h"

#include <vector>

class lanceur_enregistreur : public lanceur::executant
{
public:
    struct programme { QString chemin; QStringList arguments; };

    lanceur_enregistreur();  // installs itself
    ~lanceur_enregistreur() override;

    bool ouvre_url(const QUrl &url, lanceur::refus si_refus) override;
    bool demarre(const QString &programme, const QStringList &arguments) override;

    std::vector<QUrl> urls;
    std::vector<lanceur::refus> refus; // one a url: call it for the desktop's late "no"
    std::vector<programme> programmes;
    bool reussite = true; // what each call answers

private:
    lanceur::executant *precedent_ = nullptr;
};
