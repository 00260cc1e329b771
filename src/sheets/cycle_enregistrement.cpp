/*
 * Turns distance readings and positions into changes of the open sheet's row table. On each tic()
 * the device links refresh the shared reading and position, adapte_position() checks the reading
 * and compares it with the current row, and ENREGISTRE_TABLE() stores the row and moves to its
 * neighbour. The row being edited lives in champs_.section_en_cours and reaches the table only
 * through range_section(), so a row must be stored before another is loaded. A cut follows a fixed
 * order: insert a copy, store the shortened row, place its end, then correct the row after it.
 * termine_enregistrement() closes the recording, saves, and then purges the tables.
 */
#include "cycle_enregistrement.h"

#include "base/limites_feuille.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/nombres.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/feuille_ouverte.h"
#include "sheets/liaison_dm5e.h"
#include "sheets/liaison_gps.h"
#include "sheets/liste_feuilles_voie.h"
#include "sheets/modes_feuille.h"

#include <QPoint>
#include <cmath>
#include <cstdio>

using namespace u_cotyva;

namespace {

bool nouvelle_feuille()
{
    return mode_feuille == modes_feuille::nouvelle;
}

// Kilometres of a reading in metres, as a single.
float km(double metres)
{
    return float(metres / 1000.0);
}

// Runs `f` with a flag set for its duration.
template <typename F>
void pendant(bool &drapeau, F f)
{
    // The earlier value is put back rather than false, so a nested use leaves the flag set for the
    // outer one.
    const bool avant = drapeau;
    drapeau = true;
    f();
    drapeau = avant;
}

} // namespace

QString textes_cycle::feuille_pleine()
{
    return QStringLiteral("Feuille pleine : %1 sections au plus, la section n'est pas coupée.").arg(limite_rangs_saisie);
}

QString textes_cycle::position_differente(std::int32_t x_origine, std::int32_t y_origine, std::int32_t x, std::int32_t y)
{
    const auto champ = [](std::int32_t v) { return QString::number(v).leftJustified(10); };
    return QStringLiteral("Votre position diffère de l'originale\r\rOriginale : x=%1 y=%2 \rActuelle : x=%3 y=%4 "
                          "\r\rVoulez vous continuer?\r\r")
        .arg(champ(x_origine), champ(y_origine), champ(x), champ(y));
}

int mode_saisie_courant()
{
    // The order of the tests decides: if several flags were set, the first one found would give
    // the mode.
    if (mode_gps_odometre)
        return 1;
    if (mode_gps_seul)
        return 2;
    if (u_cotyva::mode_odometre)
        return 3;
    if (mode_par_section)
        return 4;
    if (mode_origine_fin)
        return 5;
    return 0;
}

bool mode_appareil()
{
    return mode_gps_odometre || mode_gps_seul || u_cotyva::mode_odometre;
}

bool mode_gps_actif()
{
    return mode_gps_odometre || mode_gps_seul;
}

bool mode_odometre_actif()
{
    return mode_gps_odometre || u_cotyva::mode_odometre;
}

void efface_modes()
{
    mode_gps_odometre = mode_gps_seul = u_cotyva::mode_odometre = mode_par_section = mode_origine_fin = false;
}

QString texte_pk(float pk)
{
    return nombres::texte_fixe(double(pk), 3);
}

t_cycle_enregistrement::t_cycle_enregistrement(champs_saisie &champs, t_ecran_cycle &ecran)
    : champs_(champs), ecran_(ecran)
{
    // These defaults can be replaced until ouvre_ports() or a restart calls them. The link is
    // returned whatever the result of opening its port, so a non-null link does not prove an open
    // port.
    cree_dm5e = [] {
        auto lien = std::make_unique<Tcomm_dm5e>();
        lien->ouvre_port_dm5e();
        return lien;
    };
    cree_gps = [] {
        auto lien = std::make_unique<tcomm_gps>();
        lien->ouvre_port_gps();
        return lien;
    };
    sauvegarde = [](const QString &mode, const options_sauvegarde &options) { return SAUVEGARDE(mode, options); };
}

