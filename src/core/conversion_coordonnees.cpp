/*
 * Builds the definitions file of the coordinate systems, writes it to disk and has the tavrex
 * layer load it back. The steps run in a fixed order, folder, file, then registry calls, and the
 * first failure ends the sequence with a displayable message. That outcome is kept in one variable
 * of this file, so a later caller can explain a refused conversion without repeating the set-up.
 */
#include "core/conversion_coordonnees.h"

#include "platform/fichier_entier.h"
#include "platform/tavrex.h"
#include "platform/texte_windows.h"

#include <QDir>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// Field layout and codes: see platform/tavrex.h. The ED50 translation's dz of -1174 is the
// value the programs have always written; UTM / ED50 positions carry it.
const QStringList lignes_definitions = {
    u"Paris=2.2014025°"_s,
    u"Pivot=WGS84"_s,
    u"ED50=European Datum 1950 (ED50),0,ED50,4,0,0,-84,-97,-1174"_s,
    u"WGS84=World Geodetic System 1984 (WGS84),0,WGS84,12,0,0,0,0,0"_s,
    u"LT2E=Lambert Zone II étendu,4,NTF,-1,6378249.2,6356515,45.5356108°,47.4145652°,"
    u"2.2014025°,52g,6e5,2.2e6"_s,
    u"LT72=Lambert 72 Belgique,32,BD72,26,0,0,49.50°,51.10°,4.2124983°,90°,150000.01,"
    u"5400088.44"_s,
    u"LT93=Lambert 93,4,RGF93,8,0,0,44°,49°,3°,46.30°,7e5,6.6e6"_s,
    u"NTF=Nouvelle Triangulation Française (NTF),0,NTF,-1,6378249.2,6356515,-168,-60,320"_s,
    u"RGF93=Réseau Géodésique Français 1993 (RGF93),0,RGF93,8,0,0,0,0,0"_s,
    u"BD72=Belgique 1972 (BD72),0,BD72,26,0,0,-125.8,79.9,-100.5"_s,
    u"UTM30=UTM / WGS84 Zone 30 (UTM 30),1,WGS84,12,0,0,0,30,0"_s,
    u"UTM31=UTM / WGS84 Zone 31 (UTM 31),1,WGS84,12,0,0,0,31,0"_s,
    u"UTM32=UTM / WGS84 Zone 32 (UTM 32),1,WGS84,12,0,0,0,32,0"_s,
    u"UTM30E=UTM / ED50 Zone 30 (UTM 30),1,ED50,4,0,0,0,30,0"_s,
    u"UTM31E=UTM / ED50 Zone 31 (UTM 31),1,ED50,4,0,0,0,31,0"_s,
    u"UTM32E=UTM / ED50 Zone 32 (UTM 32),1,ED50,4,0,0,0,32,0"_s,
};

// The file as it is spelt on disk, and why the set-up failed.
QString message_non_trouve(const QString &repertoire_programme, const QString &raison)
{
    // `raison` is a clause without a full stop, since one is added here, for example "<path> non
    // trouvé : il ne peut pas être relu."
    return chemin_definitions_conversion(repertoire_programme) + u" non trouvé : "_s + raison + u'.';
}

// Turns an InitRegistre failure code into the clause message_non_trouve expects. Codes without a
// case of their own fall to the default wording, so a new code still gives a complete message.
QString raison_lecture(int code)
{
    switch (code) {
    case tavrex::init_fichier_endommage:
        return u"une de ses lignes n'est pas comprise"_s;
    case tavrex::init_proj_refuse:
        return u"la bibliothèque PROJ refuse les systèmes qu'il définit"_s;
    default:
        return u"il ne peut pas être relu"_s;
    }
}

// Empty after a success but also before the first initialise_conversion, so an empty value alone
// does not prove that the set-up has run.
std::optional<QString> mise_en_place_manquee;

std::optional<QString> mise_en_place(const QString &repertoire_programme)
{
    const QString temp = repertoire_programme + u"/temp"_s;
    const QString chemin = chemin_definitions_conversion(repertoire_programme);
    // mkpath also succeeds when the folder already exists, so a second start passes here normally.
    if (!QDir().mkpath(temp))
        return message_non_trouve(repertoire_programme, u"le dossier "_s + temp + u" ne peut pas être créé"_s);
    if (!ecrit_fichier_entier(chemin, contenu_definitions_conversion()))
        return message_non_trouve(repertoire_programme, u"il ne peut pas être écrit dans le dossier "_s + temp);

    (void)tavrex::SetCleRegistre(tavrex::racine_registre::HKEY_CURRENT_USER);
    (void)tavrex::ChargeRegistre(QString::fromLatin1(cle_conversion));
    // Only this result decides between success and failure; the results of the two calls before it
    // are discarded. The file must already be on disk, because its path is what is passed.
    if (const int code = tavrex::InitRegistre(QString::fromLatin1(cle_conversion), chemin);
        code != tavrex::init_reussie)
        return message_non_trouve(repertoire_programme, raison_lecture(code));
    return std::nullopt;
}

} // namespace

QByteArray contenu_definitions_conversion()
{
    // value() relies on each line being encodable: a definition added with a character outside
    // Windows-1252 would fail here at run time, not at compile time.
    QByteArray octets;
    for (const QString &ligne : lignes_definitions) {
        // Every character of the lines above has a Windows-1252 byte.
        octets += texte_windows::encode(ligne).value();
        octets += "\r\n";
    }
    return octets;
}

QString chemin_definitions_conversion(const QString &repertoire_programme)
{
    return repertoire_programme + u"/temp/QNV_orvel.txt"_s;
}

std::optional<QString> initialise_conversion(const QString &repertoire_programme)
{
    // Each call overwrites the stored outcome, so a successful retry clears the message of an
    // earlier failure.
    mise_en_place_manquee = mise_en_place(repertoire_programme);
    return mise_en_place_manquee;
}

std::optional<QString> conversion_manquee()
{
    return mise_en_place_manquee;
}
