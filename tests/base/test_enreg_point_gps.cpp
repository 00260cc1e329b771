/*
 * Checks the 17-byte GPS point record in both directions against little-endian bytes written by
 * hand, and that distance_finie turns false for a NaN or an infinity in pk_metres but not in hdop.
 */
#include "base/enreg_point_gps.h"

#include "support/champ_packe.h"
#include "support/octets_enreg.h"

#include <gtest/gtest.h>

#include <limits>

TEST(enreg_point_gps, octets_du_disque)
{
    enreg_point_gps p{};
    p.x = -123456; // west of the projection's origin
    p.y = 6789012;
    p.hdop = 1.5f;
    p.qualite = '2';
    p.pk_metres = -2.5f;

    const QByteArray attendu = QByteArray::fromHex("c01dfeff" "94976700" "0000c03f" "32" "000020c0");
    ASSERT_EQ(attendu.size(), 17);
    EXPECT_EQ(octets_de(p).toHex(' '), attendu.toHex(' '));

    const auto lu = enreg_de<enreg_point_gps>(attendu);
    EXPECT_EQ(valeur_de(lu.x), -123456);
    EXPECT_EQ(lu.qualite, '2');
    EXPECT_EQ(valeur_de(lu.pk_metres), -2.5f);
    EXPECT_TRUE(distance_finie(lu));
}

TEST(enreg_point_gps, distance_non_finie)
{
    for (const float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()}) {
        // Zeroed for each value, so the first check sees a bad hdop beside a distance of 0; the
        // second adds the bad distance to the same record.
        enreg_point_gps p{};
        p.hdop = v; // the HDOP is only carried
        EXPECT_TRUE(distance_finie(p)) << "hdop " << v;
        p.pk_metres = v;
        EXPECT_FALSE(distance_finie(p)) << "pk_metres " << v;
    }
}
