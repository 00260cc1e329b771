/*
 * Edits one dressing layer, of texts or symbols, over the zoom map. The toolbar window holds the
 * objects; an overlay on the map image paints them, sends it the mouse presses that hit an object
 * and leaves the others to the map. An object has world coordinates X, Y and a screen box:
 * place_objet works out the box from the view and the font, and the end of a drag works out X, Y
 * from the box. ouvre_habillage_texte turns the zoom map into the editing surface before showing
 * the toolbar, and bouton_quitterClick undoes this after an optional save.
 */
#include "D_habill.h"

#include "base/caractere_interdit.h"
#include "base/cles_ini.h"
#include "base/fichiers_donnees.h"
#include "cartography/d_symboles.h"
#include "cartography/import_communes.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/ouverture_base.h"
#include "core/pictogrammes.h"
#include "core/u_cotyva.h"
#include "platform/barre_boutons.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"
#include "platform/ecran_programme.h"
#include "queries/F_requet.h"
#include "queries/moteur_requetes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

// The open editor or null: set by ouvre_habillage_texte, cleared by the editor's destructor.
Tdialogue_habille_texte *dialogue_habille_texte = nullptr;

using u_cotyva::fonctions_procedures;

namespace {

// The zoom map's layer flag of dressing layer `type`.
int drapeau_couche(int type)
{
    // The result indexes the layer flags of both the zoom map and the general map; a type that is
    // none of the three text layers counts as symbols.
    switch (type) {
    case type_habillage::communes: return couche::textes_communes;
    case type_habillage::lieux_dits: return couche::textes_lieux;
    case type_habillage::voies: return couche::textes_voies;
    default: return couche::symboles;
    }
}

// The font dialog with the colour of the text: the number shown is the height in pixels.
std::optional<std::pair<QFont, QColor>> dialogue_fonte_couleur(QWidget *parent, const QFont &fonte,
                                                                const QColor &couleur)
{
    QFont montree = fonte;
    // The dialog works in points, so the pixel height is given to it as if it were points: a font
    // of 14 pixels shows 14, and 14 is read back as pixels below.
    if (fonte.pixelSize() > 0)
        montree.setPointSize(fonte.pixelSize());
    QFontDialog dialogue(montree, parent);
    dialogue.setOption(QFontDialog::DontUseNativeDialog);
    QColor choisie = couleur;
    // The button box is found because the dialog is Qt's own and not the native one; a button with
    // the action role does not close it.
    if (auto *boutons = dialogue.findChild<QDialogButtonBox *>()) {
        QPushButton *bouton = boutons->addButton(QStringLiteral("Couleur..."), QDialogButtonBox::ActionRole);
        QObject::connect(bouton, &QPushButton::clicked, &dialogue, [&] {
            // Cancelling the colour dialog gives an invalid colour, and the earlier choice then
            // stays.
            const QColor c = QColorDialog::getColor(choisie, &dialogue);
            if (c.isValid())
                choisie = c;
        });
    }
    // The dialog shows the nearest installed face: a face left as shown keeps its own name.
    const QString face_montree = dialogue.currentFont().family();
    if (dialogue.exec() != QDialog::Accepted)
        return std::nullopt;
    QFont resultat = dialogue.selectedFont();
    if (resultat.family() == face_montree)
        resultat.setFamily(fonte.family());
    // Kept at 1 or more, since Qt does not accept a pixel size of zero.
    resultat.setPixelSize(std::max(1, int(nombres::arrondi(resultat.pointSizeF()))));
    return std::pair{resultat, choisie};
}

// The text field takes longueur_max_saisie_habillage characters as typed, yet shows a longer
// stored text whole (a record holds capacite_texte_habillage bytes): its limit is the longer
// of the two, and comes down as such a text is shortened. `texte` is the text it will hold.
void limite_saisie(QLineEdit *champ, const QString &texte)
{
    const int limite = std::max<int>(longueur_max_saisie_habillage, int(texte.size()));
    // An unchanged limit is the usual case while typing; leaving here keeps the field untouched.
    if (champ->maxLength() == limite)
        return;
    // A new limit puts the text again and the caret at its end.
    const int curseur = champ->cursorPosition();
    champ->setMaxLength(limite);
    champ->setCursorPosition(curseur);
}

} // namespace

// ---- the overlay ----------------------------------------------------------------------------

t_calque_habillage::t_calque_habillage(Tfenetre_super_zoom &carte, Tdialogue_habille_texte &editeur)
    : QWidget(&carte), carte_(carte), editeur_(editeur)
{
    setObjectName(QStringLiteral("calque_habillage"));
    // Qt does not fill the overlay's background, so the map stays visible between the objects.
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves are needed with no button held too, for the cursor and the map's info bubble.
    setMouseTracking(true);
    setGeometry(carte.Image_zoom->geometry());
    // The overlay copies the image's geometry once above, then follows its moves and resizes
    // through this filter.
    carte.Image_zoom->installEventFilter(this);
    raise();
}

