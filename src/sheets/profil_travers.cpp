/*
 * Draws a road's cross-section in perspective, with a front edge at y 160 and a back edge at y 90,
 * choosing shapes and colours from the section's one-character codes. The background is painted
 * first and wipes the picture; PROFIL3d then paints from the pavement outwards, each layer
 * covering part of the ones before, so the order of its steps is part of the result. Each side of
 * the road is held in one structure with a sign for its direction, so the same code draws left and
 * right. The slope and ditch step also returns outlines, which are later joined into the cut
 * through the ground and the ground behind.
 */
#include "sheets/profil_travers.h"

#include "platform/nombres.h"
#include "sheets/traduction_codes.h"

#include <QPolygon>
#include <vector>

namespace {

const QColor argent{192, 192, 192};
const QColor gris{128, 128, 128};
const QColor vert{0, 128, 0};
const QColor citron{0, 255, 0};
const QColor bleu{0, 0, 255};
const QColor marine{0, 0, 128};
const QColor bordeaux{128, 0, 0};

// Heights of the drawing: the pavement's front and back edges, the bottom of its body, the
// top of the black ground and the bottom of the cut through the ground.
constexpr int y_avant = 160;
constexpr int y_arriere = 90;
constexpr int epaisseur_corps = 23;
constexpr int y_horizon = 45;
constexpr int y_fond = 200;

// The outline uses the painter's current pen, black and one pixel wide during PROFIL3d. The last
// point is joined to the first, so callers do not repeat it.
void polygone(QPainter &peintre, const std::vector<QPoint> &points, const QBrush &brosse)
{
    peintre.setBrush(brosse);
    peintre.drawPolygon(QPolygon(QList<QPoint>(points.begin(), points.end())));
}

int largeur_accotement(char code, char reseau, bool ligne_montree)
{
    int w = 0;
    switch (code) {
    case '1': w = 45; break;
    case '2': w = 30; break;
    case '3': w = 15; break;
    default: break;
    }
    // When the tablet shows no width line, a shoulder without a width code still gets 30 pixels,
    // provided the first code is below '5'. With the line shown, it stays at width 0.
    if (w == 0 && !ligne_montree && reseau < '5')
        w = 30;
    return w;
}

int hauteur_accotement(char code)
{
    if (code == '1')
        return 3;
    if (code >= '2' && code <= '5')
        return 10;
    return 0;
}

int profondeur_fosse(char etat)
{
    return etat == '1' ? 12 : etat == '2' ? 6 : 0;
}

// One side of the road, outward being `sens` (-1 left, +1 right).
struct cote
{
    int sens;
    QPoint avant, arriere; // the pavement's front and back corners on this side
    int w = 0, h = 0;      // shoulder width and height
    char talus = '0', assainissement = '0', etat_assainissement = '0', etat_accotement = '0';

