// The field-entry window: its layout keys, its consultation rewrite, its menu and its entry
// from the main window; the tracking of the zoom map.

#include "app/F_princi.h"
#include "base/fichiers_donnees.h"
#include "core/F_super.h"
#include "fixture_feuilles.h"
#include "platform/fichier_ini.h"
#include "sheets/D_COnfigure_fenetre.h"
#include "sheets/D_feuill.h"
#include "sheets/F_feuill.h"
#include "sheets/F_saisie.h"
#include "sheets/branchement_saisie.h"
#include "sheets/consultation_section.h"
#include "sheets/disposition_saisie.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/liaison_dm5e.h"
#include "sheets/liaison_gps.h"
#include "sheets/suivi_saisie.h"
#include "support/boites_scriptees.h"

#include <QFontMetrics>
#include <QAction>
#include <cmath>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

// Window positions depend on the screen of the machine running the tests, so the expected values
// are computed from this size.
QSize ecran()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

// A tablet of the design width holding one button, scaled as a whole.
struct tablette_essai : t_tablette_disposee
{
    // The window is at its design width, the state in which the tablet counts as unscaled; later
    // checks compare the button with this geometry. The button belongs to the window through its
    // parent, so nothing deletes it here.
    tablette_essai()
    {
        fenetre_.setWindowFlags(Qt::Tool);
        fenetre_.resize(largeur_tablette_reference, 500);
        bouton = new QPushButton(QStringLiteral("1"), &fenetre_);
        bouton->setGeometry(90, 45, 90, 36);
    }
    QWidget &fenetre() override { return fenetre_; }

    QWidget fenetre_;
    QPushButton *bouton = nullptr;
};

// The year of fixture_feuilles with carvolan.ini in the base folder, a zoom window and the
// entry window with a tablet.
class fenetre_saisie_essai : public base_feuilles
{
protected:
    // The base set-up runs first because the ini path is built from its folder. The windows find
    // one another through global pointers, which have to be set before a test shows anything.
    void SetUp() override
    {
        base_feuilles::SetUp();
        u_cotyva::chemin_ini_programme = dossier().chemin(QStringLiteral("carvolan.ini"));
        fenetre_super_zoom = &zoom;
        fenetre_saisie = &saisie;
        saisie.tablette = &tablette;
    }
    // Undoes the set-up in reverse. Hiding comes first because it can write the layout keys, which
    // needs the ini path and the other windows; the pointers are then cleared before the members
    // they point to are destroyed.
    void TearDown() override
    {
        saisie.hide();
        fenetre_super_zoom = nullptr;
        fenetre_saisie = nullptr;
        base_feuilles::TearDown();
    }

    QByteArray ini() const { return dossier().lit(QStringLiteral("carvolan.ini")); }

    // Shows the window on record `numero` as the queries window's pick does.
    void consulte(qint64 numero)
    {
        // A section and its comment sit in two files under the same record number, counted from 0,
        // so both files must stand on that record before the window reads them.
        ASSERT_TRUE(u_cotyva::fichier_sections.positionne(numero));
        ASSERT_TRUE(u_cotyva::fichier_commentaires.positionne(numero));
        saisie.montre_consultation(motif::section_choisie);
    }

    Tfenetre_super_zoom zoom;
    Tfenetre_saisie saisie;
    tablette_essai tablette;
};

} // namespace

// ---- layout keys ----------------------------------------------------------------------------

TEST(disposition_saisie, valeurs_illisibles_remplacees_par_leur_defaut)
{
    dossier_temporaire dossier;
    const QString chemin = dossier.chemin(QStringLiteral("carvolan.ini"));
    // Values are the profile's corner, the tablet's corner and width, then the map's corner. The
    // profile's left default is half the width passed in: 1001 gives 500, rounded down.
    const positions_saisie defauts{{500, 52}, {0, 100}, 381, {383, 293}};
    EXPECT_EQ(lit_positions_saisie(chemin, 1001), defauts) << "no file";

    // Each key falls back alone. 12.5, abc, the empty value and 1e3 are not plain integers and
    // 99999999999 does not fit an int, so these take their defaults; 7 is accepted despite its
    // spaces, and -20 despite its sign.
    dossier.ecrit(QStringLiteral("carvolan.ini"),
                  "[POSITIONS SAISIE]\r\nprofil gauche=12.5\r\nprofil haut=abc\r\ntablette gauche= 7 \r\n"
                  "tablette haut=\r\ntablette zoom=99999999999\r\ncarto gauche=-20\r\ncarto haut=1e3\r\n");
    const positions_saisie lues{{500, 52}, {7, 100}, 381, {-20, 293}};
    EXPECT_EQ(lit_positions_saisie(chemin, 1001), lues);
}

