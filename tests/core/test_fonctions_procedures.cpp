#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/lanceur_enregistreur.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// GoogleTest builds a new fixture, hence a new `fp`, for each test, but the u_cotyva globals
// outlive it. Resetting them on both sides keeps a commune table or a path set by one test from
// reaching the next, whatever the order they run in.
class fonctions_procedures : public ::testing::Test
{
protected:
    void SetUp() override { u_cotyva::remet_a_zero(); }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    // Within one test the same object serves every case of a table, so state left by one case is
    // still there when the next begins.
    t_fonctions_procedures fp;
};

// Raw-byte order, unsigned, as the query filters compare commune codes.
bool avant(const QByteArray &a, const QByteArray &b)
{
    // Plain `char` may be signed, in which case 0xE9 would sort before '0'; the casts prevent
    // that. A prefix sorts before any longer string, so "12" comes before "12" followed by a zero
    // byte.
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

bool garde(const QByteArray &code, const QByteArray &inferieure, const QByteArray &superieure)
{
    // Both bounds are excluded: between "044" and "046" only "045" is left among three-digit
    // codes.
    return avant(inferieure, code) && avant(code, superieure);
}

// Bounds given by a base whose one commune has `code`.
std::pair<QByteArray, QByteArray> bornes_seule_commune(const t_fonctions_procedures &fp,
                                                       const QByteArray &code)
{
    // The table counts from 0 while bornes_commune counts from 1, so entry 0 is asked for as 1.
    // The count must be set as well, because an index above it leaves both bounds unwritten.
    u_cotyva::table_communes[0] = {QStringLiteral("Commune"), code};
    u_cotyva::nombre_communes = 1;
    std::pair<QByteArray, QByteArray> bornes;
    fp.bornes_commune(1, bornes.first, bornes.second);
    return bornes;
}

// Smallest box holding every pixel that differs from `fond`; empty when none does.
QRect encre(const QImage &image, QRgb fond)
{
    // Starts as a null rectangle, which a union ignores, so the first differing pixel sets the box
    // by itself and does not stretch it to (0, 0).
    QRect boite;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != fond)
                boite |= QRect(x, y, 1, 1);
    return boite;
}

} // namespace

// ---- comma lists --------------------------------------------------------------------------

TEST_F(fonctions_procedures, extrait_champ_decoupe_puis_rend_des_champs_vides)
{
    // `champs` has one entry per call: the first is returned by the call that takes the text, the
    // others by calls that take only a separator. The extra "" at the end of most rows is a call
    // made once the text is used up. It looks just like an empty field, so a caller can't detect
    // the end from the result.
    struct Cas { const char *texte; char separateur; std::vector<const char *> champs; };
    const Cas cas[] = {
        {"a,b", ',', {"a", "b", "", ""}},
        {"a,,b,", ',', {"a", "", "b", "", ""}},
        {",", ',', {"", "", ""}},
        {"", ',', {"", ""}},
        {"Arial,10,0", ';', {"Arial,10,0", ""}},
        {"Rue de l'église;12", ';', {"Rue de l'église", "12", ""}},
    };
    for (const Cas &c : cas) {
        const QString texte = QString::fromUtf8(c.texte);
        // Passing a text starts a list and returns its first field; the calls in the loop below go
        // on from there, so this one must come first.
        QStringList lus{fp.extrait_champ(texte, QLatin1Char(c.separateur))};
        for (size_t i = 1; i < c.champs.size(); ++i)
            lus.append(fp.extrait_champ(QLatin1Char(c.separateur)));
        QStringList attendus;
        for (const char *champ : c.champs)
            attendus.append(QString::fromUtf8(champ));
        EXPECT_EQ(lus, attendus) << c.texte;
    }
}

TEST_F(fonctions_procedures, extrait_champ_un_seul_curseur)
{
    EXPECT_EQ(fp.extrait_champ(), QString()); // nothing started yet
    EXPECT_EQ(fp.extrait_champ(QStringLiteral("x,y,z")), u"x");
    // A new list replaces the one under way; each call looks for its own separator from
    // where the previous one stopped.
    EXPECT_EQ(fp.extrait_champ(QStringLiteral("1;2,3;4")), u"1;2");
    // The comma call stopped after "1;2,", which leaves "3;4". Splitting that on ';' gives "3",
    // then "4", then nothing whatever the separator.
    EXPECT_EQ(fp.extrait_champ(u';'), u"3");
    EXPECT_EQ(fp.extrait_champ(u';'), u"4");
    EXPECT_EQ(fp.extrait_champ(u','), u"");
}

