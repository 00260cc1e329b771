// The maps keep what they drew from one redraw to the next (the general map its texts, the
// zoom map its layers): every redraw must still be the picture that drawing everything
// afresh gives, pixel for pixel, whatever changed in between.

#include "core/carte_generale.h"
#include "core/carte_zoom.h"
#include "core/etat_palette.h"

#include "base/cles_ini.h"
#include "base/palette_couleurs.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "platform/chemins.h"
#include "platform/en_parallele.h"
#include "platform/fichier_ini.h"
#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The map drawn step by step, every text written straight onto it: the drawing the kept
// overlays must reproduce.
QImage carte_ecrite_a_neuf()
{
    dessine_fond_carte_generale();
    ecrit_textes(type_habillage::symboles, type_habillage::symboles);
    dessine_requetes_carte_generale();
    ecrit_textes(type_habillage::communes, type_habillage::voies);
    return u_cotyva::image_carto;
}

qint64 pixels_differents(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u);
    return n;
}

// `base` made the open base, loaded whole, every layer and text shown, the texts written
// with `outils`.
void ouvre_pour_la_carte(const base_fabriquee &base, t_fonctions_procedures &outils)
{
    u_cotyva::remet_a_zero();
    const bilan_fabrique &b = base.bilan();
    u_cotyva::fonctions_procedures = &outils;
    u_cotyva::chemin_application = base.chemin() + u'/';
    u_cotyva::annee_courante = base.parametres().annee;
    u_cotyva::limite_x = b.limite_x;
    u_cotyva::limite_y = b.limite_y;
    u_cotyva::divide = b.divide;
    u_cotyva::couches_plan_general.fill(true);
    copie_palette();
    ASSERT_FALSE(memorise_dessin_ign());
    ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);
    ASSERT_FALSE(memorise_dessin_texte(1, 4));
}

} // namespace

TEST(carte_generale_gardee, chaque_dessin_comme_ecrit_a_neuf)
{
    base_fabriquee base;
    const bilan_fabrique &b = base.bilan();
    t_fonctions_procedures outils;
    boites_scriptees aucune_boite;
    ouvre_pour_la_carte(base, outils);
    ASSERT_FALSE(HasFatalFailure());
    auto &voies = u_cotyva::listes_habillage[type_habillage::voies - 1];
    auto &symboles = u_cotyva::listes_habillage[type_habillage::symboles - 1];
    ASSERT_FALSE(voies.empty());
    ASSERT_FALSE(symboles.empty());
    oublie_textes_carte_generale();

    fichier_ini configur(chemins::resout(u_cotyva::chemin_application, cles_ini::fichier_base.toString()));
    const QString section_voies = cles_ini::sections_habillage[type_habillage::voies - 1].toString();

    // Each step changes what the map shows, then the map is drawn twice (the second time
    // from what the first kept) and compared with the map written afresh.
    struct Etape
    {
        const char *nom;
        std::function<void()> change;
    };
    const Etape etapes[] = {
        {"premier dessin", [] {}},
        {"sections recoloriees", [] {
             for (std::size_t k = 0; k < u_cotyva::liste_sections.noeuds.size(); k += 3)
                 u_cotyva::liste_sections.noeuds[k].indice_couleur = 4;
         }},
        {"nom de voie deplace et renomme", [&] {
             voies.front().X += 40 * b.divide;
             voies.front().texte.affecte("RUE NOUVELLE");
         }},
        {"symbole recolore", [&] { symboles.front().couleur = std::uint8_t((symboles.front().couleur + 5) % 28); }},
        {"noms des voies caches", [] { u_cotyva::couches_plan_general[couche::textes_voies] = false; }},
        {"noms des voies remontres", [] { u_cotyva::couches_plan_general[couche::textes_voies] = true; }},
        {"fonte des voies changee", [&] {
             ASSERT_TRUE(configur.ecrit(section_voies, cles_ini::cle_fonte, QStringLiteral("Arial,15,1,0,0,0,255")));
         }},
        {"coefficient des voies change", [&] {
             ASSERT_TRUE(configur.ecrit(section_voies, cles_ini::cle_coeff_fonte, QStringLiteral("1.5")));
         }},
        {"cadre decale", [] { u_cotyva::limite_x += 3 * u_cotyva::divide; }},
    };
    for (const Etape &e : etapes) {
        e.change();
        const QImage attendue = carte_ecrite_a_neuf();
        u_cotyva::image_carto.fill(Qt::white);
        dessine_carte_generale();
        EXPECT_EQ(pixels_differents(u_cotyva::image_carto, attendue), 0) << e.nom;
        u_cotyva::image_carto.fill(Qt::black);
        dessine_carte_generale();
        EXPECT_EQ(pixels_differents(u_cotyva::image_carto, attendue), 0) << e.nom << ", redessinee";
    }
    u_cotyva::remet_a_zero();
}

