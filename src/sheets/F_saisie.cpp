#include "sheets/F_saisie.h"

#include "base/fichiers_sections.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/d_repare.h"
#include "core/fenetre_longue_vie.h"
#include "core/fenetre_principale.h"
#include "core/pictogrammes.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/curseurs.h"
#include "platform/nombres.h"
#include "platform/programme_qt.h"
#include "sheets/D_COnfigure_fenetre.h"
#include "sheets/D_feuill.h"
#include "sheets/F_feuill.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/feuille_ouverte.h"
#include "sheets/liaison_dm5e.h"
#include "sheets/liaison_gps.h"
#include "sheets/modes_feuille.h"
#include "sheets/operations_feuille.h"
#include "sheets/suivi_saisie.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

Tfenetre_saisie *fenetre_saisie = nullptr;

namespace {

constexpr int hauteur_titre = 18;
constexpr int hauteur_barre = 34;
constexpr QSize taille_profil{356, 241};
constexpr QSize taille_dessin_profil{356, 219};
constexpr int hauteur_lecture = 20;
const QColor vert_profil{0, 128, 64};

QFont fonte_arial_gras()
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(13);
    fonte.setBold(true);
    return fonte;
}

// A read-out's look: white on black.
const QString style_lecture = QStringLiteral("QLineEdit { background: black; color: white; }");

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
    return champ;
}

QAction *entree(QMenu *menu, const char *nom, const QString &texte, int tag = 0, bool active = true)
{
    QAction *action = menu->addAction(texte);
    action->setObjectName(QString::fromLatin1(nom));
    action->setData(tag);
    action->setEnabled(active);
    return action;
}

QMenu *sous_menu(QMenu *menu, const char *nom, const QString &texte)
{
    QMenu *sous = menu->addMenu(texte);
    sous->setObjectName(QString::fromLatin1(nom));
    return sous;
}

QToolButton *bouton_outil(QWidget *parent, const char *nom, const QString &bulle, QRect place)
{
    auto *bouton = new QToolButton(parent);
    bouton->setObjectName(QString::fromLatin1(nom));
    bouton->setToolTip(bulle);
    bouton->setGeometry(place);
    bouton->setIconSize(place.size() - QSize(8, 8));
    return bouton;
}

QPushButton *bouton_texte(QWidget *parent, const char *nom, const QString &texte, QRect place)
{
    auto *bouton = new QPushButton(texte, parent);
    bouton->setObjectName(QString::fromLatin1(nom));
    bouton->setGeometry(place);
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

QString texte_pk(float km)
{
    return nombres::texte_fixe(double(km), 3);
}

void efface_modes()
{
    using namespace u_cotyva;
    mode_gps_odometre = mode_gps_seul = mode_odometre = mode_par_section = mode_origine_fin = false;
}

} // namespace

