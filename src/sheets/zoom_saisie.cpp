// The field-entry window's part that works the zoom map: the map lent to the window and placed
// beside it while it is shown, and the sheet and the vehicle drawn on the map's overlay (what
// to draw is sheets/suivi_saisie.h's).

#include "sheets/F_saisie.h"

#include "core/F_super.h"
#include "core/u_cotyva.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/modes_feuille.h"
#include "sheets/suivi_saisie.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QToolButton>

namespace {

repere_zoom repere_programme(const Tfenetre_super_zoom &zoom)
{
    // A snapshot by value: it does not follow later moves of the map, so a new one is needed after
    // anything that recentres the view.
    return {zoom.vue(), u_cotyva::limite_x, u_cotyva::limite_y};
}

} // namespace

// ---- the map lent to the window ---------------------------------------------------------

void Tfenetre_saisie::prend_zoom()
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom)
        return;
    // No stay-on-top: being owned keeps the map over this window, and a map in the stay-on-top
    // layer would hide every question this window asks.
    const Qt::WindowFlags outil = Qt::Tool | Qt::FramelessWindowHint;
    // A different map first gives back the one held, so at most one is lent at a time. Its flags
    // are saved before setParent replaces them, and the event filter lets this window see the
    // map's events.
    if (zoom != zoom_prete_) {
        rend_zoom();
        zoom_prete_ = zoom;
        drapeaux_zoom_rendu_ = zoom->windowFlags();
        zoom->setParent(this, outil);
        zoom->installEventFilter(this);
    } else if (zoom->windowFlags() != outil) {
        // Set only when they differ, because setWindowFlags hides the window; ADAPTE_FENETRE_ZOOM
        // shows it again afterwards.
        zoom->setWindowFlags(outil);
    }
}

void Tfenetre_saisie::rend_zoom()
{
    if (!zoom_prete_)
        return;
    Tfenetre_super_zoom *zoom = zoom_prete_;
    // Cleared first, so a call that comes back here during the steps below returns at the test
    // above. The filter goes before hide so that this window does not receive the hide event.
    // setParent(nullptr) then ends the ownership under which the map would be destroyed with this
    // window; the map is left hidden.
    zoom_prete_ = nullptr;
    zoom->removeEventFilter(this);
    zoom->hide();
    zoom->setParent(nullptr, drapeaux_zoom_rendu_);
}

void Tfenetre_saisie::ADAPTE_FENETRE_ZOOM()
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom)
        return;
    zoom->bouton_cherche_nom_feuilles->setChecked(false);
    prend_zoom();
    // A maximised or minimised map has to return to the normal state for the geometry set below to
    // apply to it.
    zoom->setWindowState(Qt::WindowNoState);
    const QPoint coin = u_cotyva::mode_consultation ? position_zoom_consultation
                                                    : QPoint(zoom->gauche_memorisee, zoom->haut_memorise);
    // Falls back to the primary screen, then to 1280 x 1024, so a geometry is computed even
    // without a screen.
    const QScreen *ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    zoom->setGeometry(geometrie_zoom_saisie(coin, ecran ? ecran->geometry().size() : QSize(1280, 1024)));
    // The zoom buttons and the layers stay at hand beside the map, after a pick on it as well.
    for (QWidget *outil : {static_cast<QWidget *>(zoom->bouton_zoom_plus), static_cast<QWidget *>(zoom->Bouton_zoom_moins),
                           static_cast<QWidget *>(zoom->bouton_couches)})
        outil->show();
    zoom->bouton_zoom_plus->setEnabled(true);
    zoom->Bouton_zoom_moins->setEnabled(true);
    for (QWidget *cache : {static_cast<QWidget *>(zoom->bouton_curseur1), static_cast<QWidget *>(zoom->bouton_curseur2),
                           static_cast<QWidget *>(zoom->bouton_cherche_nom_feuilles),
                           static_cast<QWidget *>(zoom->bouton_quitter), static_cast<QWidget *>(zoom->ListBox_nom_feuille)})
        cache->hide();
    zoom->mode_zoom = mode_zoom_carte::choix_feuille;
    // This amounts to a third of divide: 30 gives 10. With divide at 0 or less the map keeps its
    // current factor.
    if (u_cotyva::divide > 0)
        zoom->zoom = u_cotyva::divide / 0.5 / 6.0;
    // The entry window uses the map to show where it is: no clicks on it.
    zoom->Image_zoom->setEnabled(false);
    zoom->show();
    range_fenetres();
    zoom->selection_sections_visibles(zoom->centre_x, zoom->centre_y);
}

// ---- the sheet and the vehicle on the overlay -------------------------------------------