bool t_calque_habillage::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == carte_.Image_zoom && (evenement->type() == QEvent::Resize || evenement->type() == QEvent::Move))
        setGeometry(carte_.Image_zoom->geometry());
    // The event is only watched: the base filter lets it go on to the image.
    return QWidget::eventFilter(objet, evenement);
}

void t_calque_habillage::paintEvent(QPaintEvent *evenement)
{
    // Turned texts are dear to write (a full layer takes a fifth of a second): a drag
    // repaints only the boxes it touches.
    QPainter peintre(this);
    const QRect zone = evenement->rect();
    // Painted in list order, so a later object covers an earlier one.
    for (const objet_habillage &o : editeur_.couche.objets)
        if (o.boite.intersects(zone))
            dessine_objet(peintre, o);
}

void t_calque_habillage::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // Only the left button takes hold of an object; any other button gives -1 and the press goes
    // to the map, even over a text.
    const int i = e->button() == Qt::LeftButton ? objet_sous(editeur_.couche.objets, p) : -1;
    // Remembered until the release, which must go to the side that took the press.
    vers_carte_ = i < 0;
    if (vers_carte_)
        carte_.Image_zoomMouseDown(e->button(), p);
    else
        editeur_.objet_enfonce(i, p);
}

void t_calque_habillage::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // A drag comes first: until the release, moves belong to the object held, whatever lies under
    // the mouse.
    if (editeur_.deplacement_en_cours()) {
        carte_.Label_info_bulle->hide();
        editeur_.objet_deplace(p);
        return;
    }
    // With the left button down and no drag, a gesture of the map is under way; it must go on
    // unbroken when the mouse crosses a text.
    const bool sur_objet = !(e->buttons() & Qt::LeftButton) && objet_sous(editeur_.couche.objets, p) >= 0;
    setCursor(sur_objet ? curseur_ecran(curseur_selection) : carte_.Image_zoom->cursor());
    if (sur_objet)
        carte_.Label_info_bulle->hide();
    else
        carte_.Image_zoomMouseMove(p);
}

void t_calque_habillage::mouseReleaseEvent(QMouseEvent *e)
{
    if (editeur_.deplacement_en_cours())
        editeur_.objet_relache();
    else if (vers_carte_)
        carte_.Image_zoomMouseUp(e->button(), e->position().toPoint());
    // Cleared after each release, so that a release without its own press is not sent to the map.
    vers_carte_ = false;
}

void t_calque_habillage::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt sends press, release, this event, then a second release. Without a call to the press
    // handler here, that last release finds neither a drag nor a map gesture and does nothing.
    const int i = objet_sous(editeur_.couche.objets, e->position().toPoint());
    if (i >= 0)
        editeur_.objet_double_clic(i);
}

void t_calque_habillage::leaveEvent(QEvent *)
{
    // The overlay covers the image and receives the leave event in its place, so it passes it on.
    if (carte_.Image_zoom->souris_sortie)
        carte_.Image_zoom->souris_sortie();
}

// ---- the window -----------------------------------------------------------------------------

Tdialogue_habille_texte::Tdialogue_habille_texte(QWidget *parent, int type, Tfenetre_super_zoom &carte)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      type_habillage(type), carte_(carte)
{
    setObjectName(QStringLiteral("dialogue_habille_texte"));
    // Closing deletes the window, so no one should keep a pointer to it past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    couche.type = type;
    // The title and the toolbar must exist before they are given the screen's width below.
    cree_composants();
    const int largeur = geometrie_ecran_programme().width();
    setGeometry(sur_ecran_programme(QRect(0, 0, largeur, hauteur_dialogue_habillage)));
    Panel_titre->resize(largeur, Panel_titre->height());
    barre_outils->resize(largeur, barre_outils->height());
    calque = new t_calque_habillage(carte, *this);
    calque->show();

    // The handlers reach both dialogs through these members, so another function can be put in
    // their place.
    choisit_fonte = [this](const QFont &f, const QColor &c) { return dialogue_fonte_couleur(this, f, c); };
    choisit_fichier_import = [this] {
        return QFileDialog::getOpenFileName(this, {}, {}, filtre_import_communes);
    };
    // The function holds a pointer to this editor, so it must be removed from the map before the
    // editor goes; the quit and the destructor both do it.
    carte.repositionne_habillage = [this](bool refaire) { Repositionne(refaire); };
}

Tdialogue_habille_texte::~Tdialogue_habille_texte()
{
    if (carte_.repositionne_habillage)
        carte_.repositionne_habillage = nullptr;
    // The overlay is a child of the zoom map, not of this window, so Qt would not delete it here.
    delete calque;
    // Left alone when it already names another editor.
    if (dialogue_habille_texte == this)
        dialogue_habille_texte = nullptr;
}

