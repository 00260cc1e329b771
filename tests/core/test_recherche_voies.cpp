/*
 * Checks two lookups of road sections: by road code in an open sections.dat, and by mouse position
 * in the section list held in memory. Both read their data from the shared state of u_cotyva,
 * which the fixture resets around each test, so a test must open its file or load its lists before
 * it asks anything. Each lookup is compared with a slower reference: a linear walk for the file,
 * and sampling without the grid for the list. The grid is a separate step after loading, and a
 * changed list must be indexed again before the grid can serve it.
 */
#include "core/U_fonpro.h"

#include "base/enreg_section.h"
#include "core/listes_carte.h"
#include "core/u_cotyva.h"
#include "support/champ_packe.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

class recherche_voies : public ::testing::Test
{
protected:
    // The reset is done on both sides, so a test neither inherits lists from an earlier one nor
    // leaves its own behind. TearDown also runs when an ASSERT has ended the test early.
    void SetUp() override { u_cotyva::remet_a_zero(); }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    t_fonctions_procedures outils;
};

std::string hex(const QByteArray &b)
{
    // An empty key would print as nothing, so it is shown as two quotes. Hex keeps bytes such as
    // 0x80 readable in a failure message.
    return b.isEmpty() ? std::string("\"\"") : b.toHex(' ').toStdString();
}

// sections.dat whose record k has road code codes[k] and x_debut = k.
QString ecrit_sections(const dossier_temporaire &dossier, const std::vector<QByteArray> &codes)
{
    QByteArray contenu;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        // Zeroing the record first gives the fields not set here the same bytes in each record.
        enreg_section s{};
        // The record's own number in x_debut lets a test tell which of several records with the
        // same code was read.
        s.x_debut = static_cast<std::int32_t>(k);
        s.voie.affecte(codes[k]);
        s.feuille.affecte("01");
        contenu += QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
    }
    return dossier.ecrit("sections.dat", contenu);
}

} // namespace

// For every file size and key, recherche_voie gives the first record whose code is not
// below the key (the last one when all are below), as a plain walk over the file would.
TEST_F(recherche_voies, recherche_voie_comme_un_parcours_lineaire)
{
    // Sorted as bytes, with repeated roads (a road has many records).
    const std::vector<QByteArray> reserve = {"AB", "AB", "AB1", "AC", "AC", "z", "\x80", "\xE9"};
    std::vector<std::vector<QByteArray>> fichiers;
    // The sizes cover the empty file, the smallest ones and the whole reserve of 8, so both ends
    // of a search are reached.
    for (const std::size_t taille : {0, 1, 2, 3, 4, 7, 8}) {
        fichiers.emplace_back(reserve.begin(), reserve.begin() + taille); // the first ones
        std::vector<QByteArray> etales;                                   // spread over the set
        // For size 3 the indices are 0, 2 and 5, giving AB, AB1 and z. They never decrease, so the
        // file stays sorted as the search needs. Size 0 skips the loop and its division.
        for (std::size_t k = 0; k < taille; ++k)
            etales.push_back(reserve[k * reserve.size() / taille]);
        fichiers.push_back(etales);
    }
    std::vector<QByteArray> grand; // many records, long runs of one road
    // Dividing by 37 gives R100 to R126 37 records each, and R127 the single last one. Key R105
    // must therefore land on record 185, the first of its run, and not just anywhere in it.
    for (int k = 0; k < 1000; ++k)
        grand.push_back("R" + QByteArray::number(100 + k / 37));
    fichiers.push_back(grand);

    // The keys fall before, on, between and after the stored codes. Those from 0x80 up check that
    // bytes are compared as unsigned, since as signed values they would sort before the letters.
    const QByteArray cles[] = {
        "", "A", "AB", "AB0", "AB1", "AB2", "ABC", "AC", "AC\x01", "B", "a", "z", "z1",
        "\x7F", "\x80", "\x81", "\xE9", "\xE9\xE9", "\xFF", "R100", "R105", "R1050", "R126", "R127",
    };
    for (const auto &codes : fichiers) {
        dossier_temporaire dossier;
        ASSERT_TRUE(u_cotyva::fichier_sections.ouvre(ecrit_sections(dossier, codes)));
        std::string fichier;
        for (const auto &c : codes)
            fichier += hex(c) + ",";
        // The file stays open from key to key, so each search starts from the position the
        // previous one left.
        for (const QByteArray &cle : cles) {
            const std::string cas = "fichier [" + fichier.substr(0, 80) + "] cle " + hex(cle);
            // The reference result is the count of codes below the key, which is also the index of
            // the first code that is not below it.
            std::size_t attendu = 0;
            while (attendu < codes.size() && compare_codes(codes[attendu], cle) < 0)
                ++attendu;
            u_cotyva::section_lue = {};
            // No record has -1 here, so a search that returns true without reading a record is
            // caught. A zeroed value would pass for record 0.
            u_cotyva::section_lue.x_debut = -1;
            const bool trouve = outils.recherche_voie(cle);
            if (codes.empty()) {
                EXPECT_FALSE(trouve) << cas;
                continue;
            }
            // When all codes are below the key, the walk ends at the size, and the last record is
            // expected: 8 becomes 7. The empty case must be dealt with first, because 0 - 1 wraps
            // round in an unsigned type.
            attendu = std::min(attendu, codes.size() - 1);
            ASSERT_TRUE(trouve) << cas;
            EXPECT_EQ(valeur_de(u_cotyva::section_lue.x_debut), std::int32_t(attendu)) << cas;
            // The position is one past the record found, so a following read would give the next
            // record of the file.
            EXPECT_EQ(u_cotyva::fichier_sections.position(), qint64(attendu) + 1) << cas;
        }
        u_cotyva::fichier_sections.ferme();
    }
    EXPECT_FALSE(outils.recherche_voie("AB")) << "file not open";
}

