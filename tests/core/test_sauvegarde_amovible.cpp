// Carrying a base on a removable disk: a save then a restore gives back every file byte for
// byte and registers the base; the disk holds zlib streams that another zlib reads; and a
// refusal, a damaged stream or a target that cannot be written leaves both sides whole.

#include "support/attente_remplacee.h"
#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include "core/chargement_base.h"
#include "core/d_stockage_donnees.h"
#include "core/ouverture_base.h"
#include "core/registre_applications.h"
#include "core/releve_sauvegarde.h"
#include "core/sauvegarde_amovible.h"
#include "core/verrou_base.h"
#include "platform/operations_fichier.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using boites::genre;
using boites::reponse;

namespace {

const QString annee = QStringLiteral("2024");

// A base of every item but h_etiqu3.dat, each file its own bytes.
struct poste
{
    dossier_temporaire d;
    QString base = d.chemin("pc/bases/ABC") + u'/';
    QString cle = d.chemin("cle") + u'/';
    QString ini = d.chemin("pc2/carvolan.ini");

    poste()
    {
        QDir().mkpath(cle);
        for (const QString &rel : elements_sauvegardes(annee)) {
            if (rel.endsWith("h_etiqu3.dat"))
                continue;
            QByteArray octets = rel == "configur.ini"
                                    ? QByteArray("[Base ABC]\r\ntitre=Commune ABC\r\n")
                                    : (rel.toUtf8() + '\0').repeated(rel.size() * 50);
            // The pair holds as many sections (78 bytes) as comments (63 bytes).
            if (rel.endsWith("sections.dat") || rel.endsWith("commenta.dat"))
                octets.truncate((rel.endsWith("sections.dat") ? 78 : 63) * 7);
            d.ecrit("pc/bases/ABC/" + rel, octets);
        }
        d.ecrit("pc2/carvolan.ini", "[INITIALISATION]\r\n");
    }
    QString sur_cle() const { return dossier_sur_volume(cle, base); }
    void sauve()
    {
        boites_scriptees b;
        b.attend(genre::information, "Sauvegarde OK");
        EXPECT_TRUE(sauvegarde_amovible(base, sur_cle(), annee));
    }
};

QByteArray lit(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void date_de(const QString &chemin, const QDateTime &quand)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
}

// Everything but the hidden temporary files of the writes.
// The files of a folder, hidden ones included, but for the year's lock file, which every
// writer of the section pair leaves behind and which is no file of the base.
QStringList fichiers(const QString &dossier)
{
    QStringList noms = QDir(dossier).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    noms.removeAll(fichier_verrou_base.toString());
    return noms;
}

} // namespace

TEST(sauvegarde_amovible, noms_sur_le_disque_et_flux_lisibles_par_un_autre_zlib)
{
    poste p;
    p.sauve();
    EXPECT_EQ(fichiers(p.sur_cle()),
              QStringList({"configur.ini", "departem.bmz", "logo.bmz", "logo_m_oeuvre.bmz"}));
    EXPECT_EQ(fichiers(p.sur_cle() + annee),
              QStringList({"cart_ign.qnz", "commenta.daz", "fichvoie.daz", "fron_ign.qnz",
                           "h_commun.daz", "h_etiqu2.daz", "h_etiqu4.daz", "h_etique.daz",
                           "h_lieux.daz", "h_symbol.daz", "h_voies.daz", "hydr_ign.qnz",
                           "libr_ign.qnz", "sections.daz"}));
    EXPECT_EQ(lit(p.sur_cle() + "configur.ini"), lit(p.base + "configur.ini"));

    QProcess python;
    python.start("python3", {"-c", "import sys,zlib;sys.stdout.buffer.write("
                                   "zlib.decompress(open(sys.argv[1],'rb').read()))",
                             p.sur_cle() + annee + "/sections.daz"});
    ASSERT_TRUE(python.waitForFinished());
    EXPECT_EQ(python.exitCode(), 0);
    EXPECT_EQ(python.readAllStandardOutput(), lit(p.base + annee + "/sections.dat"));
}

// Every stream on the disk of a whole base gives its file back to another zlib reader and to
// the program's own, and the streams together are no larger than zlib's default level makes
// them.
TEST(sauvegarde_amovible, flux_d_une_base_lus_par_tout_zlib_et_pas_plus_gros_que_zlib)
{
    parametres_fabrique parametres = petite_base();
    parametres.sections = 20000;
    parametres.segments = 200000;
    parametres.annee = annee;
    const base_fabriquee base(parametres);
    dossier_temporaire cle;
    const QString source = base.chemin() + u'/';
    const QString destination = cle.chemin() + u'/';
    {
        boites_scriptees b;
        b.attend(genre::information, "Sauvegarde OK");
        ASSERT_TRUE(sauvegarde_amovible(source, destination, annee));
    }
    QStringList rels = elements_sauvegardes(annee);
    rels.removeAll("configur.ini");
    int lus = 0;
    for (const QString &rel : rels)
        if (QFile::exists(source + rel)) {
            ++lus;
            EXPECT_EQ(decomprime_zlib(lit(destination + nom_sur_amovible(rel))), lit(source + rel))
                << rel.toStdString();
        }
    EXPECT_GE(lus, 10);
    QProcess python;
    python.start("python3", QStringList{"-c", "import os,sys,zlib\n"
                                              "nous=zlib6=0\n"
                                              "for rel in sys.argv[3:]:\n"
                                              "    if not os.path.exists(sys.argv[1]+rel): continue\n"
                                              "    d=open(sys.argv[1]+rel,'rb').read()\n"
                                              "    z=open(sys.argv[2]+rel[:-1]+'z','rb').read()\n"
                                              "    if zlib.decompress(z)!=d: print(rel)\n"
                                              "    nous+=len(z); zlib6+=len(zlib.compress(d,6))\n"
                                              "if nous>zlib6: print(nous,'>',zlib6)\n",
                                        source, destination}
                                + rels);
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(python.readAllStandardOutput(), QByteArray());
}

