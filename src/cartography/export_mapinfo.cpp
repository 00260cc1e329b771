/*
 * Turns an opened base into MIF and MID text files, plus a workspace that imports them.
 * contexte_base_ouverte gathers the global state into a context; export_mapinfo takes its settings
 * and tables from there and reads the section and text records from the year folder. Column
 * headers and row values come from separate functions that walk the same sorted item list, so a
 * change to the order, number or type of columns must be made in both. All output goes to
 * temporary files first, and remplace_export swaps them in under the base's lock once every one is
 * complete.
 */
#include "cartography/export_mapinfo.h"

#include "base/cles_ini.h"
#include "base/fichiers_couches.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/chargement_base.h"
#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "core/verrou_base.h"
#include "platform/chemins.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"
#include "platform/operations_fichier.h"
#include "platform/texte_windows.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr char fin_ligne[] = "\r\n";
// Longest column name produced; colonnes_donnees counts its numbering suffix within this limit
// too.
constexpr int longueur_max_nom_colonne = 31;

// These two are stems, completed with .mif or .mid where they are used; the other names are whole
// file names.
const QString nom_donnees_vc = QStringLiteral("Donne_VC");
const QString nom_donnees_nd = QStringLiteral("Donne_ND");
const QString nom_frontieres = QStringLiteral("Frontier.mif");
// Indexed by text layer type minus 1, the same order as the fonts of the context.
const std::array<QString, nombre_types_habillage> noms_couches_texte{
    QStringLiteral("Communes.mif"), QStringLiteral("Lieux.mif"), QStringLiteral("Voies.mif"),
    QStringLiteral("symboles.mif")};

void ajoute_ligne(QByteArray &sortie, QByteArrayView ligne)
{
    sortie += ligne;
    sortie += fin_ligne;
}

QByteArray entier(qint64 v) { return QByteArray::number(v); }

void ajoute_entier(QByteArray &sortie, qint64 v)
{
    // A 64-bit integer takes at most 20 characters with its sign, so to_chars cannot run out of
    // room here.
    char chiffres[24];
    const std::to_chars_result fin = std::to_chars(std::begin(chiffres), std::end(chiffres), v);
    sortie.append(chiffres, fin.ptr - chiffres);
}

// `v` with `decimales` (0 to 3) decimals, as QByteArray::number(v, 'f', decimales) writes it.
// The C++ library writes the same digits but for a value halfway between two (it rounds to
// even, Qt away from zero) and a negative zero (Qt drops the sign): those, and values too
// large to be sure of, take Qt's way.
void ajoute_decimal(QByteArray &sortie, double v, int decimales)
{
    static constexpr std::array<double, 4> deux_puissances_de_dix{2.0, 20.0, 200.0, 2000.0};
    // Halfway exactly: v times 2 x 10^decimales is an odd integer, which the product then is
    // exactly too.
    const double double_echelle = v * deux_puissances_de_dix[std::size_t(decimales)];
    // 0.125 with two decimals gives 25, odd, so it goes to Qt and becomes 0.13 where to_chars
    // would write 0.12. From 2^53 on, doubles no longer hold every integer and the parity test
    // would mean nothing. A product that merely rounds to an odd integer also goes to Qt, which
    // costs time but stays right, since Qt formats v itself.
    const bool a_mi_chemin = std::abs(double_echelle) < 0x1p53 && double_echelle == std::floor(double_echelle)
                             && std::fmod(double_echelle, 2.0) != 0.0;
    // The negated comparison also sends NaN and the infinities to Qt, as every comparison with NaN
    // is false.
    if (v == 0.0 || !(std::abs(v) < 1e15) || a_mi_chemin) {
        sortie += QByteArray::number(v, 'f', decimales);
        return;
    }
    // Below 1e15 the longest text is a sign, 16 digits after rounding up, a point and 3 decimals,
    // so 40 characters are enough.
    char chiffres[40];
    const std::to_chars_result fin =
        std::to_chars(std::begin(chiffres), std::end(chiffres), v, std::chars_format::fixed, decimales);
    sortie.append(chiffres, fin.ptr - chiffres);
}

// The character of code_etats at position `position` (from 1); a blank past its length.
char caractere_etat(QByteArrayView code_etats, int position)
{
    // Only the upper end is checked: position must be at least 1.
    return position <= code_etats.size() ? code_etats[position - 1] : ' ';
}

bool est_reseau_vc(const enreg_section &section)
{
    // Compared unsigned, so that a byte of 0x80 or more counts as high and not as negative. A
    // blank sorts before '5', so a section with an empty state code belongs to this network.
    return static_cast<unsigned char>(caractere_etat(section.code_etats.octets(), 1)) < '5';
}

// The decimals declared here must agree with those valeurs_mid::ajoute writes: three for items 1
// to 3, two for item 4, none for item 5. Items 22 to 24 are four-digit years and 25 is the firm's
// name. Item 0 is not handled here, because colonnes_donnees gives it two columns of its own.
QString type_item(int item)
{
    if (item >= 1 && item <= 3)
        return QStringLiteral("Decimal(6, 3)");
    if (item == 4)
        return QStringLiteral("Decimal(6, 2)");
    if (item == 5)
        return QStringLiteral("Decimal(6, 0)");
    if (item >= 22 && item <= 24)
        return QStringLiteral("char(4)");
    if (item == 25)
        return QStringLiteral("Char(10)");
    if (item == 29)
        return QStringLiteral("Char(30)");
    return QStringLiteral("Char(18)");
}

