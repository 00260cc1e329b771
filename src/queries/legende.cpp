/*
 * Turns the result of a request into the legend window: its text, line colours, size and place,
 * and the saving of edited colours. complete_legende() chooses the title, filters, lines and
 * totals by request type, and hands estimations to resume_estimation(). Colours come from a table
 * of palette indices whose row depends on the request; couleur_ligne_legende() reads it,
 * ligne_couleurs_editee() names the row to edit, and enregistre_couleurs_ligne() writes one row to
 * the settings file. The functions keep no state between calls.
 */
#include "queries/legende.h"

#include "base/cles_ini.h"
#include "core/ini_base.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"

#include <algorithm>

QString cadre_texte(const QString &texte, int n, bool a_gauche)
{
    // Justifying pads but does not cut, hence the left(n) that follows: the result is exactly n
    // characters. A text that is too long keeps its beginning whichever side it is aligned to, so
    // "Curage" in 4 gives "Cura".
    const QString cadre = a_gauche ? texte.leftJustified(n, u' ') : texte.rightJustified(n, u' ');
    return cadre.left(n);
}

QString cadre_nombre(const QString &texte, int n)
{
    // Unlike cadre_texte(), a text longer than n is kept whole: a large number pushes the columns
    // after it rather than losing digits.
    return texte.rightJustified(n, u' ');
}

