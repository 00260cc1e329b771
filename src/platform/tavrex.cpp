/*
 * Turns each definitions file into a table of systems and each conversion into a PROJ pipeline
 * written as text. InitRegistre decodes and parses the file, has PROJ try every system, then
 * stores the table under its key. Conversion looks up both systems in the selected key and joins
 * three groups of steps: source to geodetic radians, change of datum, geodetic radians to
 * destination. The resulting PROJ object is cached in the single state returned by etat(), so a
 * repeated conversion skips the building. A key must have been set up by InitRegistre before
 * Conversion can succeed.
 */
#include "platform/tavrex.h"

#include "platform/fichier_entier.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"

#include <QStringList>

#include <proj.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <tuple>
#include <vector>

namespace tavrex {

using namespace Qt::Literals::StringLiterals;

namespace {

// The 1972 Belgian grid turns the cone by this angle (EPSG method 9803); PROJ's lcc has no
// parameter for it, so it goes into the central meridian instead (see meridien_belge()).
constexpr double rotation_belge_degres = 29.2985 / 3600.0;

struct ellipsoide
{
    QString parametres; // "+a=... +rf=..." or "+a=... +b=..."
    double e2 = 0.0;     // first eccentricity squared
};

// One entry of a key's table. A projected system carries the translation copied from its datum, so
// a conversion needs no second lookup.
struct systeme
{
    bool geographique = false;
    // Forward projection (geodetic radians to metres) including its ellipsoid; empty for a
    // datum.
    QString projection;
    ellipsoide ellipse;
    // Geocentric translation to the pivot datum, metres.
    double dx = 0.0, dy = 0.0, dz = 0.0;
};

using table_systemes = std::map<QString, systeme>;

// 17 significant digits let the double survive the trip through the pipeline text unchanged.
QString nombre_proj(double valeur)
{
    return QString::number(valeur, 'g', 17); // "." whatever the locale
}

// True for an empty text as well, so a caller that needs at least one digit must test for it.
bool chiffres(QStringView texte)
{
    for (QChar c : texte)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Packed sexagesimal DD.MMSSsss, without its degree sign.
std::optional<double> lit_sexagesimal(QStringView texte)
{
    // The sign is kept apart because whole degrees of zero would lose it: "-0.30" is -(0 + 30/60)
    // = -0.5.
    bool negatif = false;
    if (texte.startsWith(u'-') || texte.startsWith(u'+')) {
        negatif = texte.front() == u'-';
        texte = texte.mid(1);
    }
    const qsizetype point = texte.indexOf(u'.');
    const QStringView entier = point < 0 ? texte : texte.left(point);
    QString fraction = point < 0 ? QString() : texte.mid(point + 1).toString();
    // An empty fraction is accepted ("46" is 46 degrees), an empty whole part is not. A second
    // sign fails the digit test.
    if (entier.isEmpty() || !chiffres(entier) || !chiffres(fraction))
        return std::nullopt;
    while (fraction.size() < 4)
        fraction += u'0'; // "46.3" is 46°30'
    // Digits after the fourth are decimals of the second: the fraction "5356108" gives 53 minutes
    // and "56.108" seconds, so 45.5356108 becomes 45 + 53/60 + 56.108/3600 = 45.898919.
    QString texte_secondes = fraction.mid(2, 2);
    if (fraction.size() > 4)
        texte_secondes += u'.' + fraction.mid(4);

    const auto degres = nombres::lit_entier(entier);
    const auto minutes = nombres::lit_entier(QStringView(fraction).left(2));
    const auto secondes = nombres::lit_reel(texte_secondes);
    if (!degres || !minutes || !secondes || *minutes >= 60 || *secondes >= 60.0)
        return std::nullopt;
    const double valeur = double(*degres) + double(*minutes) / 60.0 + *secondes / 3600.0;
    return negatif ? -valeur : valeur;
}

// An angle in decimal degrees.
std::optional<double> lit_angle(QStringView texte)
{
    // The suffix alone chooses the notation, so the same digits mean different angles: "46.30"
    // with the degree sign is 46.5, without it 46.3.
    if (texte.endsWith(u'\u00B0'))
        return lit_sexagesimal(texte.chopped(1));
    if (texte.endsWith(u'g')) {
        const auto grades = nombres::lit_reel(texte.chopped(1));
        return grades ? std::optional<double>(*grades * 0.9) : std::nullopt;
    }
    return nombres::lit_reel(texte);
}

// Gives both the PROJ parameters and the squared eccentricity, which the Belgian meridian needs.
// The two axis texts are read for code -1 only.
std::optional<ellipsoide> lit_ellipsoide(QStringView code, QStringView texte_a,
                                         QStringView texte_b)
{
    const auto valeur = nombres::lit_entier(code);
    if (!valeur)
        return std::nullopt;
    double a = 0.0, rf = 0.0;
    switch (*valeur) {
    case -1: { // semi-axes given, metres
        const auto grand_axe = nombres::lit_reel(texte_a);
        const auto petit_axe = nombres::lit_reel(texte_b);
        // The axes must be positive and strictly decreasing: a sphere (a = b) is refused along
        // with swapped axes.
        if (!grand_axe || !petit_axe || !(*petit_axe > 0.0) || !(*grand_axe > *petit_axe))
            return std::nullopt;
        const double f = (*grand_axe - *petit_axe) / *grand_axe;
        return ellipsoide{u"+a=%1 +b=%2"_s.arg(nombre_proj(*grand_axe), nombre_proj(*petit_axe)),
                          f * (2.0 - f)};
    }
    case 4:  // International 1924 (Hayford 1909), under the two codes the files use
    case 26: a = 6378388.0; rf = 297.0; break;
    case 8:  a = 6378137.0; rf = 298.257222101; break; // GRS80
    case 12: a = 6378137.0; rf = 298.257223563; break; // WGS84
    default: return std::nullopt;
    }
    // e2 = f (2 - f), the same as 1 - b²/a². For rf = 297, f = 0.003367 and e2 = 0.0067227.
    const double f = 1.0 / rf;
    return ellipsoide{u"+a=%1 +rf=%2"_s.arg(nombre_proj(a), nombre_proj(rf)), f * (2.0 - f)};
}

// Cone constant n of a conformal conic (EPSG guidance note 7-2), parallels in radians.
double constante_cone(double phi1, double phi2, double e2)
{
    const double e = std::sqrt(e2);
    const auto m = [e2](double phi) {
        return std::cos(phi) / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    };
    const auto t = [e](double phi) {
        return std::tan(std::numbers::pi / 4.0 - phi / 2.0)
            / std::pow((1.0 - e * std::sin(phi)) / (1.0 + e * std::sin(phi)), e / 2.0);
    };
    // With equal parallels both logarithms below are zero and their quotient undefined; its limit
    // is the sine of the parallel.
    if (std::abs(phi1 - phi2) < 1e-10)
        return std::sin(phi1);
    return std::log(m(phi1) / m(phi2)) / std::log(t(phi1) / t(phi2));
}

// The Belgian variant computes E = x0 + r sin(theta - a) with theta = n (lon - lon0): the
// same as the plain cone about the meridian lon0 + a / n.
double meridien_belge(double lon0, double lat1, double lat2, double e2)
{
    // The parallels arrive in degrees and the cone constant wants radians. The rotation stays in
    // degrees like lon0: with n = 0.77 the meridian moves east by 0.0081385 / 0.77 = 0.01057
    // degree.
    const double n = constante_cone(lat1 * std::numbers::pi / 180.0, lat2 * std::numbers::pi / 180.0, e2);
    return lon0 + rotation_belge_degres / n;
}

// A system line split but not yet interpreted, kept between the two passes of lit_definitions().
// The field count has been checked against the type by then, which is what lets the projection
// functions index `champs` directly.
struct ligne_systeme
{
    QString nom;
    QStringList champs;
    qint64 type = 0;
};

// Type 4 or 32: parallels, central meridian, latitude of origin, x0, y0.
std::optional<QString> projection_conique(const ligne_systeme &ligne, const ellipsoide &ellipse)
{
    const auto lat1 = lit_angle(ligne.champs[6]);
    const auto lat2 = lit_angle(ligne.champs[7]);
    const auto lon0 = lit_angle(ligne.champs[8]);
    const auto lat0 = lit_angle(ligne.champs[9]);
    const auto x0 = nombres::lit_reel(ligne.champs[10]);
    const auto y0 = nombres::lit_reel(ligne.champs[11]);
    if (!lat1 || !lat2 || !lon0 || !lat0 || !x0 || !y0)
        return std::nullopt;
    // Only type 32 moves the meridian; apart from that both conics give the same PROJ definition.
    const double meridien =
        ligne.type == 32 ? meridien_belge(*lon0, *lat1, *lat2, ellipse.e2) : *lon0;
    return u"+proj=lcc +lat_1=%1 +lat_2=%2 +lat_0=%3 +lon_0=%4 +x_0=%5 +y_0=%6 %7"_s
        .arg(nombre_proj(*lat1), nombre_proj(*lat2), nombre_proj(*lat0), nombre_proj(meridien),
             nombre_proj(*x0), nombre_proj(*y0), ellipse.parametres);
}

// Type 1: unused field, zone, hemisphere.
std::optional<QString> projection_utm(const ligne_systeme &ligne, const ellipsoide &ellipse)
{
    const auto zone = nombres::lit_entier(ligne.champs[7]);
    const auto hemisphere = nombres::lit_entier(ligne.champs[8]);
    // The unused field must still read as a number, otherwise the line counts as damaged.
    if (!nombres::lit_reel(ligne.champs[6]) || !zone || *zone < 1 || *zone > 60 || !hemisphere)
        return std::nullopt;
    // Zone 31 with hemisphere 1 gives "+proj=utm +zone=31 +south" followed by the ellipsoid.
    return u"+proj=utm +zone=%1%2 %3"_s.arg(*zone).arg(*hemisphere == 0 ? u""_s : u" +south"_s,
                                                         ellipse.parametres);
}

// The systems of a definitions file, or nullopt when a line does not parse, a datum is
// missing or the file defines no system.
std::optional<table_systemes> lit_definitions(const QString &texte)
{
    // Lines are only collected here and resolved afterwards, so a projected system may stand
    // before its datum in the file.
    std::vector<ligne_systeme> lignes;
    QString pivot;
    QStringList noms;
    for (QString ligne : texte.split(u'\n')) {
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        if (ligne.trimmed().isEmpty())
            continue;
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal <= 0)
            return std::nullopt;
        const QString nom = ligne.left(egal).trimmed();
        const QString valeur = ligne.mid(egal + 1).trimmed();
        // Constants and systems share one set of names: a repeated name refuses the whole file
        // instead of letting one line replace another.
        if (nom.isEmpty() || noms.contains(nom))
            return std::nullopt;
        noms.append(nom);
        // The comma alone tells a system from a constant. Constants other than the pivot are
        // dropped without their value being read.
        if (!valeur.contains(u',')) {
            if (nom == u"Pivot")
                pivot = valeur;
            continue; // named constant
        }
        ligne_systeme s{nom, valeur.split(u','), 0};
        for (QString &champ : s.champs)
            champ = champ.trimmed();
        const auto type = nombres::lit_entier(s.champs.value(1));
        if (!type)
            return std::nullopt;
        s.type = *type;
        // Six common fields plus six for a conic, or plus three for a datum or UTM. An unknown
        // type expects -1, which no list size equals, so it is refused by the same test.
        const qsizetype attendus = (s.type == 4 || s.type == 32) ? 12
                                 : (s.type == 0 || s.type == 1) ? 9
                                                                 : -1;
        if (s.champs.size() != attendus)
            return std::nullopt;
        lignes.push_back(s);
    }

    table_systemes systemes;
    // First pass: datums alone, so that the second pass finds each of them in the table.
    for (const ligne_systeme &ligne : lignes) {
        if (ligne.type != 0)
            continue;
        const auto ellipse = lit_ellipsoide(ligne.champs[3], ligne.champs[4], ligne.champs[5]);
        const auto dx = nombres::lit_reel(ligne.champs[6]);
        const auto dy = nombres::lit_reel(ligne.champs[7]);
        const auto dz = nombres::lit_reel(ligne.champs[8]);
        if (!ellipse || !dx || !dy || !dz)
            return std::nullopt;
        systemes[ligne.nom] = systeme{true, QString(), *ellipse, *dx, *dy, *dz};
    }
    // Tested while the table holds datums only, so a projected system cannot be the pivot. The
    // name is just checked: the translations already lead to it. A file without a pivot is
    // accepted.
    if (!pivot.isEmpty() && !systemes.contains(pivot))
        return std::nullopt;

    for (const ligne_systeme &ligne : lignes) {
        if (ligne.type == 0)
            continue;
        const auto datum = systemes.find(ligne.champs[2]);
        const auto ellipse = lit_ellipsoide(ligne.champs[3], ligne.champs[4], ligne.champs[5]);
        // The table also receives projected systems during this loop, hence the test that the name
        // found really is a datum.
        if (datum == systemes.end() || !datum->second.geographique || !ellipse)
            return std::nullopt;
        const auto projection = ligne.type == 1 ? projection_utm(ligne, *ellipse)
                                                : projection_conique(ligne, *ellipse);
        if (!projection)
            return std::nullopt;
        const systeme &d = datum->second;
        // The ellipsoid comes from the system's own line and only the translation from the datum.
        systemes[ligne.nom] = systeme{false, *projection, *ellipse, d.dx, d.dy, d.dz};
    }
    if (systemes.empty())
        return std::nullopt;
    return systemes;
}

// Steps from a point of `s` (unit checked by the caller) to geodetic radians on its
// ellipsoid, and back.
QString etapes_vers_geodesique(const systeme &s, int ordre)
{
    QString etapes;
    // The swap comes first because the steps after it expect east or longitude first.
    if (ordre == ordre_nord_est)
        etapes += u" +step +proj=axisswap +order=2,1"_s;
    if (s.geographique)
        etapes += u" +step +proj=unitconvert +xy_in=deg +xy_out=rad"_s;
    else
        etapes += u" +step +inv "_s + s.projection;
    return etapes;
}

// Mirror of etapes_vers_geodesique(): the same steps undone in reverse order, so the swap comes
// last.
QString etapes_depuis_geodesique(const systeme &s, int ordre)
{
    QString etapes;
    if (s.geographique)
        etapes += u" +step +proj=unitconvert +xy_in=rad +xy_out=deg"_s;
    else
        etapes += u" +step "_s + s.projection;
    if (ordre == ordre_nord_est)
        etapes += u" +step +proj=axisswap +order=2,1"_s;
    return etapes;
}

QString etapes_changement_datum(const systeme &source, const systeme &destination)
{
    // Source to pivot adds the source translation, pivot to destination subtracts the other: 100 m
    // and 30 m along x leave a single shift of 70 m.
    const double dx = source.dx - destination.dx;
    const double dy = source.dy - destination.dy;
    const double dz = source.dz - destination.dz;
    const bool translation = dx != 0.0 || dy != 0.0 || dz != 0.0;
    // Same translation and same ellipsoid text: the geodetic coordinates carry over as they are,
    // without a detour through geocentric ones.
    if (!translation && source.ellipse.parametres == destination.ellipse.parametres)
        return QString();
    QString etapes = u" +step +proj=cart "_s + source.ellipse.parametres;
    if (translation)
        etapes += u" +step +proj=helmert +x=%1 +y=%2 +z=%3"_s.arg(nombre_proj(dx), nombre_proj(dy),
                                                                  nombre_proj(dz));
    etapes += u" +step +inv +proj=cart "_s + destination.ellipse.parametres;
    return etapes;
}

struct proj_detruit
{
    void operator()(PJ *p) const { proj_destroy(p); }
};
using pj_unique = std::unique_ptr<PJ, proj_detruit>;

// Everything the entry points share. `cle_courante` may name a key absent from `cles`, after a
// failed set-up for instance; Conversion then returns false.
struct etat_tavrex
{
    // Declared first, destroyed last: the PROJ objects below belong to it.
    struct contexte_detruit
    {
        void operator()(PJ_CONTEXT *c) const { proj_context_destroy(c); }
    };
    std::unique_ptr<PJ_CONTEXT, contexte_detruit> contexte;

