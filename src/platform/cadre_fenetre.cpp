#include "cadre_fenetre.h"
#include "gestionnaire_fenetres.h"

#include "platform/ecran_programme.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

// A window manager frames a window a moment after it is shown and may move it once more
// then; what comes later is the user's doing.
constexpr qint64 delai_cadrage_ms = 1500;
// How long a window placed before it was framed waits for its frame. On a loaded machine the
// window manager may take seconds; without one the frame never comes, and the wait only costs
// a look every 50 ms.
constexpr int attente_cadre_ms = 10000;
const char *const propriete_montree = "carvolan_montree_a";
// Where a framed window was when it was hidden: its client area and its frame.
const char *const propriete_client_cache = "carvolan_client_cache";
const char *const propriete_cadre_cache = "carvolan_cadre_cache";

bool fenetre_gardee(const QWidget &w)
{
    if (!w.isWindow() || w.testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    switch (w.windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
        return false;
    default:
        break;
    }
    return !(w.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

QMargins marges_entre(const QRect &client, const QRect &cadre)
{
    return {client.left() - cadre.left(), client.top() - cadre.top(), cadre.right() - client.right(),
            cadre.bottom() - client.bottom()};
}

qint64 maintenant_ms()
{
    static QElapsedTimer depart = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return depart.elapsed();
}

} // namespace

QRect rentre_dans(QRect cadre, const QRect &zone)
{
    if (zone.isEmpty())
        return cadre;
    cadre.setWidth(std::min(cadre.width(), zone.width()));
    cadre.setHeight(std::min(cadre.height(), zone.height()));
    cadre.moveLeft(std::clamp(cadre.left(), zone.left(), zone.right() + 1 - cadre.width()));
    cadre.moveTop(std::clamp(cadre.top(), zone.top(), zone.bottom() + 1 - cadre.height()));
    return cadre;
}

QRect zone_ecran(const QWidget &fenetre)
{
    const QScreen *ecran = fenetre.screen();
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    return ecran ? ecran->availableGeometry() : QRect();
}

QMargins marges_cadre(const QWidget &fenetre)
{
    // Without a window manager nothing frames a window on X. The margins this Qt reports then
    // come only from its idea of a window's size lagging the server's (a ConfigureNotify late
    // on a loaded machine): taken for a frame, they would misplace the window, and every
    // window placed after it.
    if (gestionnaire_fenetres::sur_x11() && !gestionnaire_fenetres::present())
        return {};
    // The last frame a window manager was seen to draw round a window that was neither
    // maximised nor frameless.
    static QMargins derniere_vue;
    const QMargins propres = marges_entre(fenetre.geometry(), fenetre.frameGeometry());
    if (!propres.isNull() || (fenetre.windowFlags() & Qt::FramelessWindowHint)) {
        if (!propres.isNull() && !(fenetre.windowState() & Qt::WindowMaximized))
            derniere_vue = propres;
        return propres;
    }
    if (!derniere_vue.isNull())
        return derniere_vue;
    // Not framed yet: a framed window of the program tells what the frame will be. A maximised
    // one may have lost its side borders, so it serves only when no other does.
    QMargins maximisee;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w == &fenetre || !w->isVisible() || (w->windowFlags() & Qt::FramelessWindowHint)
            || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        const QMargins m = marges_entre(w->geometry(), w->frameGeometry());
        if (m.isNull())
            continue;
        if (!(w->windowState() & Qt::WindowMaximized))
            return m;
        if (maximisee.isNull())
            maximisee = m;
    }
    return maximisee;
}

QRect cadre_de(const QWidget &fenetre)
{
    return fenetre.geometry().marginsAdded(marges_cadre(fenetre));
}

namespace {

// Placed before the window manager framed it, a window may have been given a guess of its
// frame; placed while the window manager still frames it as it was (just restored from
// maximised, say), it was given that frame's margins. Once the frame it really has is seen,
// it is put where it was meant to be, and watched until it stays there. The framing sends the
// window no event of its own when the client area stays in place, so it is looked at a few
// times a second, for a moment at most.
class recadreur : public QObject
{
public:
    recadreur(QWidget &fenetre, const QRect &cadre, std::function<void()> replace)
        : QObject(&fenetre), fenetre_(fenetre), cadre_(cadre), replace_(std::move(replace))
    {
        setObjectName(QStringLiteral("recadreur"));
        auto *sonde = new QTimer(this);
        sonde->setInterval(50);
        connect(sonde, &QTimer::timeout, this, &recadreur::regarde);
        sonde->start();
        QTimer::singleShot(attente_cadre_ms, this, &recadreur::termine);
    }

    // A newer placing replaces this one.
    void abandonne()
    {
        abandonne_ = true;
        deleteLater();
    }

private:
    // Where it was meant to be for a few looks in a row, or no longer watched.
    void termine()
    {
        fenetre_.setProperty(propriete_corrections, QVariant());
        abandonne();
    }

    void regarde()
    {
        if (abandonne_ || !fenetre_.isVisible()
            || (fenetre_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        if (marges_entre(fenetre_.geometry(), fenetre_.frameGeometry()).isNull())
            return; // not framed yet
        if (fenetre_.frameGeometry() == cadre_) {
            if (++vues_en_place_ >= 4)
                termine();
            return;
        }
        vues_en_place_ = 0;
        // A window manager that puts the frame elsewhere whatever is asked wins in the end.
        const int faites = fenetre_.property(propriete_corrections).toInt();
        if (faites >= corrections_au_plus) {
            termine();
            return;
        }
        fenetre_.setProperty(propriete_corrections, faites + 1);
        abandonne();
        if (replace_)
            replace_();
        else
            place_cadre(fenetre_, cadre_);
    }

    static constexpr int corrections_au_plus = 5;
    static constexpr const char *propriete_corrections = "carvolan_corrections_cadre";

    QWidget &fenetre_;
    QRect cadre_;
    std::function<void()> replace_;
    int vues_en_place_ = 0;
    bool abandonne_ = false;
};

} // namespace

namespace {

// The available area of the screen that holds the most of `cadre`: a window is placed on the
// screen it is asked on, not kept on the one it is leaving. Outside every screen, that of the
// screen `fenetre` is on.
QRect zone_pour(const QRect &cadre, const QWidget &fenetre)
{
    const QScreen *choisi = nullptr;
    qint64 aire_choisie = 0;
    for (const QScreen *ecran : QGuiApplication::screens()) {
        const QRect commun = ecran->geometry().intersected(cadre);
        const qint64 aire = qint64(commun.width()) * commun.height();
        if (aire > aire_choisie) {
            aire_choisie = aire;
            choisi = ecran;
        }
    }
    return choisi ? choisi->availableGeometry() : zone_ecran(fenetre);
}

} // namespace

void place_cadre(QWidget &fenetre, const QRect &cadre, std::function<void()> une_fois_cadree)
{
    const QRect dedans = rentre_dans(cadre, zone_pour(cadre, fenetre));
    fenetre.setGeometry(dedans.marginsRemoved(marges_cadre(fenetre)));
    for (QObject *enfant : fenetre.findChildren<QObject *>(QStringLiteral("recadreur"), Qt::FindDirectChildrenOnly))
        if (auto *ancien = dynamic_cast<recadreur *>(enfant))
            ancien->abandonne();
    if (!(fenetre.windowFlags() & Qt::FramelessWindowHint))
        new recadreur(fenetre, dedans, std::move(une_fois_cadree));
}

int largeur_titre(const QWidget &dialogue)
{
    // The title bar's font is the window manager's: a bold one about the program's size, which
    // may run a sixth wider than the program's bold font; and room for the window menu, the
    // minimise, maximise and close buttons a window manager may draw, and the margins.
    QFont police = QApplication::font();
    police.setBold(true);
    constexpr int boutons_et_marges = 90;
    return QFontMetrics(police).horizontalAdvance(dialogue.windowTitle()) * 7 / 6 + boutons_et_marges;
}

namespace {

// Moves a window whose frame runs off the available area of the screen that holds most of it
// back inside it, shrinking it only when it cannot fit.
void rentre(QWidget &fenetre)
{
    if (!fenetre.isVisible() || !fenetre_gardee(fenetre))
        return;
    const QMargins marges = marges_cadre(fenetre);
    const QRect cadre = fenetre.geometry().marginsAdded(marges);
    const QRect zone = zone_pour(cadre, fenetre);
    if (zone.isEmpty() || zone.contains(cadre))
        return;
    const QRect dedans = rentre_dans(cadre, zone);
    if (dedans.size() == cadre.size())
        fenetre.move(fenetre.pos() + (dedans.topLeft() - cadre.topLeft()));
    else
        fenetre.setGeometry(dedans.marginsRemoved(marges));
}

// A dialog made wide enough for its whole title. Also a dialog of fixed size: its controls
// keep their places, the room added is on their right.
void elargit_pour_titre(QWidget &fenetre)
{
    if (!fenetre.isWindow() || !qobject_cast<QDialog *>(&fenetre))
        return;
    const int voulue = std::min(largeur_titre(fenetre), zone_ecran(fenetre).width());
    if (fenetre.width() < voulue) {
        fenetre.setMaximumWidth(std::max(voulue, fenetre.maximumWidth()));
        fenetre.setMinimumWidth(voulue);
        fenetre.resize(voulue, fenetre.height());
    }
}

// A framed window hidden and shown again is given back to X with its client area's place
// where this Qt asks for its frame's place: the window manager puts its frame there, and the
// window comes back lower by its title bar at each showing (a dialog kept from one opening to
// the next), or where the window manager puts new windows. Shown again where it was hidden,
// the window is placed by the frame it had, and watched until the window manager leaves it there.
void retient_cadre(QWidget &fenetre)
{
    if (!fenetre.isWindow() || !fenetre_gardee(fenetre) || fenetre.windowState() != Qt::WindowNoState
        || marges_entre(fenetre.geometry(), fenetre.frameGeometry()).isNull())
        return;
    fenetre.setProperty(propriete_client_cache, fenetre.geometry().topLeft());
    fenetre.setProperty(propriete_cadre_cache, fenetre.frameGeometry().topLeft());
}

void remet_cadre(QWidget &fenetre)
{
    const QVariant client = fenetre.property(propriete_client_cache);
    const QVariant cadre = fenetre.property(propriete_cadre_cache);
    fenetre.setProperty(propriete_client_cache, QVariant());
    fenetre.setProperty(propriete_cadre_cache, QVariant());
    // Moved by the program while hidden, it goes where it was moved.
    if (client.isValid() && cadre.isValid() && fenetre.geometry().topLeft() == client.toPoint())
        place_cadre(fenetre, QRect(cadre.toPoint(), fenetre.geometry().marginsAdded(marges_cadre(fenetre)).size()));
}

// A window the program never placed opens where Qt puts such windows: on the screen at the
// desktop's corner, centred. It opens centred on the program's screen instead, as it would on
// a desktop whose corner is that screen's.
void amene_sur_ecran_programme(QWidget &fenetre)
{
    if (fenetre.testAttribute(Qt::WA_Moved) || !fenetre_gardee(fenetre) || fenetre.property(propriete_montree).isValid())
        return;
    const QRect zone = zone_ecran_programme();
    if (zone.isEmpty() || geometrie_ecran_programme().contains(fenetre.geometry().center()))
        return;
    fenetre.move(zone.center() - QPoint(fenetre.width() / 2, fenetre.height() / 2));
}

} // namespace

garde_dans_ecran::garde_dans_ecran()
{
    qApp->installEventFilter(this);
}

garde_dans_ecran::~garde_dans_ecran()
{
    if (qApp)
        qApp->removeEventFilter(this);
}


bool garde_dans_ecran::eventFilter(QObject *objet, QEvent *evenement)
{
    const QEvent::Type type = evenement->type();
    // A dialog that names itself as it shows (the layer dialog, by its map) is widened again.
    // Not before it first shows: a window resized before then keeps that size instead of its
    // layout's, and a dialog titled in its constructor would open as narrow as its title,
    // its controls cut.
    if (type == QEvent::WindowTitleChange && objet->isWidgetType() && static_cast<QWidget *>(objet)->isVisible())
        elargit_pour_titre(*static_cast<QWidget *>(objet));
    if (type == QEvent::Hide && objet->isWidgetType())
        retient_cadre(*static_cast<QWidget *>(objet));
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && objet->isWidgetType()) {
        auto *fenetre = static_cast<QWidget *>(objet);
        if (fenetre->isWindow()) {
            if (type == QEvent::Show) {
                amene_sur_ecran_programme(*fenetre);
                fenetre->setProperty(propriete_montree, maintenant_ms());
                remet_cadre(*fenetre);
                elargit_pour_titre(*fenetre);
            }
            const QVariant montree = fenetre->property(propriete_montree);
            if (montree.isValid() && maintenant_ms() - montree.toLongLong() <= delai_cadrage_ms) {
                // After the window's own handlers, which may still place it.
                QTimer::singleShot(0, fenetre, [f = QPointer<QWidget>(fenetre)] {
                    if (f)
                        rentre(*f);
                });
            }
        }
    }
    return QObject::eventFilter(objet, evenement);
}