TEST(disposition_saisie, ecriture_garde_les_autres_lignes_et_relit_les_memes_valeurs)
{
    dossier_temporaire dossier;
    const QString chemin = dossier.chemin(QStringLiteral("carvolan.ini"));
    // The unreadable "x" is there to be replaced, and the section before it to be left alone.
    dossier.ecrit(QStringLiteral("carvolan.ini"), "[MONNAIE]\r\nTVA=20.0\r\n[POSITIONS SAISIE]\r\nprofil haut=x\r\n");
    const positions_saisie p{{410, 62}, {10, 90}, 470, {393, 303}};
    ASSERT_EQ(ecrit_positions_saisie(chemin, p), std::nullopt);
    // Read with a width of 0, so the default for the profile's left would be 0 and could not pass
    // for the 410 written.
    EXPECT_EQ(lit_positions_saisie(chemin, 0), p);
    EXPECT_TRUE(dossier.lit(QStringLiteral("carvolan.ini")).startsWith("[MONNAIE]\r\nTVA=20.0\r\n"));
}

TEST(disposition_saisie, tablette_agrandie_deux_fois_puis_ramenee)
{
    // Multiplies by the second argument, divides by the third and rounds: 381 × 10 / 9 = 423.3
    // gives 423, then 423 × 10 / 9 = 470. Rounding at each step is why the width reached is kept
    // and later used as the ratio to go back.
    const int agrandie = mise_a_echelle(mise_a_echelle(381, 10, 9), 10, 9);
    EXPECT_EQ(mise_a_echelle(381, 10, 9), 423);
    EXPECT_EQ(agrandie, 470);
    EXPECT_EQ(mise_a_echelle(agrandie, 381, agrandie), 381);
    EXPECT_EQ(mise_a_echelle(381, agrandie, 381), agrandie);
    EXPECT_EQ(mise_a_echelle(45, 9, 10), 41); // 40.5: halves away from zero
}

TEST_F(fenetre_saisie_essai, premier_affichage_avec_les_valeurs_par_defaut)
{
    saisie.show();
    EXPECT_EQ(saisie.Panel_profil->pos(), QPoint(ecran().width() / 2, 52));
    EXPECT_EQ(tablette.fenetre().pos(), QPoint(0, 100));
    EXPECT_EQ(tablette.fenetre().width(), 381);
    // The map window reaches from its corner to the bottom right of the screen, so its size
    // follows from its position.
    EXPECT_EQ(zoom.geometry(), QRect(383, 293, ecran().width() - 383, ecran().height() - 293));
    EXPECT_TRUE(zoom.isVisible());
    EXPECT_TRUE(saisie.Timer_serie->isActive());
    EXPECT_EQ(saisie.Timer_serie->interval(), 200);
    EXPECT_FALSE(saisie.Timer_focus->isActive());
}

TEST_F(fenetre_saisie_essai, valeur_non_entiere_n_arrete_pas_l_affichage)
{
    // A bad key is placed before a good one: the bad one must take its default without keeping the
    // next from being read.
    dossier().ecrit(QStringLiteral("carvolan.ini"), "[POSITIONS SAISIE]\r\nprofil haut=haut\r\ncarto gauche=400\r\n");
    saisie.show();
    EXPECT_EQ(saisie.Panel_profil->pos(), QPoint(ecran().width() / 2, 52));
    EXPECT_EQ(zoom.pos(), QPoint(400, 293));
    // The running timer shows that the display went through in spite of the bad value.
    EXPECT_TRUE(saisie.Timer_serie->isActive());
}

TEST_F(fenetre_saisie_essai, tablette_agrandie_enregistree_puis_remise_a_l_echelle)
{
    saisie.show();
    {
        // The dialog lives in its own block, so it is gone before the window is hidden below.
        Tdialogue_configure_fenetre dialogue(saisie);
        // At the design width there is nothing to reduce, so the minus button is off until the
        // first enlargement.
        EXPECT_FALSE(dialogue.Bouton_zoom_moins->isEnabled());
        dialogue.bouton_zoom_plus->click();
        dialogue.bouton_zoom_plus->click();
        EXPECT_TRUE(dialogue.Bouton_zoom_moins->isEnabled());
        dialogue.BitBtn6->click();  // profile 10 px right
        dialogue.BitBtn4->click();  // zoom map 10 px down
        dialogue.BitBtn12->click(); // tablet 10 px down
    }
    EXPECT_EQ(tablette.fenetre().width(), 470);
    // The button follows the width, 381 to 470: 90 becomes 111, 45 becomes 56 and 36 becomes 44.
    EXPECT_EQ(tablette.bouton->geometry(), QRect(111, 56, 111, 44));
    EXPECT_EQ(tablette.haut_memorise, 110);
    // Moving the map down by 10 also takes 10 from its height, as its bottom stays on the screen's
    // edge.
    EXPECT_EQ(zoom.geometry(), QRect(383, 303, ecran().width() - 383, ecran().height() - 303));

    // Hiding writes the layout as it stands, enlarged tablet included, and only leaves the tablet
    // at its design size afterwards: the file holds 470 while the window is back to 381.
    saisie.hide();
    const positions_saisie ecrites = lit_positions_saisie(u_cotyva::chemin_ini_programme, 0);
    EXPECT_EQ(ecrites, (positions_saisie{{ecran().width() / 2 + 10, 52}, {0, 110}, 470, {383, 303}}));
    EXPECT_EQ(tablette.fenetre().width(), 381);
    // The exact starting geometry must come back; an error of one pixel here would add up over
    // repeated showings.
    EXPECT_EQ(tablette.bouton->geometry(), QRect(90, 45, 90, 36));
    EXPECT_EQ(tablette.action_fermeture, 2);
    EXPECT_FALSE(zoom.isVisible());

    // The second showing enlarges from 381 to the 470 read in the file. Had the tablet stayed
    // enlarged, the scaling would be applied twice.
    saisie.show();
    EXPECT_EQ(tablette.fenetre().width(), 470);
    EXPECT_EQ(tablette.fenetre().pos(), QPoint(0, 110));
    EXPECT_EQ(zoom.pos(), QPoint(383, 303));
    EXPECT_EQ(saisie.Panel_profil->pos(), QPoint(ecran().width() / 2 + 10, 52));
}

