#include "base_feuilles.h"

#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "base/traces_gps.h"
#include "core/chargement_base.h"
#include "core/reparation_base.h"
#include "core/verrou_base.h"
#include "platform/horloge.h"
#include "platform/operations_fichier.h"
#include "sheets/modes_feuille.h"
#include "support/attente_remplacee.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace base_feuilles;

namespace {

// Writes `octets` into the year folder's `nom`, last modified at `date`.
void ecrit_date(const base_test &base, const QString &nom, const QByteArray &octets, const QDateTime &date)
{
    QFile f(base.chemin(nom));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
    f.flush(); // a later write would date the file again
    ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
}

// The year folder's files other than the section pair, the road list and the security
// copies: temporary files or the marker left behind.
QStringList restes(const base_test &base)
{
    QStringList noms = QDir(base.annee()).entryList(QDir::Files);
    noms.removeIf([](const QString &n) {
        return n == u"sections.dat" || n == u"commenta.dat" || n == u"fichvoie.dat" || n.startsWith(u"temposec.ba")
               || n.startsWith(u"tempocom.ba");
    });
    return noms;
}

// Sheet AB 02 opened and given a fourth row, 5-5.5, as the re-save of a longer sheet.
void allonge_ab02(const base_test &base)
{
    base.charge("AB", "02");
    auto &t = u_cotyva::tableau_sections;
    t[3] = t[2];
    t[3].pk_debut = 5.0f;
    t[3].pk_fin = 5.5f;
    t[3].x_debut = t[2].x_fin;
    t[3].x_fin = x_de(5.5);
    t[3].reserve = 0;
    u_cotyva::tableau_commentaires[3] = nouveau_commentaire("x");
    u_cotyva::nombre_sections = 4;
}

} // namespace

TEST(sauvegarde_feuille, nouvelle_voie_premiere_milieu_derniere_et_feuille_entre_deux)
{
    struct Cas { const char *voie, *feuille; double debut, fin; const char *attendu; };
    const Cas cas[] = {
        {"A", "01", 0, 2, "A/01:n A/01:- AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/03:r5 "
                          "C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11"},
        {"B", "01", 0, 2, "AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/03:r5 B/01:n B/01:- "
                          "C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11"},
        {"Z", "01", 0, 2, "AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/03:r5 "
                          "C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11 Z/01:n Z/01:-"},
        // Between D 01 (0-2) and D 02 (5-6) by its PKs.
        {"D", "03", 2, 4, "AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/03:r5 "
                          "C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/03:n D/03:- D/02:r11"},
        // A voie that begins another sorts before it.
        {"C", "01", 0, 2, "AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/03:r5 C/01:n C/01:- "
                          "C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.voie);
        base_test base;
        alloue_tables_feuille();
        for (int k = 0; k < 2; ++k) {
            enreg_section s = section(c.voie, c.feuille, c.debut + k, c.debut + k + 1, 0);
            u_cotyva::tableau_sections[std::size_t(k)] = s;
            u_cotyva::tableau_commentaires[std::size_t(k)] = nouveau_commentaire(k == 0 ? "n" : "");
        }
        u_cotyva::nombre_sections = 2;
        u_cotyva::feuille_chargee = true;

        ASSERT_TRUE(SAUVEGARDE(modes_feuille::nouvelle).enregistree());
        const enregistrements apres = base.lit();
        EXPECT_EQ(signatures(apres), decoupe(c.attendu));
        verifie_base(base, apres, {});
        EXPECT_EQ(dialogue_feuilles_etat.numero_feuille, QByteArray(c.feuille));
        EXPECT_TRUE(restes(base).isEmpty()) << restes(base).join(u' ').toStdString();
    }
}

TEST(sauvegarde_feuille, reenregistrement_plus_long_ou_plus_court_en_place)
{
    {
        base_test base;
        allonge_ab02(base);
        ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir).enregistree());
        const enregistrements apres = base.lit();
        EXPECT_EQ(signatures(apres),
                  decoupe("AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/02:x AB/03:r5 "
                          "C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11"));
        verifie_base(base, apres, {});
    }
    {
        base_test base;
        base.charge("AB", "02");
        u_cotyva::nombre_sections = 2;
        ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir).enregistree());
        const enregistrements apres = base.lit();
        EXPECT_EQ(signatures(apres), decoupe("AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/03:r5 "
                                             "C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11"));
        verifie_base(base, apres, {4});
    }
}

