/*
 * Runs the start-up file chores against real temporary folders: moving the settings file in from a
 * second folder, reading the TVA rate, and deleting leftovers. Each test lays out its own files,
 * calls the function under test, then checks the result together with what is left on disk, since
 * a right return value with a wrong file would still lose settings.
 */
#include "core/demarrage.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

// The source is found under its upper-case name and arrives under the lower-case one asked for.
TEST(demarrage, migre_le_fichier_ini_du_dossier_windows)
{
    dossier_temporaire programme, windows;
    windows.ecrit("CARVOLAN.INI", "[MONNAIE]\r\nTVA=19.6\r\n[INITIALISATION]\r\n1=Essai,/bases/essai/\r\n");
    const QString ini = programme.chemin("carvolan.ini");
    EXPECT_TRUE(migre_fichier_ini(ini, windows.chemin()));
    EXPECT_EQ(programme.lit("carvolan.ini"),
              "[MONNAIE]\r\nTVA=19.6\r\n[INITIALISATION]\r\n1=Essai,/bases/essai/\r\n");
    EXPECT_FALSE(windows.existe("CARVOLAN.INI"));
}

TEST(demarrage, la_migration_ne_remplace_rien_et_garde_l_original_en_cas_d_echec)
{
    dossier_temporaire programme, windows;
    windows.ecrit("carvolan.ini", "[MONNAIE]\nTVA=5.5");
    programme.ecrit("carvolan.ini", "[MONNAIE]\r\nTVA=20.0\r\n");
    // The two rates differ, 5.5 against 20.0, so the content read back tells which file survived.
    EXPECT_FALSE(migre_fichier_ini(programme.chemin("carvolan.ini"), windows.chemin()));
    EXPECT_EQ(programme.lit("carvolan.ini"), "[MONNAIE]\r\nTVA=20.0\r\n");
    EXPECT_TRUE(windows.existe("carvolan.ini"));

    // No settings folder, or a destination that cannot be written: nothing moves.
    EXPECT_FALSE(migre_fichier_ini(programme.chemin("autre.ini"), QString()));
    // The folder absent/ was not created, so the write fails although the source is good; the
    // source must outlive that, being the only copy.
    EXPECT_FALSE(migre_fichier_ini(programme.chemin("absent/carvolan.ini"), windows.chemin()));
    EXPECT_TRUE(windows.existe("carvolan.ini"));
}

TEST(demarrage, lignes_lf_recopiees_en_crlf)
{
    dossier_temporaire programme, windows;
    // Neither a CR nor a final line end here: the 17 bytes become 20, a CR before the LF and a
    // CRLF at the end.
    windows.ecrit("carvolan.ini", "[MONNAIE]\nTVA=5.5");
    EXPECT_TRUE(migre_fichier_ini(programme.chemin("carvolan.ini"), windows.chemin()));
    EXPECT_EQ(programme.lit("carvolan.ini"), "[MONNAIE]\r\nTVA=5.5\r\n");
}

TEST(demarrage, taux_de_tva)
{
    // A null contenu means no file at all; apres is the file expected after the reading, which may
    // write to it.
    struct Cas { const char *nom; const char *contenu; double taux; bool avertit; const char *apres; };
    // A missing or empty rate gives 20.0 and is written back without warning. An unreadable one,
    // such as 19,6 with a comma, also gives 20.0 but warns and leaves the user's text untouched.
    const Cas cas[] = {
        {"absent", nullptr, 20.0, false, "[MONNAIE]\r\nTVA=20.0\r\n"},
        {"vide", "[MONNAIE]\r\nTVA=\r\n", 20.0, false, "[MONNAIE]\r\nTVA=20.0\r\n"},
        {"lu", "[monnaie]\r\ntva=19.6\r\n", 19.6, false, "[monnaie]\r\ntva=19.6\r\n"},
        {"virgule", "[MONNAIE]\r\nTVA=19,6\r\n", 20.0, true, "[MONNAIE]\r\nTVA=19,6\r\n"},
        {"texte", "[MONNAIE]\r\nTVA=vingt\r\n", 20.0, true, "[MONNAIE]\r\nTVA=vingt\r\n"},
    };
    for (const Cas &c : cas) {
        dossier_temporaire programme;
        if (c.contenu)
            programme.ecrit("carvolan.ini", c.contenu);
        const lecture_tva tva = lit_taux_tva(programme.chemin("carvolan.ini"));
        EXPECT_DOUBLE_EQ(tva.taux, c.taux) << c.nom;
        EXPECT_EQ(tva.avertissement.has_value(), c.avertit) << c.nom;
        EXPECT_EQ(programme.lit("carvolan.ini"), QByteArray(c.apres)) << c.nom;
    }
}

TEST(demarrage, efface_les_restes_des_executions_precedentes)
{
    dossier_temporaire programme;
    programme.ecrit("carvolan32.exe", "x");
    programme.ecrit("Carvolan 32.EXE", "x");
    programme.ecrit("temp/qnv_orvel.txt", "x");
    programme.ecrit("temp/script_qnv_google_earth.htm", "x");
    // Same folder and, case aside, same script_ prefix as a deleted file, so a broader name match
    // would fail here.
    programme.ecrit("temp/Script_Carvolan1.HTML", "garde");
    // Both calls take the program folder; the second reaches temp/ by itself.
    efface_anciens_programmes(programme.chemin());
    efface_temporaires(programme.chemin());
    EXPECT_FALSE(programme.existe("carvolan32.exe"));
    EXPECT_FALSE(programme.existe("Carvolan 32.EXE"));
    EXPECT_FALSE(programme.existe("temp/qnv_orvel.txt"));
    EXPECT_FALSE(programme.existe("temp/script_qnv_google_earth.htm"));
    EXPECT_TRUE(programme.existe("temp/Script_Carvolan1.HTML"));
    // Nothing to delete is no error.
    efface_anciens_programmes(programme.chemin("absent"));
    efface_temporaires(programme.chemin("absent"));
}
