/*
 * Moves a dressing layer between its file records and the objects drawn over the zoom map, then
 * picks, restyles and saves those objects. Reading fills a layer. Placing turns a world position
 * into a pixel and sets the box, offsets and font that drawing and picking then use, so an object
 * must be placed before either. Saving runs in two steps: the records are built from the objects,
 * with positions snapped to the current view, then written together with the layer's font keys.
 */
#include "habillage_texte.h"

#include "core/U_fonpro.h"
#include "base/fichiers_donnees.h"
#include "core/verrou_base.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "platform/operations_fichier.h"
#include "platform/nombres.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Size up to which an empty symbol grows to be seen (the symbol dialog's largest size).
constexpr int taille_max_symbole = 1000;

int arrondi_int(double v)
{
    return int(nombres::arrondi(v));
}

} // namespace

// ---- screen and world ---------------------------------------------------------------------

QPoint placement_habillage::ecran(std::int32_t X, std::int32_t Y) const
{
    // X goes to double before the subtraction, so two distant 32-bit values cannot overflow.
    // Screen y grows downwards while Y grows north, hence the swapped operands on the second line.
    return {arrondi_int((double(X) - limite_x) * echelle) + origine.x(),
            arrondi_int((double(limite_y) - Y) * echelle) + origine.y()};
}

QPoint placement_habillage::monde(QPoint e) const
{
    // Divides by echelle, which must not be 0. Below one pixel per metre several positions share a
    // pixel, so monde(ecran(p)) may differ from p by a few metres.
    return {arrondi_int((e.x() - origine.x()) / echelle) + limite_x,
            arrondi_int((origine.y() - e.y()) / echelle) + limite_y};
}

// ---- objects --------------------------------------------------------------------------------

objet_habillage objet_depuis_enreg(const enreg_habillage &e, std::int32_t index)
{
    objet_habillage o;
    o.index = index;
    o.X = e.X;
    o.Y = e.Y;
    o.angle = e.angle;
    o.texte = e.texte.octets().toByteArray();
    o.couleur = e.couleur;
    o.taille = e.taille;
    return o;
}

enreg_habillage enreg_depuis_objet(const objet_habillage &o)
{
    enreg_habillage e;
    e.X = o.X;
    e.Y = o.Y;
    // The record holds the angle in 16 bits; a full turn, 3600 tenths, fits.
    e.angle = static_cast<std::int16_t>(o.angle);
    e.texte.affecte(o.texte);
    e.couleur = o.couleur;
    e.taille = o.taille;
    return e;
}

// Visibility on the map plays no part here: an object outside the current view is still saved.
bool objet_a_enregistrer(const objet_habillage &o)
{
    return !o.efface && !o.texte.isEmpty() && o.texte != " ";
}

QFont fonte_objet(const style_habillage &style, int taille)
{
    QFont fonte = style.fonte;
    int hauteur;
    if (taille != 0) {
        hauteur = arrondi_int(style.coefficient * taille);
    } else {
        // A font set in points reports a pixelSize() of -1, which is taken as 1 here.
        const int h = style.fonte.pixelSize() > 0 ? style.fonte.pixelSize() : 1;
        hauteur = arrondi_int(style.coefficient * h);
    }
    // Qt refuses a pixel size of 0 or less, so the sign is dropped and the result kept at 1 or
    // more.
    fonte.setPixelSize(std::max(1, std::abs(hauteur)));
    fonte.setWeight(style.fonte.bold() ? QFont::Black : QFont::Normal);
    return fonte;
}

