#include "couches_fabrique.h"

#include "noms_fabrique.h"
#include "platform/texte_windows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using segments_couche = std::vector<enreg_segment_couche>;

// Share k of `total` split over `parts` as evenly as whole numbers allow.
qint64 part(qint64 total, qint64 parts, qint64 k)
{
    return (k + 1) * total / parts - k * total / parts;
}

void ajoute(segments_couche &couche, QPoint a, QPoint b)
{
    enreg_segment_couche s;
    s.X1 = a.x();
    s.Y1 = a.y();
    s.X2 = b.x();
    s.Y2 = b.y();
    couche.push_back(s);
}

// The straight line a-b drawn as `n` segments that wander off it by up to `ecart` metres
// and come back to it at both ends: how a surveyed road or a border looks on a finer map.
void trace_sinueux(segments_couche &couche, QPoint a, QPoint b, qint64 n, double ecart,
                   alea_fabrique &alea)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double longueur = std::max(1.0, std::hypot(dx, dy));
    const double nx = -dy / longueur; // unit normal
    const double ny = dx / longueur;
    // The offset drifts with a slowly changing slope: a smooth curve, not a saw.
    double decalage = 0.0;
    double pente = 0.0;
    QPoint precedent = a;
    for (qint64 j = 1; j <= n; ++j) {
        QPoint suivant = b;
        if (j < n) {
            const double t = double(j) / double(n);
            pente = 0.9 * pente + alea.entre_reels(-0.1, 0.1) * ecart;
            decalage = std::clamp(0.97 * decalage + pente, -ecart, ecart);
            const double d = decalage * std::sin(std::numbers::pi * t);
            suivant = QPoint(a.x() + static_cast<int>(std::lround(dx * t + nx * d)),
                             a.y() + static_cast<int>(std::lround(dy * t + ny * d)));
        }
        ajoute(couche, precedent, suivant);
        precedent = suivant;
    }
}

void frontieres(segments_couche &couche, const territoire_fabrique &t, qint64 quota,
                alea_fabrique &alea)
{
    // Each side of each commune cell once, from grid node to grid node.
    std::vector<std::pair<QPoint, QPoint>> cotes;
    for (int c = 0; c <= t.colonnes; ++c)
        for (int l = 0; l < t.lignes; ++l)
            cotes.emplace_back(QPoint(t.coupures_x[c], t.coupures_y[l]), QPoint(t.coupures_x[c], t.coupures_y[l + 1]));
    for (int l = 0; l <= t.lignes; ++l)
        for (int c = 0; c < t.colonnes; ++c)
            cotes.emplace_back(QPoint(t.coupures_x[c], t.coupures_y[l]), QPoint(t.coupures_x[c + 1], t.coupures_y[l]));
    const qint64 n = static_cast<qint64>(cotes.size());
    for (qint64 k = 0; k < n; ++k) {
        const auto [a, b] = cotes[static_cast<std::size_t>(k)];
        const double ecart = std::min(150.0, 0.04 * std::hypot(double(b.x() - a.x()), double(b.y() - a.y())));
        trace_sinueux(couche, a, b, part(quota, n, k), ecart, alea);
    }
}

void routes(segments_couche &couche, const reseau_fabrique &reseau, qint64 quota,
            alea_fabrique &alea)
{
    qint64 troncons = 0;
    for (const voie_fabriquee &v : reseau.voies)
        troncons += v.nombre_sections();
    if (troncons == 0)
        return;
    qint64 k = 0;
    for (const voie_fabriquee &v : reseau.voies)
        for (std::size_t s = 0; s + 1 < v.points.size(); ++s, ++k)
            trace_sinueux(couche, v.points[s], v.points[s + 1], part(quota, troncons, k), 2.0, alea);
}

