/*
 * Keeps the tablet's buttons, fields and lists in step with one record, saisie_.section_en_cours,
 * and its comment. lit_section turns the record into pressed buttons and list choices; controle
 * goes the other way, writing button changes into the record and asking for a repaint of the
 * profile. Outside consultation, a move calls ENREGISTRE_TABLE before section_courante changes,
 * then loads the new row and reads the tablet again. In consultation, moves reposition the section
 * and comment files instead. Rows count from 1 in section_courante but from 0 in the tables of
 * u_cotyva.
 */
#include "sheets/branchement_tablette.h"
#include "sheets/cycle_enregistrement.h"

#include "core/F_super.h"
#include "core/u_cotyva.h"
#include "platform/horloge.h"
#include "platform/ecran_programme.h"
#include "sheets/D_coupes.h"
#include "sheets/D_origine_fin.h"
#include "sheets/D_sectio.h"
#include "sheets/D_tablette.h"
#include "sheets/F_feuill.h"
#include "sheets/F_saisie.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/modes_feuille.h"
#include "sheets/profil_travers.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Where the range mode puts the zoom map and its panel.
constexpr QPoint zoom_origine_fin{383, 295};
constexpr QPoint place_origine_fin{383, 52};

std::span<const enreg_entreprise> entreprises()
{
    // A count of -1 gives an empty span and one above nombre_max_entreprises is cut to that
    // maximum, because first() is undefined for a count beyond the span's size.
    return std::span<const enreg_entreprise>(u_cotyva::table_entreprises)
        .first(std::size_t(std::clamp<std::int32_t>(u_cotyva::nombre_entreprises, 0, nombre_max_entreprises)));
}

// Row r (from 1) of the open sheet and its comment, when it exists.
bool rang_existe(int r)
{
    // r >= 1 is tested before the unsigned casts, where a negative r would turn into a huge
    // number. Both tables are checked because callers read the section and the comment of the same
    // row.
    return u_cotyva::feuille_chargee && r >= 1 && r <= u_cotyva::nombre_sections
           && std::size_t(r) <= u_cotyva::tableau_sections.size()
           && std::size_t(r) <= u_cotyva::tableau_commentaires.size();
}

void montre_lecture(QLineEdit *champ, const lecture_avant &lecture)
{
    // An unchanged reading leaves both text and visibility as they were. In a state other than
    // montre the text is still replaced, but the field is hidden.
    if (lecture.quoi == lecture_avant::etat::inchange)
        return;
    champ->setText(lecture.texte);
    champ->setVisible(lecture.quoi == lecture_avant::etat::montre);
}

} // namespace

