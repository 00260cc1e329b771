/*
 * Gives window tests an X display of their own and observes it from outside Qt. demarre must run
 * before the application object exists, because it sets the display, the platform plugin and the
 * user folders in the process's environment, which the launched programs inherit; the destructor
 * stops those programs. The functions after it find a window by its X identifier, ask xprop,
 * xwininfo, xdotool or xcb about it, and send clicks and keys. The final checks combine that
 * stacking order with Qt's geometry to find hidden windows, cut texts and covered buttons.
 */
#include "ecran_x11.h"
#include "dossiers_utilisateur.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <clocale>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Output of a command run to its end, without Qt's event loop (the display starts before the
// application exists).
std::string sortie(const std::string &commande)
{
    std::string texte;
    // A command that fails or prints nothing gives an empty string; its exit status is dropped, so
    // callers judge by the text alone.
    if (FILE *tube = popen(commande.c_str(), "r")) {
        char tampon[4096];
        std::size_t lu = 0;
        while ((lu = std::fread(tampon, 1, sizeof tampon, tube)) > 0)
            texte.append(tampon, lu);
        // Waits for the shell to end, so no zombie process is left behind.
        pclose(tube);
    }
    return texte;
}

// Starts a program found through PATH and returns at once with its process id, or -1 when fork
// fails. garde_fd is the one descriptor above the standard three that the program may inherit.
pid_t lance(const std::vector<std::string> &arguments, int garde_fd = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    std::vector<char *> argv;
    // execvp wants non-const pointers; they point into the strings of arguments, which stay alive
    // until the program replaces this process.
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    // execvp finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    // The child's output would mix with the tests' report.
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    // Without this the program would inherit the tests' open descriptors and could hold a pipe
    // open long after the parent closed its end.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != garde_fd)
            close(fd);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and the stdio buffers copied
    // from the parent, which must not run or be written twice; 127 is the shell's code for a
    // command not found.
    _exit(127);
}

void arrete(pid_t &pid)
{
    // To kill, 0 means the whole process group and -1 every process it may signal, so a program
    // that never started must stop here.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int etat = 0;
    // Blocks until the program has really ended and reaps it; the zero stored next makes a second
    // call harmless.
    waitpid(pid, &etat, 0);
    pid = 0;
}

// Every hexadecimal number of the text, in order: "0x1a00007, 0x1c00003" gives two identifiers.
// Text without one, such as xprop's "not found", gives an empty list.
std::vector<unsigned long> identifiants(const QString &texte)
{
    std::vector<unsigned long> ids;
    static const QRegularExpression hexa(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch &m : hexa.globalMatch(texte))
        ids.push_back(m.captured().toULong(nullptr, 16));
    return ids;
}

// The X window of `fenetre` as it is now: Qt may make a new one behind a widget (a change of
// stay-on-top state), which QWidget::winId() does not follow.
unsigned long id_x11(const QWidget &fenetre)
{
    const QWindow *natif = fenetre.windowHandle();
    return static_cast<unsigned long>(natif ? natif->winId() : fenetre.winId());
}

// The window's object name, else its class: what a failure names.
std::string nom_fenetre(const QWidget &fenetre)
{
    return fenetre.objectName().isEmpty() ? std::string(fenetre.metaObject()->className())
                                          : fenetre.objectName().toStdString();
}

// The screen's size, "<width>x<height>", from CARVOLAN_ECRAN (the table of runs of each window
// test, tests/CMakeLists.txt), else the office's 1280 x 1024.
std::string taille_ecran()
{
    // Three or four digits on each side are accepted: "1920x1080" is used, while an unset variable
    // or "1920x1080x24" falls back to the default.
    const QByteArray taille = qgetenv("CARVOLAN_ECRAN");
    static const QRegularExpression forme(QStringLiteral("^[0-9]{3,4}x[0-9]{3,4}$"));
    return forme.match(QString::fromLatin1(taille)).hasMatch() ? taille.toStdString() : std::string("1280x1024");
}

} // namespace