// A wandering line of exactly `n` segments of about `pas` metres, holding its general
// heading `cap` (radians from north, clockwise) and turning back at the territory's edge.
void ligne_errante(segments_couche &couche, const territoire_fabrique &t, QPoint depart,
                   double cap, qint64 n, double pas, double errance, alea_fabrique &alea)
{
    double cap_general = cap;
    QPoint courant = depart;
    for (qint64 j = 0; j < n; ++j) {
        cap += alea.entre_reels(-errance, errance);
        cap = cap_general + 0.9 * (cap - cap_general);
        QPoint suivant;
        bool dedans = false;
        for (const double virage : {0.0, std::numbers::pi / 2, -std::numbers::pi / 2, std::numbers::pi}) {
            suivant = QPoint(courant.x() + static_cast<int>(std::lround(pas * std::sin(cap + virage))),
                             courant.y() + static_cast<int>(std::lround(pas * std::cos(cap + virage))));
            if (t.contient(suivant)) {
                dedans = true;
                if (virage != 0.0)
                    cap = cap_general = cap + virage;
                break;
            }
        }
        if (!dedans) // a step longer than the territory: stay on its edge
            suivant = QPoint(std::clamp(suivant.x(), t.xmin, t.xmax), std::clamp(suivant.y(), t.ymin, t.ymax));
        ajoute(couche, courant, suivant);
        courant = suivant;
    }
}

void rivieres(segments_couche &couche, const territoire_fabrique &t, int communes,
              qint64 quota, alea_fabrique &alea)
{
    const qint64 nombre = std::clamp(communes / 4 + 1, 1, 6);
    const double largeur = t.xmax - t.xmin;
    const double hauteur = t.ymax - t.ymin;
    for (qint64 r = 0; r < nombre; ++r) {
        const qint64 n = part(quota, nombre, r);
        if (n == 0)
            continue;
        // Alternately west to east and north to south, across the middle of the territory.
        const bool vers_est = r % 2 == 0;
        const QPoint depart = vers_est
            ? QPoint(t.xmin, t.ymin + static_cast<int>(hauteur * alea.entre_reels(0.1, 0.9)))
            : QPoint(t.xmin + static_cast<int>(largeur * alea.entre_reels(0.1, 0.9)), t.ymax);
        const double traversee = vers_est ? largeur : hauteur;
        const double pas = std::max(5.0, 1.4 * traversee / double(n));
        ligne_errante(couche, t, depart, vers_est ? std::numbers::pi / 2 : std::numbers::pi, n,
                      pas, 0.35, alea);
    }
}

void couche_libre(segments_couche &couche, const territoire_fabrique &t,
                  const reseau_fabrique &reseau, qint64 quota, alea_fabrique &alea)
{
    // Buildings take four segments each; the railway takes a fifth and what is left over.
    const qint64 batiments = (quota - quota / 5) / 4;
    const qint64 voie_ferree = quota - 4 * batiments;
    if (voie_ferree > 0) {
        const double diagonale = std::hypot(double(t.xmax - t.xmin), double(t.ymax - t.ymin));
        ligne_errante(couche, t, QPoint(t.xmin, t.ymin + (t.ymax - t.ymin) / 5),
                      std::numbers::pi / 3, voie_ferree,
                      std::max(10.0, 1.1 * diagonale / double(voie_ferree)), 0.08, alea);
    }
    for (qint64 b = 0; b < batiments; ++b) {
        QPoint pied;
        double cap = 0.0;
        if (!reseau.voies.empty()) {
            const voie_fabriquee &v = reseau.voies[alea.sous(static_cast<std::uint32_t>(reseau.voies.size()))];
            const std::size_t k = alea.sous(static_cast<std::uint32_t>(v.points.size() - 1));
            const QPoint a = v.points[k];
            const QPoint c = v.points[k + 1];
            cap = std::atan2(double(c.x() - a.x()), double(c.y() - a.y()));
            const double position = alea.reel();
            const double recul = (alea.chance(0.5) ? 1 : -1) * alea.entre_reels(15, 40);
            pied = QPoint(a.x() + static_cast<int>(std::lround((c.x() - a.x()) * position + recul * std::cos(cap))),
                          a.y() + static_cast<int>(std::lround((c.y() - a.y()) * position - recul * std::sin(cap))));
        } else {
            pied = QPoint(alea.entre(t.xmin, t.xmax), alea.entre(t.ymin, t.ymax));
        }
        // A rectangle square to the road.
        const double l = alea.entre_reels(6, 20);
        const double p = alea.entre_reels(6, 14);
        const double ux = std::sin(cap), uy = std::cos(cap); // along the road
        const double vx = uy, vy = -ux;                       // across it
        auto coin = [&](double a, double c) {
            return QPoint(pied.x() + static_cast<int>(std::lround(a * ux + c * vx)),
                          pied.y() + static_cast<int>(std::lround(a * uy + c * vy)));
        };
        const QPoint c0 = coin(0, 0), c1 = coin(l, 0), c2 = coin(l, p), c3 = coin(0, p);
        ajoute(couche, c0, c1);
        ajoute(couche, c1, c2);
        ajoute(couche, c2, c3);
        ajoute(couche, c3, c0);
    }
}

