#include "utility/import_dxf.h"

#include "core/conversion_coordonnees.h"
#include "platform/nombres.h"
#include "platform/tavrex.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// ---- low-level reader: (group code, value) pairs ------------------------------------------

// Streams a text DXF as (group code, value) pairs. The file is read in large blocks; a
// value is a view into the block, valid until the next call. Lines end with CR LF, LF or
// CR alone (old Mac tools); blanks around a code or a value are not part of it. Drawings
// from other tools carry things after their last pair: reading stops at (0, EOF), at a DOS
// end-of-file byte, and at blank lines that run to the end of the file.
class lecteur_paires
{
public:
    explicit lecteur_paires(QFile &fichier) : fichier_(fichier), tampon_(taille_bloc) {}

    enum class etat { paire, fin, code_illisible, erreur_lecture, binaire };

    // Next pair. `fin` at the end of the file (a code line without its value included).
    etat suivante(int &code, std::string_view &valeur)
    {
        if (termine_)
            return etat::fin;
        if (!debut_examine_) {
            debut_examine_ = true;
            if (examine_debut())
                return etat::binaire;
        }
        std::string_view ligne_code;
        if (!ligne(ligne_code))
            return fin();
        ligne_code_ = numero_ligne_;
        if (ligne_code.empty()) {
            // An editor's last newline: blank lines up to the end are not a pair.
            std::string_view suite;
            while (ligne(suite)) {
                if (!suite.empty())
                    return etat::code_illisible;
            }
            return fin();
        }
        if (!lit_code(ligne_code, code))
            return etat::code_illisible;
        if (!ligne(valeur))
            return fin();
        if (code == 0 && valeur == "EOF") {
            termine_ = true;
            return etat::fin;
        }
        return etat::paire;
    }

    // File line of the last group code read, and of the last line read (a pair's value),
    // from 1, for messages.
    qint64 ligne_code() const { return ligne_code_; }
    qint64 numero_ligne() const { return numero_ligne_; }

private:
    static constexpr std::size_t taille_bloc = std::size_t{1} << 22; // 4 MiB
    static constexpr char fin_dos = '\x1A';

    etat fin() const { return erreur_ ? etat::erreur_lecture : etat::fin; }

    // Skips a UTF-8 byte-order mark; true for a binary DXF, which this reader cannot read.
    bool examine_debut()
    {
        remplit();
        const std::string_view debut(tampon_.data(), fin_);
        if (debut.starts_with("AutoCAD Binary DXF"))
            return true;
        if (debut.starts_with("\xEF\xBB\xBF"))
            debut_ = 3;
        return false;
    }

    static std::string_view sans_blancs(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    }

    static bool lit_code(std::string_view s, int &code)
    {
        bool negatif = false;
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
            negatif = s.front() == '-';
            s.remove_prefix(1);
        }
        if (s.empty() || s.size() > 6)
            return false;
        int v = 0;
        for (const char c : s) {
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        code = negatif ? -v : v;
        return true;
    }

    // Next line without its end, blanks trimmed. false at the end of the file.
    bool ligne(std::string_view &resultat)
    {
        for (;;) {
            if (cr_ouvert_) {
                // A CR just ended a line: an LF right after it belongs to the same end.
                if (debut_ == fin_ && !fin_fichier_) {
                    remplit();
                    continue;
                }
                if (debut_ < fin_ && tampon_[debut_] == '\n')
                    ++debut_;
                cr_ouvert_ = false;
            }
            const char *debut = tampon_.data() + debut_;
            const char *fin = tampon_.data() + fin_;
            const char *bout = std::find_if(debut, fin, [](char c) {
                return c == '\n' || c == '\r' || c == fin_dos;
            });
            if (bout != fin && *bout == fin_dos) {
                // Nothing after a DOS end-of-file byte belongs to the file.
                fin_ = static_cast<std::size_t>(bout - tampon_.data());
                fin_fichier_ = true;
                continue;
            }
            if (bout != fin) {
                cr_ouvert_ = *bout == '\r';
                resultat = sans_blancs(std::string_view(debut, static_cast<std::size_t>(bout - debut)));
                debut_ += static_cast<std::size_t>(bout - debut) + 1;
                ++numero_ligne_;
                return true;
            }
            if (fin_fichier_) {
                if (debut_ == fin_)
                    return false;
                // Last line without its end.
                resultat = sans_blancs(std::string_view(debut, fin_ - debut_));
                debut_ = fin_;
                ++numero_ligne_;
                return true;
            }
            remplit();
        }
    }

