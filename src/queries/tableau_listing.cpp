#include "queries/tableau_listing.h"

#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "base/palette_couleurs.h"
#include "platform/chemins.h"
#include "platform/fichier_entier.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"
#include "queries/export_tableur.h"
#include "queries/moteur_requetes.h"

#include <QPainter>
#include <algorithm>

const std::array<QString, colonnes_listing> entetes_listing{
    QStringLiteral("M.Ou."),   QStringLiteral("Voie"),      QStringLiteral("Libellé"),
    QStringLiteral(" Début"),  QStringLiteral("  Fin  "),   QStringLiteral(" Km"),
    QStringLiteral("Larg(m)"), QStringLiteral(" m2"),       QStringLiteral("Dos(t)"),
    QStringLiteral("Tonnage(t)"), QStringLiteral(" Cout(€)"), QStringLiteral(" Technique")};

namespace {

// Column titles of the budget views where they differ.
const QString entete_budget_7 = QStringLiteral("m2 roulem");
const QString entete_budget_8 = QStringLiteral("m2 repro");
const QString entete_budget_9 = QStringLiteral("Catég.");
const QString entete_budget_11 = QStringLiteral("ANNEE");

const QString nom_budget = QStringLiteral("budget.csv");
constexpr int champs_budget_lus = 14;

QString remplit_a_gauche(const QString &texte, int colonne)
{
    const int largeur = largeurs_colonnes_listing[std::size_t(colonne)] / 8;
    return texte.size() >= largeur ? texte : QString(largeur - texte.size(), u' ') + texte;
}

// A number in a field of 9 characters.
QString champ_9(double valeur, int decimales)
{
    const QString t = nombres::texte_fixe(valeur, decimales);
    return t.size() >= 9 ? t : QString(9 - t.size(), u' ') + t;
}

// The texts of a road's or group's closing rows, made once: every closing row is a copy of
// one of these, sharing its texts. The cells past a view's columns are never shown.
struct lignes_de_cloture
{
    ligne_listing tirets;    // columns 4 to 10
    ligne_listing soulignes; // every column
    ligne_listing total;
    ligne_listing totaux;
};

const lignes_de_cloture &cloture()
{
    static const lignes_de_cloture lignes = [] {
        lignes_de_cloture l;
        const auto repete = [](int colonne, QChar c) {
            return QString(largeurs_colonnes_listing[std::size_t(colonne)] / 8 + 20, c);
        };
        for (int c = 0; c < colonnes_listing; ++c) {
            if (c >= 4 && c != 11)
                l.tirets.pose_texte(c, repete(c, u'-'));
            l.soulignes.pose_texte(c, repete(c, u'_'));
        }
        l.total.pose_texte(4, texte_total_listing);
        l.totaux.pose_texte(4, texte_totaux_listing);
        return l;
    }();
    return lignes;
}

// The values a row adds to its road's (group's) subtotals and to the grand totals.
struct sommes
{
    double km = 0.0;
    double surface = 0.0;
    double reprofilage = 0.0;
    double cout = 0.0;

    void ajoute(const sommes &s)
    {
        km += s.km;
        surface += s.surface;
        reprofilage += s.reprofilage;
        cout += s.cout;
    }
};

// Builds the rows: a pending row that grows section by section, appended when a break
// comes, and the closing rows of each road or group.
class constructeur
{
public:
    constructeur(contenu_listing &t, bool budget) : t_(t), budget_(budget) {}

    bool en_cours() const { return en_cours_; }
    ligne_listing &ligne() { return ligne_; }
    sommes &valeurs() { return valeurs_; }

    void commence(std::int32_t premier)
    {
        ligne_ = {};
        ligne_.premier = premier;
        ligne_.dernier = premier;
        valeurs_ = {};
        en_cours_ = true;
    }

    // The pending row goes into the table and its values into the sums.
    void ajoute_en_cours()
    {
        if (!en_cours_)
            return;
        stocke(std::move(ligne_));
        sous_totaux_.ajoute(valeurs_);
        totaux_.ajoute(valeurs_);
        en_cours_ = false;
    }

    // The dash, total and underscore rows of a road or group whose km subtotal is above 0.
    void ferme_groupe()
    {
        if (!(sous_totaux_.km > 0.0))
            return;
        stocke(rattache(cloture().tirets));
        stocke(ligne_total(cloture().total, sous_totaux_));
        sous_totaux_ = {};
        stocke(rattache(cloture().soulignes));
    }

