/*
 * Describes the tablet in two fixed tables, one of rows and one of buttons, and turns them into
 * the changeable configuration_tablette that a base then adjusts. Short constexpr functions work
 * out a button's place and size from its characteristic number and column, so the button entries
 * give no pixels. An index found by name serves both a table and the array of the same kind in a
 * configuration, since the two run in parallel. Row tops are not in the tables: empile_lignes
 * computes them from which rows are visible, so it has to run again after a row is shown or
 * hidden.
 */
#include "disposition_tablette.h"

namespace {

// Row geometry: every row spans the tablet but for an 8-pixel margin; rows with a second
// line of buttons or lists are twice as high.
constexpr int marge = 8;
// With the margin of 8 on its left, a full row ends at 376 in the tablet.
constexpr int largeur_ligne = 368;
constexpr int hauteur_ligne = 28;
// Two button lines with a pixel between them: 27 + 1 + 27 = 55.
constexpr int hauteur_double = 55;
constexpr int hauteur_colonnes = 17;

// Button geometry. Rows 01 to 05 put their buttons after the row caption, 45 wide, c5..c8
// on the second line; the free row has four 58-wide buttons; the dependency rows put their
// three left buttons at the row's start and their three right ones under "DROITE".
constexpr int hauteur_bouton = 27;
// Four buttons of 45 from here end at 85 + 180 = 265.
constexpr int gauche_chaussee = 85;
constexpr int largeur_chaussee = 45;
constexpr int largeur_libre = 58;
constexpr int largeur_dependance = 50;
// Counted from the row's left edge. Three buttons of 50 from here end at 367, one pixel inside the
// row of 368; the left three end at 150.
constexpr int gauche_droite = 217;

// For rows whose hiding frees no characteristic: the list ends at its first -1.
constexpr std::array<int, 4> aucune{-1, -1, -1, -1};

using namespace rang_ligne;

// Entries must stand in rang_ligne order, because the buttons and empile_lignes reach a row by its
// rank and not by its name. A missing entry would still compile and leave a nameless row of height
// 0 at the end.
constexpr std::array<ligne_tablette, nombre_lignes_tablette> lignes{{
    {u"ligne_roulement", u" Roulement", u" Roulement", bloc_tablette::chaussee,
     marge, largeur_ligne, hauteur_double, true, true, {1, 16, 19, -1}, false, renommage::oui},
    {u"ligne_etat_surface", u" Etat surface", u" Etat surface", bloc_tablette::chaussee,
     marge, largeur_ligne, hauteur_ligne, true, false, aucune, false, renommage::oui},
    {u"ligne_largeur", u" Larg. ", u" Largeur ", bloc_tablette::chaussee,
     marge, largeur_ligne, hauteur_ligne, true, false, aucune, false, renommage::non},
    {u"ligne_structure", u" Structure", u" Structure", bloc_tablette::chaussee,
     marge, largeur_ligne, hauteur_double, true, true, {4, -1, -1, -1}, true, renommage::oui},
    {u"ligne_etat_structure", u" Etat structure", u" Etat structure", bloc_tablette::chaussee,
     marge, largeur_ligne, hauteur_ligne, true, false, aucune, false, renommage::oui},
    {u"ligne_libre", u"", u"Libre", bloc_tablette::chaussee,
     marge, largeur_ligne, hauteur_ligne, false, true, {20, -1, -1, -1}, true, renommage::oui},
    {u"colonne_gauche", u"GAUCHE", u"GAUCHE", bloc_tablette::colonnes,
     marge, 150, hauteur_colonnes, true, false, aucune, false, renommage::non},
    {u"colonne_droite", u"DROITE", u"DROITE", bloc_tablette::colonnes,
     marge + gauche_droite, 150, hauteur_colonnes, true, false, aucune, false, renommage::non},
    {u"ligne_largeur_accotement_gauche", u"Accotem. ", u"Accotem.", bloc_tablette::dependances,
     marge, largeur_ligne, hauteur_ligne, true, true, {6, 7, -1, -1}, false, renommage::non},
    {u"ligne_etat_accotement_gauche", u"Etat Acco.", u"Etat Accote. ", bloc_tablette::dependances,
     marge, largeur_ligne, hauteur_ligne, true, true, {8, 9, -1, -1}, false,
     renommage::accotement_seulement},
    {u"ligne_talus_gauche", u"Talus", u"Talus", bloc_tablette::dependances,
     marge, largeur_ligne, hauteur_ligne, true, true, {10, 11, -1, -1}, true, renommage::non},
    {u"ligne_assai_gauche", u"Assainis.", u"Assainiss.", bloc_tablette::dependances,
     marge, largeur_ligne, hauteur_ligne, true, true, {12, 13, -1, -1}, false, renommage::non},
    // Its second line holds the ditch-cleaning years.
    {u"ligne_etat_assai_gauche", u"Etat Assai.", u"Etat  Assai.", bloc_tablette::dependances,
     marge, largeur_ligne, hauteur_double, true, true, {14, 15, 17, 18}, false, renommage::non},
    {u"ligne_libre_dependances", u"", u"Libre", bloc_tablette::dependances,
     marge, largeur_ligne, hauteur_ligne, false, true, {21, 22, -1, -1}, true, renommage::oui},
}};

// Short forms for the table below.
constexpr bouton_tablette chaussee(QStringView nom, int ligne, int ll, int c, QStringView libelle,
                                   QStringView bulle = u"", bool visible = true,
                                   QStringView libelle_carvodex = {},
                                   QStringView bulle_carvodex = {})
{
    // Columns 5 to 8 fall under 1 to 4: c = 6 gives place 1, so its left is 85 + 45 = 130 and its
    // top 28.
    const int place = (c - 1) % 4;
    const int haut = c > 4 ? hauteur_bouton + 1 : 0;
    // A null view falls back to the entry tablet's text; u"" is empty but not null and would count
    // as a text of its own. So l05c2 passes {} to keep its caption while changing its hint.
    return {nom, ligne, ll, c, libelle, bulle,
            libelle_carvodex.isNull() ? libelle : libelle_carvodex,
            bulle_carvodex.isNull() ? bulle : bulle_carvodex,
            gauche_chaussee + place * largeur_chaussee, haut, largeur_chaussee, hauteur_bouton,
            visible};
}

// Buttons of characteristic 20, which start hidden and without text. c must be 1 to 4, as it
// indexes the list of lefts; another value in the constexpr table would not compile.
constexpr bouton_tablette libre_ligne(QStringView nom, int c)
{
    // Steps of 58, the button width, so the four touch and run from 40 to 272.
    constexpr std::array<int, 4> gauches{40, 98, 156, 214};
    return {nom, libre, 20, c, u"", u"", u"", u"", gauches[c - 1], 0, largeur_libre,
            hauteur_bouton, false};
}

// ll even: left side (06, 08, .., 14, 21 are left; 07, .., 15, 22 right).
constexpr bouton_tablette dependance(QStringView nom, int ligne, int ll, int c,
                                     QStringView libelle, bool visible = true)
{
    // Odd means right only below 20: 21 is left and 22 right. So characteristic 13 with c = 2
    // starts at 217 + 50 = 267, while 21 with c = 2 starts at 50.
    const bool a_droite = ll == 22 || (ll < 20 && ll % 2 == 1);
    return {nom, ligne, ll, c, libelle, u"", libelle, u"",
            (a_droite ? gauche_droite : 0) + (c - 1) * largeur_dependance, 0,
            largeur_dependance, hauteur_bouton, visible};
}

// A button's position here is also that of its character in the state text, so moving an entry
// changes which button a character refers to. The order does not follow the columns: find a button
// by name, not by arithmetic on its line and column. A missing entry would compile and leave a
// nameless button at the end.
constexpr std::array<bouton_tablette, nombre_boutons_tablette> boutons{{
    chaussee(u"l01c2", roulement, 1, 2, u"Tricou", u"", true, u"Tri_cou"),
    chaussee(u"l01c3", roulement, 1, 3, u"Bicou", u"", true, u"Bi_cou"),
    chaussee(u"l01c4", roulement, 1, 4, u"Sablé"),
    chaussee(u"l01c1", roulement, 1, 1, u"Enrobé"),
    chaussee(u"l01c5", roulement, 1, 5, u"", u"", false),
    chaussee(u"l01c6", roulement, 1, 6, u"", u"", false),
    chaussee(u"l01c7", roulement, 1, 7, u"", u"", false),
    chaussee(u"l01c8", roulement, 1, 8, u"", u"", false),

    chaussee(u"l02c1", etat_surface, 2, 1, u"Bon"),
    chaussee(u"l02c2", etat_surface, 2, 2, u"Moy.+", u"Fissures et faiençage localisés"),
    chaussee(u"l02c3", etat_surface, 2, 3, u"Moy.-", u"Fissures et faiençage généralisés"),
    chaussee(u"l02c4", etat_surface, 2, 4, u"Dégra.", u"Plumage pelade"),

    chaussee(u"l04c2", structure, 4, 2, u"Gr. Em."),
    chaussee(u"l04c3", structure, 4, 3, u"Gnt Grh"),
    chaussee(u"l04c4", structure, 4, 4, u"40/70"),
    chaussee(u"l04c1", structure, 4, 1, u"Gr. Bi."),
    chaussee(u"l04c5", structure, 4, 5, u"", u"", false),
    chaussee(u"l04c6", structure, 4, 6, u"", u"", false),
    chaussee(u"l04c7", structure, 4, 7, u"", u"", false),
    chaussee(u"l04c8", structure, 4, 8, u"", u"", false),

    chaussee(u"l05c1", etat_structure, 5, 1, u"Bon"),
    chaussee(u"l05c2", etat_structure, 5, 2, u"Moy.+", u"Orniérage< 5cm", true, {},
             u"Orniérage< 3cm"),
    chaussee(u"l05c3", etat_structure, 5, 3, u"Moy.-", u"Orniérage de 5 à 10 cm", true, {},
             u"Orniérage de 3 à 5 cm"),
    chaussee(u"l05c4", etat_structure, 5, 4, u"Défor.", u"Déformations dangereuses"),

    libre_ligne(u"l20c1", 1),
    libre_ligne(u"l20c2", 2),
    libre_ligne(u"l20c3", 3),
    libre_ligne(u"l20c4", 4),

    dependance(u"l06c1", largeur_accotement, 6, 1, u"> 2 m"),
    dependance(u"l06c2", largeur_accotement, 6, 2, u"<=2 >1"),
    dependance(u"l06c3", largeur_accotement, 6, 3, u"< 1 m"),
    dependance(u"l07c1", largeur_accotement, 7, 1, u"> 2 m"),
    dependance(u"l07c2", largeur_accotement, 7, 2, u"<=2 >1"),
    dependance(u"l07c3", largeur_accotement, 7, 3, u"< 1 m"),

    dependance(u"l08c1", etat_accotement, 8, 1, u"Dérasé"),
    dependance(u"l08c2", etat_accotement, 8, 2, u"Surélevé"),
    dependance(u"l08c3", etat_accotement, 8, 3, u"Trottoir"),
    dependance(u"l09c1", etat_accotement, 9, 1, u"Dérasé"),
    dependance(u"l09c2", etat_accotement, 9, 2, u"Surélevé"),
    dependance(u"l09c3", etat_accotement, 9, 3, u"Trottoir"),

    dependance(u"l10c1", talus, 10, 1, u"A niveau"),
    dependance(u"l10c2", talus, 10, 2, u"Déblai"),
    dependance(u"l10c3", talus, 10, 3, u"Remblai"),
    dependance(u"l11c1", talus, 11, 1, u"A niveau"),
    dependance(u"l11c2", talus, 11, 2, u"Déblai"),
    dependance(u"l11c3", talus, 11, 3, u"Remblai"),

    dependance(u"L12C1", assainissement, 12, 1, u"Fossé"),
    dependance(u"L12C2", assainissement, 12, 2, u"Busage"),
    dependance(u"L12C3", assainissement, 12, 3, u"Absent"),
    dependance(u"L13C1", assainissement, 13, 1, u"Fossé"),
    dependance(u"L13C2", assainissement, 13, 2, u"Busage"),
    dependance(u"L13C3", assainissement, 13, 3, u"Absent"),

    dependance(u"L14C1", etat_assainissement, 14, 1, u"Bon"),
    dependance(u"L14C2", etat_assainissement, 14, 2, u"Moyen"),
    dependance(u"L14C3", etat_assainissement, 14, 3, u"Comblé"),
    dependance(u"L15C1", etat_assainissement, 15, 1, u"Bon"),
    dependance(u"L15C2", etat_assainissement, 15, 2, u"Moyen"),
    dependance(u"L15C3", etat_assainissement, 15, 3, u"Comblé"),

    dependance(u"l21C1", libre_dependances, 21, 1, u"", false),
    dependance(u"L21C2", libre_dependances, 21, 2, u"", false),
    dependance(u"L21C3", libre_dependances, 21, 3, u"", false),
    dependance(u"L22C1", libre_dependances, 22, 1, u"", false),
    dependance(u"L22C2", libre_dependances, 22, 2, u"", false),
    dependance(u"L22C3", libre_dependances, 22, 3, u"", false),
}};

// Stacking: the first row's top, the gap above the column titles, the margin under the
// last row.
constexpr int haut_premiere_ligne = 33;
// Comes on top of the pixel that already follows the last shown row.
constexpr int ecart_colonnes = 40;
constexpr int marge_basse = 10;

} // namespace

