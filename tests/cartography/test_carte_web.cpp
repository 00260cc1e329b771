// The web map page: WGS84 ends checked against cs2cs, the runs of one class, the page's
// text, the title and legend pictures by pixels, the tool window's two buttons, the numbered
// copy, and writes refused by a full disk or a read-only folder.

#include "cartography/carte_web.h"
#include "cartography/d_outils_google_earth.h"
#include "core/conversion_coordonnees.h"
#include "core/u_cotyva.h"
#include "base/fichiers_sections.h"
#include "platform/boites.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_ini.h"
#include "platform/tavrex.h"

#include "support/champ_packe.h"
#include "support/boites_scriptees.h"
#include "support/commande_proj.h"
#include "support/dossiers_utilisateur.h"
#include "support/dossier_temporaire.h"
#include "support/lanceur_enregistreur.h"
#include "support/processus_fils.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace carte_web;

namespace {

// Distance in metres between two WGS84 points, on the sphere of 6371 km.
double ecart_metres(const point_wgs84 &a, const point_wgs84 &b)
{
    const double metres_par_degre = 6371000.0 * std::numbers::pi / 180.0;
    return metres_par_degre * std::hypot(a.lat - b.lat, (a.lon - b.lon) * std::cos(a.lat * std::numbers::pi / 180.0));
}

// The coordinate layer set up in a folder of its own for the test's life.
class conversions_pretes
{
public:
    conversions_pretes() { EXPECT_FALSE(initialise_conversion(dossier_.chemin()).has_value()); }

private:
    dossier_temporaire dossier_;
};

// A section node from world ends, map frame (limite_x, limite_y).
constexpr std::int32_t limite_x = 200000;
constexpr std::int32_t limite_y = 2500000;
maillon_section section(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::uint8_t couleur,
                        std::int32_t index)
{
    maillon_section s;
    s.x1 = X1 - limite_x;
    s.y1 = limite_y - Y1;
    s.x2 = X2 - limite_x;
    s.y2 = limite_y - Y2;
    s.indice_couleur = couleur;
    s.index_enregistrement = index;
    return s;
}

const QString libelle_hostile = QStringLiteral("a\"</script><b>");

// Four sections in Brittany: 0 and 1 joined in palette colour 8, 2 of the same colour after
// a gap, 3 joined to 2 but red ($0000FF, index 4). Sheet "V1" starts at record 0, the hostile
// label's sheet at record 2.
struct fixture_page
{
    std::vector<maillon_section> sections{
        section(250000, 2400000, 250100, 2400050, 8, 0),
        section(250100, 2400050, 250200, 2400120, 8, 1),
        section(250500, 2400300, 250600, 2400350, 8, 2),
        section(250600, 2400350, 250700, 2400420, 4, 3),
    };
    t_liste_feuilles feuilles;
    fixture_page()
    {
        feuilles.noeuds.push_back({QStringLiteral("V1 Route de la côte"), 0, "001", "1", 0});
        feuilles.noeuds.push_back({libelle_hostile, 2, "001", "2", 0});
    }
};

reglages_service reglages_essai()
{
    return {QUrl(QStringLiteral("https://cartes.exemple")), QUrl(QStringLiteral("https://icones.exemple")),
            QStringLiteral("CLE&essai")};
}

legende_vue legende_essai(int lignes)
{
    legende_vue v;
    v.type = type_vue::toutes_classes;
    v.caracteristique = 2;
    v.largeur_liste = 215;
    v.police = QFont(QStringLiteral("Courier New"));
    v.police.setPixelSize(12);
    v.police.setBold(true);
    v.teintes = palette_initiale();
    for (int i = 0; i < lignes; ++i) {
        v.textes.lignes << QStringLiteral("CLASSE %1 ██████").arg(i + 1);
        v.couleurs.couleurs[2][std::size_t(i)] = std::uint8_t(i == 0 ? 4 : 16 + i); // red, then others
        v.totaux_requete[std::size_t(i)] = 1.5;
    }
    v.total_general = 1.5 * lignes;
    v.totaux = QStringLiteral("Longueur Km      15.000");
    v.textes.titre = QStringLiteral("Etat de surface");
    v.textes.maitre_ouvrage = QStringLiteral("COMMUNE");
    v.textes.reseau = QStringLiteral("RESEAU");
    v.textes.voie = QStringLiteral("TOUT");
    return v;
}

// Whether some pixel of the rectangle has exactly `couleur`.
bool contient(const QImage &image, const QRect &zone, const QColor &couleur)
{
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            if (image.pixelColor(x, y) == couleur)
                return true;
    return false;
}

} // namespace

