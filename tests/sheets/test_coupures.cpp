// Every operation that rewrites a base's files (the sheet save, the end of a GPS recording
// with its re-survey, the sheet operations, the backup to a removable disk and the restore
// from it, on a key with room enough or too little or room for the new backup alone, from a base
// that dropped items, the MapInfo export, the save of a dressing layer with its font keys, the copy of
// the web page), killed before each of its file steps in turn: the next opening finds the
// old state, the new state, or a repair that gives back a whole state, every file that
// changes with the others from one and the same moment, and no leftover.

#include "base_feuilles.h"

#include "base/fichiers_couches.h"
#include "base/traces_gps.h"
#include "cartography/carte_web.h"
#include "cartography/export_mapinfo.h"
#include "cartography/habillage_texte.h"
#include "core/ouverture_base.h"
#include "core/chargement_base.h"
#include "core/reparation_base.h"
#include "core/verrou_base.h"
#include "core/sauvegarde_amovible.h"
#include "platform/fichier_entier.h"
#include "platform/operations_fichier.h"
#include "sheets/modes_feuille.h"
#include "sheets/operations_feuille.h"
#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <functional>

using namespace base_feuilles;

namespace {

using etat = QMap<QString, QByteArray>;

const QString annee = QStringLiteral("2020");

// The base's folder (the year's parent), ending with "/".
QString racine(const base_test &base)
{
    return QFileInfo(base.annee()).path() + u'/';
}

// What must change together: the pair, and every trace.
etat etat_base(const base_test &base)
{
    etat e;
    for (const char *nom : {"sections.dat", "commenta.dat"})
        e[QString::fromLatin1(nom)] = base.octets(QString::fromLatin1(nom));
    const QDir traces(base.chemin(nom_dossier_gps));
    for (const QString &nom : traces.entryList(QDir::Files | QDir::Hidden))
        e[nom_dossier_gps + u'/' + nom] = *lit_fichier_entier(traces.filePath(nom));
    return e;
}

// The pair on the removable disk, expanded, once a replacement cut short is finished (as the
// next backup or restore does).
etat etat_cle(const QString &cle)
{
    EXPECT_NE(operations_fichier::acheve_remplacement(cle + annee), operations_fichier::etat_remplacement::a_reparer);
    etat e;
    for (const char *nom : {"sections.daz", "commenta.daz"}) {
        const auto flux = lit_fichier_entier(cle + annee + u'/' + QString::fromLatin1(nom));
        e[QString::fromLatin1(nom)] = flux ? decomprime_zlib(*flux).value_or("<endommagé>") : "<absent>";
    }
    return e;
}

// Every entry under `dossier` (hidden ones included) by its path from there, with the bytes
// of each file.
etat etat_dossier(const QString &dossier)
{
    etat e;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        e[QDir(dossier).relativeFilePath(chemin)] = it.fileInfo().isDir() ? QByteArray("<dossier>")
                                                                         : lit_fichier_entier(chemin).value_or("<illisible>");
    }
    return e;
}

// What writes cut short left under `dossier`: the hidden temporary files and folders of
// whole-file writes, the temporary files of replacements.
QStringList ecritures_abandonnees(const QString &dossier)
{
    QStringList restes;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString nom = QFileInfo(it.next()).fileName();
        if (nom.contains(u".ecriture-") || (nom.startsWith(u"carvolan-") && nom.endsWith(u".tmp")))
            restes.append(it.filePath());
    }
    return restes;
}

void ecrit_trace(const base_test &base, QByteArrayView voie, QByteArrayView feuille, const std::vector<float> &pks)
{
    std::vector<enreg_point_gps> points;
    for (std::size_t k = 0; k < pks.size(); ++k) {
        enreg_point_gps p{};
        p.x = std::int32_t(k);
        p.qualite = '2';
        p.pk_metres = pks[k];
        points.push_back(p);
    }
    QDir().mkpath(base.chemin(nom_dossier_gps));
    ASSERT_EQ(ecrit_trace_gps(*chemin_trace_gps(base.annee(), voie, feuille), points), std::nullopt);
}

