/*
 * Fits the printer's page into the preview zone, then sizes, places and drags the page objects on
 * it and stores their layout in configur.ini. An object's size is its natural size divided by its
 * ratio, so a larger ratio means a smaller object. A drag goes through debute_glisse,
 * poursuit_glisse for each mouse move and termine_glisse, and the object itself changes only at
 * the last step. The functions work on what they are given and share only the constant table of
 * defaults, whose keys serve both reading and writing.
 */
#include "queries/page_apercu.h"

#include "core/ini_base.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Keys, places and ratios of objects 1..7 as the form was designed.
const std::array<defaut_objet, 7> defauts{{
    {u"carte", QPoint(100, 100), 3.0},
    {u"dde", QPoint(250, 250), 4.0},
    {u"departement", QPoint(250, 250), 4.0},
    {u"logo", QPoint(300, 300), 2.0},
    {u"statistiques", QPoint(200, 200), 6.0},
    {u"rose_des_vents", std::nullopt, 6.0},
    {u"carte_zoom", QPoint(150, 150), 3.0},
}};

// Bounded while still 64 bits wide, so the narrowing to int cannot overflow.
int arrondi_int(double v)
{
    return int(std::clamp<qint64>(nombres::arrondi(v), -1'000'000'000, 1'000'000'000));
}

// The object at `r` fits strictly inside the page.
bool tient_dans_page(const QRect &r, const page_apercu &page)
{
    return r.width() < page.rect.width() && r.height() < page.rect.height()
           && r.y() + r.height() < page.bas() && r.x() + r.width() < page.droite();
}

} // namespace

// Divides both resolutions by the same whole number k, the smallest that brings both within the
// drawing limits, so the page keeps its proportions. With a width limit of 500, for instance, 1400
// dots give 700 for k = 2 and 466 for k = 3, so k stops at 3 unless the height needs more. A
// resolution of zero or below returns the default page.
page_apercu dimensionne_page(int horzres, int vertres)
{
    page_apercu page;
    if (horzres <= 0 || vertres <= 0)
        return page;
    int k = 1;
    while (horzres / k > largeur_page_dessin)
        ++k;
    while (vertres / k > hauteur_page_dessin)
        ++k;
    page.k = k;
    const int largeur = arrondi_int(double(horzres) / k);
    const int hauteur = arrondi_int(double(vertres) / k);
    page.rect = QRect((largeur_page_dessin - largeur) / 2, (hauteur_page_dessin - hauteur) / 2 + haut_zone_page,
                      largeur, hauteur);
    return page;
}

// Four bands covering the zone around the page; they overlap at the corners, which does no harm
// when they are filled with one colour. The map may be dragged past the page edges, and these
// bands cover what sticks out.
std::array<QRect, 4> masques_page(const page_apercu &page)
{
    const int droite = page.droite();
    const int bas = page.bas();
    return {QRect(0, 0, largeur_zone_page, page.rect.y()),
            QRect(0, 0, page.rect.x(), hauteur_zone_page),
            QRect(droite, 0, largeur_zone_page - droite, hauteur_zone_page),
            QRect(0, bas, largeur_zone_page, hauteur_zone_page - bas)};
}

QSize objet_apercu::taille_au_ratio(double r) const
{
    // Written as a negation so that NaN is caught along with zero and negative ratios. Otherwise a
    // natural 1000 x 600 at ratio 4 gives 250 x 150.
    if (!(r > 0.0))
        return naturelle;
    return {arrondi_int(naturelle.width() / r), arrondi_int(naturelle.height() / r)};
}

QSize objet_apercu::taille() const
{
    return taille_au_ratio(ratio);
}

const defaut_objet &defaut_de(int numero)
{
    // Objects count from 1 and the table from 0. A number outside 1..7 gets the nearest entry
    // instead of reading past the table.
    return defauts[std::size_t(std::clamp(numero, 1, 7) - 1)];
}

void presentation_par_defaut(presentation_apercu &p)
{
    for (int n = objet_page::carte; n <= objet_page::carte_zoom; ++n) {
        // The rose has no default position, and reading its empty optional below would be
        // undefined behaviour. Its ratio is left alone too.
        if (n == objet_page::rose_des_vents)
            continue;
        const defaut_objet &d = defaut_de(n);
        p.objet(n).position = *d.position;
        p.objet(n).ratio = d.ratio;
    }
}