TEST(sauvegarde_feuille, effacer_la_seule_feuille_ou_celle_du_milieu)
{
    struct Cas { const char *voie, *feuille; const char *attendu; std::set<int> partis; };
    const Cas cas[] = {
        {"C1", "01", "AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/03:r5 D/01:r9 D/01:r10 D/02:r11", {6, 7, 8}},
        {"AB", "02", "AB/01:r0 AB/01:r1 AB/03:r5 C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11", {2, 3, 4}},
        {"D", "02", "AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/03:r5 C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10", {11}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.voie);
        base_test base;
        base.charge(c.voie, c.feuille);
        // Off the map does not matter for a deletion.
        u_cotyva::tableau_sections[0].x_debut = 0;
        ASSERT_TRUE(SAUVEGARDE(modes_feuille::effacer).enregistree());
        const enregistrements apres = base.lit();
        EXPECT_EQ(signatures(apres), decoupe(c.attendu));
        verifie_base(base, apres, c.partis);
    }
}

TEST(sauvegarde_feuille, rangs_courts_retires_et_voisins_joints)
{
    base_test base;
    alloue_tables_feuille();
    // 0-1, 1-1.0005, 1.0005-2, 2-2, 2-2, 2-3: the three short rows go, comments stay with
    // their rows, and the row after a removed one starts where the one before ends.
    const double bornes[][2] = {{0, 1}, {1, 1.0005}, {1.0005, 2}, {2, 2}, {2, 2}, {2, 3}};
    for (int k = 0; k < 6; ++k) {
        u_cotyva::tableau_sections[std::size_t(k)] = section("B", "01", bornes[k][0], bornes[k][1], 0);
        u_cotyva::tableau_commentaires[std::size_t(k)] = nouveau_commentaire("c" + QByteArray::number(k));
    }
    u_cotyva::nombre_sections = 6;
    u_cotyva::feuille_chargee = true;
    ASSERT_TRUE(SAUVEGARDE(modes_feuille::nouvelle).enregistree());

    ASSERT_EQ(u_cotyva::nombre_sections, 3);
    const auto &t = u_cotyva::tableau_sections;
    EXPECT_EQ(u_cotyva::tableau_commentaires[1].commentaire.octets(), "c2");
    EXPECT_EQ(u_cotyva::tableau_commentaires[2].commentaire.octets(), "c5");
    EXPECT_EQ(valeur_de(t[1].pk_debut), valeur_de(t[0].pk_fin));
    EXPECT_EQ(valeur_de(t[1].x_debut), valeur_de(t[0].x_fin));
    EXPECT_NEAR(t[1].longueur_km(), 2.0 - 1.0, 1e-6);
    EXPECT_EQ(valeur_de(t[2].pk_debut), valeur_de(t[1].pk_fin));
    EXPECT_EQ(signatures(base.lit())[6], "B/01:c0");
    EXPECT_EQ(base.lit().sections.size(), 15u);

    // A short first row: the next row takes its start.
    base_test autre;
    alloue_tables_feuille();
    u_cotyva::tableau_sections[0] = section("B", "01", 0, 0.0005, 0);
    u_cotyva::tableau_sections[1] = section("B", "01", 0.0005, 1, 0);
    u_cotyva::nombre_sections = 2;
    ASSERT_TRUE(SAUVEGARDE(modes_feuille::nouvelle).enregistree());
    ASSERT_EQ(u_cotyva::nombre_sections, 1);
    EXPECT_EQ(valeur_de(u_cotyva::tableau_sections[0].pk_debut), 0.0f);
    EXPECT_EQ(valeur_de(u_cotyva::tableau_sections[0].x_debut), x_de(0));
}

TEST(sauvegarde_feuille, age_des_fosses_efface_quand_le_fosse_est_busé_ou_comblé)
{
    base_test base;
    base.charge("AB", "02");
    char *c = u_cotyva::tableau_sections[0].code_etats.caracteres;
    c[12] = '2'; // left drainage
    c[13] = '1'; // right drainage
    std::memcpy(c + 18, "9803", 4);
    ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir).enregistree());
    EXPECT_EQ(QByteArray(base.lit().sections[2].code_etats.caracteres + 18, 4), "  03");
}

