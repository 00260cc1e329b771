/*
 * Turns list items, files and mouse positions into sheets, points and views, with the state held
 * by the caller. An item is parsed into road and sheet, then the points come either from a GPS
 * file or from the ends of stored rows. One view serves both directions: world to pixel for
 * drawing and picking, pixel to world for placing. A marker move goes through choix_marqueur and
 * then depose_point, which share the same ten-metre odometer reach around the two ends. The
 * loaders return a message on failure and nullopt on success.
 */
#include "cartography/reprise_carto.h"

#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "base/limites_feuille.h"
#include "base/traces_gps.h"
#include "cartography/lissage_trace.h"
#include "core/U_fonpro.h"
#include "platform/chemins.h"
#include "platform/fichier_type.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Odometer distance from an end within which a point stands for that end.
constexpr double accroche_extremite = 10.0;
constexpr float hdop_point_fixe = 1.0f;
constexpr char qualite_point_fixe = '2';

// nearbyint follows the current rounding mode, by default halves to the even neighbour: 2.5 gives
// 2 and 3.5 gives 4. The value must fit 32 bits, as the cast does not check it.
std::int32_t arrondi(double v)
{
    return std::int32_t(std::nearbyint(v));
}

} // namespace

QString message_feuille_trop_de_rangs(qsizetype rangs)
{
    // The limit shown is one below the point capacity because n rows need n + 1 points.
    return QStringLiteral("Cette feuille a %1 sections : la reprise d'une feuille stockée est "
                          "limitée à %2 sections.")
        .arg(rangs)
        .arg(points_gps_max - 1);
}

