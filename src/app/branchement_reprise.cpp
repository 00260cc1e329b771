/*
 * Runs the re-survey dialog from two starts: a menu entry or the reprise_leves_gps callback. The
 * menu entry's data picks the mode, while the callback brings a trace and its points. Either
 * dialog is a local object, gone once exec() returns.
 */
#include "app/branchement_reprise.h"

#include "app/F_princi.h"
#include "cartography/D_repcar.h"
#include "core/u_cotyva.h"
#include "sheets/sauvegarde_feuille.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

void branche_reprise_cartographie(TFenetre_Principale &principale)
{
    for (QAction *entree : principale.MenuItem_Reprise_Cartographie->actions())
        QObject::connect(entree, &QAction::triggered, &principale, [entree, &principale] {
            using namespace u_cotyva;
            mode_gps_odometre = mode_gps_seul = mode_odometre = false;
            mode_par_section = mode_origine_fin = mode_consultation = false;
            // Data 2 opens the stored sheet; any other value, or none (toInt() gives 0), the GPS
            // file.
            Tdialogue_reprise_cartographie fenetre(
                entree->data().toInt() == 2 ? mode_reprise::feuille_stockee : mode_reprise::fichier_gps, &principale);
            fenetre.exec();
        });
    reprise_leves_gps = ouvre_reprise_automatique;
}

void ouvre_reprise_automatique(const QString &chemin_trace, const QString &points)
{
    // Over the window that saves (the entry window), so that it stays above it.
    Tdialogue_reprise_cartographie fenetre(mode_reprise::fichier_gps, QApplication::activeWindow());
    // Must come before exec(), which returns only when the dialog closes.
    fenetre.prepare_automatique(QFileInfo(chemin_trace).fileName(), points);
    fenetre.exec();
}