TEST(sauvegarde_feuille, hors_ecran_rien_n_est_ecrit)
{
    base_test base;
    base.charge("AB", "02");
    u_cotyva::tableau_sections[1].x_fin = origine_x - 5001;
    boites_scriptees boites;
    boites.attend(boites::genre::erreur, message_hors_ecran);
    EXPECT_EQ(SAUVEGARDE(modes_feuille::ouvrir).issue, issue_sauvegarde::hors_ecran);
    EXPECT_EQ(base.octets("sections.dat"), octets_de(base.initiale.sections));
    EXPECT_EQ(base.octets("commenta.dat"), octets_de(base.initiale.commentaires));
    EXPECT_EQ(QDir(base.annee()).entryList(QDir::Files).size(), 2);

    // 5000 m off is still on the map.
    u_cotyva::tableau_sections[1].x_fin = origine_x - 5000;
    EXPECT_TRUE(SAUVEGARDE(modes_feuille::ouvrir).enregistree());
}

TEST(sauvegarde_feuille, fichier_non_trie_refuse_sans_rien_ecrire)
{
    struct Cas { const char *raison; std::vector<int> ordre; qint64 numero; };
    const Cas cas[] = {
        {"voie plus petite après une plus grande", {0, 1, 2, 3, 4, 5, 9, 10, 11, 6, 7, 8}, 10},
        {"feuille revenue après une autre", {0, 2, 3, 1, 4, 5, 6, 7, 8, 9, 10, 11}, 4},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.raison);
        base_test base;
        enregistrements melange;
        for (const int k : c.ordre) {
            melange.sections.push_back(base.initiale.sections[std::size_t(k)]);
            melange.commentaires.push_back(base.initiale.commentaires[std::size_t(k)]);
        }
        base.ecrit(melange);
        base.charge("C1", "01");
        boites_scriptees boites;
        boites.attend(boites::genre::erreur, message_fichier_non_trie(base.chemin("sections.dat"), c.numero));
        EXPECT_EQ(SAUVEGARDE(modes_feuille::ouvrir).issue, issue_sauvegarde::non_enregistree);
        EXPECT_EQ(base.octets("sections.dat"), octets_de(melange.sections));
        EXPECT_EQ(base.octets("commenta.dat"), octets_de(melange.commentaires));
        EXPECT_EQ(QDir(base.annee()).entryList(QDir::Files).size(), 2);
    }
}

// A new sheet of AB at 3-3.5 km lies inside AB 02 (2-5): merged by its start, it would split
// AB 02 in two and leave a base that no longer opens.
TEST(sauvegarde_feuille, feuille_chevauchant_une_autre_refusee_sans_rien_ecrire)
{
    base_test base;
    alloue_tables_feuille();
    u_cotyva::tableau_sections[0] = section("AB", "04", 3.0, 3.5, 0);
    u_cotyva::tableau_commentaires[0] = nouveau_commentaire("n");
    u_cotyva::nombre_sections = 1;
    u_cotyva::feuille_chargee = true;
    boites_scriptees boites;
    boites.attend(boites::genre::erreur, message_feuilles_chevauchees(QStringLiteral("AB"), QStringLiteral("04")));
    EXPECT_EQ(SAUVEGARDE(modes_feuille::nouvelle).issue, issue_sauvegarde::non_enregistree);
    EXPECT_EQ(base.octets("sections.dat"), octets_de(base.initiale.sections));
    EXPECT_EQ(base.octets("commenta.dat"), octets_de(base.initiale.commentaires));
    EXPECT_EQ(QDir(base.annee()).entryList(QDir::Files).size(), 2);
}

// What a save killed before its renames left behind goes at the next save; a file that only
// looks like it stays.
TEST(sauvegarde_feuille, temporaires_abandonnes_retires_a_la_sauvegarde_suivante)
{
    base_test base;
    ecrit_date(base, QStringLiteral("carvolan-0123456789abcdef.tmp"), "reste", QDateTime::currentDateTime());
    ecrit_date(base, QStringLiteral("carvolan-notes.tmp"), "garde", QDateTime::currentDateTime());
    allonge_ab02(base);
    ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir).enregistree());
    EXPECT_EQ(restes(base), QStringList{QStringLiteral("carvolan-notes.tmp")});
}

