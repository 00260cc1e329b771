#include "dessin_feuille.h"

#include "base/disposition_tablette.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/nombres.h"
#include "platform/police_ajustee.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <optional>

namespace dessin_feuille {

namespace {

// One band of the diagram: the characteristic whose colours and labels it uses, the code
// positions it shows (a second one fills the lower half: right side of the road), how far
// above its reference line its strip is centred, and its title (empty: the characteristic's
// name).
struct bande
{
    int k;
    int position;
    int position_droite; // 0: one code over the whole strip
    int decalage_centre;
    const char *titre;
};

// Band 1 shows the width class, not a stored code: its position is 0.
constexpr std::array<bande, 6> bandes{{
    {3, 0, 0, 25, nullptr},
    {1, 2, 0, 25, nullptr},
    {2, 3, 0, 25, nullptr},
    {5, 6, 0, 25, nullptr},
    {8, 9, 10, 10, "ETAT ACCOTEMENT"},
    {14, 15, 16, 10, "ETAT ASSAINISSEMENT"},
}};

// Widths above 8 m draw as 8 m: 4 pixels of half-height a metre.
int demi_hauteur(float largeur)
{
    if (!(largeur > 0.0f))
        return 0;
    return int(std::min(double(largeur), 8.0) * 4.0);
}

// Character at 1-based position `p` of the row's codes; a blank past the stored length.
char code_a(const enreg_section &s, int p)
{
    return p <= s.code_etats.longueur ? s.code_etats.caracteres[p - 1] : ' ';
}

QByteArray deux_codes(const enreg_section &s, int p)
{
    const char codes[2] = {code_a(s, p), code_a(s, p + 1)};
    return QByteArray(codes, 2);
}

QString deux_caracteres(const enreg_section &s, int p)
{
    return QString::fromLatin1(deux_codes(s, p));
}

// The colour of value `v` (1..13) of characteristic `k`; light grey for no value.
QColor couleur_valeur(int k, int v)
{
    if (v < 1 || v > nombre_classes_legende)
        return QColor::fromRgb(gris_sans_valeur);
    const int index = u_cotyva::couleurs_epaisseurs.couleurs[std::size_t(k)][std::size_t(v - 1)];
    if (!index_palette_valide(index))
        return QColor::fromRgb(gris_sans_valeur);
    return u_cotyva::palette_couleurs[std::size_t(index)];
}

int valeur_code(char c)
{
    return c >= '1' && c <= '9' ? c - '0' : 0;
}

bool structure_montree()
{
    return u_cotyva::tablette_configuree.lignes[rang_ligne::structure].visible;
}

QString titre_bande(const bande &b)
{
    return b.titre ? QString::fromLatin1(b.titre) : u_cotyva::noms_caracteristiques[std::size_t(b.k)];
}

QFont fonte_legende()
{
    QFont fonte(QStringLiteral("Arial"));
    // 768 / pixels per inch points: the same 10.67 pixels on every screen.
    fonte.setPixelSize(11);
    fonte.setBold(false);
    return fonte;
}

QFont fonte_tournee()
{
    constexpr std::int16_t hauteur = 10;
    if (u_cotyva::fonctions_procedures)
        return u_cotyva::fonctions_procedures->cree_fonte_orientee(hauteur);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(hauteur);
    return fonte;
}

// Texts turned a quarter turn anticlockwise (read upwards), their cell's top edge on the
// column `x`, centred on `y`.
class textes_tournes
{
public:
    explicit textes_tournes(QPainter &peintre) : peintre_(peintre), mesure_(peintre.font()) {}

    void centre(int x, int y, const QString &texte)
    {
        if (texte.trimmed().isEmpty())
            return;
        const int longueur = mesure_.horizontalAdvance(texte);
        t_fonctions_procedures::dessine_texte_oriente(peintre_, QPointF(x, y + longueur / 2), 900, texte);
    }
    // The text ends at `y` and runs down from there: the comment, under the last line.
    void sous(int x, int y, const QString &texte)
    {
        if (texte.trimmed().isEmpty())
            return;
        const int longueur = mesure_.horizontalAdvance(texte);
        t_fonctions_procedures::dessine_texte_oriente(peintre_, QPointF(x, y + longueur), 900, texte);
    }

private:
    QPainter &peintre_;
    QFontMetrics mesure_;
};

QString nom_entreprise(const enreg_section &s)
{
    const QByteArray code = deux_codes(s, 23);
    for (int e = 0; e < std::min<int>(u_cotyva::nombre_entreprises, nombre_max_entreprises); ++e)
        if (u_cotyva::table_entreprises[std::size_t(e)].code == code)
            return u_cotyva::table_entreprises[std::size_t(e)].nom;
    return {};
}

// Strips of one band, run after run: neighbouring rows of one colour and one width make one
// rectangle, so a long sheet costs a handful of fills per band rather than one per row.
class remplissage_bande
{
public:
    explicit remplissage_bande(QPainter &peintre) : peintre_(peintre) {}
    ~remplissage_bande() { vide(); }

