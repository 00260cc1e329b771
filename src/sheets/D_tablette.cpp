/*
 * Creates the tablet's controls once, from the tables lignes_tablette() and boutons_tablette(),
 * then dresses them with a configuration that moves, renames, shows or hides them. Rows, captions,
 * buttons, marks and colours sit in arrays indexed by the same row or button number, and the
 * checked buttons are themselves the state that enfonces() reads and enfonce() writes. A press
 * goes through appui(), which settles the new states before it calls the bouton_presse hook. The
 * event filter turns mouse events on the background into a drag of the window, and a right press
 * on a row into hiding or showing its content.
 */
#include "sheets/D_tablette.h"

#include "core/u_cotyva.h"
#include "platform/curseurs.h"
#include "platform/nombres.h"
#include "platform/saisie_windows.h"
#include "sheets/liste_feuilles_voie.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

// The tablet as built: its design place and client size.
constexpr QPoint place_initiale{0, 100};
constexpr QSize taille_initiale{381, 516};
const QColor bleu_tablette{0, 128, 255};
const QColor gris_ligne{212, 208, 200};
const QColor fuchsia{255, 0, 255};

// Places inside the rows, pixels of the unscaled tablet.
constexpr QRect place_titre_chaussee{2, 0, 82, 27};
constexpr QRect place_titre_libre{2, 0, 37, 27};
constexpr QRect place_titre_dependance{151, 0, 65, 27};
constexpr int hauteur_liste = 24;

// The size is in pixels, like the geometry of the rows, so the text keeps its proportion to the
// buttons whatever the screen's resolution in dots per inch.
QFont fonte_tablette(int pixels, bool gras = true)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(pixels);
    fonte.setBold(gras);
    return fonte;
}

// A read-out of an earlier value: it takes neither typing nor focus and starts hidden.
// montre_cache_ligne() can show it, and cache_lectures_avant() then decides whether it stays.
QLineEdit *champ_avant(QWidget *parent, const char *nom, QRect place)
{
    auto *champ = new QLineEdit(parent);
    champ->setObjectName(QString::fromLatin1(nom));
    champ->setReadOnly(true);
    champ->setFocusPolicy(Qt::NoFocus);
    champ->setGeometry(place);
    champ->setFont(fonte_tablette(10, false));
    QPalette p = champ->palette();
    p.setColor(QPalette::Base, QColor(192, 192, 192));
    champ->setPalette(p);
    champ->hide();
    return champ;
}

QComboBox *liste(QWidget *parent, const char *nom, QRect place)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(nom));
    combo->setGeometry(place);
    combo->setMaxVisibleItems(20);
    // The Tab key does not stop on the list; only a click gives it the focus.
    combo->setFocusPolicy(Qt::ClickFocus);
    return combo;
}

} // namespace

// A tag other than the four returns the width unchanged. Nothing stops at zero: 0.5 with tag 2
// gives -0.5. As 0.1 has no exact binary form, repeated steps drift slightly, which the single
// decimal of texte_largeur() hides.
float largeur_apres(float largeur, int tag)
{
    switch (tag) {
    case tag_largeur::plus: return largeur + 1.0f;
    case tag_largeur::moins: return largeur - 1.0f;
    case tag_largeur::plus_dec: return largeur + 0.1f;
    case tag_largeur::moins_dec: return largeur - 0.1f;
    default: return largeur;
    }
}

QString texte_largeur(float largeur)
{
    return nombres::texte_fixe(double(largeur), 1);
}

Tdialogue_tablette::Tdialogue_tablette(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("dialogue_tablette"));
    setFont(fonte_tablette(11));
    etat_tablette = QByteArray(longueur_etat_tablette, '0');
    etat_tablette_precedent = etat_tablette;
    // showEvent() moves the window to these two values, so they need the design place before the
    // first show.
    gauche_memorisee = place_initiale.x();
    haut_memorise = place_initiale.y();
    largeur_reference = largeur_tablette_reference;
    action_fermeture = 0;
    move(place_initiale);
    // The size comes before cree_composants(), whose background panel takes the window's rect() as
    // its own. The controls in turn must exist before applique_configuration(), which writes
    // through their pointers without testing them.
    resize(taille_initiale);
    cree_composants();
    applique_configuration(configuration_tablette_initiale());
}

