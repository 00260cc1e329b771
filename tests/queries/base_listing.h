/*
 * Turns a vector of troncon into a year that is the same in three places: records on disk, section
 * nodes and sheet nodes in the u_cotyva lists. One loop builds record n and node n together, tied
 * by index_enregistrement, and the file is written once at the end. Nodes are appended, so
 * positions match record numbers only if those lists start empty.
 */
#pragma once
// A year of a test base for the listing and the sheet selection: sections written to
// sections.dat with their nodes (colour and class set by hand, as a query leaves them) and
// the sheet list built from the records.

#include "base/enreg_section.h"
#include "core/listes_carte.h"
#include "core/u_cotyva.h"
#include "support/annee_ouverte.h"
#include "support/octets_enreg.h"

#include <gtest/gtest.h>
#include <vector>

namespace base_listing {

struct troncon
{
    QByteArray voie = "VC1";
    QByteArray feuille = "01";
    QByteArray insee = "001";
    float pk_debut = 0.0f;
    float pk_fin = 0.1f;
    std::uint8_t couleur = 3; // a class colour (not 13 or 14)
    std::uint8_t classe = 1;
    double surface = 0.5; // thousands of m²
    QByteArray reseau = "1";
};

class annee_listing
{
public:
    explicit annee_listing(const std::vector<troncon> &troncons)
    {
        std::vector<enreg_section> enregs;
        QByteArray voie_avant, feuille_avant;
        for (std::size_t n = 0; n < troncons.size(); ++n) {
            const troncon &t = troncons[n];
            enreg_section s{};
            s.x_debut = std::int32_t(n) * 100;
            s.x_fin = std::int32_t(n + 1) * 100;
            // The node built below holds the same line with the opposite sign of y: -500 here, 500
            // there.
            s.y_debut = s.y_fin = -500;
            s.code_insee.affecte(t.insee);
            s.voie.affecte(t.voie);
            s.feuille.affecte(t.feuille);
            s.largeur = 5.0f;
            s.pk_debut = t.pk_debut;
            s.pk_fin = t.pk_fin;
            // EXPECT, because ASSERT returns from the function and does not compile in a
            // constructor.
            EXPECT_TRUE(s.ecrit_longueur_km(double(t.pk_fin) - double(t.pk_debut)));
            // The network digit leads the state codes; keep reseau to one character or the codes
            // after it shift.
            s.code_etats.affecte(t.reseau + QByteArray("000000000000000      00000"));
            enregs.push_back(s);
            maillon_section m;
            m.x1 = s.x_debut;
            m.x2 = s.x_fin;
            m.y1 = m.y2 = 500;
            m.index_enregistrement = std::int32_t(n);
            m.indice_couleur = t.couleur;
            m.classe = t.classe;
            m.surface = t.surface;
            u_cotyva::liste_sections.noeuds.push_back(m);
            // Only the previous section is compared, so sections of a sheet must be adjacent:
            // VC1/01, VC1/01, VC1/02 gives sheets starting at records 0 and 2. A new commune alone
            // starts no sheet.
            if (n == 0 || t.voie != voie_avant || t.feuille != feuille_avant) {
                maillon_feuille f;
                f.libelle = QString::fromLatin1(t.voie + " feuille " + t.feuille);
                f.premier_enregistrement = std::int32_t(n);
                f.commune = t.insee;
                f.reseau = t.reseau;
                u_cotyva::liste_feuilles.noeuds.push_back(f);
            }
            voie_avant = t.voie;
            feuille_avant = t.feuille;
        }
        annee.dossier.ecrit(QStringLiteral("2020/sections.dat"), octets_de(enregs));
        u_cotyva::table_communes[0] = {QStringLiteral("Évreux"), "001"};
        u_cotyva::table_communes[1] = {QStringLiteral("Deux"), "002"};
        u_cotyva::nombre_communes = 2;
        u_cotyva::divide = 10;
    }

    QString dossier_annee() const { return annee.dossier.chemin() + QStringLiteral("/2020/"); }

    annee_ouverte annee{0, 0};
};

} // namespace base_listing
