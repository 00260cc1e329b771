#pragma once
// Between the entry tablet and a section's codes: which value buttons are down becomes the
// digits of code_etats, and a row's digits, years and firm become pressed buttons and list
// choices again. Also the carry-over from one row to the next while a sheet is re-surveyed,
// and the marks of what the previous survey recorded. Nothing here knows a window: the
// tablet passes its buttons as one array in boutons_tablette() order.
//
// Positions in code_etats are counted from 1 (position 1 is the network class).

#include "base/disposition_tablette.h"
#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "core/configuration_base.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <span>

// Down (true) or up, per value button, in boutons_tablette() order.
using boutons_enfonces = std::array<bool, nombre_boutons_tablette>;

// The tablet's state text: '1' for a button down, '0' up, then '0' up to 80 characters. It
// only serves to see that something changed.
inline constexpr int longueur_etat_tablette = 80;
QByteArray texte_etat_tablette(const boutons_enfonces &enfonces);

// Character at position p (1..27) of code_etats, and its change. The length byte is left
// alone: a row's codes always hold their 27 characters.
char code_a(const enreg_section &section, int position);
void met_code(enreg_section &section, int position, char valeur);
void met_codes(enreg_section &section, int position, QByteArrayView valeurs);

// Position of the digit of tablet line LL (1..22); 0 for the width line (3) and lines
// without a digit of their own.
int position_ligne(int numero_ligne);

// Index of the button of line LL that stands for digit `chiffre`, or -1.
int bouton_de(int numero_ligne, int chiffre);

// Which free rows the base shows: their digits are read and set only then.
struct lignes_libres_visibles
{
    bool libre = false;
    bool dependances = false;
};

// Buttons down to codes. Outside the range mode positions 2 to 16 start at '0' (and 25, 26,
// 27 when their row is shown); then each line's first button down, c1 first, gives its digit.
// In the range mode a line with no button down keeps its digit.
void adapte_enregistrement(enreg_section &section, const boutons_enfonces &enfonces,
                           bool mode_origine_fin, lignes_libres_visibles libres);

// Codes to buttons: for each line with a position (the free lines only when shown), a digit
// below '1' releases the line and any other digit pushes its button alone. A digit that has
// no button in its line ('4' where the line has three) releases the line too: the button of
// the row shown before must not stay down and be written into this one. Lines without a
// position keep their state from `actuels`.
boutons_enfonces boutons_du_code(const enreg_section &section, const boutons_enfonces &actuels,
                                 lignes_libres_visibles libres);

// Pressing `index`: it goes down alone in its line, or up when it was down (a line allows
// none or one button down).
void appuie_bouton(boutons_enfonces &enfonces, int index);

// ---- lists ---------------------------------------------------------------------------------

// "  " (no year), then the last two digits of the 100 years from `annee` downwards.
QStringList annees_tablette(int annee);

// Selected items of the tablet's lists, -1 for none. The firm list holds the firms table in
// its order, the empty firm first.
struct choix_listes
{
    int annee_surface = -1;
    int annee_fosse_gauche = -1;
    int annee_fosse_droite = -1;
    int entreprise = -1;

    bool operator==(const choix_listes &) const = default;
};

// Lists to codes: 17-18, 19-20, 21-22 take the selected year's two characters, "  " without
// one; 23-24 the code of the selected firm (blank-padded), "  " for none or the first item.
void traduit_listes(enreg_section &section, const choix_listes &choix, const QStringList &annees,
                    std::span<const enreg_entreprise> entreprises);

// Codes to lists: each year list selects the item equal to its two characters (no such item
// keeps `actuels`' choice); the firm list selects the first firm whose code equals 23-24, or
// nothing.
choix_listes listes_du_code(const enreg_section &section, const choix_listes &actuels,
                            const QStringList &annees, std::span<const enreg_entreprise> entreprises);

// A firm's code as two characters of code_etats.
QByteArray code_entreprise_2(const enreg_entreprise &entreprise);

// ---- sectioning (re-survey with the odometer) ----------------------------------------------

// The check boxes of the sectioning dialog, in its order.
namespace case_sectionnement {
enum : int {
    annee_roulement,
    entreprise_roulement,
    roulement,
    etat_surface,
    etat_structure,
    etat_accot_gauche,
    etat_accot_droite,
    nature_assai_gauche,
    nature_assai_droite,
    etat_fosse_gauche,
    etat_fosse_droite,
    annee_fosse_gauche,
    annee_fosse_droite,
    libre_dependances_gauche,
    libre_dependances_droite,
    nombre
};
} // namespace case_sectionnement

struct description_case_sectionnement
{
    QStringView nom, libelle;
    int premiere, derniere; // positions carried over
    bool marque;            // a line of buttons shows the previous survey's value
};
const std::array<description_case_sectionnement, case_sectionnement::nombre> &cases_sectionnement();

using cases_cochees = std::array<bool, case_sectionnement::nombre>;

// A new row of a new sheet starts as the previous one: its codes, its width and its comment's
// reserve bytes (its comment text stays).
void reprend_rang_precedent(enreg_section &section, enreg_commentaire &commentaire,
                            const enreg_section &precedent, const enreg_commentaire &commentaire_precedent);

// Re-survey after a forward move: the positions of every checked box come from the previous
// row.
void reporte_sectionnement(enreg_section &section, const enreg_section &precedent, const cases_cochees &cochees);

// Buttons standing for what the previous survey recorded at this row, on the lines of the
// checked boxes (the free lines only when shown).
boutons_enfonces marques_releve_precedent(const enreg_section &avant, const cases_cochees &cochees,
                                          lignes_libres_visibles libres);

// Lines whose marks a mode-3 row change clears first: 01, 02, 05, 08, 09, 12..15, 21, 22.
bool ligne_a_marques(int numero_ligne);

// A previous-survey read-out beside the year and firm lists.
struct lecture_avant
{
    enum class etat { inchange, cache, montre } quoi = etat::inchange;
    QString texte;
    bool operator==(const lecture_avant &) const = default;
};

struct lectures_avant
{
    lecture_avant annee, entreprise, curage_gauche, curage_droite;
};

// For each checked year or firm box: hidden, then shown with the previous survey's value
// when the value carried over differs from it ("AN Vide" for no year; the firm's name, or
// "ENT. Vide" when no firm has that code). Unchecked boxes leave theirs as they are.
lectures_avant lectures_releve_precedent(const enreg_section &reportee, const enreg_section &avant,
                                         const cases_cochees &cochees,
                                         std::span<const enreg_entreprise> entreprises);

inline const QString texte_an_vide = QStringLiteral("AN Vide");
inline const QString texte_entreprise_vide = QStringLiteral("ENT. Vide");

// ---- cuts and consultation -----------------------------------------------------------------

// A device cut at `coupure` (km) only 10 m or more inside the row at both ends.
bool coupe_appareil_possible(float coupure, float pk_debut, float pk_fin);

// Consultation steps through sections.dat one record at a time, wrapping round. `position` is
// the file's position after the record shown (from 0), `nombre` the records of the file; the
// result is where to read the next record shown.
qint64 position_consultation_precedente(qint64 position, qint64 nombre);
qint64 position_consultation_suivante(qint64 position, qint64 nombre);
