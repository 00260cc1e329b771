// The desktop's opener as the program meets it: a stand-in xdg-open first on PATH, whose
// behaviour the opened file's name picks.

#include "platform/lanceur.h"

#include "support/dossier_temporaire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QByteArray ouvreur_simule = R"sh(#!/bin/sh
# Each file tells what the desktop does with it; "$1.fin" is written when the opener ends.
case "$(basename "$1")" in
  pris.xls) exit 0 ;;
  absent.xls) exit 2 ;;
  echoue.xls) exit 4 ;;
  introuvable_apres_5s.xls) sleep 5; : > "$1.fin"; exit 3 ;;
  visionneuse_1s.xls) sleep 1; exit 1 ;;
  visionneuse_10s.xls) sleep 10; : > "$1.fin"; exit 1 ;;
  sans_fin.xls) echo $$ > "$1.pid"; exec sleep 100000 ;;
esac
exit 0
)sh";

// Lets the event loop run for `ms` milliseconds.
void tourne(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(lanceur, le_bureau_repond_quand_l_ouvreur_le_dit_sans_bloquer_la_fenetre)
{
    dossier_temporaire dossier;
    const QString ouvreur = dossier.ecrit("bin/xdg-open", ouvreur_simule);
    QFile::setPermissions(ouvreur, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray chemin_avant = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dossier.chemin("bin")) + ':' + chemin_avant);

    // The longest pause between two turns of the event loop, over the whole test.
    QElapsedTimer horloge;
    horloge.start();
    qint64 dernier_tour = 0;
    qint64 plus_longue_pause = 0;
    QTimer tours;
    QObject::connect(&tours, &QTimer::timeout, [&] {
        plus_longue_pause = std::max(plus_longue_pause, horloge.elapsed() - dernier_tour);
        dernier_tour = horloge.elapsed();
    });
    tours.start(20);

    struct cas { const char *fichier; bool refuse; };
    const cas table[] = {
        {"pris.xls", false},
        {"absent.xls", true},
        {"echoue.xls", true},
        {"introuvable_apres_5s.xls", true},
        {"visionneuse_1s.xls", false}, // a viewer it ran, that ended badly after use
        {"visionneuse_10s.xls", false},
        {"sans_fin.xls", false},
    };
    QStringList refuses;
    qint64 refus_introuvable = -1;
    for (const cas &c : table) {
        const QString fichier = dossier.ecrit(QString::fromLatin1(c.fichier), "");
        QElapsedTimer appel;
        appel.start();
        const QString nom = QString::fromLatin1(c.fichier);
        const auto refus = [&, nom] {
            refuses << nom;
            if (nom.startsWith(u"introuvable"))
                refus_introuvable = horloge.elapsed();
        };
        EXPECT_TRUE(lanceur::ouvre_url(QUrl::fromLocalFile(fichier), refus)) << c.fichier;
        EXPECT_LT(appel.elapsed(), 500) << c.fichier << ": the call waited for the opener";
    }

    // Until both slow openers have ended and said so, and a little more for their answers.
    for (int attente = 0; attente < 400 && !(dossier.existe("visionneuse_10s.xls.fin")
                                             && dossier.existe("introuvable_apres_5s.xls.fin")); ++attente)
        tourne(50);
    tourne(500);

    QStringList attendus;
    for (const cas &c : table)
        if (c.refuse)
            attendus << QString::fromLatin1(c.fichier);
    refuses.sort();
    attendus.sort();
    EXPECT_EQ(refuses.join(u',').toStdString(), attendus.join(u',').toStdString());
    EXPECT_GE(refus_introuvable, 5000) << "decided when the opener said so";
    EXPECT_LT(plus_longue_pause, 1000) << "the event loop kept turning";

    // The opener that never ends is stopped, and the end of its process handled.
    if (const QByteArray pid = dossier.lit("sans_fin.xls.pid").trimmed(); !pid.isEmpty())
        ::kill(pid.toInt(), SIGTERM);
    tourne(500);
    EXPECT_EQ(refuses.size(), attendus.size()) << "nothing more when the last opener ends";
    qputenv("PATH", chemin_avant);
}

} // namespace