void Tdialogue_tablette::cree_composants()
{
    Panel_saisie = new QFrame(this);
    Panel_saisie->setObjectName(QStringLiteral("Panel_saisie"));
    Panel_saisie->setAutoFillBackground(true);
    QPalette fond = Panel_saisie->palette();
    fond.setColor(QPalette::Window, bleu_tablette);
    Panel_saisie->setPalette(fond);
    Panel_saisie->setCursor(curseur_ecran(2));
    Panel_saisie->setGeometry(rect());
    // The panel covers the whole window and receives the mouse in its place, so the drag can only
    // be followed by filtering the panel's events.
    Panel_saisie->installEventFilter(this);

    // Rows come before the value buttons, since each button is created as a child of its row and
    // placed in that row's coordinates.
    for (int rang = 0; rang < nombre_lignes_tablette; ++rang)
        cree_ligne(rang);
    const auto &table = boutons_tablette();
    for (int i = 0; i < nombre_boutons_tablette; ++i) {
        const bouton_tablette &b = table[std::size_t(i)];
        auto *bouton = new QToolButton(lignes[std::size_t(b.ligne)]);
        bouton->setObjectName(b.nom.toString());
        bouton->setCheckable(true);
        bouton->setAutoRaise(false);
        bouton->setFocusPolicy(Qt::NoFocus);
        bouton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bouton->setGeometry(b.gauche, b.haut, b.largeur, b.hauteur);
        // The index is captured by value: it is the button's place in boutons_tablette(), which
        // appui() needs after the loop has ended.
        connect(bouton, &QToolButton::clicked, this, [this, i] { appui(i); });
        boutons[std::size_t(i)] = bouton;
    }
    cree_extras();
}

