#!/usr/bin/python3
# Builds resources/carvolan.ttf, the "Symboles Carvolan" font: one map symbol for every
# character code 32..127. Maps and legends place a symbol by drawing its character in this
# font, and the program selects the font by its family name, so that name never changes.
#
# Regenerating needs Debian's FontForge module (apt-get install python3-fontforge, for the
# system /usr/bin/python3); the program itself only uses the committed .ttf:
#
#   /usr/bin/python3 resources/police/genere_carvolan_ttf.py [output.ttf]
#
# Every glyph is drawn in a box of 100 x 100 drawing units centred on (0, 0), y upwards,
# which becomes 800 x 800 font units in the middle of a 1000-unit em. All glyphs share one
# advance width, so a label made of symbols has a predictable length.
#
# A glyph is a union of filled outlines: polygons, circles, and strokes built here as
# outlines (a straight stroke is a capsule, a curved one a band between two ellipses), then
# merged as they are added. "creux" cuts a shape out of what is already drawn, which is how
# the white details are made (a door, the P of a car park). FontForge's own stroker and its
# exclude are not used: the first reports internal errors on sharp joins, the second
# empties the glyph.

import math
import os
import sys

# A fixed date in the font's tables, read by FontForge when it loads: regenerating from an
# unchanged script gives the same bytes, so the committed font only changes with a drawing.
os.environ.setdefault("SOURCE_DATE_EPOCH", "1704067200")

import fontforge  # noqa: E402
import psMat  # noqa: E402

NOM_FAMILLE = "Symboles Carvolan"
NOM_POSTSCRIPT = "SymbolesCarvolan"
VERSION = "1.0"

EM = 1000
ASCENDANTE = 800
DESCENDANTE = 200
CHASSE = 1000                  # advance width of every glyph, font units
ECHELLE = 8                    # font units per drawing unit
CENTRE_X, CENTRE_Y = 500, 300  # font units; the middle of the em

EPAIS = 8   # usual stroke, drawing units
FIN = 6     # frames of the boxed letters and circled digits


def fu(x, y):
    """Drawing units to font units."""
    return (CENTRE_X + ECHELLE * x, CENTRE_Y + ECHELLE * y)


def point_ellipse(cx, cy, rx, ry, angle):
    a = math.radians(angle)
    return (cx + rx * math.cos(a), cy + ry * math.sin(a))


def proches(p, q):
    return abs(p[0] - q[0]) < 1e-6 and abs(p[1] - q[1]) < 1e-6


# ---------------------------------------------------------------------------------------
# Closed outlines. Each builder returns FontForge contours turned clockwise (ink), or
# anticlockwise for the hole of a ring, so that they can be merged as they stand.

class Chemin:
    """A closed outline in drawing units made of straight lines and elliptical arcs."""

    def __init__(self, x, y):
        self.c = fontforge.contour()
        self.c.moveTo(*fu(x, y))
        self.depart = (x, y)
        self.ici = (x, y)

    def ligne(self, x, y):
        if not proches((x, y), self.ici):
            self.c.lineTo(*fu(x, y))
            self.ici = (x, y)
        return self

    def arc(self, cx, cy, rx, ry, a0, a1):
        """Arc of the ellipse from angle a0 to a1 in degrees, anticlockwise when a1 > a0.
        A straight line first joins the current point to the arc's start if they differ."""
        self.ligne(*point_ellipse(cx, cy, rx, ry, a0))
        n = max(1, math.ceil(abs(a1 - a0) / 90 - 1e-9))
        pas = (a1 - a0) / n
        for i in range(n):
            b0 = math.radians(a0 + i * pas)
            b1 = math.radians(a0 + (i + 1) * pas)
            # Usual cubic approximation of an arc of at most a quarter turn.
            k = 4 / 3 * math.tan((b1 - b0) / 4)
            x0, y0 = cx + rx * math.cos(b0), cy + ry * math.sin(b0)
            x3, y3 = cx + rx * math.cos(b1), cy + ry * math.sin(b1)
            p1 = fu(x0 - k * rx * math.sin(b0), y0 + k * ry * math.cos(b0))
            p2 = fu(x3 + k * rx * math.sin(b1), y3 - k * ry * math.cos(b1))
            self.c.cubicTo(p1, p2, fu(x3, y3))
            self.ici = (x3, y3)
        return self

    def ferme(self, horaire=True):
        # A path that comes back to its start would otherwise keep a doubled point there.
        if proches(self.ici, self.depart) and len(self.c) > 1:
            del self.c[-1]
        self.c.closed = True
        if bool(self.c.isClockwise()) != horaire:
            self.c.reverseDirection()
        return self.c


def polygone(points, horaire=True):
    ch = Chemin(*points[0])
    for p in points[1:]:
        ch.ligne(*p)
    return ch.ferme(horaire)