    void remplit()
    {
        // Keep the unfinished line at the front; grow only for a line longer than a block.
        const std::size_t reste = fin_ - debut_;
        if (reste > 0 && debut_ > 0)
            std::memmove(tampon_.data(), tampon_.data() + debut_, reste);
        debut_ = 0;
        fin_ = reste;
        if (tampon_.size() - fin_ < taille_bloc / 2)
            tampon_.resize(tampon_.size() * 2);
        const qint64 lus = fichier_.read(tampon_.data() + fin_,
                                         static_cast<qint64>(tampon_.size() - fin_));
        if (lus < 0) {
            erreur_ = true;
            fin_fichier_ = true;
        } else if (lus == 0) {
            fin_fichier_ = true;
        } else {
            fin_ += static_cast<std::size_t>(lus);
        }
    }

    QFile &fichier_;
    std::vector<char> tampon_;
    std::size_t debut_ = 0;
    std::size_t fin_ = 0;
    bool fin_fichier_ = false;
    bool erreur_ = false;
    bool debut_examine_ = false;
    bool cr_ouvert_ = false;
    bool termine_ = false;
    qint64 numero_ligne_ = 0;
    qint64 ligne_code_ = 0;
};

// The leading number of a number line: blanks, an optional sign, digits with an optional
// fraction and exponent; whatever follows is not part of it, so "601000,5" reads 601000.
// Read strictly with "." (never through the locale). std::nullopt when the line does not
// start with a number, or for a number too large for a double.
std::optional<double> lit_nombre(std::string_view ligne)
{
    const auto chiffre = [&](std::size_t i) {
        return i < ligne.size() && ligne[i] >= '0' && ligne[i] <= '9';
    };
    const auto signe = [&](std::size_t i) {
        return i < ligne.size() && (ligne[i] == '+' || ligne[i] == '-');
    };
    std::size_t i = 0;
    while (i < ligne.size() && (ligne[i] == ' ' || ligne[i] == '\t'))
        ++i;
    const std::size_t debut = i;
    if (signe(i))
        ++i;
    std::size_t chiffres = 0;
    for (; chiffre(i); ++i)
        ++chiffres;
    if (i < ligne.size() && ligne[i] == '.') {
        for (++i; chiffre(i); ++i)
            ++chiffres;
    }
    if (chiffres == 0)
        return std::nullopt;
    if (i < ligne.size() && (ligne[i] == 'e' || ligne[i] == 'E')) {
        std::size_t j = i + 1;
        if (signe(j))
            ++j;
        if (chiffre(j)) {
            for (i = j; chiffre(i); ++i) {
            }
        }
    }
    const std::string_view nombre = ligne.substr(debut, i - debut);
    char16_t texte[64];
    if (nombre.size() > std::size(texte))
        return std::nullopt;
    for (std::size_t k = 0; k < nombre.size(); ++k)
        texte[k] = static_cast<unsigned char>(nombre[k]);
    return nombres::lit_reel(QStringView(texte, static_cast<qsizetype>(nombre.size())));
}

// Beyond this, metres, a coordinate is not a national grid position but a CAD program's
// placeholder (±1e20 for an empty drawing) or garbage; it also keeps every frame-relative
// metre inside 32 bits.
constexpr double coordonnee_max = 1.0e8;

bool coordonnee_plausible(double v)
{
    return std::isfinite(v) && std::fabs(v) <= coordonnee_max;
}

QString message_ouverture(const QString &chemin)
{
    return QStringLiteral("Ouverture impossible du fichier %1").arg(chemin);
}

QString message_lecture(const QString &chemin)
{
    return QStringLiteral("Erreur de lecture du fichier %1").arg(chemin);
}

QString message_binaire(const QString &chemin)
{
    return QStringLiteral("%1 : %2").arg(QString::fromUtf8(texte_dxf_binaire), chemin);
}

