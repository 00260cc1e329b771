/*
 * Turns a DXF drawing into a layer ready for preview, with its segments, frame and clean picture
 * all in one coordinate system. The border layer takes its frame from the drawing's own extent.
 * The other layers borrow the frame stored in the base's configur.ini and are shifted onto it. The
 * result is built in a local object and handed over only at the end, so each failing step can
 * return its message directly.
 */
#include "utility/sequence_import.h"

#include "base/fichiers_couches.h"
#include "core/dossier_base.h"
#include "platform/fichier_ini.h"

namespace sequence_import {

QString dossier_annee(const base_import &base)
{
    return chemin_annee(base.chemin_application, base.annee_saisie);
}

std::optional<apercu_couches::cadre_apercu> cadre_base(const base_import &base)
{
    const std::optional<cadre_carte> cadre = lit_cadre_carte(fichier_ini(base.chemin_configur), base.titre);
    if (!cadre)
        return std::nullopt;
    apercu_couches::cadre_apercu a;
    a.xmin = cadre->limite_x;
    a.ymax = cadre->limite_y;
    a.divide = cadre->divide;
    a.maxix = cadre->maxix;
    a.maxiy = cadre->maxiy;
    return a;
}

std::optional<QString> lit_couche_dxf(const QString &chemin, const parametres_import_dxf &parametres,
                                      const base_import &base, couche_lue &couche)
{
    const int type = parametres.type_couche;
    const bool frontieres = type == type_couche::frontieres;

    // The other layers are placed on the base's map: without its frame there is nowhere to
    // put them, and the drawing is not even read.
    std::optional<apercu_couches::cadre_apercu> cadre;
    if (!frontieres) {
        cadre = cadre_base(base);
        if (!cadre)
            return message_ouverture_impossible;
    }

    resultat_import_dxf lu;
    // A filled optional is the failure message, passed on unchanged; an empty one means `lu` can
    // be used.
    if (auto echec = importe_dxf(chemin, parametres, lu))
        return echec;

    couche_lue nouvelle;
    nouvelle.type = type;
    nouvelle.marge = parametres.marge;
    nouvelle.maxix_lecture = lu.maxix;
    nouvelle.maxiy_lecture = lu.maxiy;
    // Taken while `lu` is still whole: the next line moves its segments out.
    nouvelle.avis = avis_valeurs_illisibles(chemin, lu);
    nouvelle.segments = std::move(lu.segments);

    // Stays empty for the border layer, which is drawn without another border under it.
    std::vector<enreg_segment_couche> frontiere_base;
    if (frontieres) {
        nouvelle.cadre.xmin = lu.etendue.xmin;
        nouvelle.cadre.ymax = lu.etendue.ymax;
        nouvelle.cadre.divide = lu.divide;
        nouvelle.cadre.maxix = lu.maxix;
        nouvelle.cadre.maxiy = lu.maxiy;
    } else {
        // A base whose border was never saved gets an empty border file, as Carvolan expects.
        if (auto echec = lit_couche(dossier_annee(base), type_couche::frontieres, frontiere_base))
            return echec;
        // `cadre` is certainly set here, since the early return covered this branch. The segments
        // go from the drawing's upper-left corner to the base's.
        deplace_dans_cadre_base(nouvelle.segments, lu.etendue.xmin, lu.etendue.ymax,
                                static_cast<std::int32_t>(cadre->xmin),
                                static_cast<std::int32_t>(cadre->ymax));
        nouvelle.cadre = *cadre;
    }
    // Drawn last because it needs the segments in their final position and the frame they are
    // relative to.
    nouvelle.image_propre =
        apercu_couches::image_apercu_propre(type, nouvelle.segments, frontiere_base, nouvelle.cadre);
    couche = std::move(nouvelle);
    return std::nullopt;
}

} // namespace sequence_import
