#include "programme_qt.h"

#include "platform/boites.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <clocale>

void choisit_systeme_fenetres()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

environnement_programme::environnement_programme(const QString &nom_programme)
{
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    boites::installe_repondeur(&boites_);
    QApplication::setApplicationName(nom_programme);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icones/carvolan.png")));
}

environnement_programme::~environnement_programme()
{
    boites::installe_repondeur(nullptr);
}
