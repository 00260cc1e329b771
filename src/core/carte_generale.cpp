#include "core/carte_generale.h"

#include "base/palette_couleurs.h"
#include "core/U_fonpro.h"
#include "core/calque_textes.h"
#include "core/trace_couches.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/dessin_en_parties.h"
#include "platform/nombres.h"
#include "platform/remplissage.h"
#include "platform/trace_image.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace {

// Pen colour of each layer kind, $00BBGGRR as the settings write colours.
constexpr std::array<std::uint32_t, nombre_couches_ign> couleurs_couches{
    0x000000, // borders: black, the colour the fill stops at
    0xC0C0C0, // roads
    0x808000, // hydrography
    0x008080, // free layer
};

// Layer flag of each dressing layer (type_habillage order).
constexpr std::array<int, nombre_types_habillage> drapeaux_habillage{
    couche::textes_communes, couche::textes_lieux, couche::textes_voies, couche::symboles};

// Drawing order of the optional layers, under the borders.
constexpr std::array<std::pair<int, int>, 3> couches_optionnelles{{
    {type_couche::hydrographie, couche::hydro_ign},
    {type_couche::libre, couche::libre_ign},
    {type_couche::routes, couche::routes_ign},
}};

// The painter settings of the map's texts on any picture.
void regle_peintre_textes(QPainter &peintre)
{
    peintre.setRenderHint(QPainter::Antialiasing, false);
    peintre.setRenderHint(QPainter::TextAntialiasing, false);
    peintre.setBackgroundMode(Qt::TransparentMode);
}

bool base_ouverte()
{
    return u_cotyva::divide > 0;
}

enum class passe { effacement, traits_fins, couleurs };

// Works-label roads keep their colour through the erase and the thin lines.
bool garde_sa_couleur(const maillon_section &n)
{
    return n.indice_couleur != index_hors_requete && n.epaisseur_crayon == 3;
}

// One pass over `noeuds`, part of the section list (rules at dessine_requetes_carte_generale).
void dessine_passe_sections(traceur_image &traceur, passe p, bool trait_fin,
                            std::span<const maillon_section> noeuds)
{
    const std::int32_t divide = u_cotyva::divide;
    const palette &couleurs = u_cotyva::palette_couleurs;
    if (p == passe::effacement) {
        traceur.couleur(qRgb(255, 255, 255));
        traceur.epaisseur(5);
    } else if (p == passe::traits_fins) {
        traceur.couleur(couleur_windows(0xC0C0C0).rgb());
        traceur.epaisseur(1);
    }

    std::vector<QPoint> points;
    points.reserve(points_max_requetes + 1);
    std::uint8_t couleur = 0;
    std::uint8_t epaisseur = 0;
    std::int32_t fin_x = 0;
    std::int32_t fin_y = 0;

    auto vide = [&] {
        if (points.size() > 1) {
            bool dessine = true;
            if (p == passe::couleurs) {
                dessine = !(trait_fin && couleur == index_hors_requete);
                traceur.couleur(index_palette_valide(couleur) ? couleurs[couleur].rgb() : qRgb(0, 0, 0));
                traceur.epaisseur(epaisseur);
            }
            if (dessine)
                traceur.drawPolyline(points.data(), int(points.size()));
        }
        points.clear();
    };

    for (const maillon_section &n : noeuds) {
        // Works-label roads leave the run around them as it is.
        if (p != passe::couleurs && garde_sa_couleur(n))
            continue;
        const bool suite = !points.empty() && n.x1 == fin_x && n.y1 == fin_y
                           && n.indice_couleur == couleur && points.size() < std::size_t(points_max_requetes);
        if (!suite) {
            vide();
            points.emplace_back(n.x1 / divide, n.y1 / divide);
            couleur = n.indice_couleur;
        }
        points.emplace_back(n.x2 / divide, n.y2 / divide);
        epaisseur = n.epaisseur_crayon;
        fin_x = n.x2;
        fin_y = n.y2;
    }
    vide();
}

} // namespace

