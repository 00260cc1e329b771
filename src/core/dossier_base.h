#pragma once
// Layout of the program folder and of a base folder: the temporary folder, the year
// folders, the map frame and the coordinate system kept in configur.ini.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>

class fichier_ini;

// Program folder + "/temp/".
QString dossier_temporaire_programme(const QString &repertoire_depart);

// A year folder is named by up to four characters without extension whose numeric value is
// above 1990: in practice four digits, "1991".."9999".
bool est_nom_annee(const QString &nom);
// Year folders of a base, in increasing order; empty when the folder cannot be read.
QStringList liste_annees(const QString &chemin_application);
// Path of a year folder, ending with "/" (the year is matched without regard to case).
QString chemin_annee(const QString &chemin_application, const QString &annee);

struct cadre_carte
{
    std::int32_t limite_x = 0;
    std::int32_t limite_y = 0;
    std::int32_t divide = 0;
    std::uint16_t maxix = 0; // full general-map width, pixels (already doubled)
    std::uint16_t maxiy = 0;
};

// The map frame of section [titre] of a base's configur.ini. configur.ini keeps HALF the
// general map's width and height; the result holds the full sizes. std::nullopt refuses the
// frame: limite_x, limite_y or divide absent or 0, divide negative, a value that is not a
// whole number or does not fit its variable, a half size that is negative or that would
// not fit 16 bits once doubled.
std::optional<cadre_carte> lit_cadre_carte(const fichier_ini &configur, QStringView titre);

enum class systeme_coordonnees { lambert_2_etendu, lambert_72 };

// [GEODESIE] SYSTEME: "LAMBERT 72" as first comma field, compared exactly, selects Belgian
// Lambert 72; anything else, and no key, Lambert II étendu.
systeme_coordonnees lit_systeme_coordonnees(const fichier_ini &configur);
