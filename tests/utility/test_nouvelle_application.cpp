// Creating a base: every refusal decided before the disk is touched, the base's files as
// Carvolan reads them, the cleanup after a failed step, and the register shared with Carvolan.

#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include "core/ouverture_base.h"
#include "core/registre_applications.h"
#include "platform/fichier_ini.h"
#include "platform/texte_windows.h"
#include "utility/nouvelle_application.h"
#include "utility/ouverture_application.h"

#include <QDir>
#include <gtest/gtest.h>

namespace na = nouvelle_application;


// Each row departs from title "Neuf", parent "bases" and folder "neuf" in one field, so the
// refusal can come from that field alone. The exact message and the kind of box are both checked:
// an error for a faulty title or folder name, a warning where the folder cannot be made (parent
// absent or empty, folder already there).
TEST(nouvelle_application, refus_sans_toucher_au_disque)
{
    dossier_temporaire programme;
    const QString ini = programme.ecrit("carvolan.ini", "[INITIALISATION]\r\n1=Existante,/bases/ex/\r\n");
    // Gives the parent folder and, inside it, a base with another title, which the row for an
    // existing folder must leave untouched.
    programme.ecrit("bases/pris/configur.ini", "[Pris]\r\ntitre=Pris\r\n");
    const QString parent = programme.chemin("bases");

    struct Cas { const char *nom; QString titre, parent, repertoire, attendu; boites::genre genre; };
    const auto E = boites::genre::erreur;
    const auto A = boites::genre::avertissement;
    // Two rows take their expected text from refus_titre, so they check that cree passes that
    // refusal on, not its wording. The last message shows the path with the platform's own
    // separators, hence toNativeSeparators.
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
    // One state serves all the rows: none may change the disk, so they can share this folder and
    // do not depend on their order.
    const QMap<QString, QByteArray> avant = etat_disque(programme.chemin());
    for (const Cas &c : cas) {
        const na::resultat r = na::cree(ini, {c.titre, c.parent, c.repertoire}, QStringLiteral("2026"));
        // An ASSERT, because the checks below read through r.refuse, which must hold a refusal by
        // then.
        ASSERT_TRUE(r.refuse) << c.nom;
        EXPECT_FALSE(r.creee) << c.nom;
        EXPECT_EQ(r.refuse->message, c.attendu) << c.nom;
        EXPECT_EQ(r.refuse->genre, c.genre) << c.nom;
        // Taken from the root of the temporary folder, so a change to carvolan.ini or to the base
        // in "pris" counts as much as a folder left in the parent.
        EXPECT_EQ(etat_disque(programme.chemin()), avant) << c.nom;
    }
}

// A full register has to be noticed first: registration is the last step of a creation, so finding
// it out there would mean folders already on disk.
TEST(nouvelle_application, registre_plein_refuse_avant_tout_dossier)
{
    dossier_temporaire programme;
    QByteArray texte = "[INITIALISATION]\r\n";
    // Lines "1=B1,/b/" to "100=B100,/b/" leave no free key. None of these titles is "Neuf", so the
    // refusal cannot be the one for a duplicate title.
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
    // The base's folder is kept with its final "/", so that configur.ini can be appended to it
    // directly.
    const QString dossier = programme.chemin("neuf") + u'/';
    // Key 1 belongs to "Existante", so the new base gets 2.
    EXPECT_EQ(r.creee->cle, 2);
    EXPECT_EQ(r.creee->chemin_application, dossier);
    EXPECT_EQ(r.creee->chemin_configur, dossier + "configur.ini");

    // Compared byte for byte, so the order of the sections, the CRLF line ends and the encoding
    // all count: "é" is one byte in Windows-1252 and two in UTF-8. The title appears twice, as the
    // name of the base's own section and as the value of its titre key.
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

    // Has to come after the byte comparison above, since it adds a section at the end of
    // configur.ini. An empty result means that it succeeded.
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
    // Checked apart from the retry: cree can replace an unregistered leftover of the same title,
    // so a retry that succeeds would not prove that the failed attempt cleaned up.
    EXPECT_FALSE(programme.existe("neuf"));

    // QDir::rmdir removes a folder only if it is empty, so this also shows that nothing was left
    // inside it.
    ASSERT_TRUE(QDir().rmdir(ini));
    // The same demand again. There is no carvolan.ini at this point, so the registration has to
    // create it.
    const na::resultat reprise = na::cree(ini, demande, "2026");
    ASSERT_TRUE(reprise.creee) << reprise.refuse->message.toStdString();
    EXPECT_TRUE(programme.existe("neuf/2026"));
    EXPECT_EQ(dossier_application(ini, u"Neuf"), programme.chemin("neuf") + u'/');
}