void Tfenetre_saisie::DESSINE_SECTION(QPoint &point)
{
    // Recentres the map when the followed point has left the tracking rectangle, then redraws the
    // whole overlay from the state gathered here. point is set only by the last statement, so it
    // keeps the caller's value when no usable map exists.
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom || !zoom->vue().utilisable())
        return;
    etat_suivi etat;
    etat.mode = mode_saisie_courant();
    etat.consultation = u_cotyva::mode_consultation;
    etat.x_gps = u_cotyva::x_gps;
    etat.y_gps = u_cotyva::y_gps;
    etat.feuille_chargee = u_cotyva::feuille_chargee;
    etat.nouvelle_feuille = mode_feuille == modes_feuille::nouvelle;
    // The count is clamped to the table's size before use, since first() with a longer length is
    // undefined. Without a loaded sheet the span stays empty.
    if (etat.feuille_chargee)
        etat.lignes = std::span<const enreg_section>(u_cotyva::tableau_sections)
                          .first(std::size_t(std::clamp<std::int32_t>(u_cotyva::nombre_sections, 0,
                                                                      std::int32_t(u_cotyva::tableau_sections.size()))));
    etat.section_courante = u_cotyva::section_courante;
    etat.section_en_cours = section_en_cours;
    if (etat.mode == 5 && plage_origine_fin)
        etat.plage_origine_fin = plage_origine_fin();

    const std::optional<QPoint> suivi = point_suivi(etat);
    if (suivi) {
        const repere_zoom repere = repere_programme(*zoom);
        if (!repere.rectangle_suivi().contains(repere.pixel(suivi->x(), suivi->y()))) {
            // The centre is given in general-map pixels, not zoom pixels: with divide 10, a point
            // 2500 m east of limite_x is column 250.
            const QPoint centre = repere.pixel_plan_general(suivi->x(), suivi->y());
            zoom->selection_sections_visibles(centre.x(), centre.y());
            zoom->repaint();
        }
    }
    // Taken again because the view may just have moved; strokes placed with the earlier snapshot
    // would be shifted against the map.
    const repere_zoom repere = repere_programme(*zoom);
    t_calque_brouillon &calque = *zoom->Label_image_brouillon;
    calque.efface();
    const int epaisseur = epaisseur_trait_suivi(zoom->facteur_trait);
    for (const trait_suivi &trait : traits_section(etat))
        dessine_trait_suivi(calque.canevas(), repere, trait, epaisseur);
    calque.update();
    point = repere.pixel(section_en_cours.x_debut, section_en_cours.y_debut);
}

void Tfenetre_saisie::trace_segment_zoom(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom || !zoom->vue().utilisable())
        return;
    // Adds one stroke without clearing or recentring, so what is already drawn stays. A coordinate
    // of 0 draws nothing and gives an empty rectangle, hence the test before the update.
    t_calque_brouillon &calque = *zoom->Label_image_brouillon;
    const QRect touche = dessine_trait_suivi(calque.canevas(), repere_programme(*zoom),
                                             {{x1, y1}, {x2, y2}, couleur_feuille_suivie},
                                             epaisseur_trait_suivi(zoom->facteur_trait));
    if (!touche.isEmpty())
        calque.update(touche);
}

void Tfenetre_saisie::suit_vehicule(std::int32_t x, std::int32_t y, double x_avant, double y_avant)
{
    Edit_x->setText(QString::number(x));
    Edit_y->setText(QString::number(y));
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom || !zoom->vue().utilisable())
        return;
    t_calque_brouillon &calque = *zoom->Label_image_brouillon;
    bool hors_image = false;
    QPoint pixel = repere_programme(*zoom).pixel_vehicule(x, y, hors_image);
    // The pixel is then (31, 31), inside the tracking rectangle, so the map is not recentred and
    // only the marks drawn below remain on the overlay.
    if (hors_image)
        calque.canevas().fill(Qt::white);
    if (!repere_programme(*zoom).rectangle_suivi().contains(pixel)) {
        QPoint point;
        // In the device modes this follows u_cotyva::x_gps and y_gps, not x and y, so those must
        // already hold the new position. The view may move, which is why the pixel is computed
        // again.
        DESSINE_SECTION(point);
        pixel = repere_programme(*zoom).pixel_vehicule(x, y, hors_image);
    }
    const int epaisseur = epaisseur_trait_suivi(zoom->facteur_trait);
    QRect touche;
    // A previous coordinate of 0 stands for no earlier position, so no green mark is drawn.
    if (x_avant != 0.0 && y_avant != 0.0) {
        bool loin = false;
        const QPoint avant = repere_programme(*zoom).pixel_vehicule(std::int32_t(x_avant), std::int32_t(y_avant), loin);
        touche = dessine_marque_vehicule(calque.canevas(), avant, couleur_vehicule_precedent, epaisseur);
    }
    // Drawn after the green mark so that red stays on top where the two overlap; the union covers
    // both for the update.
    touche |= dessine_marque_vehicule(calque.canevas(), pixel, couleur_vehicule, epaisseur);
    // After the fill the whole overlay has changed, and updating only the marks would leave old
    // strokes on screen.
    calque.update(hors_image ? calque.rect() : touche);
}