namespace {

const QString longueur_km = QStringLiteral("Longueur Km");
const QString surface_m2 = QStringLiteral("Surface M²");
const QString euros_ht = QStringLiteral("Euros H.T.");
const QString euros_ttc = QStringLiteral("Euros T.T.C.");
const QString tous_reseaux = QStringLiteral("Tous réseaux");
const QString tout = QStringLiteral("TOUT");
const QString tri = QStringLiteral("Tri.");
const QString sur = QStringLiteral(" sur ");

QString entier(double v)
{
    return nombres::texte_milliers_fixe(v, 0);
}

QString trois_decimales(double v)
{
    return nombres::texte_milliers_fixe(v, 3);
}

// A class or commune total as its column shows it.
QString valeur_classe(double v, std::int32_t unite)
{
    // Unit 1 is the length in km, shown with three decimals; other units are shown whole.
    if (unite != 1)
        return entier(v);
    // An exact zero is a bare "0" without decimals. The callers pad again to 8, so it still ends
    // in the same column as the other values.
    if (v == 0.0)
        return cadre_nombre(QStringLiteral("0"), 4);
    return cadre_nombre(nombres::texte_fixe(v, 3), 8);
}

// A price-grid text as a number; anything else counts as 0.
double nombre_grille(const QString &texte)
{
    return lit_nombre_prix(texte).value_or(0.0);
}

// Read at task number minus one, so the order must follow the numbers in taches.
const std::array<QString, taches::nombre> titres_taches{
    QStringLiteral("TACHE: Dérasement accotement gauche"), QStringLiteral("TACHE: Dérasement accotement droite"),
    QStringLiteral("TACHE: Curage fossé gauche"),         QStringLiteral("TACHE: Curage fossé droite"),
    QStringLiteral("TACHE: Renforcement structure"),      QStringLiteral("TACHE: Renouvellement surface")};

// Read with the same index as totaux_taches, so both must keep the same task order.
const std::array<QString, taches::nombre> libelles_toutes_taches{
    QStringLiteral("Déras. Gauche:"), QStringLiteral("Déras. Droite:"),     QStringLiteral("Fossé Gauche:"),
    QStringLiteral("Fossé Droite:"),  QStringLiteral("Travaux Structure:"), QStringLiteral("Travaux Surface:")};

// Value label `n` (from 1) of characteristic k, empty beyond the table.
QString libelle(const libelles_caracteristiques_base &l, int k, int n)
{
    // Only n is checked; k must be a valid row of the table.
    return n >= 1 && n <= nombre_libelles_caracteristique ? l[std::size_t(k)][std::size_t(n - 1)] : QString();
}

constexpr int caracteristique_etat_surface = 2;
constexpr int caracteristique_etat_structure = 5;
constexpr int caracteristique_accotements = 8;
constexpr int caracteristique_assainissement = 14;

// The summary of an estimation: header, lines, and the grand total in thousands of euros.
void resume_estimation(const entree_legende &e, contenu_legende &c)
{
    // Added up from unrounded costs, so it may differ slightly from the sum of the rounded lines
    // shown. A task that matches no branch leaves it at 0 and adds no line.
    double total = 0.0;
    const std::int32_t t = e.tache;
    // Left and right tasks share one layout and differ in their title and totals. The range test
    // relies on the four task numbers being consecutive.
    if (t >= taches::deras_gauche && t <= taches::fosse_droite) {
        c.classe_unique = titres_taches[std::size_t(t - 1)];
        c.lignes << (t <= taches::deras_droite
                         ? QStringLiteral("ETAT ACCOTTEMENT      TECHNIQUE      long(m)      COUT")
                         : QStringLiteral("ETAT ASSAINISSEMENT   TECHNIQUE      long(m)      COUT"));
        const int g = groupe_tache(t);
        const int k = g == groupes_prix::accotements ? caracteristique_accotements : caracteristique_assainissement;
        for (int r = 1; r <= lignes_groupe(g); ++r) {
            const ligne_prix &ligne = e.tables.ligne(g, r);
            // Only the price rows flagged "O" appear in the summary.
            if (ligne.drapeau != QStringLiteral("O"))
                continue;
            // The columns are 20, 14, 9 and 12 characters wide, so they line up only in a
            // fixed-pitch font.
            const QString a = cadre_texte(libelle(e.libelles, k, r), 20, true);
            const QString b = cadre_texte(ligne.technique, 14, true);
            // The totals are in km and become metres here. With 1.25 km at a price of 4, l is
            // 1250, the line shows a cost of 5000 and the total grows by 5 thousand euros.
            const double l = e.totaux[std::size_t(r - 1)] * 1000.0;
            const double p = nombre_grille(ligne.prix);
            // A technique with no length keeps its line, without figures, so that it still shows
            // in the list.
            if (l == 0.0) {
                c.lignes << a + b;
                continue;
            }
            c.lignes << a + b + cadre_nombre(entier(l), 9) + cadre_nombre(entier(l * p), 12);
            total += l * p / 1000.0;
        }
    } else if (t == taches::structure || t == taches::surface) {
        c.classe_unique = titres_taches[std::size_t(t - 1)];
        c.largeur = 655;
        c.lignes << (t == taches::structure
                         ? QStringLiteral("ETAT STRUCTURE     ETAT SURFACE       TECHNIQUE   long(m)      (m²)    Tonnes      COUT")
                         : QStringLiteral("ETAT SURFACE       ETAT STRUCTURE     TECHNIQUE   long(m)      (m²)    Tonnes      COUT"));
        const int g = groupe_tache(t);
        const int ka = t == taches::structure ? caracteristique_etat_structure : caracteristique_etat_surface;
        const int kb = t == taches::structure ? caracteristique_etat_surface : caracteristique_etat_structure;
        // Each row crosses two states: the first changes every four rows and starts at label 2,
        // the second runs from 1 to 4. Row 6 gives label 5 / 4 + 2 = 3 and label 5 % 4 + 1 = 2.
        // The flag is not tested here.
        for (int r = 1; r <= lignes_groupe(g); ++r) {
            const ligne_prix &ligne = e.tables.ligne(g, r);
            const QString a = cadre_texte(libelle(e.libelles, ka, (r - 1) / 4 + 2), 19, true);
            const QString b = cadre_texte(libelle(e.libelles, kb, (r - 1) % 4 + 1), 19, true);
            const QString cc = cadre_texte(ligne.technique, 10, true);
            const double l = e.totaux[std::size_t(r - 1)] * 1000.0;
            // The same array holds lengths from index 0 and surfaces from index 72: row 6 reads 5
            // and 77. A group of more than 72 rows would make the two ranges overlap.
            const double s = e.totaux[std::size_t(72 + r - 1)] * 1000.0;
            const double d = nombre_grille(ligne.dosage);
            const double p = nombre_grille(ligne.prix);
            const double q = s * d;
            // With a dosage the price is per tonne, without one it is per square metre. For 2000
            // m², a dosage of 0.15 and a price of 60 give 300 tonnes and 18000 euros; a dosage of
            // 0 and a price of 5 give 10000 euros.
            const double cout = d <= 0.0 ? s * p : s * d * p;
            // A pair of states with no length shows the two states alone, without its technique.
            if (l == 0.0) {
                c.lignes << a + b;
                continue;
            }
            c.lignes << a + b + cc + cadre_nombre(entier(l), 9) + cadre_nombre(entier(s), 12)
                            + cadre_nombre(entier(q), 8) + cadre_nombre(entier(cout), 12);
            total += cout / 1000.0;
        }
    } else if (t == taches::toutes) {
        // Here the costs were added up per task beforehand, already in thousands of euros, so they
        // go into the total unchanged and are multiplied by 1000 only for display.
        c.lignes << QStringLiteral("TACHE            longueur(m)    Surface(m²)         COUT");
        for (int k = 0; k < taches::nombre; ++k) {
            const auto &somme = e.totaux_taches[std::size_t(k)];
            c.lignes << cadre_texte(libelles_toutes_taches[std::size_t(k)], 20, true)
                            + cadre_nombre(entier(somme[totaux_tache::longueur] * 1000.0), 9)
                            + cadre_nombre(entier(somme[totaux_tache::surface] * 1000.0), 12)
                            + cadre_nombre(entier(somme[totaux_tache::cout] * 1000.0), 14);
            total += somme[totaux_tache::cout];
        }
    }
    // Replaces the total that complete_legende() copied from the request.
    c.total_general = total;
}

} // namespace

