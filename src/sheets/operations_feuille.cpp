/*
 * Carries out the operations on a road sheet held in the shared tables tableau_sections and
 * tableau_commentaires, of which the first nombre_sections rows count. New and open fill those
 * tables through the dialog and leave them loaded. The other four take a copy, change the rows in
 * memory, prepare the matching trace files as options and hand everything to one SAUVEGARDE call.
 * A save that fails puts the copy back, and one that succeeds purges the tables. The row lengths
 * are the reference: after a move or a reversal the PKs are computed again from them.
 */
#include "operations_feuille.h"

#include "base/enreg_commentaire.h"
#include "base/enreg_point_gps.h"
#include "base/enreg_section.h"
#include "base/fichier_voies.h"
#include "base/limites_feuille.h"
#include "base/traces_gps.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/feuille_ouverte.h"
#include "sheets/modes_feuille.h"
#include "sheets/numero_feuille.h"
#include "sheets/sauvegarde_feuille.h"

#include "base/fichiers_donnees.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "platform/fichier_entier.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using u_cotyva::tableau_commentaires;
using u_cotyva::tableau_sections;

// k runs from 1 to the size of the table and is not checked; 0 would wrap round to a huge index.
enreg_section &rang(std::int32_t k) // from 1
{
    return tableau_sections[std::size_t(k - 1)];
}

// The open sheet's rows and comments as they were before an operation changed them.
class copie_feuille
{
public:
    // The vectors are copied whole, spare rows included, so that even a row inserted by a cut is
    // undone.
    copie_feuille()
        : sections_(tableau_sections), commentaires_(tableau_commentaires),
          nombre_(u_cotyva::nombre_sections)
    {
    }
    // The copy is not consumed: RENOMMER puts it back after the dialog and may need it again after
    // a failed save.
    void remet() const
    {
        tableau_sections = sections_;
        tableau_commentaires = commentaires_;
        u_cotyva::nombre_sections = nombre_;
    }

private:
    std::vector<enreg_section> sections_;
    std::vector<enreg_commentaire> commentaires_;
    std::int32_t nombre_;
};

// The operation does not go through: mode_feuille emptied.
resultat_operation non_faite(issue_operation issue = issue_operation::non_faite)
{
    mode_feuille.clear();
    return {issue};
}

// After a save that did not go through: the sheet as it was before the operation.
resultat_operation sauvegarde_manquee(const resultat_sauvegarde &r, const copie_feuille &copie)
{
    // The tables are put back for both kinds of failure; only the issue returned tells the caller
    // whether the program has to stop.
    copie.remet();
    return non_faite(r.issue == issue_sauvegarde::arret_programme ? issue_operation::arret_programme
                                                                  : issue_operation::non_faite);
}

// Reached only after a successful save, as the purge drops the rows and comments in memory.
resultat_operation terminee()
{
    purge_tables_feuille();
    return {issue_operation::faite};
}

// A PK rounded to the metre, as its text with 3 decimals reads back.
float pk_arrondi(float km)
{
    // Should the text not read back, the value is kept unrounded.
    return float(nombres::lit_reel(nombres::texte_fixe(km, 3)).value_or(km));
}

// The end of a row and the equal start of the next round to the same value, so rows that touched
// still touch. The stored lengths are not recomputed.
void arrondit_pks()
{
    for (std::int32_t k = 1; k <= u_cotyva::nombre_sections; ++k) {
        rang(k).pk_debut = pk_arrondi(rang(k).pk_debut);
        rang(k).pk_fin = pk_arrondi(rang(k).pk_fin);
    }
}

// A length the record cannot hold leaves the field blank instead of keeping the previous one.
void ecrit_longueur(enreg_section &s, double km)
{
    if (!s.ecrit_longueur_km(km))
        s.longueur = {};
}

