/*
 * SetUp goes from reset globals to a loaded base, a drawn map and two windows published through
 * global pointers that own nothing. TearDown destroys the windows in reverse order of creation,
 * then clears the pointers and the globals.
 */
#pragma once
// A generated base opened as the opening leaves it, its general map drawn, the queries
// window and the zoom window created as at start.

#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"
#include "queries/F_requet.h"
#include "queries/feuille_requete.h"
#include "support/base_fabriquee.h"

#include <gtest/gtest.h>
#include <memory>

class base_fenetre_requetes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        u_cotyva::fonctions_procedures = &outils;
        base.rend_courante();
        // A failed load leaves SetUp here, with both windows still null; GoogleTest runs TearDown
        // all the same, and resetting a null unique_ptr does nothing.
        ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);
        copie_palette();
        dessine_carte_generale();
        zoom = std::make_unique<Tfenetre_super_zoom>();
        fenetre_super_zoom = zoom.get();
        fenetre = std::make_unique<Tfenetre_requetes>();
        fenetre_requetes = fenetre.get();
        fenetre->prepare_fenetre_zoom();
    }
    void TearDown() override
    {
        fenetre.reset();
        zoom.reset();
        fenetre_super_zoom = nullptr;
        fenetre_requetes = nullptr;
        ferme_sections();
        u_cotyva::remet_a_zero();
    }

    // The globals hold the address of outils, so it has to live as long as the test.
    base_fabriquee base;
    t_fonctions_procedures outils;
    std::unique_ptr<Tfenetre_super_zoom> zoom;
    std::unique_ptr<Tfenetre_requetes> fenetre;
};