// Each case sets the lines and the text t that ends the totals line; cases whose total is in euros
// also replace its label. An unknown type gets no title or lines, and its totals line has nothing
// after the label.
contenu_legende complete_legende(const entree_legende &e)
{
    contenu_legende c;
    c.annee = e.annee;
    c.total_general = e.total_general;
    QString libelle_totaux = e.unite == 1 ? longueur_km : surface_m2;
    QString t;
    const auto &tot = e.totaux;
    const QString total_classes =
        cadre_nombre(e.unite == 1 ? trois_decimales(e.total_general) : entier(e.total_general), 18);
    // Copies the request's filters as they are; cases that do not call it fill these fields
    // themselves.
    const auto filtres = [&](const filtres_legende &f) {
        c.reseau = f.reseau;
        c.maitre_ouvrage = f.commune;
        c.voie = f.voie;
    };

    switch (e.type_requete) {
    case 0:
        c.titre = e.nom_caracteristique;
        c.classe_unique = QString();
        filtres(e.filtres);
        // The first class is listed even when its name is empty, later ones only when named. The
        // index into the totals is held at 69 at most.
        for (int i = 0; i < int(e.classes.size()); ++i)
            if (i == 0 || !e.classes[i].isEmpty())
                c.lignes << cadre_texte(e.classes[i], 18, true)
                                + cadre_nombre(valeur_classe(tot[std::size_t(std::min(i, 69))], e.unite), 8);
        t = total_classes;
        c.largeur = 230;
        break;
    case 1:
        c.titre = e.nom_caracteristique;
        c.classe_unique = e.texte_classe_unique;
        filtres(e.filtres);
        // Characteristic 0 is the network itself, so the network field is left blank rather than
        // shown beside the chosen class.
        if (e.caracteristique == 0)
            c.reseau = QString();
        // Communes count from 1 and are stored from 0; the count is capped so that the loop stays
        // inside the table.
        for (int j = 1; j <= std::min(e.nombre_communes, nombre_max_communes); ++j)
            c.lignes << cadre_texte(e.communes[std::size_t(j - 1)].nom, 15, true)
                            + cadre_nombre(valeur_classe(tot[std::size_t(j - 1)], e.unite), 8);
        t = total_classes;
        c.largeur = 230;
        break;
    case 2:
        c.titre = QStringLiteral("Requête Multiple");
        c.classe_unique = QString();
        filtres(e.filtres);
        // Empty lines do not count towards the limit of ten.
        for (const QString &ligne : e.resume_multiple)
            if (!ligne.isEmpty() && c.lignes.size() < 10)
                c.lignes << ligne;
        t = trois_decimales(tot[1]) + sur + trois_decimales(e.total_general);
        c.largeur = 360;
        break;
    case 3:
        c.titre = QStringLiteral("Requête estimation ");
        c.classe_unique = QString();
        filtres(e.filtres);
        // Set before the call because resume_estimation() widens it to 655 for the structure and
        // surface tasks.
        c.largeur = 420;
        resume_estimation(e, c);
        // Must follow resume_estimation(), which sets the total in thousands of euros: 18 is shown
        // as 18000.
        t = entier(c.total_general * 1000.0);
        libelle_totaux = euros_ht;
        break;
    case 4:
        c.titre = QStringLiteral("Requête erreurs GPS");
        c.classe_unique = QString();
        c.reseau = tous_reseaux;
        c.maitre_ouvrage = QStringLiteral("Tout Maître ouvrage");
        c.voie = e.selection_voies ? tri : tout;
        c.lignes << QStringLiteral("Sections démesurées ") + trois_decimales(tot[0]);
        t = trois_decimales(tot[0]) + sur + trois_decimales(tot[1]);
        c.largeur = 280;
        break;
    case 5:
        c.titre = QStringLiteral("Feuille ROUTE");
        c.classe_unique = e.texte_classe_unique;
        // Row 0 of the labels holds the network names. A network or commune number out of range
        // leaves its field empty.
        c.reseau = libelle(e.libelles, 0, e.reseau_feuille);
        c.voie = e.voie_feuille;
        if (e.commune_feuille >= 1 && e.commune_feuille <= std::min(e.nombre_communes, nombre_max_communes))
            c.maitre_ouvrage = e.communes[std::size_t(e.commune_feuille - 1)].nom;
        // Here the totals hold three separate values: the length at 0, then the two ends of the
        // stretch at 1 and 2.
        c.lignes << QStringLiteral("Feuille de : ") + cadre_nombre(nombres::texte_fixe(tot[1], 3), 8)
                        + QStringLiteral(" à ") + cadre_nombre(nombres::texte_fixe(tot[2], 3), 8);
        t = trois_decimales(tot[0]);
        c.largeur = 250;
        break;
    case 9:
    case 10:
        c.titre = QStringLiteral("Requête Travaux");
        c.reseau = tous_reseaux;
        c.voie = e.selection_voies ? tri : tout;
        // Adds one blank line for each positive total among the first eight, so three positive
        // totals give three lines and a zero leaves no gap.
        for (int i = 0; i < 8; ++i)
            if (tot[std::size_t(i)] > 0.0)
                c.lignes << QString();
        // This total is shown as it comes, without the factor of 1000 that the estimation needs.
        t = entier(e.total_general);
        libelle_totaux = euros_ttc;
        c.largeur = 230;
        break;
    default:
        break;
    }
    c.totaux = libelle_totaux + QStringLiteral("   ") + t;
    return c;
}