// A field of the dialog in metres, as kilometres.
double kilometres(const QString &texte_metres)
{
    // "1250" gives 1.25; a text that does not read as a number gives 0.
    return nombres::lit_reel(texte_metres).value_or(0.0) / 1000.0;
}

// A road name that cannot be encoded gives an empty array.
QByteArray voie_choisie()
{
    return texte_windows::encode(dialogue_feuilles_etat.voie).value_or(QByteArray());
}

// Empty when no commune is chosen (index -1) or the table has none; RENOMMER relies on this to
// keep the code already in the rows.
QByteArray code_commune_choisie()
{
    const int index = dialogue_feuilles_etat.index_commune;
    if (index < 0 || index >= u_cotyva::nombre_communes)
        return {};
    return u_cotyva::table_communes[std::size_t(index)].code;
}

QString nom_commune_choisie()
{
    const int index = dialogue_feuilles_etat.index_commune;
    if (index < 0 || index >= u_cotyva::nombre_communes)
        return {};
    return u_cotyva::table_communes[std::size_t(index)].nom;
}

QString libelle_reseau_choisi()
{
    const int index = dialogue_feuilles_etat.index_reseau;
    const auto &libelles = u_cotyva::libelles_caracteristiques[0];
    if (index < 0 || std::size_t(index) >= libelles.size())
        return {};
    return libelles[std::size_t(index)];
}

// The index is held between 0 and 8 so that the result stays one digit, '1' to '9'. No selection
// (-1) therefore counts as the first network.
char chiffre_reseau_choisi()
{
    return char('1' + std::clamp(dialogue_feuilles_etat.index_reseau, 0, 8));
}

// Every row's PKs from its length, from `depart` (km) on.
void pks_depuis_longueurs(double depart)
{
    // Rows must be taken in rising order, because each start is the end just computed for the row
    // before, which leaves no gap. From 2.0 with lengths 1.0 and 0.5, the rows become 2.0-3.0 and
    // 3.0-3.5.
    for (std::int32_t k = 1; k <= u_cotyva::nombre_sections; ++k) {
        enreg_section &s = rang(k);
        s.pk_debut = k == 1 ? float(depart) : rang(k - 1).pk_fin;
        s.pk_fin = float(s.longueur_km() + double(s.pk_debut));
    }
}

std::optional<QString> chemin_trace(QByteArrayView voie, QByteArrayView feuille)
{
    return chemin_trace_gps(dossier_annee_courante(), voie, feuille);
}

// The points of an existing trace, as stored: a point whose distance is not a finite number
// is carried along as it stands. A last point cut short is left out, with a warning. None when
// the trace is missing or cannot be read (it is then left as it is).
std::optional<std::vector<enreg_point_gps>> lit_trace_existante(const std::optional<QString> &chemin)
{
    if (!chemin || !QFileInfo(*chemin).isFile())
        return std::nullopt;
    std::vector<enreg_point_gps> points;
    std::optional<QString> avertissement;
    // A returned value is an error: the caller then adds no entry for this trace to the save.
    if (lit_trace_gps(*chemin, points, &avertissement))
        return std::nullopt;
    if (avertissement)
        boites::avertissement(*avertissement);
    return points;
}

// The distances of the trace's points that have one, shifted by `decalage` (metres).
void decale_distances(std::vector<enreg_point_gps> &points, float decalage)
{
    // Points without a finite distance keep their place and their stored value.
    for (enreg_point_gps &p : points)
        if (distance_finie(p))
            p.pk_metres = p.pk_metres + decalage;
}

// Rename, delete, cut and reverse work on the loaded sheet: false when there is none.
bool commence_sur_la_feuille(const QString &mode)
{
    // mode_feuille is set only once a sheet is known to be there, and before any dialog, whose
    // layout depends on it.
    if (!u_cotyva::feuille_chargee || u_cotyva::nombre_sections < 1 || tableau_sections.empty())
        return false;
    mode_feuille = mode;
    return true;
}

