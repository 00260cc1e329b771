#pragma once
// The helper object shared by every window: field splitting, configuration loading and the
// value-label builders, geometry in grads, road look-ups, commune and network bounds,
// rotated fonts, progress gauge, dressing fonts, printing guard and the launcher of outside
// programs. Created by the main window's start-up, freed by "Quitter".
//
// The methods live in three files: U_fonpro.cpp (splitting, geometry, bounds, fonts,
// gauge, launcher, guard), configuration_base.cpp (configuration loader and value-label
// builders) and recherche_voies.cpp (road look-ups in sections.dat and on the map).

#include "platform/lanceur.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QPainter;
class fichier_ini;
struct maillon_section;

// The geometry helpers on their own, for the computations that have no helper object at hand
// (bearings in grads, 400 a turn, clockwise from +y; see the methods of the same names).
namespace geometrie_grades {
double gisement(double x1, double y1, double x2, double y2);
void coordonnees_polaires(double g, std::int32_t longueur, QPoint &point);
double distance_points(double x1, double x2, double y1, double y2);
} // namespace geometrie_grades

// What the map shows under the mouse: the nearest section when one lies within reach.
struct voie_proche
{
    const maillon_section *noeud = nullptr; // the caller's value when nothing came near
    std::int32_t index_enregistrement = 0;
    bool montre_libelle = false; // a section lies under the mouse (within 3 pixels)
    QString libelle;             // the label of the sheet that holds it
};

class t_fonctions_procedures
{
public:
    t_fonctions_procedures() = default;
    t_fonctions_procedures(const t_fonctions_procedures &) = delete;
    t_fonctions_procedures &operator=(const t_fonctions_procedures &) = delete;

    // ---- comma lists ------------------------------------------------------------------
    // Starts splitting `texte` and returns its first field. One cursor for the whole
    // program: a caller splits one list completely before starting another.
    QString extrait_champ(const QString &texte, QChar separateur = u',');
    // Next field of the list being split; once the last field has been returned, an empty one.
    QString extrait_champ(QChar separateur = u',');

    // ---- messages ---------------------------------------------------------------------
    // true when `code` is not negative; a negative code first shows "ERREUR " + texte_1 +
    // texte_2 (warning box).
    bool controle_resultat(int code, const QString &texte_1, const QString &texte_2);
    // Runs `dialogue` unless the printer is printing: then shows "Commande impossible,
    // impression en cours" (error box at 50, 50) and returns false.
    bool execute_hors_impression(const std::function<bool()> &dialogue);
    // Tells whether the printer is printing; the printing engine installs its own.
    std::function<bool()> impression_en_cours = [] { return false; };

    // ---- geometry (bearings in grads, 400 a turn, clockwise from +y) -----------------
    double gisement(double x1, double y1, double x2, double y2) const;
    // Integer offset at bearing g and length L; `point` is left unchanged when g stays
    // above 400 after one normalisation.
    void coordonnees_polaires(double g, std::int32_t longueur, QPoint &point) const;
    // Note the order: both x, then both y. Two equal points give 1.0 (callers divide by it).
    double distance_points(double x1, double x2, double y1, double y2) const;

    // ---- outside programs -------------------------------------------------------------
    // Starts the program of carvolan.ini [Embedding] `cle` ("excel", "scalc", "mapinfow")
    // on `fichier`. Without one configured (or when it is gone) the user is asked to locate
    // it (situe_programme) and the path is kept; when none is located, the file opens with
    // the desktop's default application. true when started or handed to the desktop; the
    // desktop's later answer that nothing took the file comes through `si_refus`
    // (platform/lanceur.h).
    bool lance_programme_externe(const QString &cle, const QString &fichier, lanceur::refus si_refus = {});
    // The same, the program getting the arguments `arguments` makes from its path (a program
    // that cannot read `fichier` is given other files); the desktop still opens `fichier`.
    bool lance_programme_externe(const QString &cle, const QString &fichier,
                                 const std::function<QStringList(const QString &programme)> &arguments,
                                 lanceur::refus si_refus = {});
    // The program-location dialog: the executable chosen for a kind (core/programmes_externes.h)
    // from a start folder; nullopt when cancelled. Empty: nothing is asked.
    std::function<std::optional<QString>(int genre, const QString &depart)> situe_programme;

    // ---- road look-ups ----------------------------------------------------------------
    // Positions the shared sections.dat (u_cotyva::fichier_sections) on the first record
    // whose road code is not below `code_voie` (the last record when all are below) and
    // leaves it in u_cotyva::section_lue. false when the file holds no record or cannot be
    // read. The caller checks whether the code is the one sought.
    bool recherche_voie(const QByteArray &code_voie);
    // Road codes of the year's fichvoie.dat: the first 5 characters of each non-empty line,
    // in file order; empty when the file cannot be opened.
    QStringList liste_voies() const;
    // Exclusive bounds on the 3-character commune code that select commune `index` of
    // table_communes (from 1; 0 = all communes).
    void bornes_commune(int index, QByteArray &inferieure, QByteArray &superieure) const;
    // Exclusive bounds on the network-category character; other choices leave them as they are.
    void bornes_classe(int choix, QByteArray &inferieure, QByteArray &superieure) const;
    // The section of liste_sections nearest to pixel (x, y) of a map drawn at
    // `metres_par_pixel`; `noeud` and `index_enregistrement` are the caller's current values.
    voie_proche voie_la_plus_proche(int x, int y, const maillon_section *noeud,
                                    std::int32_t index_enregistrement,
                                    double metres_par_pixel) const;

    // ---- fonts and gauge --------------------------------------------------------------
    // Working font of every rotated map text (the main window's font dialog edits it).
    QFont fonte_travail;
    // Colour of the map texts written with it.
    QColor couleur_fonte_travail = Qt::black;
    // A copy of the working font at `hauteur` pixels (0: the font's own height), bold as
    // weight 900; the text is turned by the painter, `escapement` tenths of a degree
    // anticlockwise, with dessine_texte_oriente().
    QFont cree_fonte_orientee(std::int16_t hauteur) const;
    // The same from the font `base`.
    static QFont fonte_orientee(const QFont &base, std::int16_t hauteur);
    static void dessine_texte_oriente(QPainter &peintre, QPointF position, int escapement,
                                      const QString &texte);
    // Progress bar over a box of `largeur` x `hauteur` pixels; nothing when total is 0.
    static void dessine_progression(QPainter &peintre, int largeur, int hauteur,
                                    qint64 fait, qint64 total);
    // Loads the font of dressing layer `type` (1..4) of the open base's configur.ini into
    // fonte_travail and its coefficient into u_cotyva::coeff_fonte_courant. A malformed
    // number gives the message to show (the font then keeps what was read before it).
    [[nodiscard]] std::optional<QString> charge_fonte_habillage(int type);

    // ---- configuration (configuration_base.cpp) ---------------------------------------
    // Value labels, names, communes and firms of the base. Returns the warning to show
    // when the base has no communes table.
    [[nodiscard]] std::optional<QString> lit_configuration(const fichier_ini &configur);
    void charge_libelles_roulement();
    void charge_libelles_structure();
    void charge_libelles_entreprises();
    void charge_libelles_ages();
    void charge_libelles_largeurs();

private:
    // extrait_champ's cursor: the list being split and where the next field starts
    // (-1 when the list is finished).
    QString liste_en_cours_;
    qsizetype position_champ_ = -1;
};

// Shown before the program-location dialog is opened for key `cle`: it names the programs of
// this system that are looked for.
QString message_premiere_initialisation(const QString &cle);