    // The part of a strip between `haut` and `bas` offsets from the centre line (each scaled
    // by its end's half-height: -1, 0 or 1), from x0 to x1.
    void ajoute(int x0, int x1, int centre, int h0, int h1, int haut, int bas, const QColor &couleur)
    {
        if (couleur == Qt::white) {
            // Nothing to fill: a line marks where the strip would stand.
            vide();
            peintre_.setPen(Qt::black);
            peintre_.drawLine(x0, centre, x1, centre);
            return;
        }
        if (x1 <= x0) {
            // A row within one pixel column: its strip is that column's span at the wider end,
            // and rows of one colour in one column fill the union of their spans.
            h0 = h1 = std::max(h0, h1);
            const int y0 = centre + haut * h0, y1 = centre + bas * h0;
            if (en_cours_ && couleur_ == couleur && x0_ == x0 && x1_ == x0) {
                y0_ = std::min(y0_, y0);
                y1_ = std::max(y1_, y1);
                return;
            }
        }
        if (h0 == h1) {
            const int y0 = centre + haut * h0;
            const int y1 = centre + bas * h0;
            if (en_cours_ && couleur_ == couleur && y0_ == y0 && y1_ == y1 && x1_ >= x0 - 1) {
                x1_ = std::max(x1_, x1);
                return;
            }
            vide();
            en_cours_ = true;
            x0_ = x0, x1_ = x1, y0_ = y0, y1_ = y1, couleur_ = couleur;
            return;
        }
        vide();
        QPolygon forme;
        forme << QPoint(x0, centre + haut * h0) << QPoint(x1, centre + haut * h1) << QPoint(x1, centre + bas * h1)
              << QPoint(x0, centre + bas * h0);
        peintre_.setPen(couleur);
        peintre_.setBrush(couleur);
        peintre_.drawPolygon(forme);
    }