bool dialogue_accepte()
{
    // With no dialog installed the answer counts as a cancel.
    return execute_dialogue_feuilles && execute_dialogue_feuilles();
}

// New and open: fresh tables, then the dialog, which fills them (open) or gives the new
// sheet's plan. false, the tables freed, when it is cancelled.
bool charge_par_le_dialogue(const QString &mode)
{
    mode_feuille = mode;
    // The sheet loaded so far is dropped before the dialog runs, so cancelling does not bring it
    // back.
    if (u_cotyva::feuille_chargee)
        purge_tables_feuille();
    alloue_tables_feuille();
    if (dialogue_accepte())
        return true;
    purge_tables_feuille();
    return false;
}

// The sheet now in the tables, PKs to the metre, kept as the previous survey.
resultat_operation feuille_chargee_par_le_dialogue()
{
    // Rounding comes before the copy, so that the previous survey and the working rows start with
    // identical PKs.
    arrondit_pks();
    u_cotyva::tableau_sections_avant = tableau_sections;
    return {issue_operation::faite};
}

// Pairs of code_etats positions (from 0) that hold a left and a right value.
constexpr std::pair<int, int> cotes_echanges[] = {{6, 7},   {8, 9},   {10, 11}, {12, 13},
                                                  {14, 15}, {18, 20}, {19, 21}, {25, 26}};

// Turns one row end for end: coordinates and left/right codes change places. PKs and length are
// left alone, and the caller renumbers the PKs once the rows are in their new order.
void retourne_rang(enreg_section &s)
{
    // Not std::swap: it takes references, and the record's fields are packed.
    const enreg_section avant = s;
    s.x_debut = avant.x_fin;
    s.x_fin = avant.x_debut;
    s.y_debut = avant.y_fin;
    s.y_fin = avant.y_debut;
    for (const auto &[gauche, droite] : cotes_echanges)
        std::swap(s.code_etats.caracteres[gauche], s.code_etats.caracteres[droite]);
}

} // namespace

QString question_effacer_feuille()
{
    const etat_dialogue_feuilles &d = dialogue_feuilles_etat;
    // An index outside the list leaves the sheet's entry blank in the question.
    const QString entree = d.index_feuille >= 0 && d.index_feuille < d.entrees_feuilles.size()
                               ? d.entrees_feuilles.at(d.index_feuille)
                               : QString();
    return QStringLiteral("Supprimer feuille Voie : ") + d.voie + u' ' + nom_commune_choisie() + u' '
           + libelle_reseau_choisi() + u' ' + entree + QStringLiteral("\n\nVoulez vous continuer?");
}

QString message_coupe_impossible()
{
    return QStringLiteral("La feuille a déjà %1 sections : elle ne peut pas être coupée à "
                          "l'intérieur d'une section.")
        .arg(capacite_feuille);
}

