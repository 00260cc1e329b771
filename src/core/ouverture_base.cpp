/*
 * Lists a base's years, creates a new year folder, and loads the configuration when a base opens.
 * Creation works on a temporary folder beside the years, renames it into place once the copy is
 * whole, then records the year in the ini file, undoing the folder if that fails. Opening first
 * settles an interrupted replacement of root files, then reads the configuration and makes it
 * current. In the functions that act on disk, an empty optional means nothing to report and a
 * value is the message to show; in lit_choix_base and annee_a_creer it means there is nothing to
 * offer.
 */
#include "ouverture_base.h"

#include "base/cles_ini.h"
#include "base/fichiers_couches.h"
#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/dossier_base.h"
#include "core/ini_base.h"
#include "core/registre_applications.h"
#include "core/u_cotyva.h"
#include "core/verrou_base.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "platform/operations_fichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr QStringView nom_leves_gps = u"levesGPS";

// Copies the plain files of `source`, the lock of the saves aside, into `destination`,
// checking each copy's size. false at the first file that does not come out whole.
bool copie_fichiers(const QString &source, const QString &destination)
{
    // Subfolders are not listed, so they are not carried over. An empty source succeeds.
    const QFileInfoList fichiers =
        QDir(source).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fichier : fichiers) {
        if (fichier.fileName().compare(fichier_verrou_base, Qt::CaseInsensitive) == 0)
            continue;
        const QString copie = destination + u'/' + fichier.fileName();
        // QFile::copy refuses to overwrite, so the destination must not already hold these names;
        // cree_annee clears its temporary folder beforehand.
        if (!QFile::copy(fichier.absoluteFilePath(), copie))
            return false;
        // Catches a truncated copy; the contents themselves are not compared.
        if (QFileInfo(copie).size() != fichier.size())
            return false;
    }
    return true;
}

} // namespace

QString message_creation_annee_impossible(const QString &annee, const QString &chemin_application)
{
    return QStringLiteral("Création sous_répertoire: ") + annee + QStringLiteral(" impossible dans : ")
           + QDir::toNativeSeparators(chemin_application);
}

QString texte_titre_application(const QString &titre, const QString &annee)
{
    return titre_sans_application + titre + QStringLiteral("  - Année : ") + annee;
}

std::optional<choix_base> lit_choix_base(const QString &carvolan_ini, QStringView titre)
{
    const std::optional<QString> dossier = dossier_application(carvolan_ini, titre);
    if (!dossier)
        return std::nullopt;
    choix_base choix;
    choix.dossier = *dossier;
    choix.annees = liste_annees(choix.dossier);
    // A missing image is not a failure: image_departement just stays unset.
    const QString image = chemins::resout(choix.dossier, fichier_image_departement.toString());
    if (QFileInfo(image).isFile())
        choix.image_departement = image;
    return choix;
}

// Proposes the current year only to a base that already has years: 2022 and 2023 in March 2024
// give "2024", while an empty list, or one holding "2024", gives nothing.
std::optional<QString> annee_a_creer(const QStringList &annees, QDate aujourd_hui)
{
    const QString annee = QString::number(aujourd_hui.year());
    if (annees.isEmpty() || annees.contains(annee))
        return std::nullopt;
    return annee;
}

QSize taille_image_departement(QSize image)
{
    if (image.isEmpty())
        return {};
    // The larger ratio governs, so both sides fit and the proportions hold: an image twice as wide
    // as the frame and exactly as high has ratio 2 and comes out at full width and half height. A
    // ratio under 1 enlarges a small image.
    const double rapport = std::max(double(image.width()) / cadre_image_departement.width(),
                                    double(image.height()) / cadre_image_departement.height());
    return {int(image.width() / rapport), int(image.height() / rapport)};
}

