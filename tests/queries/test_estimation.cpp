#include "queries/moteur_requetes.h"
#include "queries/tables_prix.h"

#include "base/fichiers_donnees.h"
#include "core/u_cotyva.h"
#include "fixture_requetes.h"
#include "platform/fichier_ini.h"
#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include <gtest/gtest.h>
#include <vector>

using namespace fixture_requetes;

namespace {

ligne_prix ligne(const char *drapeau, const char *prix, const char *dosage = "")
{
    return {QString::fromUtf8(drapeau), QStringLiteral("T"), QString::fromUtf8(dosage),
            QString::fromUtf8(prix)};
}

criteres_requete estimation(std::int32_t tache, const t_tables_prix_estimation &tables = {})
{
    criteres_requete c = criteres(type_vue::estimation);
    c.tache_estimation = tache;
    c.tables_prix_estimation = tables;
    return c;
}

// Every row of every table retained, at price 1.
t_tables_prix_estimation tables_retenues()
{
    t_tables_prix_estimation t;
    for (auto &groupe : t.groupes)
        for (ligne_prix &l : groupe)
            l = ligne("O", "1");
    return t;
}

} // namespace

// One shoulder or ditch task: the row is the state digit at the task's position, a row
// whose flag is not exactly "O" is left out, and the colour comes from row 38 (shoulders)
// or 39 (ditches), slot r - 1.
TEST(estimation, une_tache_de_dependances)
{
    // Positions 9, 10 (shoulders left, right) and 15, 16 (ditches left, right).
    std::vector<section_essai> s(3);
    s[0].etats = etats("13", 9, etats("20", 15));
    s[1].etats = etats("21", 9, etats("13", 15));
    s[2].etats = etats("40", 9, etats("32", 15));
    s[0].longueur = 0.1;
    s[1].longueur = 0.2;
    s[2].longueur = 0.4;
    t_tables_prix_estimation tables = tables_retenues();
    tables.ligne(groupes_prix::accotements, 2).drapeau = QStringLiteral("N");
    tables.ligne(groupes_prix::fosses, 1).drapeau = QStringLiteral("o");

    struct Cas { std::int32_t tache; int ligne_couleur; std::vector<int> lignes; };
    const Cas cas[] = {
        {taches::deras_gauche, ligne_legende::estimation_accotements, {1, 0, 0}},
        {taches::deras_droite, ligne_legende::estimation_accotements, {3, 1, 0}},
        {taches::fosse_gauche, ligne_legende::estimation_fosses, {2, 0, 3}},
        {taches::fosse_droite, ligne_legende::estimation_fosses, {0, 3, 2}},
    };
    for (const Cas &c : cas) {
        requete_essai r(s);
        ASSERT_EQ(r.lance(estimation(c.tache, tables)), std::nullopt) << c.tache;
        std::array<double, 144> attendus{};
        for (std::size_t n = 0; n < s.size(); ++n) {
            const maillon_section &m = r.liste.noeuds[n];
            const int l = c.lignes[n];
            if (l == 0) {
                EXPECT_EQ(m.indice_couleur, index_retenu_sans_classe) << c.tache << ' ' << n;
                continue;
            }
            EXPECT_EQ(m.indice_couleur, r.couleurs.couleurs[c.ligne_couleur][l - 1]) << c.tache << ' ' << n;
            EXPECT_EQ(m.epaisseur_crayon, 10 + l - 1) << c.tache << ' ' << n;
            attendus[std::size_t(l - 1)] += s[n].longueur;
        }
        for (std::size_t i = 0; i < 144; ++i) {
            if (i == 70 || i == 71)
                continue;
            ATTEND_PROCHE(r.resultat.totaux[i], attendus[i]) << c.tache << " [" << i << ']';
        }
        ATTEND_PROCHE(r.resultat.total_general, attendus[0] + attendus[1] + attendus[2]) << c.tache;
        EXPECT_EQ(r.resultat.totaux_taches, t_totaux_taches{}) << c.tache;
    }
}

