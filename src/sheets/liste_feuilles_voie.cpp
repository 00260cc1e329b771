/*
 * Builds the sheet list of a road from the shared sections file, and plans or checks a sheet
 * against that list. A road code is encoded to bytes and looked up; the records from that point on
 * are then grouped into one entry per sheet, with the start and end kept beside the text.
 * Numbering, automatic PKs and simulation all begin by rebuilding the list through
 * fiction_feuille(), and verifie_pk() then compares the project with it. Reading a chosen sheet
 * relies on the list and on position_voie, so the same road must have been listed before. Results
 * travel through the dialog state and the u_cotyva globals; a returned text is a failure, and
 * nullopt means no message.
 */
#include "liste_feuilles_voie.h"

#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"
#include "sheets/feuille_ouverte.h"
#include "sheets/modes_feuille.h"
#include "sheets/numero_feuille.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// A sheet may be planned at most this far beyond its start.
constexpr double etendue_max_metres = 500000.0;

// Characters 13-14 of an entry, counted from 1: the sheet number.
constexpr qsizetype position_numero = 12;

// PKs are compared in whole metres: the records hold kilometres as singles (2.35 is
// 2.3499999), and the fields and entries show them rounded to the metre.
qint64 metres(double km)
{
    // Rounds where a plain cast would cut: 2.3499999 km is 2349.9999 m and must give 2350, not
    // 2349.
    return static_cast<qint64>(std::llround(km * 1000.0));
}

// Codes are compared as the bytes the records hold, so a text goes through here before any
// comparison. Gives nullopt when a character has no Windows-1252 byte.
std::optional<QByteArray> code_voie(const QString &voie)
{
    return texte_windows::encode(voie);
}

// The road look-up of the helper object; a local one serves when none was created (its
// look-up keeps no state).
bool recherche_voie(const QByteArray &code)
{
    if (t_fonctions_procedures *outils = u_cotyva::fonctions_procedures)
        return outils->recherche_voie(code);
    t_fonctions_procedures outils;
    return outils.recherche_voie(code);
}

} // namespace

// An exact text match against the mode names; nullopt tells the caller that the operation has no
// sheets dialog.
std::optional<disposition_feuilles> disposition_de(const QString &mode)
{
    if (mode == modes_feuille::nouvelle)
        return disposition_feuilles::nouvelle;
    if (mode == modes_feuille::ouvrir)
        return disposition_feuilles::ouverture;
    if (mode == modes_feuille::renommer)
        return disposition_feuilles::renommage;
    if (mode == modes_feuille::couper)
        return disposition_feuilles::coupure;
    return std::nullopt;
}

QString titre_dialogue_feuilles(disposition_feuilles disposition, const QString &voie,
                                const QString &commune, const QString &reseau)
{
    switch (disposition) {
    case disposition_feuilles::nouvelle:
        return titre_nouvelle_feuille;
    case disposition_feuilles::ouverture:
        return titre_ouvrir_feuille;
    case disposition_feuilles::renommage:
        return QStringLiteral("Renommer feuille Voie : ") + voie + u' ' + commune + u' ' + reseau;
    case disposition_feuilles::coupure:
        return titre_couper_feuille;
    }
    return {};
}

QString message_croisement(const QString &voie, const QString &projet, const QString &existant)
{
    return QStringLiteral("IMPOSSIBLE - Croisement PROJET avec l'EXISTANT\nPROJET   \nVOIE: ") + voie
           + u' ' + projet + QStringLiteral("\nEXISTANT \nVOIE: ") + voie + u' ' + existant;
}

QString message_pk_illisible(const QString &libelle)
{
    return libelle + QStringLiteral(" : indiquez un nombre de mètres");
}

// The label before the number is exactly 12 characters long, and numero_entree() cuts the number
// out by that position. Rewording the label means changing position_numero too.
QString entree_feuille(QByteArrayView numero, double debut_km, double fin_km)
{
    const auto km = [](double v) { return nombres::texte_fixe(v, 3).rightJustified(7, u' '); };
    return QStringLiteral("Feuille N°: ") + texte_windows::decode(numero) + QStringLiteral(" - Km: ")
           + km(debut_km) + QStringLiteral(" à ") + km(fin_km);
}

