// Changes of a base's configur.ini by two programs at once: the settings writers of one
// program (opening, legend, budget, Carvodex's tables) against the dressing saves of another,
// each keeping the other's keys.

#include "core/ini_base.h"

#include "base/fichiers_couches.h"
#include "base/fichiers_donnees.h"
#include "cartography/habillage_texte.h"
#include "core/ouverture_base.h"
#include "core/verrou_base.h"
#include "platform/fichier_ini.h"
#include "queries/legende.h"
#include "queries/simulation_budget.h"
#include "utility/tables_reference.h"

#include "support/attente_remplacee.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/fichiers_hostiles.h"
#include "support/processus_fils.h"

#include <QColor>
#include <QFont>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray configur_initial = "[Essai]\r\ntitre=Essai\r\nannee_saisie=2024\r\n"
                                    "[habillage symboles]\r\nfonte=Arial,10,0,0,0,0,0\r\n";

// One writer of the settings program: its change at turn i, and whether the file still holds
// what its turn i wrote.
struct ecrivain
{
    const char *nom;
    std::function<std::optional<QString>(const QString &chemin, int i)> ecrit;
    std::function<bool(const fichier_ini &configur, int i)> garde;
};

std::vector<ecrivain> ecrivains_reglages()
{
    return {
        {"ouverture",
         [](const QString &chemin, int) { return ecrit_fonte_symboles(chemin); },
         [](const fichier_ini &c, int) {
             return c.lit(u"habillage symboles", u"fonte") == QStringLiteral("Symboles Carvolan,0,0,0,0,0,0");
         }},
        {"legende",
         [](const QString &chemin, int i) {
             table_couleurs_epaisseurs table;
             table.couleurs[5].fill(std::uint8_t(i));
             return enregistre_couleurs_ligne(chemin, table, 5);
         },
         [](const fichier_ini &c, int i) {
             return c.lit(u"COULEURS", u"5").startsWith(QString::number(i) + u',');
         }},
        {"budget",
         [](const QString &chemin, int i) {
             textes_budget textes = textes_budget_defaut();
             textes[0] = QString::number(i);
             return enregistre_budgets(chemin, textes);
         },
         [](const fichier_ini &c, int i) { return c.lit(u"BUDGETS", u"1") == QString::number(i); }},
        {"communes",
         [](const QString &chemin, int i) {
             tables_reference::grille_table grille = tables_reference::grille_vide(tables_reference::genre_table::communes);
             grille.lignes[1] = {QStringLiteral("COMMUNE %1").arg(i), QStringLiteral("001")};
             int ecrites = 0;
             return tables_reference::ecrit(chemin, grille, ecrites);
         },
         [](const fichier_ini &c, int i) {
             return c.lit(u"COMMUNES", u"1") == QStringLiteral("COMMUNE %1,001").arg(i);
         }},
    };
}

QColor couleur_tour(int i) { return QColor::fromRgb(QRgb(0x10000 * (i % 200) + 7)); }
QFont fonte_dressing()
{
    QFont fonte(QStringLiteral("Liberation Serif"));
    fonte.setPixelSize(12);
    return fonte;
}

} // namespace

// Two programs work on one base at once: one saves a dressing layer with its font keys over
// and over, the other changes its settings (the opening's symbol font, a legend row, the
// budgets, Carvodex's communes). Before each of its writes, each program finds in the file
// what its previous write put there: no write of one puts back the other's older keys.
TEST(ini_base, reglages_et_habillage_de_deux_programmes)
{
    constexpr int tours = 150;
    dossier_temporaire d;
    const QString configur = d.ecrit("base/configur.ini", configur_initial);
    const QString annee = d.chemin("base/2024/");
    ASSERT_TRUE(QDir().mkpath(annee));
    const std::vector<ecrivain> reglages = ecrivains_reglages();

    // The font keys of the dressing save of turn i.
    const auto garde_habillage = [&](const fichier_ini &c, int i) {
        return c.lit(u"habillage communes", u"fonte") == texte_cle_fonte(fonte_dressing(), couleur_tour(i), 1.0);
    };

    // Each child's exit code: 0, or 10 + the writer whose keys were undone, 100 + the one
    // whose write failed.
    const std::function<int()> programmes[2] = {
        [&] {
            for (int i = 1; i <= tours; ++i) {
                if (i > 1 && !garde_habillage(fichier_ini(configur), i - 1))
                    return 10;
                if (ecrit_couche_et_fonte(annee, type_habillage::communes, {}, configur, fonte_dressing(),
                                          couleur_tour(i), 1.0, u"1"))
                    return 100;
            }
            return 0;
        },
        [&] {
            for (int i = 1; i <= tours; ++i)
                for (std::size_t e = 0; e < reglages.size(); ++e) {
                    if (i > 1 && !reglages[e].garde(fichier_ini(configur), i - 1))
                        return 11 + int(e);
                    if (reglages[e].ecrit(configur, i))
                        return 111 + int(e);
                }
            return 0;
        },
    };

    std::fflush(nullptr);
    pid_t fils[2];
    for (int p = 0; p < 2; ++p) {
        fils[p] = ::fork();
        ASSERT_GE(fils[p], 0);
        if (fils[p] != 0)
            continue;
        int code = 0;
        {
            // A question about the busy base is answered "Oui": the writer waits its turn.
            boites_acceptees boites;
            code = programmes[p]();
        }
        ::_exit(code);
    }
    for (int p = 0; p < 2; ++p) {
        int etat = 0;
        ASSERT_EQ(::waitpid(fils[p], &etat, 0), fils[p]);
        ASSERT_TRUE(WIFEXITED(etat));
        EXPECT_EQ(WEXITSTATUS(etat), 0) << "program " << p;
    }
    const fichier_ini fin(configur);
    EXPECT_TRUE(garde_habillage(fin, tours));
    for (const ecrivain &e : reglages)
        EXPECT_TRUE(e.garde(fin, tours)) << e.nom;
    EXPECT_EQ(fin.lit(u"Essai", u"titre"), "Essai");
}

