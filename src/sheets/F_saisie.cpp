// The field-entry window's shell: its construction, its events, its show and hide, the stacking
// of the windows it owns, and the tool bar's own buttons. The other parts of the window are in
// the files F_saisie.h names.

#include "sheets/F_saisie.h"

#include "base/fichiers_sections.h"
#include "core/F_super.h"
#include "core/chargement_base.h"
#include "core/controles_dialogue.h"
#include "core/fenetre_longue_vie.h"
#include "core/fenetre_principale.h"
#include "core/pictogrammes.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/curseurs.h"
#include "platform/police_ajustee.h"
#include "platform/programme_qt.h"
#include "sheets/D_COnfigure_fenetre.h"
#include "sheets/feuille_ouverte.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

// The constructor leaves this pointer alone. The destructor sets it back to null when it still
// points at the window being destroyed, so destroying another instance does not disturb it.
Tfenetre_saisie *fenetre_saisie = nullptr;

namespace {

constexpr int hauteur_titre = 18;
constexpr int hauteur_barre = 34;
constexpr QSize taille_profil{356, 241};
// 22 pixels shorter than the panel (241 - 219): that strip at the top holds the PK read-outs,
// which start at 1 and are 20 high.
constexpr QSize taille_dessin_profil{356, 219};
constexpr int hauteur_lecture = 20;
const QColor vert_profil{0, 128, 64};

// The size is set in pixels, so echelle_proportionnelle takes its pixel branch for this font and
// for the fonts inherited from it.
QFont fonte_arial_gras()
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(13);
    fonte.setBold(true);
    return fonte;
}

// A read-only field that never takes the keyboard, so a click on it leaves the focus where it was.
// With `noir` false the field gets no style here and the caller sets its own.
QLineEdit *lecture(QWidget *parent, const char *nom, QRect place, bool noir = true)
{
    auto *champ = new QLineEdit(parent);
    champ->setObjectName(QString::fromLatin1(nom));
    champ->setReadOnly(true);
    champ->setFrame(false);
    champ->setFocusPolicy(Qt::NoFocus);
    champ->setGeometry(place);
    if (noir)
        champ->setStyleSheet(style_lecture);
    // The whole text, in a smaller size of the font when the field is too narrow for it.
    QObject::connect(champ, &QLineEdit::textChanged, champ, [champ, police = champ->font()](const QString &texte) {
        // The fit always starts from the font captured at creation, not from the current one, so a
        // long text followed by a short one gets the full size back. The width is read at each
        // text change: resizing the field alone does not refit the text.
        champ->setFont(police_ajustee(police, texte, champ->width() - 6));
    });
    return champ;
}

QToolButton *bouton_outil(QWidget *parent, const char *nom, const QString &bulle, QRect place)
{
    auto *bouton = new QToolButton(parent);
    bouton->setObjectName(QString::fromLatin1(nom));
    bouton->setToolTip(bulle);
    bouton->setGeometry(place);
    // Leaves 4 pixels around the icon on each side: a 33 x 32 button shows a 25 x 24 icon.
    bouton->setIconSize(place.size() - QSize(8, 8));
    return bouton;
}

QPushButton *bouton_texte(QWidget *parent, const char *nom, const QString &texte, QRect place)
{
    auto *bouton = new QPushButton(texte, parent);
    bouton->setObjectName(QString::fromLatin1(nom));
    bouton->setGeometry(place);
    // Without focus, the button can be clicked while the arrow keys keep going to the widget that
    // had them.
    bouton->setFocusPolicy(Qt::NoFocus);
    return bouton;
}

// A small picture of `cote` pixels: `fond` with `motif` on the pixels where `pixel` says so.
QImage motif_carre(int cote, const QColor &fond, const QColor &motif, bool (*pixel)(int, int))
{
    QImage image(cote, cote, QImage::Format_RGB32);
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x)
            image.setPixelColor(x, y, pixel(x, y) ? motif : fond);
    return image;
}

} // namespace