std::optional<item_feuille> analyse_item(const QString &item, mode_reprise mode,
                                         const QList<QByteArray> &voies)
{
    // Only the GPS pattern ignores case, so ".GPS" passes too. The road part is greedy and may
    // itself hold an underscore: "A_1_02.gps" gives road "A_1" and sheet "02".
    static const QRegularExpression motif_gps(QStringLiteral("^(.{1,5})_(\\d\\d)\\.gps$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression motif_feuille(QStringLiteral("^(.{1,5})_(\\d\\d)$"));
    const QRegularExpressionMatch m
        = (mode == mode_reprise::fichier_gps ? motif_gps : motif_feuille).match(item);
    if (!m.hasMatch())
        return std::nullopt;
    const QString voie = m.captured(1);
    // A road that cannot be written in the files' character set is refused here, before any
    // comparison with the known roads.
    std::optional<QByteArray> octets = texte_windows::encode(voie);
    if (!octets)
        return std::nullopt;
    // The first known road equal ignoring case replaces the typed bytes, so later look-ups use the
    // stored spelling. With no match the encoded text of the item itself is kept.
    for (const QByteArray &code : voies)
        if (texte_windows::decode(code).compare(voie, Qt::CaseInsensitive) == 0) {
            octets = code;
            break;
        }
    return item_feuille{*octets, m.captured(2).toLatin1()};
}

QString item_de_section(const enreg_section &section)
{
    return section.voie.texte() + u'_' + section.feuille.texte();
}

std::optional<QString> lit_points_gps(const QString &chemin, std::vector<enreg_point_gps> &points)
{
    std::optional<QString> avertissement;
    // A true result means the read failed. Partial points are then dropped, and the reader's
    // warning is collected but not passed on.
    if (lit_trace_gps(chemin, points, &avertissement) || points.empty()) {
        points.clear();
        return message_fichier_non_gps;
    }
    // A trace that is too long is cut at the end and still counts as a success.
    if (points.size() > std::size_t(points_gps_max))
        points.resize(std::size_t(points_gps_max));
    return std::nullopt;
}

std::optional<QString> lit_feuille_stockee(const QString &dossier_annee, const item_feuille &item,
                                           std::vector<enreg_section> &sections,
                                           std::vector<enreg_commentaire> &commentaires, std::int32_t &nombre)
{
    // The count is zeroed and the tables refilled with blank records before anything can fail, so
    // an error leaves no row count from the sheet read before.
    nombre = 0;
    sections.assign(std::size_t(capacite_feuille), enreg_section{});
    commentaires.assign(std::size_t(capacite_feuille), enreg_commentaire{});
    fichier_type<enreg_section> fichier_s;
    fichier_type<enreg_commentaire> fichier_c;
    // A missing file holds no sheet; one that is there but cannot be opened says so.
    const QString chemin_s = chemins::resout(dossier_annee, nom_fichier_sections);
    if (QFileInfo::exists(chemin_s) && !fichier_s.ouvre(chemin_s))
        return message_ouverture_impossible(chemin_s);
    const QString chemin_c = chemins::resout(dossier_annee, nom_fichier_commentaires);
    if (QFileInfo::exists(chemin_c) && !fichier_c.ouvre(chemin_c))
        return message_ouverture_impossible(chemin_c);
    qsizetype n = 0;
    // A file that does not exist stays unopened and is still handed over here; the zero row count
    // then gives the unknown-sheet message.
    if (auto erreur = lit_feuille(fichier_s, fichier_c, 0, item.voie, item.feuille, sections, commentaires, n))
        return erreur;
    if (n == 0)
        return message_feuille_inconnue;
    nombre = std::int32_t(n);
    return std::nullopt;
}

std::optional<QString> points_de_feuille(std::span<const enreg_section> rangs, std::vector<enreg_point_gps> &points)
{
    points.clear();
    // The size is tested before any point is added, so both refusals leave the list empty.
    if (rangs.size() + 1 > std::size_t(points_gps_max))
        return message_feuille_trop_de_rangs(qsizetype(rangs.size()));
    if (rangs.empty())
        return message_feuille_inconnue;
    // Only the starts are taken, as each inner boundary is represented by the start of the row
    // after it. Three rows give four points. The PK goes from kilometres to metres: 1.250 becomes
    // 1250.
    for (const enreg_section &r : rangs)
        points.push_back({r.x_debut, r.y_debut, hdop_point_fixe, qualite_point_fixe, r.pk_debut * 1000.0f});
    const enreg_section &dernier = rangs.back();
    points.push_back({dernier.x_fin, dernier.y_fin, hdop_point_fixe, qualite_point_fixe, dernier.pk_fin * 1000.0f});
    return std::nullopt;
}

QPoint vue_reprise::ecran(std::int32_t x, std::int32_t y) const
{
    // World y grows northwards and pixel y downwards, hence the swapped subtraction. With origin
    // (1000, 5000) and 2 m per pixel, (1100, 4900) falls on pixel (50, 50). Going through double
    // keeps the differences from overflowing.
    return {arrondi((double(x) - origine_x) / metres_par_pixel), arrondi((double(origine_y) - y) / metres_par_pixel)};
}

QPoint vue_reprise::ecran_carte(std::int32_t x, std::int32_t y, std::int32_t limite_x, std::int32_t limite_y) const
{
    // Same result as ecran() once X = x + limite_x and Y = limite_y - y are put into its formula.
    return {arrondi((double(x) + limite_x - origine_x) / metres_par_pixel),
            arrondi((double(y) + origine_y - limite_y) / metres_par_pixel)};
}

QPoint vue_reprise::monde(int px, int py) const
{
    // Inverse of ecran() up to rounding; the offset is rounded before it is added to the
    // whole-metre origin.
    return {origine_x + arrondi(px * metres_par_pixel), origine_y - arrondi(py * metres_par_pixel)};
}

vue_reprise vue_feuille(std::span<const enreg_section> rangs, int largeur, int hauteur)
{
    // The starting bounds suppose coordinates between 0 and 9999999. Without rows they stay as
    // they are, and the view then spans that whole range.
    double x_min = 9999999, y_min = 9999999, x_max = 0, y_max = 0;
    for (const enreg_section &r : rangs)
        for (const auto &[x, y] : {std::pair{std::int32_t{r.x_debut}, std::int32_t{r.y_debut}},
                                   std::pair{std::int32_t{r.x_fin}, std::int32_t{r.y_fin}}}) {
            x_min = std::min(x_min, double(x));
            x_max = std::max(x_max, double(x));
            y_min = std::min(y_min, double(y));
            y_max = std::max(y_max, double(y));
        }
    const double w = std::max(largeur, 1), h = std::max(hauteur, 1);
    vue_reprise v;
    // The sheet fills at most 70 % of each side and the tighter side decides: 1400 m across 1000
    // pixels needs 2 m per pixel. The floor also covers a sheet whose ends all coincide, where
    // both quotients are 0.
    v.metres_par_pixel = std::max({std::abs(x_max - x_min) / (w * 0.7), std::abs(y_max - y_min) / (h * 0.7),
                                   metres_par_pixel_mini});
    v.origine_x = arrondi((x_min + x_max) / 2 - w / 2 * v.metres_par_pixel);
    // The origin is the top edge, so it lies half an image height north of the sheet's middle.
    v.origine_y = arrondi(h / 2 * v.metres_par_pixel + (y_min + y_max) / 2);
    return v;
}

std::optional<vue_reprise> vue_zoom_point(const vue_reprise &vue, const enreg_point_gps &point, int largeur,
                                          int hauteur)
{
    // The zoomed scale, 0.7, is below this 0.8 threshold, so a second request from the zoomed view
    // gives nullopt and the two views alternate.
    if (vue.metres_par_pixel < seuil_zoom_marqueur)
        return std::nullopt;
    vue_reprise v;
    v.metres_par_pixel = metres_par_pixel_mini;
    v.origine_x = arrondi(point.x - largeur / 2.0 * metres_par_pixel_mini);
    v.origine_y = arrondi(hauteur / 2.0 * metres_par_pixel_mini + point.y);
    return v;
}

bool giratoire_propose(std::span<const enreg_point_gps> points)
{
    if (points.size() < 2)
        return false;
    const enreg_point_gps &a = points.front(), &b = points.back();
    // Both lengths are in metres: less than 1000 along the odometer and less than 200 in a
    // straight line between the ends.
    return longueur_odometre(points) < 1000.0 && geometrie_grades::distance_points(a.x, b.x, a.y, b.y) < 200.0;
}

int choix_marqueur(std::span<const enreg_point_gps> points, const vue_reprise &vue, mode_reprise mode,
                   bool elastique, int px, int py)
{
    const int n = int(points.size());
    if (n == 0)
        return -1;
    const auto ecart = [&](int k) {
        const QPoint p = vue.ecran(points[std::size_t(k)].x, points[std::size_t(k)].y);
        // Distances are rounded to whole pixels, so equal distances are common and the tie rule
        // below matters.
        return arrondi(geometrie_grades::distance_points(p.x(), px, p.y(), py));
    };
    int choisi = -1;
    // Points 16000 pixels away or more are not picked, so -1 can come back even when there are
    // points.
    int meilleur = 16000;
    const auto essaie = [&](int k, bool egalite_gagne) {
        const int d = ecart(k);
        // Ties go to the first point unless egalite_gagne is set. The choisi test stops a point at
        // exactly the starting limit from winning a tie against nothing.
        if (d < meilleur || (egalite_gagne && d == meilleur && choisi >= 0)) {
            meilleur = d;
            choisi = k;
        }
    };
    if (mode == mode_reprise::feuille_stockee) {
        for (int k = 0; k < n; ++k)
            essaie(k, false);
    } else {
        essaie(0, false);
        // On a GPS trace whose two ends are equally near, the last point wins.
        essaie(n - 1, true);
    }
    if (choisi < 0)
        return -1;
    // With one or two points there is no inner point to attach to an end. The start is tested
    // first, so it wins when both ends are within reach.
    if (!elastique && n >= 3) {
        const double pk = points[std::size_t(choisi)].pk_metres;
        if (pk - points.front().pk_metres < accroche_extremite)
            return 0;
        if (points.back().pk_metres - pk < accroche_extremite)
            return n - 1;
    }
    return choisi;
}

QString bulle_marqueur(int indice, int nombre)
{
    if (indice == 0)
        return QStringLiteral("Début");
    if (indice == nombre - 1)
        return QStringLiteral("Fin");
    return QString::number(indice + 1);
}

int debut_fenetre_elastique(int nombre, int indice, int taille)
{
    // The size is capped first because std::clamp needs an upper bound not below 0. For 20 points
    // and a window of 7, index 1 starts at 0, index 10 at 7 and index 18 at 13.
    taille = std::min(taille, nombre);
    return std::clamp(indice - taille / 2, 0, nombre - taille);
}

int depose_point(std::vector<enreg_point_gps> &points, int indice, QPoint position, bool elastique,
                 int maxi_points, const courbe_bezier &bezier)
{
    const int n = int(points.size());
    // A bad index changes nothing and returns the same -1 as a drop without the elastic.
    if (indice < 0 || indice >= n)
        return -1;
    enreg_point_gps &p = points[std::size_t(indice)];
    p.hdop = hdop_point_fixe;
    p.qualite = qualite_point_fixe;
    p.x = position.x();
    p.y = position.y();
    if (elastique) {
        const int taille = std::min(n, maxi_points);
        const int debut = debut_fenetre_elastique(n, indice, taille);
        std::vector<QPoint> controle;
        // The control points are read after the dropped point has moved, so the curve takes its
        // new position into account.
        for (int k = debut; k < debut + taille; ++k)
            controle.emplace_back(std::int32_t{points[std::size_t(k)].x}, std::int32_t{points[std::size_t(k)].y});
        // Without a curve function the window is written back unchanged. Only coordinates are
        // copied back, leaving odometer values and fix quality alone.
        const std::vector<QPoint> lisses = bezier ? bezier(controle) : controle;
        for (int k = 0; k < taille && k < int(lisses.size()); ++k) {
            points[std::size_t(debut + k)].x = lisses[std::size_t(k)].x();
            points[std::size_t(debut + k)].y = lisses[std::size_t(k)].y();
        }
        return debut;
    }
    // The ends are copied after the drop, so moving an end carries its close neighbours along.
    // With the start at 0 m, points at 4 and 9 m land on it while one at 15 m stays.
    const enreg_point_gps premier = points.front(), dernier = points.back();
    for (int k = 1; k + 1 < n; ++k) {
        enreg_point_gps &q = points[std::size_t(k)];
        if (q.pk_metres - premier.pk_metres < accroche_extremite) {
            q.x = premier.x;
            q.y = premier.y;
        } else if (dernier.pk_metres - q.pk_metres < accroche_extremite) {
            q.x = dernier.x;
            q.y = dernier.y;
        }
    }
    return -1;
}

void change_reseau(std::span<enreg_section> rangs, int reseau)
{
    // Only the first character is replaced: reseau 0 writes '1'. Values from 0 to 8 keep it a
    // digit.
    for (enreg_section &r : rangs)
        r.code_etats.caracteres[0] = char('1' + reseau);
}

QString texte_longueurs(double longueur_gps, double longueur_odometre)
{
    return QStringLiteral("Longueurs (GPS: ") + nombres::texte_milliers_fixe(longueur_gps, 0) + QStringLiteral(" m")
           + QStringLiteral(" Odomètre: ") + nombres::texte_milliers_fixe(longueur_odometre, 0)
           + QStringLiteral(" m)");
}

QString titre_reprise(const enreg_section &premier)
{
    return QStringLiteral("Reprise cartographie:  Voie: ") + premier.voie.texte() + u'\n'
           + QStringLiteral(" Feuille: ") + premier.feuille.texte();
}
