// The replacement marker as the next opening reads it: a marker may come with a base from
// elsewhere (a shared or received base, a removable disk), so the names it holds are
// accepted only inside the folder it sits in.

#include "platform/operations_fichier.h"

#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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

QByteArray marqueur(const QString &lignes)
{
    return (QStringLiteral("carvolan remplacement 1\n") + lignes + QStringLiteral("fin\n")).toUtf8();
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

    struct cas
    {
        const char *nom;
        QString lignes;
        etat_remplacement attendu = etat_remplacement::ecarte;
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
        // A bad line after good ones: nothing of the good ones is done either.
        {"bon nouveau puis retrait dehors",
         ligne_nouveau(provisoire, QStringLiteral("sections.dat")) + QStringLiteral("-\t../../dehors/victime.dat\n")},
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
        QFile::remove(annee + u'/' + operations_fichier::nom_marqueur_ecarte.toString());
        d.ecrit(QStringLiteral("base/2020/") + nom_marqueur, marqueur(c.lignes));
        const auto avant = etat_disque(d.chemin());

        EXPECT_EQ(operations_fichier::acheve_remplacement(annee), c.attendu);

        auto apres = etat_disque(d.chemin());
        if (c.attendu == etat_remplacement::ecarte) {
            // Only the marker moved, under a name no opening acts on.
            const QString ecarte = annee + u'/' + operations_fichier::nom_marqueur_ecarte.toString();
            EXPECT_EQ(apres.take(ecarte), marqueur(c.lignes));
            apres.insert(annee + u'/' + nom_marqueur, marqueur(c.lignes));
        }
        EXPECT_EQ(apres, avant);
        QFile::remove(annee + u'/' + nom_marqueur);
    }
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