TEST_F(fenetre_saisie_essai, consultation_ne_touche_pas_aux_cles)
{
    // Three keys hold values unlike both the defaults and the consultation layout, so using or
    // rewriting them would show.
    const QByteArray avant = "[POSITIONS SAISIE]\r\ncarto gauche=10\r\ncarto haut=20\r\ntablette zoom=500\r\n";
    dossier().ecrit(QStringLiteral("carvolan.ini"), avant);
    consulte(3);
    // A consultation places the map at a fixed spot and ignores the keys: neither 10, 20 nor the
    // width of 500 is applied.
    EXPECT_EQ(zoom.pos(), position_zoom_consultation);
    EXPECT_EQ(tablette.fenetre().width(), 381);
    EXPECT_TRUE(saisie.ComboBox_voies->isEnabled());
    EXPECT_EQ(saisie.ComboBox_voies->currentText(), "B2");
    EXPECT_EQ(saisie.Edit_commune->text(), "Ville");
    EXPECT_EQ(saisie.Edit_pk_debut->text(), "1000.000");
    saisie.bouton_quitterClick();
    // Quitting saves the layout after an entry but not after a consultation: the file must be the
    // same byte for byte.
    EXPECT_EQ(ini(), avant);
    EXPECT_FALSE(u_cotyva::fichier_sections.ouvert()) << "a plain look closes the section files";
    EXPECT_FALSE(u_cotyva::fichier_commentaires.ouvert());
}

// ---- consultation rewrite ---------------------------------------------------------------------

TEST_F(fenetre_saisie_essai, changement_de_voie_reecrit_seulement_la_section_consultee)
{
    const QByteArray sections_avant = dossier().lit(QStringLiteral("2020/sections.dat"));
    const QByteArray commentaires_avant = dossier().lit(QStringLiteral("2020/commenta.dat"));
    consulte(3);
    ASSERT_EQ(saisie.consultee.numero, 3);
    // Changes the copies held in memory, as typing would; they reach the files when another road
    // is chosen.
    saisie.section_en_cours.largeur = 7.5f;
    saisie.commentaire_en_cours = nouveau_commentaire("Refait");

    saisie.ComboBox_voies->setCurrentIndex(saisie.ComboBox_voies->findText(QStringLiteral("Z9")));
    // The handler is called by hand, because selecting the entry from code is not a user's choice.
    saisie.ComboBox_voiesClick();

    // The expected files are the old ones with one record replaced: record 3 starts at byte 3 × 78
    // = 234 in the sections and 3 × 63 = 189 in the comments. Comparing whole files also catches a
    // write to a neighbouring record.
    QByteArray sections_attendues = sections_avant;
    enreg_section modifiee = sections[3];
    modifiee.largeur = 7.5f;
    sections_attendues.replace(3 * 78, 78, octets_de(modifiee));
    QByteArray commentaires_attendus = commentaires_avant;
    commentaires_attendus.replace(3 * 63, 63, octets_de(nouveau_commentaire("Refait")));
    EXPECT_EQ(dossier().lit(QStringLiteral("2020/sections.dat")), sections_attendues);
    EXPECT_EQ(dossier().lit(QStringLiteral("2020/commenta.dat")), commentaires_attendus);
    // Now on the first record of the road chosen.
    EXPECT_EQ(saisie.consultee.numero, 4);
    // Compared as bytes, so that a difference in a single field of the record shows.
    EXPECT_EQ(octets_de(saisie.section_en_cours), octets_de(sections[4]));
}