// Multiplies the geometry and fonts of a whole widget tree by m / n, depth first. `n` must not be
// zero. Calling it again with m and n swapped brings the sizes back, up to rounding.
void echelle_proportionnelle(QWidget &fenetre, int m, int n)
{
    const auto echelle_fonte = [m, n](QWidget &w) {
        QFont fonte = w.font();
        // Qt gives a pixel size of -1 for a font set in points, hence the two branches. In points,
        // 12 with m = 3 and n = 2 becomes 18. In pixels the result is kept at 1 or more, because
        // Qt refuses a size of zero.
        if (fonte.pixelSize() > 0)
            fonte.setPixelSize(std::max(1, mise_a_echelle(fonte.pixelSize(), m, n)));
        else
            fonte.setPointSizeF(fonte.pointSizeF() * m / n);
        w.setFont(fonte);
    };
    const auto echelle = [m, n](int v) { return mise_a_echelle(v, m, n); };
    for (QWidget *enfant : fenetre.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Owned windows are QObject children too, but their geometry is in screen coordinates and
        // their scale is their own, so they are left out with everything inside them.
        if (enfant->isWindow())
            continue;
        const QRect g = enfant->geometry();
        enfant->setGeometry(echelle(g.x()), echelle(g.y()), echelle(g.width()), echelle(g.height()));
        echelle_proportionnelle(*enfant, m, n);
    }
    // Only a top-level window resizes itself. A child has already received its size from its
    // parent's loop, and doing it here as well would scale it twice.
    if (fenetre.isWindow())
        fenetre.resize(echelle(fenetre.width()), echelle(fenetre.height()));
    // The font comes after the children on purpose. A child without a font of its own inherits
    // this one: scaled first, it would reach the child already scaled and be scaled again there.
    echelle_fonte(fenetre);
}

t_voyant::t_voyant(QWidget *parent) : QWidget(parent)
{
}

void t_voyant::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::black);
    peintre.setBrush(couleur);
    // The outline is drawn one pixel inside the widget so that its edge is not clipped: a 20 x 20
    // lamp gets an 18 x 18 disc.
    peintre.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

// ---- creation ------------------------------------------------------------------------------

Tfenetre_saisie::Tfenetre_saisie(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fenetre_saisie"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFont(fonte_arial_gras());
    // paintEvent covers the whole window with the background tile, so filling it beforehand would
    // be wasted work.
    setAutoFillBackground(false);
    // Must come before the timer is stopped below: this is where Timer_serie is created.
    cree_composants();
    cree_cycle();
    // Not shown yet: the tick runs only while the window is.
    Timer_serie->stop();
    // The tablet's state text is the tablet's own, filled when it is built.
    x_precedent = 0.0;
    y_precedent = 0.0;
}

Tfenetre_saisie::~Tfenetre_saisie()
{
    // FormHide makes this call too. It is needed here for a window destroyed while still visible:
    // the hide done by the QWidget destructor no longer reaches this class's hideEvent, so
    // FormHide does not run.
    rend_zoom();
    if (fenetre_saisie == this)
        fenetre_saisie = nullptr;
}

void Tfenetre_saisie::cree_composants()
{
    // The background tile: white with a pale blue dot every third pixel of a diagonal.
    toile_de_fond = motif_carre(7, Qt::white, QColor(200, 215, 235), [](int x, int y) { return x == y; });
    // The three hatchings differ by their share of black: 32 pixels of 64 here, 4 of 64 in the
    // next one, 8 of 64 in the last. Each pattern repeats within 8 pixels in both directions, so
    // the tiles join without a seam.
    surface_MOYEN_plus = motif_carre(8, Qt::white, Qt::black, [](int x, int y) { return (x + y) % 2 == 0; });
    surface_moyen_moins = motif_carre(8, Qt::white, Qt::black, [](int x, int y) { return x % 4 == 0 && y % 4 == 0; });
    surface_degrade = motif_carre(8, Qt::white, Qt::black, [](int x, int y) { return (x + 2 * y) % 8 == 0; });

    panel_titre = new QLabel(titre_saisies, this);
    panel_titre->setObjectName(QStringLiteral("panel_titre"));
    panel_titre->setAutoFillBackground(true);
    // The selector names the object so that the grey stays on this label. A bare background rule
    // would also apply to the widgets placed inside it.
    panel_titre->setStyleSheet(QStringLiteral("QLabel#panel_titre { background: rgb(192, 192, 192); }"));
    Edit_commune = lecture(panel_titre, "Edit_commune", QRect(90, 0, 240, hauteur_titre), false);
    Edit_reseau = lecture(panel_titre, "Edit_reseau", QRect(340, 0, 240, hauteur_titre), false);
    for (QLineEdit *champ : {Edit_commune, Edit_reseau})
        champ->setStyleSheet(QStringLiteral("QLineEdit { color: blue; background: white; }"));
    ma_gauge = new jauge_progression(panel_titre);
    ma_gauge->setObjectName(QStringLiteral("ma_gauge"));
    ma_gauge->setGeometry(600, 2, 216, 14);
    ma_gauge->hide();

    cree_barre_outils();
    // Created after the title and the tool bar, the panel stacks above them, so it stays visible
    // when the user drags it over them.
    cree_profil();
    cree_menu();

    Timer_serie = new QTimer(this);
    Timer_serie->setObjectName(QStringLiteral("Timer_serie"));
    // Setting the interval does not start the timer. formshow starts it as its last step, once the
    // ports have been opened.
    Timer_serie->setInterval(intervalle_timer_serie);
    connect(Timer_serie, &QTimer::timeout, this, &Tfenetre_saisie::Timer_serieTimer);
    Timer_focus = new QTimer(this);
    Timer_focus->setObjectName(QStringLiteral("Timer_focus"));
    Timer_focus->setInterval(intervalle_timer_focus);
    connect(Timer_focus, &QTimer::timeout, this, &Tfenetre_saisie::Timer_focusTimer);
}