t_saisie_tablette::t_saisie_tablette(Tfenetre_saisie &saisie)
    : QObject(&saisie), saisie_(saisie), paintbox_profil_(saisie.paintbox_profil)
{
    // Owned by the entry window, whose tool windows and dialogs keep one stacking with or
    // without a window manager.
    tablette_ = new Tdialogue_tablette(&saisie_);
    sectionnement_ = new Tdialogue_sectionnement(&saisie_);
    Tdialogue_tablette &t = *tablette_;
    t.remplit_annees(horloge::aujourd_hui().year());
    saisie_.tablette = &t;
    // Clears the entry window's pointer when the tablet goes first. Capturing the reference
    // parameter binds to the window itself, so the lambda stays valid after the constructor
    // returns.
    connect(&t, &QObject::destroyed, &saisie_, [&saisie] { saisie.tablette = nullptr; });

    t.largeur_Click = [this](int tag) { largeur_Click(tag); };
    t.bouton_precedentClick = [this] { bouton_precedentClick(); };
    t.bouton_suivantClick = [this] { bouton_suivantClick(); };
    t.bouton_coupe_sectionClick = [this] { bouton_coupe_sectionClick(); };
    // The tick reads the tablet only while recording or consulting; a tap then is read at once.
    t.bouton_presse = [this] {
        // isHidden tells whether the button itself was hidden; isVisible would also be false
        // whenever a parent window is not shown. The stop button not being hidden is the sign of a
        // running recording.
        if (u_cotyva::mode_consultation || !saisie_.bouton_fin_enregistrement->isHidden())
            controle();
    };

    saisie_.controle = [this] { controle(); };
    saisie_.traduit_listes = [this] { traduit_listes(); };
    saisie_.montre_section_tablette = [this](bool premiere) {
        // listes_du_code takes the current choices as input, so they are reset before a first
        // section is shown; choices left from an earlier one would otherwise take part.
        if (premiere)
            tablette_->choisit(choix_listes{});
        lit_section();
    };
    saisie_.prepare_tablette = [this](bool enregistrement) { prepare(enregistrement); };
    saisie_.active_suivant_tablette = [this] { tablette_->bouton_suivant->setEnabled(true); };
    saisie_.demande_coupure = [this] { return demande_coupure(); };
    saisie_.demande_largeur_fin = [this] { demande_largeur_fin(); };
    saisie_.montre_sectionnement = [this] {
        sectionnement_->adapte_a(*tablette_);
        sectionnement_->exec();
        // These read-outs were worked out from the dialog's ticks, which may just have changed.
        // The next lit_section fills them again where it applies.
        for (QLineEdit *l : {tablette_->Edit_EX_ANNEE, tablette_->Edit_ex_entreprise, tablette_->Edit_ex_curage_gauche,
                             tablette_->Edit_ex_curage_droite})
            l->hide();
    };
    saisie_.montre_origine_fin = [this] { cree_origine_fin(); };
    saisie_.libere_origine_fin = [this] { libere_origine_fin(); };
    // With `panneau` the whole panel disappears; without it the panel stays and only its groups
    // are hidden.
    saisie_.cache_origine_fin = [this](bool panneau) {
        if (!origine_fin_)
            return;
        if (panneau)
            origine_fin_->hide();
        else
            origine_fin_->montre_groupes(false);
    };
    saisie_.plage_origine_fin = [this]() -> std::optional<std::pair<int, int>> {
        // A missing panel and a panel without a range give the same nullopt.
        if (!origine_fin_)
            return std::nullopt;
        const std::optional<plage_rangs> p = origine_fin_->plage();
        if (!p)
            return std::nullopt;
        return std::pair{p->origine, p->fin};
    };
    // The sheet window, each time the entry window creates it.
    if (auto cree = saisie_.cree_fenetre_feuille)
        saisie_.cree_fenetre_feuille = [this, cree](QWidget *proprietaire) -> QWidget * {
            QWidget *fenetre = cree(proprietaire);
            if (auto *feuille = qobject_cast<Tfenetre_Feuille *>(fenetre))
                branche_feuille(*feuille);
            return fenetre;
        };

    saisie_.installEventFilter(this);
    saisie_.paintbox_profil->installEventFilter(this);
}

t_saisie_tablette::~t_saisie_tablette()
{
    // The entry window may be going already: the tablet no longer tells it that it goes.
    if (tablette_)
        QObject::disconnect(tablette_, nullptr, &saisie_, nullptr);
    // The QPointers turn null if the entry window has already deleted these children, and deleting
    // null does nothing.
    delete origine_fin_;
    delete sectionnement_;
    delete tablette_;
}

Tdialogue_tablette &t_saisie_tablette::tablette()
{
    return *tablette_;
}

Tdialogue_sectionnement &t_saisie_tablette::sectionnement()
{
    return *sectionnement_;
}

Tdialogue_origine_fin *t_saisie_tablette::origine_fin() const
{
    return origine_fin_.data();
}

