#include "queries/D_apercu.h"

#include "base/cles_ini.h"
#include "base/palette_couleurs.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/curseurs.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_ini.h"
#include "platform/imprimantes.h"
#include "platform/nombres.h"
#include "queries/D_imprim.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRubberBand>
#include <QTransform>

namespace {

// A picture file holding less than one 128-byte record is taken as none.
constexpr qint64 taille_mini_image = 128;

// The right-hand column of the dialog, beside the composing area.
constexpr int gauche_colonne = largeur_zone_page + 6;
constexpr int largeur_colonne = 168;

bool vue_feuille_ou_copie(std::int32_t type)
{
    return type == type_vue::copie_fenetre || type == type_vue::apercu_feuille;
}

bool vue_graphique(std::int32_t type)
{
    return type == type_vue::toutes_classes || type == type_vue::une_classe
           || type == type_vue::criteres_multiples || type == type_vue::anomalies;
}

bool vue_legende(std::int32_t type)
{
    return type == type_vue::estimation || type == type_vue::feuille_route || type == type_vue::budget_six_ans
           || type == type_vue::budget_un_an;
}

QFont fonte_titre()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

} // namespace

// ---- page objects ------------------------------------------------------------------------

t_objet_page::t_objet_page(int n, QWidget *parent) : QWidget(parent), numero(n)
{
    setMouseTracking(true);
}

void t_objet_page::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!image.isNull())
        p.drawImage(rect(), image);
}

void t_objet_page::mousePressEvent(QMouseEvent *e)
{
    if (souris_enfoncee)
        souris_enfoncee(numero, e);
}

void t_objet_page::mouseMoveEvent(QMouseEvent *e)
{
    if (souris_deplacee)
        souris_deplacee(numero, e);
}

void t_objet_page::mouseReleaseEvent(QMouseEvent *e)
{
    if (souris_relachee)
        souris_relachee(numero, e);
}

// ---- creation ------------------------------------------------------------------------------

Tdialogue_apercu::Tdialogue_apercu(QWidget *proprietaire) : QDialog(proprietaire)
{
    const sablier_programme sablier;
    type_vue_ = u_cotyva::type_requete;
    setObjectName(QStringLiteral("dialogue_apercu"));
    setWindowTitle(titre_apercu_avant_impression);
    setFixedSize(gauche_colonne + largeur_colonne + 6, hauteur_zone_page + 6);
    cree_composants();

    presentation_par_defaut(presentation_);
    presentation_.objet(objet_page::rose_des_vents).position = position_dessin_rose;
    presentation_.objet(objet_page::rose_des_vents).ratio = defaut_de(objet_page::rose_des_vents).ratio;
    presentation_.objet(objet_page::titre).position = position_dessin_titre;
    presentation_.objet(objet_page::carte).naturelle = QSize(u_cotyva::maxix, u_cotyva::maxiy);
    lit_configuration();

    if (vue_graphique(type_vue_)) {
        statistiques_ = source_statistiques();
        CheckBox_legende->hide();
    } else if (vue_legende(type_vue_)) {
        statistiques_ = source_statistiques();
        CheckBox_statistiques->hide();
    }
    objet_apercu &stat = presentation_.objet(objet_page::statistiques);
    if (statistiques_) {
        stat.naturelle = statistiques_->taille_client;
    } else if (!vue_feuille_ou_copie(type_vue_)) {
        stat.visible = false;
        CheckBox_statistiques->hide();
        CheckBox_legende->hide();
    }
    if (type_vue_ == type_vue::etiquettes_travaux) {
        CheckBox_statistiques->setEnabled(false);
        CheckBox_legende->setEnabled(false);
        CheckBox_statistiques->setChecked(false);
        CheckBox_legende->setChecked(false);
    }
    if (vue_feuille_ou_copie(type_vue_) || type_vue_ == type_vue::etiquettes_travaux) {
        presentation_.objet(objet_page::carte_zoom).visible = false;
        CheckBox_carte_zoom->hide();
    }
    if (!vue_feuille_ou_copie(type_vue_))
        oriente_page();

    const fichier_ini configur(chemin_configur());
    const std::optional<std::int64_t> echelle = lit_echelle(configur);
    if (echelle)
        Edit_echelle->setText(QString::number(*echelle));
    Edit_echelleValide();
    Edit_titre->setText(u_cotyva::titre_apercu);
    Edit_titreChange(Edit_titre->text());
    place_objets();
}

Tdialogue_apercu::~Tdialogue_apercu() = default;

