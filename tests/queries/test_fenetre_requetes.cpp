/*
 * Checks the queries window: how a clicked record becomes a sheet with its surface, how criteria
 * colour the map, and how the toolbar, dialogs, popups and scrolling behave. The sheet tests need
 * just a small sections file, while the window tests run on a generated base through
 * fenetre_requetes_essai. Much of the state is global in u_cotyva, so a drawing test sets the
 * criteria first, then calls lit_fichier_pour_requetes and dessine_requetes in that order, and
 * looks at node colour indexes and pixels of image_carto. Dialogs are answered by timers queued
 * before the click that opens them.
 */
#include "queries/F_requet.h"

#include "app/F_princi.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"
#include "fixture_fenetre_requetes.h"
#include "fixture_requetes.h"
#include "platform/imprimantes.h"
#include "queries/D_estima.h"
#include "queries/D_graphi.h"
#include "queries/D_multip.h"
#include "queries/D_simple.h"
#include "queries/feuille_requete.h"
#include "support/base_fabriquee.h"
#include <QRadioButton>
#include <QTableWidget>
#include "base/fichier_voies.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "platform/chemins.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/octets_enreg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QComboBox>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace fixture_requetes;

// ---- the picked sheet --------------------------------------------------------------------

namespace {

// Road, width in metres and length in kilometres are what the sheet tests vary; the other fields
// keep the defaults of section_essai.
section_essai rang(const char *voie, float largeur, double longueur)
{
    section_essai s;
    s.voie = voie;
    s.largeur = largeur;
    s.longueur = longueur;
    return s;
}

// Writes `sections` (sheet "01" of each road, or `feuilles` where given) and opens it.
struct fichier_essai
{
    explicit fichier_essai(const std::vector<section_essai> &sections,
                           const std::vector<const char *> &feuilles = {})
    {
        std::vector<enreg_section> enregs;
        for (std::size_t n = 0; n < sections.size(); ++n) {
            enregs.push_back(enreg(sections[n]));
            // feuilles may be shorter than sections: records beyond its end keep the sheet number
            // that enreg gave them.
            if (n < feuilles.size())
                enregs.back().feuille.affecte(feuilles[n]);
        }
        dossier.ecrit(QStringLiteral("sections.dat"), octets_de(enregs));
        EXPECT_TRUE(fichier.ouvre(dossier.chemin() + QStringLiteral("/sections.dat")));
    }
    // Declared before fichier and so destroyed after it, which keeps the folder in place while the
    // file is open.
    dossier_temporaire dossier;
    fichier_type<enreg_section> fichier;
};

} // namespace

TEST(feuille_requete, etendue_et_surface)
{
    // Record 0 belongs to another road; the sheet of VC2 is records 1..3, then sheet 02.
    fichier_essai f({rang("VC1", 4.0f, 0.2), rang("VC2", 5.0f, 0.1), rang("VC2", 7.0f, 0.2),
                     rang("VC2", 6.0f, 0.05), rang("VC2", 3.0f, 0.1)},
                    {"01", "01", "01", "01", "02"});
    for (std::int32_t pick : {1, 2, 3}) {
        // Whichever record is picked, the search has to go back to the first of the sheet and on
        // to the last. It stops at a change of road before record 1 and at a change of sheet after
        // record 3.
        const std::optional<feuille_requete> r = etendue_feuille_requete(f.fichier, pick);
        ASSERT_TRUE(r) << pick;
        EXPECT_EQ(r->debut, 1) << pick;
        EXPECT_EQ(r->fin, 3) << pick;
        // (5 + 7) / 2 x 0.1 + (7 + 6) / 2 x 0.2 + 6 x 0.05
        EXPECT_NEAR(r->surface, 0.6 + 1.3 + 0.3, 1e-9) << pick;
    }
    // The file's last record is a sheet of its own: its width times its length, once.
    const std::optional<feuille_requete> derniere = etendue_feuille_requete(f.fichier, 4);
    ASSERT_TRUE(derniere);
    EXPECT_EQ(derniere->debut, 4);
    EXPECT_EQ(derniere->fin, 4);
    EXPECT_NEAR(derniere->surface, 0.3, 1e-9);
    // A record past the end reads nothing.
    EXPECT_FALSE(etendue_feuille_requete(f.fichier, 5));
}

