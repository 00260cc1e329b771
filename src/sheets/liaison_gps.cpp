#include "liaison_gps.h"

#include "base/cles_ini.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"

#include <QList>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr char retour_chariot = '\r';
constexpr char saut_de_ligne = '\n';

// Bytes a sentence may hold besides its line ends: '$' and '%'..'Z' (upper-case NMEA).
bool hors_alphabet(char c)
{
    return c < '$' || c > 'Z';
}

bool phrase_gga(const QByteArray &phrase)
{
    return phrase.startsWith("$GPGGA") || phrase.startsWith("$GNGGA");
}

std::optional<int> chiffre_hexadecimal(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// The sentence up to its "*hh" checksum; nullopt when the checksum is there and is not the
// exclusive or of the bytes between '$' and '*'. A sentence without '*' is taken as it is.
std::optional<QByteArrayView> sans_somme_controle(QByteArrayView phrase)
{
    const qsizetype etoile = phrase.indexOf('*');
    if (etoile < 0)
        return phrase;
    const QByteArrayView somme = phrase.sliced(etoile + 1);
    if (somme.size() != 2)
        return std::nullopt;
    const std::optional<int> fort = chiffre_hexadecimal(somme[0]);
    const std::optional<int> faible = chiffre_hexadecimal(somme[1]);
    int calculee = 0;
    for (const char c : phrase.sliced(1, etoile - 1))
        calculee ^= static_cast<unsigned char>(c);
    if (!fort || !faible || calculee != *fort * 16 + *faible)
        return std::nullopt;
    return phrase.first(etoile);
}

// The fields of a GGA sentence, up to the altitude; nullopt when a field is too long.
std::optional<champs_gga> champs_de(QByteArrayView corps)
{
    const QList<QByteArray> champs = corps.toByteArray().split(',');
    constexpr int champ_altitude = 9;
    for (int i = 1; i <= champ_altitude && i < champs.size(); ++i)
        if (champs[i].size() > tcomm_gps::longueur_champ_max)
            return std::nullopt;
    const auto champ = [&](int i) { return QString::fromLatin1(champs.value(i)); };
    // Field 1, the time, is not used.
    return champs_gga{champ(2), champ(3), champ(4), champ(5), champ(6), champ(7), champ(8),
                      champ(champ_altitude)};
}

// A number of the sentence: nullopt when the text is not a decimal number whose value
// fits in `limite`.
std::optional<double> reel_borne(const QString &texte, double limite)
{
    const std::optional<double> v = nombres::lit_reel(texte);
    if (!v || !(std::fabs(*v) <= limite))
        return std::nullopt;
    return v;
}

} // namespace

tcomm_gps::~tcomm_gps()
{
    ferme_port_gps();
}

void tcomm_gps::ouvre_port_gps()
{
    altitude_precedente_ = QStringLiteral("0");
    // A list already there holds the points of a recording under way (the port went away
    // and is opened again): they are kept.
    if (tableau_points_gps_.empty())
        tableau_points_gps_.assign(places_points, enreg_point_gps{});
    phrase_.clear();
    u_cotyva::enregistrement_gps = false;
    port_ouvert_ = liaison_serie::ouvre_depuis_reglages(port_, cles_ini::section_gps, cles_ini::cles_gps,
                                                        QStringLiteral("GPS : "));
    if (!port_ouvert_) {
        voyant_.rouge();
        return;
    }
    const QStringView cle = u"GEODESIE";
    geodesie_ = geodesie_gps::chaine_geodesie(profil_ini::lit_chaine(
        u_cotyva::chemin_ini_programme, cles_ini::section_gps, cle, liaison_serie::defaut(cles_ini::cles_gps, cle),
        liaison_serie::taille_tampon));
}

void tcomm_gps::lit_port_gps()
{
    if (!port_ouvert_)
        return;
    // A hang-up closes the port only: the points collected stay for the save.
    if (const std::optional<QByteArray> octets = liaison_serie::releve_port(port_, voyant_, port_ouvert_))
        recoit(*octets);
    else
        phrase_.clear();
}

void tcomm_gps::reinitialise_gps()
{
    port_.purge();
    port_.leve_dtr();
    phrase_.clear();
}

void tcomm_gps::ferme_port_gps()
{
    tableau_points_gps_.clear();
    tableau_points_gps_.shrink_to_fit();
    if (port_ouvert_)
        port_.ferme();
    port_ouvert_ = false;
}

std::vector<enreg_point_gps> tcomm_gps::points_gps() const
{
    const auto n = std::size_t(std::clamp(nombre_points_gps, 0, int(tableau_points_gps_.size())));
    return {tableau_points_gps_.begin(), tableau_points_gps_.begin() + std::ptrdiff_t(n)};
}

void tcomm_gps::reprend_points(tcomm_gps &ancien)
{
    if (!ancien.tableau_points_gps_.empty()) {
        tableau_points_gps_ = std::move(ancien.tableau_points_gps_);
        ancien.tableau_points_gps_.clear();
    }
    nombre_points_gps = ancien.nombre_points_gps;
    point_gps_courant = ancien.point_gps_courant;
}

