#include "dialogues_au_dessus.h"
#include "gestionnaire_fenetres.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>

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

// Asks the window manager to put `fenetre` on top and activate it as a taskbar would, which
// it does whatever window has the focus. A window manager may place a window it maps under
// the focused one, and refuse the window's own raise, when it takes the window for one that
// steals the focus. Nothing happens without X or without a window manager.
void met_dessus_par_le_gestionnaire(const QWindow &fenetre)
{
    constexpr std::uint32_t par_l_utilisateur = 2; // through a taskbar or a pager
    constexpr std::uint32_t au_dessus_de_tout = 0; // no sibling, Above
    constexpr std::uint32_t maintenant = 0;        // CurrentTime
    gestionnaire_fenetres::demande(fenetre, "_NET_RESTACK_WINDOW", {par_l_utilisateur, 0, au_dessus_de_tout});
    gestionnaire_fenetres::demande(fenetre, "_NET_ACTIVE_WINDOW", {par_l_utilisateur, maintenant});
}

// The windows a window manager iconifies with `modale`: its owners as X has them, that is as
// far as each window is of a kind this Qt gives its owner to X (WM_TRANSIENT_FOR).
std::vector<QWindow *> proprietaires_x11(const QWindow &modale)
{
    std::vector<QWindow *> chaine;
    for (const QWindow *w = &modale; w;) {
        const Qt::WindowType type = w->type();
        if (type != Qt::Dialog && type != Qt::Sheet && type != Qt::Tool && type != Qt::Drawer)
            break;
        QWindow *proprietaire = w->transientParent();
        if (proprietaire)
            chaine.push_back(proprietaire);
        w = proprietaire;
    }
    return chaine;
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
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &dialogues_au_dessus::etat_application);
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
    if (type == QEvent::Expose) {
        // Mapped, and managed by the window manager: the modal window goes on top.
        const auto a_relever = std::find_if(a_relever_.begin(), a_relever_.end(), [objet](const QPointer<QWidget> &m) {
            return m && m->windowHandle() == objet;
        });
        if (a_relever != a_relever_.end() && static_cast<QWindow *>(objet)->isExposed()) {
            a_relever_.erase(a_relever);
            releve_modales();
        }
        return false;
    }
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::ZOrderChange
        && type != QEvent::WindowStateChange)
        return false;
    auto *w = qobject_cast<QWidget *>(objet);
    if (!w || !est_fenetre_suivie(*w))
        return false;
    if (type == QEvent::WindowStateChange) {
        // Minimised all the same, by a taskbar's request or with a window it owns: shown again
        // at once, and the window manager shows the modal windows it hid with it.
        if ((w->windowState() & Qt::WindowMinimized) && garde_une_modale(*w))
            QTimer::singleShot(0, this, [this, fenetre = QPointer<QWidget>(w)] {
                if (!fenetre || !(fenetre->windowState() & Qt::WindowMinimized))
                    return;
                fenetre->setWindowState(fenetre->windowState() & ~Qt::WindowMinimized);
                QTimer::singleShot(delai_releve_ms, this, &dialogues_au_dessus::releve_modales);
            });
    } else if (type == QEvent::Hide) {
        // Hidden by the window system (minimised), a modal window still runs.
        if (!evenement->spontaneous() && est_modale_suivie(w))
            modale_cachee(*w);
    } else if (type == QEvent::Show && w->isModal()) {
        // Shown again by the window system, it keeps its owner, and goes on top once mapped.
        if (evenement->spontaneous() && est_modale_suivie(w))
            a_relever_.emplace_back(w);
        else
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
    a_relever_.emplace_back(&modale);
    actualise_proprietaires();
}

