/*
 * Reads a base's configur.ini into a configuration_base: colours and widths, characteristic names
 * and value labels, communes, firms, tablet rows and buttons, and map layer boxes.
 * charge_configuration_base runs the steps on a local result, in an order that matters: built-in
 * labels come first, buttons then override them, hidden rows erase theirs, and only then are the
 * label tables for characteristics 1 and 4 copied. rend_courante afterwards puts the result into
 * the u_cotyva globals. The construit_libelles_... builders take all their data as arguments, so
 * they serve both this load and the t_fonctions_procedures methods, which rebuild labels directly
 * in the globals.
 */
#include "configuration_base.h"

#include "base/cles_ini.h"
#include "core/U_fonpro.h"
#include "core/etat_palette.h"
#include "core/ini_base.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

// ---- built-in characteristics --------------------------------------------------------------

struct caracteristique_integree
{
    QStringView nom;
    // A shorter list leaves its last views empty; lit_tables skips empty views, so they never
    // erase a label set earlier.
    std::array<QStringView, 4> libelles;
};

// Characteristics 1..19; 0 takes its labels from [LIBELLES], 3 and 16..19 have theirs built
// from the class bounds, 20..22 are named by the free rows.
constexpr std::array<caracteristique_integree, 20> caracteristiques_integrees{{
    {u"CLASSIFICATION RESEAUX", {}},
    {u"COUCHE DE ROULEMENT", {u"Enrobé", u"Enduit Tricouche", u"Enduit Bicouche", u"Sablage"}},
    {u"ETAT SURFACE", {u"Bon", u"Moyen +", u"Moyen -", u"Dégradé"}},
    {u"LARGEUR CHAUSSEE PAR PAS", {}},
    {u"STRUCTURE", {u"Grave Bitume", u"Grave Emulsion", u"G.N.T ou G.R.H."}},
    {u"ETAT STRUCTURE", {u"Bon", u"Moyen +", u"Moyen -", u"Déformé"}},
    {u"LARGEUR ACCOTEMENT GAUCHE", {u"> 2 m", u"<= 2 > 1 m", u"<1 m"}},
    {u"LARGEUR ACCOTEMENT DROITE", {u"> 2 m", u"<= 2 > 1 m", u"<1 m"}},
    {u"ETAT ACCOTEMENT GAUCHE", {u"Dérasé", u"Surélevé", u"Trottoir"}},
    {u"ETAT ACCOTEMENT DROITE", {u"Dérasé", u"Surélevé", u"Trottoir"}},
    {u"TALUS GAUCHE", {u"A niveau", u"Déblai", u"Remblai"}},
    {u"TALUS DROITE", {u"A niveau", u"Déblai", u"Remblai"}},
    {u"ASSAINISSEMENT  GAUCHE", {u"Fossé", u"Busage", u"Néant"}},
    {u"ASSAINISSEMENT  DROITE", {u"Fossé", u"Busage", u"Néant"}},
    {u"ETAT ASSAINISSEMENT GAUCHE", {u"Bon", u"Moyen", u"Comblé"}},
    {u"ETAT ASSAINISSEMENT DROITE", {u"Bon", u"Moyen", u"Comblé"}},
    {u"AGE SURFACES", {}},
    {u"AGE FOSSES GAUCHE", {}},
    {u"AGE FOSSES DROITE", {}},
    {u"ENTREPRISES ROULEMENT", {}},
}};

// Up to 19 these numbers are positions in caracteristiques_integrees, and all of them index noms
// and libelles. Reordering the table means changing them too.
constexpr int caracteristique_reseau = 0;
constexpr int caracteristique_roulement = 1;
constexpr int caracteristique_largeur = 3;
constexpr int caracteristique_structure = 4;
constexpr std::array<int, 3> caracteristiques_ages{16, 17, 18};
constexpr int caracteristique_entreprises = 19;
constexpr int caracteristique_libre = 20;
constexpr int caracteristique_libre_gauche = 21;
constexpr int caracteristique_libre_droite = 22;

// Labels 5 and 6 of the network classification follow the four categories of [LIBELLES].
const QString libelle_rn = QStringLiteral("RN");
const QString libelle_rd = QStringLiteral("RD + non classés");
// [LIBELLES] keys "Catégorie 1".."Catégorie 4" within cles_ini::cles_libelles.
constexpr int premiere_cle_categorie = 2;