TEST(nouvelle_application, reprise_remplace_la_base_laissee_avant_son_inscription)
{
    // The parent stays empty here: each case has its own temporary folder and sets it on a copy.
    const na::demande demande{"Neuf", {}, "neuf"};
    const QByteArray registre = "[INITIALISATION]\r\n1=Existante,/bases/ex/\r\n";
    // What a creation stopped between its configur.ini and its registration leaves behind:
    // made here by a creation registered in another carvolan.ini.
    const auto laisse_inachevee = [&](const dossier_temporaire &programme) {
        // This second register has its own folder, so the carvolan.ini of programme does not name
        // the base, which makes it a leftover there. Its year, 2025, tells it apart from the 2026
        // of the creation that follows.
        dossier_temporaire ailleurs;
        na::demande d = demande;
        d.dossier_parent = programme.chemin();
        EXPECT_TRUE(na::cree(ailleurs.chemin("carvolan.ini"), d, "2025").creee);
    };

    {
        dossier_temporaire programme;
        const QString ini = programme.ecrit("carvolan.ini", registre);
        laisse_inachevee(programme);
        na::demande d = demande;
        d.dossier_parent = programme.chemin();
        const na::resultat r = na::cree(ini, d, "2026");
        ASSERT_TRUE(r.creee) << r.refuse->message.toStdString();
        // Entries come sorted by name, "2026" before "configur.ini". Hidden ones are listed too:
        // the 2025 folder must be gone and no working file may stay behind.
        EXPECT_EQ(QDir(programme.chemin("neuf")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"2026", "configur.ini"}));
        EXPECT_EQ(profil_ini::lit_chaine(r.creee->chemin_configur, u"Neuf", u"annee_saisie"), "2026");
        EXPECT_EQ(dossier_application(ini, u"Neuf"), programme.chemin("neuf") + u'/');
    }

    // Anything that is not exactly that is someone's folder: left alone, as before.
    struct Cas
    {
        const char *nom;
        // Receives the folder and the demand, since the first case changes the title asked for and
        // the others change the disk.
        std::function<void(dossier_temporaire &, na::demande &)> change;
    };
    // Each case breaks one trait of a leftover: its configur.ini carries the title asked for,
    // nothing else lies beside it, it has a single year folder, that folder is empty, configur.ini
    // is as first written, and the register does not name the folder. In the last case key 2 does
    // name it, so replacing it would destroy a registered base.
    const Cas cas[] = {
        {"autre titre", [](dossier_temporaire &, na::demande &d) { d.titre = "Autre"; }},
        {"fichier ajouté", [](dossier_temporaire &p, na::demande &) { p.ecrit("neuf/notes.txt", "x"); }},
        {"année remplie", [](dossier_temporaire &p, na::demande &) { p.ecrit("neuf/2025/sections.dat", "x"); }},
        {"deux années", [](dossier_temporaire &p, na::demande &) { QDir().mkdir(p.chemin("neuf/2024")); }},
        {"configur.ini complété",
         [](dossier_temporaire &p, na::demande &) {
             (void)na::accepte_concatenation(p.chemin("neuf/configur.ini"));
         }},
        {"configur.ini absent",
         [](dossier_temporaire &p, na::demande &) { QFile::remove(p.chemin("neuf/configur.ini")); }},
        {"dossier inscrit sous un autre titre",
         [&](dossier_temporaire &p, na::demande &) {
             p.ecrit("carvolan.ini", registre + "2=Ancienne," + p.chemin("neuf").toUtf8() + "/\r\n");
         }},
    };
    for (const Cas &c : cas) {
        dossier_temporaire programme;
        const QString ini = programme.ecrit("carvolan.ini", registre);
        laisse_inachevee(programme);
        na::demande d = demande;
        d.dossier_parent = programme.chemin();
        // After the leftover is made, because most cases alter its files, and before the state is
        // taken, so that the change itself does not count as a difference.
        c.change(programme, d);
        const QMap<QString, QByteArray> avant = etat_disque(programme.chemin());
        const na::resultat r = na::cree(ini, d, "2026");
        ASSERT_TRUE(r.refuse) << c.nom;
        EXPECT_EQ(r.refuse->message, na::message_creation_repertoire) << c.nom;
        EXPECT_EQ(etat_disque(programme.chemin()), avant) << c.nom;
    }
}

TEST(nouvelle_application, titre_long_lu_entier)
{
    dossier_temporaire programme;
    const QString ini = programme.chemin("carvolan.ini");
    // 11 characters and 400 more make a title of 411.
    const QString titre = QStringLiteral("Communauté ") + QString(400, u'x');
    const na::resultat r = na::cree(ini, {titre, programme.chemin(), "neuf"}, "2026");
    ASSERT_TRUE(r.creee);
    // The title names the base's own section, where the frame is written later: whole.
    EXPECT_EQ(ouverture_application::ouvre(r.creee->chemin_application, titre).titre, titre);
    // The folder name is new, so the title alone can cause the refusal. That needs the register to
    // give back all 411 characters: a shortened title would not equal the one asked for.
    const na::resultat encore = na::cree(ini, {titre, programme.chemin(), "autre"}, "2026");
    ASSERT_TRUE(encore.refuse);
    EXPECT_EQ(encore.refuse->message, na::message_titre_double);
}