    void vide()
    {
        if (!en_cours_)
            return;
        en_cours_ = false;
        peintre_.fillRect(QRect(QPoint(x0_, y0_), QPoint(x1_, y1_)), couleur_);
    }

private:
    QPainter &peintre_;
    bool en_cours_ = false;
    int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
    QColor couleur_;
};

} // namespace

totaux_feuille calcule_totaux(std::span<const enreg_section> rangs)
{
    totaux_feuille t;
    if (rangs.empty())
        return t;
    t.longueur_km = double(rangs.back().pk_fin) - double(rangs.front().pk_debut);
    for (std::size_t i = 0; i + 1 < rangs.size(); ++i)
        t.surface += rangs[i].longueur_km() * (double(rangs[i].largeur) + double(rangs[i + 1].largeur)) / 2.0;
    t.surface += rangs.back().longueur_km() * double(rangs.back().largeur);
    return t;
}

QString texte_totaux(const totaux_feuille &totaux)
{
    return nombres::texte_milliers_fixe(totaux.longueur_km * 1000.0, 0) + QStringLiteral(" m  (")
           + nombres::texte_milliers_fixe(totaux.surface * 1000.0, 0) + QStringLiteral(" m2)");
}

double echelle_feuille(double longueur_km, int largeur)
{
    return std::max((0.05 + longueur_km) / double(std::max(largeur, 1)), 0.002);
}

int x_du_pk(double pk, double pk_origine, double echelle)
{
    return int(std::trunc((pk - pk_origine) / echelle));
}

int classe_largeur(float largeur, float reference)
{
    const double l = largeur, w = reference;
    if (l >= w + 2.0)
        return 1;
    for (int c = 2; c <= 5; ++c)
        if (l >= w + (5 - c) * 0.5 && l < w + (6 - c) * 0.5)
            return c;
    return 6;
}

bool kilometre_entier(double pk)
{
    const double fraction = pk - std::floor(pk);
    return fraction < 0.001 || fraction > 0.999;
}

int rang_du_pk(std::span<const enreg_section> rangs, double pk)
{
    for (std::size_t i = 0; i < rangs.size(); ++i)
        if (double(rangs[i].pk_debut) <= pk && pk <= double(rangs[i].pk_fin))
            return int(i) + 1;
    return int(rangs.size());
}

const QImage &image_borne()
{
    static const QImage borne = [] {
        QImage image(12, 28, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(1, 9, 10, 18);
        // The red cap of a kilometre stone.
        p.setBrush(Qt::red);
        p.drawChord(QRect(1, 1, 10, 16), 0, 180 * 16);
        return image;
    }();
    return borne;
}

trace_feuille dessine_feuille(QImage &image, std::span<enreg_section> rangs,
                              std::span<const enreg_commentaire> commentaires)
{
    trace_feuille trace;
    image.fill(Qt::white);
    trace.totaux = calcule_totaux(rangs);
    trace.echelle = echelle_feuille(trace.totaux.longueur_km, image.width());
    if (rangs.empty())
        return trace;
    trace.pk_origine = rangs.front().pk_debut;
    const auto x_de = [&](double pk) { return x_du_pk(pk, trace.pk_origine, trace.echelle); };

    // Band 1 reads the width rounded to the centimetre, and keeps it so.
    for (enreg_section &s : rangs)
        if (code_a(s, 2) != '0')
            s.largeur = float(nombres::arrondi(double(s.largeur) * 100.0) / 100.0);

    QPainter p(&image);
    // Ticks: a row's start far enough from the last tick, every whole kilometre, the end.
    p.setPen(QColor::fromRgb(gris_trait));
    int dernier = 0;
    for (std::size_t i = 0; i < rangs.size(); ++i) {
        const int x0 = x_de(rangs[i].pk_debut);
        if (x0 >= dernier + 11 || kilometre_entier(rangs[i].pk_debut)) {
            p.drawLine(x0, 24, x0, hauteur_dessin);
            trace.traits.push_back({int(i) + 1, x0});
            dernier = x0;
        }
    }
    const int x_fin = x_de(rangs.back().pk_fin);
    p.drawLine(x_fin, 24, x_fin, hauteur_dessin);
    trace.traits.push_back({int(rangs.size()) + 1, x_fin});

    // Strips, band by band.
    const float reference = u_cotyva::largeur_reference;
    for (std::size_t b = 0; b < bandes.size(); ++b) {
        const bande &bd = bandes[b];
        const int centre = lignes_reference[b] - bd.decalage_centre;
        // The upper half (or the whole strip) and the lower half each run on their own.
        remplissage_bande haut(p), bas(p);
        for (std::size_t i = 0; i < rangs.size(); ++i) {
            const enreg_section &s = rangs[i];
            const int x0 = x_de(s.pk_debut), x1 = x_de(s.pk_fin);
            const int h0 = demi_hauteur(s.largeur);
            // Not a conditional over the two fields: that binds a reference to a packed field.
            const enreg_section &suivante = i + 1 < rangs.size() ? rangs[i + 1] : s;
            const int h1 = demi_hauteur(suivante.largeur);
            if (bd.position_droite == 0) {
                const int v = bd.position == 0 ? (code_a(s, 2) != '0' ? classe_largeur(s.largeur, reference) : 0)
                                               : valeur_code(code_a(s, bd.position));
                haut.ajoute(x0, x1, centre, h0, h1, -1, 1, couleur_valeur(bd.k, v));
            } else {
                haut.ajoute(x0, x1, centre, h0, h1, -1, 0, couleur_valeur(bd.k, valeur_code(code_a(s, bd.position))));
                bas.ajoute(x0, x1, centre, h0, h1, 0, 1,
                           couleur_valeur(bd.k, valeur_code(code_a(s, bd.position_droite))));
            }
        }
    }

    // Texts: those of a row stand at its tick, so a row without one has none; stones and
    // kilometre numbers on every whole kilometre.
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(fonte_tournee());
    textes_tournes textes(p);
    const bool structure = structure_montree();
    std::size_t prochain_trait = 0;
    for (std::size_t i = 0; i < rangs.size(); ++i) {
        const enreg_section &s = rangs[i];
        const int x0 = x_de(s.pk_debut), x1 = x_de(s.pk_fin);
        const int xt = (x0 + x1) / 2 - 4;
        while (prochain_trait < trace.traits.size() && trace.traits[prochain_trait].rang < int(i) + 1)
            ++prochain_trait;
        if (prochain_trait < trace.traits.size() && trace.traits[prochain_trait].rang == int(i) + 1) {
            textes.centre(x0 - 5, 13, nombres::texte_milliers_fixe(s.pk_debut, 3));
            textes.centre(xt, 245, nom_entreprise(s));
            textes.centre(xt, 285, deux_caracteres(s, 17));
            const int structure_code = valeur_code(code_a(s, 5));
            if (structure && structure_code > 0)
                textes.centre(xt, 463, u_cotyva::libelles_caracteristiques[4][std::size_t(structure_code - 1)]);
            textes.centre(xt, 580, deux_caracteres(s, 19));
            textes.centre(xt, 680, deux_caracteres(s, 21));
            if (i < commentaires.size())
                textes.sous(xt, 690, commentaires[i].commentaire.texte());
            textes.centre(x0, 130, nombres::texte_fixe(s.largeur, 1));
        }
        if (kilometre_entier(s.pk_debut)) {
            p.drawImage(x0 - 6, 0, image_borne());
            textes.centre(x0 - 5, 22, QString::number(nombres::arrondi(s.pk_debut)));
        }
    }
    textes.centre(x_fin, 13, nombres::texte_milliers_fixe(rangs.back().pk_fin, 3));
    textes.centre(x_fin, 130, nombres::texte_fixe(rangs.back().largeur, 1));

    // Separators.
    p.setPen(Qt::black);
    for (std::size_t b = 0; b < bandes.size(); ++b) {
        p.drawLine(0, lignes_reference[b], image.width(), lignes_reference[b]);
        if (bandes[b].position_droite != 0) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawLine(0, lignes_reference[b] - 10, image.width(), lignes_reference[b] - 10);
            p.setPen(Qt::black);
        }
    }
    p.drawLine(0, ligne_commentaires, image.width(), ligne_commentaires);
    return trace;
}

namespace {

// The labels on a yellow background that the legend writes over its bands.
struct libelle_jaune
{
    int x;
    int y;
    const char *texte;
    bool structure; // only while the tablet shows its structure row
};
constexpr libelle_jaune libelles_jaunes[] = {
    {119, 124, "Réelle", false}, {102, 240, "Entreprise", false}, {119, 279, "Année", false},
    {106, 449, "Structure", true}, {119, 574, "Année", false},     {119, 673, "Année", false},
};

} // namespace

void dessine_legende(QImage &image)
{
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(fonte_legende());
    const int ascent = QFontMetrics(p.font()).ascent();
    // Texts placed by the top-left corner of their cell.
    const auto ecrit = [&](int x, int y, const QString &texte) { p.drawText(x, y + ascent, texte); };
    const auto boites_valeurs = [&](int k, int y_base) {
        for (int v = 1; v <= 8; ++v) {
            const QString &libelle = u_cotyva::libelles_caracteristiques[std::size_t(k)][std::size_t(v - 1)];
            if (libelle.isEmpty())
                continue;
            p.setPen(Qt::black);
            ecrit(30, y_base - 63 + 11 * v, libelle);
            p.setBrush(couleur_valeur(k, v));
            p.drawRect(QRect(QPoint(5, y_base - 61 + 11 * v), QPoint(25, y_base - 51 + 11 * v)));
        }
    };
    for (std::size_t b = 0; b < bandes.size(); ++b) {
        const int y = lignes_reference[b];
        p.setPen(Qt::black);
        p.drawLine(0, y - 67, largeur_dessin, y - 67);
        p.fillRect(QRect(QPoint(0, y - 66), QPoint(largeur_legende, y - 52)), QColor(192, 192, 192));
        // A title too long for its bar, or for the part of it left of a yellow label standing
        // on it, is written smaller rather than cut.
        int fin_titre = largeur_legende;
        for (const libelle_jaune &l : libelles_jaunes)
            if (l.y > y - 66 - ascent && l.y < y - 52)
                fin_titre = std::min(fin_titre, l.x);
        const QString titre = titre_bande(bandes[b]);
        p.setFont(police_ajustee(fonte_legende(), titre, fin_titre - 4));
        ecrit(1, y - 66, titre);
        p.setFont(fonte_legende());
        boites_valeurs(bandes[b].k, y);
        if (bandes[b].position_droite != 0) {
            ecrit(142, y - 46, QStringLiteral("G"));
            ecrit(142, y + 12, QStringLiteral("D"));
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawLine(0, y - 10, largeur_legende, y - 10);
            boites_valeurs(bandes[b].k, y + 55);
        }
    }
    p.setPen(Qt::black);
    p.drawLine(0, ligne_commentaires, largeur_legende, ligne_commentaires);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::yellow);
    for (const libelle_jaune &l : libelles_jaunes)
        if (!l.structure || structure_montree())
            ecrit(l.x, l.y, QString::fromUtf8(l.texte));
}

} // namespace dessin_feuille