// The streams of inputs at the edges (nothing, one byte, bytes that do not compress, a long
// run), whole or in pieces of several sizes (each piece's end on every bit of a byte), read
// back the same by Python's zlib; the check of a stream tells it from any other.
TEST(sauvegarde_amovible, flux_des_cas_limites_et_leur_verification)
{
    QByteArray hasard(1 << 20, Qt::Uninitialized);
    QRandomGenerator graine(44);
    for (char &c : hasard)
        c = char(graine.bounded(256));
    QByteArray melange;
    for (int k = 0; melange.size() < (3 << 20); ++k)
        melange += k % 3 == 0 ? hasard.sliced(k * 977 % 900000, 1000 + k % 5000)
                              : QByteArray("section ").repeated(k % 40) + QByteArray::number(k);
    const QByteArray entrees[] = {QByteArray(), QByteArray("a"), hasard, QByteArray(5 << 20, 'r'),
                                  QByteArray("ABCD").repeated(300000) + hasard.left(70000), melange};
    dossier_temporaire d;
    QStringList chemins;
    for (std::size_t k = 0; k < std::size(entrees); ++k) {
        for (const qsizetype morceau : {std::numeric_limits<qsizetype>::max(), qsizetype(1) << 20,
                                        qsizetype(100003), qsizetype(4099)}) {
            SCOPED_TRACE(testing::Message() << k << ' ' << morceau);
            const std::optional<QByteArray> flux = comprime_zlib(entrees[k], morceau);
            ASSERT_TRUE(flux);
            EXPECT_EQ(decomprime_zlib(*flux), entrees[k]);
            chemins << d.ecrit(QStringLiteral("%1-%2").arg(k).arg(morceau), *flux);
        }
        d.ecrit(QString::number(k) + ".dat", entrees[k]);
    }
    QProcess python;
    python.start("python3", QStringList{"-c", "import sys,zlib\n"
                                              "for c in sys.argv[1:]:\n"
                                              "    if zlib.decompress(open(c,'rb').read())!=open(c.rsplit('-',1)[0]+'.dat','rb').read(): print(c)\n"}
                                + chemins);
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(python.readAllStandardOutput(), QByteArray());

    // The check of each piece before the stream is used: the very bytes, all of them and
    // nothing more, and a piece that ends the stream only where it must. Pieces are
    // compressed on their own: the second half's piece in the stream of the whole is the one
    // it makes alone.
    const QByteArray texte = QByteArray("sections et commentaires ").repeated(2000);
    const auto brut = [](const QByteArray &flux) { return flux.sliced(2, flux.size() - 6); };
    const QByteArray seul = brut(comprime_zlib(texte).value());
    const QByteArray deux = brut(comprime_zlib(texte, texte.size() / 2).value());
    const QByteArray second = brut(comprime_zlib(texte.sliced(texte.size() / 2)).value());
    const QByteArray premier = deux.chopped(second.size());
    QByteArray abime = seul;
    abime[abime.size() / 2] = char(~abime[abime.size() / 2]);
    const struct { const char *nom; QByteArray deflate; QByteArray octets; bool dernier, attendu; } cas[] = {
        {"seul", seul, texte, true, true},
        {"premier de deux", premier, texte.first(texte.size() / 2), false, true},
        {"seul pris pour un premier", seul, texte, false, false},
        {"premier pris pour le dernier", premier, texte.first(texte.size() / 2), true, false},
        {"octet de moins attendu", seul, texte.chopped(1), true, false},
        {"octet de plus attendu", seul, texte + 'x', true, false},
        {"autre texte", seul, QByteArray(texte).replace(20000, 1, "S"), true, false},
        {"tronqué", seul.chopped(1), texte, true, false},
        {"suivi d'un octet", seul + 'x', texte, true, false},
        {"premier suivi d'un octet", premier + '\0', texte.first(texte.size() / 2), false, false},
        {"abîmé", abime, texte, true, false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(morceau_rend(c.deflate, c.octets, c.dernier), c.attendu) << c.nom;
}

TEST(sauvegarde_amovible, aller_retour_inscrit_la_base_puis_garde_les_copies_btx)
{
    poste p;
    p.sauve();
    const QStringList trouves = cherche_bases_amovible(p.cle);
    ASSERT_EQ(trouves, QStringList(p.sur_cle() + "configur.ini"));

    const QString bases = p.d.chemin("pc2/mes bases");
    const QString restauree = bases + "/ABC/";
    {
        boites_scriptees b;
        b.attend(genre::question, "Récupération données: Commune ABC pour: 2024", reponse::oui);
        b.attend(genre::information, "Récupération OK");
        EXPECT_EQ(recuperation_amovible(trouves[0], p.ini, [&] { return std::optional(bases); }),
                  restauree);
    }
    for (const QString &rel : elements_sauvegardes(annee))
        EXPECT_EQ(lit(restauree + rel), lit(p.base + rel)) << rel.toStdString();
    EXPECT_EQ(dossier_application(p.ini, u"Base ABC"), restauree);

    // Again, now registered: the hard disk's files are older and each is kept as .BTX.
    const QDateTime hier = QDateTime::currentDateTime().addDays(-1);
    for (const QString &rel : elements_sauvegardes(annee))
        if (QFile::exists(restauree + rel))
            date_de(restauree + rel, hier);
    p.d.ecrit("pc2/mes bases/ABC/2024/sections.dat", "modifiée");
    date_de(restauree + "2024/sections.dat", hier);
    {
        boites_scriptees b;
        b.attend(genre::question, "Récupération données: Commune ABC pour: 2024", reponse::oui);
        b.attend(genre::information, "Récupération OK");
        EXPECT_EQ(recuperation_amovible(trouves[0], p.ini, [] { return std::nullopt; }), restauree);
    }
    EXPECT_EQ(lit(restauree + "2024/sections.BTX"), "modifiée");
    EXPECT_EQ(lit(restauree + "2024/sections.dat"), lit(p.base + "2024/sections.dat"));
    EXPECT_EQ(lit(restauree + "logo.BTX"), lit(p.base + "logo.bmp"));
    EXPECT_FALSE(QFile::exists(restauree + "2024/h_etiqu3.BTX"));
    EXPECT_EQ(applications_inscrites(p.ini).size(), 1u);
}

TEST(sauvegarde_amovible, non_a_un_fichier_plus_recent_ne_change_rien)
{
    poste p;
    p.sauve();
    // The hard disk: an older commenta.dat, a newer sections.dat, both of another pair.
    const QString dur = p.d.chemin("dur") + u'/';
    p.d.ecrit("dur/2024/commenta.dat", "ancien commenta");
    p.d.ecrit("dur/2024/sections.dat", "ancien sections");
    date_de(dur + "2024/commenta.dat", QDateTime::currentDateTime().addDays(-1));
    date_de(dur + "2024/sections.dat", QDateTime::currentDateTime().addDays(1));

    boites_scriptees b;
    b.attend(genre::question, "", reponse::non);
    b.attend(genre::erreur, "Erreur récupération données\nCopie sécurité(*.btx) sur disque dur");
    // The question's text carries dates: only its start is checked below.
    class sans_texte : public boites::repondeur
    {
    public:
        sans_texte(boites_scriptees &s, QString debut) : s_(s), debut_(std::move(debut)) {}
        boites::reponse repond(const boites::boite &x) override
        {
            boites::boite y = x;
            if (y.type == genre::question) {
                EXPECT_TRUE(y.texte.startsWith(debut_)) << y.texte.toStdString();
                y.texte.clear();
            }
            return s_.repond(y);
        }
        boites_scriptees &s_;
        QString debut_;
    } filtre(b, "Remplacer le fichier existant et plus récent ? " + dur
                    + "2024/sections.dat\n\nDisque dur:");
    boites::repondeur *avant = boites::installe_repondeur(&filtre);
    EXPECT_FALSE(copie_recuperation(p.sur_cle(), dur, annee));
    boites::installe_repondeur(avant);

    EXPECT_EQ(lit(dur + "2024/commenta.dat"), "ancien commenta");
    EXPECT_EQ(lit(dur + "2024/sections.dat"), "ancien sections");
    EXPECT_EQ(fichiers(dur + "2024"), QStringList({"commenta.dat", "sections.dat"}));
    EXPECT_TRUE(fichiers(dur).isEmpty());
}

TEST(sauvegarde_amovible, flux_abime_ou_trop_grand_laisse_la_destination_intacte)
{
    const QByteArray bon = comprime_zlib(QByteArray(100000, 'x')).value();
    const struct { const char *nom; QByteArray flux; std::int64_t plafond; } cas[] = {
        {"tronqué", bon.left(bon.size() - 6), plafond_decompression},
        {"octet changé", QByteArray(bon).replace(8, 1, "\xff"), plafond_decompression},
        {"suivi d'autres octets", bon + "reste", plafond_decompression},
        {"pas du zlib", "pas du zlib", plafond_decompression},
        {"au-delà du plafond", bon, 99999},
    };
    EXPECT_EQ(decomprime_zlib(bon, 100000), QByteArray(100000, 'x'));
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_FALSE(decomprime_zlib(c.flux, c.plafond));

        dossier_temporaire d;
        const QString cle = d.chemin("cle") + u'/';
        const QString dur = d.chemin("dur") + u'/';
        d.ecrit("cle/2024/commenta.daz", comprime_zlib("nouveau commenta").value());
        d.ecrit("cle/2024/sections.daz", c.flux);
        d.ecrit("dur/2024/commenta.dat", "ancien commenta");
        d.ecrit("dur/2024/sections.dat", "ancien sections");
        date_de(dur + "2024/commenta.dat", QDateTime::currentDateTime().addDays(-1));
        date_de(dur + "2024/sections.dat", QDateTime::currentDateTime().addDays(-1));
        boites_scriptees b;
        b.attend(genre::erreur, "Fichier " + cle + "2024/sections.daz"
                                    + " endommagé sur disque amovible, récupération impossible");
        EXPECT_FALSE(copie_recuperation(cle, dur, annee, c.plafond));
        EXPECT_EQ(lit(dur + "2024/commenta.dat"), "ancien commenta");
        EXPECT_EQ(lit(dur + "2024/sections.dat"), "ancien sections");
        EXPECT_EQ(fichiers(dur + "2024"), QStringList({"commenta.dat", "sections.dat"}));
    }
}

TEST(sauvegarde_amovible, moitie_de_paire_sur_le_disque_refusee)
{
    dossier_temporaire d;
    const QString cle = d.chemin("cle") + u'/';
    const QString dur = d.chemin("dur") + u'/';
    d.ecrit("cle/2024/sections.daz", comprime_zlib("nouveau sections").value());
    d.ecrit("dur/2024/commenta.dat", "ancien commenta");
    d.ecrit("dur/2024/sections.dat", "ancien sections");
    date_de(dur + "2024/commenta.dat", QDateTime::currentDateTime().addDays(-1));
    date_de(dur + "2024/sections.dat", QDateTime::currentDateTime().addDays(-1));
    boites_scriptees b;
    b.attend(genre::erreur, "Fichier " + cle + "2024/commenta.daz"
                                + " introuvable sur disque amovible, récupération impossible");
    EXPECT_FALSE(copie_recuperation(cle, dur, annee));
    EXPECT_EQ(lit(dur + "2024/sections.dat"), "ancien sections");
    EXPECT_EQ(fichiers(dur + "2024"), QStringList({"commenta.dat", "sections.dat"}));
}

// A key whose sections.daz and commenta.daz disagree (a pair mixed by an older program) is
// refused before anything on the hard disk changes.
TEST(sauvegarde_amovible, paire_discordante_sur_le_disque_refusee)
{
    poste p;
    p.sauve();
    const QString commentaires = p.sur_cle() + "2024/commenta.daz";
    QFile f(commentaires);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(f.write(comprime_zlib(QByteArray(63 * 6, 'c')).value()) > 0); // a comment short
    f.close();
    const QMap<QString, QByteArray> avant = etat_disque(p.base);
    boites_scriptees b;
    b.attend(genre::erreur, message_paire_amovible_differente(p.sur_cle() + "2024/sections.daz", commentaires));
    EXPECT_FALSE(copie_recuperation(p.sur_cle(), p.base, annee));
    EXPECT_EQ(etat_disque(p.base), avant);
}

// A restore waits for another program's save into the base to end, and on "Non" changes
// nothing.
TEST(sauvegarde_amovible, recuperation_attend_la_sauvegarde_d_un_autre_programme)
{
    poste p;
    p.sauve();
    verrou_fichier autre(chemin_verrou_base(p.base + "2024"));
    ASSERT_EQ(autre.essaie(), verrou_fichier::essai::pris);
    const attente_remplacee attente([](std::chrono::microseconds) {});
    const QMap<QString, QByteArray> avant = etat_disque(p.base);
    boites_scriptees b;
    b.attend(genre::question, question_base_occupee(p.base + "2024"), reponse::non);
    b.attend(genre::erreur, message_base_occupee(p.base + "2024"));
    EXPECT_FALSE(copie_recuperation(p.sur_cle(), p.base, annee));
    EXPECT_EQ(etat_disque(p.base), avant);
}

// A FIFO where the backup reads (a base's file, the key's replacement marker) is no file: the
// backup goes on or fails at once, never waiting for a writer that never comes. Each run is a
// child process that an alarm ends should it wait; it answers its result and the kinds of the
// boxes it showed.
TEST(sauvegarde_amovible, fifo_dans_la_base_ou_sur_la_cle_sans_attente)
{
    struct cas
    {
        const char *nom;
        bool sur_la_cle;
        const char *fifo;
        const char *attendu;
    };
    const cas table[] = {
        {"marqueur sur la clé", true, "sections.remplacement", "réussie avertissement information"},
        {"fichier de la base", false, "h_etiqu3.dat", "manquée erreur"},
    };
    for (const cas &c : table) {
        SCOPED_TRACE(c.nom);
        poste p;
        if (c.sur_la_cle)
            p.sauve();
        const QString dossier = (c.sur_la_cle ? p.sur_cle() : p.base) + annee + u'/';
        ASSERT_EQ(::mkfifo(QFile::encodeName(dossier + QString::fromLatin1(c.fifo)).constData(), 0644), 0);
        const std::optional<QString> reponse = reponse_du_fils(
            [&] {
                ::alarm(20);
                boites_acceptees boites;
                QString texte = sauvegarde_amovible(p.base, p.sur_cle(), annee) ? "réussie" : "manquée";
                for (const boites::boite &b : boites.vues)
                    texte += b.type == genre::avertissement ? " avertissement"
                             : b.type == genre::information ? " information"
                             : b.type == genre::erreur      ? " erreur"
                                                            : " autre";
                return texte;
            },
            {});
        EXPECT_EQ(reponse.value_or("<attente ou arrêt>"), QString::fromUtf8(c.attendu));
    }
}

// Whatever the level at which the key fills up, any pair it keeps is whole: the one saved
// before, or the new one. Once the old backup gave way for want of room the key may hold no
// pair at all, and then says that it holds no whole backup.
TEST(sauvegarde_amovible, cle_presque_pleine_garde_une_paire_entiere)
{
    // New sections that hardly compress: on the key, sections.daz is much larger than
    // commenta.daz, which comes first.
    QByteArray sections(78 * 40, '\0');
    QRandomGenerator hasard(7);
    for (char &c : sections)
        c = char(hasard.bounded(256));
    const QByteArray commentaires(63 * 40, 'n');
    const auto paire_de = [](const QString &annee_cle) {
        std::array<QByteArray, 2> paire;
        for (int k = 0; k < 2; ++k)
            paire[std::size_t(k)] = decomprime_zlib(lit(annee_cle + (k == 0 ? "sections.daz" : "commenta.daz")))
                                        .value_or("<endommagé>");
        return paire;
    };
    int nouvelles = 0;
    for (qint64 limite = 0; limite <= 3300; limite += 120) {
        SCOPED_TRACE(limite);
        poste p;
        p.sauve();
        const auto ancienne = paire_de(p.sur_cle() + "2024/");
        p.d.ecrit("pc/bases/ABC/2024/sections.dat", sections);
        p.d.ecrit("pc/bases/ABC/2024/commenta.dat", commentaires);
        const std::optional<QString> r = reponse_du_fils(
            [&] {
                boites_acceptees b;
                return reponse(sauvegarde_amovible(p.base, p.sur_cle(), annee));
            },
            {limite, false});
        ASSERT_TRUE(r);
        const auto sur_cle = paire_de(p.sur_cle() + "2024/");
        if (sur_cle == std::array<QByteArray, 2>{sections, commentaires})
            ++nouvelles;
        else if (sur_cle == std::array<QByteArray, 2>{"<endommagé>", "<endommagé>"})
            EXPECT_TRUE(QFile::exists(p.sur_cle() + fichier_sauvegarde_en_cours.toString()));
        else
            EXPECT_EQ(sur_cle, ancienne);
    }
    EXPECT_GT(nouvelles, 0);
}

namespace {

// Bytes that do not compress: an item's stream on the key is about as large as the item.
QByteArray aleatoires(qsizetype taille, quint32 graine)
{
    QByteArray octets(taille, Qt::Uninitialized);
    QRandomGenerator hasard(graine);
    for (char &c : octets)
        c = char(hasard.bounded(256));
    return octets;
}

// The items of the base in `dossier`, by their name in the base: each one's size and the start
// of its digest, enough to tell them apart and short enough to read in a failure.
using contenu = std::map<std::string, std::string>;
contenu contenu_base(const QString &dossier)
{
    contenu c;
    for (const QString &rel : elements_sauvegardes(annee)) {
        const QByteArray octets = lit(dossier + rel);
        c[rel.toStdString()] = QByteArray::number(octets.size()).toStdString() + ' '
                               + QCryptographicHash::hash(octets, QCryptographicHash::Md5).toHex().left(8).toStdString();
    }
    return c;
}

// Today's base: every item but configur.ini changed, each larger than the one before, so that
// a key that takes files up to a given size fills up at a given item.
void base_du_jour(const poste &p)
{
    const QStringList rels = elements_sauvegardes(annee);
    for (qsizetype k = 1; k < rels.size(); ++k) {
        const QString &rel = rels[k];
        if (rel.endsWith("h_etiqu3.dat"))
            continue;
        const qsizetype taille = rel.endsWith("sections.dat") ? 78 * 20
                                 : rel.endsWith("commenta.dat") ? 63 * 20
                                                                : 1500 * k;
        p.d.ecrit("pc/bases/ABC/" + rel, aleatoires(taille, quint32(k)));
    }
}

// What a restore of the key gives on the other computer: the restored items, or none and the
// error that refused it, the other computer then left as it was.
struct recuperation
{
    std::optional<contenu> restauree;
    QString refus;
};
recuperation recupere(const poste &p)
{
    const QString pc2 = p.d.chemin("pc2");
    const QMap<QString, QByteArray> avant = etat_disque(pc2);
    boites_acceptees b;
    const std::optional<QString> restauree = recuperation_amovible(
        p.sur_cle() + "configur.ini", p.ini, [&] { return std::optional(pc2 + "/bases"); });
    if (restauree) {
        EXPECT_EQ(b.vues.back().texte, "Récupération OK");
        return {contenu_base(*restauree), {}};
    }
    EXPECT_EQ(etat_disque(pc2), avant);
    if (b.vues.empty() || b.vues.back().type != genre::erreur) {
        ADD_FAILURE() << "refused without an error";
        return {};
    }
    return {std::nullopt, b.vues.back().texte};
}

} // namespace

// A key that fills up at any item of the save, empty or holding yesterday's backup: what the
// failed save leaves is refused by the restore, which changes nothing, or restores whole,
// yesterday's or today's, never a mix of both.
TEST(sauvegarde_amovible, cle_pleine_jamais_recuperee_comme_entiere)
{
    for (const bool hier : {false, true}) {
        for (const qint64 limite : {qint64(0), qint64(40), qint64(3000), qint64(9000), qint64(16000),
                                    qint64(26000), qint64(1) << 30}) {
            SCOPED_TRACE(testing::Message() << (hier ? "sur la sauvegarde d'hier, " : "sur une clé vide, ")
                                            << limite);
            poste p;
            if (hier)
                p.sauve();
            const contenu ancienne = contenu_base(p.base);
            base_du_jour(p);
            const contenu nouvelle = contenu_base(p.base);
            const std::optional<QString> r = reponse_du_fils(
                [&] {
                    boites_acceptees b;
                    return reponse(sauvegarde_amovible(p.base, p.sur_cle(), annee));
                },
                {limite, false});
            ASSERT_EQ(r, reponse(limite == qint64(1) << 30));

            const recuperation apres = recupere(p);
            if (r == reponse_reussie) {
                EXPECT_EQ(apres.restauree, nouvelle);
                continue;
            }
            if (apres.restauree) {
                EXPECT_TRUE(hier);
                EXPECT_EQ(*apres.restauree, ancienne);
            } else if (QFile::exists(p.sur_cle() + "configur.ini")) {
                EXPECT_EQ(apres.refus, message_sauvegarde_inachevee(p.sur_cle()));
            }
            // A key that takes no byte keeps yesterday's backup.
            if (hier && limite == 0) {
                EXPECT_EQ(apres.restauree, ancienne);
            }
            // The next save that ends makes the key whole again.
            p.sauve();
            EXPECT_EQ(recupere(p).restauree, nouvelle);
        }
    }
}

namespace {

// The save run in a child under `conditions`: its answer and the text of the last box shown.
std::optional<QString> sauvegarde_dans_un_fils(poste &p, const conditions_fils &conditions)
{
    return reponse_du_fils(
        [&] {
            boites_acceptees b;
            const bool fait = sauvegarde_amovible(p.base, p.sur_cle(), annee);
            return reponse(fait) + u' ' + b.vues.back().texte;
        },
        conditions);
}

} // namespace

// Short of memory, the save says it failed and the key keeps the backup it held.
TEST(sauvegarde_amovible, sauvegarde_sans_memoire_dite_en_echec)
{
    if (!limite_memoire_possible)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves.";
    poste p;
    p.sauve();
    const contenu ancienne = contenu_base(p.base);
    const qsizetype taille = qsizetype(96) << 20;
    p.d.ecrit("pc/bases/ABC/2024/cart_ign.qnv", aleatoires(taille, 3));
    conditions_fils peu_de_memoire;
    peu_de_memoire.memoire_en_plus = taille + (qint64(32) << 20);
    const std::optional<QString> r = sauvegarde_dans_un_fils(p, peu_de_memoire);
    ASSERT_EQ(r, reponse_echec + " Erreur sauvegarde\ndisque amovible impropre pour récupération données");
    EXPECT_EQ(recupere(p).restauree, ancienne);
}

// A file the restore would refuse (it expands beyond the restore's limit) is refused by the
// save, which names it and leaves the key as it was. The file is sparse: the refusal must
// come before it is read.
TEST(sauvegarde_amovible, fichier_trop_grand_pour_la_recuperation_refuse_a_la_sauvegarde)
{
    poste p;
    p.sauve();
    const QMap<QString, QByteArray> cle = etat_disque(p.cle);
    const QString grand = p.base + "2024/cart_ign.qnv";
    {
        QFile f(grand);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.resize(plafond_decompression + 1));
    }
    conditions_fils peu_de_memoire;
    peu_de_memoire.memoire_en_plus = qint64(256) << 20;
    const std::optional<QString> r = sauvegarde_dans_un_fils(p, peu_de_memoire);
    EXPECT_EQ(r, reponse_echec + u' ' + message_fichier_trop_grand(grand));
    EXPECT_EQ(etat_disque(p.cle), cle);
}

