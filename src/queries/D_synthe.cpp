/*
 * Queries the pavement states for the chosen commune and road, scales the results and paints them
 * as blocks in four grids. The query fills `synthese`, PREPARE_DESSIN turns it into scale factors,
 * contours and a title, and the grids call back into the dialog to draw each cell from that shared
 * state. A new query must therefore be followed by PREPARE_DESSIN, or the fresh cells have no
 * contours for the current view. Changing the view repeats only the second step. The constructor
 * prepares an empty picture; the first query waits until the window is shown.
 */
#include "queries/D_synthe.h"

#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/curseurs.h"
#include "platform/ecran_programme.h"
#include "queries/D_simple.h"
#include "queries/F_requet.h"
#include "queries/classes_criteres.h"
#include "queries/composants_criteres.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

// The sizes and origins fit together: the top left table is 62 + 4 * 58 + 1 = 295 wide and ends at
// x 319, before the right tables at 350; it is 40 + 4 * 45 + 1 = 221 high and ends at y 251, above
// the lower tables at 258. Change one and the others must follow.
constexpr int largeur_cellule = 58;
constexpr int hauteur_cellule = 45;
constexpr int hauteur_entete = 40;     // the surface states above the top tables
constexpr int largeur_entete = 62;     // the structure states left of the left tables
constexpr int haut_tables = 30;
constexpr int haut_tables_bas = 258;
constexpr int gauche_tables = 24;
constexpr int gauche_tables_droite = 350;
const QColor jaune(255, 255, 0);
const QColor citron(0, 255, 0);
const QColor fond(0xFF, 0xFF, 0xC0);

QFont arial(double points, bool gras = true)
{
    QFont f(QStringLiteral("Arial"));
    // Qt refuses a point size of zero or less, hence the floor of 1 after scaling.
    f.setPointSizeF(std::max(1.0, points));
    f.setBold(gras);
    return f;
}

} // namespace

// One category's table: data cells 58 x 45, with the header row (top tables) and the header
// column (left tables) only where the window shows them.
class grille_synthese : public QWidget
{
public:
    grille_synthese(Tdialogue_synthese *dialogue, int categorie, bool entete_ligne, bool entete_colonne)
        : QWidget(dialogue), dialogue_(dialogue), categorie_(categorie),
          haut_(entete_ligne ? hauteur_entete : 0), gauche_(entete_colonne ? largeur_entete : 0)
    {
        // The extra pixel holds the closing lines: a rectangle outlined with a one-pixel pen
        // reaches one pixel past its width and height.
        setFixedSize(gauche_ + 4 * largeur_cellule + 1, haut_ + 4 * hauteur_cellule + 1);
        // Takes no mouse or keyboard input. The painting uses explicit colours, so being disabled
        // does not grey it.
        setEnabled(false);
    }

    // Column 0 and row 0 are the headers (zero-sized where not shown).
    QRect rect_cellule(int colonne, int ligne) const
    {
        // In a left table, column 2 starts at 62 + 58 = 120; in a right table, which has no header
        // column, at 58. PREPARE_DESSIN builds the contours from these same rectangles, so blocks
        // and frames stay aligned.
        const int x = colonne == 0 ? 0 : gauche_ + (colonne - 1) * largeur_cellule;
        const int y = ligne == 0 ? 0 : haut_ + (ligne - 1) * hauteur_cellule;
        return QRect(x, y, colonne == 0 ? gauche_ : largeur_cellule, ligne == 0 ? haut_ : hauteur_cellule);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        for (int l = 0; l <= 4; ++l)
            for (int c = 0; c <= 4; ++c) {
                const QRect r = rect_cellule(c, l);
                // A header that is not shown has a zero-sized rectangle and is skipped here. The
                // corner cell stays blank; coin_synthese covers it on the first table.
                if (r.isEmpty() || (l == 0 && c == 0))
                    continue;
                p.setPen(QColor(0x80, 0x80, 0x80));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
                // Columns are surface states and rows are structure states, the order in which the
                // matrix is indexed after the category.
                if (l == 0)
                    dialogue_->ENTETES(p, r, true, c);
                else if (c == 0)
                    dialogue_->ENTETES(p, r, false, l);
                else
                    dialogue_->dessine(p, r, categorie_, c, l);
            }
    }

private:
    Tdialogue_synthese *dialogue_;
    int categorie_;
    int haut_;
    int gauche_;
};

