/*
 * Computes the labels, item lists and criterion codes behind the criteria dialogs. A criterion is
 * a single number, characteristic k times six plus class c counted from 0, and it is also the
 * item's index in the multiple list. encode_criteres(), items_des_criteres() and lignes_resume()
 * rely on this to pass between selection, codes and text without a lookup table. Paging follows
 * another path: adapte_classes() first changes a starting value in u_cotyva, then has the matching
 * labels rebuilt.
 */
#include "queries/classes_criteres.h"

#include "base/cles_ini.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/texte_windows.h"
#include "queries/moteur_requetes.h"

#include <algorithm>

namespace {

namespace ca = caracteristique_ajustable;

constexpr int annee_mini = 1955;
constexpr int annee_maxi = 2049;
// Width step of one click, metres.
constexpr float pas_largeur = 0.5f;
// Firms that must remain from the first one shown.
constexpr int entreprises_multiple = 6;
constexpr int entreprises_simple = 10;

// Text columns of the multiple list's items (from 0).
constexpr qsizetype colonne_nom = 22;
constexpr qsizetype longueur_nom_resume = 26;
constexpr qsizetype longueur_classe_resume = 20;
constexpr qsizetype caracteres_masques = 2;

bool est_age(int k)
{
    // Relies on the age characteristics having consecutive numbers, 16 to 18.
    return k >= ca::age_surfaces && k <= ca::age_fosses_droite;
}

// The value-label builders keep nothing of the helper object; without the program's one
// (tests, start-up) a local one does the same.
template <typename Construit>
void reconstruit(Construit construit)
{
    if (u_cotyva::fonctions_procedures) {
        construit(*u_cotyva::fonctions_procedures);
    } else {
        t_fonctions_procedures local;
        construit(local);
    }
}

// A first label kept in 0..maxi, otherwise back to the first.
std::int32_t dans_bornes(std::int32_t valeur, std::int32_t maxi)
{
    // Both ends lead to 0: with maxi 2, stepping up from 2 gives 3 and stepping down from 0 gives
    // -1, and either restarts at 0. A negative maxi makes every value 0.
    return valeur < 0 || valeur > maxi ? 0 : valeur;
}

QString ou_defaut(const QString &texte, const cles_ini::cle_defaut &cle)
{
    return texte.isEmpty() ? cle.defaut.toString() : texte;
}

} // namespace

void adapte_classes(int k, int pas, bool multiple_visible)
{
    using t = t_fonctions_procedures;
    if (k == ca::roulement) {
        u_cotyva::premiere_classe_1 = dans_bornes(u_cotyva::premiere_classe_1 + pas, 2);
        reconstruit([](t &fp) { fp.charge_libelles_roulement(); });
    } else if (k == ca::largeur) {
        // Unlike the other cases, no limit is applied here. Half a metre is exact in binary, so a
        // width that is a multiple of it gathers no rounding error from repeated clicks.
        u_cotyva::largeur_reference += float(pas) * pas_largeur;
        reconstruit([](t &fp) { fp.charge_libelles_largeurs(); });
    } else if (k == ca::structure) {
        u_cotyva::premiere_classe_4 = dans_bornes(u_cotyva::premiere_classe_4 + pas, 2);
        reconstruit([](t &fp) { fp.charge_libelles_structure(); });
    } else if (est_age(k)) {
        // A reference to the global itself, so the wrapped year is already in place when the
        // labels are rebuilt.
        std::int32_t &annee = u_cotyva::annee_reference;
        annee += pas;
        if (annee < annee_mini)
            annee = annee_maxi;
        else if (annee > annee_maxi)
            annee = annee_mini;
        reconstruit([](t &fp) { fp.charge_libelles_ages(); });
    } else if (k == ca::entreprises) {
        const int page = multiple_visible ? entreprises_multiple : entreprises_simple;
        // With 25 firms and a page of 6 the last allowed start is 19, which shows firms 20 to 25;
        // one more step gives 20 and returns to 0. With fewer firms than a page the limit is
        // negative and the start stays at 0.
        u_cotyva::premiere_entreprise =
            dans_bornes(u_cotyva::premiere_entreprise + pas, u_cotyva::nombre_entreprises - page);
        reconstruit([](t &fp) { fp.charge_libelles_entreprises(); });
    }
}

