#pragma once
// A program folder of its own for one test, as the program block leaves it before the main
// window is created: the program-wide state reset, repertoire_depart and
// chemin_ini_programme pointing into a temporary folder whose carvolan.ini holds the given
// bytes. The state is reset again when the test ends.

#include "dossier_temporaire.h"

#include "core/u_cotyva.h"

#include <QByteArray>
#include <QFile>

struct programme_temporaire
{
    // `avec_police`: the symbol font beside the program, which the main window loads.
    explicit programme_temporaire(const QByteArray &carvolan_ini, bool avec_police = false)
    {
        u_cotyva::remet_a_zero();
        u_cotyva::repertoire_depart = dossier.chemin();
        u_cotyva::chemin_ini_programme = dossier.ecrit("carvolan.ini", carvolan_ini);
        if (avec_police)
            QFile::copy(QStringLiteral(CARVOLAN_RESSOURCES "/carvolan.ttf"), dossier.chemin("carvolan.ttf"));
    }
    ~programme_temporaire() { u_cotyva::remet_a_zero(); }
    programme_temporaire(const programme_temporaire &) = delete;
    programme_temporaire &operator=(const programme_temporaire &) = delete;

    dossier_temporaire dossier;
};
