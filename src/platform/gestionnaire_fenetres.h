#pragma once
// What the program asks of the X window manager, and whether one runs. Every function does
// nothing (or answers as if no window manager ran) off X, as on Qt's offscreen platform.

#include <QByteArray>
#include <cstdint>
#include <initializer_list>

class QWindow;

namespace gestionnaire_fenetres {

// Whether a window manager runs on the program's X display: a client holds the root window's
// SubstructureRedirect, which only a window manager may hold. Asked of the server at each
// call: a window manager may start or end while the program runs.
bool present();

// Whether the program runs on X at all.
bool sur_x11();

// The atom named `nom` on the program's display, 0 off X.
std::uint32_t atome(const char *nom);

// Sends the window manager the request `nom` (an EWMH or ICCCM client message, such as
// "_NET_WM_STATE") about `fenetre`, with `donnees`, as the root window's listeners take it.
void demande(const QWindow &fenetre, const char *nom, std::initializer_list<std::uint32_t> donnees);

// Takes the "above" layer away from `fenetre` (false) or gives it back (true), as Qt asks
// for it of a stay-on-top window; Qt's own idea of the window's flags is left as it is.
void au_dessus_des_autres(const QWindow &fenetre, bool dessus);

// The window's _MOTIF_WM_HINTS as stored (empty when it has none), to put back later with
// `remet_indications`.
QByteArray indications(const QWindow &fenetre);
void remet_indications(const QWindow &fenetre, const QByteArray &valeur);
// The window's _MOTIF_WM_HINTS without the minimise function and button, the rest as they were.
void interdit_minimise(const QWindow &fenetre);

} // namespace gestionnaire_fenetres
