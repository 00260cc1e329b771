#pragma once
// Outside readers of what the program prints: poppler's pdfinfo, pdftotext and pdftoppm,
// and ImageMagick's identify. A test skips itself when one is missing (the install script
// installs them).

#include "platform/nombres.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Skips the calling test when `programme` is not installed.
#define SAUTE_SANS_OUTIL(programme)                                                                 \
    if (QStandardPaths::findExecutable(QStringLiteral(programme)).isEmpty())                       \
    GTEST_SKIP() << programme << " absent (poppler-utils, imagemagick)"

// Standard output of `programme` run with `arguments`; the test fails when it does not end
// well.
inline QString lance_outil(const QString &programme, const QStringList &arguments)
{
    QProcess p;
    p.start(programme, arguments);
    EXPECT_TRUE(p.waitForFinished(60000)) << programme.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "Pages:" and "Page size:" of pdfinfo's report, in points.
inline int pages_pdf(const QString &info)
{
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
}
inline QSizeF taille_page_pdf(const QString &info)
{
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return {nombres::lit_reel(m.captured(1)).value_or(0.0), nombres::lit_reel(m.captured(2)).value_or(0.0)};
}

// The text of page `page` of a PDF file, laid out as printed.
inline QString texte_page_pdf(const QString &chemin, int page)
{
    const QString p = QString::number(page);
    return lance_outil(QStringLiteral("pdftotext"),
                       {QStringLiteral("-f"), p, QStringLiteral("-l"), p, QStringLiteral("-layout"), chemin,
                        QStringLiteral("-")});
}
