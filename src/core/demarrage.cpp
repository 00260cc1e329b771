/*
 * Cleans up and prepares the program folder at start-up: old executables and temporary files are
 * deleted, an ini file left in the settings folder is brought over, and the VAT rate is read from
 * it. The functions share no variables; what links them is the ini file on disk. The migration
 * therefore has to run before the rate is read: reading a missing rate writes the default, and
 * once the ini file exists the migration does nothing.
 */
#include "demarrage.h"

#include "base/cles_ini.h"
#include "base/fichiers_donnees.h"
#include "core/dossier_base.h"
#include "core/ini_programme.h"
#include "platform/chemins.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"

#include <QFile>
#include <QFileInfo>

QString dossier_windows()
{
    return qEnvironmentVariable("WINDIR");
}

namespace {

void efface_si_present(const QString &dossier, const QString &nom)
{
    // The result is ignored, so a file that is missing or cannot be deleted does not stop the
    // start-up.
    QFile::remove(chemins::resout(dossier, nom));
}

// Line by line, as text: every line, the last one included, ends with CRLF in the copy.
bool copie_en_texte(const QString &source, const QString &destination)
{
    const std::optional<QByteArray> lu = lit_fichier_entier(source, ouverture_confinee::liens::suivis);
    if (!lu)
        return false;
    const QByteArray &contenu = *lu;

    QByteArray copie;
    copie.reserve(contenu.size() + 64);
    qsizetype debut = 0;
    // "a\nb" becomes "a\r\nb\r\n". After a final '\n', debut equals the size and the loop ends, so
    // no empty line is added; an empty source gives an empty copy.
    while (debut < contenu.size()) {
        qsizetype fin = contenu.indexOf('\n', debut);
        if (fin < 0)
            fin = contenu.size();
        QByteArray ligne = contenu.mid(debut, fin - debut);
        // Without this, a line already ending in CRLF would get a second CR.
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        copie += ligne;
        copie += "\r\n";
        debut = fin + 1;
    }

    return ecrit_fichier_entier(destination, copie, ouverture_confinee::liens::suivis);
}

} // namespace

void efface_anciens_programmes(const QString &repertoire_depart)
{
    efface_si_present(repertoire_depart, QStringLiteral("carvolan32.exe"));
    efface_si_present(repertoire_depart, QStringLiteral("carvolan 32.exe"));
}

void efface_temporaires(const QString &repertoire_depart)
{
    const QString temp = dossier_temporaire_programme(repertoire_depart);
    efface_si_present(temp, QStringLiteral("QNV_orvel.txt"));
    efface_si_present(temp, QStringLiteral("script_qnv_google_earth.htm"));
}

bool migre_fichier_ini(const QString &chemin_ini_programme, const QString &dossier_windows)
{
    if (dossier_windows.isEmpty() || QFileInfo::exists(chemin_ini_programme))
        return false;
    const QString ancien = chemins::resout(dossier_windows, cles_ini::fichier_programme.toString());
    if (!QFileInfo(ancien).isFile())
        return false;
    // Carvodex may have created the file meanwhile (a base registered): it is kept.
    bool copie = false;
    (void)sous_verrou_ini_programme(chemin_ini_programme, [&]() -> std::optional<QString> {
        // Tested again under the lock, since the first test ran outside it. copie stays false
        // unless the whole copy was written, and the old file is then kept.
        copie = !QFileInfo::exists(chemin_ini_programme) && copie_en_texte(ancien, chemin_ini_programme);
        return std::nullopt;
    });
    if (!copie)
        return false;
    QFile::remove(ancien);
    return true;
}

lecture_tva lit_taux_tva(const QString &chemin_ini_programme)
{
    const QString texte = profil_ini::lit_chaine(chemin_ini_programme, cles_ini::section_monnaie,
                                             cles_ini::cle_tva, {}, cles_ini::taille_tampon_tva);
    lecture_tva lecture;
    if (texte.isEmpty()) {
        // A folder where carvolan.ini cannot be written still runs, at the default rate; the
        // user is told, as the settings written later would not be kept either. Another
        // program may have written a rate meanwhile: it is kept.
        lecture.avertissement = modifie_ini_programme(chemin_ini_programme, [](fichier_ini &ini) {
            // A rate found here ends the test early with true, so nothing is overwritten.
            return !ini.lit(cles_ini::section_monnaie, cles_ini::cle_tva, {}, cles_ini::taille_tampon_tva).isEmpty()
                   || ini.ecrit(cles_ini::section_monnaie, cles_ini::cle_tva, cles_ini::tva_defaut);
        });
        return lecture;
    }
    if (const std::optional<double> taux = nombres::lit_reel(texte)) {
        lecture.taux = *taux;
        return lecture;
    }
    // taux keeps its initial 20.0.
    lecture.avertissement = QStringLiteral("Taux de TVA \"%1\" illisible dans carvolan.ini "
                                           "([MONNAIE] TVA) : 20.0 % est utilisé").arg(texte);
    return lecture;
}
