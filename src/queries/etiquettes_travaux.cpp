/*
 * Keeps work labels and their quotes: reading and writing their record files, converting positions
 * between map and world, editing and totalling the quote, and laying out the panel. Files are raw
 * arrays of enreg_etiquette, cleaned up right after loading. Editing goes through a grid of texts:
 * grille_depuis_etiquette() fills it, refus_devis() checks it, and etiquette_depuis_grille()
 * stores it. For display, calcule_totaux() feeds derniere_ligne_montree(), whose result gives
 * dispose_etiquette() the panel's height.
 */
#include "etiquettes_travaux.h"

#include "platform/fichier_entier.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"
#include "queries/tables_prix.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int couleurs_palette = 28;

// The length byte comes straight from the file and may exceed the space for characters; clamping
// it keeps later reads inside the field.
template <int capacite>
void borne_longueur(chaine_courte<capacite> &chaine)
{
    chaine.longueur = static_cast<std::uint8_t>(std::min<int>(chaine.longueur, capacite));
}

float fini_ou_zero(float valeur)
{
    return std::isfinite(valeur) ? valeur : 0.0f;
}

// Text cut to `octets` Windows-1252 bytes; characters with no such byte are dropped.
QByteArray octets_coupes(const QString &texte, int octets)
{
    QByteArray encode;
    // Encoding one character at a time lets a single unsupported one be dropped without losing the
    // rest. A character outside the basic plane arrives as two halves, and both are dropped.
    for (const QChar c : texte) {
        const auto un = texte_windows::encode(QStringView(&c, 1));
        if (un)
            encode += *un;
    }
    return encode.left(octets);
}

// Brings a record read from disk into the ranges the rest of the code relies on: bounded text
// lengths, finite numbers and a colour inside the palette. The thickness is overwritten whatever
// the file held; the map position is left alone.
void rend_sure(enreg_etiquette &e)
{
    borne_longueur(e.voie);
    borne_longueur(e.titre);
    e.pk_debut = fini_ou_zero(e.pk_debut);
    e.pk_fin = fini_ou_zero(e.pk_fin);
    if (e.couleur >= couleurs_palette)
        e.couleur = couleur_nouvelle_etiquette;
    e.epaisseur = epaisseur_etiquette;
    for (ligne_devis &l : e.lignes) {
        borne_longueur(l.designation);
        borne_longueur(l.unite);
        l.quantite = fini_ou_zero(l.quantite);
        l.prix_unitaire = fini_ou_zero(l.prix_unitaire);
    }
}

} // namespace

// The value is in thousands of square metres. A non-finite one is stored as 0, and one that cannot
// be converted to the six-byte real leaves zero bytes.
void enreg_etiquette::ecrit_surface(double milliers_m2)
{
    surface = reel48::depuis_double(std::isfinite(milliers_m2) ? milliers_m2 : 0.0)
                  .value_or(reel48::octets{});
}

enreg_etiquette nouvelle_etiquette()
{
    enreg_etiquette e;
    // Clears the whole record, unused characters included, because encode_etiquettes() writes its
    // memory byte for byte.
    std::memset(&e, 0, sizeof e);
    e.couleur = couleur_nouvelle_etiquette;
    e.epaisseur = epaisseur_etiquette;
    return e;
}

// ---- label sets and their files ---------------------------------------------------------------

QString jeu_etiquettes_du_tag(int tag)
{
    // Tags up to 1 give "E", 2 and 3 give their own digit, and 4 or more give "4".
    return tag <= 1 ? QStringLiteral("E") : QString::number(std::min(tag, 4));
}

bool jeu_sans_devis(const QString &jeu)
{
    return jeu == QLatin1String("4");
}

QString nom_fichier_etiquettes(const QString &jeu)
{
    return QStringLiteral("h_ETIQU") + jeu + QStringLiteral(".dat");
}

// Looks for the file whatever the case of its name, so a "H_ETIQU2.DAT" is found and rewritten
// under that name even where the file system tells cases apart. With no match, the standard name
// is returned for a file yet to be created.
QString chemin_fichier_etiquettes(const QString &dossier_annee, const QString &jeu)
{
    const QString nom = nom_fichier_etiquettes(jeu);
    const QDir dossier(dossier_annee);
    const QStringList presents = dossier.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &present : presents)
        if (present.compare(nom, Qt::CaseInsensitive) == 0)
            return dossier.filePath(present);
    return dossier.filePath(nom);
}