// ---- messages -----------------------------------------------------------------------------

TEST_F(fonctions_procedures, controle_resultat_avertit_des_codes_negatifs)
{
    boites_scriptees boites;
    EXPECT_TRUE(fp.controle_resultat(0, QStringLiteral("port "), QStringLiteral("COM1")));
    EXPECT_TRUE(fp.controle_resultat(7, QStringLiteral("port "), QStringLiteral("COM1")));
    // The expected text is "ERREUR " followed by the two arguments joined as they are; the blank
    // before COM1 comes from the caller's own string. Zero and positive codes, such as 7 above,
    // count as success.
    boites.attend(boites::genre::avertissement, QStringLiteral("ERREUR ouverture port COM1"));
    EXPECT_FALSE(fp.controle_resultat(-1, QStringLiteral("ouverture port "), QStringLiteral("COM1")));
}

TEST_F(fonctions_procedures, execute_hors_impression)
{
    int ouvertures = 0;
    // Builds a fake dialogue that counts its openings and returns a chosen answer, to tell a
    // dialogue that was refused from one that ran and answered false.
    const auto dialogue = [&](bool resultat) {
        return [&ouvertures, resultat] { ++ouvertures; return resultat; };
    };
    {
        boites_scriptees boites; // no box while the printer is idle
        EXPECT_TRUE(fp.execute_hors_impression(dialogue(true)));
        EXPECT_FALSE(fp.execute_hors_impression(dialogue(false)));
        EXPECT_EQ(ouvertures, 2);
    }
    // Replaces the callback that is asked whether printing is under way.
    fp.impression_en_cours = [] { return true; };
    boites_scriptees boites;
    boites.attend(boites::genre::erreur, QStringLiteral("Commande impossible, impression en cours"));
    EXPECT_FALSE(fp.execute_hors_impression(dialogue(true)));
    // The count is still 2, so the false above comes from the refusal: this dialogue would have
    // answered true had it been opened.
    EXPECT_EQ(ouvertures, 2);
    ASSERT_EQ(boites.vues().size(), 1u);
    EXPECT_EQ(boites.vues()[0].position, QPoint(50, 50));
}

// ---- geometry -----------------------------------------------------------------------------

TEST_F(fonctions_procedures, gisement_en_grades_depuis_le_nord)
{
    // Angles are in grades, 400 to the turn, clockwise from the y axis. From (100, 200) to (130,
    // 240) the offset is 30 east and 40 north, and atan(30/40) is 36.87 degrees, or 40.9666
    // grades. Two identical points give 0.
    struct Cas { double x1, y1, x2, y2, attendu; };
    const Cas cas[] = {
        {0, 0, 0, 10, 0},     {0, 0, 10, 10, 50},  {0, 0, 10, 0, 100},  {0, 0, 10, -10, 150},
        {0, 0, 0, -10, 200},  {0, 0, -10, -10, 250}, {0, 0, -10, 0, 300}, {0, 0, -10, 10, 350},
        {5, 5, 5, 5, 0},      {100, 200, 130, 240, 40.966552939},
        {0, 0, -1e-300, 1, 0}, // just west of north: not a whole turn
    };
    for (const Cas &c : cas) {
        const double g = fp.gisement(c.x1, c.y1, c.x2, c.y2);
        EXPECT_NEAR(g, c.attendu, 1e-6) << c.x1 << ' ' << c.y1 << " -> " << c.x2 << ' ' << c.y2;
        // The tolerance alone would accept a tiny negative angle where 0 is expected, and adding
        // 400 to such an angle rounds to exactly 400. The range check rules out both ends.
        EXPECT_TRUE(g >= 0.0 && g < 400.0) << g;
    }
}