// ---- the section under the mouse ----------------------------------------------------------

namespace {

// One mouse position with its expected answer. x and y are pixels, and echelle is the number of
// metres in a pixel.
struct attendu_proche
{
    const char *nom;
    int x, y;
    double echelle;
    std::int32_t index; // -1: the caller's values stay
    bool libelle_montre;
    const char *libelle;
};

// Fills the lists without building the grid, so a test chooses between sampling and grid by
// calling indexe() afterwards. Sheets are given by their first record, in ascending order.
void charge_listes(const std::vector<maillon_section> &sections,
                   const std::vector<std::pair<std::int32_t, QString>> &feuilles)
{
    u_cotyva::liste_sections.vide();
    u_cotyva::liste_sections.noeuds = sections;
    u_cotyva::liste_feuilles.vide();
    for (const auto &[premier, libelle] : feuilles) {
        maillon_feuille f;
        f.premier_enregistrement = premier;
        f.libelle = libelle;
        u_cotyva::liste_feuilles.noeuds.push_back(f);
    }
}

maillon_section noeud(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int32_t index)
{
    maillon_section n;
    n.x1 = x1;
    n.y1 = y1;
    n.x2 = x2;
    n.y2 = y2;
    n.index_enregistrement = index;
    return n;
}

} // namespace