void Tdialogue_apercu::cree_composants()
{
    page_virtuelle = new QFrame(this);
    page_virtuelle->setObjectName(QStringLiteral("page_virtuelle"));
    page_virtuelle->setAutoFillBackground(true);
    page_virtuelle->setStyleSheet(QStringLiteral("QFrame#page_virtuelle { background: white; }"));
    page_virtuelle->setGeometry(128, 48, largeur_page_dessin, hauteur_page_dessin);

    // Drawn bottom to top: the map under everything, the title over everything.
    static constexpr int ordre[] = {objet_page::carte,    objet_page::carte_zoom, objet_page::statistiques,
                                    objet_page::departement, objet_page::logo,   objet_page::m_oeuvre,
                                    objet_page::rose_des_vents, objet_page::titre};
    static const char *const noms[] = {"Image_carte", "Image_m_oeuvre", "Image_departement", "Image_logo",
                                       "Image_statistiques", "Image_rose_des_vents", "Image_carte_zoom",
                                       "Image_titre"};
    for (const int n : ordre) {
        auto *o = new t_objet_page(n, this);
        o->setObjectName(QString::fromLatin1(noms[n - 1]));
        o->souris_enfoncee = [this](int numero, QMouseEvent *e) {
            objet_MouseDown(numero, e->button(), e->position().toPoint());
        };
        o->souris_deplacee = [this](int numero, QMouseEvent *e) {
            objet_MouseMove(numero, e->buttons(), e->modifiers(), e->position().toPoint());
        };
        o->souris_relachee = [this](int numero, QMouseEvent *) { objet_MouseUp(numero); };
        objets[std::size_t(n - 1)] = o;
    }

    static const char *const noms_masques[] = {"Panel_cache_haut", "Panel_cache_gauche", "Panel_cache_droite",
                                               "Panel_cache_bas"};
    for (std::size_t k = 0; k < masques.size(); ++k) {
        masques[k] = new QWidget(this);
        masques[k]->setObjectName(QString::fromLatin1(noms_masques[k]));
        masques[k]->setAutoFillBackground(true);
    }

    auto bouton = [&](const char *nom, const QString &texte, const QString &bulle, int x) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setToolTip(bulle);
        b->setGeometry(x, 4, 76, 30);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    bouton_bmp = bouton("bouton_bmp", QStringLiteral("BMP"), QStringLiteral("Export bmp"), 4);
    Bouton_defaut = bouton("Bouton_defaut", QStringLiteral("Défaut"), QStringLiteral("Présente par defaut"), 84);
    Bouton_enregistre_configuration = bouton("Bouton_enregistre_configuration", QStringLiteral("Sauvegarde"),
                                             QStringLiteral("Sauvegarde présentation"), 164);
    bouton_config = bouton("bouton_config", QStringLiteral("Imprimante"), QStringLiteral("Config. imprimante"), 244);
    Bouton_imprime = bouton("Bouton_imprime", QStringLiteral("Imprime"), QStringLiteral("Imprime page"), 324);
    bouton_quitter = bouton("bouton_quitter", QStringLiteral("Fermer"), QStringLiteral("Ferme fenêtre"), 404);

    GroupBox_options_impression = new QGroupBox(QStringLiteral("Options impression"), this);
    GroupBox_options_impression->setObjectName(QStringLiteral("GroupBox_options_impression"));
    GroupBox_options_impression->setGeometry(gauche_colonne, 4, largeur_colonne, 230);
    auto coche = [&](const char *nom, const QString &texte, int rang) {
        auto *c = new QCheckBox(texte, GroupBox_options_impression);
        c->setObjectName(QString::fromLatin1(nom));
        c->setGeometry(10, 22 + rang * 25, largeur_colonne - 16, 22);
        c->setChecked(true);
        return c;
    };
    CheckBox_statistiques = coche("CheckBox_statistiques", QStringLiteral("Statistiques"), 0);
    CheckBox_legende = coche("CheckBox_legende", QStringLiteral("Legende"), 0);
    CheckBox_logo_m_ouvrage = coche("CheckBox_logo_m_ouvrage", QStringLiteral("Logo M.Ouvrage"), 1);
    CheckBox_logo_m_oeuvre = coche("CheckBox_logo_m_oeuvre", QStringLiteral("Logo M.Oeuvre"), 2);
    CheckBox_departement = coche("CheckBox_departement", QStringLiteral("Departement"), 3);
    CheckBox_carte = coche("CheckBox_carte", QStringLiteral("Carte"), 4);
    CheckBox_carte_zoom = coche("CheckBox_carte_zoom", QStringLiteral("Carte zoom"), 5);
    CheckBox_rose_des_vents = coche("CheckBox_rose_des_vents", QStringLiteral("Rose - Echelle"), 6);

    Panel_echelle = new QFrame(this);
    Panel_echelle->setObjectName(QStringLiteral("Panel_echelle"));
    Panel_echelle->setFrameShape(QFrame::StyledPanel);
    Panel_echelle->setGeometry(gauche_colonne, 240, largeur_colonne, 92);
    auto *titre_echelle = new QLabel(QStringLiteral("Echelle carte"), Panel_echelle);
    titre_echelle->setGeometry(8, 4, 150, 18);
    auto *un_cm = new QLabel(QStringLiteral("1 cm ="), Panel_echelle);
    un_cm->setGeometry(8, 30, 44, 22);
    Edit_echelle = new QLineEdit(Panel_echelle);
    Edit_echelle->setObjectName(QStringLiteral("Edit_echelle"));
    Edit_echelle->setMaxLength(6);
    Edit_echelle->setGeometry(54, 30, 70, 22);
    auto *metres = new QLabel(QStringLiteral("m"), Panel_echelle);
    metres->setGeometry(130, 30, 20, 22);
    bouton_redessine = new QPushButton(QStringLiteral("Redessine"), Panel_echelle);
    bouton_redessine->setObjectName(QStringLiteral("bouton_redessine"));
    bouton_redessine->setGeometry(8, 58, 150, 26);

    auto *titre = new QLabel(QStringLiteral("Titre :"), this);
    titre->setGeometry(gauche_colonne, 340, largeur_colonne, 18);
    Edit_titre = new QLineEdit(this);
    Edit_titre->setObjectName(QStringLiteral("Edit_titre"));
    Edit_titre->setGeometry(gauche_colonne, 360, largeur_colonne, 24);

    PopupMenu_bmp = new QMenu(this);
    for (int t = 1; t <= 6; ++t) {
        QAction *a = PopupMenu_bmp->addAction(QString());
        a->setObjectName(QStringLiteral("MenuItem_bmp_") + QString::number(t));
        connect(a, &QAction::triggered, this, [this, t] { MenuItem_bmpClick(t); });
        MenuItem_bmp[std::size_t(t - 1)] = a;
    }

    cadre_glisse_ = new QRubberBand(QRubberBand::Rectangle, this);

    connect(bouton_bmp, &QPushButton::clicked, this, &Tdialogue_apercu::bouton_bmpClick);
    connect(Bouton_defaut, &QPushButton::clicked, this, &Tdialogue_apercu::Bouton_defautClick);
    connect(Bouton_enregistre_configuration, &QPushButton::clicked, this,
            &Tdialogue_apercu::Bouton_enregistre_configurationClick);
    connect(bouton_config, &QPushButton::clicked, this, &Tdialogue_apercu::bouton_configClick);
    connect(Bouton_imprime, &QPushButton::clicked, this, &Tdialogue_apercu::Bouton_imprimeClick);
    connect(bouton_quitter, &QPushButton::clicked, this, &QDialog::accept);
    connect(bouton_redessine, &QPushButton::clicked, this, &Tdialogue_apercu::bouton_redessineClick);
    connect(Edit_echelle, &QLineEdit::editingFinished, this, &Tdialogue_apercu::Edit_echelleValide);
    connect(Edit_titre, &QLineEdit::textChanged, this, &Tdialogue_apercu::Edit_titreChange);
    connect(CheckBox_statistiques, &QCheckBox::clicked, this, [this] { bascule_objet(objet_page::statistiques); });
    connect(CheckBox_legende, &QCheckBox::clicked, this, [this] { bascule_objet(objet_page::statistiques); });
    connect(CheckBox_logo_m_ouvrage, &QCheckBox::clicked, this, [this] { bascule_objet(objet_page::logo); });
    connect(CheckBox_logo_m_oeuvre, &QCheckBox::clicked, this, [this] { bascule_objet(objet_page::m_oeuvre); });
    connect(CheckBox_departement, &QCheckBox::clicked, this, [this] { bascule_objet(objet_page::departement); });
    connect(CheckBox_carte_zoom, &QCheckBox::clicked, this, [this] { bascule_objet(objet_page::carte_zoom); });
    connect(CheckBox_rose_des_vents, &QCheckBox::clicked, this,
            [this] { bascule_objet(objet_page::rose_des_vents); });
    connect(CheckBox_carte, &QCheckBox::clicked, this, &Tdialogue_apercu::CheckBox_carteClick);
}

