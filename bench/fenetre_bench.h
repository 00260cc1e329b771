#pragma once
// What the benchmarks of windows share: the time from a command to the first frame its window
// paints (on the offscreen platform unless QT_QPA_PLATFORM names another), and the memory the
// process holds.

#include "outils_bench.h"

#include "platform/coeurs_utilisables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QWidget>
#include <unistd.h>

namespace outils_bench {

// A list window's target from its command to its first painted frame, ms: 300 with 8 usable
// cores or more, 600 with fewer (as under taskset -c 0,1).
inline double cible_fenetre_ms()
{
    return coeurs_utilisables() >= 8 ? 300 : 600;
}

// Resident memory of the process, bytes (/proc/self/statm); 0 when it cannot be read.
inline long long memoire_residente()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> champs = statm.readAll().split(' ');
    return champs.size() > 1 ? champs[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Shows `fenetre` and returns once `surface` (a widget inside it, the one the user waits for)
// has been painted: the whole frame is painted by then, the window system's events being
// handled one batch at a time. Stops the benchmark when nothing is painted within a minute.
inline void montre_jusqu_a_la_premiere_image(QWidget &fenetre, QWidget &surface)
{
    struct temoin : QObject
    {
        bool peinte = false;
        bool eventFilter(QObject *, QEvent *evenement) override
        {
            peinte = peinte || evenement->type() == QEvent::Paint;
            return false;
        }
    } t;
    surface.installEventFilter(&t);
    fenetre.show();
    QElapsedTimer attente;
    attente.start();
    while (!t.peinte) {
        QCoreApplication::processEvents();
        if (attente.elapsed() > 60'000)
            echec(QStringLiteral("La fenêtre n'est pas peinte en une minute."));
    }
    surface.removeEventFilter(&t);
}

} // namespace outils_bench