// Finds a row and a slot in the colour table for legend line i, then looks up the palette. A
// request without a row, a line beyond the slots or an invalid palette index gives black.
QColor couleur_ligne_legende(const table_couleurs_epaisseurs &couleurs, const palette &palette,
                             std::int32_t type, std::int32_t caracteristique, std::int32_t tache,
                             int i)
{
    int ligne = -1;
    int slot = i;
    switch (type) {
    case 0:
        ligne = caracteristique;
        break;
    case 1:
        // Every line of this request shares the colour of slot 0, whatever its number.
        ligne = ligne_legende::une_classe;
        slot = 0;
        break;
    case 2:
        ligne = ligne_legende::criteres_multiples;
        slot = 0;
        break;
    case 3:
        // This task has no row in the table, so it must return before the optional below is
        // dereferenced; the task must then be one that ligne_couleurs_editee() knows.
        if (tache == taches::toutes)
            return QColor(Qt::red);
        if (i == 0)
            return QColor(Qt::black);
        ligne = *ligne_couleurs_editee(type, caracteristique, tache);
        slot = i - 1;
        break;
    case 4:
        ligne = ligne_legende::anomalies;
        break;
    case 5:
        ligne = ligne_legende::feuille_route;
        break;
    case 9:
        ligne = ligne_legende::budget_par_annee;
        break;
    case 10:
        ligne = ligne_legende::budget_par_categorie;
        break;
    default:
        break;
    }
    if (ligne < 0 || ligne >= nombre_lignes_legende || slot < 0 || slot >= nombre_classes_legende)
        return QColor(Qt::black);
    const int index = couleurs.couleurs[std::size_t(ligne)][std::size_t(slot)];
    return index_palette_valide(index) ? palette[std::size_t(index)] : QColor(Qt::black);
}