// The chosen items in list order, each once, within the list.
std::vector<int> items_ordonnes(std::span<const int> items)
{
    // For example {5, 1, 5, -1} becomes {1, 5}. The sort has to come before std::unique, which
    // only removes neighbours that are equal.
    std::vector<int> ordonnes;
    for (const int i : items)
        if (i >= 0 && i < nombre_items_export_mapinfo)
            ordonnes.push_back(i);
    std::sort(ordonnes.begin(), ordonnes.end());
    ordonnes.erase(std::unique(ordonnes.begin(), ordonnes.end()), ordonnes.end());
    return ordonnes;
}

// "Line x1 y1 x2 y2" and its line end.
void ajoute_segment(QByteArray &sortie, qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    sortie += "Line ";
    ajoute_entier(sortie, x1);
    sortie += ' ';
    ajoute_entier(sortie, y1);
    sortie += ' ';
    ajoute_entier(sortie, x2);
    sortie += ' ';
    ajoute_entier(sortie, y2);
    sortie += fin_ligne;
}

// Text-dressing records of layer `type`: whole records of the file, none when it is missing
// (the export creates nothing in the year folder). nullopt when it is there but unreadable.
std::optional<std::vector<enreg_habillage>> lit_objets_habillage(const QString &dossier_annee, int type)
{
    const QString chemin = chemin_habillage(dossier_annee, type);
    std::vector<enreg_habillage> objets;
    if (!QFileInfo::exists(chemin))
        return objets;
    const std::optional<QByteArray> octets = lit_fichier_entier(chemin);
    if (!octets)
        return std::nullopt;
    // The division drops an incomplete record at the end, and a file shorter than one record gives
    // an empty list. The bytes are copied straight into the structures, so enreg_habillage must
    // keep exactly the layout of the file.
    objets.resize(std::size_t(octets->size()) / sizeof(enreg_habillage));
    if (!objets.empty())
        std::memcpy(objets.data(), octets->constData(), objets.size() * sizeof(enreg_habillage));
    return objets;
}

// Items 0 to 5, before the characteristics, and the last item.
const std::array<QString, 6> textes_premiers_items{
    QStringLiteral("Maître d'Ouvrage"), QStringLiteral("Pk Début (km)"), QStringLiteral("Pk Fin (km)"),
    QStringLiteral("Longueur (Km)"),    QStringLiteral("Largeur réelle (m)"), QStringLiteral("Surface (m2)")};
const QString texte_commentaires = QStringLiteral("Commentaires");

} // namespace

QStringList fichiers_mif_export()
{
    // Only the .mif files are listed; a .mid is the companion its .mif is read with, not a layer
    // to open by itself.
    QStringList noms{nom_frontieres, nom_donnees_nd + QStringLiteral(".mif"), nom_donnees_vc + QStringLiteral(".mif")};
    for (const QString &n : noms_couches_texte)
        noms << n;
    return noms;
}

QStringList arguments_lancement_mapinfo(const QString &programme, const QString &dossier_mapinfo)
{
    // Decided on the file name alone, in any case: a program called qgis-bin.exe receives every
    // layer as a separate argument, while any other receives just the workspace, which imports the
    // layers itself.
    if (!QFileInfo(programme).fileName().startsWith(QStringLiteral("qgis"), Qt::CaseInsensitive))
        return {chemins::resout(dossier_mapinfo, nom_espace_travail)};
    QStringList fichiers;
    for (const QString &nom : fichiers_mif_export())
        fichiers << chemins::resout(dossier_mapinfo, nom);
    return fichiers;
}

QStringList textes_items_export(std::span<const QString> noms)
{
    // The position in this list is the item number: 0 to 5 first, then 6 + k for characteristic k,
    // then the comments.
    QStringList textes(textes_premiers_items.begin(), textes_premiers_items.end());
    for (int k = 0; k < u_cotyva::nombre_caracteristiques; ++k) {
        // A missing or empty name still takes its place, otherwise the items after it would shift
        // and be given the wrong text.
        const QString nom = std::size_t(k) < noms.size() ? noms[std::size_t(k)] : QString();
        textes << (nom.isEmpty() ? texte_non_utilise : nom);
    }
    textes << texte_commentaires;
    return textes;
}

QString nom_colonne_mif(const QString &texte)
{
    // Each run of characters that cannot be kept becomes one underscore, and one at the end is
    // dropped: "Pk Début (km)" gives "Pk_Début_km". An accented letter stays only if Windows-1252
    // can write it, since the header is encoded that way.
    QString nom;
    bool separateur = false;
    for (const QChar c : texte) {
        const bool garde = (c >= u'0' && c <= u'9') || c == u'_'
                           || (c.isLetter() && texte_windows::encodable(QString(c)));
        if (garde) {
            nom += c;
            separateur = false;
        } else if (!separateur) {
            nom += u'_';
            separateur = true;
        }
    }
    if (nom.endsWith(u'_'))
        nom.chop(1);
    // A name may not be empty or start with a digit: "2 voies" becomes "_2_voies", and a text with
    // nothing to keep becomes "_".
    if (nom.isEmpty() || (nom[0] >= u'0' && nom[0] <= u'9'))
        nom.prepend(u'_');
    return nom.left(longueur_max_nom_colonne);
}

