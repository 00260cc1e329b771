#pragma once
// The recording cycle of field entry: the entry modes' devices, the start of a recording, the
// 200 ms tick that turns odometer readings and GPS fixes into the rows of the open sheet,
// every change of row (ENREGISTRE_TABLE), and the end of a recording with its save.
//
// No widget here: the entry window drives the cycle from its timer and buttons and answers
// what the cycle asks of the screen through t_ecran_cycle; tests drive it the same way with
// a screen of their own and devices that read scripted values.
//
// State it works on: the program state of core/u_cotyva.h (mode flags, the open sheet's
// tables, comm_dm5e, comm_gps, lecture_odometre, x_gps, y_gps...), mode_feuille
// (sheets/etat_dialogue_feuilles.h) and the entry window's fields in champs_saisie.
// PKs are kilometres (singles) in the rows, readings whole metres as text.

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "sheets/sauvegarde_feuille.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Tcomm_dm5e;
class tcomm_gps;
struct champs_gga;

// The entry window's fields that the cycle reads and writes.
struct champs_saisie
{
    // The last move along the sheet was forward.
    bool sens_saisie = false;
    // Current PK of the vehicle, km.
    float pk_courant = 0.0f;
    // Last accepted distance reading, at most 7 characters.
    QByteArray derniere_lecture;
    // Last vehicle position drawn on the zoom map, world metres; 0 for none.
    double x_precedent = 0.0;
    double y_precedent = 0.0;
    // The row being entered or consulted, and its comment.
    enreg_section section_en_cours{};
    enreg_commentaire commentaire_en_cours{};
};

// What the cycle asks of the entry window. Every call but the first has a default that does
// nothing, for a screen that does not show it.
class t_ecran_cycle
{
public:
    virtual ~t_ecran_cycle() = default;

    // A recording runs: the end button is shown.
    virtual bool enregistrement_en_cours() const = 0;
    virtual void bip() {}

    // Row section_courante into section_en_cours and commentaire_en_cours, the tablet and the
    // read-outs set from it.
    virtual void lit_section() {}
    virtual void dessine_section() {}
    // The tablet's lists and comment into section_en_cours and commentaire_en_cours.
    virtual void traduit_listes() {}
    // The tablet's buttons read into section_en_cours.
    virtual void controle() {}
    // The PK read-out after the current row (km).
    virtual void montre_pk(float) {}
    // GPS points still free in a recording of mode 1.
    virtual void montre_points_libres(int) {}
    // The vehicle moved from (x_avant, y_avant) (0 for none) to (x, y), world metres: the
    // zoom map follows it and the X, Y read-outs show it.
    virtual void suit_vehicule(std::int32_t, std::int32_t, double, double) {}
    // The last GPS fix's precision, satellites, altitude and quality.
    virtual void montre_fix(const champs_gga &) {}

    // ---- start of a recording ------------------------------------------------------------
    // The buttons of a recording: start, quit and sheets hidden; in mode 5 the sheet
    // window's open and preview hidden and the end button shown; otherwise the tablet shown
    // in place of the sheet window with its cut button (and in mode 4 its previous and next
    // buttons) and its previous-survey marks cleared.
    virtual void montre_debut() {}
    // Loads row 1 for entry and checks the GPS position; false aborts the start (the window
    // has then been reset).
    virtual bool lit_premiere_section() { return true; }
    // Mode 3: the sectioning dialog, and its button shown.
    virtual void montre_sectionnement() {}
    // The recording runs: end button shown, layout button hidden, tablet focus timer on.
    virtual void montre_enregistrement() {}

    // ---- end of a recording --------------------------------------------------------------
    // Both timers stopped (and in mode 5 the origin and end panel hidden).
    virtual void arrete_minuteries() {}
    // The tick timer again.
    virtual void relance_tic() {}
    // End of a new sheet: the width and comment of the last piece asked ("Fin voie") into
    // section_en_cours.largeur and commentaire_en_cours.
    virtual void demande_largeur_fin() {}
    // The zoom map recentred on the vehicle.
    virtual void recentre_vehicule() {}
    // The window reset after the sheet is dropped or saved.
    virtual void mise_a_zero() {}

    // ---- manual cut ----------------------------------------------------------------------
    // The cut dialog for row section_courante: the PK typed, metres, as text; nullopt when
    // cancelled.
    virtual std::optional<QString> demande_coupure() { return std::nullopt; }
    // After a manual cut: the tablet's next button enabled.
    virtual void active_suivant() {}
};

// Texts of the cycle.
namespace textes_cycle {
inline const QString fin_enregistrement = QStringLiteral("Fin enregistrement ?");
inline const QString sauvegarder = QStringLiteral("Sauvegarder feuille en cours ?");
inline const QString rappel_sauvegarder = QStringLiteral("RAPPEL !!! Sauvegarder feuille en cours ?");
inline const QString termine_avant_fin =
    QStringLiteral("Terminé avant fin feuille, pas de lissage\r\rCouper feuille en deux à ce point précis ?\r\r");
inline const QString pas_de_xy = QStringLiteral("SAISIE GPS IMPOSSIBLE, pas de XY");
inline const QString afficher_routes = QStringLiteral("Afficher la couche routes de la BDCARTO ?");
inline const QString afficher_rivieres = QStringLiteral("Afficher la couche rivières de la BDCARTO ?");
inline const QString afficher_libre = QStringLiteral("Afficher la couche libre de la BDCARTO ?");
// The save did not go through (its own message said why): the recording is still in memory.
inline const QString sauvegarde_a_refaire =
    QStringLiteral("La feuille n'est pas enregistrée, elle est toujours en mémoire.\r\r"
                   "Recommencer la sauvegarde ?");
// A cut with the sheet at its most rows.
QString feuille_pleine();
// The start point of an opened sheet far from the vehicle.
QString position_differente(std::int32_t x_origine, std::int32_t y_origine, std::int32_t x, std::int32_t y);
} // namespace textes_cycle