void prepare_image_carto()
{
    QImage &image = u_cotyva::image_carto;
    if (image.width() != largeur_image_carto || image.height() != hauteur_image_carto
        || image.format() != QImage::Format_RGB32) {
        image = QImage(largeur_image_carto, hauteur_image_carto, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
}

void ouvre_peintre_carto(QPainter &peintre)
{
    prepare_image_carto();
    peintre.begin(&u_cotyva::image_carto);
    regle_peintre_textes(peintre);
}

namespace {

// A dressing layer's font as its settings gave it, kept so that the layer can be written
// again without reading them twice.
struct fonte_couche
{
    int type;
    QFont fonte;
    QColor couleur;
    double coefficient;
};

// The fonts of the layers a..b whose flags are set, loaded in order as the writing loads
// them (a malformed key is shown in a warning box). The helper object and
// coeff_fonte_courant are left with the last one, as the writing leaves them.
std::vector<fonte_couche> charge_fontes(t_fonctions_procedures &outils, int a, int b)
{
    std::vector<fonte_couche> fontes;
    for (int t = std::max(a, 1); t <= std::min(b, nombre_types_habillage); ++t) {
        if (!u_cotyva::couches_plan_general[drapeaux_habillage[t - 1]])
            continue;
        if (const std::optional<QString> message = outils.charge_fonte_habillage(t))
            boites::avertissement(*message);
        fontes.push_back({t, outils.fonte_travail, outils.couleur_fonte_travail,
                          u_cotyva::coeff_fonte_courant});
    }
    return fontes;
}

// The objects of one layer in the order they are written: list order, or for names (`par_fonte`)
// angle by angle and size by size. Names share one opaque colour and no antialiasing, so the
// order changes no pixel, while each turned glyph is then rendered once instead of once per
// text: the painter keeps the glyphs of only a few angles at a time. Symbols, each in its
// colour, keep their order.
std::vector<const maillon_habillage *> ordre_ecriture(const fonte_couche &f, bool par_fonte)
{
    std::vector<const maillon_habillage *> ordre;
    const auto &objets = u_cotyva::listes_habillage[f.type - 1];
    ordre.reserve(objets.size());
    for (const maillon_habillage &objet : objets)
        ordre.push_back(&objet);
    if (par_fonte && f.type != type_habillage::symboles)
        std::stable_sort(ordre.begin(), ordre.end(), [](const maillon_habillage *a, const maillon_habillage *b) {
            return cle_fonte_habillage(*a) < cle_fonte_habillage(*b);
        });
    return ordre;
}

// The helper object set to the font of `f`, as writing its layer leaves it.
void prend_fonte(t_fonctions_procedures &outils, const fonte_couche &f)
{
    outils.fonte_travail = f.fonte;
    outils.couleur_fonte_travail = f.couleur;
    u_cotyva::coeff_fonte_courant = f.coefficient;
}

// Writes `objets` of the layer of `f` with `peintre` (reads nothing shared but the lists
// and settings a redraw does not change: several threads write parts at once); returns the
// number of oriented fonts made.
int ecrit_objets(QPainter &peintre, const fonte_couche &f, std::span<const maillon_habillage *const> objets)
{
    const std::int32_t divide = u_cotyva::divide;
    const bool symboles = f.type == type_habillage::symboles;
    int crees = 0;
    const maillon_habillage *precedent = nullptr;
    for (const maillon_habillage *pointe : objets) {
        const maillon_habillage &objet = *pointe;
        if (!precedent || objet.angle != precedent->angle || objet.taille != precedent->taille) {
            const qint64 hauteur = nombres::arrondi(objet.taille * f.coefficient);
            QFont fonte = t_fonctions_procedures::fonte_orientee(
                f.fonte, std::int16_t(std::clamp<qint64>(hauteur, -0x7FFF, 0x7FFF)));
            fonte.setStyleStrategy(QFont::NoAntialias);
            peintre.setFont(fonte);
            peintre.setPen(f.couleur);
            ++crees;
        }
        precedent = &objet;
        if (symboles && index_palette_valide(objet.couleur))
            peintre.setPen(u_cotyva::copie_palette_couleurs[objet.couleur]);
        // Wrapping as the loader converts positions; a text so far away reaches no
        // pixel of the picture.
        const std::int32_t x = difference_enveloppee(objet.X, u_cotyva::limite_x) / divide;
        const std::int32_t y = difference_enveloppee(u_cotyva::limite_y, objet.Y) / divide;
        constexpr std::int32_t limite = trace_couches::pixel_limite;
        if (x < -limite || x > limite || y < -limite || y > limite)
            continue;
        t_fonctions_procedures::dessine_texte_oriente(peintre, QPoint(x, y), std::int16_t(objet.angle),
                                                      objet.texte.texte());
    }
    return crees;
}

// Writes the layers of `fontes` with `peintre`; returns the number of oriented fonts made.
int ecrit_couches(QPainter &peintre, t_fonctions_procedures &outils, const std::vector<fonte_couche> &fontes)
{
    int crees = 0;
    for (const fonte_couche &f : fontes) {
        prend_fonte(outils, f);
        crees += ecrit_objets(peintre, f, ordre_ecriture(f, false));
    }
    return crees;
}

// The symbols' overlay and the names' overlay of the general map.
calque_textes &calque_general(int premier_type)
{
    static calque_textes symboles, noms;
    return premier_type == type_habillage::symboles ? symboles : noms;
}

// The texts of an overlay of the general map: the layers a..b whose flags are set, with their
// fonts, and whether the overlay holds them already.
struct textes_calque
{
    int premier = 0;
    std::vector<fonte_couche> fontes;
    bool a_jour = true;
};

// What the texts of layers a..b depend on, as an overlay's key.
cle_calque cle_textes(const std::vector<fonte_couche> &fontes)
{
    cle_calque cle;
    cle.ajoute(u_cotyva::divide);
    cle.ajoute(u_cotyva::limite_x);
    cle.ajoute(u_cotyva::limite_y);
    for (const fonte_couche &f : fontes) {
        cle.ajoute(f.type);
        const QByteArray fonte = f.fonte.toString().toUtf8();
        cle.ajoute(fonte.size());
        cle.ajoute_octets(fonte.constData(), std::size_t(fonte.size()));
        cle.ajoute(f.couleur.rgba());
        cle.ajoute(f.coefficient);
        const auto &objets = u_cotyva::listes_habillage[f.type - 1];
        cle.ajoute(objets.size());
        cle.ajoute_octets(objets.data(), objets.size() * sizeof(maillon_habillage));
        if (f.type == type_habillage::symboles)
            for (const QColor &c : u_cotyva::copie_palette_couleurs)
                cle.ajoute(c.rgba());
    }
    return cle;
}

// Loads the fonts of layers a..b and tells whether their overlay must be written again (it
// is then emptied, ready for them).
textes_calque prepare_calque(t_fonctions_procedures &outils, int a, int b)
{
    textes_calque t;
    t.premier = a;
    t.fontes = charge_fontes(outils, a, b);
    if (!t.fontes.empty())
        t.a_jour = calque_general(a).a_jour(cle_textes(t.fontes), u_cotyva::image_carto.size());
    return t;
}

// Texts a part of an overlay writes at least.
constexpr std::size_t objets_par_part = 128;

// Writes the overlays of `calques` that are not up to date, all in one go by several threads:
// each overlay's texts, layer after layer in their writing order, are cut into runs written
// side by side (platform/dessin_en_parties.h), then copied onto the overlay. An overlay
// whose texts are not written aliased in opaque colours is written again in one piece.
void ecrit_calques(const std::vector<textes_calque> &calques)
{
    struct texte_a_ecrire
    {
        const fonte_couche *fonte;
        const maillon_habillage *objet;
    };
    struct ecriture
    {
        const textes_calque *calque;
        std::vector<texte_a_ecrire> textes;
        std::size_t premiere_part = 0;
        std::size_t parts = 0;
    };
    std::vector<ecriture> ecritures;
    std::size_t total = 0;
    for (const textes_calque &t : calques) {
        if (t.a_jour)
            continue;
        ecriture e{&t, {}};
        for (const fonte_couche &f : t.fontes)
            for (const maillon_habillage *objet : ordre_ecriture(f, true))
                e.textes.push_back({&f, objet});
        total += e.textes.size();
        ecritures.push_back(std::move(e));
    }
    if (ecritures.empty())
        return;
    // Parts shared out in proportion to the texts, at least one an overlay.
    const std::size_t parts = std::max(parts_processeur(total / objets_par_part), ecritures.size());
    std::size_t donnees = 0;
    for (ecriture &e : ecritures) {
        e.premiere_part = donnees;
        e.parts = std::max<std::size_t>(1, total == 0 ? 1 : parts * e.textes.size() / total);
        donnees += e.parts;
    }
    std::vector<QImage> &images = images_parties(donnees);
    en_parallele(donnees, [&](std::size_t k) {
        const auto e = std::find_if(ecritures.begin(), ecritures.end(), [k](const ecriture &x) {
            return k < x.premiere_part + x.parts;
        });
        const std::size_t rang = k - e->premiere_part;
        QImage &calque = calque_general(e->calque->premier).image();
        // A single part is written on the overlay itself.
        QImage *image = &calque;
        if (e->parts > 1) {
            prepare_part(images[k], calque.size());
            image = &images[k];
        }
        QPainter peintre(image);
        regle_peintre_textes(peintre);
        const std::span<const texte_a_ecrire> textes = e->textes;
        std::size_t i = textes.size() * rang / e->parts;
        const std::size_t fin = textes.size() * (rang + 1) / e->parts;
        std::vector<const maillon_habillage *> objets;
        while (i < fin) {
            // The texts of one layer that follow one another.
            const fonte_couche *f = textes[i].fonte;
            objets.clear();
            for (; i < fin && textes[i].fonte == f; ++i)
                objets.push_back(textes[i].objet);
            ecrit_objets(peintre, *f, objets);
        }
    });
    for (const ecriture &e : ecritures) {
        QImage &calque = calque_general(e.calque->premier).image();
        if (e.parts > 1
            && !copie_parties(calque, std::span<const QImage>(images).subspan(e.premiere_part, e.parts))) {
            calque.fill(Qt::transparent);
            QPainter peintre(&calque);
            regle_peintre_textes(peintre);
            for (const fonte_couche &f : e.calque->fontes)
                ecrit_objets(peintre, f, ordre_ecriture(f, true));
        }
        calque_general(e.calque->premier).termine();
    }
}

// The texts of an overlay put on the map: its picture copied when it is net, otherwise
// written straight onto the map.
void pose_calque(const textes_calque &t)
{
    if (t.fontes.empty())
        return;
    calque_textes &calque = calque_general(t.premier);
    if (calque.net()) {
        calque.compose(u_cotyva::image_carto);
        return;
    }
    QPainter peintre;
    ouvre_peintre_carto(peintre);
    ecrit_couches(peintre, *u_cotyva::fonctions_procedures, t.fontes);
}

} // namespace

void oublie_textes_carte_generale()
{
    for (const int premier : {type_habillage::symboles, type_habillage::communes})
        calque_general(premier).oublie();
}

int ecrit_textes(int a, int b)
{
    t_fonctions_procedures *outils = u_cotyva::fonctions_procedures;
    if (!outils || !base_ouverte())
        return 0;
    const std::vector<fonte_couche> fontes = charge_fontes(*outils, a, b);
    QPainter peintre;
    ouvre_peintre_carto(peintre);
    return ecrit_couches(peintre, *outils, fontes);
}

namespace {

// Sections a run of the section list holds at least when the passes are cut into parts.
constexpr std::size_t sections_par_part = std::size_t(1) << 15;

// Where the section list can be cut into `nombre` runs of about the same length that every
// pass draws as it draws the whole list: at a section that begins a polyline in each pass
// (its start is not the previous section's end, or its colour differs) while neither it nor
// the previous section is skipped by a pass. The cuts, first 0 and last the list's size;
// fewer runs when the list has too few such places.
std::vector<std::size_t> coupures_sections(std::span<const maillon_section> noeuds, std::size_t nombre)
{
    auto coupure_possible = [&](std::size_t i) {
        const maillon_section &avant = noeuds[i - 1];
        const maillon_section &n = noeuds[i];
        const bool suite = n.x1 == avant.x2 && n.y1 == avant.y2 && n.indice_couleur == avant.indice_couleur;
        return !suite && !garde_sa_couleur(n) && !garde_sa_couleur(avant);
    };
    std::vector<std::size_t> coupures{0};
    for (std::size_t k = 1; k < nombre; ++k) {
        std::size_t i = std::max(noeuds.size() * k / nombre, coupures.back() + 1);
        while (i < noeuds.size() && !coupure_possible(i))
            ++i;
        if (i < noeuds.size())
            coupures.push_back(i);
    }
    coupures.push_back(noeuds.size());
    return coupures;
}

} // namespace

void dessine_requetes_carte_generale(bool filtre_choisi)
{
    if (!filtre_choisi)
        u_cotyva::trait_fin = false;
    if (!base_ouverte())
        return;
    prepare_image_carto();
    std::vector<passe> passes{passe::effacement};
    if (u_cotyva::trait_fin)
        passes.push_back(passe::traits_fins);
    passes.push_back(passe::couleurs);

    // The passes one after the other, each over the runs of the list in order: the units of
    // the drawing, cut into parts that each draw consecutive units.
    const std::span<const maillon_section> noeuds = u_cotyva::liste_sections.noeuds;
    const std::vector<std::size_t> coupures =
        coupures_sections(noeuds, parts_processeur(noeuds.size() / sections_par_part));
    const std::size_t runs = coupures.size() - 1;
    const std::size_t unites = passes.size() * runs;
    const std::size_t nombre = runs == 1 ? 1 : std::min(unites, parts_processeur(unites));
    dessine_en_parties(u_cotyva::image_carto, nombre, [&](std::size_t k, QImage &part) {
        traceur_image traceur(part, qRgb(255, 255, 255));
        for (std::size_t u = unites * k / nombre; u < unites * (k + 1) / nombre; ++u) {
            const std::size_t run = u % runs;
            dessine_passe_sections(traceur, passes[u / runs], u_cotyva::trait_fin,
                                   noeuds.subspan(coupures[run], coupures[run + 1] - coupures[run]));
        }
    });
}

namespace {

// Segments of the layers a part of the background draws at least.
constexpr std::size_t segments_par_part = std::size_t(1) << 16;

// The layers `types` (type_couche), in that order, each in its colour with a pen 1 pixel
// wide, its segments joined into polylines (core/trace_couches.h): black borders, silver
// roads, teal hydrography, olive free layer. Our own pixels rather than QPainter's, so that
// the fill stops exactly where the borders' lines close. By several threads: the segments of
// all the layers, end to end, cut into parts of about the same length
// (platform/dessin_en_parties.h: the pixels of drawing them in order).
void dessine_couches_en_parties(QImage &image, const std::vector<int> &types)
{
    const t_listes_couches_ign &listes = u_cotyva::listes_couches_ign;
    std::size_t total = 0;
    for (const int type : types)
        total += listes[std::size_t(type - 1)].size();
    const std::size_t nombre = parts_processeur(total / segments_par_part);
    dessine_en_parties(image, nombre, [&](std::size_t k, QImage &part) {
        const std::size_t debut = total * k / nombre;
        const std::size_t fin = total * (k + 1) / nombre;
        traceur_image traceur(part, 0);
        std::size_t avant = 0; // segments of the layers before this one
        for (const int type : types) {
            const std::vector<maillon_couche> &segments = listes[std::size_t(type - 1)];
            const std::size_t a = std::clamp(debut, avant, avant + segments.size()) - avant;
            const std::size_t b = std::clamp(fin, avant, avant + segments.size()) - avant;
            avant += segments.size();
            if (a >= b)
                continue;
            traceur.couleur(couleur_windows(couleurs_couches[std::size_t(type - 1)]).rgb());
            trace_couches::dessine_couche(traceur, std::span(segments).subspan(a, b - a),
                                          trace_couches::echelle_plan_general{u_cotyva::divide},
                                          trace_couches::options_couche(type));
        }
    });
}

} // namespace

void dessine_fond_carte_generale()
{
    prepare_image_carto();
    QImage &image = u_cotyva::image_carto;
    image.fill(Qt::white);
    {
        traceur_image cadre(image, qRgb(0, 0, 0));
        const int d = image.width() - 1, b = image.height() - 1;
        const QPoint coins[] = {{0, 0}, {d, 0}, {d, b}, {0, b}, {0, 0}};
        cadre.drawPolyline(coins, 5);
    }
    if (!base_ouverte())
        return;

    std::vector<int> types;
    for (const auto &[type, drapeau] : couches_optionnelles)
        if (u_cotyva::couches_plan_general[drapeau])
            types.push_back(type);
    types.push_back(type_couche::frontieres);
    dessine_couches_en_parties(image, types);

    remplit_jusqu_a_bordure(image, QPoint(1, 1), qRgb(0, 0, 0), couleur_exterieur_commune.rgb());
}

void dessine_carte_generale()
{
    dessine_fond_carte_generale();
    if (!base_ouverte())
        return;
    // The texts kept as overlays (written again only when what they depend on changed).
    std::vector<textes_calque> calques;
    if (t_fonctions_procedures *outils = u_cotyva::fonctions_procedures) {
        calques.push_back(prepare_calque(*outils, type_habillage::symboles, type_habillage::symboles));
        calques.push_back(prepare_calque(*outils, type_habillage::communes, type_habillage::voies));
        ecrit_calques(calques);
    }
    if (!calques.empty())
        pose_calque(calques[0]);
    dessine_requetes_carte_generale();
    if (!calques.empty())
        pose_calque(calques[1]);
}