enreg_habillage objet(QPoint position, int angle, QStringView texte, int couleur = 0,
                      int taille = 0)
{
    enreg_habillage o;
    o.X = position.x();
    o.Y = position.y();
    o.angle = static_cast<std::int16_t>(angle);
    // Every name of noms_fabrique has a Windows-1252 form.
    o.texte.affecte(texte_windows::encode(texte).value_or(QByteArray()));
    o.couleur = static_cast<std::uint8_t>(couleur);
    o.taille = static_cast<std::uint16_t>(taille);
    return o;
}

// Angle of a text written along a-b, tenths of a degree counter-clockwise in steps of 50,
// turned so that it never reads upside down.
int angle_texte(QPoint a, QPoint b)
{
    double degres = std::atan2(double(b.y() - a.y()), double(b.x() - a.x())) * 180.0 / std::numbers::pi;
    if (degres > 90.0)
        degres -= 180.0;
    else if (degres <= -90.0)
        degres += 180.0;
    int dixiemes = static_cast<int>(std::lround(degres / 5.0)) * 50;
    if (dixiemes < 0)
        dixiemes += 3600;
    return dixiemes % 3600;
}

void habillages(couches_fabriquees &c, const territoire_fabrique &t, const reseau_fabrique &reseau,
                const std::vector<table_fabrique> &communes, alea_fabrique &alea)
{
    auto &noms_communes = c.habillages[type_habillage::communes - 1];
    for (std::size_t k = 0; k < communes.size(); ++k)
        noms_communes.push_back(objet(t.centre_commune(static_cast<int>(k)), 0, communes[k].nom));

    auto &lieux = c.habillages[type_habillage::lieux_dits - 1];
    const qint64 nombre_lieux = std::min<qint64>(nombre_max_objets_habillage,
                                                 std::max<qint64>(2 * qint64(communes.size()), reseau.sections / 40));
    for (qint64 k = 0; k < nombre_lieux; ++k) {
        const QPoint p(alea.entre(t.xmin + 200, t.xmax - 200), alea.entre(t.ymin + 200, t.ymax - 200));
        const int angle = alea.chance(0.1) ? (3600 + 50 * alea.entre(-9, 9)) % 3600 : 0;
        lieux.push_back(objet(p, angle, alea.parmi(noms_fabrique::lieux_dits)));
    }

    // Road names along the middle section of the sheets, spread over the whole base.
    auto &noms_voies = c.habillages[type_habillage::voies - 1];
    const qint64 pas = reseau.feuilles / nombre_max_objets_habillage + 1;
    qint64 numero = 0;
    for (int v = 0; v < reseau.voies_relevees; ++v) {
        const voie_fabriquee &voie = reseau.voies[static_cast<std::size_t>(v)];
        for (std::size_t f = 0; f < voie.debuts_feuilles.size(); ++f, ++numero) {
            if (numero % pas != 0 || voie.noms_feuilles[f].isEmpty())
                continue;
            const int debut = voie.debuts_feuilles[f];
            const int fin = f + 1 < voie.debuts_feuilles.size() ? voie.debuts_feuilles[f + 1] : voie.nombre_sections();
            const std::size_t s = static_cast<std::size_t>((debut + fin) / 2);
            const QPoint a = voie.points[s], b = voie.points[s + 1];
            noms_voies.push_back(objet((a + b) / 2, angle_texte(a, b), voie.noms_feuilles[f]));
        }
    }

    // Symbols (characters of the symbol font) at points of the roads.
    auto &symboles = c.habillages[type_habillage::symboles - 1];
    const qint64 nombre_symboles = reseau.voies.empty() ? 0
        : std::min<qint64>(nombre_max_objets_habillage, std::max<qint64>(10, reseau.sections / 150));
    for (qint64 k = 0; k < nombre_symboles; ++k) {
        const voie_fabriquee &v = reseau.voies[alea.sous(static_cast<std::uint32_t>(reseau.voies.size()))];
        const QPoint p = v.points[alea.sous(static_cast<std::uint32_t>(v.points.size()))];
        const QChar caractere(u'A' + alea.entre(0, 11));
        symboles.push_back(objet(p, 0, QStringView(&caractere, 1), alea.entre(1, 27),
                                 alea.chance(0.3) ? 0 : alea.entre(10, 24)));
    }
}

} // namespace