// Other files of the base that travel with the pair.
void fichiers_de_la_base(const base_test &base)
{
    ASSERT_TRUE(ecrit_fichier_entier(racine(base) + QStringLiteral("configur.ini"), "[Base]\r\ntitre=Base\r\n"));
    ASSERT_TRUE(ecrit_fichier_entier(racine(base) + QStringLiteral("logo.bmp"), QByteArray(300, 'l')));
    for (const char *nom : {"fichvoie.dat", "h_voies.dat", "h_lieux.dat"})
        ASSERT_TRUE(ecrit_fichier_entier(base.chemin(QString::fromLatin1(nom)), QByteArray(200, nom[2])));
}

// What a restore gives of a key it refuses.
const etat recuperation_refusee{{QStringLiteral("<refusée>"), {}}};

// What a restore of the key gives on another computer: every file of the base it restores, or
// nothing when it refuses the key.
etat etat_recupere(const QString &cle)
{
    const dossier_temporaire autre;
    boites_acceptees boites;
    EXPECT_TRUE(QDir().mkpath(autre.chemin(annee)));
    if (!copie_recuperation(cle, autre.chemin() + u'/', annee))
        return recuperation_refusee;
    etat e = etat_dossier(autre.chemin());
    e.remove(annee + u'/' + fichier_verrou_base.toString());
    return e;
}

// A key that takes files up to this size only.
constexpr conditions_fils cle_pleine{10000, false};

// A picture of the base, halfway through the saved items, that does not compress and does not
// fit on such a key.
void image_qui_ne_tient_pas(const base_test &base)
{
    QByteArray octets(20000, Qt::Uninitialized);
    QRandomGenerator hasard(5);
    for (char &c : octets)
        c = char(hasard.bounded(256));
    ASSERT_TRUE(ecrit_fichier_entier(racine(base) + QStringLiteral("departem.bmp"), octets));
}

// What a restore of a whole backup of the base gives: every item the base has, in its folder.
etat etat_sauvegarde(const base_test &base)
{
    etat e{{annee, "<dossier>"}};
    for (const QString &rel : elements_sauvegardes(annee))
        if (const std::optional<QByteArray> octets = lit_fichier_entier(racine(base) + rel))
            e[rel] = *octets;
    return e;
}

// Yesterday's base holds its large file at the end of the saved items, today's at the start.
void grand_fichier(const base_test &base, bool a_la_fin)
{
    QByteArray octets(32000, Qt::Uninitialized);
    QRandomGenerator hasard(a_la_fin ? 9 : 8);
    for (char &c : octets)
        c = char(hasard.bounded(256));
    ASSERT_TRUE(ecrit_fichier_entier(base.chemin(QStringLiteral("h_voies.dat")), a_la_fin ? QByteArray(200, 'v') : octets));
    ASSERT_TRUE(ecrit_fichier_entier(racine(base) + QStringLiteral("logo_m_oeuvre.bmp"), a_la_fin ? octets : QByteArray(200, 'o')));
}

// The base with a record fewer: another state to carry to the disk and back.
void raccourcit(const base_test &base)
{
    enregistrements e = base.initiale;
    e.sections.pop_back();
    e.commentaires.pop_back();
    base.ecrit(e);
}

struct operation
{
    const char *nom;
    // In the test process, before the kills: the disks as the operation finds them.
    std::function<void(const base_test &, const QString &cle)> prepare;
    // In the child that is killed.
    std::function<void(const base_test &, const QString &cle)> lance;
    // What must change together; the base's pair and traces unless told.
    std::function<etat(const base_test &, const QString &cle)> etat_de = [](const base_test &base, const QString &) {
        return etat_base(base);
    };
    // What the killed child works under.
    conditions_fils conditions{};
    // A restore may refuse what the kill left (the record of a save cut short).
    bool refus_admis = false;
    // The size of the key, a disk of its own; none: the test's folder.
    std::optional<qint64> place_cle{};
    // The state the run to its end must give, when it is known beforehand.
    std::function<etat(const base_test &)> nouvel_etat{};
    // The run to its end fails and leaves the old state.
    bool echoue = false;
};

