/*
 * Draws the zoomed map into an image supplied by the caller, working from lists held in memory. A
 * usable view yields one transform from metres to screen pixels, and its inverse finds which
 * segments and sections can show before anything is drawn. The painting order is fixed: white,
 * layers, symbols, sections, then names, so that each step covers the one before. Sections and
 * layer segments are chained into polylines, which depends on the selected indices staying in list
 * order. The last functions read the sections file and rely on record number i describing node i
 * of the section list, which is how a sheet's records find their width and colour.
 */
#include "carte_zoom.h"

#include "core/U_fonpro.h"
#include "core/calque_textes.h"
#include "core/trace_couches.h"
#include "core/u_cotyva.h"
#include "platform/nombres.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A sheet is identified by both codes together: the same sheet number under another road is a
// different sheet.
bool meme_feuille(const enreg_section &a, const enreg_section &b)
{
    return compare_codes(a.voie.octets(), b.voie.octets()) == 0
           && compare_codes(a.feuille.octets(), b.feuille.octets()) == 0;
}

// A rectangle in metres.
struct rectangle_metres
{
    // Bounds are inclusive. y grows downwards here, as on the screen, so y_min is the top edge.
    double x_min, y_min, x_max, y_max;

    // Compares bounding boxes, not the segment itself. With a zone of 8..20 on both axes, the
    // segment (0,10)-(10,0) is kept although its line passes outside the corner; such extras cost
    // a little drawing but no visible segment is lost.
    template <class Noeud>
    bool rencontre_boite(const Noeud &n) const
    {
        return std::max(n.x1, n.x2) >= x_min && std::min(n.x1, n.x2) <= x_max
               && std::max(n.y1, n.y2) >= y_min && std::min(n.y1, n.y2) <= y_max;
    }
};

// The metres shown by screen pixels [gauche, droite] x [haut, bas] of the view, widened by
// a pixel for the truncation of the transform.
rectangle_metres metres_de_l_ecran(const vue_zoom &vue, double gauche, double haut, double droite,
                                   double bas)
{
    // Inverts pixel = metres * ppm + offset, so the view must be usable: a zero ppm would divide
    // by zero.
    const double ppm = vue.pixels_par_metre();
    const double dx = vue.decalage_x();
    const double dy = vue.decalage_y();
    return {(gauche - 1.0 - dx) / ppm, (haut - 1.0 - dy) / ppm, (droite + 1.0 - dx) / ppm,
            (bas + 1.0 - dy) / ppm};
}

// Positions, ascending, of the nodes of `noeuds` that may lie in `zone` and pass `garde`:
// the grid's candidates when there is one up to date for `noeuds`, otherwise every node.
template <class Noeud, class Garde>
std::vector<std::uint32_t> selection_en_ordre(std::span<const Noeud> noeuds,
                                              const grille_extremites<Noeud> *grille,
                                              const rectangle_metres &zone, Garde &&garde)
{
    // `garde` decides in both branches; the grid only shortens the list of nodes put to it, so the
    // result is the same with or without it.
    std::vector<std::uint32_t> choisis;
    // A grid built for another state of the list could hold stale positions, hence the full scan
    // instead.
    if (!grille || !grille->construite_pour(noeuds)) {
        for (std::size_t k = 0; k < noeuds.size(); ++k)
            if (garde(noeuds[k]))
                choisis.push_back(static_cast<std::uint32_t>(k));
        return choisis;
    }
    // The grid gives cells in space order and a node once per cell it crosses: one bit per
    // node puts them back in list order, each once, without sorting.
    std::vector<std::uint64_t> marques((noeuds.size() + 63) / 64, 0);
    // Position 133 goes to word 2 (133 >> 6), bit 5 (133 & 63). A node reported by several cells
    // sets the same bit again, which removes duplicates.
    grille->parcourt_rectangle(zone.x_min, zone.y_min, zone.x_max, zone.y_max,
                              [&](std::uint32_t k) { marques[k >> 6] |= std::uint64_t{1} << (k & 63); });
    for (std::size_t m = 0; m < marques.size(); ++m) {
        std::uint64_t mot = marques[m];
        while (mot != 0) {
            // The lowest set bit gives the smallest position left in this word: word 2, bit 5
            // gives back 2 * 64 + 5 = 133.
            const auto k = static_cast<std::uint32_t>(m * 64 + std::size_t(std::countr_zero(mot)));
            // Clears the bit just read, so the loop runs once per marked node and not 64 times per
            // word.
            mot &= mot - 1;
            if (garde(noeuds[k]))
                choisis.push_back(k);
        }
    }
    return choisis;
}

