/*
 * Pins the 63-byte comment record: one length byte, 30 text bytes, then 32 reserve bytes. The
 * expected bytes are put together by hand and compared with the record's own, and bytes are also
 * turned back into records to check the reading side.
 */
#include "base/enreg_commentaire.h"

#include "support/octets_enreg.h"

#include <gtest/gtest.h>

TEST(enreg_commentaire, octets_du_disque)
{
    // "Chaussée déformée" in Windows-1252: é is one byte, 0xE9.
    enreg_commentaire c = nouveau_commentaire();
    ASSERT_TRUE(c.commentaire.affecte_texte(u"Chaussée déformée"));
    c.reserve[0] = 0x11;
    c.reserve[31] = 0xFF;

    QByteArray attendu;
    attendu += char(17);
    // The literal is cut after each \xE9 because a hex escape takes in the hex digits that follow
    // it, here an e or an f.
    attendu += "Chauss\xE9" "e d\xE9" "form\xE9" "e";
    attendu += QByteArray(30 - 17, '\0');
    attendu += char(0x11) + QByteArray(30, '\0') + char(0xFF);
    ASSERT_EQ(attendu.size(), 63);
    EXPECT_EQ(octets_de(c).toHex(' '), attendu.toHex(' '));

    const enreg_commentaire lu = enreg_de<enreg_commentaire>(attendu);
    EXPECT_EQ(lu.commentaire.texte(), QString::fromUtf16(u"Chaussée déformée"));
    EXPECT_EQ(octets_de(lu), attendu);
}

TEST(enreg_commentaire, nouveau_rang)
{
    struct Cas { const char *nom; QByteArray texte; };
    const Cas cas[] = {
        {"sans commentaire", ""},
        {"nom de feuille", "Route de la gare"},
        {"nom coupe a 30 octets", "Chemin rural de la Croix-Blanche au moulin"},
    };
    for (const auto &c : cas) {
        // An empty text is expected as one space, so its length byte is 1 and not 0; the 42-byte
        // name keeps its first 30 bytes.
        const QByteArray attendu_texte = c.texte.isEmpty() ? QByteArray(" ") : c.texte.left(30);
        QByteArray attendu;
        attendu += char(attendu_texte.size());
        attendu += attendu_texte + QByteArray(30 - attendu_texte.size(), '\0');
        attendu += QByteArray(32, '\0');
        EXPECT_EQ(octets_de(nouveau_commentaire(c.texte)).toHex(' '), attendu.toHex(' ')) << c.nom;
    }
}

TEST(enreg_commentaire, longueur_au_dela_de_la_capacite)
{
    // A foreign file's length byte above 30 reads as 30; the record is kept byte for byte.
    QByteArray b(63, 'x');
    b[0] = char(200);
    const enreg_commentaire c = enreg_de<enreg_commentaire>(b);
    EXPECT_EQ(c.commentaire.octets().size(), 30);
    EXPECT_EQ(octets_de(c), b);
}
