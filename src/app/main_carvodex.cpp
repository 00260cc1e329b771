// Carvodex: the companion utility that creates, opens and unregisters bases and runs the
// layer, table and tablet tools on them. The program folder is the current directory; there
// is no command-line argument.

#include "core/u_cotyva.h"
#include "platform/memoire.h"
#include "platform/programme_qt.h"
#include "platform/ecran_programme.h"
#include "utility/F_caract.h"
#include "utility/F_carto.h"
#include "utility/F_princi.h"
#include "utility/branchement_import.h"
#include "utility/u_carvodex.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    garde_memoire_liberee();
    choisit_systeme_fenetres();
    QApplication application(argc, argv);
    const environnement_programme environnement(QStringLiteral("CARVODEX"));

    auto fenetre = std::make_unique<carvodex::Tfenetre_principale>();
    retient_fenetre_principale(fenetre.get());
    fenetre->showMaximized();
    fenetre->repaint();
    // The layer preview and the tablet configuration live as long as the program, hidden
    // until their commands show them.
    auto fenetre_carto = std::make_unique<Tfenetre_carto>();
    const carvodex::branchement_import import(*fenetre, *fenetre_carto);
    auto fenetre_caracteristiques = std::make_unique<carvodex::Tfenetre_caracteristiques>();
    fenetre->montre_caracteristiques = [&fenetre_caracteristiques] {
        fenetre_caracteristiques->FormShow(u_carvodex::chemin_configur, u_cotyva::annee_saisie);
    };

    return application.exec();
}
