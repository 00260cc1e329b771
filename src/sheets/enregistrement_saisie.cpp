// The field-entry window's part that drives a recording: what the recording cycle
// (sheets/cycle_enregistrement.h) asks of the screen, the start and end buttons, the device
// links with their restart buttons and lamps, and the two timers.

#include "sheets/F_saisie.h"

#include "core/F_super.h"
#include "core/d_repare.h"
#include "core/u_cotyva.h"
#include "sheets/F_feuill.h"
#include "sheets/liaison_dm5e.h"
#include "sheets/liaison_gps.h"
#include "sheets/suivi_saisie.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// ---- what the recording cycle asks of the window ----------------------------------------------

class ecran_saisie final : public t_ecran_cycle
{
public:
    // Only a reference is kept, so the window must outlive this object.
    explicit ecran_saisie(Tfenetre_saisie &f) : f_(f) {}

    // The end button's own hidden flag is the recording state; there is no separate variable.
    // isHidden() is used because it stays false when merely the parent window is out of sight,
    // where isVisible() would report the recording as over. Showing or hiding this button anywhere
    // therefore changes what the cycle believes.
    bool enregistrement_en_cours() const override { return !f_.bouton_fin_enregistrement->isHidden(); }
    void bip() override { QApplication::beep(); }
    void lit_section() override { f_.lit_section_courante(); }
    void dessine_section() override
    {
        QPoint point;
        f_.DESSINE_SECTION(point);
    }
    void traduit_listes() override
    {
        // The hook may be empty, and the request is then dropped. The other hooks called from this
        // class are tested in the same way.
        if (f_.traduit_listes)
            f_.traduit_listes();
    }
    void controle() override
    {
        if (f_.controle)
            f_.controle();
    }
    void montre_pk(float pk) override { f_.Edit_pk_fin->setText(texte_pk(pk)); }
    void montre_points_libres(int n) override { f_.Edit_ngps->setText(QString::number(n)); }
    void suit_vehicule(std::int32_t x, std::int32_t y, double x_avant, double y_avant) override
    {
        f_.suit_vehicule(x, y, x_avant, y_avant);
    }
    void montre_fix(const champs_gga &fix) override
    {
        f_.Edit_note->setText(fix.hdop);
        f_.Edit_nsatellites->setText(fix.satellites);
        f_.Edit_altitude->setText(fix.altitude);
        // A quality other than "0", "1" or "2" gives no colour, and the field keeps the background
        // of the last fix that had one.
        const QString fond = fix.qualite == u"2" ? QStringLiteral("white")
                             : fix.qualite == u"1" ? QStringLiteral("yellow")
                             : fix.qualite == u"0" ? QStringLiteral("red")
                                                   : QString();
        if (!fond.isEmpty())
            f_.Edit_note->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: black; }").arg(fond));
    }
    void montre_debut() override
    {
        for (QWidget *cache : {static_cast<QWidget *>(f_.bouton_debute_enregistrement),
                               static_cast<QWidget *>(f_.bouton_quitter), static_cast<QWidget *>(f_.bouton_feuilles)})
            cache->hide();
        Tfenetre_Feuille *feuille = f_.feuille();
        // This mode goes without the tablet: it hides the sheet window's two buttons, if that
        // window exists, and leaves before the windows are rearranged. Showing the end button here
        // already makes enregistrement_en_cours() true; in the other modes that waits for
        // montre_enregistrement().
        if (u_cotyva::mode_origine_fin) {
            if (feuille) {
                feuille->bouton_ouvrir->hide();
                feuille->bouton_apercu->hide();
            }
            f_.bouton_fin_enregistrement->show();
            return;
        }
        if (f_.prepare_tablette)
            f_.prepare_tablette(true);
        if (f_.fenetre_feuille_)
            f_.fenetre_feuille_->hide();
        if (f_.tablette)
            f_.tablette->fenetre().show();
        // Last, once the tablet is shown and the sheet window hidden, so that the arrangement
        // starts from the final set of windows.
        f_.range_fenetres();
    }
    bool lit_premiere_section() override { return f_.lit_premiere_section(); }
    void montre_sectionnement() override
    {
        if (f_.montre_sectionnement)
            f_.montre_sectionnement();
        f_.BitBtn_config_sectionnement->show();
        f_.BitBtn_config_sectionnement->setEnabled(true);
    }
    void montre_enregistrement() override
    {
        f_.Bouton_configure_fenetre->hide();
        f_.bouton_fin_enregistrement->show();
        // From here on Timer_focusTimer brings the tablet back to the front when another window
        // takes over.
        f_.Timer_focus->start();
    }
    void arrete_minuteries() override
    {
        // Both timers stop here, but relance_tic() restarts only Timer_serie; Timer_focus has to
        // be started again separately.
        f_.Timer_focus->stop();
        f_.Timer_serie->stop();
        if (u_cotyva::mode_origine_fin && f_.cache_origine_fin)
            f_.cache_origine_fin(true);
    }
    void relance_tic() override { f_.Timer_serie->start(); }
    void demande_largeur_fin() override
    {
        if (f_.demande_largeur_fin)
            f_.demande_largeur_fin();
    }
    void recentre_vehicule() override
    {
        Tfenetre_super_zoom *zoom = fenetre_super_zoom;
        // A zero in either coordinate counts as no position, and the map then stays where it is.
        if (!zoom || !zoom->vue().utilisable() || u_cotyva::x_gps == 0 || u_cotyva::y_gps == 0)
            return;
        const repere_zoom repere{zoom->vue(), u_cotyva::limite_x, u_cotyva::limite_y};
        const QPoint centre = repere.pixel_plan_general(u_cotyva::x_gps, u_cotyva::y_gps);
        zoom->selection_sections_visibles(centre.x(), centre.y());
        // The track was drawn for the map as it stood: it would no longer lie on the roads.
        zoom->Label_image_brouillon->efface();
        zoom->Label_image_brouillon->update();
    }
    void mise_a_zero() override { f_.mise_a_zero(); }
    std::optional<QString> demande_coupure() override
    {
        // An empty hook answers like one that returns no text.
        return f_.demande_coupure ? f_.demande_coupure() : std::nullopt;
    }
    void active_suivant() override
    {
        if (f_.active_suivant_tablette)
            f_.active_suivant_tablette();
    }

