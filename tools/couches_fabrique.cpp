#include "couches_fabrique.h"

#include "noms_fabrique.h"
#include "platform/texte_windows.h"

#include <QPointF>
#include <algorithm>
#include <limits>
#include <unordered_map>
#include <cmath>
#include <numbers>

namespace {

using segments_couche = std::vector<enreg_segment_couche>;

// Road names keep this far apart (metres, along X plus along Y), so that a village's
// streets do not bury each other's names.
constexpr int ecart_noms_voies = 450;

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
    // Each side of each commune once, from corner to corner.
    std::vector<std::pair<QPoint, QPoint>> cotes;
    for (int c = 0; c <= t.colonnes; ++c)
        for (int l = 0; l < t.lignes; ++l)
            cotes.emplace_back(t.noeud(l, c), t.noeud(l + 1, c));
    for (int l = 0; l <= t.lignes; ++l)
        for (int c = 0; c < t.colonnes; ++c)
            cotes.emplace_back(t.noeud(l, c), t.noeud(l, c + 1));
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

using ligne_fine = std::vector<QPointF>;

double longueur(const ligne_fine &l)
{
    double total = 0.0;
    for (std::size_t k = 1; k < l.size(); ++k)
        total += std::hypot(l[k].x() - l[k - 1].x(), l[k].y() - l[k - 1].y());
    return total;
}

// A line from a to b that meanders: each piece's middle pushed aside by up to `ampleur`
// times its length, `niveaux` times over, kept inside the territory.
ligne_fine meandres(const territoire_fabrique &t, QPointF a, QPointF b, double ampleur, int niveaux,
                    alea_fabrique &alea)
{
    ligne_fine l{a, b};
    // Finer bends bend less: a winding river rather than a jagged one.
    for (int n = 0; n < niveaux; ++n, ampleur *= 0.8) {
        ligne_fine fine{l.front()};
        for (std::size_t k = 1; k < l.size(); ++k) {
            const QPointF p = l[k - 1], q = l[k];
            const QPointF normale(-(q.y() - p.y()), q.x() - p.x()); // as long as p-q
            const QPointF m = (p + q) / 2 + normale * (ampleur * alea.entre_reels(-1, 1));
            fine.emplace_back(std::clamp(m.x(), double(t.xmin), double(t.xmax)),
                              std::clamp(m.y(), double(t.ymin), double(t.ymax)));
            fine.push_back(q);
        }
        l = std::move(fine);
    }
    return l;
}

// `l` drawn as exactly n segments of equal length along it, its ends kept.
void trace_ligne(segments_couche &couche, const ligne_fine &l, qint64 n)
{
    if (n <= 0 || l.size() < 2)
        return;
    const double total = longueur(l);
    std::size_t k = 1;
    double avant = 0.0; // length of l up to l[k - 1]
    QPoint precedent = l.front().toPoint();
    for (qint64 j = 1; j <= n; ++j) {
        QPoint suivant = l.back().toPoint();
        if (j < n) {
            const double voulu = total * double(j) / double(n);
            double morceau = std::hypot(l[k].x() - l[k - 1].x(), l[k].y() - l[k - 1].y());
            while (k + 1 < l.size() && avant + morceau < voulu) {
                avant += morceau;
                ++k;
                morceau = std::hypot(l[k].x() - l[k - 1].x(), l[k].y() - l[k - 1].y());
            }
            const double f = morceau > 0 ? std::clamp((voulu - avant) / morceau, 0.0, 1.0) : 0.0;
            suivant = (l[k - 1] + (l[k] - l[k - 1]) * f).toPoint();
        }
        ajoute(couche, precedent, suivant);
        precedent = suivant;
    }
}

// Several lines sharing `quota` segments in proportion to their lengths.
void trace_lignes(segments_couche &couche, const std::vector<ligne_fine> &lignes, qint64 quota)
{
    double total = 0.0;
    for (const ligne_fine &l : lignes)
        total += longueur(l);
    if (total <= 0.0)
        return;
    double cumul = 0.0;
    qint64 faits = 0;
    for (std::size_t k = 0; k < lignes.size(); ++k) {
        cumul += longueur(lignes[k]);
        const qint64 jusque = k + 1 == lignes.size() ? quota : static_cast<qint64>(double(quota) * cumul / total);
        trace_ligne(couche, lignes[k], jusque - faits);
        faits = jusque;
    }
}

struct cours_eau
{
    ligne_fine trace; // from upstream to downstream
    QString nom;
};

// One or two rivers across the territory from edge to edge (the second joining the first),
// and streams that rise in the fields and flow into the nearest water, about one per 8 km².
std::vector<cours_eau> reseau_hydrographique(const territoire_fabrique &t, alea_fabrique &alea)
{
    const double largeur = t.xmax - t.xmin;
    const double hauteur = t.ymax - t.ymin;
    std::vector<cours_eau> cours;
    const QPointF ouest(t.xmin, t.ymin + hauteur * alea.entre_reels(0.25, 0.75));
    const QPointF est(t.xmax, t.ymin + hauteur * alea.entre_reels(0.25, 0.75));
    cours.push_back({meandres(t, ouest, est, 0.22, 8, alea), noms_fabrique::rivieres[0].toString()});
    if (t.nombre_communes() >= 6) {
        const QPointF nord(t.xmin + largeur * alea.entre_reels(0.2, 0.45), t.ymax);
        const QPointF confluent = cours[0].trace[cours[0].trace.size() / 2 + alea.sous(64)];
        cours.push_back({meandres(t, nord, confluent, 0.22, 7, alea), noms_fabrique::rivieres[1].toString()});
    }
    const int ruisseaux = std::clamp(static_cast<int>(largeur * hauteur / 8e6), 2, 3000);
    for (int r = 0; r < ruisseaux; ++r) {
        // A stream rises anywhere and joins the nearest water already drawn, so that the
        // streams drain the whole territory into the rivers.
        // Every draw in a statement of its own: the order in which a call's arguments are
        // evaluated is the compiler's, and one seed must give one base everywhere.
        const double part_y = alea.reel();
        const double part_x = alea.reel();
        const QPointF source(t.xmin + 100 + (largeur - 200) * part_x, t.ymin + 100 + (hauteur - 200) * part_y);
        QPointF confluent = cours[0].trace.back();
        double d_mini = std::numeric_limits<double>::max();
        for (const cours_eau &e : cours)
            for (std::size_t k = 0; k < e.trace.size(); k += 4) {
                const double d = std::hypot(e.trace[k].x() - source.x(), e.trace[k].y() - source.y());
                if (d < d_mini) {
                    d_mini = d;
                    confluent = e.trace[k];
                }
            }
        if (d_mini < 300)
            continue;
        cours.push_back({meandres(t, source, confluent, 0.2, 5, alea),
                         noms_fabrique::ruisseaux[std::size_t(r) % noms_fabrique::ruisseaux.size()].toString()});
    }
    return cours;
}

// The road sections whose start lies within `rayon` of each place, for the houses.
std::vector<std::vector<std::pair<const voie_fabriquee *, std::size_t>>>
sections_pres(const reseau_fabrique &reseau, const std::vector<QPoint> &lieux, int rayon)
{
    std::unordered_map<qint64, std::vector<std::pair<const voie_fabriquee *, std::size_t>>> cellules;
    auto cle = [rayon](int x, int y) {
        return (qint64(std::floor(double(x) / rayon)) << 32) ^ (qint64(std::floor(double(y) / rayon)) & 0xffffffff);
    };
    for (const voie_fabriquee &v : reseau.voies)
        for (std::size_t s = 0; s + 1 < v.points.size(); ++s)
            cellules[cle(v.points[s].x(), v.points[s].y())].emplace_back(&v, s);
    std::vector<std::vector<std::pair<const voie_fabriquee *, std::size_t>>> pres(lieux.size());
    for (std::size_t k = 0; k < lieux.size(); ++k)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const auto it = cellules.find(cle(lieux[k].x() + dx * rayon, lieux[k].y() + dy * rayon));
                if (it == cellules.end())
                    continue;
                for (const auto &[v, s] : it->second)
                    if (std::hypot(double(v->points[s].x() - lieux[k].x()), double(v->points[s].y() - lieux[k].y())) <= rayon)
                        pres[k].emplace_back(v, s);
            }
    return pres;
}