TEST(sauvegarde_amovible, cible_impossible_a_ecrire_dite_en_echec)
{
    poste p;
    // The year's place on the key is taken by a file: no folder can be made.
    p.d.ecrit("cle/" + QDir(p.cle).relativeFilePath(p.sur_cle()) + "/2024", "occupé");
    {
        boites_scriptees b;
        b.attend(genre::erreur, "Création repertoires impossible sur disque amovible");
        EXPECT_FALSE(sauvegarde_amovible(p.base, p.sur_cle(), annee));
    }
    // A file that cannot be replaced (a folder stands in its place) fails the save.
    QFile::remove(p.sur_cle() + "2024");
    QDir().mkpath(p.sur_cle() + "2024/sections.daz");
    boites_scriptees b;
    b.attend(genre::erreur, "Erreur sauvegarde\ndisque amovible impropre pour récupération données");
    EXPECT_FALSE(sauvegarde_amovible(p.base, p.sur_cle(), annee));
}

TEST(sauvegarde_amovible, titre_du_disque_refuse_comme_a_l_inscription)
{
    dossier_temporaire d;
    const QString configur = d.ecrit("cle/B/configur.ini", "[Base, virgule]\r\ntitre=X\r\n");
    d.ecrit("cle/B/2024/sections.daz", comprime_zlib("s").value());
    const QString ini = d.ecrit("carvolan.ini", "[INITIALISATION]\r\n");
    boites_scriptees b;
    b.attend(genre::erreur, *refus_titre(u"Base, virgule"));
    EXPECT_FALSE(recuperation_amovible(configur, ini, [&] { return std::optional(d.chemin("b")); }));
    EXPECT_TRUE(applications_inscrites(ini).empty());
    EXPECT_FALSE(d.existe("b"));
}