QString message_code_illisible(const QString &chemin, qint64 ligne)
{
    return QStringLiteral("Le fichier %1 est endommagé : code de groupe illisible à la ligne %2. "
                          "Rien n'a été importé.")
        .arg(chemin)
        .arg(ligne);
}

// A reading that could not go on: unreadable, binary or damaged file. std::nullopt for a
// pair or the end.
std::optional<QString> message_etat(lecteur_paires::etat e, const QString &chemin,
                                    const lecteur_paires &lecteur)
{
    switch (e) {
    case lecteur_paires::etat::erreur_lecture: return message_lecture(chemin);
    case lecteur_paires::etat::binaire: return message_binaire(chemin);
    case lecteur_paires::etat::code_illisible:
        return message_code_illisible(chemin, lecteur.ligne_code());
    default: return std::nullopt;
    }
}

QString message_etendue(const QString &chemin, const char *raison)
{
    return QStringLiteral("L'étendue du dessin du fichier %1 ($EXTMIN, $EXTMAX) n'est pas "
                          "valable : %2. Rien n'a été importé.")
        .arg(chemin, QString::fromUtf8(raison));
}

QString message_conversion(double x, double y)
{
    return QStringLiteral("Le point (%1, %2) ne peut pas être converti de Lambert 93 en "
                          "Lambert II étendu. Rien n'a été importé.")
        .arg(nombres::texte_fixe(x, 2), nombres::texte_fixe(y, 2));
}

// ---- turning pairs into segments ----------------------------------------------------------

enum class variable_entete { aucune, extmin, extmax, limmin };
enum class entite { aucune, polyligne, sommet, ligne };

struct point_monde
{
    double x = 0.0;
    double y = 0.0;
};

class lecture_couche
{
public:
    lecture_couche(const QString &chemin, const parametres_import_dxf &p, resultat_import_dxf &r)
        : chemin_(chemin), p_(p), r_(r)
    {
    }

    std::optional<QString> execute();

private:
    std::optional<QString> traite_paire(int code, std::string_view valeur);
    std::optional<QString> fin_entite();
    std::optional<QString> prepare_cadre();
    std::optional<QString> sommet(point_monde s);
    std::optional<QString> fin_polyligne();
    std::optional<QString> ajoute(point_monde a, point_monde b);
    std::optional<QString> verifie_cadre() const;
    // A number line the reading uses; one that does not start with a number counts as 0.
    double nombre(std::string_view valeur, qint64 ligne);

    bool dedans(point_monde s) const
    {
        return xmin_ <= s.x && s.x <= xmax_ && ymin_ <= s.y && s.y <= ymax_;
    }

    const QString &chemin_;
    const parametres_import_dxf &p_;
    resultat_import_dxf &r_;
    qint64 ligne_valeur_ = 0;

    // Header values as read (no margin); `vu_*`: the variable was met. A $LIMMIN value
    // that is no plausible coordinate is left at 0, as if absent.
    point_monde ext_min_, ext_max_, lim_;
    bool vu_extmin_ = false;
    bool vu_extmax_ = false;
    variable_entete variable_ = variable_entete::aucune;

    // The frame in the drawing's own coordinates (Lambert 93 when converting).
    bool cadre_pret_ = false;
    double xmin_ = 0.0, xmax_ = 0.0, ymin_ = 0.0, ymax_ = 0.0;
    // Converted frame, whole metres, margin included.
    std::int64_t cx_min_ = 0, cy_min_ = 0, cx_max_ = 0, cy_max_ = 0;

    // Entity being read.
    entite entite_ = entite::aucune;
    bool dans_polyligne_ = false;
    point_monde p10_, p11_;
    bool a10_x_ = false, a10_y_ = false, a11_x_ = false, a11_y_ = false;

    // Polyline under way.
    bool fermee_ = false;
    bool arretee_ = false;
    bool a_precedent_ = false;
    point_monde precedent_, premier_, dernier_;
    int stockes_ = 0;

    QString lt93_ = QStringLiteral("LT93");
    QString lt2e_ = QStringLiteral("LT2E");
};