// Moves the object in place but only returns the ratio that fits; storing it is up to the caller.
// A natural width of 1200 at ratio 2 takes 600 on a page 400 wide: the object goes to the left
// edge and the ratio climbs to about 3.
double repositionne(objet_apercu &o, const page_apercu &page)
{
    double ratio = o.ratio == 0.0 ? 1.0 : o.ratio;
    const QSize t = o.taille_au_ratio(ratio);
    // An object touching or crossing either side goes back to the left edge, which leaves it the
    // most room before it has to shrink. The height follows the same rule.
    if (!(o.position.x() > page.rect.x()) || !(o.position.x() + t.width() < page.droite()))
        o.position.setX(page.rect.x());
    if (!(o.position.y() > page.rect.y()) || !(o.position.y() + t.height() < page.bas()))
        o.position.setY(page.rect.y());
    for (;;) {
        const QSize s = o.taille_au_ratio(ratio);
        const bool deborde = s.width() > page.rect.width() || s.height() > page.rect.height()
                             || o.position.y() + s.height() > page.bas()
                             || o.position.x() + s.width() > page.droite();
        // The upper bound ends the loop even when the object still overflows.
        if (!(ratio < ratio_maxi_ajustement) || !deborde)
            break;
        ratio += pas_ratio;
    }
    return ratio;
}

std::int64_t echelle_carte(std::int32_t divide, double ratio, const page_apercu &page,
                           double horzsize_mm)
{
    if (!(horzsize_mm > 0.0) || divide <= 0)
        return 0;
    // 10 * page width / horzsize_mm is the number of page pixels in a centimetre, and the ratio
    // turns them into natural pixels. With divide 5, ratio 3, a page 400 wide and 200 mm, the
    // result is 300.
    return nombres::arrondi(10.0 * divide * ratio * page.rect.width() / horzsize_mm);
}

double ratio_pour_echelle(std::int64_t metres_par_cm, std::int32_t divide,
                          const page_apercu &page, double horzsize_mm)
{
    // Without a base frame or a printer width the inverse has no meaning: the smallest
    // ratio rather than a division by zero.
    if (divide <= 0 || page.rect.width() <= 0 || !(horzsize_mm > 0.0))
        return ratio_mini_carte;
    // Inverse of echelle_carte: 200 * 300 / (10 * 5 * 400) gives back 3. The clamp means an
    // extreme scale is not reached exactly.
    const double ratio = horzsize_mm * double(metres_par_cm) / (10.0 * divide * page.rect.width());
    return std::clamp(ratio, ratio_mini_carte, ratio_maxi_carte);
}

// Returns the scale really obtained, which can differ from the typed one once the ratio has been
// clamped. Text that is not a number, or is below 1, counts as 1.
std::int64_t applique_echelle(objet_apercu &carte, const QString &texte, std::int32_t divide,
                              const page_apercu &page, double horzsize_mm)
{
    std::int64_t s = nombres::lit_entier(texte).value_or(1);
    if (s < 1)
        s = 1;
    // The centre must be taken before the ratio changes, as the map is resized around it: at x 100
    // and 400 wide the centre is 300, so a new width of 200 puts x at 200.
    const QSize avant = carte.taille();
    const QPoint centre((2 * carte.position.x() + avant.width()) / 2,
                        (2 * carte.position.y() + avant.height()) / 2);
    carte.ratio = ratio_pour_echelle(s, divide, page, horzsize_mm);
    const QSize apres = carte.taille();
    carte.position = QPoint(centre.x() - apres.width() / 2, centre.y() - apres.height() / 2);
    return echelle_carte(divide, carte.ratio, page, horzsize_mm);
}

// ---- mouse drags -------------------------------------------------------------------------

glisse_objet debute_glisse(int numero, const objet_apercu &o, QPoint souris)
{
    glisse_objet g;
    g.numero = numero;
    const QSize t = o.taille();
    // The mouse position is relative to the object's top left corner. Only a press near both the
    // right and bottom edges resizes; the title can only be moved.
    g.redimensionne = numero != objet_page::titre && souris.x() > t.width() - coin_redimensionnement
                      && souris.y() > t.height() - coin_redimensionnement;
    g.rect = QRect(o.position, t);
    g.dernier = souris;
    g.ratio = o.ratio;
    return g;
}