TEST(feuille_requete, texte_de_la_surface)
{
    EXPECT_EQ(texte_surface_feuille(QStringLiteral(" "), 2.2), QStringLiteral("    2 200 m²"));
    // The surface is in thousands of square metres: 1234.5675 is 1 234 567.5 m², rounded to 1 234
    // 568. The first argument goes in front of the text.
    EXPECT_EQ(texte_surface_feuille(QStringLiteral("X"), 1234.5675), QStringLiteral("X   1 234 568 m²"));
    EXPECT_EQ(texte_surface_feuille(QStringLiteral(" "), 0.0), QStringLiteral("    0 m²"));
}

// ---- the window on a generated base ------------------------------------------------------

namespace {

// The window on a generated base, with the printer check put back after each test.
class fenetre_requetes_essai : public base_fenetre_requetes
{
protected:
    void SetUp() override
    {
        base_fenetre_requetes::SetUp();
        // imprimantes::installee is a replaceable function shared by the whole program. A test
        // that substitutes it would affect the following ones if TearDown did not put it back,
        // which it does after a failed assertion as well.
        imprimante_avant = imprimantes::installee;
    }
    void TearDown() override
    {
        imprimantes::installee = imprimante_avant;
        base_fenetre_requetes::TearDown();
    }

    // A pixel of the general map on section `n` (its middle), away from the other sections'
    // ends.
    static QPoint milieu(const maillon_section &n)
    {
        const std::int32_t d = u_cotyva::divide;
        // Each end is brought to pixels before averaging: with divide at 10, ends 105 and 209 give
        // (10 + 20) / 2 = 15.
        return {(n.x1 / d + n.x2 / d) / 2, (n.y1 / d + n.y2 / d) / 2};
    }

    // The first node whose middle pixel shows its own colour once drawn, and at least
    // `longueur` pixels long.
    static const maillon_section *noeud_visible(int longueur = 8)
    {
        for (const maillon_section &n : u_cotyva::liste_sections.noeuds) {
            const std::int32_t d = u_cotyva::divide;
            // The length is the horizontal plus the vertical distance in pixels, which is enough
            // to pass over sections too short to click on.
            if (std::abs(n.x2 / d - n.x1 / d) + std::abs(n.y2 / d - n.y1 / d) < longueur)
                continue;
            const QColor attendue = u_cotyva::palette_couleurs[n.indice_couleur];
            // Another section may cover this middle, so the pixel is compared with the node's own
            // colour. The picture must already be drawn. The pointer returned is into the list and
            // is valid as long as its nodes are not rebuilt.
            if (u_cotyva::image_carto.pixel(milieu(n)) == attendue.rgb())
                return &n;
        }
        return nullptr;
    }

    std::function<bool()> imprimante_avant;
};

} // namespace