std::vector<colonne_mif> colonnes_donnees(const QStringList &textes_items, std::span<const int> items)
{
    // Voie always comes first, because each row starts with the section's voie before any chosen
    // item.
    std::vector<colonne_mif> colonnes{{QStringLiteral("Voie"), QStringLiteral("Char(5)")}};
    const auto ajoute = [&colonnes](const QString &voulu, const QString &type) {
        // Case is ignored, so "Zone" and "ZONE" count as the same column.
        const auto pris = [&colonnes](const QString &nom) {
            return std::any_of(colonnes.begin(), colonnes.end(), [&nom](const colonne_mif &c) {
                return c.nom.compare(nom, Qt::CaseInsensitive) == 0;
            });
        };
        QString nom = voulu.left(longueur_max_nom_colonne);
        // Repeated names are numbered from 2: "Zone", "Zone_2", "Zone_3". The base name is cut
        // again for each suffix, so a long one keeps 29 characters before "_2" and the total stays
        // within the limit.
        for (int n = 2; pris(nom); ++n) {
            const QString suffixe = u'_' + QString::number(n);
            nom = voulu.left(longueur_max_nom_colonne - suffixe.size()) + suffixe;
        }
        colonnes.push_back({nom, type});
    };
    // Item 0 produces two columns, the code and then the name, matching the two values written for
    // it in each row. Both go through ajoute like the others, so neither can clash with an earlier
    // name.
    for (const int item : items_ordonnes(items)) {
        const QString nom = nom_colonne_mif(textes_items.value(item));
        if (item == 0)
            ajoute(QStringLiteral("Code_") + nom, QStringLiteral("Char(3)"));
        ajoute(nom, item == 0 ? QStringLiteral("Char(19)") : type_item(item));
    }
    return colonnes;
}

QByteArray ligne_coordsys(systeme_coordonnees systeme)
{
    // Any system other than lambert_72 gets the second clause. The MIF headers and the workspace
    // both take their clause from here, which keeps them in agreement.
    if (systeme == systeme_coordonnees::lambert_72)
        return QByteArrayLiteral("CoordSys Earth Projection 19, 110, \"m\", 4.3569397222, 90, 49.8333333333, "
                                 "51.1666666667, 150000.01256, 5400088.4378000004");
    return QByteArrayLiteral("CoordSys Earth Projection 3, 9999, 6, -168, -60, 320, 0, 0, 0, 0, 0, \"m\", "
                             "2.337229104484, 46.8, 45.90287723937,47.69712276063, 600000, 2200000 Bounds "
                             "(-113976741.175, -106377291.405) (115176741.175, 122776190.945)");
}

QByteArray entete_mif(int genre, systeme_coordonnees systeme, std::span<const colonne_mif> colonnes)
{
    QByteArray e;
    ajoute_ligne(e, "Version 300");
    ajoute_ligne(e, "Charset \"WindowsLatin1\"");
    ajoute_ligne(e, "Delimiter \",\"");
    ajoute_ligne(e, ligne_coordsys(systeme));
    // Genre 1 declares the given columns. Genre 2 has the single Voie column and any other value a
    // single ID column; for those, colonnes is ignored. The workspace labels its layers by these
    // same names.
    if (genre == 1) {
        ajoute_ligne(e, "Columns " + entier(qint64(colonnes.size())));
        // Names and types are encoded in Windows-1252 to match the Charset line above.
        for (const colonne_mif &c : colonnes)
            ajoute_ligne(e, "  " + texte_windows::encode_remplace(c.nom) + ' ' + texte_windows::encode_remplace(c.type));
    } else {
        ajoute_ligne(e, "Columns 1");
        ajoute_ligne(e, genre == 2 ? "  Voie Char(5)" : "  ID Integer");
    }
    ajoute_ligne(e, "Data");
    ajoute_ligne(e, "");
    return e;
}

QString annee_de_paire(QByteArrayView paire)
{
    // Two blanks mean no year, not a century followed by blanks.
    if (paire == "  ")
        return {};
    const QString texte = texte_windows::decode(paire);
    // "50" itself falls in the 2000s: "07" gives 2007, "50" gives 2050 and "98" gives 1998.
    return (compare_codes(paire, "50") <= 0 ? QStringLiteral("20") : QStringLiteral("19")) + texte;
}

QString valeur_caracteristique(int k, QByteArrayView code_etats, const references_export &references)
{
    // Characteristics 16 to 19 take two characters each, so positions shift after them: k = 15
    // reads position 16, k = 16 reads 17 and 18, k = 19 reads 23 and 24, and k = 20 reads 25.
    // valeurs_mid::ajoute_caracteristique repeats this layout and must follow any change to it.
    if (k >= 16 && k <= 19) {
        const int position = 17 + 2 * (k - 16);
        const char paire[2] = {caractere_etat(code_etats, position), caractere_etat(code_etats, position + 1)};
        if (k < 19)
            return annee_de_paire(QByteArrayView(paire, 2));
        // The first firm with the code wins, as in valeurs_mid::premier_nom, so a duplicate code
        // gives the same name by both routes.
        for (const enreg_entreprise &e : references.entreprises)
            if (e.code == QByteArrayView(paire, 2))
                return e.nom;
        return {};
    }
    const int position = k < 16 ? k + 1 : k + 5;
    const char c = caractere_etat(code_etats, position);
    // Only '1'..'9' name a class; anything else (a blank, '0', a letter) has no label.
    if (c < '1' || c > '9' || std::size_t(k) >= references.libelles.size())
        return {};
    // Class '1' is stored at index 0, so '3' reads index 2.
    return references.libelles[std::size_t(k)][std::size_t(c - '1')];
}

