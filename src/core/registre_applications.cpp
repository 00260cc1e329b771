/*
 * Keeps a list of titled folders in an ini file, one "title,folder" value under each numbered key
 * from 1 to nombre_max_applications. The reading functions go through valeur_cle and treat an
 * empty value as a free slot, so gaps between keys are normal. ajoute_application checks the title
 * and folder first, then looks for a duplicate and a free key and writes within one
 * modifie_ini_programme call. The title is the identity of an entry and is compared exactly, case
 * included.
 */
#include "registre_applications.h"

#include "base/cles_ini.h"
#include "base/fichiers_donnees.h"
#include "core/ini_programme.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_ini.h"
#include "platform/texte_windows.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Whole values, whatever buffer the programs once used: a cut title would no longer match
// itself, and the same base would be registered again.
QString valeur_cle(const fichier_ini &ini, int cle)
{
    return ini.lit(cles_ini::section_initialisation, QString::number(cle), {}, fichier_ini::valeur_entiere);
}

// Returns the end of a sentence that refus_titre completes, or an empty string when the title is
// acceptable. The first reason met wins.
QString motif_refus(QStringView titre)
{
    if (titre.trimmed().isEmpty())
        return QStringLiteral("il est vide");
    if (titre.trimmed().size() != titre.size())
        return QStringLiteral("il commence ou finit par un blanc");
    for (QChar c : titre) {
        // The comma separates title from folder in the stored value: a title "A,B" would be read
        // back as "A", with "B" at the head of the folder.
        if (c == u',')
            return QStringLiteral("il contient une virgule");
        if (c == u'[' || c == u']')
            return QStringLiteral("il contient un crochet");
        if (c == u'\r' || c == u'\n')
            return QStringLiteral("il contient un saut de ligne");
        // Line breaks are control characters too, so their test has to come earlier to give the
        // more precise reason.
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("il contient un caractère de contrôle");
    }
    if (!texte_windows::encodable(titre))
        return QStringLiteral("il contient un caractère que carvolan.ini ne peut pas enregistrer");
    return {};
}

} // namespace

QString message_registre_plein(const QString &carvolan_ini)
{
    return QStringLiteral("Les %1 applications que peut mémoriser %2 sont toutes prises : "
                          "l'application n'a pas été ajoutée.")
        .arg(cles_ini::nombre_max_applications)
        .arg(QDir::toNativeSeparators(carvolan_ini));
}

std::vector<application_inscrite> applications_inscrites(const QString &carvolan_ini)
{
    return applications_inscrites(fichier_ini(carvolan_ini, fichier_ini::liens::suivis));
}

std::vector<application_inscrite> applications_inscrites(const fichier_ini &ini)
{
    std::vector<application_inscrite> applications;
    // The key is kept with each entry, as it cannot be deduced from the position: with keys 1 and
    // 3 in use, the second entry has key 3.
    for (int cle = 1; cle <= cles_ini::nombre_max_applications; ++cle) {
        const QString valeur = valeur_cle(ini, cle);
        if (valeur.isEmpty())
            continue;
        // The folder is all that follows the first comma, so that a folder holding a comma
        // is kept whole.
        const qsizetype virgule = valeur.indexOf(u',');
        application_inscrite a;
        a.cle = cle;
        // "Base,/data/a,b/" gives the title "Base" and the folder "/data/a,b/". A value without a
        // comma is all title, with an empty folder.
        a.titre = virgule < 0 ? valeur : valeur.left(virgule);
        a.dossier = virgule < 0 ? QString() : valeur.mid(virgule + 1);
        applications.push_back(std::move(a));
    }
    return applications;
}

QStringList titres_applications(const std::vector<application_inscrite> &applications)
{
    QStringList titres;
    for (const application_inscrite &a : applications)
        titres << a.titre;
    return titres;
}

// The lowest key wins if a title occurs twice. An entry without a folder gives an empty string,
// which differs from no value at all, meaning an unknown title.
std::optional<QString> dossier_application(const QString &carvolan_ini, QStringView titre)
{
    for (const application_inscrite &a : applications_inscrites(carvolan_ini))
        if (a.titre == titre)
            return a.dossier;
    return std::nullopt;
}