TEST(sauvegarde_feuille, fichiers_de_tailles_differentes_refuses)
{
    base_test base;
    enregistrements court = base.initiale;
    court.commentaires.pop_back();
    base.ecrit(court);
    base.charge("AB", "02");
    boites_scriptees boites;
    boites.attend(boites::genre::erreur,
                  message_tailles_differentes(base.chemin("sections.dat"), base.chemin("commenta.dat")));
    EXPECT_EQ(SAUVEGARDE(modes_feuille::ouvrir).issue, issue_sauvegarde::non_enregistree);
    EXPECT_EQ(base.octets("commenta.dat"), octets_de(court.commentaires));
}

// Every step of the save made to fail in turn: the base is either what it was, or, once the
// marker naming the new files is written, finished by the next opening.
TEST(sauvegarde_feuille, panne_a_chaque_etape_base_ancienne_ou_achevee)
{
    int etapes = 0;
    QByteArray nouvelles_sections;
    QByteArray nouveaux_commentaires;
    {
        base_test base;
        allonge_ab02(base);
        operations_fichier::panne_a(0);
        ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir).enregistree());
        etapes = operations_fichier::etapes();
        nouvelles_sections = base.octets("sections.dat");
        nouveaux_commentaires = base.octets("commenta.dat");
    }
    ASSERT_GT(etapes, 10);

    int arrets = 0;
    for (int n = 1; n <= etapes; ++n) {
        SCOPED_TRACE(n);
        base_test base;
        const QDateTime hier = QDateTime::currentDateTime().addDays(-1);
        ecrit_date(base, QStringLiteral("temposec.ba1"), octets_de(base.initiale.sections).chopped(78), hier);
        ecrit_date(base, QStringLiteral("tempocom.ba1"), octets_de(base.initiale.commentaires).chopped(63), hier);
        allonge_ab02(base);
        const QByteArray sections = base.octets("sections.dat");
        const QByteArray commentaires = base.octets("commenta.dat");

        boites_acceptees boites;
        operations_fichier::panne_a(n);
        const resultat_sauvegarde r = SAUVEGARDE(modes_feuille::ouvrir);
        operations_fichier::panne_a(0);
        ASSERT_EQ(boites.vues.size(), 1u);
        EXPECT_EQ(boites.vues[0].type, boites::genre::avertissement);
        EXPECT_TRUE(u_cotyva::feuille_chargee);
        // Only the marker's removal failed: the save is whole and says so.
        if (r.enregistree())
            EXPECT_EQ(boites.vues[0].texte, message_echec_ecriture(base.chemin("sections.remplacement")));
        else
            EXPECT_TRUE(boites.vues[0].texte.startsWith(u"Erreur physique sur disque:"));
        if (r.issue == issue_sauvegarde::arret_programme) {
            ++arrets;
            EXPECT_TRUE(boites.vues[0].texte.contains(u"Par sécurité programme arrêté"));
        } else if (!r.enregistree()) {
            ASSERT_EQ(r.issue, issue_sauvegarde::non_enregistree);
            EXPECT_FALSE(boites.vues[0].texte.contains(u"Par sécurité"));
        }

        // The next opening.
        t_liste_sections s;
        t_liste_feuilles f;
        EXPECT_EQ(lit_sections_feuilles(base.annee(), 0, 0, s, f).etat, resultat_chargement::issue::charge);
        const bool ancienne = r.issue == issue_sauvegarde::non_enregistree;
        EXPECT_EQ(base.octets("sections.dat"), ancienne ? sections : nouvelles_sections);
        EXPECT_EQ(base.octets("commenta.dat"), ancienne ? commentaires : nouveaux_commentaires);
        EXPECT_TRUE(restes(base).isEmpty()) << restes(base).join(u' ').toStdString();
        // A pair cut short while it was taken is not offered.
        for (const copie_securite &c : liste_copies_securite(base.annee()))
            EXPECT_TRUE(base.existe(QStringLiteral("tempocom") + c.extension)) << c.nom.toStdString();
    }
    EXPECT_EQ(arrets, 1);
}

// Runs `travail` in a child process and gives its exit code (-1 when it did not end normally).
int dans_un_processus_fils(const std::function<int()> &travail)
{
    std::fflush(nullptr);
    const pid_t fils = ::fork();
    if (fils == 0)
        ::_exit(travail());
    int etat = 0;
    if (fils < 0 || ::waitpid(fils, &etat, 0) != fils || !WIFEXITED(etat))
        return -1;
    return WEXITSTATUS(etat);
}

