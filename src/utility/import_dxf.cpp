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
// value is a view into the block, valid until the next call. Lines end with LF or CRLF;
// blanks around a code or a value are not part of it.
class lecteur_paires
{
public:
    explicit lecteur_paires(QFile &fichier) : fichier_(fichier), tampon_(taille_bloc) {}

    enum class etat { paire, fin, code_illisible, erreur_lecture };

    // Next pair. `fin` at the end of the file (a code line without its value included).
    etat suivante(int &code, std::string_view &valeur)
    {
        std::string_view ligne_code;
        if (!ligne(ligne_code))
            return erreur_ ? etat::erreur_lecture : etat::fin;
        ++numero_paire_;
        if (!lit_code(ligne_code, code))
            return etat::code_illisible;
        if (!ligne(valeur))
            return erreur_ ? etat::erreur_lecture : etat::fin;
        return etat::paire;
    }

    // Position of the last pair read, from 1 (for messages).
    qint64 numero_paire() const { return numero_paire_; }

private:
    static constexpr std::size_t taille_bloc = std::size_t{1} << 22; // 4 MiB

    static std::string_view sans_blancs(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
            s.remove_suffix(1);
        return s;
    }

    static bool lit_code(std::string_view s, int &code)
    {
        s = sans_blancs(s);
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
            const char *debut = tampon_.data() + debut_;
            const void *lf = std::memchr(debut, '\n', fin_ - debut_);
            if (lf != nullptr) {
                const auto n = static_cast<std::size_t>(static_cast<const char *>(lf) - debut);
                resultat = sans_blancs(std::string_view(debut, n));
                debut_ += n + 1;
                return true;
            }
            if (fin_fichier_) {
                if (debut_ == fin_)
                    return false;
                // Last line without its end.
                resultat = sans_blancs(std::string_view(debut, fin_ - debut_));
                debut_ = fin_;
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
    qint64 numero_paire_ = 0;
};

// A value read through one of the number readers (strictly with ".", no locale), without
// allocating: the bytes are widened into a local buffer.
template <class T>
std::optional<T> lit_valeur(std::string_view valeur, std::optional<T> (*lecture)(QStringView))
{
    char16_t texte[64];
    if (valeur.size() > std::size(texte))
        return std::nullopt;
    for (std::size_t i = 0; i < valeur.size(); ++i)
        texte[i] = static_cast<unsigned char>(valeur[i]);
    return lecture(QStringView(texte, static_cast<qsizetype>(valeur.size())));
}

std::optional<double> lit_nombre(std::string_view valeur)
{
    return lit_valeur(valeur, &nombres::lit_reel);
}

// Beyond this, metres, a coordinate is not a national grid position but a CAD program's
// placeholder (±1e20 for an empty drawing) or garbage; it also keeps every frame-relative
// metre inside 32 bits.
constexpr double coordonnee_max = 1.0e8;

bool coordonnee_plausible(double v)
{
    return std::isfinite(v) && std::fabs(v) <= coordonnee_max;
}

QString nom_affiche(const QString &chemin)
{
    return chemin;
}

QString message_ouverture(const QString &chemin)
{
    return QStringLiteral("Ouverture impossible du fichier %1").arg(nom_affiche(chemin));
}

QString message_lecture(const QString &chemin)
{
    return QStringLiteral("Erreur de lecture du fichier %1").arg(nom_affiche(chemin));
}

QString message_illisible(const QString &chemin, qint64 paire)
{
    return QStringLiteral("Le fichier %1 est endommagé : valeur illisible au groupe %2. "
                          "Rien n'a été importé.")
        .arg(nom_affiche(chemin))
        .arg(paire);
}

QString message_etendue(const QString &chemin)
{
    return QStringLiteral("L'étendue du dessin du fichier %1 ($EXTMIN, $EXTMAX) n'est pas "
                          "valable : le dessin est vide ou ses coordonnées sont aberrantes. "
                          "Rien n'a été importé.")
        .arg(nom_affiche(chemin));
}

QString message_coordonnee(const QString &chemin, qint64 paire)
{
    return QStringLiteral("Le fichier %1 contient une coordonnée aberrante au groupe %2. "
                          "Rien n'a été importé.")
        .arg(nom_affiche(chemin))
        .arg(paire);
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
    std::optional<QString> verifie_entete() const;

    bool dedans(point_monde s) const
    {
        return xmin_ <= s.x && s.x <= xmax_ && ymin_ <= s.y && s.y <= ymax_;
    }

    const QString &chemin_;
    const parametres_import_dxf &p_;
    resultat_import_dxf &r_;
    qint64 paire_ = 0;

    // Header values as read (no margin); `vu_*`: the variable was met.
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
        paire_ = lecteur.numero_paire();
        if (e == lecteur_paires::etat::fin)
            break;
        if (e == lecteur_paires::etat::erreur_lecture)
            return message_lecture(chemin_);
        if (e == lecteur_paires::etat::code_illisible)
            return message_illisible(chemin_, paire_);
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
        const auto v = lit_nombre(valeur);
        if (!v)
            return message_illisible(chemin_, paire_);
        if (!coordonnee_plausible(*v))
            return variable_ == variable_entete::limmin ? message_coordonnee(chemin_, paire_)
                                                        : message_etendue(chemin_);
        point_monde &cible = variable_ == variable_entete::extmin   ? ext_min_
                             : variable_ == variable_entete::extmax ? ext_max_
                                                                    : lim_;
        (code == 10 ? cible.x : cible.y) = *v;
        if (variable_ == variable_entete::extmin)
            vu_extmin_ = true;
        else if (variable_ == variable_entete::extmax)
            vu_extmax_ = true;
        return std::nullopt;
    }

    if (entite_ == entite::polyligne) {
        if (code == 70) {
            const auto v = lit_valeur(valeur, &nombres::lit_entier);
            if (!v)
                return message_illisible(chemin_, paire_);
            fermee_ = (*v & 1) != 0;
        }
        return std::nullopt;
    }

    if ((entite_ == entite::sommet || entite_ == entite::ligne)
        && (code == 10 || code == 20 || (entite_ == entite::ligne && (code == 11 || code == 21)))) {
        const auto v = lit_nombre(valeur);
        if (!v)
            return message_illisible(chemin_, paire_);
        if (!coordonnee_plausible(*v))
            return message_coordonnee(chemin_, paire_);
        switch (code) {
        case 10: p10_.x = *v; a10_x_ = true; break;
        case 20: p10_.y = *v; a10_y_ = true; break;
        case 11: p11_.x = *v; a11_x_ = true; break;
        default: p11_.y = *v; a11_y_ = true; break;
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

std::optional<QString> lecture_couche::verifie_entete() const
{
    if ((vu_extmin_ && vu_extmax_) && (ext_max_.x < ext_min_.x || ext_max_.y < ext_min_.y))
        return message_etendue(chemin_);
    return std::nullopt;
}

// The frame and the scale, once per reading, at the first entity: the header is complete.
std::optional<QString> lecture_couche::prepare_cadre()
{
    cadre_pret_ = true;
    if (auto echec = verifie_entete())
        return echec;
    const double m = p_.marge;
    xmin_ = ext_min_.x - m;
    ymin_ = ext_min_.y - m;
    xmax_ = ext_max_.x + m;
    ymax_ = ext_max_.y + m;
    if (lim_.x > xmin_)
        xmin_ = lim_.x;
    if (lim_.y > ymin_)
        ymin_ = lim_.y;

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

std::optional<examen_dxf> examine_dxf(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    lecteur_paires lecteur(fichier);
    examen_dxf examen;
    bool dans_extmin = false;
    bool entete_finie = false;
    int code = 0;
    std::string_view valeur;
    for (;;) {
        const auto e = lecteur.suivante(code, valeur);
        if (e == lecteur_paires::etat::fin)
            break;
        if (e == lecteur_paires::etat::erreur_lecture)
            return std::nullopt;
        if (e == lecteur_paires::etat::code_illisible)
            continue;
        if (code == 9) {
            dans_extmin = valeur == "$EXTMIN";
        } else if (code == 0) {
            dans_extmin = false;
            if (valeur == "POLYLINE" || valeur == "LINE")
                examen.entites_presentes = true;
            else if (valeur == "ENDSEC")
                entete_finie = true; // the header, when there is one, is the first section
        } else if (dans_extmin && code == 20) {
            const auto y = lit_nombre(valeur);
            examen.lambert93_probable = y && std::isfinite(*y) && *y > seuil_lambert93;
        }
        // Nothing after the header and one entity can change the answer.
        if (entete_finie && examen.entites_presentes)
            break;
    }
    return examen;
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
