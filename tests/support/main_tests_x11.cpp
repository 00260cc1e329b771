// Test main of the window tests on a real X display: its own Xvfb, under openbox when
// CARVOLAN_GESTIONNAIRE=openbox, and the QApplication set up as both programs set theirs up for
// their windows: the stacking rule of modal windows, windows kept inside the screen and Qt's
// texts in French. The locale is the French one of every other test binary.

#include "dossier_de_travail_vide.h"
#include "ecran_x11.h"
#include "locale_francaise.h"

#include "platform/cadre_fenetre.h"
#include "platform/dialogues_au_dessus.h"
#include "platform/programme_qt.h"
#include "simulateurs/pseudo_terminal.h"

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

bool sous_gestionnaire()
{
    return qgetenv("CARVOLAN_GESTIONNAIRE") == "openbox";
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!met_la_locale_francaise())
        return 1;
    ecran_x11 ecran;
    if (!ecran.demarre(sous_gestionnaire())) {
        std::fprintf(stderr, "%s\n", ecran.erreur().toLocal8Bit().constData());
        return 1;
    }
    QApplication application(argc, argv);
    const dialogues_au_dessus dialogues;
    const garde_dans_ecran ecran_garde;
    const traductions_qt traductions;
    pseudo_terminal::signale_defaut = [](const QString &message) { ADD_FAILURE() << message.toStdString(); };
    return execute_dans_un_dossier_vide();
}