void couche_libre(segments_couche &couche, const territoire_fabrique &t,
                  const reseau_fabrique &reseau, qint64 quota, alea_fabrique &alea)
{
    // Buildings take four segments each; the railway takes a fifth and what is left over.
    const qint64 batiments = (quota - quota / 5) / 4;
    const qint64 voie_ferree = quota - 4 * batiments;
    const double hauteur = t.ymax - t.ymin;
    trace_ligne(couche,
                meandres(t, QPointF(t.xmin, t.ymin + hauteur * 0.2), QPointF(t.xmax, t.ymin + hauteur * 0.7), 0.06, 6, alea),
                voie_ferree);

    // Houses along the streets of the villages, a few at each hamlet.
    std::vector<QPoint> lieux = t.bourgs;
    const std::size_t bourgs = lieux.size();
    for (const lieu_fabrique &h : reseau.hameaux)
        lieux.push_back(h.position);
    auto pres = sections_pres(reseau, lieux, 350);
    std::vector<std::size_t> habites[2]; // villages, hamlets
    for (std::size_t k = 0; k < lieux.size(); ++k) {
        if (k >= bourgs) // a hamlet keeps the sections at its very door
            std::erase_if(pres[k], [&](const auto &p) {
                const QPoint q = p.first->points[p.second];
                return std::hypot(double(q.x() - lieux[k].x()), double(q.y() - lieux[k].y())) > 120;
            });
        if (!pres[k].empty())
            habites[k < bourgs ? 0 : 1].push_back(k);
    }
    for (qint64 b = 0; b < batiments; ++b) {
        QPoint pied;
        double cap = 0.0;
        const voie_fabriquee *v = nullptr;
        std::size_t k = 0;
        // A village has as many houses as a dozen hamlets.
        const int genre = habites[1].empty() || (!habites[0].empty() && alea.chance(0.6)) ? 0 : 1;
        if (!habites[genre].empty()) {
            const std::size_t i = habites[genre][alea.sous(static_cast<std::uint32_t>(habites[genre].size()))];
            const auto &choix = pres[i][alea.sous(static_cast<std::uint32_t>(pres[i].size()))];
            v = choix.first;
            k = choix.second;
        } else if (!reseau.voies.empty()) {
            v = &reseau.voies[alea.sous(static_cast<std::uint32_t>(reseau.voies.size()))];
            k = alea.sous(static_cast<std::uint32_t>(v->points.size() - 1));
        }
        if (v) {
            const QPoint a = v->points[k];
            const QPoint c = v->points[k + 1];
            cap = std::atan2(double(c.x() - a.x()), double(c.y() - a.y()));
            const double position = alea.reel();
            const double sens = alea.chance(0.5) ? 1 : -1;
            const double recul = sens * alea.entre_reels(12, 35);
            pied = QPoint(a.x() + static_cast<int>(std::lround((c.x() - a.x()) * position + recul * std::cos(cap))),
                          a.y() + static_cast<int>(std::lround((c.y() - a.y()) * position - recul * std::sin(cap))));
        } else {
            const int y = alea.entre(t.ymin, t.ymax);
            pied = QPoint(alea.entre(t.xmin, t.xmax), y);
        }
        // A rectangle square to the road.
        const double l = alea.entre_reels(8, 20);
        const double p = alea.entre_reels(6, 12);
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

// The middle of a line and the angle of a text along it.
std::pair<QPoint, int> milieu_et_angle(const std::vector<QPoint> &points, std::size_t s)
{
    const QPoint a = points[s], b = points[s + 1];
    return {(a + b) / 2, angle_texte(a, b)};
}

void habillages(couches_fabriquees &c, const territoire_fabrique &t, const reseau_fabrique &reseau,
                const std::vector<table_fabrique> &communes, const std::vector<cours_eau> &cours,
                alea_fabrique &alea)
{
    const std::size_t maxi = nombre_max_objets_habillage;
    // Each commune's name just above its village.
    auto &noms_communes = c.habillages[type_habillage::communes - 1];
    for (std::size_t k = 0; k < communes.size(); ++k)
        noms_communes.push_back(objet(t.bourgs[k % t.bourgs.size()] + QPoint(-120, 180), 0, communes[k].nom));

    // The rivers' names along them, then the hamlets beside their houses.
    auto &lieux = c.habillages[type_habillage::lieux_dits - 1];
    for (const cours_eau &e : cours) {
        if (lieux.size() >= std::min<std::size_t>(maxi / 4, 60))
            break;
        std::vector<QPoint> points;
        for (std::size_t k = e.trace.size() * 2 / 5; k <= e.trace.size() * 3 / 5; k += std::max<std::size_t>(1, e.trace.size() / 5))
            points.push_back(e.trace[k].toPoint());
        if (points.size() < 2)
            continue;
        const auto [p, angle] = milieu_et_angle(points, 0);
        lieux.push_back(objet(p, angle, e.nom));
    }
    for (const lieu_fabrique &h : reseau.hameaux) {
        if (lieux.size() >= maxi)
            break;
        lieux.push_back(objet(h.position + QPoint(40, 60), 0, h.nom));
    }
    // A base without hamlets still names a few farms along its roads.
    for (int k = 0; lieux.size() < communes.size() && !reseau.voies.empty() && k < 1000; ++k) {
        const voie_fabriquee &v = reseau.voies[alea.sous(static_cast<std::uint32_t>(reseau.voies.size()))];
        lieux.push_back(objet(v.points.back() + QPoint(40, 60), 0, alea.parmi(noms_fabrique::lieux_dits)));
    }

    // The departmental roads' numbers, then road names along the middle section of the
    // sheets, the longest sheets first and none crowding another, spread over the whole base.
    auto &noms_voies = c.habillages[type_habillage::voies - 1];
    std::vector<QPoint> places;
    auto libre = [&](QPoint p) {
        for (const QPoint q : places)
            if (std::abs(q.x() - p.x()) + std::abs(q.y() - p.y()) < ecart_noms_voies)
                return false;
        return true;
    };
    int departementale = 0;
    for (const voie_fabriquee &voie : reseau.voies)
        if (!voie.relevee && voie.reseau == '6' && voie.nombre_sections() >= 3) {
            const auto [p, angle] = milieu_et_angle(voie.points, std::size_t(voie.nombre_sections()) / 3);
            noms_voies.push_back(objet(p, angle, QStringLiteral("D %1").arg(938 + 11 * departementale++)));
            places.push_back(p);
        }
    struct candidat { const voie_fabriquee *voie; std::size_t feuille; int sections; };
    std::vector<candidat> candidats;
    const qint64 pas = reseau.feuilles / qint64(4 * maxi) + 1;
    qint64 numero = 0;
    for (int v = 0; v < reseau.voies_relevees; ++v) {
        const voie_fabriquee &voie = reseau.voies[static_cast<std::size_t>(v)];
        for (std::size_t f = 0; f < voie.debuts_feuilles.size(); ++f, ++numero) {
            const int fin = f + 1 < voie.debuts_feuilles.size() ? voie.debuts_feuilles[f + 1] : voie.nombre_sections();
            if (numero % pas == 0 && !voie.noms_feuilles[f].isEmpty())
                candidats.push_back({&voie, f, fin - voie.debuts_feuilles[f]});
        }
    }
    std::stable_sort(candidats.begin(), candidats.end(),
                     [](const candidat &a, const candidat &b) { return a.sections > b.sections; });
    for (const candidat &k : candidats) {
        if (noms_voies.size() >= maxi)
            break;
        const int debut = k.voie->debuts_feuilles[k.feuille];
        const auto [p, angle] = milieu_et_angle(k.voie->points, static_cast<std::size_t>(debut + k.sections / 2));
        if (!libre(p))
            continue;
        noms_voies.push_back(objet(p, angle, k.voie->noms_feuilles[k.feuille]));
        places.push_back(p);
    }

    // Symbols (characters of the symbol font): one at each village, others along the roads.
    auto &symboles = c.habillages[type_habillage::symboles - 1];
    for (const QPoint b : t.bourgs)
        symboles.push_back(objet(b + QPoint(30, 30), 0, u"A", 4, 14));
    const qint64 nombre_symboles = reseau.voies.empty() ? 0
        : std::min<qint64>(qint64(maxi - symboles.size()), std::max<qint64>(10, reseau.sections / 150));
    for (qint64 k = 0; k < nombre_symboles; ++k) {
        const voie_fabriquee &v = reseau.voies[alea.sous(static_cast<std::uint32_t>(reseau.voies.size()))];
        const QPoint p = v.points[alea.sous(static_cast<std::uint32_t>(v.points.size()))];
        const QChar caractere(u'A' + alea.entre(0, 11));
        const int angle = alea.chance(0.3) ? 0 : alea.entre(10, 24);
        symboles.push_back(objet(p, 0, QStringView(&caractere, 1), alea.entre(1, 27), angle));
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
    const std::vector<cours_eau> cours = reseau_hydrographique(territoire, alea);
    std::vector<ligne_fine> traces;
    for (const cours_eau &e : cours)
        traces.push_back(e.trace);
    trace_lignes(h, traces, quota_rivieres);
    couche_libre(l, territoire, reseau, quota_libre, alea);
    habillages(c, territoire, reseau, communes, cours, alea);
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