TEST_F(fonctions_procedures, coordonnees_polaires)
{
    // The offset is x = L sin g, y = L cos g, brought to whole units by rounding, not by cutting:
    // 100/3 grades is 30 degrees, so a length of 25 gives 12.5 and 21.65, expected as 12 and 22.
    // Angles outside the turn are brought back by one turn, 450 to 50 and -100 to 300. A negative
    // length points the opposite way.
    struct Cas { double g; int longueur; QPoint attendu; };
    const Cas cas[] = {
        {0, 10, {0, 10}},      {100, 10, {10, 0}},   {200, 10, {0, -10}},  {300, 10, {-10, 0}},
        {400, 10, {0, 10}},    {50, 10, {7, 7}},     {150, 10, {7, -7}},   {250, 10, {-7, -7}},
        {350, 10, {-7, 7}},    {500, 10, {10, 0}},   {450, 10, {7, 7}},    {-100, 10, {-10, 0}},
        {-450, 10, {-7, 7}}, // still negative after one turn: taken as it stands
        {100.0 / 3.0, 25, {12, 22}}, {237.5, 1000, {-556, -831}},
        {0, -10, {0, -10}},
    };
    for (const Cas &c : cas) {
        // Starts far from every expected value, so a coordinate that was not written shows up.
        QPoint p(999, 999);
        fp.coordonnees_polaires(c.g, c.longueur, p);
        EXPECT_EQ(p, c.attendu) << "g=" << c.g << " L=" << c.longueur;
    }
    // Taking one turn off 900 leaves 500, still beyond a full turn, and the point is then not
    // written. A caller has to give it a value beforehand.
    QPoint inchange(3, 4);
    fp.coordonnees_polaires(900, 10, inchange);
    EXPECT_EQ(inchange, QPoint(3, 4));
}

// The two conventions meet: the offset at the bearing of Q from P, over the distance PQ,
// lands on Q, in every quadrant and on every axis.
TEST_F(fonctions_procedures, gisement_et_coordonnees_polaires_aller_retour)
{
    const QPoint p(1200, -300);
    // Each offset has a whole length (50, 25 for -7,24 and 1000 for 600,800), because
    // coordonnees_polaires takes an integer length and a fraction would be lost on the way back.
    const QPoint decalages[] = {{30, 40},  {40, -30}, {-30, -40}, {-40, 30}, {0, 50},
                                {50, 0},   {0, -50},  {-50, 0},   {-7, 24},  {600, 800}};
    for (const QPoint &d : decalages) {
        const QPoint q = p + d;
        const double g = fp.gisement(p.x(), p.y(), q.x(), q.y());
        // The argument order differs between the two calls: gisement takes x, y of one point and
        // then of the other, distance_points takes both x and then both y.
        const double l = fp.distance_points(p.x(), q.x(), p.y(), q.y());
        QPoint calcule;
        fp.coordonnees_polaires(g, std::int32_t(std::lround(l)), calcule);
        EXPECT_EQ(p + calcule, q) << "décalage " << d.x() << ',' << d.y() << " g=" << g;
    }
}

TEST_F(fonctions_procedures, distance_points_x_puis_y)
{
    EXPECT_DOUBLE_EQ(fp.distance_points(0, 3, 0, 4), 5.0);
    EXPECT_DOUBLE_EQ(fp.distance_points(1, 1, 0, 4), 4.0); // both x first: not (1,1)-(0,4)
    // Two identical points are given a distance of 1, not 0.
    EXPECT_DOUBLE_EQ(fp.distance_points(7, 7, -2, -2), 1.0);
}

// ---- outside programs ---------------------------------------------------------------------