void t_saisie_tablette::branche_feuille(Tfenetre_Feuille &feuille)
{
    feuille.origine_fin = [this] {
        // Without a panel or a range, the current row stands for both ends: on row 7 the pair is
        // (7, 7).
        const std::optional<plage_rangs> p = origine_fin_ ? origine_fin_->plage() : std::nullopt;
        return p ? std::pair{p->origine, p->fin} : std::pair{u_cotyva::section_courante, u_cotyva::section_courante};
    };
    // The earlier callback is copied before the member is overwritten, otherwise the new one would
    // call itself. It runs first, so the range panel is refreshed only after the entry window has
    // handled the sheet.
    if (auto prete = feuille.feuille_prete)
        feuille.feuille_prete = [this, prete](bool nouvelle) {
            prete(nouvelle);
            if (u_cotyva::mode_origine_fin && origine_fin_) {
                origine_fin_->montre_groupes(true);
                origine_fin_->CHANGEMENT_SECTIONNEMENT();
                origine_fin_->show();
            }
        };
    legende_ = new t_legende_plage(feuille, &feuille);
    // The panel is looked up at each call rather than captured, because cree_origine_fin deletes
    // and replaces it while the legend lives on.
    legende_->panneau = [this] { return origine_fin_.data(); };
    legende_->enregistrement_debute = [this] { return !saisie_.bouton_fin_enregistrement->isHidden(); };
    legende_->section_en_cours = [this]() -> enreg_section & { return saisie_.section_en_cours; };
    // Returns the text shown after the change, so the legend and the tablet display the same
    // width.
    legende_->change_largeur = [this](int tag) {
        largeur_Click(tag);
        return tablette_->Edit_largeur->text();
    };
    legende_->structure_montree = [this] { return tablette_->ligne_montree(rang_ligne::structure); };
}

// ---- the base's layout ---------------------------------------------------------------------

void t_saisie_tablette::assure_configuration()
{
    // The layout is in unscaled pixels: applied only while the tablet stands at its built
    // width (between two shows of the entry window).
    Tdialogue_tablette &t = *tablette_;
    if (t.width() == t.largeur_reference)
        t.applique_configuration(u_cotyva::tablette_configuree);
    // Refilled even when the layout is left alone, so the list follows the current company table.
    t.remplit_entreprises(entreprises());
}

bool t_saisie_tablette::eventFilter(QObject *objet, QEvent *evenement)
{
    // The entry window (the parent) and its profile box still get events while ~QWidget takes
    // the window apart, after the window's own destructor: they are known by their own
    // pointers, and the window is reached only on paint and show events, which a window being
    // destroyed never gets.
    if (objet == paintbox_profil_ && evenement->type() == QEvent::Paint) {
        dessine_profil_dans_tampon();
        QPainter peintre(saisie_.paintbox_profil);
        peintre.drawImage(0, 0, profil_);
        // Returning true stops the event here, so the box's own paint handler does not run after
        // the picture is drawn.
        return true;
    }
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and must not set the tablet up again.
    if (objet == parent() && evenement->type() == QEvent::Show && !evenement->spontaneous()) {
        // Before the entry window scales the tablet.
        assure_configuration();
        if (u_cotyva::mode_consultation)
            prepare_consultation();
        else
            for (QFrame *ligne : tablette_->lignes)
                ligne->setEnabled(true);
    }
    return QObject::eventFilter(objet, evenement);
}

void t_saisie_tablette::prepare_consultation()
{
    Tdialogue_tablette &t = *tablette_;
    debut_enregistrement();
    t.colore_boutons();
    // Disabling a frame disables its child widgets too, so the buttons in these rows cannot be
    // changed in consultation. The show handler enables the rows again when the window opens
    // outside consultation.
    for (QFrame *ligne : t.lignes)
        ligne->setEnabled(false);
    for (QToolButton *b : {t.bouton_precedent, t.bouton_suivant}) {
        b->show();
        b->setEnabled(true);
    }
    t.bouton_coupe_section->hide();
    t.gauche_memorisee = 0;
    t.show();
}

// ---- reading and showing ---------------------------------------------------------------------

void t_saisie_tablette::controle()
{
    using namespace u_cotyva;
    Tdialogue_tablette &t = *tablette_;
    // On an existing sheet the button shows with 1998 rows and hides with 1999; a new sheet shows
    // it at any count. Outside recording, in consultation and in the range mode, its visibility is
    // left as it was.
    if (!saisie_.bouton_fin_enregistrement->isHidden() && !mode_consultation && !mode_origine_fin)
        t.bouton_coupe_section->setVisible(mode_feuille == modes_feuille::nouvelle || nombre_sections < 1999);
    // The state text serves as a change detector. Captions are coloured at every call, but when
    // the text equals the previous one the method returns without touching the record, so repeated
    // ticks do not rewrite its codes.
    t.etat_tablette_precedent = t.etat_tablette;
    const boutons_enfonces enfonces = t.enfonces();
    t.etat_tablette = texte_etat_tablette(enfonces);
    t.colore_boutons();
    if (t.etat_tablette == t.etat_tablette_precedent)
        return;
    adapte_enregistrement(saisie_.section_en_cours, enfonces, mode_origine_fin, t.libres());
    PROFIL3d();
    // When mode_appareil() holds, a tap elsewhere would leave the focus on another button; it goes
    // back to the cut button so that a key press reaches it.
    if (mode_appareil() && !t.bouton_coupe_section->isHidden())
        t.bouton_coupe_section->setFocus();
}