void Tdialogue_habille_texte::cree_composants()
{
    Panel_titre = new QLabel(this);
    Panel_titre->setObjectName(QStringLiteral("Panel_titre"));
    Panel_titre->setAutoFillBackground(true);
    Panel_titre->setStyleSheet(QStringLiteral("QLabel { background: #C0C0C0; font-weight: bold; }"));
    Panel_titre->setGeometry(0, 0, 0, 18);
    Panel_titre->setIndent(4);

    barre_outils = new QFrame(this);
    barre_outils->setObjectName(QStringLiteral("barre_outils"));
    barre_outils->setFrameStyle(QFrame::Panel | QFrame::Raised);
    barre_outils->setGeometry(0, 18, 0, hauteur_dialogue_habillage - 18);

    // A null parent stands for the toolbar, here and in the next helper.
    const auto bouton = [this](const char *nom, const QIcon &icone, const QString &bulle, QWidget *parent) {
        auto *b = new QToolButton(parent ? parent : barre_outils);
        b->setObjectName(QString::fromLatin1(nom));
        b->setIcon(icone);
        b->setIconSize(QSize(20, 20));
        b->setToolTip(bulle);
        b->setAutoRaise(true);
        return b;
    };
    const auto liste = [this](const char *nom, const QString &bulle, QWidget *parent, int largeur) {
        auto *c = new QComboBox(parent ? parent : barre_outils);
        c->setObjectName(QString::fromLatin1(nom));
        c->setToolTip(bulle);
        c->setFixedWidth(largeur);
        return c;
    };
    bouton_nouveau = bouton("bouton_nouveau", QWidget::style()->standardIcon(QStyle::SP_FileIcon), bulle_nouveau_texte, nullptr);
    BitBtn_import_txt = bouton("BitBtn_import_txt", QWidget::style()->standardIcon(QStyle::SP_DialogOpenButton),
                               bulle_importe_textes, nullptr);
    // FormShow enables it for the communes layer alone.
    BitBtn_import_txt->setEnabled(false);
    ComboBox_voies = liste("ComboBox_voies", bulle_liste_voies, nullptr, 90);
    for (const QString &voie : fonctions_procedures ? fonctions_procedures->liste_voies() : QStringList())
        ComboBox_voies->addItem(voie);
    // Qt selects the first item added to an empty list; this leaves no road chosen.
    ComboBox_voies->setCurrentIndex(-1);

    Panel_texte = new QFrame(barre_outils);
    Panel_texte->setObjectName(QStringLiteral("Panel_texte"));
    Panel_texte->setAutoFillBackground(true);
    Panel_texte->setStyleSheet(QStringLiteral("QFrame#Panel_texte { background: yellow; }"));
    ComboBox_orientatio = liste("ComboBox_orientatio", bulle_angle_texte, Panel_texte, 70);
    // Seventy-three entries, 0 to 3600 by 50; the number shown is the one stored in the object's
    // angle.
    for (int a = 0; a <= 3600; a += 50)
        ComboBox_orientatio->addItem(QString::number(a));
    Edit_texte = new QLineEdit(Panel_texte);
    Edit_texte->setObjectName(QStringLiteral("Edit_texte"));
    Edit_texte->setToolTip(bulle_libelle_texte);
    Edit_texte->setMaxLength(longueur_max_saisie_habillage);
    bouton_efface = bouton("bouton_efface", QWidget::style()->standardIcon(QStyle::SP_TrashIcon), bulle_detruit_texte, Panel_texte);
    // These places count from the corner of Panel_texte and must fit its 330 pixels: the list
    // covers 3 to 73, the text 76 to 296 and the button 299 to 326.
    place_boutons({ComboBox_orientatio}, QPoint(3, 3), {}, QSize(70, 25));
    place_boutons({Edit_texte}, QPoint(76, 3), {}, QSize(220, 25));
    place_boutons({bouton_efface}, QPoint(299, 2), {}, QSize(27, 27));
    Panel_texte->hide();

    bouton_fonte = bouton("bouton_fonte", {}, bulle_fonte, nullptr);
    bouton_fonte->setText(QStringLiteral("F"));
    bouton_fonte->setStyleSheet(QStringLiteral("font: bold 15px 'Liberation Serif'"));
    ComboBox_coeff_fonte = liste("ComboBox_coeff_fonte", bulle_coefficient_fonte, nullptr, 55);
    for (const QStringView c : coefficients_fonte)
        ComboBox_coeff_fonte->addItem(c.toString());
    // Nothing is chosen until FormShow reads the stored value; style() takes 1.0 meanwhile.
    ComboBox_coeff_fonte->setCurrentIndex(-1);
    Edit_n_label = new QLineEdit(barre_outils);
    Edit_n_label->setObjectName(QStringLiteral("Edit_n_label"));
    Edit_n_label->setReadOnly(true);
    Edit_n_label->setFocusPolicy(Qt::NoFocus);
    bouton_quitter = bouton("bouton_quitter", icone_pictogramme(pictogramme::quitter), bulle_ferme_fenetre, nullptr);

    // Fixed places: a hidden control leaves its place empty.
    place_boutons({bouton_nouveau, BitBtn_import_txt}, QPoint(4, 3), QPoint(30, 0), QSize(27, 27));
    place_boutons({ComboBox_voies}, QPoint(70, 4), {}, QSize(90, 25));
    place_boutons({Panel_texte}, QPoint(168, 0), {}, QSize(330, 33));
    place_boutons({bouton_fonte}, QPoint(506, 3), {}, QSize(27, 27));
    place_boutons({ComboBox_coeff_fonte}, QPoint(540, 4), {}, QSize(55, 25));
    place_boutons({Edit_n_label}, QPoint(603, 4), {}, QSize(80, 25));
    place_boutons({bouton_quitter}, QPoint(692, 3), {}, QSize(27, 27));

    connect(bouton_nouveau, &QToolButton::clicked, this, [this] { bouton_nouveauClick(); });
    connect(BitBtn_import_txt, &QToolButton::clicked, this, [this] { BitBtn_import_txtClick(); });
    // The lists use activated, which Qt sends for the user's choices only: setting an index from
    // the code, as a click on an object does, does not run the handlers.
    connect(ComboBox_voies, &QComboBox::activated, this, [this] { ComboBox_voiesChange(); });
    connect(ComboBox_orientatio, &QComboBox::activated, this, [this] { ComboBox_orientatioChange(); });
    // Typed changes only: showing an object's text must not cut it to the field's length.
    connect(Edit_texte, &QLineEdit::textEdited, this, [this](const QString &t) { Edit_texteChange(t); });
    connect(bouton_efface, &QToolButton::clicked, this, [this] { bouton_effaceClick(); });
    connect(bouton_fonte, &QToolButton::clicked, this, [this] { bouton_fonteClick(); });
    connect(ComboBox_coeff_fonte, &QComboBox::activated, this, [this] { ComboBox_coeff_fonteChange(); });
    connect(bouton_quitter, &QToolButton::clicked, this, [this] { bouton_quitterClick(); });
}