TEST_F(fonctions_procedures, lance_programme_externe)
{
    dossier_temporaire dossier;
    // The program has to exist on disk, since a configured path that leads nowhere falls back to
    // the desktop.
    const QString tableur = dossier.ecrit("bin/scalc", "#!/bin/sh\n");
    const QString fichier = dossier.chemin("2021/mon export é.xls");
    u_cotyva::chemin_ini_programme = dossier.chemin("carvolan.ini");
    // The key is written "Scalc" but asked for as "scalc", so case does not count. The value is
    // cut at the comma: only the path before it is run. The text is stored as Latin-1, one byte
    // for each accented letter.
    dossier.ecrit("carvolan.ini", ("[EMBEDDING]\r\nScalc=" + tableur + ",ancien réglage\r\n"
                                   "mapinfow=" + dossier.chemin("absent/mapinfow") + "\r\n")
                                      .toLatin1());
    {
        lanceur_enregistreur enregistreur;
        EXPECT_TRUE(fp.lance_programme_externe(QStringLiteral("scalc"), fichier));
        ASSERT_EQ(enregistreur.programmes.size(), 1u);
        EXPECT_EQ(enregistreur.programmes[0].chemin, tableur);
        // The path holds blanks and an accent; it must arrive whole, neither split nor wrapped in
        // quotes.
        EXPECT_EQ(enregistreur.programmes[0].arguments, QStringList{fichier}); // one argument, as it is
        EXPECT_TRUE(enregistreur.urls.empty());
    }
    // Not configured, or configured to a program that is gone: the desktop opens the file.
    for (const char *cle : {"excel", "mapinfow"}) {
        lanceur_enregistreur enregistreur;
        // Makes the recorded opening fail, to show that the desktop's answer is what the function
        // returns. "excel" has no key in the ini file and "mapinfow" names a file that was never
        // created.
        enregistreur.reussite = false;
        EXPECT_FALSE(fp.lance_programme_externe(QString::fromLatin1(cle), fichier)) << cle;
        EXPECT_TRUE(enregistreur.programmes.empty()) << cle;
        EXPECT_EQ(enregistreur.urls, std::vector<QUrl>{QUrl::fromLocalFile(fichier)}) << cle;
    }
}

// ---- road look-ups ------------------------------------------------------------------------

TEST_F(fonctions_procedures, liste_voies)
{
    dossier_temporaire base;
    // The road file is looked for under this folder and then the year, here 2021.
    u_cotyva::chemin_application = base.chemin() + "/";
    u_cotyva::annee_courante = "2021";
    EXPECT_TRUE(fp.liste_voies().isEmpty()); // no fichvoie.dat: nothing, no message

    // The name is in mixed case on purpose: the file is found whatever its case. The lines mix
    // both kinds of line ending, and the last one has none.
    base.ecrit("2021/FichVoie.DAT", "VC001 Route de la gare\r\n"
                                    "\r\n"
                                    "CR012\n"
                                    "AB\r\n"
                                    " V 03 chemin\n"
                                    "\xc9\xe9\xe8\x80Z6 dernier sans fin de ligne");
    // Each code is the first five characters of its line, with a leading blank kept and a shorter
    // line such as "AB" taken whole. The empty line adds nothing. Byte 0x80 is read as the euro
    // sign, which is Windows-1252 and not Latin-1.
    EXPECT_EQ(fp.liste_voies(), (QStringList{"VC001", "CR012", "AB", " V 03", QString::fromUtf8("Ééè€Z")}));
}

TEST_F(fonctions_procedures, bornes_classe)
{
    // The bounds are excluded, so choice 3 with "2" and "4" keeps class 3 alone, choice 0 keeps 1
    // to 4 and choice 7 keeps 1 to 6. Any other choice must leave the caller's values untouched,
    // hence the "?" put in beforehand.
    struct Cas { int choix; const char *inferieure; const char *superieure; };
    const Cas cas[] = {{0, "0", "5"}, {1, "0", "2"}, {2, "1", "3"}, {3, "2", "4"}, {4, "3", "5"},
                       {5, "4", "6"}, {6, "5", "7"}, {7, "0", "7"}, {8, "?", "?"}, {-1, "?", "?"}};
    for (const Cas &c : cas) {
        QByteArray inferieure = "?";
        QByteArray superieure = "?";
        fp.bornes_classe(c.choix, inferieure, superieure);
        EXPECT_EQ(inferieure, c.inferieure) << c.choix;
        EXPECT_EQ(superieure, c.superieure) << c.choix;
    }
}