void Tdialogue_tablette::cree_ligne(int rang)
{
    const ligne_tablette &l = lignes_tablette()[std::size_t(rang)];
    auto *ligne = new QFrame(Panel_saisie);
    ligne->setObjectName(l.nom.toString());
    ligne->setAutoFillBackground(true);
    QPalette p = ligne->palette();
    p.setColor(QPalette::Window, gris_ligne);
    ligne->setPalette(p);
    ligne->installEventFilter(this);
    auto *titre = new QLabel(ligne);
    titre->setObjectName(l.nom.toString() + QStringLiteral("_titre"));
    // The caption's place depends on the block: it fills the row for column headings, stands
    // centred between the left and right buttons for dependencies, and is at the left for the
    // others, narrower in the `libre` row (37 pixels instead of 82).
    if (l.bloc == bloc_tablette::colonnes) {
        titre->setGeometry(0, 0, l.largeur, l.hauteur);
        titre->setAlignment(Qt::AlignCenter);
    } else if (l.bloc == bloc_tablette::dependances) {
        titre->setGeometry(place_titre_dependance);
        titre->setAlignment(Qt::AlignCenter);
        titre->setFont(fonte_tablette(10));
    } else {
        titre->setGeometry(rang == rang_ligne::libre ? place_titre_libre : place_titre_chaussee);
        titre->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // A press on the caption goes through to the row, so a right press there also reaches the
    // row's filter.
    titre->setAttribute(Qt::WA_TransparentForMouseEvents);
    lignes[std::size_t(rang)] = ligne;
    titres[std::size_t(rang)] = titre;
}

void Tdialogue_tablette::cree_extras()
{
    using namespace rang_ligne;
    QFrame *roulement_ = lignes[roulement];
    LISTE_ANNEES_SURFACE = liste(roulement_, "LISTE_ANNEES_SURFACE", {2, 29, 46, hauteur_liste});
    Edit_EX_ANNEE = champ_avant(roulement_, "Edit_EX_ANNEE", {49, 29, 35, hauteur_liste});
    Edit_ex_entreprise = champ_avant(roulement_, "Edit_ex_entreprise", {268, 1, 98, hauteur_liste});
    LISTE_ENTREPRISES = liste(roulement_, "LISTE_ENTREPRISES", {268, 29, 98, hauteur_liste});

    QFrame *assai = lignes[etat_assainissement];
    LISTE_ANNEES_FOSSE_GAUCHE = liste(assai, "LISTE_ANNEES_FOSSE_GAUCHE", {0, 29, 46, hauteur_liste});
    Edit_ex_curage_gauche = champ_avant(assai, "Edit_ex_curage_gauche", {48, 29, 35, hauteur_liste});
    Liste_ANNEES_FOSSE_DROITE = liste(assai, "Liste_ANNEES_FOSSE_DROITE", {217, 29, 46, hauteur_liste});
    Edit_ex_curage_droite = champ_avant(assai, "Edit_ex_curage_droite", {265, 29, 35, hauteur_liste});

    QFrame *largeur_ = lignes[largeur];
    Edit_largeur = new QLineEdit(QStringLiteral("0"), largeur_);
    Edit_largeur->setObjectName(QStringLiteral("Edit_largeur"));
    Edit_largeur->setGeometry(85, 1, 50, 25);
    Edit_largeur->setEnabled(false);
    Edit_largeur->setAlignment(Qt::AlignRight);
    // Each entry holds a reference to the member pointer itself, so the loop below fills the four
    // members while it creates the buttons.
    const struct { QToolButton *&bouton; const char *nom; const char *texte; int tag; } largeurs[] = {
        {SB_largeur_plus, "SB_largeur_plus", "+", tag_largeur::plus},
        {sb_largeur_moins, "sb_largeur_moins", "-", tag_largeur::moins},
        {SB_largeur_plus_dec, "SB_largeur_plus_dec", ".+", tag_largeur::plus_dec},
        {SB_largeur_moins_dec, "SB_largeur_moins_dec", ".-", tag_largeur::moins_dec},
    };
    int x = 138;
    for (const auto &l : largeurs) {
        l.bouton = new QToolButton(largeur_);
        l.bouton->setObjectName(QString::fromLatin1(l.nom));
        l.bouton->setText(QString::fromLatin1(l.texte));
        l.bouton->setFocusPolicy(Qt::NoFocus);
        l.bouton->setGeometry(x, 0, 32, 27);
        // Buttons 32 pixels wide with a gap of 2: they start at 138, 172, 206 and 240.
        x += 34;
        // The tag is copied into the lambda because the table is local to this function. The hook
        // is tested at each click, so it can be plugged in after construction, and a click without
        // one does nothing.
        connect(l.bouton, &QToolButton::clicked, this, [this, tag = l.tag] {
            if (largeur_Click)
                largeur_Click(tag);
        });
    }

    Edit_commentaire = new QLineEdit(Panel_saisie);
    Edit_commentaire->setObjectName(QStringLiteral("Edit_commentaire"));
    Edit_commentaire->setMaxLength(30);
    garde_texte_windows(Edit_commentaire, [](const QString &c) { return message_caractere_interdit(c, champ_commentaire); });
    Edit_commentaire->setGeometry(8, 4, 236, 24);
    QPalette noir = Edit_commentaire->palette();
    noir.setColor(QPalette::Base, Qt::black);
    noir.setColor(QPalette::Text, Qt::white);
    Edit_commentaire->setPalette(noir);

    const auto fleche = [this](const char *nom, const QString &texte, const QString &bulle, int gauche) {
        auto *b = new QToolButton(Panel_saisie);
        b->setObjectName(QString::fromLatin1(nom));
        b->setText(texte);
        b->setToolTip(bulle);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(gauche, 3, 44, 27);
        // The two arrows start hidden here; applique_configuration() does not touch their
        // visibility.
        b->hide();
        return b;
    };
    bouton_precedent = fleche("bouton_precedent", QStringLiteral("◀"), QStringLiteral("Section précédente"), 250);
    bouton_suivant = fleche("bouton_suivant", QStringLiteral("▶"), QStringLiteral("Section suivante"), 298);
    connect(bouton_precedent, &QToolButton::clicked, this, [this] { if (bouton_precedentClick) bouton_precedentClick(); });
    connect(bouton_suivant, &QToolButton::clicked, this, [this] { if (bouton_suivantClick) bouton_suivantClick(); });

    // Over the empty right end of the rows 02 to 05.
    bouton_coupe_section = new QPushButton(QStringLiteral("&Coupe"), Panel_saisie);
    bouton_coupe_section->setObjectName(QStringLiteral("bouton_coupe_section"));
    bouton_coupe_section->setGeometry(302, 94, 65, 105);
    bouton_coupe_section->setFont(fonte_tablette(14));
    bouton_coupe_section->hide();
    connect(bouton_coupe_section, &QPushButton::clicked, this,
            [this] { if (bouton_coupe_sectionClick) bouton_coupe_sectionClick(); });
}

void Tdialogue_tablette::applique_configuration(const configuration_tablette &configuration)
{
    // configuree_ lets the first call through even if its configuration equals the default-built
    // appliquee_. Later, an equal configuration returns before touching anything, so what a right
    // press has hidden stays hidden.
    if (configuree_ && configuration == appliquee_)
        return;
    const auto &table_lignes = lignes_tablette();
    for (int rang = 0; rang < nombre_lignes_tablette; ++rang) {
        const etat_ligne_tablette &e = configuration.lignes[std::size_t(rang)];
        QFrame *ligne = lignes[std::size_t(rang)];
        // Left, top and width come from the configuration, but the height stays that of the table;
        // the same holds for the top and height of the buttons below.
        ligne->setGeometry(e.gauche, e.haut, e.largeur, table_lignes[std::size_t(rang)].hauteur);
        titres[std::size_t(rang)]->setText(e.libelle);
        ligne->setVisible(e.visible);
    }
    for (int i = 0; i < nombre_boutons_tablette; ++i) {
        const etat_bouton_tablette &e = configuration.boutons[std::size_t(i)];
        const bouton_tablette &b = boutons_tablette()[std::size_t(i)];
        QToolButton *bouton = boutons[std::size_t(i)];
        bouton->setText(e.libelle);
        bouton->setToolTip(e.bulle);
        bouton->setGeometry(e.gauche, b.haut, e.largeur, b.hauteur);
        // A button without a caption is hidden even if the configuration calls it visible;
        // montre_cache_ligne() skips such buttons for the same reason, or they would come up
        // blank.
        bouton->setVisible(e.visible && !e.libelle.isEmpty());
    }
    // Only the height follows the configuration. The panel takes rect() afterwards, so the order
    // of these two lines matters.
    resize(width(), configuration.hauteur);
    Panel_saisie->setGeometry(rect());
    // The cut button is a sibling of the rows and overlaps them; it must be on top to be seen and
    // clicked.
    bouton_coupe_section->raise();
    appliquee_ = configuration;
    configuree_ = true;
}

void Tdialogue_tablette::remplit_entreprises(std::span<const enreg_entreprise> entreprises)
{
    QStringList noms;
    for (const enreg_entreprise &e : entreprises)
        noms << e.nom;
    QStringList actuels;
    for (int i = 0; i < LISTE_ENTREPRISES->count(); ++i)
        actuels << LISTE_ENTREPRISES->itemText(i);
    // An unchanged list is left alone, which keeps the firm now selected; a rebuilt one loses the
    // selection.
    if (actuels == noms)
        return;
    LISTE_ENTREPRISES->clear();
    LISTE_ENTREPRISES->addItems(noms);
    // A combo box selects its first item when it is filled from empty; -1 brings back "nothing
    // chosen". The year lists need the same.
    LISTE_ENTREPRISES->setCurrentIndex(-1);
}

void Tdialogue_tablette::remplit_annees(int annee)
{
    // The texts are kept as well, so that annees() gives the year for an index of the three lists.
    // They are refilled at each call, and what was chosen in them is lost.
    annees_ = annees_tablette(annee);
    for (QComboBox *c : {LISTE_ANNEES_SURFACE, LISTE_ANNEES_FOSSE_GAUCHE, Liste_ANNEES_FOSSE_DROITE}) {
        c->clear();
        c->addItems(annees_);
        c->setCurrentIndex(-1);
    }
}

boutons_enfonces Tdialogue_tablette::enfonces() const
{
    boutons_enfonces e{};
    for (int i = 0; i < nombre_boutons_tablette; ++i)
        e[std::size_t(i)] = boutons[std::size_t(i)]->isChecked();
    return e;
}

// setChecked() does not emit clicked, so restoring states never runs appui() again nor calls
// bouton_presse.
void Tdialogue_tablette::enfonce(const boutons_enfonces &e)
{
    for (int i = 0; i < nombre_boutons_tablette; ++i)
        boutons[std::size_t(i)]->setChecked(e[std::size_t(i)]);
}

choix_listes Tdialogue_tablette::choix() const
{
    // The values are positional and must follow the order of the fields in choix_listes. A list
    // with nothing chosen gives -1, which choisit() accepts to clear it again.
    return {LISTE_ANNEES_SURFACE->currentIndex(), LISTE_ANNEES_FOSSE_GAUCHE->currentIndex(),
            Liste_ANNEES_FOSSE_DROITE->currentIndex(), LISTE_ENTREPRISES->currentIndex()};
}

void Tdialogue_tablette::choisit(const choix_listes &c)
{
    LISTE_ANNEES_SURFACE->setCurrentIndex(c.annee_surface);
    LISTE_ANNEES_FOSSE_GAUCHE->setCurrentIndex(c.annee_fosse_gauche);
    Liste_ANNEES_FOSSE_DROITE->setCurrentIndex(c.annee_fosse_droite);
    LISTE_ENTREPRISES->setCurrentIndex(c.entreprise);
}

bool Tdialogue_tablette::ligne_montree(int rang) const
{
    // isHidden() reads the row's own flag. isVisible() would answer false for every row while the
    // window itself is not shown.
    return !lignes[std::size_t(rang)]->isHidden();
}

lignes_libres_visibles Tdialogue_tablette::libres() const
{
    return {ligne_montree(rang_ligne::libre), ligne_montree(rang_ligne::libre_dependances)};
}

void Tdialogue_tablette::colore_boutons()
{
    for (int i = 0; i < nombre_boutons_tablette; ++i) {
        QToolButton *b = boutons[std::size_t(i)];
        // Down wins over marked: a marked button is red while it is down and turns fuchsia again
        // when released.
        const QColor couleur = b->isChecked() ? QColor(Qt::red) : marques[std::size_t(i)] ? fuchsia : QColor(Qt::black);
        // The palette is set only on a change of colour. The colours start as invalid QColor
        // values, which equal none of the three, so the first pass paints every button.
        if (couleurs_[std::size_t(i)] == couleur)
            continue;
        couleurs_[std::size_t(i)] = couleur;
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, couleur);
        b->setPalette(p);
    }
}