namespace {

class volumes_fictifs : public fournisseur_volumes
{
public:
    std::vector<volume_amovible> amovibles_, tous_;
    std::vector<volume_amovible> amovibles() const override { return amovibles_; }
    std::vector<volume_amovible> tous() const override { return tous_; }
};

} // namespace

TEST(sauvegarde_amovible, dialogues_du_lecteur_et_de_la_base)
{
    volumes_fictifs v;
    v.tous_ = {{"/media/cle/", "CLE_USB"}, {"/mnt/donnees/", ""}};
    dialogue_stockage_donnees lecteur(v, "Disque destination des données");
    EXPECT_EQ(lecteur.windowTitle(), "Disque destination des données");
    EXPECT_EQ(lecteur.ComboBox_drive->count(), 0);
    EXPECT_FALSE(lecteur.bouton_ok->isEnabled());
    EXPECT_EQ(lecteur.BitBtn_cle_invisible->toolTip(), "Je ne vois pas ma clé");
    lecteur.BitBtn_cle_invisible->click();
    ASSERT_EQ(lecteur.ComboBox_drive->count(), 2);
    EXPECT_EQ(lecteur.ComboBox_drive->itemText(0), "/media/cle/ CLE_USB");
    EXPECT_EQ(lecteur.ComboBox_drive->itemText(1), "/mnt/donnees/");
    EXPECT_TRUE(lecteur.bouton_ok->isEnabled());
    EXPECT_EQ(lecteur.volume_choisi(), "/media/cle/");

    dialogue_listing_configur liste({"/media/cle/BASES/ABC/configur.ini",
                                     "/media/cle/BASES/DEF/configur.ini"});
    EXPECT_EQ(liste.windowTitle(), "Liste des applications sur disque amovible");
    EXPECT_FALSE(liste.bouton_ok->isEnabled());
    QListWidgetItem *deuxieme = liste.ListBox_configur->item(1);
    liste.ListBox_configur->setCurrentItem(deuxieme);
    emit liste.ListBox_configur->itemClicked(deuxieme);
    EXPECT_TRUE(liste.bouton_ok->isEnabled());
    EXPECT_EQ(liste.configur_choisi(), "/media/cle/BASES/DEF/configur.ini");
}