void Tfenetre_saisie::cree_barre_outils()
{
    barre_outils = new QFrame(this);
    barre_outils->setObjectName(QStringLiteral("barre_outils"));
    barre_outils->setAutoFillBackground(true);
    barre_outils->setStyleSheet(QStringLiteral("QFrame#barre_outils { background: rgb(192, 192, 192); }"));

    bouton_feuilles = bouton_texte(barre_outils, "bouton_feuilles", QStringLiteral(" &Feuilles"), QRect(1, 1, 100, 32));
    bouton_feuilles->setToolTip(QStringLiteral("Selection feuille pour une voie"));
    bouton_feuilles->setDefault(true);
    connect(bouton_feuilles, &QPushButton::clicked, this, &Tfenetre_saisie::bouton_feuillesClick);

    Panel_voie = new QLabel(QStringLiteral(" Voie:"), barre_outils);
    Panel_voie->setObjectName(QStringLiteral("Panel_voie"));
    Panel_voie->setGeometry(105, 1, 170, 32);
    Panel_voie->setAutoFillBackground(true);
    Panel_voie->setStyleSheet(QStringLiteral("QLabel#Panel_voie { background: yellow; }"));
    ComboBox_voies = new QComboBox(Panel_voie);
    ComboBox_voies->setObjectName(QStringLiteral("ComboBox_voies"));
    ComboBox_voies->setGeometry(50, 4, 115, 24);
    ComboBox_voies->setMaxVisibleItems(25);
    ComboBox_voies->setEnabled(false);
    // `activated` comes from a choice made by the user, not from filling the list or setting its
    // index in code, so remplit_voies does not trigger the handler.
    connect(ComboBox_voies, &QComboBox::activated, this, [this] { ComboBox_voiesClick(); });

    BitBtn_config_sectionnement = bouton_outil(barre_outils, "BitBtn_config_sectionnement",
                                               QStringLiteral("Conserve ou enlève le sectionnement en cours"),
                                               QRect(280, 1, 33, 32));
    BitBtn_config_sectionnement->setText(QStringLiteral("S"));
    BitBtn_config_sectionnement->hide();
    BitBtn_config_sectionnement->setEnabled(false);
    connect(BitBtn_config_sectionnement, &QToolButton::clicked, this, &Tfenetre_saisie::BitBtn_config_sectionnementClick);

    bouton_debute_enregistrement = bouton_texte(barre_outils, "bouton_debute_enregistrement",
                                                QStringLiteral("&Debut Enr."), QRect(317, 1, 100, 32));
    bouton_debute_enregistrement->setToolTip(QStringLiteral("Débute l'enregistrement  des sections"));
    bouton_debute_enregistrement->hide();
    bouton_fin_enregistrement = bouton_texte(barre_outils, "bouton_fin_enregistrement",
                                             QStringLiteral("F&in Enreg."), QRect(421, 1, 100, 32));
    // Shown only while a recording runs: its visibility is the recording state.
    bouton_fin_enregistrement->hide();
    connect(bouton_debute_enregistrement, &QPushButton::clicked, this,
            &Tfenetre_saisie::bouton_debute_enregistrementClick);
    // The lambda passes true itself. Connected directly, the handler would receive the button's
    // checked state, which is false for a button that cannot be checked.
    connect(bouton_fin_enregistrement, &QPushButton::clicked, this, [this] { bouton_fin_enregistrementClick(true); });

    Bouton_configure_fenetre = bouton_outil(barre_outils, "Bouton_configure_fenetre",
                                            QStringLiteral("Cofigure la fenêtre"), QRect(525, 1, 33, 32));
    Bouton_configure_fenetre->setIcon(icone_pictogramme(pictogramme::couches));
    connect(Bouton_configure_fenetre, &QToolButton::clicked, this, &Tfenetre_saisie::Bouton_configure_fenetreClick);
    bouton_quitter = bouton_outil(barre_outils, "bouton_quitter", QStringLiteral("Ferme fenêtre"), QRect(560, 1, 33, 32));
    bouton_quitter->setIcon(icone_pictogramme(pictogramme::quitter));
    connect(bouton_quitter, &QToolButton::clicked, this, &Tfenetre_saisie::bouton_quitterClick);

    cree_voyants();
}