// Returns true once the display answers and, if gestionnaire is set, once the window manager runs
// too. On false, erreur_ says which step failed, and whatever was already started lives until the
// destructor.
bool ecran_x11::demarre(bool gestionnaire)
{
    gestionnaire_ = gestionnaire;
    if (!dossiers_.isValid()) {
        erreur_ = QStringLiteral("dossier temporaire");
        return false;
    }
    // Set before anything is launched, since a child takes its environment at the fork.
    for (const auto &[nom, chemin] : dossiers_utilisateur(dossiers_.path()))
        setenv(nom, chemin.toLocal8Bit().constData(), 1);
    int tube[2];
    if (pipe(tube) != 0) {
        erreur_ = QStringLiteral("pipe");
        return false;
    }
    // Xvfb picks a free display itself and writes its number on the pipe.
    xvfb_ = lance({"Xvfb", "-displayfd", std::to_string(tube[1]), "-screen", "0", taille_ecran() + "x24", "-nolisten",
                   "tcp", "-noreset"},
                  tube[1]);
    // Only the server may hold the writing end now. If this copy stayed open, the read below would
    // never see the end of the pipe when the server dies, and would wait for ever.
    close(tube[1]);
    std::string numero;
    char c = 0;
    // Reads one byte at a time up to the newline: "99" then a newline gives display ":99". The
    // read blocks until the server is ready or gone.
    while (read(tube[0], &c, 1) == 1 && c != '\n')
        numero += c;
    close(tube[0]);
    // An Xvfb that is not installed still has a process id, as fork succeeded; it shows as an
    // empty number, because the failed child closes the pipe.
    if (xvfb_ <= 0 || numero.empty()) {
        erreur_ = QStringLiteral("Xvfb ne démarre pas");
        return false;
    }
    setenv("DISPLAY", (":" + numero).c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (!gestionnaire)
        return true;
    openbox_ = lance({"openbox", "--sm-disable"});
    // Openbox announces itself by a property on the root window. It is looked for up to 100 times,
    // 0.1 s apart, so a failure takes at least ten seconds.
    for (int essai = 0; essai < 100; ++essai) {
        if (sortie("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos)
            return true;
        usleep(100000);
    }
    erreur_ = QStringLiteral("openbox ne démarre pas");
    return false;
}

ecran_x11::~ecran_x11()
{
    // The window manager is a client of the server, so it goes first.
    arrete(openbox_);
    arrete(xvfb_);
}

// The top-level windows from bottom to top, whichever way they are found. A window manager puts
// clients inside its own frames, so the root's children are then not the windows Qt knows, and the
// manager's own list is read instead.
std::vector<unsigned long> pile_x11(bool gestionnaire)
{
    if (gestionnaire)
        return identifiants(QString::fromStdString(sortie("xprop -root -notype _NET_CLIENT_LIST_STACKING 2>/dev/null"))
                                .section(QLatin1Char('#'), 1));
    // xwininfo lists the root's children top first.
    const QString arbre = QString::fromStdString(sortie("xwininfo -root -children 2>/dev/null"));
    std::vector<unsigned long> ids;
    for (const QString &ligne : arbre.split(QLatin1Char('\n'))) {
        const QString l = ligne.trimmed();
        // Lines that describe a child start with its identifier; the heading lines do not.
        // Inserting at the front turns the top-first listing into bottom-first.
        if (l.startsWith(QLatin1String("0x")))
            ids.insert(ids.begin(), l.section(QLatin1Char(' '), 0, 0).toULong(nullptr, 16));
    }
    return ids;
}

// Position from the bottom, 0 being the lowest window, or -1 when the window is not in the stack.
// A greater rank is nearer the user.
int rang_x11(const std::vector<unsigned long> &pile, unsigned long id)
{
    for (std::size_t i = 0; i < pile.size(); ++i)
        if (pile[i] == id)
            return int(i);
    return -1;
}

int rang_x11(const std::vector<unsigned long> &pile, const QWidget &fenetre)
{
    return rang_x11(pile, id_x11(fenetre));
}

// The X window this one is declared transient for, or 0 when it declares none.
unsigned long proprietaire_x11(const QWidget &fenetre)
{
    const std::string commande = "xprop -id " + std::to_string(id_x11(fenetre)) + " WM_TRANSIENT_FOR 2>/dev/null";
    const std::vector<unsigned long> ids = identifiants(QString::fromStdString(sortie(commande)));
    return ids.empty() ? 0 : ids.front();
}

namespace {

// Whether the _MOTIF_WM_HINTS of `fenetre` leave the window manager the function `bit`.
bool fonction_mwm_x11(const QWidget &fenetre, unsigned long bit)
{
    const std::string commande = "xprop -id " + std::to_string(id_x11(fenetre)) + " _MOTIF_WM_HINTS 2>/dev/null";
    const std::vector<unsigned long> champs = identifiants(QString::fromStdString(sortie(commande)));
    constexpr unsigned long indique_fonctions = 1, toutes = 1;
    // The first field tells which of the others count, the second holds the functions. A window
    // without the property, or one that leaves its functions unstated, restricts nothing.
    if (champs.size() < 2 || !(champs[0] & indique_fonctions))
        return true;
    // With fields 0x3 and 0x2c, the second is 32 + 8 + 4: bit 8 is there, so the window can be
    // minimised, and bit 16 is not, so it cannot be maximised.
    return (champs[1] & toutes) || (champs[1] & bit);
}

} // namespace

bool minimisable_x11(const QWidget &fenetre)
{
    return fonction_mwm_x11(fenetre, 8);
}

bool agrandissable_x11(const QWidget &fenetre)
{
    return fonction_mwm_x11(fenetre, 16);
}

namespace {

// xdotool's arguments that move the mouse to `ecran` and wait until it is there. Its wait is
// for a move: a pointer already there would hold it for seconds, so it starts a pixel aside.
QStringList va_au_point(QPoint ecran)
{
    // For the point (100, 50) the mouse goes to (101, 50), then to (100, 50) with the wait.
    return {QStringLiteral("mousemove"),        QString::number(ecran.x() + 1), QString::number(ecran.y()),
            QStringLiteral("mousemove"),        QStringLiteral("--sync"),       QString::number(ecran.x()),
            QString::number(ecran.y())};
}

} // namespace

void clic_x11(QPoint ecran)
{
    // The move and the click share one xdotool run, so the click falls where the wait ended. The
    // call blocks without running Qt's events: the application sees the click only once the caller
    // lets its event loop turn.
    QProcess::execute(QStringLiteral("xdotool"), va_au_point(ecran) << QStringLiteral("click") << QStringLiteral("1"));
}

void active_x11(const QWidget &fenetre)
{
    // The --sync option holds the call until the window is active; it relies on a window manager
    // to do the activation.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(id_x11(fenetre))});
}

void touche_x11(const char *touche)
{
    // No window is named, so the key goes to whichever one has the keyboard focus.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(touche)});
}

unsigned long fenetre_de_classe_x11(const QString &classe)
{
    QProcess xdotool;
    // The anchors ask for the whole class name, since xdotool reads it as a regular expression:
    // without them "menu" would also find "submenu".
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--classname"), u'^' + classe + u'$'});
    xdotool.waitForFinished();
    // Only the first window found counts; with none the empty text reads as 0.
    return QString::fromLatin1(xdotool.readAllStandardOutput()).section(u'\n', 0, 0).toULong();
}

namespace {

// Whether `haut` is `fenetre` or one of the windows holding it.
bool tient_x11(xcb_connection_t *connexion, unsigned long haut, unsigned long fenetre)
{
    for (xcb_window_t w = xcb_window_t(fenetre); w != XCB_WINDOW_NONE;) {
        if (w == haut)
            return true;
        xcb_query_tree_reply_t *arbre = xcb_query_tree_reply(connexion, xcb_query_tree(connexion, w), nullptr);
        // The climb ends below the root, which holds every window and would make any two look
        // related. A missing reply, as for a window just destroyed, ends it too.
        w = arbre && arbre->parent != arbre->root ? arbre->parent : xcb_window_t(XCB_WINDOW_NONE);
        // xcb hands over replies allocated with malloc, one for each step of the climb.
        std::free(arbre);
    }
    return false;
}

} // namespace

// Both directions are tried, because a tool may name the manager's frame where Qt names the client
// inside it, or the reverse. False when the application has no X11 connection.
bool meme_fenetre_x11(unsigned long a, unsigned long b)
{
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && (tient_x11(x11->connection(), a, b) || tient_x11(x11->connection(), b, a));
}

// Sends the window a notice that it has the size taille, at the position Qt now has for it. The
// server's window is not resized: only the application is told so, as by a notice that arrives
// late.
void configuration_tardive_x11(const QWidget &fenetre, QSize taille)
{
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->connection());
    xcb_configure_notify_event_t configuration{};
    configuration.response_type = XCB_CONFIGURE_NOTIFY;
    configuration.event = configuration.window = xcb_window_t(id_x11(fenetre));
    configuration.x = std::int16_t(fenetre.geometry().x());
    configuration.y = std::int16_t(fenetre.geometry().y());
    configuration.width = std::uint16_t(taille.width());
    configuration.height = std::uint16_t(taille.height());
    xcb_send_event(x11->connection(), 0, configuration.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&configuration));
    // xcb keeps requests in a buffer; without the flush the event could stay there while the test
    // waits for its effect.
    xcb_flush(x11->connection());
}

unsigned long fenetre_au_point_x11(QPoint ecran)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), va_au_point(ecran) << QStringLiteral("getmouselocation"));
    xdotool.waitForFinished();
    static const QRegularExpression fenetre(QStringLiteral("window:([0-9]+)"));
    // xdotool prints this identifier in decimal, unlike xprop. No match gives an empty capture,
    // hence 0.
    return fenetre.match(QString::fromLatin1(xdotool.readAllStandardOutput())).captured(1).toULong();
}

