#pragma once
// Every modal window of the program — its own dialogs and message boxes, and Qt's print,
// page set-up, preview, file, font and colour dialogs — stacks above every other window of
// the program, the stay-on-top ones included, for as long as it runs.
//
// Done once, by an application-wide event filter. When a modal window is shown it gets the
// "above" state and an owner (transient-for) the user can see — the modal window under it,
// else a visible stay-on-top window of the program (the one that has the focus when one does:
// a window manager raises a modal window with its owner, in the owner's layer), else a
// visible window of the program when Qt gave it a hidden one (the main window while the
// queries screens run) or none. The program's stay-on-top windows keep their state: a
// window manager keeps the above layer over the normal one, so they stay over the ordinary
// windows of the program, the modal window's owner included when the window manager raises
// it with its dialog, and the modal window, mapped last in that layer, over them. This is
// how the Windows class library leaves a top-most window it lowers for a modal form: above
// the other windows, under the form. A dialog that works with the zoom map (the listing) has
// the map beside it, in sight, and no tool window covers a dialog's buttons. A stay-on-top
// window shown or raised while a modal window runs has the modal windows raised over it
// again. A window manager that took the modal window for one stealing the focus (the focus on
// a stay-on-top window) may have put it under that window: once on the screen, the modal
// window is raised and activated through the window manager, as a taskbar would. Without a
// window manager the modal window, mapped last, is on top.
//
// The window states change on the native windows only (QWindow), never through
// QWidget::setWindowFlags, which would hide and re-create a visible window: what the program
// asked of its windows is what they get back. This Qt makes a new X window when the state
// changes before the window is mapped: QWindow::winId() follows it, QWidget::winId() does not.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

class QWidget;
class QWindow;

class dialogues_au_dessus : public QObject
{
public:
    // Watches the whole application from now on.
    dialogues_au_dessus();
    ~dialogues_au_dessus() override;
    dialogues_au_dessus(const dialogues_au_dessus &) = delete;
    dialogues_au_dessus &operator=(const dialogues_au_dessus &) = delete;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void modale_montree(QWidget &modale);
    void modale_cachee(QWidget &modale);
    // The modal windows raised again, in the order they were shown, the last one through the
    // window manager.
    void releve_modales();
    bool est_modale_suivie(const QWidget *fenetre) const;
    // The window `modale` should be owned by when the one Qt gave it will not do; none when it will.
    QWidget *proprietaire_visible(const QWidget &modale) const;
    // The windows that own a running modal window offer no minimise; the others have back
    // what they offered.
    void actualise_proprietaires();
    bool garde_une_modale(const QWidget &fenetre) const;
    void etat_application(Qt::ApplicationState etat);

    std::vector<QPointer<QWidget>> modales_;   // the modal windows shown, in their order
    std::vector<QPointer<QWidget>> a_relever_; // those shown and not yet on the screen
    // The owners of the modal windows, with the window-manager hints they had.
    std::vector<std::pair<QPointer<QWindow>, QByteArray>> sans_minimise_;
    bool application_active_ = true;
};
