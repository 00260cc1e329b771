// Carvodex's configuration of the entry tablet: what a base shows in the replica, the
// writers of each answer, the copy from a model base, and the window driven through its
// handlers. What it writes is read back by Carvolan's loader.

#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "utility/sections_ini.h"

#include "core/configuration_base.h"
#include "platform/fichier_ini.h"
#include "platform/texte_windows.h"
#include "utility/D_bouton.h"
#include "utility/D_option.h"
#include "utility/F_caract.h"
#include "utility/caracteristiques_terrain.h"
#include "utility/nouvelle_application.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace caracteristiques_terrain;

namespace {

// Returns a reference into e, so a state built in the call, as in bouton(charge(...),
// u"l20c1").bulle, has to be used within that same expression. The name goes through
// index_bouton_tablette, which ignores case: u"L12C1" is used further down for the button the
// loops write in small letters.
const etat_bouton_tablette &bouton(const etat_caracteristiques &e, QStringView nom)
{
    return e.tablette.boutons[index_bouton_tablette(nom)];
}

// A row counts as used when the loaded state marks it visible. Tests go through this flag rather
// than the key of the file because the two run opposite ways: a stored 0 means used and a stored 1
// means unused.
bool ligne_utilisee(const etat_caracteristiques &e, QStringView nom)
{
    return e.tablette.lignes[index_ligne_tablette(nom)].visible;
}

} // namespace