// The drive lists: removable disks and RAM disks first; "Je ne vois pas ma clé" adds the
// writable disks that may be a key the system does not call removable.
TEST(sauvegarde_amovible, volumes_offerts_selon_leur_montage)
{
    struct cas
    {
        const char *nom;
        enreg_montage montage;
        bool amovible;
        bool elargi;
    };
    const auto montage = [](const char *racine, const char *peripherique, const char *type,
                             const char *libelle = "", bool amovible_sys = false, bool lecture_seule = false,
                             bool lisible = true) {
        return enreg_montage{QString::fromUtf8(racine), peripherique, type, QString::fromUtf8(libelle),
                             lisible, lecture_seule, amovible_sys};
    };
    const cas table[] = {
        {"clé USB signalée amovible", montage("/media/u/CLE", "/dev/sdb1", "vfat", "CLE", true), true, true},
        {"clé USB ailleurs que sous /media", montage("/mnt/cle", "/dev/sdc1", "vfat", "", true), true, true},
        {"disque RAM sous /media", montage("/media/test", "tmpfs", "tmpfs"), true, true},
        {"ramfs sous /run/media", montage("/run/media/u/RAM", "ramfs", "ramfs"), true, true},
        {"disque en boucle étiqueté sous /run/media",
         montage("/run/media/user/LABEL", "/dev/loop0", "ext2", "LABEL"), true, true},
        {"disque USB non signalé, monté sous /media", montage("/media/u/DISQUE", "/dev/sdd1", "ext4"), true,
         true},
        {"CD-ROM en lecture seule", montage("/media/cdrom", "/dev/sr0", "iso9660", "CD", true, true), true,
         true},
        {"disque système", montage("/", "/dev/vda", "ext4"), false, false},
        {"disque fixe inscriptible", montage("/mnt/donnees", "/dev/sde1", "ext4"), false, true},
        {"disque fixe en lecture seule", montage("/mnt/archives", "/dev/sde2", "ext4", "", false, true), false,
         false},
        {"tmpfs /tmp", montage("/tmp", "tmpfs", "tmpfs"), false, false},
        {"tmpfs /dev/shm", montage("/dev/shm", "tmpfs", "tmpfs"), false, false},
        {"tmpfs dont le nom commence comme /media", montage("/mediatheque", "tmpfs", "tmpfs"), false, false},
        {"image en boucle d'un paquet", montage("/snap/core/1", "/dev/loop3", "squashfs", "", false, true), false,
         false},
        {"système de conteneur", montage("/var/lib/docker/overlay2/x/merged", "overlay", "overlay"), false,
         false},
        {"clé illisible", montage("/media/u/MORTE", "/dev/sdf1", "vfat", "", true, false, false), false, false},
    };
    for (const cas &c : table) {
        const std::vector<enreg_montage> un{c.montage};
        for (const bool tous : {false, true}) {
            const std::vector<volume_amovible> offerts = volumes_offerts(un, tous);
            EXPECT_EQ(offerts.size(), (tous ? c.elargi : c.amovible) ? 1u : 0u) << c.nom << (tous ? " (?)" : "");
            if (offerts.size() == 1) {
                EXPECT_EQ(offerts[0].racine, c.montage.racine + u'/') << c.nom;
                EXPECT_EQ(offerts[0].libelle, c.montage.libelle) << c.nom;
            }
        }
    }
}