void echelle_proportionnelle(QWidget &fenetre, int m, int n)
{
    const auto echelle_fonte = [m, n](QWidget &w) {
        QFont fonte = w.font();
        if (fonte.pixelSize() > 0)
            fonte.setPixelSize(std::max(1, mise_a_echelle(fonte.pixelSize(), m, n)));
        else
            fonte.setPointSizeF(fonte.pointSizeF() * m / n);
        w.setFont(fonte);
    };
    const auto echelle = [m, n](int v) { return mise_a_echelle(v, m, n); };
    for (QWidget *enfant : fenetre.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (enfant->isWindow())
            continue;
        const QRect g = enfant->geometry();
        enfant->setGeometry(echelle(g.x()), echelle(g.y()), echelle(g.width()), echelle(g.height()));
        echelle_proportionnelle(*enfant, m, n);
    }
    if (fenetre.isWindow())
        fenetre.resize(echelle(fenetre.width()), echelle(fenetre.height()));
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
    peintre.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

// ---- what the recording cycle asks of the window ----------------------------------------------

class ecran_saisie final : public t_ecran_cycle
{
public:
    explicit ecran_saisie(Tfenetre_saisie &f) : f_(f) {}

    bool enregistrement_en_cours() const override { return !f_.bouton_fin_enregistrement->isHidden(); }
    void bip() override { QApplication::beep(); }
    void lit_section() override { f_.lit_section_courante(); }
    void dessine_section() override
    {
        QPoint point;
        f_.DESSINE_SECTION(point);
    }
    void traduit_listes() override
    {
        if (f_.traduit_listes)
            f_.traduit_listes();
    }
    void controle() override
    {
        if (f_.controle)
            f_.controle();
    }
    void montre_pk(float pk) override { f_.Edit_pk_fin->setText(texte_pk(pk)); }
    void montre_points_libres(int n) override { f_.Edit_ngps->setText(QString::number(n)); }
    void suit_vehicule(std::int32_t x, std::int32_t y, double x_avant, double y_avant) override
    {
        f_.suit_vehicule(x, y, x_avant, y_avant);
    }
    void montre_fix(const champs_gga &fix) override
    {
        f_.Edit_note->setText(fix.hdop);
        f_.Edit_nsatellites->setText(fix.satellites);
        f_.Edit_altitude->setText(fix.altitude);
        const QString fond = fix.qualite == u"2" ? QStringLiteral("white")
                             : fix.qualite == u"1" ? QStringLiteral("yellow")
                             : fix.qualite == u"0" ? QStringLiteral("red")
                                                   : QString();
        if (!fond.isEmpty())
            f_.Edit_note->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: black; }").arg(fond));
    }
    void montre_debut() override
    {
        for (QWidget *cache : {static_cast<QWidget *>(f_.bouton_debute_enregistrement),
                               static_cast<QWidget *>(f_.bouton_quitter), static_cast<QWidget *>(f_.bouton_feuilles)})
            cache->hide();
        Tfenetre_Feuille *feuille = f_.feuille();
        if (u_cotyva::mode_origine_fin) {
            if (feuille) {
                feuille->bouton_ouvrir->hide();
                feuille->bouton_apercu->hide();
            }
            f_.bouton_fin_enregistrement->show();
            return;
        }
        if (f_.prepare_tablette)
            f_.prepare_tablette(true);
        if (f_.fenetre_feuille_)
            f_.fenetre_feuille_->hide();
        if (f_.tablette)
            f_.tablette->fenetre().show();
        f_.range_fenetres();
    }
    bool lit_premiere_section() override { return f_.lit_premiere_section(); }
    void montre_sectionnement() override
    {
        if (f_.montre_sectionnement)
            f_.montre_sectionnement();
        f_.BitBtn_config_sectionnement->show();
        f_.BitBtn_config_sectionnement->setEnabled(true);
    }
    void montre_enregistrement() override
    {
        f_.Bouton_configure_fenetre->hide();
        f_.bouton_fin_enregistrement->show();
        f_.Timer_focus->start();
    }
    void arrete_minuteries() override
    {
        f_.Timer_focus->stop();
        f_.Timer_serie->stop();
        if (u_cotyva::mode_origine_fin && f_.cache_origine_fin)
            f_.cache_origine_fin(true);
    }
    void relance_tic() override { f_.Timer_serie->start(); }
    void demande_largeur_fin() override
    {
        if (f_.demande_largeur_fin)
            f_.demande_largeur_fin();
    }
    void recentre_vehicule() override
    {
        Tfenetre_super_zoom *zoom = fenetre_super_zoom;
        if (!zoom || !zoom->vue().utilisable() || u_cotyva::x_gps == 0 || u_cotyva::y_gps == 0)
            return;
        const repere_zoom repere{zoom->vue(), u_cotyva::limite_x, u_cotyva::limite_y};
        const QPoint centre = repere.pixel_plan_general(u_cotyva::x_gps, u_cotyva::y_gps);
        zoom->selection_sections_visibles(centre.x(), centre.y());
        // The track was drawn for the map as it stood: it would no longer lie on the roads.
        zoom->Label_image_brouillon->efface();
        zoom->Label_image_brouillon->update();
    }
    void mise_a_zero() override { f_.mise_a_zero(); }
    std::optional<QString> demande_coupure() override
    {
        return f_.demande_coupure ? f_.demande_coupure() : std::nullopt;
    }
    void active_suivant() override
    {
        if (f_.active_suivant_tablette)
            f_.active_suivant_tablette();
    }

private:
    Tfenetre_saisie &f_;
};

// ---- creation ------------------------------------------------------------------------------

Tfenetre_saisie::Tfenetre_saisie(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fenetre_saisie"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFont(fonte_arial_gras());
    setAutoFillBackground(false);
    cree_composants();
    ecran_cycle_ = std::make_unique<ecran_saisie>(*this);
    cycle_ = std::make_unique<t_cycle_enregistrement>(*this, *ecran_cycle_);
    cycle_->arret_programme = [] { arrete_programme(); };
    // Not shown yet: the tick runs only while the window is.
    Timer_serie->stop();
    // The tablet's state text is the tablet's own, filled when it is built.
    x_precedent = 0.0;
    y_precedent = 0.0;
}

Tfenetre_saisie::~Tfenetre_saisie()
{
    rend_zoom();
    if (fenetre_saisie == this)
        fenetre_saisie = nullptr;
}

