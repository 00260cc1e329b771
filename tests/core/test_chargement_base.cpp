#include "core/chargement_base.h"

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/fichiers_couches.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/reparation_base.h"
#include "core/u_cotyva.h"
#include "core/verrou_base.h"
#include "support/annee_ouverte.h"
#include "support/attente_remplacee.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"
#include "support/octets_enreg.h"
#include "support/processus_fils.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t limite_x = 600000;
constexpr std::int32_t limite_y = 2500000;

enreg_section section(QByteArrayView voie, QByteArrayView feuille, float largeur, double km)
{
    enreg_section s{};
    s.code_insee.affecte("123");
    s.voie.affecte(voie);
    s.feuille.affecte(feuille);
    s.largeur = largeur;
    EXPECT_TRUE(s.ecrit_longueur_km(km));
    s.code_etats.affecte(code_etats_nouvelle_section);
    return s;
}

// The year 2020 of a base in a temporary folder, open as the program's base. Before each
// case the lists hold one recognisable node each, so that a case sees whether a load
// replaced them.
class chargement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        maillon_section s;
        s.index_enregistrement = 777;
        u_cotyva::liste_sections.noeuds = {s};
        maillon_feuille f;
        f.libelle = QStringLiteral("témoin");
        u_cotyva::liste_feuilles.noeuds = {f};
        for (auto &couche : u_cotyva::listes_couches_ign)
            couche = {maillon_couche{7, 7, 7, 7, 7}};
        for (auto &habillage : u_cotyva::listes_habillage) {
            maillon_habillage h;
            h.X = 7;
            habillage = {h};
        }
    }

    QString chemin(const QString &nom) const { return dossier.chemin("2020/" + nom); }
    QString ecrit(const QString &nom, const QByteArray &octets) const
    {
        return dossier.ecrit("2020/" + nom, octets);
    }
    QByteArray lit(const QString &nom) const { return dossier.lit("2020/" + nom); }
    bool existe(const QString &nom) const { return dossier.existe("2020/" + nom); }

    void ecrit_paire(const std::vector<enreg_section> &sections,
                     const std::vector<enreg_commentaire> &commentaires) const
    {
        ecrit("sections.dat", octets_de(sections));
        ecrit("commenta.dat", octets_de(commentaires));
    }

    static bool sections_temoins()
    {
        return u_cotyva::liste_sections.noeuds.size() == 1
               && u_cotyva::liste_sections.noeuds[0].index_enregistrement == 777
               && u_cotyva::liste_feuilles.noeuds.size() == 1
               && u_cotyva::liste_feuilles.noeuds[0].libelle == QStringLiteral("témoin");
    }
    static bool couches_temoins()
    {
        for (const auto &couche : u_cotyva::listes_couches_ign)
            if (couche.size() != 1 || couche[0].attribut != 7)
                return false;
        return true;
    }
    static bool habillage_temoin(int type)
    {
        const auto &h = u_cotyva::listes_habillage[std::size_t(type - 1)];
        return h.size() == 1 && h[0].X == 7;
    }

    annee_ouverte base{limite_x, limite_y};
    const dossier_temporaire &dossier = base.dossier;
};

} // namespace

// ---- layers --------------------------------------------------------------------------------

TEST_F(chargement, couches_absentes_creees_vides)
{
    ASSERT_FALSE(memorise_dessin_ign());
    for (int type = 1; type <= nombre_couches_ign; ++type) {
        const QString nom = fichiers_couches_ign[std::size_t(type - 1)].toString();
        EXPECT_TRUE(u_cotyva::listes_couches_ign[std::size_t(type - 1)].empty()) << type;
        EXPECT_TRUE(existe(nom)) << nom.toStdString();
        EXPECT_EQ(lit(nom).size(), 0) << nom.toStdString();
    }
}

