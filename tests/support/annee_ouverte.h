#pragma once
// The year 2020 of a base in a temporary folder, open as the program's base: the program-wide
// state is reset, then chemin_application, annee_courante and the map frame's origin are set;
// the state is reset again at the end.

#include "core/u_cotyva.h"
#include "support/dossier_temporaire.h"

#include <QDir>
#include <cstdint>

class annee_ouverte
{
public:
    annee_ouverte(std::int32_t limite_x, std::int32_t limite_y)
    {
        u_cotyva::remet_a_zero();
        EXPECT_TRUE(QDir(dossier.chemin()).mkdir(QStringLiteral("2020")));
        u_cotyva::chemin_application = dossier.chemin() + u'/';
        u_cotyva::annee_courante = QStringLiteral("2020");
        u_cotyva::limite_x = limite_x;
        u_cotyva::limite_y = limite_y;
    }
    ~annee_ouverte() { u_cotyva::remet_a_zero(); }

    dossier_temporaire dossier;
};
