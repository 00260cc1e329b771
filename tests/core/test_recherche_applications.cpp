// Finding bases on disk: the searcher (depth first, names without regard to case, hidden
// folders and symbolic links not entered, stoppable) and the search dialog that lists the
// configur.ini files found and registers their bases.

#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/programme_temporaire.h"

#include "core/U_cherch.h"
#include "core/d_liste_applications.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {


// racine/a/configur.ini, racine/a/b/CONFIGUR.INI, racine/c/Configur.Ini, and what must not
// be found: a hidden folder's file, other names, a link to a folder above.
struct arbre_bases
{
    // The link in a/b leads back to the root, so a searcher that followed it would walk the same
    // tree again. EXPECT_TRUE is used because a constructor cannot hold an ASSERT macro, which
    // returns from the function.
    arbre_bases()
    {
        dossier.ecrit("a/configur.ini", "[A]\r\ntitre=Base A\r\n");
        dossier.ecrit("a/b/CONFIGUR.INI", "[B]\r\ntitre=Base B\r\n");
        dossier.ecrit("c/Configur.Ini", "[C]\r\ntitre=Base C\r\n");
        dossier.ecrit(".cache/configur.ini", "");
        // This name merely begins with the one searched for, so it is found if names are not
        // compared whole.
        dossier.ecrit("d/configur.ini.bak", "");
        dossier.ecrit("d/e/vide.txt", "");
        EXPECT_TRUE(QFile::link(dossier.chemin(), dossier.chemin("a/b/boucle")));
    }
    // The order counts, because the tests compare whole lists: a folder's own match comes before
    // those of its sub-folders, and a comes before c.
    QStringList attendus() const
    {
        return {dossier.chemin("a/configur.ini"), dossier.chemin("a/b/CONFIGUR.INI"),
                dossier.chemin("c/Configur.Ini")};
    }

    dossier_temporaire dossier;
};


} // namespace

TEST(recherche_applications, tous_les_fichiers_en_profondeur_sans_suivre_les_liens)
{
    arbre_bases arbre;
    tscruteur_fichier scruteur("configur.ini");
    QStringList dossiers_entres;
    // Returning true lets the search go on. Paths are kept relative to the root, which itself
    // becomes ".".
    scruteur.suivi = [&](const QString &d) {
        dossiers_entres << QDir(arbre.dossier.chemin()).relativeFilePath(d);
        return true;
    };
    QStringList trouves;
    cherche_fichier(scruteur, arbre.dossier.chemin(), &trouves);

    EXPECT_EQ(trouves, arbre.attendus());
    // Neither .cache nor the link a/b/boucle was entered, while d and d/e were, although they hold
    // no match.
    EXPECT_EQ(dossiers_entres, QStringList({".", "a", "a/b", "c", "d", "d/e"}));
    EXPECT_TRUE(scruteur.trouve);
    EXPECT_FALSE(scruteur.interrompu);
    // With a list to fill, the search continues after each match, so these single-result fields
    // end on the last of the three.
    EXPECT_EQ(scruteur.chemin_trouve, arbre.dossier.chemin("c/Configur.Ini"));
    EXPECT_EQ(scruteur.dossier_trouve, arbre.dossier.chemin("c") + "/");
}

TEST(recherche_applications, sans_liste_arret_au_premier_et_arret_demande)
{
    arbre_bases arbre;
    tscruteur_fichier premier("CONFIGUR.ini");
    int entres = 0;
    // The count is above 0 from the first call on, so this callback counts folders and stops
    // nothing.
    premier.suivi = [&](const QString &) { return ++entres > 0; };
    cherche_fichier(premier, arbre.dossier.chemin());
    EXPECT_TRUE(premier.trouve);
    EXPECT_EQ(premier.chemin_trouve, arbre.dossier.chemin("a/configur.ini"));
    EXPECT_EQ(entres, 2); // the root, then "a"

    // Stopped on entering the third folder: what was found before it is kept.
    tscruteur_fichier arrete("configur.ini");
    entres = 0;
    // The root gives 1 and a gives 2, both below 3. Entering a/b gives 3, so the search stops
    // before CONFIGUR.INI there is listed.
    arrete.suivi = [&](const QString &) { return ++entres < 3; };
    QStringList trouves;
    cherche_fichier(arrete, arbre.dossier.chemin(), &trouves);
    EXPECT_TRUE(arrete.interrompu);
    EXPECT_EQ(trouves, QStringList({arbre.dossier.chemin("a/configur.ini")}));

    tscruteur_fichier rien("configur.ini");
    // Folder d holds a longer file name and a sub-folder without a match, so the result fields
    // keep their empty state.
    cherche_fichier(rien, arbre.dossier.chemin("d"));
    EXPECT_FALSE(rien.trouve);
    EXPECT_TRUE(rien.chemin_trouve.isEmpty());
}