// The map is drawn by several threads, each a part of the drawing on a picture of its own
// (layers, section passes, texts): whatever the number of parts, the pixels are those of
// drawing it in one part. Sections in query colours, runs of one colour in several widths,
// works labels (kept through the erase) and thin lines all cross the cuts.
TEST(carte_generale_gardee, dessinee_en_parties_comme_en_une)
{
    base_fabriquee base;
    t_fonctions_procedures outils;
    boites_scriptees aucune_boite;
    ouvre_pour_la_carte(base, outils);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<maillon_section> &sections = u_cotyva::liste_sections.noeuds;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        if (k % 7 < 3)
            sections[k].indice_couleur = std::uint8_t(1 + k / 7 % 5);
        if (k % 7 == 0)
            sections[k].epaisseur_crayon = 4; // a run drawn with its last section's width
        if (k % 11 == 0) {
            sections[k].indice_couleur = 6;
            sections[k].epaisseur_crayon = 3;
        }
    }

    auto dessin = [](std::size_t parts, bool traits_fins) {
        parts_imposees() = parts;
        oublie_textes_carte_generale();
        u_cotyva::image_carto.fill(Qt::black);
        dessine_fond_carte_generale();
        ecrit_textes(type_habillage::symboles, type_habillage::symboles);
        u_cotyva::trait_fin = traits_fins;
        dessine_requetes_carte_generale(true);
        ecrit_textes(type_habillage::communes, type_habillage::voies);
        const QImage ecrite = u_cotyva::image_carto;
        u_cotyva::image_carto.fill(Qt::black);
        dessine_carte_generale();
        parts_imposees() = 0;
        EXPECT_EQ(pixels_differents(u_cotyva::image_carto, ecrite), 0) << parts << " parts";
        return ecrite;
    };
    for (const bool traits_fins : {false, true}) {
        const QImage une = dessin(1, traits_fins);
        for (const std::size_t parts : {2u, 3u, 8u})
            EXPECT_EQ(pixels_differents(dessin(parts, traits_fins), une), 0)
                << parts << " parts, traits fins " << traits_fins;
    }
    u_cotyva::remet_a_zero();
}

// A generated base of a whole community keeps its borders inside the frame: the outside of
// the communes is one region that the fill covers right round the map.
TEST(carte_generale_gardee, exterieur_d_une_grande_base_rempli_tout_autour)
{
    u_cotyva::remet_a_zero();
    parametres_fabrique p = petite_base();
    p.sections = 30000;
    p.segments = 60000;
    base_fabriquee base(p);
    const bilan_fabrique &b = base.bilan();
    ASSERT_GE(b.divide, 20);
    u_cotyva::limite_x = b.limite_x;
    u_cotyva::limite_y = b.limite_y;
    u_cotyva::divide = b.divide;
    ASSERT_FALSE(lit_couches_ign(b.dossier_annee, b.limite_x, b.limite_y, u_cotyva::listes_couches_ign));
    dessine_carte_generale();
    const QImage &image = u_cotyva::image_carto;
    const QRgb vert = couleur_exterieur_commune.rgb();
    // Every pixel two pixels inside the map's edges is outside the communes.
    for (int x = 2; x < b.maxix - 2; ++x)
        for (const int y : {2, b.maxiy - 3})
            ASSERT_EQ(image.pixel(x, y), vert) << x << ", " << y;
    for (int y = 2; y < b.maxiy - 2; ++y)
        for (const int x : {2, b.maxix - 3})
            ASSERT_EQ(image.pixel(x, y), vert) << x << ", " << y;
    u_cotyva::remet_a_zero();
}

