#pragma once
// A test writes only under its own temporary folders: the tests run in an empty working folder
// of their own, and the run fails when a test leaves anything there (a program window that
// writes carvolan.ini beside it, for instance), instead of leaving it in the build folder or
// the checkout.

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

// RUN_ALL_TESTS() in an empty working folder; its result, or 1 when something was left there.
inline int execute_dans_un_dossier_vide()
{
    const QString depart = QDir::currentPath();
    const QTemporaryDir dossier_courant;
    if (!dossier_courant.isValid() || !QDir::setCurrent(dossier_courant.path())) {
        std::fprintf(stderr, "Impossible de créer le dossier de travail des tests.\n");
        return 1;
    }
    int resultat = RUN_ALL_TESTS();
    const QStringList restes =
        QDir(dossier_courant.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!restes.isEmpty()) {
        std::fprintf(stderr, "Écrit dans le dossier de travail au lieu d'un dossier temporaire : %s\n",
                     qPrintable(restes.join(QStringLiteral(", "))));
        resultat = 1;
    }
    QDir::setCurrent(depart);
    return resultat;
}
