// The print preview dialog: its window, the page sizing, the handlers of its buttons, boxes
// and mouse, and the callers that show it. The page objects' pictures are filled in
// queries/objets_apercu.cpp, the page drawn for the screen, the printer and the BMP export in
// queries/impression_apercu.cpp.
#include "queries/D_apercu.h"

#include "base/palette_couleurs.h"
#include "core/U_fonpro.h"
#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "platform/fichier_ini.h"
#include "platform/imprimantes.h"
#include "queries/images_apercu.h"
#include "queries/vues_apercu.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRubberBand>

namespace {

// The right-hand column of the dialog, beside the composing area.
constexpr int gauche_colonne = largeur_zone_page + 6;
constexpr int largeur_colonne = 168;

} // namespace

// ---- page objects ------------------------------------------------------------------------

t_objet_page::t_objet_page(int n, QWidget *parent) : QWidget(parent), numero(n)
{
    // Moves must arrive with no button held too: objet_MouseMove changes the cursor over the
    // resize corner before any press.
    setMouseTracking(true);
}

void t_objet_page::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!image.isNull())
        p.drawImage(rect(), image);
}

// The three mouse handlers only pass the event on with the object's number, so the dialog holds
// all the drag logic. The base handler is not called, so the event stays accepted and does not go
// on to the dialog as a parent.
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
    // Copied once: the tests on the view kind inside the dialog use this copy, so a later change
    // of the global does not alter an open preview.
    type_vue_ = u_cotyva::type_requete;
    setObjectName(QStringLiteral("dialogue_apercu"));
    setWindowTitle(titre_apercu_avant_impression);
    setFixedSize(gauche_colonne + largeur_colonne + 6, hauteur_zone_page + 6);
    // The widgets must exist before the steps below, which write to the edit boxes and place the
    // objects.
    cree_composants();

    // The defaults come first and lit_configuration() after them, so that saved settings replace
    // defaults and not the reverse.
    presentation_par_defaut(presentation_);
    presentation_.objet(objet_page::rose_des_vents).position = position_dessin_rose;
    presentation_.objet(objet_page::rose_des_vents).ratio = defaut_de(objet_page::rose_des_vents).ratio;
    presentation_.objet(objet_page::titre).position = position_dessin_titre;
    presentation_.objet(objet_page::carte).naturelle = QSize(u_cotyva::maxix, u_cotyva::maxiy);
    lit_configuration();

    objets_de_la_vue();
    // A sheet or a window copy has no picture yet. Its caller gives it with
    // prepare_image_statistiques() and then calls oriente_page() itself, since the fit needs the
    // natural size.
    if (!vue_feuille_ou_copie(type_vue_))
        oriente_page();

    const fichier_ini configur(chemin_configur_courant());
    const std::optional<std::int64_t> echelle = lit_echelle(configur);
    if (echelle)
        Edit_echelle->setText(QString::number(*echelle));
    // Called by hand because setText() does not emit editingFinished: without this the scale read
    // from the file would show in the box but not reach the map's ratio.
    Edit_echelleValide();
    Edit_titre->setText(u_cotyva::titre_apercu);
    // Also called by hand: setting an empty title on an empty box emits no textChanged, and the
    // title object would keep its default visibility. With a title that is not empty the handler
    // runs twice, with the same result.
    Edit_titreChange(Edit_titre->text());
    place_objets();
}

Tdialogue_apercu::~Tdialogue_apercu() = default;