QString Tdialogue_apercu::chemin_configur() const
{
    return chemins::resout(u_cotyva::chemin_application, cles_ini::fichier_base.toString());
}

bool Tdialogue_apercu::portrait() const
{
    return imprimantes::imprimante().pageLayout().orientation() == QPageLayout::Portrait;
}

void Tdialogue_apercu::lit_configuration()
{
    const fichier_ini configur(chemin_configur());
    if (const std::optional<bool> portrait = lit_orientation_portrait(configur)) {
        QPrinter &imprimante = imprimantes::imprimante();
        imprimante.setPageOrientation(*portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    }
    auto lit = [&](int numero) {
        if (const std::optional<position_lue> lue = lit_position_objet(configur, numero)) {
            presentation_.objet(numero).position = lue->position;
            presentation_.objet(numero).ratio = lue->ratio;
        }
    };
    lit(objet_page::carte);
    prepare_carte_zoom();
    if (presentation_.objet(objet_page::carte_zoom).visible)
        lit(objet_page::carte_zoom);
    lit(objet_page::m_oeuvre);
    charge_image(objet_page::m_oeuvre, fichier_logo_m_oeuvre);
    dessine_rose();
    lit(objet_page::rose_des_vents);
    lit(objet_page::departement);
    charge_image(objet_page::departement, fichier_departement);
    lit(objet_page::logo);
    charge_image(objet_page::logo, fichier_logo);
    lit(objet_page::statistiques);
}

void Tdialogue_apercu::prepare_carte_zoom()
{
    objet_apercu &o = presentation_.objet(objet_page::carte_zoom);
    const bool visible = fenetre_super_zoom && fenetre_super_zoom->isVisible() && fenetre_super_zoom->Image_zoom
                         && !fenetre_super_zoom->Image_zoom->bitmap.isNull();
    o.visible = visible;
    if (!visible) {
        CheckBox_carte_zoom->hide();
        return;
    }
    QImage copie = fenetre_super_zoom->Image_zoom->bitmap.convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&copie);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 10));
        p.drawRect(copie.rect());
    }
    o.naturelle = copie.size();
    objet(objet_page::carte_zoom)->image = copie;
}