TEST_F(fenetre_requetes_essai, une_requete_colore_la_carte_par_classe)
{
    boites_scriptees aucune_boite;
    u_cotyva::type_requete = type_vue::toutes_classes;
    u_cotyva::caracteristique_requete = 2;
    u_cotyva::commune_requete = 1;
    fenetre->reseau_requete = 7;
    // The criteria must be set before the file is read, and the file read before drawing: the
    // totals and colours checked below come out of these two calls.
    ASSERT_TRUE(fenetre->lit_fichier_pour_requetes());
    fenetre->dessine_requetes();

    EXPECT_GT(u_cotyva::total_general, 0.0);
    EXPECT_FALSE(fenetre->bouton_legende->isHidden());
    EXPECT_TRUE(fenetre->bouton_legende->isChecked());
    EXPECT_FALSE(fenetre->bouton_apercu->isHidden());
    EXPECT_TRUE(fenetre->ma_gauge->isHidden());

    // Every class drawn in its own colour: some section of each colour used shows it.
    std::set<int> indices;
    for (const maillon_section &n : u_cotyva::liste_sections.noeuds)
        indices.insert(n.indice_couleur);
    // Sections of the other communes are outside the query; some of commune 1 are in no class.
    EXPECT_TRUE(indices.count(index_hors_requete));
    EXPECT_TRUE(indices.count(index_retenu_sans_classe));
    // More than three different indexes means that, beside the two special ones, at least two
    // classes are in use.
    EXPECT_GT(indices.size(), 3u);
    for (int indice : indices) {
        // One section showing the colour is enough, since others with the same index may be
        // covered at their middle by a crossing road.
        bool vu = false;
        for (const maillon_section &n : u_cotyva::liste_sections.noeuds)
            if (n.indice_couleur == indice
                && u_cotyva::image_carto.pixel(milieu(n)) == u_cotyva::palette_couleurs[indice].rgb()) {
                vu = true;
                break;
            }
        EXPECT_TRUE(vu) << "indice " << indice;
    }
}

// A road code with a letter that only Windows-1252 has ('Œ' is byte 0x8C) chosen in the road
// list of either criteria dialog reaches the records as that byte: the query keeps exactly
// that road's sections.
TEST_F(fenetre_requetes_essai, voie_en_windows_1252_choisie_dans_la_liste)
{
    boites_scriptees aucune_boite;
    // The literal is split because a hexadecimal escape takes in all the hexadecimal digits that
    // follow: unsplit, the 01 would become part of the number.
    const QByteArray code = "V\x8C" "01";
    // The last road of the file becomes "VŒ01", which still sorts last.
    std::vector<enreg_section> sections;
    const QString chemin_sections = chemins::resout(base.dossier_annee(), nom_fichier_sections);
    ASSERT_EQ(lit_enregistrements(chemin_sections, sections), std::nullopt);
    // A copy is needed: the loop overwrites the road of this very record, and the old code is
    // compared again with the last entry of the roads file.
    const QByteArray ancien = sections.back().voie.octets().toByteArray();
    std::set<std::int32_t> de_la_voie;
    for (std::size_t k = 0; k < sections.size(); ++k)
        if (sections[k].voie.octets() == ancien) {
            sections[k].voie.affecte(code);
            de_la_voie.insert(std::int32_t(k));
        }
    // The sections file and the roads file must name the road alike: the lists offer codes from
    // one, and the query compares them with the other.
    ASSERT_EQ(ecrit_enregistrements<enreg_section>(chemin_sections, sections), std::nullopt);
    QList<QByteArray> voies;
    const QString chemin_voies = chemins::resout(base.dossier_annee(), nom_fichier_voies);
    ASSERT_EQ(lit_fichier_voies(chemin_voies, voies), std::nullopt);
    ASSERT_EQ(voies.back(), ancien);
    voies.back() = code;
    ASSERT_EQ(ecrit_fichier_voies(chemin_voies, voies), std::nullopt);

    // The dialogs are created after both files are rewritten, so that LISTE_voies offers the new
    // code. Each one is reached through its global pointer when its button is clicked.
    Tdialogue_requetes_simples simple(nullptr);
    Tdialogue_requetes_multiples multiple(nullptr, &simple);
    dialogue_requetes_simples = &simple;
    dialogue_requetes_multiples = &multiple;
    struct Cas { const char *nom; t_dialogue_criteres *dialogue; std::function<void()> clic; };
    const Cas cas[] = {
        {"simple", &simple, [&] { fenetre->bouton_simplesClick(); }},
        {"multiple", &multiple, [&] { fenetre->bouton_multiplesClick(); }},
    };
    for (const Cas &c : cas) {
        const int item = c.dialogue->LISTE_voies->findText(QStringLiteral("VŒ01"));
        ASSERT_GT(item, 0) << c.nom;
        c.dialogue->LISTE_voies->setCurrentIndex(item);
        // The first entry of these two lists sets no commune and no network. The road is then the
        // one criterion left, and the sections kept must be exactly those in de_la_voie.
        c.dialogue->LisTE_communes->setCurrentIndex(0);
        c.dialogue->liste_reseaux->setCurrentIndex(0);
        // Queued before the click because the click does not return until the dialog closes; the
        // dialog's own event loop runs the timer and accepts it.
        QTimer::singleShot(0, c.dialogue, &QDialog::accept);
        c.clic();
        EXPECT_EQ(fenetre->nom_voie_requete, code) << c.nom;
        for (const maillon_section &n : u_cotyva::liste_sections.noeuds)
            EXPECT_EQ(n.indice_couleur != index_hors_requete, de_la_voie.count(n.index_enregistrement) == 1)
                << c.nom << " " << n.index_enregistrement;
    }
    // The globals point to dialogs on the stack, so they are cleared before those are destroyed.
    dialogue_requetes_simples = nullptr;
    dialogue_requetes_multiples = nullptr;
}

