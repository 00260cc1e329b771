// The replacement marker as the next opening reads it: a marker may come with a base from
// elsewhere (a shared or received base, a removable disk), so the names it holds are
// accepted only inside the folder it sits in.

#include "platform/operations_fichier.h"

#include "platform/fichier_entier.h"

#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using operations_fichier::etat_remplacement;

const QString nom_marqueur = operations_fichier::nom_marqueur_remplacement.toString();
const QByteArray contenu_neuf = "nouveau contenu";
const QString provisoire = QStringLiteral("carvolan-0123456789abcdef.tmp");

// A line "=" naming a new file of contenu_neuf by its temporary and its destination.
QString ligne_nouveau(const QString &temporaire, const QString &destination)
{
    return QStringLiteral("=\t%1\t%2\t%3\t%4\n")
        .arg(contenu_neuf.size())
        .arg(operations_fichier::somme_controle(contenu_neuf), 0, 16)
        .arg(temporaire, destination);
}

// The same for an empty new file: its checksum and size hold for any empty file.
QString ligne_vide(const QString &temporaire, const QString &destination)
{
    return QStringLiteral("=\t0\t0\t%1\t%2\n").arg(temporaire, destination);
}

QByteArray marqueur(const QString &lignes)
{
    return (QStringLiteral("carvolan remplacement 1\n") + lignes + QStringLiteral("fin\n")).toUtf8();
}

QByteArray systeme(const QString &chemin)
{
    return QFile::encodeName(chemin);
}

