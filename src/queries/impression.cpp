/*
 * Draws maps, pictures, titles, window contents, works labels and listings through the QPainter of
 * a `cible`, and writes whole PDF and BMP files. Each print method first derives a scale, output
 * width over page width in source pixels, and the helpers it calls read it from scale_, so that
 * scale must be set before they run. Map points pass through placement_carte, are joined into
 * polylines and are left out when they fall outside the output. Long drawings ask the target's
 * `continuer` as they go, and a false result means stopped, not failed. ecrit_pdf builds the
 * target and the engine around a drawing callback and touches the disk only once that callback has
 * finished.
 */
#include "queries/impression.h"

#include "base/palette_couleurs.h"
#include "core/U_fonpro.h"
#include "core/trace_couches.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/fichier_entier.h"
#include "platform/nombres.h"
#include "queries/tableau_listing.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPdfWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace impression {

namespace {

// Kept as a double so that values are compared before they are converted to int.
constexpr double limite = trace_couches::pixel_limite;

// Round half to even, as nombres::arrondi, saturated far outside any page: called for
// every point of a printed map, so without the general case's remainder.
int arrondi_pixel(double v)
{
    // Written as a negated test so that NaN, for which comparisons are false, is caught here too.
    // Both limit tests must come before the cast, since converting a double that int cannot hold
    // is undefined.
    if (!(v > -limite))
        return -trace_couches::pixel_limite;
    if (v > limite)
        return trace_couches::pixel_limite;
    // Working from the floor makes negative values follow the same rule: 2.5 gives 2, 3.5 gives 4,
    // -1.5 has floor -2 and stays -2, and -0.5 has floor -1, which is odd, and becomes 0.
    const double bas = std::floor(v);
    const double reste = v - bas;
    auto entier = static_cast<int>(bas);
    if (reste > 0.5 || (reste == 0.5 && (entier & 1) != 0))
        ++entier;
    return entier;
}

// The output's rectangle widened by `marge` pixels: what lies wholly outside is not drawn.
// Without a known height (0) everything is drawn.
struct zone_sortie
{
    int largeur = 0;
    int hauteur = 0;
    int marge = 0;

