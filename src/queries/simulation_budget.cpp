/*
 * Handles the budget's figures as texts: sixteen ratio and frequency texts are loaded from the ini
 * file over the caller's values and saved back to it, while the pavement is measured from the
 * year's section records. An estimate combines one ratio text, one frequency text and a measured
 * surface, and its text is turned back into a number when the totals are added up. Nothing is kept
 * between calls except the constant defaults, and the functions that touch the disk return a
 * message on failure.
 */
#include "queries/simulation_budget.h"

#include "base/cles_ini.h"
#include "base/fichiers_sections.h"
#include "core/ini_base.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"
#include "queries/moteur_requetes.h"
#include "queries/tables_prix.h"

#include <vector>

const textes_budget &textes_budget_defaut()
{
    static const textes_budget defaut{
        QStringLiteral("3.05"), QStringLiteral("2.75"), QStringLiteral("2.87"), QStringLiteral("2.87"),
        QStringLiteral("2.87"), QStringLiteral("1.83"), QStringLiteral("1.52"), QStringLiteral("0.76"),
        QStringLiteral("15"),   QStringLiteral("15"),   QStringLiteral("20"),   QStringLiteral("20"),
        QStringLiteral("25"),   QStringLiteral("25"),   QStringLiteral("30"),   QStringLiteral("30")};
    return defaut;
}

namespace {

constexpr int taille_valeur_budget = 129; // at most 128 characters are read
constexpr int dernier_tag_ratio = 8;

} // namespace

textes_budget lit_budgets(const QString &chemin, const textes_budget &textes)
{
    const fichier_ini configur(chemin);
    textes_budget resultat = textes;
    // Any non-empty value counts as the marker; its text is not looked at.
    const bool euros = !configur.lit(cles_ini::section_budgets, cles_ini::cle_euros).isEmpty();
    for (int tag = 1; tag <= nombre_champs_budget; ++tag) {
        const QString valeur =
            configur.lit(cles_ini::section_budgets, QString::number(tag), {}, taille_valeur_budget);
        // A missing or empty key leaves the caller's text in place.
        if (valeur.isEmpty())
            continue;
        QString &champ = resultat[std::size_t(tag - 1)];
        champ = valeur;
        // Tags 9 to 16 are frequencies, not money, so they are never converted.
        if (euros || tag > dernier_tag_ratio)
            continue;
        // The raw text is already in the field, so a franc value that does not read simply stays
        // there.
        if (const std::optional<double> francs = nombres::lit_reel(valeur))
            champ = nombres::texte_milliers_fixe(*francs / francs_par_euro, 2);
    }
    return resultat;
}

std::optional<QString> enregistre_budgets(const QString &chemin, const textes_budget &textes)
{
    return modifie_ini_base(chemin, [&](fichier_ini &configur) {
        bool ecrit = true;
        // The write comes before "&& ecrit" so that one failed key does not short-circuit the
        // writes after it.
        for (int tag = 1; tag <= nombre_champs_budget; ++tag)
            ecrit = configur.ecrit(cles_ini::section_budgets, QString::number(tag), textes[std::size_t(tag - 1)])
                    && ecrit;
        // This marker makes lit_budgets take the saved ratios as euros; without it they would be
        // divided again at the next load.
        return configur.ecrit(cles_ini::section_budgets, cles_ini::cle_euros, u"Oui") && ecrit;
    });
}

std::optional<double> lit_ratio(const QString &texte)
{
    return nombres::lit_reel(texte);
}

std::optional<qint64> lit_frequence(const QString &texte)
{
    return nombres::lit_entier(texte);
}

std::optional<QString> mesure_budget(const QString &dossier_annee, const t_liste_sections &liste,
                                     const QByteArray &commune_basse, const QByteArray &commune_haute,
                                     metre_budget &metre)
{
    // Sums go into a local that is copied out only after a full pass, so a failed read leaves the
    // caller's measure untouched.
    metre_budget m;
    const auto erreur = parcourt_sections_liste(
        dossier_annee, liste, [&](qint64, const enreg_section &s, const maillon_section &noeud) {
            const QByteArrayView insee = s.code_insee.octets();
            // Both bounds are exclusive: a section whose code equals either one is left out.
            if (compare_codes(insee, commune_basse) <= 0 || compare_codes(insee, commune_haute) >= 0)
                return;
            const char reseau = s.code_etats.caracteres[0];
            if (reseau < '1' || reseau > '4')
                return;
            const std::size_t c = std::size_t(reseau - '1');
            // The node holds thousands of square metres, so 1.25 adds 1250 m²; the length comes
            // from the record itself.
            m.surfaces[c] += noeud.surface * 1000.0;
            m.longueurs[c] += s.longueur_km();
        });
    if (erreur)
        return erreur;
    metre = m;
    return std::nullopt;
}

QString texte_estimation(const QString &ratio, const QString &frequence, double surface)
{
    const std::optional<double> r = lit_ratio(ratio);
    const std::optional<qint64> f = lit_frequence(frequence);
    // A zero frequency is caught here because it is the divisor below.
    if (!r || !f || *f == 0)
        return QStringLiteral("0");
    // With ratio 3.05, frequency 15 and 1500 m², this gives 3.05 / 15 x 1500, shown as "305".
    return nombres::texte_fixe(*r / double(*f) * surface, 0);
}

double valeur_estimation(const QString &texte)
{
    return nombres::lit_reel(texte).value_or(0.0);
}

QString texte_total_longueur(const metre_budget &metre)
{
    double total = 0.0;
    for (const double l : metre.longueurs)
        total += l;
    return nombres::texte_milliers_fixe(total, 3);
}

QString texte_total_surface(const metre_budget &metre)
{
    double total = 0.0;
    for (const double s : metre.surfaces)
        total += s;
    return nombres::texte_milliers_fixe(total, 0);
}

QString texte_total_budgets(const std::array<double, nombre_categories_budget> &budgets)
{
    double total = 0.0;
    for (const double b : budgets)
        total += b;
    return nombres::texte_milliers_fixe(total, 0) + QStringLiteral(" €");
}
