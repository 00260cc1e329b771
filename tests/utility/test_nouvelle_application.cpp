// Creating a base: every refusal decided before the disk is touched, the base's files as
// Carvolan reads them, the cleanup after a failed step, and the register shared with Carvolan.

#include "support/dossier_temporaire.h"

#include "core/ouverture_base.h"
#include "core/registre_applications.h"
#include "platform/texte_windows.h"
#include "utility/nouvelle_application.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace na = nouvelle_application;

namespace {

// Every path under `dossier` with the bytes of each file: what "nothing touched" compares.
QMap<QString, QByteArray> etat_disque(const QString &dossier)
{
    QMap<QString, QByteArray> etat;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        QFile f(chemin);
        etat[chemin] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<dossier>");
    }
    return etat;
}

} // namespace

TEST(nouvelle_application, refus_sans_toucher_au_disque)
{
    dossier_temporaire programme;
    const QString ini = programme.ecrit("carvolan.ini", "[INITIALISATION]\r\n1=Existante,/bases/ex/\r\n");
    programme.ecrit("bases/pris/configur.ini", "[Pris]\r\ntitre=Pris\r\n");
    const QString parent = programme.chemin("bases");

    struct Cas { const char *nom; QString titre, parent, repertoire, attendu; boites::genre genre; };
    const auto E = boites::genre::erreur;
    const auto A = boites::genre::avertissement;
    const Cas cas[] = {
        {"titre vide", "", parent, "neuf", na::message_titre_vide, E},
        {"titre commençant par un blanc", " Neuf", parent, "neuf", na::message_titre_blanc, E},
        {"titre avec une virgule", "Neuf,2", parent, "neuf", *refus_titre(u"Neuf,2"), E},
        {"titre finissant par un blanc", "Neuf ", parent, "neuf", *refus_titre(u"Neuf "), E},
        {"titre nommant une section", "Communes", parent, "neuf",
         QStringLiteral("Le titre « Communes » est le nom d'une section de configur.ini : "
                        "choisissez-en un autre."), E},
        {"titre déjà inscrit", "Existante", parent, "neuf", na::message_titre_double, E},
        {"répertoire vide", "Neuf", parent, "", na::message_repertoire_vide, E},
        {"répertoire commençant par un blanc", "Neuf", parent, " neuf", na::message_repertoire_blanc, E},
        {"blanc dans le répertoire", "Neuf", parent, "ne uf", na::message_blanc_repertoire, E},
        {"remontée", "Neuf", parent, "..", na::message_nom_repertoire_refuse, E},
        {"dossier courant", "Neuf", parent, ".", na::message_nom_repertoire_refuse, E},
        {"dossier caché", "Neuf", parent, ".neuf", na::message_nom_repertoire_refuse, E},
        {"deux composants", "Neuf", parent, "a/b", na::message_nom_repertoire_refuse, E},
        {"séparateur inverse", "Neuf", parent, "a\\b", na::message_nom_repertoire_refuse, E},
        {"parent absent", "Neuf", programme.chemin("absent"), "neuf", na::message_creation_repertoire, A},
        {"parent vide", "Neuf", "", "neuf", na::message_creation_repertoire, A},
        {"répertoire déjà là", "Neuf", parent, "pris", na::message_creation_repertoire, A},
        {"chemin hors Windows-1252", "Neuf", parent, QStringLiteral("東京"),
         QStringLiteral("Le dossier %1 ne peut pas être mémorisé dans carvolan.ini : son nom "
                        "contient un caractère que ce fichier ne peut pas enregistrer.")
             .arg(QDir::toNativeSeparators(parent + QStringLiteral("/東京"))), E},
    };
    const QMap<QString, QByteArray> avant = etat_disque(programme.chemin());
    for (const Cas &c : cas) {
        const na::resultat r = na::cree(ini, {c.titre, c.parent, c.repertoire}, QStringLiteral("2026"));
        ASSERT_TRUE(r.refuse) << c.nom;
        EXPECT_FALSE(r.creee) << c.nom;
        EXPECT_EQ(r.refuse->message, c.attendu) << c.nom;
        EXPECT_EQ(r.refuse->genre, c.genre) << c.nom;
        EXPECT_EQ(etat_disque(programme.chemin()), avant) << c.nom;
    }
}