TEST(sauvegarde_feuille, disque_plein_garde_les_originaux)
{
    // 500 bytes: the security copy cannot be written; 1000: the copies can, the new
    // sections.dat (13 records, 1014 bytes) cannot.
    for (const rlim_t limite : {rlim_t(500), rlim_t(1000)}) {
        SCOPED_TRACE(limite);
        base_test base;
        allonge_ab02(base);
        const int code = dans_un_processus_fils([limite] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit r{limite, limite};
            ::setrlimit(RLIMIT_FSIZE, &r);
            boites_acceptees boites;
            return int(SAUVEGARDE(modes_feuille::ouvrir).issue);
        });
        EXPECT_EQ(code, int(issue_sauvegarde::non_enregistree));
        EXPECT_EQ(base.octets("sections.dat"), octets_de(base.initiale.sections));
        EXPECT_EQ(base.octets("commenta.dat"), octets_de(base.initiale.commentaires));
        EXPECT_TRUE(restes(base).isEmpty()) << restes(base).join(u' ').toStdString();
    }
}

// A FIFO put in the place of a file of the pair after the opening: the save says it cannot
// read it, at once, and writes nothing.
TEST(sauvegarde_feuille, fifo_a_la_place_d_un_fichier_refusee_sans_attente)
{
    for (const char *nom : {"sections.dat", "commenta.dat"}) {
        SCOPED_TRACE(nom);
        base_test base;
        base.charge("AB", "02");
        const QByteArray autre = nom == QByteArray("sections.dat") ? base.octets("commenta.dat") : base.octets("sections.dat");
        const QString fifo = base.chemin(QString::fromLatin1(nom));
        ASSERT_TRUE(QFile::remove(fifo));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        const int code = dans_un_processus_fils([] {
            ::alarm(20);
            boites_acceptees boites;
            return int(SAUVEGARDE(modes_feuille::ouvrir).issue);
        });
        EXPECT_EQ(code, int(issue_sauvegarde::non_enregistree));
        const QString reste = nom == QByteArray("sections.dat") ? QStringLiteral("commenta.dat") : QStringLiteral("sections.dat");
        EXPECT_EQ(base.octets(reste), autre);
    }
}

TEST(sauvegarde_feuille, dossier_en_lecture_seule_garde_les_originaux)
{
    base_test base;
    allonge_ab02(base);
    // Run as an ordinary user, so that the folder's rights hold even for the superuser.
    const QString racine = QFileInfo(base.annee()).absolutePath();
    ASSERT_TRUE(QFile::setPermissions(racine, QFile::permissions(racine) | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(base.annee(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                        | QFile::ExeOther));
    struct retablit
    {
        QString dossier;
        ~retablit() { QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    } garde{base.annee()};
    const int code = dans_un_processus_fils([] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 100;
        boites_acceptees boites;
        return int(SAUVEGARDE(modes_feuille::ouvrir).issue);
    });
    EXPECT_EQ(code, int(issue_sauvegarde::non_enregistree));
    EXPECT_EQ(base.octets("sections.dat"), octets_de(base.initiale.sections));
    EXPECT_EQ(base.octets("commenta.dat"), octets_de(base.initiale.commentaires));
    EXPECT_EQ(QDir(base.annee()).entryList(QDir::Files).size(), 2);
}

TEST(sauvegarde_feuille, copies_de_securite_dans_la_paire_la_plus_ancienne)
{
    base_test base;
    const QDateTime maintenant = QDateTime::currentDateTime();
    for (int paire = 1; paire <= 5; ++paire)
        for (const char *prefixe : {"temposec", "tempocom"}) {
            // Pair 4 is the oldest.
            ecrit_date(base, QStringLiteral("%1.ba%2").arg(QLatin1String(prefixe)).arg(paire), "ancienne",
                       maintenant.addSecs(paire == 4 ? -7200 : -paire * 60));
        }
    const auto sauve = [&base] {
        base.charge("AB", "02");
        ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir).enregistree());
    };
    const QByteArray avant = base.octets("sections.dat");
    sauve();
    EXPECT_EQ(base.octets("temposec.ba4"), avant);
    EXPECT_EQ(base.octets("tempocom.ba4"), octets_de(base.initiale.commentaires));

    // Then pair 5, now the oldest; a pair with a copy missing comes first.
    sauve();
    EXPECT_EQ(base.octets("temposec.ba5"), avant);
    QFile::remove(base.chemin("tempocom.ba2"));
    sauve();
    EXPECT_EQ(base.octets("temposec.ba2"), avant);
    EXPECT_EQ(base.octets("temposec.ba1"), "ancienne");
}