    // Compares the bounding box of the points, so a line passing diagonally beyond a corner may
    // still be kept, but a visible one is not lost. `nombre` must be at least 1, as points[0] is
    // read at once. With a width of 1000 and a margin of 5, a line starting at x = 1005 is kept
    // and one starting at 1006 is dropped.
    bool rencontre(const QPoint *points, int nombre) const
    {
        if (largeur <= 0 || hauteur <= 0)
            return true;
        int x_min = points[0].x(), x_max = x_min, y_min = points[0].y(), y_max = y_min;
        for (int k = 1; k < nombre; ++k) {
            x_min = std::min(x_min, points[k].x());
            x_max = std::max(x_max, points[k].x());
            y_min = std::min(y_min, points[k].y());
            y_max = std::max(y_max, points[k].y());
        }
        return x_max >= -marge && y_max >= -marge && x_min <= largeur + marge && y_min <= hauteur + marge;
    }
};

// Pen colours of the optional map layers on paper, and their flags.
struct couche_imprimee
{
    // `type` less one is the layer's index in listes_couches_ign; `drapeau` is the index of its
    // flag in the map's `couches`.
    int type;
    int drapeau;
    QColor couleur;
};
const couche_imprimee couches_optionnelles[] = {
    {type_couche::routes, couche::routes_ign, QColor(192, 192, 192)},
    {type_couche::hydrographie, couche::hydro_ign, QColor(0, 128, 128)},
    {type_couche::libre, couche::libre_ign, QColor(128, 128, 0)},
};

// Flag of dressing layer `type` (type_habillage) in couche:: order.
int drapeau_habillage(int type)
{
    switch (type) {
    case type_habillage::communes: return couche::textes_communes;
    case type_habillage::lieux_dits: return couche::textes_lieux;
    case type_habillage::voies: return couche::textes_voies;
    default: return couche::symboles;
    }
}

QPen crayon_carte(const QColor &couleur, int largeur)
{
    // Round caps and joins let a line cut into several polylines look continuous where the pieces
    // meet, even with a wide pen.
    return QPen(couleur, largeur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Hands polylines to the painter without the points that repeat the one before on the
// output: a printed map holds far more segments than output pixels at a small ratio, and a
// line that starts and ends on one pixel adds nothing. A polyline left with one point is
// not drawn. Between polylines the target is asked whether to go on.
class sortie_polylignes
{
public:
    sortie_polylignes(QPainter &peintre, const std::function<bool()> &continuer, zone_sortie zone)
        : peintre_(peintre), continuer_(continuer), zone_(zone)
    {
    }

    // Points (3,4) (3,4) (5,4) (3,4) become (3,4) (5,4) (3,4): just the immediate repeats go, so a
    // line that comes back on itself is kept. Once the target has refused to go on, later calls
    // return at once, and the caller learns of it through abandon().
    void drawPolyline(const QPoint *points, int nombre)
    {
        if (abandon_)
            return;
        tampon_.clear();
        for (int k = 0; k < nombre; ++k)
            if (tampon_.empty() || points[k] != tampon_.back())
                tampon_.push_back(points[k]);
        if (tampon_.size() >= 2 && zone_.rencontre(tampon_.data(), int(tampon_.size())))
            peintre_.drawPolyline(tampon_.data(), int(tampon_.size()));
        if (continuer_ && !continuer_())
            abandon_ = true;
    }
    bool abandon() const { return abandon_; }

private:
    QPainter &peintre_;
    // Held by reference, like the painter, so both must outlive this object.
    const std::function<bool()> &continuer_;
    zone_sortie zone_;
    // A member rather than a local, so that its memory is reused from one polyline to the next.
    std::vector<QPoint> tampon_;
    bool abandon_ = false;
};

} // namespace

// Sets neither `continuer` nor `nouvelle_page`. Without the first, the engine runs to the end;
// without the second, a listing that needs another page stops with false.
cible cible_image(QPainter &peintre, const QImage &image, mode_sortie mode, int nombre_couleurs)
{
    cible c;
    c.peintre = &peintre;
    c.mode = mode;
    c.largeur_sortie = image.width();
    c.hauteur_sortie = image.height();
    c.nombre_couleurs = nombre_couleurs;
    return c;
}

// ---- placing and joining -------------------------------------------------------------------

QPoint placement_carte::operator()(std::int32_t mx, std::int32_t my) const
{
    // Map units are divided by divide and ratio to give page pixels, the object's position is
    // added, then the output scale applies. With divide 10, ratio 2, x 5 and scale 3, mx = 200
    // gives (200 / 20 + 5) * 3 = 45. Both divisors must be non-zero, which print_carte checks
    // beforehand.
    if (genre == genre_carte::generale) {
        const double d = double(divide) * ratio;
        return {arrondi_pixel((mx / d + x) * scale), arrondi_pixel((my / d + y) * scale)};
    }
    const double m = vue.pixels_par_metre();
    // The point is placed relative to the view's centre, then moved by half the view's size, an
    // integer half. With m 0.5, zoom 2, centre 200, size 301, ratio 2, origin 15 and scale 2, v =
    // 1000 gives 500 - 400 + 150 = 250, then (125 + 15) * 2 = 280.
    auto axe = [&](std::int32_t v, std::int32_t centre, std::int32_t taille, double origine) {
        return arrondi_pixel(((v * m - centre * vue.zoom + taille / 2) / ratio + origine) * scale);
    };
    return {axe(mx, vue.centre_x, vue.largeur, x), axe(my, vue.centre_y, vue.hauteur, y)};
}

bool joint_sections(std::span<const maillon_section> noeuds, const placement_carte &place,
                    const std::function<bool(const polyligne_sections &)> &sortie)
{
    // Sections are joined in list order, with no search for a neighbour further on. A new polyline
    // starts when a section does not begin where the last one ended, changes colour index, or
    // would exceed the point limit. A false answer from `sortie` ends the walk at once.
    polyligne_sections ligne;
    ligne.points.reserve(points_max_impression + 1);
    int joints = 0; // points the joining rule counts, repeated ones included
    // The last end is kept in map units: two ends that merely round to the same output pixel do
    // not count as joined.
    std::int32_t fin_x = 0, fin_y = 0;
    // A line reduced to one output pixel has a single point and is dropped without calling
    // `sortie`, which counts as going on.
    auto vide = [&] {
        const bool suite = ligne.points.size() < 2 || sortie(ligne);
        ligne.points.clear();
        joints = 0;
        return suite;
    };
    for (const maillon_section &n : noeuds) {
        // The `joints > 0` test forces the first section to open a polyline. Since a section is
        // added only up to points_max_impression - 1, the count stops at points_max_impression,
        // within the space reserved above.
        const bool suite = joints > 0 && n.x1 == fin_x && n.y1 == fin_y
                           && n.indice_couleur == ligne.indice_couleur
                           && joints <= points_max_impression - 1;
        if (!suite) {
            if (!vide())
                return false;
            ligne.points.push_back(place(n.x1, n.y1));
            ligne.indice_couleur = n.indice_couleur;
            joints = 1;
        }
        const QPoint fin = place(n.x2, n.y2);
        if (fin != ligne.points.back())
            ligne.points.push_back(fin);
        ++joints;
        // Width is not part of the joining rule, so the last section joined decides the width of
        // the whole polyline.
        ligne.epaisseur = n.epaisseur_crayon;
        fin_x = n.x2;
        fin_y = n.y2;
    }
    // The last polyline is still pending when the loop ends and has to be sent here.
    return vide();
}

// ---- the listing's pages -------------------------------------------------------------------

namespace {

struct ligne_placee
{
    int rang;
    int decalage; // the row offset it is printed with, source pixels
};

// Every row of the table with its offset, page by page: a row that would leave less than
// one row's height under it opens a new page with the header, when another row follows.
std::vector<std::vector<ligne_placee>> plan_listing(const tableau_listing &t, double scale,
                                                    int hauteur_sortie)
{
    // Starts with one page, so an empty table still gives one page, without rows.
    std::vector<std::vector<ligne_placee>> pages(1);
    const int n = int(t.cellules.size());
    const int h = t.hauteur_ligne;
    // A row's top is r * h - decalage, so this negative offset puts row 0 at the table's own top
    // position.
    int decalage = -t.position.y();
    for (int r = 0; r < n; ++r) {
        pages.back().push_back({r, decalage});
        // Leaving before the page test keeps a last row that fills the page from opening another
        // page holding just the header.
        if (r + 1 >= n)
            break;
        // With rows of 20, grid 1, top 10, scale 1 and a height of 100, row 3 ends at 91 and 91 +
        // 20 passes 100, so a page opens after it. The offset becomes 60: the header is at 0 and
        // row 4 at 80 - 60 = 20, right under it. A row is placed before the test, so even a very
        // short page takes one and the loop ends.
        const int bas = arrondi_pixel((r * h - decalage + h + t.epaisseur_grille) * scale);
        if (hauteur_sortie <= bas + arrondi_pixel(h * scale)) {
            pages.emplace_back();
            pages.back().push_back({0, 0});
            decalage = h * r;
        }
    }
    return pages;
}

// The grid's left position is the page's margin, kept on both sides so that the last
// column stays on the page.
double scale_listing(const tableau_listing &t, int largeur_sortie)
{
    // With a left position of 10, columns of 100 and 50 and a grid of 1, the width is 20 + 101 +
    // 51 = 172. A table narrower than largeur_mini_listing is scaled as if it had that width,
    // which limits its enlargement.
    int g = 2 * std::max(0, t.position.x());
    for (const int w : t.largeurs)
        g += w + t.epaisseur_grille;
    return double(largeur_sortie) / std::max(g, largeur_mini_listing);
}

} // namespace

// Uses the same scale and plan as print_tableau_listing, so the row numbers given here match the
// printed pages. Row 0 heads each page after the first, as the repeated header.
std::vector<std::vector<int>> pagine_listing(const tableau_listing &t, int largeur_sortie,
                                             int hauteur_sortie)
{
    std::vector<std::vector<int>> pages;
    for (const auto &page : plan_listing(t, scale_listing(t, largeur_sortie), hauteur_sortie)) {
        pages.emplace_back();
        for (const ligne_placee &l : page)
            pages.back().push_back(l.rang);
    }
    return pages;
}

// ---- the engine ------------------------------------------------------------------------------

moteur_impression::moteur_impression(cible c) : cible_(std::move(c)) {}

bool moteur_impression::continuer() const
{
    return !cible_.continuer || cible_.continuer();
}

// Leaves the chosen size in the painter's font, which callers rely on when they measure and draw
// afterwards. The family and style are those of the font set before the call. Text that fits at no
// size still gets 1 point.
int moteur_impression::ajuste_texte(const QString &texte, const QRect &rect)
{
    QPainter &p = *cible_.peintre;
    QFont fonte = p.font();
    int taille = 1;
    // Sizes are counted up one point at a time, as far as the text still fits.
    for (int essai = 1; essai <= 2000; ++essai) {
        fonte.setPointSize(essai);
        // Measured for the painter's own device, because the same point size covers more pixels at
        // a higher resolution.
        const QFontMetrics mesure(fonte, p.device());
        if (mesure.horizontalAdvance(texte) > rect.width() || mesure.height() > rect.height())
            break;
        taille = essai;
    }
    fonte.setPointSize(taille);
    p.setFont(fonte);
    return taille;
}

void moteur_impression::imprime_bitmap(const QImage &image, const QRect &rect)
{
    QPainter &p = *cible_.peintre;
    // The white ground shows through transparent pixels, and is all that appears for a null image.
    p.fillRect(rect, Qt::white);
    if (!image.isNull())
        p.drawImage(rect, image);
}

// ---- the map ---------------------------------------------------------------------------------

bool moteur_impression::print_carte(double x, double y, const carte_a_imprimer &carte, int largeur)
{
    QPainter &p = *cible_.peintre;
    // An output 2480 pixels wide for a page of 620 gives a scale of 4. The floor of 1 avoids
    // dividing by zero.
    scale_ = double(cible_.largeur_sortie) / std::max(largeur, 1);
    // The negated test refuses a NaN ratio as well as zero or less. Having nothing to draw returns
    // true, because false would tell the caller that printing was stopped.
    if (u_cotyva::divide <= 0 || !(carte.ratio > 0.0))
        return true;
    placement_carte place;
    place.genre = carte.genre;
    place.x = x;
    place.y = y;
    place.scale = scale_;
    place.ratio = carte.ratio;
    place.divide = u_cotyva::divide;
    place.vue = carte.vue;

    // Clip, hints, pen and brush are changed below, so each way out after this point has to call
    // restore().
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, cible_.mode != mode_sortie::apercu);
    if (carte.genre == genre_carte::zoom) {
        if (!carte.vue.utilisable()) {
            p.restore();
            return true;
        }
        const double gauche = x * scale_, haut = y * scale_;
        const double droite = (x + carte.naturelle.width() / carte.ratio) * scale_;
        const double bas = (y + carte.naturelle.height() / carte.ratio) * scale_;
        // The clip must stay inside what the device's coordinates hold.
        if (!(std::abs(gauche) < limite && std::abs(haut) < limite && std::abs(droite) < limite
              && std::abs(bas) < limite)) {
            p.restore();
            boites::avertissement(message_zoom_non_imprimable);
            return true;
        }
        // QRect corners are inclusive, hence the -1: edges at 100 and 300 give columns 100 to 299,
        // a width of 200.
        const QRect zone(QPoint(arrondi_pixel(gauche), arrondi_pixel(haut)),
                         QPoint(arrondi_pixel(droite) - 1, arrondi_pixel(bas) - 1));
        p.setClipRect(zone);
        p.setBrush(Qt::white);
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine));
        p.drawRect(zone);
    }
    p.setBackgroundMode(Qt::TransparentMode);
    p.setBrush(Qt::NoBrush);
    bool suite = true;
    // Symbols are written before the lines and so lie under them; the three kinds of names come
    // last, over everything. If the layers are stopped, the sections and names are not started.
    if (carte.couches[couche::symboles])
        ecrit_textes_carte(carte, place, type_habillage::symboles);
    suite = dessine_couches_carte(carte, place) && dessine_sections_carte(carte, place, largeur);
    if (suite)
        for (const int t : {type_habillage::communes, type_habillage::lieux_dits, type_habillage::voies})
            if (carte.couches[std::size_t(drapeau_habillage(t))])
                ecrit_textes_carte(carte, place, t);
    p.restore();
    return suite;
}