QString libelle_age_6(std::int32_t annee_reference, bool six_classes)
{
    // Year class i stands for Y + 2 - i, so class 6 is Y - 4: for 2024 the label is "= 2020" or
    // "Inconnu ou <=2020". Widening to 64 bits keeps the subtraction from overflowing.
    const QString annee = QString::number(qint64(annee_reference) - 4);
    return (six_classes ? QStringLiteral("Inconnu ou <=") : QStringLiteral("= ")) + annee;
}

void fixe_libelle_age_6(bool six_classes)
{
    // An empty name marks an unused characteristic, whose labels are left alone. Index 5 is label
    // 6, as the labels are stored from 0.
    for (int k = ca::age_surfaces; k <= ca::age_fosses_droite; ++k)
        if (!u_cotyva::noms_caracteristiques[k].isEmpty())
            u_cotyva::libelles_caracteristiques[k][5] =
                libelle_age_6(u_cotyva::annee_reference, six_classes);
}

void restaure_libelles_roulement_structure()
{
    // Replaces the whole rows of labels, whatever page was shown. premiere_classe_1 and
    // premiere_classe_4 keep their values.
    u_cotyva::libelles_caracteristiques[ca::roulement] = u_cotyva::libelles_roulement;
    u_cotyva::libelles_caracteristiques[ca::structure] = u_cotyva::libelles_structure;
}

classes_simple classes_requete_simple(int k, const noms_caracteristiques_base &noms,
                                      const libelles_caracteristiques_base &libelles)
{
    // For a k outside the table the caller gets no labels, no instruction for the height or the
    // panel, and "M²" allowed.
    classes_simple r;
    if (k < 0 || k >= nombre_caracteristiques_base)
        return r;

    int nombre = 6;
    if (k == 0) {
        nombre = 4;
        r.lignes_visibles = 7;
        r.panneau_ajuste = false;
    } else if (k == ca::roulement || k == ca::structure) {
        nombre = 8;
        r.lignes_visibles = 9;
        r.panneau_ajuste = false;
    } else if (est_age(k) || k == ca::entreprises) {
        nombre = 10;
        r.lignes_visibles = 11;
        // The panel is offered only for a characteristic that has a name, since paging an unused
        // one would serve nothing.
        r.panneau_ajuste = !noms[k].isEmpty();
    } else if (k != 22) { // the last free characteristic leaves the list as it was
        r.lignes_visibles = 7;
        r.panneau_ajuste = k == ca::largeur;
    }
    for (int i = 0; i < nombre; ++i)
        r.libelles << libelles[k][i];
    // Allows "M²" for k 0 to 5, 16 and 19. The three ages differ here: 16 allows it, 17 and 18
    // force "Km".
    r.m2_permis = k < 6 || k == ca::age_surfaces || k == ca::entreprises;
    return r;
}

QString item_critere(int k, int c, const noms_caracteristiques_base &noms,
                     const libelles_caracteristiques_base &libelles)
{
    // The added blank separates the label from what follows. leftJustified() pads but does not
    // cut, so a label must stay within 21 characters for lignes_resume() to find the name at
    // column 22.
    QString texte = (libelles[k][c] + u' ').leftJustified(colonne_nom, u' ');
    return texte + (c == 0 ? noms[k] : QStringLiteral("\""));
}

QStringList items_criteres(const noms_caracteristiques_base &noms,
                           const libelles_caracteristiques_base &libelles)
{
    QStringList items;
    items.reserve(nombre_items_criteres);
    // Characteristics outside and classes inside make the position equal to the code: k = 3, c = 2
    // lands at item 20.
    for (int k = 0; k < nombre_caracteristiques_base; ++k)
        for (int c = 0; c < classes_par_critere; ++c)
            items << item_critere(k, c, noms, libelles);
    return items;
}

std::optional<ajustement_item> ajustement_pour_item(int item)
{
    // Items 18 to 23 all divide to 3, the width. A negative index, such as the -1 of a Qt list
    // without a current row, becomes -1 and matches no case.
    const int k = item >= 0 ? item / classes_par_critere : -1;
    if (k == ca::roulement || k == ca::largeur || k == ca::structure || k == ca::entreprises)
        return ajustement_item{k, k, k};
    // One reference year for the three ages.
    if (est_age(k))
        return ajustement_item{ca::age_surfaces, ca::age_surfaces, ca::age_fosses_droite};
    return std::nullopt;
}

