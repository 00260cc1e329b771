/*
 * Reads and writes a year folder's layer and dressing files, and stores a dressing font in the
 * settings. Types count from 1, so type 1 takes the first entry of the file name and section
 * lists. Writers work on a copy when a field has to be set to a fixed value, which leaves the
 * caller's records as they were. An empty optional means success, otherwise it holds the message.
 */
#include "fichiers_couches.h"

#include "base/cles_ini.h"
#include "base/fichiers_donnees.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"

#include <QDir>
#include <cmath>

QString chemin_couche(const QString &dossier_annee, int type)
{
    return chemins::resout(dossier_annee, fichiers_couches_ign.at(std::size_t(type - 1)).toString());
}

QString chemin_habillage(const QString &dossier_annee, int type)
{
    return chemins::resout(dossier_annee, fichiers_habillage.at(std::size_t(type - 1)).toString());
}

std::optional<QString> lit_couche(const QString &dossier_annee, int type,
                                  std::vector<enreg_segment_couche> &segments,
                                  QStringList *avertissements)
{
    return lit_enregistrements(chemin_couche(dossier_annee, type), segments, avertissements);
}

std::optional<QString> ecrit_couche(const QString &dossier_annee, int type,
                                    std::span<const enreg_segment_couche> segments)
{
    // The span is read-only, so attribut is set to -1 in a copy; the values the caller holds there
    // do not reach the file.
    std::vector<enreg_segment_couche> ecrits(segments.begin(), segments.end());
    for (enreg_segment_couche &s : ecrits)
        s.attribut = -1;
    return ecrit_enregistrements<enreg_segment_couche>(chemin_couche(dossier_annee, type), ecrits);
}

std::optional<QString> lit_habillage(const QString &dossier_annee, int type,
                                     std::vector<enreg_habillage> &objets,
                                     QStringList *avertissements)
{
    return lit_enregistrements(chemin_habillage(dossier_annee, type), objets, avertissements);
}

QString message_trop_d_objets(const QString &chemin, qsizetype nombre)
{
    return QStringLiteral("Trop d'objets pour le fichier %1 : %2, pour %3 au plus.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(nombre)
        .arg(nombre_max_objets_habillage);
}

std::optional<QString> ecrit_habillage(const QString &dossier_annee, int type,
                                       std::span<const enreg_habillage> objets)
{
    const QString chemin = chemin_habillage(dossier_annee, type);
    // Checked before anything is written, so a list that is too long leaves the file as it was. A
    // list of exactly the maximum passes.
    if (objets.size() > std::size_t(nombre_max_objets_habillage))
        return message_trop_d_objets(chemin, qsizetype(objets.size()));
    return ecrit_couche_habillage(dossier_annee, type, objets);
}

// Gives the records as they stand in memory, with the reserve zeroed, so the same objects give the
// same bytes whatever their reserve held. An empty list gives no bytes.
QByteArray octets_couche_habillage(std::span<const enreg_habillage> objets)
{
    std::vector<enreg_habillage> ecrits(objets.begin(), objets.end());
    for (enreg_habillage &o : ecrits)
        o.reserve.fill(0);
    return QByteArray(reinterpret_cast<const char *>(ecrits.data()), qsizetype(ecrits.size() * sizeof(enreg_habillage)));
}

// Sets no limit on the number of objects; ecrit_habillage is the one that checks it.
std::optional<QString> ecrit_couche_habillage(const QString &dossier_annee, int type,
                                              std::span<const enreg_habillage> objets)
{
    const QString chemin = chemin_habillage(dossier_annee, type);
    if (!ecrit_fichier_entier(chemin, octets_couche_habillage(objets)))
        return message_echec_ecriture(chemin);
    return std::nullopt;
}

QString texte_cle_fonte(const QFont &fonte, const QColor &couleur, double facteur_zoom)
{
    // pixelSize() is -1 for a font set in points, and then the point size is used.
    const double hauteur = fonte.pixelSize() > 0 ? fonte.pixelSize() : fonte.pointSizeF();
    // Takes the zoom back out: 24 on screen at a factor of 2 is stored as 12. The factor must not
    // be 0.
    qint64 rapportee = nombres::arrondi(hauteur / facteur_zoom);
    // A size of 0 would name no usable height, so the smallest stored is 1.
    if (rapportee == 0)
        rapportee = 1;
    const auto drapeau = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    const QRgb rgb = couleur.rgb();
    // Windows keeps red in the low byte, the reverse of QRgb: red 255, green 128, blue 0 gives 255
    // + 128 x 256 = 33023.
    const quint32 valeur_windows = quint32(qRed(rgb)) | quint32(qGreen(rgb)) << 8
                                   | quint32(qBlue(rgb)) << 16;
    return QStringList{fonte.family(),
                       QString::number(rapportee),
                       drapeau(fonte.bold()),
                       drapeau(fonte.italic()),
                       drapeau(fonte.underline()),
                       drapeau(fonte.strikeOut()),
                       QString::number(valeur_windows)}
        .join(u',');
}

bool ecrit_fonte_habillage(fichier_ini &configur, int type, const QFont &fonte,
                           const QColor &couleur, double facteur_zoom, QStringView coefficient)
{
    const QStringView section = cles_ini::sections_habillage.at(std::size_t(type - 1));
    // Both keys or neither.
    fichier_ini modifie = configur;
    // Both writes go to the copy, and the second is tried only if the first succeeds.
    if (!modifie.ecrit(section, cles_ini::cle_fonte, texte_cle_fonte(fonte, couleur, facteur_zoom))
        || !modifie.ecrit(section, cles_ini::cle_coeff_fonte, coefficient))
        return false;
    // Reached once both keys are in; on a failure above, configur is still as the caller gave it.
    configur = std::move(modifie);
    return true;
}