    void termine()
    {
        ajoute_en_cours();
        ferme_groupe();
        stocke(ligne_total(cloture().totaux, totaux_));
    }

private:
    // `l` carrying the record indexes of the row above it.
    ligne_listing rattache(ligne_listing l) const
    {
        if (!t_.lignes.empty()) {
            l.premier = t_.lignes.back().premier;
            l.dernier = t_.lignes.back().dernier;
        }
        return l;
    }

    ligne_listing ligne_total(const ligne_listing &modele, const sommes &s) const
    {
        ligne_listing l = rattache(modele);
        l.pose_nombre(5, s.km);
        l.pose_nombre(7, s.surface);
        if (budget_)
            l.pose_nombre(8, s.reprofilage);
        l.pose_nombre(10, s.cout);
        return l;
    }

    void stocke(ligne_listing &&l)
    {
        l.colonnes = std::uint8_t(t_.nombre_colonnes);
        t_.lignes.push_back(std::move(l));
    }

    contenu_listing &t_;
    bool budget_;
    ligne_listing ligne_;
    sommes valeurs_;
    bool en_cours_ = false;
    sommes sous_totaux_;
    sommes totaux_;
};

// Dosage, technique and unit price of a pavement row.
struct prix_chaussee
{
    QString dosage = QStringLiteral("0");
    double valeur_dosage = 0.0;
    QString technique;
    double prix = 0.0;
};

prix_chaussee prix_de_la_classe(const source_listing &source, std::uint8_t classe)
{
    prix_chaussee p;
    if (!source.tables_prix || classe < 1 || classe > nombre_lignes_prix)
        return p;
    const ligne_prix &ligne = source.tables_prix->ligne(groupe_tache(source.tache_estimation), classe);
    if (const auto dosage = lit_nombre_prix(ligne.dosage)) {
        p.dosage = ligne.dosage.trimmed();
        p.valeur_dosage = *dosage;
    }
    p.technique = ligne.technique;
    p.prix = lit_nombre_prix(ligne.prix).value_or(0.0);
    return p;
}

// The views listed from the coloured sections (an all-tasks estimation colours none).
bool sections_du_listing(std::int32_t type, std::int32_t tache)
{
    return type == type_vue::criteres_multiples || type == type_vue::anomalies
           || (type == type_vue::estimation && tache >= 1 && tache <= taches::nombre);
}

// The row being built from sections: its first and last records, its class, and the sums of
// its sections. Its texts are written once, when the row is complete.
struct ligne_sections
{
    enreg_section premiere{}; // commune, road and start PK of the row
    float pk_fin = 0.0f;
    std::int32_t dernier = 0;
    std::uint8_t couleur = 0;
    std::uint8_t classe = 0;
    double surface = 0.0; // m²
};

std::optional<QString> parcourt_listing(const source_listing &source, constructeur &c)
{
    const bool chaussee = listing_chaussee(source.type_requete, source.tache_estimation);
    const bool surfaces = chaussee || source.type_requete == type_vue::criteres_multiples;

    ligne_sections l;
    const auto remplit = [&] {
        ligne_listing &ligne = c.ligne();
        sommes &v = c.valeurs();
        const double longueur = double(l.pk_fin) - double(l.premiere.pk_debut);
        ligne.pose_code(0, l.premiere.code_insee.octets());
        ligne.pose_code(1, l.premiere.voie.octets());
        ligne.pose_texte(2, libelle_feuille_de(*source.feuilles, l.dernier));
        ligne.pose_nombre(3, l.premiere.pk_debut);
        ligne.pose_nombre(4, l.pk_fin);
        ligne.pose_nombre(5, longueur);
        ligne.dernier = l.dernier;
        v.km = longueur;
        if (!surfaces)
            return;
        v.surface = l.surface;
        ligne.pose_nombre(6, longueur == 0.0 ? 0.0 : l.surface / longueur / 1000.0);
        ligne.pose_nombre(7, l.surface);
        if (!chaussee)
            return;
        const prix_chaussee p = prix_de_la_classe(source, l.classe);
        const double tonnage = p.valeur_dosage * l.surface;
        v.cout = tonnage != 0.0 ? tonnage * p.prix : l.surface * p.prix;
        ligne.pose_texte(8, p.dosage);
        ligne.pose_nombre(9, tonnage);
        ligne.pose_nombre(10, v.cout);
        ligne.pose_texte(11, p.technique);
    };
    const auto commence = [&](const enreg_section &s, const maillon_section &noeud, std::int32_t i) {
        c.commence(i);
        l = {s, s.pk_fin, i, noeud.indice_couleur, noeud.classe, 0.0};
    };

    const auto erreur = parcourt_sections_liste(
        source.dossier_annee, *source.sections,
        [&](qint64 index, const enreg_section &s, const maillon_section &noeud) {
            if (noeud.indice_couleur == index_hors_requete || noeud.indice_couleur == index_retenu_sans_classe)
                return;
            const auto i = std::int32_t(index);
            if (!c.en_cours()) {
                commence(s, noeud, i);
            } else if (compare_codes(s.voie.octets(), l.premiere.voie.octets()) == 0) {
                // Two classes may share a colour: the class breaks the row as well.
                const bool suite = compare_codes(s.feuille.octets(), l.premiere.feuille.octets()) == 0
                                   && s.pk_debut == l.pk_fin && noeud.indice_couleur == l.couleur
                                   && noeud.classe == l.classe
                                   && compare_codes(s.code_insee.octets(), l.premiere.code_insee.octets()) == 0;
                if (!suite) {
                    remplit();
                    c.ajoute_en_cours();
                    commence(s, noeud, i);
                }
            } else {
                remplit();
                c.ajoute_en_cours();
                c.ferme_groupe();
                commence(s, noeud, i);
            }
            l.pk_fin = s.pk_fin;
            l.dernier = i;
            l.surface += noeud.surface * 1000.0;
        });
    if (erreur)
        return erreur;
    if (c.en_cours())
        remplit();
    return std::nullopt;
}

std::optional<double> champ_nombre(const QString &texte)
{
    return nombres::lit_reel(texte);
}

std::optional<QString> lit_budget(const source_listing &source, constructeur &c)
{
    const QString chemin = chemins::resout(source.dossier_annee, nom_budget);
    const std::optional<QByteArray> contenu = lit_fichier_entier(chemin);
    if (!contenu)
        return message_ouverture_impossible(chemin);
    const QList<QByteArray> lignes = contenu->split('\n');
    const auto nombre_sections = qint64(source.sections->noeuds.size());
    QString annee_avant, categorie_avant;
    bool premiere = true;
    for (qsizetype n = 1; n < lignes.size(); ++n) { // the header line is skipped
        QByteArray brute = lignes[n];
        if (brute.endsWith('\r'))
            brute.chop(1);
        if (brute.trimmed().isEmpty())
            continue;
        const int numero = int(n + 1);
        const QStringList champs = texte_windows::decode(brute).split(u';');
        if (champs.size() < champs_budget_lus)
            return message_ligne_budget_incomplete(chemin, numero);
        std::array<QString, champs_budget_lus> f;
        for (int k = 0; k < champs_budget_lus; ++k)
            f[std::size_t(k)] = champs[k].trimmed();
        // Fields 4, 5, 7, 8, 9, 11 are numbers, 13 and 14 record indexes.
        std::array<double, champs_budget_lus + 1> x{};
        for (int k : {4, 5, 7, 8, 9, 11}) {
            const auto v = champ_nombre(f[std::size_t(k - 1)]);
            if (!v)
                return message_ligne_budget_nombre(chemin, numero, f[std::size_t(k - 1)]);
            x[std::size_t(k)] = *v;
        }
        const auto premier = nombres::lit_entier(f[12]);
        const auto dernier = nombres::lit_entier(f[13]);
        if (!premier || !dernier || *premier < 0 || *premier > *dernier || *dernier >= nombre_sections)
            return message_ligne_budget_enregistrements(chemin, numero);

        const bool change = !premiere && (f[11] != annee_avant || f[9] != categorie_avant);
        c.ajoute_en_cours();
        if (change)
            c.ferme_groupe();
        premiere = false;
        annee_avant = f[11];
        categorie_avant = f[9];

        c.commence(std::int32_t(*premier));
        ligne_listing &l = c.ligne();
        for (int k = 0; k < colonnes_listing; ++k)
            l.pose_texte(k, f[std::size_t(k)]);
        l.pose_texte(2, libelle_feuille_de(*source.feuilles, std::int32_t(*premier)));
        l.dernier = std::int32_t(*dernier);
        sommes &v = c.valeurs();
        v.km = x[5] - x[4];
        v.surface = x[8];
        v.reprofilage = x[9];
        v.cout = x[11];
        l.pose_nombre(5, v.km);
        l.pose_nombre(7, v.surface);
        l.pose_nombre(8, v.reprofilage);
        l.pose_nombre(10, v.cout);
    }
    return std::nullopt;
}

void ecrit_entete(contenu_listing &tableau, std::int32_t type)
{
    ligne_listing entete;
    entete.entete = true;
    for (int c = 0; c < colonnes_listing; ++c)
        entete.pose_texte(c, entetes_listing[std::size_t(c)]);
    if (listing_budget(type)) {
        entete.pose_texte(7, entete_budget_7);
        entete.pose_texte(8, entete_budget_8);
        entete.pose_texte(9, entete_budget_9);
        entete.pose_texte(11, entete_budget_11);
    }
    entete.colonnes = std::uint8_t(tableau.nombre_colonnes);
    tableau.lignes.push_back(std::move(entete));
}

} // namespace