TEST(sauvegarde_feuille, trace_gps_ecrite_et_fermee_avant_la_fusion)
{
    base_test base;
    base.charge("AB", "02");
    u_cotyva::mode_gps_odometre = true;
    std::vector<enreg_point_gps> points;
    for (int k = 0; k < 3; ++k) {
        enreg_point_gps p{};
        p.x = 1000 + k;
        p.y = 2000 + k;
        p.hdop = 1.5f + float(k);
        p.qualite = '1';
        p.pk_metres = 2000.0f + 1000.0f * float(k);
        points.push_back(p);
    }
    options_sauvegarde avec_points;
    avec_points.points_gps = &points;
    QString montree;
    std::vector<enreg_point_gps> lus;
    reprise_leves_gps = [&montree, &lus](const QString &chemin, const QString &points_lus) {
        montree = chemin;
        // The new points are there to read, their place still holds what it held.
        EXPECT_EQ(lit_trace_gps(points_lus, lus), std::nullopt);
        EXPECT_FALSE(QFileInfo::exists(chemin));
    };
    ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir, avec_points).enregistree());

    const QString chemin = *chemin_trace_gps(base.annee(), "AB", "02");
    EXPECT_EQ(montree, chemin);
    std::vector<enreg_point_gps> trace;
    ASSERT_EQ(lit_trace_gps(chemin, trace), std::nullopt);
    EXPECT_EQ(QByteArrayView(reinterpret_cast<const char *>(lus.data()), qsizetype(lus.size() * sizeof(enreg_point_gps))),
              QByteArrayView(reinterpret_cast<const char *>(trace.data()), qsizetype(trace.size() * sizeof(enreg_point_gps))));
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(valeur_de(trace[0].x), x_de(2));
    EXPECT_EQ(valeur_de(trace[0].hdop), 2.5f); // the rest of point 2
    EXPECT_EQ(valeur_de(trace[0].pk_metres), 2000.0f);
    EXPECT_EQ(valeur_de(trace[1].x), 1001);
    EXPECT_EQ(valeur_de(trace[3].x), x_de(5));
    EXPECT_EQ(valeur_de(trace[3].hdop), 3.5f);
    EXPECT_EQ(valeur_de(trace[3].pk_metres), 5000.0f);
    EXPECT_EQ(points.size(), 3u);

    // A save that does not go through leaves the trace it had replaced, or none.
    const QByteArray avant = base.octets(QStringLiteral("levesGPS/AB_02.gps"));
    ASSERT_FALSE(avant.isEmpty());
    points[1].hdop = 9.0f;
    for (const bool existait : {true, false}) {
        if (!existait)
            QFile::remove(chemin);
        base.charge("AB", "02");
        boites_acceptees boites;
        operations_fichier::panne_a(1);
        EXPECT_EQ(SAUVEGARDE(modes_feuille::ouvrir, avec_points).issue, issue_sauvegarde::non_enregistree);
        operations_fichier::panne_a(0);
        EXPECT_EQ(base.octets(QStringLiteral("levesGPS/AB_02.gps")), existait ? avant : QByteArray());
        EXPECT_EQ(QFileInfo::exists(chemin), existait);
    }

    // Without a GPS mode no trace is written.
    QFile::remove(chemin);
    u_cotyva::mode_gps_odometre = false;
    base.charge("AB", "02");
    ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir, avec_points).enregistree());
    EXPECT_FALSE(QFileInfo::exists(chemin));
}

TEST(sauvegarde_feuille, base_sauvee_relue_par_le_chargeur)
{
    base_test base;
    alloue_tables_feuille();
    u_cotyva::tableau_sections[0] = section("B", "01", 0, 1, 0);
    u_cotyva::tableau_commentaires[0] = nouveau_commentaire("Route du lac");
    u_cotyva::nombre_sections = 1;
    ASSERT_TRUE(SAUVEGARDE(modes_feuille::nouvelle).enregistree());
    // The save rebuilt the program's lists.
    const auto &feuilles = u_cotyva::liste_feuilles.noeuds;
    const auto trouvee = std::find_if(feuilles.begin(), feuilles.end(), [](const maillon_feuille &f) {
        return f.libelle == u"Route du lac (B 01)";
    });
    ASSERT_NE(trouvee, feuilles.end());
    EXPECT_EQ(trouvee->premier_enregistrement, 6);
    EXPECT_EQ(u_cotyva::liste_sections.noeuds.size(), 13u);
    EXPECT_EQ(feuilles.size(), 7u);
}