void Tfenetre_saisie::cree_voyants()
{
    // Builds one frame with its restart button and its lamp. The two widgets come back through the
    // reference parameters and the frame through the return value, so the members are filled only
    // once the calls below have run, and the click connections have to follow them.
    const auto panneau = [this](const char *nom, const char *nom_bouton, const QString &texte,
                                const QString &bulle, const char *nom_voyant, int x, QPushButton *&bouton,
                                t_voyant *&voyant) {
        auto *cadre = new QFrame(barre_outils);
        cadre->setObjectName(QString::fromLatin1(nom));
        cadre->setFrameShape(QFrame::Panel);
        cadre->setFrameShadow(QFrame::Sunken);
        // At 86 pixels wide, the panel placed at 600 ends at 686, which leaves a gap of 4 before
        // the one at 690.
        cadre->setGeometry(x, 1, 86, 32);
        bouton = bouton_texte(cadre, nom_bouton, texte, QRect(3, 3, 52, 26));
        bouton->setToolTip(bulle);
        voyant = new t_voyant(cadre);
        voyant->setObjectName(QString::fromLatin1(nom_voyant));
        voyant->setGeometry(60, 6, 20, 20);
        // Hiding the frame hides its button and lamp with it. FormHide hides both panels again
        // each time the window goes away.
        cadre->hide();
        return cadre;
    };
    Panel_voyant_gps = panneau("Panel_voyant_gps", "Button_gps", QStringLiteral("GPS"),
                               QStringLiteral("Redémarre GPS"), "Shape2", 600, Button_gps, Shape2);
    Panel_voyant_odometre = panneau("Panel_voyant_odometre", "Button_ODOMETRE", QStringLiteral("ODOM"),
                                    QStringLiteral("Redémarre ODOMETRE"), "Shape3", 690, Button_ODOMETRE, Shape3);
    connect(Button_gps, &QPushButton::clicked, this, &Tfenetre_saisie::Button_gpsClick);
    connect(Button_ODOMETRE, &QPushButton::clicked, this, &Tfenetre_saisie::Button_ODOMETREClick);
}

void Tfenetre_saisie::cree_profil()
{
    Panel_profil = new QFrame(this);
    Panel_profil->setObjectName(QStringLiteral("Panel_profil"));
    Panel_profil->resize(taille_profil);
    Panel_profil->setAutoFillBackground(true);
    QPalette palette = Panel_profil->palette();
    palette.setColor(QPalette::Window, vert_profil);
    Panel_profil->setPalette(palette);
    Panel_profil->setCursor(curseur_ecran(2));
    // The panel has no class of its own: its mouse events reach eventFilter, which lets the user
    // drag it around the window.
    Panel_profil->installEventFilter(this);

    paintbox_profil = new QWidget(Panel_profil);
    paintbox_profil->setObjectName(QStringLiteral("paintbox_profil"));
    // The drawing starts at y = 241 - 219 = 22, just below the PK read-outs, and goes down to the
    // bottom of the panel.
    paintbox_profil->setGeometry(QRect(QPoint(0, taille_profil.height() - taille_dessin_profil.height()),
                                       taille_dessin_profil));
    paintbox_profil->installEventFilter(this);

    label_pk = lecture(Panel_profil, "label_pk", QRect(2, 1, 34, hauteur_lecture));
    label_pk->setText(QStringLiteral("PK :"));
    Edit_pk_debut = lecture(Panel_profil, "Edit_pk_debut", QRect(38, 1, 80, hauteur_lecture));
    label_a = lecture(Panel_profil, "label_a", QRect(120, 1, 20, hauteur_lecture));
    label_a->setText(QStringLiteral("à"));
    Edit_pk_fin = lecture(Panel_profil, "Edit_pk_fin", QRect(142, 1, 80, hauteur_lecture));
    edit_pk_future_fin = lecture(Panel_profil, "edit_pk_future_fin", QRect(228, 1, 80, hauteur_lecture));

    // The GPS fix read-outs along the bottom of the panel, under the cross-section.
    const int y = taille_profil.height() - hauteur_lecture;
    // These fields start at y = 241 - 20 = 221, inside the area of paintbox_profil. They show over
    // its last 20 rows because they are created after it, so keep that order.
    Edit_note = lecture(Panel_profil, "Edit_note", QRect(0, y, 44, hauteur_lecture));
    Edit_nsatellites = lecture(Panel_profil, "Edit_nsatellites", QRect(46, y, 30, hauteur_lecture));
    Edit_x = lecture(Panel_profil, "Edit_x", QRect(78, y, 80, hauteur_lecture));
    Edit_y = lecture(Panel_profil, "Edit_y", QRect(160, y, 80, hauteur_lecture));
    Edit_altitude = lecture(Panel_profil, "Edit_altitude", QRect(242, y, 60, hauteur_lecture));
    Edit_ngps = lecture(Panel_profil, "Edit_ngps", QRect(304, y, 52, hauteur_lecture));
    // Stays hidden until formshow shows the fix read-outs, which it does outside the consultation
    // mode.
    Edit_ngps->hide();
}