// The corner above the structure states and left of the surface states (StringGrid_entete).
class coin_synthese : public QWidget
{
public:
    coin_synthese(QWidget *parent, double coeff_pixels) : QWidget(parent), coeff_pixels_(coeff_pixels)
    {
        setObjectName(QStringLiteral("StringGrid_entete"));
        // Ends at (86, 70), where the data cells of the first table begin: 24 + 62 across and 30 +
        // 40 down. It overlaps that table's corner, so it has to be raised above it.
        setGeometry(0, 0, 86, 70);
    }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double coeff_pixels_;
};

Tdialogue_synthese::Tdialogue_synthese(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_synthese"));
    setFixedSize(640, 460);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFont(arial(10));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fond);
    setPalette(pal);
    setAutoFillBackground(true);
    // The grids read coeff_pixels through the dialog each time they paint, but the corner copies
    // it, so the corner is created only after the coefficient is set. At 120 dpi the coefficient
    // is 0.8, which keeps painted text at the pixel size it has at 96 dpi.
    cree_composants();
    // FormCreate
    coeff_pixels = 96.0 / logicalDpiY();
    (new coin_synthese(this, coeff_pixels))->raise();
    move(sur_ecran_programme(QPoint(0, 0)));
    type_vue = vue_synthese::pourcent_km;
    remplit_listes_filtres(LisTE_communes, nullptr, LISTE_voies, dialogue_requetes_simples, 2);
    // Starts from the commune chosen in the simple queries dialog. No query runs here, since the
    // lists are connected through `activated`, which only a user's choice emits.
    if (dialogue_requetes_simples)
        LisTE_communes->setCurrentIndex(dialogue_requetes_simples->LisTE_communes->currentIndex());
    PREPARE_DESSIN();
}

void Tdialogue_synthese::cree_composants()
{
    LisTE_communes = liste_deroulante(QStringLiteral("LisTE_communes"), this, {96, 2, 180, 24});
    Label_titre_voie = etiquette_dialogue(QStringLiteral("Label_titre_voie"), QStringLiteral("Voie :"), this, 284, 6);
    LISTE_voies = liste_deroulante(QStringLiteral("LISTE_voies"), this, {330, 2, 100, 24});
    Label_annee = etiquette_dialogue(QStringLiteral("Label_annee"), QString(), this, 440, 6);
    Label_annee->resize(140, 18);

    const char *noms[] = {"stringgrid_cate1", "StringGrid_cate2", "StringGrid_cate3", "StringGrid_cate4"};
    const QPoint places[] = {{gauche_tables, haut_tables},
                             {gauche_tables_droite, haut_tables},
                             {gauche_tables, haut_tables_bas},
                             {gauche_tables_droite, haut_tables_bas}};
    for (int c = 1; c <= 4; ++c) {
        // Categories 1 and 2 are the top tables and carry the header row; the odd ones are on the
        // left and carry the header column.
        auto *g = new grille_synthese(this, c, c <= 2, c % 2 == 1);
        g->setObjectName(QString::fromLatin1(noms[c - 1]));
        g->move(places[c - 1]);
        grilles[std::size_t(c - 1)] = g;
    }

    auto *groupe = new QButtonGroup(this);
    // The tag is at once the button's place in the column (tag 2 stands at y 100), its id in the
    // group and the view number that SpeedButton_le_typeClick receives, so the view constants must
    // stay small, distinct and start at 1.
    const auto vue = [&](const char *nom, const QString &texte, const QString &bulle, int tag) {
        auto *b = composant<QToolButton>(QString::fromLatin1(nom), this, {590, 70 + (tag - 1) * 30, 46, 26});
        b->setText(texte);
        b->setToolTip(bulle);
        b->setCheckable(true);
        groupe->addButton(b, tag);
        return b;
    };
    SpeedButton_pcent_km = vue("SpeedButton_pcent_km", QStringLiteral("%Km"),
                               QStringLiteral("Ventilation KM par catégorie"), vue_synthese::pourcent_km);
    SpeedButton_pcent_m2 = vue("SpeedButton_pcent_m2", QStringLiteral("%m2"),
                               QStringLiteral("Ventilation M2 par catégorie"), vue_synthese::pourcent_m2);
    SpeedButton_km = vue("SpeedButton_km", QStringLiteral("Km"), QStringLiteral("Ventilation KM pour l'ensemble"),
                         vue_synthese::km);
    SpeedButton_m2 = vue("SpeedButton_m2", QStringLiteral("m2"), QStringLiteral("Ventilation M2 pour l'ensemble"),
                         vue_synthese::m2);
    SpeedButton_pcent_km->setChecked(true);
    bouton_apercu = bouton_dialogue(QStringLiteral("bouton_apercu"), QStringLiteral("Aperçu"), this, {584, 380, 54, 28});
    bouton_apercu->setToolTip(QStringLiteral("aperçu impression"));
    bouton_quitter = bouton_dialogue(QStringLiteral("bouton_quitter"), QStringLiteral("OK"), this, {584, 414, 54, 28});
    bouton_quitter->setToolTip(QStringLiteral("Ferme fenêtre"));

    connect(groupe, &QButtonGroup::idClicked, this, &Tdialogue_synthese::SpeedButton_le_typeClick);
    connect(LisTE_communes, &QComboBox::activated, this, &Tdialogue_synthese::LisTE_communesClick);
    connect(LISTE_voies, &QComboBox::activated, this, &Tdialogue_synthese::LisTE_communesClick);
    connect(bouton_apercu, &QPushButton::clicked, this, &Tdialogue_synthese::bouton_apercuClick);
    connect(bouton_quitter, &QPushButton::clicked, this, &QDialog::accept);
}