void Tfenetre_saisie::cree_composants()
{
    // The background tile: white with a pale blue dot every third pixel of a diagonal.
    toile_de_fond = motif_carre(7, Qt::white, QColor(200, 215, 235), [](int x, int y) { return x == y; });
    surface_MOYEN_plus = motif_carre(8, Qt::white, Qt::black, [](int x, int y) { return (x + y) % 2 == 0; });
    surface_moyen_moins = motif_carre(8, Qt::white, Qt::black, [](int x, int y) { return x % 4 == 0 && y % 4 == 0; });
    surface_degrade = motif_carre(8, Qt::white, Qt::black, [](int x, int y) { return (x + 2 * y) % 8 == 0; });

    panel_titre = new QLabel(titre_saisies, this);
    panel_titre->setObjectName(QStringLiteral("panel_titre"));
    panel_titre->setAutoFillBackground(true);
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
    cree_profil();
    cree_menu();

    Timer_serie = new QTimer(this);
    Timer_serie->setObjectName(QStringLiteral("Timer_serie"));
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
    const auto panneau = [this](const char *nom, const char *nom_bouton, const QString &texte,
                                const QString &bulle, const char *nom_voyant, int x, QPushButton *&bouton,
                                t_voyant *&voyant) {
        auto *cadre = new QFrame(barre_outils);
        cadre->setObjectName(QString::fromLatin1(nom));
        cadre->setFrameShape(QFrame::Panel);
        cadre->setFrameShadow(QFrame::Sunken);
        cadre->setGeometry(x, 1, 86, 32);
        bouton = bouton_texte(cadre, nom_bouton, texte, QRect(3, 3, 52, 26));
        bouton->setToolTip(bulle);
        voyant = new t_voyant(cadre);
        voyant->setObjectName(QString::fromLatin1(nom_voyant));
        voyant->setGeometry(60, 6, 20, 20);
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
    Panel_profil->installEventFilter(this);

    paintbox_profil = new QWidget(Panel_profil);
    paintbox_profil->setObjectName(QStringLiteral("paintbox_profil"));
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
    Edit_note = lecture(Panel_profil, "Edit_note", QRect(0, y, 44, hauteur_lecture));
    Edit_nsatellites = lecture(Panel_profil, "Edit_nsatellites", QRect(46, y, 30, hauteur_lecture));
    Edit_x = lecture(Panel_profil, "Edit_x", QRect(78, y, 80, hauteur_lecture));
    Edit_y = lecture(Panel_profil, "Edit_y", QRect(160, y, 80, hauteur_lecture));
    Edit_altitude = lecture(Panel_profil, "Edit_altitude", QRect(242, y, 60, hauteur_lecture));
    Edit_ngps = lecture(Panel_profil, "Edit_ngps", QRect(304, y, 52, hauteur_lecture));
    Edit_ngps->hide();
}

void Tfenetre_saisie::cree_menu()
{
    popupmenu_feuilles = new QMenu(this);
    popupmenu_feuilles->setObjectName(QStringLiteral("popupmenu_feuilles"));
    MenuItem_Mode_saisie = sous_menu(popupmenu_feuilles, "MenuItem_Mode_saisie", QStringLiteral("&Mode saisie"));
    MenuItem_embarquee = sous_menu(MenuItem_Mode_saisie, "MenuItem_embarquee", QStringLiteral("&Embarquee"));
    MenuItem_gps_dm5e = entree(MenuItem_embarquee, "MenuItem_gps_dm5e", QStringLiteral("&GPS+Odomètre"), 1);
    MenuItem_gps_seul = entree(MenuItem_embarquee, "MenuItem_gps_seul", QStringLiteral("GPS seul (PK inclus)"), 2);
    MenuItem_DM5e = entree(MenuItem_embarquee, "MenuItem_DM5e", QStringLiteral("Odomètre"), 3);
    MenuItem_manuelle = sous_menu(MenuItem_Mode_saisie, "MenuItem_manuelle", QStringLiteral("&Manuelle"));
    MenuItem_par_section = entree(MenuItem_manuelle, "MenuItem_par_section", QStringLiteral("&Par section"), 4);
    MenuItem_Entre_origine_et_fin =
        entree(MenuItem_manuelle, "MenuItem_Entre_origine_et_fin", QStringLiteral("&Entre origine et fin"), 5);
    for (QAction *mode : {MenuItem_gps_dm5e, MenuItem_gps_seul, MenuItem_DM5e, MenuItem_par_section,
                          MenuItem_Entre_origine_et_fin})
        connect(mode, &QAction::triggered, this, [this, mode] { type_saisie_Click(mode->data().toInt()); });

    N1 = popupmenu_feuilles->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    MenuItem_nouvelle = entree(popupmenu_feuilles, "MenuItem_nouvelle", QStringLiteral("&Nouvelle"), 0, false);
    MenuItem_ouvrir = entree(popupmenu_feuilles, "MenuItem_ouvrir", QStringLiteral("&Ouvrir"));
    MenuItem_Renommer = entree(popupmenu_feuilles, "MenuItem_Renommer", QStringLiteral("&Renommer ..."), 0, false);
    MenuItem_Effacer = entree(popupmenu_feuilles, "MenuItem_Effacer", QStringLiteral("&Effacer ..."), 0, false);
    MenuItem_Couper_en_deux =
        entree(popupmenu_feuilles, "MenuItem_Couper_en_deux", QStringLiteral("&Couper en deux ..."), 0, false);
    MenuItem_change_sens_feuille = entree(popupmenu_feuilles, "MenuItem_change_sens_feuille",
                                          QStringLiteral("C&hange sens feuille ..."), 0, false);
    MenuItem_apercu = entree(popupmenu_feuilles, "MenuItem_apercu", QStringLiteral("&Apercu impression"));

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
    const QScreen *ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    return ecran ? ecran->geometry().width() : width();
}

void Tfenetre_saisie::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    occupe_ecran(*this);
    panel_titre->setGeometry(0, 0, width(), hauteur_titre);
    barre_outils->setGeometry(0, hauteur_titre, width(), hauteur_barre);
    // Over the windows shown before it, with or without a window manager to raise it.
    raise();
}

void Tfenetre_saisie::setVisible(bool visible)
{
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
    if (!evenement->spontaneous())
        FormHide();
}