void Tdialogue_apercu::cree_composants()
{
    // Created before the page objects so that it lies beneath them. This geometry is only a start;
    // place_objets() replaces it with the rectangle of the computed page.
    page_virtuelle = new QFrame(this);
    page_virtuelle->setObjectName(QStringLiteral("page_virtuelle"));
    page_virtuelle->setAutoFillBackground(true);
    page_virtuelle->setStyleSheet(QStringLiteral("QFrame#page_virtuelle { background: white; }"));
    page_virtuelle->setGeometry(128, 48, largeur_page_dessin, hauteur_page_dessin);

    // Drawn bottom to top: the map under everything, the title over everything.
    static constexpr int ordre[] = {objet_page::carte,    objet_page::carte_zoom, objet_page::statistiques,
                                    objet_page::departement, objet_page::logo,   objet_page::m_oeuvre,
                                    objet_page::rose_des_vents, objet_page::titre};
    // Indexed by object number less one, not by drawing order: the loop first creates object 1,
    // Image_carte, then object 7, Image_carte_zoom. A new object needs its entry at the place of
    // its number here and its own rank in ordre.
    static const char *const noms[] = {"Image_carte", "Image_m_oeuvre", "Image_departement", "Image_logo",
                                       "Image_statistiques", "Image_rose_des_vents", "Image_carte_zoom",
                                       "Image_titre"};
    // Sibling widgets stack in order of creation, so the order of this loop is what puts one
    // object over another; objets itself is filled by number.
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
    // The masks hide the parts of objects that stick out of the page. They are children of the
    // dialog, not of the page, so they can cover the margins around it.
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
        // Without focus, a click on one of these buttons leaves the keyboard in the edit box and
        // does not by itself cause editingFinished.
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
        // Rows are 25 pixels apart: rank 4 gives y = 22 + 100 = 122 inside the group box.
        c->setGeometry(10, 22 + rang * 25, largeur_colonne - 16, 22);
        c->setChecked(true);
        return c;
    };
    // This box and the next share row 0 and both switch the statistics object, so a view should
    // show at most one of them.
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
    // Unlike the buttons of the top row, this one keeps the default focus policy: clicking it
    // takes the focus from Edit_echelle, so a scale just typed is applied before the map is
    // redrawn.
    bouton_redessine = new QPushButton(QStringLiteral("Redessine"), Panel_echelle);
    bouton_redessine->setObjectName(QStringLiteral("bouton_redessine"));
    bouton_redessine->setGeometry(8, 58, 150, 26);

    auto *titre = new QLabel(QStringLiteral("Titre :"), this);
    titre->setGeometry(gauche_colonne, 340, largeur_colonne, 18);
    Edit_titre = new QLineEdit(this);
    Edit_titre->setObjectName(QStringLiteral("Edit_titre"));
    Edit_titre->setGeometry(gauche_colonne, 360, largeur_colonne, 24);

    PopupMenu_bmp = new QMenu(this);
    // The entries start without text. Each lambda captures t by value, since the loop variable is
    // gone when the entry is chosen; t = 1 exports at 1 times the page, t = 6 at 3.5 times.
    for (int t = 1; t <= 6; ++t) {
        QAction *a = PopupMenu_bmp->addAction(QString());
        a->setObjectName(QStringLiteral("MenuItem_bmp_") + QString::number(t));
        connect(a, &QAction::triggered, this, [this, t] { MenuItem_bmpClick(t); });
        MenuItem_bmp[std::size_t(t - 1)] = a;
    }

    // A child of the dialog, so that its geometry is in the same coordinates as the rectangles of
    // the page objects.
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
    // The boxes use clicked, not toggled: clicked comes from the user alone, so a setChecked() in
    // code does not invert an object's visibility. bascule_objet() does not read the box, so the
    // two must agree to begin with.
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

bool Tdialogue_apercu::portrait() const
{
    // Asked of the printer at each call, so the answer follows the last change made in the
    // printer's configuration dialog.
    return imprimantes::imprimante().pageLayout().orientation() == QPageLayout::Portrait;
}

// ---- page sizing -----------------------------------------------------------------------------

void Tdialogue_apercu::oriente_page()
{
    // Takes the page from the printer's present settings, then fits the objects to it. To be
    // called again whenever the printer, its paper or the layout's defaults change, and after a
    // picture has been given to a sheet or copy view.
    QPrinter &imprimante = imprimantes::imprimante();
    imprimantes::assure_page(imprimante);
    // The pixel counts decide the shape of the page on screen; the width in millimetres is kept to
    // turn a map ratio into metres per centimetre of paper.
    mesures_.horzres = imprimante.width();
    mesures_.vertres = imprimante.height();
    mesures_.horzsize_mm = imprimante.widthMM();
    mesures_.nombre_couleurs = imprimante.colorMode() == QPrinter::GrayScale ? 2 : 256;
    page_ = dimensionne_page(mesures_.horzres, mesures_.vertres);

    // Sheets and window copies have no map, zoom, compass or scale. The flags are cleared at every
    // call and not just once, because Bouton_defautClick() resets the whole layout just before
    // coming here.
    if (vue_feuille_ou_copie(type_vue_)) {
        for (QWidget *w : std::initializer_list<QWidget *>{CheckBox_carte, CheckBox_carte_zoom, CheckBox_rose_des_vents,
                                                           CheckBox_legende, Panel_echelle})
            w->hide();
        for (const int n : {objet_page::carte, objet_page::carte_zoom, objet_page::rose_des_vents})
            presentation_.objet(n).visible = false;
        GroupBox_options_impression->setFixedHeight(180);
    }
    // Objects 2 to 7 only. The map is left out because its ratio carries the scale the user chose,
    // and the title because Edit_titreChange() keeps its ratio at 1.
    for (int n = objet_page::m_oeuvre; n <= objet_page::carte_zoom; ++n) {
        objet_apercu &o = presentation_.objet(n);
        o.ratio = repositionne(o, page_);
    }
    // The same map ratio on a page of another size is another scale, so the box is rewritten to
    // match.
    if (presentation_.objet(objet_page::carte).visible)
        ecrit_echelle();
    place_objets();
}