bool moteur_impression::dessine_couches_carte(const carte_a_imprimer &carte, const placement_carte &place)
{
    QPainter &p = *cible_.peintre;
    // One output pixel at least, and 3 at a scale of 24. The same value serves as the margin of
    // the visible zone, so a border whose axis lies just outside the page still shows its inner
    // half.
    const int bordure = std::max(1, int(nombres::arrondi(scale_ / 8.0)));
    sortie_polylignes sortie(p, cible_.continuer, {cible_.largeur_sortie, cible_.hauteur_sortie, bordure});
    trace_couches::options_trace options;
    options.points_max = points_max_impression;
    // Layer types count from 1 and the lists from 0. One `sortie` serves all the layers, so a stop
    // during one of them stays known afterwards.
    auto couche = [&](int type) {
        trace_couches::dessine_couche(sortie, u_cotyva::listes_couches_ign[std::size_t(type - 1)], place,
                                      options);
        return !sortie.abandon();
    };
    for (const couche_imprimee &c : couches_optionnelles) {
        if (!carte.couches[std::size_t(c.drapeau)])
            continue;
        p.setPen(crayon_carte(c.couleur, 1));
        if (!couche(c.type))
            return false;
    }
    // The commune borders always, thicker with the resolution.
    p.setPen(crayon_carte(Qt::black, bordure));
    return couche(type_couche::frontieres);
}