TEST_F(fenetre_saisie_essai, section_inchangee_reecrite_a_l_identique)
{
    const QByteArray sections_avant = dossier().lit(QStringLiteral("2020/sections.dat"));
    // Nothing is edited here, yet leaving the record goes through the same rewrite: reading and
    // writing back must not alter a byte.
    consulte(5);
    saisie.ComboBox_voies->setCurrentIndex(saisie.ComboBox_voies->findText(QStringLiteral("A1")));
    saisie.ComboBox_voiesClick();
    EXPECT_EQ(dossier().lit(QStringLiteral("2020/sections.dat")), sections_avant);
    EXPECT_EQ(saisie.consultee.numero, 0);
}

TEST_F(fenetre_saisie_essai, echec_de_reecriture_signale_et_rien_ecrit)
{
    const QByteArray sections_avant = dossier().lit(QStringLiteral("2020/sections.dat"));
    section_consultee consultee{2, sections[2], nouveau_commentaire("x")};
    consultee.section.largeur = 9.0f;
    const QString annee = dossier().chemin(QStringLiteral("2020"));

    section_consultee hors_fichier = consultee;
    // Records are numbered 0 to 5, so 6 is the first one outside. Writing there would lengthen the
    // file instead of replacing a section.
    hors_fichier.numero = 6;
    EXPECT_TRUE(reecrit_section_consultee(annee, hors_fichier).has_value()) << "past the last record";

    // A folder with the file's name makes opening the comments fail, even for a user whom file
    // permissions would not stop.
    ASSERT_TRUE(QFile::remove(dossier().chemin(QStringLiteral("2020/commenta.dat"))));
    ASSERT_TRUE(QDir(annee).mkdir(QStringLiteral("commenta.dat")));
    const std::optional<QString> echec = reecrit_section_consultee(annee, consultee);
    ASSERT_TRUE(echec.has_value());
    EXPECT_TRUE(echec->contains(QStringLiteral("commenta.dat"))) << echec->toStdString();
    // The sections file could have been written, yet stays as it was: the comments file has to be
    // found usable before the first write, or a section would be left with another version's
    // comment.
    EXPECT_EQ(dossier().lit(QStringLiteral("2020/sections.dat")), sections_avant);
}

// ---- menu ---------------------------------------------------------------------------------------

TEST_F(fenetre_saisie_essai, menu_des_feuilles)
{
    // The tag is the entry mode that type_saisie_Click takes, 1 to 5; it is 0 for the actions that
    // choose no mode. With no sheet loaded, those that change a sheet are off while opening one
    // stays possible.
    struct Cas { const char *nom; const char *texte; int tag; bool actif; };
    const Cas cas[] = {
        {"MenuItem_gps_dm5e", "&GPS+Odomètre", 1, true},
        {"MenuItem_gps_seul", "GPS seul (PK inclus)", 2, true},
        {"MenuItem_DM5e", "Odomètre", 3, true},
        {"MenuItem_par_section", "&Par section", 4, true},
        {"MenuItem_Entre_origine_et_fin", "&Entre origine et fin", 5, true},
        {"MenuItem_nouvelle", "&Nouvelle", 0, false},
        {"MenuItem_ouvrir", "&Ouvrir", 0, true},
        {"MenuItem_Renommer", "&Renommer ...", 0, false},
        {"MenuItem_Effacer", "&Effacer ...", 0, false},
        {"MenuItem_Couper_en_deux", "&Couper en deux ...", 0, false},
        {"MenuItem_change_sens_feuille", "C&hange sens feuille ...", 0, false},
        {"MenuItem_apercu", "&Apercu impression", 0, true},
    };
    for (const Cas &c : cas) {
        // The actions are looked up by object name at whatever depth they sit, so moving one
        // between submenus keeps this check valid, but renaming it does not.
        const QAction *action = saisie.findChild<QAction *>(QString::fromLatin1(c.nom));
        ASSERT_NE(action, nullptr) << c.nom;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.texte)) << c.nom;
        EXPECT_EQ(action->data().toInt(), c.tag) << c.nom;
        EXPECT_EQ(action->isEnabled(), c.actif) << c.nom;
    }
    const QList<QAction *> haut = saisie.popupmenu_feuilles->actions();
    // The mode submenu, a separator and the seven sheet actions; the five modes lie deeper, in the
    // submenus.
    ASSERT_EQ(haut.size(), 9);
    EXPECT_EQ(haut[0]->menu(), saisie.MenuItem_Mode_saisie);
    EXPECT_TRUE(haut[1]->isSeparator());
    EXPECT_EQ(saisie.MenuItem_Mode_saisie->title(), "&Mode saisie");
    EXPECT_EQ(saisie.MenuItem_embarquee->title(), "&Embarquee");
    EXPECT_EQ(saisie.MenuItem_manuelle->title(), "&Manuelle");
    EXPECT_EQ(saisie.bouton_feuilles->text(), " &Feuilles");
    EXPECT_EQ(saisie.bouton_fin_enregistrement->text(), "F&in Enreg.");
    EXPECT_EQ(saisie.Bouton_configure_fenetre->toolTip(), "Cofigure la fenêtre");
}