namespace {

// How a text is escaped between its double quotes: each character of `echappes` is written
// after `echappement`; a control character (a line end would start a new row) is a blank.
struct echappement_texte
{
    QByteArrayView echappes;
    char echappement;
};
// A MID value doubles its quotes.
constexpr echappement_texte echappement_mid{"\"", '"'};
// A MIF text escapes its quotes and its backslashes with a backslash.
constexpr echappement_texte echappement_objet_mif{"\\\"", '\\'};
// An empty MID value.
constexpr char texte_vide_mid[] = "\"\"";

// Appends `octets_windows` between double quotes, escaped by `e`. The runs with nothing to
// escape go in whole.
void ajoute_entre_guillemets(QByteArray &sortie, QByteArrayView octets_windows, echappement_texte e)
{
    sortie += '"';
    // Start of the stretch not yet copied. Under the MID rule, a"b copies a, writes "" for the
    // quote, then copies b after the loop.
    qsizetype debut = 0;
    for (qsizetype i = 0; i < octets_windows.size(); ++i) {
        const char c = octets_windows[i];
        // The cast matters where char is signed: 0xE9, an é in Windows-1252, would otherwise be
        // negative and be written as a blank.
        const bool controle = static_cast<unsigned char>(c) < 0x20;
        // The two direct comparisons spare most characters the search in echappes. They also limit
        // it: a character added to echappes has no effect unless it is tested here as well.
        const bool echappe = (c == '"' || c == '\\') && e.echappes.contains(c);
        if (!controle && !echappe)
            continue;
        sortie += octets_windows.sliced(debut, i - debut);
        if (controle) {
            sortie += ' ';
        } else {
            sortie += e.echappement;
            sortie += c;
        }
        debut = i + 1;
    }
    sortie += octets_windows.sliced(debut);
    sortie += '"';
}

QByteArray entre_guillemets(QByteArrayView octets_windows, echappement_texte e)
{
    QByteArray v;
    ajoute_entre_guillemets(v, octets_windows, e);
    return v;
}

} // namespace

QByteArray valeur_texte_mid(QByteArrayView octets_windows) { return entre_guillemets(octets_windows, echappement_mid); }

QByteArray texte_objet_mif(QByteArrayView octets_windows)
{
    return entre_guillemets(octets_windows, echappement_objet_mif);
}

namespace {

// The MID values of an export that are the same for every row, written once between their
// quotes: the class labels of the characteristics, the names of the communes and firms.
class valeurs_mid
{
public:
    // Sorts the items itself, with the function colonnes_donnees uses, so the values come out in
    // column order whatever order the caller gives.
    valeurs_mid(std::span<const int> items, const references_export &references)
        : items_(items_ordonnes(items)), references_(references)
    {
        const auto entre_guillemets_mid = [](const QString &texte) {
            return valeur_texte_mid(texte_windows::encode_remplace(texte));
        };
        for (const std::array<QString, 10> &l : references.libelles) {
            std::array<QByteArray, 9> classes;
            // Just the first nine labels are kept, for classes '1' to '9'; the tenth entry of each
            // array has no digit that could select it.
            for (std::size_t c = 0; c < classes.size(); ++c)
                classes[c] = entre_guillemets_mid(l[c]);
            classes_.push_back(std::move(classes));
        }
        for (const enreg_commune &c : references.communes)
            communes_.emplace_back(c.code, entre_guillemets_mid(c.nom));
        for (const enreg_entreprise &e : references.entreprises)
            entreprises_.emplace_back(e.code, entre_guillemets_mid(e.nom));
    }

    // The row of `section`, without its line end; `surface` in thousands of m².
    void ajoute(QByteArray &sortie, const enreg_section &section, const enreg_commentaire &commentaire,
                double surface) const
    {
        // The row starts with voie, then each item brings its own comma in front, so no separator
        // is left over at the end.
        ajoute_entre_guillemets(sortie, section.voie.octets(), echappement_mid);
        for (const int item : items_) {
            sortie += ',';
            switch (item) {
            // Writes two fields, code and name, for the two columns colonnes_donnees declares. An
            // unknown code still gives an empty name, which keeps the later fields in their
            // columns.
            case 0: {
                const QByteArrayView code = section.code_insee.octets();
                ajoute_entre_guillemets(sortie, code, echappement_mid);
                sortie += ',';
                sortie += premier_nom(communes_, code);
                break;
            }
            case 1: ajoute_decimal(sortie, double(section.pk_debut), 3); break;
            case 2: ajoute_decimal(sortie, double(section.pk_fin), 3); break;
            case 3: ajoute_decimal(sortie, section.longueur_km(), 3); break;
            case 4: ajoute_decimal(sortie, double(section.largeur), 2); break;
            // A surface of 1.25 is written as 1250, in square metres.
            case 5: ajoute_decimal(sortie, surface * 1000.0, 0); break;
            case 29: ajoute_entre_guillemets(sortie, commentaire.commentaire.octets(), echappement_mid); break;
            // Item 6 is characteristic 0. This branch takes every number not listed above, so a
            // new item that is not a characteristic needs its own case.
            default: ajoute_caracteristique(sortie, item - 6, section.code_etats.octets()); break;
            }
        }
    }

private:
    // The quoted name of the first entry of `noms` with code `code`; "" when none has it.
    static QByteArrayView premier_nom(const std::vector<std::pair<QByteArray, QByteArray>> &noms,
                                      QByteArrayView code)
    {
        // The result points into the stored table or a constant, so nothing is copied; it must not
        // outlive this object.
        for (const auto &[c, nom] : noms)
            if (c == code)
                return nom;
        return texte_vide_mid;
    }

