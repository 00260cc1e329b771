#pragma once
// PROJ's command-line tools (proj-bin) as outside checkers of our coordinates.

#include "platform/nombres.h"

#include <QByteArray>
#include <QPointF>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The first two numbers of each line `programme` (cct, cs2cs) writes when fed `entree`, one
// point a line; `lignes` is how many points were fed (a missing answer reads as NaN, and
// fails the test).
inline std::vector<QPointF> execute_proj(const QString &programme, const QStringList &arguments,
                                         const QByteArray &entree, std::size_t lignes)
{
    QProcess processus;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert("LC_ALL", "C");
    environnement.insert("PROJ_NETWORK", "OFF");
    processus.setProcessEnvironment(environnement);
    processus.start(programme, arguments);
    processus.write(entree);
    processus.closeWriteChannel();
    EXPECT_TRUE(processus.waitForFinished(30000)) << programme.toStdString() << " (proj-bin)";
    EXPECT_EQ(processus.exitCode(), 0) << processus.readAllStandardError().toStdString();

    std::vector<QPointF> sorties;
    const QString texte = QString::fromUtf8(processus.readAllStandardOutput());
    for (const QString &ligne : texte.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList champs = ligne.simplified().split(u' ');
        const auto x = nombres::lit_reel(champs.value(0));
        const auto y = nombres::lit_reel(champs.value(1));
        EXPECT_TRUE(x && y) << programme.toStdString() << ": " << ligne.toStdString();
        sorties.emplace_back(x.value_or(NAN), y.value_or(NAN));
    }
    EXPECT_EQ(sorties.size(), lignes) << programme.toStdString() << "\n" << texte.toStdString();
    sorties.resize(lignes, QPointF(NAN, NAN));
    return sorties;
}