// The folder of the web pages, in the base's folder so that the leftovers' check sees it.
QString dossier_pages_essai(const base_test &base)
{
    return racine(base) + QStringLiteral("temp");
}

// The end of a GPS recording: the sheet's new trace, re-surveyed before the merge; the
// re-survey moves the boundary between rows 1 and 2 onto the trace's second point.
void fin_enregistrement_gps(const base_test &base)
{
    base.charge("AB", "02");
    u_cotyva::mode_gps_seul = true;
    std::vector<enreg_point_gps> points;
    for (int k = 0; k < 5; ++k) {
        enreg_point_gps p{};
        p.x = x_de(2) + 7 + 1000 * k;
        p.y = origine_y - 3000 + 4;
        p.hdop = 1.0f;
        p.qualite = '2';
        p.pk_metres = 2000.0f + 700.0f * float(k);
        points.push_back(p);
    }
    reprise_leves_gps = [](const QString &, const QString &lus) {
        std::vector<enreg_point_gps> trace;
        ASSERT_EQ(lit_trace_gps(lus, trace), std::nullopt);
        u_cotyva::tableau_sections[0].x_fin = u_cotyva::tableau_sections[1].x_debut = trace[1].x;
    };
    options_sauvegarde options;
    options.points_gps = &points;
    (void)SAUVEGARDE(modes_feuille::ouvrir, options);
}

contexte_export_mapinfo contexte_essai(const base_test &base)
{
    contexte_export_mapinfo contexte;
    contexte.dossier_annee = base.annee() + u'/';
    contexte.noms.resize(23);
    contexte.limite_x = origine_x;
    contexte.limite_y = origine_y;
    contexte.divide = u_cotyva::divide;
    contexte.mesure = [](const QFont &, const QString &texte) { return QSize(int(texte.size()) * 7, 12); };
    return contexte;
}

QString chemin_configur(const base_test &base)
{
    return racine(base) + QStringLiteral("configur.ini");
}

// The road names' layer with one text, in the font written with it.
void ecrit_voies(const base_test &base, const char *texte, int hauteur, QStringView coefficient)
{
    enreg_habillage o{};
    o.X = origine_x + 100;
    o.Y = origine_y - 100;
    o.texte.affecte(texte);
    QFont fonte(QStringLiteral("Liberation Sans"));
    fonte.setPixelSize(hauteur);
    ASSERT_EQ(ecrit_couche_et_fonte(base.annee() + u'/', type_habillage::voies, std::vector<enreg_habillage>{o},
                                    chemin_configur(base), fonte, Qt::black, 1.0, coefficient),
              std::nullopt);
}

etat etat_habillage(const base_test &base)
{
    return {{QStringLiteral("configur.ini"), base.octets(QStringLiteral("../configur.ini"))},
            {QStringLiteral("h_voies.dat"), base.octets(QStringLiteral("h_voies.dat"))}};
}

// The five pairs of security copies taken, each of the base short of k records, the first the
// oldest: the save takes its copies over pair 1.
void copies_anciennes(const base_test &base)
{
    for (int k = 1; k <= 5; ++k) {
        const QString extension = QStringLiteral(".ba%1").arg(k);
        const QByteArray sections = octets_de(base.initiale.sections).chopped(78 * k);
        const QByteArray commentaires = octets_de(base.initiale.commentaires).chopped(63 * k);
        const QDateTime quand = QDateTime::currentDateTime().addDays(k - 10);
        for (const auto &[nom, octets] : {std::pair{QStringLiteral("temposec") + extension, sections},
                                          std::pair{QStringLiteral("tempocom") + extension, commentaires}}) {
            QFile f(base.chemin(nom));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
            ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
        }
    }
}

// Every pair the repair offers comes from one save: as many sections as comments.
void copies_offertes_entieres(const base_test &base)
{
    for (const copie_securite &c : liste_copies_securite(base.annee()))
        EXPECT_EQ(base.octets(c.nom).size() / 78, base.octets(QStringLiteral("tempocom") + c.extension).size() / 63)
            << c.nom.toStdString();
}

