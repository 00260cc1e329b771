#include "programme_qt.h"

#include "platform/boites.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QWidget>
#include <clocale>

void choisit_systeme_fenetres()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void occupe_ecran(QWidget &fenetre)
{
    if (QScreen *ecran = fenetre.screen(); ecran && fenetre.geometry() != ecran->availableGeometry())
        fenetre.setGeometry(ecran->availableGeometry());
    if (!(fenetre.windowState() & Qt::WindowMaximized))
        fenetre.setWindowState(fenetre.windowState() | Qt::WindowMaximized);
}

traductions_qt::traductions_qt()
{
    installees_ = traducteur_.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                                   QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                  && QCoreApplication::installTranslator(&traducteur_);
}

traductions_qt::~traductions_qt()
{
    if (installees_)
        QCoreApplication::removeTranslator(&traducteur_);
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