// Each commune's bounds keep its own code and no other: checked against every code made of
// any first byte and two digits, which holds the code's neighbours on both sides ("100"
// between "099" and "101", "999" before ":00", "A99" before "B00").
TEST_F(fonctions_procedures, bornes_commune_ne_gardent_que_la_commune)
{
    // A last digit 9 can take ':' above it, the byte after '9': "999" gets "99:", where "1000"
    // would sort below it and keep nothing. Below 00 comes "-1", as '-' sorts before '0': "000"
    // gets "0-1". The literals with byte 0xE9 are split because a hexadecimal escape would
    // otherwise swallow the digits that follow.
    struct Cas { const char *nom; QByteArray code; const char *inferieure; const char *superieure; };
    const Cas cas[] = {
        {"dizaines", "045", "044", "046"},
        {"centaine_ronde", "100", "099", "101"},
        {"zero", "000", "0-1", "001"},
        {"un", "001", "000", "002"},
        {"neuf", "009", "008", "010"},
        {"dix", "010", "009", "011"},
        {"retenue_099", "099", "098", "09:"},
        {"dernier", "999", "998", "99:"},
        {"centaine_quelconque", "199", "198", "200"},
        {"lettre_en_tete", "A12", "A11", "A13"},
        {"lettre_et_00", "A00", "A-1", "A01"},
        {"lettre_et_99", "A99", "A98", "A9:"},
        {"blanc_en_tete", " 07", " 06", " 08"},
        {"octet_haut_en_tete", "\xe9" "50", "\xe9" "49", "\xe9" "51"},
    };
    // 256 first bytes times 100 endings make 25600 codes, including those that start with a zero
    // byte.
    std::vector<QByteArray> univers;
    for (int tete = 0; tete < 256; ++tete)
        for (int n = 0; n < 100; ++n)
            univers.push_back(QByteArray(1, char(tete)) + QByteArray::number(n).rightJustified(2, '0'));
    for (const Cas &c : cas) {
        const auto [inferieure, superieure] = bornes_seule_commune(fp, c.code);
        EXPECT_EQ(inferieure, QByteArray(c.inferieure)) << c.nom;
        EXPECT_EQ(superieure, QByteArray(c.superieure)) << c.nom;
        // Comparing the two booleans catches both errors at once: the commune's own code left out,
        // or another one let in.
        for (const QByteArray &autre : univers)
            EXPECT_EQ(garde(autre, inferieure, superieure), autre == c.code)
                << c.nom << ' ' << autre.toHex().constData();
    }
}

TEST_F(fonctions_procedures, bornes_commune_tous_les_codes_a_trois_chiffres)
{
    std::vector<QByteArray> codes;
    for (int n = 0; n < 1000; ++n)
        codes.push_back(QByteArray::number(n).rightJustified(3, '0'));
    for (const QByteArray &code : codes) {
        const auto bornes = bornes_seule_commune(fp, code);
        // Kept as a pair, since a lambda can't capture structured bindings before C++20.
        const auto gardes = std::count_if(codes.begin(), codes.end(), [&](const QByteArray &autre) {
            return garde(autre, bornes.first, bornes.second);
        });
        // A count of 1 is not enough by itself: bounds shifted by one would also keep a single
        // code, but the wrong one.
        EXPECT_TRUE(garde(code, bornes.first, bornes.second) && gardes == 1) << code.constData();
    }
}

// Codes that are not a first character and two digits: the bytes on each side of the last one.
TEST_F(fonctions_procedures, bornes_commune_autres_codes)
{
    // The bounds are QByteArray here because some hold zero bytes, which a C string would cut
    // short. Nothing sorts just below a last byte of 0 except the code without it, and just above
    // 0xFF comes the code with a zero byte added: "12\xff" is held between "12\xfe" and
    // "12\xff\0".
    struct Cas { const char *nom; QByteArray code; QByteArray inferieure; QByteArray superieure; };
    const Cas cas[] = {
        {"lettres_en_fin", "0AB", "0AA", "0AC"},
        {"corse", "2A1", "2A0", "2A2"},
        {"octet_nul_en_fin", QByteArray("12\0", 3), "12", QByteArray("12\1", 3)},
        {"octet_ff_en_fin", "12\xff", "12\xfe", QByteArray("12\xff\0", 4)},
    };
    for (const Cas &c : cas) {
        const auto [inferieure, superieure] = bornes_seule_commune(fp, c.code);
        EXPECT_EQ(inferieure, c.inferieure) << c.nom;
        EXPECT_EQ(superieure, c.superieure) << c.nom;
        // Varies only the last byte, over all its values, since the first two are the same as in
        // the code.
        for (int dernier = 0; dernier < 256; ++dernier) {
            const QByteArray autre = c.code.left(2) + char(dernier);
            EXPECT_EQ(garde(autre, inferieure, superieure), autre == c.code) << c.nom << ' ' << dernier;
        }
    }
}