TEST_F(chargement, couches_en_coordonnees_de_carte)
{
    enreg_segment_couche a;
    a.X1 = limite_x + 10;
    a.Y1 = limite_y - 20;
    a.X2 = limite_x - 5;
    a.Y2 = limite_y + 3;
    enreg_segment_couche b;
    b.X1 = std::numeric_limits<std::int32_t>::min(); // wraps, as 32-bit arithmetic does
    const QString annee = chemin("");
    ASSERT_FALSE(ecrit_couche(annee, type_couche::routes, std::vector{a, b}));
    ASSERT_FALSE(ecrit_couche(annee, type_couche::libre, std::vector{b}));

    ASSERT_FALSE(memorise_dessin_ign());
    const auto &routes = u_cotyva::listes_couches_ign[type_couche::routes - 1];
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].x1, 10);
    EXPECT_EQ(routes[0].y1, 20);
    EXPECT_EQ(routes[0].x2, -5);
    EXPECT_EQ(routes[0].y2, -3);
    EXPECT_EQ(valeur_de(routes[0].attribut), -1);
    EXPECT_EQ(routes[1].x1, std::int32_t(std::uint32_t(std::numeric_limits<std::int32_t>::min()) - limite_x));
    EXPECT_EQ(routes[1].y1, limite_y);
    EXPECT_EQ(u_cotyva::listes_couches_ign[type_couche::libre - 1].size(), 1u);
    EXPECT_TRUE(u_cotyva::listes_couches_ign[type_couche::frontieres - 1].empty());
    EXPECT_TRUE(u_cotyva::listes_couches_ign[type_couche::hydrographie - 1].empty());
}

// Layers large enough to be read beside each other, over many blocks, each converted whole
// and in file order, with the warnings in the order of the layers.
TEST_F(chargement, grandes_couches_entieres_dans_l_ordre)
{
    auto couche = [](std::int32_t nombre, std::int32_t graine) {
        std::vector<enreg_segment_couche> segments(std::size_t(nombre), enreg_segment_couche{});
        for (std::int32_t i = 0; i < nombre; ++i)
            segments[std::size_t(i)] = {limite_x + i, limite_y - graine, limite_x - i, limite_y + i * 3,
                                        std::int16_t(i)};
        return segments;
    };
    const std::array<std::vector<enreg_segment_couche>, nombre_couches_ign> ecrites{
        couche(70001, 1), couche(3, 2), couche(65536, 3), couche(131073, 4)};
    for (std::size_t k = 0; k < ecrites.size(); ++k)
        ecrit(fichiers_couches_ign[k].toString(), octets_de(ecrites[k]) + (k % 2 == 0 ? "\x1A" : ""));

    QStringList avertissements;
    ASSERT_FALSE(memorise_dessin_ign(&avertissements));
    EXPECT_EQ(avertissements, (QStringList{message_partie_ignoree(chemin("fron_ign.qnv"), 1, 18),
                                           message_partie_ignoree(chemin("hydr_ign.qnv"), 1, 18)}));
    for (std::size_t k = 0; k < ecrites.size(); ++k) {
        const auto &lue = u_cotyva::listes_couches_ign[k];
        ASSERT_EQ(lue.size(), ecrites[k].size()) << k;
        for (std::size_t i = 0; i < lue.size(); ++i) {
            const enreg_segment_couche &s = ecrites[k][i];
            const maillon_couche &m = lue[i];
            ASSERT_TRUE(m.x1 == s.X1 - limite_x && m.y1 == limite_y - s.Y1 && m.x2 == s.X2 - limite_x
                        && m.y2 == limite_y - s.Y2 && m.attribut == s.attribut)
                << k << ' ' << i;
        }
    }
}

// A layer that cannot be read leaves all four layers as they were.
TEST_F(chargement, couche_illisible_laisse_les_couches)
{
    ecrit("cart_ign.qnv", QByteArray(18, '\1'));
    ASSERT_TRUE(QDir(chemin("")).mkdir("libr_ign.qnv"));
    EXPECT_EQ(memorise_dessin_ign(), message_ouverture_impossible(chemin("libr_ign.qnv")));
    EXPECT_TRUE(couches_temoins());
}