t_cycle_enregistrement::~t_cycle_enregistrement()
{
    ferme_ports();
}

// ---- devices ----------------------------------------------------------------------------

void t_cycle_enregistrement::ouvre_ports()
{
    // Only a missing link is created, so a repeated call keeps the one in use. dm5e_ owns the
    // link; the shared comm_dm5e only points to it and must be updated whenever the owner changes.
    if (mode_odometre_actif() && !dm5e_) {
        dm5e_ = cree_dm5e();
        comm_dm5e = dm5e_.get();
    }
    if (mode_gps_actif() && !gps_) {
        gps_ = cree_gps();
        comm_gps = gps_.get();
    }
}

void t_cycle_enregistrement::ferme_ports()
{
    // The shared pointer is cleared before the link is destroyed, so nothing can reach a link
    // being freed through it.
    comm_dm5e = nullptr;
    dm5e_.reset();
    comm_gps = nullptr;
    gps_.reset();
}

void t_cycle_enregistrement::relance_odometre()
{
    if (!mode_odometre_actif())
        return;
    comm_dm5e = nullptr;
    dm5e_.reset();
    dm5e_ = cree_dm5e();
    comm_dm5e = dm5e_.get();
}

void t_cycle_enregistrement::relance_gps()
{
    if (!mode_gps_actif())
        return;
    // The points already collected belong to the recording under way: the new link takes
    // them over and goes on collecting.
    const bool collecte = enregistrement_gps;
    // The old link stays alive until the new one has taken its points; freeing it sooner would
    // lose the trace recorded so far.
    std::unique_ptr<tcomm_gps> ancien = std::move(gps_);
    comm_gps = nullptr;
    gps_ = cree_gps();
    comm_gps = gps_.get();
    if (ancien && gps_)
        gps_->reprend_points(*ancien);
    ancien.reset();
    // Put back last, so that collection goes on as before whatever changing the link did to the
    // flag.
    enregistrement_gps = collecte;
}

// ---- rows -------------------------------------------------------------------------------

enreg_section &t_cycle_enregistrement::rang(int r)
{
    // Rows are numbered from 1 and the table from 0. Nothing is checked here: callers must make
    // sure that the row exists.
    return tableau_sections[std::size_t(r - 1)];
}

enreg_commentaire &t_cycle_enregistrement::commentaire(int r)
{
    return tableau_commentaires[std::size_t(r - 1)];
}

bool t_cycle_enregistrement::feuille_pleine() const
{
    return nombre_sections >= limite_rangs_saisie;
}

std::optional<qint64> t_cycle_enregistrement::lecture()
{
    return nombres::lit_entier(lecture_odometre);
}

void t_cycle_enregistrement::insere_section()
{
    // The last row has nowhere to go once the tables are full: the callers stop adding rows
    // well before that.
    const int dernier = std::min(nombre_sections, capacite_feuille - 1);
    // Copied from the bottom up so that no row is overwritten before it has been moved. With 3
    // rows and row 2 current, 3 goes to 4 and 2 goes to 3; rows 2 and 3 are then identical, which
    // the cuts rely on to keep the whole row's end.
    for (int r = dernier; r >= section_courante && r >= 1; --r) {
        rang(r + 1) = rang(r);
        commentaire(r + 1) = commentaire(r);
    }
}

void t_cycle_enregistrement::range_section()
{
    enreg_section &s = champs_.section_en_cours;
    // In the GPS modes the row ends where the vehicle is now. A cut made elsewhere must therefore
    // replace this end afterwards, as interpole_fin() does.
    if (mode_gps_actif()) {
        s.x_fin = x_gps;
        s.y_fin = y_gps;
    }
    // The length is recomputed only when the end lies beyond the start; otherwise the row keeps
    // the length it had.
    if (s.pk_debut < s.pk_fin)
        (void)s.ecrit_longueur_km(double(s.pk_fin) - double(s.pk_debut));
    // Must run before the copy below, since it brings the tablet's choices into the fields about
    // to be stored.
    ecran_.traduit_listes();
    if (section_courante < 1 || section_courante > capacite_feuille || tableau_sections.empty())
        return;
    rang(section_courante) = s;
    commentaire(section_courante) = champs_.commentaire_en_cours;
    if (mode_gps_actif())
        ecran_.dessine_section();
}

