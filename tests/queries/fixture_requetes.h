#pragma once
// A year of a test base holding a few sections chosen for a query, with its section list,
// communes, firms and class colours, and the criteria every query test starts from.

#include "queries/moteur_requetes.h"

#include "base/enreg_section.h"
#include "core/u_cotyva.h"
#include "support/annee_ouverte.h"
#include "support/octets_enreg.h"

#include <gtest/gtest.h>
#include <vector>

// Lengths go through the 6-byte real of the records: equal to about 1e-13 km.
#define ATTEND_PROCHE(valeur, attendu) EXPECT_NEAR(valeur, attendu, 1e-9)

namespace fixture_requetes {

// One section of the fixture: the codes that matter to a query, the rest fixed.
struct section_essai
{
    QByteArray insee = "001";
    QByteArray voie = "VC1";
    QByteArray etats = "1000000000000000      00000"; // network 1
    float largeur = 5.0f;
    double longueur = 0.1;  // km
    double surface = 0.5;  // thousands of m²
    std::int32_t x2 = 100;  // the section runs from (0, 0) to (x2, 0), metres
    float pk_debut = 0.0f;
    float pk_fin = 0.1f;
    std::uint8_t etat = 0;
};

// code_etats with `valeur` written from position p (from 1).
inline QByteArray etats(const char *valeur, int p, QByteArray base = "1000000000000000      00000")
{
    base.replace(p - 1, qsizetype(qstrlen(valeur)), valeur);
    return base;
}

inline enreg_section enreg(const section_essai &e)
{
    enreg_section s{};
    s.x_fin = e.x2;
    s.code_insee.affecte(e.insee);
    s.voie.affecte(e.voie);
    s.feuille.affecte("01");
    s.largeur = e.largeur;
    s.pk_debut = e.pk_debut;
    s.pk_fin = e.pk_fin;
    EXPECT_TRUE(s.ecrit_longueur_km(e.longueur));
    s.code_etats.affecte(e.etats);
    return s;
}

// A year of a base holding `sections`, its section list built alongside, with communes
// "001" and "002", firms E1, E2, E3 and class colours whose pen width tells the slot.
class requete_essai
{
public:
    explicit requete_essai(const std::vector<section_essai> &sections)
    {
        std::vector<enreg_section> enregs;
        for (std::size_t n = 0; n < sections.size(); ++n) {
            enregs.push_back(enreg(sections[n]));
            maillon_section m;
            m.x2 = sections[n].x2;
            m.index_enregistrement = std::int32_t(n);
            m.surface = sections[n].surface;
            m.etat = sections[n].etat;
            liste.noeuds.push_back(m);
        }
        annee.dossier.ecrit(QStringLiteral("2020/sections.dat"), octets_de(enregs));
        u_cotyva::table_communes[0] = {QStringLiteral("Un"), "001"};
        u_cotyva::table_communes[1] = {QStringLiteral("Deux"), "002"};
        u_cotyva::nombre_communes = 2;
        u_cotyva::table_entreprises[0] = {QStringLiteral("Un"), "E1"};
        u_cotyva::table_entreprises[1] = {QStringLiteral("Deux"), "E2"};
        u_cotyva::table_entreprises[2] = {QStringLiteral("Trois"), "E3"};
        u_cotyva::nombre_entreprises = 3;
        couleurs = table_couleurs_defaut();
        for (auto &ligne : couleurs.epaisseurs)
            for (std::size_t s = 0; s < ligne.size(); ++s)
                ligne[s] = std::uint8_t(10 + s);
    }

    std::optional<QString> lance(const criteres_requete &c)
    {
        return execute_requete(c, annee.dossier.chemin() + QStringLiteral("/2020/"), couleurs,
                               liste, resultat);
    }

    annee_ouverte annee{0, 0};
    t_liste_sections liste;
    table_couleurs_epaisseurs couleurs;
    resultat_requete resultat;
};

inline criteres_requete criteres(std::int32_t type, std::int32_t k = 0)
{
    criteres_requete c;
    c.type_requete = type;
    c.caracteristique = k;
    c.reseau = 7; // categories 1 to 6
    c.largeur_reference = 6.0f;
    c.annee_reference = 2008;
    c.premiere_entreprise = 1; // class 1 is E2
    return c;
}

} // namespace fixture_requetes