// A trailing part of a record (a stray byte appended by a copy or an editor) is ignored with
// a warning naming the file, for every data file of the year; nothing is written and the
// section files are not taken for damaged.
TEST_F(chargement, partie_d_enregistrement_ignoree_avec_avertissement)
{
    enreg_segment_couche segment;
    segment.X1 = limite_x + 1;
    ecrit("hydr_ign.qnv", octets_de(std::vector{segment, segment}) + "\x1A");
    enreg_habillage objet;
    objet.X = 5;
    ecrit("h_voies.dat", octets_de(std::vector{objet}) + QByteArray(265, '\0'));
    ecrit("h_lieux.dat", QByteArray(100, '\0'));
    ecrit_paire({section("A", "01", 5, 0.1), section("A", "01", 5, 0.2)},
                {nouveau_commentaire("Route"), nouveau_commentaire()});
    QFile sections(chemin("sections.dat"));
    ASSERT_TRUE(sections.open(QIODevice::Append));
    sections.write("\x1A");
    sections.close();
    const QByteArray octets_sections = lit("sections.dat");

    QStringList avertissements;
    ASSERT_FALSE(memorise_dessin_ign(&avertissements));
    EXPECT_EQ(avertissements, QStringList{message_partie_ignoree(chemin("hydr_ign.qnv"), 1, 18)});
    EXPECT_EQ(u_cotyva::listes_couches_ign[type_couche::hydrographie - 1].size(), 2u);

    avertissements.clear();
    ASSERT_FALSE(memorise_dessin_texte(1, 4, &avertissements));
    EXPECT_EQ(avertissements, (QStringList{message_partie_ignoree(chemin("h_lieux.dat"), 100, 266),
                                           message_partie_ignoree(chemin("h_voies.dat"), 265, 266)}));
    EXPECT_TRUE(u_cotyva::listes_habillage[type_habillage::lieux_dits - 1].empty());
    ASSERT_EQ(u_cotyva::listes_habillage[type_habillage::voies - 1].size(), 1u);
    EXPECT_EQ(valeur_de(u_cotyva::listes_habillage[type_habillage::voies - 1][0].X), 5);

    const resultat_chargement r = memorise_dessin_gps();
    ASSERT_EQ(r.etat, resultat_chargement::issue::charge) << r.message.toStdString();
    EXPECT_EQ(r.avertissements, QStringList{message_partie_ignoree(chemin("sections.dat"), 1, 78)});
    EXPECT_EQ(u_cotyva::liste_sections.noeuds.size(), 2u);
    EXPECT_EQ(u_cotyva::liste_feuilles.noeuds.size(), 1u);

    EXPECT_EQ(lit("sections.dat"), octets_sections) << "nothing written";
    EXPECT_EQ(lit("hydr_ign.qnv").size(), 2 * 18 + 1);
    EXPECT_EQ(lit("h_lieux.dat").size(), 100);
}

// ---- sections and sheets -------------------------------------------------------------------