// The sheet menu opens under "Feuilles" on the screen the window fills, the second screen of a
// laptop driving a projector included, not at the first screen's corner where nobody sees it
// (the next click would only close it).
TEST_F(fenetre_saisie_essai, menu_des_feuilles_sous_son_bouton)
{
    saisie.show();
    // A corner away from (0, 0) tells window coordinates from screen ones: the menu is expected at
    // (300, 251), not at (0, 51).
    saisie.setGeometry(300, 200, 480, 360);
    saisie.bouton_feuillesClick();
    ASSERT_TRUE(saisie.popupmenu_feuilles->isVisible());
    EXPECT_EQ(saisie.popupmenu_feuilles->pos(), saisie.mapToGlobal(QPoint(0, 51)));
    // An open popup keeps mouse and keyboard to itself, so it is closed before the test ends.
    saisie.popupmenu_feuilles->close();
}

TEST_F(fenetre_saisie_essai, mode_par_section_avec_feuille_chargee_ouvre_les_operations)
{
    saisie.show();
    // A sheet loaded by the sheet window.
    alloue_tables_feuille();
    // Fills the globals as a loaded sheet would: the tables must be allocated before a row is
    // written, and the count and flag must agree with it.
    u_cotyva::tableau_sections[0] = sections[0];
    u_cotyva::nombre_sections = 1;
    u_cotyva::feuille_chargee = true;
    saisie.type_saisie_Click(4);
    EXPECT_TRUE(u_cotyva::mode_par_section);
    // Renaming, erasing and the like need both this mode and a loaded sheet; the switch to the
    // mode keeps the sheet.
    for (const QAction *a : {saisie.MenuItem_Renommer, saisie.MenuItem_Effacer, saisie.MenuItem_Couper_en_deux,
                             saisie.MenuItem_change_sens_feuille, saisie.MenuItem_apercu})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(saisie.ComboBox_voies->currentText(), "A1");
    // Links that open nothing; the zoom map's layers are offered for the drive.
    saisie.cycle().cree_dm5e = [] { return std::make_unique<Tcomm_dm5e>(); };
    saisie.cycle().cree_gps = [] { return std::make_unique<tcomm_gps>(); };
    boites_scriptees script;
    // Three questions in a fixed order. Only the rivers get a yes, so that a mix-up between
    // answers and layers would show in the checks below.
    for (const QString &q : {textes_cycle::afficher_routes, textes_cycle::afficher_rivieres, textes_cycle::afficher_libre})
        script.attend(boites::genre::question, q, q == textes_cycle::afficher_rivieres ? boites::reponse::oui
                                                                                      : boites::reponse::non);
    saisie.type_saisie_Click(1);
    EXPECT_TRUE(u_cotyva::couches_plan_zoom[couche::hydro_ign]);
    EXPECT_FALSE(u_cotyva::couches_plan_zoom[couche::routes_ign]);
    EXPECT_NE(u_cotyva::comm_gps, nullptr);
    // In the mode with devices the choices are reversed: a new sheet can be started, while the
    // loaded one can no longer be renamed.
    EXPECT_TRUE(saisie.MenuItem_nouvelle->isEnabled());
    EXPECT_FALSE(saisie.MenuItem_Renommer->isEnabled());
    EXPECT_FALSE(saisie.Panel_voyant_gps->isHidden());
    EXPECT_FALSE(saisie.Panel_voyant_odometre->isHidden());
}

TEST_F(fenetre_saisie_essai, changement_de_mode_abandonne_la_feuille_nouvelle_sans_question)
{
    saisie.show();
    saisie.type_saisie_Click(4);
    charge_a1_01();
    // Puts the window in the state of a new sheet whose recording has not begun, which is when the
    // start button shows.
    mode_feuille = QStringLiteral("Nouvelle");
    saisie.feuille_prete(true);
    ASSERT_FALSE(saisie.bouton_debute_enregistrement->isHidden());
    boites_scriptees script; // no question
    // Choosing the mode already in use counts as a change too: the sheet is dropped, and the empty
    // script expects no box.
    saisie.type_saisie_Click(4);
    EXPECT_FALSE(u_cotyva::feuille_chargee);
    EXPECT_TRUE(mode_feuille.isEmpty());
    EXPECT_TRUE(saisie.bouton_debute_enregistrement->isHidden());
    // A cleared field holds one space, not an empty text.
    EXPECT_EQ(saisie.Edit_pk_debut->text(), QStringLiteral(" "));
}

