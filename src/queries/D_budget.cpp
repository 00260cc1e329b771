/*
 * Builds and runs a fixed-size budget dialog that measures a commune's pavement per category,
 * turns ratios and frequencies into yearly estimates, and launches a works proposal. REQUETE_METRE
 * fills `metre` and then calls EditChange, which refreshes the estimate boxes, `estimations`,
 * `budgets_categories` and the grand total, and schedules a repaint. paintEvent and
 * REQUETE_PROPOSITION read those same members, so the measure has to come before the estimates,
 * and the estimates before the proposal. Input fields and estimate boxes sit in two arrays, each
 * indexed by tag minus one. A single floating editor, driven through eventFilter, takes typed
 * amounts for the estimate boxes.
 */
#include "queries/D_budget.h"

#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/etat_palette.h"
#include "core/fenetre_principale.h"
#include "core/ouverture_base.h"
#include "core/pictogrammes.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "platform/liste_entiere.h"
#include "platform/nombres.h"
#include "queries/D_simple.h"
#include "queries/F_legend.h"
#include "queries/F_requet.h"
#include "queries/composants_criteres.h"
#include "queries/d_param_priorisation.h"
#include "queries/libelle_montant.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int largeur_client = 632;
constexpr int hauteur_client = 453;
constexpr int x_boutons = 597;
// The white page ends at x = 593, where the side strip starts, leaving it 632 - 593 = 39 pixels.
// The painted height of 474 runs past the 453 of the client area and Qt clips the excess.
constexpr int largeur_peinte = 593;
constexpr int hauteur_peinte = 474;

// Dynamic property holding a box's tag. eventFilter and Edit_saisieChange read it back to find
// which estimate box is concerned, so both sides must use this same key.
const char *const propriete_tag = "Tag";

// Bounds of the commune code for item `index` of the commune list.
void bornes_commune(int index, QByteArray &basse, QByteArray &haute)
{
    // Storage for a temporary object when no shared instance exists. It is declared outside the
    // `if` because `fp` may point into it until the call below has returned.
    std::optional<t_fonctions_procedures> propre;
    const t_fonctions_procedures *fp = u_cotyva::fonctions_procedures;
    if (!fp)
        fp = &propre.emplace();
    fp->bornes_commune(index, basse, haute);
}

QLabel *titre_colonne(QWidget *parent, const QString &texte, QRect place, const char *fond)
{
    auto *l = new QLabel(texte, parent);
    l->setGeometry(place);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; font: bold 11px Arial; }")
                         .arg(QLatin1String(fond)));
    return l;
}

QLabel *valeur(QWidget *parent, const char *nom, QRect place)
{
    auto *l = new libelle_montant(parent);
    l->setText(QStringLiteral("0"));
    l->setObjectName(QString::fromLatin1(nom));
    l->setGeometry(place);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; font: bold 12px Arial; }"));
    return l;
}

// Top of the first line of category c's row in the simulation box.
int haut_rangee(int c)
{
    // Rows are 50 pixels apart: category 1 starts at 150 and category 4 at 300. The second line of
    // a row lies 25 lower. paintEvent computes the same offsets on its own, so a change of spacing
    // must be made in both places.
    return 150 + 50 * (c - 1);
}

} // namespace

TDialogue_budget::TDialogue_budget(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialogue_budget"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(largeur_client, hauteur_client);
    QFont arial(QStringLiteral("Arial"));
    // The font is sized in pixels, not points, because the whole layout is in fixed pixel
    // coordinates and must not outgrow its boxes on a screen with another resolution.
    arial.setPixelSize(13);
    arial.setBold(true);
    setFont(arial);
    FormCreate();
}

TDialogue_budget::~TDialogue_budget()
{
    // The global is cleared only if it designates this object, so destroying another instance does
    // not lose the registered one.
    if (Dialogue_budget == this)
        Dialogue_budget = nullptr;
}

