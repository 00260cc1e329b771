#include "vehicule_simule.h"

#include "base/enreg_section.h"
#include "base/fichiers_sections.h"
#include "platform/texte_windows.h"

#include <QLineF>
#include <array>
#include <cmath>

std::optional<QString> lit_trajet(const QString &dossier_annee, QByteArrayView voie, QByteArrayView feuille,
                                  std::vector<QPointF> &points)
{
    points.clear();
    const auto erreur = parcourt_sections(
        dossier_annee, false,
        [&](qint64, std::span<const enreg_section> sections, std::span<const enreg_commentaire>) {
            for (const enreg_section &s : sections) {
                if (s.voie.octets() != voie || (!feuille.empty() && s.feuille.octets() != feuille))
                    continue;
                // Copies: the record's fields are packed, unfit for emplace_back's references.
                const QPointF debut(s.x_debut, s.y_debut);
                const QPointF fin(s.x_fin, s.y_fin);
                if (points.empty() || points.back() != debut)
                    points.push_back(debut);
                points.push_back(fin);
            }
            return true;
        });
    if (erreur)
        return erreur;
    if (points.empty()) {
        const QString code = texte_windows::decode(voie);
        return feuille.empty() ? QStringLiteral("Aucune section de la voie %1 dans sections.dat.").arg(code)
                               : QStringLiteral("Aucune section de la feuille %1 de la voie %2 dans sections.dat.")
                                     .arg(texte_windows::decode(feuille), code);
    }
    return std::nullopt;
}

namespace {

// The receiver's altitude, metres, the same all along the road.
const QString altitude_fix = QStringLiteral("100.0");

fix_gps fix_de(double latitude, double longitude)
{
    fix_gps fix;
    fix.latitude = angle_nmea(latitude, 2);
    fix.longitude = angle_nmea(std::abs(longitude), 3);
    fix.est_ouest = longitude < 0 ? QStringLiteral("W") : QStringLiteral("E");
    fix.altitude = altitude_fix;
    return fix;
}

std::optional<QPointF> monde_de(double latitude, double longitude, geodesie_gps::chaine c)
{
    const fix_gps f = fix_de(latitude, longitude);
    const auto p = geodesie_gps::convertit_position_gps({f.latitude, f.nord_sud, f.longitude, f.est_ouest, f.altitude}, c);
    if (!p)
        return std::nullopt;
    return QPointF(*p);
}

} // namespace

std::optional<fix_gps> fix_en(QPointF monde, geodesie_gps::chaine c)
{
    // From the middle of the system's country; the chain rounds to whole metres, so the
    // derivatives are taken over about a hundred metres, where that rounding is negligible.
    double phi = c == geodesie_gps::chaine::wgs84_belge ? 50.8 : 46.8;
    double lambda = c == geodesie_gps::chaine::wgs84_belge ? 4.36 : 2.34;
    constexpr double pas_derivee = 1e-3; // degrees
    for (int tour = 0; tour < 20; ++tour) {
        const auto ici = monde_de(phi, lambda, c);
        const auto nord = monde_de(phi + pas_derivee, lambda, c);
        const auto est = monde_de(phi, lambda + pas_derivee, c);
        if (!ici || !nord || !est)
            return std::nullopt;
        const QPointF ecart = monde - *ici;
        if (std::abs(ecart.x()) <= 0.5 && std::abs(ecart.y()) <= 0.5)
            return fix_de(phi, lambda);
        const QPointF d_phi = (*nord - *ici) / pas_derivee;
        const QPointF d_lambda = (*est - *ici) / pas_derivee;
        const double determinant = d_phi.x() * d_lambda.y() - d_phi.y() * d_lambda.x();
        if (determinant == 0)
            return std::nullopt;
        phi += (ecart.x() * d_lambda.y() - ecart.y() * d_lambda.x()) / determinant;
        lambda += (d_phi.x() * ecart.y() - d_phi.y() * ecart.x()) / determinant;
        if (!(phi > 0 && phi < 90 && lambda > -180 && lambda < 180))
            return std::nullopt;
    }
    return std::nullopt;
}

vehicule_simule::vehicule_simule(std::vector<QPointF> trajet, double vitesse_kmh, geodesie_gps::chaine c,
                                 pseudo_terminal &ligne_odometre, pseudo_terminal &ligne_gps)
    : trajet_(std::move(trajet)), metres_par_seconde_(vitesse_kmh / 3.6), chaine_(c),
      odometre_(ligne_odometre), recepteur_(ligne_gps)
{
    for (std::size_t k = 1; k < trajet_.size(); ++k)
        longueur_ += QLineF(trajet_[k - 1], trajet_[k]).length();
}

QPointF vehicule_simule::position() const
{
    if (trajet_.empty())
        return {};
    double reste = parcouru_;
    for (std::size_t k = 1; k < trajet_.size(); ++k) {
        const QLineF troncon(trajet_[k - 1], trajet_[k]);
        if (reste <= troncon.length())
            return troncon.length() > 0 ? troncon.pointAt(reste / troncon.length()) : troncon.p1();
        reste -= troncon.length();
    }
    return trajet_.back();
}

void vehicule_simule::pas(double secondes)
{
    odometre_.traite();
    // The driver waits at the start of the road until the recording starts (the program then
    // tells the odometer to count, and sets its distance last), and drives on from then:
    // leaving at the order to count, metres driven before the distance is set would be lost
    // to the odometer, which would then fall short of the road's end.
    parti_ = parti_ || odometre_.parti();
    if (parti_)
        parcouru_ = std::min(longueur_, parcouru_ + metres_par_seconde_ * secondes);
    const int metres = static_cast<int>(parcouru_);
    odometre_.avance(metres - metres_comptes_);
    metres_comptes_ = metres;
    if (const auto fix = fix_en(position(), chaine_))
        recepteur_.emet(*fix);
}