void Tfenetre_saisie::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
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
        x_prise = p.x();
        y_prise = p.y();
        glisse_profil = true;
        return true;
    }
    case QEvent::MouseMove:
        if (glisse_profil) {
            const QPoint p = position_souris();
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
        positions_ = lit_positions_saisie(chemin_ini_programme, largeur_principale);
        Panel_profil->move(positions_.profil);
        if (tablette) {
            tablette->fenetre().move(positions_.tablette);
            tablette->gauche_memorisee = positions_.tablette.x();
            tablette->haut_memorise = positions_.tablette.y();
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
        if (cree_fenetre_feuille && !fenetre_feuille_) {
            fenetre_feuille_ = cree_fenetre_feuille(this);
            if (fenetre_feuille_)
                fenetre_feuille_->show();
        }
        for (QLineEdit *champ : {Edit_note, Edit_nsatellites, Edit_x, Edit_y, Edit_altitude, Edit_ngps})
            champ->show();
        const QString sections = chemins::resout(dossier_annee_courante(), nom_fichier_sections);
        if (QFileInfo(sections).size() < fichier_type<enreg_section>::taille_enreg)
            boites::information(message_nouvelle_application);
    }
    ouvre_ports();
    Timer_serie->start();
}

positions_saisie Tfenetre_saisie::positions_actuelles() const
{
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
        const positions_saisie p = positions_actuelles();
        if (const std::optional<QString> echec = ecrit_positions_saisie(chemin_ini_programme, p))
            boites::erreur(*echec);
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
        fenetre_feuille_ = nullptr;
        if (fenetre_principale) {
            fenetre_principale->show();
            fenetre_principale->repaint();
        }
    }
    if (mode_consultation && motif_consultation >= motif::debut_etiquette && termine_choix_etiquette)
        termine_choix_etiquette(motif_consultation);
}

void Tfenetre_saisie::prend_zoom()
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom)
        return;
    // No stay-on-top: being owned keeps the map over this window, and a map in the stay-on-top
    // layer would hide every question this window asks.
    const Qt::WindowFlags outil = Qt::Tool | Qt::FramelessWindowHint;
    if (zoom != zoom_prete_) {
        rend_zoom();
        zoom_prete_ = zoom;
        drapeaux_zoom_rendu_ = zoom->windowFlags();
        zoom->setParent(this, outil);
        zoom->installEventFilter(this);
    } else if (zoom->windowFlags() != outil) {
        zoom->setWindowFlags(outil);
    }
}

void Tfenetre_saisie::rend_zoom()
{
    if (!zoom_prete_)
        return;
    Tfenetre_super_zoom *zoom = zoom_prete_;
    zoom_prete_ = nullptr;
    zoom->removeEventFilter(this);
    zoom->hide();
    zoom->setParent(nullptr, drapeaux_zoom_rendu_);
}

void Tfenetre_saisie::range_fenetres()
{
    if (rangement_prevu_)
        return;
    rangement_prevu_ = true;
    QTimer::singleShot(0, this, [this] {
        rangement_prevu_ = false;
        range_maintenant();
    });
}

void Tfenetre_saisie::range_maintenant()
{
    if (!isVisible())
        return;
    // Without a window manager nothing lifts a window over its owner: the owned windows are
    // raised here in their order; with one, the same requests keep that order among them.
    QList<QWidget *> ordre;
    if (zoom_prete_ && zoom_prete_->isVisible() && !zoom_prete_->isModal())
        ordre << zoom_prete_.data();
    // The sheet window's legend is clicked in the range mode where the map reaches under it.
    if (fenetre_feuille_ && fenetre_feuille_->isVisible())
        ordre << fenetre_feuille_;
    for (QWidget *enfant : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (enfant->isWindow() && enfant->isVisible() && !enfant->isModal() && !ordre.contains(enfant))
            ordre << enfant;
    for (QWidget *fenetre : ordre)
        fenetre->raise();
    if (QWidget *modale = QApplication::activeModalWidget())
        modale->raise();
}

void Tfenetre_saisie::ADAPTE_FENETRE_ZOOM()
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom)
        return;
    zoom->bouton_cherche_nom_feuilles->setChecked(false);
    prend_zoom();
    zoom->setWindowState(Qt::WindowNoState);
    const QPoint coin = u_cotyva::mode_consultation ? position_zoom_consultation
                                                    : QPoint(zoom->gauche_memorisee, zoom->haut_memorise);
    const QScreen *ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    zoom->setGeometry(geometrie_zoom_saisie(coin, ecran ? ecran->geometry().size() : QSize(1280, 1024)));
    // The zoom buttons and the layers stay at hand beside the map, after a pick on it as well.
    for (QWidget *outil : {static_cast<QWidget *>(zoom->bouton_zoom_plus), static_cast<QWidget *>(zoom->Bouton_zoom_moins),
                           static_cast<QWidget *>(zoom->bouton_couches)})
        outil->show();
    zoom->bouton_zoom_plus->setEnabled(true);
    zoom->Bouton_zoom_moins->setEnabled(true);
    for (QWidget *cache : {static_cast<QWidget *>(zoom->bouton_curseur1), static_cast<QWidget *>(zoom->bouton_curseur2),
                           static_cast<QWidget *>(zoom->bouton_cherche_nom_feuilles),
                           static_cast<QWidget *>(zoom->bouton_quitter), static_cast<QWidget *>(zoom->ListBox_nom_feuille)})
        cache->hide();
    zoom->mode_zoom = mode_zoom_carte::choix_feuille;
    if (u_cotyva::divide > 0)
        zoom->zoom = u_cotyva::divide / 0.5 / 6.0;
    // The entry window uses the map to show where it is: no clicks on it.
    zoom->Image_zoom->setEnabled(false);
    zoom->show();
    range_fenetres();
    zoom->selection_sections_visibles(zoom->centre_x, zoom->centre_y);
}