std::optional<QString> cree_annee(const QString &chemin_application, QStringView titre,
                                  const QString &annee)
{
    const QString echec = message_creation_annee_impossible(annee, chemin_application);
    const QStringList annees = liste_annees(chemin_application);
    QDir base(chemin_application);
    // Hidden and not a year name: never listed as a year while it is being filled.
    const QString nom_provisoire = u'.' + annee + QStringLiteral(".tmp");
    const QString provisoire = base.filePath(nom_provisoire);
    const auto abandonne = [&] {
        QDir(provisoire).removeRecursively();
        return echec;
    };
    // A leftover of an interrupted creation.
    QDir(provisoire).removeRecursively();
    // removeRecursively leaves a plain file of that name in place, and mkdir would then fail.
    QFile::remove(provisoire);
    if (!base.mkdir(nom_provisoire))
        return echec;
    // The new year starts from the last listed year's files, or empty when the base has none.
    if (!annees.isEmpty() && !copie_fichiers(chemin_annee(chemin_application, annees.last()), provisoire))
        return abandonne();
    if (!base.rename(nom_provisoire, annee))
        return abandonne();

    // The message returned here is the ini writer's own, which hides the outer echec inside this
    // block.
    if (std::optional<QString> echec = modifie_ini_base(
            chemins::resout(chemin_application, cles_ini::fichier_base.toString()),
            [&](fichier_ini &configur) { return configur.ecrit(titre, cles_ini::cle_annee_saisie, annee); })) {
        // The entry year would not name the new folder: take it back.
        QDir(base.filePath(annee)).removeRecursively();
        return echec;
    }
    return std::nullopt;
}

QString chemin_configur_courant()
{
    return chemins::resout(u_cotyva::chemin_application, cles_ini::fichier_base.toString());
}

std::optional<QString> acheve_remplacement_racine()
{
    const QString racine = QFileInfo(chemin_configur_courant()).absolutePath();
    // Held until the function returns, so the replacement and the clean-up below both run under
    // the lock.
    const verrou_lecture_base verrou(racine);
    if (!verrou.tenu())
        return std::nullopt; // another program is saving there: its marker is its own
    if (!verrou.ecriture_permise())
        return std::nullopt; // nothing is written there unlocked; the base is read as it stands
    const operations_fichier::etat_remplacement etat = operations_fichier::acheve_remplacement(racine);
    // What such a save cut short before its marker left beside configur.ini.
    operations_fichier::efface_provisoires_abandonnes(racine);
    if (etat == operations_fichier::etat_remplacement::ecarte)
        return operations_fichier::message_marqueur_ecarte(racine);
    return std::nullopt;
}

configuration_ouverte charge_configuration_ouverture(QStringView titre_inscrit)
{
    configuration_ouverte ouverte;
    // Must precede the load, which would otherwise read root files whose replacement is only half
    // done.
    if (std::optional<QString> ecarte = acheve_remplacement_racine())
        ouverte.avertissements.push_back(*ecarte);
    const chargement_configuration chargement = charge_configuration_base(
        chemin_configur_courant(), titre_inscrit, u_cotyva::couches_plan_general);
    rend_courante(chargement.configuration);

    // A configuration without a title falls back on the registered one.
    ouverte.titre = chargement.configuration.titre.isEmpty() ? titre_inscrit.toString()
                                                             : chargement.configuration.titre;
    ouverte.avertissements += chargement.avertissements;
    ouverte.erreur_ecriture = chargement.erreur_ecriture;
    ouverte.cadre_absent = !chargement.configuration.cadre.has_value();
    return ouverte;
}

std::optional<QString> cree_dossier_leves_gps()
{
    const QString dossier = chemins::resout(dossier_annee_courante(), nom_leves_gps.toString());
    // mkpath also creates missing parents; it fails when a plain file bears the folder's name.
    if (QFileInfo(dossier).isDir() || QDir().mkpath(dossier))
        return std::nullopt;
    return QStringLiteral("Impossible de créer le dossier %1.").arg(QDir::toNativeSeparators(dossier));
}

std::optional<QString> ecrit_fonte_symboles(const QString &chemin_configur)
{
    return modifie_ini_base(chemin_configur, [](fichier_ini &configur) {
        // Layer t sits at index t - 1, so this is the last dressing layer's section.
        return configur.ecrit(cles_ini::sections_habillage[nombre_types_habillage - 1], cles_ini::cle_fonte,
                              fonte_symboles_ouverture);
    });
}

// Exact text comparison: two empty years count as equal.
bool saisie_possible(const QString &annee_courante, const QString &annee_saisie)
{
    return annee_courante == annee_saisie;
}