def rectangle(x0, y0, x1, y1):
    return polygone([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def rectangle_arrondi(x0, y0, x1, y1, r, horaire=True):
    ch = Chemin(x0 + r, y0)
    ch.arc(x1 - r, y0 + r, r, r, -90, 0)
    ch.arc(x1 - r, y1 - r, r, r, 0, 90)
    ch.arc(x0 + r, y1 - r, r, r, 90, 180)
    ch.arc(x0 + r, y0 + r, r, r, 180, 270)
    return ch.ferme(horaire)


def ellipse(cx, cy, rx, ry, horaire=True):
    return Chemin(cx + rx, cy).arc(cx, cy, rx, ry, 0, 360).ferme(horaire)


def cercle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def retrait(points, d):
    """The polygon moved inwards by d on every side, corners kept sharp."""
    n = len(points)
    aire = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1]
               for i in range(n))
    sens = 1 if aire > 0 else -1
    cotes = []
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        l = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -sens * (y1 - y0) / l, sens * (x1 - x0) / l
        cotes.append(((x0 + d * nx, y0 + d * ny), (x1 - x0, y1 - y0)))
    sommets = []
    for i in range(n):
        (p, u), (q, v) = cotes[i - 1], cotes[i]
        t = ((q[0] - p[0]) * v[1] - (q[1] - p[1]) * v[0]) / (u[0] * v[1] - u[1] * v[0])
        sommets.append((p[0] + t * u[0], p[1] + t * u[1]))
    return sommets


def cadre_polygone(points, e):
    """A frame e wide running inside the polygon's edge."""
    return [polygone(points), polygone(retrait(points, e), horaire=False)]


def cadre_arrondi(x0, y0, x1, y1, r, e):
    return [rectangle_arrondi(x0, y0, x1, y1, r),
            rectangle_arrondi(x0 + e, y0 + e, x1 - e, y1 - e, r - e, horaire=False)]


def polygone_regulier(n, r, angle0=90, cx=0, cy=0):
    return [point_ellipse(cx, cy, r, r, angle0 + i * 360 / n) for i in range(n)]


def etoile(r_ext, r_int, cx=0, cy=0):
    """Five-pointed star, a point upwards."""
    points = []
    for i in range(10):
        r = r_ext if i % 2 == 0 else r_int
        points.append(point_ellipse(cx, cy, r, r, 90 + i * 36))
    return points


# ---------------------------------------------------------------------------------------
# Strokes. A stroke follows a skeleton: either a path, a list of points and arcs
# ARC(cx, cy, rx, ry, a0, a1) each joined to the previous one by a straight line, or a whole
# ellipse ANNEAU(cx, cy, rx, ry). Joints are round; the two ends are round or flat.

def ARC(cx, cy, rx, ry, a0, a1):
    return ("arc", cx, cy, rx, ry, a0, a1)


def ANNEAU(cx, cy, rx, ry):
    return ("anneau", cx, cy, rx, ry)


def segment(p, q, e, rond_debut, rond_fin):
    """Straight stroke from p to q: a capsule, or a rectangle at a flat end."""
    h = e / 2
    a = math.degrees(math.atan2(q[1] - p[1], q[0] - p[0]))
    ch = Chemin(*point_ellipse(*p, h, h, a + 90))
    if rond_fin:
        ch.arc(*q, h, h, a + 90, a - 90)
    else:
        ch.ligne(*point_ellipse(*q, h, h, a + 90)).ligne(*point_ellipse(*q, h, h, a - 90))
    if rond_debut:
        ch.arc(*p, h, h, a - 90, a - 270)
    else:
        ch.ligne(*point_ellipse(*p, h, h, a - 90))
    return ch.ferme()


def bande(cx, cy, rx, ry, a0, a1, e, rond_debut, rond_fin):
    """Curved stroke along an elliptical arc, between the ellipses e/2 outside and inside."""
    h = e / 2
    s = 1 if a1 > a0 else -1
    ch = Chemin(*point_ellipse(cx, cy, rx + h, ry + h, a0))
    ch.arc(cx, cy, rx + h, ry + h, a0, a1)
    if rond_fin:
        ch.arc(*point_ellipse(cx, cy, rx, ry, a1), h, h, a1, a1 + s * 180)
    ch.arc(cx, cy, rx - h, ry - h, a1, a0)
    if rond_debut:
        ch.arc(*point_ellipse(cx, cy, rx, ry, a0), h, h, a0 + s * 180, a0 + s * 360)
    return ch.ferme()


