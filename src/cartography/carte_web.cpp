/*
 * Turns a list of road sections into an HTML page that draws them as coloured polylines over
 * Google Maps, and later copies such a page to a numbered folder. fait_page drives the first job:
 * it checks the sections and the service address, converts the points to WGS84, joins touching
 * segments into runs, then has texte_page build the text and ecrit_page store it with two
 * pictures. sauve_page works from the files on disk alone, so both paths depend on the same
 * file-name functions. Failures come back as messages for the user, and a page number advances
 * only once its files are written.
 */
#include "cartography/carte_web.h"

#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "queries/legende.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"
#include "platform/tavrex.h"

#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace carte_web {

namespace {

// Part separator of the page's script.
constexpr char separateur_script[] = "/*  ************************************* */";

// Where the map starts before it is centred on the first section.
constexpr char centre_initial[] = "{lat:48.277528142,lng:-2.8816174342}";

// Both values go through texte_reel_page, so the object literal still parses when one is not
// finite. Latitude 48.5 and longitude -2.25 give {lat:48.5,lng:-2.25}.
QString texte_point(const point_wgs84 &p)
{
    return QStringLiteral("{lat:") + texte_reel_page(p.lat) + QStringLiteral(",lng:") + texte_reel_page(p.lon)
           + u'}';
}

// A button maker of the page: an element with a white background, 25 pixels high.
QString fabrique_bouton(const char *fonction, const char *id, const char *couleur, const char *texte,
                        const QString &titre, const char *action)
{
    // The label and the title arrive through litteral_js with their own quotes, which is why %4
    // and %5 stand bare. The function name, id, colour and action are inserted raw, so callers
    // must pass plain identifiers and colour names. The action is the name of a script function,
    // handed to the listener and not called here.
    return QStringLiteral("function %1(){var b=document.createElement(\"button\");b.id=\"%2\";"
                          "b.style.backgroundColor=\"white\";b.style.color=\"%3\";b.style.height=\"25px\";"
                          "b.style.fontSize=\"12px\";b.style.cursor=\"pointer\";b.textContent=%4;b.title=%5;"
                          "b.addEventListener(\"click\",%6);return b;}")
        .arg(QLatin1StringView(fonction), QLatin1StringView(id), QLatin1StringView(couleur),
             litteral_js(QString::fromUtf8(texte)), litteral_js(titre), QLatin1StringView(action));
}

// A label on one line: a line break or another control character shows as a blank, as the
// info window shows it.
QString sans_saut_de_ligne(QString texte)
{
    // Works on the by-value copy, so the caller's label keeps its line breaks. Replacement is one
    // for one: a carriage return and line feed pair becomes two blanks.
    for (QChar &c : texte)
        if (c.unicode() < 0x20)
            c = u' ';
    return texte;
}

} // namespace

// ---- settings -----------------------------------------------------------------------------

QUrl adresse_https(const QString &valeur)
{
    // Trimming first makes a value of blanks count as absent.
    const QString texte = valeur.trimmed();
    if (texte.isEmpty())
        return {};
    // Without a scheme, fromUserInput would settle on http and the host would then be refused
    // below, so https is put in front of a bare name. A value that already has a scheme is left as
    // written and judged by the test that follows.
    const QUrl url = QUrl::fromUserInput(texte.contains(u"://") ? texte : QStringLiteral("https://") + texte);
    // fromUserInput would take "http://" and "file://" as they stand: only https passes.
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment() || (url.path() != u"" && url.path() != u"/"))
        return {};
    QUrl hote;
    hote.setScheme(QStringLiteral("https"));
    hote.setHost(url.host());
    hote.setPort(url.port());
    return hote;
}

reglages_service lit_reglages_service(const QString &chemin_ini_programme)
{
    const fichier_ini ini(chemin_ini_programme, fichier_ini::liens::suivis);
    reglages_service r;
    // Both addresses pass through adresse_https, so absent and refused settings look alike
    // afterwards and later code needs only isEmpty(). The key is trimmed but not checked.
    r.serveur = adresse_https(ini.lit(section_reglages, cle_serveur, {}, fichier_ini::valeur_entiere));
    r.icones = adresse_https(ini.lit(section_reglages, cle_icones, {}, fichier_ini::valeur_entiere));
    r.cle = ini.lit(section_reglages, cle_api, {}, fichier_ini::valeur_entiere).trimmed();
    return r;
}