// Flag of dressing layer `type` (1..4) in couche:: order.
int drapeau_habillage(int type)
{
    switch (type) {
    case type_habillage::communes: return couche::textes_communes;
    case type_habillage::lieux_dits: return couche::textes_lieux;
    case type_habillage::voies: return couche::textes_voies;
    // Also reached by a type outside 1..4, so callers have to pass a valid type.
    default: return couche::symboles;
    }
}

// An index outside the palette gives black, so a node with an odd colour index is still drawn.
QColor couleur_palette(const palette &couleurs, int indice)
{
    return index_palette_valide(indice) ? couleurs[std::size_t(indice)] : QColor(Qt::black);
}

// Hands trace_couches' polylines to the painter without the points that repeat the one
// before. Over a wide view many layer segments are shorter than a pixel; a line that begins
// and ends on one pixel draws nothing with a one-pixel pen, so dropping it changes no pixel
// and saves the painter most of its work. Not for wide pens, whose round ends draw a dot
// even there.
class peintre_sans_doublons
{
public:
    // Keeps a reference: the painter must outlive this object.
    explicit peintre_sans_doublons(QPainter &peintre) : peintre_(peintre) {}

    // Has the name and parameters of QPainter's own method so that trace_couches can write to
    // either. The points A A B B A become A B A: only neighbours are compared, so a line coming
    // back over itself keeps its shape.
    void drawPolyline(const QPoint *points, int nombre)
    {
        tampon_.clear();
        for (int k = 0; k < nombre; ++k)
            if (tampon_.empty() || points[k] != tampon_.back())
                tampon_.push_back(points[k]);
        // A single remaining point means the whole polyline fell on one pixel.
        if (tampon_.size() >= 2)
            peintre_.drawPolyline(tampon_.data(), int(tampon_.size()));
    }

private:
    QPainter &peintre_;
    std::vector<QPoint> tampon_;
};