def contours_trait(squelette, e, bout):
    if squelette[0] == "anneau":
        _, cx, cy, rx, ry = squelette
        return [ellipse(cx, cy, rx + e / 2, ry + e / 2),
                ellipse(cx, cy, rx - e / 2, ry - e / 2, horaire=False)]
    morceaux = []   # (is an arc, arc or segment ends)
    ici = None
    for element in squelette:
        if element[0] == "arc":
            _, cx, cy, rx, ry, a0, a1 = element
            debut = point_ellipse(cx, cy, rx, ry, a0)
            if ici is not None and not proches(ici, debut):
                morceaux.append((False, (ici, debut)))
            morceaux.append((True, element[1:]))
            ici = point_ellipse(cx, cy, rx, ry, a1)
        else:
            if ici is not None:
                morceaux.append((False, (ici, element)))
            ici = element
    rond = bout == "rond"
    contours = []
    for i, (est_arc, m) in enumerate(morceaux):
        rond_debut = rond or i > 0
        rond_fin = rond or i < len(morceaux) - 1
        if est_arc:
            contours.append(bande(*m, e, rond_debut, rond_fin))
        else:
            contours.append(segment(*m, e, rond_debut, rond_fin))
    return contours


# ---------------------------------------------------------------------------------------
# A glyph being drawn

class Dessin:
    def __init__(self):
        self.encre = fontforge.layer()

    def plein(self, *contours):
        """Fills closed outlines (holes are the anticlockwise ones)."""
        for c in contours:
            self.encre += c
        self.encre.removeOverlap()

    def trait(self, *squelettes, e=EPAIS, bout="rond"):
        """Strokes skeletons with a pen e drawing units wide; bout is "rond" or "plat"."""
        for s in squelettes:
            self.plein(*contours_trait(s, e, bout))

    def creux(self, *contours):
        """Cuts filled outlines out of what is drawn."""
        piece = fontforge.layer()
        for c in contours:
            piece += c
        piece.removeOverlap()
        self._retire(piece)

    def creux_trait(self, *squelettes, e=EPAIS, bout="rond"):
        piece = Dessin()
        piece.trait(*squelettes, e=e, bout=bout)
        self._retire(piece.encre)

    def creux_dessin(self, autre):
        self._retire(autre.encre)

    def _retire(self, piece):
        # Keep the part of the piece that lies on ink and add it turned the other way: its
        # area is empty once overlaps are merged. Adding the whole piece turned over would
        # leave ink wherever it stuck out of the drawing.
        commun = self.encre.dup()
        for c in piece:
            commun += c
        commun.intersect()
        for c in commun:
            c.reverseDirection()
            self.encre += c
        self.encre.removeOverlap()

    def tourne(self, degres):
        """Turns everything drawn so far about the centre of the box, anticlockwise."""
        m = psMat.compose(psMat.translate(-CENTRE_X, -CENTRE_Y),
                          psMat.compose(psMat.rotate(math.radians(degres)),
                                        psMat.translate(CENTRE_X, CENTRE_Y)))
        self.encre.transform(m)


# ---------------------------------------------------------------------------------------
# Letters and digits drawn as strokes, each a list of skeletons in a unit box
# (x 0..1, y 0..1 from the baseline up).

