#pragma once
// Dates and times shown as the user's regional settings write them. The program sets Qt's
// default locale to C for its numbers, so these never go through the default locale: they use
// the system's own (LC_TIME, LANG), and French when the system names none.

#include <QDateTime>
#include <QLocale>
#include <QString>

QLocale locale_regionale();

// Short date, e.g. "17/12/2026" in French.
QString date_courte_regionale(const QDateTime &moment, const QLocale &regional = locale_regionale());
// Long time as regional settings show it, e.g. "08:21:51" in French: without the time zone's
// name, which Qt's long format adds.
QString heure_longue_regionale(const QDateTime &moment, const QLocale &regional = locale_regionale());
