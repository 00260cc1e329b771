/*
 * Converts between the forms a row's state takes: the array of pressed tablet buttons, the list
 * choices and the characters of code_etats. Single positions are read and written through code_a
 * and met_code, and pour_chaque_position decides which positions the buttons may touch, so storing
 * buttons and showing them cover the same lines. The sectioning functions share one table of
 * boxes, cases_sectionnement, for carrying positions over and for marking earlier values. No state
 * is kept between calls; results are returned or written into the arguments.
 */
#include "sheets/traduction_codes.h"

#include <algorithm>

namespace {

constexpr int nombre_positions = 27;

// Tablet line of the digit at position p; 0 for a position no line writes.
int ligne_de_position(int position)
{
    if (position >= 2 && position <= 16 && position != 4)
        return position - 1;
    if (position >= 25 && position <= 27)
        return position - 5;
    return 0;
}

// The positions the buttons write, free lines only when shown.
template <typename Action>
void pour_chaque_position(lignes_libres_visibles libres, Action action)
{
    for (int p = 2; p <= 16; ++p)
        if (p != 4)
            action(p);
    if (libres.libre)
        action(25);
    if (libres.dependances) {
        action(26);
        action(27);
    }
}

void relache_ligne(boutons_enfonces &enfonces, int numero_ligne)
{
    // Goes by line number over the whole table, so the buttons of a line need not be adjacent.
    const auto &boutons = boutons_tablette();
    for (int i = 0; i < nombre_boutons_tablette; ++i)
        if (boutons[std::size_t(i)].numero_ligne == numero_ligne)
            enfonces[std::size_t(i)] = false;
}

QByteArray deux_caracteres(const enreg_section &section, int position)
{
    QByteArray deux;
    deux.append(code_a(section, position)).append(code_a(section, position + 1));
    return deux;
}

} // namespace

QByteArray texte_etat_tablette(const boutons_enfonces &enfonces)
{
    // Button i becomes character i, so the button table must not grow longer than
    // longueur_etat_tablette.
    QByteArray texte(longueur_etat_tablette, '0');
    for (int i = 0; i < nombre_boutons_tablette; ++i)
        if (enfonces[std::size_t(i)])
            texte[i] = '1';
    return texte;
}

char code_a(const enreg_section &section, int position)
{
    // Outside 1..27 the result is a NUL character, which the digit tests in this file reject.
    if (position < 1 || position > nombre_positions)
        return '\0';
    return section.code_etats.caracteres[position - 1];
}

void met_code(enreg_section &section, int position, char valeur)
{
    // A position outside 1..27 is ignored, so met_codes drops what would run past the end: two
    // characters at 27 store only the first.
    if (position >= 1 && position <= nombre_positions)
        section.code_etats.caracteres[position - 1] = valeur;
}

void met_codes(enreg_section &section, int position, QByteArrayView valeurs)
{
    for (qsizetype i = 0; i < valeurs.size(); ++i)
        met_code(section, position + int(i), valeurs[i]);
}

int position_ligne(int numero_ligne)
{
    if (numero_ligne == 3)
        return 0;
    if (numero_ligne >= 1 && numero_ligne <= 15)
        return numero_ligne + 1;
    if (numero_ligne >= 20 && numero_ligne <= 22)
        return numero_ligne + 5;
    return 0;
}

int bouton_de(int numero_ligne, int chiffre)
{
    // Not every line has every digit, so callers must test for -1 before indexing.
    const auto &boutons = boutons_tablette();
    for (int i = 0; i < nombre_boutons_tablette; ++i)
        if (boutons[std::size_t(i)].numero_ligne == numero_ligne && boutons[std::size_t(i)].colonne == chiffre)
            return i;
    return -1;
}