LETTRES = {
    "A": [[(0, 0), (.5, 1), (1, 0)], [(.2, .36), (.8, .36)]],
    "B": [[(0, .52), (.56, .52), ARC(.56, .26, .44, .26, 90, -90), (0, 0), (0, 1), (.5, 1),
           ARC(.5, .76, .38, .24, 90, -90), (0, .52)]],
    "C": [[ARC(.55, .5, .5, .5, 50, 310)]],
    "D": [[(0, 0), (0, 1), (.4, 1), ARC(.4, .5, .6, .5, 90, -90), (0, 0)]],
    "E": [[(1, 1), (0, 1), (0, 0), (1, 0)], [(0, .52), (.75, .52)]],
    "F": [[(1, 1), (0, 1), (0, 0)], [(0, .52), (.75, .52)]],
    "G": [[ARC(.5, .5, .5, .5, 50, 360), (.55, .5)]],
    "H": [[(0, 0), (0, 1)], [(1, 0), (1, 1)], [(0, .52), (1, .52)]],
    "I": [[(.5, 0), (.5, 1)], [(.2, 1), (.8, 1)], [(.2, 0), (.8, 0)]],
    "J": [[(.2, 1), (1, 1), (1, .32), ARC(.5, .32, .5, .32, 0, -180)]],
    "K": [[(0, 0), (0, 1)], [(1, 1), (0, .35)], [(.3, .55), (1, 0)]],
    "L": [[(0, 1), (0, 0), (1, 0)]],
    "M": [[(0, 0), (0, 1), (.5, .35), (1, 1), (1, 0)]],
    "N": [[(0, 0), (0, 1), (1, 0), (1, 1)]],
    "O": [ANNEAU(.5, .5, .5, .5)],
    "P": [[(0, 0), (0, 1), (.5, 1), ARC(.5, .73, .5, .27, 90, -90), (0, .46)]],
    "Q": [ANNEAU(.5, .5, .5, .5), [(.6, .3), (1, -.05)]],
    "R": [[(0, 0), (0, 1), (.5, 1), ARC(.5, .73, .5, .27, 90, -90), (0, .46)],
          [(.45, .46), (1, 0)]],
    "S": [[ARC(.5, .75, .47, .25, 15, 270), ARC(.5, .25, .5, .25, 90, -165)]],
    "T": [[(0, 1), (1, 1)], [(.5, 1), (.5, 0)]],
    "U": [[(0, 1), (0, .35), ARC(.5, .35, .5, .35, 180, 360), (1, 1)]],
    "V": [[(0, 1), (.5, 0), (1, 1)]],
    "W": [[(0, 1), (.22, 0), (.5, .65), (.78, 0), (1, 1)]],
    "X": [[(0, 0), (1, 1)], [(0, 1), (1, 0)]],
    "Y": [[(0, 1), (.5, .48), (1, 1)], [(.5, .48), (.5, 0)]],
    "Z": [[(0, 1), (1, 1), (0, 0), (1, 0)]],
    "0": [ANNEAU(.5, .5, .5, .5)],
    "1": [[(.15, .78), (.55, 1), (.55, 0)], [(.15, 0), (.95, 0)]],
    "2": [[ARC(.5, .72, .46, .28, 165, -25), (0, 0), (1, 0)]],
    "3": [[ARC(.5, .76, .44, .24, 160, -90)], [ARC(.5, .26, .5, .26, 90, -160)]],
    "4": [[(.72, 0), (.72, 1), (0, .3), (1, .3)]],
    "5": [[(.92, 1), (.12, 1), (.08, .56), ARC(.5, .32, .5, .32, 136, -150)]],
    "6": [ANNEAU(.5, .3, .5, .3), [ARC(.72, .3, .72, .7, 180, 105)]],
    "7": [[(0, 1), (1, 1), (.35, 0)]],
    "8": [ANNEAU(.5, .77, .4, .23), ANNEAU(.5, .27, .5, .27)],
    "9": [ANNEAU(.5, .7, .5, .3), [ARC(.28, .7, .72, .7, 0, -75)]],
}

LARGEURS = {"M": 1.25, "W": 1.3, "I": .7, "1": .9}   # relative to the usual width


def lettre(car, cx, cy, hauteur, largeur):
    """The skeletons of a letter or digit centred on (cx, cy), for Dessin.trait."""
    l = largeur * LARGEURS.get(car, 1)
    x0, y0 = cx - l / 2, cy - hauteur / 2

    def place(element):
        if element[0] == "arc":
            _, ex, ey, rx, ry, a0, a1 = element
            return ARC(x0 + ex * l, y0 + ey * hauteur, rx * l, ry * hauteur, a0, a1)
        return (x0 + element[0] * l, y0 + element[1] * hauteur)

    squelettes = []
    for s in LETTRES[car]:
        if s[0] == "anneau":
            _, ex, ey, rx, ry = s
            squelettes.append(ANNEAU(x0 + ex * l, y0 + ey * hauteur, rx * l, ry * hauteur))
        else:
            squelettes.append([place(element) for element in s])
    return squelettes


def texte(mot, cx, cy, hauteur, largeur, pas):
    squelettes = []
    x = cx - pas * (len(mot) - 1) / 2
    for car in mot:
        squelettes += lettre(car, x, cy, hauteur, largeur)
        x += pas
    return squelettes


def vague(x0, y, n, rx, ry):
    """Wavy skeleton of n half-waves, each 2 rx long and ry high, starting at (x0, y)."""
    return [ARC(x0 + rx + 2 * i * rx, y, rx, ry, 180, 0 if i % 2 == 0 else 360)
            for i in range(n)]


# ---------------------------------------------------------------------------------------
# The symbols

def fleche(degres):
    def dessine(d):
        d.plein(rectangle(-6, -46, 6, 8), polygone([(-26, 4), (26, 4), (0, 46)]))
        d.tourne(degres)
    return dessine


def lettre_encadree(car):
    def dessine(d):
        d.plein(*cadre_polygone([(-47, -47), (47, -47), (47, 47), (-47, 47)], FIN))
        d.trait(*lettre(car, 0, 0, 50, 34))
    return dessine


def chiffre_cercle(car):
    def dessine(d):
        d.trait(ANNEAU(0, 0, 44, 44), e=FIN)
        d.trait(*lettre(car, 0, 0, 46, 27))
    return dessine


def danger(d):
    d.plein(*cadre_polygone([(-48, -42), (48, -42), (0, 46)], 10))
    d.plein(polygone([(-5, 10), (5, 10), (3, -16), (-3, -16)]), cercle(0, -26, 5))