void Tdialogue_apercu::charge_image(int numero, const QString &fichier)
{
    const QString chemin = chemins::resout(u_cotyva::chemin_application, fichier);
    const QFileInfo info(chemin);
    QImage image;
    if (info.isFile() && info.size() >= taille_mini_image)
        image = QImageReader(chemin).read();
    objet_apercu &o = presentation_.objet(numero);
    QCheckBox *boite = numero == objet_page::m_oeuvre      ? CheckBox_logo_m_oeuvre
                       : numero == objet_page::departement ? CheckBox_departement
                                                           : CheckBox_logo_m_ouvrage;
    // Missing, tiny or unreadable: the object is left out, without a word.
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        o.visible = false;
        boite->hide();
        return;
    }
    o.naturelle = image.size();
    objet(numero)->image = image;
}

void Tdialogue_apercu::dessine_rose()
{
    QImage rose(taille_rose_des_vents, QImage::Format_RGB32);
    rose.fill(Qt::white);
    QPainter p(&rose);
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    static constexpr QPoint contour[] = {{5, 85},  {57, 71},  {72, 21}, {72, 1},   {68, 5},
                                         {76, 5},  {72, 1},   {72, 21}, {86, 71},  {140, 85},
                                         {86, 100}, {72, 152}, {57, 100}, {5, 85}};
    p.drawPolygon(contour, int(std::size(contour)));
    p.setBrush(Qt::black);
    static constexpr QPoint ombre[] = {{5, 85},  {72, 85}, {57, 71},  {72, 21}, {72, 85},
                                       {86, 71}, {140, 85}, {72, 85}, {86, 100}, {72, 152},
                                       {72, 85}, {57, 100}, {5, 85}};
    p.drawPolygon(ombre, int(std::size(ombre)));
    p.setBrush(Qt::NoBrush);
    QFont n(QStringLiteral("Times New Roman"));
    n.setPointSize(14);
    n.setBold(true);
    p.setFont(n);
    p.setPen(Qt::blue);
    p.drawText(QPoint(65, 5 + QFontMetrics(n).ascent()), QStringLiteral("N"));
    QFont nom = n;
    nom.setPointSize(10);
    nom.setBold(false);
    nom.setUnderline(true);
    p.setFont(nom);
    p.setPen(QColor(0, 128, 0));
    t_fonctions_procedures::dessine_texte_oriente(p, QPointF(5, 50), 900, QStringLiteral("Carvolan"));
    p.end();
    presentation_.objet(objet_page::rose_des_vents).naturelle = rose.size();
    objet(objet_page::rose_des_vents)->image = rose;
}

