// Carvolan: road-network manager. The program folder is the current directory; there is no
// command-line argument.

#include "core/F_princi.h"
#include "core/F_super.h"
#include "core/u_cotyva.h"
#include "queries/F_requet.h"
#include "sheets/F_saisie.h"
#include "sheets/branchement_saisie.h"
#include "sheets/branchement_tablette.h"
#include "platform/programme_qt.h"

#include <QApplication>
#include <QDir>
#include <memory>

int main(int argc, char *argv[])
{
    choisit_systeme_fenetres();
    QApplication application(argc, argv);
    const environnement_programme environnement(QStringLiteral("CARVOLAN"));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    u_cotyva::repertoire_depart = QDir::currentPath();

    auto fenetre = std::make_unique<TFenetre_Principale>();
    fenetre_principale = fenetre.get();
    // Hidden until a window that uses it shows it; "Quitter" closes it, which frees it.
    fenetre_super_zoom = new Tfenetre_super_zoom;
    // The web-map tool window is created here once it exists.
    fenetre->showMaximized();
    fenetre->repaint();
    // Hidden until "Requêtes " shows it; "Quitter" closes it, which frees it.
    fenetre_requetes = new Tfenetre_requetes;
    // Hidden until "Caractéristiques terrain" or a pick on the query map shows it; "Quitter"
    // closes it, which frees it.
    fenetre_saisie = new Tfenetre_saisie;
    branche_fenetre_feuille(*fenetre_saisie);
    // The entry tablet and the sectioning dialog, owned by the entry window's tablet link.
    new t_saisie_tablette(*fenetre_saisie);
    fenetre_requetes->MONTRE_FENETRE_SAISIE = [] {
        if (fenetre_saisie)
            fenetre_saisie->montre_consultation(motif::section_choisie);
    };

    QApplication::restoreOverrideCursor();
    const int code = application.exec();
    delete fenetre_saisie;
    delete fenetre_requetes;
    delete fenetre_super_zoom; // still there when its quit button was shown at "Quitter"
    fenetre_principale = nullptr;
    return code;
}