void traces_des_feuilles(const base_test &base, const QString &)
{
    copies_anciennes(base);
    ecrit_trace(base, "AB", "02", {2000, 2600, 3200, 3800, 4400});
    ecrit_trace(base, "C1", "01", {0, 1500, 3000});
}

void charge_ab02(const base_test &base)
{
    base.charge("AB", "02");
}

const operation operations[] = {
    {"sauvegarde", traces_des_feuilles,
     [](const base_test &base, const QString &) {
         charge_ab02(base);
         u_cotyva::tableau_commentaires[1] = nouveau_commentaire("changé");
         (void)SAUVEGARDE(modes_feuille::ouvrir);
     }},
    {"renommer", traces_des_feuilles,
     [](const base_test &base, const QString &) {
         charge_ab02(base);
         execute_dialogue_feuilles = [] {
             dialogue_feuilles_etat.voie = QStringLiteral("B");
             dialogue_feuilles_etat.numero_feuille = "01";
             dialogue_feuilles_etat.texte_pk_debut = QStringLiteral("1000");
             dialogue_feuilles_etat.index_reseau = 1;
             return true;
         };
         (void)RENOMMER();
     }},
    {"couper", traces_des_feuilles,
     [](const base_test &base, const QString &) {
         charge_ab02(base);
         execute_dialogue_feuilles = [] {
             dialogue_feuilles_etat.texte_pk_coupure = QStringLiteral("3500");
             return true;
         };
         (void)COUPER_EN_DEUX();
     }},
    {"changer de sens", traces_des_feuilles,
     [](const base_test &base, const QString &) {
         charge_ab02(base);
         (void)CHANGE_SENS_FEUILLE();
     }},
    {"effacer", traces_des_feuilles,
     [](const base_test &base, const QString &) {
         charge_ab02(base);
         (void)EFFACER();
     }},
    {"fin d'enregistrement GPS et reprise", traces_des_feuilles,
     [](const base_test &base, const QString &) { fin_enregistrement_gps(base); }},
    {"export MapInfo",
     [](const base_test &base, const QString &) {
         ASSERT_EQ(export_mapinfo(contexte_essai(base), std::vector<int>{1}), std::nullopt);
     },
     [](const base_test &base, const QString &) {
         (void)export_mapinfo(contexte_essai(base), std::vector<int>{1, 2, 29});
     },
     [](const base_test &base, const QString &) { return etat_dossier(base.chemin(nom_dossier_mapinfo)); }},
    {"sauvegarde d'une couche d'habillage",
     [](const base_test &base, const QString &) {
         ASSERT_TRUE(ecrit_fichier_entier(chemin_configur(base), "[Base]\r\ntitre=Base\r\n"));
         ecrit_voies(base, "Ancienne", 10, u"1");
     },
     [](const base_test &base, const QString &) { ecrit_voies(base, "Nouvelle", 14, u"1.5"); },
     [](const base_test &base, const QString &) { return etat_habillage(base); }},
    {"copie de la page web",
     [](const base_test &base, const QString &) {
         ASSERT_EQ(carte_web::ecrit_page(dossier_pages_essai(base), 1, "<html></html>", "titre", "legende"),
                   std::nullopt);
     },
     [](const base_test &base, const QString &) {
         (void)carte_web::sauve_page(dossier_pages_essai(base), dossier_pages_essai(base), 1);
     },
     [](const base_test &base, const QString &) { return etat_dossier(dossier_pages_essai(base)); }},
    {"sauvegarde sur clé",
     [](const base_test &base, const QString &cle) {
         fichiers_de_la_base(base);
         ASSERT_TRUE(sauvegarde_amovible(racine(base), cle, annee));
         raccourcit(base);
     },
     [](const base_test &base, const QString &cle) { (void)sauvegarde_amovible(racine(base), cle, annee); },
     [](const base_test &, const QString &cle) { return etat_cle(cle); }},
    {"récupération",
     [](const base_test &base, const QString &cle) {
         fichiers_de_la_base(base);
         raccourcit(base);
         ASSERT_TRUE(sauvegarde_amovible(racine(base), cle, annee));
         base.ecrit(base.initiale);
     },
     [](const base_test &base, const QString &cle) { (void)copie_recuperation(cle, racine(base), annee); }},
    {"sauvegarde sur clé pleine",
     [](const base_test &base, const QString &cle) {
         fichiers_de_la_base(base);
         image_qui_ne_tient_pas(base);
         ASSERT_TRUE(sauvegarde_amovible(racine(base), cle, annee));
         // Today's base differs from yesterday's in files before the picture and after it.
         raccourcit(base);
         ASSERT_TRUE(ecrit_fichier_entier(base.chemin(QStringLiteral("h_voies.dat")), QByteArray(200, 'w')));
         ASSERT_TRUE(ecrit_fichier_entier(racine(base) + QStringLiteral("logo.bmp"), QByteArray(300, 'm')));
     },
     [](const base_test &base, const QString &cle) { (void)sauvegarde_amovible(racine(base), cle, annee); },
     // The picture fits on no key of this size: the key keeps yesterday's backup whole, or
     // says that it holds none when the save was killed on its way.
     [](const base_test &, const QString &cle) { return etat_recupere(cle); }, cle_pleine, true, {}, {}, true},
    {"récupération de ce que laisse une sauvegarde sur clé pleine",
     [](const base_test &base, const QString &cle) {
         fichiers_de_la_base(base);
         raccourcit(base);
         ASSERT_TRUE(sauvegarde_amovible(racine(base), cle, annee));
         base.ecrit(base.initiale);
         // The new save fails at its first file, larger than the key takes.
         ASSERT_TRUE(ecrit_fichier_entier(chemin_configur(base), "[Base]\r\ntitre=Base\r\n;"
                                                                     + QByteArray(20000, '-') + "\r\n"));
         ASSERT_EQ(reponse_du_fils([&] { return reponse(sauvegarde_amovible(racine(base), cle, annee)); }, cle_pleine),
                   reponse_echec);
     },
     [](const base_test &base, const QString &cle) { (void)copie_recuperation(cle, racine(base), annee); }},
    {"sauvegarde sur clé d'une base qui a perdu des éléments",
     [](const base_test &base, const QString &cle) {
         fichiers_de_la_base(base);
         ASSERT_TRUE(sauvegarde_amovible(racine(base), cle, annee));
         raccourcit(base);
         ASSERT_TRUE(QFile::remove(racine(base) + QStringLiteral("logo.bmp")));
         ASSERT_TRUE(QFile::remove(base.chemin(QStringLiteral("h_lieux.dat"))));
     },
     [](const base_test &base, const QString &cle) { (void)sauvegarde_amovible(racine(base), cle, annee); },
     [](const base_test &, const QString &cle) { return etat_recupere(cle); }, {}, true, {}, etat_sauvegarde},
    {"sauvegarde sur clé qui ne tient que la nouvelle",
     [](const base_test &base, const QString &cle) {
         fichiers_de_la_base(base);
         grand_fichier(base, true);
         ASSERT_TRUE(sauvegarde_amovible(racine(base), cle, annee));
         raccourcit(base);
         grand_fichier(base, false);
     },
     [](const base_test &base, const QString &cle) { (void)sauvegarde_amovible(racine(base), cle, annee); },
     [](const base_test &, const QString &cle) { return etat_recupere(cle); }, {}, true, 20 * 4096, etat_sauvegarde},
};