QImage Tdialogue_apercu::rose_pour_imprimante() const
{
    QImage rose = objet(objet_page::rose_des_vents)->image;
    QPainter p(&rose);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSize(6);
    p.setFont(f);
    p.setPen(Qt::black);
    const int a = QFontMetrics(f).ascent();
    p.drawText(QPoint(0, 150 + a), QStringLiteral("Plan d'ensemble"));
    p.drawText(QPoint(0, 160 + a), QStringLiteral("Echelle : 1 cm = ") + Edit_echelle->text() + QStringLiteral(" m "));
    return rose;
}

std::optional<impression::fenetre_a_imprimer> Tdialogue_apercu::source_statistiques() const
{
    const auto &source = vue_graphique(type_vue_) ? sources_apercu::graphique : sources_apercu::legende;
    if (!source)
        return std::nullopt;
    std::optional<impression::fenetre_a_imprimer> f = source();
    if (f && (f->taille_client.width() < 1 || f->taille_client.height() < 1))
        return std::nullopt;
    return f;
}

void Tdialogue_apercu::prepare_image_statistiques(const QImage &image)
{
    objet_apercu &o = presentation_.objet(objet_page::statistiques);
    o.naturelle = image.size();
    o.visible = !image.isNull();
    objet(objet_page::statistiques)->image = image;
    place_objets();
}

// ---- page sizing -----------------------------------------------------------------------------

void Tdialogue_apercu::oriente_page()
{
    QPrinter &imprimante = imprimantes::imprimante();
    imprimantes::assure_page(imprimante);
    mesures_.horzres = imprimante.width();
    mesures_.vertres = imprimante.height();
    mesures_.horzsize_mm = imprimante.widthMM();
    mesures_.nombre_couleurs = imprimante.colorMode() == QPrinter::GrayScale ? 2 : 256;
    page_ = dimensionne_page(mesures_.horzres, mesures_.vertres);

    if (vue_feuille_ou_copie(type_vue_)) {
        for (QWidget *w : std::initializer_list<QWidget *>{CheckBox_carte, CheckBox_carte_zoom, CheckBox_rose_des_vents,
                                                           CheckBox_legende, Panel_echelle})
            w->hide();
        for (const int n : {objet_page::carte, objet_page::carte_zoom, objet_page::rose_des_vents})
            presentation_.objet(n).visible = false;
        GroupBox_options_impression->setFixedHeight(180);
    }
    for (int n = objet_page::m_oeuvre; n <= objet_page::carte_zoom; ++n) {
        objet_apercu &o = presentation_.objet(n);
        o.ratio = repositionne(o, page_);
    }
    if (presentation_.objet(objet_page::carte).visible)
        ecrit_echelle();
    place_objets();
}

void Tdialogue_apercu::ecrit_echelle()
{
    Edit_echelle->setText(QString::number(echelle_carte(u_cotyva::divide, presentation_.objet(objet_page::carte).ratio,
                                                        page_, mesures_.horzsize_mm)));
}

void Tdialogue_apercu::place_objets()
{
    page_virtuelle->setGeometry(page_.rect);
    const std::array<QRect, 4> zones = masques_page(page_);
    for (std::size_t k = 0; k < masques.size(); ++k)
        masques[k]->setGeometry(zones[k]);
    for (int n = 1; n <= objet_page::nombre; ++n) {
        const objet_apercu &o = presentation_.objet(n);
        t_objet_page *w = objet(n);
        w->setGeometry(o.rect());
        w->setVisible(o.visible && !o.naturelle.isEmpty());
        w->update();
    }
    // The masks over the objects, the buttons over the masks.
    for (QWidget *m : masques)
        m->raise();
    for (QWidget *b : std::initializer_list<QWidget *>{bouton_bmp, Bouton_defaut, Bouton_enregistre_configuration,
                                                       bouton_config, Bouton_imprime, bouton_quitter,
                                                       GroupBox_options_impression, Panel_echelle, cadre_glisse_})
        b->raise();
}

void Tdialogue_apercu::showEvent(QShowEvent *evenement)
{
    QDialog::showEvent(evenement);
    if (montre_)
        return;
    montre_ = true;
    if (!vue_feuille_ou_copie(type_vue_))
        bouton_redessineClick();
    if (statistiques_)
        dessine_statistiques();
}

