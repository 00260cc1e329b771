#pragma once
// Joins the field-entry window, the entry tablet, the sectioning dialog, the profile box and
// the range mode's panels: the tablet is read into the section being entered, a row is shown
// on the tablet, the tablet's buttons act on the sheet, the profile is drawn, and in the range
// mode the origin/end panel and the sheet window's legend edit a range of rows.
//
// Everything goes through the entry window's std::function members and event filters, so
// that each side can be built and tested alone.

#include "base/enreg_section.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QComboBox;
class Tdialogue_origine_fin;
class Tdialogue_sectionnement;
class Tdialogue_tablette;
class Tfenetre_Feuille;
class Tfenetre_saisie;
class t_legende_plage;

class t_saisie_tablette : public QObject
{
    Q_OBJECT

public:
    // Creates the tablet and the sectioning dialog (both live as long as this object, which
    // the entry window owns) and plugs them into `saisie`.
    explicit t_saisie_tablette(Tfenetre_saisie &saisie);
    ~t_saisie_tablette() override;

    Tdialogue_tablette &tablette();
    Tdialogue_sectionnement &sectionnement();
    Tdialogue_origine_fin *origine_fin() const;

    // ---- what the works labels plug in ----------------------------------------------------
    // Picking a works label's limit in consultation: whether the record shown must be refused
    // (another road, or the wrong side of the other limit); `precedent` for the previous button.
    std::function<bool(const enreg_section &, bool precedent)> limite_etiquette_refusee;

    // ---- the tablet's work ----------------------------------------------------------------
    // Reads the tablet: captions coloured; on a change the codes of the section being
    // entered follow and the profile is redrawn.
    void controle();
    // Shows the section being entered on the tablet: carry-over from the previous row, the
    // previous survey's marks, buttons, width, lists, comment; the profile.
    void lit_section();
    // The tablet's lists and comment into the section being entered and its comment.
    void traduit_listes();
    void largeur_Click(int tag);
    void bouton_precedentClick();
    void bouton_suivantClick();
    void bouton_coupe_sectionClick();
    void PROFIL3d();
    // A recording starts: no button stands for a previous survey any more and the
    // previous-survey read-outs are hidden.
    void debut_enregistrement();
    // The buttons of a recording: at its start (`enregistrement`) the previous-survey marks
    // cleared, the cut button shown and in mode 4 previous and next; at the reset all three
    // hidden.
    void prepare(bool enregistrement);
    // The cut dialog on row section_courante: the metres typed, nullopt when cancelled.
    std::optional<QString> demande_coupure();
    // End of a new sheet: the width and comment of its last piece ("Fin voie").
    void demande_largeur_fin();
    // Every button released, as a works label's limit pick starts.
    void relache_boutons();
    // The picture of the profile box, as last painted.
    const QImage &image_profil() const { return profil_; }

    // ---- the range mode -------------------------------------------------------------------
    void cree_origine_fin();
    void libere_origine_fin();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void assure_configuration();
    void prepare_consultation();
    void deplace_rang(int pas);
    void deplace_consultation(bool precedent, bool verifie);
    void apres_deplacement();
    void prend_rang(int rang);
    void adapte_dessin(bool origine);
    void branche_feuille(Tfenetre_Feuille &feuille);
    void dessine_profil_dans_tampon();
    // The tablet's comment into the comment being entered.
    void prend_commentaire();

    Tfenetre_saisie &saisie_;
    QObject *const paintbox_profil_; // the profile box this filters, a child of saisie_
    QPointer<Tdialogue_tablette> tablette_;
    QPointer<Tdialogue_sectionnement> sectionnement_;
    QPointer<Tdialogue_origine_fin> origine_fin_;
    QPointer<t_legende_plage> legende_;
    QImage profil_;
};