// Sets the size of the box but not its position: the caller must then move it so that the anchor
// offset falls on the anchor's pixel.
void calcule_encombrement(objet_habillage &o, const style_habillage &style,
                          const t_fonctions_procedures &outils)
{
    const bool symbole = style.type == type_habillage::symboles;
    // A taille of 0 stays 0 after the zoom, so fonte_objet falls back on the layer font's height,
    // to which no zoom is applied here.
    o.fonte = fonte_objet(style, arrondi_int(o.taille * style.zoom));
    if (symbole && o.texte.isEmpty()) {
        // Growth stops once one "A" is at least 25 pixels wide. It changes o.taille itself, so a
        // text typed later keeps the enlarged size. The size limit ends the loop when the zoom is
        // too small for that width to be reached.
        while (2 * QFontMetrics(o.fonte).horizontalAdvance(QStringLiteral("A")) < 50
               && o.taille < taille_max_symbole) {
            ++o.taille;
            o.fonte = fonte_objet(style, arrondi_int(o.taille * style.zoom));
        }
    }
    // A colour index beyond the palette gives black instead of reading past its end.
    if (symbole)
        o.couleur_texte = o.couleur < style.couleurs.size() ? style.couleurs[o.couleur] : QColor(Qt::black);
    else
        o.couleur_texte = style.couleur;

    const QFontMetrics mesure(o.fonte);
    // The blank stands in for a text of no width during measuring only; o.texte is left as it is.
    QString texte = texte_windows::decode(o.texte);
    if (mesure.horizontalAdvance(texte) == 0)
        texte = QStringLiteral(" ");
    const int largeur_texte = mesure.horizontalAdvance(texte);
    const int hauteur_texte = mesure.height();

    // Converts tenths of a degree to hundredths of a right angle and adds a quarter turn, giving
    // the direction across the text: 450 (45 degrees) gives 50 + 100 = 150.
    const double gisement = double(nombres::arrondi(o.angle * 10.0 / 90.0 + 100.0));
    QPoint d;
    outils.coordonnees_polaires(gisement, hauteur_texte, d);
    // Twice the text's length both ways leaves room for the text at any angle around a nearly
    // central anchor. For a 40 by 12 text with d = (0, 12), the box is 80 by 92.
    const int largeur = 2 * largeur_texte + std::abs(d.x());
    const int hauteur = 2 * largeur_texte + std::abs(d.y());
    QPoint h;
    outils.coordonnees_polaires(gisement, arrondi_int(hauteur_texte / 2.0), h);
    // Steps back half the text's height from the box's centre, so that the text's thickness is
    // centred on it. In the same example h = (0, 6) and the anchor lies at (40, 46 - 6) = (40,
    // 40).
    o.decalage_x = arrondi_int(largeur / 2.0) - h.x();
    o.decalage_y = arrondi_int(hauteur / 2.0) - h.y();
    o.boite.setSize(QSize(largeur, hauteur));
    o.taille_texte = QSize(largeur_texte, hauteur_texte);
}

void place_objet(objet_habillage &o, const placement_habillage &placement, QSize carte,
                 bool refaire, const style_habillage &style, const t_fonctions_procedures &outils)
{
    const QPoint ancre = placement.ecran(o.X, o.Y);
    o.visible_carte = ancre.x() >= 0 && ancre.x() <= carte.width() && ancre.y() >= 0
                      && ancre.y() <= carte.height();
    // Leaves before any measuring, so a `refaire` given while the anchor is outside is not
    // remembered: it must be given again once the object is back on the map.
    if (!o.visible_carte)
        return;
    // A box that was never computed is empty, which forces the first computation even without
    // `refaire`.
    if (refaire || o.boite.isEmpty())
        calcule_encombrement(o, style, outils);
    o.boite.moveTopLeft(ancre - QPoint(o.decalage_x, o.decalage_y));
}

void dessine_objet(QPainter &peintre, const objet_habillage &o)
{
    if (o.efface || !o.visible_carte)
        return;
    peintre.save();
    // From here on coordinates are relative to the box, which is why the anchor is simply the two
    // offsets.
    peintre.translate(o.boite.topLeft());
    peintre.setFont(o.fonte);
    peintre.setPen(o.couleur_texte);
    peintre.setBackgroundMode(Qt::TransparentMode);
    t_fonctions_procedures::dessine_texte_oriente(peintre, QPointF(o.decalage_x, o.decalage_y),
                                                  o.angle, texte_windows::decode(o.texte));
    QPen pointille(Qt::black);
    pointille.setStyle(Qt::DotLine);
    peintre.setPen(pointille);
    peintre.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen covers one pixel more than its rectangle each way; the
    // -1 keeps it inside the box.
    peintre.drawRect(QRect(0, 0, o.boite.width() - 1, o.boite.height() - 1));
    peintre.restore();
}