void t_saisie_tablette::lit_section()
{
    using namespace u_cotyva;
    assure_configuration();
    Tdialogue_tablette &t = *tablette_;
    const int r = section_courante;
    // Only rows that carry marks are cleared. The marks of the previous survey are added again
    // further down, once the carry-over is done.
    if (mode_odometre)
        for (int i = 0; i < nombre_boutons_tablette; ++i)
            if (ligne_a_marques(boutons_tablette()[std::size_t(i)].numero_ligne))
                t.marques[std::size_t(i)] = false;
    // Row r of the previous survey's table is matched with row r of the sheet, so that table must
    // also be long enough.
    const bool avant_existe = rang_existe(r) && std::size_t(r) <= tableau_sections_avant.size();
    const cases_cochees cochees = sectionnement_->cochees();
    // Carry-over needs a preceding row: for r = 5 the source is index 3, which is row 4, and row 1
    // has none. It comes before anything is shown because it changes the record from which
    // buttons, width and lists are set.
    if (!mode_consultation && saisie_.sens_saisie && r > 1 && rang_existe(r)) {
        if (mode_feuille == modes_feuille::nouvelle)
            reprend_rang_precedent(saisie_.section_en_cours, saisie_.commentaire_en_cours,
                                   tableau_sections[std::size_t(r - 2)], tableau_commentaires[std::size_t(r - 2)]);
        if (mode_odometre) {
            // On a new sheet this follows the full carry-over, so it works on the record already
            // filled. The read-outs come after it because they take that same record as input.
            reporte_sectionnement(saisie_.section_en_cours, tableau_sections[std::size_t(r - 2)], cochees);
            if (avant_existe) {
                const lectures_avant l = lectures_releve_precedent(
                    saisie_.section_en_cours, tableau_sections_avant[std::size_t(r - 1)], cochees, entreprises());
                montre_lecture(t.Edit_EX_ANNEE, l.annee);
                montre_lecture(t.Edit_ex_entreprise, l.entreprise);
                montre_lecture(t.Edit_ex_curage_gauche, l.curage_gauche);
                montre_lecture(t.Edit_ex_curage_droite, l.curage_droite);
            }
        }
    }
    // Set after the carry-over, which is also given the comment being entered.
    t.Edit_commentaire->setText(saisie_.commentaire_en_cours.commentaire.texte());
    if (mode_odometre && !mode_consultation && avant_existe) {
        const boutons_enfonces marques = marques_releve_precedent(tableau_sections_avant[std::size_t(r - 1)], cochees,
                                                                  t.libres());
        // Combined with OR, so a mark already standing on a row that was not cleared is kept.
        for (int i = 0; i < nombre_boutons_tablette; ++i)
            t.marques[std::size_t(i)] = t.marques[std::size_t(i)] || marques[std::size_t(i)];
    }
    t.enfonce(boutons_du_code(saisie_.section_en_cours, t.enfonces(), t.libres()));
    t.Edit_largeur->setText(texte_largeur(saisie_.section_en_cours.largeur));
    t.choisit(listes_du_code(saisie_.section_en_cours, t.choix(), t.annees(), entreprises()));
    t.colore_boutons();
    PROFIL3d();
}

void t_saisie_tablette::traduit_listes()
{
    // The leading :: reaches the free function; the bare name would find this member, which takes
    // no arguments.
    Tdialogue_tablette &t = *tablette_;
    ::traduit_listes(saisie_.section_en_cours, t.choix(), t.annees(), entreprises());
    prend_commentaire();
}