// While another program holds the base's lock, a change waits; given up ("Non"), it says the
// base is busy and writes nothing. A change that changes nothing writes nothing either: the
// opening of a base whose labels are all there creates no file and needs no writable folder.
TEST(ini_base, attend_son_tour_et_n_ecrit_que_ce_qui_change)
{
    dossier_temporaire d;
    const QString configur = d.ecrit("base/configur.ini", configur_initial);
    const auto ecrit_budget = [](fichier_ini &f) { return f.ecrit(u"BUDGETS", u"1", u"5"); };
    {
        verrou_fichier autre(chemin_verrou_base(d.chemin("base")));
        ASSERT_EQ(autre.essaie(), verrou_fichier::essai::pris);
        const attente_remplacee attente([](std::chrono::microseconds) {});
        boites_scriptees boites;
        boites.attend(boites::genre::question, question_base_occupee(d.chemin("base")), boites::reponse::non);
        EXPECT_EQ(modifie_ini_base(configur, ecrit_budget), message_base_occupee(d.chemin("base")));
        EXPECT_EQ(d.lit("base/configur.ini"), configur_initial);
    }
    EXPECT_EQ(modifie_ini_base(configur, ecrit_budget), std::nullopt);
    EXPECT_EQ(fichier_ini(configur).lit(u"BUDGETS", u"1"), "5");

    const QString absent = d.chemin("autre/configur.ini");
    ASSERT_TRUE(QDir().mkpath(d.chemin("autre")));
    EXPECT_EQ(modifie_ini_base(absent, [](fichier_ini &) { return true; }), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(absent));
    EXPECT_EQ(modifie_ini_base(absent, [](fichier_ini &) { return false; }), message_echec_ecriture(absent));
    EXPECT_FALSE(QFileInfo::exists(absent));
}

// A lock that cannot be taken (any received base can carry a folder, a link or a special file
// in its place) refuses every write of configur.ini, the dressing save's included, with a
// message: never a write unlocked. A change that changes nothing still needs no lock.
TEST(ini_base, verrou_impossible_refuse_l_ecriture)
{
    const auto ecrit_budget = [](fichier_ini &f) { return f.ecrit(u"BUDGETS", u"1", u"5"); };
    for (const cas_hostile &c : cas_hostiles) {
        SCOPED_TRACE(c.nom);
        dossier_temporaire d;
        const QString base = d.chemin("base");
        const QString configur = d.ecrit("base/configur.ini", configur_initial);
        ASSERT_TRUE(QDir().mkpath(d.chemin("base/2024")));
        place_hostile(chemin_verrou_base(base), c.genre, d.ecrit("dehors/victime", {}));
        const auto avant = etat_disque(d.chemin());

        EXPECT_EQ(modifie_ini_base(configur, ecrit_budget), message_verrou_impossible(base));
        EXPECT_EQ(ecrit_couche_et_fonte(d.chemin("base/2024"), type_habillage::communes, {}, configur,
                                        fonte_dressing(), QColor(Qt::red), 1.0, u"1"),
                  message_verrou_impossible(base));
        EXPECT_EQ(modifie_ini_base(configur, [](fichier_ini &) { return true; }), std::nullopt);
        EXPECT_EQ(etat_disque(d.chemin()), avant);
    }
}

// A received base's configur.ini that is a link to a file out of the base: a settings write
// refuses it, naming the file, and the outside file keeps its bytes.
TEST(ini_base, configur_en_lien_jamais_reecrit)
{
    dossier_temporaire d;
    const QByteArray a_garder = "[Dehors]\ncle=valeur\n";
    const QString dehors = d.ecrit("dehors/reglages.ini", a_garder);
    ASSERT_TRUE(QDir().mkpath(d.chemin("base")));
    const QString configur = d.chemin("base/configur.ini");
    ASSERT_TRUE(QFile::link(dehors, configur));

    EXPECT_EQ(modifie_ini_base(configur, [](fichier_ini &f) { return f.ecrit(u"LIBELLES", u"1", u"x"); }),
              message_echec_ecriture(configur));
    EXPECT_EQ(d.lit("dehors/reglages.ini"), a_garder);
    EXPECT_TRUE(QFileInfo(configur).isSymLink());
}