TEST_F(chargement, sections_surfaces_et_feuilles)
{
    std::vector<enreg_section> s = {
        section("A1", "01", 5, 0.1), // same sheet as the next: mean width
        section("A1", "01", 7, 0.2), // next is another sheet: own width
        section("A1", "02", 4, 0.5), // next has the same sheet number but another road
        section("B", "02", 3, 0.3),
        section("B", "02", 9, 1.0),  // last: own width
    };
    s[0].x_debut = limite_x + 100;
    s[0].y_debut = limite_y - 200;
    s[0].x_fin = limite_x + 300;
    s[0].y_fin = limite_y + 400;
    s[0].code_insee.affecte("045");
    s[0].code_etats.affecte("3000");
    s[3].code_etats.affecte("");
    const std::vector<enreg_commentaire> c = {
        nouveau_commentaire("Chemin des Pr\xE9s"), nouveau_commentaire(), nouveau_commentaire("ab"),
        nouveau_commentaire("abc"), nouveau_commentaire(),
    };
    ecrit_paire(s, c);

    std::vector<std::pair<qint64, qint64>> progres;
    const resultat_chargement r =
        memorise_dessin_gps([&](qint64 fait, qint64 total) { progres.emplace_back(fait, total); });
    ASSERT_EQ(r.etat, resultat_chargement::issue::charge) << r.message.toStdString();
    EXPECT_EQ(progres, (std::vector<std::pair<qint64, qint64>>{{0, 5}, {5, 5}}));
    EXPECT_TRUE(existe("fichvoie.dat"));

    const auto &noeuds = u_cotyva::liste_sections.noeuds;
    ASSERT_EQ(noeuds.size(), 5u);
    const double surfaces[] = {6 * 0.1, 7 * 0.2, 4 * 0.5, (3 + 9) / 2.0 * 0.3, 9 * 1.0};
    for (std::size_t k = 0; k < noeuds.size(); ++k) {
        EXPECT_NEAR(noeuds[k].surface, surfaces[k], 1e-9) << "node " << k;
        EXPECT_EQ(noeuds[k].index_enregistrement, std::int32_t(k));
        EXPECT_EQ(noeuds[k].indice_couleur, 13);
        EXPECT_EQ(noeuds[k].epaisseur_crayon, 2);
        EXPECT_EQ(noeuds[k].etat, 0);
    }
    EXPECT_EQ(noeuds[0].x1, 100);
    EXPECT_EQ(noeuds[0].y1, 200);
    EXPECT_EQ(noeuds[0].x2, 300);
    EXPECT_EQ(noeuds[0].y2, -400);
    EXPECT_TRUE(u_cotyva::liste_sections.grille().construite_pour(noeuds)) << "indexed once built";
    EXPECT_EQ(u_cotyva::liste_sections.curseur, nullptr);

    // Labels: a name of 3 characters or more leads; a shorter one (2, 1 blank) is left out.
    struct Feuille { const char *libelle; std::int32_t premier; QByteArray commune, reseau; };
    const Feuille attendues[] = {
        {"Chemin des Prés (A1 01)", 0, "045", "3"},
        {"A1 (02)", 2, "123", "0"},
        {"abc (B 02)", 3, "123", ""},
    };
    const auto &feuilles = u_cotyva::liste_feuilles.noeuds;
    ASSERT_EQ(feuilles.size(), std::size(attendues));
    for (std::size_t k = 0; k < feuilles.size(); ++k) {
        EXPECT_EQ(feuilles[k].libelle, QString::fromUtf8(attendues[k].libelle)) << k;
        EXPECT_EQ(feuilles[k].premier_enregistrement, attendues[k].premier) << k;
        EXPECT_EQ(feuilles[k].commune, attendues[k].commune) << k;
        EXPECT_EQ(feuilles[k].reseau, attendues[k].reseau) << k;
        EXPECT_EQ(feuilles[k].cochee, 0) << k;
    }
}

TEST_F(chargement, base_vide_creee)
{
    const resultat_chargement r = memorise_dessin_gps();
    ASSERT_EQ(r.etat, resultat_chargement::issue::charge) << r.message.toStdString();
    for (const char *nom : {"sections.dat", "commenta.dat", "fichvoie.dat"}) {
        EXPECT_TRUE(existe(nom)) << nom;
        EXPECT_EQ(lit(nom).size(), 0) << nom;
    }
    EXPECT_TRUE(u_cotyva::liste_sections.noeuds.empty());
    EXPECT_TRUE(u_cotyva::liste_feuilles.noeuds.empty());
}