void Tdialogue_synthese::showEvent(QShowEvent *evenement)
{
    QDialog::showEvent(evenement);
    Label_annee->setText(QStringLiteral("Année: ") + u_cotyva::annee_courante);
    // Rearms the question about incomplete sections; it must be set before the delayed query reads
    // it.
    demande_incomplets = 1;
    // Once the window is up, so that the question shows over it.
    QTimer::singleShot(0, this, [this] {
        REQUETE_SYNTHESE(1);
        PREPARE_DESSIN();
    });
}

filtre_synthese Tdialogue_synthese::filtre() const
{
    filtre_synthese f;
    f.commune = LisTE_communes->currentIndex();
    // Covers both the first entry and an empty list, whose index is -1.
    f.toutes_voies = LISTE_voies->currentIndex() <= 0;
    f.voie = octets_voie_requete(LISTE_voies->currentText());
    return f;
}

void Tdialogue_synthese::REQUETE_SYNTHESE(int mode)
{
    const QString dossier = dossier_annee_courante();
    if (mode == 2) {
        std::optional<QString> erreur;
        {
            // The inner block ends the wait cursor before an error box or the spreadsheet appears.
            const sablier_programme sablier;
            erreur = ecrit_incomplets(filtre(), dossier);
        }
        if (erreur) {
            boites::erreur(*erreur);
            return;
        }
        const QString chemin = chemins::resout(dossier, nom_fichier_synthese);
        // Without the shared instance, a temporary one launches the spreadsheet.
        if (u_cotyva::fonctions_procedures)
            u_cotyva::fonctions_procedures->lance_programme_externe(QStringLiteral("excel"), chemin);
        else
            t_fonctions_procedures().lance_programme_externe(QStringLiteral("excel"), chemin);
        return;
    }
    std::optional<QString> erreur;
    {
        const sablier_programme sablier;
        resultat_synthese r;
        // The `::` reaches the free function; without it the name would resolve to this method.
        // The result goes to a local first, so a failed read leaves an empty synthesis, not a
        // half-filled one.
        erreur = ::REQUETE_SYNTHESE(filtre(), dossier, u_cotyva::liste_sections, r);
        synthese = erreur ? resultat_synthese{} : r;
    }
    if (erreur) {
        boites::erreur(*erreur);
        // Leaves demande_incomplets as it was, so the question can still come after the next
        // successful query of this showing.
        return;
    }
    if (synthese.longueur_incomplete > 0.0 && demande_incomplets == 1) {
        // Cleared before the box opens, because the box runs its own event loop and a query
        // started meanwhile must not ask again.
        demande_incomplets = 0;
        if (boites::question(message_incomplets(synthese.longueur_incomplete)))
            REQUETE_SYNTHESE(2);
    }
    // Cleared even when nothing was incomplete: only the first successful query of a showing may
    // ask, not later list changes.
    demande_incomplets = 0;
}