std::optional<QString> lecture_couche::execute()
{
    r_ = resultat_import_dxf{};
    r_.type_couche = p_.type_couche;
    r_.conversion_lambert93 = p_.conversion_lambert93;

    QFile fichier(chemin_);
    if (!fichier.open(QIODevice::ReadOnly))
        return message_ouverture(chemin_);

    if (p_.conversion_lambert93) {
        if (auto echec = initialise_conversion(p_.repertoire_depart))
            return echec;
    }

    lecteur_paires lecteur(fichier);
    int code = 0;
    std::string_view valeur;
    for (;;) {
        const auto e = lecteur.suivante(code, valeur);
        if (auto echec = message_etat(e, chemin_, lecteur))
            return echec;
        if (e == lecteur_paires::etat::fin)
            break;
        ligne_valeur_ = lecteur.numero_ligne();
        if (auto echec = traite_paire(code, valeur))
            return echec;
    }
    // A POLYLINE without SEQEND or a last entity cut by the end of the file ends here.
    if (auto echec = fin_entite())
        return echec;
    if (dans_polyligne_) {
        if (auto echec = fin_polyligne())
            return echec;
    }
    if (!cadre_pret_) {
        if (auto echec = prepare_cadre())
            return echec;
    }

    if (p_.conversion_lambert93)
        r_.etendue = {static_cast<double>(cx_min_), static_cast<double>(cx_max_),
                      static_cast<double>(cy_min_), static_cast<double>(cy_max_)};
    else
        r_.etendue = {xmin_, xmax_, ymin_, ymax_};
    return std::nullopt;
}

std::optional<QString> lecture_couche::traite_paire(int code, std::string_view valeur)
{
    if (code == 0) {
        if (auto echec = fin_entite())
            return echec;
        variable_ = variable_entete::aucune;
        if (dans_polyligne_ && valeur != "VERTEX") {
            if (auto echec = fin_polyligne())
                return echec;
            if (valeur == "SEQEND")
                return std::nullopt;
        }
        if (valeur == "POLYLINE" || valeur == "LINE" || (valeur == "VERTEX" && dans_polyligne_)) {
            if (!cadre_pret_) {
                if (auto echec = prepare_cadre())
                    return echec;
            }
            a10_x_ = a10_y_ = a11_x_ = a11_y_ = false;
            if (valeur == "POLYLINE") {
                entite_ = entite::polyligne;
                dans_polyligne_ = true;
                fermee_ = arretee_ = a_precedent_ = false;
                stockes_ = 0;
            } else if (valeur == "LINE") {
                entite_ = entite::ligne;
            } else {
                entite_ = entite::sommet;
            }
        }
        return std::nullopt;
    }

    if (code == 9) {
        variable_ = valeur == "$EXTMIN"   ? variable_entete::extmin
                    : valeur == "$EXTMAX" ? variable_entete::extmax
                    : valeur == "$LIMMIN" ? variable_entete::limmin
                                          : variable_entete::aucune;
        return std::nullopt;
    }

    if (variable_ != variable_entete::aucune && (code == 10 || code == 20)) {
        const double v = nombre(valeur, ligne_valeur_);
        if (!coordonnee_plausible(v)) {
            // CAD programs write far placeholders for limits nobody set: only a limit inside
            // the extent counts, so one out of range is ignored.
            if (variable_ == variable_entete::limmin)
                return std::nullopt;
            return message_etendue(chemin_, "ses coordonnées sont aberrantes ou le dessin est vide");
        }
        point_monde &cible = variable_ == variable_entete::extmin   ? ext_min_
                             : variable_ == variable_entete::extmax ? ext_max_
                                                                    : lim_;
        (code == 10 ? cible.x : cible.y) = v;
        if (variable_ == variable_entete::extmin)
            vu_extmin_ = true;
        else if (variable_ == variable_entete::extmax)
            vu_extmax_ = true;
        return std::nullopt;
    }

    if (entite_ == entite::polyligne) {
        if (code == 70) {
            const double v = nombre(valeur, ligne_valeur_);
            fermee_ = std::fmod(std::trunc(v), 2.0) != 0.0;
        }
        return std::nullopt;
    }

    if ((entite_ == entite::sommet || entite_ == entite::ligne)
        && (code == 10 || code == 20 || (entite_ == entite::ligne && (code == 11 || code == 21)))) {
        // A coordinate that is absurd or does not read (0) lies outside any national grid
        // frame: the frame test drops what it belongs to.
        const double v = nombre(valeur, ligne_valeur_);
        switch (code) {
        case 10: p10_.x = v; a10_x_ = true; break;
        case 20: p10_.y = v; a10_y_ = true; break;
        case 11: p11_.x = v; a11_x_ = true; break;
        default: p11_.y = v; a11_y_ = true; break;
        }
    }
    return std::nullopt;
}