// Another program is saving into the base: the opening waits for it rather than reading a
// pair being replaced (or finishing that program's replacement under its feet), asks after
// a while, and gives up on "Non" without reading or changing anything; the repair too.
TEST_F(chargement, sauvegarde_d_un_autre_programme_attendue)
{
    ecrit_paire({section("AB", "01", 5.0f, 0.25)}, {nouveau_commentaire()});
    const QByteArray sections_avant = lit("sections.dat");
    verrou_fichier autre(chemin_verrou_base(dossier.chemin("2020")));
    ASSERT_EQ(autre.essaie(), verrou_fichier::essai::pris);
    int pauses = 0;
    const attente_remplacee attente([&](std::chrono::microseconds) {
        if (++pauses == attentes_avant_question + 3)
            autre.libere();
    });

    boites_scriptees boites;
    boites.attend(boites::genre::question, question_base_occupee(dossier.chemin("2020")), boites::reponse::non);
    const resultat_chargement abandon = memorise_dessin_gps();
    EXPECT_EQ(abandon.etat, resultat_chargement::issue::echec);
    EXPECT_EQ(abandon.message, message_base_occupee(dossier.chemin("2020")));
    EXPECT_TRUE(sections_temoins());
    ecrit("temposec.ba1", sections_avant);
    ecrit("tempocom.ba1", lit("commenta.dat"));
    pauses = 0;
    boites.attend(boites::genre::question, question_base_occupee(dossier.chemin("2020")), boites::reponse::non);
    EXPECT_EQ(restaure_copie_securite(dossier.chemin("2020"), ".ba1"), message_base_occupee(dossier.chemin("2020")));
    EXPECT_EQ(lit("sections.dat"), sections_avant);

    pauses = 0;
    boites.attend(boites::genre::question, question_base_occupee(dossier.chemin("2020")), boites::reponse::oui);
    const resultat_chargement r = memorise_dessin_gps();
    ASSERT_EQ(r.etat, resultat_chargement::issue::charge) << r.message.toStdString();
    EXPECT_EQ(pauses, attentes_avant_question + 3);
    EXPECT_EQ(u_cotyva::liste_sections.noeuds.size(), 1u);
}

// Records are read 8400 at a time: the previous record, its sheet and the record numbers
// carry over from one block to the next.
TEST_F(chargement, au_dela_d_un_bloc_de_8400)
{
    constexpr int nombre = 2 * 8400 + 3;
    std::vector<enreg_section> s;
    std::vector<enreg_commentaire> c;
    for (int k = 0; k < nombre; ++k) {
        // A new sheet starts exactly on the second block; the second sheet runs over the
        // third block's start.
        s.push_back(section("R", k < 8400 ? "01" : "02", float(1 + k % 7), 0.001 * (1 + k % 5)));
        c.push_back(nouveau_commentaire(k == 0 ? "un" : k == 8400 ? "deux" : ""));
    }
    ecrit_paire(s, c);

    std::vector<std::pair<qint64, qint64>> progres;
    const resultat_chargement r =
        memorise_dessin_gps([&](qint64 fait, qint64 total) { progres.emplace_back(fait, total); });
    ASSERT_EQ(r.etat, resultat_chargement::issue::charge) << r.message.toStdString();
    EXPECT_EQ(progres, (std::vector<std::pair<qint64, qint64>>{
                           {168, nombre}, {8400, nombre}, {16800, nombre}, {nombre, nombre}}));

    const auto &noeuds = u_cotyva::liste_sections.noeuds;
    ASSERT_EQ(noeuds.size(), std::size_t(nombre));
    for (int k = 0; k < nombre; ++k)
        ASSERT_EQ(noeuds[std::size_t(k)].index_enregistrement, k);
    const auto largeur = [&](int k) { return double(s[std::size_t(k)].largeur); };
    const auto longueur = [&](int k) { return s[std::size_t(k)].longueur_km(); };
    EXPECT_DOUBLE_EQ(noeuds[8399].surface, largeur(8399) * longueur(8399)) << "sheet ends with block 1";
    EXPECT_DOUBLE_EQ(noeuds[16799].surface, (largeur(16799) + largeur(16800)) / 2 * longueur(16799))
        << "sheet goes on into block 3";
    EXPECT_DOUBLE_EQ(noeuds[nombre - 1].surface, largeur(nombre - 1) * longueur(nombre - 1));

    const auto &feuilles = u_cotyva::liste_feuilles.noeuds;
    ASSERT_EQ(feuilles.size(), 2u);
    EXPECT_EQ(feuilles[0].libelle, "R (01)");
    EXPECT_EQ(feuilles[1].libelle, "deux (R 02)");
    EXPECT_EQ(feuilles[1].premier_enregistrement, 8400);
}

