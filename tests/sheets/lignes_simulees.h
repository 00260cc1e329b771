#pragma once
// The odometer's and the GPS receiver's lines as pseudo-terminals, named in carvolan.ini
// (u_cotyva::chemin_ini_programme) [DM5E] and [GPS] port, and the odometer's pause between
// commands skipped (the simulated odometer reads them at the vehicle's next step) until the
// end of the scope.

#include "base/cles_ini.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "platform/horloge.h"
#include "simulateurs/pseudo_terminal.h"

#include <gtest/gtest.h>

struct lignes_simulees
{
    lignes_simulees()
    {
        EXPECT_TRUE(odometre.valide() && gps.valide());
        EXPECT_TRUE(profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_dm5e, u"port",
                                             odometre.chemin()));
        EXPECT_TRUE(profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_gps, u"port",
                                             gps.chemin()));
    }
    ~lignes_simulees() { horloge::installe_attente(attente_precedente); }

    pseudo_terminal odometre;
    pseudo_terminal gps;
    horloge::attente attente_precedente = horloge::installe_attente([](std::chrono::microseconds) {});
};
