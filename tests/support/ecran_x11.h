#pragma once
// A real X display for the window tests: its own Xvfb on a free display number, at the size
// CARVOLAN_ECRAN gives (1280 x 1024 by default), with or without a window manager (openbox),
// and what X says of the windows: their stacking order, bottom first, and their owner
// (WM_TRANSIENT_FOR). Clicks go through
// xdotool as a user's would, to whatever window lies on top at that point.
// The test process and the programs it starts get a home and XDG folders of their own, in a
// temporary folder removed with the display: openbox's log, GTK's settings store and Qt's
// runtime folder land there, not in the user's home nor in /tmp.

#include <QPoint>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sys/types.h>
#include <vector>

// Whether the window tests run under a window manager (CARVOLAN_GESTIONNAIRE=openbox); their
// shared main (main_tests_x11.cpp) starts the display accordingly.
bool sous_gestionnaire();

class ecran_x11
{
public:
    // Starts the display (and openbox when `gestionnaire`) and points DISPLAY, HOME and the
    // XDG folders at it and its temporary folder.
    // false, with the reason in erreur(), when either could not be started.
    bool demarre(bool gestionnaire);
    ~ecran_x11();

    bool gestionnaire() const { return gestionnaire_; }
    const QString &erreur() const { return erreur_; }

private:
    pid_t xvfb_ = 0;
    pid_t openbox_ = 0;
    bool gestionnaire_ = false;
    QString erreur_;
    QTemporaryDir dossiers_; // removed after the display and openbox have stopped
};

// The top-level windows as X stacks them, bottom first: the window manager's client list when
// one runs, else the root window's children.
std::vector<unsigned long> pile_x11(bool gestionnaire);

// Place of `fenetre` in `pile` (bottom 0), -1 when it is not there.
int rang_x11(const std::vector<unsigned long> &pile, const QWidget &fenetre);
int rang_x11(const std::vector<unsigned long> &pile, unsigned long id);

// The window `fenetre`'s WM_TRANSIENT_FOR, 0 when it has none.
unsigned long proprietaire_x11(const QWidget &fenetre);

// Whether a window manager may minimise `fenetre`, by its _MOTIF_WM_HINTS functions.
bool minimisable_x11(const QWidget &fenetre);
// Whether a window manager may maximise `fenetre`, by the same hints.
bool agrandissable_x11(const QWidget &fenetre);

// The atoms an atom-list property of `fenetre` holds, by name, in order: its
// "_NET_WM_WINDOW_TYPE" ("_NET_WM_WINDOW_TYPE_DIALOG", ...), "_NET_WM_STATE", or the
// "_NET_WM_ALLOWED_ACTIONS" a window manager grants it. Empty when the window has none.
QStringList atomes_x11(const QWidget &fenetre, const char *propriete);

// A left click at a screen point, and the activation of a window, by xdotool; both wait until
// X has done them.
void clic_x11(QPoint ecran);
void active_x11(const QWidget &fenetre);

// A key pressed and released by xdotool ("Down", "a"), sent to the window that has the focus.
void touche_x11(const char *touche);

// The first top-level X window whose WM_CLASS instance is `classe` (an outside program's), 0
// when none.
unsigned long fenetre_de_classe_x11(const QString &classe);

// Whether the X windows `a` and `b` are one, or one holds the other (a frame its client).
bool meme_fenetre_x11(unsigned long a, unsigned long b);

// A ConfigureNotify sent to `fenetre` as a late one would come: it tells Qt of a client size
// `taille` that the server no longer holds, until the next one.
void configuration_tardive_x11(const QWidget &fenetre, QSize taille);

// The X window the mouse finds at a screen point (it moves the mouse there), 0 when none.
unsigned long fenetre_au_point_x11(QPoint ecran);

// Runs the event loop for `ms` milliseconds, so that X and the window manager settle.
void laisse_passer(int ms = 400);

// Runs the event loop until `condition` holds, at most `ms` milliseconds; whether it holds.
bool attend_que(const std::function<bool()> &condition, int ms = 5000);

// Closes a modal window as its Cancel or close button would.
void ferme_modale(QWidget &modale);

// While the modal window that `pret` recognises runs, `regarde` reads it and X once it has
// settled `attente_ms`; then the window is closed if `regarde` left it open. Returns at once:
// the watch runs in the event loop of whatever opens the window.
void pendant_la_fenetre_modale(const std::function<bool(QWidget *)> &pret,
                               const std::function<void(QWidget *)> &regarde, int attente_ms = 400);

// Whether X stacks `fenetre` over every window of `dessous`; the one it is not over, when not.
::testing::AssertionResult au_dessus(bool gestionnaire, const QWidget &fenetre,
                                     std::initializer_list<const QWidget *> dessous);
::testing::AssertionResult au_dessus(bool gestionnaire, const QWidget &fenetre,
                                     const std::vector<const QWidget *> &dessous);

// Whether every button the window `fenetre` shows lies whole inside it and inside the available
// area of the screen, where a mouse reaches it; a button inside a scroll area counts once the
// scroll area does, as scrolling brings it. The first one cut, with the window's frame and the
// screen's area, when not.
::testing::AssertionResult boutons_atteignables(const QWidget &fenetre);

// Whether every label, check box, radio button and push button `fenetre` shows holds its whole
// text on one line: the text's width with the margins its style draws fits the widget's width.
// The first one cut, when not.
::testing::AssertionResult textes_entiers(const QWidget &fenetre);

// Whether no window of the program the user can see lies over a button of another window
// under it, as X stacks them: one of its buttons, or the ends of its title bar where a window
// manager draws its own. Modal windows are left out as the covering ones: the windows under
// them wait for them. The first button covered, when one is.
::testing::AssertionResult aucun_bouton_couvert(bool gestionnaire);

// A picture of the whole screen into `chemin` (PNG), by ImageMagick's import when present.
void capture_ecran_x11(const QString &chemin);