TEST_F(fenetre_requetes_essai, trait_fin_sans_filtre_est_abandonne)
{
    boites_scriptees aucune_boite;
    u_cotyva::type_requete = type_vue::anomalies;
    u_cotyva::trait_fin = true;
    // With network, commune and road all at 0 nothing is filtered out, and drawing has to reset
    // trait_fin instead of keeping it.
    fenetre->reseau_requete = 0;
    u_cotyva::commune_requete = 0;
    fenetre->voie_requete = 0;
    ASSERT_TRUE(fenetre->lit_fichier_pour_requetes());
    fenetre->dessine_requetes();
    EXPECT_FALSE(u_cotyva::trait_fin);
}

TEST_F(fenetre_requetes_essai, clic_loin_de_toute_section_ne_fait_rien)
{
    boites_scriptees aucune_boite;
    fenetre->mode_souris_requete = mode_souris::feuille_route;
    const std::int32_t type_avant = u_cotyva::type_requete = type_vue::aucune;
    // The map's frame corner lies far from every road of the generated base.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
        fenetre->Image_cartoMouseDown(fenetre->Image_carto, b, QPoint(-500, -500));
    EXPECT_EQ(u_cotyva::type_requete, type_avant);
    // A click that finds no road must also leave neither of these shared files open behind it.
    EXPECT_FALSE(u_cotyva::fichier_sections.ouvert());
    EXPECT_FALSE(u_cotyva::fichier_commentaires.ouvert());
}