// A width of 0 is accepted: Qt then uses a cosmetic pen, still one pixel wide.
QPen crayon_epais(const QColor &couleur, int largeur)
{
    // Wide lines end and join round, as the maps always drew them.
    return QPen(couleur, largeur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The layers of a view on a white image, as dessine_couches_zoom() draws them. The last
// picture is kept: a redraw of the same view over the same layers (a query recolouring the
// sections, the layer dialog) copies it instead of drawing every segment again.
void pose_couches_zoom(QImage &image, const vue_zoom &vue, const t_listes_couches_ign &couches,
                       const drapeaux_couches &drapeaux)
{
    // One picture is kept for the whole program, so two views drawn in turn replace each other's.
    // Nothing locks it: calls must stay on one thread.
    struct fond_couches
    {
        cle_calque cle;
        QImage image;
    };
    static fond_couches fond;
    // Stands for the content of the lists in the key. A generation of 0 turns off both the reuse
    // and the keeping of the picture.
    const std::uint64_t generation = couches.generation();
    cle_calque cle;
    // The key must hold every input of dessine_couches_zoom(). A new setting used there and left
    // out here would bring back an outdated picture.
    cle.ajoute(generation);
    cle.ajoute(&couches);
    // The commune borders have no flag to add, being drawn in every case.
    for (const int drapeau : {couche::routes_ign, couche::hydro_ign, couche::libre_ign})
        cle.ajoute(drapeaux[std::size_t(drapeau)]);
    cle.ajoute(vue.zoom);
    cle.ajoute(vue.divide);
    cle.ajoute(vue.centre_x);
    cle.ajoute(vue.centre_y);
    cle.ajoute(vue.largeur);
    cle.ajoute(vue.hauteur);
    // Size, format and line length must match as well, because the copy below moves the raw pixel
    // buffer in one block.
    const bool gardee = generation != 0 && fond.cle.octets() == cle.octets()
                        && fond.image.size() == image.size() && fond.image.format() == image.format()
                        && fond.image.bytesPerLine() == image.bytesPerLine();
    if (gardee) {
        std::memcpy(image.bits(), fond.image.constBits(), std::size_t(image.sizeInBytes()));
        return;
    }
    {
        // The inner block ends this painter before the image is copied into the cache.
        QPainter peintre(&image);
        peintre.setRenderHint(QPainter::Antialiasing, false);
        dessine_couches_zoom(peintre, vue, couches, drapeaux);
    }
    if (generation != 0) {
        fond.cle = std::move(cle);
        // A deep copy, taken while the image holds the layers alone; symbols, sections and names
        // are painted on it later and must not enter the cache.
        fond.image = image.copy();
    }
}

} // namespace

// ---- the view ------------------------------------------------------------------------------

bool vue_zoom::utilisable() const
{
    // Guards the divisions by `divide` and `zoom` made elsewhere. A NaN zoom fails the comparison
    // with 0, an infinite one the isfinite test.
    return divide > 0 && zoom > 0.0 && std::isfinite(zoom) && largeur > 0 && hauteur > 0;
}

// Offset that brings the centre, counted in general map pixels, to the middle of the window. With
// centre_x 100, zoom 2 and width 800 it is -200 + 400 = 200, so the centre lands on 100 * 2 + 200
// = 400. Rounded once here, it shifts all points by the same whole number.
std::int32_t vue_zoom::decalage_x() const
{
    return static_cast<std::int32_t>(nombres::arrondi(-double(centre_x) * zoom + largeur / 2.0));
}

std::int32_t vue_zoom::decalage_y() const
{
    return static_cast<std::int32_t>(nombres::arrondi(-double(centre_y) * zoom + hauteur / 2.0));
}

// Metres per screen pixel, counted in half metres: divide 10 at zoom 4 gives 2.5 / 0.5 = 5. Widths
// are divided by this factor, so the floor of 0.7 stops lines from thickening further at strong
// zooms.
double vue_zoom::facteur_trait() const
{
    return std::max(double(divide) / zoom / 0.5, 0.7);
}

transformation_zoom vue_zoom::transformation() const
{
    return {pixels_par_metre(), decalage_x(), decalage_y()};
}

// Goes back from a mouse position to a pixel of the general map. With centre 100, size 800, zoom
// 2, divide 10 and mouse 410: (200 - 400 + 410) * 10 / 2 = 1050 metres, then pixel 105. The view
// is not checked here, so it has to be usable.
QPoint vue_zoom::pixel_plan_general(QPoint souris) const
{
    auto axe = [&](std::int32_t centre, std::int32_t taille, int s) {
        const qint64 metres = nombres::arrondi((double(centre) * zoom - taille / 2.0 + s) * divide / zoom);
        // Whole-number division truncates towards zero, as the positions of the general map do.
        return static_cast<int>(metres / divide);
    };
    return {axe(centre_x, largeur, souris.x()), axe(centre_y, hauteur, souris.y())};
}

// Same inverse as above but kept in metres, then moved to world coordinates: added to limite_x,
// subtracted from limite_y because Y grows upwards in the world and downwards on the screen.
QPoint vue_zoom::position_monde(QPoint souris, std::int32_t limite_x, std::int32_t limite_y) const
{
    auto metres = [&](std::int32_t centre, std::int32_t taille, int s) {
        return nombres::arrondi((double(centre) * zoom - taille / 2.0 + s) * divide / zoom);
    };
    return {static_cast<int>(limite_x + metres(centre_x, largeur, souris.x())),
            static_cast<int>(limite_y - metres(centre_y, hauteur, souris.y()))};
}

QString vue_zoom::titre_echelle() const
{
    // Whole metres, halves away from zero, grouped by thousands.
    auto metres = [&](std::int32_t pixels) {
        // Divide 10 at zoom 4 is 2.5 metres per pixel, so a window 800 pixels wide shows 2000
        // metres.
        const double valeur = double(divide) / zoom * pixels;
        // Rounding is done by the fixed-decimal text, which is then read back as an integer; a
        // text that cannot be read counts as 0.
        const std::optional<qint64> entier = nombres::lit_entier(nombres::texte_fixe(valeur, 0));
        return nombres::texte_milliers(entier.value_or(0));
    };
    return QStringLiteral("Zoom : ") + metres(largeur) + QStringLiteral(" m x ") + metres(hauteur)
           + QStringLiteral(" m");
}

// Tag 1 doubles and tag 2 halves. Any other tag, or a zoom already at its limit, comes back
// unchanged, so the caller can compare the result with the old value.
double zoom_suivant(double zoom, int tag)
{
    if (tag == 1 && zoom_plus_possible(zoom))
        return zoom * 2.0;
    if (tag == 2 && zoom_moins_possible(zoom))
        return zoom / 2.0;
    return zoom;
}

// With factor 5 and a pen width of 3, pass 1 gives 4.8, so 5 pixels, and pass 2 gives 9.6, so 10.
// A result of 1 is raised to 2, while 0 stays 0 and becomes the one-pixel cosmetic pen.
int epaisseur_trait_section(double facteur_trait, int epaisseur, int passe)
{
    const qint64 largeur = nombres::arrondi(4.0 / facteur_trait * 2.0 * epaisseur * passe);
    return largeur == 1 ? 2 : static_cast<int>(std::clamp<qint64>(largeur, 0, 1000));
}

// Two passes, outline then colour, need a zoom above 1 and lines wide enough to show an edge.
// Factor 5 gives 1.6, rounded to 2, so two passes; factor 20 gives 0.4, rounded to 0, so one.
int nombre_passes_sections(double zoom, double facteur_trait)
{
    return zoom > 1.0 && nombres::arrondi(8.0 / facteur_trait) != 0 ? 2 : 1;
}

// ---- visible sections ----------------------------------------------------------------------

std::vector<std::uint32_t> sections_visibles(const t_liste_sections &sections, const vue_zoom &vue)
{
    if (!vue.utilisable())
        return {};
    const transformation_zoom t = vue.transformation();
    // A section is kept when at least one end falls in the window widened by this margin on all
    // sides; the margin lets in sections that start a little outside.
    const int marge = marge_sections_visibles;
    const int gauche = -marge, haut = -marge;
    const int droite = vue.largeur + marge, bas = vue.hauteur + marge; // exclusive
    auto dedans = [&](std::int32_t x, std::int32_t y) {
        const QPoint p = t(x, y);
        return p.x() >= gauche && p.x() < droite && p.y() >= haut && p.y() < bas;
    };
    // The same widened window in metres serves to query the grid; the exact decision is then taken
    // in pixels by the lambda below.
    const rectangle_metres zone = metres_de_l_ecran(vue, gauche, haut, droite, bas);
    return selection_en_ordre(std::span<const maillon_section>(sections.noeuds), &sections.grille(), zone,
                              [&](const maillon_section &n) {
                                  return dedans(n.x1, n.y1) || dedans(n.x2, n.y2);
                              });
}

// ---- drawing -------------------------------------------------------------------------------

contenu_zoom contenu_programme(std::span<const std::uint32_t> visibles,
                               const drapeaux_couches &drapeaux)
{
    // Lists and palettes are passed by address and so follow later changes, while the limits and
    // the thin-line flag are those of the moment of the call. `visibles` must hold positions in
    // liste_sections.noeuds.
    contenu_zoom c;
    c.couches = &u_cotyva::listes_couches_ign;
    c.habillages = &u_cotyva::listes_habillage;
    c.sections = u_cotyva::liste_sections.noeuds;
    c.visibles = visibles;
    c.drapeaux = drapeaux;
    c.trait_fin = u_cotyva::trait_fin;
    c.couleurs = &u_cotyva::palette_couleurs;
    c.couleurs_symboles = &u_cotyva::copie_palette_couleurs;
    c.limite_x = u_cotyva::limite_x;
    c.limite_y = u_cotyva::limite_y;
    c.outils = u_cotyva::fonctions_procedures;
    return c;
}

void dessine_carte_zoom(QImage &image, const vue_zoom &vue, const contenu_zoom &contenu,
                        const std::function<void(QPainter &)> &dessine_sections)
{
    // Done before the checks, so an unusable view leaves a blank image and not the previous map.
    image.fill(Qt::white);
    if (!vue.utilisable() || image.isNull())
        return;
    // Has to be the first drawing step: when the kept picture fits, it overwrites the whole image,
    // and anything painted earlier would be lost.
    if (contenu.couches)
        pose_couches_zoom(image, vue, *contenu.couches, contenu.drapeaux);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing, false);
    // Symbols go under the sections, unlike the names, which are written last so that no section
    // line crosses them out.
    if (contenu.drapeaux[couche::symboles])
        dessine_textes_zoom(peintre, vue, contenu, type_habillage::symboles);
    // The callback replaces the built-in section drawing. It gets the same painter, so a transform
    // or clip it leaves set would also apply to the names.
    if (dessine_sections)
        dessine_sections(peintre);
    else if (contenu.couleurs)
        dessine_sections_zoom(peintre, vue, contenu.sections, contenu.visibles, *contenu.couleurs,
                              contenu.trait_fin);
    for (const int type : {type_habillage::communes, type_habillage::lieux_dits, type_habillage::voies})
        if (contenu.drapeaux[std::size_t(drapeau_habillage(type))])
            dessine_textes_zoom(peintre, vue, contenu, type);
}