// One pavement task: row r = 4(a - 2) + b, with (a, b) = (structure, surface) for structure
// works and (surface, structure) for surface works; surfaces go to [72 + r - 1].
TEST(estimation, une_tache_de_chaussee)
{
    // Position 3: surface state; position 6: structure state.
    std::vector<section_essai> s(4);
    s[0].etats = etats("1002", 3);
    s[1].etats = etats("3004", 3);
    s[2].etats = etats("4002", 3);
    s[3].etats = etats("5003", 3);
    for (std::size_t n = 0; n < s.size(); ++n) {
        s[n].longueur = 0.1 * double(n + 1);
        s[n].surface = 0.5 + double(n);
    }
    struct Cas { std::int32_t tache; int ligne_couleur; std::vector<int> lignes; };
    const Cas cas[] = {
        {taches::structure, ligne_legende::estimation_structure, {1, 11, 4, 0}},
        {taches::surface, ligne_legende::estimation_surface, {0, 8, 10, 0}},
    };
    for (const Cas &c : cas) {
        requete_essai r(s);
        ASSERT_EQ(r.lance(estimation(c.tache, tables_retenues())), std::nullopt) << c.tache;
        std::array<double, 144> attendus{};
        for (std::size_t n = 0; n < s.size(); ++n) {
            const int l = c.lignes[n];
            EXPECT_EQ(r.liste.noeuds[n].indice_couleur,
                      l == 0 ? index_retenu_sans_classe : r.couleurs.couleurs[c.ligne_couleur][l - 1])
                << c.tache << ' ' << n;
            if (l > 0) {
                attendus[std::size_t(l - 1)] += s[n].longueur;
                attendus[std::size_t(72 + l - 1)] += s[n].surface;
            }
        }
        for (std::size_t i = 0; i < 144; ++i) {
            if (i == 70 || i == 71)
                continue;
            ATTEND_PROCHE(r.resultat.totaux[i], attendus[i]) << c.tache << " [" << i << ']';
        }
    }
}

// All tasks: nothing is coloured, [0..69] stay empty, and each task gets its length,
// surface (pavement only) and cost from its rows marked "O".
TEST(estimation, toutes_les_taches)
{
    std::vector<section_essai> s(2);
    // Shoulders 1/1, ditches 2/0; surface 1, structure 2.
    s[0].etats = etats("1002", 3, etats("11", 9, etats("20", 15)));
    // Shoulders 2/0 (row 2 is "N"), ditches 0/1; surface 3, structure 4.
    s[1].etats = etats("3004", 3, etats("20", 9, etats("01", 15)));
    s[0].longueur = 0.1;
    s[0].surface = 0.5;
    s[1].longueur = 0.2;
    s[1].surface = 1.5;

    t_tables_prix_estimation t;
    t.ligne(groupes_prix::accotements, 1) = ligne("O", "12.5");
    t.ligne(groupes_prix::accotements, 2) = ligne("N", "pas un prix"); // left out, never read
    t.ligne(groupes_prix::fosses, 1) = ligne("O", "10 000.00");        // as our conversion writes it
    t.ligne(groupes_prix::fosses, 2) = ligne("O", "3");
    t.ligne(groupes_prix::structure, 1) = ligne("O", "100", "0.5");
    t.ligne(groupes_prix::structure, 11) = ligne("O", "20", "");        // no dosage
    t.ligne(groupes_prix::surface, 8) = ligne("O", "7", "0");           // dosage 0: not applied

    requete_essai r(s);
    ASSERT_EQ(r.lance(estimation(taches::toutes, t)), std::nullopt);
    for (const maillon_section &m : r.liste.noeuds)
        EXPECT_EQ(m.indice_couleur, index_retenu_sans_classe);
    for (std::size_t i = 0; i < 144; ++i) {
        if (i == 70 || i == 71)
            continue;
        EXPECT_EQ(r.resultat.totaux[i], 0.0) << i;
    }
    ATTEND_PROCHE(r.resultat.totaux[70], 0.3);
    ATTEND_PROCHE(r.resultat.totaux[71], 2.0);

    const t_totaux_taches attendus{{
        {0.1, 0.0, 12.5 * 0.1},                          // Déras. Gauche
        {0.1, 0.0, 12.5 * 0.1},                          // Déras. droite
        {0.1, 0.0, 3.0 * 0.1},                           // Fossé Gauche
        {0.2, 0.0, 10000.0 * 0.2},                       // Fossé Droite
        {0.3, 2.0, 100.0 * 0.5 * 0.5 + 20.0 * 1.5},      // Trx. Structure
        {0.2, 1.5, 7.0 * 1.5},                           // Trx .Surface
    }};
    for (std::size_t tache = 0; tache < attendus.size(); ++tache)
        for (std::size_t j = 0; j < 3; ++j)
            EXPECT_NEAR(r.resultat.totaux_taches[tache][j], attendus[tache][j], 1e-9)
                << libelles_taches[tache].toString().toStdString() << ' ' << j;
}