// The view of the map at this moment. placement_objets keeps the view with which the boxes were
// last worked out, so the two can differ after a zoom until Repositionne has run.
placement_habillage Tdialogue_habille_texte::placement() const
{
    const vue_zoom v = carte_.vue();
    return {QPoint(v.decalage_x(), v.decalage_y()), v.pixels_par_metre(), u_cotyva::limite_x,
            u_cotyva::limite_y};
}

style_habillage Tdialogue_habille_texte::style() const
{
    style_habillage s;
    s.type = type_habillage;
    if (fonctions_procedures) {
        s.fonte = fonctions_procedures->fonte_travail;
        s.couleur = fonctions_procedures->couleur_fonte_travail;
    }
    s.coefficient = ComboBox_coeff_fonte->currentIndex() >= 0
                        ? ComboBox_coeff_fonte->currentText().toDouble()
                        : 1.0;
    s.zoom = carte_.zoom;
    // Queries recolour the live palette; the copy keeps the texts in their own colours.
    s.couleurs = u_cotyva::copie_palette_couleurs;
    return s;
}

QSize Tdialogue_habille_texte::taille_carte() const
{
    return carte_.Image_zoom->size();
}

void Tdialogue_habille_texte::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // Show events can come more than once, but FormShow must run once: it reads the layer from its
    // file and would replace the edits.
    if (!montre_) {
        montre_ = true;
        FormShow();
    }
}

void Tdialogue_habille_texte::reprend_la_main()
{
    // After a dialog closes, the window manager gives the focus back later: until then no
    // window is active, and a box would open without an owner, under the stay-on-top
    // windows. The editor is made the active window at once.
    if (isVisible())
        QApplication::setActiveWindow(this);
}

void Tdialogue_habille_texte::closeEvent(QCloseEvent *evenement)
{
    // Closed otherwise than by its quit button (the window manager's close): the quit's
    // question and the return of the zoom map and the main window still take place.
    if (fermeture_acceptee_) {
        evenement->accept();
        return;
    }
    // This close is refused. The quit handler closes the window again with fermeture_acceptee_
    // set, or leaves it open when the save fails.
    evenement->ignore();
    bouton_quitterClick();
}

void Tdialogue_habille_texte::FormShow()
{
    const sablier_programme sablier;
    reprend_la_main();
    // Taken before any object is placed: the boxes below are worked out from it.
    placement_objets = placement();
    // Types start at 1 and the tables at 0: type 1 takes entry 0.
    Panel_titre->setText(titres_habillage[std::size_t(type_habillage - 1)]);
    if (type_habillage == type_habillage::symboles) {
        // One dialog, owned by the editor, serves each double-click on a symbol.
        dialogue_symboles = new Tdialogue_symboles(this);
        bouton_fonte->hide();
        Edit_texte->setEnabled(false);
        Edit_texte->hide();
    }
    if (fonctions_procedures) {
        // An error is shown but does not stop the opening: the editor goes on with the working
        // font as it stands.
        if (const std::optional<QString> erreur = fonctions_procedures->charge_fonte_habillage(type_habillage))
            boites::erreur(*erreur);
        QFont &f = fonctions_procedures->fonte_travail;
        // The size follows the map's zoom: 12 at zoom 2.5 gives 30. A result of 0 becomes 1 and a
        // negative one loses its sign, as Qt needs a positive size.
        int h = int(nombres::arrondi(f.pixelSize() * carte_.zoom));
        f.setPixelSize(h == 0 ? 1 : std::abs(h));
        // The editor's own record of the font shown. Repositionne starts from it, because it loads
        // the shared working font from the settings again.
        fonte = fonte_montree(f, fonctions_procedures->couleur_fonte_travail);
    }
    // The stored coefficient, the first one when the file has none.
    const fichier_ini configur(chemin_configur_courant());
    const QString coefficient = configur.lit(cles_ini::sections_habillage[std::size_t(type_habillage - 1)],
                                             cles_ini::cle_coeff_fonte);
    ComboBox_coeff_fonte->setCurrentIndex(std::max(0, ComboBox_coeff_fonte->findText(coefficient)));

    const lecture_couche_habillage lecture = lit_couche_habillage(dossier_annee_courante(), type_habillage, couche);
    if (lecture.erreur)
        boites::erreur(*lecture.erreur);
    // Must follow the font, the coefficient and the placement set above, since each box depends on
    // all three.
    recalcule_tous();
    if (lecture.limite_atteinte)
        boites::information(message_limite_etiquettes);
    met_a_jour_compteur();
    BitBtn_import_txt->setEnabled(type_habillage == type_habillage::communes);
}