TEST_F(fenetre_requetes_essai, clic_droit_feuille_route_colore_la_feuille)
{
    boites_scriptees aucune_boite;
    fenetre->mode_souris_requete = mode_souris::feuille_route;
    const maillon_section *n = noeud_visible();
    ASSERT_NE(n, nullptr);
    const QPoint p = milieu(*n);
    // The expected sheet is worked out from the road search itself, not from n: where roads meet,
    // the nearest record may be another one.
    const voie_proche proche = outils.voie_la_plus_proche(p.x(), p.y(), nullptr, 0, u_cotyva::divide);
    ASSERT_NE(proche.noeud, nullptr);

    // The sheet that holds the nearest record, from the sheet list.
    const auto &feuilles = u_cotyva::liste_feuilles.noeuds;
    std::size_t f = 0;
    // Sheets are in record order, so the wanted one is the last that starts at or before the
    // record. With starts 0, 4 and 9, record 6 stops at the second sheet, which ends at 8. The
    // last sheet has no next start and ends with the last node.
    while (f + 1 < feuilles.size() && feuilles[f + 1].premier_enregistrement <= proche.index_enregistrement)
        ++f;
    const std::int32_t debut = feuilles[f].premier_enregistrement;
    const std::int32_t fin = f + 1 < feuilles.size() ? feuilles[f + 1].premier_enregistrement - 1
                                                     : std::int32_t(u_cotyva::liste_sections.noeuds.size()) - 1;

    fenetre->Image_cartoMouseDown(fenetre->Image_carto, Qt::RightButton, p);
    EXPECT_EQ(u_cotyva::type_requete, type_vue::feuille_route);
    EXPECT_EQ(fenetre->debut_feuille_requete, debut);
    EXPECT_EQ(fenetre->fin_feuille_requete, fin);
    EXPECT_EQ(fenetre->voie_requete, 1);
    EXPECT_GT(fenetre->surface_feuille_requete, 0.0);
    EXPECT_TRUE(fenetre->texte_classe_unique.endsWith(QStringLiteral(" m²")));
    EXPECT_FALSE(u_cotyva::fichier_sections.ouvert());
    const std::uint8_t couleur = u_cotyva::couleurs_epaisseurs.couleurs[ligne_legende::feuille_route][0];
    for (const maillon_section &s : u_cotyva::liste_sections.noeuds) {
        const bool dans_feuille = s.index_enregistrement >= debut && s.index_enregistrement <= fin;
        // The comparison works both ways: each section of the sheet has the colour, and no section
        // outside it does.
        EXPECT_EQ(s.indice_couleur == couleur, dans_feuille) << s.index_enregistrement;
    }
    EXPECT_EQ(u_cotyva::image_carto.pixel(p), u_cotyva::palette_couleurs[couleur].rgb());
    EXPECT_GT(u_cotyva::totaux_requete[0], 0.0);
}

TEST_F(fenetre_requetes_essai, barre_desactivee_ou_mode_zoom)
{
    boites_scriptees aucune_boite;
    const maillon_section *n = noeud_visible();
    ASSERT_NE(n, nullptr);
    fenetre->mode_souris_requete = mode_souris::feuille_route;
    fenetre->barre_outils->setEnabled(false);
    // A right click in sheet mode would normally run the sheet query; with the toolbar disabled,
    // the window has to ignore it.
    fenetre->Image_cartoMouseDown(fenetre->Image_carto, Qt::RightButton, milieu(*n));
    EXPECT_NE(u_cotyva::type_requete, type_vue::feuille_route);

    // Zoom mode: the zoom window shows the place clicked.
    fenetre->barre_outils->setEnabled(true);
    fenetre->mode_souris_requete = mode_souris::zoom;
    fenetre->Image_cartoMouseDown(fenetre->Image_carto, Qt::LeftButton, milieu(*n));
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_EQ(zoom->mode_zoom, mode_zoom_carte::plan_requetes);
    EXPECT_EQ(QPoint(zoom->centre_x, zoom->centre_y), milieu(*n));
    EXPECT_NE(u_cotyva::type_requete, type_vue::feuille_route);
}

TEST_F(fenetre_requetes_essai, apercu_sans_imprimante)
{
    imprimantes::installee = [] { return false; };
    boites_scriptees boites;
    // The box is announced before the click that raises it. The replaced check above makes the
    // result independent of the printers on the machine.
    boites.attend(boites::genre::erreur, QStringLiteral("Pas d'imprimante installée"));
    fenetre->Bouton_apercuClick();
}

