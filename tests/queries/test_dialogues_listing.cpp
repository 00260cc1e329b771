#include "queries/D_listin.h"
#include "queries/D_selection_feuilles.h"
#include "queries/branchement_requetes.h"
#include "queries/modele_listing.h"
#include "queries/moteur_requetes.h"

#include "core/D_situer_programme.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/programmes_externes.h"
#include "platform/fichier_ini.h"
#include "base_listing.h"
#include "support/boites_scriptees.h"
#include "support/lanceur_enregistreur.h"
#include "support/outils_poppler.h"
#include "platform/imprimantes.h"

#include <QApplication>
#include <QPrinter>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <malloc.h>

using base_listing::annee_listing;
using base_listing::troncon;

namespace {

// Sections 0 and 1 share the default road and commune; section 2 is on VC2 in commune 002. The
// tests rely on this order: the first sheet holds sections 0 and 1, the second starts at section
// 2.
std::vector<troncon> deux_voies()
{
    troncon a{};
    troncon b = a;
    b.pk_debut = 0.1f;
    b.pk_fin = 0.2f;
    // Copied from a and not from b, so c keeps the default start and end positions.
    troncon c = a;
    c.voie = "VC2";
    c.insee = "002";
    return {a, b, c};
}

class dialogues_listing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global holds a plain pointer to a member of the fixture, so it is set again for each
        // test, whose fixture is a new object.
        u_cotyva::fonctions_procedures = &outils;
        u_cotyva::type_requete = type_vue::criteres_multiples;
        // The ini path lies in the temporary folder of the test's own year, so settings written by
        // one test are not read by another.
        u_cotyva::chemin_ini_programme = annee.annee.dossier.chemin("carvolan.ini");
        zoom = std::make_unique<Tfenetre_super_zoom>();
        // The global does not own the window; the unique_ptr does. It is set before the dialogs
        // are built, as they centre and draw the map through it.
        fenetre_super_zoom = zoom.get();
        zoom->show();
        zoom->resize(600 + largeur_barre_zoom, 450);
        zoom->initialise_ouverture(20, 50);
    }
    void TearDown() override
    {
        // Cleared before the window is destroyed, so that nothing reached through the global
        // during the destruction sees a window half gone.
        fenetre_super_zoom = nullptr;
        zoom.reset();
    }

    // Declared first, hence built first and destroyed last: SetUp needs its folder for the ini
    // path.
    annee_listing annee{deux_voies()};
    t_fonctions_procedures outils;
    std::unique_ptr<Tfenetre_super_zoom> zoom;
};

} // namespace