void t_cycle_enregistrement::charge_section_courante()
{
    const int r = section_courante;
    if (!feuille_chargee || r < 1 || r > nombre_sections || std::size_t(r) > tableau_sections.size())
        return;
    champs_.section_en_cours = tableau_sections[std::size_t(r - 1)];
    champs_.commentaire_en_cours = tableau_commentaires[std::size_t(r - 1)];
    // Driving on into a new sheet, a row starts with the values of the one before.
    if (nouvelle_feuille() && champs_.sens_saisie && r > 1) {
        const enreg_section &avant = tableau_sections[std::size_t(r - 2)];
        champs_.section_en_cours.code_etats = avant.code_etats;
        champs_.section_en_cours.largeur = avant.largeur;
        champs_.commentaire_en_cours.reserve = tableau_commentaires[std::size_t(r - 2)].reserve;
    }
}

void t_cycle_enregistrement::interpole_fin(int r)
{
    enreg_section &courante = rang(r);
    const enreg_section &entiere = rang(r + 1);
    // Row r + 1 must still be the untouched copy of the whole row. Once complete_suivante() has
    // shortened it, the proportion would be wrong, so this method goes first.
    const double longueur_entiere = entiere.longueur_km();
    // A row of no length gives no direction: the cut stays at its start.
    if (longueur_entiere == 0.0) {
        courante.x_fin = courante.x_debut;
        courante.y_fin = courante.y_debut;
        return;
    }
    // For a whole row of 0.400 km cut at 0.100 km, the part is 0.25; with x going from 1000 to
    // 1400, the cut falls at x = 1100. Row r must already hold its new length, written by
    // range_section().
    const double part = courante.longueur_km() / longueur_entiere;
    courante.x_fin = courante.x_debut + std::int32_t(nombres::arrondi((entiere.x_fin - courante.x_debut) * part));
    courante.y_fin = courante.y_debut + std::int32_t(nombres::arrondi((entiere.y_fin - courante.y_debut) * part));
}

void t_cycle_enregistrement::complete_suivante(int r)
{
    enreg_section &suivante = rang(r + 1);
    const enreg_section &courante = rang(r);
    // The end of row r + 1 is kept and only its start moves. A row from 1.000 to 1.400 cut at
    // 1.100 leaves 1.100 to 1.400 here, with a length of 0.300 km.
    suivante.pk_debut = courante.pk_fin;
    (void)suivante.ecrit_longueur_km(double(suivante.pk_fin) - double(suivante.pk_debut));
    suivante.x_debut = courante.x_fin;
    suivante.y_debut = courante.y_fin;
}

void t_cycle_enregistrement::deplace()
{
    int r = section_courante;
    // One call moves by one row at most, and a PK exactly on the end belongs to the next row. With
    // rows 0 to 0.5 and 0.5 to 1.0, a PK of 0.62 leads from row 1 to row 2.
    if (champs_.pk_courant >= rang(r).pk_fin) {
        ++r;
        champs_.sens_saisie = true;
    } else {
        if (r > 1)
            --r;
        champs_.sens_saisie = false;
    }
    // A PK outside the sheet, before its start as well as after its end, selects the last row.
    if (champs_.pk_courant < rang(1).pk_debut || champs_.pk_courant > rang(nombre_sections).pk_fin)
        r = nombre_sections;
    r = std::clamp(r, 1, std::max(nombre_sections, 1));
    // The start is taken from the previous row's end, which may just have been replaced by the
    // vehicle's position, so that the line has no gap.
    if (r > 1) {
        rang(r).x_debut = rang(r - 1).x_fin;
        rang(r).y_debut = rang(r - 1).y_fin;
    }
    section_courante = r;
    ecran_.lit_section();
    ecran_.dessine_section();
}