QString message_serveur_absent(const QString &chemin_ini_programme)
{
    // The three values are substituted in a single arg call, so a percent sign in the path is not
    // taken for a placeholder.
    return QStringLiteral("Adresse du service de cartes absente ou refusée dans %1, section [%2], clé %3 :\n"
                          "seule une adresse https est acceptée (par exemple https://serveur.exemple).")
        .arg(QDir::toNativeSeparators(chemin_ini_programme), section_reglages.toString(), cle_serveur.toString());
}

// ---- points -------------------------------------------------------------------------------

QString nom_systeme_source(systeme_coordonnees systeme)
{
    // Any system other than Lambert 72 is named as LT2E, so a new value of the enumeration would
    // silently be converted as Lambert II unless it is added here.
    return systeme == systeme_coordonnees::lambert_72 ? QStringLiteral("LT72") : QStringLiteral("LT2E");
}

std::optional<point_wgs84> vers_wgs84(double X, double Y, const QString &systeme)
{
    // The source point is given east first, but the result is asked for north first. That is why
    // resultat.x is the latitude and resultat.y the longitude below; changing one of the order
    // arguments means changing the matching pair.
    tavrex::point resultat;
    if (!tavrex::Conversion({X, Y}, systeme, tavrex::unite_metres, tavrex::ordre_est_nord, resultat,
                            QStringLiteral("WGS84"), tavrex::unite_degres, tavrex::ordre_nord_est, 2))
        return std::nullopt;
    return point_wgs84{resultat.x, resultat.y};
}

conversions_wgs84<segment_wgs84> prepare_trace(std::span<const maillon_section> sections, std::int32_t limite_x,
                                               std::int32_t limite_y, const QString &systeme)
{
    conversions_wgs84<segment_wgs84> segments;
    segments.liste.reserve(sections.size());
    // World metres wrap on 32 bits as the map-relative ones were made (difference_enveloppee).
    const auto X = [limite_x](std::int32_t x) { return double(difference_enveloppee(limite_x, -x)); };
    // Map y grows downwards while world Y grows northwards, hence a subtraction here and an
    // addition for X, written as the difference with -x. With limits 200000 and 2400000, the map
    // point (350, 120) becomes X = 200350, Y = 2399880.
    const auto Y = [limite_y](std::int32_t y) { return double(difference_enveloppee(limite_y, y)); };
    const auto converti = [&](std::int32_t x, std::int32_t y) {
        // The refused point is kept in world metres, not map coordinates, because the user's
        // message shows it in the base's own system.
        const std::optional<point_wgs84> p = vers_wgs84(X(x), Y(y), systeme);
        if (!p)
            segments.refuse = QPointF(X(x), Y(y));
        return p;
    };
    for (const maillon_section &s : sections) {
        const std::optional<point_wgs84> debut = converti(s.x1, s.y1);
        // The second end is not tried once the first has failed; otherwise its own refusal could
        // replace the point already recorded.
        const std::optional<point_wgs84> fin = debut ? converti(s.x2, s.y2) : std::nullopt;
        // Stops at the first refusal, leaving a list shorter than the sections. Callers must test
        // refuse before relying on the list being complete.
        if (!fin)
            break;
        // No section is skipped, so segment i belongs to section i. parcours_classes depends on
        // that pairing.
        segments.liste.push_back({*debut, *fin});
    }
    return segments;
}

conversions_wgs84<voie_carte> liste_voies_carte(const t_liste_feuilles &feuilles,
                                                std::span<const maillon_section> sections,
                                                std::int32_t limite_x, std::int32_t limite_y,
                                                const QString &systeme)
{
    conversions_wgs84<voie_carte> voies;
    voies.liste.reserve(feuilles.noeuds.size());
    for (const maillon_feuille &f : feuilles.noeuds) {
        // The sheet's first record number serves directly as an index into the sections. Sheets
        // outside the range are passed over, so a position in the result is not a sheet number;
        // the page's road list uses the position in the result.
        const std::int32_t n = f.premier_enregistrement;
        if (n < 0 || std::size_t(n) >= sections.size())
            continue;
        const maillon_section &s = sections[std::size_t(n)];
        voie_carte v;
        v.libelle = f.libelle;
        v.X = double(difference_enveloppee(limite_x, -s.x1));
        v.Y = double(difference_enveloppee(limite_y, s.y1));
        const std::optional<point_wgs84> position = vers_wgs84(v.X, v.Y, systeme);
        // Unlike a sheet without a node, a refused point ends the whole list, and fait_page then
        // makes no page.
        if (!position) {
            voies.refuse = QPointF(v.X, v.Y);
            break;
        }
        v.position = *position;
        voies.liste.push_back(std::move(v));
    }
    return voies;
}