void tcomm_gps::recoit(QByteArrayView octets)
{
    for (const char c : octets) {
        // A '$' always starts a new sentence, and one longer than 99 characters is dropped;
        // a carriage return may still end a sentence of 99.
        if ((c != retour_chariot && (c == '$' || hors_alphabet(c) || phrase_.size() >= longueur_phrase_max))
            || phrase_.size() > longueur_phrase_max)
            phrase_.clear();
        if (hors_alphabet(c) && c != retour_chariot && c != saut_de_ligne) {
            phrase_.clear();
            voyant_.rouge();
            continue;
        }
        phrase_.append(c);
        if (c == retour_chariot && phrase_gga(phrase_)) {
            traite_phrase();
            phrase_.clear();
        }
    }
}

void tcomm_gps::traite_phrase()
{
    const std::optional<QByteArrayView> corps =
        sans_somme_controle(QByteArrayView(phrase_).chopped(1)); // without its carriage return
    std::optional<champs_gga> lus = corps ? champs_de(*corps) : std::nullopt;
    if (!lus) {
        voyant_.rouge();
        return;
    }
    if (lus->altitude.isEmpty())
        lus->altitude = altitude_precedente_;
    const std::optional<qint64> qualite =
        lus->qualite.isEmpty() ? std::nullopt : nombres::lit_entier(lus->qualite);
    const std::optional<double> altitude =
        reel_borne(lus->altitude, double(std::numeric_limits<std::int32_t>::max() / 2));
    const bool hdop_lisible =
        lus->hdop.isEmpty() || reel_borne(lus->hdop, double(std::numeric_limits<float>::max()));
    if ((!lus->qualite.isEmpty() && !qualite) || !altitude || !hdop_lisible) {
        voyant_.rouge();
        return;
    }

    champs_ = *lus;
    u_cotyva::altitude_gps = std::int32_t(nombres::arrondi(*altitude));
    if (qualite) {
        const std::optional<QPoint> position =
            *qualite < 1 ? std::nullopt
                         : geodesie_gps::convertit_position_gps(
                               {champs_.latitude, champs_.nord_sud, champs_.longitude,
                                champs_.est_ouest, champs_.altitude},
                               geodesie_);
        if (!position) {
            voyant_.rouge();
        } else {
            u_cotyva::x_gps = position->x();
            u_cotyva::y_gps = position->y();
            if (u_cotyva::enregistrement_gps)
                enregistre_point();
        }
    }
    altitude_precedente_ = champs_.altitude;
}

void tcomm_gps::enregistre_point()
{
    using namespace u_cotyva;
    if (mode_gps_seul && x_gps_precedent != 0.0 && y_gps_precedent != 0.0) {
        if (x_gps != x_gps_precedent || y_gps != y_gps_precedent) {
            t_fonctions_procedures sans_fenetre;
            const t_fonctions_procedures &outils = fonctions_procedures ? *fonctions_procedures : sans_fenetre;
            distance_gps += outils.distance_points(x_gps_precedent, x_gps, y_gps_precedent, y_gps);
        }
        const qint64 metres = nombres::arrondi(distance_gps);
        texte_distance_gps = QString::number(metres).rightJustified(5, u'0');
        lecture_odometre = feuille_chargee && !tableau_sections.empty()
                               ? QString::number(metres + nombres::arrondi(double(tableau_sections.front().pk_debut) * 1000.0))
                               : texte_distance_gps;
    }
    // No reading yet (no odometer link open): no point rather than one at a made-up distance.
    const std::optional<qint64> lecture = nombres::lit_entier(lecture_odometre);
    if (!lecture)
        return;
    const double r = double(*lecture);

    if (r > point_gps_courant.pk_metres) {
        // Full list: the newest point takes the last place.
        if (nombre_points_gps < nombre_points_max)
            ++nombre_points_gps;
    } else if (r < point_gps_courant.pk_metres) {
        while (nombre_points_gps > 1 && std::size_t(nombre_points_gps) <= tableau_points_gps_.size()
               && r < point_gps_courant.pk_metres) {
            --nombre_points_gps;
            point_gps_courant.pk_metres = tableau_points_gps_[std::size_t(nombre_points_gps - 1)].pk_metres;
        }
    }
    nombre_points_gps = std::min(nombre_points_gps, nombre_points_max);

    if (!champs_.hdop.isEmpty())
        point_gps_courant.hdop = float(*nombres::lit_reel(champs_.hdop));
    point_gps_courant.pk_metres = float(r);
    point_gps_courant.qualite = champs_.qualite.front().toLatin1();
    point_gps_courant.x = x_gps;
    point_gps_courant.y = y_gps;
    if (mode_gps_seul) {
        x_gps_precedent = x_gps;
        y_gps_precedent = y_gps;
    }
    if (nombre_points_gps > 0 && std::size_t(nombre_points_gps) <= tableau_points_gps_.size())
        tableau_points_gps_[std::size_t(nombre_points_gps - 1)] = point_gps_courant;
}