QString numero_entree(const QString &entree)
{
    return entree.mid(position_numero, 2);
}

// The left padding is part of the text: 1.25 km gives " 1250". Comparisons of two such texts trim
// them first.
QString texte_pk_metres(double km)
{
    return nombres::texte_fixe(km * 1000.0, 0).rightJustified(5, u' ');
}

// Texts and bounds are parallel lists, matched by index, so both are emptied together and the
// selection, which would point at nothing, goes to -1.
void vide_liste_feuilles(etat_dialogue_feuilles &etat)
{
    etat.entrees_feuilles.clear();
    etat.bornes_feuilles.clear();
    etat.index_feuille = -1;
}

void ajoute_entree_feuille(etat_dialogue_feuilles &etat, QByteArrayView numero, double debut_km,
                           double fin_km)
{
    etat.entrees_feuilles.append(entree_feuille(numero, debut_km, fin_km));
    etat.bornes_feuilles.push_back({debut_km, fin_km});
}

// ---- the road's sheets --------------------------------------------------------------------

std::optional<QString> lit_le_fichier(etat_dialogue_feuilles &etat, QByteArrayView voie)
{
    auto &fichier = u_cotyva::fichier_sections;
    // The look-up leaves the file just after the record it read, so the road's first record is one
    // back. The lower limit of 0 covers a file still at its start.
    const qint64 premier = std::max<qint64>(fichier.position() - 1, 0);
    u_cotyva::position_voie = static_cast<std::int32_t>(premier);
    u_cotyva::nombre_sections_voie = 0;
    const qint64 total = fichier.nombre();
    if (premier >= total)
        return std::nullopt;
    if (!fichier.positionne(premier))
        return message_erreur_lecture(fichier.chemin());

    // The sheet being gathered: its number, its start from its first record and its end from the
    // latest one. It becomes an entry only once the next sheet begins or the loop ends.
    QByteArray numero;
    double debut = 0.0;
    double fin = 0.0;
    bool une_section = false;
    enreg_section lue{};
    for (qint64 k = premier; k < total; ++k) {
        if (!fichier.lit_suivant(lue))
            return message_erreur_lecture(fichier.chemin());
        // The road is compared before the record is validated, so the first record of another road
        // ends the list without being checked. A road's records must therefore stand together in
        // the file.
        if (compare_codes(lue.voie.octets(), voie) != 0)
            break;
        // k counts from 0 while the message numbers records from 1.
        if (!section_valide(lue))
            return message_enregistrement_endommage(fichier.chemin(), k + 1);
        ++u_cotyva::nombre_sections_voie;
        if (!une_section)
            etat.premiere_section = lue;
        // A change of number closes the sheet before it. Records numbered 01, 01, 02 give two
        // entries: 01 is added when 02 is met, and 02 after the loop.
        if (!une_section || compare_codes(lue.feuille.octets(), numero) != 0) {
            if (une_section)
                ajoute_entree_feuille(etat, numero, debut, fin);
            // An owned copy is needed, since the next read overwrites lue.
            numero = lue.feuille.octets().toByteArray();
            debut = lue.pk_debut;
            une_section = true;
        }
        fin = lue.pk_fin;
        etat.derniere_section = lue;
    }
    // The last sheet has no following record to close it; without this step it would be absent
    // from the list.
    if (une_section)
        ajoute_entree_feuille(etat, numero, debut, fin);
    return std::nullopt;
}