// Width classes when a base opens, metres.
constexpr float largeur_reference_initiale = 3.0f;

// Pads with spaces or cuts, so the result has exactly longueur_nom_caracteristique characters. An
// empty text therefore gives a name made of spaces, for which isEmpty() is false: the builders'
// test for an empty name finds names that were cleared or never set, not blank ones.
QString nom_complete(const QString &texte)
{
    return texte.leftJustified(longueur_nom_caracteristique, u' ', true);
}

QString libelle_coupe(const QString &texte)
{
    return texte.left(longueur_libelle);
}

// Fields count from 0 and are not trimmed: with "a,b,c", rank 2 gives "c" and rank 3 gives an
// empty string, so a short value needs no check by the caller.
QString champ(const QString &texte, int rang)
{
    return texte.section(u',', rang, rang);
}

// Looks at the first character only: "1", "1,x" and "10" all mean hidden, while an empty value or
// " 1" does not.
bool premier_champ_masque(const QString &valeur)
{
    return champ(valeur, 0).startsWith(u'1');
}

// ---- colours ------------------------------------------------------------------------------

using ligne_octets = std::array<std::uint8_t, nombre_classes_legende>;

enum class lecture { absente, lue, incorrecte };

// `nombre` comma-separated values from slot `premier` on, each a whole number 0..maxi.
// Missing fields make the key incorrect as a whole: the row then keeps what it had.
lecture lit_ligne(const fichier_ini &configur, QStringView section, const QString &cle,
                  int premier, int nombre, int maxi, ligne_octets &ligne,
                  QStringList &avertissements)
{
    // The slots premier to premier + nombre - 1 must exist in the row, as they are written without
    // a bounds check. Slots outside that range keep their values.
    const QString texte = configur.lit(section, cle);
    if (texte.isEmpty())
        return lecture::absente;
    const QStringList champs = texte.split(u',');
    // Work goes into a copy, so an error in a late field cannot leave the row half changed. With
    // nombre 6 and maxi 255, "1,2,300,1,1,1" fails at the third field and none of the six values
    // is kept.
    ligne_octets lue = ligne;
    for (int i = 0; i < nombre; ++i) {
        // A missing field becomes nullopt and fails like a field that is not a number. Fields
        // beyond `nombre` are ignored.
        const std::optional<qint64> valeur =
            i < champs.size() ? nombres::lit_entier(champs[i]) : std::nullopt;
        // The range is checked on the 64-bit value, before the narrowing to one byte below, which
        // would otherwise wrap 256 to 0.
        if (!valeur || *valeur < 0 || *valeur > maxi) {
            avertissements << message_valeur_par_defaut(section, cle);
            return lecture::incorrecte;
        }
        lue[premier + i] = std::uint8_t(*valeur);
    }
    ligne = lue;
    return lecture::lue;
}

// Serves twice: as the number of classes read from the main section (slots 0 to 5) and as the
// first slot filled from the complementary sections.
constexpr int premiere_classe_lue = 6; // classes 1..6 in [COULEURS]
constexpr int epaisseur_maxi = 255;

// Both keys of one row: the palette indices under `cle`, the widths under cle + " Epaisseur".
void lit_couleurs_ligne(const fichier_ini &configur, QStringView section, int ligne,
                        int premier, int nombre, table_couleurs_epaisseurs &table,
                        QStringList &avertissements)
{
    const QString cle = QString::number(ligne);
    // The palette index must stay below nombre_couleurs_palette. Colours and widths are accepted
    // separately: an incorrect width key leaves the colours just read in place, and the reverse.
    lit_ligne(configur, section, cle, premier, nombre, nombre_couleurs_palette - 1,
              table.couleurs[ligne], avertissements);
    lit_ligne(configur, section, cle + cles_ini::suffixe_epaisseur.toString(), premier, nombre,
              epaisseur_maxi, table.epaisseurs[ligne], avertissements);
}

// ---- communes and firms -------------------------------------------------------------------

QByteArray code_octets(const QString &texte, qsizetype longueur)
{
    // The ini image was decoded from Windows-1252, so every character encodes back.
    return texte_windows::encode(texte).value_or(QByteArray()).left(longueur);
}