TEST(sauvegarde_amovible, base_fabriquee_recuperee_sur_un_autre_poste_s_ouvre_a_l_identique)
{
    base_fabriquee base;
    dossier_temporaire ailleurs;
    const QString cle = ailleurs.chemin("cle") + u'/';
    const QString source = base.chemin() + u'/';
    {
        boites_scriptees b;
        b.attend(genre::information, "Sauvegarde OK");
        ASSERT_TRUE(sauvegarde_amovible(source, dossier_sur_volume(cle, source),
                                        base.parametres().annee));
    }
    const QString ini = ailleurs.ecrit("poste/carvolan.ini", "[INITIALISATION]\r\n");
    const QStringList trouves = cherche_bases_amovible(cle);
    ASSERT_EQ(trouves.size(), 1);
    {
        boites_scriptees b;
        b.attend(genre::question, "Récupération données: Démonstration pour: 2026", reponse::oui);
        b.attend(genre::information, "Récupération OK");
        ASSERT_TRUE(recuperation_amovible(trouves[0], ini, [&] {
            return std::optional(ailleurs.chemin("poste/bases"));
        }));
    }
    const std::optional<choix_base> choix = lit_choix_base(ini, base.parametres().titre);
    ASSERT_TRUE(choix);
    EXPECT_EQ(choix->annees, QStringList("2026"));
    t_liste_sections sections;
    t_liste_feuilles feuilles;
    const resultat_chargement r =
        lit_sections_feuilles(choix->dossier + "2026/", base.bilan().limite_x,
                              base.bilan().limite_y, sections, feuilles);
    ASSERT_EQ(r.etat, resultat_chargement::issue::charge) << r.message.toStdString();
    EXPECT_EQ(qint64(sections.noeuds.size()), base.bilan().sections);
    EXPECT_EQ(qint64(feuilles.noeuds.size()), base.bilan().feuilles);
}