def eglise(d):
    d.plein(rectangle(-42, -44, 12, -2),                           # nave
            polygone([(-44, -2), (12, -2), (12, 18), (-20, 18)]),  # roof
            rectangle(8, -44, 34, 16),                             # tower
            polygone([(4, 16), (38, 16), (21, 36)]),               # spire
            rectangle(19, 30, 23, 50), rectangle(14, 41, 28, 45))  # cross
    d.creux(rectangle(15, -44, 27, -28), cercle(21, -28, 6))       # door
    d.creux(Chemin(-30, -30).arc(-24, -18, 6, 12, 180, 0).ligne(-18, -30).ferme(),
            Chemin(-10, -30).arc(-4, -18, 6, 12, 180, 0).ligne(2, -30).ferme())


def calvaire(d):
    d.plein(rectangle(-6, -30, 6, 48), rectangle(-22, 16, 22, 28),
            rectangle(-16, -40, 16, -30), rectangle(-26, -50, 26, -40))


def cimetiere(d):
    d.plein(*cadre_polygone([(-47, -44), (47, -44), (47, 44), (-47, 44)], FIN))
    for cx in (-22, 0, 22):
        d.plein(rectangle(cx - 3, -30, cx + 3, 22), rectangle(cx - 9, 4, cx + 9, 10))


def mairie(d):
    d.plein(rectangle(-46, -46, 46, -38),                 # steps
            rectangle(-44, 2, 44, 10),                    # entablature
            polygone([(-44, 10), (44, 10), (0, 30)]),     # pediment
            rectangle(-1.5, 28, 1.5, 49),                 # flagpole
            polygone([(1, 49), (20, 44), (1, 38)]))       # flag
    for cx in (-30, -10, 10, 30):
        d.plein(rectangle(cx - 5, -38, cx + 5, 2))
    d.creux(polygone([(-30, 14), (30, 14), (0, 25)]))


def ecole(d):
    d.plein(polygone([(-40, -46), (40, -46), (40, 8), (0, 34), (-40, 8)]),
            rectangle(-7, 30, 7, 40),                               # bell turret
            polygone([(-11, 40), (11, 40), (0, 50)]))
    d.creux(cercle(0, 10, 9))                                       # clock
    d.plein(rectangle(-1.5, 10, 1.5, 17), rectangle(-1.5, 8.5, 6, 11.5))
    d.creux(rectangle(-8, -46, 8, -20))                             # door
    d.creux(rectangle(-31, -32, -17, -14), rectangle(17, -32, 31, -14))


def maison(d):
    d.plein(*cadre_polygone([(-34, -42), (34, -42), (34, 8), (0, 40), (-34, 8)], EPAIS))
    d.plein(rectangle(-8, -42, 8, -16), rectangle(16, 16, 24, 40))  # door, chimney


def chateau_eau(d):
    d.plein(Chemin(-32, 14).ligne(32, 14).ligne(32, 36).arc(0, 36, 32, 9, 0, 180).ferme(),
            polygone([(-32, 14), (32, 14), (8, -2), (-8, -2)]),
            rectangle(-7, -40, 7, 0),
            polygone([(-7, -38), (7, -38), (16, -48), (-16, -48)]))
    d.creux_trait([(-26, 24), (26, 24)], e=3, bout="plat")


def arbre(d):
    d.plein(cercle(0, 14, 32), rectangle(-5, -48, 5, -10))


def bois(d):
    for cx in (-22, 22):
        d.plein(polygone([(cx - 21, -30), (cx + 21, -30), (cx, 6)]),
                polygone([(cx - 17, -8), (cx + 17, -8), (cx, 26)]),
                polygone([(cx - 12, 12), (cx + 12, 12), (cx, 46)]),
                rectangle(cx - 4, -46, cx + 4, -30))


def etang(d):
    d.trait(vague(-42, 24, 4, 10.5, 7), vague(-42, 0, 4, 10.5, 7), vague(-42, -24, 4, 10.5, 7),
            e=7)


def pont(d):
    d.plein(rectangle(-48, -30, 48, 12))
    d.creux(Chemin(-40, -30).arc(-22, -30, 18, 28, 180, 0).ferme(),
            Chemin(4, -30).arc(22, -30, 18, 28, 180, 0).ferme())
    d.plein(rectangle(-48, 22, 48, 28))                          # handrail
    for x in (-44, -22, 0, 22, 44):
        d.plein(rectangle(x - 2, 12, x + 2, 22))
    d.trait(vague(-42, -44, 4, 10.5, 4), e=4)                    # river


def voie_ferree(d):
    d.plein(rectangle(-48, 8, 48, 14), rectangle(-48, -14, 48, -8))
    for x in (-40, -24, -8, 8, 24, 40):
        d.plein(rectangle(x - 3, -22, x + 3, 22))


def parking(d):
    d.plein(rectangle_arrondi(-44, -44, 44, 44, 10))
    p = Dessin()
    p.trait(*lettre("P", 2, 0, 62, 40), e=13)
    d.creux_dessin(p)