// Present keys "1".."maximum" fill the table from its start, in key order; returns the count.
template <typename Enreg, std::size_t N>
std::int32_t lit_liste(const fichier_ini &configur, QStringView section,
                       std::array<Enreg, N> &table, qsizetype longueur_nom,
                       qsizetype longueur_code)
{
    // Emptied first, so entries past the returned count are blank and nothing from an earlier list
    // remains.
    table = {};
    std::int32_t nombre = 0;
    for (int k = 1; k <= int(N); ++k) {
        const QString valeur = configur.lit(section, QString::number(k));
        // Gaps are closed up: keys "1" and "3" alone fill entries 0 and 1 and return 2. An entry's
        // index is therefore not its key minus one. At most one entry is added per key, so
        // `nombre` cannot pass N.
        if (valeur.isEmpty())
            continue;
        table[nombre].nom = champ(valeur, 0).left(longueur_nom);
        // A value without a comma gives an empty code. lit_tables tests for this on the first
        // commune.
        table[nombre].code = code_octets(champ(valeur, 1), longueur_code);
        ++nombre;
    }
    return nombre;
}

// Characteristics 1 and 4 show six consecutive labels of their full table, from
// `premiere_classe` on; a class past the table gives an empty label.
void montre_six_libelles(const noms_caracteristiques_base &noms,
                         libelles_caracteristiques_base &libelles, int caracteristique,
                         const libelles_caracteristique &table, int premiere_classe)
{
    // A cleared name marks a characteristic that is not in use; its labels are left as they stand.
    if (noms[caracteristique].isEmpty())
        return;
    // With premiere_classe 2, labels 0 to 5 receive table entries 2 to 7. The labels from 6 on are
    // not touched. `table` must be separate from the labels being written, or moving the window
    // would lose the entries it overwrites.
    for (int i = 0; i < 6; ++i) {
        const int k = premiere_classe + i;
        libelles[caracteristique][i] =
            k >= 0 && k < nombre_libelles_caracteristique ? table[k] : QString();
    }
}

// What lit_tables() fills, made the program's.
void rend_courantes_tables(const configuration_base &c)
{
    // Used by both rend_courante and lit_configuration, so a field newly filled by lit_tables has
    // to be copied here to reach the globals on either path.
    u_cotyva::noms_caracteristiques = c.noms;
    u_cotyva::libelles_caracteristiques = c.libelles;
    u_cotyva::table_communes = c.communes;
    u_cotyva::nombre_communes = c.nombre_communes;
    u_cotyva::table_entreprises = c.entreprises;
    u_cotyva::nombre_entreprises = c.nombre_entreprises;
    u_cotyva::nom_communaute = c.nom_communaute;
    u_cotyva::libelle_reseau_communal = c.libelle_reseau_communal;
    u_cotyva::annee_reference = c.annee_reference;
    u_cotyva::largeur_reference = c.largeur_reference;
    u_cotyva::premiere_entreprise = c.premiere_entreprise;
}

QString texte_largeur(double metres)
{
    return nombres::texte_fixe(metres, 2);
}

} // namespace

QString message_valeur_par_defaut(QStringView section, QStringView cle)
{
    // Both values are substituted in a single arg() call, so a "%1" or "%2" inside a section title
    // is not taken for a place marker.
    return QStringLiteral("Valeur incorrecte dans configur.ini [%1] %2 : valeur par défaut utilisée")
        .arg(section, cle);
}

// ---- value-label builders -------------------------------------------------------------------

void construit_libelles_roulement(const noms_caracteristiques_base &noms,
                                  libelles_caracteristiques_base &libelles,
                                  const libelles_caracteristique &roulement, int premiere_classe)
{
    // Callers pass the full table kept apart from `libelles`; only the six visible labels are
    // rewritten.
    montre_six_libelles(noms, libelles, caracteristique_roulement, roulement, premiere_classe);
}

void construit_libelles_structure(const noms_caracteristiques_base &noms,
                                  libelles_caracteristiques_base &libelles,
                                  const libelles_caracteristique &structure, int premiere_classe)
{
    montre_six_libelles(noms, libelles, caracteristique_structure, structure, premiere_classe);
}