// ---- runs ---------------------------------------------------------------------------------

std::vector<parcours> parcours_classes(std::span<const segment_wgs84> segments,
                                       std::span<const maillon_section> sections,
                                       const t_liste_feuilles &feuilles, const palette &teintes)
{
    std::vector<parcours> resultat;
    // The shorter length bounds the loop, so a trace cut short by a refused point cannot lead to
    // reading past either list.
    const std::size_t n = std::min(segments.size(), sections.size());
    // The sheet of a section: the last sheet whose first record is not after it.
    const auto libelle = [&feuilles](std::int32_t index) {
        // The binary search needs the sheets sorted by first record. With sheets starting at 0, 40
        // and 90, index 57 stops at 90 and the sheet before it, 40, is taken; index 40 also gives
        // 40. An index before the first sheet, or an empty list, gives an empty label.
        const auto &f = feuilles.noeuds;
        const auto apres = std::upper_bound(f.begin(), f.end(), index, [](std::int32_t i, const maillon_feuille &m) {
            return i < m.premier_enregistrement;
        });
        return apres == f.begin() ? QString() : std::prev(apres)->libelle;
    };
    for (std::size_t i = 0; i < n;) {
        parcours p;
        const std::uint8_t indice = sections[i].indice_couleur;
        // An index outside the palette is drawn in the first colour. Runs are still split on the
        // raw index, so two different invalid indices give two runs of the same colour.
        p.couleur = index_palette_valide(indice) ? teintes[indice] : teintes[0];
        p.points.push_back(segments[i].debut);
        p.points.push_back(segments[i].fin);
        std::size_t j = i + 1;
        // Ends must be exactly equal, with no tolerance, for a run to go on. Only the new end is
        // added, since the start is already the last point. Three touching segments of indices 3,
        // 3, 5 give a run of three points and a run of two.
        while (j < n && sections[j].indice_couleur == indice && segments[j].debut == segments[j - 1].fin) {
            p.points.push_back(segments[j].fin);
            ++j;
        }
        // j is at least i + 1, so the loop always advances and each run gets a larger number than
        // the one before: 2 then 3 in the example of indices 3, 3, 5. texte_page builds script
        // variable names from it.
        p.numero = j;
        p.libelle = libelle(sections[j - 1].index_enregistrement);
        resultat.push_back(std::move(p));
        i = j;
    }
    return resultat;
}

// ---- texts --------------------------------------------------------------------------------

QString couleur_html(const QColor &couleur)
{
    // Each component is padded to two digits, without which small values would shorten the code:
    // red 0, green 128, blue 255 gives #0080FF. The "#" is unaffected by toUpper.
    return QStringLiteral("#%1%2%3")
        .arg(couleur.red(), 2, 16, QChar(u'0'))
        .arg(couleur.green(), 2, 16, QChar(u'0'))
        .arg(couleur.blue(), 2, 16, QChar(u'0'))
        .toUpper();
}

QString litteral_js(const QString &texte)
{
    QString r;
    r.reserve(texte.size() + 2);
    r += u'"';
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\')
            r += u'\\', r += c;
        else if (u < 0x20 || u == u'<' || u == u'>' || u == u'&' || u == u'\'' || u == 0x2028 || u == 0x2029
                 || u == 0x7f)
            r += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QChar(u'0'));
        else
            r += c;
    }
    r += u'"';
    return r;
}

