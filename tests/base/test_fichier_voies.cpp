#include "base/fichier_voies.h"

#include "base/enreg_section.h"
#include "base/fichiers_donnees.h"
#include "support/dossier_temporaire.h"
#include "support/octets_enreg.h"
#include "support/processus_fils.h"

#include <gtest/gtest.h>

#include <vector>

TEST(fichier_voies, aller_retour_windows_1252)
{
    dossier_temporaire dossier;
    // Accented codes: one byte a character in Windows-1252, so "Bœuf" is four bytes.
    const QList<QByteArray> codes = {"AB", "AB1", "RU\xC9", "B\x9C" "uf", "\xE9t\xE9"};
    const QString chemin = dossier.chemin("fichvoie.dat");
    ASSERT_EQ(ecrit_fichier_voies(chemin, codes), std::nullopt);
    EXPECT_EQ(dossier.lit("fichvoie.dat"), "AB\r\nAB1\r\nRU\xC9\r\nB\x9C" "uf\r\n\xE9t\xE9\r\n");

    QList<QByteArray> lus;
    ASSERT_EQ(lit_fichier_voies(chemin, lus), std::nullopt);
    EXPECT_EQ(lus, codes);

    // Written by hand: LF alone, blank lines, a line longer than a road code.
    dossier.ecrit("autre.dat", "AB\n\r\nCD\r\n\nABCDEFG\n\xC9");
    ASSERT_EQ(lit_fichier_voies(dossier.chemin("autre.dat"), lus), std::nullopt);
    EXPECT_EQ(lus, (QList<QByteArray>{"AB", "CD", "ABCDE", "\xC9"}));

    // Missing: no road, as before the base loader creates it.
    EXPECT_EQ(lit_fichier_voies(dossier.chemin("absent.dat"), lus), std::nullopt);
    EXPECT_TRUE(lus.isEmpty());
    EXPECT_FALSE(dossier.existe("absent.dat"));
}

TEST(fichier_voies, refait_depuis_sections_dat)
{
    dossier_temporaire dossier;
    std::vector<enreg_section> sections;
    for (const char *voie : {"AB", "AB", "AB", "AB1", "\xC9GL", "\xC9GL"}) {
        enreg_section s{};
        s.voie.affecte(voie);
        sections.push_back(s);
    }
    // The last record alone on its road must give its line too.
    enreg_section derniere{};
    derniere.voie.affecte("\xFF");
    sections.push_back(derniere);
    dossier.ecrit("2003/SECTIONS.DAT",
                  octets_de(sections));
    dossier.ecrit("2003/FichVoie.dat", "ancien\r\n");

    ASSERT_EQ(reecrit_fichier_voies(dossier.chemin("2003")), std::nullopt);
    // The existing file is replaced under its own spelling.
    EXPECT_EQ(dossier.lit("2003/FichVoie.dat"), "AB\r\nAB1\r\n\xC9GL\r\n\xFF\r\n");
    EXPECT_FALSE(dossier.existe("2003/fichvoie.dat"));

    // sections.dat unreadable: fichvoie.dat left as it was.
    QFile::remove(dossier.chemin("2003/SECTIONS.DAT"));
    ASSERT_TRUE(QDir(dossier.chemin("2003")).mkdir("SECTIONS.DAT"));
    EXPECT_EQ(reecrit_fichier_voies(dossier.chemin("2003")),
              message_ouverture_impossible(dossier.chemin("2003/SECTIONS.DAT")));
    EXPECT_EQ(dossier.lit("2003/FichVoie.dat"), "AB\r\nAB1\r\n\xC9GL\r\n\xFF\r\n");
}

TEST(fichier_voies, disque_plein_garde_l_ancien)
{
    dossier_temporaire dossier;
    dossier.ecrit("2003/FichVoie.dat", "ancien\r\n");
    enreg_section s{};
    s.voie.affecte("AB");
    dossier.ecrit("2003/sections.dat", octets_de(std::vector<enreg_section>{s}));
    EXPECT_TRUE(ecriture_refusee(dossier.chemin(),
                                 [&] { return reponse(reecrit_fichier_voies(dossier.chemin("2003"))); },
                                 message_echec_ecriture(dossier.chemin("2003/FichVoie.dat"))));
}