void construit_libelles_entreprises(const noms_caracteristiques_base &noms,
                                    libelles_caracteristiques_base &libelles,
                                    const std::array<enreg_entreprise, nombre_max_entreprises> &entreprises,
                                    int nombre_entreprises, int premiere_entreprise)
{
    // A cleared name leaves the labels alone, as for the other builders that test it.
    if (noms[caracteristique_entreprises].isEmpty())
        return;
    // The count is limited to the table size before it serves as the upper bound for k.
    const int nombre = std::min(nombre_entreprises, nombre_max_entreprises);
    // Unlike characteristics 1 and 4, every label of the row is rewritten, starting with firm
    // premiere_entreprise. Positions past the last firm become empty, so no label from an earlier
    // window stays behind.
    for (int i = 0; i < nombre_libelles_caracteristique; ++i) {
        const int k = premiere_entreprise + i;
        libelles[caracteristique_entreprises][i] =
            k >= 0 && k < nombre ? libelle_coupe(entreprises[k].nom) : QString();
    }
}

void construit_libelles_ages(const noms_caracteristiques_base &noms,
                             libelles_caracteristiques_base &libelles, int annee_reference)
{
    // Held in 64 bits so that y + 1 and y - 8 cannot overflow at the ends of the 32-bit range.
    const qint64 y = annee_reference;
    libelles_caracteristique ages;
    // With 2020 as the reference year, label 0 is ">= 2021", labels 1 to 8 run from "= 2020" down
    // to "= 2013", and label 9 is "Inconnu ou <=2012". The ten labels leave no year uncovered.
    ages[0] = QStringLiteral(">= ") + QString::number(y + 1);
    for (int i = 1; i <= 8; ++i)
        ages[i] = QStringLiteral("= ") + QString::number(y - (i - 1));
    ages[9] = QStringLiteral("Inconnu ou <=") + QString::number(y - 8);
    // The three age characteristics share one set of labels; those whose name was cleared are
    // skipped.
    for (const int c : caracteristiques_ages)
        if (!noms[c].isEmpty())
            libelles[c] = ages;
}

void construit_libelles_largeurs(libelles_caracteristiques_base &libelles, float largeur_reference)
{
    // With 3 m as reference, the bounds are: 5 and above, 4.50 to 4.99, 4.00 to 4.49, 3.50 to
    // 3.99, 3.00 to 3.49, and below 3. Subtracting 0.01, the smallest step shown with two
    // decimals, keeps neighbouring classes from naming the same width. No test is made on the
    // characteristic's name here.
    const double w = largeur_reference;
    const QString m = QStringLiteral(" m");
    const QString a = QStringLiteral(" à ");
    libelles_caracteristique &l = libelles[caracteristique_largeur];
    l[0] = QStringLiteral("  >= à ") + texte_largeur(w + 2) + m;
    l[1] = texte_largeur(w + 1.5) + a + texte_largeur(w + 2 - 0.01) + m;
    l[2] = texte_largeur(w + 1) + a + texte_largeur(w + 1.5 - 0.01) + m;
    l[3] = texte_largeur(w + 0.5) + a + texte_largeur(w + 1 - 0.01) + m;
    l[4] = texte_largeur(w) + a + texte_largeur(w + 0.5 - 0.01) + m;
    l[5] = QStringLiteral("  <  à ") + texte_largeur(w) + m;
    for (int i = 0; i < 6; ++i)
        l[i] = libelle_coupe(l[i]);
}

// ---- loading steps --------------------------------------------------------------------------

void lit_couleurs(const fichier_ini &configur, configuration_base &configuration,
                  QStringList &avertissements)
{
    table_couleurs_epaisseurs &table = configuration.couleurs_epaisseurs;
    // The defaults must be in place before any key is read, because lit_ligne leaves a row as it
    // was when its key is absent or incorrect.
    table = table_couleurs_defaut();
    for (int ligne = 0; ligne < nombre_lignes_legende; ++ligne)
        lit_couleurs_ligne(configur, cles_ini::section_couleurs, ligne, 0, premiere_classe_lue,
                           table, avertissements);

    // Rows with more classes keep the rest in sections of their own; absent keys leave
    // those classes as they are. The structure row (4) has eight classes like the wearing
    // course (1) and keeps its last two beside it.
    struct complement { QStringView section; std::initializer_list<int> lignes; int nombre; };
    // `nombre` counts the classes from slot 6 on: 2 fills slots 6 and 7, 4 fills 6 to 9, and 7
    // fills 6 to 12. The key is again the row number, in a different section.
    const complement complements[] = {
        {cles_ini::section_couleurs_7a8, {1, 4}, 2},
        {cles_ini::section_couleurs_7a10, {16, 17, 18, 19}, 4},
        {cles_ini::section_couleurs_7a13, {40, 41}, 7},
    };
    for (const complement &c : complements)
        for (const int ligne : c.lignes)
            lit_couleurs_ligne(configur, c.section, ligne, premiere_classe_lue, c.nombre, table,
                               avertissements);
}