void t_cycle_enregistrement::ENREGISTRE_TABLE(int cas)
{
    if (!feuille_chargee || tableau_sections.empty() || section_courante < 1 || section_courante > nombre_sections)
        return;
    const int r = section_courante;
    enreg_section &s = champs_.section_en_cours;
    // Signals that the row after this one is the last of the sheet.
    if (mode_appareil() && r + 1 == nombre_sections)
        ecran_.bip();
    switch (cas) {
    case 1:
        if (s.pk_fin < s.pk_debut)
            s.pk_fin = s.pk_debut;
        range_section();
        deplace();
        break;
    case 2: {
        const std::optional<qint64> metres = lecture();
        if (!metres)
            return;
        const float fin = km(double(*metres));
        // A cut before the row's start is ignored; one exactly at the start is accepted and gives
        // a row of no length.
        if (fin < s.pk_debut)
            return;
        // Full: the rows shifted by a cut would push the last one out of the sheet. A
        // recording ends there, with its save; the end's own cut stores the row uncut.
        if (feuille_pleine()) {
            if (!fin_en_cours_ && ecran_.enregistrement_en_cours())
                termine_enregistrement(false);
            else
                range_section();
            return;
        }
        // Must come before the new end is stored: the copy in row r + 1 is what keeps the end of
        // the whole row.
        insere_section();
        s.pk_fin = fin;
        range_section();
        // Without GPS, range_section() has no position for the cut, so it is interpolated.
        // tableau_sections_avant is shifted by the same step to keep its rows facing those of the
        // sheet; index k there is row k + 1.
        if (u_cotyva::mode_odometre) {
            for (int k = std::min(nombre_sections, capacite_feuille - 1); k >= r; --k)
                tableau_sections_avant[std::size_t(k)] = tableau_sections_avant[std::size_t(k - 1)];
            interpole_fin(r);
        }
        complete_suivante(r);
        // The piece after the cut does not inherit the comment of the row it came from, unlike in
        // the manual cut of case 5.
        commentaire(r + 1).commentaire.affecte(commentaire_vide);
        // Counted before the move, because deplace() limits the row to nombre_sections: with a
        // single row just cut, it could not reach row 2 otherwise.
        ++nombre_sections;
        deplace();
        break;
    }
    case 3:
        enregistre_fin_appareil();
        break;
    case 4:
        range_section();
        break;
    case 5: {
        const std::optional<QString> texte = ecran_.demande_coupure();
        const std::optional<double> metres = texte ? nombres::lit_reel(*texte) : std::nullopt;
        if (metres) {
            const float c = km(*metres);
            // Strict on both sides, so that neither piece is empty. A typed value of 350 is 0.35
            // km; it cuts a row from 0.2 to 0.5 but changes nothing in a row starting at 0.35.
            if (rang(r).pk_debut < c && c < rang(r).pk_fin) {
                if (feuille_pleine()) {
                    boites::avertissement(textes_cycle::feuille_pleine());
                } else {
                    insere_section();
                    s.pk_fin = c;
                    ecran_.montre_pk(c);
                    range_section();
                    // The cut is not where the vehicle stands, so the end stored by
                    // range_section() in the GPS modes is replaced by a point in proportion to the
                    // length.
                    interpole_fin(r);
                    complete_suivante(r);
                    ++nombre_sections;
                    ecran_.active_suivant();
                }
            }
        }
        // Done even after a cancelled or refused cut, to bring the fields and the screen back to
        // the table's current row.
        ecran_.lit_section();
        ecran_.dessine_section();
        break;
    }
    case 6:
        if (boites::question(textes_cycle::sauvegarder)) {
            // In this mode debute_enregistrement() returns before loading row 1, so
            // section_en_cours is not stored over a row of the table.
            if (!mode_origine_fin)
                range_section();
            sauve();
        }
        break;
    default:
        break;
    }
}

