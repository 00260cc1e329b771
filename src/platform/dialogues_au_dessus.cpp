#include "dialogues_au_dessus.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <xcb/xcb.h>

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

// The atom named `nom` on the display; XCB_ATOM_NONE when the server does not answer.
xcb_atom_t atome(xcb_connection_t *connexion, const char *nom)
{
    xcb_intern_atom_reply_t *reponse = xcb_intern_atom_reply(
        connexion, xcb_intern_atom(connexion, 0, std::uint16_t(std::strlen(nom)), nom), nullptr);
    const xcb_atom_t a = reponse ? reponse->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reponse);
    return a;
}

// Sends the window manager the request `demande` about `fenetre`, with `donnees`, as the root
// window's listeners take it.
void demande_au_gestionnaire(xcb_connection_t *connexion, const QWindow &fenetre, xcb_atom_t demande,
                             std::initializer_list<std::uint32_t> donnees)
{
    if (demande == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(fenetre.winId());
    message.type = demande;
    std::copy(donnees.begin(), donnees.end(), message.data.data32);
    const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(connexion)).data->root;
    xcb_send_event(connexion, 0, racine, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
}

// Asks the window manager to put `fenetre` on top and activate it as a taskbar would, which
// it does whatever window has the focus. A window manager may place a window it maps under
// the focused one, and refuse the window's own raise, when it takes the window for one that
// steals the focus. Nothing happens without X or without a window manager.
void met_dessus_par_le_gestionnaire(const QWindow &fenetre)
{
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    constexpr std::uint32_t par_l_utilisateur = 2; // through a taskbar or a pager
    constexpr std::uint32_t au_dessus_de_tout = 0; // no sibling, Above
    // An atom names the same thing on every connection to the display: asked once.
    static const xcb_atom_t restack = atome(x11->connection(), "_NET_RESTACK_WINDOW");
    static const xcb_atom_t active = atome(x11->connection(), "_NET_ACTIVE_WINDOW");
    demande_au_gestionnaire(x11->connection(), fenetre, restack, {par_l_utilisateur, 0, au_dessus_de_tout});
    demande_au_gestionnaire(x11->connection(), fenetre, active, {par_l_utilisateur, XCB_CURRENT_TIME});
    xcb_flush(x11->connection());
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
    a_relever_.emplace_back(&modale);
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