disposition_legende dispose_legende(int lignes, int hauteur_ecran, int largeur)
{
    disposition_legende d;
    const int h = hauteur_ligne_legende;
    // When the rows do not fit, the list takes what the margin leaves and the window is exactly as
    // high as the screen; otherwise the list fits its rows plus 4 pixels.
    d.defilement = h * lignes + marge_legende > hauteur_ecran;
    d.hauteur_liste = d.defilement ? hauteur_ecran - marge_legende : h * lignes + 4;
    d.haut_totaux = d.hauteur_liste + 81;
    d.hauteur_fenetre = d.hauteur_liste + marge_legende;
    // A legend 230 wide has a list of 215 and a totals line of 211.
    d.largeur_liste = largeur - 15;
    d.largeur_totaux = d.largeur_liste - 4;
    return d;
}

// Tries a small set of places and keeps the one nearest to the wish that stays on the screen and
// touches no rectangle of a_eviter. The result is empty when none qualifies.
std::optional<QRect> place_legende(const QRect &voulu, const QRect &ecran, const std::vector<QRect> &a_eviter,
                                   int hauteur_min)
{
    // Limiting the size to the screen first keeps the upper bounds of the clamps below from
    // falling under their lower bounds.
    const int largeur = std::min(voulu.width(), ecran.width());
    const int hauteur = std::min(voulu.height(), ecran.height());
    // The places worth trying: where it is asked, and against each edge of each button.
    std::vector<int> gauches{voulu.left()};
    std::vector<int> hauts{voulu.top(), ecran.top()};
    for (const QRect &b : a_eviter) {
        // QRect::right() is the last pixel inside, hence the + 1. Beside a button at 100 that is
        // 50 wide, a legend 230 wide is tried at 150 and at -130, which the clamp then brings back
        // on screen.
        gauches.insert(gauches.end(), {b.left() - largeur, b.right() + 1});
        hauts.insert(hauts.end(), {b.top() - hauteur, b.bottom() + 1});
    }
    std::optional<QRect> meilleure;
    qint64 meilleur_ecart = 0;
    // Each top tried whole, and shortened to the least height from there down.
    const int plus_bas_entiere = std::max(ecran.top(), ecran.bottom() + 1 - hauteur);
    // On a screen from 0 to 799, with a height of 300 and a least height of 120, a whole legend
    // can start no lower than 500 and a shortened one no lower than 680. Asked at 650, it is tried
    // at 500 whole and at 650 with 150 pixels left.
    const int plus_bas_raccourcie = std::max(ecran.top(), ecran.bottom() + 1 - std::min(hauteur_min, hauteur));
    for (const int g : gauches)
        for (const int h : hauts)
            for (const int plus_bas : {plus_bas_entiere, plus_bas_raccourcie}) {
                const int gauche = std::clamp(g, ecran.left(), ecran.right() + 1 - largeur);
                const int haut = std::clamp(h, ecran.top(), plus_bas);
                const QRect place(gauche, haut, largeur, std::min(hauteur, ecran.bottom() + 1 - haut));
                if (place.height() < std::min(hauteur_min, hauteur)
                    || std::any_of(a_eviter.begin(), a_eviter.end(),
                                   [&](const QRect &b) { return b.intersects(place); }))
                    continue;
                // A lost pixel of height weighs more than any distance on the screen.
                const qint64 ecart = qint64(hauteur - place.height()) * 1'000'000 + std::abs(gauche - voulu.left())
                                     + std::abs(haut - voulu.top());
                // The strict comparison keeps the first of equal places. The wished place, when
                // free and whole, has a gap of 0 and cannot be beaten.
                if (!meilleure || ecart < meilleur_ecart) {
                    meilleure = place;
                    meilleur_ecart = ecart;
                }
            }
    return meilleure;
}

// ---- colours dialog ---------------------------------------------------------------------