void t_cycle_enregistrement::enregistre_fin_appareil()
{
    const int n = nombre_sections;
    const float fin_feuille = rang(n).pk_fin;
    // A reading that is not a number counts as 0, and one beyond the sheet is brought back to its
    // end.
    double v = double(lecture().value_or(0));
    if (v > double(fin_feuille) * 1000.0)
        v = double(fin_feuille) * 1000.0;
    // The reminder is asked only after a first refusal. Two refusals return without saving, and
    // termine_enregistrement() then purges the tables.
    if (!boites::question(textes_cycle::sauvegarder) && !boites::question(textes_cycle::rappel_sauvegarder))
        return;
    int r = section_courante;
    enreg_section &s = champs_.section_en_cours;
    if (nouvelle_feuille()) {
        insere_section();
        s.pk_fin = std::min(km(v), fin_feuille);
        range_section();
        rang(r + 1).pk_debut = rang(r).pk_fin;
        // A current row of no length is dropped too. Stopping in row 3 of 5 normally leaves 3
        // rows, but only 2 if row 3 ends where it starts.
        if (rang(r).pk_debut == rang(r).pk_fin)
            --r;
        // The rows planned beyond the stop go.
        nombre_sections = r;
    } else if (std::abs(v / 1000.0 - double(fin_feuille)) <= tolerance_fin_km) {
        // Near enough to the end: with a sheet ending at 2.000 km, a stop at 1960 m is 0.04 km
        // short and the sheet is stored without a cut, while 1900 m goes to the branch below.
        range_section();
    } else {
        // Stopped short: the trace no longer covers the sheet, it is dropped.
        if (mode_gps_actif() && comm_gps)
            comm_gps->nombre_points_gps = 1;
        bool coupe = boites::question(textes_cycle::termine_avant_fin) && !feuille_pleine();
        if (coupe) {
            // The rest of the sheet becomes the road's next sheet; without a free number the
            // sheet is saved whole.
            dialogue_feuilles_etat.voie = rang(1).voie.texte();
            if (const std::optional<QString> echec = fiction_feuille(dialogue_feuilles_etat)) {
                boites::erreur(*echec);
                coupe = false;
            }
        }
        if (coupe) {
            insere_section();
            ++nombre_sections;
            s.pk_fin = km(v);
            range_section();
            interpole_fin(r);
            complete_suivante(r);
            // Both sheets stay in the same table and go through the same save. For 5 rows cut in
            // row 3, there are now 6, and rows 4 to 6 carry the new number.
            for (int k = r + 1; k <= nombre_sections; ++k)
                rang(k).feuille.affecte(dialogue_feuilles_etat.numero_feuille);
        } else {
            range_section();
            // range_section() may have moved this row's end to the vehicle, so the next row must
            // start from there.
            if (nombre_sections > r) {
                rang(r + 1).x_debut = rang(r).x_fin;
                rang(r + 1).y_debut = rang(r).y_fin;
            }
        }
    }
    sauve();
}

void t_cycle_enregistrement::sauve()
{
    // A sheet whose first row has no positive length is left unsaved, without a message.
    if (nombre_sections < 1 || !(rang(1).pk_debut < rang(1).pk_fin))
        return;
    std::vector<enreg_point_gps> points;
    options_sauvegarde options;
    // The points are copied once, before the loop, so each new attempt saves the same trace.
    // `points` must outlive the calls, since the options hold only its address.
    if (mode_gps_actif() && comm_gps) {
        points = comm_gps->points_gps();
        options.points_gps = &points;
    }
    for (;;) {
        const resultat_sauvegarde resultat = sauvegarde(mode_feuille, options);
        if (resultat.issue == issue_sauvegarde::arret_programme && arret_programme)
            arret_programme();
        // A refused or failed save left the base as it was: the rows are still here and the
        // user may free space and try again rather than lose the drive.
        if (resultat.issue != issue_sauvegarde::non_enregistree || !boites::question(textes_cycle::sauvegarde_a_refaire))
            return;
    }
}

// ---- start ------------------------------------------------------------------------------