void laisse_passer(int ms)
{
    // Runs the event loop while it waits, so that paints, timers and X events are handled; a plain
    // sleep would freeze the windows.
    QTest::qWait(ms);
}

QStringList atomes_x11(const QWidget &fenetre, const char *propriete)
{
    const std::string commande =
        "xprop -id " + std::to_string(id_x11(fenetre)) + " " + propriete + " 2>/dev/null";
    static const QRegularExpression nom(QStringLiteral("\\b_[A-Z][A-Z_]+\\b"));
    // What precedes the equals sign is the property's own name, which looks like an atom and would
    // be counted. "_NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE" gives the one atom on the right; a
    // property that is not set has no equals sign and gives an empty list.
    const QString texte = QString::fromStdString(sortie(commande)).section(u'=', 1);
    QStringList atomes;
    for (const QRegularExpressionMatch &m : nom.globalMatch(texte))
        atomes << m.captured();
    return atomes;
}

// Handles events between tries and returns true as soon as the condition holds, false once ms
// milliseconds have gone.
bool attend_que(const std::function<bool()> &condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}

void ferme_modale(QWidget &modale)
{
    // Rejecting makes a dialog's exec return as a cancel does.
    if (auto *dialogue = qobject_cast<QDialog *>(&modale))
        dialogue->reject();
    else
        modale.close();
}