// ---- drawing -----------------------------------------------------------------------------------

QPoint Tdialogue_apercu::sur_page(int numero) const
{
    return presentation_.objet(numero).position - page_.rect.topLeft();
}

impression::carte_a_imprimer Tdialogue_apercu::carte(int numero) const
{
    impression::carte_a_imprimer c;
    const objet_apercu &o = presentation_.objet(numero);
    c.ratio = o.ratio;
    c.naturelle = o.naturelle;
    if (numero == objet_page::carte) {
        c.genre = impression::genre_carte::generale;
        c.couches = u_cotyva::couches_plan_general;
    } else {
        c.genre = impression::genre_carte::zoom;
        c.couches = u_cotyva::couches_plan_zoom;
        if (fenetre_super_zoom) {
            c.vue = fenetre_super_zoom->vue();
            c.epaisseur_crayon_zoom = epaisseur_trait_section(c.vue.facteur_trait(), epaisseur_crayon_chargement, 1);
        }
        c.largeur_objet_zoom = o.taille().width();
    }
    return c;
}

void Tdialogue_apercu::bouton_redessineClick()
{
    if (Tdialogue_imprime::en_cours())
        return;
    const sablier_programme sablier;
    t_objet_page *w = objet(objet_page::carte);
    const QSize taille = presentation_.objet(objet_page::carte).taille();
    QImage image(taille.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        impression::moteur_impression moteur(impression::cible_image(p, image, impression::mode_sortie::apercu));
        dessine_elements(moteur, true, false);
    }
    w->image = image;
    w->update();
}

void Tdialogue_apercu::dessine_statistiques()
{
    if (!statistiques_)
        return;
    const objet_apercu &o = presentation_.objet(objet_page::statistiques);
    QImage image(o.naturelle, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        impression::moteur_impression moteur(impression::cible_image(p, image, impression::mode_sortie::bitmap));
        moteur.imprime_fenetre(0, 0, true, *statistiques_, statistiques_->taille_client.width());
    }
    objet(objet_page::statistiques)->image = image;
    objet(objet_page::statistiques)->update();
}

bool Tdialogue_apercu::dessine_elements(impression::moteur_impression &moteur, bool carte_seule, bool imprimante)
{
    const int largeur_page = page_.rect.width();
    const int sortie = moteur.sortie().largeur_sortie;
    auto visible = [&](int n) { return presentation_.objet(n).visible && !presentation_.objet(n).naturelle.isEmpty(); };
    if (carte_seule) {
        if (!visible(objet_page::carte))
            return true;
        if (!moteur.print_carte(0, 0, carte(objet_page::carte), sortie))
            return false;
        imprime_etiquettes(moteur, QPoint(0, 0), sortie);
        return true;
    }

    if (visible(objet_page::carte)) {
        const QPoint p = sur_page(objet_page::carte);
        if (!moteur.print_carte(p.x(), p.y(), carte(objet_page::carte), largeur_page))
            return false;
    }
    if (visible(objet_page::carte_zoom)) {
        const QPoint p = sur_page(objet_page::carte_zoom);
        if (!moteur.print_carte(p.x(), p.y(), carte(objet_page::carte_zoom), largeur_page))
            return false;
    }
    if (visible(objet_page::statistiques)) {
        const objet_apercu &o = presentation_.objet(objet_page::statistiques);
        const QPoint p = sur_page(objet_page::statistiques);
        if (vue_feuille_ou_copie(type_vue_) || !statistiques_) {
            moteur.print_image(p.x(), p.y(), objet(objet_page::statistiques)->image, o.taille(), largeur_page);
        } else {
            // The window printed as if it were as wide as the page is at the object's ratio.
            const double largeur_fenetre = double(largeur_page) / o.taille().width() * o.naturelle.width();
            const double f = sortie / largeur_fenetre;
            const int x = int(nombres::arrondi(double(sortie) / largeur_page * p.x() / f));
            const int y = int(nombres::arrondi(double(sortie) / largeur_page * p.y() / f));
            if (!moteur.imprime_fenetre(x, y, true, *statistiques_, int(nombres::arrondi(largeur_fenetre))))
                return false;
        }
    }
    imprime_etiquettes(moteur, sur_page(objet_page::carte), largeur_page);
    for (const int n : {objet_page::departement, objet_page::logo, objet_page::rose_des_vents, objet_page::m_oeuvre}) {
        if (!visible(n))
            continue;
        const QPoint p = sur_page(n);
        const QImage image = n == objet_page::rose_des_vents && imprimante ? rose_pour_imprimante() : objet(n)->image;
        moteur.print_image(p.x(), p.y(), image, presentation_.objet(n).taille(), largeur_page);
    }
    if (visible(objet_page::titre)) {
        const QPoint p = sur_page(objet_page::titre);
        moteur.print_image(p.x(), p.y(), objet(objet_page::titre)->image, presentation_.objet(objet_page::titre).taille(),
                           largeur_page);
        moteur.print_titre(p.x(), p.y(), Edit_titre->text(), presentation_.objet(objet_page::titre).taille(),
                           largeur_page);
    }
    return true;
}