TEST_F(dialogues_listing, listing_ligne_sur_la_carte_et_export)
{
    const textes_legende legende{QStringLiteral("Requête multiple"), QStringLiteral("Réseau (VC+CR)"),
                                 {QStringLiteral("Répondant"), QStringLiteral("Hors critères")}, {}};
    Tdialogue_listing dialogue(legende, nullptr);
    ASSERT_FALSE(dialogue.echec);
    EXPECT_EQ(dialogue.Label_reseau->text(), u"RESEAU : Réseau (VC+CR)");
    EXPECT_EQ(dialogue.Label_annee->text(), u"Année : 2020");
    EXPECT_EQ(dialogue.ListBox_listing->count(), 2);
    // The grid shows the kept rows through the listing's model, no item per cell, every row
    // of one fixed height.
    const QAbstractItemModel *modele = dialogue.tableau_listing->model();
    ASSERT_TRUE(dynamic_cast<const modele_listing *>(modele));
    EXPECT_EQ(dialogue.tableau_listing->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // Three sections give ten rows because the listing adds rows of its own, such as the closing
    // ones. Row numbers used in these tests therefore differ from section numbers: section 2 is on
    // row 5.
    ASSERT_EQ(modele->rowCount(), 10);
    EXPECT_EQ(modele->columnCount(), 8);
    EXPECT_EQ(modele->index(1, 5).data().toString(), u"    0.200");
    EXPECT_EQ(dialogue.tableau_listing->rowHeight(9), 18);
    // Every text whole in its column, the header "Larg(m)" and the sheets' labels included;
    // the closing rows' dashes are cut at the column's edge.
    const QFontMetrics mesure(dialogue.tableau_listing->font());
    // Cells are padded with blanks, as "    0.200" above shows; trimming keeps the padding out of
    // the width measurements.
    const auto texte = [&](int r, int c) { return modele->index(r, c).data().toString().trimmed(); };
    for (int r = 0; r < modele->rowCount(); ++r)
        for (int c = 0; c < modele->columnCount(); ++c)
            if (!cellule_de_remplissage(texte(r, c))) {
                // The text needs 4 pixels of room here, while the exact width checked below allows
                // 5. A text 60 pixels wide thus needs a column of at least 64 and, when it is the
                // widest, gets 65.
                EXPECT_LE(mesure.horizontalAdvance(texte(r, c)) + 4, dialogue.tableau_listing->columnWidth(c))
                    << r << "," << c << " " << texte(r, c).toStdString();
            }
    // And no wider than that: the dashes, longer than any column, widen none.
    for (int c = 0; c < modele->columnCount(); ++c) {
        // The expected width starts at the column's base width and grows only for a text that
        // needs more. With a base of 50, a widest text of 40 leaves 50, and one of 60 gives 65.
        int voulue = largeurs_colonnes_listing[std::size_t(c)];
        for (int r = 0; r < modele->rowCount(); ++r)
            if (!cellule_de_remplissage(texte(r, c)))
                voulue = std::max(voulue, mesure.horizontalAdvance(texte(r, c)) + 5);
        EXPECT_EQ(dialogue.tableau_listing->columnWidth(c), voulue) << c;
    }

    // A click on row 5 (VC2, record 2): the map is centred on it and its section drawn in red.
    dialogue.show();
    // The dialog has to be shown first, so that the row is laid out and visualRect gives a point
    // inside it. Column 5 is used because a click in column 2 brings up the inactive column
    // message instead.
    QTest::mouseClick(dialogue.tableau_listing->viewport(), Qt::LeftButton, {},
                      dialogue.tableau_listing->visualRect(modele->index(5, 5)).center());
    EXPECT_EQ(zoom->centre_x, 20);
    EXPECT_EQ(zoom->centre_y, 50);
    // The transformation turns map coordinates into a pixel of the image; (250, 500) is a point on
    // the VC2 section.
    const QPoint milieu = zoom->vue().transformation()(250, 500);
    EXPECT_EQ(QColor(zoom->Image_zoom->bitmap.pixel(milieu)), QColor(255, 0, 0));
    // Zoomed in, the row is drawn again where the section now lies.
    const double avant = zoom->zoom;
    dialogue.BitBtn_zoom_plis->click();
    EXPECT_GT(zoom->zoom, avant);
    // The transformation is asked for again because zooming moves the section: the pixel kept in
    // milieu belongs to the former scale.
    EXPECT_EQ(QColor(zoom->Image_zoom->bitmap.pixel(zoom->vue().transformation()(250, 500))), QColor(255, 0, 0));
    dialogue.close();
    // Closing the dialog takes the red drawing off the map, which stays open without it.
    EXPECT_NE(QColor(zoom->Image_zoom->bitmap.pixel(zoom->vue().transformation()(250, 500))), QColor(255, 0, 0));

    // The export, opened with the configured spreadsheet.
    const QString tableur = annee.annee.dossier.ecrit("bin/localc", "#!/bin/sh\n");
    ASSERT_TRUE(profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, u"Embedding", u"scalc", tableur));
    // Stands in for the question put to the user: openoffice is the answer, here the spreadsheet
    // configured under "scalc", and the returned true lets the export go on.
    dialogue.choisit_tableur = [](const QString &titre, bool &openoffice) {
        EXPECT_TRUE(titre.endsWith(u"/2020/CARVOLAN.xls . Ouvrir avec ?")) << titre.toStdString();
        openoffice = true;
        return true;
    };
    // Has to exist before the export, so that the launch is recorded in its programmes list.
    lanceur_enregistreur lanceur;
    dialogue.bouton_excelClick();
    const QString chemin = annee.annee.dossier.chemin("2020/CARVOLAN.xls");
    EXPECT_TRUE(QFile::exists(chemin));
    ASSERT_EQ(lanceur.programmes.size(), 1u);
    EXPECT_EQ(lanceur.programmes[0].arguments, QStringList{chemin});

    // A program that cannot be started.
    lanceur.reussite = false;
    boites_scriptees boites;
    // The box is announced before the click because it is raised and answered inside that call.
    boites.attend(boites::genre::erreur, message_lancement_scalc);
    dialogue.bouton_excelClick();
}