// A price the all-tasks estimation would apply that is not a number stops it before the
// pass: the section list, the totals and the last estimation's sums are left as they were.
// A one-task estimation reads no price and runs.
TEST(estimation, prix_non_numerique_refuse)
{
    std::vector<section_essai> s(2);
    s[0].etats = etats("3004", 3);
    requete_essai r(s);
    u_cotyva::liste_sections.noeuds = r.liste.noeuds;
    u_cotyva::couleurs_epaisseurs = r.couleurs;
    for (maillon_section &m : u_cotyva::liste_sections.noeuds)
        m.indice_couleur = 5;
    u_cotyva::totaux_requete[70] = 42.0;
    u_cotyva::total_general = 7.0;
    u_cotyva::tache_estimation = taches::structure;
    u_cotyva::totaux_taches[5][2] = 3.0;

    t_tables_prix_estimation tables = tables_retenues();
    tables.ligne(groupes_prix::surface, 8).prix = QStringLiteral("12,5");
    const auto erreur = lit_fichier_pour_requetes(estimation(taches::toutes, tables));
    ASSERT_TRUE(erreur.has_value());
    EXPECT_EQ(*erreur, message_prix_non_numerique(taches::surface, 8, QStringLiteral("12,5")));
    EXPECT_EQ(*erreur, QStringLiteral("Table « Trx .Surface », ligne 8 : le prix unitaire « 12,5 » "
                                      "n'est pas un nombre."));
    for (const maillon_section &m : u_cotyva::liste_sections.noeuds)
        EXPECT_EQ(m.indice_couleur, 5);
    EXPECT_EQ(u_cotyva::totaux_requete[70], 42.0);
    EXPECT_EQ(u_cotyva::total_general, 7.0);
    EXPECT_EQ(u_cotyva::tache_estimation, taches::structure);
    EXPECT_EQ(u_cotyva::totaux_taches[5][2], 3.0);

    ASSERT_EQ(lit_fichier_pour_requetes(estimation(taches::surface, tables)), std::nullopt);
    EXPECT_EQ(u_cotyva::liste_sections.noeuds[0].indice_couleur,
              r.couleurs.couleurs[ligne_legende::estimation_surface][7]);
    EXPECT_EQ(u_cotyva::tache_estimation, taches::surface);
    EXPECT_EQ(u_cotyva::totaux_taches[5][2], 3.0); // a one-task estimation leaves the sums

    tables.ligne(groupes_prix::surface, 8).prix = QStringLiteral("2");
    ASSERT_EQ(lit_fichier_pour_requetes(estimation(taches::toutes, tables)), std::nullopt);
    EXPECT_EQ(u_cotyva::tache_estimation, taches::toutes);
    EXPECT_NEAR(u_cotyva::totaux_taches[5][2], 2.0 * 0.5, 1e-12);
    EXPECT_EQ(u_cotyva::liste_sections.noeuds[0].indice_couleur, index_retenu_sans_classe);
}