QString cle_euros_etiquettes(const QString &jeu)
{
    return QStringLiteral("euros h_ETIQU") + jeu;
}

// A missing file is an ordinary empty set, with no error; a file that exists but cannot be read
// sets `erreur`. Bytes after the last whole record only raise `avertissement`, and the whole
// records are still returned. `francs` must be true only for prices still in francs, since each
// call divides them.
lecture_etiquettes lit_fichier_etiquettes(const QString &chemin, bool francs)
{
    lecture_etiquettes lecture;
    if (!QFileInfo::exists(chemin))
        return lecture;
    const std::optional<QByteArray> octets = lit_fichier_entier(chemin);
    if (!octets) {
        lecture.erreur = QStringLiteral("Lecture impossible du fichier d'étiquettes %1.")
                             .arg(QDir::toNativeSeparators(chemin));
        return lecture;
    }
    const qsizetype nombre = octets->size() / qsizetype(sizeof(enreg_etiquette));
    lecture.etiquettes.resize(static_cast<std::size_t>(nombre));
    // The record's memory layout is the file format, so changing a field's size or order makes
    // existing files unreadable.
    if (nombre > 0)
        std::memcpy(lecture.etiquettes.data(), octets->constData(),
                    static_cast<std::size_t>(nombre) * sizeof(enreg_etiquette));
    if (octets->size() % qsizetype(sizeof(enreg_etiquette)) != 0)
        lecture.avertissement =
            QStringLiteral("Le fichier d'étiquettes %1 se termine par un enregistrement "
                           "incomplet, qui est ignoré.")
                .arg(QDir::toNativeSeparators(chemin));
    for (enreg_etiquette &e : lecture.etiquettes) {
        // Cleaned before the conversion, so the division works on finite prices.
        rend_sure(e);
        if (francs)
            for (ligne_devis &l : e.lignes)
                l.prix_unitaire = static_cast<float>(l.prix_unitaire / francs_par_euro);
    }
    return lecture;
}

// There is no header or count: the reader deduces the number of labels from the file size.
QByteArray encode_etiquettes(const std::vector<enreg_etiquette> &etiquettes)
{
    return QByteArray(reinterpret_cast<const char *>(etiquettes.data()),
                      qsizetype(etiquettes.size() * sizeof(enreg_etiquette)));
}

bool ecrit_fichier_etiquettes(const QString &chemin, const std::vector<enreg_etiquette> &etiquettes)
{
    return ecrit_fichier_entier(chemin, encode_etiquettes(etiquettes));
}

// ---- map and world ------------------------------------------------------------------------------

QPoint position_sur_carte(const enreg_etiquette &e, const repere_carte &r)
{
    // `divide` is the number of world units per pixel; zero or less is taken as 1 to avoid
    // dividing by zero. World y grows upwards and pixel y downwards, hence the reversed
    // subtraction. With limits (1000, 2000) and 5 units per pixel, the point (1050, 1900) falls on
    // pixel (10, 20).
    const double divide = r.divide > 0 ? r.divide : 1;
    return QPoint(static_cast<int>(nombres::arrondi((double(e.x_etiquette) - r.limite_x) / divide)),
                  static_cast<int>(nombres::arrondi((double(r.limite_y) - e.y_etiquette) / divide)));
}

// The inverse of position_sur_carte(): pixel (10, 20) gives back (1050, 1900) in the same example.
// The position lands on a whole number of pixels, so finer world detail is lost. The 64-bit
// arithmetic keeps the product from overflowing before it is narrowed.
void place_dans_le_monde(enreg_etiquette &e, QPoint pixel, const repere_carte &r)
{
    e.x_etiquette = static_cast<std::int32_t>(std::int64_t(r.limite_x) + std::int64_t(r.divide) * pixel.x());
    e.y_etiquette = static_cast<std::int32_t>(std::int64_t(r.limite_y) - std::int64_t(r.divide) * pixel.y());
}

// ---- the quote ----------------------------------------------------------------------------------

int longueur_maxi_colonne(int colonne)
{
    switch (colonne) {
    case 1: return 25;
    case 2: return 2;
    case 3:
    case 4: return 7;
    default: return 0;
    }
}

