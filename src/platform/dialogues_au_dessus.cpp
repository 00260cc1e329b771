#include "dialogues_au_dessus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// A window shown is mapped, and framed by a window manager, a moment after its Show event.
constexpr int delai_releve_ms = 100;

bool est_fenetre_suivie(const QWidget &w)
{
    // Menus, tooltips and combo lists are the window system's own business.
    const Qt::WindowType type = w.windowType();
    return w.isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

bool reste_au_dessus(const QWidget &w)
{
    const QWindow *natif = w.windowHandle();
    return natif && (natif->flags() & Qt::WindowStaysOnTopHint);
}

void retire_les_disparues(std::vector<QPointer<QWidget>> &liste)
{
    liste.erase(std::remove_if(liste.begin(), liste.end(), [](const QPointer<QWidget> &w) { return w.isNull(); }),
                liste.end());
}

} // namespace

dialogues_au_dessus::dialogues_au_dessus()
{
    qApp->installEventFilter(this);
}

dialogues_au_dessus::~dialogues_au_dessus()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool dialogues_au_dessus::est_modale_suivie(const QWidget *fenetre) const
{
    return std::find(modales_.begin(), modales_.end(), fenetre) != modales_.end();
}

bool dialogues_au_dessus::eventFilter(QObject *objet, QEvent *evenement)
{
    const QEvent::Type type = evenement->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::ZOrderChange)
        return false;
    auto *w = qobject_cast<QWidget *>(objet);
    if (!w || !est_fenetre_suivie(*w))
        return false;
    if (type == QEvent::Hide) {
        if (est_modale_suivie(w))
            modale_cachee(*w);
    } else if (type == QEvent::Show && w->isModal()) {
        modale_montree(*w);
    } else if (!modales_.empty() && !est_modale_suivie(w) && reste_au_dessus(*w)) {
        // A stay-on-top window shown or raised while a modal one runs would come over it:
        // the modal windows go back on top, once the window system has done its part.
        QTimer::singleShot(delai_releve_ms, this, &dialogues_au_dessus::releve_modales);
    }
    return false;
}

void dialogues_au_dessus::modale_montree(QWidget &modale)
{
    retire_les_disparues(modales_);
    // The Show event comes before the window is mapped: what is set now is what the window
    // manager sees when it maps it.
    QWindow *natif = modale.windowHandle();
    if (!natif)
        return;
    // Owned by the modal window under it, else by a window the user sees: a window manager
    // keeps an owned window over its owner, but one owned by a hidden window (the main
    // window while the queries screens run) it stacks as it likes.
    if (QWidget *proprietaire = proprietaire_visible(modale))
        natif->setTransientParent(proprietaire->windowHandle());
    natif->setFlags(natif->flags() | Qt::WindowStaysOnTopHint);
    if (!est_modale_suivie(&modale))
        modales_.emplace_back(&modale);
}

QWidget *dialogues_au_dessus::proprietaire_visible(const QWidget &modale) const
{
    for (auto it = modales_.rbegin(); it != modales_.rend(); ++it)
        if (*it && *it != &modale && (*it)->isVisible())
            return *it;
    // A window manager puts a window it maps over the window that has the focus when it
    // belongs with it; else, as a window that would steal the focus, under that one when both
    // are in its layer. A stay-on-top window of the program that has the focus (the zoom map
    // just clicked) owns the modal window, which then lies over it.
    QWidget *active = QApplication::activeWindow();
    if (active && active != &modale && active->isVisible() && reste_au_dessus(*active) && !active->isModal())
        return active;
    const QWindow *actuel = modale.windowHandle()->transientParent();
    if (actuel && actuel->isVisible())
        return nullptr;
    if (active && active != &modale && active->isVisible() && active->windowHandle())
        return active;
    for (QWidget *fenetre : QApplication::topLevelWidgets())
        if (fenetre != &modale && fenetre->isVisible() && est_fenetre_suivie(*fenetre) && fenetre->windowHandle()
            && !fenetre->isModal())
            return fenetre;
    return nullptr;
}

void dialogues_au_dessus::modale_cachee(QWidget &modale)
{
    modales_.erase(std::remove(modales_.begin(), modales_.end(), &modale), modales_.end());
    retire_les_disparues(modales_);
    // Shown again without modality, the window is what the program made it: its flags, and
    // owned by its parent's window as Qt makes it.
    if (QWindow *natif = modale.windowHandle()) {
        natif->setFlags(modale.windowFlags());
        const QWidget *parent = modale.parentWidget();
        natif->setTransientParent(parent ? parent->window()->windowHandle() : nullptr);
    }
}

void dialogues_au_dessus::releve_modales()
{
    retire_les_disparues(modales_);
    for (const QPointer<QWidget> &modale : modales_)
        if (modale->isVisible() && modale->windowHandle())
            modale->windowHandle()->raise();
}