void TDialogue_budget::FormCreate()
{
    const sablier_programme sablier;
    selection_active = 0;
    // Scales point sizes so that painted text keeps its pixel height at any resolution. At 96 dpi
    // the factor is 1; at 120 dpi it is 0.8, so 14 points become 11.2, which is again about 18.7
    // pixels. The max avoids a division by zero.
    coeff_pixels = 96.0 / std::max(1, logicalDpiY());
    if (fenetre_principale)
        setWindowTitle(fenetre_principale->Panel_titre->text());

    auto *communes = new QLabel(QStringLiteral("COMMUNES"), this);
    communes->setGeometry(10, 6, 240, 16);
    communes->setStyleSheet(QStringLiteral("QLabel { background: yellow; color: black; }"));
    LisTE_communes = new QComboBox(this);
    LisTE_communes->setObjectName(QStringLiteral("LisTE_communes"));
    LisTE_communes->setGeometry(10, 22, 240, 22);
    LisTE_communes->setMaxVisibleItems(25);
    // The entries are copied in order from the simple queries dialog when it exists, so one index
    // means the same commune in both lists. bornes_commune receives this index, not the name, so
    // the order matters.
    if (const Tdialogue_requetes_simples *simple = dialogue_requetes_simples) {
        for (int i = 0; i < simple->LisTE_communes->count(); ++i)
            LisTE_communes->addItem(simple->LisTE_communes->itemText(i));
        LisTE_communes->setCurrentIndex(simple->LisTE_communes->currentIndex());
    } else {
        // Without that dialog the community takes index 0 and commune j of the table takes index j
        // + 1. The loop stops at the smaller of the two commune counts.
        LisTE_communes->addItem(u_cotyva::nom_communaute);
        for (int j = 0; j < u_cotyva::nombre_communes && j < nombre_max_communes; ++j)
            LisTE_communes->addItem(u_cotyva::table_communes[std::size_t(j)].nom);
    }
    montre_entrees_entieres(*LisTE_communes);
    auto *voies = new QLabel(QStringLiteral("VOIES"), this);
    voies->setGeometry(290, 6, 60, 16);
    voies->setStyleSheet(communes->styleSheet());
    SpeedButton_selection_feuilles = new QToolButton(this);
    SpeedButton_selection_feuilles->setObjectName(QStringLiteral("SpeedButton_selection_feuilles"));
    SpeedButton_selection_feuilles->setText(QStringLiteral("Tri..."));
    SpeedButton_selection_feuilles->setToolTip(QStringLiteral("Multi sélection de voies"));
    SpeedButton_selection_feuilles->setCheckable(true);
    SpeedButton_selection_feuilles->setGeometry(290, 22, 60, 22);

    titre_colonne(this, QStringLiteral("Hiérarchie du réseau"), {14, 96, 84, 40}, "aqua");
    titre_colonne(this, QStringLiteral("Longueur Km"), {112, 96, 66, 40}, "aqua");
    titre_colonne(this, QStringLiteral("Surface  m2"), {184, 96, 72, 40}, "aqua");
    titre_colonne(this, QStringLiteral("Roulem. ratio/m2"), {290, 96, 56, 40}, "aqua");
    titre_colonne(this, QStringLiteral("Reprof.  ratio/m2"), {348, 96, 56, 40}, "aqua");
    titre_colonne(this, QStringLiteral("Fréquence travaux"), {406, 96, 66, 40}, "aqua");
    titre_colonne(this, QStringLiteral("Estimation annuelle"), {476, 96, 100, 40}, "aqua");
    titre_colonne(this, QStringLiteral("Totaux"), {14, 362, 84, 20}, "silver");
    titre_colonne(this, QStringLiteral("Total T.T.C"), {380, 404, 90, 20}, "silver");
    Label_total_longueur = valeur(this, "Label_total_longueur", {102, 362, 76, 20});
    Label_total_surface = valeur(this, "Label_total_surface", {182, 362, 76, 20});
    Label_total_estim_ttc = valeur(this, "Label_total_estim_ttc", {476, 404, 100, 20});

    // The defaults have to be in the fields before lit_budgets is called further down, because
    // that call is given textes(), which reads the fields.
    const textes_budget &defaut = textes_budget_defaut();
    const auto edit = [this](const QString &nom, int tag, QRect place, int longueur) {
        auto *e = new QLineEdit(this);
        e->setObjectName(nom);
        e->setProperty(propriete_tag, tag);
        e->setGeometry(place);
        e->setMaxLength(longueur);
        return e;
    };
    for (int c = 1; c <= nombre_categories_budget; ++c) {
        const int y = haut_rangee(c);
        champs[std::size_t(tag_ratio_roulement(c) - 1)] =
            edit(QStringLiteral("Edit_roul_%1").arg(c), tag_ratio_roulement(c), {292, y, 40, 20}, 5);
        champs[std::size_t(tag_ratio_reprofilage(c) - 1)] =
            edit(QStringLiteral("Edit_reprof_%1").arg(c), tag_ratio_reprofilage(c), {348, y + 25, 40, 20}, 5);
        champs[std::size_t(tag_frequence_roulement(c) - 1)] =
            edit(QStringLiteral("Edit_freq_roul_%1").arg(c), tag_frequence_roulement(c), {416, y, 26, 20}, 2);
        champs[std::size_t(tag_frequence_reprofilage(c) - 1)] =
            edit(QStringLiteral("Edit_freq_reprof_%1").arg(c), tag_frequence_reprofilage(c), {416, y + 25, 26, 20}, 2);
        for (int k = 0; k < 2; ++k) {
            // Estimate tags run in pairs: category 3 gets 5 for `roul` (k = 0) and 6 for `reprof`
            // (k = 1), stored at indexes 4 and 5. They overlap the tags of `champs`, which does no
            // harm as long as each tag is looked up in its own array.
            const int tag = 2 * c - 1 + k;
            QLineEdit *m = edit(QStringLiteral("%1_%2").arg(k == 0 ? QStringLiteral("Memo_esti_roul")
                                                                   : QStringLiteral("Memo_esti_reprof"))
                                    .arg(c),
                                tag, {476, y + 25 * k, 96, 20}, 32767);
            m->setText(QStringLiteral("0"));
            m->setAlignment(Qt::AlignRight);
            m->setReadOnly(true);
            // Clicks on these boxes are caught by eventFilter, which opens Edit_saisie over them.
            m->installEventFilter(this);
            Memo_esti[std::size_t(tag - 1)] = m;
        }
    }
    for (int tag = 1; tag <= nombre_champs_budget; ++tag)
        champ(tag)->setText(defaut[std::size_t(tag - 1)]);
    // Tag 17 matches none of the estimate boxes, whose tags are 1 to 8, so the editor targets
    // nothing until MemoClick gives it a real tag.
    Edit_saisie = edit(QStringLiteral("Edit_saisie"), 17, {0, 0, 96, 20}, 9);
    Edit_saisie->setText(QStringLiteral("0"));
    Edit_saisie->setAlignment(Qt::AlignRight);
    Edit_saisie->hide();
    Edit_saisie->installEventFilter(this);

    paintbox_texte_travaux = new QWidget(this);
    paintbox_texte_travaux->setObjectName(QStringLiteral("paintbox_texte_travaux"));
    paintbox_texte_travaux->setGeometry(largeur_peinte, 0, largeur_client - largeur_peinte, hauteur_client);
    paintbox_texte_travaux->installEventFilter(this);
    // The strip lies under the column of buttons, so it goes to the bottom of the stacking order;
    // otherwise it could cover them and take their clicks.
    paintbox_texte_travaux->lower();

    const auto bouton = [this](const char *nom, const QString &texte, const QString &bulle, int rang) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setToolTip(bulle);
        b->setGeometry(x_boutons, 110 + 40 * rang, 32, 32);
        // Clicking such a button does not move the focus, so an open Edit_saisie gets no FocusOut
        // from it. That is why REQUETE_PROPOSITION calls EditChange itself before using the
        // budgets.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    bouton_6ans = bouton("bouton_6ans", QStringLiteral("6ans"), QStringLiteral("Propositions pour 6 ans maxi"), 0);
    bouton_1an = bouton("bouton_1an", QStringLiteral("1 an"), QStringLiteral("Propositions pour 1 an par catégorie"), 1);
    bouton_parametres = bouton("bouton_parametres", QStringLiteral("P"), QStringLiteral("Paramètres de priorisation"), 2);
    bouton_verrou = new QToolButton(this);
    bouton_verrou->setObjectName(QStringLiteral("bouton_verrou"));
    bouton_verrou->setText(QStringLiteral("V"));
    bouton_verrou->setToolTip(QStringLiteral("Autorise ou pas saisie estimation annuelle"));
    bouton_verrou->setCheckable(true);
    bouton_verrou->setGeometry(x_boutons, 110 + 40 * 3, 32, 32);
    // No help viewer here: the button is not shown.
    bouton_aide = bouton("bouton_aide", QStringLiteral("?"), QStringLiteral("Méthode de calculs"), 4);
    bouton_aide->setEnabled(false);
    bouton_aide->hide();
    Bouton_enregistre_configuration =
        bouton("Bouton_enregistre_configuration", QStringLiteral("S"), QStringLiteral("Sauvegarde simulation"), 5);
    Bouton_apercu = bouton("Bouton_apercu", QString(), QStringLiteral("Aperçu impression"), 6);
    Bouton_apercu->setIcon(icone_pictogramme(pictogramme::apercu));
    bouton_quitter = bouton("bouton_quitter", QString(), QStringLiteral("Ferme fenêtre"), 7);
    bouton_quitter->setIcon(icone_pictogramme(pictogramme::quitter));

    const textes_budget lus = lit_budgets(chemin_configur_courant(), textes());
    for (int tag = 1; tag <= nombre_champs_budget; ++tag)
        champ(tag)->setText(lus[std::size_t(tag - 1)]);

    // The signals are connected after the saved texts are in place; earlier, each setText would
    // run EditChange on a half-filled dialog with no measure yet. marque_champs at the end gives
    // the fields their first colouring instead.
    for (QLineEdit *e : champs)
        connect(e, &QLineEdit::textChanged, this, &TDialogue_budget::EditChange);
    // textEdited fires for user typing only. With textChanged, the setText calls in MemoClick and
    // in Edit_saisieChange itself would re-enter the handler.
    connect(Edit_saisie, &QLineEdit::textEdited, this, &TDialogue_budget::Edit_saisieChange);
    connect(Edit_saisie, &QLineEdit::returnPressed, this, &TDialogue_budget::Edit_saisieExit);
    connect(LisTE_communes, &QComboBox::activated, this, &TDialogue_budget::REQUETE_METRE);
    connect(SpeedButton_selection_feuilles, &QToolButton::clicked, this,
            &TDialogue_budget::SpeedButton_selection_feuillesClick);
    connect(bouton_verrou, &QToolButton::clicked, this, &TDialogue_budget::bouton_verrouClick);
    connect(bouton_6ans, &QPushButton::clicked, this, [this] { REQUETE_PROPOSITION(true); });
    connect(bouton_1an, &QPushButton::clicked, this, [this] { REQUETE_PROPOSITION(false); });
    connect(bouton_parametres, &QPushButton::clicked, this, &TDialogue_budget::bouton_parametresClick);
    connect(Bouton_enregistre_configuration, &QPushButton::clicked, this,
            &TDialogue_budget::Bouton_enregistre_configurationClick);
    connect(Bouton_apercu, &QPushButton::clicked, this, &TDialogue_budget::Bouton_apercuClick);
    connect(bouton_quitter, &QPushButton::clicked, this, &QDialog::accept);
    marque_champs();
}