void Tdialogue_habille_texte::recalcule_objet(objet_habillage &o)
{
    // Both the old and the new box are repainted; with the new one alone, the former drawing would
    // stay on the screen.
    const QRect avant = o.boite;
    if (fonctions_procedures)
        place_objet(o, placement_objets, taille_carte(), true, style(), *fonctions_procedures);
    calque->update(avant | o.boite);
}

void Tdialogue_habille_texte::recalcule_tous()
{
    if (!fonctions_procedures)
        return;
    // Read once for the whole layer, so all the objects are placed with the same style and map
    // size.
    const style_habillage s = style();
    const QSize carte = taille_carte();
    for (objet_habillage &o : couche.objets) {
        // Set again before each placing, so that a false left by an earlier view does not last.
        o.visible_carte = true;
        place_objet(o, placement_objets, carte, true, s, *fonctions_procedures);
    }
    calque->update();
}

void Tdialogue_habille_texte::met_a_jour_compteur()
{
    Edit_n_label->setText(texte_compteur(qsizetype(couche.objets.size())));
}

void Tdialogue_habille_texte::Repositionne(bool refaire_polices)
{
    // The map can call this before the editor is shown; FormShow then does the placing itself.
    if (!isVisible() || !fonctions_procedures)
        return;
    static_cast<void>(fonctions_procedures->charge_fonte_habillage(type_habillage));
    const double echelle = carte_.vue().pixels_par_metre();
    QFont &f = fonctions_procedures->fonte_travail;
    // Needs the old scale and the new one, so it must come before placement_objets is replaced
    // below.
    f = fonte_apres_zoom(f, fonte, placement_objets.echelle, echelle);
    // The reload above may have brought back the stored colour; the one in use in the editor is
    // restored.
    fonctions_procedures->couleur_fonte_travail = fonte.couleur;
    // The next zoom starts from this font.
    fonte = fonte_montree(f, fonte.couleur);

    placement_objets = placement();
    const style_habillage s = style();
    const QSize carte = taille_carte();
    for (objet_habillage &o : couche.objets) {
        // As in recalcule_tous, but the map decides through refaire_polices whether the fonts are
        // made again.
        o.visible_carte = true;
        place_objet(o, placement_objets, carte, refaire_polices, s, *fonctions_procedures);
    }
    calque->update();
}

objet_habillage &Tdialogue_habille_texte::ajoute_objet(const QByteArray &texte, std::int32_t X, std::int32_t Y)
{
    objet_habillage o;
    // Ranks start at 1: the first object gets 1. Erased objects stay in the list and keep theirs.
    o.index = std::int32_t(couche.objets.size() + 1);
    o.texte = texte;
    o.X = X;
    o.Y = Y;
    // A new symbol takes the colour and size last accepted in the symbol dialog.
    if (type_habillage == type_habillage::symboles) {
        o.couleur = couleur_symbole;
        o.taille = taille_symbole;
    }
    couche.objets.push_back(o);
    objet_courant = int(couche.objets.size()) - 1;
    // Use the reference before adding another object, as the list may move its contents when it
    // grows.
    return couche.objets.back();
}

void Tdialogue_habille_texte::bouton_nouveauClick()
{
    // Objects marked as erased count too, since they are still in the list.
    if (couche.objets.size() >= std::size_t(nombre_max_objets_habillage)) {
        boites::information(message_limite_etiquettes);
        return;
    }
    Panel_texte->show();
    ComboBox_orientatio->setEnabled(true);
    ComboBox_orientatio->setCurrentIndex(0);
    // The new object starts at a fixed point of the screen, turned into world coordinates, so it
    // appears in view wherever the map is.
    const QPoint monde = placement_objets.monde(position_nouvel_objet);
    objet_habillage &o = ajoute_objet({}, monde.x(), monde.y());
    recalcule_objet(o);
    // A symbol's text is not typed in the toolbar but in the dialog opened by a double-click.
    if (type_habillage != type_habillage::symboles) {
        Edit_texte->setEnabled(true);
        Edit_texte->clear();
        limite_saisie(Edit_texte, {});
        Edit_texte->setFocus();
    }
    met_a_jour_compteur();
}