TEST_F(fonctions_procedures, bornes_commune_index_dans_la_table)
{
    u_cotyva::table_communes[0] = {QStringLiteral("Première"), "045"};
    u_cotyva::table_communes[1] = {QStringLiteral("Seconde"), "100"};
    u_cotyva::nombre_communes = 2;
    QByteArray inferieure = "?";
    QByteArray superieure = "?";
    // Must run before the valid calls, which overwrite the "?" that shows nothing was written.
    fp.bornes_commune(3, inferieure, superieure); // past the table: left as they are
    EXPECT_EQ(inferieure + superieure, "??");
    fp.bornes_commune(2, inferieure, superieure);
    EXPECT_EQ(inferieure + superieure, "099101");
    // Index 0 selects no single commune: digits and capital letters all sort between '!' and 'z',
    // so codes that begin with them pass.
    fp.bornes_commune(0, inferieure, superieure);
    EXPECT_EQ(inferieure, "!!!");
    EXPECT_EQ(superieure, "zzz");
}

// ---- fonts and gauge ------------------------------------------------------------------

TEST_F(fonctions_procedures, cree_fonte_orientee)
{
    fp.fonte_travail = QFont(QStringLiteral("Liberation Serif"));
    fp.fonte_travail.setPixelSize(14);
    fp.fonte_travail.setBold(true);
    fp.fonte_travail.setItalic(true);
    fp.fonte_travail.setUnderline(true);

    const QFont haute = fp.cree_fonte_orientee(20);
    EXPECT_EQ(haute.family(), u"Liberation Serif");
    EXPECT_EQ(haute.pixelSize(), 20);
    // Bold is raised to Black, the heaviest of the usual weights, and further down Light is
    // brought to Normal.
    EXPECT_EQ(haute.weight(), QFont::Black);
    EXPECT_TRUE(haute.italic() && haute.underline() && !haute.strikeOut());
    // Height 0 takes the working font's own 14 pixels, and a negative height counts by its
    // absolute value.
    EXPECT_EQ(fp.cree_fonte_orientee(0).pixelSize(), 14);
    EXPECT_EQ(fp.cree_fonte_orientee(-16).pixelSize(), 16);

    fp.fonte_travail.setWeight(QFont::Light);
    EXPECT_EQ(fp.cree_fonte_orientee(0).weight(), QFont::Normal);
}

// The text hangs from its position (its top-left corner) and turns anticlockwise about it.
TEST_F(fonctions_procedures, dessine_texte_oriente_tourne_autour_du_coin)
{
    QFont fonte(QStringLiteral("Liberation Sans"));
    fonte.setPixelSize(20);
    const QPointF position(100, 100);
    // Draws on a fresh white image and returns the box of the ink, so each angle is measured by
    // itself. The angle is in tenths of a degree: 900 is a quarter turn.
    const auto dessine = [&](int escapement) {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter peintre(&image);
        peintre.setFont(fonte);
        t_fonctions_procedures::dessine_texte_oriente(peintre, position, escapement,
                                                      QStringLiteral("MMMM"));
        peintre.end();
        return encre(image, qRgb(255, 255, 255));
    };

    const QRect droit = dessine(0);
    ASSERT_FALSE(droit.isEmpty());
    // One pixel of slack allows for smoothed glyph edges that spill over the corner.
    EXPECT_GE(droit.left(), 99);
    EXPECT_GE(droit.top(), 99);
    EXPECT_GT(droit.width(), droit.height());

    // After a quarter turn anticlockwise, what ran to the right goes up and what hung below goes
    // to the right, so the ink lies above and to the right of (100, 100).
    const QRect monte = dessine(900); // reads upwards
    ASSERT_FALSE(monte.isEmpty());
    EXPECT_GE(monte.left(), 99);
    EXPECT_LE(monte.bottom(), 101);
    EXPECT_GT(monte.height(), monte.width());
}

