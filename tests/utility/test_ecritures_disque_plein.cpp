// Every file Carvodex writes, on a full disk: the writer says so, naming the file, and the
// disk stays as it was (no byte changed, no temporary file left, no base half-made).

#include "support/processus_fils.h"

#include "base/fichiers_donnees.h"
#include "utility/apercu_couches.h"
#include "utility/caracteristiques_terrain.h"
#include "utility/nouvelle_application.h"
#include "utility/suppression_application.h"
#include "utility/tables_reference.h"

#include <gtest/gtest.h>

namespace na = nouvelle_application;

// Each case is a write that would succeed on a disk with room, handed to ecriture_refusee with the
// folder to watch and the message expected. The files are prepared first, since they need that
// room themselves.
TEST(ecritures, disque_plein_chaque_fichier_de_carvodex)
{
    dossier_temporaire d;
    const QString carvolan_ini =
        d.ecrit("carvolan.ini", "[INITIALISATION]\r\n1=Existante,/bases/ex/\r\n2=Autre,/bases/autre/\r\n");
    const QString configur = d.ecrit("bases/ex/configur.ini", "[Existante]\r\ntitre=Existante\r\nannee_saisie=2026\r\n");

    const QString modele = d.ecrit("bases/modele/configur.ini", "[BOUTONS]\r\nl01c5=A,B,C\r\n");

    struct Cas
    {
        const char *nom;
        // The write is held as a function so that it runs inside ecriture_refusee and not while
        // the table is being built. The lambdas capture the paths by reference, which works
        // because the table and those locals live in the same test.
        std::function<QString()> ecriture;
        // The message names the file being written: for a new base its configur.ini, which does
        // not exist yet, and for the model copy the target, not the model.
        QString attendu;
    };
    const Cas cas[] = {
        {"nouvelle base",
         [&] {
             // A creation that went through is turned into reponse_reussie, which differs from the
             // message expected, so an unexpected success fails the case.
             const na::resultat r = na::cree(carvolan_ini, {"Neuve", d.chemin("bases"), "neuve"}, "2026");
             return r.refuse ? r.refuse->message : reponse_reussie;
         },
         message_echec_ecriture(d.chemin("bases/neuve/configur.ini"))},
        {"retrait de l'inscription", [&] { return reponse(suppression_application::supprime(carvolan_ini, {1, "Existante", "/bases/ex/"})); },
         message_echec_ecriture(carvolan_ini)},
        {"concaténation", [&] { return reponse(na::accepte_concatenation(configur)); },
         message_echec_ecriture(configur)},
        {"cadre de la carte",
         [&] { return reponse(apercu_couches::ecrit_cadre_carte(configur, "Existante", {600000.0, 2400000.0, 10, 800, 600})); },
         apercu_couches::message_cadre_non_ecrit(configur)},
        {"table des communes",
         [&] {
             tables_reference::grille_table g = tables_reference::grille_vide(tables_reference::genre_table::communes);
             g.lignes[1] = {"Arles", "004"};
             int n = 0;
             return reponse(tables_reference::ecrit(configur, g, n));
         },
         message_echec_ecriture(configur)},
        {"bouton de la tablette",
         [&] {
             // An empty state is enough here, as the texts are valid and the write itself is what
             // must fail.
             caracteristiques_terrain::etat_caracteristiques e;
             return reponse(caracteristiques_terrain::ecrit_bouton(configur, e, 0, "A", "B", "C"));
         },
         message_echec_ecriture(configur)},
        {"modèle de la tablette",
         [&] { return reponse(caracteristiques_terrain::copie_modele(modele, configur)); },
         message_echec_ecriture(configur)},
    };
    // EXPECT lets the remaining writers be tried when one fails, and c.nom tells which.
    for (const Cas &c : cas)
        EXPECT_TRUE(ecriture_refusee(d.chemin(), c.ecriture, c.attendu)) << c.nom;
}
