// Carvolan: road-network manager. The program folder is the current directory; there is no
// command-line argument.

#include "app/fenetres_carvolan.h"
#include "core/u_cotyva.h"
#include "platform/memoire.h"
#include "platform/programme_qt.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    garde_memoire_liberee();
    choisit_systeme_fenetres();
    QApplication application(argc, argv);
    const environnement_programme environnement(QStringLiteral("CARVOLAN"));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    u_cotyva::repertoire_depart = QDir::currentPath();

    fenetres_carvolan fenetres;

    QApplication::restoreOverrideCursor();
    return application.exec();
}