QWidget *dialogues_au_dessus::proprietaire_visible(const QWidget &modale) const
{
    for (auto it = modales_.rbegin(); it != modales_.rend(); ++it)
        if (*it && *it != &modale && (*it)->isVisible())
            return *it;
    // A window manager stacks a modal window with its owner, and raises the owner in the
    // owner's layer: owned by an ordinary window, the modal window may stay under the
    // program's stay-on-top windows (placed under the one that has the focus, as a window that
    // would steal it). Owned by a stay-on-top window, the one that has the focus when one
    // does, it lies over them all.
    QWidget *active = QApplication::activeWindow();
    const auto dessus_visible = [&modale](const QWidget *w) {
        return w && w != &modale && w->isVisible() && est_fenetre_suivie(*w) && reste_au_dessus(*w) && !w->isModal();
    };
    if (dessus_visible(active))
        return active;
    for (QWidget *fenetre : QApplication::topLevelWidgets())
        if (dessus_visible(fenetre))
            return fenetre;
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
    a_relever_.erase(std::remove(a_relever_.begin(), a_relever_.end(), &modale), a_relever_.end());
    retire_les_disparues(modales_);
    retire_les_disparues(a_relever_);
    // Shown again without modality, the window is what the program made it: its flags, and
    // owned by its parent's window as Qt makes it.
    if (QWindow *natif = modale.windowHandle()) {
        natif->setFlags(modale.windowFlags());
        const QWidget *parent = modale.parentWidget();
        natif->setTransientParent(parent ? parent->window()->windowHandle() : nullptr);
    }
    actualise_proprietaires();
}

bool dialogues_au_dessus::garde_une_modale(const QWidget &fenetre) const
{
    if (modales_.empty())
        return false;
    if (est_modale_suivie(&fenetre))
        return true;
    return std::any_of(sans_minimise_.begin(), sans_minimise_.end(), [&fenetre](const auto &p) {
        return p.first && p.first == fenetre.windowHandle();
    });
}

void dialogues_au_dessus::actualise_proprietaires()
{
    std::vector<QWindow *> proprietaires;
    for (const QPointer<QWidget> &modale : modales_)
        if (modale && modale->windowHandle())
            for (QWindow *w : proprietaires_x11(*modale->windowHandle()))
                if (std::find(proprietaires.begin(), proprietaires.end(), w) == proprietaires.end())
                    proprietaires.push_back(w);
    const auto voulu = [&proprietaires](const QWindow *w) {
        return std::find(proprietaires.begin(), proprietaires.end(), w) != proprietaires.end();
    };
    for (auto it = sans_minimise_.begin(); it != sans_minimise_.end();) {
        if (it->first && !voulu(it->first))
            gestionnaire_fenetres::remet_indications(*it->first, it->second);
        if (!it->first || !voulu(it->first))
            it = sans_minimise_.erase(it);
        else
            ++it;
    }
    for (QWindow *w : proprietaires)
        if (std::none_of(sans_minimise_.begin(), sans_minimise_.end(), [w](const auto &p) { return p.first == w; })) {
            sans_minimise_.emplace_back(w, gestionnaire_fenetres::indications(*w));
            gestionnaire_fenetres::interdit_minimise(*w);
        }
}

void dialogues_au_dessus::etat_application(Qt::ApplicationState etat)
{
    const bool active = etat == Qt::ApplicationActive;
    if (active == application_active_)
        return;
    application_active_ = active;
    retire_les_disparues(modales_);
    // The stay-on-top windows first, then the modal windows in their order: a window that
    // changes layer goes on top of its new layer.
    std::vector<QWindow *> dessus;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && est_fenetre_suivie(*w) && reste_au_dessus(*w) && !est_modale_suivie(w))
            dessus.push_back(w->windowHandle());
    for (const QPointer<QWidget> &modale : modales_)
        if (modale->isVisible() && modale->windowHandle())
            dessus.push_back(modale->windowHandle());
    for (const QWindow *w : dessus)
        gestionnaire_fenetres::au_dessus_des_autres(*w, active);
    if (active)
        QTimer::singleShot(delai_releve_ms, this, &dialogues_au_dessus::releve_modales);
}

void dialogues_au_dessus::releve_modales()
{
    retire_les_disparues(modales_);
    QWindow *derniere = nullptr;
    for (const QPointer<QWidget> &modale : modales_)
        if (modale->isVisible() && modale->windowHandle()) {
            derniere = modale->windowHandle();
            derniere->raise();
        }
    if (derniere)
        met_dessus_par_le_gestionnaire(*derniere);
}