bool moteur_impression::dessine_sections_carte(const carte_a_imprimer &carte, const placement_carte &place,
                                               int largeur)
{
    QPainter &p = *cible_.peintre;
    const bool zoom = carte.genre == genre_carte::zoom;
    // Pen width before the section's own width: half the scale, or for the zoom map its own
    // pen scaled to the zoom object's place on the page; at most 14.
    qint64 base = nombres::arrondi(scale_ * 0.5);
    if (zoom)
        base = nombres::arrondi(carte.epaisseur_crayon_zoom * scale_ * 0.5 * carte.largeur_objet_zoom
                                / std::max(largeur, 1));
    base = std::min<qint64>(base, 14);
    const bool trait_fin = u_cotyva::trait_fin;
    const palette &couleurs = u_cotyva::palette_couleurs;

    // The zoom map gets a black outline first, twice as wide, under its colours.
    const std::vector<bool> contours = zoom ? std::vector<bool>{true, false} : std::vector<bool>{false};
    for (const bool contour : contours) {
        const bool suite = joint_sections(u_cotyva::liste_sections.noeuds, place, [&](const polyligne_sections &l) {
            int largeur_crayon = 1;
            // The preview ignores section widths and draws one pixel, or two for the outline.
            if (cible_.mode != mode_sortie::apercu) {
                qint64 w = nombres::arrondi(double(base) / 2.0 * l.epaisseur);
                // The halving is an integer division that can turn 1 into 0, so the clamp to at
                // least 1 has to follow it.
                if (l.indice_couleur == index_hors_requete && trait_fin)
                    w /= 2;
                largeur_crayon = int(std::clamp<qint64>(w, 1, 1000));
            }
            // The index is checked before the palette is read; one outside its range is drawn in
            // black.
            QColor couleur = index_palette_valide(l.indice_couleur) ? couleurs[l.indice_couleur] : QColor(Qt::black);
            if (contour) {
                couleur = Qt::black;
                largeur_crayon *= 2;
            }
            // Built after any doubling, so that the margin matches the width really drawn.
            const zone_sortie zone{cible_.largeur_sortie, cible_.hauteur_sortie, largeur_crayon};
            if (zone.rencontre(l.points.data(), int(l.points.size()))) {
                p.setPen(crayon_carte(couleur, largeur_crayon));
                p.drawPolyline(l.points.data(), int(l.points.size()));
            }
            return continuer();
        });
        if (!suite)
            return false;
    }
    return true;
}