QString coupe_cellule(const QString &texte, int colonne)
{
    const int maxi = longueur_maxi_colonne(colonne);
    if (maxi == 0)
        return texte;
    // Cut on characters, counting one byte per character as Windows-1252 does; a character
    // with no byte there is dropped when the quote is stored.
    return texte.left(maxi);
}

namespace {

// The quote's numbers are stored as single-precision reals: beyond their range a number would
// be kept as infinity.
bool tient_en_reel_simple(double valeur)
{
    return std::isfinite(valeur) && std::abs(valeur) <= double(std::numeric_limits<float>::max());
}

} // namespace

// Totals, checks and storage all read numbers through here, so they agree on what counts as one:
// readable, finite and within single precision.
std::optional<double> lit_nombre_devis(const QString &texte)
{
    const auto valeur = nombres::lit_reel(texte);
    if (!valeur || !tient_en_reel_simple(*valeur))
        return std::nullopt;
    return valeur;
}

QString texte_quantite(float quantite)
{
    char tampon[64];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, quantite,
                                   std::chars_format::fixed);
    return QString::fromLatin1(tampon, fin.ptr - tampon);
}

// `taux_tva` is a percentage. Two lines worth 10.004 and 20.004 are shown as 10.00 and 20.00, so
// the net sum is 30.00 and not 30.01; at 20 % the tax is 6 and the gross total 36.
totaux_devis calcule_totaux(const grille_devis &grille, double taux_tva)
{
    totaux_devis t;
    for (int i = 0; i < lignes_devis; ++i) {
        const auto quantite = lit_nombre_devis(grille[i].quantite);
        // A line earns a total only when both numbers are readable and above zero, so one half
        // filled in does not disturb the sum.
        const auto prix = lit_nombre_devis(grille[i].prix);
        if (quantite && prix && *quantite > 0 && *prix > 0)
            t.totaux_lignes[i] = *quantite * *prix;
        // The sum of the line totals as they are shown, so that the quote adds up on paper.
        t.ht += nombres::lit_reel(nombres::texte_fixe(t.totaux_lignes[i], 2)).value_or(0.0);
    }
    t.tva = taux_tva / 100.0 * t.ht;
    t.ttc = (taux_tva / 100.0 + 1.0) * t.ht;
    return t;
}

namespace {

// The first character of `texte` that has no Windows-1252 byte, nullopt when there is none.
std::optional<QString> caractere_non_enregistrable(const QString &texte)
{
    const QStringList refuses = texte_windows::caracteres_sans_octet(texte);
    if (refuses.isEmpty())
        return std::nullopt;
    return refuses.front();
}

// Why a quantity or price cannot be stored, nullopt when it can (empty counts as 0): not a
// number written with ".", or beyond the stored real. `nom` names it, `trop_grand` says so.
std::optional<QString> refus_nombre(int ligne, const QString &texte, const QString &nom, const QString &exemple,
                                    const QString &trop_grand)
{
    if (texte.trimmed().isEmpty() || lit_nombre_devis(texte))
        return std::nullopt;
    const QString debut = QStringLiteral("Ligne %1 : ").arg(ligne) + nom + QStringLiteral(" « ") + texte + QStringLiteral(" » ");
    // The text has already failed the combined test, so if it still reads as a number, its size is
    // the reason.
    if (nombres::lit_reel(texte))
        return debut + trop_grand;
    return debut + QStringLiteral("doit être un nombre écrit avec un point décimal (exemple : ") + exemple
           + QStringLiteral(").");
}

} // namespace

