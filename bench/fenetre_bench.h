#pragma once
// What the benchmarks of windows share: the time from a command to the first frame its window
// paints (on the offscreen platform unless QT_QPA_PLATFORM names another), and the memory the
// process holds.

#include "outils_bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QWidget>
#include <unistd.h>

namespace outils_bench {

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