// Returns the table itself, not a copy. It has static storage and its views point at string
// literals, so both stay valid for the whole run.
const std::array<ligne_tablette, nombre_lignes_tablette> &lignes_tablette()
{
    return lignes;
}

const std::array<bouton_tablette, nombre_boutons_tablette> &boutons_tablette()
{
    return boutons;
}

// Scans in table order, so the index found is a rang_ligne value. Case counts: "Ligne_libre" gives
// -1.
int index_ligne_tablette(QStringView nom)
{
    for (int i = 0; i < nombre_lignes_tablette; ++i)
        if (lignes[i].nom == nom)
            return i;
    return -1;
}

// The table itself mixes spellings, such as l21C1 beside L21C2, so an exact comparison would miss
// buttons. Test for -1 before using the result as an index.
int index_bouton_tablette(QStringView nom)
{
    for (int i = 0; i < nombre_boutons_tablette; ++i)
        if (boutons[i].nom.compare(nom, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Copies both tables entry by entry, taking the entry tablet's texts and not Carvodex's, then has
// the rows stacked.
configuration_tablette configuration_tablette_initiale()
{
    configuration_tablette t;
    for (int i = 0; i < nombre_lignes_tablette; ++i) {
        const ligne_tablette &l = lignes[i];
        // The 0 is the row's top, which empile_lignes fills in below; a hidden row keeps the 0.
        t.lignes[i] = {l.visible, l.gauche, 0, l.largeur, l.libelle.toString()};
    }
    for (int i = 0; i < nombre_boutons_tablette; ++i) {
        const bouton_tablette &b = boutons[i];
        // A button's top and height are not part of its state; they stay those of the table.
        t.boutons[i] = {b.libelle.toString(), b.bulle.toString(), b.visible, b.gauche, b.largeur};
    }
    // Has to follow the row loop, as it reads the visible flags set there.
    empile_lignes(t);
    return t;
}

// Starts afresh on each call, with heights from the table and visibility from the configuration.
// With the built-in layout the upper rows start at 33, 89, 118, 147 and 203, the titles at 272,
// the lower rows at 290, 319, 348, 377 and 406, and the height is 462 + 10 = 472.
void empile_lignes(configuration_tablette &tablette)
{
    int haut = haut_premiere_ligne;
    const auto place = [&](int rang) {
        etat_ligne_tablette &l = tablette.lignes[rang];
        // Leaving before haut moves lets the next shown row take this one's place.
        if (!l.visible)
            return;
        l.haut = haut;
        // The 1 is a pixel of space between rows.
        haut += lignes[rang].hauteur + 1;
    };
    for (int rang = roulement; rang <= libre; ++rang)
        place(rang);
    haut += ecart_colonnes;
    place(colonne_gauche);
    // The right title shares the left one's line, so it copies its top. Going through place would
    // put it, and all the rows below, 18 pixels lower.
    tablette.lignes[colonne_droite].haut = tablette.lignes[colonne_gauche].haut;
    for (int rang = largeur_accotement; rang <= libre_dependances; ++rang)
        place(rang);
    tablette.hauteur = haut + marge_basse;
}

// Call it once the base's captions are in: with the built-in ones l08c1 is not empty and nothing
// moves. Only lefts and widths change; captions, hints and visible flags stay as they are.
void adapte_etat_accotement(configuration_tablette &tablette)
{
    // The caption decides, not the visible flag, and the left side alone is tested though both
    // sides move. The names used here are all in the table, so no lookup gives -1.
    if (!tablette.boutons[index_bouton_tablette(u"l08c1")].libelle.isEmpty())
        return;
    // Two buttons of 75 fill the room of three of 50: 0 to 150 on the left, 217 to 367 on the
    // right.
    constexpr int large = 75;
    const struct { QStringView nom; int gauche; } places[] = {
        {u"l08c2", 0}, {u"l08c3", large}, {u"l09c2", gauche_droite}, {u"l09c3", gauche_droite + large}};
    for (const auto &p : places) {
        etat_bouton_tablette &b = tablette.boutons[index_bouton_tablette(p.nom)];
        b.gauche = p.gauche;
        b.largeur = large;
    }
}