TEST_F(recherche_voies, voie_la_plus_proche_par_echantillons)
{
    charge_listes(
        {
            noeud(0, 0, 1000, 0, 10),        // 21 steps of 47.6 m
            noeud(10, 500, 10, 500, 20),     // a point
            noeud(10, 3000, 10, 3000, 30),   // pixel 1 at 10 m a pixel
            noeud(-9, 3000, -9, 3000, 31),   // pixel 0 at 10 m a pixel: truncated, not floored
            noeud(5000, 5000, 5100, 5000, 50),
            noeud(5000, 5000, 5100, 5000, 51), // the same section again: the first one wins
        },
        {{0, "F-A"}, {15, "F-B"}, {31, "F-C"}, {40, "F-D"}});

    // The sheet is the last one whose first record is not above the section's: 10 gives F-A, 31
    // gives F-C exactly at its start, and 50 gives F-D. A section can be found and its label still
    // withheld, as at 400 pixels. With flooring, node 31 would fall on pixel -1, tie with node 30
    // at one pixel, and lose to it as the later node.
    const attendu_proche cas[] = {
        // Between two samples the distance is to the nearer sample, not to the segment.
        {"entre deux echantillons", 24, 0, 1.0, 10, false, ""},
        {"pres d'un echantillon", 48, 1, 1.0, 10, true, "F-A"},
        {"coordonnee negative tronquee vers zero", 0, 300, 10.0, 31, true, "F-C"},
        {"egalite: le premier noeud", 5033, 5000, 1.0, 50, true, "F-D"},
        {"loin mais a moins de 1000 pixels", 10, 900, 1.0, 20, false, ""},
        {"a 999 pixels", 10, 1499, 1.0, 20, false, ""},
        {"a 1000 pixels: rien", 10, 1500, 1.0, -1, false, ""},
        {"hors de portee", 100000, 100000, 1.0, -1, false, ""},
        {"echelle nulle", 0, 0, 0.0, -1, false, ""},
        {"echelle du plan general", 0, 0, 40.0, 10, true, "F-A"},
    };
    // Its address and the number 99 stand for the caller's present values, which must come back
    // untouched when nothing is in range or the scale is zero.
    const maillon_section appelant{};
    for (const bool avec_grille : {false, true}) {
        if (avec_grille) {
            u_cotyva::liste_sections.indexe();
            // Without this check the second pass could fall back to sampling and prove nothing
            // about the grid.
            ASSERT_TRUE(u_cotyva::liste_sections.grille().construite_pour(u_cotyva::liste_sections.noeuds));
        }
        for (const auto &c : cas) {
            const std::string nom = std::string(c.nom) + (avec_grille ? " (grille)" : " (balayage)");
            const voie_proche r = outils.voie_la_plus_proche(c.x, c.y, &appelant, 99, c.echelle);
            if (c.index < 0) {
                EXPECT_EQ(r.noeud, &appelant) << nom;
                EXPECT_EQ(r.index_enregistrement, 99) << nom;
            } else {
                ASSERT_NE(r.noeud, nullptr) << nom;
                EXPECT_EQ(r.noeud->index_enregistrement, c.index) << nom;
                EXPECT_EQ(r.index_enregistrement, c.index) << nom;
            }
            EXPECT_EQ(r.montre_libelle, c.libelle_montre) << nom;
            EXPECT_EQ(r.libelle, QString::fromLatin1(c.libelle)) << nom;
        }
    }
}