void Tdialogue_apercu::imprime_etiquettes(impression::moteur_impression &moteur, QPoint carte, int largeur) const
{
    if (type_vue_ != type_vue::etiquettes_travaux || !sources_apercu::etiquettes)
        return;
    impression::etiquettes_sur_carte c;
    c.x = carte.x();
    c.y = carte.y();
    c.ratio = presentation_.objet(objet_page::carte).ratio;
    c.divide = u_cotyva::divide;
    c.etiquettes = sources_apercu::etiquettes();
    moteur.imprime_etiquettes(c, largeur);
}

// ---- handlers --------------------------------------------------------------------------------

void Tdialogue_apercu::Edit_echelleValide()
{
    objet_apercu &carte = presentation_.objet(objet_page::carte);
    const std::int64_t s =
        applique_echelle(carte, Edit_echelle->text(), u_cotyva::divide, page_, mesures_.horzsize_mm);
    Edit_echelle->setText(QString::number(s));
    place_objets();
}

void Tdialogue_apercu::Edit_titreChange(const QString &texte)
{
    objet_apercu &o = presentation_.objet(objet_page::titre);
    o.visible = !texte.isEmpty();
    const QFont fonte = fonte_titre();
    const int largeur = QFontMetrics(fonte).horizontalAdvance(texte + u'W');
    QImage image(std::max(largeur, 1), hauteur_titre, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 0));
    {
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(image.rect().adjusted(0, 0, -1, -1));
        p.setFont(fonte);
        p.drawText(QRect(0, 0, image.width(), image.height()), Qt::AlignHCenter | Qt::AlignTop, texte);
    }
    o.naturelle = image.size();
    o.ratio = 1.0;
    objet(objet_page::titre)->image = image;
    u_cotyva::titre_apercu = texte;
    place_objets();
}

void Tdialogue_apercu::Bouton_enregistre_configurationClick()
{
    std::optional<QString> echelle;
    if (Panel_echelle->isVisibleTo(this))
        echelle = Edit_echelle->text();
    if (const std::optional<QString> erreur = enregistre_presentation(chemin_configur(), portrait(), presentation_, echelle))
        boites::erreur(*erreur);
}

void Tdialogue_apercu::Bouton_defautClick()
{
    presentation_par_defaut(presentation_);
    oriente_page();
}

void Tdialogue_apercu::bouton_configClick()
{
    QPrinter &imprimante = imprimantes::imprimante();
    auto dialogue = [&imprimante] {
        return imprimantes::dialogue_configuration_impression
               && imprimantes::dialogue_configuration_impression(imprimante);
    };
    const bool accepte = u_cotyva::fonctions_procedures
                             ? u_cotyva::fonctions_procedures->execute_hors_impression(dialogue)
                             : dialogue();
    if (accepte)
        oriente_page();
}

void Tdialogue_apercu::Bouton_imprimeClick()
{
    if (!choisit_imprimante())
        return;
    oriente_page();
    imprime_document(titre_travail_apercu,
                     [this](impression::moteur_impression &m) { return dessine_elements(m, false, true); });
}

void Tdialogue_apercu::bouton_bmpClick()
{
    if (vue_feuille_ou_copie(type_vue_)) {
        MenuItem_bmpClick(0);
        return;
    }
    for (int t = 1; t <= 6; ++t)
        MenuItem_bmp[std::size_t(t - 1)]->setText(libelle_export_bmp(page_, t));
    PopupMenu_bmp->popup(mapToGlobal(QPoint(204, 38)));
}