couches_fabriquees construit_couches(const territoire_fabrique &territoire,
                                     const reseau_fabrique &reseau,
                                     const std::vector<table_fabrique> &communes,
                                     qint64 segments, alea_fabrique &alea)
{
    couches_fabriquees c;
    const qint64 quota_frontieres = segments / 10;
    const qint64 quota_routes = segments * 55 / 100;
    const qint64 quota_rivieres = segments / 5;
    const qint64 quota_libre = segments - quota_frontieres - quota_routes - quota_rivieres;
    auto &f = c.segments[type_couche::frontieres - 1];
    auto &r = c.segments[type_couche::routes - 1];
    auto &h = c.segments[type_couche::hydrographie - 1];
    auto &l = c.segments[type_couche::libre - 1];
    f.reserve(static_cast<std::size_t>(quota_frontieres));
    r.reserve(static_cast<std::size_t>(quota_routes));
    h.reserve(static_cast<std::size_t>(quota_rivieres));
    l.reserve(static_cast<std::size_t>(quota_libre));

    frontieres(f, territoire, quota_frontieres, alea);
    routes(r, reseau, quota_routes, alea);
    rivieres(h, territoire, static_cast<int>(communes.size()), quota_rivieres, alea);
    couche_libre(l, territoire, reseau, quota_libre, alea);
    habillages(c, territoire, reseau, communes, alea);
    return c;
}

std::vector<enreg_segment_couche> segments_traversants(std::int32_t limite_x, std::int32_t limite_y,
                                                       std::int32_t largeur, std::int32_t hauteur,
                                                       qint64 nombre, alea_fabrique &alea)
{
    std::vector<enreg_segment_couche> segments;
    segments.reserve(static_cast<std::size_t>(std::max<qint64>(nombre, 0)));
    const std::int32_t droite = limite_x + largeur;
    const std::int32_t bas = limite_y - hauteur;
    for (qint64 k = 0; k < nombre; ++k) {
        enreg_segment_couche s;
        if (k % 2 == 0) {
            s.X1 = limite_x;
            s.Y1 = alea.entre(bas, limite_y);
            s.X2 = droite;
            s.Y2 = alea.entre(bas, limite_y);
        } else {
            s.X1 = alea.entre(limite_x, droite);
            s.Y1 = limite_y;
            s.X2 = alea.entre(limite_x, droite);
            s.Y2 = bas;
        }
        segments.push_back(s);
    }
    return segments;
}