void dessine_couches_zoom(QPainter &peintre, const vue_zoom &vue,
                          const t_listes_couches_ign &couches, const drapeaux_couches &drapeaux)
{
    if (!vue.utilisable())
        return;
    struct couche_zoom
    {
        int type;
        int drapeau; // -1: always drawn
        std::uint32_t couleur; // $00BBGGRR
        Qt::PenStyle style;
    };
    // Listed in painting order: where layers cross, the later one covers the earlier, with the
    // borders at the bottom. Colours have blue in the high byte, so 0x008080 is red 80, green 80,
    // blue 0, an olive.
    static constexpr couche_zoom ordre[] = {
        {type_couche::frontieres, -1, 0x008000, Qt::DotLine},
        {type_couche::routes, couche::routes_ign, 0x808080, Qt::SolidLine},
        {type_couche::hydrographie, couche::hydro_ign, 0x808000, Qt::SolidLine},
        {type_couche::libre, couche::libre_ign, 0x008080, Qt::SolidLine},
    };
    const transformation_zoom t = vue.transformation();
    const rectangle_metres zone = metres_de_l_ecran(vue, 0, 0, vue.largeur, vue.hauteur);
    for (const couche_zoom &c : ordre) {
        if (c.drapeau >= 0 && !drapeaux[std::size_t(c.drapeau)])
            continue;
        // Layer types count from 1, the lists from 0.
        const std::size_t k = std::size_t(c.type - 1);
        const std::span<const maillon_couche> segments(couches[k]);
        // The ascending order matters: segments that follow each other in the list can still be
        // joined into one polyline.
        const std::vector<std::uint32_t> choisis = selection_en_ordre(
            segments, couches.grille(k), zone, [&](const maillon_couche &s) { return zone.rencontre_boite(s); });
        peintre.setPen(QPen(couleur_windows(c.couleur), 1, c.style));
        trace_couches::options_trace options = trace_couches::options_couche(c.type);
        options.points_max = points_max_zoom;
        // Declared before `trace`, which writes through it, so that it is destroyed after it.
        peintre_sans_doublons sortie(peintre);
        trace_couches::polylignes trace(sortie, options);
        for (const std::uint32_t i : choisis) {
            const maillon_couche &s = segments[i];
            trace.ajoute(s.x1, s.y1, s.x2, s.y2, t);
        }
    }
}