void Tdialogue_apercu::ecrit_echelle()
{
    // The reverse of Edit_echelleValide(): here the ratio gives the text. setText() does not emit
    // editingFinished, so the two do not call each other in a loop.
    Edit_echelle->setText(QString::number(echelle_carte(u_cotyva::divide, presentation_.objet(objet_page::carte).ratio,
                                                        page_, mesures_.horzsize_mm)));
}

void Tdialogue_apercu::place_objets()
{
    // Carries the layout over to the widgets and changes nothing in presentation_. Handlers
    // therefore alter the layout first and call this last.
    page_virtuelle->setGeometry(page_.rect);
    const std::array<QRect, 4> zones = masques_page(page_);
    for (std::size_t k = 0; k < masques.size(); ++k)
        masques[k]->setGeometry(zones[k]);
    for (int n = 1; n <= objet_page::nombre; ++n) {
        const objet_apercu &o = presentation_.objet(n);
        t_objet_page *w = objet(n);
        w->setGeometry(o.rect());
        // An object asked for but without a picture, such as a logo whose natural size is still
        // empty, stays hidden although its visible flag is set.
        w->setVisible(o.visible && !o.naturelle.isEmpty());
        // Needed even when the geometry is unchanged: the picture may have been replaced, and
        // setGeometry() with the same rectangle repaints nothing.
        w->update();
    }
    // The masks over the objects, the buttons over the masks.
    for (QWidget *m : masques)
        m->raise();
    // Each raise() puts its widget on top, so the last in the list, the drag frame, ends above
    // everything else.
    for (QWidget *b : std::initializer_list<QWidget *>{bouton_bmp, Bouton_defaut, Bouton_enregistre_configuration,
                                                       bouton_config, Bouton_imprime, bouton_quitter,
                                                       GroupBox_options_impression, Panel_echelle, cadre_glisse_})
        b->raise();
}

void Tdialogue_apercu::showEvent(QShowEvent *evenement)
{
    QDialog::showEvent(evenement);
    // A show event comes again each time the window is shown, for instance after being minimised;
    // the drawings are made for the first one only.
    if (montre_)
        return;
    montre_ = true;
    // Sheets and copies already carry their finished picture, so only the other views draw a map
    // here.
    if (!vue_feuille_ou_copie(type_vue_))
        bouton_redessineClick();
    if (statistiques_)
        dessine_statistiques();
}

// ---- handlers --------------------------------------------------------------------------------

void Tdialogue_apercu::Edit_echelleValide()
{
    objet_apercu &carte = presentation_.objet(objet_page::carte);
    // The text goes into the map's ratio, and the box then gets back the scale that
    // applique_echelle() returns, so it shows the value in use and not what was typed.
    const std::int64_t s =
        applique_echelle(carte, Edit_echelle->text(), u_cotyva::divide, page_, mesures_.horzsize_mm);
    Edit_echelle->setText(QString::number(s));
    place_objets();
}

void Tdialogue_apercu::Edit_titreChange(const QString &texte)
{
    objet_apercu &o = presentation_.objet(objet_page::titre);
    o.visible = !texte.isEmpty();
    const QImage image = image_titre(texte);
    // The natural size is that of the picture just made, and with a ratio of 1 the title is shown
    // pixel for pixel, without stretching.
    o.naturelle = image.size();
    o.ratio = 1.0;
    objet(objet_page::titre)->image = image;
    // Kept outside the dialog: the constructor of the next preview starts from this title.
    u_cotyva::titre_apercu = texte;
    place_objets();
}

void Tdialogue_apercu::Bouton_enregistre_configurationClick()
{
    std::optional<QString> echelle;
    // isVisibleTo() asks whether the panel itself has been hidden, whether or not the dialog is on
    // screen. With no map there is no scale panel, and std::nullopt is passed instead of a stale
    // number.
    if (Panel_echelle->isVisibleTo(this))
        echelle = Edit_echelle->text();
    if (const std::optional<QString> erreur = enregistre_presentation(chemin_configur_courant(), portrait(), presentation_, echelle))
        boites::erreur(*erreur);
}

void Tdialogue_apercu::Bouton_defautClick()
{
    // The defaults know nothing of the printer's page, so oriente_page() must follow to fit the
    // objects, rewrite the scale and place the widgets.
    presentation_par_defaut(presentation_);
    oriente_page();
}