void Tfenetre_saisie::cree_menu()
{
    popupmenu_feuilles = new QMenu(this);
    popupmenu_feuilles->setObjectName(QStringLiteral("popupmenu_feuilles"));
    // The signal comes while the menu is still open. It works because range_fenetres puts the
    // arranging off to the next turn of the event loop, when the menu no longer counts as the
    // active popup.
    connect(popupmenu_feuilles, &QMenu::aboutToHide, this, &Tfenetre_saisie::range_fenetres);
    MenuItem_Mode_saisie = ajoute_sous_menu(popupmenu_feuilles, "MenuItem_Mode_saisie", QStringLiteral("&Mode saisie"));
    MenuItem_embarquee = ajoute_sous_menu(MenuItem_Mode_saisie, "MenuItem_embarquee", QStringLiteral("&Embarquee"));
    MenuItem_gps_dm5e = ajoute_entree(MenuItem_embarquee, "MenuItem_gps_dm5e", QStringLiteral("&GPS+Odomètre"), 1);
    MenuItem_gps_seul = ajoute_entree(MenuItem_embarquee, "MenuItem_gps_seul", QStringLiteral("GPS seul (PK inclus)"), 2);
    MenuItem_DM5e = ajoute_entree(MenuItem_embarquee, "MenuItem_DM5e", QStringLiteral("Odomètre"), 3);
    MenuItem_manuelle = ajoute_sous_menu(MenuItem_Mode_saisie, "MenuItem_manuelle", QStringLiteral("&Manuelle"));
    MenuItem_par_section = ajoute_entree(MenuItem_manuelle, "MenuItem_par_section", QStringLiteral("&Par section"), 4);
    MenuItem_Entre_origine_et_fin =
        ajoute_entree(MenuItem_manuelle, "MenuItem_Entre_origine_et_fin", QStringLiteral("&Entre origine et fin"), 5);
    // The five entries share one handler, which tells them apart by the number in the action's
    // data: 4 for the entry by section, 5 for the one between origin and end. `mode` is captured
    // by value because the loop variable is gone when the click comes.
    for (QAction *mode : {MenuItem_gps_dm5e, MenuItem_gps_seul, MenuItem_DM5e, MenuItem_par_section,
                          MenuItem_Entre_origine_et_fin})
        connect(mode, &QAction::triggered, this, [this, mode] { type_saisie_Click(mode->data().toInt()); });

    N1 = popupmenu_feuilles->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    MenuItem_nouvelle = ajoute_entree(popupmenu_feuilles, "MenuItem_nouvelle", QStringLiteral("&Nouvelle"), 0, false);
    MenuItem_ouvrir = ajoute_entree(popupmenu_feuilles, "MenuItem_ouvrir", QStringLiteral("&Ouvrir"));
    MenuItem_Renommer = ajoute_entree(popupmenu_feuilles, "MenuItem_Renommer", QStringLiteral("&Renommer ..."), 0, false);
    MenuItem_Effacer = ajoute_entree(popupmenu_feuilles, "MenuItem_Effacer", QStringLiteral("&Effacer ..."), 0, false);
    MenuItem_Couper_en_deux =
        ajoute_entree(popupmenu_feuilles, "MenuItem_Couper_en_deux", QStringLiteral("&Couper en deux ..."), 0, false);
    MenuItem_change_sens_feuille = ajoute_entree(popupmenu_feuilles, "MenuItem_change_sens_feuille",
                                          QStringLiteral("C&hange sens feuille ..."), 0, false);
    MenuItem_apercu = ajoute_entree(popupmenu_feuilles, "MenuItem_apercu", QStringLiteral("&Apercu impression"));

    // The callbacks are tested at the click, not here, so they can be plugged in after the menu is
    // built. An entry whose callback is empty does nothing.
    connect(MenuItem_nouvelle, &QAction::triggered, this, [this] { if (feuille_nouvelle) feuille_nouvelle(); });
    connect(MenuItem_ouvrir, &QAction::triggered, this, [this] { if (feuille_ouvrir) feuille_ouvrir(); });
    connect(MenuItem_apercu, &QAction::triggered, this, [this] { if (feuille_apercu) feuille_apercu(); });
    connect(MenuItem_Renommer, &QAction::triggered, this, &Tfenetre_saisie::MenuItem_RenommerClick);
    connect(MenuItem_Effacer, &QAction::triggered, this, &Tfenetre_saisie::MenuItem_EffacerClick);
    connect(MenuItem_Couper_en_deux, &QAction::triggered, this, &Tfenetre_saisie::MenuItem_Couper_en_deuxClick);
    connect(MenuItem_change_sens_feuille, &QAction::triggered, this,
            &Tfenetre_saisie::MenuItem_change_sens_feuilleClick);
}