TEST_F(fenetre_requetes_essai, fin_du_mode_requetes)
{
    boites_scriptees aucune_boite;
    u_cotyva::type_requete = type_vue::anomalies;
    ASSERT_TRUE(fenetre->lit_fichier_pour_requetes());
    fenetre->dessine_requetes();
    // One palette entry is altered so that leaving the mode has something to restore from
    // copie_palette_couleurs.
    u_cotyva::palette_couleurs[4] = QColor(1, 2, 3);
    fenetre->show();
    fenetre->bouton_quitterClick();
    EXPECT_EQ(u_cotyva::type_requete, type_vue::aucune);
    EXPECT_EQ(u_cotyva::palette_couleurs, u_cotyva::copie_palette_couleurs);
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_FALSE(zoom->isVisible());
    // isHidden tells whether the button itself was hidden; isVisible would be false for each of
    // them just because the window is closed.
    for (QWidget *b : std::initializer_list<QWidget *>{fenetre->bouton_legende, fenetre->bouton_graphique,
                                                       fenetre->bouton_listing, fenetre->bouton_apercu})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
}

TEST_F(fenetre_requetes_essai, entree_et_sortie_du_mode_requetes)
{
    boites_scriptees aucune_boite;
    dossier_temporaire programme;
    u_cotyva::repertoire_depart = programme.chemin();
    QFile::copy(QStringLiteral(CARVOLAN_RESSOURCES "/carvolan.ttf"), programme.chemin("carvolan.ttf"));
    {
        // Its start-up puts a helper object of its own in place, freed with it.
        TFenetre_Principale principale;
        fenetre_principale = &principale;
        principale.show();
        principale.bouton_requetes->click();

        // Entering the mode provides the four dialogs, and leaving it sets their pointers back to
        // null, as checked after bouton_quitterClick.
        ASSERT_NE(dialogue_requetes_simples, nullptr);
        ASSERT_NE(dialogue_requetes_multiples, nullptr);
        ASSERT_NE(dialogue_requetes_estimations, nullptr);
        ASSERT_NE(dialogue_graphique, nullptr);
        EXPECT_EQ(dialogue_requetes_simples->parent(), &principale);
        EXPECT_EQ(dialogue_requetes_simples->dialogue_multiple, dialogue_requetes_multiples);
        EXPECT_EQ(u_cotyva::type_requete, type_vue::aucune);
        EXPECT_EQ(zoom->mode_zoom, mode_zoom_carte::plan_requetes);
        EXPECT_TRUE(fenetre->isVisible());
        EXPECT_TRUE(fenetre->barre_outils->isEnabled());
        EXPECT_FALSE(principale.isVisible());

        // "Saisies" takes the queries away while an entry goes on.
        principale.bouton_saisiesClick();
        EXPECT_FALSE(fenetre->barre_outils->isEnabled());
        principale.PopupMenu_saisies->hide();
        // No entry is carried out here, so the toolbar is enabled again by hand before leaving the
        // mode.
        fenetre->barre_outils->setEnabled(true);

        fenetre->bouton_quitterClick();
        EXPECT_EQ(dialogue_requetes_simples, nullptr);
        EXPECT_EQ(dialogue_requetes_multiples, nullptr);
        EXPECT_EQ(dialogue_requetes_estimations, nullptr);
        EXPECT_EQ(dialogue_graphique, nullptr);
        EXPECT_TRUE(principale.isVisible());
        EXPECT_FALSE(fenetre->isVisible());
    }
    // principale was destroyed at the end of the block, so the global must not keep its address.
    fenetre_principale = nullptr;
}

