/*
 * Keeps the user's choice of road sheets in step with the state of the section nodes, saves and
 * reloads it, and draws it on the dialog's map. A sheet owns a run of consecutive nodes, so
 * ticking it or making it current comes down to marking that run. clic is the central step: it
 * releases the previous current sheet before marking the new one, and both tout_selectionner and
 * applique_selection go through it. The drawing code reads nothing but the node states left by
 * these calls.
 */
#include "queries/selection_feuilles.h"

#include "base/enreg_section.h"
#include "base/fichiers_donnees.h"
#include "core/U_fonpro.h"
#include "platform/fichier_entier.h"
#include "platform/nombres.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Builds the value from the high byte down: 2C 01 00 00 gives 300. The cast to unsigned keeps a
// byte over 127 from spreading its sign. The caller must make sure that four bytes follow the
// position.
std::int32_t entier_le(QByteArrayView octets, qsizetype position)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(octets[position + i]);
    return std::int32_t(v);
}

// The reverse of entier_le; shifting the unsigned value keeps negative numbers intact.
void ajoute_entier_le(QByteArray &octets, std::int32_t valeur)
{
    const auto v = std::uint32_t(valeur);
    for (int i = 0; i < 4; ++i)
        octets.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

// All sheets start permitted, until fixe_bornes narrows them.
selection_feuilles::selection_feuilles(t_liste_sections &sections, t_liste_feuilles &feuilles)
    : sections_(sections), feuilles_(feuilles), permises_(feuilles.noeuds.size(), true)
{
    // No sheet is current yet: from now on only the current sheet's nodes hold 1 or 3, so a
    // click changes two sheets' nodes rather than walking the whole list.
    for (maillon_section &n : sections_.noeuds)
        n.etat = n.etat == etat_selection::courante_cochee ? etat_selection::cochee
                 : n.etat == etat_selection::courante      ? etat_selection::aucune
                                                           : n.etat;
}

// A sheet is permitted when its commune and network codes both lie strictly between their bounds.
// Ticks are left as they are, even on sheets that are no longer permitted.
void selection_feuilles::fixe_bornes(int commune, int reseau, const t_fonctions_procedures &outils)
{
    QByteArray commune_basse, commune_haute, reseau_bas, reseau_haut;
    outils.bornes_commune(commune, commune_basse, commune_haute);
    outils.bornes_classe(reseau, reseau_bas, reseau_haut);
    permises_.assign(nombre(), false);
    for (std::size_t k = 0; k < nombre(); ++k) {
        const maillon_feuille &f = feuilles_.noeuds[k];
        permises_[k] = compare_codes(f.commune, commune_basse) > 0 && compare_codes(f.commune, commune_haute) < 0
                       && compare_codes(f.reseau, reseau_bas) > 0 && compare_codes(f.reseau, reseau_haut) < 0;
    }
}

// A sheet ends just before the next one starts, and the last one at the end of the section list.
// With starts 0, 12, 30 and 45 nodes, sheet 1 covers 12 to 29 and sheet 2 covers 30 to 44. Two
// equal starts give the first sheet an empty range, which marque passes over.
etendue_feuille selection_feuilles::etendue(std::size_t k) const
{
    if (k >= nombre())
        return {};
    const std::int32_t premier = feuilles_.noeuds[k].premier_enregistrement;
    const std::int32_t fin = k + 1 < nombre() ? feuilles_.noeuds[k + 1].premier_enregistrement
                                              : std::int32_t(sections_.noeuds.size());
    return {premier, fin - 1};
}

// Finds the first sheet starting after the index and steps back one, so the sheets must be sorted
// by first record. With starts 0, 12, 30, index 29 gives sheet 1. An index past the end of the
// list still gives the last sheet.
std::optional<std::size_t> selection_feuilles::feuille_de(std::int32_t index) const
{
    const auto apres = std::upper_bound(feuilles_.noeuds.begin(), feuilles_.noeuds.end(), index,
                                        [](std::int32_t i, const maillon_feuille &f) {
                                            return i < f.premier_enregistrement;
                                        });
    if (apres == feuilles_.noeuds.begin())
        return std::nullopt;
    return std::size_t(std::prev(apres) - feuilles_.noeuds.begin());
}

void selection_feuilles::marque(const etendue_feuille &e, std::uint8_t etat)
{
    // Nodes are in file order, node n holding record n.
    const auto debut = std::size_t(std::max(e.premier, 0));
    const auto fin = std::min(std::size_t(std::max(e.dernier + 1, 0)), sections_.noeuds.size());
    for (std::size_t n = debut; n < fin; ++n)
        sections_.noeuds[n].etat = etat;
}

std::vector<std::size_t> selection_feuilles::prepare() const
{
    std::vector<std::size_t> cochees;
    for (std::size_t k = 0; k < nombre(); ++k)
        if (coche_visible(k))
            cochees.push_back(k);
    return cochees;
}

void selection_feuilles::clic(std::size_t k, bool coche)
{
    if (k >= nombre())
        return;
    // The old current sheet falls back to plain ticked or unticked. Without this its nodes would
    // go on being drawn as current. Clicking the current sheet again is fine, as its nodes are
    // marked anew below.
    if (courante_) {
        const etendue_feuille e = etendue(*courante_);
        marque(e, cochee(*courante_) ? etat_selection::cochee : etat_selection::aucune);
    }
    // A sheet that is not permitted can become current, but the click does not change its tick.
    const bool tic = permise(k) ? coche : cochee(k);
    feuilles_.noeuds[k].cochee = tic ? 1 : 0;
    marque(etendue(k), tic ? etat_selection::courante_cochee : etat_selection::courante);
    courante_ = k;
}

void selection_feuilles::tout_selectionner(std::optional<std::size_t> courante)
{
    for (std::size_t k = 0; k < nombre(); ++k)
        if (permise(k)) {
            feuilles_.noeuds[k].cochee = 1;
            // The current sheet keeps its own state, so that it still stands out on the map;
            // sheets outside the bounds keep both tick and state.
            marque(etendue(k), k == courante_ ? etat_selection::courante_cochee : etat_selection::cochee);
        }
    // Clicking with the sheet's own tick makes it current without changing the choice.
    if (courante && *courante < nombre())
        clic(*courante, cochee(*courante));
}

// Clears forbidden sheets too. courante_ is kept although its nodes lose their current state, so a
// caller that wants it shown must click it again, as applique_selection does.
void selection_feuilles::aucune_selection()
{
    for (maillon_section &n : sections_.noeuds)
        n.etat = etat_selection::aucune;
    for (maillon_feuille &f : feuilles_.noeuds)
        f.cochee = 0;
}

// Each sheet gives two 4-byte integers, its first record and its tick. The first serves as a key
// when the file is read back.
QByteArray octets_selection(const selection_feuilles &selection)
{
    QByteArray octets;
    octets.reserve(qsizetype(selection.nombre()) * taille_enreg_selection);
    for (std::size_t k = 0; k < selection.nombre(); ++k) {
        ajoute_entier_le(octets, selection.etendue(k).premier);
        ajoute_entier_le(octets, selection.coche_visible(k) ? 1 : 0);
    }
    return octets;
}

std::optional<QString> enregistre_selection(const QString &chemin, const selection_feuilles &selection)
{
    if (!ecrit_fichier_entier(chemin, octets_selection(selection)))
        return message_echec_ecriture(chemin);
    return std::nullopt;
}

// Replaces the whole selection, even when the bytes turn out to match no sheet.
lecture_selection applique_selection(selection_feuilles &selection, QByteArrayView octets)
{
    lecture_selection lecture;
    selection.aucune_selection();
    // Noted before the loop, because each clic below moves the current sheet.
    const std::optional<std::size_t> courante = selection.courante();
    // The integer division leaves out an incomplete record at the end.
    const auto enregs = std::size_t(octets.size() / taille_enreg_selection);
    for (std::size_t i = 0; i < enregs && i < selection.nombre(); ++i) {
        const std::int32_t cle = entier_le(octets, qsizetype(i) * taille_enreg_selection);
        const std::int32_t etat = entier_le(octets, qsizetype(i) * taille_enreg_selection + 4);
        // A different first record means that the sheets have shifted since the file was saved.
        // Reading stops there, and the sheets already applied stay so.
        if (cle != selection.etendue(i).premier) {
            lecture.cle_differente = true;
            break;
        }
        if (selection.permise(i))
            selection.clic(i, etat == 1);
        else if (etat == 1)
            lecture.feuille_refusee = true;
        ++lecture.appliques;
    }
    // Gives the current state back to the sheet that had it; if there was none, the last sheet
    // clicked in the loop stays current.
    if (courante)
        selection.clic(*courante, selection.cochee(*courante));
    return lecture;
}

// ---- the dialog's map ---------------------------------------------------------------------

double zoom_selection_suivant(double zoom, int tag)
{
    // The limit is tested before the step, so the result may pass it by up to one factor of 1.1.
    if (tag == 1 && zoom < zoom_selection_maxi)
        return zoom * 1.1;
    if (tag == 2 && zoom > zoom_selection_mini)
        return zoom / 1.1;
    return zoom;
}

// Tries zooms from the largest down in steps of 0.1 and takes the first that shows both points at
// least 20 pixels inside the view. The view is otherwise unchanged, and a road that bends between
// its two ends may still leave it.
double zoom_adapte(const vue_zoom &vue, QPoint debut, QPoint fin)
{
    const QRect test = QRect(0, 0, vue.largeur, vue.hauteur).adjusted(20, 20, -20, -20);
    vue_zoom v = vue;
    v.zoom = zoom_selection_maxi;
    while (v.zoom > zoom_selection_mini) {
        v.zoom -= 0.1;
        const transformation_zoom t = v.transformation();
        if (test.contains(t(debut.x(), debut.y())) && test.contains(t(fin.x(), fin.y())))
            return v.zoom;
    }
    // The last step may go just under the minimum, hence the clamp.
    return std::max(v.zoom, zoom_selection_mini);
}

std::pair<QPoint, QPoint> extremites_feuille(const t_liste_sections &sections, const etendue_feuille &e)
{
    const auto &n = sections.noeuds;
    // An empty or outside range gives two null points instead of reading past the nodes.
    if (e.premier < 0 || e.dernier < e.premier || std::size_t(e.dernier) >= n.size())
        return {};
    return {QPoint(n[std::size_t(e.premier)].x1, n[std::size_t(e.premier)].y1),
            QPoint(n[std::size_t(e.dernier)].x2, n[std::size_t(e.dernier)].y2)};
}

void dessine_sections_selection(QPainter &peintre, const vue_zoom &vue,
                                std::span<const maillon_section> noeuds,
                                std::span<const std::uint32_t> visibles, const palette &couleurs)
{
    const transformation_zoom t = vue.transformation();
    const double f = vue.facteur_trait();
    std::vector<QPoint> points;
    // The wide pass goes first and the narrow one covers its middle, leaving a border. The border
    // tells the current sheet, the middle tells the ticked ones, so both show at once.
    for (int passe : {2, 1}) {
        const maillon_section *precedent = nullptr;
        const auto trace = [&] {
            if (points.size() < 2 || !precedent)
                return;
            const std::uint8_t e = precedent->etat;
            QColor couleur;
            if (passe == 2)
                couleur = (e == etat_selection::courante || e == etat_selection::courante_cochee) ? couleurs[1]
                                                                                                 : QColor(Qt::black);
            else
                couleur = (e == etat_selection::cochee || e == etat_selection::courante_cochee) ? couleurs[8]
                                                                                               : QColor(192, 192, 192);
            // The last section of the run sets the thickness for all of it. With f = 16 and a pen
            // of 2 the widths are 1 and 2; the minimum raises the first to 2, and the border pass
            // then goes to 4 so that it still shows around the middle.
            int largeur = int(nombres::arrondi(4.0 / f * (2.0 * precedent->epaisseur_crayon) * passe));
            largeur = std::max(largeur, 2);
            if (passe == 2 && largeur == 2)
                largeur = 4;
            peintre.setPen(QPen(couleur, largeur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            peintre.drawPolyline(points.data(), int(points.size()));
        };
        points.clear();
        for (const std::uint32_t k : visibles) {
            if (k >= noeuds.size())
                continue;
            const maillon_section &s = noeuds[k];
            // Sections that touch and share a state are drawn as one line. A run cut by the point
            // limit restarts at the point where the last one ended, so no gap appears.
            const bool suite = precedent && s.x1 == precedent->x2 && s.y1 == precedent->y2
                               && s.etat == precedent->etat && int(points.size()) < points_max_zoom;
            if (!suite) {
                // Must come before the points are cleared and precedent moves on, since trace
                // draws the finished run from both.
                trace();
                points.clear();
                points.push_back(t(s.x1, s.y1));
            }
            points.push_back(t(s.x2, s.y2));
            precedent = &s;
        }
        // The loop draws a run when the next one starts, so the last run is still waiting here.
        trace();
    }
}

// Hands the section drawing to dessine_carte_zoom as a callback; without a palette no section is
// drawn.
void dessine_carte_selection(QImage &image, const vue_zoom &vue, const contenu_zoom &contenu)
{
    dessine_carte_zoom(image, vue, contenu, [&](QPainter &peintre) {
        if (contenu.couleurs)
            dessine_sections_selection(peintre, vue, contenu.sections, contenu.visibles, *contenu.couleurs);
    });
}