int colonnes_du_listing(std::int32_t type, std::int32_t tache)
{
    if (type == type_vue::criteres_multiples)
        return 8;
    if (type == type_vue::anomalies || (type == type_vue::estimation && tache < taches::structure))
        return 6;
    return colonnes_listing;
}

bool listing_chaussee(std::int32_t type, std::int32_t tache)
{
    return type == type_vue::estimation && (tache == taches::structure || tache == taches::surface);
}

bool listing_budget(std::int32_t type)
{
    return type == type_vue::budget_six_ans || type == type_vue::budget_un_an;
}

QString message_ligne_budget_incomplete(const QString &chemin, int ligne)
{
    return QStringLiteral("Fichier %1, ligne %2 : ligne incomplète, le listing n'est pas établi.")
        .arg(chemin)
        .arg(ligne);
}

QString message_ligne_budget_enregistrements(const QString &chemin, int ligne)
{
    return QStringLiteral("Fichier %1, ligne %2 : sections hors du fichier des sections, "
                          "le listing n'est pas établi.")
        .arg(chemin)
        .arg(ligne);
}

QString message_ligne_budget_nombre(const QString &chemin, int ligne, const QString &champ)
{
    return QStringLiteral("Fichier %1, ligne %2 : « %3 » n'est pas un nombre, le listing n'est pas établi.")
        .arg(chemin)
        .arg(ligne)
        .arg(champ);
}