// The configuration comes straight from nouvelle_application::cree in an empty folder, so the
// values below are what a base shows before a user has set anything. A change to the defaults of a
// new base has to be matched here.
TEST(caracteristiques_terrain, nouvelle_base)
{
    dossier_temporaire dossier;
    // The three texts are the title, the parent folder and the name of the folder to make, so the
    // base is made in "neuve" under the temporary folder.
    const auto r = nouvelle_application::cree(dossier.chemin("carvolan.ini"),
                                              {"Neuve", dossier.chemin(), "neuve"}, "2026");
    // An assertion that stops the test, since the next line dereferences r.creee.
    ASSERT_TRUE(r.creee);
    const etat_caracteristiques e = charge(fichier_ini(r.creee->chemin_configur), "2026");

    struct Cas { QStringView ligne; bool utilisee; };
    // The shoulder shows that width and state are separate rows: ligne_largeur_accotement_gauche
    // is unused while ligne_etat_accotement_gauche is used. Both free rows start unused.
    const Cas cas[] = {
        {u"ligne_roulement", true}, {u"ligne_etat_surface", true}, {u"ligne_largeur", true},
        {u"ligne_structure", false}, {u"ligne_etat_structure", true}, {u"ligne_libre", false},
        {u"ligne_largeur_accotement_gauche", false}, {u"ligne_etat_accotement_gauche", true},
        {u"ligne_talus_gauche", false}, {u"ligne_assai_gauche", true},
        {u"ligne_etat_assai_gauche", true}, {u"ligne_libre_dependances", false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ligne_utilisee(e, c.ligne), c.utilisee) << c.ligne.toString().toStdString();

    // The simple shoulder option: "Herbe" and "Trottoir" only, 75 pixels wide on each side.
    EXPECT_FALSE(bouton(e, u"l08c1").visible);
    EXPECT_FALSE(bouton(e, u"l09c1").visible);
    EXPECT_EQ(bouton(e, u"l08c2").libelle, "Herbe");
    EXPECT_EQ(bouton(e, u"l09c3").libelle, "Trottoir");
    // Hiding the first button of each side leaves two to share the space: 2 x 75 = 150 pixels, the
    // same as three buttons of 50, the width l08c2 takes again when the three states come back.
    for (QStringView nom : {u"l08c2", u"l08c3", u"l09c2", u"l09c3"})
        EXPECT_EQ(bouton(e, nom).largeur, 75) << nom.toString().toStdString();
    // The third button starts where the second one ends: with the first hidden, l08c2 covers
    // pixels 0 to 74.
    EXPECT_EQ(bouton(e, u"l08c3").gauche, 75);

    // The replica's own captions; the long labels are the base's value labels.
    EXPECT_EQ(bouton(e, u"l01c2").libelle, "Tri_cou");
    EXPECT_EQ(bouton(e, u"l05c2").bulle, "Orniérage< 3cm");
    // The free row has a caption to show even though it is unused and nobody has named it.
    EXPECT_EQ(e.tablette.lignes[rang_ligne::libre].libelle, "Libre");
    // The long label is asked of the file together with the state, while the short label and the
    // hint are read from the state alone.
    EXPECT_EQ(libelle_long(fichier_ini(r.creee->chemin_configur), e, index_bouton_tablette(u"l01c2")),
              "Enduit Tricouche");
    EXPECT_FALSE(e.ignorer_dependances);
}

// Button keys are matched whatever their case, row keys exactly as spelt. The same file is loaded
// once for each spelling of one button key, and the expected results do not change.
TEST(caracteristiques_terrain, cles_des_boutons_et_des_lignes)
{
    dossier_temporaire dossier;
    for (const char *cle : {"L01C5", "l01c5", "l01C5"}) {
        // A button value is short label, long label, hint, separated by commas. The unknown
        // entries l99c9 and inconnue are there to show that loading passes over them.
        // ligne_structure=0 next to LIGNE_STRUCTURE=1 gives two contradictory answers, so the
        // result tells which spelling was read.
        const QString configur = ecrit_configur(dossier, QStringLiteral("%1/configur.ini").arg(cle),
            QStringLiteral("[BOUTONS]\r\n%1=Béton,Béton désactivé,Dalle\r\nl99c9=X,Y,Z\r\n"
                           "[CARACTERISTIQUES]\r\nligne_largeur=1\r\nligne_etat_surface=1\r\n"
                           "ligne_structure=0\r\nLIGNE_STRUCTURE=1\r\ninconnue=1\r\n").arg(cle));
        const etat_caracteristiques e = charge(fichier_ini(configur), "2026");
        EXPECT_EQ(bouton(e, u"l01c5").libelle, "Béton") << cle;
        EXPECT_EQ(bouton(e, u"l01c5").bulle, "Dalle") << cle;
        EXPECT_TRUE(ligne_utilisee(e, u"ligne_largeur")) << cle; // the width row is always used
        // The stored 1 means unused, which is why this row is off while ligne_largeur, also stored
        // as 1, stays on.
        EXPECT_FALSE(ligne_utilisee(e, u"ligne_etat_surface")) << cle;
        EXPECT_TRUE(ligne_utilisee(e, u"ligne_structure")) << cle; // row names are exact
        EXPECT_EQ(libelle_long(fichier_ini(configur), e, index_bouton_tablette(u"l01c5")), "Béton désactivé");
    }
}

// Each writer changes the file and the state e together. The test then reads the file with
// Carvolan's own loader and with charge, and compares both with e, so a writer that updated just
// one side would show up here.
TEST(caracteristiques_terrain, ecritures_relues_par_le_chargeur_de_carvolan)
{
    dossier_temporaire dossier;
    const QString configur = ecrit_configur(dossier, "configur.ini",
        "[Essai]\r\ntitre=Essai\r\nannee_saisie=2026\r\n[COMMUNES]\r\n1=Arles,004\r\n"
        "[CARACTERISTIQUES]\r\nligne_libre=1\r\n");
    // This one state is passed to every writer below and must stay in step with the file, because
    // the final comparisons rely on it.
    etat_caracteristiques e = charge(fichier_ini(configur), "2026");

    // A comma is refused and nothing is written.
    const QByteArray avant = dossier.lit("configur.ini");
    // A writer returns a message when it refuses and nothing when it succeeds, hence the
    // ASSERT_FALSE on the accepted writes below. Commas separate the fields of a button value, so
    // one inside a text would shift the fields after it on reading.
    EXPECT_EQ(ecrit_ligne(configur, e, rang_ligne::libre, true, "Dos, d'âne"), message_virgule);
    EXPECT_EQ(ecrit_bouton(configur, e, index_bouton_tablette(u"l20c1"), "Dos", "Dos d'âne", "a, b"),
              message_virgule);
    EXPECT_EQ(dossier.lit("configur.ini"), avant);

    // The free row's answer writes its caption and its use.
    ASSERT_FALSE(ecrit_ligne(configur, e, rang_ligne::libre, true, "Ralentisseurs dos d'âne"));
    EXPECT_EQ(contenu(configur, u"LIGNE LIBRE"), "ligne_libre=Ralentisseurs dos d'âne");
    // The row's use and its caption live in different sections: the 0 here replaces the 1 the file
    // began with and means used, and the caption sits alone under [LIGNE LIBRE].
    EXPECT_EQ(fichier_ini(configur).lit(u"CARACTERISTIQUES", u"ligne_libre"), "0");
    ASSERT_FALSE(ecrit_bouton(configur, e, index_bouton_tablette(u"l20c1"), "Dos d'âne", "Dos d'âne enrobé long",
                              "Sur la chaussée"));
    ASSERT_FALSE(ecrit_ligne(configur, e, rang_ligne::talus, false, "ignoré"));
    // True selects the simple shoulder option, Herbe and Trottoir, and false further down restores
    // the three states. The call rewrites the buttons of both sides, l08 and l09.
    ASSERT_FALSE(ecrit_etat_accotement(configur, e, true));
    ASSERT_FALSE(ecrit_dependances(configur, e, false));
    // The short label is cut to 8 characters, accents counting as one: "Dos d'âne" has 9 and loses
    // its final e. The state holds the cut text, as the tablet will show it.
    EXPECT_EQ(bouton(e, u"l20c1").libelle, "Dos d'ân");

    // Carvolan's loader finds the base by its title, which is also the name of its section, here
    // "Essai".
    const chargement_configuration lu = charge_configuration_base(configur, u"Essai", {});
    const configuration_base &c = lu.configuration;
    EXPECT_TRUE(c.tablette.lignes[rang_ligne::libre].visible);
    EXPECT_EQ(c.tablette.lignes[rang_ligne::libre].libelle, "Ralentisseurs dos d'âne");
    EXPECT_FALSE(c.tablette.lignes[rang_ligne::talus].visible);
    EXPECT_TRUE(c.tablette.lignes[rang_ligne::etat_accotement].visible);
    // The long label is cut to 18 characters: "Dos d'âne enrobé" is 16, then the space and the l.
    // The indexes are the row number 20 and column 1 counted from 0.
    EXPECT_EQ(c.libelles[20][0], "Dos d'âne enrobé l");
    EXPECT_TRUE(c.noms[10].isEmpty()); // slopes unused
    // Every button the configuration named shows on the tablet as in the replica.
    for (QStringView nom : {u"l20c1", u"l08c2", u"l08c3", u"l09c2", u"l09c3"}) {
        // The button is looked up by the same index in both states, so Carvolan's tablet and the
        // replica have to keep the same button order.
        const etat_bouton_tablette &t = c.tablette.boutons[index_bouton_tablette(nom)];
        EXPECT_EQ(t.libelle, bouton(e, nom).libelle) << nom.toString().toStdString();
        EXPECT_EQ(t.largeur, bouton(e, nom).largeur) << nom.toString().toStdString();
        EXPECT_TRUE(t.visible);
    }
    EXPECT_FALSE(c.tablette.boutons[index_bouton_tablette(u"l08c1")].visible);
    // Reloading the file must give the very tablet the writers kept in memory, whole rows and
    // buttons included.
    EXPECT_EQ(charge(fichier_ini(configur), "2026").tablette, e.tablette);

    // Back to the three states.
    ASSERT_FALSE(ecrit_etat_accotement(configur, e, false));
    // The empty hint still leaves its comma, so the value keeps three fields. The text written for
    // the simple option is replaced, not removed.
    EXPECT_EQ(fichier_ini(configur).lit(u"BOUTONS", u"l09c2"), "Surélévé,Surélevé,");
    EXPECT_TRUE(bouton(e, u"l08c1").visible);
    EXPECT_EQ(bouton(e, u"l08c2").largeur, 50);
}

// Texts the stored value cannot hold are refused before anything is written, with a message
// that names the text: a character outside Windows-1252, a line break, or a hint longer than
// the 128 characters the value is read back in (short and long labels included).
TEST(caracteristiques_terrain, textes_refuses_avant_l_ecriture)
{
    dossier_temporaire dossier;
    const QString configur = ecrit_configur(dossier, "configur.ini",
        "[Essai]\r\ntitre=Essai\r\nannee_saisie=2026\r\n[BOUTONS]\r\nl20c1=PR,Point de repère,Borne\r\n");
    etat_caracteristiques e = charge(fichier_ini(configur), "2026");
    const QByteArray avant = dossier.lit("configur.ini");
    const int l20c1 = index_bouton_tablette(u"l20c1");

    // "Dos" and "Dos d'âne" leave 128 - 3 - 9 - 2 characters to the hint.
    const QString bulle_maxi(114, u'b');
    struct Cas { const char *nom; QString court, long_, bulle, message; };
    // Each case has a single fault, so the message expected can come from that text alone. A hint
    // of 115 characters tests the limit from just above, and 300 shows that the figure announced
    // is the limit, not the excess. Characters that cannot be displayed are given by their code,
    // 10 for a line feed and 13 for a carriage return, the others between quotes.
    const Cas cas[] = {
        {"info bulle de 300", "Dos", "Dos d'âne", QString(300, u'b'),
         "Info bulle: trop longue, 114 caractères au plus avec ces libellés"},
        {"info bulle d'un caractere de trop", "Dos", "Dos d'âne", bulle_maxi + u'b',
         "Info bulle: trop longue, 114 caractères au plus avec ces libellés"},
        {"info bulle sur deux lignes", "Dos", "Dos d'âne", "Sur la\nchaussée",
         "Info bulle: le caractère de code 10 est interdit"},
        {"info bulle hors Windows-1252", "Dos", "Dos d'âne", "Ralentisseur 中",
         "Info bulle: le caractère '中' est interdit"},
        {"libelle court hors Windows-1252", "Dos→", "Dos d'âne", "", "Libelle court: le caractère '→' est interdit"},
        {"libelle long avec retour", "Dos", "Dos\rd'âne", "", "Libellé long: le caractère de code 13 est interdit"},
    };
    // All cases share e and the file, so a refusal that changed either would also disturb the
    // cases after it. "PR" is the label loaded at the start.
    for (const Cas &c : cas) {
        EXPECT_EQ(ecrit_bouton(configur, e, l20c1, c.court, c.long_, c.bulle), c.message) << c.nom;
        EXPECT_EQ(dossier.lit("configur.ini"), avant) << c.nom;
        EXPECT_EQ(bouton(e, u"l20c1").libelle, "PR") << c.nom;
    }
    // Row captions go through the same check with their own prefix in the message.
    EXPECT_EQ(ecrit_ligne(configur, e, rang_ligne::libre, true, "Bornes 中"),
              "Libellé ligne: le caractère '中' est interdit");
    EXPECT_EQ(dossier.lit("configur.ini"), avant);

    // The longest hint allowed is read back whole, by Carvodex and by Carvolan.
    ASSERT_FALSE(ecrit_bouton(configur, e, l20c1, "Dos", "Dos d'âne", bulle_maxi));
    // This value is exactly 128 characters, 3 + 1 + 9 + 1 + 114, so one character less in a
    // reading buffer would cut the hint.
    EXPECT_EQ(bouton(charge(fichier_ini(configur), "2026"), u"l20c1").bulle, bulle_maxi);
    const configuration_base lu = charge_configuration_base(configur, u"Essai", {}).configuration;
    EXPECT_EQ(lu.tablette.boutons[l20c1].bulle, bulle_maxi);
}

// Copying replaces the tablet's sections of the target by those of the model and leaves the base's
// own sections alone. The target therefore starts with a [BOUTONS] section the model lacks, and
// the model with a free dependency caption its own [CARACTERISTIQUES] does not mention.
TEST(caracteristiques_terrain, copie_d_un_modele)
{
    dossier_temporaire dossier;
    const QString cible = ecrit_configur(dossier, "cible/configur.ini",
        "[Cible]\r\ntitre=Cible\r\n[BOUTONS]\r\nl01c5=A,B,C\r\n[CARACTERISTIQUES]\r\nligne_talus_gauche=1\r\n"
        "[LIGNE LIBRE]\r\nligne_libre=Ancienne\r\n[COMMUNES]\r\n1=Arles,004\r\n");
    const QString modele = ecrit_configur(dossier, "modele/configur.ini",
        "[Modele]\r\ntitre=Modele\r\n[CARACTERISTIQUES]\r\nligne_libre=0\r\nDependances=1\r\n"
        "[LIGNE LIBRE]\r\nligne_libre=Bornes\r\n[LIGNE LIBRE DEPENDANCES]\r\nligne_libre_dependances=Haies\r\n");

    // The base's own configur.ini as its model: refused, nothing changed.
    const QByteArray avant = dossier.lit("cible/configur.ini");
    // The path goes out of the folder and back in, so comparing the two texts would not be enough
    // to see that they are one file.
    EXPECT_EQ(copie_modele(dossier.chemin("cible/../cible/configur.ini"), cible), message_modele_lui_meme);
    EXPECT_EQ(dossier.lit("cible/configur.ini"), avant);

    ASSERT_FALSE(copie_modele(modele, cible));
    const fichier_ini lu(cible);
    EXPECT_FALSE(lu.sections().contains("BOUTONS")); // the model has none
    // The section is replaced whole, not merged: the target's ligne_talus_gauche=1 is gone.
    EXPECT_EQ(contenu(cible, u"CARACTERISTIQUES"), "ligne_libre=0;Dependances=1");
    EXPECT_EQ(contenu(cible, u"LIGNE LIBRE"), "ligne_libre=Bornes");
    // The model does not name the free dependency row: its caption is not taken.
    EXPECT_FALSE(lu.sections().contains("LIGNE LIBRE DEPENDANCES"));
    // The communes and the title belong to the target base, and the model's title must not come
    // with the copy.
    EXPECT_EQ(contenu(cible, u"COMMUNES"), "1=Arles,004");
    EXPECT_EQ(lu.lit(u"Cible", u"titre"), "Cible");
    const etat_caracteristiques e = charge(lu, "2026");
    EXPECT_TRUE(e.ignorer_dependances);
    EXPECT_EQ(e.tablette.lignes[rang_ligne::libre].libelle, "Bornes");
}

// The window is driven without being shown on screen, which is why the checks use isHidden: it
// tells whether a widget was hidden explicitly, whereas isVisible would be false for each child of
// a window not shown.
TEST(caracteristiques_terrain, fenetre)
{
    dossier_temporaire dossier;
    const QString configur = ecrit_configur(dossier, "configur.ini",
        "[Essai]\r\ntitre=Essai\r\n[CARACTERISTIQUES]\r\nDependances=1\r\nligne_libre=1\r\n");
    carvodex::Tfenetre_caracteristiques fenetre;
    // Showing twice checks that filling the check box from the file does not act as a click: a
    // handler run by mistake could flip Dependances or write it again.
    for (int fois = 0; fois < 2; ++fois) {
        fenetre.FormShow(configur, "2026");
        EXPECT_TRUE(fenetre.CheckBox_ignorer_dependances->isChecked());
        EXPECT_TRUE(fenetre.panneaux[rang_ligne::talus]->isHidden());
        EXPECT_TRUE(fenetre.Bevel_liaison->isHidden());
        EXPECT_EQ(fichier_ini(configur).lit(u"CARACTERISTIQUES", u"Dependances"), "1");
    }
    // A real click toggles the box and runs its handler, which writes 0 at once and brings the
    // dependency panels back.
    fenetre.CheckBox_ignorer_dependances->click();
    EXPECT_EQ(fichier_ini(configur).lit(u"CARACTERISTIQUES", u"Dependances"), "0");
    EXPECT_FALSE(fenetre.panneaux[rang_ligne::talus]->isHidden());

    // A fixed button only tells why.
    {
        boites_scriptees boites;
        boites.attend(boites::genre::information, message_bouton_fixe);
        fenetre.boutons[std::size_t(index_bouton_tablette(u"L12C1"))]->click();
    }

    // The free row: "Non" preselected by the base, answered "Oui" with a caption.
    QPushButton *parametrage_libre = fenetre.boutons_parametrage[rang_ligne::libre];
    ASSERT_TRUE(parametrage_libre);
    QPushButton *l20c1 = fenetre.boutons[std::size_t(index_bouton_tablette(u"l20c1"))];
    EXPECT_TRUE(l20c1->isHidden());
    // The click below opens a modal dialog and does not return until it closes, so the answers
    // have to be queued first; the timer fires inside the dialog's own event loop. An ASSERT in
    // the lambda leaves the lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto *dialogue = fenetre.findChild<carvodex::Tdialogue_options *>();
        ASSERT_TRUE(dialogue);
        // "Non" comes from ligne_libre=1 in the file. The caption can be edited because this row
        // is a free one.
        EXPECT_TRUE(dialogue->RadioButton_non->isChecked());
        EXPECT_FALSE(dialogue->Edit_ligne->isReadOnly());
        dialogue->Edit_ligne->setText("Bornes");
        dialogue->RadioButton_oui->setChecked(true);
        dialogue->accept();
    });
    parametrage_libre->click();
    // Using the row makes its buttons appear in the replica, so l20c1 can now be clicked in the
    // next step.
    EXPECT_FALSE(l20c1->isHidden());
    EXPECT_EQ(fenetre.libelles_lignes[rang_ligne::libre]->text(), "Bornes");

    // A free button named through its dialog.
    QTimer::singleShot(0, [&] {
        auto *dialogue = fenetre.findChild<carvodex::Tdialogue_boutons *>();
        ASSERT_TRUE(dialogue);
        dialogue->Edit_court->setText("PR");
        dialogue->edit_long->setText("Point de repère");
        dialogue->accept();
    });
    l20c1->click();
    EXPECT_EQ(l20c1->text(), "PR");
    // The hint was left empty, hence the trailing comma.
    EXPECT_EQ(fichier_ini(configur).lit(u"BOUTONS", u"l20c1"), "PR,Point de repère,");

    // A comma is refused while the dialog is still open, over it, and what was typed stays.
    {
        boites_scriptees boites;
        // The expected box has to be registered before the click that raises it.
        boites.attend(boites::genre::erreur, message_virgule);
        QTimer::singleShot(0, [&] {
            auto *dialogue = fenetre.findChild<carvodex::Tdialogue_boutons *>();
            ASSERT_TRUE(dialogue);
            dialogue->Edit_court->setText("PR 1");
            dialogue->edit_long->setText("Point, repère");
            dialogue->edit_info_bulle->setText("Borne");
            // OK is pressed twice in this dialog: the first press meets the comma and must leave
            // the dialog open, the second, once the text is corrected, closes it and lets
            // l20c1->click() return.
            dialogue->bouton_ok->click();
            EXPECT_TRUE(dialogue->isVisible());
            // The error box has closed by now, and the dialog must again be the modal window on
            // top.
            EXPECT_EQ(QApplication::activeModalWidget(), dialogue);
            EXPECT_EQ(dialogue->Edit_court->text(), "PR 1");
            EXPECT_EQ(dialogue->edit_long->text(), "Point, repère");
            EXPECT_EQ(dialogue->edit_info_bulle->text(), "Borne");
            dialogue->edit_long->setText("Point repère");
            dialogue->bouton_ok->click();
        });
        l20c1->click();
        // One box in all: the corrected text was accepted without another message.
        ASSERT_EQ(boites.vues().size(), 1u);
    }
    EXPECT_EQ(fichier_ini(configur).lit(u"BOUTONS", u"l20c1"), "PR 1,Point repère,Borne");
}