// Another program replacing the year's pair again and again under the year's lock, as a sheet
// save does, by renames (each pair as many sections as comments, a letter of its own; made
// beforehand, so that the pair changes often): every backup holds one of its pairs, never the
// sections of one beside the comments of another.
TEST(sauvegarde_amovible, paire_d_un_seul_etat_contre_un_programme_qui_la_remplace)
{
    poste p;
    const QString dossier_annee = p.base + annee + u'/';
    for (int k = 0; k < 10; ++k) {
        p.d.ecrit(QStringLiteral("paires/sections%1").arg(k), QByteArray(78 * (5 + k), char('a' + k)));
        p.d.ecrit(QStringLiteral("paires/commenta%1").arg(k), QByteArray(63 * (5 + k), char('a' + k)));
    }
    int k = 0;
    const boucle_dans_un_fils autre_programme([&] {
        verrou_fichier verrou(chemin_verrou_base(dossier_annee));
        while (verrou.essaie() != verrou_fichier::essai::pris)
            ::usleep(20);
        k = (k + 1) % 10;
        for (const char *nom : {"sections", "commenta"}) {
            const QByteArray nouveau = QFile::encodeName(dossier_annee + ".nouveau");
            (void)::link(QFile::encodeName(p.d.chemin(QStringLiteral("paires/%1%2").arg(nom).arg(k))).constData(),
                         nouveau.constData());
            (void)::rename(nouveau.constData(), QFile::encodeName(dossier_annee + nom + ".dat").constData());
        }
        verrou.libere();
        ::usleep(50);
    });
    const attente_remplacee attente([](std::chrono::microseconds) { ::usleep(100); });
    int melangees = 0;
    for (int n = 0; n < 60; ++n) {
        boites_acceptees b;
        ASSERT_TRUE(sauvegarde_amovible(p.base, p.sur_cle(), annee)) << b.vues.back().texte.toStdString();
        const QByteArray sections = decomprime_zlib(lit(p.sur_cle() + "2024/sections.daz")).value_or("?");
        const QByteArray commentaires = decomprime_zlib(lit(p.sur_cle() + "2024/commenta.daz")).value_or("!");
        if (sections.size() / 78 != commentaires.size() / 63 || sections.front() != commentaires.front())
            ++melangees;
    }
    EXPECT_EQ(melangees, 0);
}

// No box waits for the user while the save or the restore holds a lock another program may
// want: the year's lock of either base, the key's. At each box every one of them can be taken.
TEST(sauvegarde_amovible, aucune_boite_n_attend_sous_un_verrou)
{
    poste p;
    const QString dur = p.d.chemin("dur") + u'/';
    class verrous_libres : public boites_acceptees
    {
    public:
        QStringList chemins;
        QStringList tenus;
        boites::reponse repond(const boites::boite &b) override
        {
            for (const QString &chemin : chemins) {
                verrou_fichier v(chemin);
                if (v.essaie() == verrou_fichier::essai::occupe)
                    tenus << b.texte.left(40) + u' ' + chemin;
            }
            return boites_acceptees::repond(b);
        }
    } boites;
    boites.chemins = {chemin_verrou_base(p.base + annee), chemin_verrou_base(dur + annee),
                      chemin_verrou_sauvegarde(p.sur_cle())};
    ASSERT_TRUE(sauvegarde_amovible(p.base, p.sur_cle(), annee));
    // A hard disk whose sections.dat is newer than the key's: the restore asks.
    p.d.ecrit("dur/2024/sections.dat", "plus récent");
    date_de(dur + "2024/sections.dat", QDateTime::currentDateTime().addDays(1));
    EXPECT_TRUE(copie_recuperation(p.sur_cle(), dur, annee));
    EXPECT_EQ(boites.vues.size(), 2u);
    EXPECT_EQ(boites.tenus, QStringList());
}

// A second save to a key that another save is writing is refused at once, the key as it was.
TEST(sauvegarde_amovible, deuxieme_sauvegarde_vers_la_meme_cle_refusee)
{
    poste p;
    p.sauve();
    verrou_fichier premiere(chemin_verrou_sauvegarde(p.sur_cle()));
    ASSERT_EQ(premiere.essaie(), verrou_fichier::essai::pris);
    const QMap<QString, QByteArray> cle = etat_disque(p.cle);
    p.d.ecrit("pc/bases/ABC/logo.bmp", "nouveau logo");
    boites_scriptees b;
    b.attend(genre::erreur, message_sauvegarde_deja_en_cours(p.sur_cle()));
    EXPECT_FALSE(sauvegarde_amovible(p.base, p.sur_cle(), annee));
    EXPECT_EQ(etat_disque(p.cle), cle);
}

// A restore from a key that a save is writing to is refused at once, the hard disk as it was.
TEST(sauvegarde_amovible, recuperation_refusee_pendant_une_sauvegarde_vers_la_cle)
{
    poste p;
    p.sauve();
    const QString dur = p.d.chemin("dur") + u'/';
    p.d.ecrit("dur/2024/h_voies.dat", "ancien");
    date_de(dur + "2024/h_voies.dat", QDateTime::currentDateTime().addDays(-1));
    const QMap<QString, QByteArray> avant = etat_disque(dur);
    verrou_fichier sauvegarde(chemin_verrou_sauvegarde(p.sur_cle()));
    ASSERT_EQ(sauvegarde.essaie(), verrou_fichier::essai::pris);
    boites_scriptees b;
    b.attend(genre::erreur, message_recuperation_pendant_sauvegarde(p.sur_cle()));
    EXPECT_FALSE(copie_recuperation(p.sur_cle(), dur, annee));
    EXPECT_EQ(etat_disque(dur), avant);
}

// An item the base dropped since the last save (a dressing layer, the logo) leaves the key
// with the new save: the restore does not bring it back.
TEST(sauvegarde_amovible, element_retire_de_la_base_retire_de_la_cle)
{
    poste p;
    p.sauve();
    ASSERT_TRUE(QFile::remove(p.base + "logo.bmp"));
    ASSERT_TRUE(QFile::remove(p.base + "2024/h_lieux.dat"));
    const contenu sans = contenu_base(p.base);
    p.sauve();
    EXPECT_FALSE(QFile::exists(p.sur_cle() + "logo.bmz"));
    EXPECT_FALSE(QFile::exists(p.sur_cle() + "2024/h_lieux.daz"));
    EXPECT_EQ(recupere(p).restauree, sans);
}