// Both ends of every section agree with cs2cs within a metre, for each system a base may
// name; [GEODESIE] SYSTEME chooses Lambert 72 only by its exact first field.
TEST(carte_web, points_wgs84_accord_cs2cs)
{
    const conversions_pretes conversions;
    struct cas
    {
        QString systeme_ini;
        systeme_coordonnees attendu;
        QStringList definition;
        std::vector<std::array<std::int32_t, 2>> points;
    };
    const std::vector<cas> table{
        {{},
         systeme_coordonnees::lambert_2_etendu,
         {"+proj=lcc", "+lat_1=45d53'56.108\"", "+lat_2=47d41'45.652\"", "+lat_0=46.8", "+lon_0=0", "+pm=paris",
          "+x_0=600000", "+y_0=2200000", "+a=6378249.2", "+b=6356515", "+towgs84=-168,-60,320", "+units=m"},
         {{250000, 2400000}, {601000, 2428000}, {997000, 1868000}}},
        {QStringLiteral("LAMBERT 72,BD72"),
         systeme_coordonnees::lambert_72,
         {"+proj=lcc", "+lat_0=90", "+lon_0=4.36748666666667", "+lat_1=51.1666672333333", "+lat_2=49.8333339",
          "+x_0=150000.013", "+y_0=5400088.438", "+ellps=intl", "+towgs84=-125.8,79.9,-100.5", "+units=m"},
         {{149000, 171000}, {235000, 147000}, {49000, 213000}}},
    };
    for (const cas &c : table) {
        dossier_temporaire base;
        fichier_ini configur(base.chemin("configur.ini"));
        if (!c.systeme_ini.isEmpty()) {
            ASSERT_TRUE(configur.ecrit(u"GEODESIE", u"SYSTEME", c.systeme_ini));
            ASSERT_TRUE(configur.enregistre());
        }
        const systeme_coordonnees systeme = lit_systeme_coordonnees(fichier_ini(base.chemin("configur.ini")));
        ASSERT_EQ(systeme, c.attendu) << c.systeme_ini.toStdString();

        std::vector<maillon_section> sections;
        QByteArray entree;
        for (std::size_t i = 0; i + 1 < c.points.size(); ++i)
            sections.push_back(section(c.points[i][0], c.points[i][1], c.points[i + 1][0], c.points[i + 1][1], 8,
                                       std::int32_t(i)));
        for (std::size_t i = 0; i + 1 < c.points.size(); ++i)
            for (const auto &p : {c.points[i], c.points[i + 1]})
                entree += QByteArray::number(p[0]) + ' ' + QByteArray::number(p[1]) + '\n';
        const std::vector<segment_wgs84> segments =
            prepare_trace(sections, limite_x, limite_y, nom_systeme_source(systeme)).liste;
        const std::vector<QPointF> reference = execute_proj(
            "cs2cs", QStringList{"-f", "%.10f"} + c.definition + QStringList{"+to", "+proj=longlat", "+datum=WGS84"},
            entree, 2 * sections.size());
        ASSERT_EQ(segments.size(), sections.size());
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const point_wgs84 attendu_debut{reference[2 * i].y(), reference[2 * i].x()};
            const point_wgs84 attendu_fin{reference[2 * i + 1].y(), reference[2 * i + 1].x()};
            EXPECT_LT(ecart_metres(segments[i].debut, attendu_debut), 1.0) << c.systeme_ini.toStdString() << " " << i;
            EXPECT_LT(ecart_metres(segments[i].fin, attendu_fin), 1.0) << c.systeme_ini.toStdString() << " " << i;
        }
    }
}

