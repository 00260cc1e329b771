#pragma once
// A year 2020 holding a few road sheets, open as the program's base with its section files
// held open as the sheet window holds them, for the sheets dialog and its model:
//
//   record  road sheet  PK (km)              commune
//   0       A1   01     0.000 -    0.500     456   sheet name "Route du lac"
//   1       A1   01     0.500 -    1.000     456
//   2       A1   03     1.000 -    2.350     456   "Chemin" (2.35 is 2.3499999 as a single)
//   3       B2   01  1000.000 - 1002.500     123   "Grande route", beyond 1000 km
//   4       Z9   01     0.000 -    1.200     123   "Rue haute"
//   5       Z9   01     1.200 -    2.000     123   the file's last record
//
// Every record has network digit '3'. fichvoie.dat lists A1, B2, ZZ (no longer in the
// sections) and Z9. Communes: "Ville" 123, "Bourg" 456.

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/fichiers_sections.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/feuille_ouverte.h"
#include "support/annee_ouverte.h"
#include "support/octets_enreg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A section of a straight road eastwards along world Y `y`, one metre of X a metre of PK
// (kilometres counted from the last multiple of 10).
inline enreg_section section_fixture(QByteArrayView voie, QByteArrayView feuille, float debut, float fin,
                                     QByteArrayView commune, std::int32_t y)
{
    enreg_section r{};
    r.x_debut = 600100 + std::int32_t(std::lround(std::fmod(double(debut), 10.0) * 1000.0));
    r.x_fin = r.x_debut + std::int32_t(std::lround((double(fin) - double(debut)) * 1000.0));
    r.y_debut = r.y_fin = y;
    r.code_insee.affecte(commune);
    r.voie.affecte(voie);
    r.feuille.affecte(feuille);
    r.largeur = 5.0f;
    r.pk_debut = debut;
    r.pk_fin = fin;
    EXPECT_TRUE(r.ecrit_longueur_km(double(fin) - double(debut)));
    r.code_etats.affecte(code_etats_nouvelle_section);
    r.code_etats.caracteres[0] = '3';
    return r;
}

class base_feuilles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogue_feuilles_etat = {};
        mode_feuille.clear();
        u_cotyva::fonctions_procedures = &outils;
        u_cotyva::divide = 10;
        u_cotyva::table_communes[0] = {QStringLiteral("Ville"), "123"};
        u_cotyva::table_communes[1] = {QStringLiteral("Bourg"), "456"};
        u_cotyva::nombre_communes = 2;
        for (int k = 0; k < 6; ++k)
            u_cotyva::libelles_caracteristiques[0][std::size_t(k)] = QStringLiteral("Réseau %1").arg(k + 1);

        sections = {
            section_fixture("A1", "01", 0.0f, 0.5f, "456", 2399900),
            section_fixture("A1", "01", 0.5f, 1.0f, "456", 2399900),
            section_fixture("A1", "03", 1.0f, 2.35f, "456", 2399900),
            section_fixture("B2", "01", 1000.0f, 1002.5f, "123", 2399500),
            section_fixture("Z9", "01", 0.0f, 1.2f, "123", 2399100),
            section_fixture("Z9", "01", 1.2f, 2.0f, "123", 2399100),
        };
        const char *noms[] = {"Route du lac", " ", "Chemin", "Grande route", "Rue haute", " "};
        std::vector<enreg_commentaire> commentaires;
        for (const char *nom : noms)
            commentaires.push_back(nouveau_commentaire(nom));
        dossier().ecrit(QStringLiteral("2020/sections.dat"), octets_de(sections));
        dossier().ecrit(QStringLiteral("2020/commenta.dat"), octets_de(commentaires));
        dossier().ecrit(QStringLiteral("2020/fichvoie.dat"), "A1\r\nB2\r\nZZ\r\nZ9\r\n");
        ouvre_fichiers();
    }
    void TearDown() override
    {
        u_cotyva::fichier_sections.ferme();
        u_cotyva::fichier_commentaires.ferme();
        purge_tables_feuille();
        dialogue_feuilles_etat = {};
        mode_feuille.clear();
        execute_dialogue_feuilles = nullptr;
    }

    // Sheet A1 01 (records 0 and 1: 0 - 0.5 - 1 km, 5 m wide) in the tables, as the sheets
    // dialog leaves it.
    void charge_a1_01()
    {
        alloue_tables_feuille();
        u_cotyva::tableau_sections[0] = sections[0];
        u_cotyva::tableau_sections[1] = sections[1];
        u_cotyva::tableau_commentaires[0] = nouveau_commentaire("Route du lac");
        u_cotyva::tableau_commentaires[1] = nouveau_commentaire(" ");
        u_cotyva::nombre_sections = 2;
        u_cotyva::feuille_chargee = true;
        u_cotyva::section_courante = 1;
    }

    void ouvre_fichiers()
    {
        const QString annee = dossier().chemin(QStringLiteral("2020"));
        ASSERT_TRUE(u_cotyva::fichier_sections.ouvre(annee, nom_fichier_sections, mode_fichier::lecture));
        ASSERT_TRUE(u_cotyva::fichier_commentaires.ouvre(annee, nom_fichier_commentaires, mode_fichier::lecture));
    }

    const dossier_temporaire &dossier() const { return base.dossier; }

    annee_ouverte base{600000, 2400000};
    t_fonctions_procedures outils;
    std::vector<enreg_section> sections;
};
