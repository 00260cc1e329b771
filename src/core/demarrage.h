#pragma once
// The file steps of Carvolan's start-up, each on its own so that the main window's creation
// runs them in order and tests drive them one by one.

#include <QString>
#include <optional>

// The settings folder of the platform the program comes from, taken from the environment
// variable WINDIR; empty when it is not set (the migration is then skipped).
QString dossier_windows();

// Removes leftovers of earlier versions and runs from the program folder (missing files are
// no error): "carvolan32.exe", "carvolan 32.exe", temp/QNV_orvel.txt and
// temp/script_qnv_google_earth.htm.
void efface_anciens_programmes(const QString &repertoire_depart);
void efface_temporaires(const QString &repertoire_depart);

// When carvolan.ini does not exist and the settings folder holds one, copies it line by line
// (CRLF line ends) into chemin_ini_programme, then deletes the settings folder's copy. When
// the copy cannot be read or written completely the settings folder's copy is kept and
// nothing is left half-written. Returns true when the file was moved.
bool migre_fichier_ini(const QString &chemin_ini_programme, const QString &dossier_windows);

inline const QString message_fonte_absente = QStringLiteral("Fonte CARVOLAN.TTF non trouvée");

struct lecture_tva
{
    double taux = 20.0;
    // A warning to show, when the stored value is not a number or the default could not be
    // written.
    std::optional<QString> avertissement;
};

// VAT rate of [MONNAIE] TVA in carvolan.ini. Absent: "20.0" is written and the rate is 20.
// Not a number: the rate is 20 and the warning names the value; the file is left as it is.
lecture_tva lit_taux_tva(const QString &chemin_ini_programme);
