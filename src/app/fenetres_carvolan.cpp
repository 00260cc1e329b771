#include "fenetres_carvolan.h"

#include "app/F_princi.h"
#include "app/branchement_carte_web.h"
#include "app/branchement_requetes_saisie.h"
#include "app/branchement_reprise.h"
#include "cartography/d_outils_google_earth.h"
#include "core/D_situer_programme.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "queries/D_apercu.h"
#include "queries/D_listin.h"
#include "queries/D_selection_feuilles.h"
#include "queries/F_requet.h"
#include "queries/branchement_requetes.h"
#include "queries/composants_criteres.h"
#include "sheets/F_saisie.h"
#include "sheets/branchement_saisie.h"
#include "sheets/branchement_tablette.h"
#include "platform/ecran_programme.h"

fenetres_carvolan::fenetres_carvolan() : principale_(std::make_unique<TFenetre_Principale>())
{
    fenetre_principale = principale_.get();
    retient_fenetre_principale(principale_.get());
    // Hidden until a window that uses it shows it; "Quitter" closes it, which frees it.
    fenetre_super_zoom = new Tfenetre_super_zoom;
    // Hidden until "Requêtes " shows it; freed at the end of the run.
    cree_outils_carte_web();
    principale_->showMaximized();
    principale_->repaint();
    // Hidden until "Requêtes " shows it; "Quitter" closes it, which frees it.
    fenetre_requetes = new Tfenetre_requetes;
    fenetre_requetes->montre_apercu = [] { montre_apercu_requete(fenetre_requetes); };
    // Hidden until "Caractéristiques terrain" or a pick on the query map shows it; "Quitter"
    // closes it, which frees it.
    fenetre_saisie = new Tfenetre_saisie;
    branche_fenetre_feuille(*fenetre_saisie);
    // The entry tablet and the sectioning dialog, owned by the entry window's tablet link.
    auto *tablette = new t_saisie_tablette(*fenetre_saisie);
    fenetre_requetes->montre_listing = [] { montre_dialogue_listing(fenetre_requetes); };
    ouvre_selection_feuilles = ouvre_dialogue_selection_feuilles;
    if (u_cotyva::fonctions_procedures)
        u_cotyva::fonctions_procedures->situe_programme = situe_programme_externe;
    branche_requetes_et_saisie(*principale_, *tablette);
    branche_fenetres_requetes();
    branche_reprise_cartographie(*principale_);
    branche_carte_web();
}

fenetres_carvolan::~fenetres_carvolan()
{
    delete dialogue_outils_GE;
    dialogue_outils_GE = nullptr;
    delete fenetre_saisie;
    fenetre_saisie = nullptr;
    delete fenetre_requetes;
    fenetre_requetes = nullptr;
    delete fenetre_super_zoom; // still there when its quit button was shown at "Quitter"
    fenetre_super_zoom = nullptr;
    fenetre_principale = nullptr;
}