TEST(estimation, tache_inconnue)
{
    requete_essai r({section_essai{}});
    for (const std::int32_t tache : {0, 8})
        EXPECT_EQ(r.lance(estimation(tache)), message_tache_inconnue(tache)) << tache;
}

// Prices are read with "." and every blank ignored, so that the francs conversion's own
// output reads back; anything else is not a number.
TEST(tables_prix, nombres_des_prix)
{
    struct Lu { const char *texte; std::optional<double> attendu; };
    const Lu lus[] = {
        {"12.5", 12.5}, {" 10 000.00 ", 10000.0}, {"1 000 000.0", 1e6}, {"-3", -3.0},
        {"12,5", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt},
        {"10\u00a0000", std::nullopt}, {"12.5 €", std::nullopt}, {"O", std::nullopt},
    };
    for (const Lu &l : lus)
        EXPECT_EQ(lit_nombre_prix(QString::fromUtf8(l.texte)), l.attendu) << l.texte;

    struct Ecrit { double francs; const char *attendu; };
    const Ecrit ecrits[] = {
        {65.5957, "10.00"}, {65595.7, "10 000.00"}, {6559570.0, "1 000 000.00"},
        {-65595.7, "-10 000.00"}, {0.0, "0.00"}, {655.957, "100.00"},
    };
    for (const Ecrit &e : ecrits)
        EXPECT_EQ(texte_prix_euros(e.francs), QString::fromUtf8(e.attendu)) << e.francs;
}

// Francs are converted at load (a price that is not a number keeps the row's), texts are
// cut to 11 characters, a missing row is blanked, flags all become "O"; the save writes the
// rows as they are with "Euros"="Oui", and the euro tables read back unchanged.
TEST(tables_prix, chargement_en_francs_puis_sauvegarde)
{
    dossier_temporaire d;
    const QString ini = d.ecrit(QStringLiteral("configur.ini"),
                                "[TABLE DERASEMENT]\r\n"
                                "1=Fauchage,65.5957\r\n"
                                "2=Broyage,abc\r\n"
                                "[TABLE FOSSES]\r\n"
                                "Euros=Non\r\n"
                                "1=Curage,1234.5\r\n"
                                "[TABLE STRUCTURE]\r\n"
                                "1=Enrob\xe9,0.08,655957\r\n"
                                "[TABLE SURFACE]\r\n"
                                "1=Enduit superficiel bicouche,1.2,13.1191\r\n");
    t_tables_prix_estimation t;
    t.ligne(groupes_prix::accotements, 2) = {QStringLiteral("N"), QStringLiteral("Ancien"),
                                             QString(), QStringLiteral("5.00")};
    ASSERT_EQ(fait_tables(ini, 0, mode_tables::chargement_creation, t), std::nullopt);

    struct Ligne { int groupe, r; const char *technique, *dosage, *prix; };
    const Ligne attendues[] = {
        {groupes_prix::accotements, 1, "Fauchage", "", "10.00"},
        {groupes_prix::accotements, 2, "Broyage", "", "5.00"},
        {groupes_prix::accotements, 3, "", "", "0.00"},
        {groupes_prix::fosses, 1, "Curage", "", "1234.5"},
        {groupes_prix::structure, 1, "Enrobé", "0.08", "100 000.00"},
        {groupes_prix::structure, 12, "", "0.00", "0.00"},
        {groupes_prix::surface, 1, "Enduit supe", "1.2", "2.00"},
    };
    for (const Ligne &a : attendues) {
        const ligne_prix &l = t.ligne(a.groupe, a.r);
        const std::string nom = std::to_string(a.groupe) + '/' + std::to_string(a.r);
        EXPECT_EQ(l.drapeau, QStringLiteral("O")) << nom;
        EXPECT_EQ(l.technique, QString::fromUtf8(a.technique)) << nom;
        EXPECT_EQ(l.dosage, QString::fromUtf8(a.dosage)) << nom;
        EXPECT_EQ(l.prix, QString::fromUtf8(a.prix)) << nom;
    }

    ASSERT_EQ(fait_tables(ini, 0, mode_tables::sauvegarde, t), std::nullopt);
    struct Cle { const char *section, *cle, *valeur; };
    const Cle cles[] = {
        {"TABLE DERASEMENT", "1", "Fauchage,10.00"},
        {"TABLE DERASEMENT", "2", "Broyage,5.00"},
        {"TABLE DERASEMENT", "3", ",0.00"},
        {"TABLE DERASEMENT", "Euros", "Oui"},
        {"TABLE FOSSES", "Euros", "Oui"},
        {"TABLE STRUCTURE", "1", "Enrobé,0.08,100 000.00"},
        {"TABLE SURFACE", "1", "Enduit supe,1.2,2.00"},
        {"TABLE SURFACE", "12", ",0.00,0.00"},
        {"TABLE SURFACE", "Euros", "Oui"},
    };
    for (const Cle &c : cles)
        EXPECT_EQ(profil_ini::lit_chaine(ini, QString::fromUtf8(c.section), QString::fromUtf8(c.cle)),
                  QString::fromUtf8(c.valeur)) << c.section << ' ' << c.cle;
    EXPECT_EQ(profil_ini::lit_chaine(ini, u"TABLE DERASEMENT", u"4", u"absent"), QStringLiteral("absent"));
    EXPECT_TRUE(d.lit(QStringLiteral("configur.ini")).contains("1=Enrob\xe9,0.08,100 000.00\r\n"));

    // In euros now: a second load changes nothing, and the prices read as numbers.
    t_tables_prix_estimation relu;
    ASSERT_EQ(fait_tables(ini, 0, mode_tables::chargement_creation, relu), std::nullopt);
    EXPECT_EQ(relu, t);
    EXPECT_EQ(lit_nombre_prix(relu.ligne(groupes_prix::structure, 1).prix), 100000.0);
}