// To be called before the code that opens the modal window: that call blocks, and the timer set
// here fires inside the window's own event loop. The two functions are copied, but whatever they
// refer to must live until the probe is done.
void pendant_la_fenetre_modale(const std::function<bool(QWidget *)> &pret,
                               const std::function<void(QWidget *)> &regarde, int attente_ms)
{
    auto *sonde = new QTimer;
    sonde->setInterval(50);
    QObject::connect(sonde, &QTimer::timeout, [sonde, pret, regarde, attente_ms, essais = 0]() mutable {
        QWidget *modale = QApplication::activeModalWidget();
        // Shown, and on the screen: a window that draws much as it shows is mapped late.
        if (!modale || !modale->isVisible() || !modale->windowHandle() || !modale->windowHandle()->isExposed()
            || !pret(modale)) {
            // After some 200 tries at 50 ms, about ten seconds, the probe removes itself without
            // having called regarde.
            if (++essais > 200)
                sonde->deleteLater();
            return;
        }
        // Stopped first, because the pause and regarde may both run events, and another tick would
        // then enter this code again.
        sonde->stop();
        laisse_passer(attente_ms);
        // regarde may itself close and destroy the window; the guarded pointer turns null then,
        // where a plain one would dangle.
        const QPointer<QWidget> gardee(modale);
        regarde(modale);
        // A window still open would keep the blocked call from returning, and the test with it.
        if (gardee && gardee->isVisible())
            ferme_modale(*gardee);
        // The timer is still emitting its signal here, so it is deleted later from the event loop.
        sonde->deleteLater();
    });
    sonde->start();
}