// ---- the zoom map -------------------------------------------------------------------------

namespace {

repere_zoom repere_programme(const Tfenetre_super_zoom &zoom)
{
    return {zoom.vue(), u_cotyva::limite_x, u_cotyva::limite_y};
}

} // namespace

void Tfenetre_saisie::DESSINE_SECTION(QPoint &point)
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom || !zoom->vue().utilisable())
        return;
    etat_suivi etat;
    etat.mode = mode_saisie_courant();
    etat.consultation = u_cotyva::mode_consultation;
    etat.x_gps = u_cotyva::x_gps;
    etat.y_gps = u_cotyva::y_gps;
    etat.feuille_chargee = u_cotyva::feuille_chargee;
    etat.nouvelle_feuille = mode_feuille == modes_feuille::nouvelle;
    if (etat.feuille_chargee)
        etat.lignes = std::span<const enreg_section>(u_cotyva::tableau_sections)
                          .first(std::size_t(std::clamp<std::int32_t>(u_cotyva::nombre_sections, 0,
                                                                      std::int32_t(u_cotyva::tableau_sections.size()))));
    etat.section_courante = u_cotyva::section_courante;
    etat.section_en_cours = section_en_cours;
    if (etat.mode == 5 && plage_origine_fin)
        etat.plage_origine_fin = plage_origine_fin();

    const std::optional<QPoint> suivi = point_suivi(etat);
    if (suivi) {
        const repere_zoom repere = repere_programme(*zoom);
        if (!repere.rectangle_suivi().contains(repere.pixel(suivi->x(), suivi->y()))) {
            const QPoint centre = repere.pixel_plan_general(suivi->x(), suivi->y());
            zoom->selection_sections_visibles(centre.x(), centre.y());
            zoom->repaint();
        }
    }
    const repere_zoom repere = repere_programme(*zoom);
    t_calque_brouillon &calque = *zoom->Label_image_brouillon;
    calque.efface();
    const int epaisseur = epaisseur_trait_suivi(zoom->facteur_trait);
    for (const trait_suivi &trait : traits_section(etat))
        dessine_trait_suivi(calque.canevas(), repere, trait, epaisseur);
    calque.update();
    point = repere.pixel(section_en_cours.x_debut, section_en_cours.y_debut);
}

void Tfenetre_saisie::trace_segment_zoom(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom || !zoom->vue().utilisable())
        return;
    t_calque_brouillon &calque = *zoom->Label_image_brouillon;
    const QRect touche = dessine_trait_suivi(calque.canevas(), repere_programme(*zoom),
                                             {{x1, y1}, {x2, y2}, couleur_feuille_suivie},
                                             epaisseur_trait_suivi(zoom->facteur_trait));
    if (!touche.isEmpty())
        calque.update(touche);
}

// ---- consultation ----------------------------------------------------------------------------

void Tfenetre_saisie::montre_consultation(std::int32_t motif_choisi)
{
    if (fenetre_super_zoom)
        fenetre_super_zoom->hide();
    if (tablette)
        tablette->fenetre().move(0, tablette->fenetre().y());
    bouton_quitter->show();
    Panel_profil->move(largeur_ecran() / 2, 52);
    for (QWidget *cache : {static_cast<QWidget *>(bouton_feuilles), static_cast<QWidget *>(bouton_debute_enregistrement),
                           static_cast<QWidget *>(bouton_fin_enregistrement),
                           static_cast<QWidget *>(Bouton_configure_fenetre)})
        cache->hide();
    panel_titre->setEnabled(true);
    barre_outils->setEnabled(true);
    ComboBox_voies->setEnabled(true);
    u_cotyva::mode_consultation = true;
    efface_modes();
    motif_consultation = motif_choisi;
    remplit_voies();
    lit_premiere_section();
    show();
}

void Tfenetre_saisie::remplit_voies()
{
    ComboBox_voies->clear();
    if (u_cotyva::fonctions_procedures)
        ComboBox_voies->addItems(u_cotyva::fonctions_procedures->liste_voies());
}

bool Tfenetre_saisie::lit_premiere_section()
{
    using namespace u_cotyva;
    Edit_x->setText(QString::number(x_gps));
    Edit_y->setText(QString::number(y_gps));
    section_courante = 1;
    if (mode_consultation) {
        if (const std::optional<QString> echec = lit_section_consultee(fichier_sections, fichier_commentaires, consultee)) {
            boites::erreur(*echec);
            return false;
        }
        section_en_cours = consultee.section;
        commentaire_en_cours = consultee.commentaire;
    } else {
        charge_section_courante();
        cycle_->place_depart_nouvelle();
    }
    montre_section_lue(true);
    return cycle_->verifie_position_depart();
}

void Tfenetre_saisie::charge_section_courante()
{
    using namespace u_cotyva;
    const int r = section_courante;
    if (!feuille_chargee || r < 1 || r > nombre_sections || std::size_t(r) > tableau_sections.size())
        return;
    section_en_cours = tableau_sections[std::size_t(r - 1)];
    commentaire_en_cours = tableau_commentaires[std::size_t(r - 1)];
    // Driving on into a new sheet, a row starts with the values of the one before.
    if (mode_feuille == modes_feuille::nouvelle && sens_saisie && r > 1) {
        const enreg_section &avant = tableau_sections[std::size_t(r - 2)];
        section_en_cours.code_etats = avant.code_etats;
        section_en_cours.largeur = avant.largeur;
        commentaire_en_cours.reserve = tableau_commentaires[std::size_t(r - 2)].reserve;
    }
}