void dessine_sections_zoom(QPainter &peintre, const vue_zoom &vue,
                           std::span<const maillon_section> noeuds,
                           std::span<const std::uint32_t> visibles, const palette &couleurs,
                           bool trait_fin)
{
    if (!vue.utilisable() || visibles.empty())
        return;
    const transformation_zoom t = vue.transformation();
    const double f = vue.facteur_trait();
    const int passes = nombre_passes_sections(vue.zoom, f);
    trace_couches::options_trace options;
    options.points_max = points_max_zoom;

    // Each pass covers all sections before the next begins. Drawing outline and colour section by
    // section would let the black edge of one cut into the colour of its neighbour at every
    // junction.
    for (int passe = 1; passe <= passes; ++passe) {
        // With factor 5 and width 3, the black line is 10 pixels wide and the coloured one laid
        // over it 5, which leaves a black edge on both sides. A single pass draws the colour only.
        const bool contour = passes == 2 && passe == 1;
        const int p = contour ? 2 : 1;
        // The pen of a polyline is that of its last section, set just before it is drawn.
        auto crayon = [&](const maillon_section &dernier) {
            // With thin lines on, sections outside the query take width 1 whatever their own pen
            // width, so the sections found stand out.
            const int w = dernier.indice_couleur == index_hors_requete && trait_fin
                              ? 1
                              : int(dernier.epaisseur_crayon);
            const QColor couleur = contour ? QColor(Qt::black) : couleur_palette(couleurs, dernier.indice_couleur);
            peintre.setPen(crayon_epais(couleur, epaisseur_trait_section(f, w, p)));
        };

        // Writes straight to the painter: these pens may be wide, and their dots on a single pixel
        // must not be dropped.
        trace_couches::polylignes trace(peintre, options);
        const maillon_section *precedent = nullptr;
        int points = 0;
        // Indices past the end of the list are skipped, which covers a selection made before the
        // list became shorter.
        for (const std::uint32_t k : visibles) {
            if (k >= noeuds.size())
                continue;
            const maillon_section &n = noeuds[k];
            // A run goes on only if the section starts exactly, in metres, where the last one
            // ended, with the same colour and room left. A change of width does not break it: the
            // whole run takes the width of its last section.
            const bool suite = precedent && n.x1 == precedent->x2 && n.y1 == precedent->y2
                               && n.indice_couleur == precedent->indice_couleur
                               && points < points_max_zoom;
            // The pen must be set before vide(), which draws the pending polyline with whatever
            // pen is current.
            if (!suite && precedent) {
                crayon(*precedent);
                trace.vide();
            }
            // Continued or not, trace_couches applies the same end and length rule.
            trace.ajoute(n.x1, n.y1, n.x2, n.y2, t);
            // A new run starts with the two ends of its first section; each section that continues
            // it adds one point.
            points = suite ? points + 1 : 2;
            precedent = &n;
        }
        // The last run has no following section to end it, so it is drawn here, before the next
        // pass starts.
        if (precedent) {
            crayon(*precedent);
            trace.vide();
        }
    }
}