    std::map<QString, table_systemes> cles; // keys set up by InitRegistre
    QString cle_courante;
    // One transformation per (source, destination, source order, destination order) of the
    // current key.
    std::map<std::tuple<QString, QString, int, int>, pj_unique> transformations;

    PJ_CONTEXT *contexte_proj()
    {
        // Created on first need. If creation fails the pointer stays null and the next call tries
        // again.
        if (!contexte) {
            contexte.reset(proj_context_create());
            if (contexte) {
                proj_log_level(contexte.get(), PJ_LOG_NONE); // failures are reported as values
                proj_context_set_enable_network(contexte.get(), 0);
            }
        }
        return contexte.get();
    }
};

etat_tavrex &etat()
{
    static etat_tavrex e;
    return e;
}

// Null when PROJ refuses the definition; callers must test it.
pj_unique cree(PJ_CONTEXT *contexte, const QString &definition)
{
    return pj_unique(proj_create(contexte, definition.toUtf8().constData()));
}

// A system has exactly one valid unit, so the cache of transformations need not include the unit
// in its key.
bool unite_convient(const systeme &s, int unite)
{
    return unite == (s.geographique ? unite_degres : unite_metres);
}

// The step builders treat every code other than ordre_nord_est as east first, so unknown codes
// have to be stopped here.
bool ordre_connu(int ordre)
{
    return ordre == ordre_est_nord || ordre == ordre_nord_est;
}

} // namespace

int SetCleRegistre(racine_registre)
{
    return 0;
}

int ChargeRegistre(const QString &cle)
{
    etat_tavrex &e = etat();
    // The cache is indexed by system names, which may mean something else under another key.
    // Selecting the same key again keeps it.
    if (cle != e.cle_courante) {
        e.transformations.clear();
        e.cle_courante = cle;
    }
    return e.cles.contains(cle) ? 0 : 1;
}

int InitRegistre(const QString &cle, const QString &chemin_definitions)
{
    etat_tavrex &e = etat();
    // Done before anything can fail: no old system or transformation outlives a failed set-up, and
    // the key is selected either way.
    e.transformations.clear();
    e.cles.erase(cle);
    e.cle_courante = cle;

    const std::optional<QByteArray> octets = lit_fichier_entier(chemin_definitions);
    if (!octets)
        return init_fichier_illisible;
    const auto systemes = lit_definitions(texte_windows::decode(*octets));
    if (!systemes)
        return init_fichier_endommage;

    PJ_CONTEXT *contexte = e.contexte_proj();
    if (!contexte)
        return init_proj_refuse;
    // Each system down to geocentric coordinates: PROJ checks every parameter here rather
    // than at the first conversion.
    for (const auto &[nom, s] : *systemes) {
        // The trial object is destroyed at once. East first is enough, since the axis swap carries
        // no parameter from the file.
        const QString definition = u"+proj=pipeline"_s + etapes_vers_geodesique(s, ordre_est_nord)
                                 + u" +step +proj=cart "_s + s.ellipse.parametres;
        if (!cree(contexte, definition))
            return init_proj_refuse;
    }
    // Stored only once PROJ has accepted every system, so a key never holds part of a file.
    e.cles[cle] = *systemes;
    return init_reussie;
}

bool Conversion(const point &source, const QString &systeme_source, int unite_source,
                int ordre_source, point &destination, const QString &systeme_destination,
                int unite_destination, int ordre_destination, int /*option_destination*/)
{
    etat_tavrex &e = etat();
    const auto cle = e.cles.find(e.cle_courante);
    if (cle == e.cles.end())
        return false;
    const auto s = cle->second.find(systeme_source);
    const auto d = cle->second.find(systeme_destination);
    if (s == cle->second.end() || d == cle->second.end() || !unite_convient(s->second, unite_source)
        || !unite_convient(d->second, unite_destination) || !ordre_connu(ordre_source)
        || !ordre_connu(ordre_destination))
        return false;

    // Inserts an empty entry when the combination is new. If PROJ then refuses the pipeline the
    // entry stays null, and the next call tries to build it again.
    auto &transformation =
        e.transformations[{systeme_source, systeme_destination, ordre_source, ordre_destination}];
    if (!transformation) {
        const QString definition = u"+proj=pipeline"_s
                                 + etapes_vers_geodesique(s->second, ordre_source)
                                 + etapes_changement_datum(s->second, d->second)
                                 + etapes_depuis_geodesique(d->second, ordre_destination);
        transformation = cree(e.contexte_proj(), definition);
        if (!transformation)
            return false;
    }

    // The object is reused and its error code persists, so a past failure would otherwise condemn
    // later points.
    proj_errno_reset(transformation.get());
    const PJ_COORD resultat =
        proj_trans(transformation.get(), PJ_FWD, proj_coord(source.x, source.y, 0.0, 0.0));
    if (proj_errno(transformation.get()) != 0 || !std::isfinite(resultat.xy.x)
        || !std::isfinite(resultat.xy.y))
        return false;
    // Written last, from a finished result, so `source` and `destination` may be the same object.
    destination = point{resultat.xy.x, resultat.xy.y};
    return true;
}

} // namespace tavrex