def giratoire(d):
    d.trait(ANNEAU(0, 0, 24, 24), e=9)
    for _ in range(4):
        d.plein(rectangle(28, -5, 50, 5))
        d.tourne(90)
    d.plein(cercle(0, 0, 9))


def ralentisseur(d):
    d.plein(rectangle(-48, -30, 48, -20),
            Chemin(-30, -20).arc(0, -20, 30, 32, 180, 0).ferme())
    d.creux_trait([(-48, -25), (48, -25)], e=2, bout="plat")


def feux(d):
    d.plein(rectangle_arrondi(-18, -40, 18, 46, 8), rectangle(-4, -50, 4, -40))
    for cy in (27, 3, -21):
        d.creux(cercle(0, cy, 9))
    d.plein(cercle(0, 27, 5))


def stop(d):
    d.plein(polygone(polygone_regulier(8, 50, 22.5)))
    d.creux(*cadre_polygone(polygone_regulier(8, 45, 22.5), 3))
    mot = Dessin()
    mot.trait(*texte("STOP", 0, 0, 26, 15, 19), e=5)
    d.creux_dessin(mot)


def cedez_passage(d):
    d.plein(*cadre_polygone([(-48, 42), (0, -46), (48, 42)], 11))


def nord(d):
    d.plein(polygone([(0, 24), (18, -48), (0, -34), (-18, -48)]))
    d.creux(polygone([(0, 14), (11, -38), (0, -28)]))   # the shaded half of a compass needle
    d.trait(*lettre("N", 0, 39, 20, 16), e=5)


def lampadaire(d):
    d.trait([(-14, -44), (-14, 34), (12, 34)], e=6)
    d.plein(polygone([(4, 37), (28, 37), (24, 24), (8, 24)]), rectangle(-26, -50, -2, -44))


def repere(d):
    d.plein(Chemin(0, -48).arc(0, 18, 30, 30, 240, -60).ferme())
    d.creux(cercle(0, 18, 11))


def cible(d):
    d.trait(ANNEAU(0, 0, 42, 42), ANNEAU(0, 0, 24, 24))
    d.plein(cercle(0, 0, 9))


def rond_plein(d):
    d.plein(cercle(0, 0, 40))


def rond_vide(d):
    d.trait(ANNEAU(0, 0, 38, 38))


def carre_plein(d):
    d.plein(rectangle(-36, -36, 36, 36))


def carre_vide(d):
    d.plein(*cadre_polygone([(-38, -38), (38, -38), (38, 38), (-38, 38)], EPAIS))


def triangle_plein(d):
    d.plein(polygone(polygone_regulier(3, 46, 90, 0, -8)))


def triangle_vide(d):
    d.plein(*cadre_polygone(polygone_regulier(3, 48, 90, 0, -8), EPAIS))


def losange_plein(d):
    d.plein(polygone(polygone_regulier(4, 46)))


def losange_vide(d):
    d.plein(*cadre_polygone(polygone_regulier(4, 46), EPAIS))


def point(d):
    d.plein(cercle(0, 0, 14))


def etoile_pleine(d):
    d.plein(polygone(etoile(48, 19, 0, -4)))


def etoile_vide(d):
    d.plein(*cadre_polygone(etoile(48, 19, 0, -4), 6))


def panneau(d):
    d.plein(rectangle(-4, -48, 4, 6), rectangle_arrondi(-30, 4, 30, 46, 5))
    d.creux(*cadre_polygone([(-25, 9), (25, 9), (25, 41), (-25, 41)], 3))


def pylone(d):
    d.trait([(-20, -48), (-5, 44), (5, 44), (20, -48)], [(-34, 30), (34, 30)],
            [(-28, 12), (28, 12)], [(-12, 0), (14, -34)], [(12, 0), (-14, -34)], e=5)
    d.trait([(-34, 30), (-34, 22)], [(34, 30), (34, 22)],     # insulators
            [(-28, 12), (-28, 4)], [(28, 12), (28, 4)], e=4)


def puits(d):
    d.plein(rectangle(-32, -46, 32, -16),
            rectangle(-29, -16, -22, 26), rectangle(22, -16, 29, 26),
            polygone([(-40, 24), (40, 24), (0, 46)]))
    d.creux_trait([(-32, -31), (32, -31)], e=2.5, bout="plat")
    d.trait([(0, 24), (0, 0)], e=2.5, bout="plat")
    d.plein(polygone([(-7, 2), (7, 2), (5, -10), (-5, -10)]))


def passage_niveau(d):
    # The St Andrew's cross of an unguarded level crossing, on its post.
    d.plein(rectangle(-3, -50, 3, 0))
    d.trait([(-42, -28), (42, 36)], [(-42, 36), (42, -28)], e=12, bout="plat")
    d.creux_trait([(-36, -23.5), (36, 31.5)], [(-36, 31.5), (36, -23.5)], e=4, bout="plat")