criteres_multiples_t encode_criteres(std::vector<int> items)
{
    // std::unique() only drops neighbours that are equal, so the sort must come first: {20, 7, 20}
    // becomes {7, 20}.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    criteres_multiples_t criteres;
    // Filling before copying puts the end marks in place. At most 10 codes go into the 11 slots,
    // so the last slot is always a mark.
    criteres.fill(fin_criteres_multiples);
    const std::size_t n = std::min<std::size_t>(items.size(), nombre_max_criteres);
    for (std::size_t i = 0; i < n; ++i)
        criteres[i] = items[i];
    return criteres;
}

std::vector<int> items_des_criteres(const criteres_multiples_t &criteres)
{
    std::vector<int> items;
    // Goes through every slot instead of stopping at the first mark, so a valid code placed after
    // one is still returned.
    for (const std::int32_t v : criteres)
        if (v >= 0 && v < nombre_items_criteres)
            items.push_back(v);
    return items;
}

QStringList lignes_resume(const criteres_multiples_t &criteres, const QStringList &items, bool et)
{
    const QString operateur = et ? QStringLiteral("Et ") : QStringLiteral("Ou ");
    // 27 blanks and "ou " make 30 characters, as do the operator (3), a full name (26) and one
    // blank, so the classes line up under a name that fills its 26 characters.
    const QString suite = QString(27, u' ') + QStringLiteral("ou ");
    QStringList lignes;
    int precedente = -1;
    for (const std::int32_t v : criteres) {
        if (v < 0 || v >= items.size())
            continue;
        const int k = v / classes_par_critere;
        const QString classe = items[v].left(longueur_classe_resume);
        // Compares with the previous line only, so codes of one characteristic must be adjacent,
        // as the sorted output of encode_criteres() makes them.
        if (lignes.isEmpty() || k != precedente) {
            // The name stands only on the characteristic's first item, the others carry '"': for
            // code 20 it is read from item 18.
            const QString nom =
                items.value(k * classes_par_critere).mid(colonne_nom, longueur_nom_resume);
            lignes << operateur + nom + u' ' + classe;
        } else {
            lignes << suite + classe;
        }
        precedente = k;
    }
    // Two blanks are enough because the operator's third character is one already. Overwriting
    // instead of removing keeps the columns in place.
    if (!lignes.isEmpty())
        lignes[0].replace(0, caracteres_masques, QString(caracteres_masques, u' '));
    return lignes;
}

QStringList liste_communes_requete(const QString &nom_communaute,
                                   const std::array<enreg_commune, nombre_max_communes> &communes,
                                   int nombre_communes)
{
    QStringList items{ou_defaut(nom_communaute, cles_ini::cles_libelles[0])};
    // The clamp keeps a negative or excessive count from reading outside the fixed table.
    for (int j = 0; j < std::clamp(nombre_communes, 0, nombre_max_communes); ++j)
        items << communes[j].nom;
    return items;
}

QStringList liste_reseaux_requete(const QString &libelle_reseau_communal,
                                  const libelles_caracteristiques_base &libelles)
{
    QStringList items{ou_defaut(libelle_reseau_communal, cles_ini::cles_libelles[1])};
    for (int i = 0; i < 6; ++i)
        items << libelles[0][i];
    return items;
}

QStringList liste_voies_requete(const QStringList &codes)
{
    return QStringList{premiere_voie_requete} + codes;
}

QByteArray octets_voie_requete(const QString &texte)
{
    // Cut before encoding, so a character beyond the fifth that cannot be encoded does not empty
    // the result.
    return texte_windows::encode(QStringView(texte).left(5)).value_or(QByteArray());
}

int commune_preselectionnee(int nombre_communes, int seuil)
{
    // The result is an index in the commune list, where 0 is the community. With a threshold of 2,
    // one commune gives 1, while none or two give 0.
    return nombre_communes >= 1 && nombre_communes < seuil ? 1 : 0;
}
