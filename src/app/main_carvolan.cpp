// Carvolan: road-network manager. The program folder is the current directory; there is no
// command-line argument.

#include "app/F_princi.h"
#include "app/branchement_carte_web.h"
#include "app/branchement_requetes_saisie.h"
#include "app/branchement_reprise.h"
#include "cartography/d_outils_google_earth.h"
#include "core/D_situer_programme.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/memoire.h"
#include "platform/programme_qt.h"
#include "queries/D_apercu.h"
#include "queries/D_listin.h"
#include "queries/D_selection_feuilles.h"
#include "queries/F_requet.h"
#include "queries/branchement_requetes.h"
#include "queries/composants_criteres.h"
#include "sheets/F_saisie.h"
#include "sheets/branchement_saisie.h"
#include "sheets/branchement_tablette.h"

#include <QApplication>
#include <QDir>
#include <memory>

int main(int argc, char *argv[])
{
    garde_memoire_liberee();
    choisit_systeme_fenetres();
    QApplication application(argc, argv);
    const environnement_programme environnement(QStringLiteral("CARVOLAN"));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    u_cotyva::repertoire_depart = QDir::currentPath();

    auto fenetre = std::make_unique<TFenetre_Principale>();
    fenetre_principale = fenetre.get();
    // Hidden until a window that uses it shows it; "Quitter" closes it, which frees it.
    fenetre_super_zoom = new Tfenetre_super_zoom;
    // Hidden until "Requêtes " shows it; freed at the end of the run.
    cree_outils_carte_web();
    fenetre->showMaximized();
    fenetre->repaint();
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
    branche_requetes_et_saisie(*fenetre, *tablette);
    branche_fenetres_requetes();
    branche_reprise_cartographie(*fenetre);
    branche_carte_web();

    QApplication::restoreOverrideCursor();
    const int code = application.exec();
    delete dialogue_outils_GE;
    delete fenetre_saisie;
    delete fenetre_requetes;
    delete fenetre_super_zoom; // still there when its quit button was shown at "Quitter"
    fenetre_principale = nullptr;
    return code;
}