void Tdialogue_apercu::bouton_configClick()
{
    QPrinter &imprimante = imprimantes::imprimante();
    // With no configuration dialog plugged in, the result is false and counts as a cancel.
    auto dialogue = [&imprimante] {
        return imprimantes::dialogue_configuration_impression
               && imprimantes::dialogue_configuration_impression(imprimante);
    };
    // The dialog is run through fonctions_procedures when that object exists and directly
    // otherwise; in both cases the answer is the dialog's own.
    const bool accepte = u_cotyva::fonctions_procedures
                             ? u_cotyva::fonctions_procedures->execute_hors_impression(dialogue)
                             : dialogue();
    if (accepte)
        oriente_page();
}

// ---- the mouse on the objects ------------------------------------------------------------------

void Tdialogue_apercu::objet_MouseDown(int numero, Qt::MouseButton bouton, QPoint position)
{
    if (bouton != Qt::LeftButton)
        return;
    // The drag works on its own copy in glisse_ and shows only the frame; the object stays where
    // it is until objet_MouseUp() writes the result into the layout.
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
    // The resize zone is the bottom right corner, where both coordinates must pass the limit. The
    // title has none: it can be moved but not resized.
    const bool coin = numero != objet_page::titre && position.x() > t.width() - coin_redimensionnement
                      && position.y() > t.height() - coin_redimensionnement;
    objet(numero)->setCursor(coin ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    // The cursor is set above this test so that it also changes on a plain hover. The buttons must
    // be exactly the left one: a second button or a modifier key holds the frame still without
    // ending the drag, which goes on once it is let go.
    if (!glisse_ || glisse_->numero != numero || boutons != Qt::LeftButton || touches != Qt::NoModifier)
        return;
    poursuit_glisse(*glisse_, o, page_, position);
    cadre_glisse_->setGeometry(glisse_->rect);
    if (numero == objet_page::carte) {
        // The scale is computed from the ratio of the drag, not of the object, so the box follows
        // the frame while the map has not changed yet.
        const std::int64_t s = echelle_carte(u_cotyva::divide, glisse_->ratio, page_, mesures_.horzsize_mm);
        Edit_echelle->setText(QString::number(s));
    }
}

void Tdialogue_apercu::objet_MouseUp(int numero)
{
    // A release without a drag of this object, such as one after a right click, changes nothing.
    // During a drag Qt sends the release to the widget that was pressed, even when the pointer has
    // left it.
    if (!glisse_ || glisse_->numero != numero)
        return;
    // The result is taken before reset() clears the drag; place_objets() then moves the real
    // widget to where the frame was.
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
    // The compass and the scale describe the map, so they appear and vanish with it. Hiding the
    // panel also makes Bouton_enregistre_configurationClick() save without a scale.
    presentation_.objet(objet_page::rose_des_vents).visible = visible;
    CheckBox_rose_des_vents->setVisible(visible);
    Panel_echelle->setVisible(visible);
    // A second placing is needed: bascule_objet() placed the widgets before the compass flag was
    // changed.
    place_objets();
}

// ---- the callers ---------------------------------------------------------------------------------

void montre_apercu_requete(QWidget *proprietaire)
{
    // exec() returns when the dialog is closed; the pictures are drawn meanwhile, from the first
    // showEvent().
    Tdialogue_apercu apercu(proprietaire);
    apercu.exec();
}

void montre_apercu_copie(QWidget *fenetre)
{
    if (!imprimantes::une_installee()) {
        boites::erreur(message_pas_d_imprimante_apercu);
        return;
    }
    // The view kind is lent to the preview and must be set before the dialog is built, since its
    // constructor reads it.
    const std::int32_t type = u_cotyva::type_requete;
    u_cotyva::type_requete = type_vue::copie_fenetre;
    // The window's own drawing rather than the screen's pixels: nothing over it shows.
    QImage image(taille_copie_fenetre, QImage::Format_RGB32);
    // Filled first because the grab covers 593 x 474 of the 594 x 475 pixels, leaving a white last
    // column and row; without a window the whole picture stays white.
    image.fill(Qt::white);
    if (fenetre) {
        QPainter p(&image);
        p.drawImage(QPoint(0, 0), fenetre->grab(zone_copie_fenetre).toImage());
    }
    {
        Tdialogue_apercu apercu(fenetre);
        // The picture must come before oriente_page(), which fits the statistics object from its
        // natural size. The block destroys the dialog before the former view kind is put back.
        apercu.prepare_image_statistiques(image);
        apercu.oriente_page();
        apercu.exec();
    }
    u_cotyva::type_requete = type;
}

void montre_apercu_image(QWidget *proprietaire, const QImage &image)
{
    // The constructor reads the view kind here too, so the caller must have set it already; unlike
    // montre_apercu_copie(), nothing is set or restored here.
    Tdialogue_apercu apercu(proprietaire);
    apercu.prepare_image_statistiques(image);
    apercu.oriente_page();
    apercu.exec();
}