std::optional<QString> liste_feuilles_voie(etat_dialogue_feuilles &etat, bool &trouvee)
{
    trouvee = false;
    vide_liste_feuilles(etat);
    u_cotyva::nombre_sections_voie = 0;
    auto &fichier = u_cotyva::fichier_sections;
    if (fichier.nombre() == 0)
        return std::nullopt;
    const std::optional<QByteArray> code = code_voie(etat.voie);
    if (!code)
        return std::nullopt; // no stored code has that character
    // A false look-up means the read failed, not that the road is absent. Absence shows in
    // section_lue, which then holds another code.
    if (!recherche_voie(*code))
        return message_erreur_lecture(fichier.chemin());
    trouvee = compare_codes(u_cotyva::section_lue.voie.octets(), *code) == 0;
    // Called even when the road was not found: the first comparison then stops the reading, and
    // the list stays empty without an error.
    return lit_le_fichier(etat, *code);
}

std::optional<QString> fiction_feuille(etat_dialogue_feuilles &etat)
{
    // No look-up runs on an empty file, so the code left by an earlier one is cleared here, along
    // with the record count that pk_automatiques() tests.
    u_cotyva::section_lue.voie.affecte({});
    u_cotyva::nombre_sections_voie = 0;
    if (u_cotyva::fichier_sections.nombre() > 0) {
        bool trouvee = false;
        if (auto erreur = liste_feuilles_voie(etat, trouvee))
            return erreur;
    }
    // trouvee is not consulted: a road without records leaves an empty list, which is a normal
    // case for numbering.
    const std::optional<QByteArray> numero = prochain_numero_feuille(etat.entrees_feuilles);
    if (!numero) {
        etat.numero_feuille.clear();
        return message_numero_feuille_epuise(etat.voie);
    }
    etat.numero_feuille = *numero;
    return std::nullopt;
}

// Each sheet is taken as running from its start up to, but not including, its end, so neighbours
// may touch. Against a sheet from 0 to 1250 m, a project from 1250 to 2000 m raises no warning,
// while one from 1249 m does.
QStringList verifie_pk(const etat_dialogue_feuilles &etat)
{
    const qint64 s = metres(etat.premiere_section.pk_debut);
    const qint64 e = metres(etat.derniere_section.pk_fin);
    // value() gives an empty text when nothing is selected, where plain indexing would be out of
    // range.
    const QString projet = etat.entrees_feuilles.value(etat.index_feuille);
    QStringList alertes;
    const qsizetype n = std::min<qsizetype>(etat.entrees_feuilles.size(), qsizetype(etat.bornes_feuilles.size()));
    for (qsizetype i = 0; i < n; ++i) {
        // The project is itself in the list after simulation_creation() adds it, and would
        // otherwise cross itself.
        if (i == etat.index_feuille)
            continue;
        const qint64 a = metres(etat.bornes_feuilles[std::size_t(i)].debut_km);
        const qint64 b = metres(etat.bornes_feuilles[std::size_t(i)].fin_km);
        // The project starts inside the sheet, ends inside it, or covers it.
        if ((a <= s && s < b) || (e > a && e <= b) || (s <= a && e > b))
            alertes.append(message_croisement(etat.voie, projet, etat.entrees_feuilles[i]));
    }
    return alertes;
}

// ---- the chosen sheet ---------------------------------------------------------------------