// The page of four sections, part by part: a run split at a gap, a red class written
// "#FF0000", each run labelled by its last section's sheet, and a hostile label that stays
// text in the script and in the HTML.
TEST(carte_web, page_par_parties)
{
    const conversions_pretes conversions;
    const fixture_page f;
    const std::vector<segment_wgs84> segments = prepare_trace(f.sections, limite_x, limite_y, "LT2E").liste;
    contenu_page page;
    page.numero = 3;
    page.traces = parcours_classes(segments, f.sections, f.feuilles, palette_initiale());
    page.centre = segments.front().debut;
    page.voies = liste_voies_carte(f.feuilles, f.sections, limite_x, limite_y, "LT2E").liste;
    page.titre_base = QStringLiteral("Saint-Brieuc  - Année : 2024");
    page.script = adresse_script(reglages_essai());
    page.icone = adresse_icone(reglages_essai());

    ASSERT_EQ(page.traces.size(), 3u);
    EXPECT_EQ(page.traces[0].numero, 2u);
    EXPECT_EQ(page.traces[0].points.size(), 3u);
    EXPECT_EQ(page.traces[1].numero, 3u);
    EXPECT_EQ(page.traces[1].points.size(), 2u);
    EXPECT_EQ(page.traces[2].numero, 4u);
    EXPECT_EQ(couleur_html(page.traces[2].couleur), "#FF0000");
    EXPECT_EQ(page.traces[0].libelle, QStringLiteral("V1 Route de la côte"));
    EXPECT_EQ(page.traces[1].libelle, libelle_hostile);
    ASSERT_EQ(page.voies.size(), 2u);
    EXPECT_EQ(valeur_de(page.voies[1].X), 250500.0);
    EXPECT_EQ(valeur_de(page.voies[1].Y), 2400300.0);

    const QByteArray octets = texte_page(page);
    const QString texte = QString::fromUtf8(octets);
    EXPECT_EQ(texte.toUtf8(), octets) << "UTF-8 throughout";
    const QStringList lignes = texte.split(QStringLiteral("\r\n"));

    // The parts in their order.
    const QStringList reperes{
        "<!DOCTYPE html>", "<meta charset=\"utf-8\">", "#liste_evenements{margin:5px}", "<BODY>",
        "<script type=\"text/javascript\">", "var btn_couches=false;", "function imprime(){",
        "function creer_bouton_printer(){", "function creer_bouton_rafraichir(){", "function initialisation(){",
        "carte_interactive.setCenter({lat:", "const Route2=[", "const Suite_Route2=", "const Route3=",
        "const Route4=", "version.textContent=\"V:\"", "function replace_top(valeur){", "case '0':var la=",
        "case '1':var la=", "function marqueur_centre(){", "</script>",
        "<script src=\"https://cartes.exemple/maps/api/js?v=quarterly&amp;key=CLE%26essai&amp;callback=initialisation\" defer></script>",
        "<div id=\"ma_carte\"></div>", "<select id=\"item_evenements\" class=\"selector-control\">",
        "<option value=0>V1 Route de la côte</option>", "<option value=1>", "</select>", "</body>", "</html>"};
    qsizetype depuis = 0;
    for (const QString &r : reperes) {
        const qsizetype i = texte.indexOf(r, depuis);
        EXPECT_GE(i, 0) << "absent ou hors d'ordre: " << r.toStdString();
        if (i >= 0)
            depuis = i + r.size();
    }

    // A run's points: its first start, then every end.
    const QString route2 = lignes.filter(QStringLiteral("const Route2=")).value(0);
    EXPECT_EQ(route2.count(QStringLiteral("{lat:")), 3);
    EXPECT_TRUE(route2.startsWith(QStringLiteral("const Route2=[{lat:48.")));
    const QString suite4 = lignes.filter(QStringLiteral("const Suite_Route4=")).value(0);
    EXPECT_TRUE(suite4.contains(QStringLiteral("strokeColor:\"#FF0000\",strokeOpacity:1.0,strokeWeight:6")));
    EXPECT_TRUE(suite4.contains(QStringLiteral("createTextNode(\"a\\\"\\u003c/script\\u003e\\u003cb\\u003e\")")))
        << suite4.toStdString();

    // The hostile label never ends the script nor adds an element.
    EXPECT_EQ(texte.count(QStringLiteral("</script>")), 2);
    EXPECT_FALSE(texte.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(texte.contains(QStringLiteral("<option value=1>a&quot;&lt;/script&gt;&lt;b&gt;</option>")));
    EXPECT_TRUE(texte.contains(QStringLiteral("libelle_mo.textContent=\"Gestion Voirie: Saint-Brieuc  - Année : 2024\"")));
    EXPECT_TRUE(texte.contains(QStringLiteral("image_titre.src=\"titre3.png\"")));
    EXPECT_TRUE(texte.contains(QStringLiteral("https://icones.exemple/mapfiles/kml/shapes/open-diamond.png")));
}

// Only an https host is taken from the settings; anything that would load the script in
// clear, from a file or from a path is refused.
TEST(carte_web, hote_https_seulement)
{
    const std::vector<std::pair<QString, QString>> table{
        {"https://maps.exemple.com", "https://maps.exemple.com"},
        {"maps.exemple.com", "https://maps.exemple.com"},
        {" https://maps.exemple.com/ ", "https://maps.exemple.com"},
        {"https://maps.exemple.com:8443", "https://maps.exemple.com:8443"},
        {"http://maps.exemple.com", ""},
        {"file:///tmp/stub.js", ""},
        {"javascript:alert(1)", ""},
        {"https://maps.exemple.com/autre", ""},
        {"https://moi@maps.exemple.com", ""},
        {"https://maps.exemple.com?x=1", ""},
        {"", ""},
    };
    for (const auto &[valeur, attendu] : table)
        EXPECT_EQ(adresse_https(valeur).toString(), attendu) << valeur.toStdString();

    dossier_temporaire d;
    d.ecrit("carvolan.ini", "[CARTE WEB]\r\nserveur=http://cartes.exemple\r\ncle=ABC\r\n");
    const reglages_service r = lit_reglages_service(d.chemin("carvolan.ini"));
    EXPECT_TRUE(r.serveur.isEmpty());
    EXPECT_TRUE(adresse_script(r).isEmpty());
    // Without a key the page still loads the library, which shows its own notice.
    EXPECT_EQ(adresse_script({QUrl("https://c.exemple"), {}, {}}).toString(),
              "https://c.exemple/maps/api/js?v=quarterly&callback=initialisation");
}

// The legend picture: 17 pixels a line and a 22-pixel band; each line in its class colour
// with its share for an all-classes query; the totals band in the button-face grey.
TEST(carte_web, image_legende)
{
    const legende_vue v = legende_essai(10);
    const QImage image = image_legende(v);
    EXPECT_EQ(image.height(), 192);
    EXPECT_EQ(image.width(), 215 + 50);
    for (int i = 0; i < 10; ++i) {
        const QColor attendue = v.teintes[v.couleurs.couleurs[2][std::size_t(i)]];
        EXPECT_TRUE(contient(image, QRect(0, 17 * i, 100, 17), attendue)) << "ligne " << i;
        EXPECT_TRUE(contient(image, QRect(205, 17 * i, 60, 17), attendue)) << "part " << i;
    }
    EXPECT_EQ(image.pixelColor(1, 191), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(image.pixelColor(180, 1), QColor(Qt::white));
    EXPECT_TRUE(contient(image, QRect(0, 172, 265, 18), QColor(Qt::black)));

    EXPECT_EQ(texte_part(1.5, 15.0), "(10.00%)");
    EXPECT_EQ(texte_part(1.5, 0.0), "(0.00%)");

    // Kinds without a colour row take the palette's first colour, whatever it is now.
    legende_vue autre = legende_essai(2);
    autre.teintes[0] = QColor(0x12, 0x34, 0x56);
    for (const std::int32_t type : {type_vue::aucune, type_vue::copie_fenetre, type_vue::apercu_feuille,
                                    type_vue::etiquettes_travaux}) {
        autre.type = type;
        EXPECT_EQ(couleur_classe(autre.couleurs, autre.teintes, type, 2, 0, 1), QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(image_legende(autre).width(), 215);
        EXPECT_TRUE(contient(image_legende(autre), QRect(0, 0, 100, 17), QColor(0x12, 0x34, 0x56)));
    }
}

// The title picture: a light card with rounded corners on black, the title white on blue.
TEST(carte_web, image_titre)
{
    legende_vue v = legende_essai(1);
    QImage image = image_titre(v);
    EXPECT_EQ(image.size(), QSize(300, 70));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black)) << "rounded corner";
    EXPECT_EQ(image.pixelColor(10, 65), QColor(0xEF, 0xEF, 0xEF));
    EXPECT_TRUE(contient(image, QRect(100, 5, 100, 15), QColor(0, 0, 255)));
    EXPECT_TRUE(contient(image, QRect(100, 5, 100, 15), QColor(Qt::white)));
    EXPECT_TRUE(contient(image, QRect(110, 25, 80, 15), QColor(Qt::black))) << "commune";
    EXPECT_TRUE(contient(image, QRect(200, 45, 100, 15), QColor(Qt::black))) << "voie";

    v.textes.classe_unique = QStringLiteral("BON ETAT");
    image = image_titre(v);
    EXPECT_EQ(image.size(), QSize(300, 80));
    EXPECT_TRUE(contient(image, QRect(110, 60, 80, 15), QColor(Qt::black)));
    EXPECT_FALSE(octets_png(image).isEmpty());
}

// The heading is centred on its letters: the blanks that pad the legend's title are not
// measured.
TEST(carte_web, titre_centre_sur_ses_lettres)
{
    legende_vue v = legende_essai(1);
    for (const QString &titre : {QStringLiteral("ETAT DES CHAUSSEES"), QStringLiteral("ETAT DES CHAUSSEES") + QString(30, u' ')}) {
        v.textes.titre = titre;
        const QImage image = image_titre(v);
        // The letters: white on the blue band, its blue channel full.
        int gauche = image.width();
        int droite = -1;
        for (int y = 3; y < 22; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() == 255 && c.red() > 128)
                    gauche = std::min(gauche, x), droite = std::max(droite, x);
            }
        ASSERT_GE(droite, 0) << titre.size();
        EXPECT_LE(std::abs((gauche + droite) / 2 - 150), 2) << titre.size() << ": " << gauche << ".." << droite;
    }
}

