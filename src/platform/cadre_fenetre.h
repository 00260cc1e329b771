#pragma once
// A Windows form is placed and sized by its frame (title bar and borders included); Qt places
// a window by its client area, and knows the frame only once a window manager has framed the
// window. The program's windows are placed here by their frame, inside the screen they open
// on, whether a window manager draws frames or not.

#include <QMargins>
#include <QObject>
#include <QRect>
#include <functional>

class QWidget;

// `cadre` moved, then shrunk where it cannot fit, so that it lies inside `zone`.
QRect rentre_dans(QRect cadre, const QRect &zone);

// The available area (without panels) of the screen `fenetre` is on or opens on.
QRect zone_ecran(const QWidget &fenetre);

// The frame's margins round the client area of the top-level `fenetre`: its own once it is
// framed; before that, those of a framed window of the program (a window manager frames them
// alike); none without a window manager.
QMargins marges_cadre(const QWidget &fenetre);

// Places the frame of the top-level `fenetre` at `cadre`, as a form's Left, Top, Width and
// Height do, kept inside the available area of the screen that holds the most of `cadre`. Before the window manager frames
// the window (or frames it anew, as after a maximised window is restored) its frame's margins
// are a guess: while the frame the window manager gives is not at `cadre`, the frame is put
// there again, or `une_fois_cadree` runs instead (a window whose frame depends on the frame's
// margins places itself again), a few times at most.
void place_cadre(QWidget &fenetre, const QRect &cadre, std::function<void()> une_fois_cadree = {});

// The frame `fenetre` has, or will have once framed.
QRect cadre_de(const QWidget &fenetre);

// The width a dialog needs for the window manager to show its whole title beside its
// buttons.
int largeur_titre(const QWidget &dialogue);

// Keeps every window of the program inside the screen it opens on: as each top-level window
// is shown and then framed by the window manager, a frame that runs off the available area
// is moved back in, and shrunk only when it cannot fit. A window the user drags later is left
// where it is put. A window the program never placed opens on the program's screen
// (platform/ecran_programme.h). A dialog is also made wide enough for its title. Installed on
// the application for as long as it lives.
class garde_dans_ecran : public QObject
{
public:
    garde_dans_ecran();
    ~garde_dans_ecran() override;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
};