// "Manuelles ...": the dialog's task and tables run the estimation; all tasks fill the
// per-task sums and hide the listing, one task colours the map and offers the listing; the
// legend is filled after each.
TEST_F(fenetre_requetes_essai, estimation_depuis_le_menu)
{
    boites_scriptees aucune_boite;
    auto *d = new Tdialogue_requetes_estimations(fenetre.get());
    dialogue_requetes_estimations = d;
    int legendes = 0;
    // A counter takes the place of the legend filling and shows that each estimation calls it
    // once.
    fenetre->complete_legende = [&legendes] { ++legendes; };
    // With 2.00 in column 3 of all three rows, whichever row applies gives the same factor, so
    // totaux_taches[0][2] must be twice totaux_taches[0][0].
    for (int r = 1; r <= 3; ++r)
        d->StringGrid_dependances->item(r, 3)->setText(QStringLiteral("2.00"));
    // resultat_toutes_taches is a closing code of its own. It asks for all tasks at once, while a
    // plain accept, used further down, runs the single task chosen by radio button.
    QTimer::singleShot(0, d, [d] { d->done(resultat_toutes_taches); });
    fenetre->MenuItem_manuellesClick();
    EXPECT_EQ(u_cotyva::type_requete, type_vue::estimation);
    EXPECT_EQ(u_cotyva::tache_estimation, taches::toutes);
    EXPECT_GT(u_cotyva::totaux_taches[0][0], 0.0);
    EXPECT_NEAR(u_cotyva::totaux_taches[0][2], 2.0 * u_cotyva::totaux_taches[0][0], 1e-9);
    EXPECT_TRUE(fenetre->bouton_listing->isHidden());
    EXPECT_TRUE(fenetre->bouton_graphique->isHidden());
    EXPECT_EQ(legendes, 1);

    d->Radio_Bouton_structure->click();
    QTimer::singleShot(0, d, &QDialog::accept);
    fenetre->MenuItem_manuellesClick();
    EXPECT_EQ(u_cotyva::tache_estimation, taches::structure);
    EXPECT_FALSE(fenetre->bouton_listing->isHidden());
    EXPECT_GT(u_cotyva::total_general, 0.0);
    EXPECT_EQ(legendes, 2);
    delete d;
}

// The toolbar's buttons keep their places whatever appears; each popup opens under its own
// button; the buttons without a caption show pictures.
TEST_F(fenetre_requetes_essai, barre_a_places_fixes)
{
    boites_scriptees aucune_boite;
    // Shown first because isVisible, used below, is true for a button only when its window is
    // visible too.
    fenetre->show();
    QWidget *const boutons[] = {fenetre->bouton_simples, fenetre->bouton_multiples,
                                fenetre->bouton_requetes_diverses, fenetre->bouton_estimations,
                                fenetre->bouton_legende, fenetre->bouton_graphique, fenetre->bouton_listing,
                                fenetre->bouton_zoom, fenetre->bouton_droit_souris, fenetre->bouton_couches,
                                fenetre->bouton_apercu, fenetre->bouton_quitter};
    const auto places = [&] {
        std::vector<QPoint> p;
        for (QWidget *b : boutons)
            p.push_back(b->pos());
        return p;
    };
    const std::vector<QPoint> avant = places();
    // Places are 52 pixels apart starting at x = 1, in the order of boutons and with hidden
    // buttons counted: the third is at 105.
    for (std::size_t k = 0; k < avant.size(); ++k)
        EXPECT_EQ(avant[k], QPoint(1 + 52 * int(k), 1)) << k;

    u_cotyva::type_requete = type_vue::anomalies;
    fenetre->MenuItem_anomalies_cartoClick();
    ASSERT_TRUE(fenetre->bouton_listing->isVisible());
    ASSERT_TRUE(fenetre->bouton_apercu->isVisible());
    EXPECT_EQ(places(), avant);

    struct Cas { QPushButton *bouton; QMenu *menu; void (Tfenetre_requetes::*clic)(); };
    const Cas cas[] = {
        {fenetre->bouton_requetes_diverses, fenetre->PopupMenu_requetes_diverses,
         &Tfenetre_requetes::bouton_requetes_diversesClick},
        {fenetre->bouton_estimations, fenetre->PopupMenu_requetes_estimations,
         &Tfenetre_requetes::bouton_requetes_estimationsclick},
        {fenetre->bouton_droit_souris, fenetre->PopupMenu_bouton_droit_souris,
         &Tfenetre_requetes::bouton_droit_sourisClick},
    };
    // The click returns while the menu is still open, so its position can be compared with the
    // lower left corner of the button. Hiding it then leaves the screen free for the next popup.
    for (const Cas &c : cas) {
        (fenetre.get()->*c.clic)();
        EXPECT_EQ(c.menu->pos(), c.bouton->mapToGlobal(QPoint(0, c.bouton->height())))
            << c.bouton->objectName().toStdString();
        c.menu->hide();
    }

    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             fenetre->bouton_estimations, fenetre->bouton_legende, fenetre->bouton_graphique, fenetre->bouton_listing,
             fenetre->bouton_zoom, fenetre->bouton_couches, fenetre->bouton_apercu, fenetre->bouton_quitter}) {
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }
    EXPECT_EQ(fenetre->bouton_droit_souris->text(), QStringLiteral("↖"));
}

