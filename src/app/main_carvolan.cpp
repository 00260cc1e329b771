// Carvolan: road-network manager. The program folder is the current directory; there is no
// command-line argument.

#include "core/F_princi.h"
#include "core/F_super.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/boites_qt.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <clocale>
#include <memory>

int main(int argc, char *argv[])
{
    // Fixed window positions and stay-on-top tool windows need X11; Wayland ignores them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication application(argc, argv);
    // Numbers never follow the user's regional settings: files and settings use "." (our
    // number module does not depend on this; it only keeps stray C library calls honest).
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());

    repondeur_qt vraies_boites;
    boites::installe_repondeur(&vraies_boites);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    u_cotyva::repertoire_depart = QDir::currentPath();
    QApplication::setApplicationName(QStringLiteral("CARVOLAN"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icones/carvolan.png")));

    auto fenetre = std::make_unique<TFenetre_Principale>();
    fenetre_principale = fenetre.get();
    // Hidden until a window that uses it shows it; "Quitter" closes it, which frees it.
    fenetre_super_zoom = new Tfenetre_super_zoom;
    // The web-map tool window and the entry tablet are created here once they exist.
    fenetre->showMaximized();
    fenetre->repaint();
    // The queries window, the field-entry window and the sectioning dialog are created here
    // once they exist.

    QApplication::restoreOverrideCursor();
    const int code = application.exec();
    delete fenetre_super_zoom; // still there when its quit button was shown at "Quitter"
    fenetre_principale = nullptr;
    boites::installe_repondeur(nullptr);
    return code;
}