// The key of its own size the operation asks for, mounted on `cle`.
std::optional<disque_de_taille> cle_de_taille(const operation &op, const QString &cle)
{
    return op.place_cle ? std::optional<disque_de_taille>(std::in_place, cle, *op.place_cle) : std::nullopt;
}

// Runs the operation in a child killed before its n-th file step (none with 0); the steps
// it took when it ran to its end.
std::optional<int> lance_dans_un_fils(const operation &op, const base_test &base, const QString &cle, int n)
{
    const std::optional<QString> r = reponse_du_fils(
        [&] {
            boites_acceptees boites;
            operations_fichier::coupure_a(n);
            op.lance(base, cle);
            return QString::number(operations_fichier::etapes());
        },
        op.conditions);
    if (!r)
        return std::nullopt;
    return r->toInt();
}

} // namespace

TEST(coupures, chaque_etape_de_chaque_operation_laisse_un_etat_entier)
{
    QStringList comptes;
    int total = 0;
    for (const operation &op : operations) {
        SCOPED_TRACE(op.nom);
        // The states before and after, and the number of steps, from a run to its end.
        etat ancien;
        etat nouveau;
        int etapes = 0;
        {
            base_test base;
            const dossier_temporaire disque;
            const QString cle = disque.chemin() + u'/';
            const std::optional<disque_de_taille> petite_cle = cle_de_taille(op, cle);
            if (op.place_cle && !petite_cle->monte()) {
                std::printf("%s: no right to mount a small disk, left out\n", op.nom);
                continue;
            }
            boites_acceptees boites;
            op.prepare(base, cle);
            ancien = op.etat_de(base, cle);
            const std::optional<int> fait = lance_dans_un_fils(op, base, cle, 0);
            ASSERT_TRUE(fait);
            etapes = *fait;
            nouveau = op.etat_de(base, cle);
            if (op.nouvel_etat) {
                EXPECT_EQ(nouveau, op.nouvel_etat(base));
            }
        }
        ASSERT_GT(etapes, 3);
        if (op.echoue)
            ASSERT_EQ(ancien, nouveau);
        else
            ASSERT_NE(ancien, nouveau);
        total += etapes;
        comptes.append(QString::fromUtf8(op.nom) + u' ' + QString::number(etapes));

        for (int n = 1; n <= etapes; ++n) {
            SCOPED_TRACE(n);
            base_test base;
            const dossier_temporaire disque;
            const QString cle = disque.chemin() + u'/';
            const std::optional<disque_de_taille> petite_cle = cle_de_taille(op, cle);
            boites_acceptees boites;
            op.prepare(base, cle);
            ASSERT_EQ(lance_dans_un_fils(op, base, cle, n), std::nullopt) << "not killed";

            // The next opening, with the repair when it is offered (the newest pair). The
            // marker says enough for it never to be needed. The web tool clears its own
            // folder before its next copy.
            copies_offertes_entieres(base);
            EXPECT_EQ(acheve_remplacement_racine(), std::nullopt);
            carte_web::efface_restes_pages(dossier_pages_essai(base));
            resultat_chargement ouverture = memorise_dessin_gps();
            const bool reparee = ouverture.etat == resultat_chargement::issue::base_endommagee;
            EXPECT_FALSE(reparee) << ouverture.message.toStdString();
            if (reparee) {
                const auto copies = liste_copies_securite(base.annee());
                ASSERT_FALSE(copies.empty());
                ASSERT_EQ(restaure_copie_securite(base.annee(), copies.front().extension), std::nullopt);
                ouverture = memorise_dessin_gps();
            }
            ASSERT_EQ(ouverture.etat, resultat_chargement::issue::charge) << ouverture.message.toStdString();
            const etat apres = op.etat_de(base, cle);
            if (reparee)
                EXPECT_EQ(apres, ancien);
            else
                EXPECT_TRUE(apres == ancien || apres == nouveau || (op.refus_admis && apres == recuperation_refusee))
                    << QStringList(apres.keys()).join(u' ').toStdString();
            EXPECT_TRUE(ecritures_abandonnees(racine(base)).isEmpty())
                << ecritures_abandonnees(racine(base)).join(u' ').toStdString();
        }
    }
    // Operations x steps, as the closing note of a run gives them.
    std::printf("coupures: %zu opérations, %d arrêts (%s)\n", std::size(operations), total,
                qPrintable(comptes.join(QStringLiteral(", "))));
}
