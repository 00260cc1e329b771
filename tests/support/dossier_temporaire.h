#pragma once
// A temporary folder for one test, removed with everything in it when the test ends.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class dossier_temporaire
{
public:
    dossier_temporaire() { EXPECT_TRUE(dossier_.isValid()); }

    QString chemin() const { return dossier_.path(); }
    QString chemin(const QString &nom) const { return dossier_.filePath(nom); }

    // Writes raw bytes (creating parent folders) and returns the file's path.
    QString ecrit(const QString &nom, const QByteArray &octets) const
    {
        const QString complet = chemin(nom);
        QDir().mkpath(QFileInfo(complet).absolutePath());
        QFile f(complet);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << complet.toStdString();
        f.write(octets);
        return complet;
    }

    // Raw bytes of a file; empty when it does not exist.
    QByteArray lit(const QString &nom) const
    {
        QFile f(chemin(nom));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool existe(const QString &nom) const { return QFileInfo::exists(chemin(nom)); }

private:
    QTemporaryDir dossier_;
};

// Makes a folder the working folder while it lives, for a window that writes beside the
// working folder (Carvodex's main window and its carvolan.ini).
class dossier_courant
{
public:
    explicit dossier_courant(const QString &chemin) { EXPECT_TRUE(QDir::setCurrent(chemin)) << chemin.toStdString(); }
    ~dossier_courant() { QDir::setCurrent(precedent_); }
    dossier_courant(const dossier_courant &) = delete;
    dossier_courant &operator=(const dossier_courant &) = delete;

private:
    const QString precedent_ = QDir::currentPath();
};