textes_budget TDialogue_budget::textes() const
{
    // Takes the texts as they stand, unreadable ones included, in tag order: tag 1 at index 0.
    textes_budget t;
    for (int tag = 1; tag <= nombre_champs_budget; ++tag)
        t[std::size_t(tag - 1)] = champ(tag)->text();
    return t;
}

void TDialogue_budget::showEvent(QShowEvent *evenement)
{
    QDialog::showEvent(evenement);
    // The dialog object outlives each showing, so the button is realigned with the stored state
    // and the measure is taken again. setChecked does not emit clicked, so the selection window
    // does not open here.
    SpeedButton_selection_feuilles->setChecked(selection_active == 1);
    REQUETE_METRE();
}

// ---- metre and estimates ----------------------------------------------------------------------

void TDialogue_budget::REQUETE_METRE()
{
    const sablier_programme sablier;
    QByteArray basse, haute;
    bornes_commune(LisTE_communes->currentIndex(), basse, haute);
    // Measuring goes into a fresh object. On failure the message is shown and that object still
    // replaces `metre`, so the previous commune's figures do not stay on screen under the new
    // name.
    metre_budget m;
    if (const std::optional<QString> erreur =
            mesure_budget(dossier_annee_courante(), u_cotyva::liste_sections, basse, haute, m))
        boites::erreur(*erreur);
    metre = m;
    Label_total_longueur->setText(texte_total_longueur(metre));
    Label_total_surface->setText(texte_total_surface(metre));
    // Must come last: the estimates multiply by the surfaces just stored, and this call also
    // triggers the repaint that shows them.
    EditChange();
}