void Tfenetre_saisie::lit_section_courante()
{
    using namespace u_cotyva;
    if (!feuille_chargee || section_courante < 1 || section_courante > nombre_sections
        || std::size_t(section_courante) > tableau_sections.size())
        return;
    charge_section_courante();
    montre_section_lue();
}

void Tfenetre_saisie::feuille_prete(bool nouvelle)
{
    using namespace u_cotyva;
    // A new sheet exists only in memory until its recording ends: nothing to rename, cut or
    // print yet. An opened one can be worked on in the modes without a device.
    const bool operations = !nouvelle && (mode_par_section || mode_origine_fin);
    for (QAction *action : {MenuItem_Renommer, MenuItem_Effacer, MenuItem_Couper_en_deux,
                            MenuItem_change_sens_feuille, MenuItem_apercu})
        action->setEnabled(operations);
    bouton_debute_enregistrement->show();
    Timer_focus->start();
}

void Tfenetre_saisie::montre_section_lue(bool premiere)
{
    using namespace u_cotyva;
    if (montre_section_tablette)
        montre_section_tablette(premiere);
    Edit_commune->clear();
    const QByteArrayView code = section_en_cours.code_insee.octets();
    for (std::int32_t c = 0; c < nombre_communes; ++c)
        if (table_communes[std::size_t(c)].code == code) {
            Edit_commune->setText(table_communes[std::size_t(c)].nom);
            break;
        }
    const char reseau = section_en_cours.code_etats.caracteres[0];
    Edit_reseau->setText(reseau >= '1' && reseau <= '6'
                             ? libelles_caracteristiques[0][std::size_t(reseau - '1')] : QString());
    ComboBox_voies->setCurrentIndex(ComboBox_voies->findText(section_en_cours.voie.texte()));
    Edit_pk_debut->setText(texte_pk(section_en_cours.pk_debut));
    // While driving the current PK follows the vehicle; the planned end shows apart.
    if (mode_consultation || mode_par_section || mode_origine_fin) {
        Edit_pk_fin->setText(texte_pk(section_en_cours.pk_fin));
        edit_pk_future_fin->setText(QStringLiteral(" "));
    } else {
        edit_pk_future_fin->setText(texte_pk(section_en_cours.pk_fin));
    }
    QPoint point;
    DESSINE_SECTION(point);
}

void Tfenetre_saisie::ComboBox_voiesClick()
{
    using namespace u_cotyva;
    if (traduit_listes)
        traduit_listes();
    // The section shown goes back to its own record, changed or not; when it cannot, the
    // user stays on it so that nothing typed is lost.
    consultee.section = section_en_cours;
    consultee.commentaire = commentaire_en_cours;
    if (const std::optional<QString> echec = reecrit_section_consultee(dossier_annee_courante(), consultee)) {
        boites::erreur(*echec);
        return;
    }
    if (!fonctions_procedures || !fonctions_procedures->recherche_voie(ComboBox_voies->currentText().toLatin1()))
        return;
    const qint64 numero = fichier_sections.position() - 1;
    if (!fichier_sections.positionne(numero) || !fichier_commentaires.positionne(numero))
        return;
    if (!lit_premiere_section())
        return;
    x_gps = section_en_cours.x_fin;
    y_gps = section_en_cours.y_fin;
    if (controle)
        controle();
}

void Tfenetre_saisie::montre_section_feuille(const enreg_section &rang_1)
{
    section_en_cours = rang_1;
    QPoint point;
    DESSINE_SECTION(point);
}

void Tfenetre_saisie::prend_choix_voie(const choix_voie_saisie &choix)
{
    ComboBox_voies->clear();
    ComboBox_voies->addItems(choix.voies);
    ComboBox_voies->setCurrentIndex(choix.index_voie);
    Edit_commune->setText(choix.commune.value_or(QString()));
    Edit_reseau->setText(choix.reseau);
}

void Tfenetre_saisie::branche_dialogue_feuilles(Tdialogue_feuilles &dialogue)
{
    dialogue.recale_zoom_saisie = [this] { ADAPTE_FENETRE_ZOOM(); };
    dialogue.montre_section_saisie = [this](const enreg_section &rang_1) { montre_section_feuille(rang_1); };
    dialogue.transmet_choix_saisie = [this](const choix_voie_saisie &choix) { prend_choix_voie(choix); };
    // Its OK arms the odometer at the sheet's start.
    dialogue.commande_dm5e = [](const QString &valeur, int mode) {
        if (u_cotyva::comm_dm5e)
            (void)u_cotyva::comm_dm5e->commande_dm5e(valeur, mode);
    };
}

// ---- entry modes ----------------------------------------------------------------------------

Tfenetre_Feuille *Tfenetre_saisie::feuille() const
{
    return qobject_cast<Tfenetre_Feuille *>(fenetre_feuille_);
}

void Tfenetre_saisie::ouvre_ports()
{
    cycle_->ouvre_ports();
    met_a_jour_voyants();
}

void Tfenetre_saisie::ferme_ports()
{
    Timer_serie->stop();
    cycle_->ferme_ports();
}