private:
    Tfenetre_saisie &f_;
};

// ---- the cycle driven ----------------------------------------------------------------------

void Tfenetre_saisie::cree_cycle()
{
    // The screen is built first because the cycle is handed a reference to it.
    ecran_cycle_ = std::make_unique<ecran_saisie>(*this);
    cycle_ = std::make_unique<t_cycle_enregistrement>(*this, *ecran_cycle_);
    cycle_->arret_programme = [] { arrete_programme(); };
}

void Tfenetre_saisie::ouvre_ports()
{
    cycle_->ouvre_ports();
    // Refreshed at once, so the lamps do not wait for the next tick to show the result of the
    // opening.
    met_a_jour_voyants();
}

void Tfenetre_saisie::ferme_ports()
{
    // Stopped before the closing, so that no later tick works on closed ports.
    Timer_serie->stop();
    cycle_->ferme_ports();
}

void Tfenetre_saisie::ENREGISTRE_TABLE(int cas)
{
    cycle_->ENREGISTRE_TABLE(cas);
}

void Tfenetre_saisie::met_a_jour_voyants()
{
    // Green needs a link that exists and reports green; a missing link and any other state both
    // show red.
    const auto allume = [](t_voyant *lampe, const liaison_serie::voyant *etat) {
        const QColor couleur = etat && etat->couleur() == liaison_serie::couleur_voyant::vert ? QColor(0, 255, 0)
                                                                                                : QColor(255, 0, 0);
        // This runs at every tick, so a lamp is repainted only when its colour has changed.
        if (lampe->couleur != couleur) {
            lampe->couleur = couleur;
            lampe->update();
        }
    };
    allume(Shape2, u_cotyva::comm_gps ? &u_cotyva::comm_gps->voyant() : nullptr);
    allume(Shape3, u_cotyva::comm_dm5e ? &u_cotyva::comm_dm5e->voyant() : nullptr);
}

void Tfenetre_saisie::bouton_debute_enregistrementClick()
{
    cycle_->debute_enregistrement();
}

void Tfenetre_saisie::bouton_fin_enregistrementClick(bool demander)
{
    cycle_->termine_enregistrement(demander);
}

void Tfenetre_saisie::Button_gpsClick()
{
    cycle_->relance_gps();
    // The restart may have changed the link's state, so the lamps are read again after it, as
    // Button_ODOMETREClick does.
    met_a_jour_voyants();
}

void Tfenetre_saisie::Button_ODOMETREClick()
{
    cycle_->relance_odometre();
    met_a_jour_voyants();
}

void Tfenetre_saisie::Timer_serieTimer()
{
    // Input reaches the window between two ticks through Qt's own loop: the tick does not
    // run the loop itself, so no button handler can start inside it.
    cycle_->tic();
    // After the tick, so that the lamps show the state it has just left.
    met_a_jour_voyants();
}

void Tfenetre_saisie::Timer_focusTimer()
{
    // feuille_prete() starts this timer without looking at the mode, so the test has to be made at
    // each tick.
    if (!mode_appareil())
        return;
    // A tablet that is already active is left alone: calling setFocus() on its window at each tick
    // would take the focus from the control in use.
    if (tablette && tablette->fenetre().isVisible() && !tablette->fenetre().isActiveWindow()) {
        tablette->fenetre().activateWindow();
        tablette->fenetre().setFocus();
    }
}