void TDialogue_budget::EditChange()
{
    const textes_budget t = textes();
    for (int c = 1; c <= nombre_categories_budget; ++c) {
        QLineEdit *roulement = Memo_esti[std::size_t(2 * c - 2)];
        QLineEdit *reprofilage = Memo_esti[std::size_t(2 * c - 1)];
        const double surface = metre.surfaces[std::size_t(c - 1)];
        // While the lock button is checked the boxes keep their typed amounts, and changes to
        // ratios, frequencies or commune do not touch them. Otherwise both boxes are recomputed
        // from the category's surface.
        if (!bouton_verrou->isChecked()) {
            roulement->setText(texte_estimation(t[std::size_t(tag_ratio_roulement(c) - 1)],
                                                t[std::size_t(tag_frequence_roulement(c) - 1)], surface));
            reprofilage->setText(texte_estimation(t[std::size_t(tag_ratio_reprofilage(c) - 1)],
                                                  t[std::size_t(tag_frequence_reprofilage(c) - 1)], surface));
        }
        // Amounts are read back from the displayed text, so typed and computed values follow the
        // same path and the totals agree with what the user sees. Category 3 uses indexes 4 and 5;
        // if those boxes read as 1500 and 500, its budget is 2000.
        estimations[std::size_t(2 * c - 2)] = valeur_estimation(roulement->text());
        estimations[std::size_t(2 * c - 1)] = valeur_estimation(reprofilage->text());
        budgets_categories[std::size_t(c - 1)] =
            estimations[std::size_t(2 * c - 2)] + estimations[std::size_t(2 * c - 1)];
    }
    Label_total_estim_ttc->setText(texte_total_budgets(budgets_categories));
    marque_champs();
    AFFICHE_METRE();
}

