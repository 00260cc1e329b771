#pragma once
// The hand-picked set of road sheets a query, an estimation or a budget can run on: a check
// flag on each sheet node of liste_feuilles and a state byte on each section node of
// liste_sections, which the query pass reads (state 2 or more: selected). Sheets outside
// the commune and network the caller chose are greyed: they can be neither ticked nor
// unticked here, and keep the ticks another choice gave them (the query pass filters by
// commune and network itself), until "Aucune sélection".
//
// A sheet's sections are the records from its first one up to the next sheet's first one
// (the last record for the last sheet): sheets are contiguous in sections.dat.
//
// Selection file (*.SLC): no header, one 8-byte record per sheet in sheet-list order: the
// sheet's first record number (int32 LE), then 1 ticked or 0 (int32 LE).

#include "base/palette_couleurs.h"
#include "core/carte_zoom.h"
#include "core/listes_carte.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class t_fonctions_procedures;

// State bytes of the section nodes.
namespace etat_selection {
inline constexpr std::uint8_t aucune = 0;
inline constexpr std::uint8_t courante = 1;         // the current sheet, not ticked
inline constexpr std::uint8_t courante_cochee = 3;  // the current sheet, ticked
inline constexpr std::uint8_t cochee = 8;           // a ticked sheet that is not current
} // namespace etat_selection

inline constexpr int taille_enreg_selection = 8;
inline const QString message_selection_modifiee =
    QStringLiteral("Ouverture impossible, fichier terrain modifié depuis");
inline const QString message_reseau_different =
    QStringLiteral("Attention, reseau de sauvegarde différent de celui en cours !!!\n"
                   "Listing adapté au réseau en cours");

// First and last record numbers of a sheet.
struct etendue_feuille
{
    std::int32_t premier = 0;
    std::int32_t dernier = -1;
};

class selection_feuilles
{
public:
    selection_feuilles(t_liste_sections &sections, t_liste_feuilles &feuilles);

    // The sheets that may be ticked: commune code and network character strictly between
    // the bounds of the caller's commune choice and network choice.
    void fixe_bornes(int commune, int reseau, const t_fonctions_procedures &outils);
    std::size_t nombre() const { return feuilles_.noeuds.size(); }
    bool permise(std::size_t k) const { return k < permises_.size() && permises_[k]; }
    bool cochee(std::size_t k) const { return k < nombre() && feuilles_.noeuds[k].cochee != 0; }
    // The tick the list shows: a greyed sheet shows none, whatever its flag.
    bool coche_visible(std::size_t k) const { return permise(k) && cochee(k); }
    etendue_feuille etendue(std::size_t k) const;
    // The sheet that holds record `index`; nullopt when none.
    std::optional<std::size_t> feuille_de(std::int32_t index) const;

    // The sheets that may be ticked and are, in list order.
    std::vector<std::size_t> prepare() const;
    // Sheet k becomes the current one, ticked or not; a greyed sheet keeps its flag.
    void clic(std::size_t k, bool cochee);
    // Every sheet that may be ticked is ticked, greyed sheets are left as they are;
    // `courante` stays the current one.
    void tout_selectionner(std::optional<std::size_t> courante);
    // Every sheet unticked, greyed ones included.
    void aucune_selection();

    std::optional<std::size_t> courante() const { return courante_; }

private:
    void marque(const etendue_feuille &e, std::uint8_t etat);

    t_liste_sections &sections_;
    t_liste_feuilles &feuilles_;
    std::vector<bool> permises_;
    std::optional<std::size_t> courante_;
};

// The selection file of the ticks the list shows (greyed sheets unticked).
QByteArray octets_selection(const selection_feuilles &selection);

// Writes that file at `chemin` (replaced whole); the message naming it when it cannot be
// written (the old file then stays as it was).
[[nodiscard]] std::optional<QString> enregistre_selection(const QString &chemin,
                                                          const selection_feuilles &selection);

struct lecture_selection
{
    std::size_t appliques = 0;       // records applied
    bool cle_differente = false;     // reading stopped at a sheet whose first record differs
    bool feuille_refusee = false;    // a ticked record of a sheet that may not be ticked
};

// Applies a selection file after "Aucune sélection": record i ticks or unticks sheet i while
// its key is sheet i's first record; a trailing part of a record is ignored; a file longer
// than the list is read only as far as the list goes.
lecture_selection applique_selection(selection_feuilles &selection, QByteArrayView octets);

// ---- the dialog's map ---------------------------------------------------------------------

inline constexpr double zoom_selection_maxi = 20.0;
inline constexpr double zoom_selection_mini = 0.1;
// "Zoom +" (tag 1) multiplies by 1.1 below the maximum, "Zoom -" (tag 2) divides by 1.1
// above the minimum; anything else keeps the zoom.
double zoom_selection_suivant(double zoom, int tag);
// The largest zoom from 20.0 down in steps of 0.1 at which both ends of a sheet (map-relative
// metres) lie at least 20 pixels inside the map of `vue` (its zoom is ignored); 0.1 at least.
double zoom_adapte(const vue_zoom &vue, QPoint debut, QPoint fin);
// The ends of sheet k: start of its first section, end of its last (map-relative metres).
std::pair<QPoint, QPoint> extremites_feuille(const t_liste_sections &sections, const etendue_feuille &e);
// The visible sections by their selection state, in two passes (outline then core), joined
// into polylines while they meet end to end and keep one state: outline blue (palette 1)
// for the current sheet, black otherwise; core green (palette 8) for ticked sheets, silver
// otherwise.
void dessine_sections_selection(QPainter &peintre, const vue_zoom &vue,
                                std::span<const maillon_section> noeuds,
                                std::span<const std::uint32_t> visibles, const palette &couleurs);
// The whole map: white, layers, sections, names.
void dessine_carte_selection(QImage &image, const vue_zoom &vue, const contenu_zoom &contenu);