::testing::AssertionResult au_dessus(bool gestionnaire, const QWidget &fenetre,
                                     const std::vector<const QWidget *> &dessous)
{
    // One reading of the stack serves all the comparisons, so they agree with each other. A window
    // of dessous absent from the stack ranks -1 and counts as below, whereas fenetre itself must
    // be present.
    const std::vector<unsigned long> pile = pile_x11(gestionnaire);
    const int r = rang_x11(pile, fenetre);
    for (const QWidget *autre : dessous)
        if (r < 0 || r <= rang_x11(pile, *autre))
            return ::testing::AssertionFailure() << nom_fenetre(fenetre) << " sous " << nom_fenetre(*autre);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult au_dessus(bool gestionnaire, const QWidget &fenetre,
                                     std::initializer_list<const QWidget *> dessous)
{
    return au_dessus(gestionnaire, fenetre, std::vector<const QWidget *>(dessous));
}

namespace {

std::string rectangle(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height());
}

} // namespace

::testing::AssertionResult boutons_atteignables(const QWidget &fenetre)
{
    // The available area leaves out what panels reserve on the screen.
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect cadre = fenetre.frameGeometry();
    // The frame and the client area as Qt has them, and the screen: what tells a frame guessed
    // wrong from a window placed wrong.
    const std::string ou = " (cadre " + rectangle(cadre) + ", client " + rectangle(fenetre.geometry()) + ", écran "
                           + rectangle(ecran) + ")";
    if (!ecran.contains(cadre))
        return ::testing::AssertionFailure() << nom_fenetre(fenetre) << " hors de l'écran" << ou;
    for (const QAbstractButton *bouton : fenetre.findChildren<QAbstractButton *>()) {
        // findChildren also goes into dialogs owned by this window; their buttons belong to
        // another window and are left out, like the hidden ones.
        if (!bouton->isVisible() || bouton->window() != &fenetre)
            continue;
        const QRect entier(bouton->mapToGlobal(QPoint(0, 0)), bouton->size());
        // What must be whole: the button, or the scroll area that brings it into view.
        QRect cible = entier;
        // Each parent clips this rectangle, and what is left is compared with cible at the end: a
        // button 80 wide placed at x = 50 in a parent 100 wide keeps 50, so it is cut.
        QRect vu = entier;
        for (const QWidget *parent = bouton->parentWidget(); parent; parent = parent->parentWidget()) {
            if (parent->isWindow()) {
                // The window is the last thing that clips. Going on would reach its owner, outside
                // which a dialog may well lie.
                vu &= QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
                break;
            }
            const auto *defilement = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
            if (defilement && defilement->viewport() == parent) {
                // Both rectangles start again from the scroll area, as a button scrolled out of
                // view is still reachable. The climb then resumes above the area, and with nested
                // areas the outermost one is judged.
                cible = vu = QRect(defilement->mapToGlobal(QPoint(0, 0)), defilement->size());
                parent = defilement;
                continue;
            }
            vu &= QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        }
        if (vu != cible || !ecran.contains(cible))
            return ::testing::AssertionFailure()
                   << nom_fenetre(fenetre) << " : bouton « " << bouton->text().remove(u'&').toStdString()
                   << " » coupé (" << rectangle(entier) << ", visible " << vu.width() << "x" << vu.height() << ")"
                   << ou;
        // A button in view takes the mouse at its middle, where no other widget of the window
        // lies over it.
        const QWidget *sous_la_souris = fenetre.childAt(fenetre.mapFromGlobal(entier.center()));
        // Skipped for a button inside a scroll area, whose middle may be out of view. Finding a
        // child of the button itself is no obstacle.
        if (cible == entier && sous_la_souris && sous_la_souris != bouton && !bouton->isAncestorOf(sous_la_souris))
            return ::testing::AssertionFailure()
                   << nom_fenetre(fenetre) << " : bouton « "
                   << (bouton->text().isEmpty() ? bouton->objectName() : bouton->text().remove(u'&')).toStdString()
                   << " » couvert par " << nom_fenetre(*sous_la_souris);
    }
    return ::testing::AssertionSuccess();
}