QString echappe_html(const QString &texte)
{
    // toHtmlEscaped leaves the apostrophe alone, so it is replaced separately. This must come
    // second: done first, the ampersand of the added entity would itself be escaped.
    return texte.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

// QString::number ignores the user's locale, so the decimal mark is a point even on a French
// system, where a comma would split one coordinate into two script tokens. Very small values may
// come out with an exponent, which JavaScript also reads.
QString texte_reel_page(double valeur)
{
    // A number the script can read even when a conversion failed.
    return std::isfinite(valeur) ? QString::number(valeur, 'g', 15) : QStringLiteral("0");
}

QColor couleur_classe(const table_couleurs_epaisseurs &couleurs, const palette &teintes, std::int32_t type,
                      std::int32_t caracteristique, std::int32_t tache, int k)
{
    // Estimation goes to the legend's colour lookup without the row test; the other kinds must
    // first have an edited colour row for this characteristic and task.
    if (type != type_vue::estimation && !ligne_couleurs_editee(type, caracteristique, tache))
        return teintes[0];
    return couleur_ligne_legende(couleurs, teintes, type, caracteristique, tache, k);
}

QUrl adresse_script(const reglages_service &reglages)
{
    // An empty result is how fait_page learns that no page can be made, so it must be kept apart
    // from a URL that merely lacks a key.
    if (reglages.serveur.isEmpty())
        return {};
    QUrl url = reglages.serveur;
    url.setPath(QStringLiteral("/maps/api/js"));
    QUrlQuery requete;
    requete.addQueryItem(QStringLiteral("v"), QStringLiteral("quarterly"));
    // addQueryItem expects text already percent-encoded. Encoding the key first keeps a character
    // such as "&" inside its value, as %26, where it would otherwise start another parameter.
    if (!reglages.cle.isEmpty())
        requete.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(reglages.cle)));
    // The callback must be the name of the script function that texte_page writes; the library
    // calls it once loaded, and without it the map is not built.
    requete.addQueryItem(QStringLiteral("callback"), QStringLiteral("initialisation"));
    url.setQuery(requete);
    return url;
}

QUrl adresse_icone(const reglages_service &reglages)
{
    // An empty URL makes texte_page leave the icon option out of the marker.
    if (reglages.icones.isEmpty())
        return {};
    QUrl url = reglages.icones;
    url.setPath(QStringLiteral("/mapfiles/kml/shapes/open-diamond.png"));
    return url;
}