// ---- events ------------------------------------------------------------------------------

int Tfenetre_saisie::largeur_ecran() const
{
    // Uses the screen this window is on, then the primary one. With no screen at all, the window's
    // own width stands in.
    const QScreen *ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    return ecran ? ecran->geometry().width() : width();
}

void Tfenetre_saisie::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // Has to come first: the two bars below take their width from the window once it has been
    // placed on its screen.
    occupe_ecran(*this);
    panel_titre->setGeometry(0, 0, width(), hauteur_titre);
    barre_outils->setGeometry(0, hauteur_titre, width(), hauteur_barre);
    // Over the windows shown before it, with or without a window manager to raise it.
    raise();
}

void Tfenetre_saisie::setVisible(bool visible)
{
    // Read before the base call, after which the window already counts as visible. A second show()
    // on a visible window therefore does not run formshow again, which would reread the positions
    // and reopen the ports.
    const bool montre = visible && !isVisible();
    QWidget::setVisible(visible);
    // The show sequence runs once this window is on the screen: a window manager then knows
    // it when the windows it owns appear, and keeps them over it.
    if (montre) {
        formshow();
        range_fenetres();
    }
}

void Tfenetre_saisie::hideEvent(QHideEvent *evenement)
{
    QWidget::hideEvent(evenement);
    // A spontaneous hide comes from the window system, for instance when the window is minimised.
    // The session goes on then: the ports stay open and the sheet window is kept.
    if (!evenement->spontaneous())
        FormHide();
}

void Tfenetre_saisie::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    // ActivationChange also arrives when the window loses the activation. Acting on that would
    // raise the owned windows over whatever the user has just switched to.
    if (evenement->type() == QEvent::ActivationChange && isActiveWindow()) {
        occupe_ecran(*this);
        update();
        // A window manager raises the window clicked: the windows it owns go back over it.
        range_fenetres();
    }
}

void Tfenetre_saisie::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.fillRect(rect(), QBrush(toile_de_fond));
}

void Tfenetre_saisie::mousePressEvent(QMouseEvent *evenement)
{
    QWidget::mousePressEvent(evenement);
    QApplication::beep();
}

void Tfenetre_saisie::closeEvent(QCloseEvent *evenement)
{
    garde_fermeture(*this, *evenement);
}

bool Tfenetre_saisie::eventFilter(QObject *objet, QEvent *evenement)
{
    // A click on the map brings it up under a window manager: what lies over it goes back.
    if (objet == zoom_prete_ && evenement->type() == QEvent::WindowActivate)
        range_fenetres();
    // Returning true stops the press here. Passed on, it could reach Panel_profil under the
    // drawing and start a drag.
    if (objet == paintbox_profil && evenement->type() == QEvent::MouseButtonPress) {
        QApplication::beep();
        return true;
    }
    if (objet != Panel_profil)
        return QWidget::eventFilter(objet, evenement);
    // Only the mouse events below are QMouseEvents.
    const auto position_souris = [evenement] {
        return static_cast<const QMouseEvent *>(evenement)->position().toPoint();
    };
    switch (evenement->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint p = position_souris();
        // The grip point is kept in the panel's own coordinates and stays fixed for the whole
        // drag.
        x_prise = p.x();
        y_prise = p.y();
        glisse_profil = true;
        return true;
    }
    case QEvent::MouseMove:
        if (glisse_profil) {
            const QPoint p = position_souris();
            // The panel moves under the pointer, so the distance to the grip point is exactly what
            // is left to move. Gripped at (40, 10) with the pointer now at (55, 12), the panel
            // goes 15 right and 2 down, and the pointer is at (40, 10) again.
            Panel_profil->move(Panel_profil->pos() + QPoint(p.x() - x_prise, p.y() - y_prise));
        }
        return true;
    case QEvent::MouseButtonRelease:
        glisse_profil = false;
        return true;
    default:
        return QWidget::eventFilter(objet, evenement);
    }
}