void TDialogue_budget::marque_champs()
{
    // Only the style changes, never the text, so no textChanged is emitted and EditChange can call
    // this without looping. An empty style sheet removes the red once the text becomes readable
    // again.
    for (int c = 1; c <= nombre_categories_budget; ++c) {
        for (const int tag : {tag_ratio_roulement(c), tag_ratio_reprofilage(c)})
            champ(tag)->setStyleSheet(lit_ratio(champ(tag)->text()) ? QString()
                                                                    : QStringLiteral("QLineEdit { color: red; background: rgb(255, 220, 220); }"));
        for (const int tag : {tag_frequence_roulement(c), tag_frequence_reprofilage(c)})
            champ(tag)->setStyleSheet(lit_frequence(champ(tag)->text()) ? QString()
                                                                        : QStringLiteral("QLineEdit { color: red; background: rgb(255, 220, 220); }"));
    }
}

void TDialogue_budget::AFFICHE_METRE()
{
    // Only schedules a repaint; the figures are drawn by paintEvent from `metre`.
    update();
}

// ---- typed estimates ----------------------------------------------------------------------------

void TDialogue_budget::bouton_verrouClick()
{
    // When the button is checked, the computed amounts stay in the boxes as a starting point. When
    // it is released, the editor closes and EditChange replaces typed amounts with computed ones.
    const bool saisie = bouton_verrou->isChecked();
    for (QLineEdit *m : Memo_esti)
        m->setReadOnly(!saisie);
    if (!saisie)
        Edit_saisie->hide();
    EditChange();
}

