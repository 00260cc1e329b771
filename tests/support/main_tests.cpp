// Test main shared by every binary. Windows are created offscreen; the locale is a French one
// (locale_francaise.h) so that any number that goes through the C library instead of our
// number module shows up as a failure.
// The binary runs in an empty working folder of its own (dossier_de_travail_vide.h).
//
// The home and XDG folders point into a temporary folder of the run: Qt's runtime folder, and
// whatever the outside programs that tests start (a spreadsheet converter, a browser) write
// under the home, go there and are removed with it.

#include "dossier_de_travail_vide.h"
#include "dossiers_utilisateur.h"
#include "locale_francaise.h"
#include "simulateurs/pseudo_terminal.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!met_la_locale_francaise())
        return 1;

    const QTemporaryDir dossiers;
    if (!dossiers.isValid()) {
        std::fprintf(stderr, "Impossible de créer le dossier personnel des tests.\n");
        return 1;
    }
    for (const auto &[nom, chemin] : dossiers_utilisateur(dossiers.path()))
        qputenv(nom, chemin.toLocal8Bit());

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    pseudo_terminal::signale_defaut = [](const QString &message) { ADD_FAILURE() << message.toStdString(); };

    return execute_dans_un_dossier_vide();
}