void t_cycle_enregistrement::debute_enregistrement()
{
    if (!feuille_chargee || tableau_sections.empty() || nombre_sections < 1)
        return;
    // Readings are whole metres, so the start is rounded to match them: 1.2346 km becomes 1.235.
    rang(1).pk_debut = float(double(nombres::arrondi(double(rang(1).pk_debut) * 1000.0)) / 1000.0);
    const qint64 debut_metres = nombres::arrondi(double(rang(1).pk_debut) * 1000.0);
    if (mode_odometre_actif() && comm_dm5e)
        comm_dm5e->reinitialise_dm5e();
    if (mode_gps_actif() && comm_gps)
        comm_gps->reinitialise_gps();
    // There is no odometer in this mode: the distance starts again from zero and the reading is
    // preset to the sheet's start, with at least five digits, so 350 m gives 00350.
    if (mode_gps_seul) {
        x_gps_precedent = y_gps_precedent = 0.0;
        distance_gps = 0.0;
        lecture_odometre = QString::number(debut_metres).rightJustified(5, u'0');
    }
    if (mode_gps_actif()) {
        enregistrement_gps = true;
        if (comm_gps) {
            comm_gps->nombre_points_gps = 1;
            comm_gps->point_gps_courant.pk_metres = float(debut_metres);
        }
    }
    // In mode_origine_fin the current row is left as it was, and the start ends once the screen is
    // set.
    if (!mode_origine_fin)
        section_courante = 1;
    ecran_.montre_debut();
    if (mode_origine_fin)
        return;
    // The odometer is preset only after this check, so an abandoned start sends it no start value.
    if (!ecran_.lit_premiere_section())
        return;
    if (mode_odometre_actif() && comm_dm5e)
        (void)comm_dm5e->commande_dm5e(QString::number(nombres::arrondi(double(rang(1).pk_debut) * 1000.0)),
                                       Tcomm_dm5e::mode_comptage);
    if (u_cotyva::mode_odometre)
        ecran_.montre_sectionnement();
    if (mode_appareil()) {
        champs_.pk_courant = km(double(lecture().value_or(0)));
        // Gives the first tick a reference for its jump test, cut to the same 7 characters that
        // adapte_position() compares.
        champs_.derniere_lecture = lecture_odometre.toLatin1().left(7);
        // Applies to the odometer mode as well, which place_depart_nouvelle() leaves out.
        if (nouvelle_feuille()) {
            champs_.section_en_cours.x_debut = champs_.section_en_cours.x_fin = x_gps;
            champs_.section_en_cours.y_debut = champs_.section_en_cours.y_fin = y_gps;
        }
    }
    ecran_.montre_enregistrement();
}

void t_cycle_enregistrement::place_depart_nouvelle()
{
    if (mode_gps_actif() && nouvelle_feuille()) {
        champs_.section_en_cours.x_debut = champs_.section_en_cours.x_fin = x_gps;
        champs_.section_en_cours.y_debut = champs_.section_en_cours.y_fin = y_gps;
    }
}

void t_cycle_enregistrement::abandonne_depart()
{
    purge_tables_feuille();
    ecran_.mise_a_zero();
    // debute_enregistrement() sets this flag before the position is checked, so an abandoned start
    // has to clear it.
    enregistrement_gps = false;
}

bool t_cycle_enregistrement::verifie_position_depart()
{
    if (!mode_gps_actif())
        return true;
    // A single coordinate at 0 is enough to mean that there is no position yet.
    if (x_gps == 0 || y_gps == 0) {
        boites::avertissement(textes_cycle::pas_de_xy);
        abandonne_depart();
        return false;
    }
    enreg_section &s = champs_.section_en_cours;
    // The comparison is exact: a difference of one unit in x or y is enough to ask the question.
    if (!nouvelle_feuille() && !tableau_sections.empty() && (rang(1).x_debut != x_gps || rang(1).y_debut != y_gps)) {
        if (!boites::question(textes_cycle::position_differente(rang(1).x_debut, rang(1).y_debut, x_gps, y_gps))) {
            abandonne_depart();
            return false;
        }
        // Only the row being edited takes the new start; the table receives it when
        // range_section() stores that row.
        s.x_debut = x_gps;
        s.y_debut = y_gps;
    }
    return true;
}