void dessine_textes_zoom(QPainter &peintre, const vue_zoom &vue, const contenu_zoom &contenu,
                         int type)
{
    if (!vue.utilisable() || !contenu.outils || !contenu.habillages || type < 1
        || type > nombre_types_habillage)
        return;
    t_fonctions_procedures &outils = *contenu.outils;
    // A malformed font value keeps the default font: a redraw is no place to report it (the
    // dressing editor does when it loads the layer).
    static_cast<void>(outils.charge_fonte_habillage(type));
    // Fetched after the layer's font has been loaded, as is couleur_fonte_travail below, since the
    // load is what brings the layer's settings.
    const double coefficient = u_cotyva::coeff_fonte_courant;
    const double ppm = vue.pixels_par_metre();
    const std::int32_t dx = vue.decalage_x();
    const std::int32_t dy = vue.decalage_y();

    struct texte_place
    {
        // Points into the dressing list, which must not change until the texts are written.
        const maillon_habillage *objet;
        QPoint position;
    };
    std::vector<texte_place> places;
    for (const maillon_habillage &h : (*contenu.habillages)[std::size_t(type - 1)]) {
        // The subtractions wrap on 32 bits, and the one for y is reversed because Y grows upwards
        // in the world. Only the anchor is tested against the window: a text anchored outside is
        // left out even if its letters would reach in.
        const int x = transformation_zoom::pixel(double(difference_enveloppee(h.X, contenu.limite_x)), ppm, dx);
        const int y = transformation_zoom::pixel(double(difference_enveloppee(contenu.limite_y, h.Y)), ppm, dy);
        if (x >= 0 && x < vue.largeur && y >= 0 && y < vue.hauteur)
            places.push_back({&h, QPoint(x, y)});
    }
    // Symbols keep their list order because each has its own colour, so where two overlap the
    // order decides which one shows.
    const bool symboles = type == type_habillage::symboles;
    if (!symboles) {
        // The names of one layer share one colour over a transparent background, so the
        // order in which they are written changes no pixel. Written angle by angle, each
        // turned glyph is drawn once per redraw instead of once per text: the painter keeps
        // the glyphs of only a few angles at a time.
        std::stable_sort(places.begin(), places.end(), [](const texte_place &a, const texte_place &b) {
            return cle_fonte_habillage(*a.objet) < cle_fonte_habillage(*b.objet);
        });
    }

    // Font, pen and background mode are given back at the end, so the next drawing step finds the
    // painter as it was.
    peintre.save();
    peintre.setBackgroundMode(Qt::TransparentMode);
    peintre.setPen(outils.couleur_fonte_travail);
    // Needed for the first text: with angle 0 and size 0 it would match the initial values and be
    // written without its font.
    bool fonte_choisie = false;
    std::uint16_t angle = 0;
    std::uint16_t taille = 0;
    for (const texte_place &p : places) {
        const maillon_habillage &h = *p.objet;
        if (!fonte_choisie || h.angle != angle || h.taille != taille) {
            // Text grows with the zoom: size 20, coefficient 1.5 and zoom 2 give 60. The clamp
            // keeps the value within the 16 bits of the parameter.
            const qint64 hauteur = nombres::arrondi(double(h.taille) * coefficient * vue.zoom);
            peintre.setFont(outils.cree_fonte_orientee(
                static_cast<std::int16_t>(std::clamp<qint64>(hauteur, -0x7FFF, 0x7FFF))));
            fonte_choisie = true;
            angle = h.angle;
            taille = h.taille;
        }
        if (symboles && contenu.couleurs_symboles)
            peintre.setPen(couleur_palette(*contenu.couleurs_symboles, h.couleur));
        // The angle is stored unsigned and read here as signed, so 65526 means -10.
        t_fonctions_procedures::dessine_texte_oriente(peintre, QPointF(p.position),
                                                      static_cast<std::int16_t>(h.angle),
                                                      h.texte.texte());
    }
    peintre.restore();
}