std::optional<QString> lit_tables(const fichier_ini &configur, configuration_base &configuration)
{
    configuration_base &c = configuration;
    // Names and labels start empty, so characteristics 20 to 22 have no name until
    // obtenir_config_lignes gives them one.
    c.noms = {};
    c.libelles = {};

    for (int i = 0; i < 4; ++i) {
        // The four categories are entries 2 to 5 of cles_libelles; entries 0 and 1 are read
        // further down.
        const cles_ini::cle_defaut &cle = cles_ini::cles_libelles[premiere_cle_categorie + i];
        QString libelle = configur.lit(cles_ini::section_libelles, cle.cle);
        if (libelle.isEmpty())
            libelle = cle.defaut.toString();
        c.libelles[caracteristique_reseau][i] = libelle_coupe(libelle);
    }
    c.libelles[caracteristique_reseau][4] = libelle_rn;
    c.libelles[caracteristique_reseau][5] = libelle_rd;

    // An absent or empty key falls back to the default in memory at once; complete_libelles writes
    // the defaults to the file later. These two names are not cut to longueur_libelle, unlike the
    // category labels.
    const auto libelle_ou_defaut = [&](const cles_ini::cle_defaut &cle) {
        const QString libelle = configur.lit(cles_ini::section_libelles, cle.cle);
        return libelle.isEmpty() ? cle.defaut.toString() : libelle;
    };
    c.nom_communaute = libelle_ou_defaut(cles_ini::cles_libelles[0]);
    c.libelle_reseau_communal = libelle_ou_defaut(cles_ini::cles_libelles[1]);

    for (int k = 0; k < int(caracteristiques_integrees.size()); ++k) {
        const caracteristique_integree &integree = caracteristiques_integrees[k];
        c.noms[k] = nom_complete(integree.nom.toString());
        // Characteristic 0 has no built-in labels, so the six set above survive this loop.
        for (int i = 0; i < int(integree.libelles.size()); ++i)
            if (!integree.libelles[i].isEmpty())
                c.libelles[k][i] = integree.libelles[i].toString();
    }

    c.nombre_communes = lit_liste(configur, cles_ini::section_communes, c.communes,
                                  longueur_nom_commune, longueur_code_commune);
    c.nombre_entreprises = lit_liste(configur, cles_ini::section_entreprises, c.entreprises,
                                     longueur_nom_entreprise, longueur_code_entreprise);

    // A year that is not a number was reported with [<title>] by the caller.
    const std::optional<qint64> annee = nombres::lit_entier(c.annee_saisie);
    // The caller must have set annee_saisie beforehand. The bounds are tested before the cast, and
    // a year that is unreadable or out of range becomes 0.
    c.annee_reference = annee && *annee >= std::numeric_limits<std::int32_t>::min()
                                && *annee <= std::numeric_limits<std::int32_t>::max()
                            ? std::int32_t(*annee)
                            : 0;
    // Has to follow the loop that sets the names, since this builder skips characteristics without
    // one. The firms' builder below also needs the firm table and its count.
    construit_libelles_ages(c.noms, c.libelles, c.annee_reference);
    c.largeur_reference = largeur_reference_initiale;
    construit_libelles_largeurs(c.libelles, c.largeur_reference);
    c.premiere_entreprise = 0;
    construit_libelles_entreprises(c.noms, c.libelles, c.entreprises, c.nombre_entreprises,
                                   c.premiere_entreprise);

    // Tested last, so the configuration is completely filled even when the message is returned.
    // Only the first commune's code is checked.
    if (c.nombre_communes == 0 || c.communes[0].code.isEmpty())
        return message_pas_de_communes;
    return std::nullopt;
}