TEST(carte_zoom_gardee, chaque_dessin_comme_dessine_a_neuf)
{
    u_cotyva::remet_a_zero();
    copie_palette();
    base_fabriquee base;
    const bilan_fabrique &b = base.bilan();
    t_listes_couches_ign couches;
    t_liste_sections sections;
    t_liste_feuilles feuilles;
    ASSERT_FALSE(lit_couches_ign(b.dossier_annee, b.limite_x, b.limite_y, couches));
    ASSERT_EQ(lit_sections_feuilles(b.dossier_annee, b.limite_x, b.limite_y, sections, feuilles).etat,
              resultat_chargement::issue::charge);
    ASSERT_NE(couches.generation(), 0u);

    auto vue = [&](double zoom, int cx, int cy) {
        vue_zoom v;
        v.zoom = zoom;
        v.divide = b.divide;
        v.centre_x = cx;
        v.centre_y = cy;
        v.largeur = 400;
        v.hauteur = 300;
        return v;
    };
    const vue_zoom entiere = vue(std::min(400.0 / b.maxix, 300.0 / b.maxiy), b.maxix / 2, b.maxiy / 2);
    const vue_zoom proche = vue(b.divide / 3.0, b.maxix / 3, b.maxiy / 2);
    drapeaux_couches drapeaux{true, true, true, true, true, true, true};
    // `a_neuf`: a copy of the layers, which nothing may keep a picture of.
    auto dessin = [&](const vue_zoom &v, const t_listes_couches_ign &lesquelles) {
        const std::vector<std::uint32_t> visibles = sections_visibles(sections, v);
        contenu_zoom c;
        c.couches = &lesquelles;
        c.sections = sections.noeuds;
        c.visibles = visibles;
        c.drapeaux = drapeaux;
        c.couleurs = &u_cotyva::palette_couleurs;
        QImage image(v.largeur, v.hauteur, QImage::Format_RGB32);
        dessine_carte_zoom(image, v, c);
        return image;
    };

    struct Etape
    {
        const char *nom;
        const vue_zoom &v;
        std::function<void()> change;
    };
    const Etape etapes[] = {
        {"premier dessin", entiere, [] {}},
        {"meme vue", entiere, [] {}},
        {"sections recoloriees", entiere, [&] {
             for (std::size_t k = 0; k < sections.noeuds.size(); k += 2)
                 sections.noeuds[k].indice_couleur = 4;
         }},
        {"routes cachees", entiere, [&] { drapeaux[couche::routes_ign] = false; }},
        {"vue proche", proche, [] {}},
        {"retour a la vue entiere", entiere, [] {}},
        {"segments deplaces puis indexes", entiere, [&] {
             for (auto &couche : couches)
                 for (maillon_couche &s : couche)
                     s.x1 += 50 * b.divide;
             couches.indexe();
         }},
    };
    for (const Etape &e : etapes) {
        e.change();
        const t_listes_couches_ign a_neuf = couches;
        ASSERT_EQ(a_neuf.generation(), 0u);
        const QImage attendue = dessin(e.v, a_neuf);
        EXPECT_TRUE(dessin(e.v, couches) == attendue) << e.nom;
    }
}