void adapte_enregistrement(enreg_section &section, const boutons_enfonces &enfonces, bool mode_origine_fin,
                           lignes_libres_visibles libres)
{
    if (!mode_origine_fin) {
        // Unlike pour_chaque_position, this loop includes position 4, which therefore ends at '0'
        // outside the range mode and keeps its value in it. Hidden free rows are not reset either,
        // so their digits survive.
        for (int p = 2; p <= 16; ++p)
            met_code(section, p, '0');
        if (libres.libre)
            met_code(section, 25, '0');
        if (libres.dependances) {
            met_code(section, 26, '0');
            met_code(section, 27, '0');
        }
    }
    pour_chaque_position(libres, [&](int p) {
        const int ligne = ligne_de_position(p);
        for (int chiffre = 1; chiffre <= 8; ++chiffre) {
            const int i = bouton_de(ligne, chiffre);
            if (i >= 0 && enfonces[std::size_t(i)]) {
                met_code(section, p, char('0' + chiffre));
                // Leaves the lambda for this position only, not the walk over positions. The
                // lowest digit down wins: with 2 and 5 both down the line gives '2'.
                return;
            }
        }
    });
}

boutons_enfonces boutons_du_code(const enreg_section &section, const boutons_enfonces &actuels,
                                 lignes_libres_visibles libres)
{
    boutons_enfonces enfonces = actuels;
    pour_chaque_position(libres, [&](int p) {
        const int ligne = ligne_de_position(p);
        // Must come before the push below, since it clears the whole line and would undo it.
        relache_ligne(enfonces, ligne);
        const char c = code_a(section, p);
        if (c >= '1' && c <= '9') {
            const int i = bouton_de(ligne, c - '0');
            if (i >= 0)
                enfonces[std::size_t(i)] = true;
        }
    });
    return enfonces;
}

void appuie_bouton(boutons_enfonces &enfonces, int index)
{
    if (index < 0 || index >= nombre_boutons_tablette)
        return;
    // Read before the line is released, because that clears this button too. With digit 3 down,
    // pressing 3 leaves the line empty and pressing 1 leaves only 1 down.
    const bool etait = enfonces[std::size_t(index)];
    relache_ligne(enfonces, boutons_tablette()[std::size_t(index)].numero_ligne);
    enfonces[std::size_t(index)] = !etait;
}

// ---- lists ---------------------------------------------------------------------------------