void obtenir_config_lignes(const fichier_ini &configur, configuration_base &configuration)
{
    configuration_tablette &t = configuration.tablette;
    const auto &lignes = lignes_tablette();

    // The free rows start hidden and appear only if the characteristics section names them without
    // a leading "1". The other rows outside the roadway block start visible.
    t.lignes[rang_ligne::libre].visible = false;
    t.lignes[rang_ligne::libre_dependances].visible = false;
    for (int rang = 0; rang < nombre_lignes_tablette; ++rang)
        if (lignes[rang].bloc != bloc_tablette::chaussee && rang != rang_ligne::libre_dependances)
            t.lignes[rang].visible = true;

    for (const QString &cle : configur.cles(cles_ini::section_caracteristiques)) {
        const bool masque =
            premier_champ_masque(configur.lit(cles_ini::section_caracteristiques, cle));
        // This key hides all the rows outside the roadway block at once; a value not starting with
        // "1" changes nothing. It acts at its place in the key sequence: a row's own key handled
        // afterwards sets that row's visibility again.
        if (cle == cles_ini::cle_dependances) {
            if (masque)
                for (int rang = 0; rang < nombre_lignes_tablette; ++rang)
                    if (lignes[rang].bloc != bloc_tablette::chaussee)
                        t.lignes[rang].visible = false;
            continue;
        }
        // Only the rows that carry characteristics can be left out; any other name, the
        // width row included, changes nothing.
        const int rang = index_ligne_tablette(cle);
        // The sign is tested first because an unknown name gives a negative rank, which must not
        // index `lignes`.
        if (rang < 0 || !lignes[rang].masquable)
            continue;
        // The free row's caption and the name of characteristic 20 are taken from its own section
        // even when the row is hidden.
        if (rang == rang_ligne::libre) {
            const QString libelle = champ(
                configur.lit(cles_ini::section_ligne_libre, cles_ini::cle_ligne_libre), 0);
            t.lignes[rang].libelle = libelle;
            configuration.noms[caracteristique_libre] = nom_complete(libelle);
        } else if (rang == rang_ligne::libre_dependances) {
            const QString libelle = champ(configur.lit(cles_ini::section_ligne_libre_dependances,
                                                       cles_ini::cle_ligne_libre_dependances),
                                          0);
            t.lignes[rang].libelle = libelle;
            // One row carries two characteristics, left and right, so its caption gives two names:
            // "X" becomes "X Gauche" and "X Droite".
            configuration.noms[caracteristique_libre_gauche] =
                nom_complete(libelle + QStringLiteral(" Gauche"));
            configuration.noms[caracteristique_libre_droite] =
                nom_complete(libelle + QStringLiteral(" Droite"));
        }
        t.lignes[rang].visible = !masque;
    }
    empile_lignes(t);
}

void obtenir_config_boutons(const fichier_ini &configur, configuration_base &configuration)
{
    const auto &boutons = boutons_tablette();
    for (const QString &cle : configur.cles(cles_ini::section_boutons)) {
        const int index = index_bouton_tablette(cle);
        if (index < 0)
            continue;
        const QString valeur = configur.lit(cles_ini::section_boutons, cle);
        etat_bouton_tablette &bouton = configuration.tablette.boutons[index];
        // The fields are: 0 the caption, 1 the value label of the class the button stands for, 2
        // the tooltip. Buttons without a key keep their initial settings.
        bouton.libelle = champ(valeur, 0);
        bouton.bulle = champ(valeur, 2);
        // An empty caption hides the button, though its value label is still applied below.
        bouton.visible = !bouton.libelle.isEmpty();
        if (!bouton.visible)
            bouton.gauche = -100;

        const int c = boutons[index].numero_ligne;
        // Columns count from 1 and classes from 0, so column 1 sets label 0. The range test
        // discards buttons tied to no characteristic or class.
        const int classe = boutons[index].colonne - 1;
        if (c >= 0 && c < nombre_caracteristiques_base && classe >= 0
            && classe < nombre_libelles_caracteristique)
            configuration.libelles[c][classe] = libelle_coupe(champ(valeur, 1));
    }
}

void efface_lignes_masquees(configuration_base &configuration)
{
    const auto &lignes = lignes_tablette();
    for (int rang = 0; rang < nombre_lignes_tablette; ++rang) {
        if (configuration.tablette.lignes[rang].visible)
            continue;
        // Negative entries stand for no characteristic and are skipped, as they cannot index the
        // labels.
        for (const int c : lignes[rang].caracteristiques)
            if (c >= 0)
                configuration.libelles[c] = {};
    }
    // Covers every characteristic, not just those of hidden rows: when labels 0 and 1 are both
    // empty the name goes too, whatever the later labels hold. The cleared name then makes the
    // builders skip that characteristic. This must run after the buttons, which can supply or
    // empty those labels.
    for (int c = 0; c < nombre_caracteristiques_base; ++c)
        if (configuration.libelles[c][0].isEmpty() && configuration.libelles[c][1].isEmpty())
            configuration.noms[c].clear();
}