// Stops at the first problem, title first, then line by line in column order. It needs to run
// before etiquette_depuis_grille(), which silently drops characters it cannot encode and stores
// unreadable numbers as 0.
std::optional<QString> refus_devis(const QString &titre, const grille_devis &g)
{
    const QString non_enregistrable = QStringLiteral(" contient un caractère qui ne peut pas être enregistré : « %1 ».");
    if (const auto c = caractere_non_enregistrable(titre))
        return QStringLiteral("Le titre") + non_enregistrable.arg(*c);
    for (int i = 0; i < lignes_devis; ++i) {
        if (const auto c = caractere_non_enregistrable(g[i].designation))
            return QStringLiteral("La désignation de la ligne %1").arg(i + 1) + non_enregistrable.arg(*c);
        if (const auto c = caractere_non_enregistrable(g[i].unite))
            return QStringLiteral("L'unité de la ligne %1").arg(i + 1) + non_enregistrable.arg(*c);
        if (auto refus = refus_nombre(i + 1, g[i].quantite, QStringLiteral("la quantité"), QStringLiteral("12.5"),
                                      QStringLiteral("est trop grande pour être enregistrée.")))
            return refus;
        if (auto refus = refus_nombre(i + 1, g[i].prix, QStringLiteral("le prix unitaire"), QStringLiteral("12.50"),
                                      QStringLiteral("est trop grand pour être enregistré.")))
            return refus;
    }
    return std::nullopt;
}

// Quantities keep their full precision as text, but prices are shown with two decimals: a stored
// 12.346 becomes "12.35", and that is what goes back into the record if the grid is stored.
grille_devis grille_depuis_etiquette(const enreg_etiquette &e)
{
    grille_devis g;
    for (int i = 0; i < lignes_devis; ++i) {
        const ligne_devis &l = e.lignes[i];
        g[i].designation = l.designation.texte();
        g[i].unite = l.unite.texte();
        g[i].quantite = texte_quantite(l.quantite);
        g[i].prix = nombres::texte_fixe(l.prix_unitaire, 2);
    }
    return g;
}

// Replaces the title and the quote lines only; position, colour, surface and road stay as they
// were. Texts are cut in bytes to fit their fields.
void etiquette_depuis_grille(enreg_etiquette &e, const QString &titre, const grille_devis &g)
{
    e.titre.affecte(octets_coupes(titre, 47));
    for (int i = 0; i < lignes_devis; ++i) {
        ligne_devis &l = e.lignes[i];
        l.designation.affecte(octets_coupes(g[i].designation, 25));
        l.unite.affecte(octets_coupes(g[i].unite, 3));
        l.quantite = static_cast<float>(lit_nombre_devis(g[i].quantite).value_or(0.0));
        l.prix_unitaire = static_cast<float>(lit_nombre_devis(g[i].prix).value_or(0.0));
    }
}

void insere_ligne(grille_devis &g, int ligne)
{
    if (ligne < 1 || ligne > lignes_devis)
        return;
    // Runs from the bottom up so that each line is copied before it is overwritten.
    for (int i = lignes_devis - 1; i >= ligne; --i)
        g[i] = g[i - 1];
    g[ligne - 1] = {};
}

void efface_ligne(grille_devis &g, int ligne)
{
    if (ligne < 1 || ligne > lignes_devis)
        return;
    // Runs from the top down, the opposite of insere_ligne(), for the same reason; the freed last
    // line is then emptied.
    for (int i = ligne - 1; i < lignes_devis - 1; ++i)
        g[i] = g[i + 1];
    g[lignes_devis - 1] = {};
}

// Pastes the descriptions, units and prices but keeps the target's own quantities and title, so
// the same work can be priced on another road section.
void colle_devis(enreg_etiquette &cible, const enreg_etiquette &source)
{
    for (int i = 0; i < lignes_devis; ++i) {
        cible.lignes[i].designation = source.lignes[i].designation;
        cible.lignes[i].unite = source.lignes[i].unite;
        cible.lignes[i].prix_unitaire = source.lignes[i].prix_unitaire;
    }
}

QString texte_montant(double montant)
{
    return nombres::texte_milliers_fixe(montant, 2);
}

QString texte_surface_etiquette(const enreg_etiquette &e)
{
    // The stored surface is in thousands: 1.25 is shown as 1250 square metres.
    return nombres::texte_milliers_fixe(e.surface_milliers_m2() * 1000.0, 0) + QStringLiteral(" m²");
}

// The road positions are in kilometres: from 1.2 to 1.45 gives 250 m. They are widened before
// subtracting to avoid a further single-precision rounding.
QString texte_longueur_etiquette(const enreg_etiquette &e)
{
    return nombres::texte_milliers_fixe((double(e.pk_fin) - double(e.pk_debut)) * 1000.0, 0)
           + QStringLiteral(" m");
}

// ---- panel layout -------------------------------------------------------------------------------

