#include "queries/selection_feuilles.h"

#include "core/U_fonpro.h"
#include "queries/moteur_requetes.h"
#include "base_listing.h"

#include <gtest/gtest.h>

using base_listing::annee_listing;
using base_listing::troncon;

namespace {

// Three sheets: VC1/01 (records 0-1, commune 001), VC1/02 (record 2, commune 002), VC2/01
// (records 3-4, commune 001, network 2).
std::vector<troncon> trois_feuilles()
{
    troncon a{};
    troncon b = a;
    b.feuille = "02";
    b.insee = "002";
    troncon c = a;
    c.voie = "VC2";
    c.reseau = "2";
    return {a, a, b, c, c};
}

std::vector<std::uint8_t> etats()
{
    std::vector<std::uint8_t> e;
    for (const maillon_section &n : u_cotyva::liste_sections.noeuds)
        e.push_back(n.etat);
    return e;
}

std::vector<int> coches()
{
    std::vector<int> c;
    for (const maillon_feuille &f : u_cotyva::liste_feuilles.noeuds)
        c.push_back(f.cochee);
    return c;
}

class selection : public ::testing::Test
{
protected:
    annee_listing annee{trois_feuilles()};
    t_fonctions_procedures outils;
    selection_feuilles sel{u_cotyva::liste_sections, u_cotyva::liste_feuilles};
};

} // namespace

TEST_F(selection, etats_des_sections_et_query)
{
    sel.fixe_bornes(0, 7, outils); // every commune, categories 1 to 6
    sel.clic(0, true);
    EXPECT_EQ(etats(), (std::vector<std::uint8_t>{3, 3, 0, 0, 0}));
    sel.clic(1, false);
    EXPECT_EQ(etats(), (std::vector<std::uint8_t>{8, 8, 1, 0, 0}));
    sel.clic(1, true);
    sel.clic(0, false);
    EXPECT_EQ(etats(), (std::vector<std::uint8_t>{1, 1, 8, 0, 0}));
    EXPECT_EQ(coches(), (std::vector<int>{0, 1, 0}));

    // The query pass runs on the ticked sheet only.
    criteres_requete c;
    c.type_requete = type_vue::anomalies;
    c.reseau = 7;
    c.selection_voies_active = true;
    resultat_requete r;
    ASSERT_FALSE(execute_requete(c, annee.dossier_annee(), u_cotyva::couleurs_epaisseurs,
                                 u_cotyva::liste_sections, r));
    std::vector<std::uint8_t> retenues;
    for (const maillon_section &n : u_cotyva::liste_sections.noeuds)
        retenues.push_back(n.indice_couleur != index_hors_requete);
    EXPECT_EQ(retenues, (std::vector<std::uint8_t>{0, 0, 1, 0, 0}));
}

// A sheet outside the chosen commune or network is never ticked, whatever the path.
TEST_F(selection, bornes_commune_et_reseau)
{
    struct cas
    {
        const char *nom;
        int commune;
        int reseau;
        std::vector<bool> permises;
    };
    const cas table[] = {{"commune 1", 1, 7, {true, false, true}},
                         {"réseau 1", 0, 1, {true, true, false}},
                         {"tout", 0, 7, {true, true, true}}};
    for (const cas &c : table) {
        sel.aucune_selection();
        sel.fixe_bornes(c.commune, c.reseau, outils);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(sel.permise(k), c.permises[k]) << c.nom << ' ' << k;
        sel.tout_selectionner(0);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(sel.cochee(k), c.permises[k]) << c.nom << ' ' << k;
        for (std::size_t k = 0; k < 3; ++k)
            if (!c.permises[k]) {
                sel.clic(k, true);
                EXPECT_FALSE(sel.cochee(k)) << c.nom;
            }
    }
    // A tick made under another choice stays, with its sections' states, on a sheet greyed
    // now, whatever is done to the others ("Aucune sélection" alone clears every tick).
    sel.fixe_bornes(0, 7, outils);
    sel.tout_selectionner(0);
    sel.fixe_bornes(1, 7, outils);
    EXPECT_EQ(sel.prepare(), (std::vector<std::size_t>{0, 2}));
    sel.clic(1, false);
    EXPECT_TRUE(sel.cochee(1));
    EXPECT_FALSE(sel.coche_visible(1));
    sel.clic(0, false);
    sel.tout_selectionner(0);
    EXPECT_EQ(coches(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(etats(), (std::vector<std::uint8_t>{3, 3, 8, 8, 8}));
    // From a file: the ticked record of a refused sheet is reported, not applied.
    const QByteArray tout = QByteArray::fromHex("00000000" "01000000" "02000000" "01000000" "03000000" "01000000");
    const lecture_selection l = applique_selection(sel, tout);
    EXPECT_TRUE(l.feuille_refusee);
    EXPECT_EQ(coches(), (std::vector<int>{1, 0, 1}));
}

TEST_F(selection, fichier_slc)
{
    sel.fixe_bornes(0, 7, outils);
    sel.clic(1, true);
    const QByteArray octets = octets_selection(sel);
    EXPECT_EQ(octets.toHex(), QByteArray("00000000" "00000000" "02000000" "01000000" "03000000" "00000000"));

    sel.tout_selectionner(0);
    applique_selection(sel, octets); // round trip
    EXPECT_EQ(coches(), (std::vector<int>{0, 1, 0}));

    struct cas
    {
        const char *nom;
        QByteArray octets;
        std::vector<int> coches;
        std::size_t appliques;
        bool cle_differente;
    };
    const cas table[] = {
        {"court, partie finale ignorée", QByteArray::fromHex("00000000" "01000000" "020000"), {1, 0, 0}, 1, false},
        {"plus long que la liste",
         QByteArray::fromHex("00000000" "01000000" "02000000" "01000000" "03000000" "01000000" "09000000" "01000000"),
         {1, 1, 1}, 3, false},
        {"clé différente", QByteArray::fromHex("00000000" "01000000" "01000000" "01000000" "03000000" "01000000"),
         {1, 0, 0}, 1, true},
        {"vide", QByteArray(), {0, 0, 0}, 0, false},
    };
    for (const cas &c : table) {
        sel.tout_selectionner(0);
        const lecture_selection l = applique_selection(sel, c.octets);
        EXPECT_EQ(coches(), c.coches) << c.nom;
        EXPECT_EQ(l.appliques, c.appliques) << c.nom;
        EXPECT_EQ(l.cle_differente, c.cle_differente) << c.nom;
    }
}

TEST(selection_carte, zoom)
{
    EXPECT_DOUBLE_EQ(zoom_selection_suivant(19.9, 1), 19.9 * 1.1);
    EXPECT_DOUBLE_EQ(zoom_selection_suivant(20.0, 1), 20.0);
    EXPECT_DOUBLE_EQ(zoom_selection_suivant(0.11, 2), 0.11 / 1.1);
    EXPECT_DOUBLE_EQ(zoom_selection_suivant(0.1, 2), 0.1);

    // A sheet 740 m long centred on a 400 x 300 map at 10 m a general-map pixel: its ends lie
    // 37 x zoom pixels either side of the middle, 20 pixels inside up to a zoom of 4.86.
    vue_zoom v;
    v.divide = 10;
    v.largeur = 400;
    v.hauteur = 300;
    v.centre_x = 50;
    v.centre_y = 50;
    const double z = zoom_adapte(v, QPoint(130, 500), QPoint(870, 500));
    EXPECT_NEAR(z, 4.8, 1e-9);
}
