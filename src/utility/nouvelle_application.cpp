#include "nouvelle_application.h"

#include "base/cles_ini.h"
#include "base/fichiers_donnees.h"
#include "core/ini_base.h"
#include "core/registre_applications.h"
#include "platform/fichier_ini.h"
#include "platform/texte_windows.h"
#include "utility/suppression_application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <map>

namespace nouvelle_application {

namespace {

// configur.ini's own sections: a base titled after one of them would share it (section
// names compare without regard to case), and its title would be read back as a table row.
bool nomme_une_section_du_programme(const QString &titre)
{
    static const QStringView sections[] = {
        cles_ini::section_libelles, cles_ini::section_communes, cles_ini::section_entreprises,
        cles_ini::section_couleurs, cles_ini::section_couleurs_7a8, cles_ini::section_couleurs_7a10,
        cles_ini::section_couleurs_7a13, cles_ini::section_caracteristiques,
        cles_ini::section_ligne_libre, cles_ini::section_ligne_libre_dependances,
        cles_ini::section_boutons, cles_ini::section_concatenation, cles_ini::section_couches_1,
        cles_ini::section_couches_2, cles_ini::section_apercu, cles_ini::section_etiquette,
        cles_ini::section_budgets, cles_ini::section_geodesie};
    for (QStringView s : sections)
        if (titre.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    for (QStringView s : cles_ini::sections_habillage)
        if (titre.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    // The price tables are followed by a network number.
    for (QStringView s : cles_ini::sections_tables_prix)
        if (titre.startsWith(s, Qt::CaseInsensitive))
            return true;
    return false;
}

bool est_blanc(QChar c) { return c.isSpace(); }

bool un_seul_nom(const QString &nom)
{
    if (nom.startsWith(u'.') || nom.contains(u'/') || nom.contains(u'\\'))
        return false;
    for (QChar c : nom)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

refus erreur(const QString &message) { return {boites::genre::erreur, message}; }
refus avertissement(const QString &message) { return {boites::genre::avertissement, message}; }

struct ligne_configur
{
    QStringView section, cle, valeur;
};

// The new base's configur.ini: its own section, the empty first rows of the communes and
// firms tables, and the entry tablet's defaults (rows hidden, the first buttons of rows 8
// and 9).
std::array<ligne_configur, 15> lignes_configur(const QString &titre, const QString &annee)
{
    return {{
        {titre, cles_ini::cle_titre, titre},
        {titre, cles_ini::cle_annee_saisie, annee},
        {cles_ini::section_communes, u"1", u",,"},
        {cles_ini::section_entreprises, u"1", u",,"},
        {cles_ini::section_caracteristiques, u"ligne_structure", u"1"},
        {cles_ini::section_caracteristiques, u"ligne_libre", u"1"},
        {cles_ini::section_caracteristiques, u"ligne_largeur_accotement_gauche", u"1"},
        {cles_ini::section_caracteristiques, u"ligne_libre_dependances", u"1"},
        {cles_ini::section_caracteristiques, u"ligne_talus_gauche", u"1"},
        {cles_ini::section_boutons, u"l08c1", u",,"},
        {cles_ini::section_boutons, u"l09c1", u",,"},
        {cles_ini::section_boutons, u"l08c2", u"Herbe,Herbe,"},
        {cles_ini::section_boutons, u"l09c2", u"Herbe,Herbe,"},
        {cles_ini::section_boutons, u"l08c3", u"Trottoir,Trottoir,"},
        {cles_ini::section_boutons, u"l09c3", u"Trottoir,Trottoir,"},
    }};
}

// Written whole in one go. False when it could not be written.
bool ecrit_configur(const QString &chemin, const QString &titre, const QString &annee)
{
    fichier_ini configur(chemin);
    for (const ligne_configur &l : lignes_configur(titre, annee))
        if (!configur.ecrit(l.section, l.cle, l.valeur))
            return false;
    return configur.enregistre();
}

// True when `chemin` holds what ecrit_configur writes for `titre` and `annee`, and nothing else.
bool configur_de_creation(const QString &chemin, const QString &titre, const QString &annee)
{
    const fichier_ini configur(chemin);
    QStringList sections;
    std::map<QString, QStringList> cles;
    for (const ligne_configur &l : lignes_configur(titre, annee)) {
        if (!sections.contains(l.section))
            sections << l.section.toString();
        cles[l.section.toString()] << l.cle.toString();
        if (configur.lit(l.section, l.cle, {}, fichier_ini::valeur_entiere) != l.valeur)
            return false;
    }
    if (configur.sections() != sections)
        return false;
    for (const auto &[section, noms] : cles)
        if (configur.cles(section) != noms)
            return false;
    return true;
}

bool entree_simple(const QFileInfo &info)
{
    return !info.isSymLink() && (info.isFile() || info.isDir());
}

bool annee_valide(const QString &nom)
{
    return nom.size() == 4 && std::all_of(nom.begin(), nom.end(), [](QChar c) { return c.isDigit(); });
}

// The year folder of a base that an earlier creation with the same title and folder left
// before its registration (the program stopped or killed in between): the folder holds
// nothing but configur.ini exactly as the creation writes it and the empty year folder it
// names, and no key of the register points to it. Anything else in it, or anything changed,
// and it is someone's folder: none.
std::optional<QString> annee_base_inachevee(const QString &carvolan_ini, const demande &d)
{
    const QString dossier = dossier_demande(d);
    const QFileInfo info(dossier);
    if (!info.isDir() || info.isSymLink())
        return std::nullopt;
    const QFileInfoList entrees =
        QDir(dossier).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entrees.size() != 2 || !std::all_of(entrees.begin(), entrees.end(), entree_simple))
        return std::nullopt;
    const auto configur = std::find_if(entrees.begin(), entrees.end(), [](const QFileInfo &e) {
        return e.isFile() && e.fileName() == cles_ini::fichier_base;
    });
    const auto annee = std::find_if(entrees.begin(), entrees.end(), [](const QFileInfo &e) {
        return e.isDir() && annee_valide(e.fileName());
    });
    if (configur == entrees.end() || annee == entrees.end()
        || !QDir(annee->filePath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return std::nullopt;
    if (!configur_de_creation(configur->filePath(), d.titre, annee->fileName()))
        return std::nullopt;
    if (!suppression_application::inscriptions_du_dossier(carvolan_ini, dossier).empty())
        return std::nullopt;
    return annee->fileName();
}

// Removes, newest first, what the creation made; a folder that something else has filled
// meanwhile is left alone (rmdir only removes an empty one).
void defait(const QString &dossier, const QString &dossier_annee, const QString &configur)
{
    if (!configur.isEmpty())
        QFile::remove(configur);
    if (!dossier_annee.isEmpty())
        QDir().rmdir(dossier_annee);
    QDir().rmdir(dossier);
}

} // namespace

QString dossier_demande(const demande &d)
{
    return QDir::cleanPath(d.dossier_parent + u'/' + d.nom_repertoire);
}

std::optional<refus> verifie(const QString &carvolan_ini, const demande &d)
{
    if (d.titre.isEmpty())
        return erreur(message_titre_vide);
    if (est_blanc(d.titre.front()))
        return erreur(message_titre_blanc);
    if (const std::optional<QString> motif = refus_titre(d.titre))
        return erreur(*motif);
    if (nomme_une_section_du_programme(d.titre))
        return erreur(QStringLiteral("Le titre « %1 » est le nom d'une section de configur.ini : "
                                     "choisissez-en un autre.").arg(d.titre));
    const std::vector<application_inscrite> inscrites = applications_inscrites(carvolan_ini);
    for (const application_inscrite &a : inscrites)
        if (a.titre == d.titre)
            return erreur(message_titre_double);

    if (d.nom_repertoire.isEmpty())
        return erreur(message_repertoire_vide);
    if (est_blanc(d.nom_repertoire.front()))
        return erreur(message_repertoire_blanc);
    for (QChar c : d.nom_repertoire)
        if (est_blanc(c))
            return erreur(message_blanc_repertoire);
    if (!un_seul_nom(d.nom_repertoire))
        return erreur(message_nom_repertoire_refuse);

    const QFileInfo parent(d.dossier_parent);
    const QString dossier = dossier_demande(d);
    if (d.dossier_parent.isEmpty() || !parent.isDir()
        || (QFileInfo::exists(dossier) && !annee_base_inachevee(carvolan_ini, d)))
        return avertissement(message_creation_repertoire);
    if (!texte_windows::encodable(dossier))
        return erreur(QStringLiteral("Le dossier %1 ne peut pas être mémorisé dans carvolan.ini : "
                                     "son nom contient un caractère que ce fichier ne peut pas enregistrer.")
                          .arg(QDir::toNativeSeparators(dossier)));

    if (inscrites.size() >= std::size_t(cles_ini::nombre_max_applications))
        return erreur(message_registre_plein(carvolan_ini));
    return std::nullopt;
}

resultat cree(const QString &carvolan_ini, const demande &d, const QString &annee)
{
    resultat r;
    if (std::optional<refus> motif = verifie(carvolan_ini, d)) {
        r.refuse = std::move(motif);
        return r;
    }
    const QString dossier = dossier_demande(d);
    const QString configur = dossier + u'/' + cles_ini::fichier_base.toString();
    // Replaced, not completed: this creation writes its own year and registers the base.
    if (const std::optional<QString> inachevee = annee_base_inachevee(carvolan_ini, d))
        defait(dossier, dossier + u'/' + *inachevee, configur);
    if (!QDir().mkdir(dossier)) {
        r.refuse = avertissement(message_creation_repertoire);
        return r;
    }
    const QString dossier_annee = dossier + u'/' + annee;
    if (!QDir().mkdir(dossier_annee)) {
        defait(dossier, {}, {});
        r.refuse = avertissement(message_creation_annee);
        return r;
    }
    if (!ecrit_configur(configur, d.titre, annee)) {
        defait(dossier, dossier_annee, configur);
        r.refuse = erreur(message_echec_ecriture(configur));
        return r;
    }
    const resultat_ajout ajout = ajoute_application(carvolan_ini, d.titre, dossier + u'/');
    if (ajout.issue != issue_ajout::ajoutee) {
        defait(dossier, dossier_annee, configur);
        r.refuse = erreur(ajout.message);
        return r;
    }
    r.creee = application_creee{ajout.cle, dossier + u'/', configur, d.titre, annee};
    return r;
}

std::optional<QString> accepte_concatenation(const QString &chemin_configur)
{
    return modifie_ini_base(chemin_configur, [](fichier_ini &configur) {
        return configur.ecrit(cles_ini::section_concatenation, cles_ini::cle_accord, u"OUI");
    });
}

} // namespace nouvelle_application