int objet_sous(const std::vector<objet_habillage> &objets, QPoint point)
{
    const auto sur_texte = [&](const objet_habillage &o) {
        // The point in the text's own frame: the text runs from the anchor along its angle,
        // its cell below that line.
        const double a = o.angle / 10.0 * std::numbers::pi / 180.0;
        // Turns the offset from the anchor back by the text's angle, u along the text and v across
        // it. For a text at 90 degrees, a point 10 pixels above the anchor has d = (0, -10),
        // giving u = 10 and v = 0: on the text if it is at least 10 long.
        const QPoint d = point - o.ancre();
        const double u = d.x() * std::cos(a) - d.y() * std::sin(a);
        const double v = d.x() * std::sin(a) + d.y() * std::cos(a);
        return u >= 0 && u <= o.taille_texte.width() && v >= 0 && v <= o.taille_texte.height();
    };
    int boite = -1;
    // Runs from the last object to the first, so the topmost is met first. A box hit is only
    // remembered, since an object further down may still have its text under the point.
    for (std::size_t i = objets.size(); i-- > 0;) {
        const objet_habillage &o = objets[i];
        if (o.efface || !o.visible_carte || !o.boite.contains(point))
            continue;
        if (sur_texte(o))
            return int(i);
        if (boite < 0)
            boite = int(i);
    }
    return boite;
}

QFont fonte_apres_zoom(const QFont &chargee, const fonte_affichee &affichee,
                       double ancienne_echelle, double nouvelle_echelle)
{
    QFont fonte = chargee;
    // Scales the height shown, not the loaded one: 12 pixels going from scale 0.5 to 0.75 become
    // 18. Without a positive old scale the height stays as it was.
    int hauteur = ancienne_echelle > 0.0
                      ? arrondi_int(affichee.hauteur / ancienne_echelle * nouvelle_echelle)
                      : affichee.hauteur;
    if (hauteur == 0)
        hauteur = 1;
    fonte.setPixelSize(std::abs(hauteur));
    // With no face name the loaded font keeps its own.
    if (!affichee.nom.isEmpty())
        fonte.setFamily(affichee.nom);
    fonte.setBold(affichee.styles[0]);
    fonte.setItalic(affichee.styles[1]);
    fonte.setUnderline(affichee.styles[2]);
    fonte.setStrikeOut(affichee.styles[3]);
    return fonte;
}

fonte_affichee fonte_montree(const QFont &fonte, const QColor &couleur)
{
    fonte_affichee f;
    // For a font set in points, the rounded point size serves as the height, at least 1.
    f.hauteur = fonte.pixelSize() > 0 ? fonte.pixelSize() : std::max(1, arrondi_int(fonte.pointSizeF()));
    f.couleur = couleur;
    f.nom = fonte.family();
    f.styles = {fonte.bold(), fonte.italic(), fonte.underline(), fonte.strikeOut()};
    return f;
}

// ---- the layer file -------------------------------------------------------------------------

lecture_couche_habillage lit_couche_habillage(const QString &dossier_annee, int type,
                                              couche_habillage &couche)
{
    lecture_couche_habillage resultat;
    std::vector<enreg_habillage> enregistrements;
    resultat.erreur = lit_habillage(dossier_annee, type, enregistrements);
    // Returns before `couche` is touched, so a failed reading leaves the previous layer in place.
    if (resultat.erreur)
        return resultat;
    couche.type = type;
    couche.objets.clear();
    couche.suite.clear();
    // With 1450 records, 1400 become objects with slots 1 to 1400 and the last 50 go to `suite`,
    // which also sets limite_atteinte.
    const std::size_t montres = std::min(enregistrements.size(), std::size_t(nombre_max_objets_habillage));
    couche.objets.reserve(montres);
    for (std::size_t i = 0; i < montres; ++i)
        couche.objets.push_back(objet_depuis_enreg(enregistrements[i], std::int32_t(i + 1)));
    couche.suite.assign(enregistrements.begin() + std::ptrdiff_t(montres), enregistrements.end());
    resultat.limite_atteinte = !couche.suite.empty();
    return resultat;
}

