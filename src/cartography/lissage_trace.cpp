#include "cartography/lissage_trace.h"

#include "core/U_fonpro.h"
#include "platform/nombres.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int passes_densification = 20;
constexpr float ecart_maxi_densification = 10.0f;
constexpr int maxi_controle = 27;

double distance(const enreg_point_gps &a, const enreg_point_gps &b)
{
    return geometrie_grades::distance_points(a.x, b.x, a.y, b.y);
}

// The fix of a point put between `precedent` and `suivant`: a poor fix on either side wins,
// two good ones stay good, any other pair keeps the following point's.
char qualite_milieu(char precedent, char suivant)
{
    if ((suivant == '1' && (precedent == '1' || precedent == '2')) || (suivant == '2' && precedent == '1'))
        return '1';
    if (suivant == '2' && precedent == '2')
        return '2';
    return suivant;
}

enreg_point_gps point_milieu(const enreg_point_gps &a, const enreg_point_gps &b)
{
    enreg_point_gps m{};
    const float pk_a = a.pk_metres;
    const float pk_b = b.pk_metres;
    m.pk_metres = (pk_a + pk_b) / 2.0f;
    // Integer division truncates toward zero; the sum is taken on 64 bits so that it cannot wrap.
    m.x = std::int32_t((std::int64_t{a.x} + b.x) / 2);
    m.y = std::int32_t((std::int64_t{a.y} + b.y) / 2);
    const float h_a = a.hdop;
    const float h_b = b.hdop;
    m.hdop = (h_a + h_b) / 2.0f;
    m.qualite = qualite_milieu(a.qualite, b.qualite);
    return m;
}

// The trace's length kept step by step: each step's distance is stored and only those around
// moved points are recomputed, and the total is the sum of the stored steps in list order,
// the very sum longueur_gps() makes, so every comparison with it comes out the same.
class longueur_suivie
{
public:
    explicit longueur_suivie(const liste_points_gps &points) : points_(points), pas_(points.size())
    {
        for (std::size_t i = 1; i < points.size(); ++i)
            pas_[i] = distance(points[i - 1], points[i]);
    }
    // Points debut..fin (from 0) have moved.
    void deplaces(std::size_t debut, std::size_t fin)
    {
        const std::size_t dernier = std::min(fin + 1, points_.size() - 1);
        for (std::size_t i = std::max<std::size_t>(debut, 1); i <= dernier; ++i)
            pas_[i] = distance(points_[i - 1], points_[i]);
    }
    double total() const
    {
        double somme = 0.0;
        for (std::size_t i = 1; i < pas_.size(); ++i)
            somme += pas_[i];
        return somme;
    }

private:
    const liste_points_gps &points_;
    std::vector<double> pas_;
};

// One window size of the simple smoothing. false once the trace has become shorter than the
// odometer length: nothing more is to be done.
bool passe_lissage(liste_points_gps &points, double longueur_odometre_trace, int taille, int passes,
                   int &compteur, const progression_lissage &progression, const std::vector<bool> &tenus)
{
    longueur_suivie longueur(points);
    if (longueur.total() < longueur_odometre_trace)
        return false;
    const int n = int(points.size());
    float seuil = 3.0f;
    std::array<QPoint, maxi_controle> controle{};
    std::array<int, maxi_controle> rangs{};
    for (int passe = 1; passe <= passes; ++passe) {
        ++compteur;
        if (progression)
            progression(compteur, passes_lissage);
        seuil -= 0.1f;
        int curseur = 0; // next point to gather
        while (curseur < n - 1) {
            int k = 0;
            for (int pris = 0; pris < taille; ++pris) {
                enreg_point_gps copie = points[std::size_t(curseur)];
                ++curseur;
                float hdop = copie.hdop;
                if (copie.qualite == '1')
                    hdop *= 2.0f;
                if (hdop > 0.0f) {
                    controle[std::size_t(k)] = QPoint(copie.x, copie.y);
                    rangs[std::size_t(k)] = curseur - 1;
                    ++k;
                }
                if (curseur >= n)
                    break;
                const bool tenu = std::size_t(curseur - 1) < tenus.size() && tenus[std::size_t(curseur - 1)];
                if ((hdop <= seuil && copie.qualite == '2') || tenu) {
                    if (k > 1)
                        break;
                    k = 0; // a window never starts on a point of good fix alone
                }
            }
            if (k > 1) {
                const std::vector<QPoint> courbe = calcule_bezier(std::span(controle).first(std::size_t(k)));
                // Back onto the very points gathered: a point skipped for its HDOP is not one
                // of them and keeps its place.
                for (int j = 0; j < k; ++j) {
                    enreg_point_gps &p = points[std::size_t(rangs[std::size_t(j)])];
                    p.x = courbe[std::size_t(j)].x();
                    p.y = courbe[std::size_t(j)].y();
                }
                longueur.deplaces(std::size_t(rangs[0]), std::size_t(rangs[std::size_t(k - 1)]));
                const int dernier = rangs[std::size_t(k - 1)];
                if (dernier >= n - 1)
                    break;
                // Consecutive windows share their last k div 6 points.
                curseur = dernier - k / 6 + 1;
            } else {
                continue; // nothing moved: the length is what it was
            }
            if (longueur.total() < longueur_odometre_trace) {
                compteur += passes - passe;
                if (progression)
                    progression(compteur, passes_lissage);
                return false;
            }
        }
    }
    return true;
}

} // namespace