// ---- a sheet on the zoom map -------------------------------------------------------------

std::vector<enreg_section> sections_de_la_feuille(fichier_type<enreg_section> &fichier,
                                                  qint64 premier)
{
    std::vector<enreg_section> rangs;
    enreg_section tete{};
    // An unreadable first record gives an empty list.
    if (!fichier.lit(premier, tete))
        return rangs;
    rangs.push_back(tete);
    // Through the last record: a sheet that ends the file is read whole.
    std::vector<enreg_section> bloc(256);
    // Reads on from the record after `premier` and stops at the first one of another sheet, so a
    // sheet's records must be contiguous and `premier` must be its first. A failed read ends the
    // list too, keeping what was gathered.
    for (;;) {
        const qint64 lus = fichier.lit_bloc(bloc);
        if (lus <= 0)
            return rangs;
        for (qint64 k = 0; k < lus; ++k) {
            if (!meme_feuille(bloc[std::size_t(k)], tete))
                return rangs;
            rangs.push_back(bloc[std::size_t(k)]);
        }
    }
}

// Walks back one record at a time from any record of the sheet. From record 12, with 10 and 11 on
// the same sheet and 9 on another, it returns 10. Returns -1 when the starting record cannot be
// read.
qint64 premier_enregistrement_feuille(fichier_type<enreg_section> &fichier, qint64 enregistrement,
                                      enreg_section &premiere)
{
    if (!fichier.lit(enregistrement, premiere))
        return -1;
    qint64 premier = enregistrement;
    enreg_section avant{};
    while (premier > 0 && fichier.lit(premier - 1, avant) && meme_feuille(avant, premiere)) {
        // Updated together with the number, so on return `premiere` holds the content of the
        // record whose number is returned.
        premiere = avant;
        --premier;
    }
    return premier;
}