QString libelle_feuille_de(const t_liste_feuilles &feuilles, std::int32_t index)
{
    const auto apres = std::upper_bound(feuilles.noeuds.begin(), feuilles.noeuds.end(), index,
                                        [](std::int32_t i, const maillon_feuille &f) {
                                            return i < f.premier_enregistrement;
                                        });
    return apres == feuilles.noeuds.begin() ? QString() : std::prev(apres)->libelle;
}

void ligne_listing::pose_texte(int colonne, const QString &texte)
{
    if (colonne == 2)
        libelle_ = texte;
    else
        autres_.pose(colonne, texte);
    en_nombres_ &= std::uint16_t(~(1u << colonne));
    en_codes_ &= std::uint8_t(~(1u << colonne));
}

void ligne_listing::pose_code(int colonne, QByteArrayView octets_windows)
{
    const qsizetype place = colonne == 0 ? 3 : 5;
    if ((colonne != 0 && colonne != 1) || octets_windows.size() > place) {
        pose_texte(colonne, texte_windows::decode(octets_windows));
        return;
    }
    std::copy(octets_windows.begin(), octets_windows.end(), codes_.begin() + (colonne == 0 ? 0 : 3));
    (colonne == 0 ? longueur_code_ : longueur_voie_) = std::uint8_t(octets_windows.size());
    en_codes_ |= std::uint8_t(1u << colonne);
    en_nombres_ &= std::uint16_t(~(1u << colonne));
}

QString ligne_listing::texte(int colonne) const
{
    if (en_codes_ >> colonne & 1u)
        return colonne == 0 ? texte_windows::decode(QByteArrayView(codes_.data(), longueur_code_))
                            : texte_windows::decode(QByteArrayView(codes_.data() + 3, longueur_voie_));
    return colonne == 2 ? libelle_ : autres_.texte(colonne);
}