std::optional<QString> lit_feuille_choisie(etat_dialogue_feuilles &etat, bool &trouvee)
{
    using namespace u_cotyva;
    trouvee = false;
    if (etat.index_feuille < 0 || etat.index_feuille >= etat.entrees_feuilles.size())
        return std::nullopt;
    // The number is recovered from the displayed entry, as the bounds kept beside it do not carry
    // it.
    const QString numero = numero_entree(etat.entrees_feuilles[etat.index_feuille]);
    etat.numero_feuille = code_voie(numero).value_or(QByteArray());
    etat.longueur_feuille = 0.0;
    const std::optional<QByteArray> code = code_voie(etat.voie);
    if (!code)
        return std::nullopt;
    if (tableau_sections.empty() || tableau_commentaires.empty())
        alloue_tables_feuille();

    qsizetype n = 0;
    // Reading starts at position_voie, left by the last listing, so that listing must be of the
    // road etat.voie.
    const auto erreur = lit_feuille(fichier_sections, fichier_commentaires, position_voie, *code,
                                    etat.numero_feuille, std::span(tableau_sections),
                                    std::span(tableau_commentaires), n);
    if (erreur || n == 0) {
        // Rows partly overwritten by a failed read are no sheet.
        if (erreur)
            nombre_sections = section_courante = 0;
        return erreur;
    }
    trouvee = true;
    const auto rangs = std::span(tableau_sections).first(std::size_t(n));
    etat.premiere_section = rangs.front();
    etat.derniere_section = rangs.back();
    // The length adds up the rows rather than subtracting the PKs; a move later uses it to place
    // the new end.
    for (const enreg_section &rang : rangs)
        etat.longueur_feuille += rang.longueur_km();
    // The last row read becomes the current one.
    section_courante = nombre_sections = static_cast<std::int32_t>(n);

    for (int i = 0; i < nombre_communes; ++i)
        if (table_communes[std::size_t(i)].code == etat.premiere_section.code_insee.octets()) {
            etat.index_commune = i;
            break;
        }
    const QByteArrayView etats = etat.premiere_section.code_etats.octets();
    // The first character of the state codes, '1' to '6', gives index 0 to 5: '3' gives 2. An
    // empty code or another character gives -1, no network.
    const int reseau = etats.isEmpty() ? -1 : etats[0] - '1';
    etat.index_reseau = reseau >= 0 && reseau < 6 ? reseau : -1;
    etat.texte_pk_debut = texte_pk_metres(etat.premiere_section.pk_debut);
    etat.texte_pk_fin = texte_pk_metres(etat.derniere_section.pk_fin);
    return std::nullopt;
}

// ---- planning a sheet ---------------------------------------------------------------------

std::optional<QString> pk_automatiques(etat_dialogue_feuilles &etat)
{
    // Must come first: it refreshes the record count and derniere_section, from which the proposed
    // start is taken.
    if (auto erreur = fiction_feuille(etat))
        return erreur;
    const bool avec_sections = u_cotyva::nombre_sections_voie > 0;
    const double debut = avec_sections ? double(metres(etat.derniere_section.pk_fin)) : 0.0;
    etat.texte_pk_debut = avec_sections ? texte_pk_metres(etat.derniere_section.pk_fin) : QStringLiteral("000");
    // With a last sheet ending at 2350 m the fields propose 2350 and 502350. Cutting the end to a
    // whole kilometre is left to simulation_creation().
    etat.texte_pk_fin = nombres::texte_fixe(debut + etendue_max_metres, 0).rightJustified(5, u' ');
    return std::nullopt;
}

resultat_simulation simulation_creation(etat_dialogue_feuilles &etat, bool renommage)
{
    resultat_simulation r;
    // Relisting the road overwrites premiere_section and derniere_section, so it has to precede
    // the writing of the project's PKs into them.
    if (auto erreur = fiction_feuille(etat)) {
        r.alertes.append(*erreur);
        return r;
    }
    const std::optional<double> debut = nombres::lit_reel(etat.texte_pk_debut);
    if (!debut) {
        r.erreurs.append(message_pk_illisible(libelle_pk_debut));
        return r;
    }
    const double s_m = std::max(*debut, 0.0);
    const double s = s_m / 1000.0;
    // The record holds a single. Near 500 km neighbouring singles are about 0.03 m apart, so
    // rounding to the metre in verifie_pk() still finds the planned value.
    etat.premiere_section.pk_debut = float(s);
    etat.texte_pk_debut = texte_pk_metres(s);
    if (renommage) // the moved sheet keeps its length
        etat.texte_pk_fin = texte_pk_metres(s + etat.longueur_feuille);
    const std::optional<double> fin = nombres::lit_reel(etat.texte_pk_fin);
    if (!fin) {
        r.erreurs.append(message_pk_illisible(libelle_pk_fin));
        return r;
    }
    double e_m = *fin;
    // With a start of 1250 m, an end of 1000 m is not after it and becomes 501250 m; the next step
    // then cuts that to 501000 m.
    if (e_m - s_m > etendue_max_metres || e_m <= s_m)
        e_m = s_m + etendue_max_metres;
    // The tolerance absorbs floating-point residue in the difference, which an exact comparison
    // with 500000 could miss.
    if (std::abs(e_m - s_m - etendue_max_metres) < 1e-6)
        e_m = std::trunc(e_m / 1000.0) * 1000.0;
    const double e = e_m / 1000.0;
    etat.derniere_section.pk_fin = float(e);
    etat.texte_pk_fin = texte_pk_metres(e);
    r.projet = entree_feuille(etat.numero_feuille, s, e);

    // The start is compared as text, trimmed because the rewritten field is padded and the saved
    // one may not be.
    const bool sur_place = renommage && etat.index_voie == etat.index_voie_sauvee
                           && etat.texte_pk_debut.trimmed() == etat.texte_pk_debut_sauve.trimmed();
    if (sur_place) {
        r.ok_actif = true;
    } else {
        ajoute_entree_feuille(etat, etat.numero_feuille, s, e);
        // The project must be selected before verifie_pk() runs, since the selected entry is the
        // one it leaves out and quotes as the project.
        etat.index_feuille = int(etat.entrees_feuilles.size() - 1);
        r.alertes = verifie_pk(etat);
        r.ok_actif = r.alertes.isEmpty();
    }
    etat.index_feuille = etat.entrees_feuilles.isEmpty() ? -1 : 0;
    return r;
}