void lit_couches(const fichier_ini &configur, configuration_base &configuration,
                 const drapeaux_couches &couches_plan_general, QStringList &avertissements)
{
    // One set of boxes for both maps: a box that [Couches 2] does not name keeps the
    // general map's setting.
    drapeaux_couches cases = couches_plan_general;
    // Both calls work on the same `cases`, so the second section starts from the result of the
    // first. A box set to 0 in the first section is off on both maps unless the second section
    // turns it back on.
    const auto applique = [&](QStringView section) {
        for (const case_couche &c : cases_couches) {
            const QString valeur = configur.lit(section, c.nom);
            if (valeur.isEmpty())
                continue;
            const std::optional<qint64> nombre = nombres::lit_entier(valeur);
            if (!nombre) {
                avertissements << message_valeur_par_defaut(section, c.nom);
                // A value that is not a number leaves the box as it was. Otherwise, any number but
                // 0 turns it on, negative ones included.
                continue;
            }
            cases[c.drapeau] = *nombre != 0;
        }
    };
    applique(cles_ini::section_couches_1);
    configuration.couches_plan_general = cases;
    applique(cles_ini::section_couches_2);
    configuration.couches_plan_zoom = cases;
}

std::optional<QString> complete_libelles(const fichier_ini &configur)
{
    // Takes the ini image as an argument because it is applied to two: the one already loaded, and
    // the one modifie_ini_base hands to the callback. A key present with an empty value counts as
    // missing.
    const auto manque = [](const fichier_ini &f, const cles_ini::cle_defaut &cle) {
        return f.lit(cles_ini::section_libelles, cle.cle).isEmpty();
    };
    // With every label present, the function returns before modifie_ini_base is called.
    if (std::ranges::none_of(cles_ini::cles_libelles, [&](const auto &cle) { return manque(configur, cle); }))
        return std::nullopt;
    return modifie_ini_base(
        configur.chemin(),
        [&](fichier_ini &relu) {
            // Testing each key again in `relu` means a label that has a value there is not
            // overwritten by its default. The first failed write stops the loop and returns false.
            for (const cles_ini::cle_defaut &cle : cles_ini::cles_libelles)
                if (manque(relu, cle) && !relu.ecrit(cles_ini::section_libelles, cle.cle, cle.defaut))
                    return false;
            return true;
        },
        QStringLiteral("Ecriture impossible dans ") + configur.chemin());
}

chargement_configuration charge_configuration_base(const QString &chemin_configur,
                                                   QStringView titre,
                                                   const drapeaux_couches &couches_plan_general)
{
    chargement_configuration resultat;
    configuration_base &c = resultat.configuration;
    QStringList &avertissements = resultat.avertissements;
    fichier_ini configur(chemin_configur);

    c.titre = champ(configur.lit(titre, cles_ini::cle_titre), 0);
    // Only four characters are kept, so "20205" is read as 2020. This must come before lit_tables,
    // which derives the reference year from it.
    c.annee_saisie = configur.lit(titre, cles_ini::cle_annee_saisie).left(4);
    if (!c.annee_saisie.isEmpty() && !nombres::lit_entier(c.annee_saisie))
        avertissements << message_valeur_par_defaut(titre, cles_ini::cle_annee_saisie);
    c.cadre = lit_cadre_carte(configur, titre);

    lit_couleurs(configur, c, avertissements);
    // The message is held back until the other steps are done, so it ends the list of warnings and
    // does not stop the load.
    const std::optional<QString> pas_de_communes = lit_tables(configur, c);

    // The initial tablet has to be set before the rows and buttons are read, as those steps change
    // only part of it.
    c.tablette = configuration_tablette_initiale();
    obtenir_config_lignes(configur, c);
    obtenir_config_boutons(configur, c);
    efface_lignes_masquees(c);
    adapte_etat_accotement(c.tablette);

    c.premiere_classe_1 = 0;
    // Copied after the buttons and hidden rows have had their effect, so the full table holds the
    // final labels. It must also precede the builder, which overwrites the first six labels. With
    // first class 0 the builder rewrites the same six values. Characteristic 4 follows the same
    // order.
    c.libelles_roulement = c.libelles[caracteristique_roulement];
    construit_libelles_roulement(c.noms, c.libelles, c.libelles_roulement, c.premiere_classe_1);
    c.premiere_classe_4 = 0;
    c.libelles_structure = c.libelles[caracteristique_structure];
    construit_libelles_structure(c.noms, c.libelles, c.libelles_structure, c.premiere_classe_4);

    lit_couches(configur, c, couches_plan_general, avertissements);

    if (pas_de_communes)
        avertissements << *pas_de_communes;
    // The labels in memory already have their defaults, so a failed write is reported apart and
    // leaves the loaded configuration usable.
    resultat.erreur_ecriture = complete_libelles(configur);
    return resultat;
}