// Only the first 30 characters of the field are offered for storage.
void t_saisie_tablette::prend_commentaire()
{
    // The field refuses what Windows-1252 lacks as it is typed; a text that still has such a
    // character leaves the stored comment as it was rather than lose its characters.
    const QString commentaire = tablette_->Edit_commentaire->text().left(30);
    (void)saisie_.commentaire_en_cours.commentaire.affecte_texte(commentaire);
}

void t_saisie_tablette::largeur_Click(int tag)
{
    // The new width is computed from the record, not from the field. The field must follow at once
    // because the profile takes its width from the field's text when it is painted.
    saisie_.section_en_cours.largeur = largeur_apres(saisie_.section_en_cours.largeur, tag);
    tablette_->Edit_largeur->setText(texte_largeur(saisie_.section_en_cours.largeur));
    PROFIL3d();
}

void t_saisie_tablette::debut_enregistrement()
{
    Tdialogue_tablette &t = *tablette_;
    // Character i of the state text stands for button i. Removing a mark also puts '0' there, so
    // the next controle compares that button afresh.
    for (int i = 0; i < nombre_boutons_tablette; ++i)
        if (t.marques[std::size_t(i)]) {
            t.marques[std::size_t(i)] = false;
            t.etat_tablette[i] = '0';
        }
    for (QLineEdit *l : {t.Edit_EX_ANNEE, t.Edit_ex_entreprise, t.Edit_ex_curage_gauche, t.Edit_ex_curage_droite})
        l->hide();
}

void t_saisie_tablette::prepare(bool enregistrement)
{
    using namespace u_cotyva;
    Tdialogue_tablette &t = *tablette_;
    // Previous and next appear only when recording in mode_par_section, and are disabled at row 1
    // and at the last row respectively.
    const bool defilement = enregistrement && mode_par_section;
    t.bouton_precedent->setVisible(defilement);
    t.bouton_suivant->setVisible(defilement);
    t.bouton_precedent->setEnabled(section_courante != 1);
    t.bouton_suivant->setEnabled(section_courante != nombre_sections);
    t.bouton_coupe_section->setVisible(enregistrement);
    if (enregistrement)
        debut_enregistrement();
    else if (!feuille_chargee)
        t.Edit_commentaire->setText(QStringLiteral(" "));
}

std::optional<QString> t_saisie_tablette::demande_coupure()
{
    const int r = u_cotyva::section_courante;
    if (!rang_existe(r))
        return std::nullopt;
    Tdialogue_coupe_section dialogue(u_cotyva::tableau_sections[std::size_t(r - 1)], &saisie_);
    if (dialogue.exec() != QDialog::Accepted)
        return std::nullopt;
    // The text is trimmed but not converted, so an accepted dialog can still give an empty string,
    // distinct from the nullopt of a cancel.
    return dialogue.Edit_pk_coupure->text().trimmed();
}

void t_saisie_tablette::demande_largeur_fin()
{
    Tdialogue_largeur dialogue(&saisie_);
    dialogue.setWindowTitle(titre_fin_voie);
    dialogue.Edit_largeur->setText(tablette_->Edit_largeur->text());
    // Width changes go through largeur_Click, so the record and the tablet follow at once, however
    // the dialog is closed.
    dialogue.change_largeur = [this](int tag) {
        largeur_Click(tag);
        return tablette_->Edit_largeur->text();
    };
    dialogue.change_commentaire = [this](const QString &texte) { tablette_->Edit_commentaire->setText(texte); };
    dialogue.exec();
    // The dialog's comment reaches only the tablet's field while it is open; this copies it into
    // the record's comment.
    prend_commentaire();
}

void t_saisie_tablette::relache_boutons()
{
    Tdialogue_tablette &t = *tablette_;
    t.enfonce(boutons_enfonces{});
    // The state text is reset with the buttons so that the next controle does not take this
    // release for a change to write into the section.
    t.etat_tablette.fill('0');
    t.colore_boutons();
}

