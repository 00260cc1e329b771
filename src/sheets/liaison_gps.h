#pragma once
// The GPS receiver on a serial port: NMEA GGA sentences ("$GPGGA" or "$GNGGA") give the
// vehicle's position, converted to the base's world metres (sheets/geodesie_gps.h) into
// u_cotyva::x_gps, y_gps. While a recording collects points (u_cotyva::enregistrement_gps)
// each position becomes a point of the trace, at the distance of u_cotyva::lecture_odometre;
// in the entry mode "GPS seul (PK inclus)" the link makes that distance itself from the
// positions, in place of the odometer.
//
// Read: the GGA fields up to the altitude; the sentence's "*hh" checksum when it has one (a
// corrupt fix would add a permanent jump to the distance). Not read: every other sentence,
// the fields after the altitude, the north/south letter except to refuse the south.

#include "base/enreg_point_gps.h"
#include "base/limites_feuille.h"
#include "sheets/geodesie_gps.h"
#include "sheets/liaison_serie.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// The texts of the last GGA sentence, as received (at most 25 characters each).
struct champs_gga
{
    QString latitude;  // ddmm.mmmm
    QString nord_sud;
    QString longitude; // dddmm.mmmm
    QString est_ouest;
    QString qualite;   // fix quality: "0" no fix, "1" GPS, "2" differential...
    QString satellites;
    QString hdop;
    QString altitude;  // metres; an empty field takes the previous sentence's
};

class tcomm_gps
{
public:
    // A sentence holds at most this many characters before its carriage return.
    static constexpr int longueur_phrase_max = 99;
    // A field longer than this drops the sentence.
    static constexpr int longueur_champ_max = 25;
    // Places of the point list, and the most it holds: one place stays free for the point
    // the save adds at the sheet's end.
    static constexpr int places_points = points_gps_max;
    static constexpr int nombre_points_max = points_gps_max - 1;

    tcomm_gps() = default;
    virtual ~tcomm_gps();
    tcomm_gps(const tcomm_gps &) = delete;
    tcomm_gps &operator=(const tcomm_gps &) = delete;

    // Allocates the point list (kept when it already is), clears enregistrement_gps and
    // opens the port of carvolan.ini [GPS], then reads its GEODESIE. A port that does not
    // open shows "ERREUR GPS : Ouverture port" and turns the lamp red; the link stays closed.
    void ouvre_port_gps();
    bool port_ouvert() const { return port_ouvert_; }
    // Once per tick of the entry window's timer: reads the sentences already queued, never
    // waits. A line fault purges the port and turns the lamp red; a hang-up (receiver
    // unplugged) also closes the port, keeping the points collected, and ouvre_port_gps()
    // can open it again.
    virtual void lit_port_gps();
    // Purges the port, raises DTR, drops the sentence being received.
    void reinitialise_gps();
    // Frees the point list and closes the port.
    void ferme_port_gps();

    // The bytes taken from the port at one poll (public for the tests of the sentence rules).
    void recoit(QByteArrayView octets);

    const liaison_serie::voyant &voyant() const { return voyant_; }
    geodesie_gps::chaine geodesie() const { return geodesie_; }
    const champs_gga &derniere_phrase() const { return champs_; }

    // The point built from the last position.
    enreg_point_gps point_gps_courant{};
    // Points of the trace: places 1..nombre_points_gps of the list. The recording cycle sets
    // it to 1 when a recording starts; the link keeps it at most nombre_points_max.
    int nombre_points_gps = 0;
    // The list's places, place k at [k - 1]; empty while the link is not open.
    const std::vector<enreg_point_gps> &tableau_points_gps() const { return tableau_points_gps_; }
    // Places 1..nombre_points_gps, as the save writes them.
    std::vector<enreg_point_gps> points_gps() const;
    // A link opened in place of `ancien` takes over its list, its count and its current
    // point, so that a restart does not lose the trace of a recording under way.
    void reprend_points(tcomm_gps &ancien);

private:
    void traite_phrase();
    void enregistre_point();

    bool port_ouvert_ = false;
    QByteArray phrase_;
    champs_gga champs_;
    // The altitude text of the previous sentence, "0" at opening.
    QString altitude_precedente_ = QStringLiteral("0");
    geodesie_gps::chaine geodesie_ = geodesie_gps::chaine::wgs84;
    std::vector<enreg_point_gps> tableau_points_gps_;
    liaison_serie::port_serie port_;
    liaison_serie::voyant voyant_;
};