// Works on the shared fonte_travail, which is rescaled in place for this map. The font is
// therefore loaded again at each call, before the scaling, so that one layer's enlargement is not
// applied on top of another's.
void moteur_impression::ecrit_textes_carte(const carte_a_imprimer &carte, const placement_carte &place, int type)
{
    t_fonctions_procedures *outils = u_cotyva::fonctions_procedures;
    if (!outils)
        return;
    QPainter &p = *cible_.peintre;
    // A malformed font keeps the default one: the general map has already reported it.
    static_cast<void>(outils->charge_fonte_habillage(type));
    const double c = u_cotyva::coeff_fonte_courant;
    // At scale 4 and ratio 2 the factor is 2 on the general map; on a zoom map with zoom 3 it is
    // 6, so text grows with the map it labels.
    const double f = carte.genre == genre_carte::zoom ? scale_ * carte.vue.zoom / carte.ratio : scale_ / carte.ratio;
    const qint64 hauteur = nombres::arrondi(outils->fonte_travail.pixelSize() * c * f);
    // QFont needs a positive pixel size, so the magnitude is taken and held between 1 and 0x7FFF.
    outils->fonte_travail.setPixelSize(int(std::clamp<qint64>(std::abs(hauteur), 1, 0x7FFF)));
    const bool symboles = type == type_habillage::symboles;
    const maillon_habillage *precedent = nullptr;
    for (const maillon_habillage &h : u_cotyva::listes_habillage[std::size_t(type - 1)]) {
        // The font is rebuilt only when angle or size differs from the previous text, which saves
        // work over long runs of similar labels. Rebuilding also puts the pen back to the font's
        // colour, so a symbol's own colour is set after it.
        if (!precedent || h.angle != precedent->angle || h.taille != precedent->taille) {
            const qint64 taille = nombres::arrondi(double(h.taille) * c * f);
            // The sign is kept here, unlike above; the symmetric range makes the value fit 16
            // bits.
            p.setFont(outils->cree_fonte_orientee(std::int16_t(std::clamp<qint64>(taille, -0x7FFF, 0x7FFF))));
            p.setPen(texte(outils->couleur_fonte_travail));
        }
        precedent = &h;
        if (symboles && index_palette_valide(h.couleur))
            p.setPen(texte(u_cotyva::copie_palette_couleurs[h.couleur]));
        // Y is subtracted from limite_y, not the reverse, because page ordinates grow downwards: a
        // larger Y lands higher on the page.
        const QPoint position = place(difference_enveloppee(h.X, u_cotyva::limite_x),
                                      difference_enveloppee(u_cotyva::limite_y, h.Y));
        // arrondi_pixel answers exactly the limit for a point too far away, so equality must be
        // refused too, or such texts would pile up at that false position.
        if (std::abs(position.x()) >= trace_couches::pixel_limite || std::abs(position.y()) >= trace_couches::pixel_limite)
            continue;
        t_fonctions_procedures::dessine_texte_oriente(p, position, std::int16_t(h.angle), h.texte.texte());
    }
}

// ---- pictures --------------------------------------------------------------------------------

void moteur_impression::print_image(int x, int y, const QImage &image, QSize taille, int largeur_page)
{
    // Position and size are rounded separately: at a scale of 1.5, x = 3 gives 4 and a width of 5
    // gives 8.
    scale_ = double(cible_.largeur_sortie) / std::max(largeur_page, 1);
    imprime_bitmap(image, QRect(arrondi_pixel(x * scale_), arrondi_pixel(y * scale_),
                                arrondi_pixel(taille.width() * scale_), arrondi_pixel(taille.height() * scale_)));
}

void moteur_impression::print_titre(int x, int y, const QString &titre, QSize taille, int largeur_page)
{
    QPainter &p = *cible_.peintre;
    scale_ = double(cible_.largeur_sortie) / std::max(largeur_page, 1);
    const QRect r(arrondi_pixel(x * scale_), arrondi_pixel(y * scale_), arrondi_pixel(taille.width() * scale_),
                  arrondi_pixel(taille.height() * scale_));
    p.setBrush(QColor(255, 255, 0));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r);
    // The title's font grown one point at a time while the text stays narrower than the box.
    QFont fonte(QStringLiteral("Arial"));
    fonte.setBold(true);
    int taille_points = 8;
    const double largeur_maxi = taille.width() * scale_;
    // Looks one size ahead and looks at width alone. If 14 points fit and 15 do not, the loop ends
    // at 14 and the text is printed at 13, one size below the largest that fits. If even 9 points
    // are too wide, it is printed at 7.
    for (;;) {
        fonte.setPointSize(taille_points + 1);
        if (!(QFontMetrics(fonte, p.device()).horizontalAdvance(titre) < largeur_maxi) || taille_points > 2000)
            break;
        ++taille_points;
    }
    fonte.setPointSize(std::max(1, taille_points - 1));
    p.setFont(fonte);
    p.setPen(texte(Qt::black));
    const QFontMetrics mesure(fonte, p.device());
    // The middle of the box is scaled directly, then half of the text's measured width is taken
    // off to find its start.
    const int centre = arrondi_pixel((x + taille.width() / 2) * scale_);
    p.drawText(QPoint(centre - mesure.horizontalAdvance(titre) / 2, r.top() + mesure.ascent()), titre);
    // The frame is drawn again because the text may have touched it, this time without a brush so
    // that the yellow does not cover the text.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r);
}

// ---- windows ---------------------------------------------------------------------------------

QRect moteur_impression::vers_sortie(const QRect &source, int x, int y, QPoint defilement) const
{
    // Edges are rounded, not sizes, so that touching rectangles still touch on paper. At a scale
    // of 1.5, one from 1 to 4 ends at pixel 5 and its neighbour starting at 4 begins at pixel 6.
    auto v = [&](int s, int decalage, int d) { return arrondi_pixel((s + decalage + d) * scale_); };
    const int gauche = v(source.left(), x, defilement.x());
    const int haut = v(source.top(), y, defilement.y());
    const int droite = v(source.left() + source.width(), x, defilement.x());
    const int bas = v(source.top() + source.height(), y, defilement.y());
    return QRect(QPoint(gauche, haut), QPoint(droite - 1, bas - 1));
}