namespace {

// The width a widget needs to show its whole text on one line, 0 when it does not show one
// that way (no text, words wrapped, rich text, a picture).
int largeur_du_texte(const QWidget &w)
{
    const auto largeur_lignes = [&w](QString texte) {
        int plus_longue = 0;
        // The text may hold several lines; the widest sets the width needed.
        for (const QString &ligne : texte.split(u'\n'))
            plus_longue = std::max(plus_longue, w.fontMetrics().horizontalAdvance(ligne));
        return plus_longue;
    };
    if (const auto *etiquette = qobject_cast<const QLabel *>(&w)) {
        const QString texte = etiquette->text();
        // For these labels a single-line measure means nothing, and 0 makes the caller let them
        // pass.
        if (texte.isEmpty() || etiquette->wordWrap() || etiquette->textFormat() == Qt::RichText
            || (etiquette->textFormat() == Qt::AutoText && Qt::mightBeRichText(texte)))
            return 0;
        // Qt uses a negative indent for "not set". A text of 100 with a frame of 1, a margin of 2
        // and an indent of -1 needs 100 + 2 + 4 + 0 = 106.
        const int retrait = std::max(0, etiquette->indent());
        return largeur_lignes(texte) + 2 * etiquette->frameWidth() + 2 * etiquette->margin() + retrait;
    }
    // The size hint already counts the box or the circle beside the text.
    if (qobject_cast<const QCheckBox *>(&w) || qobject_cast<const QRadioButton *>(&w))
        return static_cast<const QAbstractButton &>(w).text().isEmpty() ? 0 : w.sizeHint().width();
    if (const auto *bouton = qobject_cast<const QPushButton *>(&w)) {
        if (bouton->text().isEmpty())
            return 0;
        // A picture takes its width plus a gap of 4: 20 for an icon 16 wide.
        const int icone = bouton->icon().isNull() ? 0 : bouton->iconSize().width() + 4;
        // The margins Qt's styles draw round a button's label (QCommonStyle's CT_PushButton).
        return largeur_lignes(bouton->text().remove(u'&')) + icone
               + w.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &w)
               + 2 * w.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &w);
    }
    return 0;
}

// What shows of `w` on the screen inside its parents.
QRect partie_visible(const QWidget &w)
{
    // A widget scrolled wholly out of its parents ends as a null rectangle, which intersects
    // nothing.
    QRect vu(w.mapToGlobal(QPoint(0, 0)), w.size());
    for (const QWidget *parent = w.parentWidget(); parent; parent = parent->parentWidget())
        vu &= QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    return vu;
}