TEST(nouvelle_application, registre_plein_refuse_avant_tout_dossier)
{
    dossier_temporaire programme;
    QByteArray texte = "[INITIALISATION]\r\n";
    for (int cle = 1; cle <= 100; ++cle)
        texte += QByteArray::number(cle) + "=B" + QByteArray::number(cle) + ",/b/\r\n";
    const QString ini = programme.ecrit("carvolan.ini", texte);
    const na::resultat r = na::cree(ini, {"Neuf", programme.chemin(), "neuf"}, "2026");
    ASSERT_TRUE(r.refuse);
    EXPECT_EQ(r.refuse->message, message_registre_plein(ini));
    EXPECT_FALSE(programme.existe("neuf"));
    EXPECT_EQ(programme.lit("carvolan.ini"), texte);
}

TEST(nouvelle_application, base_creee_telle_que_carvolan_la_lit)
{
    dossier_temporaire programme;
    const QString ini = programme.ecrit("carvolan.ini", "[INITIALISATION]\r\n1=Existante,/bases/ex/\r\n");
    // A parent given with its final "/", and a title differing from a registered one only in
    // letter case: both accepted.
    const QString titre = QStringLiteral("existante é");
    const na::resultat r = na::cree(ini, {titre, programme.chemin() + u'/', "neuf"}, "2026");
    ASSERT_FALSE(r.refuse) << r.refuse->message.toStdString();
    ASSERT_TRUE(r.creee);
    const QString dossier = programme.chemin("neuf") + u'/';
    EXPECT_EQ(r.creee->cle, 2);
    EXPECT_EQ(r.creee->chemin_application, dossier);
    EXPECT_EQ(r.creee->chemin_configur, dossier + "configur.ini");

    EXPECT_EQ(programme.lit("neuf/configur.ini"),
              texte_windows::encode(QStringLiteral(
                  "[existante é]\r\ntitre=existante é\r\nannee_saisie=2026\r\n"
                  "[COMMUNES]\r\n1=,,\r\n[ENTREPRISES]\r\n1=,,\r\n"
                  "[CARACTERISTIQUES]\r\nligne_structure=1\r\nligne_libre=1\r\n"
                  "ligne_largeur_accotement_gauche=1\r\nligne_libre_dependances=1\r\nligne_talus_gauche=1\r\n"
                  "[BOUTONS]\r\nl08c1=,,\r\nl09c1=,,\r\nl08c2=Herbe,Herbe,\r\nl09c2=Herbe,Herbe,\r\n"
                  "l08c3=Trottoir,Trottoir,\r\nl09c3=Trottoir,Trottoir,\r\n")).value());
    EXPECT_TRUE(QDir(programme.chemin("neuf/2026")).isEmpty());

    // Carvolan's side of the register: the base is listed, and its open dialog finds the
    // folder (no doubled separator) and the year.
    const std::vector<application_inscrite> inscrites = applications_inscrites(ini);
    ASSERT_EQ(inscrites.size(), 2u);
    EXPECT_EQ(inscrites[1].cle, 2);
    EXPECT_EQ(inscrites[1].titre, titre);
    EXPECT_EQ(inscrites[1].dossier, dossier);
    const std::optional<choix_base> choix = lit_choix_base(ini, titre);
    ASSERT_TRUE(choix);
    EXPECT_EQ(choix->dossier, dossier);
    EXPECT_EQ(choix->annees, QStringList{"2026"});

    ASSERT_FALSE(na::accepte_concatenation(r.creee->chemin_configur));
    EXPECT_TRUE(programme.lit("neuf/configur.ini").endsWith("[CONCATENATION]\r\nAccord=OUI\r\n"));
}

TEST(nouvelle_application, echec_de_l_inscription_ne_laisse_rien_et_la_reprise_reussit)
{
    dossier_temporaire programme;
    // carvolan.ini that cannot be replaced (a folder stands in its place): the registration,
    // the last step, fails after the folders and configur.ini were made.
    const QString ini = programme.chemin("carvolan.ini");
    ASSERT_TRUE(QDir().mkdir(ini));
    const na::demande demande{"Neuf", programme.chemin(), "neuf"};
    const na::resultat echec = na::cree(ini, demande, "2026");
    ASSERT_TRUE(echec.refuse);
    EXPECT_EQ(echec.refuse->genre, boites::genre::erreur);
    EXPECT_FALSE(programme.existe("neuf"));

    ASSERT_TRUE(QDir().rmdir(ini));
    const na::resultat reprise = na::cree(ini, demande, "2026");
    ASSERT_TRUE(reprise.creee) << reprise.refuse->message.toStdString();
    EXPECT_TRUE(programme.existe("neuf/2026"));
    EXPECT_EQ(dossier_application(ini, u"Neuf"), programme.chemin("neuf") + u'/');
}
