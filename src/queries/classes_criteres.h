#pragma once
// What the simple and multiple criteria dialogs show and how their choices become the
// criteria of a query: the paging of the width, year, firm and label classes, the class
// list of one characteristic, the 138 items of the multiple list and its summary, the
// criteria code of the selected items, and the commune, network and road lists.
//
// adapte_classes(), fixe_libelle_age_6() and restaure_libelles_roulement_structure() change
// the program-wide labels (u_cotyva); the other functions only read what they are given.

#include "core/configuration_base.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

inline const QString message_selection_limitee = QStringLiteral("Selection limitée à 10 ");
inline const QString premiere_voie_requete = QStringLiteral("TOUT");

inline constexpr int classes_par_critere = 6;
inline constexpr int nombre_items_criteres = nombre_caracteristiques_base * classes_par_critere;
inline constexpr int nombre_max_criteres = 10;
using criteres_multiples_t = std::array<std::int32_t, nombre_max_criteres + 1>;

// Characteristics whose classes move with the +/- buttons.
namespace caracteristique_ajustable {
inline constexpr int roulement = 1;
inline constexpr int largeur = 3;
inline constexpr int structure = 4;
inline constexpr int age_surfaces = 16;
inline constexpr int age_fosses_droite = 18;
inline constexpr int entreprises = 19;
} // namespace caracteristique_ajustable

// Moves the classes of characteristic k by `pas` (+1 or -1) and rebuilds its program-wide
// labels: the first wearing-course or structure label (kept in 0..2, else back to 0), the
// reference width by half a metre, the reference year of the ages (16..18; below 1955 wraps
// to 2049, 2050 and above to 1955), the first firm shown (kept so that a full page of firms
// remains: 6 while the multiple dialog is visible, 10 otherwise, else back to 0). Any other
// k changes nothing.
void adapte_classes(int k, int pas, bool multiple_visible);

// Label 6 of the age classes: the one year Y - 4 in a simple query, everything up to it in
// the multiple and grouped queries, which have six age classes.
QString libelle_age_6(std::int32_t annee_reference, bool six_classes);
// Sets label 6 of each used age characteristic (16, 17, 18) for that kind of query.
void fixe_libelle_age_6(bool six_classes);

// The full tables of wearing courses and structures as labels of characteristics 1 and 4,
// from their first label, as the simple query reads them.
void restaure_libelles_roulement_structure();

// The simple dialog's class list for characteristic k.
struct classes_simple
{
    QStringList libelles;               // the items, class 1 first
    std::optional<int> lignes_visibles; // list height in items; none: as it was
    std::optional<bool> panneau_ajuste; // the +/- panel shown; none: as it was
    bool m2_permis = true;              // "M²" may be chosen; otherwise "Km" is forced
};
classes_simple classes_requete_simple(int k, const noms_caracteristiques_base &noms,
                                      const libelles_caracteristiques_base &libelles);

// Item k * 6 + c of the multiple list: the label of class c + 1, blanks up to column 22,
// then from column 23 the characteristic's name on its first class and '"' on the others.
QString item_critere(int k, int c, const noms_caracteristiques_base &noms,
                     const libelles_caracteristiques_base &libelles);
// All 138 items, in criterion-code order.
QStringList items_criteres(const noms_caracteristiques_base &noms,
                           const libelles_caracteristiques_base &libelles);

// What the +/- panel does for an item of the multiple list: the characteristic to page and
// the characteristics whose items are rebuilt afterwards. None for an item without classes
// to page.
struct ajustement_item
{
    int caracteristique;
    int premiere;
    int derniere;
};
std::optional<ajustement_item> ajustement_pour_item(int item);

// The selected items (any order, at most the first 10 in list order kept) as criteria: item
// indexes in list order, then end marks in every slot left.
criteres_multiples_t encode_criteres(std::vector<int> items);
// The items of the criteria, for the multiple dialog to select again; end marks and codes
// outside the list are skipped.
std::vector<int> items_des_criteres(const criteres_multiples_t &criteres);

// One summary line per criterion, `items` being the multiple list's texts: operator ("Et "
// or "Ou "), the 26 characters of the characteristic's name and the class for the first
// criterion of each characteristic, "ou " under the name for the next ones of the same;
// the first line's operator is blanked.
QStringList lignes_resume(const criteres_multiples_t &criteres, const QStringList &items, bool et);

// The commune list: the community (its name from configur.ini, "COMMUNAUTE" when empty), then
// the base's communes, so that item j is commune j.
QStringList liste_communes_requete(const QString &nom_communaute,
                                   const std::array<enreg_commune, nombre_max_communes> &communes,
                                   int nombre_communes);
// The network list: the communal network (label from configur.ini, "Réseau (VC+CR)" when
// empty), then the six classes of characteristic 0; item i is network choice i.
QStringList liste_reseaux_requete(const QString &libelle_reseau_communal,
                                  const libelles_caracteristiques_base &libelles);
// The road list: "TOUT", then the year's road codes.
QStringList liste_voies_requete(const QStringList &codes);
// The road code a query compares with the records, from the road list's text: its first 5
// characters as record bytes (Windows-1252, so that "VŒ01" stays 'V', 0x8C, '0', '1'); empty
// when the text holds a character the records cannot (no record then matches).
QByteArray octets_voie_requete(const QString &texte);
// The commune chosen when a dialog opens: the single commune (item 1) when the base has
// fewer than `seuil` communes, else the whole community; the community when there is none.
int commune_preselectionnee(int nombre_communes, int seuil);