QString ligne_listing::cellule(int colonne) const
{
    if (colonne < 0 || colonne >= colonnes)
        return {};
    const QString t = en_nombres_ >> colonne & 1u
                          ? champ_9(nombres_[std::size_t(colonne - 3)], decimales_listing[std::size_t(colonne)])
                          : texte(colonne);
    return !entete && colonne >= 3 && colonne <= 10 ? remplit_a_gauche(t, colonne) : t;
}

double ligne_listing::valeur(int colonne) const
{
    // The filling on the left is blanks, which nombre_cellule drops.
    if (colonne >= 0 && colonne < colonnes && en_nombres_ >> colonne & 1u)
        return nombre_cellule(nombres::texte_fixe(nombres_[std::size_t(colonne - 3)],
                                                  decimales_listing[std::size_t(colonne)]));
    return nombre_cellule(cellule(colonne));
}

std::optional<QString> complete_tableau(const source_listing &source, contenu_listing &tableau)
{
    // The rows of the last listing go, their memory stays for these: a table of a whole base
    // is tens of megabytes, which fresh pages would make several times slower to fill.
    tableau.lignes.clear();
    tableau.repertoire_vide = false;
    tableau.nombre_colonnes = colonnes_du_listing(source.type_requete, source.tache_estimation);
    ecrit_entete(tableau, source.type_requete);
    const auto seul_entete = [&tableau] { tableau.lignes.resize(1); };

    fichier_type<enreg_section> fichier;
    if (!fichier.ouvre(source.dossier_annee, nom_fichier_sections, mode_fichier::lecture))
        return message_ouverture_impossible(chemins::resout(source.dossier_annee, nom_fichier_sections));
    const bool vide = fichier.nombre() == 0;
    fichier.ferme();
    if (vide) {
        tableau.repertoire_vide = true;
        return std::nullopt;
    }

    const bool budget = listing_budget(source.type_requete);
    if (sections_du_listing(source.type_requete, source.tache_estimation)) {
        // One row at most a listed section, and a few closing rows: the table seldom grows
        // past this, each growth moving every row.
        const auto listee = [](const maillon_section &n) {
            return n.indice_couleur != index_hors_requete && n.indice_couleur != index_retenu_sans_classe;
        };
        tableau.lignes.reserve(std::size_t(std::count_if(source.sections->noeuds.begin(),
                                                         source.sections->noeuds.end(), listee))
                               + 4);
    }
    constructeur c(tableau, budget);
    std::optional<QString> erreur;
    if (sections_du_listing(source.type_requete, source.tache_estimation))
        erreur = parcourt_listing(source, c);
    if (!erreur && budget)
        erreur = lit_budget(source, c);
    if (erreur) {
        seul_entete();
        return erreur;
    }
    c.termine();
    return std::nullopt;
}

void surligne_lignes_listing(QPainter &peintre, const transformation_zoom &transformation,
                             std::span<const maillon_section> noeuds, std::int32_t premier,
                             std::int32_t dernier)
{
    peintre.setPen(QPen(QColor(255, 0, 0), 12));
    // Node n holds record n.
    const auto fin = std::min(std::size_t(std::max(dernier + 1, 0)), noeuds.size());
    for (auto n = std::size_t(std::max(premier, 0)); n < fin; ++n) {
        const maillon_section &s = noeuds[n];
        peintre.drawLine(transformation(s.x1, s.y1), transformation(s.x2, s.y2));
    }
}

// ---- spreadsheet export -------------------------------------------------------------------

QString message_export_trop_long(qsizetype lignes)
{
    return QStringLiteral("Le listing compte %1 lignes : le tableur n'en reçoit que %2, "
                          "l'export n'est pas fait.")
        .arg(lignes)
        .arg(derniere_ligne_classeur + 1);
}

std::optional<QString> ecrit_classeur(const QString &chemin, QByteArrayView octets)
{
    if (!ecrit_fichier_entier(chemin, octets))
        return message_echec_ecriture(chemin);
    return std::nullopt;
}

double nombre_cellule(const QString &texte)
{
    QString sans_blancs = texte;
    sans_blancs.remove(u' ');
    return nombres::lit_reel(sans_blancs).value_or(0.0);
}