// Another program holds the base's lock: the save waits, then asks; "Non" leaves the base
// as it was and the sheet loaded, "Oui" waits again and saves once the lock is free.
TEST(sauvegarde_feuille, base_verrouillee_attend_puis_demande)
{
    base_test base;
    allonge_ab02(base);
    verrou_fichier autre(chemin_verrou_base(base.annee()));
    ASSERT_EQ(autre.essaie(), verrou_fichier::essai::pris);
    int pauses = 0;
    const attente_remplacee attente([&](std::chrono::microseconds duree) {
        EXPECT_EQ(duree, pas_attente_verrou);
        // The other program ends its save during the second wait.
        if (++pauses == attentes_avant_question + 5)
            autre.libere();
    });

    boites_scriptees boites;
    boites.attend(boites::genre::question, question_base_occupee(base.annee()), boites::reponse::non);
    EXPECT_EQ(SAUVEGARDE(modes_feuille::ouvrir).issue, issue_sauvegarde::non_enregistree);
    EXPECT_EQ(pauses, attentes_avant_question);
    EXPECT_EQ(base.octets("sections.dat"), octets_de(base.initiale.sections));
    EXPECT_EQ(base.octets("commenta.dat"), octets_de(base.initiale.commentaires));
    EXPECT_EQ(u_cotyva::nombre_sections, 4);

    pauses = 0;
    boites.attend(boites::genre::question, question_base_occupee(base.annee()), boites::reponse::oui);
    ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir).enregistree());
    EXPECT_EQ(pauses, attentes_avant_question + 5);
    EXPECT_EQ(base.lit().sections.size(), base.initiale.sections.size() + 1);
    // The lock file is no file of the base: hidden, empty, and left for the next save.
    EXPECT_EQ(base.octets(fichier_verrou_base.toString()), QByteArray());
    EXPECT_TRUE(restes(base).isEmpty());
}

// Two programs save two sheets of one base over and over at the same time: each save merges
// into the other's last result, so after every save both sheets are there as last saved and
// every comment belongs to its section.
TEST(sauvegarde_feuille, deux_programmes_sauvent_la_meme_base_tour_a_tour)
{
    constexpr int tours = 100;
    base_test base;
    const QString annee = base.annee();
    struct feuille { const char *voie, *feuille; };
    const feuille feuilles[2] = {{"AB", "02"}, {"D", "01"}};
    // Row r of program c at turn i: its width is the turn, its reserve a tag that its comment
    // repeats (commentaire_de), as every record of the base does.
    const auto etiquette = [](int c, int i, int r) { return std::uint16_t(100 + (c * (tours + 1) + i) * 3 + r); };

    // The base as it stands, read under the lock; 0 when it is coherent and holds `feuilles`
    // at the turns `derniers` (-1: any turn).
    const auto verifie = [&](const std::array<int, 2> &derniers) {
        verrou_fichier verrou(chemin_verrou_base(annee));
        while (verrou.essaie() == verrou_fichier::essai::occupe)
            ::usleep(1000);
        const enregistrements e = base.lit();
        if (e.sections.size() != base.initiale.sections.size() || e.commentaires.size() != e.sections.size())
            return 10;
        for (std::size_t k = 0; k < e.sections.size(); ++k)
            if (e.commentaires[k].commentaire.octets() != commentaire_de(e.sections[k].reserve))
                return 11;
        for (int c = 0; c < 2; ++c) {
            int rangs = 0;
            for (const enreg_section &s : e.sections)
                if (s.voie.octets() == feuilles[c].voie && s.feuille.octets() == feuilles[c].feuille) {
                    if (derniers[std::size_t(c)] >= 0 && s.largeur != float(derniers[std::size_t(c)]))
                        return 12;
                    ++rangs;
                }
            if (rangs == 0)
                return 13;
        }
        return 0;
    };

    std::fflush(nullptr);
    pid_t fils[2];
    for (int c = 0; c < 2; ++c) {
        fils[c] = ::fork();
        ASSERT_GE(fils[c], 0);
        if (fils[c] != 0)
            continue;
        int code = 0;
        {
            // Every question about the busy base is answered "Oui": the save waits its turn.
            boites_acceptees boites;
            // Each program's own lists are no part of the check.
            rafraichit_dessin_sections = [] {};
            base.charge(feuilles[c].voie, feuilles[c].feuille);
            for (int i = 1; i <= tours && code == 0; ++i) {
                for (int r = 0; r < u_cotyva::nombre_sections; ++r) {
                    u_cotyva::tableau_sections[std::size_t(r)].largeur = float(i);
                    u_cotyva::tableau_sections[std::size_t(r)].reserve = etiquette(c, i, r);
                    u_cotyva::tableau_commentaires[std::size_t(r)] = nouveau_commentaire(commentaire_de(etiquette(c, i, r)));
                }
                if (!SAUVEGARDE(modes_feuille::ouvrir).enregistree())
                    code = 1;
                else
                    code = verifie(c == 0 ? std::array<int, 2>{i, -1} : std::array<int, 2>{-1, i});
            }
        }
        ::_exit(code);
    }
    for (int c = 0; c < 2; ++c) {
        int etat = 0;
        ASSERT_EQ(::waitpid(fils[c], &etat, 0), fils[c]);
        ASSERT_TRUE(WIFEXITED(etat));
        EXPECT_EQ(WEXITSTATUS(etat), 0) << feuilles[c].voie;
    }
    EXPECT_EQ(verifie({tours, tours}), 0);
}