// A row missing from the file is blanked when the dialog is created (mode 0) and kept on a
// network change (mode 1); the flag is "O" either way.
TEST(tables_prix, ligne_absente_selon_le_mode)
{
    dossier_temporaire d;
    const QString ini = d.ecrit(QStringLiteral("configur.ini"),
                                "[TABLE FOSSES]\r\nEuros=Oui\r\n1=Curage,4.00\r\n");
    struct Cas { int mode; const char *technique, *prix; };
    const Cas cas[] = {
        {mode_tables::chargement_creation, "", "0.00"},
        {mode_tables::chargement_reseau, "Ancien", "9.00"},
    };
    for (const Cas &c : cas) {
        t_tables_prix_estimation t;
        t.ligne(groupes_prix::fosses, 2) = {QStringLiteral("N"), QStringLiteral("Ancien"), QString(),
                                            QStringLiteral("9.00")};
        ASSERT_EQ(fait_tables(ini, 0, c.mode, t), std::nullopt) << c.mode;
        EXPECT_EQ(t.ligne(groupes_prix::fosses, 1).prix, QStringLiteral("4.00")) << c.mode;
        const ligne_prix &l = t.ligne(groupes_prix::fosses, 2);
        EXPECT_EQ(l.drapeau, QStringLiteral("O")) << c.mode;
        EXPECT_EQ(l.technique, QString::fromUtf8(c.technique)) << c.mode;
        EXPECT_EQ(l.prix, QString::fromUtf8(c.prix)) << c.mode;
    }
}