// A line break in a road's label is a blank in the road list, as in the info window.
TEST(carte_web, liste_des_voies_sans_saut_de_ligne)
{
    contenu_page page;
    page.voies = {{QStringLiteral("V1 Route\nde la c\u00F4te"), 0.0, 0.0, {}},
                  {QStringLiteral("V2\r\nChemin"), 0.0, 0.0, {}}};
    const QString texte = QString::fromUtf8(texte_page(page));
    EXPECT_TRUE(texte.contains(QStringLiteral("<option value=0>V1 Route de la c\u00F4te</option>\r\n")));
    EXPECT_TRUE(texte.contains(QStringLiteral("<option value=1>V2  Chemin</option>\r\n")));
    EXPECT_FALSE(texte.contains(QStringLiteral("Route\n")));
}

namespace {

// A base in memory as the window reads it, and the settings in a program folder.
class outils_GE : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        EXPECT_FALSE(initialise_conversion(programme.chemin()).has_value());
        u_cotyva::repertoire_depart = programme.chemin();
        u_cotyva::chemin_ini_programme = programme.ecrit(
            "carvolan.ini", "[CARTE WEB]\r\nserveur=https://cartes.exemple\r\ncle=ABC\r\n");
        u_cotyva::chemin_application = base.chemin() + u'/';
        u_cotyva::titre_application = QStringLiteral("Essai");
        u_cotyva::annee_courante = QStringLiteral("2024");
        u_cotyva::limite_x = limite_x;
        u_cotyva::limite_y = limite_y;
        u_cotyva::liste_sections.noeuds = page.sections;
        u_cotyva::liste_feuilles = page.feuilles;
        u_cotyva::type_requete = type_vue::aucune;
    }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    QString temp(const QString &nom = {}) const { return programme.chemin("temp/" + nom); }

    dossier_temporaire programme;
    dossier_temporaire base;
    fixture_page page;
    lanceur_enregistreur lanceur;
    Tdialogue_outils_GE fenetre;
};

} // namespace