    // Mirrors a distance for the side: 40 outward from x 100 gives 60 on the left and 140 on the
    // right.
    int dehors(int x, int k) const { return x + sens * k; }
    // The shoulder's outer corners: front at ground level, back on its top.
    QPoint s() const { return {dehors(avant.x(), w), y_avant}; }
    // Widths and heights are halved at the back to give the perspective, by integer division: a
    // shoulder 45 wide and 3 high is 22 wide and 1 high there.
    QPoint k() const { return {dehors(arriere.x(), w / 2), y_arriere - h / 2}; }
    std::vector<QPoint> epaule() const
    {
        // Runs around the shoulder's top, then returns along the pavement's edge from back to
        // front, so the small step down to the pavement is filled as well.
        return {{avant.x(), y_avant - h}, {dehors(avant.x(), w), y_avant - h}, k(),
                {arriere.x(), y_arriere - h / 2}, arriere, avant};
    }
};

// Slope and ditch of one side; returns the front profile of the ground on that side from the
// outside in (down to the shoulder), and adds the back edge, from the outside in, to `dos`.
std::vector<QPoint> talus_et_fosse(QPainter &peintre, const cote &c, std::vector<QPoint> &dos)
{
    const QPoint s = c.s();
    const QPoint k = c.k();
    const int x = s.x(), y = s.y();
    const bool fosse = c.assainissement == '1';
    const int d = profondeur_fosse(c.etat_assainissement);
    std::vector<QPoint> profil;

    // The dark band joining the ditch's front opening to its back is painted first, then the blue
    // front section over it. A depth of 0 makes that section flat, so only the band has any area.
    const auto fosse_dessinee = [&](QPoint bord, QPoint fond1, QPoint fond2, QPoint levre, QPoint decalage) {
        polygone(peintre, {bord, levre, levre + decalage, bord + decalage}, marine);
        polygone(peintre, {bord, fond1, fond2, levre}, bleu);
    };

    // The ground falls away from the shoulder here: the slope's foot is 40 out and 20 down, and a
    // ditch lies beyond it, between 40 and 70 out. In the other cases the ditch touches the
    // shoulder and the slope starts after it.
    if (c.talus == '3') {
        const QPoint pied{c.dehors(x, 40), y + 20};
        const QPoint bout{c.dehors(x, 70), y + 20};
        polygone(peintre, {bout, k, s, pied}, vert);
        // As s is at y 160, y + 40 is 200, the same bottom as y_fond in the other branch, so the
        // cut closes along a level line.
        profil = {{bout.x(), y + 40}, bout};
        if (fosse) {
            const QPoint f1{c.dehors(x, 50), y + 20 + d}, f2{c.dehors(x, 60), y + 20 + d};
            fosse_dessinee(pied, f1, f2, bout, k - s);
            profil.insert(profil.end(), {f2, f1});
        }
        profil.push_back(pied);
        // The falling slope lies below the back edge, so the shoulder's corner alone is the
        // outline's outer end on this side.
        dos.push_back(k);
    } else {
        QPoint t = s, b = k;
        std::vector<QPoint> creux;
        if (fosse) {
            const QPoint f1{c.dehors(x, 10), y + d}, f2{c.dehors(x, 20), y + d};
            const QPoint levre{c.dehors(x, 30), y};
            const QPoint levre_arriere{c.dehors(k.x(), 15), k.y()};
            fosse_dessinee(s, f1, f2, levre, levre_arriere - levre);
            // The slope now starts from the ditch's far lip. On the right, with the shoulder
            // ending at x 300, the lip is at 330 and a slope ends at 370; without a ditch it ends
            // at 340.
            t = levre;
            b = levre_arriere;
            creux = {f2, f1};
        }
        QPoint exterieur_avant = t, exterieur_arriere = b;
        if (c.talus == '1') {
            exterieur_avant = {c.dehors(t.x(), 40), t.y() - 10};
            exterieur_arriere = {c.dehors(b.x(), 20), 80};
        } else if (c.talus == '2') {
            exterieur_avant = {c.dehors(t.x(), 40), t.y() - 50};
            exterieur_arriere = {c.dehors(b.x(), 25), 48};
        }
        if (exterieur_avant != t)
            polygone(peintre, {t, exterieur_avant, exterieur_arriere, b}, vert);
        // With no slope the first two upper points coincide, which adds a zero-length edge and
        // changes nothing in the filled shape.
        profil = {{exterieur_avant.x(), y_fond}, exterieur_avant, t};
        profil.insert(profil.end(), creux.begin(), creux.end());
        dos.insert(dos.end(), {exterieur_arriere, b});
        // Without a ditch b is already k, so adding it again would only repeat the point.
        if (fosse)
            dos.push_back(k);
    }
    profil.push_back(s);
    return profil;
}

void buse(QPainter &peintre, const cote &c)
{
    if (c.assainissement != '2')
        return;
    const auto ovale = [&](int x1, int y1, int x2, int y2, const QColor &couleur) {
        peintre.setPen(couleur);
        peintre.setBrush(couleur);
        // On the left side the second corner falls to the left of the first; normalized puts them
        // back in order so that the width is positive.
        const QRect r = QRect(QPoint(c.dehors(c.avant.x(), x1), c.avant.y() + y1),
                              QPoint(c.dehors(c.avant.x(), x2), c.avant.y() + y2)).normalized();
        // The box's right and bottom edges are outside the ellipse.
        peintre.drawEllipse(QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1));
    };
    // The blue disc stays whole for state '1'. State '2' covers its lower part in black, and '0'
    // or '3' cover all but a thin blue rim.
    ovale(5, 5, 22, 22, bleu);
    if (c.etat_assainissement == '2')
        ovale(6, 11, 21, 21, Qt::black);
    else if (c.etat_assainissement == '0' || c.etat_assainissement == '3')
        ovale(6, 6, 21, 21, Qt::black);
    peintre.setPen(Qt::black);
}

} // namespace