void Tdialogue_tablette::appui(int index)
{
    // A button goes down alone in its line; pressing the one down releases it.
    boutons_enfonces e = enfonces();
    // Qt has already toggled the button when clicked arrives. Flipping it back gives the states
    // before the press, from which appuie_bouton() works: a button that was up reads true here and
    // is passed on as false.
    e[std::size_t(index)] = !e[std::size_t(index)];
    appuie_bouton(e, index);
    enfonce(e);
    // Called after enfonce(), so that the hook reads the settled states of the buttons.
    if (bouton_presse)
        bouton_presse();
}

// Each direct child is toggled on its own flag, except the caption and the buttons without text.
// The read-outs start hidden while the rest of the row is shown, so a first press hides the lists
// and shows the read-outs, which cache_lectures_avant() hides again. In odometer mode the second
// press brings both back, and from then on they go together.
void Tdialogue_tablette::montre_cache_ligne(int rang)
{
    QFrame *ligne = lignes[std::size_t(rang)];
    for (QWidget *enfant : ligne->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (enfant == titres[std::size_t(rang)])
            continue;
        if (auto *bouton = qobject_cast<QAbstractButton *>(enfant); bouton && bouton->text().isEmpty())
            continue;
        enfant->setVisible(enfant->isHidden());
    }
    cache_lectures_avant();
}

