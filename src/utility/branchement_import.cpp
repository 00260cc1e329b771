/*
 * Hooks the main window's import entries and the preview's re-reading to one object through two
 * std::function-like callbacks, installed on construction and emptied on destruction. Both paths
 * end in lit_et_montre, which reads the drawing remembered for the layer kind, publishes the scale
 * and extent in u_cotyva, then hands the segments and picture to the preview. A reading that fails
 * stops before either step, so the globals and the preview keep their former layer.
 */
#include "utility/branchement_import.h"

#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "utility/D_import.h"
#include "utility/F_carto.h"
#include "utility/F_princi.h"
#include "utility/sequence_import.h"
#include "utility/u_carvodex.h"

#include <QLabel>

namespace carvodex {

branchement_import::branchement_import(Tfenetre_principale &fenetre, Tfenetre_carto &carto)
    : fenetre_(fenetre), carto_(carto)
{
    fenetre_.importe_couche = [this](int type) { importe_couche(type); };
    carto_.relit_frontieres = [this](std::int32_t marge) {
        return lit_et_montre(type_couche::frontieres, marge, false);
    };
}

// The callbacks hold this object's address, so they are emptied before it goes; the windows are
// still used here.
branchement_import::~branchement_import()
{
    fenetre_.importe_couche = nullptr;
    carto_.relit_frontieres = nullptr;
}

void branchement_import::importe_couche(int type)
{
    if (type < type_couche::frontieres || type > type_couche::libre)
        return;
    Tdialogue_import dialogue(type, fichiers_dxf_[type - 1], &fenetre_);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    fichiers_dxf_[type - 1] = dialogue.fichier();
    conversion_lambert93_[type - 1] = dialogue.conversion_lambert93();
    // The pre-scan of the chosen file put the margin back to its starting value.
    lit_et_montre(type, marge_import_initiale);
}

// Indexes the arrays with type - 1 unchecked, so type must be 1 to 4; importe_couche filters it
// beforehand.
bool branchement_import::lit_et_montre(int type, std::int32_t marge, bool premiere_lecture)
{
    parametres_import_dxf parametres;
    parametres.type_couche = type;
    parametres.marge = marge;
    parametres.conversion_lambert93 = conversion_lambert93_[type - 1];
    parametres.repertoire_depart = u_cotyva::repertoire_depart;
    const sequence_import::base_import base{u_cotyva::chemin_application, u_carvodex::chemin_configur,
                                            u_cotyva::titre_application, u_cotyva::annee_saisie};

    sequence_import::couche_lue couche;
    std::optional<QString> echec;
    {
        // repaint() draws the panel at once, since the reading that follows keeps the event loop
        // from doing it.
        fenetre_.PANEL_iNFO->show();
        fenetre_.PANEL_iNFO->repaint();
        const sablier_programme attente;
        echec = sequence_import::lit_couche_dxf(fichiers_dxf_[type - 1], parametres, base, couche);
        fenetre_.PANEL_iNFO->hide();
    }
    if (echec) {
        boites::erreur(*echec);
        return false;
    }
    u_cotyva::divide = couche.cadre.divide;
    u_cotyva::maxix = static_cast<std::uint16_t>(couche.maxix_lecture);
    u_cotyva::maxiy = static_cast<std::uint16_t>(couche.maxiy_lecture);
    carto_.affiche_couche(type, std::move(couche.segments), couche.cadre, std::move(couche.image_propre),
                          base_apercu{sequence_import::dossier_annee(base), base.chemin_configur, base.titre},
                          couche.marge);
    if (couche.avis && premiere_lecture)
        boites::avertissement(*couche.avis);
    return true;
}

} // namespace carvodex