// ---- show and hide -----------------------------------------------------------------------

void Tfenetre_saisie::formshow()
{
    using namespace u_cotyva;
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!mode_consultation) {
        const int largeur_principale = fenetre_principale ? fenetre_principale->width() : largeur_ecran();
        // The values read are kept whole in positions_: positions_actuelles starts from them when
        // the window is hidden.
        positions_ = lit_positions_saisie(chemin_ini_programme, largeur_principale);
        Panel_profil->move(positions_.profil);
        if (tablette) {
            tablette->fenetre().move(positions_.tablette);
            tablette->gauche_memorisee = positions_.tablette.x();
            tablette->haut_memorise = positions_.tablette.y();
            // Scales the tablet from its reference width to the saved one, which assumes it is at
            // the reference width now. FormHide puts it back there after each session.
            tablette->met_a_l_echelle(positions_.tablette_zoom, largeur_tablette_reference);
        }
        if (zoom) {
            zoom->move(positions_.carto);
            zoom->gauche_memorisee = positions_.carto.x();
            zoom->haut_memorise = positions_.carto.y();
        }
    }
    if (!mode_consultation)
        remplit_voies();
    ADAPTE_FENETRE_ZOOM();
    if (zoom)
        zoom->repaint();
    // Nothing is loaded when the window opens.
    if (feuille_chargee)
        purge_tables_feuille();

    if (mode_consultation) {
        QPoint point;
        DESSINE_SECTION(point);
        Edit_note->hide();
        Edit_nsatellites->hide();
        Edit_ngps->hide();
    } else {
        // FormHide deletes the sheet window and clears the pointer, so each showing outside the
        // consultation mode normally gets a new one. The test on the pointer prevents a second one
        // if it still exists.
        if (cree_fenetre_feuille && !fenetre_feuille_) {
            fenetre_feuille_ = cree_fenetre_feuille(this);
            if (fenetre_feuille_)
                fenetre_feuille_->show();
        }
        // An earlier showing in consultation mode may have hidden some of these fields, and
        // Edit_ngps is hidden from its creation.
        for (QLineEdit *champ : {Edit_note, Edit_nsatellites, Edit_x, Edit_y, Edit_altitude, Edit_ngps})
            champ->show();
        const QString sections = chemins::resout(dossier_annee_courante(), nom_fichier_sections);
        // QFileInfo gives a size of 0 for a file that does not exist, so a missing file, an empty
        // one and one shorter than a single record all bring up the message.
        if (QFileInfo(sections).size() < fichier_type<enreg_section>::taille_enreg)
            boites::information(message_nouvelle_application);
    }
    // Done in both modes, and before the timer starts, so that no tick comes before the ports have
    // been dealt with.
    ouvre_ports();
    Timer_serie->start();
}

positions_saisie Tfenetre_saisie::positions_actuelles() const
{
    // Starts from the positions read at the show, so that a tablet or map window that does not
    // exist keeps its saved place instead of being written back as zero.
    positions_saisie p = positions_;
    p.profil = Panel_profil->pos();
    if (tablette) {
        p.tablette = tablette->fenetre().pos();
        p.tablette_zoom = tablette->fenetre().width();
    }
    if (fenetre_super_zoom)
        p.carto = fenetre_super_zoom->pos();
    return p;
}

void Tfenetre_saisie::FormHide()
{
    using namespace u_cotyva;
    Timer_focus->stop();
    Panel_voyant_gps->hide();
    Panel_voyant_odometre->hide();
    if (!mode_consultation) {
        // Taken before the tablet is scaled back below: its current width is what gets saved as
        // its zoom.
        const positions_saisie p = positions_actuelles();
        // A failed write is reported and the closing goes on; only the new positions are lost.
        if (const std::optional<QString> echec = ecrit_positions_saisie(chemin_ini_programme, p))
            boites::erreur(*echec);
        // The inverse of the scaling done in formshow. If the reference were 400 and the tablet
        // 600 wide, it was enlarged by 600 / 400 and is now reduced by 400 / 600. Without this
        // step the next show would enlarge it a second time.
        if (tablette)
            tablette->met_a_l_echelle(largeur_tablette_reference, p.tablette_zoom);
    }
    if (tablette) {
        tablette->action_fermeture = 2;
        tablette->fenetre().hide();
    }
    ferme_ports();
    if (fenetre_super_zoom)
        fenetre_super_zoom->hide();
    rend_zoom();
    // In this mode there is no sheet window created by formshow to close the section files, so
    // they are closed here. For the label motives they are left open, and termine_choix_etiquette
    // takes over at the end.
    if (mode_consultation && motif_consultation < motif::debut_etiquette) {
        if (montre_outils_carte_web)
            montre_outils_carte_web();
        fichier_sections.ferme();
        fichier_commentaires.ferme();
    }
    if (feuille_chargee)
        purge_tables_feuille();
    if (!mode_consultation) {
        // Its destruction closes the section files and rebuilds the map lists.
        delete fenetre_feuille_;
        // Cleared at once: formshow tests this pointer to decide whether to create the window, and
        // range_maintenant dereferences it.
        fenetre_feuille_ = nullptr;
        if (fenetre_principale) {
            fenetre_principale->show();
            fenetre_principale->repaint();
        }
    }
    // Comes last, so the callback runs with the ports closed, the map hidden and the sheet tables
    // purged.
    if (mode_consultation && motif_consultation >= motif::debut_etiquette && termine_choix_etiquette)
        termine_choix_etiquette(motif_consultation);
}