// This only hides, it never shows: each pair of read-outs stays as it is when the odometer mode is
// on and its witness button (l01c1, or L14C1 for the ditches) is not hidden.
void Tdialogue_tablette::cache_lectures_avant()
{
    const bool mode_3 = u_cotyva::mode_odometre;
    if (!mode_3 || boutons[std::size_t(index_bouton_tablette(u"l01c1"))]->isHidden()) {
        Edit_EX_ANNEE->hide();
        Edit_ex_entreprise->hide();
    }
    if (!mode_3 || boutons[std::size_t(index_bouton_tablette(u"L14C1"))]->isHidden()) {
        Edit_ex_curage_gauche->hide();
        Edit_ex_curage_droite->hide();
    }
}

bool Tdialogue_tablette::eventFilter(QObject *objet, QEvent *evenement)
{
    const auto type = evenement->type();
    // Other event types leave here, before the cast to QMouseEvent, which holds only for these
    // three.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(objet, evenement);
    const auto *souris = static_cast<QMouseEvent *>(evenement);
    if (objet == Panel_saisie) {
        const QPoint p = souris->position().toPoint();
        if (type == QEvent::MouseButtonPress) {
            // The point gripped is kept in the panel's coordinates. The press of any mouse button
            // starts the drag.
            glisse_tablette = true;
            x_prise = p.x();
            y_prise = p.y();
        } else if (type == QEvent::MouseMove && glisse_tablette) {
            // The panel moves with the window, so the offset is always taken from the grip: held
            // at (10, 10) with the pointer now at (25, 12), the window moves by (15, 2) and the
            // pointer is over (10, 10) again.
            move(pos() + QPoint(p.x() - x_prise, p.y() - y_prise));
        } else if (type == QEvent::MouseButtonRelease) {
            glisse_tablette = false;
            // The place is stored at the release only; showEvent() brings the window back to it.
            gauche_memorisee = x();
            haut_memorise = y();
        }
        return true;
    }
    for (int rang = 0; rang < nombre_lignes_tablette; ++rang)
        if (objet == lignes[std::size_t(rang)]) {
            if (type == QEvent::MouseButtonPress && souris->button() == Qt::RightButton)
                montre_cache_ligne(rang);
            // Consumed whatever the button, so that a press on the bare part of a row does not go
            // on to the panel and start a drag.
            return true;
        }
    return QWidget::eventFilter(objet, evenement);
}

void Tdialogue_tablette::showEvent(QShowEvent *evenement)
{
    move(gauche_memorisee, haut_memorise);
    QWidget::showEvent(evenement);
}

void Tdialogue_tablette::closeEvent(QCloseEvent *evenement)
{
    // 0: the request does nothing; otherwise the window goes.
    if (action_fermeture == 0) {
        evenement->ignore();
        return;
    }
    evenement->accept();
    // The window is still handling its own event here, so it is destroyed later, from the event
    // loop.
    deleteLater();
}