std::optional<QString> classeur_listing(const contenu_listing &tableau, const titres_export &titres,
                                        std::int32_t type, std::int32_t tache,
                                        std::span<const enreg_commune> communes, QByteArray &octets)
{
    const bool chaussee = type == type_vue::estimation && tache >= taches::structure;
    const bool multiple = type == type_vue::criteres_multiples;
    const bool budget = listing_budget(type);
    QStringList legende = titres.legende;
    if (chaussee && legende.size() > 1)
        legende = legende.mid(0, 1);

    std::vector<const ligne_listing *> groupes;
    for (std::size_t r = 1; r < tableau.lignes.size(); ++r)
        if (tableau.lignes[r].valeur(4) != 0.0)
            groupes.push_back(&tableau.lignes[r]);
    const int ligne_titres = 5 + int(legende.size()) + 2;
    const qsizetype derniere = ligne_titres + qsizetype(groupes.size());
    if (derniere > derniere_ligne_classeur)
        return message_export_trop_long(derniere + 1);

    classeur_biff c;
    c.ecrit_debut_classeur(0);
    c.ecrit_cellule_texte(0, 0, titres.date);
    c.ecrit_cellule_texte(0, 1, titres.annee);
    c.ecrit_cellule_texte(0, 2, titres.caracteristique);
    c.ecrit_cellule_texte(0, 3, titres.reseau);
    for (int i = 0; i < legende.size(); ++i)
        c.ecrit_cellule_texte(0, 5 + i, legende[i]);

    QStringList noms{QStringLiteral("MAITRE OUVRAGE"), QStringLiteral("VOIE"), QStringLiteral("LIBELLE"),
                     QStringLiteral("KM DEBUT"), QStringLiteral("KM FIN"), QStringLiteral("LONGUEUR(km)")};
    if (chaussee)
        noms << QStringLiteral("LARGEUR(m)") << QStringLiteral("SURFACE(m2)") << QStringLiteral("DOSAGE(T)")
             << QStringLiteral("TONNAGE(T)") << QStringLiteral("COUT(€)") << QStringLiteral("TECHNIQUE");
    else if (multiple)
        noms << QStringLiteral("LARGEUR(m)") << QStringLiteral("SURFACE(m2)");
    else if (budget)
        noms << QStringLiteral("LARGEUR(m)") << QStringLiteral("SURFACE ROULEMENT(m2)")
             << QStringLiteral("SURFACE REPROFILAGE(m2)") << QStringLiteral("HIERARCHIE")
             << QStringLiteral("COUT(€)") << QStringLiteral("ANNEE");
    for (int k = 0; k < noms.size(); ++k)
        c.ecrit_cellule_texte(k, ligne_titres, noms[k]);

    // Columns after the first six: text (true) or number (false), by view.
    std::vector<bool> suite;
    if (chaussee)
        suite = {false, false, false, false, false, true};
    else if (multiple)
        suite = {false, false};
    else if (budget)
        suite = {false, false, false, true, false, true};

    int ligne = ligne_titres + 1;
    for (const ligne_listing *g : groupes) {
        const auto cel = [g](int k) { return g->cellule(k); };
        QString commune;
        const QByteArray code = texte_windows::encode(cel(0)).value_or(QByteArray());
        for (const enreg_commune &e : communes)
            if (!code.isEmpty() && e.code == code) {
                commune = e.nom;
                break;
            }
        c.ecrit_cellule_texte(0, ligne, commune);
        c.ecrit_cellule_texte(1, ligne, cel(1));
        c.ecrit_cellule_texte(2, ligne, cel(2));
        for (int k = 3; k <= 5; ++k)
            c.ecrit_cellule_nombre(k, ligne, g->valeur(k));
        for (std::size_t j = 0; j < suite.size(); ++j) {
            const int k = 6 + int(j);
            if (suite[j])
                c.ecrit_cellule_texte(k, ligne, cel(k).trimmed());
            else
                c.ecrit_cellule_nombre(k, ligne, g->valeur(k));
        }
        ++ligne;
    }
    c.ecrit_fin_classeur();
    octets = c.octets();
    return std::nullopt;
}

bool cellule_de_remplissage(QStringView texte)
{
    return !texte.isEmpty() && (texte.front() == u'-' || texte.front() == u'_')
           && texte.count(texte.front()) == texte.size();
}

QColor couleur_colonne_listing(int colonne)
{
    switch (colonne) {
    case 5:
        return QColor(0, 0, 255);
    case 6:
    case 8:
        return QColor(0, 128, 0);
    case 7:
        return QColor(255, 0, 0);
    case 9:
        return QColor(128, 0, 0);
    case 10:
        return QColor(128, 128, 0);
    case 11:
        return QColor(0, 0, 128);
    }
    return Qt::black;
}