// The entry window shown for entry creates the sheet window; a sheet opened from the sheet
// menu is drawn there, its first section is the entry window's, and stepping through the
// sheet in the sheet window moves the entry window with it.
TEST_F(fenetre_saisie_essai, feuille_ouverte_depuis_le_menu_et_parcourue)
{
    // Must come before show(), as it is the showing that creates the sheet window through this
    // link.
    branche_fenetre_feuille(saisie);
    saisie.show();
    saisie.type_saisie_Click(4);
    // The entry window knows the sheet window by a more general type, hence the cast; the check
    // that follows stops the test if the link created nothing.
    auto *feuille = qobject_cast<Tfenetre_Feuille *>(saisie.fenetre_feuille());
    ASSERT_NE(feuille, nullptr);
    feuille->charge_batterie = [] { return std::optional<int>(); };
    // Takes the place of the sheets dialog: loads the sheet and answers as OK would.
    execute_dialogue_feuilles = [this] {
        charge_a1_01();
        return true;
    };
    // Goes through the menu action, so the path tested is the whole one: menu, sheet window, then
    // the entry window's fields.
    saisie.MenuItem_ouvrir->trigger();
    EXPECT_EQ(feuille->Label_metre->text(), QStringLiteral("1 000 m  (5 000 m2)"));
    EXPECT_EQ(saisie.Edit_pk_debut->text(), QStringLiteral("0.000"));
    EXPECT_EQ(saisie.Edit_pk_fin->text(), QStringLiteral("0.500"));
    EXPECT_TRUE(saisie.MenuItem_Renommer->isEnabled());
    EXPECT_FALSE(saisie.bouton_debute_enregistrement->isHidden());

    QKeyEvent droite(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // The event is sent straight to the grid, so the result does not depend on which window has
    // the focus.
    QCoreApplication::sendEvent(feuille->StringGrid_scroll, &droite);
    EXPECT_EQ(u_cotyva::section_courante, 2);
    EXPECT_EQ(saisie.Edit_pk_debut->text(), QStringLiteral("0.500"));
    EXPECT_EQ(saisie.Edit_pk_fin->text(), QStringLiteral("1.000"));
    // The lambda holds this test's `this` in a global, so it is removed before the fixture goes.
    execute_dialogue_feuilles = nullptr;
}

// ---- zoom map -----------------------------------------------------------------------------------

TEST_F(fenetre_saisie_essai, outils_du_zoom_rendus_apres_un_choix_sur_la_carte)
{
    branche_fenetre_feuille(saisie);
    saisie.show();
    ASSERT_NE(dialogue_feuilles, nullptr);
    // The map is left by its quit button, as after a look without a pick.
    QTimer::singleShot(0, &zoom, [this] { zoom.bouton_quitter->click(); });
    // This call returns once the map is left, so the click on the quit button is queued
    // beforehand; placed after it, the click would never come.
    dialogue_feuilles->bouton_choix_cartoClick();
    // Choosing on the map hides the zoom tools, and leaving it does not bring them back:
    // ADAPTE_FENETRE_ZOOM does.
    EXPECT_TRUE(zoom.bouton_zoom_plus->isHidden());
    // The sheets dialog closes: the map goes back beside the entry window.
    saisie.ADAPTE_FENETRE_ZOOM();
    for (const QToolButton *outil : {zoom.bouton_zoom_plus, zoom.Bouton_zoom_moins, zoom.bouton_couches})
        EXPECT_FALSE(outil->isHidden()) << outil->objectName().toStdString();
    // The buttons that serve the choice must go as the tools return. They have different classes,
    // hence the casts to a common one for the list.
    for (const QWidget *cache : {static_cast<QWidget *>(zoom.bouton_curseur1), static_cast<QWidget *>(zoom.bouton_quitter),
                                 static_cast<QWidget *>(zoom.bouton_cherche_nom_feuilles)})
        EXPECT_TRUE(cache->isHidden()) << cache->objectName().toStdString();
}

TEST(suivi_saisie, rectangle_de_suivi_et_recentrage)
{
    repere_zoom repere{{1.0, 10, 0, 0, 400, 300}, 600000, 2400000};
    // Offsets are (200, 150): a pixel p is world metre 10 × (p - offset).
    const auto monde = [](int px, int py) { return QPoint(600000 + 10 * (px - 200), 2400000 - 10 * (py - 150)); };
    struct Cas { QPoint pixel; bool dedans; };
    // The inner rectangle keeps 30 pixels from each edge of the 400 × 300 view, borders included:
    // x from 30 to 370 and y from 30 to 270. Hence 30 and 370 are inside, 29 and 371 outside.
    const Cas cas[] = {{{30, 30}, true}, {{29, 30}, false}, {{370, 270}, true}, {{371, 100}, false}, {{200, 29}, false}};
    for (const Cas &c : cas) {
        const QPoint m = monde(c.pixel.x(), c.pixel.y());
        EXPECT_EQ(repere.pixel(m.x(), m.y()), c.pixel);
        EXPECT_EQ(repere.rectangle_suivi().contains(repere.pixel(m.x(), m.y())), c.dedans) << c.pixel.x() << "," << c.pixel.y();
    }
    // The general plan ignores the view's offsets and drops the fraction: 125 m at 10 m per pixel
    // is 12.5, hence 12. The y axis runs downwards, so 2400000 - 2399875 gives 125 as well.
    EXPECT_EQ(repere.pixel_plan_general(600125, 2399875), QPoint(12, 12));
}

TEST(suivi_saisie, traits_selon_le_mode)
{
    enreg_section lignes[3]{};
    // Three rows of 100 m end to end on one horizontal line, so that a stroke can be recognised by
    // its x values.
    for (int k = 0; k < 3; ++k) {
        lignes[k].x_debut = 600000 + 100 * k;
        lignes[k].x_fin = lignes[k].x_debut + 100;
        lignes[k].y_debut = lignes[k].y_fin = 2399000;
    }
    etat_suivi etat;
    etat.lignes = lignes;
    etat.feuille_chargee = true;
    etat.section_courante = 2;
    etat.section_en_cours = lignes[1];

    // The GPS position is still 0 here, which stands for "none".
    etat.mode = 1;
    EXPECT_TRUE(traits_section(etat).empty()) << "device mode without a position draws nothing";
    EXPECT_EQ(point_suivi(etat), std::nullopt);

    etat.x_gps = 600150;
    etat.y_gps = 2399010;
    std::vector<trait_suivi> t = traits_section(etat);
    ASSERT_EQ(t.size(), 3u); // rows 1, 2 in green, the planned row in yellow
    EXPECT_EQ(t[2].couleur, couleur_section_prevue);
    EXPECT_EQ(point_suivi(etat), QPoint(600150, 2399010));

    // The current row of a new sheet has no end yet, so its stroke runs from its start to the
    // vehicle, and no planned row is drawn.
    etat.nouvelle_feuille = true;
    t = traits_section(etat);
    ASSERT_EQ(t.size(), 2u); // row 1, then row 2's start to the vehicle
    EXPECT_EQ(t[1].fin, QPoint(600150, 2399010));

    // By section, the GPS position still set above is ignored: one stroke for the section, and the
    // point followed is its start.
    etat.mode = 4;
    t = traits_section(etat);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].couleur, couleur_section_consultee);
    EXPECT_EQ(point_suivi(etat), QPoint(600100, 2399000));
}