void Tdialogue_habille_texte::bouton_effaceClick()
{
    if (objet_courant < 0)
        return;
    objet_habillage &o = couche.objets[std::size_t(objet_courant)];
    // Marked and not removed, so the positions and ranks of the other objects do not change.
    o.efface = true;
    // With -1 the angle and text handlers do nothing until another object is pressed or created.
    objet_courant = -1;
    Panel_texte->hide();
    calque->update(o.boite);
}

void Tdialogue_habille_texte::bouton_fonteClick()
{
    if (!fonctions_procedures || !choisit_fonte)
        return;
    const auto choix = choisit_fonte(fonctions_procedures->fonte_travail, fonctions_procedures->couleur_fonte_travail);
    // On Cancel nothing has been changed yet.
    if (!choix)
        return;
    fonctions_procedures->fonte_travail = choix->first;
    fonctions_procedures->couleur_fonte_travail = choix->second;
    // Kept in step with the working font, or the next zoom would bring back the font from before
    // this choice.
    fonte = fonte_montree(choix->first, choix->second);
    recalcule_tous();
}

void Tdialogue_habille_texte::ComboBox_orientatioChange()
{
    if (objet_courant < 0)
        return;
    objet_habillage &o = couche.objets[std::size_t(objet_courant)];
    o.angle = ComboBox_orientatio->currentText().toInt();
    recalcule_objet(o);
}

void Tdialogue_habille_texte::Edit_texteChange(const QString &texte)
{
    if (objet_courant < 0)
        return;
    objet_habillage &o = couche.objets[std::size_t(objet_courant)];
    const std::optional<QByteArray> octets = texte_windows::encode(texte);
    if (!octets) {
        // The record stores one Windows-1252 byte a character.
        const QStringList refuses = texte_windows::caracteres_sans_octet(texte);
        // The whole field returns to the last accepted text. setText does not send textEdited, so
        // this handler is not called again.
        Edit_texte->setText(texte_windows::decode(o.texte));
        boites::erreur(message_caractere_interdit(refuses.value(0), bulle_libelle_texte));
        return;
    }
    // One byte a character, so the cut at the record's capacity cannot split a character.
    o.texte = octets->left(capacite_texte_habillage);
    limite_saisie(Edit_texte, texte);
    recalcule_objet(o);
}

void Tdialogue_habille_texte::ComboBox_coeff_fonteChange()
{
    // style() reads the coefficient from the list, so placing the objects again is enough.
    recalcule_tous();
}

void Tdialogue_habille_texte::ComboBox_voiesChange()
{
    if (!fenetre_requetes || ComboBox_voies->currentIndex() < 0)
        return;
    // Every section of the chosen road, through a multiple query on all six classes of the
    // first characteristic.
    u_cotyva::type_requete = type_vue::criteres_multiples;
    // Classes 0 to 5 take the first six places of eleven; the end mark fills the other five.
    u_cotyva::criteres_multiples = {0, 1, 2, 3, 4, 5, fin_criteres_multiples, fin_criteres_multiples,
                                    fin_criteres_multiples, fin_criteres_multiples, fin_criteres_multiples};
    fenetre_requetes->reseau_requete = 7;
    fenetre_requetes->voie_requete = 1;
    fenetre_requetes->nom_voie_requete = ComboBox_voies->currentText().toLatin1();
    u_cotyva::commune_requete = 0;
    // The map is drawn again around the same centre, and only when the query could read its file.
    if (fenetre_requetes->lit_fichier_pour_requetes())
        carte_.selection_sections_visibles(carte_.centre_x, carte_.centre_y);
}

void Tdialogue_habille_texte::BitBtn_import_txtClick()
{
    boites::information(message_annonce_import_communes);
    reprend_la_main();
    const QString chemin = choisit_fichier_import ? choisit_fichier_import() : QString();
    // An empty path means that the choice was cancelled; the layer is untouched.
    if (chemin.isEmpty())
        return;
    reprend_la_main();
    const bool lambert93 = boites::question(question_import_lambert93);
    reprend_la_main();
    const std::optional<QByteArray> contenu = lit_fichier_entier(chemin);
    if (!contenu) {
        boites::erreur(message_erreur_lecture(chemin));
        return;
    }
    std::vector<QByteArray> noms;
    // Names of erased objects are left out, so they do not count as present in the layer.
    for (const objet_habillage &o : couche.objets)
        if (!o.efface)
            noms.push_back(o.texte);
    // The room left is the maximum less the objects in the list, erased ones included.
    const resultat_import_communes r = lit_import_communes(
        *contenu, chemin, lambert93, lambert93_vers_lambert2e,
        nombre_max_objets_habillage - int(couche.objets.size()), noms);
    // Added before the error is looked at: the communes read ahead of a bad line are kept.
    for (const commune_importee &c : r.communes)
        ajoute_objet(c.nom, c.X, c.Y);
    met_a_jour_compteur();
    // One message at most, the error before the limit.
    if (r.erreur)
        boites::erreur(*r.erreur);
    else if (r.limite_atteinte)
        boites::information(message_limite_etiquettes);
    // Redrawn with the fonts made again, which places every object.
    carte_.zoom_change = true;
    carte_.selection_sections_visibles(carte_.centre_x, carte_.centre_y);
}

