/*
 * Talks to the X11 window manager over the connection Qt already holds: tells whether one is
 * running, sends it requests as client messages, and reads or rewrites the Motif hints of a
 * window. Without an X11 connection the functions do nothing or return false, zero or an empty
 * value. The bytes indications() returns can be handed back to remet_indications() to restore a
 * window after interdit_minimise() changed it.
 */
#include "gestionnaire_fenetres.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <xcb/xcb.h>

namespace gestionnaire_fenetres {
namespace {

xcb_connection_t *connexion()
{
    // Null before the application object exists, and on a platform other than X11.
    const auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The X window of `fenetre`, none when it has none: asking QWindow::winId() of a window
// without one would make one.
xcb_window_t fenetre_x11(const QWindow &fenetre)
{
    return fenetre.handle() ? xcb_window_t(fenetre.winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_window_t racine(xcb_connection_t *c)
{
    // The iterator is not advanced, so this is the root of the first screen.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The atom named `nom` on the display; XCB_ATOM_NONE when the server does not answer. An atom
// names the same thing on every connection to the display: each is asked once.
xcb_atom_t atome(xcb_connection_t *c, const char *nom)
{
    // The map has no lock: calls must not run at the same time on several threads.
    static std::map<std::string, xcb_atom_t> connus;
    if (const auto trouve = connus.find(nom); trouve != connus.end())
        return trouve->second;
    // The 0 (only_if_exists) has the server create a missing atom, so XCB_ATOM_NONE means a
    // failure, not an unknown name.
    xcb_intern_atom_reply_t *reponse =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(nom)), nom), nullptr);
    const xcb_atom_t a = reponse ? reponse->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reponse);
    // A failure is not remembered: the next call asks again.
    if (a != XCB_ATOM_NONE)
        connus.emplace(nom, a);
    return a;
}

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t indique_fonctions = 1u << 0, indique_decorations = 1u << 1;
constexpr std::uint32_t fonction_toutes = 1u << 0, fonction_minimise = 1u << 3;
constexpr std::uint32_t fonctions_une_a_une = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5);
constexpr std::uint32_t decoration_toutes = 1u << 0, decoration_minimise = 1u << 5;
constexpr std::uint32_t decorations_une_a_une = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6);

} // namespace

std::uint32_t atome(const char *nom)
{
    xcb_connection_t *c = connexion();
    return c ? atome(c, nom) : 0;
}

bool sur_x11()
{
    return connexion() != nullptr;
}

bool present()
{
    xcb_connection_t *c = connexion();
    if (!c)
        return false;
    // X lets a single client select substructure redirection on the root window, and a window
    // manager needs it to run. all_event_masks joins the masks of all clients, so another
    // program's selection shows here.
    xcb_get_window_attributes_reply_t *attributs =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, racine(c)), nullptr);
    const bool tenue = attributs && (attributs->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    std::free(attributs);
    return tenue;
}

void demande(const QWindow &fenetre, const char *nom, std::initializer_list<std::uint32_t> donnees)
{
    xcb_connection_t *c = connexion();
    const xcb_atom_t type = c ? atome(c, nom) : xcb_atom_t(XCB_ATOM_NONE);
    if (type == XCB_ATOM_NONE || fenetre_x11(fenetre) == XCB_WINDOW_NONE)
        return;
    // Zeroed, so that values the caller leaves out of `donnees` are sent as 0.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = fenetre_x11(fenetre);
    message.type = type;
    // data32 has room for five values: `donnees` must not hold more.
    std::copy(donnees.begin(), donnees.end(), message.data.data32);
    // Sent to the root, where the window manager listens through these masks; the window concerned
    // travels in message.window.
    xcb_send_event(c, 0, racine(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    // xcb keeps requests in a buffer: without the flush this one could wait there.
    xcb_flush(c);
}

void au_dessus_des_autres(const QWindow &fenetre, bool dessus)
{
    xcb_connection_t *c = connexion();
    if (!c)
        return;
    constexpr std::uint32_t par_l_application = 1;
    // The first value adds (1) or removes (0) both states in a single message.
    demande(fenetre, "_NET_WM_STATE",
            {dessus ? 1u : 0u, atome(c, "_NET_WM_STATE_ABOVE"), atome(c, "_NET_WM_STATE_STAYS_ON_TOP"),
             par_l_application});
}

QByteArray indications(const QWindow &fenetre)
{
    xcb_connection_t *c = connexion();
    if (!c || fenetre_x11(fenetre) == XCB_WINDOW_NONE)
        return {};
    const xcb_atom_t mwm = atome(c, "_MOTIF_WM_HINTS");
    // The length counts 32-bit units: 5 reads at most 20 bytes.
    xcb_get_property_reply_t *reponse =
        xcb_get_property_reply(c, xcb_get_property(c, 0, fenetre_x11(fenetre), mwm, mwm, 0, 5), nullptr);
    QByteArray valeur;
    // A window without the property answers with another type and format, which leaves `valeur`
    // empty.
    if (reponse && reponse->format == 32 && reponse->type == mwm)
        valeur = QByteArray(static_cast<const char *>(xcb_get_property_value(reponse)),
                            xcb_get_property_value_length(reponse));
    std::free(reponse);
    return valeur;
}

void remet_indications(const QWindow &fenetre, const QByteArray &valeur)
{
    xcb_connection_t *c = connexion();
    if (!c || fenetre_x11(fenetre) == XCB_WINDOW_NONE)
        return;
    const xcb_atom_t mwm = atome(c, "_MOTIF_WM_HINTS");
    // Empty stands for a property that was not there, so restoring it means deleting it.
    if (valeur.isEmpty())
        xcb_delete_property(c, fenetre_x11(fenetre), mwm);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, fenetre_x11(fenetre), mwm, mwm, 32,
                            std::uint32_t(valeur.size() / 4), valeur.constData());
    xcb_flush(c);
}

void interdit_minimise(const QWindow &fenetre)
{
    std::array<std::uint32_t, 5> champs{};
    const QByteArray avant = indications(fenetre);
    // Hints that are absent or shorter than five fields leave the remaining fields at zero.
    std::memcpy(champs.data(), avant.constData(), std::min<std::size_t>(avant.size(), sizeof champs));
    // "All" means every function (every decoration) whatever else is listed: it is spelt out
    // one by one, the minimise left out.
    if (!(champs[0] & indique_fonctions) || (champs[1] & fonction_toutes))
        champs[1] = fonctions_une_a_une;
    champs[1] &= ~fonction_minimise;
    if (!(champs[0] & indique_decorations) || (champs[2] & decoration_toutes))
        champs[2] = decorations_une_a_une;
    champs[2] &= ~decoration_minimise;
    // Both fields count only when their flags are set. A window without hints ends with flags 3,
    // functions 0x36 (0x3E less 0x08) and decorations 0x5E (0x7E less 0x20); a second call changes
    // nothing more.
    champs[0] |= indique_fonctions | indique_decorations;
    remet_indications(fenetre, QByteArray(reinterpret_cast<const char *>(champs.data()), sizeof champs));
}

} // namespace gestionnaire_fenetres
