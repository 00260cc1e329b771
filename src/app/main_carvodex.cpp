// Carvodex: the companion utility that creates, opens and unregisters bases and runs the
// layer, table and tablet tools on them. The program folder is the current directory; there
// is no command-line argument.

#include "core/u_cotyva.h"
#include "platform/programme_qt.h"
#include "utility/F_princi.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    choisit_systeme_fenetres();
    QApplication application(argc, argv);
    const environnement_programme environnement(QStringLiteral("CARVODEX"));

    auto fenetre = std::make_unique<carvodex::Tfenetre_principale>();
    fenetre->showMaximized();
    fenetre->repaint();
    // The layer preview and the tablet configuration windows are created here, hidden, once
    // they are part of the program; the preview is connected to fenetre->importe_couche.

    return application.exec();
}