bool Tdialogue_habille_texte::enregistre_objets_texte()
{
    if (!fonctions_procedures)
        return false;
    const sablier_programme sablier;
    const qsizetype nombre = qsizetype(couche.objets.size());
    // Uses the view and style of this moment, not placement_objets.
    const std::vector<enreg_habillage> enregistrements = enregistrements_habillage(
        couche, placement(), taille_carte(), style(), *fonctions_procedures, [&](int slot) {
            Edit_n_label->setText(texte_progression(slot, nombre));
            // Painted at once, since the event loop does not run while the records are built.
            Edit_n_label->repaint();
        });
    // The font goes with the zoom it is shown at, as its size was multiplied by that zoom on
    // opening.
    if (const std::optional<QString> erreur = ecrit_couche_et_fonte(
            dossier_annee_courante(), type_habillage, enregistrements, chemin_configur_courant(),
            fonctions_procedures->fonte_travail, fonctions_procedures->couleur_fonte_travail, carte_.zoom,
            ComboBox_coeff_fonte->currentText())) {
        boites::erreur(*erreur);
        return false;
    }
    Edit_n_label->setText(QStringLiteral("100%"));
    return true;
}

void Tdialogue_habille_texte::bouton_quitterClick()
{
    // A save that failed leaves the editor open: closing would throw the edits away.
    const bool sauvegarde = boites::question(question_sauvegarde_habillage);
    reprend_la_main();
    if (sauvegarde && !enregistre_objets_texte())
        return;

    // The zoom map back as it was before dressing.
    carte_.repositionne_habillage = nullptr;
    // Hidden before its flags change, and not shown again here: the user returns to the main
    // window.
    carte_.hide();
    carte_.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    carte_.bouton_curseur1->show();
    carte_.bouton_curseur2->show();
    carte_.bouton_quitter->show();
    carte_.mode_zoom = mode_zoom_carte::apres_ouverture;
    carte_.couche_habillage_editee = 0;
    // The map's own drawing of this layer was turned off while the overlay showed it. It is turned
    // on for both maps, whatever the flags were before the editing.
    u_cotyva::couches_plan_zoom[std::size_t(drapeau_couche(type_habillage))] = true;
    u_cotyva::couches_plan_general[std::size_t(drapeau_couche(type_habillage))] = true;

    // The layer again from its file, saved or not, and the general map with it.
    if (const std::optional<QString> erreur = memorise_dessin_texte(type_habillage, type_habillage))
        boites::erreur(*erreur);
    dessine_carte_generale();
    if (fenetre_requetes)
        fenetre_requetes->update();

    // Copied, because close() marks this editor for deletion and its members must not be needed
    // afterwards.
    const std::function<void()> ensuite = apres_fermeture;
    // Lets closeEvent accept; without it the close would come back here and ask again.
    fermeture_acceptee_ = true;
    close();
    if (ensuite)
        ensuite();
}

// ---- objects --------------------------------------------------------------------------------

void Tdialogue_habille_texte::objet_enfonce(int i, QPoint souris)
{
    objet_habillage &o = couche.objets[std::size_t(i)];
    en_deplacement_ = true;
    // Where the box was taken hold of: a box at (100, 50) pressed at (112, 57) gives (12, 7).
    ancre_souris_ = souris - o.boite.topLeft();
    objet_courant = i;
    Panel_texte->show();
    // What a click on the object shows.
    ComboBox_orientatio->setEnabled(true);
    const int angle = ComboBox_orientatio->findText(QString::number(o.angle));
    // An angle that is not in the list shows the first entry, but the object keeps its own angle
    // until the user chooses one.
    ComboBox_orientatio->setCurrentIndex(std::max(0, angle));
    if (type_habillage != type_habillage::symboles) {
        const QString texte = texte_windows::decode(o.texte);
        Edit_texte->setEnabled(true);
        // The limit comes before the text, or Qt would cut a long text to the old limit.
        limite_saisie(Edit_texte, texte);
        Edit_texte->setText(texte);
        // The press made the map the active window: the keys typed next are for the text.
        activateWindow();
        QApplication::setActiveWindow(this);
        Edit_texte->setFocus();
    }
}

void Tdialogue_habille_texte::objet_deplace(QPoint souris)
{
    if (!en_deplacement_ || objet_courant < 0)
        return;
    objet_habillage &o = couche.objets[std::size_t(objet_courant)];
    const QRect avant = o.boite;
    // Keeps the grip constant: with the box at (100, 50), the grip (12, 7) and the mouse at (130,
    // 60), the shift is (18, 3) and the box goes to (118, 53).
    o.boite.translate(souris - o.boite.topLeft() - ancre_souris_);
    calque->update(avant | o.boite);
}

