#pragma once
// What Carvodex does once the import dialog is closed with OK, up to the preview: for a
// roads, hydrography or free layer the base's map frame is read first (none yet: the border
// layer must be imported before, "Ouverture impossible"); the drawing is read; those layers'
// segments are moved into the base's frame; the clean picture is drawn (for those layers the
// base's saved border under the segments). Nothing is written to disk here except the
// empty border file that a base without one gets. No window: the shell shows the outcome.

#include "utility/apercu_couches.h"
#include "utility/import_dxf.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace sequence_import {

// Shown when a roads, hydrography or free layer is imported into a base without a frame.
inline const QString message_ouverture_impossible = QStringLiteral("Ouverture impossible");

// The open base the layer is imported into.
struct base_import
{
    QString chemin_application; // the base folder, ending with "/"
    QString chemin_configur;    // its configur.ini
    QString titre;              // its section in configur.ini
    QString annee_saisie;       // four digits: the year folder the layer files go into
};

// Everything the preview window takes over from a reading.
struct couche_lue
{
    int type = type_couche::frontieres;
    // Map-relative metres: in the reading's frame for the border layer, in the base's frame
    // for the others.
    std::vector<maillon_couche> segments;
    apercu_couches::cadre_apercu cadre;
    QImage image_propre;
    std::int32_t marge = marge_import_initiale; // metres, the margin of the reading
    // The reading's own width and height in pixels, which the program keeps whatever the
    // layer (its scale is cadre.divide: the base's for the layers placed on its map).
    std::int32_t maxix_lecture = 0;
    std::int32_t maxiy_lecture = 0;
    // The note to show once the layer is shown: number lines that did not read.
    std::optional<QString> avis;
};

// <chemin_application><annee_saisie>/, the year folder matched without regard to case.
QString dossier_annee(const base_import &base);

// The frame in which a roads, hydrography or free layer is shown and saved: the base's map
// frame. std::nullopt when the base has none yet (limite_x, limite_y or divide 0 or absent).
std::optional<apercu_couches::cadre_apercu> cadre_base(const base_import &base);

// Reads layer `parametres.type_couche` from the DXF drawing `chemin` for `base`. The message
// to show on failure (message_ouverture_impossible when a layer other than the border is
// imported into a base without a frame, checked before the drawing is read); `couche` is
// then left as it was.
[[nodiscard]] std::optional<QString> lit_couche_dxf(const QString &chemin,
                                                    const parametres_import_dxf &parametres,
                                                    const base_import &base, couche_lue &couche);

} // namespace sequence_import