void Tdialogue_synthese::PREPARE_DESSIN()
{
    const double maximum = calcule_valeurs(synthese.matrice, type_vue);
    // The largest value gets depth 17 and tint 255. With a maximum of 50, a value of 25 scales to
    // 8.5 and 127.5. Sizes and shades are thus relative to the current view and filter, and not
    // comparable between them. A zero maximum gives zero factors instead of a division by zero.
    facteur_profondeur = maximum > 0.0 ? 17.0 / maximum : 0.0;
    facteur_teinte = maximum > 0.0 ? 255.0 / maximum : 0.0;
    for (int c = 1; c <= 4; ++c)
        for (int s = 1; s <= 4; ++s)
            for (int t = 1; t <= 4; ++t) {
                cellule_synthese &cellule = synthese.matrice[std::size_t(c - 1)][std::size_t(s - 1)][std::size_t(t - 1)];
                // Contours are in the coordinates of their own grid, header offsets included, so
                // dessine can use them without its cell rectangle.
                cellule.contour = contour_bloc(grilles[std::size_t(c - 1)]->rect_cellule(s, t), cellule.valeur,
                                               facteur_profondeur);
            }
    for (grille_synthese *g : grilles)
        g->update();
    setWindowTitle(titre_synthese(type_vue, total_synthese(synthese.matrice, type_vue)));
}

void Tdialogue_synthese::SpeedButton_le_typeClick(int tag)
{
    type_vue = tag;
    PREPARE_DESSIN();
}

void Tdialogue_synthese::LisTE_communesClick()
{
    // The view and its button are kept; only the data changes.
    REQUETE_SYNTHESE(1);
    PREPARE_DESSIN();
}

void Tdialogue_synthese::bouton_apercuClick()
{
    if (fenetre_requetes)
        fenetre_requetes->copie_image_vers_apercu(*this);
}

void Tdialogue_synthese::dessine(QPainter &p, const QRect &, int categorie, int colonne, int ligne) const
{
    const cellule_synthese &c =
        synthese.matrice[std::size_t(categorie - 1)][std::size_t(colonne - 1)][std::size_t(ligne - 1)];
    if (!c.affiche)
        return;
    const auto &pt = c.contour;
    p.save();
    p.setPen(Qt::black);
    p.setBrush(QColor(teinte_bloc(c.valeur, facteur_teinte), 0, 0));
    // The contour is read as runs of five points: 5 to 9 for the tinted face, 10 to 14 and 15 to
    // 19 for the two grey ones. Points 5 and 7 then serve as opposite corners for the ellipse,
    // normalized in case they come in reverse order.
    p.drawPolygon(pt.data() + 5, 5);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawPolygon(pt.data() + 10, 5);
    p.drawPolygon(pt.data() + 15, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(pt[5], pt[7]).normalized().adjusted(0, 0, 1, 0));
    // Relies on the order of the view constants: both percentage views come at or before
    // pourcent_m2.
    const bool pourcent = type_vue <= vue_synthese::pourcent_m2;
    p.setFont(arial((pourcent ? 9.0 : 8.0) * coeff_pixels));
    const QString texte = texte_valeur_synthese(c.valeur, type_vue);
    const int largeur = p.fontMetrics().horizontalAdvance(texte);
    // Centres the text 21 pixels right of point 5: a text 30 wide starts 6 pixels from it. Qt
    // takes the baseline as y, hence the ascent.
    p.drawText(pt[5].x() + 21 - largeur / 2, pt[5].y() + 6 + p.fontMetrics().ascent(), texte);
    p.restore();
}