void Tdialogue_habille_texte::objet_relache()
{
    en_deplacement_ = false;
    if (objet_courant < 0)
        return;
    objet_habillage &o = couche.objets[std::size_t(objet_courant)];
    // While dragging only the box moves; the world coordinates are taken from it here, with the
    // view in which the box was placed. A plain click passes here too.
    const QPoint monde = placement_objets.monde(o.ancre());
    o.X = monde.x();
    o.Y = monde.y();
    // The map's next drawing is centred on this object. With X 5,000 past limite_x and divide at
    // 10, centre_x is 500; Y is subtracted the other way because it grows upward and the screen
    // downward. The test also keeps out a division by zero.
    if (u_cotyva::divide > 0) {
        carte_.centre_x = (o.X - u_cotyva::limite_x) / u_cotyva::divide;
        carte_.centre_y = (u_cotyva::limite_y - o.Y) / u_cotyva::divide;
    }
}

void Tdialogue_habille_texte::objet_double_clic(int i)
{
    if (type_habillage != type_habillage::symboles || !dialogue_symboles)
        return;
    objet_habillage &o = couche.objets[std::size_t(i)];
    Tdialogue_symboles &d = *dialogue_symboles;
    // The text first: its change handler reads the size from the list.
    d.Edit_libelle->setText(texte_windows::decode(o.texte));
    // The dialog works on copies; the object changes only once it is accepted.
    d.couleur = o.couleur;
    d.taille = o.taille;
    d.coefficient = style().coefficient;
    d.zoom = carte_.zoom;
    d.hauteur_fonte = fonctions_procedures ? std::max(1, fonctions_procedures->fonte_travail.pixelSize()) : 10;
    d.couleurs = u_cotyva::copie_palette_couleurs;
    // The symbol is looked up by the value of its first byte, not by the decoded character.
    if (!o.texte.isEmpty())
        d.selectionne_caractere(QChar(char16_t(std::uint8_t(o.texte[0]))));
    if (d.exec() != QDialog::Accepted)
        return;
    // The dialog refuses a character without a Windows-1252 byte as it is typed; a text that
    // still has one leaves the symbol as it was rather than empty.
    const std::optional<QByteArray> texte = texte_windows::encode(d.Edit_libelle->text());
    if (!texte)
        return;
    o.texte = texte->left(capacite_texte_habillage);
    o.couleur = d.couleur;
    o.taille = std::uint16_t(d.taille);
    // Remembered as the starting colour and size of the next new symbol.
    couleur_symbole = o.couleur;
    taille_symbole = o.taille;
    recalcule_objet(o);
}

// ---- the main window's command ----------------------------------------------------------------

void ouvre_habillage_texte(QWidget *principale, int type)
{
    Tfenetre_super_zoom *carte = fenetre_super_zoom;
    // The type indexes tables from 0 after subtracting 1, so a value outside the range is refused
    // before anything changes.
    if (!carte || type < 1 || type > nombre_types_habillage)
        return;
    // The former editor goes before the new one is made: its destructor clears the map's
    // repositioning function, and would otherwise clear the new editor's.
    delete dialogue_habille_texte;
    dialogue_habille_texte = new Tdialogue_habille_texte(principale, type, *carte);
    // Called at the end of the quit, to bring back the main window hidden below.
    dialogue_habille_texte->apres_fermeture = [principale] {
        if (principale)
            principale->show();
    };

    // The zoom map becomes the editing surface under the toolbar, across the screen.
    carte->ListBox_nom_feuille->hide();
    carte->bouton_cherche_nom_feuilles->setChecked(false);
    carte->hide();
    carte->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QSize taille_ecran = geometrie_ecran_programme().size();
    // The toolbar keeps the top strip and the map takes the rest; the overlay follows the image
    // when it is resized.
    carte->setGeometry(sur_ecran_programme(QRect(0, hauteur_dialogue_habillage, taille_ecran.width(),
                                                 taille_ecran.height() - hauteur_dialogue_habillage)));
    carte->bouton_curseurClick(curseur_deplacement);
    carte->mode_zoom = mode_zoom_carte::habillage;
    carte->couche_habillage_editee = type;
    // The overlay draws this layer now; left on, the map would draw its texts a second time
    // beneath.
    u_cotyva::couches_plan_zoom[std::size_t(drapeau_couche(type))] = false;
    carte->Image_zoom->setEnabled(true);
    carte->barre_outils->show();
    carte->bouton_curseur1->hide();
    carte->bouton_curseur2->hide();
    carte->bouton_quitter->hide();
    // Shown first: a hidden window takes its new size only when shown, and the map is drawn
    // at the size it has.
    carte->show();
    // Starts from the middle of the general map.
    carte->selection_sections_visibles(u_cotyva::maxix / 2, u_cotyva::maxiy / 2);
    // Shown after the map is drawn, as FormShow places the objects with the view it finds.
    dialogue_habille_texte->show();
    dialogue_habille_texte->raise();
    if (principale)
        principale->hide();
}