std::optional<int> ligne_couleurs_editee(std::int32_t type, std::int32_t caracteristique,
                                         std::int32_t tache)
{
    // The row is empty when there is nothing to edit: a characteristic out of range, the task
    // covering all tasks, or an unknown type. Apart from estimations, couleur_ligne_legende() has
    // its own copy of this mapping, so a change must be made in both.
    switch (type) {
    case 0:
        if (caracteristique >= 0 && caracteristique < nombre_caracteristiques_base)
            return caracteristique;
        return std::nullopt;
    case 1:
        return ligne_legende::une_classe;
    case 2:
        return ligne_legende::criteres_multiples;
    case 3:
        // The left and right tasks share one row, so editing the colours of one changes the other.
        if (tache >= taches::deras_gauche && tache <= taches::deras_droite)
            return ligne_legende::estimation_accotements;
        if (tache >= taches::fosse_gauche && tache <= taches::fosse_droite)
            return ligne_legende::estimation_fosses;
        if (tache == taches::structure)
            return ligne_legende::estimation_structure;
        if (tache == taches::surface)
            return ligne_legende::estimation_surface;
        return std::nullopt;
    case 4:
        return ligne_legende::anomalies;
    case 5:
        return ligne_legende::feuille_route;
    case 9:
        return ligne_legende::budget_par_annee;
    case 10:
        return ligne_legende::budget_par_categorie;
    default:
        return std::nullopt;
    }
}

QStringList classes_dialogue_couleurs(std::int32_t type, const QStringList &classes_simples,
                                      const QString &libelle_classe_unique,
                                      const QStringList &lignes_legende,
                                      const libelles_caracteristique &libelles_reseau)
{
    QStringList classes;
    switch (type) {
    case 0:
        return classes_simples;
    case 1:
        return {libelle_classe_unique};
    case 2:
        return {QStringLiteral("retenu")};
    case 3:
        for (int i = 1; i < int(lignes_legende.size()); ++i)
            classes << lignes_legende[i].left(25);
        return classes;
    case 4:
        return {QStringLiteral("Erreurs GPS")};
    case 5:
        return {QStringLiteral("Feuille")};
    case 9:
        for (int i = 0; i < int(lignes_legende.size()) && i < 6; ++i)
            classes << lignes_legende[i].left(15);
        return classes;
    case 10:
        // The legend only decides how many classes there are, four at most; their names come from
        // the network labels.
        for (int i = 0; i < int(lignes_legende.size()) && i < 4; ++i)
            classes << libelles_reseau[std::size_t(i)];
        return classes;
    default:
        return classes;
    }
}

std::optional<QString> enregistre_couleurs_ligne(const QString &chemin, const table_couleurs_epaisseurs &table,
                                                 int ligne)
{
    // A row outside the table returns an empty result and leaves the file untouched.
    if (ligne < 0 || ligne >= nombre_lignes_legende)
        return std::nullopt;
    // The row number is the key for colours; the same key with a suffix holds the widths.
    const QString cle = QString::number(ligne);
    const QString cle_epaisseur = cle + cles_ini::suffixe_epaisseur.toString();
    const auto liste = [&](const auto &valeurs, int premier, int nombre) {
        QStringList champs;
        for (int s = premier; s < premier + nombre; ++s)
            champs << QString::number(valeurs[std::size_t(ligne)][std::size_t(s)]);
        return champs.join(u',');
    };
    return modifie_ini_base(chemin, [&](fichier_ini &configur) {
        bool ecrit = true;
        const auto ecrit_ligne = [&](QStringView section, int premier, int nombre) {
            // The write comes before "&& ecrit" so that it is still attempted after an earlier
            // failure; one failure is enough to make the result false.
            ecrit = configur.ecrit(section, cle, liste(table.couleurs, premier, nombre)) && ecrit;
            ecrit = configur.ecrit(section, cle_epaisseur, liste(table.epaisseurs, premier, nombre)) && ecrit;
        };
        // The first six slots go to the main section and the rest to a section chosen by row. Row
        // 17 writes slots 0 to 5 here and 6 to 9 in the 7a10 section; a row named in no branch
        // below saves only its first six.
        ecrit_ligne(cles_ini::section_couleurs, 0, 6);
        // The structure row has eight classes like the wearing course: its last two are kept
        // beside row 1's so that they survive the next opening.
        if (ligne == 1 || ligne == 4)
            ecrit_ligne(cles_ini::section_couleurs_7a8, 6, 2);
        else if (ligne >= 16 && ligne <= 19)
            ecrit_ligne(cles_ini::section_couleurs_7a10, 6, 4);
        else if (ligne == ligne_legende::estimation_structure || ligne == ligne_legende::estimation_surface)
            ecrit_ligne(cles_ini::section_couleurs_7a13, 6, 7);
        return ecrit;
    });
}