def buse(d):
    # A pipe carrying a ditch under the road's embankment.
    d.plein(polygone([(-48, -40), (48, -40), (28, 26), (-28, 26)]))
    d.creux(cercle(0, -10, 19))
    d.trait(ANNEAU(0, -10, 13, 13), e=5)
    d.creux_trait([(-24, 18), (24, 18)], e=3, bout="plat")     # road surface


def croix(d):
    d.trait([(-32, -32), (32, 32)], [(-32, 32), (32, -32)], e=14)


def usine(d):
    d.plein(polygone([(-46, -44), (46, -44), (46, 20), (24, 4), (24, 20), (2, 4), (2, 20),
                      (-20, 4), (-46, 4)]),
            rectangle(-42, 0, -30, 46))
    for x in (-28, 0, 28):
        d.creux(rectangle(x - 7, -30, x + 7, -14))


def barriere(d):
    d.plein(rectangle(-46, -48, -34, 22), rectangle(-50, -48, -30, -42),
            rectangle(-34, 0, 48, 14))
    for x in (-20, 6, 32):
        d.creux(rectangle(x, 3, x + 12, 11))


def impasse(d):
    d.plein(*cadre_arrondi(-42, -46, 42, 46, 9, FIN))
    d.plein(rectangle(-7, -34, 7, 18), rectangle(-26, 18, 26, 32))


def sens_unique(d):
    d.plein(rectangle_arrondi(-48, -24, 48, 24, 5))
    d.creux(polygone([(-38, -5), (14, -5), (14, -15), (36, 0), (14, 15), (14, 5), (-38, 5)]))


def sommet(d):
    d.plein(polygone([(-48, -40), (-12, 30), (2, 8), (22, 38), (48, -40)]))
    d.creux_trait([(-30, 2), (-22, 10), (-14, 4), (-6, 12), (2, 4)],
                  [(8, 12), (14, 20), (20, 14), (26, 22), (36, 14)], e=3, bout="plat")


def cone(d):
    d.plein(polygone([(-6, 44), (6, 44), (25, -36), (-25, -36)]), rectangle(-38, -46, 38, -36))
    d.creux(rectangle(-50, 14, 50, 22), rectangle(-50, -14, 50, -4))


def poteau_indicateur(d):
    d.plein(rectangle(-4, -48, 4, 46),
            polygone([(-30, 22), (30, 22), (44, 32), (30, 42), (-30, 42)]),
            polygone([(30, -6), (-30, -6), (-44, 4), (-30, 14), (30, 14)]))
    d.creux(rectangle(-3, 25, 3, 39), rectangle(-3, -3, 3, 11))


def poubelle(d):
    d.plein(polygone([(-26, 24), (26, 24), (20, -46), (-20, -46)]),
            rectangle(-32, 28, 32, 36), rectangle_arrondi(-11, 32, 11, 46, 4))
    d.creux(rectangle(-5, 36, 5, 41))
    for x in (-11, 0, 11):
        d.creux(rectangle(x - 2.5, -36, x + 2.5, 14))


def borne(d):
    d.plein(Chemin(-24, -46).ligne(24, -46).ligne(24, 10).arc(0, 10, 24, 26, 0, 180).ferme(),
            rectangle(-32, -50, 32, -44))
    d.creux(rectangle(-30, 6, 30, 12))


def terrain_sport(d):
    d.plein(*cadre_polygone([(-47, -33), (47, -33), (47, 33), (-47, 33)], FIN))
    d.plein(rectangle(-2, -33, 2, 33))
    d.trait(ANNEAU(0, 0, 12, 12), e=4)
    d.plein(*cadre_polygone([(-47, -15), (-33, -15), (-33, 15), (-47, 15)], 4))
    d.plein(*cadre_polygone([(33, -15), (47, -15), (47, 15), (33, 15)], 4))


def secours(d):
    d.plein(rectangle_arrondi(-42, -42, 42, 42, 9))
    d.creux(rectangle(-9, -30, 9, 30), rectangle(-30, -9, 30, 9))


