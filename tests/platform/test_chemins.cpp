#include "platform/chemins.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

TEST(chemins, resout_sans_egard_a_la_casse)
{
    dossier_temporaire d;
    for (const char *nom : {"h_ETIQUE.dat", "Annee2023/Sections.DAT", "Annee2023/commenta.dat",
                            "abc.dat", "ABC.dat", "Abc.dat", "sections.dat.bak"})
        d.ecrit(QString::fromUtf8(nom), "x");
    d.ecrit(QStringLiteral("Élément.txt"), "x");

    struct Cas { const char *nom; const char *attendu; };
    const Cas cas[] = {
        {"h_etique.dat", "h_ETIQUE.dat"},
        {"H_ETIQUE.DAT", "h_ETIQUE.dat"},
        {"annee2023/SECTIONS.dat", "Annee2023/Sections.DAT"},
        {"élément.TXT", "Élément.txt"},
        // several spellings: the exact one, else the first in name order
        {"abc.dat", "abc.dat"},
        {"Abc.dat", "Abc.dat"},
        {"aBC.DAT", "ABC.dat"},
        // from the first missing name on, the given spelling: the path to create
        {"SECTIONS.DAT", "SECTIONS.DAT"},
        {"ANNEE2023/Nouveau/COMMENTA.DAT", "Annee2023/Nouveau/COMMENTA.DAT"},
        {"Absent/annee2023", "Absent/annee2023"},
        // path syntax is kept and the names after it still resolve
        {"./H_etique.DAT", "./h_ETIQUE.dat"},
        {"annee2023/../H_etique.DAT", "Annee2023/../h_ETIQUE.dat"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(chemins::resout(d.chemin(), QString::fromUtf8(c.nom)),
                  d.chemin() + u'/' + QString::fromUtf8(c.attendu))
            << c.nom;

    // A folder kept in the settings ends with "/": no doubled separator.
    EXPECT_EQ(chemins::resout(d.chemin() + u'/', QStringLiteral("H_etique.dat")),
              d.chemin() + QStringLiteral("/h_ETIQUE.dat"));
}