void rend_courante(const configuration_base &c)
{
    // Without a map frame in the file, the limits and scale values already in u_cotyva stay in
    // force.
    if (c.cadre) {
        u_cotyva::limite_x = c.cadre->limite_x;
        u_cotyva::limite_y = c.cadre->limite_y;
        u_cotyva::divide = c.cadre->divide;
        u_cotyva::maxix = c.cadre->maxix;
        u_cotyva::maxiy = c.cadre->maxiy;
    }
    u_cotyva::annee_saisie = c.annee_saisie;
    u_cotyva::couleurs_epaisseurs = c.couleurs_epaisseurs;
    copie_palette();
    rend_courantes_tables(c);
    u_cotyva::libelles_roulement = c.libelles_roulement;
    u_cotyva::libelles_structure = c.libelles_structure;
    u_cotyva::premiere_classe_1 = c.premiere_classe_1;
    u_cotyva::premiere_classe_4 = c.premiere_classe_4;
    u_cotyva::tablette_configuree = c.tablette;
    u_cotyva::couches_plan_general = c.couches_plan_general;
    u_cotyva::couches_plan_zoom = c.couches_plan_zoom;
}

// ---- the helper object's side -----------------------------------------------------------------

std::optional<QString> t_fonctions_procedures::lit_configuration(const fichier_ini &configur)
{
    // Starts from a blank configuration holding only the entry year, which lit_tables needs. The
    // width reference returns to 3 m and the first firm to 0. Labels come back as lit_tables
    // builds them, without the button labels or the clearing of hidden rows, while
    // libelles_roulement and libelles_structure are not changed.
    configuration_base c;
    c.annee_saisie = u_cotyva::annee_saisie;
    std::optional<QString> avertissement = lit_tables(configur, c);
    rend_courantes_tables(c);
    return avertissement;
}

void t_fonctions_procedures::charge_libelles_roulement()
{
    // To move the visible window, set premiere_classe_1 first and then call this; the full table
    // in libelles_roulement is only read.
    construit_libelles_roulement(u_cotyva::noms_caracteristiques,
                                 u_cotyva::libelles_caracteristiques,
                                 u_cotyva::libelles_roulement, u_cotyva::premiere_classe_1);
}

void t_fonctions_procedures::charge_libelles_structure()
{
    construit_libelles_structure(u_cotyva::noms_caracteristiques,
                                 u_cotyva::libelles_caracteristiques,
                                 u_cotyva::libelles_structure, u_cotyva::premiere_classe_4);
}

void t_fonctions_procedures::charge_libelles_entreprises()
{
    // Depends on premiere_entreprise in the same way, and on the firm table and count that
    // rend_courantes_tables last put in place.
    construit_libelles_entreprises(u_cotyva::noms_caracteristiques,
                                   u_cotyva::libelles_caracteristiques,
                                   u_cotyva::table_entreprises, u_cotyva::nombre_entreprises,
                                   u_cotyva::premiere_entreprise);
}

void t_fonctions_procedures::charge_libelles_ages()
{
    // Has to be called again after annee_reference changes, since the labels hold the years as
    // text.
    construit_libelles_ages(u_cotyva::noms_caracteristiques, u_cotyva::libelles_caracteristiques,
                            u_cotyva::annee_reference);
}

void t_fonctions_procedures::charge_libelles_largeurs()
{
    // The labels likewise keep the old bounds until this is called after a change of
    // largeur_reference.
    construit_libelles_largeurs(u_cotyva::libelles_caracteristiques, u_cotyva::largeur_reference);
}