resultat_operation NOUVELLE()
{
    using namespace u_cotyva;
    if (!charge_par_le_dialogue(modes_feuille::nouvelle))
        return non_faite();

    const etat_dialogue_feuilles &d = dialogue_feuilles_etat;
    // Holds what the rows have in common. The network digit is written after the default codes,
    // since they would overwrite position 0.
    enreg_section modele{};
    modele.voie.affecte(voie_choisie());
    modele.code_insee.affecte(code_commune_choisie());
    modele.feuille.affecte(d.numero_feuille);
    modele.code_etats.affecte(code_etats_nouvelle_section);
    modele.code_etats.caracteres[0] = chiffre_reseau_choisi();

    const double depart = d.premiere_section.pk_debut;
    const double fin_maxi = d.derniere_section.pk_fin;
    std::int32_t nombre = 0;
    // The first row runs to the next whole kilometre, the following ones are 1 km long and the
    // last stops at the maximum. From 2.3 to 4.5 this gives 2.3-3, 3-4 and 4-4.5. If the row limit
    // is reached first, the sheet ends short of the maximum.
    while (nombre < rangs_max_nouvelle_feuille) {
        enreg_section s = modele;
        s.pk_debut = nombre == 0 ? float(depart) : tableau_sections[std::size_t(nombre - 1)].pk_fin;
        double fin = nombre == 0 ? std::trunc(depart + 1.0) : double(s.pk_debut) + 1.0;
        // With >=, a row that ends exactly on the maximum is the last, and no row of zero length
        // follows.
        const bool derniere = fin >= fin_maxi;
        if (derniere)
            fin = fin_maxi;
        s.pk_fin = float(fin);
        // Taken from the stored floats rather than from `fin`, so that length and PKs agree.
        ecrit_longueur(s, double(s.pk_fin) - double(s.pk_debut));
        tableau_sections[std::size_t(nombre)] = s;
        // The sheet's name goes into the comment of the first row only.
        tableau_commentaires[std::size_t(nombre)] =
            nombre == 0 ? nouveau_commentaire(texte_windows::encode(d.nom_feuille).value_or(QByteArray()))
                        : nouveau_commentaire();
        ++nombre;
        if (derniere)
            break;
    }
    // Set before the return, because the rounding there covers nombre_sections rows.
    nombre_sections = nombre;
    return feuille_chargee_par_le_dialogue();
}

// The dialog has already read the rows into the tables, so only the rounding and the copy of the
// previous survey remain.
resultat_operation OUVRIR()
{
    if (!charge_par_le_dialogue(modes_feuille::ouvrir))
        return non_faite();
    return feuille_chargee_par_le_dialogue();
}

resultat_operation RENOMMER()
{
    using namespace u_cotyva;
    if (!commence_sur_la_feuille(modes_feuille::renommer))
        return non_faite();
    // The dialog's list clicks may read other sheets into the tables.
    const copie_feuille copie;
    etat_dialogue_feuilles &d = dialogue_feuilles_etat;
    // Kept so that a cancel gives the dialog's choices back as well as the tables.
    const etat_dialogue_feuilles avant_dialogue = d;
    d.index_voie_sauvee = d.index_voie;
    d.texte_pk_debut_sauve = d.texte_pk_debut;
    if (!dialogue_accepte()) {
        copie.remet();
        d.index_voie = avant_dialogue.index_voie;
        d.index_reseau = avant_dialogue.index_reseau;
        d.index_commune = avant_dialogue.index_commune;
        d.texte_pk_debut = avant_dialogue.texte_pk_debut;
        d.texte_pk_fin = avant_dialogue.texte_pk_fin;
        d.numero_feuille = avant_dialogue.numero_feuille;
        return non_faite();
    }
    // Needed after an acceptance too: the rows to rename are those of the sheet loaded at the
    // start, not of one browsed in the dialog.
    copie.remet();
    if (!numero_feuille_valide(d.numero_feuille)) {
        boites::erreur(message_numero_feuille_epuise(d.voie));
        return non_faite();
    }

    // Copied as bytes before the rows are renamed; the save needs the old identity to find the
    // sheet to take out.
    const identite_feuille ancienne{rang(1).voie.octets().toByteArray(), rang(1).feuille.octets().toByteArray()};
    const QByteArray voie = voie_choisie();
    const QByteArray numero = d.numero_feuille;

    options_sauvegarde options;
    options.feuille_retiree = ancienne;
    const auto ancienne_trace = chemin_trace(ancienne.voie, ancienne.feuille);
    const auto chemin_nouvelle = chemin_trace(voie, numero);
    // The trace is shifted as a block so that its first measured point falls on the new start PK.
    // With that point at 2000 m and a new start of 3500 m the shift is 1500, and a point at 2750 m
    // moves to 4250 m.
    if (auto points = lit_trace_existante(ancienne_trace); points && chemin_nouvelle) {
        // The first point that has a distance gives the shift.
        if (const auto premier = std::find_if(points->begin(), points->end(), distance_finie);
            premier != points->end())
            decale_distances(*points, float(kilometres(d.texte_pk_debut) * 1000.0) - premier->pk_metres);
        options.traces.push_back({*chemin_nouvelle, std::move(*points)});
        // When only the start PK changes, both paths are the same and the single entry rewrites
        // the file. A removal entry would then name the very file being written.
        if (*chemin_nouvelle != *ancienne_trace)
            options.traces.push_back({*ancienne_trace, std::nullopt});
    }

    for (std::int32_t k = 1; k <= nombre_sections; ++k) {
        enreg_section &s = rang(k);
        s.voie.affecte(voie);
        s.feuille.affecte(numero);
        // A base without communes keeps the code the rows have.
        if (const QByteArray commune = code_commune_choisie(); !commune.isEmpty())
            s.code_insee.affecte(commune);
        s.code_etats.caracteres[0] = chiffre_reseau_choisi();
    }
    // The lengths are unchanged by a move, so the new start PK is enough to place every row.
    pks_depuis_longueurs(kilometres(d.texte_pk_debut));

    const resultat_sauvegarde r = SAUVEGARDE(modes_feuille::renommer, options);
    if (!r.enregistree())
        return sauvegarde_manquee(r, copie);
    return terminee();
}