// A damaged record in the second block stops the load: the lists built before stay.
TEST_F(chargement, erreur_en_cours_de_lecture_laisse_les_listes)
{
    std::vector<enreg_section> s(8405, section("R", "01", 5, 0.1));
    s[8401].largeur = std::numeric_limits<float>::quiet_NaN();
    ecrit_paire(s, std::vector<enreg_commentaire>(s.size(), nouveau_commentaire()));

    const resultat_chargement r = memorise_dessin_gps();
    EXPECT_EQ(r.etat, resultat_chargement::issue::echec);
    EXPECT_EQ(r.message, message_enregistrement_endommage(chemin("sections.dat"), 8402));
    EXPECT_TRUE(sections_temoins());
}

// Files whose counts of whole records differ are damage, to be repaired; nothing is
// changed on disk.
TEST_F(chargement, desaccords_menent_a_la_reparation)
{
    struct Cas { const char *nom; std::optional<qsizetype> sections, commentaires; bool marqueur; };
    const Cas cas[] = {
        {"10 sections, 9 commentaires et 62 octets", 780, 629, false},
        {"10 sections et un octet, 9 commentaires", 781, 629, false},
        {"9 sections et 5 octets, 10 commentaires", 9 * 78 + 5, 630, false},
        {"sections absentes", std::nullopt, 63, false},
        {"remplacement interrompu", 780, 630, true},
    };
    for (const Cas &c : cas) {
        dossier_temporaire autre;
        u_cotyva::chemin_application = autre.chemin() + '/';
        QDir(autre.chemin()).mkdir("2020");
        if (c.sections)
            autre.ecrit("2020/sections.dat", QByteArray(*c.sections, '\0'));
        autre.ecrit("2020/commenta.dat", QByteArray(*c.commentaires, '\0'));
        if (c.marqueur)
            autre.ecrit("2020/" + fichier_marqueur_remplacement.toString(), {});

        const resultat_chargement r = memorise_dessin_gps();
        EXPECT_EQ(r.etat, resultat_chargement::issue::base_endommagee) << c.nom;
        EXPECT_FALSE(r.message.isEmpty()) << c.nom;
        EXPECT_TRUE(sections_temoins()) << c.nom;
        EXPECT_EQ(autre.lit("2020/sections.dat").size(), c.sections.value_or(0)) << c.nom;
        EXPECT_EQ(autre.lit("2020/commenta.dat").size(), *c.commentaires) << c.nom;
    }
}

// What writes cut short left in the year's subfolders goes at the opening: the hidden file
// of a trace written whole, the temporary files of a replacement (traces, MapInfo export).
// A marker that names a file outside the year is set aside, said, and nothing else moves.
TEST_F(chargement, restes_effaces_et_marqueur_hors_de_l_annee_ecarte)
{
    ecrit_paire({}, {});
    const QString restes[] = {"levesGPS/.AB_02.gps.ecriture-a1B2c3", "levesGPS/carvolan-0123456789abcdef.tmp",
                              "mapinfo/carvolan-0123456789abcdef.tmp"};
    for (const QString &reste : restes)
        ecrit(reste, "reste");
    ecrit("levesGPS/AB_02.gps", "trace");
    dossier.ecrit("dehors.dat", "à garder");
    const QByteArray marqueur = "carvolan remplacement 1\n-\t../dehors.dat\nfin\n";
    ecrit(fichier_marqueur_remplacement.toString(), marqueur);

    const resultat_chargement r = memorise_dessin_gps();
    ASSERT_EQ(r.etat, resultat_chargement::issue::charge) << r.message.toStdString();
    EXPECT_EQ(r.avertissements.join(u'|').toStdString(),
              operations_fichier::message_marqueur_ecarte(dossier.chemin("2020")).toStdString());
    for (const QString &reste : restes)
        EXPECT_FALSE(existe(reste)) << reste.toStdString();
    EXPECT_EQ(lit("levesGPS/AB_02.gps"), "trace");
    EXPECT_EQ(dossier.lit("dehors.dat"), "à garder");
    EXPECT_EQ(lit(operations_fichier::nom_marqueur_ecarte.toString()), marqueur);
    EXPECT_FALSE(existe(fichier_marqueur_remplacement.toString()));
}