bool moteur_impression::imprime_fenetre(int x, int y, bool cadre, const fenetre_a_imprimer &fenetre, int largeur)
{
    QPainter &p = *cible_.peintre;
    scale_ = double(cible_.largeur_sortie) / std::max(largeur, 1);
    const QPen crayon(Qt::black, std::max<qint64>(1, nombres::arrondi(scale_)), Qt::SolidLine);
    const QBrush brosse(fenetre.couleur, Qt::SolidPattern);
    p.save();
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(crayon);
    p.setBrush(brosse);
    if (cadre)
        p.drawRect(vers_sortie(QRect(QPoint(0, 0), fenetre.taille_client), x, y, fenetre.defilement));
    bool suite = true;
    for (const element_fenetre &e : fenetre.elements) {
        if (!e.visible)
            continue;
        // Set again for each element, because the drawing methods change the painter's pen and
        // brush and print_list may use the pen it finds.
        p.setPen(crayon);
        p.setBrush(brosse);
        const QRect r = vers_sortie(e.rect, x, y, fenetre.defilement);
        switch (e.type) {
        case element_fenetre::genre::libelle: print_label(e, r); break;
        case element_fenetre::genre::liste: print_list(e, r); break;
        case element_fenetre::genre::forme: print_shape(e, r); break;
        case element_fenetre::genre::image: imprime_bitmap(e.image, r); break;
        }
        // Asked after each visible element; the loop is left by break, not by return, so that the
        // painter is restored.
        if (!continuer()) {
            suite = false;
            break;
        }
    }
    p.restore();
    return suite;
}

void moteur_impression::print_label(const element_fenetre &e, const QRect &r)
{
    QPainter &p = *cible_.peintre;
    p.setFont(e.fonte);
    // The outline takes the background colour, so the label shows no border.
    p.setPen(QPen(e.couleur_fond, 1));
    p.setBrush(QBrush(e.couleur_fond, Qt::SolidPattern));
    p.drawRect(r);
    if (e.texte.isEmpty())
        return;
    // This changes the painter's font, so the metrics used to place the text must be taken after
    // it. The background is already painted, which leaves an empty label as a plain coloured box.
    ajuste_texte(e.texte, r);
    p.setPen(texte(e.couleur_texte));
    const QFontMetrics mesure(p.font(), p.device());
    const int haut = r.top() + mesure.ascent();
    const int largeur = mesure.horizontalAdvance(e.texte);
    // Right-aligned text is held one source pixel away from the edge, at the current scale.
    const int decalage = int(nombres::arrondi(scale_));
    if (e.alignement & Qt::AlignRight)
        p.drawText(QPoint(r.left() + r.width() - decalage - largeur, haut), e.texte);
    else if (e.alignement & Qt::AlignHCenter)
        p.drawText(QPoint((r.left() + r.left() + r.width()) / 2 - largeur / 2, haut), e.texte);
    else
        p.drawText(QPoint(r.left(), haut), e.texte);
}

void moteur_impression::print_list(const element_fenetre &e, const QRect &r)
{
    if (e.lignes.isEmpty())
        return;
    QPainter &p = *cible_.peintre;
    p.setFont(e.fonte);
    p.setBrush(QBrush(e.couleur_fond, Qt::SolidPattern));
    // Otherwise the pen left by the caller, black in imprime_fenetre, draws a visible border.
    if (e.bordure_simple)
        p.setPen(QPen(e.couleur_fond, 1));
    const int marge = int(nombres::arrondi(2.0 * scale_));
    p.drawRect(QRect(QPoint(r.left() - marge, r.top() - marge), r.bottomRight()));
    // The row height stays fractional and row limits are truncated from it, so rows fill the box
    // without accumulated error: a height of 10 for four rows gives limits at 0, 2, 5, 7 and 10
    // from the top.
    const double h = double(r.height()) / e.lignes.size();
    bool taille_choisie = false;
    for (qsizetype i = 0; i < e.lignes.size(); ++i) {
        const QString &ligne = e.lignes[i];
        if (ligne.isEmpty())
            continue;
        const int y = int(std::trunc(double(i) * h + r.top()));
        const int y_suivant = int(std::trunc(double(i + 1) * h + r.top()));
        // The first line that is not empty sets the size for the whole list; longer lines after it
        // keep that size so that the rows look alike.
        if (!taille_choisie) {
            ajuste_texte(ligne, QRect(r.left(), y, r.width(), y_suivant - y));
            taille_choisie = true;
        }
        // Lines beyond the end of couleurs_lignes take the list's own text colour.
        const QColor couleur = std::size_t(i) < e.couleurs_lignes.size() ? e.couleurs_lignes[std::size_t(i)] : e.couleur_texte;
        p.setPen(texte(couleur));
        p.drawText(QPoint(r.left(), y + QFontMetrics(p.font(), p.device()).ascent()), ligne);
    }
}

void moteur_impression::print_shape(const element_fenetre &e, const QRect &r)
{
    QPainter &p = *cible_.peintre;
    QPen crayon = e.crayon;
    // The pen grows with the page, a width of 2 at scale 4 becoming 8, and never falls under one
    // pixel.
    crayon.setWidth(int(std::max<qint64>(1, nombres::arrondi(e.crayon.widthF() * scale_))));
    p.setPen(crayon);
    p.setBrush(e.brosse);
    p.drawRect(r);
}

// ---- works labels ----------------------------------------------------------------------------