QByteArray texte_page(const contenu_page &page)
{
    // The inline script runs before the body's div elements exist, so at top level it only
    // declares variables and functions. Everything that looks up an element waits for
    // initialisation or a user action. The text is gathered as a list of lines and joined at the
    // end.
    QStringList l;
    l << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>")
      << QStringLiteral("<meta charset=\"utf-8\">") << QStringLiteral("<style>")
      << QStringLiteral("html,body{Height:100%;width:100%;overflow:hidden;margin:0;padding:0}")
      << QStringLiteral("#ma_carte{width:100%;height:100%}")
      << QStringLiteral("h1{font-family:Arial;font-size:12px;font-style:italic;font-weight:bold;color:#267AA8;"
                        "text-align:center}")
      << QStringLiteral("#titre{margin-left:5px;margin-top:5px}")
      << QStringLiteral("#legende{margin-left:5px;margin-top:5px}")
      << QStringLiteral("#version{background:yellow;margin-right:5px}")
      << QStringLiteral("#Libelle_MO{font-size:16px;background:green;margin-left:5px;margin-top:5px;color:white}")
      << QStringLiteral("#liste_evenements{margin:5px}") << QStringLiteral("</style>") << QStringLiteral("</HEAD>")
      << QStringLiteral("<BODY>") << QStringLiteral("<script type=\"text/javascript\">");
    const QString separateur = QString::fromLatin1(separateur_script);

    // btn_couches starts false to agree with the mapTypeControl:false that initialisation sets;
    // otherwise the first click on the Couches button would change nothing.
    l << QStringLiteral("var btn_couches=false;") << QStringLiteral("var Marqueurs=[];") << separateur;

    // imprime removes the centre marker and hides the controls by id around window.print, then
    // shows them again. Its ids must match those given to the buttons and to the elements in the
    // body; one that is not found is passed over and would appear on paper.
    l << QStringLiteral("function efface_marqueurs(){for(var i=0;i<Marqueurs.length;i++){Marqueurs[i].setMap(null);}"
                        "Marqueurs=[];}")
      << QStringLiteral("function imprime(){efface_marqueurs();"
                        "var ids=[\"liste_evenements\",\"PRINT\",\"F11\",\"COUCHES\",\"Rafraichir\",\"version\"];"
                        "ids.forEach(function(id){var e=document.getElementById(id);if(e){e.style.visibility=\"hidden\";}});"
                        "window.print();"
                        "ids.forEach(function(id){var e=document.getElementById(id);if(e){e.style.visibility=\"visible\";}});}")
      << QStringLiteral("function F11(){if(document.fullscreenElement){document.exitFullscreen();}"
                        "else{document.documentElement.requestFullscreen();}}")
      << QStringLiteral("function Couches(){btn_couches=!btn_couches;"
                        "carte_interactive.setOptions({mapTypeControl:btn_couches});}")
      << QStringLiteral("function Rafraichir(){location.reload();}") << separateur;

    // The last argument of each call names a function declared just above, and the first is a
    // maker name repeated in the list inside initialisation. The spacer between buttons is a plain
    // div, so it is written out by hand.
    l << fabrique_bouton("creer_bouton_printer", "PRINT", "black", "Imprimer...", QStringLiteral("Imprimer la page"),
                         "imprime")
      << fabrique_bouton("creer_bouton_F11", "F11", "blue", "F11", QStringLiteral("Plein écran"), "F11")
      << fabrique_bouton("creer_bouton_couches", "COUCHES", "black", "Couches", QStringLiteral("Boutons Couches"),
                         "Couches")
      << QStringLiteral("function creer_bouton_nul(){var b=document.createElement(\"div\");b.style.width=\"30px\";"
                        "b.style.height=\"25px\";b.style.cursor=\"grab\";b.setAttribute(\"aria-disabled\",\"true\");"
                        "return b;}")
      << fabrique_bouton("creer_bouton_rafraichir", "Rafraichir", "green", "Rafraichir",
                         QStringLiteral("Rafraichit la page"), "Rafraichir")
      << separateur;

    // carte_interactive and infoWindow are assigned without a declaration, which makes them
    // globals that the other script functions use. Declaring them inside this function, or putting
    // the script in strict mode, would break those functions.
    l << QStringLiteral("function initialisation(){")
      << QStringLiteral("carte_interactive=new google.maps.Map(document.getElementById(\"ma_carte\"),{zoom:15,"
                        "mapTypeId:\"satellite\",mapTypeControlOptions:{position:google.maps.ControlPosition.TOP_RIGHT},"
                        "zoomControl:true,zoomControlOptions:{position:google.maps.ControlPosition.RIGHT_CENTER},"
                        "streetViewControl:true,streetViewControlOptions:{position:google.maps.ControlPosition.RIGHT_CENTER},"
                        "center:%1});")
             .arg(QLatin1StringView(centre_initial))
      << QStringLiteral("carte_interactive.setOptions({fullscreenControl:false,mapTypeControl:false});")
      << QStringLiteral("[creer_bouton_printer,creer_bouton_F11,creer_bouton_couches,creer_bouton_nul,"
                        "creer_bouton_rafraichir].forEach(function(f){var d=document.createElement(\"div\");"
                        "d.appendChild(f());carte_interactive.controls[google.maps.ControlPosition.TOP_CENTER].push(d);});")
      << QStringLiteral("infoWindow=new google.maps.InfoWindow();");
    // With no centre the map stays at centre_initial.
    if (page.centre)
        l << QStringLiteral("carte_interactive.setCenter(") + texte_point(*page.centre) + QStringLiteral(");");
    for (const parcours &p : page.traces) {
        QStringList points;
        points.reserve(qsizetype(p.points.size()));
        for (const point_wgs84 &q : p.points)
            points << texte_point(q);
        // The number ends two const names declared in one function body, Route2 and Suite_Route2
        // for instance. A repeated number would be a syntax error, and the whole script element
        // would fail to run.
        const QString k = QString::number(p.numero);
        l << QStringLiteral("const Route") + k + u'=' + u'[' + points.join(u',') + QStringLiteral("];");
        // The name, colour and label are filled in by one arg call, so a label containing "%1"
        // stays as it is; chained calls would rewrite it.
        l << QStringLiteral("const Suite_Route%1=new google.maps.Polyline({path:Route%1,geodesic:true,"
                            "strokeColor:\"%2\",strokeOpacity:1.0,strokeWeight:6});"
                            "Suite_Route%1.addListener('mouseover',function(e){"
                            "infoWindow.setContent(document.createTextNode(%3));infoWindow.setPosition(e.latLng);"
                            "infoWindow.open(carte_interactive);});Suite_Route%1.setMap(carte_interactive);")
                 .arg(k, couleur_html(p.couleur), litteral_js(p.libelle));
    }
    // The picture sources are bare file names, which the browser looks up beside the page. The
    // three files must therefore stay in one folder, and the pictures must keep their names when
    // the page is copied.
    l << QStringLiteral("var version=document.getElementById(\"version\");version.textContent=\"V:\"+google.maps.version;"
                        "carte_interactive.controls[google.maps.ControlPosition.TOP_RIGHT].push(version);")
      << QStringLiteral("var libelle_mo=document.createElement(\"div\");libelle_mo.id=\"Libelle_MO\";"
                        "libelle_mo.textContent=%1;"
                        "carte_interactive.controls[google.maps.ControlPosition.TOP_LEFT].push(libelle_mo);")
             .arg(litteral_js(QStringLiteral("Gestion Voirie: ") + page.titre_base))
      << QStringLiteral("var image_titre=document.createElement(\"img\");image_titre.src=%1;"
                        "document.getElementById(\"titre\").appendChild(image_titre);")
             .arg(litteral_js(nom_titre(page.numero)))
      << QStringLiteral("var image_legende=document.createElement(\"img\");image_legende.src=%1;"
                        "document.getElementById(\"legende\").appendChild(image_legende);")
             .arg(litteral_js(nom_legende(page.numero)))
      << QStringLiteral("[\"titre\",\"legende\",\"liste_evenements\"].forEach(function(id){"
                        "carte_interactive.controls[google.maps.ControlPosition.LEFT_TOP].push(document.getElementById(id));});")
      << QStringLiteral("document.getElementById(\"item_evenements\").addEventListener(\"change\",function(){"
                        "replace_top(this.value);});")
      << QStringLiteral("carte_interactive.addListener(\"center_changed\",marqueur_centre);")
      << QStringLiteral("}") << separateur;

    l << QStringLiteral("function replace_top(valeur){switch(valeur){");
    // The select's value is a string, hence the quoted cases. Their numbers are positions in
    // page.voies and must match the option values written further down. Each break has no
    // semicolon and relies on the line end added by the final join. la and ln use var so that they
    // are still visible after the switch.
    for (std::size_t i = 0; i < page.voies.size(); ++i)
        l << QStringLiteral("case '%1':var la=%2;var ln=%3;break")
                 .arg(QString::number(i), texte_reel_page(page.voies[i].position.lat),
                      texte_reel_page(page.voies[i].position.lon));
    l << QStringLiteral("}var latlng=new google.maps.LatLng(la,ln);carte_interactive.setCenter(latlng)}")
      << separateur;

    // The fragment starts with a comma because it is added after the marker's last option; an
    // empty string leaves the options well formed.
    const QString icone = page.icone.isEmpty()
                              ? QString()
                              : QStringLiteral(",icon:{url:%1,scaledSize:new google.maps.Size(20,20)}")
                                    .arg(litteral_js(page.icone.toString(QUrl::FullyEncoded)));
    // Earlier markers are erased before one is added, so a single marker follows the centre as the
    // map moves.
    l << QStringLiteral("function marqueur_centre(){efface_marqueurs();"
                        "Marqueurs.push(new google.maps.Marker({position:carte_interactive.getCenter(),"
                        "map:carte_interactive%1}));}")
             .arg(icone)
      << QStringLiteral("</script>");
    // defer makes the library run after the document is parsed, so the elements below exist when
    // it calls initialisation. The address is HTML-escaped because its parameters are joined by
    // ampersands; the browser decodes them when reading the attribute.
    if (!page.script.isEmpty())
        l << QStringLiteral("<script src=\"%1\" defer></script>")
                 .arg(echappe_html(page.script.toString(QUrl::FullyEncoded)));

    l << QStringLiteral("<div id=\"ma_carte\"></div>") << QStringLiteral("<div id=\"legende\"></div>")
      << QStringLiteral("<div id=\"titre\"></div>") << QStringLiteral("<div id=\"version\"></div>")
      << QStringLiteral("<div id=\"liste_evenements\" class=\"map-control\">")
      << QStringLiteral("<select id=\"item_evenements\" class=\"selector-control\">");
    // Uses the same index as the cases of replace_top: choosing the second road sends "1" and
    // centres on page.voies[1].
    for (std::size_t i = 0; i < page.voies.size(); ++i)
        l << QStringLiteral("<option value=%1>%2</option>")
                 .arg(QString::number(i), echappe_html(sans_saut_de_ligne(page.voies[i].libelle)));
    l << QStringLiteral("</select>") << QStringLiteral("</div>") << QStringLiteral("</body>")
      << QStringLiteral("</html>");
    // The bytes must be UTF-8 to agree with the charset declared in the head.
    return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// ---- files --------------------------------------------------------------------------------

QString nom_page(int numero)
{
    return QStringLiteral("Script_Carvolan%1.HTML").arg(numero);
}

QString nom_titre(int numero)
{
    return QStringLiteral("titre%1.png").arg(numero);
}

QString nom_legende(int numero)
{
    return QStringLiteral("legende%1.png").arg(numero);
}

// Shared by sauve_page and message_sauvegarde, so the name shown to the user is the name of the
// file written.
QString nom_page_copie(int numero)
{
    return QStringLiteral("Script_CARVOLAN%1.html").arg(numero);
}

QString dossier_pages(const QString &repertoire_programme, const QString &dossier_donnees_utilisateur)
{
    const QFileInfo programme(repertoire_programme);
    const QString temp = QDir(repertoire_programme).filePath(QStringLiteral("temp"));
    const QFileInfo dossier_temp(temp);
    // An existing temp is judged by its own rights, a missing one by those of the program folder
    // in which it would be made. A plain file named temp fails isDir and sends the pages to the
    // user's folder. Nothing is created here; ecrit_page makes the folder.
    const bool inscriptible = dossier_temp.exists() ? dossier_temp.isDir() && dossier_temp.isWritable()
                                                    : programme.isDir() && programme.isWritable();
    if (inscriptible)
        return temp;
    return QDir(dossier_donnees_utilisateur).filePath(QStringLiteral("temp"));
}

std::optional<QString> ecrit_page(const QString &dossier, int numero, const QByteArray &page,
                                  const QByteArray &titre_png, const QByteArray &legende_png)
{
    // mkpath also succeeds when the folder is already there, so rewriting a page takes the same
    // path as the first write.
    if (!QDir().mkpath(dossier))
        return message_creation_impossible(QDir(dossier).filePath(nom_page(numero)));
    const QDir d(dossier);
    // The array order is the write order. With the page last, a failure on a picture returns
    // before the page that refers to it is written. Pointers avoid copying the contents.
    const std::pair<QString, const QByteArray *> fichiers[] = {
        {nom_titre(numero), &titre_png}, {nom_legende(numero), &legende_png}, {nom_page(numero), &page}};
    for (const auto &[nom, octets] : fichiers)
        if (!ecrit_fichier_entier(d.filePath(nom), *octets))
            return message_echec_ecriture(d.filePath(nom));
    return std::nullopt;
}

void efface_restes_pages(const QString &dossier)
{
    efface_dossiers_abandonnes(dossier);
}

resultat_copie sauve_page(const QString &dossier_page, const QString &dossier_copie, int numero)
{
    const QDir source(dossier_page);
    const QString sources[] = {nom_titre(numero), nom_legende(numero), nom_page(numero)};
    const QString copies[] = {nom_titre(numero), nom_legende(numero), nom_page_copie(numero)};
    // All three files are read into memory before anything is created, so a missing or unreadable
    // source leaves the destination untouched.
    std::optional<QByteArray> octets[3];
    for (int i = 0; i < 3; ++i) {
        const QString chemin = source.filePath(sources[i]);
        octets[i] = lit_fichier_entier(chemin);
        if (!octets[i])
            return {std::nullopt, QFileInfo::exists(chemin) ? message_ouverture_impossible(chemin)
                                                            : message_fichier_absent(chemin)};
    }
    const QDir d(dossier_copie);
    // The search starts at the page number, or at 1 for a smaller one. For page 3 with save_3 and
    // save_4 present, the copy goes to save_5, while the files inside keep the number 3.
    int m = std::max(numero, 1);
    while (QFileInfo::exists(d.filePath(QStringLiteral("save_%1").arg(m))))
        ++m;
    const QString cible = d.filePath(QStringLiteral("save_%1").arg(m));
    if (!QDir().mkpath(dossier_copie))
        return {std::nullopt, message_creation_impossible(cible)};
    // Runs before the new hidden folder is created, so that folder cannot be among those removed.
    efface_restes_pages(dossier_copie);
    dossier_en_construction chantier;
    if (!chantier.cree(cible))
        return {std::nullopt, message_creation_impossible(cible)};
    // The files go into the folder under construction, but an error names their place under the
    // final folder, the one the user knows.
    for (int i = 0; i < 3; ++i)
        if (!ecrit_fichier_entier(QDir(chantier.chemin()).filePath(copies[i]), *octets[i]))
            return {std::nullopt, message_echec_ecriture(QDir(cible).filePath(copies[i]))};
    // Until this succeeds nothing exists under the save_ name, so an interrupted copy cannot be
    // mistaken for a complete one.
    if (!chantier.installe())
        return {std::nullopt, message_creation_impossible(cible)};
    return {cible, {}};
}

QString message_navigateur_absent(const QString &page)
{
    return QStringLiteral("Impossible d'ouvrir la page %1 dans le navigateur.").arg(QDir::toNativeSeparators(page));
}

QString message_sauvegarde(const QString &dossier_copie, int numero)
{
    // The number wanted here is the page's, not that of the save_ folder, since the file inside is
    // named after the page.
    return QStringLiteral("Sauvegarde WEB dans: ") + QDir::toNativeSeparators(dossier_copie)
           + QStringLiteral("\n----------\nDans ce sous-dossier, lancer ") + nom_page_copie(numero)
           + QStringLiteral(", pour ré-afficher l'exploitation");
}

} // namespace carte_web

