#pragma once
// How a section record falls into the classes of a query: the characters of code_etats, the
// width classes around the reference width, the year classes around the reference year and
// the firm classes from the first firm shown. Shared by the query pass and the grouped
// charts, which class the records alike.

#include "base/enreg_section.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <optional>

namespace classes_sections {

// Byte at position p (from 1) of code_etats, read from the buffer as it stands.
inline char position(const enreg_section &s, int p)
{
    return s.code_etats.caracteres[p - 1];
}

// Up to two characters from position p, within the string's length.
inline QByteArray deux_caracteres(const enreg_section &s, int p)
{
    const QByteArrayView v = s.code_etats.octets();
    return p - 1 >= v.size() ? QByteArray() : v.sliced(p - 1, std::min<qsizetype>(2, v.size() - (p - 1))).toByteArray();
}

inline bool egal(QByteArrayView a, QByteArrayView b)
{
    return compare_codes(a, b) == 0;
}

inline bool entre(QByteArrayView valeur, QByteArrayView inferieure, QByteArrayView superieure)
{
    return compare_codes(valeur, inferieure) > 0 && compare_codes(valeur, superieure) < 0;
}

inline bool chiffre_egal(const enreg_section &s, int p, int valeur)
{
    // One character against the digit of `valeur`: no allocation per record.
    return valeur >= 0 && valeur <= 9 && position(s, p) == char('0' + valeur);
}

// A commune code (at most 3 bytes) as one number, its length in the top byte: two codes
// give equal numbers exactly when they are the same bytes.
inline std::uint32_t cle_commune(QByteArrayView code)
{
    std::uint32_t cle = std::uint32_t(std::min<qsizetype>(code.size(), 3)) << 24;
    for (qsizetype i = 0; i < code.size() && i < 3; ++i)
        cle |= std::uint32_t(std::uint8_t(code[i])) << (8 * (2 - i));
    return cle;
}

// The tables built once before the loop.
struct classes_requete
{
    // annees[i] is the text of year class i (1..10): Y + 2 - i.
    std::array<QByteArray, 11> annees;
    // entreprises[i] is the code of firm class i (1..10); nullopt: matches nothing.
    std::array<std::optional<QByteArray>, 11> entreprises;
    // Width class bounds in extended precision from the single W.
    long double w = 0.0L;

    // W (metres), Y and the firm shown as class 1 (from 0), the firms being the open base's.
    classes_requete(float largeur_reference, std::int32_t annee_reference, std::int32_t premiere_entreprise)
    {
        w = static_cast<long double>(largeur_reference);
        for (int i = 1; i <= 10; ++i) {
            annees[i] = QByteArray::number(annee_reference + 2 - i);
            const int numero = premiere_entreprise + i; // from 1
            if (numero >= 1 && numero <= u_cotyva::nombre_entreprises && numero <= nombre_max_entreprises)
                entreprises[i] = u_cotyva::table_entreprises[numero - 1].code;
        }
    }

    // Width class 1..6 of w (already brought to the hundredth).
    int classe_largeur(float largeur) const
    {
        const long double l = largeur;
        if (l >= w + 2.0L)
            return 1;
        for (int i = 2; i <= 5; ++i)
            if (l >= w + (5 - i) * 0.5L && l < w + (6 - i) * 0.5L)
                return i;
        if (l < w)
            return 6;
        return 0;
    }

    bool entreprise(const enreg_section &s, int i) const
    {
        return entreprises[i] && egal(deux_caracteres(s, 23), *entreprises[i]);
    }
};

// The year text of the two age characters at position p: "19" + s above "50" or blank.
inline QByteArray annee(const enreg_section &s, int p)
{
    const QByteArray deux = deux_caracteres(s, p);
    const bool dix_neuf = compare_codes(deux, "50") > 0 || deux == "  ";
    return (dix_neuf ? QByteArrayLiteral("19") : QByteArrayLiteral("20")) + deux;
}

// Year class test: class 1 is Y + 1 and later, `derniere` is annees[derniere] and earlier,
// the classes between one year each.
inline bool classe_annee(const classes_requete &t, const QByteArray &a, int i, int derniere)
{
    if (i == 1)
        return compare_codes(a, t.annees[1]) >= 0;
    if (i == derniere)
        return compare_codes(a, t.annees[derniere]) <= 0;
    return egal(a, t.annees[i]);
}

inline int position_age(int k)
{
    return 17 + 2 * (k - 16);
}

// The bounds a record's network character and commune code must lie strictly between, for
// network choice `reseau` (0..7) and commune choice `commune` (0: all), by the program's
// helper object, or by one of its own before the program has one.
struct bornes_filtres
{
    QByteArray reseau_bas, reseau_haut, commune_basse, commune_haute;

    bornes_filtres(std::int32_t reseau, std::int32_t commune)
    {
        std::optional<t_fonctions_procedures> propre;
        const t_fonctions_procedures *fp = u_cotyva::fonctions_procedures;
        if (fp == nullptr)
            fp = &propre.emplace();
        fp->bornes_classe(reseau, reseau_bas, reseau_haut);
        fp->bornes_commune(commune, commune_basse, commune_haute);
    }

    bool reseau_retenu(const enreg_section &s) const
    {
        const char c = s.code_etats.caracteres[0];
        return entre(QByteArrayView(&c, 1), reseau_bas, reseau_haut);
    }
    bool commune_retenue(const enreg_section &s) const
    {
        return entre(s.code_insee.octets(), commune_basse, commune_haute);
    }
};

// A record's width as the classes read it: brought to the hundredth of a metre, ties to even.
inline float largeur_au_centieme(float largeur)
{
    return float(std::nearbyint(double(largeur) * 100.0) / 100.0);
}

// Class 1..n of characteristic k for a record, 0 when none: the digit at its position (1..6;
// 1..8 for the wearing course and the structure, k = 1 and 4), the width class (k = 3), the
// year class (16..18) or the firm class (19). Year and firm classes run 1..`classes_longues`,
// the last year class holding every earlier year: ten in an all-classes query, six in the
// grouped charts. `largeur` is the record's width brought to the hundredth.
inline int classe_caracteristique(const classes_requete &t, const enreg_section &s, float largeur, int k,
                                  int classes_longues)
{
    if (k == 3)
        return t.classe_largeur(largeur);
    if (k >= 16 && k <= 18) {
        const QByteArray a = annee(s, position_age(k));
        for (int i = 1; i <= classes_longues; ++i)
            if (classe_annee(t, a, i, classes_longues))
                return i;
        return 0;
    }
    if (k == 19) {
        for (int i = 1; i <= classes_longues; ++i)
            if (t.entreprise(s, i))
                return i;
        return 0;
    }
    const int p = k >= 20 ? k + 5 : k + 1;
    const int n = (k == 1 || k == 4) ? 8 : 6;
    for (int i = 1; i <= n; ++i)
        if (chiffre_egal(s, p, i))
            return i;
    return 0;
}

} // namespace classes_sections
