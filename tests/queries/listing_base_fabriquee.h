#pragma once
// The listing of a multiple query over the current generated base, every section of network
// categories 1 to 4 retained: what the listing tests on a large base start from.

#include "core/chargement_base.h"
#include "core/listes_carte.h"
#include "core/u_cotyva.h"
#include "queries/moteur_requetes.h"
#include "queries/tableau_listing.h"

#include <gtest/gtest.h>

// Loads the current base and runs the query; `source` then lists its sections. Call it under
// ASSERT_NO_FATAL_FAILURE.
inline void prepare_listing_reseaux_1_a_4(source_listing &source)
{
    ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);
    criteres_requete requete;
    requete.type_requete = type_vue::criteres_multiples;
    requete.criteres_multiples = {0, 1, 2, 3, fin_criteres_multiples};
    ASSERT_FALSE(lit_fichier_pour_requetes(requete));
    source.type_requete = requete.type_requete;
    source.sections = &u_cotyva::liste_sections;
    source.feuilles = &u_cotyva::liste_feuilles;
    source.dossier_annee = dossier_annee_courante();
}