    // What valeur_caracteristique gives, between quotes.
    void ajoute_caracteristique(QByteArray &sortie, int k, QByteArrayView etats) const
    {
        if (k >= 16 && k <= 19) {
            const int position = 17 + 2 * (k - 16);
            const char paire[2] = {caractere_etat(etats, position), caractere_etat(etats, position + 1)};
            if (k == 19) {
                sortie += premier_nom(entreprises_, QByteArrayView(paire, 2));
                return;
            }
            const auto imprimable = [](char c) { return c >= 0x20 && c < 0x7F; };
            // The usual case is handled without building a QString for each row. Any other byte
            // goes through valeur_caracteristique below, where decoding and encoding again may
            // change it.
            if (imprimable(paire[0]) && imprimable(paire[1])) {
                // Characters that Windows-1252 writes as ASCII does: the year as it stands.
                if (paire[0] == ' ' && paire[1] == ' ') {
                    sortie += texte_vide_mid;
                    return;
                }
                const char annee[4] = {compare_codes(QByteArrayView(paire, 2), "50") <= 0 ? '2' : '1',
                                       compare_codes(QByteArrayView(paire, 2), "50") <= 0 ? '0' : '9', paire[0],
                                       paire[1]};
                ajoute_entre_guillemets(sortie, QByteArrayView(annee, 4), echappement_mid);
                return;
            }
            sortie += valeur_texte_mid(texte_windows::encode_remplace(valeur_caracteristique(k, etats, references_)));
            return;
        }
        const char c = caractere_etat(etats, k < 16 ? k + 1 : k + 5);
        if (c < '1' || c > '9' || std::size_t(k) >= classes_.size())
            sortie += texte_vide_mid;
        else
            sortie += classes_[std::size_t(k)][std::size_t(c - '1')];
    }

    std::vector<int> items_;
    // Held by reference, so the references must outlive this object.
    const references_export &references_;
    std::vector<std::array<QByteArray, 9>> classes_; // [characteristic][class - 1]
    std::vector<std::pair<QByteArray, QByteArray>> communes_; // code, name
    std::vector<std::pair<QByteArray, QByteArray>> entreprises_; // code, name
};

} // namespace

QByteArray ligne_mid(const enreg_section &section, const enreg_commentaire &commentaire, double surface,
                     std::span<const int> items, const references_export &references)
{
    QByteArray ligne;
    // Prepares every label and name again for a single row. A loop over many sections should keep
    // one valeurs_mid instead, as export_mapinfo does.
    valeurs_mid(items, references).ajoute(ligne, section, commentaire, surface);
    return ligne;
}

QByteArray texte_angle_mif(double degres)
{
    // Without the C library, whose decimal point follows the locale; the workspace's form
    // writes the exponent with a sign and four digits.
    QByteArray t = QByteArray::number(degres, 'E', 14);
    const qsizetype e = t.indexOf('E');
    const int exposant = t.mid(e + 1).toInt();
    // 45 is first written 4.50000000000000E+01 and becomes 4.50000000000000E+0001, which is 22
    // characters. Padding to 23 leaves one blank in front, the place a minus sign takes for
    // negative angles.
    t = t.left(e + 1) + (exposant < 0 ? '-' : '+') + QByteArray::number(std::abs(exposant)).rightJustified(4, '0');
    return t.rightJustified(23, ' ');
}