void dessine_feuille_surlignee(QPainter &peintre, const vue_zoom &vue,
                               std::span<const enreg_section> rangs, qint64 premier,
                               std::span<const maillon_section> noeuds, std::int32_t limite_x,
                               std::int32_t limite_y, const palette &couleurs)
{
    if (!vue.utilisable())
        return;
    const transformation_zoom t = vue.transformation();
    const double f = vue.facteur_trait();
    // All the red is laid first, then all the colours, so that the red edge of one section never
    // covers the colour of the next.
    for (const int passe : {1, 2}) {
        for (std::size_t k = 0; k < rangs.size(); ++k) {
            const enreg_section &s = rangs[k];
            const qint64 i = premier + qint64(k);
            // A record without a node in memory is still drawn, with the width and colour given to
            // nodes at loading.
            const bool a_noeud = i >= 0 && i < qint64(noeuds.size());
            const int w = a_noeud ? noeuds[std::size_t(i)].epaisseur_crayon : epaisseur_crayon_chargement;
            const int indice = a_noeud ? noeuds[std::size_t(i)].indice_couleur : indice_couleur_chargement;
            // With factor 5 and width 3, red is 9.6, so 10 pixels, and the colour 4.8, so 5.
            // Unlike epaisseur_trait_section(), a width of 1 is left at 1.
            const qint64 largeur = nombres::arrondi(4.0 / f * (passe == 1 ? 4.0 : 2.0) * w);
            const QColor couleur = passe == 1 ? QColor(Qt::red) : couleur_palette(couleurs, indice);
            peintre.setPen(crayon_epais(couleur, int(std::clamp<qint64>(largeur, 0, 1000))));
            // File records hold world coordinates; they are brought to metres from the map's
            // corner, the system the nodes and the transform use.
            peintre.drawLine(t(difference_enveloppee(s.x_debut, limite_x), difference_enveloppee(limite_y, s.y_debut)),
                             t(difference_enveloppee(s.x_fin, limite_x), difference_enveloppee(limite_y, s.y_fin)));
        }
    }
}

const maillon_section *colore_feuille(t_liste_sections &sections,
                                      fichier_type<enreg_section> &fichier, qint64 premier,
                                      QByteArrayView voie, QByteArrayView feuille,
                                      std::uint8_t couleur)
{
    auto &noeuds = sections.noeuds;
    // Choosing a sheet first takes every section out of the query, even if `premier` then proves
    // invalid. Other colours are added to what is already coloured.
    if (couleur == indice_couleur_feuille_choisie)
        for (maillon_section &n : noeuds)
            n.indice_couleur = index_hors_requete;
    if (premier < 0 || premier >= qint64(noeuds.size()))
        return nullptr;
    if (fichier.positionne(premier)) {
        std::vector<enreg_section> bloc(256);
        qint64 i = premier;
        bool fini = false;
        while (!fini && i < qint64(noeuds.size())) {
            const qint64 lus = fichier.lit_bloc(bloc);
            if (lus <= 0)
                break;
            // i advances with the records, keeping record and node in step, and the bound on the
            // list stops a longer file from writing past its end.
            for (qint64 k = 0; k < lus && i < qint64(noeuds.size()); ++k, ++i) {
                const enreg_section &s = bloc[std::size_t(k)];
                const auto ordre = compare_codes(s.voie.octets(), voie);
                // Records are in ascending road order, so the first greater road ends the search.
                // Another sheet of the same road does not: later records of the wanted sheet are
                // still found.
                if (ordre > 0) {
                    fini = true;
                    break;
                }
                if (ordre == 0 && compare_codes(s.feuille.octets(), feuille) == 0)
                    noeuds[std::size_t(i)].indice_couleur = couleur;
            }
        }
    }
    // Returned even when the file could not be positioned and nothing was coloured. The pointer is
    // valid only until the node list is resized or reloaded.
    return &noeuds[std::size_t(premier)];
}

QString question_choix_feuille(const QString &voie, const QString &feuille, const QString &commentaire)
{
    return QStringLiteral("VOIE  : ") + voie + u'\n' + QStringLiteral("Feuille n° : ") + feuille + u'\n'
           + commentaire + u'\n' + QStringLiteral("Choisir cette feuille ? ");
}