void Tfenetre_saisie::type_saisie_Click(int tag)
{
    using namespace u_cotyva;
    ferme_ports();
    if (mode_origine_fin && libere_origine_fin)
        libere_origine_fin();
    efface_modes();
    mode_consultation = false;
    Tfenetre_Feuille *fenetre = feuille();
    if (fenetre)
        fenetre->bouton_nouvelle->hide();
    MenuItem_nouvelle->setEnabled(false);
    if (mode_feuille == modes_feuille::nouvelle || mode_feuille == modes_feuille::ouvrir) {
        // A sheet created or opened and not recorded yet is dropped.
        purge_tables_feuille();
        mode_feuille.clear();
    }
    mise_a_zero();
    switch (tag) {
    case 1:
    case 2:
        Panel_voyant_gps->show();
        Panel_voyant_odometre->setVisible(tag == 1);
        demande_couches_zoom();
        (tag == 1 ? mode_gps_odometre : mode_gps_seul) = true;
        if (fenetre)
            fenetre->bouton_nouvelle->show();
        MenuItem_nouvelle->setEnabled(true);
        ouvre_ports();
        break;
    case 3:
        mode_odometre = true;
        Panel_voyant_odometre->show();
        ouvre_ports();
        break;
    case 4:
        mode_par_section = true;
        break;
    case 5:
        Bouton_configure_fenetre->hide();
        mode_origine_fin = true;
        if (montre_origine_fin)
            montre_origine_fin();
        break;
    default:
        break;
    }
    const bool operations = mode_par_section && feuille_chargee;
    for (QAction *action : {MenuItem_Renommer, MenuItem_Effacer, MenuItem_Couper_en_deux, MenuItem_change_sens_feuille})
        action->setEnabled(operations);
    if (feuille_chargee) {
        MenuItem_apercu->setEnabled(true);
        if (fenetre)
            fenetre->bouton_apercu->show();
        section_courante = 1;
        lit_section_courante();
        if (fenetre) {
            fenetre->scrollbox->horizontalScrollBar()->setValue(0);
            fenetre->DESSINE_CURSEUR();
        }
        ComboBox_voies->setCurrentIndex(ComboBox_voies->findText(section_en_cours.voie.texte()));
    }
    Timer_serie->start();
}

void Tfenetre_saisie::demande_couches_zoom()
{
    const QString *questions[] = {&textes_cycle::afficher_routes, &textes_cycle::afficher_rivieres,
                                  &textes_cycle::afficher_libre};
    const int couches[] = {couche::routes_ign, couche::hydro_ign, couche::libre_ign};
    for (int k = 0; k < 3; ++k) {
        bool &affichee = u_cotyva::couches_plan_zoom[std::size_t(couches[k])];
        if (!affichee && boites::question(*questions[k]))
            affichee = true;
    }
    if (Tfenetre_super_zoom *zoom = fenetre_super_zoom)
        zoom->selection_sections_visibles(zoom->centre_x, zoom->centre_y);
}

void Tfenetre_saisie::mise_a_zero()
{
    using namespace u_cotyva;
    BitBtn_config_sectionnement->hide();
    BitBtn_config_sectionnement->setEnabled(false);
    Panel_voyant_gps->setVisible(mode_gps_actif());
    Panel_voyant_odometre->setVisible(mode_odometre_actif());
    sens_saisie = false;
    Tfenetre_Feuille *fenetre = feuille();
    if (!feuille_chargee) {
        bouton_debute_enregistrement->hide();
        if (fenetre && mode_gps_actif())
            fenetre->bouton_nouvelle->show();
        for (QAction *action : {MenuItem_Renommer, MenuItem_Effacer, MenuItem_Couper_en_deux,
                                MenuItem_change_sens_feuille, MenuItem_apercu})
            action->setEnabled(false);
        if (fenetre)
            fenetre->bouton_apercu->hide();
    }
    if (prepare_tablette)
        prepare_tablette(false);
    bouton_fin_enregistrement->hide();
    bouton_feuilles->show();
    bouton_quitter->show();
    if (fenetre)
        fenetre->bouton_ouvrir->show();
    if (fenetre_feuille_)
        fenetre_feuille_->show();
    if (tablette)
        tablette->fenetre().hide();
    if (!feuille_chargee) {
        if (fenetre)
            fenetre->efface_feuille();
        for (QLineEdit *champ : {Edit_commune, Edit_reseau, Edit_pk_debut, Edit_pk_fin, edit_pk_future_fin})
            champ->setText(QStringLiteral(" "));
        // Nothing of the dropped sheet or of the mode left stays on screen: the fix read-outs,
        // the cross-section and the tablet's buttons go back to blank.
        for (QLineEdit *champ : {Edit_note, Edit_nsatellites, Edit_x, Edit_y, Edit_altitude, Edit_ngps})
            champ->setText(QStringLiteral(" "));
        Edit_note->setStyleSheet(style_lecture);
        section_en_cours = enreg_section{};
        section_en_cours.code_etats.affecte(code_etats_nouvelle_section);
        commentaire_en_cours = nouveau_commentaire();
        if (montre_section_tablette)
            montre_section_tablette(true);
        paintbox_profil->update();
        ComboBox_voies->setCurrentIndex(-1);
        mode_feuille.clear();
        if (mode_origine_fin && cache_origine_fin)
            cache_origine_fin(false);
    }
    if (!mode_origine_fin)
        Bouton_configure_fenetre->show();
    range_fenetres();
}