double largeur_du_texte(const QString &texte)
{
    return nombres::lit_reel(texte.trimmed()).value_or(0.0);
}

void dessine_fond_profil(QPainter &peintre, QSize taille, const textures_profil &textures)
{
    const int w = taille.width(), h = taille.height();
    peintre.fillRect(QRect(0, y_horizon, w, h - y_horizon), Qt::black);
    peintre.fillRect(QRect(0, 0, w, y_horizon),
                     textures.toile_de_fond.isNull() ? QBrush(Qt::white) : QBrush(textures.toile_de_fond));
    peintre.setPen(Qt::white);
    peintre.drawLine(w / 2 - w / 2, h - 18, w / 2 + w / 2, h - 18);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(9);
    peintre.setFont(fonte);
    const int hauteur_texte = QFontMetrics(fonte).ascent();
    // Half the width stands for 8 metres. Multiplying before dividing keeps the error from
    // building up: in a box 356 wide, metre 7 is 7 * 356 / 16 = 155 pixels from the axis, against
    // 154 with a rounded step of 22. The marks below are at every half metre.
    for (int i = 0; i <= 7; ++i) {
        const QString metre = QString::number(i);
        peintre.drawText(w / 2 - 4 - i * w / 16, h - 15 + hauteur_texte, metre);
        peintre.drawText(w / 2 - 4 + i * w / 16, h - 15 + hauteur_texte, metre);
    }
    for (int i = 0; i <= 16; ++i) {
        peintre.drawLine(w / 2 + i * w / 32, h - 20, w / 2 + i * w / 32, h - 15);
        peintre.drawLine(w / 2 - i * w / 32, h - 20, w / 2 - i * w / 32, h - 15);
    }
}