// A row reached by the keyboard is shown on the map as a clicked one is: the arrows, the Page
// keys, Home and End each leave the map centred and drawn as a click on the row they reach.
TEST_F(dialogues_listing, ligne_atteinte_au_clavier_montree_sur_la_carte)
{
    Tdialogue_listing dialogue({}, nullptr);
    ASSERT_FALSE(dialogue.echec);
    dialogue.show();
    QTableView &vue = *dialogue.tableau_listing;
    vue.setFocus();
    // Gives the first key a known starting row. Whatever this selection draws is wiped before the
    // key is sent.
    vue.setCurrentIndex(vue.model()->index(1, 5));
    // Puts the map in a state that no shown row leaves, centre at (0, 0) and a white image, so
    // that what is found afterwards comes from the action just made.
    const auto efface_carte = [this] {
        zoom->centre_x = 0;
        zoom->centre_y = 0;
        zoom->Image_zoom->bitmap.fill(Qt::white);
    };
    // The keys are sent in this order to the same view, each starting from the row the previous
    // one left.
    const std::pair<const char *, Qt::Key> touches[] = {{"flèche bas", Qt::Key_Down}, {"flèche haut", Qt::Key_Up},
                                                        {"page bas", Qt::Key_PageDown}, {"page haut", Qt::Key_PageUp},
                                                        {"fin", Qt::Key_End},          {"début", Qt::Key_Home}};
    int montrees = 0;
    for (const auto &[nom, touche] : touches) {
        efface_carte();
        QTest::keyClick(&vue, touche);
        const int ligne = vue.currentIndex().row();
        const QPoint centre(zoom->centre_x, zoom->centre_y);
        // A separate copy of the pixels, taken before the map is wiped and drawn again by the
        // direct call.
        const QImage carte = zoom->Image_zoom->bitmap.copy();
        montrees += centre != QPoint(0, 0);
        efface_carte();
        // Gives the reference: the click handler is called on the row the key reached, starting
        // from the same blank map.
        dialogue.tableau_listingClick(ligne);
        EXPECT_EQ(centre, QPoint(zoom->centre_x, zoom->centre_y)) << nom << " : ligne " << ligne;
        EXPECT_TRUE(carte == zoom->Image_zoom->bitmap) << nom << " : ligne " << ligne;
    }
    // A row that shows nothing on the map passes the comparisons above, both sides staying blank.
    // At least three keys must really have moved the centre, or the test would prove nothing.
    EXPECT_GE(montrees, 3);
}

// The model reads its rows for as long as it lives: the dialog's views and the model go after
// the dialog's own members, and a view asking for a row then still gets it.
TEST_F(dialogues_listing, modele_lisible_jusqu_a_sa_destruction)
{
    auto dialogue = std::make_unique<Tdialogue_listing>(textes_legende{}, nullptr);
    ASSERT_FALSE(dialogue->echec);
    const QAbstractItemModel *modele = dialogue->tableau_listing->model();
    const QString attendu = modele->index(1, 5).data().toString();
    ASSERT_FALSE(attendu.isEmpty());
    QString lu;
    int lignes = 0;
    // The signal comes from the view's QObject destructor. As a child widget, the view is deleted
    // by the dialog's base class, after the members of the dialog itself are gone, which is the
    // moment to be tested.
    QObject::connect(dialogue->tableau_listing, &QObject::destroyed, [&] {
        lignes = modele->rowCount();
        lu = modele->index(1, 5).data().toString();
    });
    {
        // Freed memory overwritten at once: rows read after they are freed show as wrong text.
        mallopt(M_PERTURB, 0xa5);
        dialogue.reset();
        // The setting holds for the whole process, so it is put back to 0 for the tests that
        // follow.
        mallopt(M_PERTURB, 0);
    }
    // lignes starts at 0 and lu empty, so these two checks also prove that the handler ran.
    EXPECT_EQ(lignes, 10);
    EXPECT_EQ(lu, attendu);
}