void Tdialogue_synthese::ENTETES(QPainter &p, const QRect &r, bool surface, int etat) const
{
    static const QString textes_surface[] = {QStringLiteral(" Bon"), QStringLiteral("Moye +"), QStringLiteral("Moye -"),
                                             QStringLiteral("Dégrad")};
    static const QString textes_structure[] = {QStringLiteral(" Bon"), QStringLiteral("Moye +"),
                                               QStringLiteral("Moye -"), QStringLiteral("Déform")};
    // Guards the label and pattern arrays below, which are indexed from the state.
    if (etat < 1 || etat > 4)
        return;
    p.save();
    // Starts one pixel in, to spare the frame's left and top lines; its right and bottom lines
    // already lie just outside the rectangle.
    p.fillRect(r.adjusted(1, 1, 0, 0), surface ? citron : jaune);
    p.setPen(Qt::black);
    p.setFont(arial(8.0 * coeff_pixels));
    p.drawText(r.x() + 3, r.y() + (surface ? 10 : 15) + p.fontMetrics().ascent() - 4,
               (surface ? textes_surface : textes_structure)[etat - 1]);
    if (surface && etat >= 2) {
        // The wear of the surface, darker with the state.
        const Qt::BrushStyle motifs[] = {Qt::Dense6Pattern, Qt::Dense4Pattern, Qt::DiagCrossPattern};
        // State 1 has no pattern, so state 2 takes the first one.
        p.setBrush(QBrush(Qt::black, motifs[etat - 2]));
        p.setPen(Qt::NoPen);
        p.drawRect(QRect(QPoint(r.x() + 3, r.y() + 26), QPoint(r.x() + r.width() - 2, r.y() + r.height() - 1)));
    }
    if (!surface) {
        // The cross-section of the pavement, sagging with the state.
        std::vector<QPoint> profil{{5, 38}};
        // Depths of the two dips by state; y grows downwards, so 40 sags more than 35. The leading
        // 0 is never used, since state 1 adds no dips and keeps straight slopes up to the crown at
        // (30, 32).
        const int q[] = {0, 35, 36, 40};
        if (etat >= 2)
            profil.push_back({18, q[etat - 1]});
        profil.push_back({30, 32});
        if (etat >= 2)
            profil.push_back({38, q[etat - 1]});
        for (const QPoint pt : {QPoint(55, 38), QPoint(55, 44), QPoint(5, 44), QPoint(5, 38)})
            profil.push_back(pt);
        // Only y is shifted, because the header column starts at x 0 of its grid.
        for (QPoint &pt : profil)
            pt += QPoint(0, r.y());
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(profil.data(), int(profil.size()));
    }
    p.restore();
}

void Tdialogue_synthese::paintEvent(QPaintEvent *evenement)
{
    QDialog::paintEvent(evenement);
    QPainter p(this);
    // The names of the categories, upright along the tables.
    p.setFont(arial(14.0 * coeff_pixels));
    const QPoint places[] = {{1, 240}, {330, 240}, {1, 450}, {330, 450}};
    for (int c = 1; c <= 4; ++c) {
        p.save();
        // The origin is moved to the foot of the name before turning, so that the text runs up the
        // screen from there and the ascent pushes it right, into the margin beside the table.
        p.translate(places[c - 1]);
        p.rotate(-90.0);
        p.drawText(0, p.fontMetrics().ascent(), u_cotyva::libelles_caracteristiques[0][std::size_t(c - 1)]);
        p.restore();
    }
}

void coin_synthese::paintEvent(QPaintEvent *)
{
    // Surface states above the diagonal, structure states below.
    QPainter p(this);
    // The two triangles share the diagonal and take the colours of the headers they introduce:
    // green for surface, yellow for structure.
    p.setPen(Qt::NoPen);
    p.setBrush(citron);
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(86, 0), QPoint(86, 70)}));
    p.setBrush(jaune);
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 70), QPoint(86, 70)}));
    p.setPen(Qt::black);
    p.drawLine(0, 0, 86, 70);
    p.setFont(arial(9.0 * coeff_pixels_));
    const auto incline = [&](int x, int y, const QString &texte) {
        p.save();
        p.translate(x, y);
        // The diagonal of an 86 by 70 corner slopes at about 39 degrees, so 40 sets the words
        // nearly parallel to it.
        p.rotate(40.0);
        p.drawText(0, p.fontMetrics().ascent(), texte);
        p.restore();
    };
    incline(60, 0, QStringLiteral("ETAT"));
    incline(34, 0, QStringLiteral("SURFACE"));
    incline(8, 10, QStringLiteral("STRUCTURE"));
    incline(10, 35, QStringLiteral("ETAT"));
}