std::optional<QString> lecture_couche::fin_entite()
{
    const entite e = entite_;
    entite_ = entite::aucune;
    if (e == entite::sommet) {
        // A vertex without both coordinates lies at 0 on the missing axis: outside any
        // national grid frame, so it ends the polyline like any vertex outside.
        return sommet({a10_x_ ? p10_.x : 0.0, a10_y_ ? p10_.y : 0.0});
    }
    if (e == entite::ligne) {
        const point_monde a{a10_x_ ? p10_.x : 0.0, a10_y_ ? p10_.y : 0.0};
        const point_monde b{a11_x_ ? p11_.x : 0.0, a11_y_ ? p11_.y : 0.0};
        if (dedans(a) && dedans(b))
            return ajoute(a, b);
    }
    return std::nullopt;
}

double lecture_couche::nombre(std::string_view valeur, qint64 ligne)
{
    if (const auto v = lit_nombre(valeur))
        return *v;
    if (r_.valeurs_illisibles++ == 0)
        r_.ligne_premiere_valeur_illisible = ligne;
    return 0.0;
}

// A frame without width or height (one corner of the extent missing, or reversed) would
// give a scale and a map frame that mean nothing: refused before anything is shown or saved.
std::optional<QString> lecture_couche::verifie_cadre() const
{
    if (xmax_ > xmin_ && ymax_ > ymin_ && !(vu_extmin_ && vu_extmax_
                                            && (ext_max_.x < ext_min_.x || ext_max_.y < ext_min_.y)))
        return std::nullopt;
    if (vu_extmin_ && !vu_extmax_)
        return message_etendue(chemin_, "$EXTMIN n'a pas de $EXTMAX");
    if (vu_extmax_ && !vu_extmin_)
        return message_etendue(chemin_, "$EXTMAX n'a pas de $EXTMIN");
    return message_etendue(chemin_, "elle est vide ou inversée");
}

// The frame and the scale, once per reading, at the first entity: the header is complete.
std::optional<QString> lecture_couche::prepare_cadre()
{
    cadre_pret_ = true;
    const double m = p_.marge;
    xmin_ = ext_min_.x - m;
    ymin_ = ext_min_.y - m;
    xmax_ = ext_max_.x + m;
    ymax_ = ext_max_.y + m;
    if (lim_.x > xmin_ && lim_.x < xmax_)
        xmin_ = lim_.x;
    if (lim_.y > ymin_ && lim_.y < ymax_)
        ymin_ = lim_.y;
    if (auto echec = verifie_cadre())
        return echec;

    const auto nx = nombres::arrondi(std::trunc((xmax_ - xmin_) / largeur_apercu) + 1);
    const auto ny = nombres::arrondi(std::trunc((ymax_ - ymin_) / hauteur_apercu) + 1);
    qint64 d = nx > ny ? nx : ny;
    if (d == 0)
        d = 1;
    r_.divide = static_cast<std::int32_t>(d);
    r_.maxix = static_cast<std::int32_t>(nombres::arrondi(std::trunc((xmax_ - xmin_) / d)));
    r_.maxiy = static_cast<std::int32_t>(nombres::arrondi(std::trunc((ymax_ - ymin_) / d)));

    if (p_.conversion_lambert93) {
        // The grids are not parallel: the converted extent holds all four corners.
        const point_monde coins[4] = {{ext_min_.x, ext_min_.y}, {ext_min_.x, ext_max_.y},
                                      {ext_max_.x, ext_min_.y}, {ext_max_.x, ext_max_.y}};
        double bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
        for (int i = 0; i < 4; ++i) {
            tavrex::point q;
            if (!tavrex::Conversion({coins[i].x, coins[i].y}, lt93_, tavrex::unite_metres,
                                    tavrex::ordre_est_nord, q, lt2e_, tavrex::unite_metres,
                                    tavrex::ordre_est_nord, 0))
                return message_conversion(coins[i].x, coins[i].y);
            if (i == 0 || q.x < bx0) bx0 = q.x;
            if (i == 0 || q.x > bx1) bx1 = q.x;
            if (i == 0 || q.y < by0) by0 = q.y;
            if (i == 0 || q.y > by1) by1 = q.y;
        }
        cx_min_ = nombres::arrondi(bx0) - p_.marge;
        cx_max_ = nombres::arrondi(bx1) + p_.marge;
        cy_min_ = nombres::arrondi(by0) - p_.marge;
        cy_max_ = nombres::arrondi(by1) + p_.marge;
    }
    return std::nullopt;
}

