#include "dialogues_au_dessus.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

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
    releve_abaissees();
}

bool dialogues_au_dessus::est_modale_suivie(const QWidget *fenetre) const
{
    return std::find(modales_.begin(), modales_.end(), fenetre) != modales_.end();
}

bool dialogues_au_dessus::eventFilter(QObject *objet, QEvent *evenement)
{
    const QEvent::Type type = evenement->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto *w = qobject_cast<QWidget *>(objet);
    if (!w || !est_fenetre_suivie(*w))
        return false;
    if (type == QEvent::Hide) {
        if (est_modale_suivie(w))
            modale_cachee(*w);
    } else if (w->isModal()) {
        modale_montree(*w);
    } else if (!modales_.empty() && reste_au_dessus(*w)) {
        // A stay-on-top window shown while a modal one runs waits below it too.
        abaisse(*w);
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
    for (QWidget *fenetre : QApplication::topLevelWidgets())
        if (fenetre != &modale && fenetre->isVisible() && est_fenetre_suivie(*fenetre)
            && !est_modale_suivie(fenetre) && reste_au_dessus(*fenetre))
            abaisse(*fenetre);
}

QWidget *dialogues_au_dessus::proprietaire_visible(const QWidget &modale) const
{
    for (auto it = modales_.rbegin(); it != modales_.rend(); ++it)
        if (*it && *it != &modale && (*it)->isVisible())
            return *it;
    const QWindow *actuel = modale.windowHandle()->transientParent();
    if (actuel && actuel->isVisible())
        return nullptr;
    QWidget *active = QApplication::activeWindow();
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
    if (modales_.empty())
        releve_abaissees();
}

void dialogues_au_dessus::abaisse(QWidget &fenetre)
{
    QWindow *natif = fenetre.windowHandle();
    natif->setFlags(natif->flags() & ~Qt::WindowStaysOnTopHint);
    if (std::find(abaissees_.begin(), abaissees_.end(), &fenetre) == abaissees_.end())
        abaissees_.emplace_back(&fenetre);
}

void dialogues_au_dessus::releve_abaissees()
{
    // Each gets back the state its widget asks for now, which the program may have changed
    // while the modal window ran.
    for (const QPointer<QWidget> &fenetre : abaissees_)
        if (fenetre && fenetre->windowHandle())
            fenetre->windowHandle()->setFlags(fenetre->windowFlags());
    abaissees_.clear();
}