// ---- end --------------------------------------------------------------------------------

void t_cycle_enregistrement::termine_enregistrement(bool demander)
{
    // The steps below can lead back here, for instance through a cut on a full sheet, and the end
    // must run only once.
    if (fin_en_cours_)
        return;
    pendant(fin_en_cours_, [&] {
        // Stopped before any question, so that no tick changes the rows while an answer is
        // awaited. Both ways out of this block start the tick again.
        ecran_.arrete_minuteries();
        ecran_.bip();
        if (demander && mode_appareil() && !boites::question(textes_cycle::fin_enregistrement)) {
            ecran_.relance_tic();
            return;
        }
        if (feuille_chargee && nouvelle_feuille() && !tableau_sections.empty()) {
            // The last piece is cut one metre before the stop, its width and comment asked,
            // and it joins the previous row when they are the same.
            const QString lue = lecture_odometre;
            // With a stop at 1250 m, the row is cut at 1249 and the move leads to the piece after
            // it, so the width and comment asked next apply to that piece alone.
            if (const std::optional<qint64> metres = lecture()) {
                lecture_odometre = QString::number(*metres - 1);
                ENREGISTRE_TABLE(2);
            }
            ecran_.demande_largeur_fin();
            // The true reading must be back before ENREGISTRE_TABLE(3), which takes the stop from
            // it: 1250 again, not 1249.
            lecture_odometre = lue;
            const int r = section_courante;
            if (r > 1 && r <= nombre_sections
                && champs_.commentaire_en_cours.commentaire.octets() == commentaire(r - 1).commentaire.octets()
                && champs_.section_en_cours.largeur == rang(r - 1).largeur) {
                // Going back to the previous row is enough to join the two: the device end then
                // extends it from 1249 to 1250 m and drops the rows after it.
                champs_.section_en_cours = rang(r - 1);
                section_courante = r - 1;
            }
            nom_feuille = commentaire(1).commentaire.texte();
        }
        if (mode_odometre_actif() && comm_dm5e)
            (void)comm_dm5e->commande_dm5e(QStringLiteral(" "), Tcomm_dm5e::mode_arret);
        // Collection ends before the save copies the points, so the trace stops with the
        // recording.
        if (mode_gps_actif())
            enregistrement_gps = false;
        if (!mode_appareil()) {
            ENREGISTRE_TABLE(6);
        } else {
            ecran_.bip();
            ENREGISTRE_TABLE(3);
            ecran_.recentre_vehicule();
        }
        // Only after the save, which works from these tables. They are purged even if the user
        // declined to save.
        purge_tables_feuille();
        ecran_.mise_a_zero();
        if (mode_odometre_actif() && comm_dm5e)
            (void)comm_dm5e->commande_dm5e(QStringLiteral(" "), Tcomm_dm5e::mode_comptage);
        ecran_.relance_tic();
    });
}

// ---- tick -------------------------------------------------------------------------------

void t_cycle_enregistrement::tic()
{
    if (mode_appareil()) {
        // The devices are read first so that adapte_position() works on the newest reading and
        // position.
        if (mode_odometre_actif() && comm_dm5e)
            comm_dm5e->lit_port_dm5e();
        if (mode_gps_actif() && comm_gps)
            comm_gps->lit_port_gps();
        // One long step can pass several short rows, and each call moves by one. The loop stops
        // when the row no longer changes, or at the limit, leaving the rest to the next tick.
        for (int k = 0; k < adaptations_par_tic && adapte_position(); ++k) {
        }
    }
    if (ecran_.enregistrement_en_cours() || mode_consultation)
        ecran_.controle();
}