void moteur_impression::imprime_etiquettes(const etiquettes_sur_carte &c, int largeur)
{
    QPainter &p = *cible_.peintre;
    const double s = double(cible_.largeur_sortie) / std::max(largeur, 1);
    const double ratio = c.ratio > 0.0 ? c.ratio : 1.0;
    const double divide = c.divide > 0 ? c.divide : 1;
    // Takes map pixels. With ratio 2, c.x 5 and s 4, a px of 20 gives (10 + 5) * 4 = 60.
    const auto sur_sortie = [&](double px, double py) {
        return QPoint(arrondi_pixel((px / ratio + c.x) * s), arrondi_pixel((py / ratio + c.y) * s));
    };
    const auto boite = [&](const etiquette_a_imprimer &e) {
        return QRect(sur_sortie(e.rect.left(), e.rect.top()),
                     sur_sortie(e.rect.left() + e.rect.width(), e.rect.top() + e.rect.height()) - QPoint(1, 1));
    };
    p.save();
    p.setBackgroundMode(Qt::TransparentMode);
    // Every leader line goes under every box.
    p.setPen(QPen(Qt::black, 1));
    for (const etiquette_a_imprimer &e : c.etiquettes) {
        if (!e.avec_voie)
            continue;
        const QRect b = boite(e);
        const QPoint centre((b.left() + b.right()) / 2, (b.top() + b.bottom()) / 2);
        // Two lines leave the centre of the box, one to each end of the way. These ends are in map
        // units, hence the division by `divide`, which the boxes do not need.
        for (const QPoint &m : {e.debut, e.fin})
            p.drawLine(centre, sur_sortie(m.x() / divide, m.y() / divide));
    }
    // The panel's children are drawn at the map's scale.
    scale_ = s / ratio;
    const auto sur_boite = [this](const QRect &r, QPoint coin) {
        return QRect(coin + QPoint(arrondi_pixel(r.left() * scale_), arrondi_pixel(r.top() * scale_)),
                     coin + QPoint(arrondi_pixel((r.left() + r.width()) * scale_) - 1,
                                   arrondi_pixel((r.top() + r.height()) * scale_) - 1));
    };
    for (const etiquette_a_imprimer &e : c.etiquettes) {
        const QRect b = boite(e);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QBrush(QColor(192, 192, 192), Qt::SolidPattern));
        p.drawRect(b);
        for (const element_fenetre &l : e.libelles)
            if (l.visible)
                print_label(l, sur_boite(l.rect, b.topLeft()));
        // Only the corner of the grid's rectangle is used; its extent comes from its column widths
        // and row heights.
        if (e.grille)
            print_un_tableau(*e.grille, sur_boite(e.grille->rect, b.topLeft()).topLeft());
        if (!continuer())
            break;
    }
    p.restore();
}

void moteur_impression::print_un_tableau(const grille_etiquette &g, QPoint origine)
{
    QPainter &p = *cible_.peintre;
    const auto bord = [this](int v) { return arrondi_pixel(v * scale_); };
    // Running sums of the sizes, one more entry than there are columns: widths 30 and 20 give 0,
    // 30, 50. Rounding these sums instead of each width keeps errors from adding up across the
    // grid.
    std::vector<int> xs{0};
    for (const int l : g.largeurs)
        xs.push_back(xs.back() + l);
    std::vector<int> ys{0};
    for (const int h : g.hauteurs)
        ys.push_back(ys.back() + h);
    const auto cellule = [&](std::size_t c, std::size_t r) {
        return QRect(origine + QPoint(bord(xs[c]), bord(ys[r])),
                     origine + QPoint(bord(xs[c + 1]), bord(ys[r + 1])));
    };
    // The text size is measured on column 3 of row 0, so four columns and one row are the least
    // this can draw.
    if (g.largeurs.size() < 4 || g.hauteurs.empty())
        return;
    p.setFont(g.fonte);
    // One size for every cell: the widest amount a cell takes fits its column.
    ajuste_texte(QStringLiteral("9999999"), cellule(3, 0).adjusted(0, 0, -1, -1));
    const int marge = std::max(1, arrondi_pixel(scale_));
    for (std::size_t r = 0; r < g.hauteurs.size(); ++r)
        for (std::size_t c = 0; c < g.largeurs.size(); ++c) {
            const QRect cadre = cellule(c, r);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QBrush(r == 0 || c == 0 ? g.couleur_fixe : QColor(Qt::white), Qt::SolidPattern));
            p.drawRect(cadre);
            // A row may hold fewer texts than there are columns, or be absent; such cells are
            // drawn empty.
            const QString texte = r < g.cellules.size() && qsizetype(c) < g.cellules[r].size() ? g.cellules[r][qsizetype(c)]
                                                                                                : QString();
            if (texte.isEmpty())
                continue;
            p.setPen(Qt::black);
            // Kept to its cell, as the grid shows it: an amount wider than its column would
            // cover the quantity beside it.
            const QRect place = cadre.adjusted(marge, 0, -marge, 0);
            p.drawText(place, int(c >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, texte);
        }
}

// ---- the listing -----------------------------------------------------------------------------

bool moteur_impression::print_tableau_listing(const tableau_listing &t)
{
    QPainter &p = *cible_.peintre;
    const double scale = scale_listing(t, cible_.largeur_sortie);
    scale_ = scale;
    // An empty table counts as printed, so the caller does not take it for a stop.
    if (t.cellules.empty() || t.largeurs.empty())
        return true;
    // One font size for the whole table, the one at which "Voies" fills the first cell.
    p.setFont(t.fonte);
    // Leaves the size in the painter's font, where imprime_ligne_listing finds it; that method
    // sets no font itself.
    ajuste_texte(QStringLiteral("Voies"),
                 QRect(0, 0, arrondi_pixel(t.largeurs[0] * scale), arrondi_pixel(t.hauteur_ligne * scale)));
    const auto pages = plan_listing(t, scale, cible_.hauteur_sortie);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        // The first page is already open when this is called, so a new one is asked for only from
        // the second on. A missing or failing nouvelle_page ends the listing with false.
        if (k > 0) {
            if (!continuer())
                return false;
            if (!cible_.nouvelle_page || !cible_.nouvelle_page())
                return false;
        }
        for (const ligne_placee &l : pages[k]) {
            imprime_ligne_listing(t, l.rang, scale, l.decalage);
            if (!continuer())
                return false;
        }
    }
    return true;
}