namespace carte_web {

QString message_point_non_converti(QPointF point, systeme_coordonnees systeme, const std::optional<QString> &raison)
{
    // Coordinates are rounded to whole metres: 200350.0 is shown as 200350.
    QString message = QStringLiteral("Le point X = %1, Y = %2 (%3) n'a pas pu être converti en latitude et "
                                     "longitude : la carte Google Maps n'est pas faite.")
                          .arg(point.x(), 0, 'f', 0)
                          .arg(point.y(), 0, 'f', 0)
                          .arg(systeme == systeme_coordonnees::lambert_72 ? QStringLiteral("Lambert 72")
                                                                          : QStringLiteral("Lambert II étendu"));
    // Appended after the substitutions, so percent signs in the reason stay as they are.
    if (raison)
        message += QStringLiteral("\n\n") + *raison;
    return message;
}

issue_page fait_page(const demande_page &d, int numero)
{
    // The result starts with the old number, so each early return below leaves the caller's count
    // unchanged.
    issue_page issue;
    issue.numero = numero;
    if (d.sections.empty()) {
        // No page of the previous run's numbers is opened again: it would show another state.
        issue.erreur = message_pas_de_donnees;
        return issue;
    }
    const QUrl script = adresse_script(d.reglages);
    if (script.isEmpty()) {
        issue.erreur = message_serveur_absent(d.chemin_ini);
        return issue;
    }
    const QString systeme = nom_systeme_source(d.systeme);
    // Static, so that the reference taken below stays valid after this line. Without sheets the
    // page is still made, with an empty road list and empty labels on the runs.
    static const t_liste_feuilles aucune_feuille;
    const t_liste_feuilles &feuilles = d.feuilles ? *d.feuilles : aucune_feuille;

    // A point that cannot be placed makes no page: drawn at latitude 0, longitude 0, it
    // would put the network in the sea and be taken for a map.
    conversions_wgs84<voie_carte> voies = liste_voies_carte(feuilles, d.sections, d.limite_x, d.limite_y, systeme);
    // Sections are converted even when a road was refused, but the road's point is then the one
    // reported.
    const conversions_wgs84<segment_wgs84> segments = prepare_trace(d.sections, d.limite_x, d.limite_y, systeme);
    if (const std::optional<QPointF> refuse = voies.refuse ? voies.refuse : segments.refuse) {
        issue.erreur = message_point_non_converti(*refuse, d.systeme, d.conversion_manquee);
        return issue;
    }

    contenu_page page;
    page.numero = numero + 1;
    page.voies = std::move(voies.liste);
    // front() is valid here: the sections are not empty and no point was refused, so there is one
    // segment per section.
    page.centre = segments.liste.front().debut;
    page.traces = parcours_classes(segments.liste, d.sections, feuilles, d.legende.teintes);
    page.titre_base = d.titre_base;
    page.script = script;
    page.icone = adresse_icone(d.reglages);

    // The pictures come from the same d.legende that supplies the palette for the runs above, so
    // the two should be changed together.
    const QByteArray titre = octets_png(image_titre(d.legende));
    const QByteArray legende = octets_png(image_legende(d.legende));
    // On failure the number stays as it was, so the next attempt targets the same file names
    // again.
    if (const std::optional<QString> echec = ecrit_page(d.dossier, page.numero, texte_page(page), titre, legende)) {
        issue.erreur = echec;
        return issue;
    }
    // Set only now that the files are on disk; the caller passes this number to its next call and
    // can give it to sauve_page.
    issue.numero = page.numero;
    issue.page = QDir(d.dossier).filePath(nom_page(page.numero));
    return issue;
}

} // namespace carte_web
