#pragma once
// What both programs set up around their QApplication: the window system, the number format
// and the real message boxes.

#include "platform/boites_qt.h"
#include "platform/cadre_fenetre.h"
#include "platform/dialogues_au_dessus.h"

#include <QString>
#include <QTranslator>

class QWidget;

// Before the QApplication exists: fixed window positions and stay-on-top tool windows need
// X11 (Wayland ignores them), so xcb is chosen when QT_QPA_PLATFORM is unset and a DISPLAY
// exists.
void choisit_systeme_fenetres();

// Once the QApplication exists, for the program's whole run: numbers never follow the user's
// regional settings (files and settings use "."; the number module does not depend on this,
// it keeps stray C library calls honest), the message boxes are the real ones, Qt's own texts
// are French, every window stays inside its screen, every modal window stacks above the
// program's other windows, and the program's name and icon are set.
// Fills the available area of the program's screen (platform/ecran_programme.h), maximised:
// also without a window manager, which would otherwise leave a frameless window at its
// smallest size.
void occupe_ecran(QWidget &fenetre);

// The few texts of Qt's print dialogs that the French translations installed with this Qt
// lack (Debian's catalogue was made for older texts of the same dialogs: the printer's
// properties window, its "Advanced" tab, the double-sided printing choices). Answers nothing
// for any other text, which the installed catalogue then translates.
class complements_traduction_qt : public QTranslator
{
public:
    QString translate(const char *contexte, const char *texte, const char *precision = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Qt's own texts (standard buttons, file chooser, print dialogs) in French, from the
// translations installed with Qt and the complements above, for as long as it lives. Without
// those files the texts stay as Qt has them.
class traductions_qt
{
public:
    traductions_qt();
    ~traductions_qt();
    traductions_qt(const traductions_qt &) = delete;
    traductions_qt &operator=(const traductions_qt &) = delete;

    bool chargees() const { return installees_; }

private:
    QTranslator traducteur_;
    complements_traduction_qt complements_;
    bool installees_ = false;
};

class environnement_programme
{
public:
    explicit environnement_programme(const QString &nom_programme);
    ~environnement_programme();
    environnement_programme(const environnement_programme &) = delete;
    environnement_programme &operator=(const environnement_programme &) = delete;

private:
    repondeur_qt boites_;
    traductions_qt traductions_;
    garde_dans_ecran ecran_;
    dialogues_au_dessus dialogues_;
};