// Keys start at 1, so 0 can stand for a full list.
int premiere_cle_libre(const QString &carvolan_ini)
{
    const fichier_ini ini(carvolan_ini, fichier_ini::liens::suivis);
    for (int cle = 1; cle <= cles_ini::nombre_max_applications; ++cle)
        if (valeur_cle(ini, cle).isEmpty())
            return cle;
    return 0;
}

std::optional<QString> refus_titre(QStringView titre)
{
    const QString motif = motif_refus(titre);
    if (motif.isEmpty())
        return std::nullopt;
    return QStringLiteral("Le titre « %1 » ne peut pas être mémorisé : %2.").arg(titre, motif);
}

// No value means that the file could not be read or has no such line; a line "titre=" with nothing
// after it gives an empty string.
std::optional<QString> lit_titre_configur(const QString &chemin_configur)
{
    const std::optional<QByteArray> octets = lit_fichier_entier(chemin_configur);
    if (!octets)
        return std::nullopt;
    const QString texte = texte_windows::decode(*octets);
    constexpr QStringView debut = u"titre=";
    // The first matching line counts, whatever section it is in. It must begin exactly with the
    // key and its equals sign, in any case. Splitting on the line feed leaves a carriage return at
    // the end, which trimmed removes.
    for (QStringView ligne : QStringView(texte).split(u'\n'))
        if (ligne.startsWith(debut, Qt::CaseInsensitive))
            return ligne.mid(debut.size()).trimmed().toString();
    return std::nullopt;
}

QString dossier_de_configur(const QString &chemin_configur)
{
    // absolutePath has no final slash below the root, and the slash is added because base folders
    // are stored with one.
    return QFileInfo(chemin_configur).absolutePath() + u'/';
}

resultat_ajout ajoute_application(const QString &carvolan_ini, const QString &titre,
                                  const QString &dossier)
{
    resultat_ajout r;
    if (const std::optional<QString> refus = refus_titre(titre)) {
        r.issue = issue_ajout::refusee;
        r.message = *refus;
        return r;
    }
    // A line break would split the ini entry. A comma is accepted here, unlike in a title, because
    // the folder is read as everything after the first comma.
    if (!texte_windows::encodable(dossier) || dossier.contains(u'\n') || dossier.contains(u'\r')) {
        r.issue = issue_ajout::refusee;
        r.message = QStringLiteral("Le dossier %1 ne peut pas être mémorisé dans carvolan.ini : "
                                   "son nom contient un caractère que ce fichier ne peut pas enregistrer.")
                        .arg(QDir::toNativeSeparators(dossier));
        return r;
    }
    // The free key and the titles are looked for in the file as it is under the lock: another
    // program may have registered a base since this one was asked for.
    const std::optional<QString> echec = modifie_ini_programme(carvolan_ini, [&](fichier_ini &ini) {
        // The loop goes on past a free key, since the title may be registered further on. With key
        // 2 free and the title under key 3, r.cle is first 2, then becomes 3 and nothing is
        // written.
        for (int cle = 1; cle <= cles_ini::nombre_max_applications; ++cle) {
            const QString valeur = valeur_cle(ini, cle);
            if (valeur.isEmpty()) {
                // Only the first free key is kept; 0 still means none has been seen.
                if (r.cle == 0)
                    r.cle = cle;
            } else if (valeur.section(u',', 0, 0) == titre) {
                r.issue = issue_ajout::deja_memorisee;
                r.cle = cle;
                return true;
            }
        }
        // Reached only when no entry has this title, so a base already registered is reported as
        // such even when the list is full.
        if (r.cle == 0) {
            r.issue = issue_ajout::registre_plein;
            return true;
        }
        return ini.ecrit(cles_ini::section_initialisation, QString::number(r.cle), titre + u',' + dossier);
    });
    // A failure reported by modifie_ini_programme comes first, replacing whatever outcome the
    // function above had set.
    if (echec) {
        r.issue = issue_ajout::ecriture_impossible;
        r.message = *echec;
    } else if (r.issue == issue_ajout::deja_memorisee) {
        r.message = message_application_deja_memorisee;
    } else if (r.issue == issue_ajout::registre_plein) {
        r.message = message_registre_plein(carvolan_ini);
    } else {
        r.message = message_application_ajoutee;
    }
    return r;
}