// A file that is there but cannot be opened is reported; it is not damage, so no repair
// may be offered over it.
TEST_F(chargement, fichier_illisible_signale_sans_reparation)
{
    for (const char *nom : {"sections.dat", "commenta.dat"}) {
        dossier_temporaire autre;
        u_cotyva::chemin_application = autre.chemin() + '/';
        QDir(autre.chemin()).mkpath(QStringLiteral("2020/") + nom); // a folder in its place
        const resultat_chargement r = memorise_dessin_gps();
        EXPECT_EQ(r.etat, resultat_chargement::issue::echec) << nom;
        EXPECT_EQ(r.message, message_ouverture_impossible(autre.chemin(QStringLiteral("2020/") + nom))) << nom;
        EXPECT_TRUE(sections_temoins()) << nom;
    }
    // A FIFO in its place is said at once, never waited on (with the base's lock held): the
    // opening runs in a child process that an alarm ends should it wait.
    for (const char *nom : {"sections.dat", "commenta.dat"}) {
        dossier_temporaire autre;
        u_cotyva::chemin_application = autre.chemin() + '/';
        QDir(autre.chemin()).mkpath(QStringLiteral("2020"));
        const QString fifo = autre.chemin(QStringLiteral("2020/") + nom);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        const std::optional<QString> message = reponse_du_fils(
            [] {
                ::alarm(20);
                return memorise_dessin_gps().message;
            },
            {});
        EXPECT_EQ(message.value_or("<attente ou arrêt>"), message_ouverture_impossible(fifo)) << nom;
    }
    u_cotyva::chemin_application = dossier.chemin() + '/';

    // Without the rights to read (not testable as root, who reads everything).
    if (geteuid() == 0)
        return;
    ecrit_paire({section("A", "01", 5, 1)}, {nouveau_commentaire()});
    ASSERT_TRUE(QFile::setPermissions(chemin("sections.dat"), QFileDevice::WriteOwner));
    const resultat_chargement r = memorise_dessin_gps();
    EXPECT_EQ(r.etat, resultat_chargement::issue::echec);
    EXPECT_EQ(r.message, message_ouverture_impossible(chemin("sections.dat")));
    EXPECT_TRUE(sections_temoins());
}