void Tdialogue_apercu::MenuItem_bmpClick(int t)
{
    if (!imprimantes::dialogue_enregistrer_sous)
        return;
    const QString chemin = imprimantes::dialogue_enregistrer_sous(QStringLiteral("Enregistrer en image BMP"),
                                                                 QStringLiteral("Fichiers BMP (*.BMP)"),
                                                                 QStringLiteral("bmp"));
    if (chemin.isEmpty())
        return;
    const sablier_programme sablier;
    QImage image;
    if (vue_feuille_ou_copie(type_vue_)) {
        image = objet(objet_page::statistiques)->image;
    } else {
        const QSize taille = taille_export_bmp(page_, t);
        image = QImage(taille, QImage::Format_RGB32);
        if (image.isNull()) {
            boites::erreur(message_pas_assez_de_memoire);
            return;
        }
        image.fill(Qt::white);
        QPainter p(&image);
        impression::moteur_impression moteur(impression::cible_image(p, image, impression::mode_sortie::bitmap));
        dessine_elements(moteur, false, false);
    }
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    if (!QImageWriter(&tampon, "bmp").write(image.convertToFormat(QImage::Format_RGB32))
        || !ecrit_fichier_entier(chemin, tampon.data()))
        boites::erreur(impression::message_ecriture_impossible(chemin));
}

// ---- the mouse on the objects ------------------------------------------------------------------

void Tdialogue_apercu::objet_MouseDown(int numero, Qt::MouseButton bouton, QPoint position)
{
    if (bouton != Qt::LeftButton)
        return;
    glisse_ = debute_glisse(numero, presentation_.objet(numero), position);
    cadre_glisse_->setGeometry(glisse_->rect);
    cadre_glisse_->show();
    cadre_glisse_->raise();
}

void Tdialogue_apercu::objet_MouseMove(int numero, Qt::MouseButtons boutons, Qt::KeyboardModifiers touches,
                                       QPoint position)
{
    const objet_apercu &o = presentation_.objet(numero);
    const QSize t = o.taille();
    const bool coin = numero != objet_page::titre && position.x() > t.width() - coin_redimensionnement
                      && position.y() > t.height() - coin_redimensionnement;
    objet(numero)->setCursor(coin ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    if (!glisse_ || glisse_->numero != numero || boutons != Qt::LeftButton || touches != Qt::NoModifier)
        return;
    poursuit_glisse(*glisse_, o, page_, position);
    cadre_glisse_->setGeometry(glisse_->rect);
    if (numero == objet_page::carte) {
        const std::int64_t s = echelle_carte(u_cotyva::divide, glisse_->ratio, page_, mesures_.horzsize_mm);
        Edit_echelle->setText(QString::number(s));
    }
}

void Tdialogue_apercu::objet_MouseUp(int numero)
{
    if (!glisse_ || glisse_->numero != numero)
        return;
    termine_glisse(*glisse_, presentation_.objet(numero));
    glisse_.reset();
    cadre_glisse_->hide();
    place_objets();
}

void Tdialogue_apercu::bascule_objet(int numero)
{
    objet_apercu &o = presentation_.objet(numero);
    o.visible = !o.visible;
    place_objets();
}

void Tdialogue_apercu::CheckBox_carteClick()
{
    bascule_objet(objet_page::carte);
    const bool visible = presentation_.objet(objet_page::carte).visible;
    presentation_.objet(objet_page::rose_des_vents).visible = visible;
    CheckBox_rose_des_vents->setVisible(visible);
    Panel_echelle->setVisible(visible);
    place_objets();
}

// ---- the callers ---------------------------------------------------------------------------------

void montre_apercu_requete(QWidget *proprietaire)
{
    Tdialogue_apercu apercu(proprietaire);
    apercu.exec();
}

void montre_apercu_copie(QWidget *fenetre)
{
    if (!imprimantes::une_installee()) {
        boites::erreur(message_pas_d_imprimante_apercu);
        return;
    }
    const std::int32_t type = u_cotyva::type_requete;
    u_cotyva::type_requete = type_vue::copie_fenetre;
    // The window's own drawing rather than the screen's pixels: nothing over it shows.
    QImage image(taille_copie_fenetre, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (fenetre) {
        QPainter p(&image);
        p.drawImage(QPoint(0, 0), fenetre->grab(zone_copie_fenetre).toImage());
    }
    {
        Tdialogue_apercu apercu(fenetre);
        apercu.prepare_image_statistiques(image);
        apercu.oriente_page();
        apercu.exec();
    }
    u_cotyva::type_requete = type;
}

void montre_apercu_image(QWidget *proprietaire, const QImage &image)
{
    Tdialogue_apercu apercu(proprietaire);
    apercu.prepare_image_statistiques(image);
    apercu.oriente_page();
    apercu.exec();
}