void moteur_impression::imprime_ligne_listing(const tableau_listing &t, int r, double scale, int decalage)
{
    QPainter &p = *cible_.peintre;
    const QStringList &ligne = t.cellules[std::size_t(r)];
    const bool fixe = r < t.lignes_fixes;
    // The fifth column tells whether this is a total row; shorter rows are not totals.
    const bool total = ligne.size() > 4 && ligne_total_listing(ligne[4]);
    int gauche = t.position.x();
    const int marge = arrondi_pixel(scale);
    for (std::size_t c = 0; c < t.largeurs.size(); ++c) {
        // The right edge, grid included, is the next column's left edge. Both go through the same
        // rounding, so no gap opens between cells.
        const int droite = gauche + t.largeurs[c] + t.epaisseur_grille;
        // `decalage` comes from plan_listing: row 4 with rows of 20 and an offset of 60 has its
        // top at 20.
        const int haut = r * t.hauteur_ligne - decalage;
        const int bas = haut + t.hauteur_ligne + t.epaisseur_grille;
        const QRect cellule(QPoint(arrondi_pixel(gauche * scale), arrondi_pixel(haut * scale)),
                            QPoint(arrondi_pixel(droite * scale), arrondi_pixel(bas * scale)));
        QColor fond = Qt::white, bord = Qt::white;
        if (fixe) {
            bord = Qt::black;
            fond = QColor(255, 255, 0);
        }
        // Tested after the header so that a total's grey wins in columns 5 to 10.
        if (c >= 5 && c <= 10 && total) {
            bord = Qt::white;
            fond = QColor(192, 192, 192);
        }
        p.setPen(QPen(bord, 1));
        p.setBrush(fond);
        p.drawRect(QRect(cellule.topLeft(), QSize(cellule.width() - 1, cellule.height() - 1)));
        // The cell's own outline is white in ordinary rows, so these black lines separate the
        // columns and no rule is seen between rows.
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(cellule.left(), cellule.top(), cellule.left(), cellule.bottom());
        p.drawLine(cellule.right(), cellule.top(), cellule.right(), cellule.bottom());

        const QString texte_cellule = qsizetype(c) < ligne.size() ? ligne[qsizetype(c)] : QString();
        if (!texte_cellule.isEmpty()) {
            QColor couleur = couleur_colonne_listing(int(c));
            // Texts starting with "_" or "-" are black whatever their column's colour.
            if (texte_cellule.startsWith(u'_') || texte_cellule.startsWith(u'-'))
                couleur = Qt::black;
            p.setPen(texte(couleur));
            // Figures are filled on the left to line up and are wider than their column:
            // shown from their right end, as on screen. Every text stays inside its cell,
            // so that the next cell's fill cannot cover it.
            const bool a_droite = c >= 3 && !fixe;
            p.drawText(cellule.adjusted(marge, marge, -marge, 0),
                       (a_droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine,
                       texte_cellule);
        }
        gauche = droite;
    }
}

// ---- whole documents -------------------------------------------------------------------------

QString message_ecriture_impossible(const QString &chemin)
{
    return QStringLiteral("Ecriture impossible dans ") + chemin;
}

// The document is composed in memory, so a stop or a failed start leaves the file at `chemin`
// untouched. The caller tells the outcomes apart by the result: `faite` is set on success,
// `erreur` is filled on failure, and a drawing that was stopped gets neither.
issue_document ecrit_pdf(const QString &chemin, const QPageLayout &page, int resolution,
                         const QString &titre, int nombre_couleurs,
                         const std::function<bool()> &continuer,
                         const std::function<bool(moteur_impression &)> &dessine)
{
    issue_document issue;
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&tampon);
        pdf.setPageLayout(page);
        pdf.setResolution(resolution);
        pdf.setTitle(titre);
        pdf.setCreator(QStringLiteral("Carvolan"));
        QPainter peintre;
        if (!peintre.begin(&pdf)) {
            issue.erreur = message_ecriture_impossible(chemin);
            return issue;
        }
        cible c;
        c.peintre = &peintre;
        c.mode = mode_sortie::imprimante;
        // Read after the layout and resolution are set, because the page's size in pixels depends
        // on both.
        c.largeur_sortie = pdf.width();
        c.hauteur_sortie = pdf.height();
        c.nombre_couleurs = nombre_couleurs;
        // Captures the writer by reference, which holds because the engine using it ends in the
        // same block.
        c.nouvelle_page = [&pdf] { return pdf.newPage(); };
        c.continuer = continuer;
        moteur_impression moteur(c);
        const bool fini = dessine(moteur);
        // Ending the painter completes the PDF, so it must come before the buffer is written to
        // disk. The surrounding block also destroys the writer first.
        peintre.end();
        if (!fini)
            return issue;
    }
    if (!ecrit_fichier_entier(chemin, tampon.data())) {
        issue.erreur = message_ecriture_impossible(chemin);
        return issue;
    }
    issue.faite = true;
    return issue;
}

// The picture is encoded in memory first, and the && keeps the file from being touched when
// encoding fails.
bool ecrit_bmp(const QString &chemin, const QImage &image)
{
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    return QImageWriter(&tampon, "bmp").write(image.convertToFormat(QImage::Format_RGB32))
           && ecrit_fichier_entier(chemin, tampon.data());
}

} // namespace impression