void t_saisie_tablette::PROFIL3d()
{
    // update() only queues a paint event, so several calls in a row lead to one redraw, done by
    // eventFilter when the event arrives.
    saisie_.paintbox_profil->update();
}

void t_saisie_tablette::dessine_profil_dans_tampon()
{
    const textures_profil textures{saisie_.toile_de_fond, saisie_.surface_MOYEN_plus, saisie_.surface_moyen_moins,
                                   saisie_.surface_degrade};
    // The settings come from what the tablet shows at paint time: the width typed in the field and
    // whether the largeur_accotement row is displayed.
    const reglages_profil reglages{largeur_du_texte(tablette_->Edit_largeur->text()),
                                   tablette_->ligne_montree(rang_ligne::largeur_accotement)};
    // The buffer is made anew at the box's current size, so a resized box needs no other handling.
    profil_ = QImage(saisie_.paintbox_profil->size(), QImage::Format_RGB32);
    dessine_profil(profil_, saisie_.section_en_cours, reglages, textures);
}

// ---- previous, next, cut -----------------------------------------------------------------------

void t_saisie_tablette::apres_deplacement()
{
    // The shared position takes the section's end point, as it also does after a road is chosen in
    // consultation.
    const enreg_section &s = saisie_.section_en_cours;
    u_cotyva::x_gps = s.x_fin;
    u_cotyva::y_gps = s.y_fin;
}

void t_saisie_tablette::bouton_precedentClick()
{
    // Consultation leaves the limits to the file position helpers. Otherwise the row must be at
    // least 2, because deplace_rang does not check its target.
    if (u_cotyva::mode_consultation)
        deplace_consultation(true, true);
    else if (u_cotyva::section_courante >= 2)
        deplace_rang(-1);
}

void t_saisie_tablette::bouton_suivantClick()
{
    if (u_cotyva::mode_consultation)
        deplace_consultation(false, true);
    else if (u_cotyva::section_courante < u_cotyva::nombre_sections)
        deplace_rang(+1);
}

void t_saisie_tablette::deplace_rang(int pas)
{
    using namespace u_cotyva;
    // Must come before section_courante moves: from row 3 with a step of +1, the reload below puts
    // row 4 over the section being entered.
    saisie_.ENREGISTRE_TABLE(4);
    section_courante += pas;
    saisie_.lit_section_courante();
    apres_deplacement();
    QPoint point;
    saisie_.DESSINE_SECTION(point);
    tablette_->bouton_precedent->setEnabled(section_courante != 1);
    tablette_->bouton_suivant->setEnabled(section_courante != nombre_sections);
    // Reads the buttons just set for the new row, so the state text and the codes agree with it.
    controle();
}

void t_saisie_tablette::deplace_consultation(bool precedent, bool verifie)
{
    using namespace u_cotyva;
    // The lists and comment are taken into the record before the next read replaces it.
    traduit_listes();
    const qint64 nombre = fichier_sections.nombre();
    const qint64 position = fichier_sections.position();
    const qint64 cible = precedent ? position_consultation_precedente(position, nombre)
                                   : position_consultation_suivante(position, nombre);
    // Both files go to the same record number, since a section and its comment share it; if either
    // cannot be placed, the move is given up.
    if (!fichier_sections.positionne(cible) || !fichier_commentaires.positionne(cible))
        return;
    if (!saisie_.lit_premiere_section())
        return;
    // A works label's limit stays on its road and on its side of the other limit: a record
    // past it is left the other way at once.
    if (verifie && saisie_.motif_consultation >= motif::debut_etiquette && limite_etiquette_refusee
        && limite_etiquette_refusee(saisie_.section_en_cours, precedent)) {
        QApplication::beep();
        // The move back is made with the check off. If it were checked too, two refused neighbours
        // would send the call to and fro without end.
        deplace_consultation(!precedent, false);
        return;
    }
    apres_deplacement();
    controle();
}