# Character code to drawing; the digits and capitals are added below.
SYMBOLES = {
    33: danger,              # !  danger triangle
    34: eglise,              # "  church
    35: cimetiere,           # #  cemetery
    36: mairie,              # $  town hall
    37: ecole,               # %  school
    38: calvaire,            # &  wayside cross, calvary
    39: chateau_eau,         # '  water tower
    40: arbre,               # (  tree
    41: bois,                # )  wood
    42: etang,               # *  pond, water
    43: pont,                # +  bridge
    44: voie_ferree,         # ,  railway
    45: parking,             # -  car park
    46: giratoire,           # .  roundabout
    47: ralentisseur,        # /  speed hump
    58: feux,                # :  traffic lights
    59: stop,                # ;  stop sign
    60: cedez_passage,       # <  give way
    61: nord,                # =  north arrow
    62: lampadaire,          # >  street lamp
    63: repere,              # ?  map pin
    64: cible,               # @  target
    91: barriere,            # [  barrier
    92: impasse,             # \  dead end
    93: sens_unique,         # ]  one way
    94: sommet,              # ^  summit, pass
    95: cone,                # _  road works cone
    96: poteau_indicateur,   # `  signpost
    97: fleche(0),           # a  arrow north
    98: fleche(-45),         # b  arrow north-east
    99: fleche(-90),         # c  arrow east
    100: fleche(-135),       # d  arrow south-east
    101: fleche(180),        # e  arrow south
    102: fleche(135),        # f  arrow south-west
    103: fleche(90),         # g  arrow west
    104: fleche(45),         # h  arrow north-west
    105: rond_plein,         # i  filled circle
    106: rond_vide,          # j  circle
    107: carre_plein,        # k  filled square
    108: carre_vide,         # l  square
    109: triangle_plein,     # m  filled triangle
    110: triangle_vide,      # n  triangle
    111: losange_plein,      # o  filled diamond
    112: losange_vide,       # p  diamond
    113: point,              # q  dot
    114: etoile_pleine,      # r  filled star
    115: panneau,            # s  road sign
    116: pylone,             # t  power line pylon
    117: puits,              # u  well
    118: passage_niveau,     # v  level crossing
    119: buse,               # w  culvert
    120: croix,              # x  cross mark
    121: maison,             # y  house
    122: usine,              # z  factory
    123: poubelle,           # {  litter bin
    124: borne,              # |  milestone
    125: terrain_sport,      # }  sports ground
    126: secours,            # ~  first aid
    127: etoile_vide,        #    star
}
for _code in range(ord("0"), ord("9") + 1):
    SYMBOLES[_code] = chiffre_cercle(chr(_code))        # circled digits
for _code in range(ord("A"), ord("Z") + 1):
    SYMBOLES[_code] = lettre_encadree(chr(_code))       # boxed capitals


# ---------------------------------------------------------------------------------------

# Validation bits that would make a glyph render wrongly: open contour, self-intersection,
# wrong direction.
DEFAUTS = 0x2 | 0x4 | 0x8


def construit_police():
    police = fontforge.font()
    police.encoding = "UnicodeBmp"
    police.em = EM
    police.ascent = ASCENDANTE
    police.descent = DESCENDANTE
    police.familyname = NOM_FAMILLE
    police.fullname = NOM_FAMILLE
    police.fontname = NOM_POSTSCRIPT
    police.weight = "Regular"
    police.version = VERSION
    police.copyright = "Carvolan"
    for cle, valeur in (("Family", NOM_FAMILLE), ("SubFamily", "Regular"),
                        ("Fullname", NOM_FAMILLE), ("Preferred Family", NOM_FAMILLE),
                        ("Preferred Styles", "Regular")):
        police.appendSFNTName("English (US)", cle, valeur)
    # Line metrics are the em itself in every table, so that nothing is clipped and every
    # platform lays a line out the same way.
    police.os2_winascent_add = police.os2_windescent_add = 0
    police.os2_typoascent_add = police.os2_typodescent_add = 0
    police.hhea_ascent_add = police.hhea_descent_add = 0
    police.os2_winascent = police.os2_typoascent = police.hhea_ascent = ASCENDANTE
    police.os2_windescent = DESCENDANTE
    police.os2_typodescent = police.hhea_descent = -DESCENDANTE
    police.os2_typolinegap = police.hhea_linegap = 0
    police.os2_panose = (5, 0, 0, 0, 0, 0, 0, 0, 0, 0)   # pictorial

    defauts = []
    for code in range(32, 128):
        glyphe = police.createChar(code)
        if code != 32:
            d = Dessin()
            SYMBOLES[code](d)
            glyphe.foreground = d.encre
            glyphe.removeOverlap()
            glyphe.addExtrema()
            # Rounding to whole units can make two edges cross where they nearly met:
            # merge again and round what that produced.
            glyphe.round()
            glyphe.removeOverlap()
            glyphe.round()
            glyphe.correctDirection()
            etat = glyphe.validate(True)
            if etat & DEFAUTS:
                defauts.append("%d (%s): 0x%x" % (code, glyphe.glyphname, etat))
        glyphe.width = CHASSE
    return police, defauts


def main():
    ici = os.path.dirname(os.path.abspath(__file__))
    sortie = os.path.normpath(sys.argv[1] if len(sys.argv) > 1
                              else os.path.join(ici, "..", "carvolan.ttf"))
    police, defauts = construit_police()
    if defauts:
        sys.stderr.write("glyphs with faulty outlines:\n  " + "\n  ".join(defauts) + "\n")
        return 1
    police.generate(sortie, flags=("opentype", "omit-instructions"))
    print(sortie)
    return 0


if __name__ == "__main__":
    sys.exit(main())