// Entry mode in force, 1..5, 0 for none (u_cotyva's flags).
int mode_saisie_courant();
bool mode_appareil();       // modes 1, 2, 3
bool mode_gps_actif();      // modes 1, 2
bool mode_odometre_actif(); // modes 1, 3
// No entry mode in force: u_cotyva's five mode flags cleared.
void efface_modes();

// A PK (km) as the entry window's read-outs show it: three decimals.
QString texte_pk(float pk);

class t_cycle_enregistrement
{
public:
    // At most this many position updates in one tick.
    static constexpr int adaptations_par_tic = 4;
    // A reading further than this from the last one accepted is ignored (metres).
    static constexpr int saut_lecture_max = 1000;
    // A device recording ended this close to the sheet's end counts as complete (km).
    static constexpr double tolerance_fin_km = 0.05;
    // Mode 1 ends the recording once the GPS list holds more points than this.
    static constexpr int points_gps_fin = 7950;

    t_cycle_enregistrement(champs_saisie &champs, t_ecran_cycle &ecran);
    // Closes the ports.
    ~t_cycle_enregistrement();
    t_cycle_enregistrement(const t_cycle_enregistrement &) = delete;
    t_cycle_enregistrement &operator=(const t_cycle_enregistrement &) = delete;

    // ---- what the program plugs in ---------------------------------------------------------
    // The device links, created and opened (by default the real links on the ports of
    // carvolan.ini; a port that does not open has shown its message).
    std::function<std::unique_ptr<Tcomm_dm5e>()> cree_dm5e;
    std::function<std::unique_ptr<tcomm_gps>()> cree_gps;
    // The sheet save (SAUVEGARDE by default).
    std::function<resultat_sauvegarde(const QString &mode, const options_sauvegarde &options)> sauvegarde;
    // A save that failed between its renames: the program must stop now.
    std::function<void()> arret_programme;

    // ---- devices ---------------------------------------------------------------------------
    // The links of the mode in force created and opened (comm_dm5e, comm_gps).
    void ouvre_ports();
    // Both links closed and freed.
    void ferme_ports();
    // One link closed, freed, created and opened again, in a mode that uses it; the GPS
    // points of a recording under way are kept and their collection goes on.
    void relance_gps();
    void relance_odometre();

    // ---- recording -----------------------------------------------------------------------
    void debute_enregistrement();
    // `demander`: the end button asks "Fin enregistrement ?" in the device modes; the
    // automatic ends do not.
    void termine_enregistrement(bool demander);
    // One 200 ms tick: the devices read, the position moved (at most 4 rows), the tablet
    // read while recording or consulting.
    void tic();
    // The latest reading processed once; true when it changed the current row.
    bool adapte_position();
    // 1 section end passed while driving, 2 cut at the reading, 3 end of a device
    // recording, 4 store without moving, 5 manual cut, 6 end of a manual recording.
    void ENREGISTRE_TABLE(int cas);
    // Opens a slot at section_courante (rows moved down by one; the count is the caller's).
    void insere_section();
    // section_en_cours (and its comment) stored into row section_courante.
    void range_section();
    // Row section_courante into section_en_cours and its comment, nothing shown; driving on
    // into a new sheet, the row starts with the codes, width and reserve of the row before.
    // Nothing changes when the row is not in the open sheet.
    void charge_section_courante();

    // lit_premiere_section's checks after row 1 was read. A new sheet in a GPS mode starts
    // where the vehicle stands (place_depart_nouvelle); verifie_position_depart() refuses a
    // GPS start without position and asks whether to go on from a position away from an
    // opened sheet's start; false when the start is abandoned (sheet dropped, window reset).
    void place_depart_nouvelle();
    bool verifie_position_depart();

    // A save under way or a question of the end is up: the end of a recording runs.
    bool fin_en_cours() const { return fin_en_cours_; }

private:
    enreg_section &rang(int r);
    enreg_commentaire &commentaire(int r);
    // Row r (stored) ends where row r + 1 (the whole row before the cut) would put it.
    void interpole_fin(int r);
    // Row r + 1 starts where row r ends.
    void complete_suivante(int r);
    void deplace();
    void enregistre_fin_appareil();
    void sauve();
    void abandonne_depart();
    // Cases 2 and 5 add a row only below the limit.
    bool feuille_pleine() const;
    // The reading as whole metres; nullopt while it is not a number.
    static std::optional<qint64> lecture();

    champs_saisie &champs_;
    t_ecran_cycle &ecran_;
    std::unique_ptr<Tcomm_dm5e> dm5e_;
    std::unique_ptr<tcomm_gps> gps_;
    bool fin_en_cours_ = false;
};
