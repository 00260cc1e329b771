#!/usr/bin/env python3
# Draws the program's pictures: its two screen cursors and its icon. Standard library only
# (the PNG files are written with zlib and struct), so that any python3 remakes them:
#
#   python3 resources/genere_images.py
#
# writes, next to this script:
#   curseurs/CURSOR_1.png  32 x 32  "selection": an arrow with a small selection frame.
#                          Hot spot (1, 1): the arrow's tip.
#   curseurs/CURSOR_2.png  32 x 32  "move": a four-way arrow.
#                          Hot spot (16, 16): its centre.
#   icones/carvolan.png    64 x 64  the program's icon: a road running to the horizon.
#
# src/platform/curseurs.cpp loads the cursors with these hot spots; the two must agree.
#
# The cursors are drawn pixel by pixel, black with a one-pixel white outline on a
# transparent ground, the way pointers are drawn so that they show on any map. The icon is
# drawn with 4 x 4 samples a pixel, which smooths its edges.

import os
import struct
import zlib

ICI = os.path.dirname(os.path.abspath(__file__))

NOIR = (0, 0, 0, 255)
BLANC = (255, 255, 255, 255)
TRANSPARENT = (0, 0, 0, 0)


def ecrit_png(chemin, largeur, hauteur, pixels):
    """pixels: rows of (r, g, b, a) tuples, top row first. Written as 8-bit RGBA."""
    def bloc(nature, donnees):
        return (struct.pack(">I", len(donnees)) + nature + donnees
                + struct.pack(">I", zlib.crc32(nature + donnees) & 0xFFFFFFFF))

    brut = bytearray()
    for ligne in pixels:
        brut.append(0)   # no filter
        for p in ligne:
            brut.extend(p)
    os.makedirs(os.path.dirname(chemin), exist_ok=True)
    with open(chemin, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(bloc(b"IHDR", struct.pack(">IIBBBBB", largeur, hauteur, 8, 6, 0, 0, 0)))
        f.write(bloc(b"IDAT", zlib.compress(bytes(brut), 9)))
        f.write(bloc(b"IEND", b""))


# ---------------------------------------------------------------------------------------
# Cursors

TAILLE_CURSEUR = 32


def curseur(noirs):
    """Black pixels as given, white on every free pixel touching one of them (eight
    neighbours), transparent elsewhere."""
    n = TAILLE_CURSEUR
    pixels = [[TRANSPARENT] * n for _ in range(n)]
    for x, y in noirs:
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if 0 <= x + dx < n and 0 <= y + dy < n:
                    pixels[y + dy][x + dx] = BLANC
    for x, y in noirs:
        pixels[y][x] = NOIR
    return pixels


# The selection arrow, one text row a pixel row, its tip at (1, 1): "#" is black, any other
# character only keeps the columns in place.
FLECHE = """
#
##
###
####
#####
######
#######
########
#########
##########
######
###.##
##..##
#....##
.....##
......##
......##
"""

CURSEUR_1_POINT_CHAUD = (1, 1)


def curseur_selection():
    noirs = set()
    for y, ligne in enumerate(FLECHE.strip("\n").split("\n")):
        for x, c in enumerate(ligne):
            if c == "#":
                noirs.add((x + 1, y + 1))
    # A small selection frame below and to the right of the arrow: 9 x 9 pixels.
    x0, y0, cote = 14, 19, 9
    for i in range(cote):
        noirs |= {(x0 + i, y0), (x0 + i, y0 + cote - 1), (x0, y0 + i), (x0 + cote - 1, y0 + i)}
    return curseur(noirs)


CURSEUR_2_POINT_CHAUD = (16, 16)


def curseur_deplacement():
    cx, cy = CURSEUR_2_POINT_CHAUD
    noirs = set()
    for y in range(TAILLE_CURSEUR):
        for x in range(TAILLE_CURSEUR):
            # Along an arm, a 3-pixel shaft out to 9 pixels, then a head narrowing from
            # 5 pixels either side to its point 14 pixels from the centre.
            for long, trav in ((x - cx, y - cy), (y - cy, x - cx)):
                a, t = abs(long), abs(trav)
                if (a <= 9 and t <= 1) or (9 <= a <= 14 and t <= 14 - a):
                    noirs.add((x, y))
    return curseur(noirs)


# ---------------------------------------------------------------------------------------
# Icon

TAILLE_ICONE = 64
ECHANTILLONS = 4    # per side of a pixel


def carre_arrondi(x0, y0, x1, y1, r):
    def forme(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return forme


class Toile:
    def __init__(self, taille):
        self.taille = taille
        self.pixels = [[(0.0, 0.0, 0.0, 0.0)] * taille for _ in range(taille)]

    def peint(self, forme, couleur):
        """Paints the shape (a test on a point, in pixels, y downwards) over the picture,
        with its coverage of each pixel as opacity."""
        r, g, b = (c / 255 for c in couleur)
        pas = 1 / ECHANTILLONS
        for y in range(self.taille):
            for x in range(self.taille):
                couvert = sum(forme(x + (i + .5) * pas, y + (j + .5) * pas)
                              for i in range(ECHANTILLONS) for j in range(ECHANTILLONS))
                if not couvert:
                    continue
                a = couvert / ECHANTILLONS ** 2
                pr, pg, pb, pa = self.pixels[y][x]
                na = a + pa * (1 - a)
                self.pixels[y][x] = tuple((c * a + pc * pa * (1 - a)) / na
                                          for c, pc in ((r, pr), (g, pg), (b, pb))) + (na,)

    def octets(self):
        return [[tuple(round(c * 255) for c in p) for p in ligne] for ligne in self.pixels]


def icone():
    t = Toile(TAILLE_ICONE)
    bord = carre_arrondi(1, 1, 63, 63, 12)
    fond = carre_arrondi(3, 3, 61, 61, 10)
    horizon = 24

    def dans_fond(forme):
        return lambda x, y: fond(x, y) and forme(x, y)

    t.peint(bord, (38, 110, 48))
    t.peint(fond, (84, 168, 72))                                       # fields
    t.peint(dans_fond(lambda x, y: y < horizon), (84, 150, 214))       # sky
    # The road narrows towards the horizon: half-width at height y for a given half-width
    # at the bottom edge.
    def demi_largeur(y, bas):
        return bas * (y - horizon) / (64 - horizon)

    t.peint(dans_fond(lambda x, y: y >= horizon and abs(x - 32) <= .5 + demi_largeur(y, 27)),
            (96, 96, 100))
    # White edge lines, then the dashed centre line, both narrowing with distance.
    t.peint(dans_fond(lambda x, y: y >= horizon + 3 and
                      demi_largeur(y, 22) <= abs(x - 32) - .5 <= demi_largeur(y, 24)),
            (240, 240, 240))
    for haut, bas in ((27, 29), (32, 36), (40, 47), (53, 64)):
        t.peint(dans_fond(lambda x, y, haut=haut, bas=bas:
                          haut <= y <= bas and abs(x - 32) <= .4 + demi_largeur(y, 2.2)),
                (255, 255, 255))
    return t.octets()


def main():
    sorties = [
        (os.path.join(ICI, "curseurs", "CURSOR_1.png"), TAILLE_CURSEUR, curseur_selection()),
        (os.path.join(ICI, "curseurs", "CURSOR_2.png"), TAILLE_CURSEUR, curseur_deplacement()),
        (os.path.join(ICI, "icones", "carvolan.png"), TAILLE_ICONE, icone()),
    ]
    for chemin, taille, pixels in sorties:
        ecrit_png(chemin, taille, taille, pixels)
        print(chemin)


if __name__ == "__main__":
    main()