// Network n > 0 has its own sections, the network number appended to the name.
TEST(tables_prix, sections_par_reseau)
{
    EXPECT_EQ(section_table_prix(groupes_prix::accotements, 0), QStringLiteral("TABLE DERASEMENT"));
    EXPECT_EQ(section_table_prix(groupes_prix::fosses, 3), QStringLiteral("TABLE FOSSES3"));

    dossier_temporaire d;
    const QString ini = d.ecrit(QStringLiteral("configur.ini"),
                                "[TABLE FOSSES]\r\nEuros=Oui\r\n1=Commun,1.00\r\n"
                                "[TABLE FOSSES3]\r\nEuros=Oui\r\n1=Reseau3,3.00\r\n");
    t_tables_prix_estimation t;
    ASSERT_EQ(fait_tables(ini, 3, mode_tables::chargement_creation, t), std::nullopt);
    EXPECT_EQ(t.ligne(groupes_prix::fosses, 1).technique, QStringLiteral("Reseau3"));
    ASSERT_EQ(fait_tables(ini, 0, mode_tables::chargement_reseau, t), std::nullopt);
    EXPECT_EQ(t.ligne(groupes_prix::fosses, 1).technique, QStringLiteral("Commun"));

    ASSERT_EQ(fait_tables(ini, 2, mode_tables::sauvegarde, t), std::nullopt);
    EXPECT_EQ(profil_ini::lit_chaine(ini, u"TABLE FOSSES2", u"1"), QStringLiteral("Commun,1.00"));
    EXPECT_EQ(profil_ini::lit_chaine(ini, u"TABLE SURFACE2", u"Euros"), QStringLiteral("Oui"));
    EXPECT_EQ(profil_ini::lit_chaine(ini, u"TABLE FOSSES3", u"1"), QStringLiteral("Reseau3,3.00"));
}

// A save that cannot be done leaves configur.ini as it was and says why.
TEST(tables_prix, sauvegarde_impossible)
{
    dossier_temporaire d;
    const QByteArray avant = "[TABLE SURFACE]\r\n1=Ancien,0,1.00\r\n";
    const QString ini = d.ecrit(QStringLiteral("configur.ini"), avant);
    t_tables_prix_estimation t;
    t.ligne(groupes_prix::structure, 4).technique = QStringLiteral("Ω");
    EXPECT_EQ(fait_tables(ini, 0, mode_tables::sauvegarde, t),
              message_texte_table_non_enregistrable(groupes_prix::structure, 4));
    EXPECT_EQ(d.lit(QStringLiteral("configur.ini")), avant);

    // A comma in any text of a row would shift its fields at the next load.
    struct Virgule { int groupe, r; ligne_prix ligne; };
    const Virgule virgules[] = {
        {groupes_prix::accotements, 2, {QStringLiteral("O"), QStringLiteral("Fauche,broie"), {}, QStringLiteral("4.00")}},
        {groupes_prix::structure, 7, {QStringLiteral("O"), QStringLiteral("Enrobé"), QStringLiteral("0,08"), QStringLiteral("9.00")}},
        {groupes_prix::surface, 12, {QStringLiteral("O"), QStringLiteral("Enduit"), QStringLiteral("1.2"), QStringLiteral("10,50")}},
    };
    for (const Virgule &v : virgules) {
        t = tables_retenues();
        t.ligne(v.groupe, v.r) = v.ligne;
        EXPECT_EQ(fait_tables(ini, 0, mode_tables::sauvegarde, t), message_virgule_table(v.groupe, v.r))
            << v.groupe << '/' << v.r;
        EXPECT_EQ(d.lit(QStringLiteral("configur.ini")), avant) << v.groupe << '/' << v.r;
    }
    EXPECT_EQ(message_virgule_table(groupes_prix::accotements, 2),
              QStringLiteral("La ligne 2 de la table TABLE DERASEMENT contient une virgule, qui sépare "
                             "les champs de la ligne enregistrée : retirez-la avant de sauvegarder."));

    const QString sans_dossier = d.chemin(QStringLiteral("absent/configur.ini"));
    t = tables_retenues();
    EXPECT_EQ(fait_tables(sans_dossier, 0, mode_tables::sauvegarde, t),
              message_echec_ecriture(sans_dossier));

    // A full disk.
    EXPECT_TRUE(ecriture_refusee(d.chemin(), [&] { return reponse(fait_tables(ini, 0, mode_tables::sauvegarde, t)); },
                                 message_echec_ecriture(ini)));
}
