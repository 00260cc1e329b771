// Test main shared by every binary. Windows are created offscreen; the locale comes from the
// environment (ctest sets a French one) so that any number that goes through the C library
// instead of our number module shows up as a failure.

#include "simulateurs/pseudo_terminal.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <clocale>
#include <memory>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv); // also sets the C library's locale from the environment
    std::setlocale(LC_ALL, "");
    pseudo_terminal::signale_defaut = [](const QString &message) { ADD_FAILURE() << message.toStdString(); };
    return RUN_ALL_TESTS();
}