bool t_cycle_enregistrement::adapte_position()
{
    bool resultat = false;
    const bool chargee = feuille_chargee && !tableau_sections.empty() && nombre_sections >= 1;
    const std::optional<qint64> nouvelle = lecture();
    bool acceptee = nouvelle.has_value();
    if (chargee && acceptee) {
        // With 1200 as the last accepted reading, 2300 is 1100 m away and is refused. If the last
        // one is not a number, there is no reference and the test is skipped.
        if (const std::optional<qint64> ancienne = nombres::lit_entier(QString::fromLatin1(champs_.derniere_lecture))) {
            if (std::abs(*nouvelle - *ancienne) > saut_lecture_max)
                acceptee = false;
        }
        // Nothing at or before the sheet's start: the odometer is preset there.
        if (*nouvelle <= qint64(std::trunc(double(rang(1).pk_debut) * 1000.0)))
            acceptee = false;
    }
    const bool inchangee = lecture_odometre.toLatin1().left(7) == champs_.derniere_lecture;
    const bool enregistre = ecran_.enregistrement_en_cours() && chargee;
    // With a sheet loaded, an unchanged reading is still processed: after the first call of a tick
    // the reading is already stored, yet more rows may remain to be passed.
    if (!(inchangee && !chargee)) {
        if (u_cotyva::mode_odometre && enregistre) {
            const enreg_section &s = champs_.section_en_cours;
            if (acceptee) {
                t_fonctions_procedures sans_fenetre;
                const t_fonctions_procedures &outils = fonctions_procedures ? *fonctions_procedures : sans_fenetre;
                // Without GPS, the vehicle is placed on the straight line of the current row,
                // measured back from its end. For an end at 2.000 km and a reading of 1940, it
                // stands 60 m before the end.
                const double g = outils.gisement(s.x_debut, s.y_debut, s.x_fin, s.y_fin);
                QPoint d;
                outils.coordonnees_polaires(
                    g, std::int32_t(nombres::arrondi(double(s.pk_fin) * 1000.0 - double(*nouvelle))), d);
                x_gps = s.x_fin - d.x();
                y_gps = s.y_fin - d.y();
            } else {
                // With a refused reading, the vehicle is shown at the start of the row.
                x_gps = s.x_debut;
                y_gps = s.y_debut;
            }
        }
        // A refused reading changes neither the PK nor the reference, so the next jump is still
        // measured from the last accepted one.
        if (acceptee) {
            champs_.pk_courant = km(double(*nouvelle));
            champs_.derniere_lecture = lecture_odometre.toLatin1().left(7);
        }
        ecran_.montre_pk(champs_.pk_courant);
        if (enregistre && section_courante >= 1 && section_courante <= nombre_sections) {
            const int r = section_courante;
            if (champs_.pk_courant >= rang(r).pk_fin) {
                // Passing the end of the last row ends the recording without the end question,
                // since there is no row to move to.
                if (nombre_sections > r) {
                    ecran_.bip();
                    ENREGISTRE_TABLE(1);
                    resultat = true;
                } else {
                    termine_enregistrement(false);
                }
                if (mode_gps_odometre && comm_gps) {
                    ecran_.montre_points_libres(points_gps_max - comm_gps->nombre_points_gps);
                    // The recording may just have been ended above, hence the second condition.
                    if (comm_gps->nombre_points_gps > points_gps_fin && ecran_.enregistrement_en_cours())
                        termine_enregistrement(false);
                }
            } else if (champs_.pk_courant < rang(r).pk_debut) {
                // Driving back before the row's start returns to the previous row; before row 1,
                // it ends the recording.
                if (r > 1) {
                    ecran_.bip();
                    ENREGISTRE_TABLE(1);
                    resultat = true;
                } else {
                    termine_enregistrement(false);
                }
            }
        }
    }
    // The map moves only for a new position with both coordinates known.
    if (mode_appareil() && (x_gps != champs_.x_precedent || y_gps != champs_.y_precedent) && x_gps != 0 && y_gps != 0)
        ecran_.suit_vehicule(x_gps, y_gps, champs_.x_precedent, champs_.y_precedent);
    if (mode_gps_actif() && comm_gps)
        ecran_.montre_fix(comm_gps->derniere_phrase());
    champs_.x_precedent = x_gps;
    champs_.y_precedent = y_gps;
    return resultat;
}