std::uint32_t couleur_mif(std::uint32_t couleur_windows)
{
    static constexpr std::array<std::uint32_t, 16> standard{
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
        0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // Only these sixteen colours pass through; any other is written as 0, black.
    if (std::find(standard.begin(), standard.end(), couleur_windows) == standard.end())
        return 0;
    // Swaps the first and last bytes, because Windows keeps red in the low byte and MIF in the
    // high one: 0x0000FF, red, becomes 0xFF0000.
    return (couleur_windows & 0x00FF00) | (couleur_windows & 0xFF) << 16 | (couleur_windows >> 16 & 0xFF);
}

fonte_mif lit_fonte_mif(const QString &valeur)
{
    fonte_mif f;
    // Without a value, the dressing's default face rather than whatever the display's default
    // is, so that the Font clause names a face every GIS knows.
    f.fonte.setFamily(QStringLiteral("Arial"));
    if (valeur.isEmpty())
        return f;
    // Face, height, bold, italic, underline, strike-out, colour.
    const QStringList champs = valeur.split(u',');
    // A field that is absent counts as not set, so a shortened value is still accepted.
    const auto drapeau = [&champs](qsizetype i) { return champs.size() > i && champs[i] == u"1"; };
    f.fonte.setFamily(champs[0]);
    // The height may be negative and only its size matters. Zero, an unreadable number or one out
    // of range leaves the default size, as setPixelSize needs a positive value.
    if (const std::optional<qint64> h = nombres::lit_entier(champs.value(1)); h && *h != 0 && std::abs(*h) < 0x7FFF)
        f.fonte.setPixelSize(int(std::abs(*h)));
    f.fonte.setWeight(drapeau(2) ? QFont::Black : QFont::Normal);
    f.fonte.setItalic(drapeau(3));
    // Bits of the MIF style: bold 1, italic 2, underline 4. "Arial,-13,1,0,1,0,255" gives 13
    // pixels, style 5 and colour 0xFF0000. The strike-out field is not carried over.
    f.style = (drapeau(2) ? 1 : 0) + (drapeau(3) ? 2 : 0) + (drapeau(4) ? 4 : 0);
    if (const std::optional<qint64> c = nombres::lit_entier(champs.value(6)); c && *c >= 0 && *c <= 0xFFFFFFFFLL)
        f.couleur = couleur_mif(std::uint32_t(*c));
    return f;
}

QSize mesure_ecran(const QFont &fonte, const QString &texte)
{
    // Font metrics need a running QGuiApplication. The height is that of a line in this font, the
    // same for every one-line text, while the width follows the text.
    const QFontMetrics m(fonte);
    return {m.horizontalAdvance(texte), m.height()};
}

QByteArray espace_de_travail(systeme_coordonnees systeme)
{
    QByteArray w;
    for (const char *l : {"!Workspace", "!Version 400", "!Charset WindowsLatin1"})
        ajoute_ligne(w, l);
    for (const char *t : {"Donne_vc", "Donne_nd", "Frontier", "Communes", "Lieux", "Voies", "symboles"})
        ajoute_ligne(w, QByteArray("Import \"") + t + ".mif\" Type \"MIF\" Into \"" + t + ".TAB\" Overwrite");
    for (const char *t : {"Donne_vc", "Donne_nd", "Frontier", "Communes", "Lieux", "Symboles", "Voies"})
        ajoute_ligne(w, QByteArray("Open Table \"") + t + "\" As " + t + " Interactive");
    // This order numbers the layers from 1, Voies, to 7, Donne_vc, and the loop below depends on
    // it.
    ajoute_ligne(w, "Map From Voies,symboles,Lieux,Communes,Frontier,Donne_nd,Donne_vc");
    ajoute_ligne(w, "Set Map");
    ajoute_ligne(w, ligne_coordsys(systeme));
    ajoute_ligne(w, "XY Units \"m\" Distance Units \"m\" Area Units \"hectare\"");
    ajoute_ligne(w, "Set Map");
    for (int n = 1; n <= 7; ++n) {
        ajoute_ligne(w, "Layer " + entier(n));
        ajoute_ligne(w, "Display Graphic");
        ajoute_ligne(w, "Label Line Arrow Position Right Font (\"Arial\",0,9,0) Pen (1,2,0)");
        // Layers 6 and 7 are the section tables, whose column is Voie; the first five have ID, as
        // entete_mif declares them.
        ajoute_ligne(w, n < 6 ? "With ID" : "With Voie");
        ajoute_ligne(w, "Parallel On Auto Off Overlap Off Duplicates On Offset 2");
        ajoute_ligne(w, "Visibility On");
    }
    ajoute_ligne(w, "Set Window FrontWindow() ScrollBars On Autoscroll On");
    ajoute_ligne(w, "Set Window Frontwindow() Max");
    ajoute_ligne(w, "Set Map Window Frontwindow() Zoom Entire");
    return w;
}

contexte_export_mapinfo contexte_base_ouverte()
{
    contexte_export_mapinfo c;
    c.dossier_annee = dossier_annee_courante();
    const fichier_ini configur(chemin_configur_courant());
    c.systeme = lit_systeme_coordonnees(configur);
    c.noms.assign(u_cotyva::noms_caracteristiques.begin(), u_cotyva::noms_caracteristiques.end());
    c.libelles.assign(u_cotyva::libelles_caracteristiques.begin(), u_cotyva::libelles_caracteristiques.end());
    // Brings the stored count within 0 and the table's size, so that a negative or oversized one
    // cannot carry the copy outside the table.
    const auto nombre = [](std::int32_t n, std::size_t max) { return std::size_t(std::clamp<qint64>(n, 0, qint64(max))); };
    c.communes.assign(u_cotyva::table_communes.begin(),
                      u_cotyva::table_communes.begin()
                          + qsizetype(nombre(u_cotyva::nombre_communes, u_cotyva::table_communes.size())));
    c.entreprises.assign(u_cotyva::table_entreprises.begin(),
                         u_cotyva::table_entreprises.begin()
                             + qsizetype(nombre(u_cotyva::nombre_entreprises, u_cotyva::table_entreprises.size())));
    c.sections = u_cotyva::liste_sections.noeuds;
    // Layer kinds count from 1 and the array from 0.
    c.frontieres = u_cotyva::listes_couches_ign[type_couche::frontieres - 1];
    c.limite_x = u_cotyva::limite_x;
    c.limite_y = u_cotyva::limite_y;
    c.divide = u_cotyva::divide;
    for (std::size_t t = 0; t < c.fontes.size(); ++t)
        c.fontes[t] = configur.lit(cles_ini::sections_habillage[t], cles_ini::cle_fonte);
    return c;
}

namespace {

// A file of the export written part by part into its temporary file as it is made: the
// section tables of a large base run to hundreds of megabytes, which held whole would be as
// much memory touched for the first time at every export. Its buffer keeps its memory from
// one part to the next.
class fichier_par_parties
{
public:
    explicit fichier_par_parties(const QString &chemin)
        : chemin_(chemin), provisoire_(std::make_unique<operations_fichier::fichier_provisoire>())
    {
    }

    const QString &chemin() const { return chemin_; }
    QByteArray &tampon() { return tampon_; }
    // The temporary file is created in the folder of its target, so putting it in place stays
    // within one volume.
    [[nodiscard]] bool ouvre() { return provisoire_->cree(QFileInfo(chemin_).absolutePath()); }
    // Writes the buffer out once it holds a part; false when the write failed.
    [[nodiscard]] bool ecrit_partie_pleine() { return tampon_.size() < taille_partie || ecrit_tampon(); }
    // The rest written and the whole on the disk, ready to replace the file.
    [[nodiscard]] bool termine() { return ecrit_tampon() && provisoire_->vide(); }
    // Lends the pointer without giving it up: this object must stay alive until the replacement is
    // over.
    operations_fichier::provisoire_nouveau nouveau() const { return {provisoire_.get(), chemin_}; }

private:
    static constexpr qsizetype taille_partie = 1 << 20;

    bool ecrit_tampon()
    {
        const bool ecrit = provisoire_->ecrit(tampon_);
        // resize(0) keeps the allocated memory, where clear() would release it. The buffer is
        // emptied even if the write failed, so a false result has to stop the export.
        tampon_.resize(0);
        return ecrit;
    }

    QString chemin_;
    // On the heap so that its address does not change when this object is moved into the list of
    // finished files.
    std::unique_ptr<operations_fichier::fichier_provisoire> provisoire_;
    QByteArray tampon_;
};

// The ten files replace an earlier export together, under the year's replacement marker: a
// run stopped among the renames is finished by the next opening, so a reader never finds
// the tables of two exports side by side. The marker is the one the sheet saves write: the
// base's lock keeps them apart.
std::optional<QString> remplace_export(const QString &dossier_annee, const std::vector<fichier_par_parties> &fichiers)
{
    std::vector<operations_fichier::provisoire_nouveau> nouveaux;
    for (const fichier_par_parties &f : fichiers)
        nouveaux.push_back(f.nouveau());
    // Held until the function returns, and so through the whole replacement.
    const verrou_ecriture_base verrou(dossier_annee);
    if (verrou.refus())
        return verrou.refus();
    const operations_fichier::resultat_remplacement r = operations_fichier::remplace_provisoires(dossier_annee, nouveaux);
    if (r.issue != operations_fichier::issue_remplacement::fait)
        return message_echec_ecriture(r.fichier);
    return std::nullopt;
}

} // namespace

std::optional<QString> export_mapinfo(const contexte_export_mapinfo &contexte, std::span<const int> items,
                                      const progression_export &progression)
{
    const QString dossier = chemins::resout(contexte.dossier_annee, nom_dossier_mapinfo);
    QDir().mkpath(dossier); // a folder that cannot be made fails at the first file, named
    const QString annee = QDir(contexte.dossier_annee).dirName();
    const auto annonce = [&](const QString &nom, qint64 fait, qint64 total) {
        if (progression)
            progression(annee + u'/' + nom_dossier_mapinfo + u'/' + nom, fait, total);
    };
    // Every temporary file complete before the first replacement: a failure leaves the
    // earlier export as it was.
    std::vector<fichier_par_parties> fichiers;
    // Four files for the section tables, the boundaries, four text layers and the workspace.
    fichiers.reserve(10);
    // For files small enough to be built whole: creates the temporary file, writes everything and
    // closes the matter in one call. The caller reports a failure under the name it passed.
    const auto prepare = [&](const QString &nom, QByteArray octets) {
        fichier_par_parties &f = fichiers.emplace_back(chemins::resout(dossier, nom));
        f.tampon() = std::move(octets);
        return f.ouvre() && f.termine();
    };

    const QStringList textes = textes_items_export(contexte.noms);
    const references_export references{contexte.libelles, contexte.communes, contexte.entreprises};
    const std::vector<int> choisis = items_ordonnes(items);
    // Built from the same choisis as the column header, and it refers to references, which
    // therefore has to stay in scope until the rows are written.
    const valeurs_mid valeurs(choisis, references);

    // Both section tables in one pass over the files, in file order, each written out part
    // by part.
    std::array<fichier_par_parties, 4> tables{
        fichier_par_parties(chemins::resout(dossier, nom_donnees_vc + QStringLiteral(".mif"))),
        fichier_par_parties(chemins::resout(dossier, nom_donnees_vc + QStringLiteral(".mid"))),
        fichier_par_parties(chemins::resout(dossier, nom_donnees_nd + QStringLiteral(".mif"))),
        fichier_par_parties(chemins::resout(dossier, nom_donnees_nd + QStringLiteral(".mid")))};
    for (fichier_par_parties &f : tables)
        if (!f.ouvre())
            return message_echec_ecriture(f.chemin());
    // These references stay usable because tables is a fixed array; they must not be used once its
    // elements have been moved away below.
    QByteArray &mif_vc = tables[0].tampon();
    QByteArray &mid_vc = tables[1].tampon();
    QByteArray &mif_nd = tables[2].tampon();
    QByteArray &mid_nd = tables[3].tampon();
    // The headers go into the buffers before the first section and leave with the first part
    // written.
    mif_vc = entete_mif(1, contexte.systeme, colonnes_donnees(textes, choisis));
    mif_nd = entete_mif(2, contexte.systeme);
    annonce(nom_donnees_vc + QStringLiteral(".mif"), 0, 0);
    qint64 total = 0;
    // The callback can only answer false to stop the reading, so the file that failed is
    // remembered here for the message.
    const fichier_par_parties *en_echec = nullptr;
    const std::optional<QString> erreur_lecture = parcourt_sections(
        contexte.dossier_annee, true,
        [&](qint64 premier, std::span<const enreg_section> sections, std::span<const enreg_commentaire> commentaires) {
            for (std::size_t i = 0; i < sections.size(); ++i) {
                const enreg_section &s = sections[i];
                // Position of the section in the whole file, not in this block: the surface is
                // looked up by it in the context's list.
                const qint64 numero = premier + qint64(i);
                // Each row written where it goes, without a string of its own.
                if (est_reseau_vc(s)) {
                    ajoute_segment(mif_vc, s.x_debut, s.y_debut, s.x_fin, s.y_fin);
                    ajoute_ligne(mif_vc, "    Pen (1,193,12632256)");
                    // A section past the end of the list in memory gets a surface of 0 and is
                    // still exported.
                    const double surface =
                        numero < qint64(contexte.sections.size()) ? contexte.sections[std::size_t(numero)].surface : 0.0;
                    valeurs.ajoute(mid_vc, s, commentaires[i], surface);
                    mid_vc += fin_ligne;
                } else {
                    ajoute_segment(mif_nd, s.x_debut, s.y_debut, s.x_fin, s.y_fin);
                    ajoute_ligne(mif_nd, "    Pen (2,193,16777215)");
                    ajoute_entre_guillemets(mid_nd, s.voie.octets(), echappement_mid);
                    mid_nd += fin_ligne;
                }
            }
            // Checked after each block, so a buffer holds at most a little under one part plus
            // what that block added.
            for (fichier_par_parties &f : tables)
                if (!f.ecrit_partie_pleine()) {
                    en_echec = &f;
                    return false;
                }
            annonce(nom_donnees_vc + QStringLiteral(".mif"), premier + qint64(sections.size()), total);
            return true;
        },
        [&total](qint64 nombre) -> std::optional<QString> {
            total = nombre;
            return std::nullopt;
        });
    // Tested before the reading error, so that a stop caused by a failed write is reported under
    // the file that could not be written.
    if (en_echec)
        return message_echec_ecriture(en_echec->chemin());
    if (erreur_lecture)
        return erreur_lecture;
    // Each table is finished before being moved, as the move takes its buffer and temporary file
    // with it.
    for (fichier_par_parties &f : tables) {
        if (!f.termine())
            return message_echec_ecriture(f.chemin());
        fichiers.push_back(std::move(f));
    }

    annonce(nom_frontieres, 0, qint64(contexte.frontieres.size()));
    QByteArray frontieres = entete_mif(3, contexte.systeme);
    for (const maillon_couche &m : contexte.frontieres) {
        // Layer points are offsets from the limits, with y running the other way: limits (1000,
        // 5000) and point (20, 30) give (1020, 4970). Widening to 64 bits first keeps the sums
        // from overflowing. Section coordinates are written as they stand.
        ajoute_segment(frontieres, qint64(contexte.limite_x) + m.x1, qint64(contexte.limite_y) - m.y1,
                       qint64(contexte.limite_x) + m.x2, qint64(contexte.limite_y) - m.y2);
        ajoute_ligne(frontieres, "    Pen (1,2,0)");
    }
    if (!prepare(nom_frontieres, frontieres))
        return message_echec_ecriture(chemins::resout(dossier, nom_frontieres));

    for (int type = 1; type <= nombre_types_habillage; ++type) {
        const QString &nom = noms_couches_texte[std::size_t(type - 1)];
        annonce(nom, 0, 0);
        // A layer without objects still gets a file holding just the header, because the workspace
        // imports all of them.
        QByteArray mif = entete_mif(4, contexte.systeme);
        const std::optional<std::vector<enreg_habillage>> objets = lit_objets_habillage(contexte.dossier_annee, type);
        if (!objets)
            return message_erreur_lecture(chemin_habillage(contexte.dossier_annee, type));
        if (!objets->empty()) {
            const fonte_mif fonte = lit_fonte_mif(contexte.fontes[std::size_t(type - 1)]);
            const QByteArray ligne_fonte = "Font (\"" + texte_windows::encode_remplace(fonte.fonte.family()) + "\"," +
                                           entier(fonte.style) + ",0," + entier(fonte.couleur) + ')';
            for (const enreg_habillage &o : *objets) {
                const QByteArrayView texte = o.texte.octets();
                const QSize taille = contexte.mesure(fonte.fonte, texte_windows::decode(texte));
                const qint64 x = o.X;
                const qint64 y = o.Y;
                ajoute_ligne(mif, "Text");
                ajoute_ligne(mif, texte_objet_mif(texte));
                // The text's box, from its measured size in pixels times divide. A text of 80 by
                // 16 pixels at (1000, 5000) with divide 10 gives 1000 5000 1800 4840: y decreases,
                // since it points up on the map.
                ajoute_ligne(mif, entier(x) + ' ' + entier(y) + ' ' + entier(x + qint64(taille.width()) * contexte.divide)
                                      + ' ' + entier(y - qint64(taille.height()) * contexte.divide));
                ajoute_ligne(mif, ligne_fonte);
                // Angles are stored in tenths of a degree: 450 is written as 45.
                ajoute_ligne(mif, "Angle " + texte_angle_mif(o.angle / 10.0));
                ajoute_ligne(mif, "");
            }
        }
        if (!prepare(nom, mif))
            return message_echec_ecriture(chemins::resout(dossier, nom));
    }
    annonce(nom_espace_travail, 0, 0);
    if (!prepare(nom_espace_travail, espace_de_travail(contexte.systeme)))
        return message_echec_ecriture(chemins::resout(dossier, nom_espace_travail));

    // Nothing of the earlier export has been replaced up to here; every return above leaves it in
    // place.
    return remplace_export(contexte.dossier_annee, fichiers);
}