// The ends of a framed window's title bar, where a window manager draws its buttons (the
// window menu on the left, minimise, maximise and close on the right); none when unframed.
std::vector<QRect> boutons_de_titre(const QWidget &fenetre)
{
    const QRect cadre = fenetre.frameGeometry();
    // The bar lies between the top of the frame and the top of the client area: 100 and 124 give a
    // height of 24. Without a frame the two tops are equal and the height is 0.
    const QRect barre(cadre.left(), cadre.top(), cadre.width(), fenetre.geometry().top() - cadre.top());
    if (barre.height() <= 0)
        return {};
    constexpr int bout = 80;
    // QRect's right() is the last pixel inside, hence the + 1: a frame at 100, 400 wide, has
    // right() at 499, and its right end starts at 500 - 80 = 420.
    return {QRect(barre.topLeft(), QSize(bout, barre.height())),
            QRect(QPoint(barre.right() + 1 - bout, barre.top()), QSize(bout, barre.height()))};
}

} // namespace

::testing::AssertionResult textes_entiers(const QWidget &fenetre)
{
    for (const QWidget *w : fenetre.findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != &fenetre)
            continue;
        const int voulue = largeur_du_texte(*w);
        // A width of 0, for a widget that is not measured, can never exceed the real one.
        if (voulue > w->width()) {
            // The cast to a button holds because largeur_du_texte returns more than 0 only for
            // labels and buttons; a new kind of widget there needs a case here.
            const QString texte = qobject_cast<const QLabel *>(w) ? static_cast<const QLabel *>(w)->text()
                                                                   : static_cast<const QAbstractButton *>(w)->text();
            return ::testing::AssertionFailure() << nom_fenetre(fenetre) << " : texte « " << texte.toStdString()
                                                 << " » coupé (" << w->width() << " px pour " << voulue << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult aucun_bouton_couvert(bool gestionnaire)
{
    const std::vector<unsigned long> pile = pile_x11(gestionnaire);
    std::vector<const QWidget *> fenetres;
    // Keeps the visible windows that the X stack knows. Menus and tooltips are left out, as
    // covering what lies under them is normal.
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && rang_x11(pile, *w) >= 0 && w->windowType() != Qt::Popup
            && w->windowType() != Qt::ToolTip)
            fenetres.push_back(w);
    for (const QWidget *dessus : fenetres) {
        // A modal window keeps the user from the others anyway, so what it covers does not count.
        // It still takes its turn as the window beneath.
        if (dessus->isModal())
            continue;
        const QRect cadre = dessus->frameGeometry();
        for (const QWidget *dessous : fenetres) {
            // Only pairs where dessus is really the higher one are compared, so each pair is
            // judged once.
            if (dessous == dessus || rang_x11(pile, *dessous) > rang_x11(pile, *dessus))
                continue;
            std::vector<std::pair<std::string, QRect>> boutons;
            for (const QRect &bout : boutons_de_titre(*dessous))
                boutons.emplace_back("barre de titre", bout);
            for (const QAbstractButton *b : dessous->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->window() == dessous)
                    boutons.emplace_back((b->text().isEmpty() ? b->objectName() : b->text().remove(u'&')).toStdString(),
                                         partie_visible(*b));
            // Touching is enough: one shared pixel between the upper frame, title bar included,
            // and a button's visible part fails the check.
            for (const auto &[nom, zone] : boutons)
                if (cadre.intersects(zone))
                    return ::testing::AssertionFailure()
                           << nom_fenetre(*dessus) << " (" << cadre.x() << "," << cadre.y() << " " << cadre.width()
                           << "x" << cadre.height() << ") couvre « " << nom << " » de " << nom_fenetre(*dessous) << " ("
                           << zone.x() << "," << zone.y() << " " << zone.width() << "x" << zone.height() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

void capture_ecran_x11(const QString &chemin)
{
    // ImageMagick's import saves the whole screen, in the format the file's extension asks for.
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), chemin});
}