// Writes `octets` as `nom` in the folder open as `dossier`.
void ecrit_a(int dossier, const char *nom, const QByteArray &octets)
{
    const int fd = ::openat(dossier, nom, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << nom;
    ASSERT_EQ(::write(fd, octets.constData(), size_t(octets.size())), octets.size());
    ::close(fd);
}

QByteArray lit_a(int dossier, const char *nom)
{
    const int fd = ::openat(dossier, nom, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<absent>";
    char tampon[256];
    const ssize_t n = ::read(fd, tampon, sizeof tampon);
    ::close(fd);
    return QByteArray(tampon, n < 0 ? 0 : qsizetype(n));
}

} // namespace

TEST(operations_fichier, marqueur_qui_sort_de_son_dossier_mis_de_cote)
{
    // base/2020 holds the marker; dehors/ lies beside the base, out of the marker's reach.
    const dossier_temporaire d;
    const QString annee = d.chemin(QStringLiteral("base/2020"));
    const QString victime = d.chemin(QStringLiteral("dehors/victime.dat"));
    const QString provisoire_dehors = d.chemin(QStringLiteral("dehors/") + provisoire);
    ASSERT_TRUE(QDir().mkpath(annee + QStringLiteral("/levesGPS")));
    ASSERT_TRUE(QFile::link(d.chemin(QStringLiteral("dehors")), annee + QStringLiteral("/lien")));
    ASSERT_TRUE(QFile::link(victime, annee + QStringLiteral("/lien_fichier")));
    ASSERT_TRUE(QFile::link(annee + QStringLiteral("/commenta.dat"), annee + QStringLiteral("/lien_dedans")));
    ASSERT_EQ(::symlink("boucle", systeme(annee + QStringLiteral("/boucle")).constData()), 0);
    const QString long_nom(300, u'a');

    struct cas
    {
        const char *nom;
        QString lignes;
        etat_remplacement attendu = etat_remplacement::ecarte;
        // The marker's bytes, when they cannot be written as text ("@" stands for a byte that is
        // no UTF-8).
        bool octet_invalide = false;
        QByteArray octets() const
        {
            return octet_invalide ? marqueur(lignes).replace('@', "\xff") : marqueur(lignes);
        }
    };
    const cas table[] = {
        {"destination ../", ligne_nouveau(provisoire, QStringLiteral("../../dehors/victime.dat"))},
        {"destination absolue", ligne_nouveau(provisoire, victime)},
        {"destination vide", ligne_nouveau(provisoire, QString())},
        {"destination . ", ligne_nouveau(provisoire, QStringLiteral("."))},
        {"destination ..", ligne_nouveau(provisoire, QStringLiteral(".."))},
        {"destination qui finit par un séparateur", ligne_nouveau(provisoire, QStringLiteral("levesGPS/"))},
        {"destination par un sous-dossier et ..",
         ligne_nouveau(provisoire, QStringLiteral("levesGPS/../../../dehors/victime.dat"))},
        {"destination sous un lien qui sort", ligne_nouveau(provisoire, QStringLiteral("lien/victime.dat"))},
        {"destination lien vers un fichier dehors", ligne_nouveau(provisoire, QStringLiteral("lien_fichier"))},
        {"destination séparateurs doublés", ligne_nouveau(provisoire, QStringLiteral("//") + victime)},
        {"temporaire ../", ligne_nouveau(QStringLiteral("../../dehors/") + provisoire, QStringLiteral("sections.dat"))},
        {"temporaire absolu", ligne_nouveau(provisoire_dehors, QStringLiteral("sections.dat"))},
        {"temporaire sous un lien", ligne_nouveau(QStringLiteral("lien/") + provisoire, QStringLiteral("sections.dat"))},
        {"temporaire vide", ligne_nouveau(QString(), QStringLiteral("sections.dat"))},
        {"temporaire qui n'en est pas un", ligne_nouveau(QStringLiteral("commenta.dat"), QStringLiteral("sections.dat"))},
        {"retrait ../", QStringLiteral("-\t../../dehors/victime.dat\n")},
        {"retrait absolu", QStringLiteral("-\t") + victime + u'\n'},
        {"retrait vide", QStringLiteral("-\t\n")},
        {"retrait sous un lien", QStringLiteral("-\tlien/victime.dat\n")},
        {"retrait du dossier lui-même", QStringLiteral("-\t.\n")},
        // A NUL cuts the name where the system reads it: what was checked is not what is used.
        {"destination coupée par un NUL",
         ligne_nouveau(provisoire, QStringLiteral("../../dehors/victime.dat") + QChar(0) + QStringLiteral("/x"))},
        {"retrait coupé par un NUL", QStringLiteral("-\t../../dehors/victime.dat") + QChar(0) + QStringLiteral("/x\n")},
        {"destination avec un caractère de contrôle", ligne_nouveau(provisoire, QStringLiteral("sections\x1b.dat"))},
        {"retrait avec un caractère de contrôle", QStringLiteral("-\tcommenta.dat\x7f\n")},
        // Names the system cannot resolve are refused, not left to the rename to fail.
        {"destination lien qui boucle", ligne_nouveau(provisoire, QStringLiteral("boucle"))},
        {"destination sous un lien qui boucle", ligne_nouveau(provisoire, QStringLiteral("boucle/x"))},
        {"destination au nom trop long", ligne_nouveau(provisoire, QStringLiteral("levesGPS/") + long_nom)},
        {"destination sous un nom trop long", ligne_nouveau(provisoire, long_nom + QStringLiteral("/x"))},
        // A link is never followed, even one that stays inside.
        {"destination lien vers un fichier du dossier", ligne_nouveau(provisoire, QStringLiteral("lien_dedans"))},
        // The lock of the folder and the marker itself are no files a replacement changes.
        {"destination verrou", ligne_nouveau(provisoire, QStringLiteral(".carvolan.verrou"))},
        {"retrait du verrou", QStringLiteral("-\t.carvolan.verrou\n")},
        {"retrait du verrou par un détour", QStringLiteral("-\tlevesGPS/../.CARVOLAN.VERROU\n")},
        {"destination marqueur", ligne_nouveau(provisoire, nom_marqueur)},
        {"retrait du marqueur", QStringLiteral("-\t") + nom_marqueur + u'\n'},
        // A bad line after good ones: nothing of the good ones is done either.
        {"bon nouveau puis retrait dehors",
         ligne_nouveau(provisoire, QStringLiteral("sections.dat")) + QStringLiteral("-\t../../dehors/victime.dat\n")},
        // A name that is not UTF-8 would be read as another one, U+FFFD in its place.
        {"destination qui n'est pas de l'UTF-8", ligne_nouveau(provisoire, QStringLiteral("sections@.dat")),
         etat_remplacement::ecarte, true},
        {"retrait qui n'est pas de l'UTF-8", QStringLiteral("-\tcommenta@.dat\n"), etat_remplacement::ecarte, true},
        // One file named twice: the second rename would find it gone, half-way.
        {"temporaire nommé deux fois",
         ligne_nouveau(provisoire, QStringLiteral("sections.dat")) + ligne_nouveau(provisoire, QStringLiteral("commenta.dat"))},
        {"destination nommée deux fois",
         ligne_vide(provisoire, QStringLiteral("sections.dat"))
             + ligne_vide(QStringLiteral("carvolan-00000000000000ab.tmp"), QStringLiteral("sections.dat"))},
        {"fichier remplacé et retiré",
         ligne_nouveau(provisoire, QStringLiteral("sections.dat")) + QStringLiteral("-\tsections.dat\n")},
        // The marker set aside stays for whoever looks into the base.
        {"retrait du marqueur mis de côté", QStringLiteral("-\tsections.remplacement.ecarte\n")},
        {"destination marqueur mis de côté", ligne_nouveau(provisoire, QStringLiteral("SECTIONS.REMPLACEMENT.ECARTE"))},
        // A separator inside a name breaks the line's fields: a marker that is not ours.
        {"tabulation dans un nom", QStringLiteral("-\tsections.dat\t../../dehors/victime.dat\n"),
         etat_remplacement::a_reparer},
    };
    for (const cas &c : table) {
        SCOPED_TRACE(c.nom);
        d.ecrit(QStringLiteral("dehors/victime.dat"), "à garder");
        d.ecrit(QStringLiteral("dehors/") + provisoire, contenu_neuf);
        d.ecrit(QStringLiteral("base/2020/sections.dat"), "anciennes sections");
        d.ecrit(QStringLiteral("base/2020/commenta.dat"), contenu_neuf);
        d.ecrit(QStringLiteral("base/2020/") + provisoire, contenu_neuf);
        d.ecrit(QStringLiteral("base/2020/.carvolan.verrou"), {});
        QFile::remove(annee + u'/' + operations_fichier::nom_marqueur_ecarte.toString());
        d.ecrit(QStringLiteral("base/2020/") + nom_marqueur, c.octets());
        const auto avant = etat_disque(d.chemin());

        EXPECT_EQ(operations_fichier::acheve_remplacement(annee), c.attendu);

        auto apres = etat_disque(d.chemin());
        if (c.attendu == etat_remplacement::ecarte) {
            // Only the marker moved, under a name no opening acts on.
            const QString ecarte = annee + u'/' + operations_fichier::nom_marqueur_ecarte.toString();
            EXPECT_EQ(apres.take(ecarte), c.octets());
            apres.insert(annee + u'/' + nom_marqueur, c.octets());
        }
        EXPECT_EQ(apres, avant);
        EXPECT_TRUE(d.existe(QStringLiteral("base/2020/.carvolan.verrou")));
        QFile::remove(annee + u'/' + nom_marqueur);
    }
}

// A FIFO, where a marker or a file it names should be, would hold the opening for ever in
// its open() (with the base's lock held, so a second program would wait too): the base is
// damaged, the marker set aside and nothing moved. Each case runs in a child process that an
// alarm ends should it wait.
TEST(operations_fichier, fichier_special_mis_de_cote_sans_attente)
{
    struct cas
    {
        const char *nom;
        const char *fifo;
        QString lignes;
    };
    const cas table[] = {
        {"marqueur", "sections.remplacement", QString()},
        {"destination", "fifo.dat", ligne_vide(provisoire, QStringLiteral("fifo.dat"))},
        {"temporaire", "carvolan-00000000000000ab.tmp",
         ligne_vide(QStringLiteral("carvolan-00000000000000ab.tmp"), QStringLiteral("sections.dat"))},
        {"retrait", "fifo.dat", QStringLiteral("-\tfifo.dat\n")},
    };
    for (const cas &c : table) {
        SCOPED_TRACE(c.nom);
        const dossier_temporaire d;
        d.ecrit(QStringLiteral("sections.dat"), "anciennes sections");
        d.ecrit(provisoire, {});
        ASSERT_EQ(::mkfifo(systeme(d.chemin(QString::fromLatin1(c.fifo))).constData(), 0644), 0);
        if (!c.lignes.isEmpty())
            d.ecrit(nom_marqueur, marqueur(c.lignes));
        const auto avant = etat_disque(d.chemin());

        const std::optional<QString> etat = reponse_du_fils(
            [&] {
                ::alarm(20);
                return QString::number(int(operations_fichier::acheve_remplacement(d.chemin())));
            },
            {});
        if (!etat) {
            ADD_FAILURE() << "the child waited or died";
            continue;
        }
        EXPECT_EQ(*etat, QString::number(int(etat_remplacement::ecarte)));
        auto apres = etat_disque(d.chemin());
        const QString ecarte = d.chemin(operations_fichier::nom_marqueur_ecarte.toString());
        EXPECT_TRUE(apres.contains(ecarte));
        apres.insert(d.chemin(nom_marqueur), apres.take(ecarte));
        EXPECT_EQ(apres, avant);
    }
}

// A folder the marker names is swapped, again and again, with a link leading out of the
// base while the marker is acted on: whatever the timing, nothing out of the base changes.
TEST(operations_fichier, dossier_echange_contre_un_lien_pendant_l_achevement)
{
    const dossier_temporaire d;
    const QString annee = d.chemin(QStringLiteral("base/2020"));
    ASSERT_TRUE(QDir().mkpath(annee + QStringLiteral("/levesGPS")));
    ASSERT_TRUE(QDir().mkpath(d.chemin(QStringLiteral("dehors"))));
    ASSERT_TRUE(QFile::link(d.chemin(QStringLiteral("dehors")), annee + QStringLiteral("/bascule")));
    // The real folder and the outside one, whatever names they have at a given moment.
    const int reel = ::open(systeme(annee + QStringLiteral("/levesGPS")).constData(), O_RDONLY | O_DIRECTORY);
    const int dehors = ::open(systeme(d.chemin(QStringLiteral("dehors"))).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(reel, 0);
    ASSERT_GE(dehors, 0);
    const QByteArray nom_provisoire = provisoire.toLatin1();
    const QByteArray a_garder = "à garder";
    const char *temoins[] = {"victime.dat", "autre.dat", nom_provisoire.constData()};
    for (const char *t : temoins)
        ecrit_a(dehors, t, a_garder);
    const QByteArray lignes =
        marqueur(ligne_nouveau(QStringLiteral("levesGPS/") + provisoire, QStringLiteral("levesGPS/victime.dat"))
                 + QStringLiteral("-\tlevesGPS/autre.dat\n"));

    int atteints = 0;
    {
        const QByteArray a = systeme(annee + QStringLiteral("/levesGPS"));
        const QByteArray b = systeme(annee + QStringLiteral("/bascule"));
        const boucle_dans_un_fils echange(
            [&] { ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE); });
        for (int tour = 0; tour < 1500; ++tour) {
            ::unlinkat(reel, "victime.dat", 0);
            ecrit_a(reel, nom_provisoire.constData(), contenu_neuf);
            ecrit_a(reel, "autre.dat", "à retirer");
            d.ecrit(QStringLiteral("base/2020/") + nom_marqueur, lignes);
            (void)operations_fichier::acheve_remplacement(annee);
            for (const char *t : temoins)
                if (lit_a(dehors, t) != a_garder) {
                    ++atteints;
                    ecrit_a(dehors, t, a_garder);
                }
        }
    }
    ::close(reel);
    ::close(dehors);
    EXPECT_EQ(atteints, 0);
}

// Another program clears the folder's leftovers without pause while this one saves, by a
// temporary file and by files replaced together under a marker: it never takes one of them.
TEST(operations_fichier, nettoyage_d_un_autre_programme_ne_prend_aucun_provisoire_vivant)
{
    const dossier_temporaire d;
    const QString dossier = d.chemin();
    const QString destination = d.chemin(QStringLiteral("fichier.dat"));
    int echecs = 0;
    {
        const boucle_dans_un_fils nettoyage([&] { operations_fichier::efface_provisoires_abandonnes(dossier); });
        for (int k = 0; k < 300; ++k) {
            const QByteArray octets = QByteArray::number(k);
            operations_fichier::fichier_provisoire f;
            if (!f.cree(dossier) || !f.ecrit(octets) || !f.remplace(destination)
                || operations_fichier::remplace_ensemble(dossier, {{destination, octets + "+"}}).issue
                       != operations_fichier::issue_remplacement::fait
                || d.lit(QStringLiteral("fichier.dat")) != octets + "+")
                ++echecs;
        }
    }
    EXPECT_EQ(echecs, 0);
}

// A marker where no save writes one (a folder of the year's) keeps no leftover from being
// cleared; the temporary files a pending marker names are kept.
TEST(operations_fichier, marqueur_egare_n_empeche_pas_le_nettoyage)
{
    const dossier_temporaire d;
    const QString nomme = QStringLiteral("carvolan-1111111111111111.tmp");
    d.ecrit(QStringLiteral("2020/mapinfo/") + provisoire, "reste");
    d.ecrit(QStringLiteral("2020/mapinfo/") + nomme, contenu_neuf);
    d.ecrit(QStringLiteral("2020/mapinfo/") + nom_marqueur, marqueur(QStringLiteral("-\tautre.dat\n")));
    d.ecrit(QStringLiteral("2020/") + nom_marqueur,
            marqueur(ligne_nouveau(QStringLiteral("mapinfo/") + nomme, QStringLiteral("mapinfo/donnees_vc.mif"))));

    operations_fichier::efface_provisoires_abandonnes(d.chemin(QStringLiteral("2020/mapinfo")));
    EXPECT_FALSE(d.existe(QStringLiteral("2020/mapinfo/") + provisoire));
    EXPECT_TRUE(d.existe(QStringLiteral("2020/mapinfo/") + nomme));
}

TEST(operations_fichier, marqueur_de_sous_dossier_acheve)
{
    // The names a save writes: files of the folder and of its subfolders.
    const dossier_temporaire d;
    const QString annee = d.chemin(QStringLiteral("2020"));
    d.ecrit(QStringLiteral("2020/levesGPS/AB_01.gps"), "ancienne trace");
    d.ecrit(QStringLiteral("2020/levesGPS/") + provisoire, contenu_neuf);
    d.ecrit(QStringLiteral("2020/levesGPS/C_01.gps"), "à retirer");
    d.ecrit(QStringLiteral("2020/") + nom_marqueur,
            marqueur(ligne_nouveau(QStringLiteral("levesGPS/") + provisoire, QStringLiteral("levesGPS/AB_01.gps"))
                     + QStringLiteral("-\tlevesGPS/C_01.gps\n")));

    EXPECT_EQ(operations_fichier::acheve_remplacement(annee), etat_remplacement::acheve);
    EXPECT_EQ(d.lit(QStringLiteral("2020/levesGPS/AB_01.gps")), contenu_neuf);
    EXPECT_FALSE(d.existe(QStringLiteral("2020/levesGPS/C_01.gps")));
    EXPECT_FALSE(d.existe(QStringLiteral("2020/levesGPS/") + provisoire));
    EXPECT_FALSE(d.existe(QStringLiteral("2020/") + nom_marqueur));
}

// A marker far larger than any a save writes (a sparse file of 2 GiB) is damaged: the opening
// sets it aside and a temporary's creation beside it goes on, without reading it whole, under a
// memory limit at which reading it would abort.
TEST(operations_fichier, marqueur_enorme_mis_de_cote_sans_le_lire)
{
    if (!limite_memoire_possible)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves.";
    const dossier_temporaire d;
    d.ecrit(QStringLiteral("sections.dat"), "anciennes sections");
    {
        QFile f(d.ecrit(nom_marqueur, marqueur(ligne_nouveau(provisoire, QStringLiteral("sections.dat")))));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.resize(qint64(2) << 30));
    }
    conditions_fils peu_de_memoire;
    peu_de_memoire.memoire_en_plus = qint64(256) << 20;
    const std::optional<QString> r = reponse_du_fils(
        [&] {
            operations_fichier::fichier_provisoire f;
            const bool cree = f.cree(d.chemin());
            return QStringLiteral("%1 %2").arg(reponse(cree)).arg(int(operations_fichier::acheve_remplacement(d.chemin())));
        },
        peu_de_memoire);
    EXPECT_EQ(r, QStringLiteral("%1 %2").arg(reponse_reussie).arg(int(etat_remplacement::ecarte)));
    EXPECT_EQ(d.lit(QStringLiteral("sections.dat")), "anciennes sections");
    EXPECT_TRUE(d.existe(operations_fichier::nom_marqueur_ecarte.toString()));
}