// The window: its caption, stay-on-top tool kind, place at the top of the screen, its frame
// ending 100 pixels left of the right edge (clear of the title-bar buttons of the window
// under it), and both buttons disabled until a query and a page.
TEST_F(outils_GE, fenetre_et_boutons)
{
    EXPECT_EQ(fenetre.windowTitle(), "Google Maps");
    EXPECT_TRUE(fenetre.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(fenetre.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(fenetre.ToolButton_fenetre_ge->isEnabled());
    EXPECT_FALSE(fenetre.ToolButton_sauve_web->isEnabled());
    EXPECT_EQ(fenetre.ToolButton_fenetre_ge->toolTip(), "Google Maps");
    EXPECT_EQ(fenetre.ToolButton_sauve_web->toolTip(), QStringLiteral("Sauvegarde dernière exploitation Google Maps"));
    fenetre.montre();
    const QRect ecran = fenetre.screen()->availableGeometry();
    // Once framed, its frame lies at the top, ending 100 pixels left of the right edge.
    (void)QTest::qWaitFor(
        [&] { return fenetre.frameGeometry().topRight() == QPoint(ecran.right() - 100, ecran.top()); }, 2000);
    EXPECT_EQ(fenetre.frameGeometry().top(), ecran.top());
    EXPECT_EQ(fenetre.frameGeometry().right(), ecran.right() - 100);
}

// The map button writes page 1 with its pictures into the program folder's temp/ and opens
// it through the desktop; the save button copies it into save_1, then into save_2 rather
// than over the first copy.
TEST_F(outils_GE, page_ouverte_puis_copiee)
{
    fenetre.ToolButton_fenetre_ge->setEnabled(true);
    QTest::mouseClick(fenetre.ToolButton_fenetre_ge, Qt::LeftButton);
    EXPECT_EQ(fenetre.numero_page, 1);
    ASSERT_EQ(lanceur.urls.size(), 1u);
    EXPECT_EQ(lanceur.urls[0], QUrl::fromLocalFile(temp("Script_Carvolan1.HTML")));
    for (const char *nom : {"Script_Carvolan1.HTML", "titre1.png", "legende1.png"})
        EXPECT_TRUE(QFileInfo::exists(temp(nom))) << nom;
    EXPECT_TRUE(QImage(temp("titre1.png")).size() == QSize(300, 70));
    EXPECT_TRUE(fenetre.ToolButton_sauve_web->isEnabled());

    const QString page1 = QString::fromUtf8(programme.lit("temp/Script_Carvolan1.HTML"));
    EXPECT_TRUE(page1.contains("key=ABC&amp;callback=initialisation"));
    EXPECT_TRUE(page1.contains("Gestion Voirie: Essai  - Année : 2024"));

    for (const char *dossier : {"save_1", "save_2"}) {
        boites_scriptees boites;
        boites.attend(boites::genre::information,
                      QStringLiteral("Sauvegarde WEB dans: ") + QDir::toNativeSeparators(temp(dossier))
                          + QStringLiteral("\n----------\nDans ce sous-dossier, lancer Script_CARVOLAN1.html, pour "
                                           "ré-afficher l'exploitation"));
        QTest::mouseClick(fenetre.ToolButton_sauve_web, Qt::LeftButton);
        EXPECT_EQ(programme.lit(QStringLiteral("temp/%1/Script_CARVOLAN1.html").arg(dossier)),
                  programme.lit("temp/Script_Carvolan1.HTML"));
        EXPECT_EQ(programme.lit(QStringLiteral("temp/%1/legende1.png").arg(dossier)),
                  programme.lit("temp/legende1.png"));
        EXPECT_EQ(programme.lit(QStringLiteral("temp/%1/titre1.png").arg(dossier)), programme.lit("temp/titre1.png"));
    }
    EXPECT_EQ(QDir(temp()).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList()) << "nothing left of the copies' work";

    // A second page takes the next number.
    QTest::mouseClick(fenetre.ToolButton_fenetre_ge, Qt::LeftButton);
    EXPECT_EQ(fenetre.numero_page, 2);
    EXPECT_TRUE(QFileInfo::exists(temp("Script_Carvolan2.HTML")));
}

// Without a section, or without an https host for the service, no page is written, the
// number stays and the user is told.
TEST_F(outils_GE, pas_de_page)
{
    u_cotyva::liste_sections.noeuds.clear();
    {
        boites_scriptees boites;
        boites.attend(boites::genre::erreur, QStringLiteral("Pas de données  pour Google Maps"));
        fenetre.ToolButton_fenetre_geClick();
    }
    u_cotyva::liste_sections.noeuds = page.sections;
    programme.ecrit("carvolan.ini", "[CARTE WEB]\r\nserveur=http://cartes.exemple\r\n");
    {
        boites_scriptees boites;
        boites.attend(boites::genre::erreur, message_serveur_absent(u_cotyva::chemin_ini_programme));
        fenetre.ToolButton_fenetre_geClick();
    }
    EXPECT_EQ(fenetre.numero_page, 0);
    EXPECT_TRUE(lanceur.urls.empty());
    EXPECT_FALSE(fenetre.ToolButton_sauve_web->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(temp("Script_Carvolan1.HTML")));
}

// The coordinate layer has no system (a start-up that could not write temp/): no point
// converts. No page is written with every point at latitude 0, longitude 0: the user is told
// which point and why, nothing is opened and the save button stays off.
TEST_F(outils_GE, point_non_converti)
{
    fenetre.ToolButton_sauve_web->setEnabled(true);
    const std::optional<QString> demarrage = initialise_conversion(programme.ecrit("pas_un_dossier", "x"));
    ASSERT_TRUE(demarrage.has_value());
    ASSERT_EQ(tavrex::InitRegistre(QString::fromLatin1(cle_conversion), programme.chemin("absent.txt")),
              tavrex::init_fichier_illisible);
    {
        boites_scriptees boites;
        boites.attend(boites::genre::erreur,
                      QStringLiteral("Le point X = 250000, Y = 2400000 (Lambert II étendu) n'a pas pu être "
                                     "converti en latitude et longitude : la carte Google Maps n'est pas faite.\n\n")
                          + *demarrage);
        fenetre.ToolButton_fenetre_geClick();
    }
    EXPECT_EQ(fenetre.numero_page, 0);
    EXPECT_TRUE(lanceur.urls.empty());
    EXPECT_FALSE(fenetre.ToolButton_sauve_web->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(temp("Script_Carvolan1.HTML")));
}

namespace {

// Notes the text of every box, answers OK.
class boites_notees : public boites::repondeur
{
public:
    boites::reponse repond(const boites::boite &b) override
    {
        textes << b.texte;
        return boites::reponse::ok;
    }
    QStringList textes;
};

} // namespace

// temp/ could be written to when the page was made, no longer when it is copied: the copy
// takes the page where it was written and goes where the pages go now.
TEST_F(outils_GE, copie_prise_ou_la_page_fut_ecrite)
{
    fenetre.ToolButton_fenetre_ge->setEnabled(true);
    fenetre.ToolButton_fenetre_geClick();
    ASSERT_TRUE(QFileInfo::exists(temp("Script_Carvolan1.HTML")));

    dossier_temporaire utilisateur;
    ASSERT_TRUE(QFile::setPermissions(utilisateur.chemin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                                | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    const QByteArray donnees_avant = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(utilisateur.chemin()));
    const QString repli =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath("temp/save_1");
    std::optional<QString> montre;
    {
        const dossier_lecture_seule protege(programme, QStringLiteral("temp"));
        montre = reponse_du_fils(
            [&] {
                boites_notees notees;
                boites::installe_repondeur(&notees);
                fenetre.ToolButton_sauve_webClick();
                return notees.textes.join(u'|');
            },
            utilisateur_ordinaire);
    }
    qputenv("XDG_DATA_HOME", donnees_avant);
    ASSERT_TRUE(repli.startsWith(utilisateur.chemin()));
    EXPECT_EQ(montre, message_sauvegarde(repli, 1));
    EXPECT_EQ(lit_fichier_entier(repli + "/Script_CARVOLAN1.html"), programme.lit("temp/Script_Carvolan1.HTML"));
    EXPECT_EQ(lit_fichier_entier(repli + "/titre1.png"), programme.lit("temp/titre1.png"));
}

// A page that is not there (another run's number, a file removed) is said to be missing.
TEST(carte_web, copie_d_une_page_absente)
{
    dossier_temporaire d;
    ASSERT_FALSE(ecrit_page(d.chemin("temp"), 1, "<html></html>", "titre", "legende").has_value());
    ASSERT_TRUE(QFile::remove(d.chemin("temp/legende1.png")));
    const resultat_copie r = sauve_page(d.chemin("temp"), d.chemin("temp"), 1);
    EXPECT_FALSE(r.dossier);
    EXPECT_EQ(r.message, message_fichier_absent(d.chemin("temp/legende1.png")));
    EXPECT_EQ(sauve_page(d.chemin("temp"), d.chemin("temp"), 2).message, message_fichier_absent(d.chemin("temp/titre2.png")));
    EXPECT_FALSE(QFileInfo::exists(d.chemin("temp/save_1")));
}

namespace {

// What headless Chromium made of a page: the DOM after its scripts, and its log.
struct page_chargee
{
    QString erreur; // why the browser gave nothing, empty when it did
    QString dom;
    QString journal;
};

page_chargee charge_dans_chromium(const QString &page, const QString &dossier_travail)
{
    // A profile and a home of its own: the browser writes into both as it starts.
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    for (const auto &[nom, chemin] : dossiers_utilisateur(dossier_travail))
        environnement.insert(QString::fromLatin1(nom), chemin);
    QProcess navigateur;
    navigateur.setProcessEnvironment(environnement);
    navigateur.start(QStringLiteral("chromium"),
                     {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync",
                      "--user-data-dir=" + QDir(dossier_travail).filePath("profil"), "--enable-logging=stderr",
                      "--v=0", "--dump-dom", QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded)});
    if (!navigateur.waitForStarted(30000))
        return {QStringLiteral("chromium ne démarre pas (paquet chromium, scripts/install.sh)"), {}, {}};
    if (!navigateur.waitForFinished(240000)) {
        navigateur.kill();
        navigateur.waitForFinished();
        return {QStringLiteral("chromium ne finit pas"), {}, {}};
    }
    return {{}, QString::fromUtf8(navigateur.readAllStandardOutput()),
            QString::fromUtf8(navigateur.readAllStandardError())};
}

// The stand-in's record, out of the <pre> element it wrote at the end of the body.
QJsonObject releve_du_bouchon(const QString &dom)
{
    const QString debut = QStringLiteral("<pre id=\"releve_bouchon\">");
    const qsizetype i = dom.indexOf(debut);
    const qsizetype j = dom.indexOf(QStringLiteral("</pre>"), i);
    if (i < 0 || j < 0)
        return {};
    QString json = dom.mid(i + debut.size(), j - i - debut.size());
    json.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&nbsp;"), QStringLiteral("\u00a0"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Compact JSON text, for comparisons whose failures read.
std::string json(const QJsonValue &v)
{
    const QJsonDocument d = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return v.isArray() || v.isObject() ? d.toJson(QJsonDocument::Compact).toStdString()
                                       : v.toVariant().toString().toStdString();
}

void compare_point(const QJsonValue &lu, const point_wgs84 &attendu, const std::string &ou)
{
    EXPECT_NEAR(lu[QStringLiteral("lat")].toDouble(), attendu.lat, 1e-9) << ou;
    EXPECT_NEAR(lu[QStringLiteral("lng")].toDouble(), attendu.lon, 1e-9) << ou;
}

} // namespace

// The page the map button wrote, in a real browser (headless Chromium) with the map library
// replaced by a local stand-in that records what the page asks of it and plays the user: no
// script error; one polyline per run of one class with the run's colour and path; the centre
// marker and the road list; and a sheet label and a base title holding markup, quotes,
// backslashes, a line break and "€" that stay text and add no element.
TEST_F(outils_GE, page_dans_chromium)
{
    const QString hostile =
        QStringLiteral("Rue \"d'en bas\" </script><b id=\"intrus\">C:\\voies\\ \\u003c\\\"\nligne 2 : 5 €</b>");
    u_cotyva::liste_feuilles.noeuds[1].libelle = hostile;
    u_cotyva::titre_application = QStringLiteral("Base </script><b id=\"intrus\">'\\€");
    fenetre.ToolButton_fenetre_ge->setEnabled(true);
    QTest::mouseClick(fenetre.ToolButton_fenetre_ge, Qt::LeftButton);
    ASSERT_EQ(lanceur.urls.size(), 1u);

    // The service's script from its host becomes the stand-in from a local file; a file
    // address ignores the query, which the stand-in still reads from its own address.
    QFile bouchon(QStringLiteral(BOUCHON_CARTES));
    ASSERT_TRUE(bouchon.open(QIODevice::ReadOnly));
    programme.ecrit("temp/maps/api/js", bouchon.readAll());
    QByteArray octets = programme.lit("temp/Script_Carvolan1.HTML");
    const QByteArray hote = "<script src=\"https://cartes.exemple/maps/api/js?";
    ASSERT_EQ(octets.count(hote), 1);
    octets.replace(hote, "<script src=\"" + QUrl::fromLocalFile(temp("maps/api/js")).toEncoded() + '?');
    programme.ecrit("temp/Script_Carvolan1.HTML", octets);

    const dossier_temporaire navigateur;
    const page_chargee chargee = charge_dans_chromium(temp("Script_Carvolan1.HTML"), navigateur.chemin());
    ASSERT_TRUE(chargee.erreur.isEmpty()) << chargee.erreur.toStdString();
    const QStringList console = chargee.journal.split(u'\n').filter(QStringLiteral(":CONSOLE"));
    EXPECT_TRUE(console.filter(QStringLiteral("Uncaught")).isEmpty()) << console.join(u'\n').toStdString();
    const QJsonObject r = releve_du_bouchon(chargee.dom);
    ASSERT_FALSE(r.isEmpty()) << chargee.dom.toStdString() << chargee.journal.toStdString();

    EXPECT_EQ(json(r["erreurs"]), "[]");
    EXPECT_EQ(json(r["adresse"]), json(QJsonObject({{"v", "quarterly"}, {"key", "ABC"}, {"callback", "initialisation"}})));
    EXPECT_EQ(json(r["cartes"]),
              json(QJsonArray({QJsonObject({{"element", "ma_carte"}, {"zoom", 15}, {"type", "satellite"}})})));

    // Sections 0 and 1 joined in colour 8, 2 in colour 8 after a gap, 3 joined to 2 in red.
    const std::vector<segment_wgs84> s = prepare_trace(page.sections, limite_x, limite_y, "LT2E").liste;
    struct parcours_attendu
    {
        QString couleur;
        std::vector<point_wgs84> chemin;
        QString libelle;
    };
    const QString couleur_8 = couleur_html(palette_initiale()[8]);
    const std::vector<parcours_attendu> attendus{
        {couleur_8, {s[0].debut, s[0].fin, s[1].fin}, page.feuilles.noeuds[0].libelle},
        {couleur_8, {s[2].debut, s[2].fin}, hostile},
        {QStringLiteral("#FF0000"), {s[3].debut, s[3].fin}, hostile},
    };
    const QJsonArray lignes = r["polylignes"].toArray();
    const QJsonArray infos = r["infos"].toArray();
    ASSERT_EQ(lignes.size(), qsizetype(attendus.size()));
    ASSERT_EQ(infos.size(), qsizetype(attendus.size()));
    for (std::size_t i = 0; i < attendus.size(); ++i) {
        const QJsonValue l = lignes[qsizetype(i)];
        EXPECT_EQ(l["couleur"].toString(), attendus[i].couleur) << i;
        EXPECT_EQ(l["opacite"].toDouble(), 1.0) << i;
        EXPECT_EQ(l["epaisseur"].toInt(), 6) << i;
        EXPECT_TRUE(l["geodesique"].toBool()) << i;
        EXPECT_TRUE(l["sur_carte"].toBool()) << i;
        EXPECT_EQ(l["survols"].toInt(), 1) << i;
        const QJsonArray chemin = l["chemin"].toArray();
        ASSERT_EQ(chemin.size(), qsizetype(attendus[i].chemin.size())) << i;
        for (std::size_t k = 0; k < attendus[i].chemin.size(); ++k)
            compare_point(chemin[qsizetype(k)], attendus[i].chemin[k], std::to_string(i) + "," + std::to_string(k));
        // The mouse over the polyline shows its sheet's label as one text node.
        const QJsonValue info = infos[qsizetype(i)];
        EXPECT_TRUE(info["texte_seul"].toBool()) << i;
        EXPECT_EQ(info["texte"].toString(), attendus[i].libelle) << i;
        EXPECT_EQ(info["elements"].toInt(), 0) << i;
        EXPECT_TRUE(info["sur_carte"].toBool()) << i;
    }

    // The road list: one option per sheet, its label as text on one line; choosing one
    // centres the map on the start of the sheet's first section, where the centre marker then
    // stands alone.
    const QString hostile_sur_une_ligne = QString(hostile).replace(u'\n', u' ');
    EXPECT_EQ(json(r["options"]),
              json(QJsonArray({QJsonObject({{"balise", "OPTION"}, {"valeur", "0"}, {"texte", page.feuilles.noeuds[0].libelle}}),
                               QJsonObject({{"balise", "OPTION"}, {"valeur", "1"}, {"texte", hostile_sur_une_ligne}})})));
    const QJsonArray centres = r["centres"].toArray();
    ASSERT_EQ(centres.size(), 3);
    compare_point(centres[0], s[0].debut, "centre de la page");
    compare_point(centres[1], s[0].debut, "voie 0");
    compare_point(centres[2], s[2].debut, "voie 1");
    const QJsonArray marqueurs = r["marqueurs"].toArray();
    ASSERT_EQ(marqueurs.size(), 1);
    compare_point(marqueurs[0]["position"], s[2].debut, "marqueur");
    EXPECT_TRUE(marqueurs[0]["sur_carte"].toBool());

    EXPECT_EQ(json(r["controles"]), json(QJsonObject({{"LEFT_TOP", QJsonArray({"titre", "legende", "liste_evenements"})},
                                                      {"TOP_CENTER", QJsonArray({"PRINT", "F11", "COUCHES", "DIV", "Rafraichir"})},
                                                      {"TOP_LEFT", QJsonArray({"Libelle_MO"})},
                                                      {"TOP_RIGHT", QJsonArray({"version"})}})));
    EXPECT_EQ(r["banniere"].toString(), QStringLiteral("Gestion Voirie: ") + u_cotyva::titre_application
                                            + QStringLiteral("  - Année : 2024"));
    EXPECT_EQ(r["scripts"].toInt(), 2) << "the page's script and the library's";
    EXPECT_EQ(r["intrus"].toInt(), 0);
    EXPECT_FALSE(r["balises"].toArray().contains(QJsonValue("B")));
}

// A program folder that cannot be written to sends the pages to the user's data folder.
TEST(carte_web, dossier_des_pages)
{
    dossier_temporaire d;
    QDir().mkpath(d.chemin("programme"));
    QDir().mkpath(d.chemin("utilisateur"));
    EXPECT_EQ(dossier_pages(d.chemin("programme"), d.chemin("utilisateur")), d.chemin("programme/temp"));
    QDir().mkpath(d.chemin("programme/temp"));
    QFile::setPermissions(d.chemin("programme/temp"), QFile::ReadOwner | QFile::ExeOwner);
    const bool lecture_seule = !QFileInfo(d.chemin("programme/temp")).isWritable();
    if (lecture_seule) {
        EXPECT_EQ(dossier_pages(d.chemin("programme"), d.chemin("utilisateur")), d.chemin("utilisateur/temp"));
    }
    QFile::setPermissions(d.chemin("programme/temp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A full disk or a read-only folder: the page, its pictures and the copy report the file
// they could not write, and leave nothing half-written nor any save folder.
TEST(carte_web, ecritures_refusees)
{
    dossier_temporaire d;
    QDir().mkpath(d.chemin("temp"));
    const QString dossier = d.chemin("temp");
    ASSERT_FALSE(ecrit_page(dossier, 1, "<html>ancienne</html>", "titre", "legende").has_value());

    const auto ecrit = [&] { return reponse(ecrit_page(dossier, 1, "<html>nouvelle</html>", "t2", "l2")); };
    EXPECT_TRUE(ecriture_refusee(d.chemin(), ecrit,
                                 QStringLiteral("Impossible d'écrire le fichier %1.")
                                     .arg(QDir::toNativeSeparators(QDir(dossier).filePath("titre1.png")))));
    const auto copie = [&] {
        const resultat_copie r = sauve_page(dossier, dossier, 1);
        return r.dossier ? reponse_reussie : r.message;
    };
    EXPECT_TRUE(ecriture_refusee(d.chemin(), copie,
                                 QStringLiteral("Impossible d'écrire le fichier %1.")
                                     .arg(QDir::toNativeSeparators(QDir(dossier).filePath("save_1/titre1.png")))));
    const dossier_lecture_seule protege(d, "temp");
    EXPECT_TRUE(ecriture_refusee(d.chemin(), copie,
                                 QStringLiteral("Impossible de créer le fichier %1.")
                                     .arg(QDir::toNativeSeparators(QDir(dossier).filePath("save_1"))),
                                 utilisateur_ordinaire));
    EXPECT_TRUE(ecriture_refusee(d.chemin(), ecrit,
                                 QStringLiteral("Impossible d'écrire le fichier %1.")
                                     .arg(QDir::toNativeSeparators(QDir(dossier).filePath("titre1.png"))),
                                 utilisateur_ordinaire));
}