// The position and the bubble go when the mouse leaves the map, and do not come back with
// the next queries mode.
TEST_F(fenetre_requetes_essai, position_et_bulle_effacees)
{
    boites_scriptees aucune_boite;
    fenetre->show();
    const maillon_section *n = noeud_visible();
    ASSERT_NE(n, nullptr);
    // Hovering a section has to fill both labels first; otherwise finding them empty later would
    // prove nothing.
    const auto survole = [&] {
        fenetre->Image_cartoMouseMove(milieu(*n));
        ASSERT_FALSE(fenetre->Label_souris->text().isEmpty());
        ASSERT_TRUE(fenetre->Label_info_bulle->isVisibleTo(fenetre->Image_carto));
    };
    survole();
    QEvent sortie(QEvent::Leave);
    // sendEvent delivers the event before it returns, so the labels can be checked without running
    // the event loop.
    QCoreApplication::sendEvent(fenetre->Image_carto, &sortie);
    EXPECT_TRUE(fenetre->Label_souris->text().isEmpty());
    EXPECT_FALSE(fenetre->Label_info_bulle->isVisibleTo(fenetre->Image_carto));

    survole();
    fenetre->bouton_quitterClick();
    EXPECT_TRUE(fenetre->Label_souris->text().isEmpty());
    // isVisibleTo the map disregards the closed window, so false here means that the bubble itself
    // was hidden.
    EXPECT_FALSE(fenetre->Label_info_bulle->isVisibleTo(fenetre->Image_carto));
}

// The map scrolls over maxix x maxiy pixels of the open base, whatever the picture's size,
// and follows them from one opening to the next; with no base open, over the picture.
TEST_F(fenetre_requetes_essai, defilement_suit_maxix_et_maxiy)
{
    struct Cas { std::uint16_t maxix, maxiy; QSize attendue; };
    // The larger base comes first so that the second has to shrink the map. The last case stands
    // for no open base, where the size falls back on that of the picture.
    const Cas cas[] = {
        {3000, 2000, {3000, 2000}},
        {1200, 800, {1200, 800}},
        {0, 0, {largeur_image_carto, hauteur_image_carto}},
    };
    for (const Cas &c : cas) {
        u_cotyva::maxix = c.maxix;
        u_cotyva::maxiy = c.maxiy;
        fenetre->show();
        // Scroll bar ranges follow the layout, which may still wait in the event queue, so pending
        // events are processed before reading them.
        QCoreApplication::processEvents();
        EXPECT_EQ(fenetre->Image_carto->size(), c.attendue) << c.maxix;
        const QWidget *vue = fenetre->ScrollBox_image->viewport();
        // A bar goes as far as the part of the map that the viewport leaves out: 1200 pixels in an
        // 800-pixel viewport give 400, and a viewport wider than the map gives 0.
        EXPECT_EQ(fenetre->ScrollBox_image->horizontalScrollBar()->maximum(),
                  std::max(0, c.attendue.width() - vue->width())) << c.maxix;
        EXPECT_EQ(fenetre->ScrollBox_image->verticalScrollBar()->maximum(),
                  std::max(0, c.attendue.height() - vue->height())) << c.maxix;
        // Hiding makes the next show a new opening, at which the window has to take up the new
        // maxix and maxiy.
        fenetre->hide();
    }
}