QStringList annees_tablette(int annee)
{
    QStringList annees{QStringLiteral("  ")};
    // Exactly 100 years, so each two-digit text occurs once and the search in listes_du_code has a
    // single match. From 2024 the items run "24", "23" and so on to "25" for 1925. Adding 100
    // before the second modulo keeps negative years in range: -1 gives "99".
    for (int a = annee; a > annee - 100; --a)
        annees << QStringLiteral("%1").arg(((a % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
    return annees;
}

QByteArray code_entreprise_2(const enreg_entreprise &entreprise)
{
    // Cut or padded to exactly two characters, because it is compared with both characters of
    // positions 23-24: "A" becomes "A " and an empty code two blanks.
    QByteArray code = entreprise.code.left(2);
    while (code.size() < 2)
        code.append(' ');
    return code;
}

void traduit_listes(enreg_section &section, const choix_listes &choix, const QStringList &annees,
                    std::span<const enreg_entreprise> entreprises)
{
    // An index outside the list, -1 included, writes blanks and so erases the stored year. Forcing
    // the text to two characters keeps a longer item written at 17 from running into 19.
    const auto annee = [&](int position, int index) {
        QByteArray texte = index >= 0 && index < annees.size() ? annees[index].toLatin1() : QByteArray("  ");
        texte = texte.leftJustified(2, ' ', true);
        met_codes(section, position, texte);
    };
    annee(17, choix.annee_surface);
    annee(19, choix.annee_fosse_gauche);
    annee(21, choix.annee_fosse_droite);
    // Index 0 is the empty firm and writes blanks just as -1 does; only indices from 1 to the last
    // firm look up a code.
    const int e = choix.entreprise;
    met_codes(section, 23, e >= 1 && std::size_t(e) < entreprises.size() ? code_entreprise_2(entreprises[std::size_t(e)])
                                                                           : QByteArray("  "));
}

choix_listes listes_du_code(const enreg_section &section, const choix_listes &actuels, const QStringList &annees,
                            std::span<const enreg_entreprise> entreprises)
{
    choix_listes choix = actuels;
    // With a list from annees_tablette, two blanks find item 0, so an absent year is selected as
    // such; only a text missing from the list keeps the earlier choice.
    const auto annee = [&](int position, int &index) {
        const int trouve = annees.indexOf(QString::fromLatin1(deux_caracteres(section, position)));
        if (trouve >= 0)
            index = trouve;
    };
    annee(17, choix.annee_surface);
    annee(19, choix.annee_fosse_gauche);
    annee(21, choix.annee_fosse_droite);
    // Unlike the years, the firm does not fall back on the earlier choice, so an unknown code
    // leaves nothing selected.
    choix.entreprise = -1;
    const QByteArray code = deux_caracteres(section, 23);
    for (std::size_t i = 0; i < entreprises.size(); ++i)
        if (code_entreprise_2(entreprises[i]) == code) {
            choix.entreprise = int(i);
            break;
        }
    return choix;
}

// ---- sectioning ----------------------------------------------------------------------------

const std::array<description_case_sectionnement, case_sectionnement::nombre> &cases_sectionnement()
{
    // The order must follow the enum in case_sectionnement, because the checked boxes and this
    // table share one index. Both premiere and derniere are carried over. An entry with marque
    // true covers a single position, as marques_releve_precedent compares with premiere alone.
    static const std::array<description_case_sectionnement, case_sectionnement::nombre> cases{{
        {u"CheckBox_annee_roulement", u"Année roulement", 17, 18, false},
        {u"CheckBox_entreprise_roulement", u"Entreprise roulement", 23, 24, false},
        {u"CheckBox_roulement", u"Couche roulement", 2, 2, true},
        {u"CheckBox_etat_surface", u"Etat surface", 3, 3, true},
        {u"CheckBox_etat_structure", u"Etat structure", 6, 6, true},
        {u"CheckBox_etat_accot_gauche", u"Etat Accotement", 9, 9, true},
        {u"CheckBox_etat_accot_droite", u"Etat Accotement", 10, 10, true},
        {u"CheckBox_nature_assai_gauche", u"Nature Assai. (buse fossé...)", 13, 13, true},
        {u"CheckBox_nature_assai_droite", u"Nature Assai. (buse fossé...)", 14, 14, true},
        {u"CheckBox_etat_fosse_gauche", u"Etat assainissement", 15, 15, true},
        {u"CheckBox_etat_fosse_droite", u"Etat assainissement", 16, 16, true},
        {u"CheckBox_annee_fosse_gauche", u"Année Curage", 19, 20, false},
        {u"CheckBox_annee_fosse_droite", u"Année Curage", 21, 22, false},
        {u"CheckBox_libre_dependances_gauche", u"Libre", 26, 26, true},
        {u"CheckBox_libre_dependances_droite", u"Libre", 27, 27, true},
    }};
    return cases;
}

void reprend_rang_precedent(enreg_section &section, enreg_commentaire &commentaire, const enreg_section &precedent,
                            const enreg_commentaire &commentaire_precedent)
{
    // Takes all the codes at once, where reporte_sectionnement takes only the checked positions.
    section.code_etats = precedent.code_etats;
    section.largeur = precedent.largeur;
    commentaire.reserve = commentaire_precedent.reserve;
}

void reporte_sectionnement(enreg_section &section, const enreg_section &precedent, const cases_cochees &cochees)
{
    // Positions of unchecked boxes keep what the section already holds: with only the first box
    // checked, 17 and 18 are copied and the rest stays.
    const auto &cases = cases_sectionnement();
    for (int c = 0; c < case_sectionnement::nombre; ++c)
        if (cochees[std::size_t(c)])
            for (int p = cases[std::size_t(c)].premiere; p <= cases[std::size_t(c)].derniere; ++p)
                met_code(section, p, code_a(precedent, p));
}

boutons_enfonces marques_releve_precedent(const enreg_section &avant, const cases_cochees &cochees,
                                          lignes_libres_visibles libres)
{
    // Starts with every mark off. A line gets at most one, since no two entries with marque true
    // share a position, and a '0' or a blank in the earlier row gives none.
    boutons_enfonces marques{};
    const auto &cases = cases_sectionnement();
    pour_chaque_position(libres, [&](int p) {
        for (int c = 0; c < case_sectionnement::nombre; ++c) {
            const description_case_sectionnement &d = cases[std::size_t(c)];
            if (!d.marque || d.premiere != p || !cochees[std::size_t(c)])
                continue;
            const char valeur = code_a(avant, p);
            if (valeur > '0' && valeur <= '9') {
                const int i = bouton_de(ligne_de_position(p), valeur - '0');
                if (i >= 0)
                    marques[std::size_t(i)] = true;
            }
        }
    });
    return marques;
}

bool ligne_a_marques(int numero_ligne)
{
    switch (numero_ligne) {
    case 1: case 2: case 5: case 8: case 9: case 12: case 13: case 14: case 15: case 21: case 22:
        return true;
    default:
        return false;
    }
}

lectures_avant lectures_releve_precedent(const enreg_section &reportee, const enreg_section &avant,
                                         const cases_cochees &cochees, std::span<const enreg_entreprise> entreprises)
{
    using etat = lecture_avant::etat;
    // An unchecked box returns the default, inchange. For a checked one, carried "05" against
    // earlier "98" shows "98", while equal values hide the read-out.
    const auto lecture = [&](int boite, int position, auto texte_de) {
        lecture_avant l;
        if (!cochees[std::size_t(boite)])
            return l;
        l.quoi = etat::cache;
        const QByteArray precedente = deux_caracteres(avant, position);
        if (deux_caracteres(reportee, position) != precedente) {
            l.quoi = etat::montre;
            l.texte = texte_de(precedente);
        }
        return l;
    };
    const auto annee = [](const QByteArray &valeur) {
        return valeur == "  " ? texte_an_vide : QString::fromLatin1(valeur);
    };
    const auto entreprise = [&](const QByteArray &valeur) {
        for (const enreg_entreprise &e : entreprises)
            if (code_entreprise_2(e) == valeur)
                return e.nom;
        return texte_entreprise_vide;
    };
    const auto brut = [](const QByteArray &valeur) { return QString::fromLatin1(valeur); };
    using namespace case_sectionnement;
    // The order must follow the members of lectures_avant, which are filled by place. The ditch
    // years use brut, so an empty one shows two blanks and not texte_an_vide.
    return {lecture(annee_roulement, 17, annee), lecture(entreprise_roulement, 23, entreprise),
            lecture(annee_fosse_gauche, 19, brut), lecture(annee_fosse_droite, 21, brut)};
}

// ---- cuts and consultation -----------------------------------------------------------------

bool coupe_appareil_possible(float coupure, float pk_debut, float pk_fin)
{
    // In kilometres. For a row from 1.000 to 1.500, a cut at 1.005 is refused and one at 1.200
    // accepted; a cut outside the row gives a negative difference and is refused too.
    constexpr float marge = 0.01f;
    return coupure - pk_debut >= marge && pk_fin - coupure >= marge;
}

qint64 position_consultation_precedente(qint64 position, qint64 nombre)
{
    // The record shown is at position - 1, so the one before it is at position - 2. With 5
    // records, position 3 gives 1 and position 1 wraps to 4; an empty file gives 0.
    return position > 1 ? position - 2 : std::max<qint64>(nombre - 1, 0);
}

qint64 position_consultation_suivante(qint64 position, qint64 nombre)
{
    // The position already stands on the next record; with 5 records, position 5 wraps to 0.
    return position >= nombre ? 0 : position;
}