// A polyline keeps its segments up to its first vertex outside the frame; the rest of it
// is dropped even when it comes back inside.
std::optional<QString> lecture_couche::sommet(point_monde s)
{
    if (arretee_)
        return std::nullopt;
    if (!dedans(s)) {
        arretee_ = true;
        return std::nullopt;
    }
    if (!a_precedent_) {
        a_precedent_ = true;
        precedent_ = premier_ = s;
        return std::nullopt;
    }
    const int avant = static_cast<int>(r_.segments.size());
    if (auto echec = ajoute(precedent_, s))
        return echec;
    if (static_cast<int>(r_.segments.size()) > avant) {
        ++stockes_;
        dernier_ = s;
    }
    precedent_ = s;
    return std::nullopt;
}

// Only a commune border closes: the other layers are lines, their closing segment would be
// a road or a river that is not there.
std::optional<QString> lecture_couche::fin_polyligne()
{
    dans_polyligne_ = false;
    if (fermee_ && p_.type_couche == couche_frontieres && stockes_ > 0 && dedans(dernier_)
        && dedans(premier_))
        return ajoute(dernier_, premier_);
    return std::nullopt;
}

std::optional<QString> lecture_couche::ajoute(point_monde a, point_monde b)
{
    noeud_segment n;
    if (p_.conversion_lambert93) {
        tavrex::point qa, qb;
        if (!tavrex::Conversion({a.x, a.y}, lt93_, tavrex::unite_metres, tavrex::ordre_est_nord,
                                qa, lt2e_, tavrex::unite_metres, tavrex::ordre_est_nord, 0))
            return message_conversion(a.x, a.y);
        if (!tavrex::Conversion({b.x, b.y}, lt93_, tavrex::unite_metres, tavrex::ordre_est_nord,
                                qb, lt2e_, tavrex::unite_metres, tavrex::ordre_est_nord, 0))
            return message_conversion(b.x, b.y);
        n.x1 = static_cast<std::int32_t>(nombres::arrondi(qa.x) - cx_min_);
        n.y1 = static_cast<std::int32_t>(cy_max_ - nombres::arrondi(qa.y));
        n.x2 = static_cast<std::int32_t>(nombres::arrondi(qb.x) - cx_min_);
        n.y2 = static_cast<std::int32_t>(cy_max_ - nombres::arrondi(qb.y));
    } else {
        const double x0 = std::trunc(xmin_);
        const double y0 = std::trunc(ymax_);
        n.x1 = static_cast<std::int32_t>(nombres::arrondi(std::trunc(a.x) - x0));
        n.y1 = static_cast<std::int32_t>(nombres::arrondi(y0 - std::trunc(a.y)));
        n.x2 = static_cast<std::int32_t>(nombres::arrondi(std::trunc(b.x) - x0));
        n.y2 = static_cast<std::int32_t>(nombres::arrondi(y0 - std::trunc(b.y)));
    }
    if (n.x1 == n.x2 && n.y1 == n.y2)
        return std::nullopt;
    r_.segments.push_back(n);
    return std::nullopt;
}

} // namespace

