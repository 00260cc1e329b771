#pragma once
// The web map page: every section of the open base, coloured as the last query coloured it,
// drawn over the online map service in the default browser, with the title and legend
// pictures and a road list that re-centres the map; and the numbered copy of the last page.
//
// The page is read only by a browser, so it is written in UTF-8 and says so. Every text of
// the base that goes into it (sheet labels, the base's title) is written as a JavaScript
// string literal inside the script and escaped in the HTML, so that a label cannot end the
// script or add markup; the map library's info window gets it as a text node.

#include "cartography/images_carte_web.h"
#include "core/dossier_base.h"
#include "core/listes_carte.h"
#include "base/palette_couleurs.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace carte_web {

// ---- settings (carvolan.ini, a section of the program's own) ------------------------------

inline constexpr QStringView section_reglages = u"CARTE WEB";
// Address of the map service's script host, "https://" and a host name.
inline constexpr QStringView cle_serveur = u"serveur";
// Address of the service's static host, where the centre marker's icon lies.
inline constexpr QStringView cle_icones = u"icones";
// The browser API key, written into the page's script address only.
inline constexpr QStringView cle_api = u"cle";

struct reglages_service
{
    QUrl serveur; // empty when absent or refused
    QUrl icones;  // empty: the map library's own marker
    QString cle;  // may be empty: the service then shows its own notice
};

// The host address of a setting: "https://host" (a port allowed, nothing after the host but
// "/"), or a bare host name taken as https. Anything else (another scheme, a path, a query,
// user information) gives an empty URL: the page never loads a script from a host reached
// in clear or from a local file.
QUrl adresse_https(const QString &valeur);

reglages_service lit_reglages_service(const QString &chemin_ini_programme);

// Shown instead of writing a page when the service's host is absent or refused.
QString message_serveur_absent(const QString &chemin_ini_programme);

// ---- points -------------------------------------------------------------------------------

struct point_wgs84
{
    double lat = 0.0;
    double lon = 0.0;
    bool operator==(const point_wgs84 &) const = default;
};

struct segment_wgs84
{
    point_wgs84 debut;
    point_wgs84 fin;
};

// The coordinate layer's name of a base's system: "LT2E" or "LT72".
QString nom_systeme_source(systeme_coordonnees systeme);

// World metres (X east, Y north) to WGS84 through the coordinate layer. nullopt when the
// layer cannot convert the point (no system set up at start, a point it refuses): a page
// never shows a point it could not place.
std::optional<point_wgs84> vers_wgs84(double X, double Y, const QString &systeme);

// The conversion of many points: every result in order, or, from the first world point the
// layer refused (metres), nothing more.
template <typename T>
struct conversions_wgs84
{
    std::vector<T> liste;
    std::optional<QPointF> refuse;
};

// Both ends of every section node, in list order (world X = limite_x + x, Y = limite_y - y).
conversions_wgs84<segment_wgs84> prepare_trace(std::span<const maillon_section> sections,
                                               std::int32_t limite_x, std::int32_t limite_y,
                                               const QString &systeme);

// One road of the page's list: the sheet's label and the start of its first section.
struct voie_carte
{
    QString libelle;
    double X = 0.0; // world metres
    double Y = 0.0;
    point_wgs84 position;
};

// One entry per sheet, in list order. The start comes from the section node of the sheet's
// first record; a sheet whose first record has no node is left out.
conversions_wgs84<voie_carte> liste_voies_carte(const t_liste_feuilles &feuilles,
                                                std::span<const maillon_section> sections,
                                                std::int32_t limite_x, std::int32_t limite_y,
                                                const QString &systeme);

// ---- runs ---------------------------------------------------------------------------------

// A polyline of the page: consecutive sections of one colour index whose ends touch.
struct parcours
{
    std::size_t numero = 0; // segments taken up to its end: unique and increasing
    std::vector<point_wgs84> points; // its first start, then every end
    QColor couleur;
    QString libelle; // the sheet holding its last section
};

// `segments` and `sections` run in parallel (one segment per node).
std::vector<parcours> parcours_classes(std::span<const segment_wgs84> segments,
                                       std::span<const maillon_section> sections,
                                       const t_liste_feuilles &feuilles, const palette &teintes);

// ---- texts --------------------------------------------------------------------------------

// "#" and six upper-case hexadecimal digits, red, green, blue.
QString couleur_html(const QColor &couleur);
// A JavaScript string literal between double quotes that holds `texte` as it stands and can
// stand anywhere in a script element (no "<", no line end, no quote left bare).
QString litteral_js(const QString &texte);
// Text escaped for HTML content and quoted attributes.
QString echappe_html(const QString &texte);
// A real as the page writes it: "." and up to 15 significant digits.
QString texte_reel_page(double valeur);