TEST_F(fonctions_procedures, dessine_progression_partie_jaune)
{
    constexpr int largeur = 200;
    constexpr int hauteur = 40;
    // The yellow width is 200 * fait / total: 1/80 gives 2.5 and so 2, 3/80 gives 7.5 and so 8,
    // 1/3 gives 66.67 and so 67. Past the total, 7/5 stops at the full width.
    struct Cas { qint64 fait, total; int jaune; };
    // 2.5 and 7.5 pixels round to even.
    const Cas cas[] = {{1, 80, 2}, {3, 80, 8}, {0, 5, 0}, {1, 3, 67}, {5, 5, 200}, {7, 5, 200}};
    for (const Cas &c : cas) {
        QImage image(largeur, hauteur, QImage::Format_RGB32);
        // Magenta is no colour of the gauge, so a pixel left unpainted fails the comparison.
        image.fill(Qt::magenta);
        QPainter peintre(&image);
        QFont petite(QStringLiteral("Liberation Sans"));
        petite.setPixelSize(12);
        peintre.setFont(petite);
        t_fonctions_procedures::dessine_progression(peintre, largeur, hauteur, c.fait, c.total);
        peintre.end();
        // The bottom row, below the text: yellow then white, the whole width.
        for (int x = 0; x < largeur; ++x) {
            const QRgb attendu = x < c.jaune ? qRgb(255, 255, 0) : qRgb(255, 255, 255);
            if (image.pixel(x, hauteur - 1) != attendu) {
                ADD_FAILURE() << c.fait << '/' << c.total << " pixel " << x;
                // One report per case is enough; a shifted edge would otherwise fail for many
                // pixels.
                break;
            }
        }
    }
}

// The percentage, rounded half to even, is written on a transparent background with its top
// at y = 0 and its left at w div 2 - 10.
TEST_F(fonctions_procedures, dessine_progression_texte)
{
    constexpr int largeur = 201;
    constexpr int hauteur = 30;
    QFont petite(QStringLiteral("Liberation Sans"));
    petite.setPixelSize(12);

    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter peintre(&image);
        peintre.setFont(petite);
        // The text has to take the painter's own pen, while the opaque green background set below
        // must not show behind it.
        peintre.setPen(Qt::blue);
        peintre.setBackground(Qt::green);
        peintre.setBackgroundMode(Qt::OpaqueMode);
        t_fonctions_procedures::dessine_progression(peintre, largeur, hauteur, 1, 8); // 12.5 %
    }

    QImage attendue(largeur, hauteur, QImage::Format_RGB32);
    attendue.fill(Qt::white);
    {
        QPainter peintre(&attendue);
        // 201 * 1 / 8 is 25.125, so 25 yellow pixels.
        peintre.fillRect(0, 0, 25, hauteur, QColor(255, 255, 0));
        peintre.setFont(petite);
        peintre.setPen(Qt::blue);
        // drawText places the baseline, so the ascent is added to bring the top of the text to 0.
        // The left edge is 201 div 2 - 10 = 90, and 12.5 rounds to the even 12.
        peintre.drawText(QPointF(90, peintre.fontMetrics().ascent()), QStringLiteral("12 %"));
    }
    // Makes sure the reference image really holds some text; with no glyphs drawn on either side,
    // the comparison below would pass without testing it.
    ASSERT_FALSE(encre(attendue.copy(25, 0, largeur - 25, hauteur), qRgb(255, 255, 255)).isEmpty());
    EXPECT_EQ(image, attendue);
}