int derniere_ligne_montree(const grille_devis &g, const totaux_devis &t)
{
    // Searching from the bottom keeps empty lines lying between filled ones. A line counts if it
    // has a description or a total of at least 1 once rounded: the comparison is on text, where
    // "0.50" sorts before "1" while "1.00" and "12.00" sort after it. 0 means no line counts.
    for (int i = lignes_devis; i >= 1; --i) {
        const QString total = nombres::texte_fixe(t.totaux_lignes[i - 1], 2);
        if (!g[i - 1].designation.isEmpty() || total >= QLatin1String("1"))
            return i;
    }
    return 0;
}

// Nearly every size is a multiple of the scale T, held between 1 and 3. With a font size of 12 and
// T = 2, `quart` is 3, so the title font is 7, the number font 22 and the grid font 8.
disposition_panneau dispose_etiquette(int taille, int taille_police,
                                      const std::array<int, 6> &largeurs_dialogue,
                                      bool sans_devis, const QString &titre, int derniere_ligne)
{
    const int T = std::clamp(taille, 1, 3);
    const int quart = static_cast<int>(nombres::arrondi(taille_police / 4.0));
    disposition_panneau d;
    d.police_titre = quart * T + 1;
    d.police_numero = taille_police * T - 2;
    d.titre_affiche = titre;
    if (sans_devis) {
        d.avec_devis = false;
        // Two blanks give an untitled label some width: at T = 1, 2 x 110 / 50 rounds to 4 pixels,
        // and the panel is 10 wide.
        if (d.titre_affiche.isEmpty())
            d.titre_affiche = QStringLiteral("  ");
        const int largeur = static_cast<int>(
            nombres::arrondi(double(d.titre_affiche.size()) * 110.0 * T / 50.0));
        d.titre = QRect(3 * T, 3 * T, largeur, 6 * T);
        d.panneau = QSize(largeur + 6 * T, 12 * T);
        return d;
    }
    const int r = std::clamp(derniere_ligne, 0, lignes_devis);
    d.lignes_montrees = r + 1;
    d.hauteur_ligne = 5 * T;
    d.police_grille = (quart + 1) * T;
    for (int i = 0; i < 6; ++i)
        d.largeurs_colonnes[i] = largeurs_dialogue[i] * T / 4;
    // Each row takes 5 T plus one pixel, with one more pixel to close the grid. With r = 3 and T =
    // 1 that is 20 + 4 + 1 = 25, and the panel is 55 high.
    const int hauteur_grille = (r + 1) * 5 * T + (r + 1) + 1;
    d.grille = QRect(2 * T, 12 * T, 141 * T, hauteur_grille);
    const int hauteur = 30 * T + hauteur_grille;
    d.panneau = QSize(143 * T, hauteur);
    d.titre = QRect(20 * T, 3 * T, 110 * T, 6 * T);
    // Measured from the bottom, so the three totals follow the grid as it grows. In the example
    // above the grid covers y = 12 to 36 and the totals start at 38, 43 and 48.
    const std::array<int, 3> hauts = {hauteur - 17 * T, hauteur - 12 * T, hauteur - 7 * T};
    for (int i = 0; i < 3; ++i) {
        d.libelles_totaux[i] = QRect(69 * T, hauts[i], 30 * T, 5 * T);
        d.montants[i] = QRect(100 * T, hauts[i], 39 * T, 5 * T);
    }
    d.numero = QRect(10 * T, hauts[0], 55 * T, 5 * T);
    return d;
}

// `coin` is relative to the visible area, and adding the scroll offset gives its place in the full
// extent. With a scroll of 50, an extent of 400 and a label 100 wide, x = 300 would end at 450 and
// is pulled back to 250.
QPoint borne_etiquette(QPoint coin, QSize taille, QPoint defilement, QSize etendue)
{
    QPoint p = coin;
    if (p.x() + defilement.x() < 0)
        p.setX(0);
    if (p.y() + defilement.y() < 0)
        p.setY(0);
    // Tested after the left and top edges, so for a label larger than the extent the right and
    // bottom edges win.
    if (p.x() + defilement.x() + taille.width() > etendue.width())
        p.setX(etendue.width() - defilement.x() - taille.width());
    if (p.y() + defilement.y() + taille.height() > etendue.height())
        p.setY(etendue.height() - defilement.y() - taille.height());
    return p;
}