resultat_operation EFFACER()
{
    using namespace u_cotyva;
    if (!commence_sur_la_feuille(modes_feuille::effacer))
        return non_faite();
    if (!boites::question(question_effacer_feuille()))
        return non_faite();
    const copie_feuille copie;
    options_sauvegarde options;
    // A trace entry without points asks for the file's removal; it is added only when the file
    // exists.
    if (const auto trace = chemin_trace(rang(1).voie.octets(), rang(1).feuille.octets());
        trace && QFileInfo(*trace).isFile())
        options.traces.push_back({*trace, std::nullopt});
    const resultat_sauvegarde r = SAUVEGARDE(modes_feuille::effacer, options);
    if (!r.enregistree())
        return sauvegarde_manquee(r, copie);
    return terminee();
}

resultat_operation COUPER_EN_DEUX()
{
    using namespace u_cotyva;
    if (!commence_sur_la_feuille(modes_feuille::couper))
        return non_faite();
    if (!dialogue_accepte())
        return non_faite();
    const copie_feuille copie;
    const etat_dialogue_feuilles &d = dialogue_feuilles_etat;
    const double coupure = kilometres(d.texte_pk_coupure);
    // Comparisons are made in whole metres, so that the float error of a PK such as 1.4 cannot
    // turn a cut on a row boundary into a cut inside a row.
    const qint64 coupure_m = nombres::arrondi(coupure * 1000.0);
    const auto metres = [](float km) { return nombres::arrondi(double(km) * 1000.0); };

    // The dialog checks it already; a cut at an end would leave a sheet without rows.
    if (coupure_m <= metres(rang(1).pk_debut) || coupure_m >= metres(rang(nombre_sections).pk_fin)) {
        boites::erreur(message_coupure_hors_limites);
        return non_faite();
    }
    // Finds the first row that does not end before the cut; i is then the last row of the first
    // part. With ends at 1000, 2000 and 2500 m, a cut at 2000 gives i = 2 and splits nothing,
    // while a cut at 1400 also gives i = 2 but splits that row.
    std::int32_t i = 1;
    while (i < nombre_sections && metres(rang(i).pk_fin) < coupure_m)
        ++i;
    const bool coupe_dans_le_rang = coupure_m != metres(rang(i).pk_fin) && coupure_m != metres(rang(i).pk_debut);
    // Only a cut inside a row needs one more row, so a full sheet can still be cut on a boundary.
    if (coupe_dans_le_rang && nombre_sections >= capacite_feuille) {
        boites::erreur(message_coupe_impossible());
        return non_faite();
    }
    // The last of the refusals: they all come before the first change to the tables, so none has
    // to put the copy back.
    const std::optional<QByteArray> prochain = prochain_numero_feuille(d.entrees_feuilles);
    if (!prochain) {
        boites::erreur(message_numero_feuille_epuise(rang(1).voie.texte()));
        return non_faite();
    }
    const QByteArray numero = *prochain;

    if (coupe_dans_le_rang) {
        const auto ui = std::size_t(i - 1);
        // Opens a slot after row i. The ranges overlap towards the end, hence the backward move.
        // Rows i and i+1 then both hold the split row, and each is trimmed to its half below.
        std::move_backward(tableau_sections.begin() + i - 1, tableau_sections.begin() + nombre_sections,
                           tableau_sections.begin() + nombre_sections + 1);
        // Comments are matched to rows by index and have to shift with them.
        std::move_backward(tableau_commentaires.begin() + i - 1,
                           tableau_commentaires.begin() + nombre_sections,
                           tableau_commentaires.begin() + nombre_sections + 1);
        ++nombre_sections;
        enreg_section &avant = tableau_sections[ui];
        enreg_section &apres = tableau_sections[ui + 1];
        // Read before the lengths are rewritten, as the interpolation and the second half's length
        // both need the length of the whole row.
        const double longueur = avant.longueur_km();
        const double part = coupure - double(avant.pk_debut);
        // Linear between the two ends of the row. For a 1 km row starting at 1.0 with x from 5000
        // to 5400, a cut at 1.25 gives 5000 + 0.25 * 400 = 5100. A row of zero length gives its
        // start, which avoids the division by zero.
        const auto interpole = [&](std::int32_t debut, std::int32_t fin) {
            if (longueur == 0.0)
                return debut;
            return std::int32_t(debut + nombres::arrondi(part * (double(fin) - double(debut)) / longueur));
        };
        // The far end is read from `apres`, which still holds that of the whole row.
        avant.x_fin = interpole(avant.x_debut, apres.x_fin);
        avant.y_fin = interpole(avant.y_debut, apres.y_fin);
        avant.pk_fin = float(double(avant.pk_debut) + part);
        ecrit_longueur(avant, part);
        apres.x_debut = avant.x_fin;
        apres.y_debut = avant.y_fin;
        apres.pk_debut = float(coupure);
        // The remainder is used, so the two lengths come from exactly the original one: 0.25 and
        // 0.75 for a 1 km row cut at 0.25.
        ecrit_longueur(apres, longueur - part);
    }

    // The trace: the points before the cut stay, the others go to the new sheet's trace, and
    // the point of the cut starts the second part and ends the first.
    options_sauvegarde options;
    const QByteArray voie = rang(1).voie.octets().toByteArray();
    const auto ancienne_trace = chemin_trace(voie, rang(1).feuille.octets());
    const auto nouvelle_trace = chemin_trace(voie, numero);
    // A point without a distance stays on the side where it was recorded. An empty trace
    // gives two empty ones.
    if (auto points = lit_trace_existante(ancienne_trace); points && nouvelle_trace) {
        std::vector<enreg_point_gps> avant_coupure;
        std::vector<enreg_point_gps> apres_coupure;
        const bool suite = i < nombre_sections;
        bool coupure_passee = false;
        for (const enreg_point_gps &p : *points) {
            // A point exactly on the cut goes to the second part: for a cut at 1.25, 1240 m stays
            // and 1250 m goes over.
            if (distance_finie(p) ? double(p.pk_metres) / 1000.0 < coupure : !coupure_passee) {
                avant_coupure.push_back(p);
                continue;
            }
            coupure_passee = true;
            if (apres_coupure.empty() && suite) {
                // Copied from the first point past the cut to keep its other fields; position and
                // distance come from the start of row i+1, so trace and rows meet at the same
                // place. If no point lies past the cut, none is added and the new trace is empty.
                enreg_point_gps point_coupure = p;
                point_coupure.x = rang(i + 1).x_debut;
                point_coupure.y = rang(i + 1).y_debut;
                point_coupure.pk_metres = float(double(rang(i + 1).pk_debut) * 1000.0);
                avant_coupure.push_back(point_coupure);
                apres_coupure.push_back(point_coupure);
            }
            apres_coupure.push_back(p);
        }
        options.traces.push_back({*nouvelle_trace, std::move(apres_coupure)});
        options.traces.push_back({*ancienne_trace, std::move(avant_coupure)});
    }

    // The first part keeps its number; only the rows after i change sheet.
    for (std::int32_t k = i + 1; k <= nombre_sections; ++k)
        rang(k).feuille.affecte(numero);
    const resultat_sauvegarde r = SAUVEGARDE(modes_feuille::couper, options);
    if (!r.enregistree())
        return sauvegarde_manquee(r, copie);
    return terminee();
}