TEST_F(fenetre_saisie_essai, trace_sur_le_calque_sans_redessiner_la_carte)
{
    consulte(0);
    // A QImage copy keeps the present picture even if the window later paints on its own, so
    // comparing the two at the end is meaningful. The overlay is taken by reference instead, to
    // see later strokes.
    const QImage carte = zoom.Image_zoom->bitmap;
    const QImage &calque = zoom.Label_image_brouillon->canevas();
    const repere_zoom repere{zoom.vue(), u_cotyva::limite_x, u_cotyva::limite_y};
    // The consulted section is drawn in red on the overlay.
    const QPoint milieu = repere.pixel(sections[0].x_debut + 250, sections[0].y_debut);
    // Tested 250 m along the section, away from its ends, where another mark could cover the
    // colour.
    EXPECT_EQ(calque.pixelColor(milieu).rgb(), QColor(Qt::red).rgb());

    // The pixel tested next, at 600250, is the middle of this stroke.
    saisie.trace_segment_zoom(600100, 2399500, 600400, 2399500);
    const QPoint trace = repere.pixel(600250, 2399500);
    EXPECT_EQ(calque.pixelColor(trace).rgb(), couleur_feuille_suivie.rgb());
    EXPECT_EQ(calque.pixelColor(milieu).rgb(), QColor(Qt::red).rgb()) << "earlier strokes stay";
    EXPECT_EQ(zoom.Image_zoom->bitmap, carte) << "the map picture is not redrawn";

    // If 0 were taken as a real coordinate, the line would come from far off to the left and cross
    // the pixel tested.
    saisie.trace_segment_zoom(0, 2399700, 600400, 2399700);
    EXPECT_EQ(calque.pixelColor(repere.pixel(600250, 2399700)).alpha(), 0) << "a point at 0 is not drawn";
}

// ---- entry from the main window ----------------------------------------------------------------