// A base registered by a relative path: the save killed once its marker is written, the next
// opening, from another working folder, finishes the replacement the marker describes.
TEST(operations_fichier, base_au_chemin_relatif_achevee_apres_une_coupure)
{
    const dossier_temporaire d;
    d.ecrit(QStringLiteral("base/2020/sections.dat"), "anciennes sections");
    d.ecrit(QStringLiteral("base/2020/levesGPS/AB_01.gps"), "ancienne trace");
    const std::optional<QString> r = reponse_du_fils(
        [&] {
            if (!QDir::setCurrent(d.chemin()))
                return reponse_echec;
            const QString annee = QStringLiteral("base/2020");
            operations_fichier::fichier_provisoire sections, trace;
            for (auto &[f, dossier] : {std::pair{&sections, annee}, std::pair{&trace, annee + QStringLiteral("/levesGPS")}})
                if (!f->cree(dossier) || !f->ecrit(contenu_neuf) || !f->vide())
                    return reponse_echec;
            operations_fichier::remplacement_groupe groupe(annee);
            groupe.ajoute(sections, annee + QStringLiteral("/sections.dat"));
            groupe.ajoute(trace, annee + QStringLiteral("/levesGPS/AB_01.gps"));
            if (!groupe.ecrit_marqueur())
                return reponse_echec;
            ::raise(SIGKILL);
            return reponse_reussie;
        },
        {});
    ASSERT_EQ(r, std::nullopt) << "the save was to be killed once its marker was written";
    EXPECT_EQ(operations_fichier::acheve_remplacement(d.chemin(QStringLiteral("base/2020"))), etat_remplacement::acheve);
    EXPECT_EQ(d.lit(QStringLiteral("base/2020/sections.dat")), contenu_neuf);
    EXPECT_EQ(d.lit(QStringLiteral("base/2020/levesGPS/AB_01.gps")), contenu_neuf);
}

// A temporary created inside a folder under construction, which the same process holds
// locked, never waits on that lock. Run in a child that an alarm ends should it wait.
TEST(operations_fichier, provisoire_dans_un_dossier_en_construction_sans_attente)
{
    const dossier_temporaire d;
    const std::optional<QString> r = reponse_du_fils(
        [&] {
            ::alarm(20);
            dossier_en_construction chantier;
            operations_fichier::fichier_provisoire page;
            return reponse(chantier.cree(d.chemin(QStringLiteral("save_1"))) && page.cree(chantier.chemin())
                           && page.ecrit(contenu_neuf) && page.vide()
                           && page.remplace(QDir(chantier.chemin()).filePath(QStringLiteral("page.html")))
                           && chantier.installe());
        },
        {});
    EXPECT_EQ(r, reponse_reussie);
    EXPECT_EQ(d.lit(QStringLiteral("save_1/page.html")), contenu_neuf);
}
