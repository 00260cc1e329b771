// Test main shared by every binary. Windows are created offscreen; the locale comes from the
// environment (ctest sets a French one) so that any number that goes through the C library
// instead of our number module shows up as a failure.
//
// A test writes only under its own temporary folders: the binary runs in an empty working
// folder of its own, and fails when a test leaves anything there (a program window that
// writes carvolan.ini beside it, for instance), instead of leaving it in the build folder or
// the checkout.
//
// The home and XDG folders point into a temporary folder of the run: Qt's runtime folder, and
// whatever the outside programs that tests start (a spreadsheet converter, a browser) write
// under the home, go there and are removed with it.

#include "dossiers_utilisateur.h"
#include "simulateurs/pseudo_terminal.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    const QTemporaryDir dossiers;
    if (!dossiers.isValid()) {
        std::fprintf(stderr, "Impossible de créer le dossier personnel des tests.\n");
        return 1;
    }
    for (const auto &[nom, chemin] : dossiers_utilisateur(dossiers.path()))
        qputenv(nom, chemin.toLocal8Bit());

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv); // also sets the C library's locale from the environment
    std::setlocale(LC_ALL, "");
    pseudo_terminal::signale_defaut = [](const QString &message) { ADD_FAILURE() << message.toStdString(); };

    const QString depart = QDir::currentPath();
    const QTemporaryDir dossier_courant;
    if (!dossier_courant.isValid() || !QDir::setCurrent(dossier_courant.path())) {
        std::fprintf(stderr, "Impossible de créer le dossier de travail des tests.\n");
        return 1;
    }
    int resultat = RUN_ALL_TESTS();
    const QStringList restes =
        QDir(dossier_courant.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!restes.isEmpty()) {
        std::fprintf(stderr, "Écrit dans le dossier de travail au lieu d'un dossier temporaire : %s\n",
                     qPrintable(restes.join(QStringLiteral(", "))));
        resultat = 1;
    }
    QDir::setCurrent(depart);
    return resultat;
}