// Each call works from the previous mouse position, and the two axes are tested apart, so an
// object stopped by one edge can still slide along it. The map skips the edge tests.
void poursuit_glisse(glisse_objet &g, const objet_apercu &o, const page_apercu &page, QPoint souris)
{
    const int dx = souris.x() - g.dernier.x();
    const int dy = souris.y() - g.dernier.y();
    const bool carte = g.numero == objet_page::carte;
    if (!g.redimensionne) {
        // Top plus height, because QRect::bottom() is one pixel less.
        const int haut = g.rect.top(), bas = g.rect.top() + g.rect.height();
        if (carte || (haut + dy > page.rect.y() && bas + dy < page.bas()))
            g.rect.translate(0, dy);
        const int gauche = g.rect.left(), droite = g.rect.left() + g.rect.width();
        if (carte || (gauche + dx > page.rect.x() && droite + dx < page.droite()))
            g.rect.translate(dx, 0);
    } else if (o.naturelle.width() > 0 && o.naturelle.height() > 0) {
        // Moving right or down enlarges by one step, whatever the distance. Objects other than the
        // map refuse a step that would reach a ratio of zero or no longer fit strictly inside the
        // page.
        if (dy > 0 || dx > 0) {
            const double essai = g.ratio - pas_ratio;
            if (carte || (essai > 0.0 && tient_dans_page(QRect(g.rect.topLeft(), o.taille_au_ratio(essai)), page)))
                g.ratio = essai;
        } else if (g.ratio < ratio_maxi_glisse) {
            g.ratio += pas_ratio;
        }
        // The map is never enlarged beyond its natural size, whichever way the mouse went.
        if (carte && g.ratio < ratio_mini_carte)
            g.ratio += pas_ratio;
        g.rect.setSize(o.taille_au_ratio(g.ratio));
    }
    g.dernier = souris;
}

void termine_glisse(const glisse_objet &g, objet_apercu &o)
{
    o.position = g.rect.topLeft();
    o.ratio = g.ratio;
}

// ---- configur.ini [APERCU] ---------------------------------------------------------------

std::optional<position_lue> lit_position_objet(const fichier_ini &configur, int numero)
{
    const QString valeur = configur.lit(section_apercu, defaut_de(numero).cle);
    if (valeur.isEmpty())
        return std::nullopt;
    const QStringList champs = valeur.split(u',');
    if (champs.size() < 3)
        return std::nullopt;
    const std::optional<qint64> gauche = nombres::lit_entier(champs[0]);
    const std::optional<qint64> haut = nombres::lit_entier(champs[1]);
    const std::optional<qint64> ratio = nombres::lit_entier(champs[2]);
    // A ratio of 0 or below would divide by zero or turn the object inside out.
    if (!gauche || !haut || !ratio || *ratio <= 0 || std::abs(*gauche) > 100'000
        || std::abs(*haut) > 100'000 || *ratio > 100'000)
        return std::nullopt;
    return position_lue{QPoint(int(*gauche), int(*haut)), double(*ratio) / 100.0};
}

std::optional<bool> lit_orientation_portrait(const fichier_ini &configur)
{
    if (!configur.contient(section_apercu, cle_orientation))
        return std::nullopt;
    // Any value but 1 means landscape, even an empty one; only a missing key returns nothing.
    return configur.lit(section_apercu, cle_orientation).trimmed() == u"1";
}

std::optional<std::int64_t> lit_echelle(const fichier_ini &configur)
{
    const QString valeur = configur.lit(section_apercu, cle_echelle);
    // Only the part before the first comma counts.
    const std::optional<qint64> s = nombres::lit_entier(valeur.section(u',', 0, 0));
    if (!s || *s <= 0)
        return std::nullopt;
    return *s;
}

std::optional<QString> enregistre_presentation(const QString &chemin_configur, bool portrait,
                                               const presentation_apercu &p,
                                               std::optional<QString> echelle)
{
    return modifie_ini_base(
        chemin_configur,
        [&](fichier_ini &configur) {
            bool ok = configur.ecrit(section_apercu, cle_orientation, portrait ? u"1" : u"2");
            for (const int n : {objet_page::carte, objet_page::logo, objet_page::m_oeuvre, objet_page::departement,
                                objet_page::statistiques, objet_page::rose_des_vents, objet_page::carte_zoom}) {
                const objet_apercu &o = p.objet(n);
                const QString valeur = QString::number(o.position.x()) + u',' + QString::number(o.position.y())
                                       + u',' + QString::number(nombres::arrondi(o.ratio * 100.0));
                // The write comes before "&& ok" so that one failure does not skip the remaining
                // keys, while the result still remembers it.
                ok = configur.ecrit(section_apercu, defaut_de(n).cle, valeur) && ok;
            }
            // Without a scale the one already in the file stays.
            if (echelle)
                ok = configur.ecrit(section_apercu, cle_echelle, *echelle) && ok;
            return ok;
        },
        QStringLiteral("Ecriture impossible dans ") + chemin_configur);
}

QSize taille_export_bmp(const page_apercu &page, int t)
{
    // Steps of one half starting at 0.5: for a page of 400 x 566, t = 0 gives 200 x 283 and t = 2
    // gives 600 x 849.
    const double facteur = (t + 1) * 0.5;
    return {arrondi_int(page.rect.width() * facteur), arrondi_int(page.rect.height() * facteur)};
}

QString libelle_export_bmp(const page_apercu &page, int t)
{
    const QSize s = taille_export_bmp(page, t);
    return QString::number(s.width()) + QStringLiteral(" * ") + QString::number(s.height())
           + QStringLiteral(" pixels");
}