TEST_F(dialogues_listing, impression_vers_un_pdf)
{
    SAUTE_SANS_OUTIL("pdftotext");
    branche_fenetres_requetes();
    const textes_legende legende{QStringLiteral("Requête multiple"), QStringLiteral("Réseau (VC+CR)"),
                                 {QStringLiteral("Répondant")}, {}};
    Tdialogue_listing dialogue(legende, nullptr);
    dialogue.imprime_listing = impression_listing;
    // A reference to the shared printer: the settings made here are those the print button will
    // use.
    QPrinter &imprimante = imprimantes::imprimante();
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = annee.annee.dossier.chemin("listing.pdf");
    imprimante.setOutputFileName(pdf);
    const auto dialogue_avant = imprimantes::dialogue_impression;
    // Accepts at once, where the real dialog would wait for a user.
    imprimantes::dialogue_impression = [](QPrinter &) { return true; };
    const QString nom_avant = QApplication::applicationName();
    QApplication::setApplicationName(QStringLiteral("CARVOLAN"));
    dialogue.Bouton_imprimeClick();
    // The name and the print dialog are restored before the first ASSERT, which leaves the test on
    // failure and would otherwise let the replacements reach later tests.
    QApplication::setApplicationName(nom_avant);
    imprimantes::dialogue_impression = dialogue_avant;

    ASSERT_TRUE(QFile::exists(pdf));
    const QString info = lance_outil(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_EQ(pages_pdf(info), 1);
    // The print job is named after the program, not after the dialog.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Impression CARVOLAN sections\\n"))))
        << info.toStdString();
    // "-layout" keeps the columns as they stand on the page, and the final "-" sends the text to
    // standard output.
    const QString texte = lance_outil(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texte.contains(u"Répondant")) << texte.toStdString();
    EXPECT_TRUE(texte.contains(u"VC2")) << texte.toStdString();
    EXPECT_TRUE(texte.contains(u"Totaux")) << texte.toStdString();
}

TEST_F(dialogues_listing, clic_sur_colonne_inactive)
{
    Tdialogue_listing dialogue({}, nullptr);
    dialogue.show();
    boites_scriptees boites;
    boites.attend(boites::genre::information, message_colonne_inactive);
    QTest::mouseClick(dialogue.tableau_listing->viewport(), Qt::LeftButton, {},
                      dialogue.tableau_listing->visualRect(dialogue.tableau_listing->model()->index(1, 2)).center());
}

TEST_F(dialogues_listing, selection_cochee_sauvee_et_rouverte)
{
    // Given without extension on purpose: the dialog adds ".slc", and the variable is completed
    // after the save to follow it.
    QString fichier = annee.annee.dossier.chemin("2020/choix");
    {
        Tdialogue_selection_feuilles dialogue(1, 7); // commune 001: sheet VC2 refused
        dialogue.show();
        ASSERT_EQ(dialogue.CheckListBox_feuilles->count(), 2);
        EXPECT_FALSE(dialogue.CheckListBox_feuilles->item(1)->flags() & Qt::ItemIsEnabled);
        dialogue.CheckListBox_feuilles->item(0)->setCheckState(Qt::Checked);
        // Section 1 is the second section of the first sheet: ticking a sheet marks its sections
        // too.
        EXPECT_EQ(u_cotyva::liste_sections.noeuds[1].etat, etat_selection::courante_cochee);
        dialogue.choisit_fichier = [&](bool enregistrer, const QString &) {
            EXPECT_TRUE(enregistrer);
            return fichier;
        };
        dialogue.bouton_sauveClick();
        fichier += QStringLiteral(".slc");
        // Four little-endian 32-bit integers, 0, 1, 2, 0, two for each sheet. The first of each
        // pair equals the number of the sheet's first section, the second is its tick: VC1 ticked,
        // VC2 not.
        EXPECT_EQ(annee.annee.dossier.lit("2020/choix.slc").toHex(),
                  QByteArray("00000000" "01000000" "02000000" "00000000"));

        // A click on the map on the refused sheet: a beep, no tick.
        int bips = 0;
        dialogue.bip = [&] { ++bips; };
        dialogue.bouton_curseurClick(1);
        const QPoint sur_vc2 = dialogue.vue.transformation()(250, 500);
        dialogue.Image_zoomfMouseDown(Qt::LeftButton, sur_vc2);
        EXPECT_EQ(bips, 1);
        EXPECT_EQ(u_cotyva::liste_feuilles.noeuds[1].cochee, 0);

        dialogue.bouton_selectionClick(2);
        // The tick is removed first, so that finding it again after the opening proves it came
        // from the file.
        EXPECT_EQ(dialogue.CheckListBox_feuilles->item(0)->checkState(), Qt::Unchecked);
        dialogue.choisit_fichier = [&](bool, const QString &) { return fichier; };
        dialogue.bouton_ouvrirClick();
        EXPECT_EQ(dialogue.CheckListBox_feuilles->item(0)->checkState(), Qt::Checked);
    }
    // Reopened: the tick is still there.
    Tdialogue_selection_feuilles dialogue(0, 7);
    dialogue.show();
    EXPECT_EQ(dialogue.CheckListBox_feuilles->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialogue.CheckListBox_feuilles->item(1)->checkState(), Qt::Unchecked);
    // With commune 0 the VC2 sheet, refused under commune 1, can be ticked.
    EXPECT_TRUE(dialogue.CheckListBox_feuilles->item(1)->flags() & Qt::ItemIsEnabled);
}

// Ticks made for one commune survive a selection opened for another commune, where their
// sheets are greyed, "Tout sélectionner" included: the next query on the first commune still
// runs on them.
TEST_F(dialogues_listing, selection_d_une_autre_commune_garde_les_coches)
{
    {
        Tdialogue_selection_feuilles dialogue(1, 7); // commune 001
        dialogue.show();
        dialogue.CheckListBox_feuilles->item(0)->setCheckState(Qt::Checked);
    }
    {
        Tdialogue_selection_feuilles dialogue(2, 7); // commune 002: VC1 greyed, and current
        dialogue.show();
        ASSERT_FALSE(dialogue.CheckListBox_feuilles->item(0)->flags() & Qt::ItemIsEnabled);
        EXPECT_EQ(dialogue.CheckListBox_feuilles->item(0)->checkState(), Qt::Unchecked);
        // What the list shows and what is stored differ here: the greyed sheet appears without a
        // tick, while its stored tick stays at 1.
        EXPECT_EQ(u_cotyva::liste_feuilles.noeuds[0].cochee, 1);
        dialogue.bouton_selectionClick(1);
        EXPECT_EQ(dialogue.CheckListBox_feuilles->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(u_cotyva::liste_feuilles.noeuds[0].cochee, 1);
        // The file holds the ticks the list shows.
        const QString fichier = annee.annee.dossier.chemin("2020/choix.slc");
        dialogue.choisit_fichier = [&](bool, const QString &) { return fichier; };
        dialogue.bouton_sauveClick();
        // Read as above, 0, 0, 2, 1: VC1 is written without a tick although its stored one is 1,
        // and VC2 with the tick just made.
        EXPECT_EQ(annee.annee.dossier.lit("2020/choix.slc").toHex(),
                  QByteArray("00000000" "00000000" "02000000" "01000000"));
    }
    criteres_requete c;
    c.type_requete = type_vue::anomalies;
    c.commune = 1;
    c.reseau = 7;
    // Restricts the query to ticked sheets, so the result depends on the tick made in the first
    // dialog.
    c.selection_voies_active = true;
    resultat_requete r;
    ASSERT_FALSE(execute_requete(c, annee.dossier_annee(), u_cotyva::couleurs_epaisseurs,
                                 u_cotyva::liste_sections, r));
    std::vector<bool> retenues;
    for (const maillon_section &n : u_cotyva::liste_sections.noeuds)
        retenues.push_back(n.indice_couleur != index_hors_requete);
    // Sections 0 and 1 are on VC1, ticked and in commune 1. Section 2 belongs to commune 002,
    // outside the query.
    EXPECT_EQ(retenues, (std::vector<bool>{true, true, false}));

    Tdialogue_selection_feuilles dialogue(1, 7);
    dialogue.show();
    EXPECT_EQ(dialogue.CheckListBox_feuilles->item(0)->checkState(), Qt::Checked);
}

// ---- outside programs ---------------------------------------------------------------------

namespace {

// Writes a small script and adds the owner's execute permission to those it has. A file written
// with ecrit alone serves as the counterexample, which the search must pass over.
QString executable(const dossier_temporaire &d, const QString &chemin)
{
    const QString c = d.ecrit(chemin, "#!/bin/sh\n");
    QFile::setPermissions(c, QFile::permissions(c) | QFileDevice::ExeOwner);
    return c;
}

} // namespace

TEST(programmes_externes, recherche_en_profondeur_et_annulation)
{
    dossier_temporaire d;
    executable(d, "a/localc");
    executable(d, "a/b/c/soffice");
    d.ecrit("a/b/libreoffice", "not executable");
    // Subfolders are searched before the folder's own files: a leads to b, then to c, where
    // soffice is found, so a/localc is not the answer. The result is the folder, not the program.
    EXPECT_EQ(cherche_executable(d.chemin("a") + u'/', genre_programme::tableur_openoffice, {}), d.chemin("a/b/c"));
    int appels = 0;
    // The callback returning false cancels the search. It returns true on its first call and false
    // on its second, and the result is empty although the folder holds programs.
    EXPECT_TRUE(cherche_executable(d.chemin("a"), genre_programme::tableur_openoffice, [&] { return ++appels < 2; })
                    .isEmpty());
    EXPECT_TRUE(cherche_executable(d.chemin("a"), genre_programme::mapinfo, {}).isEmpty());

    Tdialogue_browse dialogue(genre_programme::tableur_openoffice, {});
    dialogue.selectionne_dossier(d.chemin("a/b"));
    EXPECT_TRUE(dialogue.BitBtn_rechercher->isEnabled());
    EXPECT_FALSE(dialogue.BitBtn_enregistrer->isEnabled()); // not executable: not shown
    dialogue.BitBtn_rechercherClick();
    EXPECT_EQ(dialogue.Edit1->text(), d.chemin("a/b/c"));
    EXPECT_EQ(dialogue.chemin_trouve, d.chemin("a/b/c/soffice"));
    EXPECT_TRUE(dialogue.BitBtn_enregistrer->isEnabled());
    EXPECT_FALSE(dialogue.BitBtn_annuler_rechercher->isEnabled());
}

TEST(programmes_externes, j_ai_de_la_chance)
{
    dossier_temporaire d;
    QDir(d.chemin()).mkpath(QStringLiteral("usr/bin"));
    EXPECT_TRUE(dossier_de_chance(genre_programme::tableur_openoffice, d.chemin()).isEmpty());
    const QString soffice = executable(d, "opt/libreoffice7.6/program/soffice");
    // A neighbour with the same folder layout but no known program, which must not be chosen.
    executable(d, "opt/autre/program/rien");
    EXPECT_EQ(dossier_de_chance(genre_programme::tableur_openoffice, d.chemin()),
              d.chemin("opt/libreoffice7.6/program"));

    Tdialogue_browse dialogue(genre_programme::tableur_openoffice, {});
    EXPECT_EQ(dialogue.windowTitle(), u"Situer OPEN OFFICE TABLEUR");
    // Moves the search under the temporary folder, so that programs installed on the machine do
    // not affect the result.
    dialogue.racine_chance = d.chemin();
    dialogue.Button_chanceClick();
    EXPECT_EQ(dialogue.chemin_trouve, soffice);
    EXPECT_TRUE(dialogue.BitBtn_enregistrer->isEnabled());
    EXPECT_FALSE(dialogue.Button_chance->isEnabled());

    dossier_temporaire rien;
    Tdialogue_browse mapinfo(genre_programme::mapinfo, {});
    mapinfo.racine_chance = rien.chemin();
    boites_scriptees boites;
    boites.attend(boites::genre::information, message_pas_de_chance);
    mapinfo.Button_chanceClick();
    EXPECT_FALSE(mapinfo.BitBtn_enregistrer->isEnabled());
}

TEST(programmes_externes, premier_lancement_situe_et_garde_le_programme)
{
    dossier_temporaire d;
    const QString localc = executable(d, "bin/localc");
    u_cotyva::chemin_ini_programme = d.chemin("carvolan.ini");
    t_fonctions_procedures outils;
    std::vector<int> demandes;
    outils.situe_programme = [&](int genre, const QString &) -> std::optional<QString> {
        demandes.push_back(genre);
        // The request is recorded just before, so the size is 1 on the first call, which finds
        // localc; later calls act as a cancelled dialog.
        return demandes.size() == 1 ? std::optional<QString>(localc) : std::nullopt;
    };
    lanceur_enregistreur lanceur;
    {
        boites_scriptees boites;
        boites.attend(boites::genre::information, message_premiere_initialisation("scalc"));
        EXPECT_TRUE(outils.lance_programme_externe("scalc", "f.xls"));
    }
    EXPECT_EQ(profil_ini::lit_chaine(u_cotyva::chemin_ini_programme, u"embedding", u"scalc"), localc);
    ASSERT_EQ(lanceur.programmes.size(), 1u);
    EXPECT_EQ(lanceur.programmes[0].chemin, localc);
    EXPECT_TRUE(outils.lance_programme_externe("scalc", "f.xls")); // kept: not asked again
    EXPECT_EQ(demandes, std::vector<int>{genre_programme::tableur_openoffice});
    {
        // Cancelled: the desktop's default application opens the file.
        boites_scriptees boites;
        boites.attend(boites::genre::information, message_premiere_initialisation("excel"));
        EXPECT_TRUE(outils.lance_programme_externe("excel", "f.xls"));
    }
    EXPECT_EQ(lanceur.urls.size(), 1u);
    // Two requests for three launches: the second "scalc" launch took its path from the ini file.
    EXPECT_EQ(demandes, (std::vector<int>{genre_programme::tableur_openoffice, genre_programme::excel}));
    {
        // Cancelled again, and no program of the desktop opens the file: the launch failed,
        // for the caller to say so.
        lanceur.reussite = false;
        boites_scriptees boites;
        // Cancelling stored no path for "excel", so the first-use message comes again.
        boites.attend(boites::genre::information, message_premiere_initialisation("excel"));
        EXPECT_FALSE(outils.lance_programme_externe("excel", "f.xls"));
    }
    // The globals still name an ini file in this test's temporary folder, so they are reset before
    // later tests use them.
    u_cotyva::remet_a_zero();
}

// The programs looked for are this system's, not Windows' executables.
TEST(programmes_externes, recherche_nomme_les_programmes_du_systeme)
{
    EXPECT_EQ(message_premiere_initialisation("scalc"),
              u"1 ère initialisation , recherche de localc, libreoffice ou soffice");
    EXPECT_EQ(message_premiere_initialisation("mapinfow"), u"1 ère initialisation , recherche de qgis");
    for (const char *cle : {"excel", "scalc", "mapinfow"})
        EXPECT_FALSE(message_premiere_initialisation(cle).contains(u".exe")) << cle;
}