void t_saisie_tablette::bouton_coupe_sectionClick()
{
    using namespace u_cotyva;
    // In these two modes the cut is passed on at once, without looking at the odometer.
    if (mode_par_section || mode_origine_fin) {
        saisie_.ENREGISTRE_TABLE(5);
        return;
    }
    if (!mode_appareil())
        return;
    // A reading of 12345 gives 12.345, the scale of pk_debut and pk_fin. Text that is not a number
    // gives 0.
    const float coupure = float(lecture_odometre.toDouble() / 1000.0);
    if (coupe_appareil_possible(coupure, saisie_.section_en_cours.pk_debut, saisie_.section_en_cours.pk_fin)) {
        QApplication::beep();
        saisie_.ENREGISTRE_TABLE(2);
    }
}

// ---- the range mode ------------------------------------------------------------------------------

void t_saisie_tablette::cree_origine_fin()
{
    // An earlier panel is dropped first, so there is at most one and it starts without the old
    // range.
    delete origine_fin_;
    origine_fin_ = new Tdialogue_origine_fin(&saisie_);
    origine_fin_->prend_rang = [this](int r) { prend_rang(r); };
    origine_fin_->adapte_dessin = [this](bool origine) { adapte_dessin(origine); };
    origine_fin_->coupe_manuelle = [this] { saisie_.ENREGISTRE_TABLE(5); };
    if (Tfenetre_super_zoom *zoom = fenetre_super_zoom) {
        // The map gets its new geometry before the visible sections are selected, because what is
        // visible depends on its size.
        zoom->setGeometry(
            sur_ecran_programme(geometrie_zoom_saisie(zoom_origine_fin, geometrie_ecran_programme().size())));
        zoom->selection_sections_visibles(zoom->centre_x, zoom->centre_y);
    }
    origine_fin_->move(sur_ecran_programme(place_origine_fin));
    // Without a loaded sheet the groups stay hidden; the feuille_prete callback set in
    // branche_feuille shows them once one is ready.
    origine_fin_->montre_groupes(u_cotyva::feuille_chargee);
    if (u_cotyva::feuille_chargee)
        origine_fin_->CHANGEMENT_SECTIONNEMENT();
    origine_fin_->show();
    // The sheet window's legend, clicked in this mode, stays over the map that now reaches
    // under it.
    saisie_.range_fenetres();
}

void t_saisie_tablette::libere_origine_fin()
{
    // The QPointer becomes null with the deletion, so the callbacks that ask for the range then
    // find no panel.
    delete origine_fin_;
}

void t_saisie_tablette::prend_rang(int r)
{
    if (!rang_existe(r))
        return;
    // The row is copied, so edits stay in the section being entered and do not reach the table
    // from here. section_courante is not changed.
    saisie_.section_en_cours = u_cotyva::tableau_sections[std::size_t(r - 1)];
    saisie_.commentaire_en_cours = u_cotyva::tableau_commentaires[std::size_t(r - 1)];
    lit_section();
}

void t_saisie_tablette::adapte_dessin(bool origine)
{
    QPoint point;
    // The section is drawn on the map even when there is no sheet window or range to follow.
    saisie_.DESSINE_SECTION(point);
    auto *feuille = qobject_cast<Tfenetre_Feuille *>(saisie_.fenetre_feuille());
    if (!feuille || !origine_fin_)
        return;
    const std::optional<plage_rangs> p = origine_fin_->plage();
    if (!p || !rang_existe(origine ? p->origine : p->fin))
        return;
    const enreg_section &rang = u_cotyva::tableau_sections[std::size_t((origine ? p->origine : p->fin) - 1)];
    const auto &trace = feuille->trace();
    // The origin is placed by its row's start PK and the end by its row's end PK, so the two
    // differ even on a single row.
    const int x = dessin_feuille::x_du_pk(origine ? rang.pk_debut : rang.pk_fin, trace.pk_origine, trace.echelle);
    QScrollBar *barre = feuille->scrollbox->horizontalScrollBar();
    const int vue = feuille->scrollbox->viewport()->width();
    // The view scrolls only when the point is outside it, and then centres it: with a view 800
    // wide and x = 2000, the bar goes to 1600. The scroll bar itself limits the value to its
    // range.
    if (x < barre->value() || x > barre->value() + vue)
        barre->setValue(x - vue / 2);
    // Redrawn even when no scrolling was needed, since the limit may have moved within the view.
    feuille->DESSINE_CURSEUR();
}
