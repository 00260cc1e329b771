#pragma once
// The re-survey window's model: which sheet a list item names, the trace it loads (a GPS
// file, or the stored sheet's own section ends), the view that fits the sheet, the marker's
// choice of a point under the mouse, and what a drop does to the points. The window keeps
// the state and draws; everything it decides goes through here.
//
// Points are 1-based in the window's words; here point k is at [k - 1].

#include "base/enreg_commentaire.h"
#include "base/enreg_point_gps.h"
#include "base/enreg_section.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// mode_reprise: the trace recorded with the sheet, or the sheet's own section ends.
enum class mode_reprise : std::int32_t { fichier_gps = 1, feuille_stockee = 2 };

inline const QString message_fichier_non_gps = QStringLiteral("Fichier non GPS !!!");
inline const QString message_feuille_inconnue = QStringLiteral("Feuille inconnue !!!");
// The stored sheet has too many rows for the point list (one point more than its rows).
QString message_feuille_trop_de_rangs(qsizetype rangs);

// The sheet a list item names: "<road>_<sheet>.gps" in the GPS file list, "<road>_<sheet>" in
// the sheet list, road 1 to 5 characters, sheet 2 digits. The road comes back as the bytes
// of the files, spelled as in fichvoie.dat (`voies`) when it is there ignoring case. nullopt
// for any other text: no path is ever built from it.
struct item_feuille
{
    QByteArray voie;
    QByteArray feuille;
};
std::optional<item_feuille> analyse_item(const QString &item, mode_reprise mode,
                                         const QList<QByteArray> &voies);
// The sheet list's item of a record: road, "_", sheet.
QString item_de_section(const enreg_section &section);

// Reads the trace at `chemin` into `points`, at most the point list's capacity. The message
// ("Fichier non GPS !!!") when it cannot be read or holds no point.
[[nodiscard]] std::optional<QString> lit_points_gps(const QString &chemin, std::vector<enreg_point_gps> &points);

// Reads sheet `item` of the year's sections.dat and commenta.dat into the tables (resized to
// a sheet's capacity), `nombre` := its rows. The message when the sheet is not in the files
// ("Feuille inconnue !!!") or cannot be read whole.
[[nodiscard]] std::optional<QString> lit_feuille_stockee(const QString &dossier_annee, const item_feuille &item,
                                                         std::vector<enreg_section> &sections,
                                                         std::vector<enreg_commentaire> &commentaires,
                                                         std::int32_t &nombre);

// The points of a stored sheet: each row's start, then the last row's end, HDOP 1.0, fix '2',
// odometer the PK in metres. The message when the rows are too many for the point list.
[[nodiscard]] std::optional<QString> points_de_feuille(std::span<const enreg_section> rangs,
                                                       std::vector<enreg_point_gps> &points);

// The pixel size of the view never goes below this.
inline constexpr double metres_par_pixel_mini = 0.7;
// The right click on the marker zooms to metres_par_pixel_mini while the scale is at least this.
inline constexpr double seuil_zoom_marqueur = 0.8;

struct vue_reprise
{
    double metres_par_pixel = 1.0;
    std::int32_t origine_x = 0; // world metres of the image's top-left pixel
    std::int32_t origine_y = 0;

    QPoint ecran(std::int32_t x, std::int32_t y) const;
    // A map-relative point (x = X - limite_x, y = limite_y - Y).
    QPoint ecran_carte(std::int32_t x, std::int32_t y, std::int32_t limite_x, std::int32_t limite_y) const;
    // World metres under pixel (px, py).
    QPoint monde(int px, int py) const;
};

// The view of a `largeur` x `hauteur` image that holds both ends of every row with a margin.
vue_reprise vue_feuille(std::span<const enreg_section> rangs, int largeur, int hauteur);
// The view zoomed on a point at the finest scale when the scale is at least
// seuil_zoom_marqueur; nullopt when the whole sheet is to be fitted again.
std::optional<vue_reprise> vue_zoom_point(const vue_reprise &vue, const enreg_point_gps &point, int largeur,
                                          int hauteur);

// Whether the roundabout tool is offered: a short trace whose ends nearly meet.
bool giratoire_propose(std::span<const enreg_point_gps> points);

// The point (from 0) the marker stands for with the mouse at pixel (px, py): the nearest on
// screen, among every point of a stored sheet but only the two ends of a GPS trace. Without
// the elastic, a point within 10 m of odometer of an end stands for that end. -1 without points.
int choix_marqueur(std::span<const enreg_point_gps> points, const vue_reprise &vue, mode_reprise mode,
                   bool elastique, int px, int py);
// The marker's hint for point `indice` (from 0) of `nombre`.
QString bulle_marqueur(int indice, int nombre);

// The Bezier curve through N control points, N results (the smoothing's).
using courbe_bezier = std::function<std::vector<QPoint>(std::span<const QPoint>)>;

// First point (from 0) of the elastic window of `taille` points around point `indice`,
// kept inside the list of `nombre` points.
int debut_fenetre_elastique(int nombre, int indice, int taille);

// Drops point `indice` at world (x, y): it becomes a fixed point (HDOP 1.0, fix '2') keeping
// its odometer value. With the elastic, the `maxi_points` points around it are laid on the
// Bezier curve of themselves (their first index comes back); without it, every inner point
// within 10 m of odometer of an end goes onto that end (-1 comes back).
int depose_point(std::vector<enreg_point_gps> &points, int indice, QPoint position, bool elastique,
                 int maxi_points, const courbe_bezier &bezier);

// The network digit (first character of code_etats) of every row := `reseau` + 1.
void change_reseau(std::span<enreg_section> rangs, int reseau);

// "Longueurs (GPS: 1 234 m Odomètre: 1 200 m)".
QString texte_longueurs(double longueur_gps, double longueur_odometre);
// The title panel: road and sheet of row 1.
QString titre_reprise(const enreg_section &premier);