void PROFIL3d(QPainter &peintre, const enreg_section &section, const reglages_profil &reglages,
              const textures_profil &textures)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing, false);
    peintre.setPen(QPen(Qt::black, 1));
    const auto code = [&](int p) { return code_a(section, p); };

    // 1. The pavement's frame and crown.
    const int r = int(nombres::arrondi(reglages.largeur * 11.0));
    // At 7 metres r is 77: the front runs from x 101 to 253 and the back from 145 to 255. The back
    // is shorter and shifted right, which gives the view its slant.
    const QPoint fl{178 - r, y_avant}, fr{176 + r, y_avant}, bl{222 - r, y_arriere}, br{178 + r, y_arriere};
    // The default crown is 5 pixels above the edges. Codes '2' to '4' lower it by 6 more each at
    // the front and 3 at the back, so the middle sinks below the edges, down to y 173.
    int yf = 155, yb = 85;
    switch (code(6)) {
    case '2': yf = 161; yb = 88; break;
    case '3': yf = 167; yb = 91; break;
    case '4': yf = 173; yb = 94; break;
    default: break;
    }
    const QPoint crete_avant{177, yf}, crete_arriere{200, yb};
    const QPoint corps{0, epaisseur_corps};

    // 2. The shoulders.
    cote gauche{-1, fl, bl};
    cote droite{+1, fr, br};
    // Each left-hand code is followed by its right-hand one, hence the offset of 0 or 1. Codes 9
    // and 10 serve twice, for the shoulder's height and for its colour.
    for (auto [c, decalage] : {std::pair{&gauche, 0}, std::pair{&droite, 1}}) {
        c->w = largeur_accotement(code(7 + decalage), code(1), reglages.largeur_accotements);
        c->h = hauteur_accotement(code(9 + decalage));
        c->talus = code(11 + decalage);
        c->assainissement = code(13 + decalage);
        c->etat_assainissement = code(15 + decalage);
        c->etat_accotement = code(9 + decalage);
    }

    // 3. The pavement surface.
    QBrush surface(Qt::black);
    switch (code(3)) {
    case '1': surface = QBrush(argent); break;
    case '2': surface = QBrush(textures.surface_moyen_plus); break;
    case '3': surface = QBrush(textures.surface_moyen_moins); break;
    case '4': surface = QBrush(textures.surface_degrade); break;
    default: break;
    }
    polygone(peintre, {bl, crete_arriere, br, fr, crete_avant, fl}, surface);

    // 4. and 5. The pavement body and its structure.
    const std::vector<QPoint> face{crete_avant, fl, fl + corps, fr + corps, fr};
    // The black coat is needed under the hatching: a pattern brush paints only its white lines,
    // and with no pattern the face stays black.
    polygone(peintre, face, Qt::black);
    Qt::BrushStyle hachure = Qt::NoBrush;
    switch (code(5)) {
    case '1': hachure = Qt::SolidPattern; break;
    case '2': hachure = Qt::HorPattern; break;
    case '3': hachure = Qt::CrossPattern; break;
    case '4': hachure = Qt::DiagCrossPattern; break;
    default: break;
    }
    polygone(peintre, face, QBrush(Qt::white, hachure));

    // 6. The wearing course under the front surface.
    const char roulement = code(2);
    // Codes '1' to '4' give bands 8, 6, 4 and 2 pixels thick. Other codes give 0, which leaves
    // just an outline along the surface's front edge.
    const int t = roulement >= '1' && roulement <= '4' ? 10 - 2 * (roulement - '0') : 0;
    const QPoint bande{0, t};
    polygone(peintre, {crete_avant, fl, fl + bande, crete_avant + bande, fr + bande, fr},
             roulement >= '1' && roulement <= '3' ? QBrush(gris) : QBrush(Qt::black));

    // 7. and 8. Slopes and ditches.
    std::vector<QPoint> dos_gauche, dos_droite;
    const std::vector<QPoint> profil_gauche = talus_et_fosse(peintre, gauche, dos_gauche);
    const std::vector<QPoint> profil_droite = talus_et_fosse(peintre, droite, dos_droite);

    // 9. The shoulders over them.
    for (const cote *c : {&gauche, &droite}) {
        polygone(peintre, c->epaule(), c->etat_accotement > '2' ? QBrush(gris) : QBrush(citron));
        // The polygon's own outline follows the pavement's edge below; this line adds the top edge
        // of the step.
        peintre.drawLine(QPoint(c->avant.x(), y_avant - c->h), QPoint(c->arriere.x(), y_arriere - c->h / 2));
    }

    // 10. The cut through the ground at the front, then the ground behind the back edge.
    std::vector<QPoint> coupe = profil_gauche;
    // The left profile ends at the shoulder's foot, and the path goes on over the shoulder, down
    // under the pavement body and up the other side. The right profile also runs from the outside
    // in, so it is added in reverse to keep one continuous outline.
    coupe.insert(coupe.end(), {{gauche.s().x(), y_avant - gauche.h}, {fl.x(), y_avant - gauche.h}, fl + corps,
                               fr + corps, {fr.x(), y_avant - droite.h}, {droite.s().x(), y_avant - droite.h}});
    coupe.insert(coupe.end(), profil_droite.rbegin(), profil_droite.rend());
    polygone(peintre, coupe, QBrush(bordeaux));
    std::vector<QPoint> dos = dos_gauche;
    dos.insert(dos.end(), {{bl.x(), y_arriere - gauche.h / 2}, bl, crete_arriere, br, {br.x(), y_arriere - droite.h / 2}});
    dos.insert(dos.end(), dos_droite.rbegin(), dos_droite.rend());
    // Both end points are read before the insertion, so the outline rises straight from the
    // outermost point of each side to y 45.
    dos.insert(dos.end(), {{dos.back().x(), y_horizon}, {dos.front().x(), y_horizon}});
    polygone(peintre, dos, Qt::black);

    // 11. Culverts under the pavement's front edges.
    buse(peintre, gauche);
    buse(peintre, droite);
    peintre.restore();
}

void dessine_profil(QImage &image, const enreg_section &section, const reglages_profil &reglages,
                    const textures_profil &textures)
{
    // An existing picture keeps its size. The background adapts to it, but the cross-section has
    // fixed coordinates made for the standard box and is not scaled.
    if (image.isNull())
        image = QImage(taille_profil_travers, QImage::Format_RGB32);
    QPainter peintre(&image);
    dessine_fond_profil(peintre, image.size(), textures);
    PROFIL3d(peintre, section, reglages, textures);
}