void TDialogue_budget::MemoClick(int tag)
{
    // Lays the shared editor exactly over the clicked box, with the same 96 by 20 size, and
    // retargets it through the tag. The tag must be set before the user types, since
    // Edit_saisieChange uses it to choose the box to write to.
    QLineEdit *memo = Memo_esti[std::size_t(tag - 1)];
    Edit_saisie->setProperty(propriete_tag, tag);
    Edit_saisie->move(memo->pos());
    Edit_saisie->setText(memo->text());
    Edit_saisie->show();
    Edit_saisie->raise();
    Edit_saisie->setFocus();
    Edit_saisie->selectAll();
}

void TDialogue_budget::Edit_saisieChange()
{
    // Text that cannot be read as a number becomes "0" at once, so the estimate box receives a
    // readable value. The totals are not refreshed per keystroke; they wait for Edit_saisieExit.
    if (!nombres::lit_reel(Edit_saisie->text()))
        Edit_saisie->setText(QStringLiteral("0"));
    const int tag = Edit_saisie->property(propriete_tag).toInt();
    for (QLineEdit *m : Memo_esti)
        if (m->property(propriete_tag).toInt() == tag)
            m->setText(Edit_saisie->text());
}

void TDialogue_budget::Edit_saisieExit()
{
    // Return and loss of focus both lead here. Hiding a focused editor makes it lose focus, which
    // calls this method again through eventFilter; the visibility test ends that second call
    // before it recomputes anything.
    if (!Edit_saisie->isVisible())
        return;
    Edit_saisie->hide();
    EditChange();
}

bool TDialogue_budget::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::MouseButtonPress)
        for (QLineEdit *m : Memo_esti)
            if (objet == m) {
                MemoClick(m->property(propriete_tag).toInt());
                // The press is consumed, so the estimate box itself neither places a cursor nor
                // starts a selection under the editor.
                return true;
            }
    // The event is not consumed here: QLineEdit still needs its own FocusOut handling, so it
    // continues to the base class.
    if (objet == Edit_saisie && evenement->type() == QEvent::FocusOut)
        Edit_saisieExit();
    // The strip is a plain QWidget, so it is painted from the filter. Returning true replaces its
    // own paint handling.
    if (objet == paintbox_texte_travaux && evenement->type() == QEvent::Paint) {
        QPainter p(paintbox_texte_travaux);
        p.setBrush(Qt::yellow);
        p.setPen(Qt::black);
        // A one-pixel outline extends one pixel beyond the rectangle on the right and bottom; the
        // reduction keeps those edges inside the widget.
        p.drawRect(paintbox_texte_travaux->rect().adjusted(0, 0, -1, -1));
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(14 * coeff_pixels);
        p.setFont(f);
        t_fonctions_procedures::dessine_texte_oriente(p, QPointF(30, 10), 2700, QStringLiteral("Travaux"));
        return true;
    }
    return QDialog::eventFilter(objet, evenement);
}

// ---- drawing --------------------------------------------------------------------------------------