// Sheet 02 of road AB open in the GPS-only mode, to be saved with a trace of three points.
struct sauvegarde_gps_essai
{
    base_test base;
    std::vector<enreg_point_gps> points =
        std::vector<enreg_point_gps>(3, enreg_point_gps{x_de(3), origine_y - 3003, 1.0f, '2', 3000.0f});
    options_sauvegarde avec_points;

    sauvegarde_gps_essai()
    {
        base.charge("AB", "02");
        u_cotyva::mode_gps_seul = true;
        avec_points.points_gps = &points;
    }
};

TEST(sauvegarde_feuille, rangs_ajoutes_par_la_reprise_gps_sont_enregistres)
{
    sauvegarde_gps_essai essai;
    base_test &base = essai.base;
    const options_sauvegarde &avec_points = essai.avec_points;
    // The re-survey cuts the sheet's last row in two, as its roundabout does.
    reprise_leves_gps = [](const QString &, const QString &) {
        using namespace u_cotyva;
        enreg_section &dernier = tableau_sections[2];
        tableau_sections[3] = dernier;
        tableau_commentaires[3] = tableau_commentaires[2];
        dernier.pk_fin = tableau_sections[3].pk_debut = 4.5f;
        dernier.x_fin = tableau_sections[3].x_debut = x_de(4.5);
        nombre_sections = 4;
    };
    ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir, avec_points).enregistree());
    const enregistrements apres = base.lit();
    ASSERT_EQ(apres.sections.size(), base.initiale.sections.size() + 1);
    EXPECT_EQ(apres.commentaires.size(), apres.sections.size());
    EXPECT_EQ(valeur_de(apres.sections[4].pk_fin), 4.5f);
    EXPECT_EQ(valeur_de(apres.sections[5].pk_debut), 4.5f);
    EXPECT_EQ(valeur_de(apres.sections[5].pk_fin), 5.0f);
    EXPECT_EQ(apres.sections[5].feuille.octets(), "02");
    EXPECT_EQ(apres.sections[6].feuille.octets(), "03");
}

TEST(sauvegarde_feuille, reprise_gps_hors_de_la_carte_refusee)
{
    sauvegarde_gps_essai essai;
    base_test &base = essai.base;
    const options_sauvegarde &avec_points = essai.avec_points;
    // A point of the re-surveyed trace dragged far outside the map.
    reprise_leves_gps = [](const QString &, const QString &) {
        u_cotyva::tableau_sections[0].x_fin = u_cotyva::tableau_sections[1].x_debut = origine_x - 50000;
    };
    const QByteArray avant = base.octets("sections.dat");
    boites_scriptees boites;
    boites.attend(boites::genre::erreur, message_hors_ecran);
    EXPECT_EQ(SAUVEGARDE(modes_feuille::ouvrir, avec_points).issue, issue_sauvegarde::hors_ecran);
    EXPECT_EQ(base.octets("sections.dat"), avant);
    EXPECT_FALSE(base.existe(QStringLiteral("levesGPS/AB_02.gps")));
}