// Both ends are refused because a cut there would leave one part empty: for a sheet from 0 to 1250
// m, 0 and 1250 fail and 600 passes.
std::optional<QString> verifie_coupure(const etat_dialogue_feuilles &etat)
{
    using namespace u_cotyva;
    const std::optional<double> coupure = nombres::lit_reel(etat.texte_pk_coupure);
    if (!coupure)
        return message_pk_illisible(libelle_pk_coupure);
    if (nombre_sections <= 0 || std::size_t(nombre_sections) > tableau_sections.size())
        return message_coupure_hors_limites;
    const double debut = double(metres(tableau_sections.front().pk_debut));
    // The last row is found through nombre_sections, as the table may hold more rows than the
    // sheet uses.
    const double fin = double(metres(tableau_sections[std::size_t(nombre_sections) - 1].pk_fin));
    if (debut < *coupure && *coupure < fin)
        return std::nullopt;
    return message_coupure_hors_limites;
}

// ---- road codes ---------------------------------------------------------------------------

QStringList erreurs_code_voie(const QString &voie)
{
    if (voie.isEmpty())
        return {message_voie_sans_code};
    QStringList erreurs;
    for (qsizetype i = 0; i < voie.size();) {
        // A character beyond the basic plane takes two units, and is refused whole.
        const qsizetype n = voie[i].isHighSurrogate() && i + 1 < voie.size() && voie[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView caractere = QStringView(voie).mid(i, n);
        // The test works on the encoded byte, so a character without exactly one byte is refused
        // before octet_voie_permis() is asked.
        const std::optional<QByteArray> octets = texte_windows::encode(caractere);
        if (!octets || octets->size() != 1 || !octet_voie_permis(std::uint8_t(octets->at(0))))
            erreurs.append(message_caractere_interdit(caractere));
        i += n;
    }
    return erreurs;
}

QStringList erreurs_nom_feuille(const QString &nom)
{
    QStringList erreurs;
    for (const QString &caractere : texte_windows::caracteres_sans_octet(nom))
        erreurs.append(message_caractere_interdit(caractere, champ_nom_feuille));
    return erreurs;
}

// Works character by character, so the length never changes. "é" becomes "É", but "µ" stays, its
// capital being a Greek letter outside Windows-1252; converting it would make the code impossible
// to encode.
QString majuscules_voie(const QString &voie)
{
    QString resultat = voie;
    for (QChar &c : resultat) {
        const QChar majuscule = c.toUpper();
        if (texte_windows::encodable(QStringView(&majuscule, 1)))
            c = majuscule;
    }
    return resultat;
}