void TDialogue_budget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Only the background, frames and measured figures are drawn here; the labels, fields and
    // buttons are child widgets and appear on top.
    p.fillRect(QRect(0, 0, largeur_peinte, hauteur_peinte), Qt::white);
    const auto cadre = [&](QRect r, const QString &titre, QPoint position) {
        p.setPen(QPen(Qt::blue, 3));
        p.setBrush(QColor(192, 192, 192));
        p.drawRoundedRect(r, 20, 20);
        QFont f(QStringLiteral("Times New Roman"));
        f.setPointSizeF(18 * coeff_pixels);
        f.setBold(true);
        f.setUnderline(true);
        p.setFont(f);
        p.drawText(QRect(position, QSize(260, 30)), Qt::AlignLeft | Qt::AlignTop, titre);
    };
    // Built from two points, a QRect includes both corners, so this frame is 257 by 351 pixels.
    // The four-number form used for the texts below takes a width and a height instead.
    cadre(QRect(QPoint(8, 50), QPoint(264, 400)), QStringLiteral("Métré Global"), {64, 57});
    cadre(QRect(QPoint(284, 50), QPoint(584, 430)), QStringLiteral("Simulation Budgétaire"), {312, 57});

    QFont f10(QStringLiteral("Arial"));
    f10.setPointSizeF(10 * coeff_pixels);
    QFont f10_gras = f10;
    f10_gras.setBold(true);
    QFont fleche(QStringLiteral("DejaVu Sans"));
    fleche.setPointSizeF(16 * coeff_pixels);
    fleche.setBold(true);
    for (int c = 1; c <= nombre_categories_budget; ++c) {
        const int decale = 50 * (c - 1);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        // For category 1 the box spans y 148 to 195 and encloses the two 20-pixel lines of fields
        // at 150 and 175. For category 4 everything moves down by 150.
        p.drawRect(QRect(QPoint(288, 148 + decale), QPoint(577, 195 + decale)));
        const int y = 160 + decale;
        p.setFont(fleche);
        p.drawText(QRect(264, y - 4, 22, 26), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("➔"));
        p.setFont(f10);
        p.setPen(QColor(192, 192, 192));
        p.drawText(QRect(334, 150 + decale, 14, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("€"));
        p.drawText(QRect(390, 175 + decale, 14, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("€"));
        p.setPen(Qt::blue);
        // The label is cut to ten characters and always gets a dot, even when it was short enough
        // to fit whole.
        const QString nom = u_cotyva::libelles_caracteristiques[0][std::size_t(c - 1)].left(10) + u'.';
        p.drawText(QRect(14, y, 83, 20), Qt::AlignLeft | Qt::AlignVCenter, nom);
        p.setPen(Qt::black);
        p.setFont(f10_gras);
        p.fillRect(QRect(116, y, 60, 20), Qt::white);
        p.fillRect(QRect(184, y, 71, 20), Qt::white);
        // The text rectangle is one pixel narrower than the white box behind it, which leaves a
        // margin at the right edge.
        p.drawText(QRect(116, y, 59, 20), Qt::AlignRight | Qt::AlignVCenter,
                   nombres::texte_milliers_fixe(metre.longueurs[std::size_t(c - 1)], 3));
        p.drawText(QRect(184, y, 70, 20), Qt::AlignRight | Qt::AlignVCenter,
                   nombres::texte_milliers_fixe(metre.surfaces[std::size_t(c - 1)], 0));
    }
    p.setFont(f10);
    p.setPen(Qt::black);
    // One unit per frequency field, two per category: i = 7 gives y = 325, the second line of
    // category 4.
    for (int i = 0; i < 8; ++i)
        p.drawText(QRect(445, 150 + 25 * i, 28, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ans"));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(102, 358, 258, 358);
    p.drawLine(476, 400, 576, 400);
}

// ---- other commands --------------------------------------------------------------------------------

void TDialogue_budget::SpeedButton_selection_feuillesClick()
{
    // The button has already toggled when clicked arrives, so isChecked gives the new state.
    // Releasing it drops the selection without opening anything.
    if (!SpeedButton_selection_feuilles->isChecked()) {
        selection_active = 0;
        return;
    }
    // The selection counts as active only if the function is set and returns true. In the other
    // cases the button is released, so its look and `selection_active` stay in agreement.
    if (ouvre_selection_feuilles && ouvre_selection_feuilles(this, LisTE_communes->currentIndex(), 0)) {
        selection_active = 1;
        return;
    }
    SpeedButton_selection_feuilles->setChecked(false);
    selection_active = 0;
}

void TDialogue_budget::Bouton_enregistre_configurationClick()
{
    // Saves the texts of the sixteen input fields, even those shown in red. Typed estimates are
    // not part of textes() and are not saved.
    if (const std::optional<QString> erreur = enregistre_budgets(chemin_configur_courant(), textes()))
        boites::erreur(*erreur);
}

void TDialogue_budget::Bouton_apercuClick()
{
    if (fenetre_requetes)
        fenetre_requetes->copie_image_vers_apercu(*this);
}

void TDialogue_budget::bouton_parametresClick()
{
    Tdialogue_parametres_priorisation dialogue(this);
    if (dialogue.exec() == QDialog::Accepted)
        dialogue.rend_options();
}

// ---- the proposal ------------------------------------------------------------------------------------

void TDialogue_budget::REQUETE_PROPOSITION(bool six_ans)
{
    // Copies the dialog's flag to the shared state; the same flag goes into the parameters below.
    u_cotyva::selection_voies_active = selection_active != 0;
    // Brings `budgets_categories` up to date with the boxes, including an amount typed in an
    // editor that is still open.
    EditChange();
    restaure_palette();
    for (QLineEdit *e : champs)
        if (!nombres::lit_reel(e->text()))
            e->setText(QStringLiteral("0"));

    Tfenetre_requetes *requetes = fenetre_requetes;
    parametres_proposition p;
    lit_parametres_budget(textes(), budgets_categories, metre, p);
    p.six_ans = six_ans;
    // A year that is not a whole number becomes 0.
    p.annee_courante = std::int32_t(nombres::lit_entier(u_cotyva::annee_courante).value_or(0));
    bornes_commune(LisTE_communes->currentIndex(), p.commune_basse, p.commune_haute);
    p.selection_active = selection_active != 0;
    p.ignorer_largeur = u_cotyva::ignorer_largeur;
    p.ignorer_petites_zones = u_cotyva::ignorer_petites_zones;
    p.longueur_mini_zone = u_cotyva::longueur_mini_zone;
    p.libelles_reseau = u_cotyva::libelles_caracteristiques[0];
    p.couleurs = u_cotyva::couleurs_epaisseurs;
    if (requetes) {
        requetes->ma_gauge->show();
        // The callback holds a plain pointer to the queries window, so that window must stay alive
        // while propose_travaux runs.
        p.progression = [requetes](qint64 fait, qint64 total) { requetes->ma_gauge->montre_progression(fait, total); };
    }

    resultat_proposition r;
    std::optional<echec_proposition> echec;
    {
        // The inner block ends this object's life before any message box below is opened.
        const sablier_programme sablier;
        echec = propose_travaux(p, dossier_annee_courante(), u_cotyva::liste_sections, r);
    }
    // On failure the dialog stays open with its texts, and the shared totals and legend keep their
    // previous contents. A refusal is reported as information, other failures as errors.
    if (echec) {
        if (requetes)
            requetes->ma_gauge->hide();
        if (echec->refus)
            boites::information(echec->message);
        else
            boites::erreur(echec->message);
        return;
    }

    u_cotyva::totaux_requete = r.totaux;
    u_cotyva::total_general = r.total_general;
    u_cotyva::type_requete = r.type_requete;
    if (requetes)
        requetes->unite_requete = 1;
    if (Tfenetre_legende *legende = fenetre_legende) {
        legende->Label_classe_unique->setText(r.classe_unique);
        legende->complete_legende();
        for (int i = 0; i < int(r.lignes_legende.size()); ++i)
            legende->ecrit_ligne(i, r.lignes_legende[i]);
        legende->LABEL_maitre_ouvrage->setText(LisTE_communes->currentText());
        legende->update();
    }
    // accept hides the dialog, but the object survives and the method goes on. If it was opened by
    // exec, the caller resumes only after the drawing below is done.
    accept();
    if (requetes) {
        requetes->dessine_requetes();
        requetes->bouton_listing->show();
        requetes->bouton_graphique->hide();
    }
}