// Where a query's class colour comes from for legend line k of view kind `type`; kinds with
// no colour row (none, 6, 7, 8) take the palette's first colour.
QColor couleur_classe(const table_couleurs_epaisseurs &couleurs, const palette &teintes,
                      std::int32_t type, std::int32_t caracteristique, std::int32_t tache, int k);

struct contenu_page
{
    int numero = 1;                    // names the pictures titre<N>.png, legende<N>.png
    std::vector<parcours> traces; // one polyline each
    std::optional<point_wgs84> centre; // the first segment's start
    std::vector<voie_carte> voies;
    QString titre_base;                // the base's title and year, after "Gestion Voirie: "
    QUrl script;                       // the map library's full address, key and callback
    QUrl icone;                        // the centre marker's icon; empty: the library's own
};

// The map library's address for the settings: host + "/maps/api/js", v=quarterly, the key
// when there is one, callback=initialisation.
QUrl adresse_script(const reglages_service &reglages);
QUrl adresse_icone(const reglages_service &reglages);

// The whole page, UTF-8.
QByteArray texte_page(const contenu_page &page);

// ---- files --------------------------------------------------------------------------------

QString nom_page(int numero);    // "Script_Carvolan<N>.HTML"
QString nom_titre(int numero);   // "titre<N>.png"
QString nom_legende(int numero); // "legende<N>.png"

// The folder of the pages: the program folder's temp/, or, when the program folder cannot
// be written to, temp/ in the user's data folder `dossier_donnees_utilisateur`.
QString dossier_pages(const QString &repertoire_programme, const QString &dossier_donnees_utilisateur);

// Writes the two pictures and the page for number `numero` into `dossier` (created when
// missing), the page last, each through the whole-file writer. nullopt on success, otherwise
// the message naming the file that could not be written; a file already written stays, and
// no page of that number is left half-written.
[[nodiscard]] std::optional<QString> ecrit_page(const QString &dossier, int numero,
                                                const QByteArray &page, const QByteArray &titre_png,
                                                const QByteArray &legende_png);

// The copy of page `numero` and its pictures, read in `dossier_page` (where they were
// written), into dossier_copie + "/save_<M>" (made when missing), M the first number from
// `numero` on that names no existing entry, so that no earlier copy is overwritten. The copy
// is built complete in a hidden folder beside it and then renamed, so a failure leaves no
// save folder. On success the folder's path; otherwise the message (a missing file is said
// to be missing).
struct resultat_copie
{
    std::optional<QString> dossier;
    QString message;
};
resultat_copie sauve_page(const QString &dossier_page, const QString &dossier_copie, int numero);
// Removes what copies cut short left in `dossier_copie` (hidden folders); each copy does it first.
void efface_restes_pages(const QString &dossier_copie);

// "Sauvegarde WEB dans: " + the folder, "----------", and the page to open there.
QString message_sauvegarde(const QString &dossier_copie, int numero);
// The copy's name of the page: the one the message tells the user to open.
QString nom_page_copie(int numero);

// ---- the command --------------------------------------------------------------------------

struct demande_page
{
    std::span<const maillon_section> sections;
    const t_liste_feuilles *feuilles = nullptr;
    std::int32_t limite_x = 0;
    std::int32_t limite_y = 0;
    systeme_coordonnees systeme = systeme_coordonnees::lambert_2_etendu;
    QString titre_base;
    reglages_service reglages;
    QString chemin_ini; // carvolan.ini, named when its service host is missing
    legende_vue legende;
    QString dossier; // the folder of the pages
    std::optional<QString> conversion_manquee; // why the coordinate layer could not be set up
};

struct issue_page
{
    int numero = 0;          // the page number from now on
    std::optional<QString> page; // the page to open
    std::optional<QString> erreur; // the message to show instead
};

// The road list, the WGS84 ends, the runs, the page and its two pictures for page number
// `numero` + 1, written into the pages' folder. Without a section, without a service host,
// or with a point the coordinate layer cannot convert, nothing is written and the number
// stays.
issue_page fait_page(const demande_page &d, int numero);

// Instead of a page, when the point X, Y (world metres, in the base's `systeme`) could not be
// converted; `raison` is why the coordinate layer is missing, when it could not be set up.
QString message_point_non_converti(QPointF point, systeme_coordonnees systeme, const std::optional<QString> &raison);

// The page was written but no browser took it.
QString message_navigateur_absent(const QString &page);

inline const QString message_pas_de_donnees = QStringLiteral("Pas de données  pour Google Maps");

} // namespace carte_web
