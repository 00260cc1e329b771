#include "platform/texte_windows.h"

#include <gtest/gtest.h>

#include <set>

namespace {

QByteArray tous_les_octets()
{
    QByteArray octets(256, '\0');
    for (int i = 0; i < 256; ++i)
        octets[i] = char(i);
    return octets;
}

} // namespace

TEST(texte_windows, chaque_octet_donne_son_caractere)
{
    struct Cas { unsigned char octet; char16_t caractere; };
    const Cas cas[] = {
        {0x00, 0x0000}, {'A', u'A'},    {0x7F, 0x007F},
        {0xE9, u'é'},   {0xE8, u'è'},   {0xEA, u'ê'},   {0xE0, u'à'},   {0xE7, u'ç'},
        {0xB0, u'°'},   {0xC9, u'É'},   {0xA0, 0x00A0}, {0xFF, u'ÿ'},
        {0x80, u'€'},   {0x82, u'‚'},   {0x85, u'…'},   {0x8C, u'Œ'},   {0x92, u'’'},
        {0x96, u'–'},   {0x99, u'™'},   {0x9C, u'œ'},   {0x9F, u'Ÿ'},
        // undefined in Windows-1252: kept as the C1 control of the same value
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const auto &c : cas) {
        const char octet = char(c.octet);
        const QString texte = texte_windows::decode(QByteArrayView(&octet, 1));
        ASSERT_EQ(texte.size(), 1) << int(c.octet);
        EXPECT_EQ(texte[0].unicode(), c.caractere) << std::hex << int(c.octet);
        EXPECT_EQ(texte_windows::encode(texte), QByteArray(1, octet)) << std::hex << int(c.octet);
    }
}

TEST(texte_windows, les_256_octets_reviennent_intacts)
{
    const QByteArray octets = tous_les_octets();
    const QString texte = texte_windows::decode(octets);
    ASSERT_EQ(texte.size(), 256);
    EXPECT_EQ(std::set<char16_t>(texte.utf16(), texte.utf16() + 256).size(), 256u);
    EXPECT_EQ(texte_windows::encode(texte), octets);
}

// Exhaustive over the BMP: a character has a byte exactly when some byte decodes to it,
// and encodable() agrees with encode() everywhere.
TEST(texte_windows, seuls_les_256_caracteres_du_tableau_ont_un_octet)
{
    const QString tableau = texte_windows::decode(tous_les_octets());
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        const bool attendu = tableau.contains(c);
        const QStringView texte(&c, 1);
        EXPECT_EQ(texte_windows::encode(texte).has_value(), attendu) << std::hex << unsigned(u);
        EXPECT_EQ(texte_windows::encodable(texte), attendu) << std::hex << unsigned(u);
    }
}

TEST(texte_windows, un_seul_caractere_sans_octet_refuse_tout_le_texte)
{
    const QString cas[] = {
        QStringLiteral("Rue Erdős"),            // o double acute, Latin-2 only
        QStringLiteral("pont 🌉"),               // outside the BMP: a surrogate pair
        QStringLiteral("中"),
        QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"),   // lone surrogate
        QString(QChar(0x0080)),                 // C1 control that has no byte
    };
    for (const QString &texte : cas) {
        EXPECT_EQ(texte_windows::encode(texte), std::nullopt) << texte.toStdString();
        EXPECT_FALSE(texte_windows::encodable(texte)) << texte.toStdString();
    }
    EXPECT_EQ(texte_windows::encode(QStringLiteral("Côte 12° – 5 €")),
              QByteArray("C\xF4te 12\xB0 \x96 5 \x80"));
    EXPECT_EQ(texte_windows::encode(QString()), QByteArray());
    // What a refusal names: each character without a byte, a surrogate pair whole, a lone
    // surrogate alone.
    EXPECT_EQ(texte_windows::caracteres_sans_octet(QStringLiteral("Œuvre 5€ → pont 🌉 中") + QChar(0xDC00)),
              (QStringList{QStringLiteral("→"), QStringLiteral("🌉"), QStringLiteral("中"), QString(QChar(0xDC00))}));
    EXPECT_EQ(texte_windows::caracteres_sans_octet(QStringLiteral("Côte 12° – 5 €")), QStringList());
}