TEST_F(fonctions_procedures, dessine_progression_sans_total_ne_dessine_rien)
{
    QImage image(50, 10, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter peintre(&image);
    // With a total of 0 there is no ratio to compute, and even the white part is left undrawn.
    t_fonctions_procedures::dessine_progression(peintre, 50, 10, 3, 0);
    peintre.end();
    EXPECT_TRUE(encre(image, qRgb(255, 0, 255)).isEmpty());
}

TEST_F(fonctions_procedures, charge_fonte_habillage)
{
    // `fonte` lists the family, height, bold, italic, underline, strike-out and colour, in that
    // order. The type picks the section: 1 communes, 2 lieux_dits, 3 voies, 4 symboles.
    struct Cas
    {
        const char *nom;
        const char *configur; // nullptr: no configur.ini
        int type;
        const char *famille;
        int pixels;
        bool gras, italique, souligne, barre;
        QRgb couleur;
        double coeff; // 9 when left as it was
        const char *message;
    };
    // Colours hold red in the low byte: 3368601 is 0x336699, hence red 0x99, green 0x66, blue
    // 0x33; a negative one gives black. Height 0 becomes 1 pixel and -13 becomes 13. A style is on
    // only when its field is exactly "1", so "2" and "01" are off. An unreadable number ends the
    // reading: with the height "douze" the family is kept, but the bold after it and the
    // coefficient are not read.
    const Cas cas[] = {
        {"complet", "[habillage communes]\r\nfonte=Times New Roman,0,1,0,1,0,3368601\r\ncoeff_fonte=1.5\r\n",
         1, "Times New Roman", 1, true, false, true, false, qRgb(0x99, 0x66, 0x33), 1.5, nullptr},
        {"sans_cle_remise_a_defaut", "[habillage voies]\r\nautre=1\r\n",
         3, "Arial", 10, false, false, false, false, qRgb(0, 0, 0), 1.0, nullptr},
        {"casse_hauteur_negative_couleur_systeme",
         "[HABILLAGE LIEUX_DITS]\r\nFONTE=Liberation Sans,-13,0,1,0,1,-16777208\r\nCoeff_Fonte=1.9\r\n",
         2, "Liberation Sans", 13, false, true, false, true, qRgb(0, 0, 0), 1.9, nullptr},
        {"style_seulement_1_champs_manquants", "[habillage symboles]\r\nfonte=Symboles Carvolan,8,2,01\r\n",
         4, "Symboles Carvolan", 8, false, false, false, false, qRgb(0, 0, 0), 1.0, nullptr},
        {"sans_configur", nullptr, 1, "Arial", 10, false, false, false, false, qRgb(0, 0, 0), 1.0, nullptr},
        {"coeff_a_virgule", "[habillage voies]\r\nfonte=Courier New,12,1,0,0,0,255\r\ncoeff_fonte=1,5\r\n",
         3, "Courier New", 12, true, false, false, false, qRgb(255, 0, 0), 9,
         "Valeur incorrecte dans configur.ini [habillage voies] coeff_fonte : 1,5"},
        {"hauteur_pas_un_nombre", "[habillage voies]\r\nfonte=Courier New,douze,1,0,0,0,255\r\ncoeff_fonte=1.2\r\n",
         3, "Courier New", 10, false, false, false, false, qRgb(0, 0, 0), 9,
         "Valeur incorrecte dans configur.ini [habillage voies] fonte : douze"},
        {"couleur_pas_un_nombre", "[habillage communes]\r\nfonte=Courier New,12,0,0,0,0,rouge\r\n",
         1, "Courier New", 12, false, false, false, false, qRgb(0, 0, 0), 9,
         "Valeur incorrecte dans configur.ini [habillage communes] fonte : rouge"},
    };
    dossier_temporaire base;
    u_cotyva::chemin_application = base.chemin() + "/";
    for (const Cas &c : cas) {
        // Without this, the case that has no configur.ini would read the one left by the case
        // before.
        QFile::remove(base.chemin("CONFIGUR.INI"));
        if (c.configur)
            base.ecrit("CONFIGUR.INI", c.configur);
        // 9 appears in no file and is not the default 1.0, so finding it afterwards proves the
        // coefficient was not written. It is put back for each case because the global keeps the
        // last value loaded.
        u_cotyva::coeff_fonte_courant = 9;
        const std::optional<QString> message = fp.charge_fonte_habillage(c.type);
        // No message and an empty message compare as equal here.
        EXPECT_EQ(message.value_or(QString()), QString::fromUtf8(c.message ? c.message : "")) << c.nom;
        EXPECT_EQ(fp.fonte_travail.family(), QString::fromUtf8(c.famille)) << c.nom;
        EXPECT_EQ(fp.fonte_travail.pixelSize(), c.pixels) << c.nom;
        EXPECT_EQ(fp.fonte_travail.bold(), c.gras) << c.nom;
        EXPECT_EQ(fp.fonte_travail.italic(), c.italique) << c.nom;
        EXPECT_EQ(fp.fonte_travail.underline(), c.souligne) << c.nom;
        EXPECT_EQ(fp.fonte_travail.strikeOut(), c.barre) << c.nom;
        EXPECT_EQ(fp.couleur_fonte_travail.rgb(), c.couleur) << c.nom;
        EXPECT_DOUBLE_EQ(u_cotyva::coeff_fonte_courant, c.coeff) << c.nom;
    }
}