std::optional<QString> examine_dxf(const QString &chemin, examen_dxf &examen)
{
    examen = examen_dxf{};
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return message_ouverture(chemin);
    lecteur_paires lecteur(fichier);
    // Entity kinds named in the message when there is nothing the import reads.
    constexpr int entites_citees = 6;
    bool dans_extmin = false;
    bool entete_finie = false;
    bool nom_section_attendu = false;
    bool dans_entites = false;
    int code = 0;
    std::string_view valeur;
    for (;;) {
        const auto e = lecteur.suivante(code, valeur);
        if (e == lecteur_paires::etat::fin)
            break;
        if (e == lecteur_paires::etat::code_illisible)
            continue; // the reading proper names the damaged line
        if (auto echec = message_etat(e, chemin, lecteur))
            return echec;
        if (code == 9) {
            dans_extmin = valeur == "$EXTMIN";
        } else if (code == 0) {
            dans_extmin = false;
            nom_section_attendu = valeur == "SECTION";
            if (valeur == "POLYLINE" || valeur == "LINE") {
                examen.entites_presentes = true;
            } else if (valeur == "ENDSEC") {
                entete_finie = true; // the header, when there is one, is the first section
                dans_entites = false;
            } else if (dans_entites && examen.entites_non_lues.size() < entites_citees) {
                const QString nom = QString::fromLatin1(valeur.data(), static_cast<qsizetype>(valeur.size()));
                if (!examen.entites_non_lues.contains(nom))
                    examen.entites_non_lues.append(nom);
            }
        } else if (code == 2 && nom_section_attendu) {
            nom_section_attendu = false;
            dans_entites = valeur == "ENTITIES";
        } else if (dans_extmin && code == 20) {
            const auto y = lit_nombre(valeur);
            examen.lambert93_probable = y && *y > seuil_lambert93;
        }
        // Nothing after the header and one entity can change the answer.
        if (entete_finie && examen.entites_presentes)
            break;
    }
    if (examen.entites_presentes)
        examen.entites_non_lues.clear();
    return std::nullopt;
}

QString message_aucune_entite_lue(const QString &chemin, const examen_dxf &examen)
{
    QString texte = QStringLiteral("Le fichier %1 ne contient aucune entité POLYLINE ou LINE : "
                                   "rien à importer.")
                        .arg(chemin);
    if (!examen.entites_non_lues.isEmpty())
        texte += QStringLiteral("\nIl ne contient que des entités que l'import ne lit pas (%1).")
                     .arg(examen.entites_non_lues.join(QStringLiteral(", ")));
    return texte;
}

std::optional<QString> avis_valeurs_illisibles(const QString &chemin,
                                               const resultat_import_dxf &resultat)
{
    if (resultat.valeurs_illisibles == 0)
        return std::nullopt;
    if (resultat.valeurs_illisibles == 1)
        return QStringLiteral("Le fichier %1 contient une valeur qui ne se lit pas comme un "
                              "nombre, à la ligne %2 : elle a compté pour 0.")
            .arg(chemin)
            .arg(resultat.ligne_premiere_valeur_illisible);
    return QStringLiteral("Le fichier %1 contient %2 valeurs qui ne se lisent pas comme des "
                          "nombres, la première à la ligne %3 : elles ont compté pour 0.")
        .arg(chemin)
        .arg(resultat.valeurs_illisibles)
        .arg(resultat.ligne_premiere_valeur_illisible);
}

std::optional<QString> importe_dxf(const QString &chemin, const parametres_import_dxf &parametres,
                                   resultat_import_dxf &resultat)
{
    lecture_couche lecture(chemin, parametres, resultat);
    auto echec = lecture.execute();
    if (echec) {
        resultat.segments.clear();
        resultat.segments.shrink_to_fit();
    }
    return echec;
}

void deplace_dans_cadre_base(std::vector<noeud_segment> &segments, double xr, double yr,
                             std::int32_t limite_x, std::int32_t limite_y)
{
    const auto dx = nombres::arrondi(xr) - limite_x;
    const auto dy = limite_y - nombres::arrondi(yr);
    for (auto &n : segments) {
        n.x1 = static_cast<std::int32_t>(n.x1 + dx);
        n.x2 = static_cast<std::int32_t>(n.x2 + dx);
        n.y1 = static_cast<std::int32_t>(n.y1 + dy);
        n.y2 = static_cast<std::int32_t>(n.y2 + dy);
    }
}