// ---- the owned windows' stacking ---------------------------------------------------------

void Tfenetre_saisie::range_fenetres()
{
    // Several events of one turn may ask for the arranging, such as a show followed by an
    // activation. The flag merges them into a single pass.
    if (rangement_prevu_)
        return;
    rangement_prevu_ = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before the pass, so that a request made while the windows are being raised
        // schedules another pass instead of being dropped. The timer is tied to this window and
        // does not fire once it is destroyed.
        rangement_prevu_ = false;
        range_maintenant();
    });
}

void Tfenetre_saisie::range_maintenant()
{
    // The pass is deferred, so the window may have been hidden since it was asked for.
    if (!isVisible())
        return;
    // A question, a dialog or the sheet menu open now stays over everything: the owned windows
    // raised over it would hide it. They are arranged once it closes (the window is activated
    // again, or the menu asks for it).
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    // Without a window manager nothing lifts a window over its owner: the owned windows are
    // raised here in their order; with one, the same requests keep that order among them.
    QList<QWidget *> ordre;
    if (zoom_prete_ && zoom_prete_->isVisible() && !zoom_prete_->isModal())
        ordre << zoom_prete_.data();
    // The sheet window's legend is clicked in the range mode where the map reaches under it.
    if (fenetre_feuille_ && fenetre_feuille_->isVisible())
        ordre << fenetre_feuille_;
    // The remaining owned windows go in last and so end up above the map and the sheet window.
    // Those already listed are skipped: raised a second time, they would lose their place in the
    // order.
    for (QWidget *enfant : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (enfant->isWindow() && enfant->isVisible() && !enfant->isModal() && !ordre.contains(enfant))
            ordre << enfant;
    // Each raise puts its window on top of the previous ones, so the list runs from the bottom to
    // the top.
    for (QWidget *fenetre : ordre)
        fenetre->raise();
}

// ---- handlers -------------------------------------------------------------------------------

void Tfenetre_saisie::bouton_feuillesClick()
{
    // Just under the tool bar of the screen this window fills, which need not be the first one.
    popupmenu_feuilles->popup(mapToGlobal(QPoint(0, hauteur_titre + hauteur_barre - 1)));
}

void Tfenetre_saisie::Bouton_configure_fenetreClick()
{
    // The sheet window is out of the way, and the tablet on screen, for as long as the dialog is
    // open.
    if (fenetre_feuille_)
        fenetre_feuille_->hide();
    if (tablette)
        tablette->fenetre().show();
    range_fenetres();
    {
        // The inner block destroys the dialog before the windows are switched back.
        Tdialogue_configure_fenetre dialogue(*this, this);
        dialogue.exec();
    }
    if (tablette)
        tablette->fenetre().hide();
    if (fenetre_feuille_)
        fenetre_feuille_->show();
    // With the dialog gone, the pass no longer stops at the test for an active modal window.
    range_fenetres();
}

void Tfenetre_saisie::BitBtn_config_sectionnementClick()
{
    if (montre_sectionnement)
        montre_sectionnement();
}

void Tfenetre_saisie::bouton_quitterClick()
{
    // Both timers stop before anything is taken down, so no tick can run in the middle of the
    // closing.
    Timer_serie->stop();
    Timer_focus->stop();
    // Lives until the end of the handler, so it also covers the work of FormHide, which runs
    // inside the hide() call.
    const sablier_programme sablier;
    // Done before the hide, while the sheet tables and the sheet window still exist: FormHide
    // purges the first and deletes the second.
    if (u_cotyva::mode_origine_fin && libere_origine_fin)
        libere_origine_fin();
    hide();
}