TEST(recherche_applications, dialogue_trouve_puis_ajoute_une_fois)
{
    programme_temporaire prog("[INITIALISATION]\r\n1=Un,/b/1/\r\n");
    arbre_bases arbre;
    QListWidget liste_ouvrir;
    // The row matches entry 1 of carvolan.ini, so the list and the file start level and should
    // each gain one base.
    liste_ouvrir.addItem("Un");
    dialogue_liste_applications dialogue(&liste_ouvrir);
    EXPECT_EQ(dialogue.windowTitle(), "Rechercher des applications CARVOLAN");
    EXPECT_EQ(dialogue.dossier_selectionne(), prog.dossier.chemin());
    EXPECT_FALSE(dialogue.BitBtn_ajouter->isEnabled());

    boites_scriptees script;
    dialogue.choisit_dossier(arbre.dossier.chemin());
    dialogue.BitBtn_rechercherClick();
    ASSERT_EQ(dialogue.ListBox_configur_ini->count(), 3);
    EXPECT_EQ(dialogue.ListBox_configur_ini->item(1)->text(), arbre.dossier.chemin("a/b/CONFIGUR.INI"));
    EXPECT_TRUE(dialogue.BitBtn_rechercher->isEnabled());
    EXPECT_FALSE(dialogue.recherche_en_cours());

    dialogue.ListBox_configur_ini->setCurrentRow(1);
    // Setting the current row emits no click, so the handler is called directly before the state
    // of the add button is checked.
    dialogue.ListBox_configur_iniClick();
    EXPECT_TRUE(dialogue.BitBtn_ajouter->isEnabled());
    // Each box is announced to the script before the call that opens it.
    script.attend(boites::genre::information, "L'application a été ajoutée");
    dialogue.BitBtn_ajouterClick();
    script.attend(boites::genre::information, "L'application est déjà mémorisée");
    dialogue.BitBtn_ajouterClick();

    // The new entry takes number 2, its title from section [B] and its folder with a final slash.
    // One added line after two clicks shows that the second click wrote nothing.
    EXPECT_EQ(prog.dossier.lit("carvolan.ini"),
              "[INITIALISATION]\r\n1=Un,/b/1/\r\n2=Base B," + arbre.dossier.chemin("a/b/").toUtf8() + "\r\n");
    ASSERT_EQ(liste_ouvrir.count(), 2);
    EXPECT_EQ(liste_ouvrir.item(1)->text(), "Base B");
}

TEST(recherche_applications, dialogue_dossier_interdit_rien_trouve_et_arret)
{
    programme_temporaire prog("[INITIALISATION]\r\n1=Un,/b/1/\r\n");
    arbre_bases arbre;
    dialogue_liste_applications dialogue(nullptr);
    boites_scriptees script;

    dialogue.choisit_dossier(arbre.dossier.chemin("d"));
    script.attend(boites::genre::information, "Pas d'applications trouvées");
    dialogue.BitBtn_rechercherClick();
    EXPECT_EQ(dialogue.ListBox_configur_ini->count(), 0);

    // Stopped from within the search (as the "Arrêter" button does between two folders):
    // no list and no "nothing found".
    dialogue.choisit_dossier(arbre.dossier.chemin());
    QStringList vus;
    // The callback runs inside BitBtn_rechercherClick, which makes it the place to see the buttons
    // as they are during a search.
    dialogue.sur_dossier = [&](const QString &d) {
        vus << d;
        EXPECT_TRUE(dialogue.recherche_en_cours());
        EXPECT_FALSE(dialogue.BitBtn_rechercher->isEnabled());
        EXPECT_TRUE(dialogue.bouton_arreter->isEnabled());
        dialogue.bouton_arreter->click();
    };
    dialogue.BitBtn_rechercherClick();
    // The stop takes effect at the folder where it was asked: the root is reported and no
    // sub-folder after it.
    EXPECT_EQ(vus.size(), 1);
    EXPECT_EQ(dialogue.ListBox_configur_ini->count(), 0);
    EXPECT_FALSE(dialogue.bouton_arreter->isEnabled());
    // Left in place, the callback would press the stop button again in the next search.
    dialogue.sur_dossier = nullptr;

    // The folder chosen has gone by the time the search starts.
    dialogue.choisit_dossier(arbre.dossier.chemin("d/e"));
    // Removing d takes the chosen d/e with it, after the dialog has accepted the choice.
    ASSERT_TRUE(QDir(arbre.dossier.chemin("d")).removeRecursively());
    script.attend(boites::genre::erreur, "Dossier interdit !!!\n\nFIn de recheche");
    dialogue.BitBtn_rechercherClick();
}