// A key with room for today's backup alone, not beside yesterday's (whose files are in
// another order of sizes): the save takes it, and the restore gives today's base.
TEST(sauvegarde_amovible, cle_qui_ne_tient_que_la_nouvelle_sauvegarde)
{
    poste p;
    p.sauve();
    // Yesterday: the large files last; today: the large files first. Each is a few pages.
    const QStringList rels = elements_sauvegardes(annee);
    const auto base_de = [&](bool grands_d_abord, quint32 graine) {
        for (qsizetype k = 1; k < rels.size(); ++k) {
            if (rels[k].endsWith("h_etiqu3.dat") || rels[k].endsWith("sections.dat") || rels[k].endsWith("commenta.dat"))
                continue;
            const bool grand = (k < rels.size() / 2) == grands_d_abord;
            p.d.ecrit("pc/bases/ABC/" + rels[k], aleatoires(grand ? 8 * 4096 : 100, graine + quint32(k)));
        }
    };
    base_de(false, 1);
    const QString cle = p.d.chemin("petite_cle") + u'/';
    ASSERT_TRUE(QDir().mkpath(cle));
    const disque_de_taille petite(cle, 100 * 4096);
    if (!petite.monte())
        GTEST_SKIP() << "no right to mount a small disk";
    const QString sur_cle = dossier_sur_volume(cle, p.base);
    {
        boites_scriptees b;
        b.attend(genre::information, "Sauvegarde OK");
        ASSERT_TRUE(sauvegarde_amovible(p.base, sur_cle, annee));
    }
    base_de(true, 100);
    const contenu nouvelle = contenu_base(p.base);
    {
        boites_scriptees b;
        b.attend(genre::information, "Sauvegarde OK");
        EXPECT_TRUE(sauvegarde_amovible(p.base, sur_cle, annee));
    }
    const QString pc2 = p.d.chemin("pc2");
    boites_acceptees b;
    const std::optional<QString> restauree =
        recuperation_amovible(sur_cle + "configur.ini", p.ini, [&] { return std::optional(pc2 + "/bases"); });
    ASSERT_TRUE(restauree) << b.vues.back().texte.toStdString();
    EXPECT_EQ(contenu_base(*restauree), nouvelle);
}

// Short of memory, the restore says so, changes nothing on the hard disk and leaves no
// temporary file there.
TEST(sauvegarde_amovible, recuperation_sans_memoire_dite_en_echec)
{
    if (!limite_memoire_possible)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves.";
    poste p;
    const qsizetype taille = qsizetype(96) << 20;
    const QString grand = p.d.ecrit("pc/bases/ABC/2024/cart_ign.qnv", aleatoires(taille, 3));
    p.sauve();
    p.d.ecrit("pc/bases/ABC/2024/cart_ign.qnv", "ancien");
    date_de(grand, QDateTime::currentDateTime().addDays(-1));
    const QMap<QString, QByteArray> avant = etat_disque(p.base);
    conditions_fils peu_de_memoire;
    peu_de_memoire.memoire_en_plus = taille + (qint64(32) << 20);
    const std::optional<QString> r = reponse_du_fils(
        [&] {
            boites_acceptees b;
            const bool fait = copie_recuperation(p.sur_cle(), p.base, annee);
            return reponse(fait) + u' ' + (b.vues.empty() ? QString() : b.vues.back().texte);
        },
        peu_de_memoire);
    EXPECT_EQ(r, reponse_echec + u' ' + message_memoire_recuperation(p.sur_cle() + "2024/cart_ign.qnz"));
    EXPECT_EQ(etat_disque(p.base), avant);
}

// Neither the save nor the restore follows a link: a file of the hard-disk base, its .BTX
// copy, the key's record and the key's lock, each a link to outside (a file there, or a
// dangling one), are refused by name; nothing outside is read, written or created.
TEST(sauvegarde_amovible, aucun_lien_suivi_par_la_sauvegarde_ni_la_recuperation)
{
    struct cas
    {
        const char *nom;
        bool recuperation;
        const char *lien;    // under the hard disk ("dur/") or the key's base folder ("cle/")
        bool cible_presente; // the outside file exists
    };
    const cas table[] = {
        {"fichier du disque dur vers un fichier dehors", true, "dur/2024/h_voies.dat", true},
        {"copie .BTX pendante", true, "dur/2024/h_voies.BTX", false},
        {"copie .BTX vers un fichier dehors", true, "dur/2024/h_voies.BTX", true},
        {"relevé de la clé pendant", false, "cle/sauvegarde_en_cours.txt", false},
        {"verrou de la clé pendant", false, "cle/.carvolan.verrou", false},
        {"dossier de la base sur la clé vers un dossier dehors", false, "cle/", true},
        {"dossier de l'année sur la clé vers un dossier dehors", true, "cle/2024", true},
    };
    for (const cas &c : table) {
        SCOPED_TRACE(c.nom);
        poste p;
        p.sauve();
        const QString dur = p.d.chemin("dur") + u'/';
        const QString dehors = p.d.chemin("dehors/victime");
        if (c.cible_presente)
            p.d.ecrit("dehors/victime", "dehors");
        else
            QDir().mkpath(p.d.chemin("dehors"));
        p.d.ecrit("dur/2024/h_voies.dat", "ancien");
        date_de(dur + "2024/h_voies.dat", QDateTime::currentDateTime().addDays(-1));
        QString lien = QString::fromUtf8(c.lien);
        lien = lien.startsWith("dur/") ? p.d.chemin(lien) : p.sur_cle() + lien.mid(4);
        // A folder of the key replaced by a link to the outside folder.
        const bool dossier = lien.endsWith(u'/') || lien.endsWith(annee);
        if (dossier) {
            lien = QDir::cleanPath(lien);
            ASSERT_TRUE(QDir(lien).removeRecursively());
        }
        QFile::remove(lien);
        ASSERT_TRUE(QFile::link(dossier ? QFileInfo(dehors).absolutePath() : dehors, lien));
        const QMap<QString, QByteArray> avant = etat_disque(p.d.chemin("dehors"));
        const QMap<QString, QByteArray> dur_avant = etat_disque(dur);
        boites_scriptees b;
        b.attend(genre::erreur, message_lien_refuse(lien));
        if (c.recuperation) {
            EXPECT_FALSE(copie_recuperation(p.sur_cle(), dur, annee));
            EXPECT_EQ(etat_disque(dur), dur_avant);
        } else {
            EXPECT_FALSE(sauvegarde_amovible(p.base, p.sur_cle(), annee));
        }
        EXPECT_EQ(etat_disque(p.d.chemin("dehors")), avant);
    }
}