// sections.dat must keep roads in the order of their codes (bytes compared unsigned, a
// code before the longer codes it begins) and each sheet's records together; sheets of one
// road may follow each other in any order. A file out of order is refused, naming the first
// record out of place, and nothing changes in memory or on disk.
TEST_F(chargement, ordre_des_sections)
{
    using liste = std::vector<enreg_section>;
    const auto s = [](const char *voie, const char *feuille) { return section(voie, feuille, 5, 0.1); };
    struct Cas { const char *nom; liste sections; std::optional<QString> message; };
    const QString fichier = chemin("sections.dat");
    const Cas cas[] = {
        {"ordre des octets", {s("AB", "01"), s("AB1", "01"), s("Z", "01"), s("a", "01"), s("\xC9", "01")},
         std::nullopt},
        {"feuilles d'une voie dans tout ordre, meme numero sur deux voies",
         {s("A", "02"), s("A", "01"), s("A", "01"), s("A", "03"), s("B", "01")}, std::nullopt},
        {"feuilles entrelacees", {s("A", "01"), s("A", "02"), s("A", "02"), s("A", "01"), s("B", "01")},
         message_feuille_morcelee(fichier, 4, "A", "01")},
        {"voie revenue apres une autre", {s("A", "01"), s("B", "01"), s("A", "02")},
         message_voie_hors_ordre(fichier, 3, "A", "02", "B")},
        {"code plus long avant son debut", {s("AB1", "01"), s("AB", "01")},
         message_voie_hors_ordre(fichier, 2, "AB", "01", "AB1")},
        {"octet haut avant octet bas", {s("\xC9", "01"), s("Z", "01")},
         message_voie_hors_ordre(fichier, 2, "Z", "01", "\xC9")},
    };
    for (const Cas &c : cas) {
        SetUp();
        ecrit_paire(c.sections, std::vector<enreg_commentaire>(c.sections.size(), nouveau_commentaire()));
        const QByteArray octets = lit("sections.dat");
        const resultat_chargement r = memorise_dessin_gps();
        if (!c.message) {
            EXPECT_EQ(r.etat, resultat_chargement::issue::charge) << c.nom << r.message.toStdString();
            EXPECT_EQ(u_cotyva::liste_sections.noeuds.size(), c.sections.size()) << c.nom;
            continue;
        }
        EXPECT_EQ(r.etat, resultat_chargement::issue::echec) << c.nom;
        EXPECT_EQ(r.message, *c.message) << c.nom;
        EXPECT_TRUE(sections_temoins()) << c.nom;
        EXPECT_EQ(lit("sections.dat"), octets) << c.nom;
    }
    // Out of order across a block boundary: the sheets seen stay known from one block to the
    // next.
    SetUp();
    liste longue(8400 + 2, s("R", "01"));
    longue[8399].feuille.affecte("02");
    ecrit_paire(longue, std::vector<enreg_commentaire>(longue.size(), nouveau_commentaire()));
    const resultat_chargement r = memorise_dessin_gps();
    EXPECT_EQ(r.message, message_feuille_morcelee(fichier, 8401, "R", "01"));
    EXPECT_TRUE(sections_temoins());
}

// ---- dressing ------------------------------------------------------------------------------

TEST_F(chargement, habillage_par_couche)
{
    enreg_habillage a;
    a.X = 601000;
    a.Y = 2401000;
    a.angle = 900;
    a.texte.affecte("Mairie");
    enreg_habillage b = a;
    b.couleur = 12;
    b.taille = 40;
    b.reserve.fill(0x55); // not kept in memory
    ecrit("h_voies.dat", octets_de(std::vector{a, b}));

    ASSERT_FALSE(memorise_dessin_texte(type_habillage::voies, type_habillage::voies));
    const auto &voies = u_cotyva::listes_habillage[type_habillage::voies - 1];
    ASSERT_EQ(voies.size(), 2u);
    EXPECT_EQ(octets_de(voies[0]), octets_de(a).left(41));
    EXPECT_EQ(octets_de(voies[1]), octets_de(b).left(41));
    EXPECT_EQ(valeur_de(voies[0].X), 601000) << "world metres, not map-relative";
    EXPECT_EQ(voies[1].texte.texte(), "Mairie");
    for (int autre : {1, 2, 4}) {
        EXPECT_TRUE(habillage_temoin(autre)) << autre;
        EXPECT_FALSE(existe(fichiers_habillage[std::size_t(autre - 1)].toString())) << autre;
    }

    // One layer that cannot be read: none of the four changes.
    ASSERT_TRUE(QDir(chemin("")).mkdir("h_lieux.dat"));
    EXPECT_EQ(memorise_dessin_texte(1, 4), message_ouverture_impossible(chemin("h_lieux.dat")));
    EXPECT_EQ(u_cotyva::listes_habillage[type_habillage::voies - 1].size(), 2u);
    EXPECT_TRUE(habillage_temoin(type_habillage::communes));

    ASSERT_TRUE(QDir(chemin("")).rmdir("h_lieux.dat"));
    ASSERT_FALSE(memorise_dessin_texte(1, 4));
    EXPECT_TRUE(u_cotyva::listes_habillage[type_habillage::communes - 1].empty());
    EXPECT_TRUE(existe("h_symbol.dat"));
    EXPECT_EQ(u_cotyva::listes_habillage[type_habillage::voies - 1].size(), 2u);
}
