/*
 * Sets the process-wide state around a QApplication: window system, locale, translators, message
 * boxes, name and icon. The translators are a member of environnement_programme, so they are
 * installed before its constructor body runs and removed after its destructor body. A text is
 * looked up in the small table first, then in Qt's catalogue.
 */
#include "programme_qt.h"

#include "platform/boites.h"
#include "platform/ecran_programme.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QWidget>
#include <clocale>

void choisit_systeme_fenetres()
{
    // Qt reads this variable while the QApplication is built; a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void occupe_ecran(QWidget &fenetre)
{
    if (QScreen *ecran = ecran_programme(); ecran && fenetre.geometry() != ecran->availableGeometry())
        fenetre.setGeometry(ecran->availableGeometry());
    // The OR keeps the window's other state flags.
    if (!(fenetre.windowState() & Qt::WindowMaximized))
        fenetre.setWindowState(fenetre.windowState() | Qt::WindowMaximized);
}

QString complements_traduction_qt::translate(const char *contexte, const char *texte, const char *, int) const
{
    struct complement
    {
        const char *contexte;
        const char *texte;
        const char *francais;
    };
    static constexpr complement complements[] = {
        {"QPrintPropertiesDialog", "Printer Properties", "Propriétés de l'imprimante"},
        {"QPrintPropertiesWidget", "Advanced", "Avancé"},
        {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
         "Certaines options sont en conflit. Veuillez les corriger."},
        {"QPrintSettingsOutput", "Double Sided Printing", "Impression recto verso"},
        {"QPrintSettingsOutput", "Off", "Non"},
        {"QPrintSettingsOutput", "Long side binding", "Reliure côté long"},
        {"QPrintSettingsOutput", "Short side binding", "Reliure côté court"},
    };
    if (!contexte || !texte)
        return {};
    for (const complement &c : complements)
        if (qstrcmp(contexte, c.contexte) == 0 && qstrcmp(texte, c.texte) == 0)
            return QString::fromUtf8(c.francais);
    // A null string makes Qt ask the translator installed before this one.
    return {};
}

traductions_qt::traductions_qt()
{
    // Tries qtbase_fr_FR, then shorter names such as qtbase_fr. If none loads, the complements
    // stay out too.
    installees_ = traducteur_.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                                   QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                  && QCoreApplication::installTranslator(&traducteur_);
    // Installed last, asked first: what it does not know goes on to the catalogue.
    if (installees_)
        QCoreApplication::installTranslator(&complements_);
}

traductions_qt::~traductions_qt()
{
    if (installees_) {
        QCoreApplication::removeTranslator(&complements_);
        QCoreApplication::removeTranslator(&traducteur_);
    }
}

environnement_programme::environnement_programme(const QString &nom_programme)
{
    // On Unix the QApplication constructor applies the user's locale, so this has to come after
    // it.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    boites::installe_repondeur(&boites_);
    QApplication::setApplicationName(nom_programme);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icones/carvolan.png")));
}

environnement_programme::~environnement_programme()
{
    // Runs before boites_ is destroyed, so the registered pointer never outlives it.
    boites::installe_repondeur(nullptr);
}