resultat_operation CHANGE_SENS_FEUILLE()
{
    using namespace u_cotyva;
    if (!commence_sur_la_feuille(modes_feuille::changement_sens))
        return non_faite();
    if (!boites::question(question_change_sens))
        return non_faite();
    const copie_feuille copie;

    options_sauvegarde options;
    const auto trace = chemin_trace(rang(1).voie.octets(), rang(1).feuille.octets());
    if (auto points = lit_trace_existante(trace); points && !points->empty()) {
        // The first and last points that have a distance give the mirror.
        const auto premier = std::find_if(points->begin(), points->end(), distance_finie);
        // Both distances are read before the reversal, after which the iterators would point at
        // other points.
        const auto dernier = std::find_if(points->rbegin(), points->rend(), distance_finie);
        const float debut = premier != points->end() ? premier->pk_metres : 0.0f;
        const float fin = premier != points->end() ? dernier->pk_metres : 0.0f;
        std::reverse(points->begin(), points->end());
        // Mirrors each distance between the two ends: with 1000 and 3000 m, a point at 1400
        // becomes 3000 - 1400 + 1000 = 2600. The reversed trace thus starts at 1000 again and
        // still rises.
        for (enreg_point_gps &p : *points)
            if (distance_finie(p))
                p.pk_metres = fin - p.pk_metres + debut;
        options.traces.push_back({*trace, std::move(*points)});
    }

    // Read before the swaps, after which row 1 is the former last row.
    const double depart = rang(1).pk_debut;
    const std::int32_t n = nombre_sections;
    // Rows and comments change places together. With an odd count the middle row stays where it
    // is, but its ends and codes are still turned by the next loop.
    for (std::int32_t k = 1; k <= n / 2; ++k) {
        std::swap(rang(k), rang(n + 1 - k));
        std::swap(tableau_commentaires[std::size_t(k - 1)], tableau_commentaires[std::size_t(n - k)]);
    }
    for (std::int32_t k = 1; k <= n; ++k)
        retourne_rang(rang(k));
    // Rows 2.0-3.0 and 3.0-3.5 become 2.0-2.5 and 2.5-3.5: the lengths travel with the rows and
    // the start is kept.
    pks_depuis_longueurs(depart);

    const resultat_sauvegarde r = SAUVEGARDE(modes_feuille::changement_sens, options);
    if (!r.enregistree())
        return sauvegarde_manquee(r, copie);
    return terminee();
}

void ferme_fenetre_feuille()
{
    const sablier_programme sablier;
    if (u_cotyva::feuille_chargee)
        purge_tables_feuille();
    mode_feuille.clear();
    // A failed rewrite is shown but does not stop the closing: the files are still closed and the
    // lists rebuilt.
    if (auto erreur = reecrit_fichier_voies(dossier_annee_courante()))
        boites::erreur(*erreur);
    u_cotyva::fichier_sections.ferme();
    u_cotyva::fichier_commentaires.ferme();
    rafraichit_listes_sections();
}