TEST(fenetre_saisie_principale, caracteristiques_terrain_montre_la_fenetre_en_saisie_par_section)
{
    u_cotyva::remet_a_zero();
    dossier_temporaire dossier;
    u_cotyva::repertoire_depart = dossier.chemin();
    QFile::copy(QStringLiteral(CARVOLAN_RESSOURCES "/carvolan.ttf"), dossier.chemin("carvolan.ttf"));
    boites_scriptees script;
    TFenetre_Principale principale;
    fenetre_principale = &principale;
    Tfenetre_saisie saisie;
    fenetre_saisie = &saisie;
    principale.show();
    // Leaves the traces of a consultation and of the GPS mode on purpose: entering from the main
    // menu has to clear them.
    u_cotyva::mode_consultation = true;
    u_cotyva::mode_gps_seul = true;
    saisie.motif_consultation = motif::section_choisie;
    saisie.ComboBox_voies->setEnabled(true);

    // No base year holds a section yet.
    script.attend(boites::genre::information, message_nouvelle_application);
    principale.MenuItem_Caracteristiques_terrain->trigger();

    EXPECT_TRUE(saisie.isVisible());
    EXPECT_FALSE(principale.isVisible());
    EXPECT_FALSE(u_cotyva::mode_consultation);
    EXPECT_FALSE(u_cotyva::mode_gps_seul);
    // Entry starts by section, the mode that needs no device.
    EXPECT_TRUE(u_cotyva::mode_par_section);
    EXPECT_EQ(saisie.motif_consultation, motif::saisie);
    // The road list serves to move between records in a consultation; in entry it is locked.
    EXPECT_FALSE(saisie.ComboBox_voies->isEnabled());
    EXPECT_FALSE(saisie.Bouton_configure_fenetre->isHidden());
    EXPECT_EQ(saisie.Panel_profil->pos(), QPoint(principale.width() / 2, 52));

    saisie.bouton_quitterClick();
    EXPECT_FALSE(saisie.isVisible());
    EXPECT_TRUE(principale.isVisible());
    // Leaving an entry writes the layout even if nothing was moved, so the default 52 is now in
    // the file.
    EXPECT_EQ(profil_ini::lit_chaine(u_cotyva::chemin_ini_programme, u"POSITIONS SAISIE", u"profil haut"), "52");

    // The global pointers are cleared while both windows still exist; these are destroyed only at
    // the end of the test.
    fenetre_saisie = nullptr;
    fenetre_principale = nullptr;
    delete u_cotyva::fonctions_procedures;
    u_cotyva::remet_a_zero();
}

TEST_F(fenetre_saisie_essai, vehicule_suivi_recentre_seulement_hors_du_rectangle)
{
    saisie.show();
    u_cotyva::mode_gps_seul = true;
    std::pair<std::int32_t, std::int32_t> vehicule{0, 0};
    // Hands the position over through the globals, where the drawing looks for the vehicle.
    const auto place = [&vehicule] { std::tie(u_cotyva::x_gps, u_cotyva::y_gps) = vehicule; };
    const repere_zoom repere{zoom.vue(), u_cotyva::limite_x, u_cotyva::limite_y};
    const QPoint centre(zoom.centre_x, zoom.centre_y);
    // World metres of zoom pixel p: the inverse of repere.pixel (pixels per metre 1/3).
    const auto monde = [&](int px, int py) {
        // One pixel covers 3 m. Rounding the metres up keeps the way back on the same pixel, and
        // the assertions on repere.pixel confirm it before each use.
        return std::pair<std::int32_t, std::int32_t>{
            u_cotyva::limite_x + std::int32_t(std::ceil((px - repere.vue.decalage_x()) * 3.0)),
            u_cotyva::limite_y - std::int32_t(std::ceil((py - repere.vue.decalage_y()) * 3.0))};
    };
    QPoint point;
    // The margin itself is still inside the rectangle, so this is the last position that leaves
    // the map alone.
    vehicule = monde(marge_suivi, marge_suivi);
    ASSERT_EQ(repere.pixel(vehicule.first, vehicule.second), QPoint(marge_suivi, marge_suivi));
    place();
    saisie.DESSINE_SECTION(point);
    EXPECT_EQ(QPoint(zoom.centre_x, zoom.centre_y), centre) << "inside the inset: no recentring";

    // One pixel further left is outside: the map is centred on the vehicle, in pixels of the
    // general plan.
    vehicule = monde(marge_suivi - 1, marge_suivi);
    ASSERT_EQ(repere.pixel(vehicule.first, vehicule.second), QPoint(marge_suivi - 1, marge_suivi));
    place();
    saisie.DESSINE_SECTION(point);
    EXPECT_EQ(QPoint(zoom.centre_x, zoom.centre_y), repere.pixel_plan_general(vehicule.first, vehicule.second));

    const QPoint recentre(zoom.centre_x, zoom.centre_y);
    // One coordinate at 0 is enough to mean "no position", even with a plausible y.
    vehicule = {0, 2399000};
    place();
    saisie.DESSINE_SECTION(point);
    EXPECT_EQ(QPoint(zoom.centre_x, zoom.centre_y), recentre) << "no position: nothing moves";
    u_cotyva::mode_gps_seul = false;
}

// The GPS read-outs show their whole text, in a smaller size when it is too long for them.
TEST_F(fenetre_saisie_essai, lectures_gps_entieres)
{
    for (QLineEdit *champ : {saisie.Edit_altitude, saisie.Edit_x, saisie.Edit_nsatellites}) {
        champ->setText(QStringLiteral("-12345678.9"));
        // The font is read after the text is set, since the size depends on the text; 4 pixels are
        // kept back from the field's width.
        EXPECT_LE(QFontMetrics(champ->font()).horizontalAdvance(champ->text()), champ->width() - 4)
            << champ->objectName().toStdString();
    }
}