double longueur_gps(std::span<const enreg_point_gps> points)
{
    double somme = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        somme += distance(points[i - 1], points[i]);
    return somme;
}

double longueur_odometre(std::span<const enreg_point_gps> points)
{
    if (points.size() < 2)
        return 1.0;
    const double l = double(points.back().pk_metres) - double(points.front().pk_metres);
    return l > 0.0 ? l : 1.0;
}

void rajoute_points_gps(liste_points_gps &points)
{
    for (int passe = 0; passe < passes_densification; ++passe) {
        const std::size_t m = points.size();
        std::size_t i = 1; // the point examined against its predecessor
        for (std::size_t pas = 1; pas < m; ++pas, ++i) {
            if (points.size() >= std::size_t(capacite_trace))
                return;
            const float pk = points[i].pk_metres;
            const float pk_avant = points[i - 1].pk_metres;
            if (pk - pk_avant > ecart_maxi_densification) {
                const enreg_point_gps milieu = point_milieu(points[i - 1], points[i]);
                points.insert(points.begin() + std::ptrdiff_t(i), milieu);
            }
        }
    }
}

std::vector<QPoint> calcule_bezier(std::span<const QPoint> controle)
{
    std::vector<QPoint> courbe(controle.begin(), controle.end());
    const int nombre = int(controle.size());
    if (nombre < 3)
        return courbe;
    const int degre = nombre - 1;
    // Binomial coefficients of the degree, each rounded as the running product goes.
    std::vector<std::int64_t> c(static_cast<std::size_t>(nombre));
    c[0] = 1;
    for (int k = 1; k <= degre; ++k)
        c[std::size_t(k)] = nombres::arrondi(double(nombre - k) * double(c[std::size_t(k - 1)]) / k);
    for (int j = 1; j < degre; ++j) {
        const double t = double(j) / degre;
        const double u = 1.0 - t;
        double p = std::pow(u, degre);
        double sx = p * controle[0].x();
        double sy = p * controle[0].y();
        for (int k = 1; k <= degre; ++k) {
            p = p * t / u;
            const double w = double(c[std::size_t(k)]) * p;
            sx += w * controle[std::size_t(k)].x();
            sy += w * controle[std::size_t(k)].y();
        }
        courbe[std::size_t(j)] = QPoint(int(nombres::arrondi(sx)), int(nombres::arrondi(sy)));
    }
    return courbe;
}

void lissage(liste_points_gps &points, double longueur_odometre_trace, const progression_lissage &progression,
             const std::vector<bool> &tenus)
{
    int compteur = 0;
    constexpr std::array<std::pair<int, int>, 3> tailles{{{27, 21}, {20, 19}, {13, 17}}};
    for (const auto &[taille, passes] : tailles)
        if (!passe_lissage(points, longueur_odometre_trace, taille, passes, compteur, progression, tenus))
            return;
}