// Changes the objects as well as reading them: each saved one gets a new box, visibility and
// position, so the editor and the file agree afterwards.
std::vector<enreg_habillage>
enregistrements_habillage(couche_habillage &couche, const placement_habillage &placement,
                          QSize carte, const style_habillage &style,
                          const t_fonctions_procedures &outils,
                          const std::function<void(int slot)> &progression)
{
    std::vector<enreg_habillage> enregistrements;
    enregistrements.reserve(couche.objets.size() + couche.suite.size());
    for (objet_habillage &o : couche.objets) {
        if (!objet_a_enregistrer(o))
            continue;
        // Goes by the slot number, not by a count of saved objects, so a skipped tenth slot
        // reports nothing.
        if (o.index % 10 == 0 && progression)
            progression(o.index);
        // The stored position is the world position of the anchor's pixel at this zoom.
        const QPoint ancre = placement.ecran(o.X, o.Y);
        calcule_encombrement(o, style, outils);
        o.boite.moveTopLeft(ancre - QPoint(o.decalage_x, o.decalage_y));
        o.visible_carte = ancre.x() >= 0 && ancre.x() <= carte.width() && ancre.y() >= 0
                          && ancre.y() <= carte.height();
        // At scale 0.5 with limite_x 1000 and origin 0, X = 1101 falls on pixel 50 (50.5 rounded
        // to even) and is stored as 1100. Saving again at the same view gives 1100 once more.
        const QPoint monde = placement.monde(o.ancre());
        o.X = monde.x();
        o.Y = monde.y();
        enregistrements.push_back(enreg_depuis_objet(o));
    }
    // Skipped objects leave no gap, so kept records move up: with 1390 objects saved, the next
    // reading shows the first 10 of them.
    enregistrements.insert(enregistrements.end(), couche.suite.begin(), couche.suite.end());
    return enregistrements;
}

std::optional<QString> ecrit_couche_et_fonte(const QString &dossier_annee, int type,
                                             std::span<const enreg_habillage> objets,
                                             const QString &chemin_configur, const QFont &fonte,
                                             const QColor &couleur, double zoom, QStringView coefficient)
{
    const QString racine = QFileInfo(chemin_configur).absolutePath();
    // Two programs saving dressing layers of one base would write the same marker.
    const verrou_ecriture_base verrou(racine);
    if (verrou.refus())
        return verrou.refus();
    fichier_ini configur(chemin_configur);
    const bool cles_ecrites = ecrit_fonte_habillage(configur, type, fonte, couleur, zoom, coefficient);
    const std::optional<QByteArray> octets_configur = configur.octets();
    // Both contents are built in memory first; a failure here returns before either file is
    // replaced.
    if (!cles_ecrites || !octets_configur)
        return message_echec_ecriture(chemin_configur);
    const QByteArray octets_couche = octets_couche_habillage(objets);
    const operations_fichier::resultat_remplacement r = operations_fichier::remplace_ensemble(
        racine, {{chemin_habillage(dossier_annee, type), octets_couche}, {chemin_configur, *octets_configur}});
    if (r.issue != operations_fichier::issue_remplacement::fait)
        return message_echec_ecriture(r.fichier);
    return std::nullopt;
}

QString texte_compteur(qsizetype nombre)
{
    return QString::number(nombre) + QStringLiteral("/1400");
}

QString texte_progression(int slot, qsizetype nombre)
{
    // A count of 0 is taken as 1 to avoid dividing by zero. Slot 30 of 80 is 37.5 and shows "38%".
    return QString::number(nombres::arrondi(double(slot) / double(std::max<qsizetype>(nombre, 1)) * 100.0))
           + QStringLiteral("%");
}
