/*
 * Loads a reference table from configur.ini into a fixed-size grid, checks the edited grid and
 * writes it back. A per-table description supplies the section, row count and field lengths, so
 * the same code serves both tables. Rows and keys share the same numbering range, but loading
 * closes gaps between keys, and the two tables are saved by different rules. The writer does not
 * run the checks itself: the caller must have had an empty list from them first.
 */
#include "tables_reference.h"

#include "base/cles_ini.h"
#include "core/ini_base.h"
#include "platform/fichier_ini.h"
#include "platform/texte_windows.h"
#include "utility/champ_virgule.h"

#include <algorithm>

namespace tables_reference {

namespace {

// Value buffer of a key as the table reads it.
constexpr int taille_valeur = 129;

// 71 rows are the header plus keys 1 to 70; only the header is fixed, so editing starts at row 1.
const description_table communes{
    titre_communes,
    QStringLiteral("Colonnes: gauche=nom Commune,droite=Code Insee Commune (3 caractères)"),
    cles_ini::section_communes, 71, 1, 25, 3};
// 41 rows are the header plus keys 1 to 40; two fixed rows make row 2 the first editable one.
const description_table entreprises{
    titre_entreprises,
    QStringLiteral("Colonnes: gauche=nom Entreprise,droite=Code Entreprise (2 caractères)"),
    cles_ini::section_entreprises, 41, 2, 10, 2};

bool trois_chiffres(const QString &code)
{
    // The size test comes first so that begin() + 3 stays inside the string. Only ASCII digits
    // count, not the other Unicode digits.
    return code.size() >= 3
        && std::all_of(code.begin(), code.begin() + 3, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The last row that has the same non-empty value further down, or -1.
int dernier_doublon(const grille_table &grille, QString ligne_table::*valeur)
{
    // The row kept is the upper one of a pair. With A, B, A, B in rows 1 to 4, row 1 matches row
    // 3, then row 2 matches row 4, and the result is 2.
    int dernier = -1;
    const int n = int(grille.lignes.size());
    for (int i = 1; i < n; ++i) {
        const QString &v = grille.lignes[i].*valeur;
        if (v.isEmpty())
            continue;
        for (int j = i + 1; j < n; ++j)
            if (grille.lignes[j].*valeur == v) {
                dernier = i;
                break;
            }
    }
    return dernier;
}

// The last row from 1 for which `fautive` holds, or -1.
template <typename Predicat>
int derniere_ligne(const grille_table &grille, Predicat fautive)
{
    // Overwritten at each hit rather than stopping, which is what makes the last faulty row win.
    int derniere = -1;
    for (int i = 1; i < int(grille.lignes.size()); ++i)
        if (fautive(grille.lignes[i]))
            derniere = i;
    return derniere;
}

} // namespace

QString question_modele(genre_table genre)
{
    return genre == genre_table::communes
               ? QStringLiteral("Recopier cette configuration table maitres d'ouvrages ? ")
               : QStringLiteral("Recopier cette configuration table entreprises ? ");
}

const description_table &description(genre_table genre)
{
    return genre == genre_table::communes ? communes : entreprises;
}

grille_table grille_vide(genre_table genre)
{
    grille_table g;
    g.genre = genre;
    // Sized once here; the loader and the writer index rows up to this count without checking
    // again.
    g.lignes.resize(std::size_t(description(genre).lignes));
    return g;
}

grille_table charge(const fichier_ini &configur, genre_table genre)
{
    const description_table &d = description(genre);
    grille_table g = grille_vide(genre);
    int ligne = 1;
    // As many keys as rows below the header, so each key has its row even without gaps.
    for (int k = 1; k < d.lignes; ++k) {
        const QString valeur = configur.lit(d.section, QString::number(k), {}, taille_valeur);
        // The firms' row 1 is key 1's, the empty firm: a table without it still puts its
        // first firm on an editable row.
        if (genre == genre_table::entreprises && k == 2)
            ligne = 2;
        // A missing key does not advance `ligne`. For firms with only keys 2 and 5, key 2 fills
        // row 2 and key 5 fills row 3.
        if (valeur.isEmpty())
            continue;
        ligne_table &l = g.lignes[std::size_t(ligne++)];
        l.nom = champ_virgule(valeur, 0);
        l.code = champ_virgule(valeur, 1);
        // A row loaded with a name but no code stays open, so its code can still be given.
        l.code_verrouille = !l.code.isEmpty();
    }
    return g;
}

QString coupe(genre_table genre, colonne c, const QString &texte)
{
    const description_table &d = description(genre);
    return texte.left(c == colonne::nom ? d.longueur_nom : d.longueur_code);
}

bool code_modifiable(const grille_table &grille, int ligne)
{
    // The fixed rows number at least one, so this also turns away a negative row; both bounds are
    // tested before the row is indexed.
    return ligne >= description(grille.genre).lignes_fixes && ligne < int(grille.lignes.size())
        && !grille.lignes[std::size_t(ligne)].code_verrouille;
}

std::vector<defaut_table> verifie(const grille_table &grille)
{
    std::vector<defaut_table> defauts;
    // The search helpers return -1 when no row is at fault, and that result adds no entry.
    const auto ajoute = [&](const QString &message, int ligne) {
        if (ligne >= 0)
            defauts.push_back({message, ligne});
    };
    // Firm codes may hold letters, so only communes get this check. An empty code passes, as
    // unused rows have none.
    if (grille.genre == genre_table::communes)
        ajoute(message_code_non_numerique, derniere_ligne(grille, [](const ligne_table &l) {
                   return !l.code.isEmpty() && !trois_chiffres(l.code);
               }));
    ajoute(message_doublons_codes, dernier_doublon(grille, &ligne_table::code));
    ajoute(message_doublons_noms, dernier_doublon(grille, &ligne_table::nom));
    ajoute(message_virgule, derniere_ligne(grille, [](const ligne_table &l) {
               return l.nom.contains(u',') || l.code.contains(u',');
           }));
    // Values sit on a single line of the file, so line breaks are refused along with characters
    // that cannot be encoded.
    ajoute(message_caractere_non_stockable, derniere_ligne(grille, [](const ligne_table &l) {
               const auto stockable = [](const QString &t) {
                   return texte_windows::encodable(t) && !t.contains(u'\r') && !t.contains(u'\n');
               };
               return !stockable(l.nom) || !stockable(l.code);
           }));
    return defauts;
}

std::optional<QString> ecrit(const QString &chemin_configur, const grille_table &grille,
                             int &nombre_ecrites)
{
    const description_table &d = description(grille.genre);
    return modifie_ini_base(chemin_configur, [&](fichier_ini &configur) {
        // Reset inside the callback, so the count belongs to this run and not to what the caller
        // passed in.
        nombre_ecrites = 0;
        bool ecrite = true;
        // Only the keys the grid holds are rewritten or removed, in place: any other line of the
        // section stays as it was.
        const auto ecrit_cle = [&](int cle, const ligne_table *l) {
            // A null row means the key is removed. Once a write has failed, `ecrite` stays false
            // and no later value is written.
            if (l)
                ecrite = ecrite && configur.ecrit(d.section, QString::number(cle), l->nom + u',' + l->code);
            else
                configur.efface_cle(d.section, QString::number(cle));
        };
        const auto codee = [&](int r) {
            const ligne_table &l = grille.lignes[std::size_t(r)];
            // The code alone decides whether a row is stored: a name without a code is treated as
            // an empty row.
            return l.code.isEmpty() ? nullptr : &l;
        };
        if (grille.genre == genre_table::communes) {
            // The counter doubles as the key, which packs the table: coded rows 1 and 3 become
            // keys 1 and 2, then the loop below removes keys 3 to 70.
            for (int r = 1; r < d.lignes; ++r)
                if (const ligne_table *l = codee(r))
                    ecrit_cle(++nombre_ecrites, l);
            for (int cle = nombre_ecrites + 1; cle < d.lignes; ++cle)
                ecrit_cle(cle, nullptr);
        } else {
            const ligne_table vide;
            // Writes "," whatever row 1 of the grid holds, and is not counted.
            ecrit_cle(1, &vide);
            // Here the key is the row number, so gaps remain in the file: coded rows 2 and 4 give
            // keys 2 and 4, key 3 is removed and the count is 2.
            for (int r = d.lignes_fixes; r < d.lignes; ++r) {
                const ligne_table *l = codee(r);
                nombre_ecrites += l ? 1 : 0;
                ecrit_cle(r, l);
            }
        }
        return ecrite;
    });
}

std::optional<QString> ecrit_entreprise_vide(const QString &chemin_configur)
{
    // Touches this one key; firms already stored under the others are kept.
    return modifie_ini_base(chemin_configur, [](fichier_ini &configur) {
        return configur.ecrit(cles_ini::section_entreprises, u"1", u",");
    });
}

grille_table copie_modele(const QString &chemin_modele, genre_table genre)
{
    return charge(fichier_ini(chemin_modele), genre);
}

} // namespace tables_reference