// The grid must find exactly what sampling every node finds, ties included, whatever the
// scale and wherever the mouse is.
TEST_F(recherche_voies, grille_identique_au_balayage)
{
    // The fixed seed repeats the same cases from run to run, so a failure can be reproduced.
    std::mt19937 alea(1105);
    auto uniforme = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(alea); };

    for (const int taille : {1, 2, 40, 3000}) {
        std::vector<maillon_section> sections;
        // The extent grows with the number of nodes, from 260 metres for 1 to 180200 for 3000.
        // Starting points go down to minus a quarter of it, so negative coordinates are covered
        // too.
        const int etendue = 200 + 60 * taille; // metres
        while (int(sections.size()) < taille) {
            // A road: a walk of sections, some of them points, some long, some repeated.
            int x = uniforme(-etendue / 4, etendue), y = uniforme(-etendue / 4, etendue);
            const int longueur_voie = uniforme(1, 30);
            for (int k = 0; k < longueur_voie && int(sections.size()) < taille; ++k) {
                const int tirage = uniforme(0, 19);
                // One draw in twenty gives a point and one gives steps of up to 2000 metres on
                // each axis; the others stay within 400.
                const int pas = tirage == 0 ? 0 : tirage == 1 ? 2000 : 400;
                const int x2 = x + uniforme(-pas, pas), y2 = y + uniforme(-pas, pas);
                sections.push_back(noeud(x, y, x2, y2, std::int32_t(sections.size())));
                // A repeated section has the same distances as its twin but its own index, which
                // creates the ties. It can make the list one longer than taille, so drawing up to
                // taille - 1 stays within bounds.
                if (tirage == 2) {
                    sections.push_back(sections.back());
                    sections.back().index_enregistrement = std::int32_t(sections.size() - 1);
                }
                x = x2;
                y = y2;
            }
        }
        std::vector<std::pair<std::int32_t, QString>> feuilles;
        // The first sheet starts at record 0, so each section belongs to a sheet.
        for (int k = 0; k < taille; k += uniforme(1, 25))
            feuilles.emplace_back(k, QString::number(k));
        charge_listes(sections, feuilles);
        const auto &noeuds = u_cotyva::liste_sections.noeuds;

        for (const double echelle : {0.05, 0.5, 1.0, 3.7, 10.0, 50.0, 1000.0}) {
            for (int essai = 0; essai < 300; ++essai) {
                // Around a sample of a node (often within 3 pixels), or anywhere, or far out.
                int x, y;
                if (essai % 3 == 0) {
                    const maillon_section &n = noeuds[uniforme(0, taille - 1)];
                    const double t = uniforme(0, 100) / 100.0;
                    // The point is taken along the section in metres, turned into pixels, then
                    // moved by up to 3, so that many tries fall near the limit for showing the
                    // label.
                    x = int((n.x1 + (n.x2 - n.x1) * t) / echelle) + uniforme(-3, 3);
                    y = int((n.y1 + (n.y2 - n.y1) * t) / echelle) + uniforme(-3, 3);
                } else {
                    // The extra 1500 pixels exceed the 1000-pixel reach, so some points have no
                    // section near them and the caller's values must come back.
                    const int bord = int(2 * etendue / echelle) + 1500;
                    x = uniforme(-bord, bord);
                    y = uniforme(-bord, bord);
                }
                // The index is dropped first so that this answer comes from sampling, then rebuilt
                // for the second one. Both use the same nodes, so their addresses can be compared,
                // which tells twins apart.
                u_cotyva::liste_sections.oublie_index();
                const voie_proche balayage = outils.voie_la_plus_proche(x, y, nullptr, -7, echelle);
                u_cotyva::liste_sections.indexe();
                const voie_proche grille = outils.voie_la_plus_proche(x, y, nullptr, -7, echelle);
                const std::string cas = "taille " + std::to_string(taille) + " echelle "
                    + std::to_string(echelle) + " point " + std::to_string(x) + "," + std::to_string(y);
                ASSERT_EQ(grille.noeud, balayage.noeud) << cas;
                ASSERT_EQ(grille.index_enregistrement, balayage.index_enregistrement) << cas;
                ASSERT_EQ(grille.montre_libelle, balayage.montre_libelle) << cas;
                ASSERT_EQ(grille.libelle, balayage.libelle) << cas;
            }
        }
    }
}

// A list rebuilt without its index must not be answered from the old one.
TEST_F(recherche_voies, grille_abandonnee_quand_la_liste_change)
{
    auto &liste = u_cotyva::liste_sections;
    charge_listes({noeud(0, 0, 100, 0, 0)}, {});
    liste.indexe();
    ASSERT_TRUE(liste.grille().construite_pour(liste.noeuds));

    liste.vide();
    // The new list has one node like the old one, so its length alone cannot show that the grid is
    // out of date.
    liste.noeuds.push_back(noeud(5000, 5000, 5100, 5000, 7));
    EXPECT_FALSE(liste.grille().construite_pour(liste.noeuds));
    // The old section lies some 7000 pixels away, so an answer from the old grid could not give 7.
    EXPECT_EQ(outils.voie_la_plus_proche(5050, 5000, nullptr, 0, 1.0).index_enregistrement, 7);

    liste.indexe();
    liste.noeuds.push_back(noeud(0, 0, 100, 0, 8)); // grown without a new index
    EXPECT_FALSE(liste.grille().construite_pour(liste.noeuds));
    // The indexed section is again out of reach, so 8 can be found only by looking at the nodes
    // themselves.
    EXPECT_EQ(outils.voie_la_plus_proche(50, 0, nullptr, 0, 1.0).index_enregistrement, 8);
}
