#pragma once
// A vehicle driven along a road of a base at a steady speed, with the two field devices it
// carries, each on its pseudo-terminal: the odometer counts the metres driven and takes the
// program's commands; the GPS receiver gives the vehicle's position in GGA sentences.
//
// The vehicle follows the ends of the road's sections in file order (by PK), in straight
// lines, joining a section that does not start where the previous one ends: the metres
// counted are those driven, as a real odometer counts them.

#include "sheets/geodesie_gps.h"
#include "simulateurs/pseudo_terminal.h"
#include "simulateurs/simulateur_gps.h"
#include "simulateurs/simulateur_odometre.h"

#include <QByteArrayView>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

// The course of road `voie` in the year folder `dossier_annee`: the ends of its sections,
// world metres, or of sheet `feuille` only when it is not empty. The message when
// sections.dat cannot be read or holds no such section.
[[nodiscard]] std::optional<QString> lit_trajet(const QString &dossier_annee, QByteArrayView voie,
                                                QByteArrayView feuille, std::vector<QPointF> &points);

// The fix the GPS link converts (sheets/geodesie_gps.h, chain `c`) to world metres `monde`,
// within a metre: the link's own chain inverted by Newton's method. nullopt when no
// position of the northern hemisphere gives those metres.
std::optional<fix_gps> fix_en(QPointF monde, geodesie_gps::chaine c);

class vehicule_simule
{
public:
    vehicule_simule(std::vector<QPointF> trajet, double vitesse_kmh, geodesie_gps::chaine c,
                    pseudo_terminal &ligne_odometre, pseudo_terminal &ligne_gps);

    // `secondes` go by: the odometer carries out the commands received, the vehicle
    // advances (never beyond the road's end, where it stays; not at all until the odometer has
    // first been told to count and given its distance), the odometer sends its frame and the
    // receiver the new position.
    void pas(double secondes);

    // The driver drives off without waiting for the odometer: in the mode "GPS seul" the
    // program never tells it to count.
    void part() { parti_ = true; }

    bool arrive() const { return parcouru_ >= longueur_; }
    double parcouru() const { return parcouru_; }
    double longueur() const { return longueur_; }
    QPointF position() const;
    const simulateur_odometre &odometre() const { return odometre_; }

private:
    std::vector<QPointF> trajet_;
    double longueur_ = 0;
    double metres_par_seconde_;
    geodesie_gps::chaine chaine_;
    simulateur_odometre odometre_;
    simulateur_gps recepteur_;
    double parcouru_ = 0;
    bool parti_ = false;
    // Whole metres already handed to the odometer.
    int metres_comptes_ = 0;
};