void Tfenetre_saisie::ENREGISTRE_TABLE(int cas)
{
    cycle_->ENREGISTRE_TABLE(cas);
}

void Tfenetre_saisie::met_a_jour_voyants()
{
    const auto allume = [](t_voyant *lampe, const liaison_serie::voyant *etat) {
        const QColor couleur = etat && etat->couleur() == liaison_serie::couleur_voyant::vert ? QColor(0, 255, 0)
                                                                                                : QColor(255, 0, 0);
        if (lampe->couleur != couleur) {
            lampe->couleur = couleur;
            lampe->update();
        }
    };
    allume(Shape2, u_cotyva::comm_gps ? &u_cotyva::comm_gps->voyant() : nullptr);
    allume(Shape3, u_cotyva::comm_dm5e ? &u_cotyva::comm_dm5e->voyant() : nullptr);
}

void Tfenetre_saisie::suit_vehicule(std::int32_t x, std::int32_t y, double x_avant, double y_avant)
{
    Edit_x->setText(QString::number(x));
    Edit_y->setText(QString::number(y));
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom || !zoom->vue().utilisable())
        return;
    t_calque_brouillon &calque = *zoom->Label_image_brouillon;
    bool hors_image = false;
    QPoint pixel = repere_programme(*zoom).pixel_vehicule(x, y, hors_image);
    if (hors_image)
        calque.canevas().fill(Qt::white);
    if (!repere_programme(*zoom).rectangle_suivi().contains(pixel)) {
        QPoint point;
        DESSINE_SECTION(point);
        pixel = repere_programme(*zoom).pixel_vehicule(x, y, hors_image);
    }
    const int epaisseur = epaisseur_trait_suivi(zoom->facteur_trait);
    QRect touche;
    if (x_avant != 0.0 && y_avant != 0.0) {
        bool loin = false;
        const QPoint avant = repere_programme(*zoom).pixel_vehicule(std::int32_t(x_avant), std::int32_t(y_avant), loin);
        touche = dessine_marque_vehicule(calque.canevas(), avant, couleur_vehicule_precedent, epaisseur);
    }
    touche |= dessine_marque_vehicule(calque.canevas(), pixel, couleur_vehicule, epaisseur);
    calque.update(hors_image ? calque.rect() : touche);
}

// ---- handlers -------------------------------------------------------------------------------

void Tfenetre_saisie::bouton_feuillesClick()
{
    popupmenu_feuilles->popup(QPoint(0, hauteur_titre + hauteur_barre - 1));
}

void Tfenetre_saisie::Bouton_configure_fenetreClick()
{
    if (fenetre_feuille_)
        fenetre_feuille_->hide();
    if (tablette)
        tablette->fenetre().show();
    range_fenetres();
    {
        Tdialogue_configure_fenetre dialogue(*this, this);
        dialogue.exec();
    }
    if (tablette)
        tablette->fenetre().hide();
    if (fenetre_feuille_)
        fenetre_feuille_->show();
    range_fenetres();
}

void Tfenetre_saisie::BitBtn_config_sectionnementClick()
{
    if (montre_sectionnement)
        montre_sectionnement();
}

void Tfenetre_saisie::bouton_quitterClick()
{
    Timer_serie->stop();
    Timer_focus->stop();
    const sablier_programme sablier;
    if (u_cotyva::mode_origine_fin && libere_origine_fin)
        libere_origine_fin();
    hide();
}

void Tfenetre_saisie::bouton_debute_enregistrementClick()
{
    cycle_->debute_enregistrement();
}

void Tfenetre_saisie::bouton_fin_enregistrementClick(bool demander)
{
    cycle_->termine_enregistrement(demander);
}

void Tfenetre_saisie::Button_gpsClick()
{
    cycle_->relance_gps();
    met_a_jour_voyants();
}

void Tfenetre_saisie::Button_ODOMETREClick()
{
    cycle_->relance_odometre();
    met_a_jour_voyants();
}

template <typename Operation>
void Tfenetre_saisie::operation_feuille(Operation operation)
{
    const resultat_operation resultat = operation();
    if (resultat.issue == issue_operation::arret_programme)
        arrete_programme();
    if (resultat.faite())
        mise_a_zero();
}

void Tfenetre_saisie::MenuItem_RenommerClick()
{
    operation_feuille(RENOMMER);
}

void Tfenetre_saisie::MenuItem_EffacerClick()
{
    operation_feuille(EFFACER);
}

void Tfenetre_saisie::MenuItem_Couper_en_deuxClick()
{
    operation_feuille(COUPER_EN_DEUX);
}

void Tfenetre_saisie::MenuItem_change_sens_feuilleClick()
{
    operation_feuille(CHANGE_SENS_FEUILLE);
}

void Tfenetre_saisie::Timer_serieTimer()
{
    // Input reaches the window between two ticks through Qt's own loop: the tick does not
    // run the loop itself, so no button handler can start inside it.
    cycle_->tic();
    met_a_jour_voyants();
}

void Tfenetre_saisie::Timer_focusTimer()
{
    if (!mode_appareil())
        return;
    if (tablette && tablette->fenetre().isVisible() && !tablette->fenetre().isActiveWindow()) {
        tablette->fenetre().activateWindow();
        tablette->fenetre().setFocus();
    }
}
