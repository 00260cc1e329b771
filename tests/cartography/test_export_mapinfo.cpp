// The MapInfo export: its values, its files byte for byte on a tiny base, GDAL reading an
// export of a generated base back, the writes on a full disk and in a read-only folder, and
// the command with its launch.

#include "support/champ_packe.h"
#include "support/base_fabriquee.h"
#include "platform/operations_fichier.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/lanceur_enregistreur.h"
#include "support/octets_enreg.h"
#include "support/processus_fils.h"

#include "cartography/D_expmif.h"
#include "cartography/export_mapinfo.h"
#include "base/fichiers_couches.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_ini.h"
#include "platform/texte_windows.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Texts measured as 7 x 12 pixels a character, whatever fonts the machine has.
QSize mesure_fixe(const QFont &, const QString &texte) { return {7 * int(texte.size()), 12}; }

// The encoded text is dereferenced at once, so pass only literals that the Windows code page can
// hold. The records store text in that code page, and the sources here are UTF-8.
QByteArray windows(const char *utf8) { return *texte_windows::encode(QString::fromUtf8(utf8)); }

// Every section built here has the same extent, 120 along x and 50 along y, and differs from the
// others by its start, road, states and commune. The default commune "001" is the code that the
// tests' commune lists give to Saint-Rémy, so a section finds a commune name unless another code
// is passed.
enreg_section section(std::int32_t x, const char *voie, const char *etats, const char *commune = "001")
{
    enreg_section s{};
    s.x_debut = x;
    s.y_debut = 2400000;
    s.x_fin = x + 120;
    s.y_fin = 2400050;
    s.code_insee.affecte(commune);
    s.voie.affecte(voie);
    s.feuille.affecte("01");
    s.largeur = 5.5f;
    s.pk_debut = 1.25f;
    s.pk_fin = 1.375f;
    // The length agrees with the two kilometre points: 1.375 - 1.25 = 0.125. All three are exact
    // in binary, so no rounding enters the expected files.
    EXPECT_TRUE(s.ecrit_longueur_km(0.125));
    s.code_etats.affecte(etats);
    return s;
}

enreg_commentaire commentaire(QByteArrayView texte)
{
    enreg_commentaire c{};
    c.commentaire.affecte(texte);
    return c;
}

// The angle is in tenths of a degree: 450 is a text turned by 45 degrees.
enreg_habillage texte_habillage(std::int32_t x, std::int32_t y, std::int16_t angle, QByteArrayView texte)
{
    enreg_habillage h{};
    h.X = x;
    h.Y = y;
    h.angle = angle;
    h.texte.affecte(texte);
    return h;
}

// Labels that tell where they come from: row k is the characteristic, from zero, and the column is
// the class, from one. l[16][2] is therefore "C16V3", and a wrong index shows at once in a failed
// comparison.
std::vector<std::array<QString, 10>> libelles_reseau()
{
    std::vector<std::array<QString, 10>> l(23);
    for (std::size_t k = 0; k < l.size(); ++k)
        for (std::size_t c = 0; c < 10; ++c)
            l[k][c] = QStringLiteral("C%1V%2").arg(k).arg(c + 1);
    // One label is accented, so that the exact files also cover the encoding of labels.
    l[0][0] = QStringLiteral("Réseau 1");
    return l;
}

// A tiny base: three sections of the communal network, one of another network, two border
// segments, two accented commune names.
struct petite_base_mapinfo
{
    // The lists of sections and border segments are members beside the context they are assigned
    // to, so they last as long as it does.
    dossier_temporaire dossier;
    contexte_export_mapinfo contexte;
    std::vector<maillon_section> noeuds;
    std::vector<maillon_couche> frontieres{{100, 200, 300, 400, -1}, {300, 400, 350, 380, -1}};

    petite_base_mapinfo()
    {
        // The first state character picks the file: '1', '2' and '4' are below '5' and go to the
        // communal network, '5' to the other one. The strings also mix good and bad values: ages
        // 49, 51 and 05 with the known firm AB, then blank ages with the unknown firm ZZ, then the
        // classes ':' and 'A', which have no label.
        const std::vector<enreg_section> sections{
            section(600000, "A1", "1000000000000000495105AB023"),
            section(600200, "A1", "2000000000000000  51  ZZ000"),
            section(600400, "B2", "4:A0000000000000      00000"),
            section(600600, "C3", "5000000000000000      00000")};
        // Comments pair with sections by their rank in the file, so there must be four of them.
        // The first one carries quotes, a comma and an accent, the second is empty.
        const std::vector<enreg_commentaire> commentaires{commentaire(windows("Pont \"neuf\", côté")),
                                                          commentaire(""), commentaire("fin"),
                                                          commentaire("nd")};
        dossier.ecrit("2020/sections.dat", octets_de(sections));
        dossier.ecrit("2020/commenta.dat", octets_de(commentaires));
        dossier.ecrit("2020/h_commun.dat",
                      octets_de(std::vector<enreg_habillage>{texte_habillage(600010, 2400100, 450, windows("Sainte-Hélène")),
                                                             texte_habillage(600500, 2400300, 0, windows("Étréchy \"bas\""))}));
        // Each node refers to its section by record index. The surfaces 0.6875, 1.6875, 2.6875 and
        // 3.6875 are exact in binary, which keeps the printed values the same everywhere.
        for (int i = 0; i < 4; ++i) {
            maillon_section n;
            n.index_enregistrement = i;
            n.surface = 0.6875 + i;
            noeuds.push_back(n);
        }
        // The trailing slash belongs to the value: file names are appended directly to a year
        // folder.
        contexte.dossier_annee = dossier.chemin("2020") + u'/';
        contexte.noms = {QStringLiteral("Réseau"), QStringLiteral("Couche de roulement")};
        // The resize must come after the list is assigned, which leaves only two names. The 21
        // added names are empty, and an empty name stands for a characteristic that is not used.
        // Entries 16 and 19 could not be set before it.
        contexte.noms.resize(23);
        contexte.noms[16] = QStringLiteral("Age couche");
        contexte.noms[19] = QStringLiteral("Entreprise");
        contexte.libelles = libelles_reseau();
        contexte.communes = {{QStringLiteral("Saint-Rémy"), "001"}, {QStringLiteral("Autre"), "002"}};
        // AB is the only firm known, so the ZZ of the second section has no name to show.
        contexte.entreprises = {{QStringLiteral("Colas"), "AB"}};
        contexte.sections = noeuds;
        contexte.frontieres = frontieres;
        contexte.limite_x = 599000;
        contexte.limite_y = 2401000;
        contexte.divide = 2;
        // The colour is the last field: 8421376 is 0x808000 with blue in the high byte, and comes
        // out in the MIF as 0x008080, or 32896.
        contexte.fontes[0] = QStringLiteral("Arial,12,1,1,0,0,8421376");
        // The text boxes enter the coordinates written for the texts, so the expected files hold
        // only with this fixed measure.
        contexte.mesure = mesure_fixe;
    }

    QString chemin_mapinfo(const QString &nom) const { return dossier.chemin("2020/mapinfo/" + nom); }
};

// Selects the whole list by index, from 0 to nombre_items_export_mapinfo - 1, the unused
// characteristics included.
std::vector<int> tous_les_items()
{
    std::vector<int> items(nombre_items_export_mapinfo);
    for (int i = 0; i < nombre_items_export_mapinfo; ++i)
        items[std::size_t(i)] = i;
    return items;
}

// The complete content of the mapinfo folder after an export. The exact test compares the number
// of files with this list, so a new output file must be added here as well as to the expected
// files and the digests.
const QStringList fichiers_export{"Donne_VC.mif", "Donne_VC.mid", "Donne_ND.mif", "Donne_ND.mid",
                                  "Frontier.mif", "Communes.mif", "Lieux.mif",    "Voies.mif",
                                  "symboles.mif", "carvolan.wor"};

} // namespace

TEST(export_mapinfo, entete_avec_le_seul_maitre_d_ouvrage)
{
    // One item can give several columns: item 0 yields the code and the name of the commune, after
    // the Voie column that is there without being selected. Hence "Columns 3" for a single item.
    const std::vector<int> items{0};
    const QByteArray e = entete_mif(1, systeme_coordonnees::lambert_2_etendu,
                                    colonnes_donnees(textes_items_export({}), items));
    EXPECT_TRUE(e.contains("Columns 3\r\n  Voie Char(5)\r\n  Code_Ma\xEEtre_d_Ouvrage Char(3)\r\n"
                           "  Ma\xEEtre_d_Ouvrage Char(19)\r\nData\r\n\r\n"))
        << e.toStdString();
    // Only the communes are filled in; the labels and the firms stay empty, since item 0 needs
    // neither. With the unknown code "009" the row keeps the code and leaves the name empty, so
    // the number of fields does not change.
    references_export r;
    const std::vector<enreg_commune> communes{{QStringLiteral("Saint-Rémy"), "001"}};
    r.communes = communes;
    EXPECT_EQ(ligne_mid(section(0, "A1", "1"), commentaire(""), 0.0, items, r), "\"A1\",\"001\",\"Saint-R\xE9my\"");
    EXPECT_EQ(ligne_mid(section(0, "A1", "1", "009"), commentaire(""), 0.0, items, r), "\"A1\",\"009\",\"\"");
}

// The characteristic k fixes where its value is read, counting from 0: offset k up to 15, then two
// characters each from offset 16 for k = 16 to 19, then one character each from offset 24. So k =
// 18 reads offsets 20 and 21, and "07" there gives 2007.
TEST(export_mapinfo, valeurs_des_caracteristiques)
{
    const std::vector<std::array<QString, 10>> libelles = libelles_reseau();
    const std::vector<enreg_entreprise> entreprises{{QStringLiteral("Colas"), "AB"}};
    const references_export r{libelles, {}, entreprises};
    struct Cas { int k; const char *etats; QString attendu; };
    // Positions: 1-16 single characters, 17-22 three ages, 23-24 the firm, 25-27 the last three.
    const Cas cas[] = {
        {0, "3", "C0V3"},
        {0, "0", ""},
        {0, " ", ""},
        {1, "19", "C1V9"},
        {1, "1:", ""},                 // above '9': no class, no label
        {1, "1A", ""},
        {15, "000000000000000" "2", "C15V2"},
        {16, "0000000000000000  ", ""},
        {16, "000000000000000049", "2049"},
        {16, "000000000000000050", "2050"},
        {16, "000000000000000051", "1951"},
        {18, "0000000000000000000007", "2007"},
        {19, "0000000000000000000000AB", "Colas"},
        {19, "0000000000000000000000ZZ", ""},
        {20, "0000000000000000      AB3", "C20V3"},
        {22, "0000000000000000      AB009", "C22V9"},
        {22, "0000000000000000      AB00", ""}, // past the field's length
    };
    for (const Cas &c : cas)
        EXPECT_EQ(valeur_caracteristique(c.k, c.etats, r), c.attendu) << c.k << " " << c.etats;
}

// The two formats escape a quote differently: a MID field doubles it, a MIF Text object puts a
// backslash before it. Exchanging the two functions would give files that break on the first
// quoted name.
TEST(export_mapinfo, valeurs_texte_entre_guillemets)
{
    struct Cas { QByteArray texte; QByteArray attendu; };
    // Each character of a line end becomes one space, so CR LF gives two. Commas need no treatment
    // inside the quotes.
    const Cas cas[] = {
        {"", "\"\""},
        {"Pont neuf", "\"Pont neuf\""},
        {"Pont \"neuf\"", "\"Pont \"\"neuf\"\"\""}, // a lone quote would end the field early
        {"a,b", "\"a,b\""},
        {"a\r\nb", "\"a  b\""},                   // a line end would start a new row
        {"\xE9t\xE9", "\"\xE9t\xE9\""},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(valeur_texte_mid(QByteArrayView(c.texte)), c.attendu) << c.texte.toStdString();
    // In a MIF Text object the quote is escaped by a backslash.
    EXPECT_EQ(texte_objet_mif("Le \"Pr\xE9\"\n"), "\"Le \\\"Pr\xE9\\\" \"");
}

TEST(export_mapinfo, noms_de_colonnes)
{
    struct Cas { const char *texte; const char *attendu; };
    // A run of characters that are neither letters nor digits becomes a single underscore, and one
    // at the end is dropped: "Etat / dégradation." gives Etat_dégradation. Accented letters stay,
    // '²' does not count as a digit, a leading digit gets an underscore before it, and a name with
    // nothing left becomes "_".
    const Cas cas[] = {
        {"Pk Début (km)", "Pk_Début_km"},
        {"Maître d'Ouvrage", "Maître_d_Ouvrage"},
        {"Surface (m2)", "Surface_m2"},
        {"Non utilisé", "Non_utilisé"},
        {"Etat / dégradation.", "Etat_dégradation"},
        {"Largeur ≥ 5 m²", "Largeur_5_m"},
        {"2ème couche", "_2ème_couche"},
        {"Couche de roulement de la chaussée principale", "Couche_de_roulement_de_la_chaus"},
        {"%", "_"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(nom_colonne_mif(QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu)) << c.texte;

    // Names stay unique, without regard to case, and within 31 characters.
    std::vector<QString> noms(23);
    // The name of characteristic k appears as item 6 + k. noms[1] and noms[5] are left empty on
    // purpose: both become "Non utilisé" and so collide with each other.
    noms[0] = QStringLiteral("Voie");
    noms[2] = QStringLiteral("Couche de roulement de la chaussée principale");
    noms[3] = QStringLiteral("Couche de roulement de la chaussée secondaire");
    noms[4] = QStringLiteral("PK début (KM)");
    const std::vector<int> items{1, 6, 7, 8, 9, 10, 11};
    // The first column, Voie, is there before any item, so the characteristic named Voie becomes
    // Voie_2. The number counts within the 31 characters: the second long name is cut to 29 to
    // make room for "_2". "PK début (KM)" collides with item 1, Pk_Début_km, by letters alone.
    const std::vector<colonne_mif> colonnes = colonnes_donnees(textes_items_export(noms), items);
    QStringList obtenus;
    for (const colonne_mif &c : colonnes)
        obtenus << c.nom;
    EXPECT_EQ(obtenus, (QStringList{"Voie", "Pk_Début_km", "Voie_2", "Non_utilisé",
                                    "Couche_de_roulement_de_la_chaus", "Couche_de_roulement_de_la_cha_2",
                                    "PK_début_KM_2", "Non_utilisé_2"}));
    for (const QString &n : obtenus)
        EXPECT_LE(n.size(), 31) << n.toStdString();
}

TEST(export_mapinfo, projection_couleurs_et_angles)
{
    struct Systeme { const char *valeur; bool lambert_72; };
    // The value counts up to its first comma and its case matters. Anything but LAMBERT 72, an
    // empty value included, falls back to the other projection instead of failing.
    const Systeme systemes[] = {{"LAMBERT 72,x", true}, {"LAMBERT 72", true}, {"lambert 72", false},
                                {"", false}, {"LAMBERT 93", false}};
    for (const Systeme &s : systemes) {
        dossier_temporaire d;
        fichier_ini configur(d.ecrit("configur.ini", QByteArray("[GEODESIE]\r\nSYSTEME=") + s.valeur + "\r\n"));
        const QByteArray e = entete_mif(3, lit_systeme_coordonnees(configur));
        EXPECT_EQ(e.contains("CoordSys Earth Projection 19, 110,"), s.lambert_72) << s.valeur;
        EXPECT_EQ(e.contains("CoordSys Earth Projection 3, 9999,"), !s.lambert_72) << s.valeur;
        // The workspace must declare the same system as the MIF headers, or the map window and its
        // layers would disagree.
        EXPECT_EQ(espace_de_travail(lit_systeme_coordonnees(configur)).contains("Projection 19,"), s.lambert_72);
    }

    struct Couleur { std::uint32_t windows; std::uint32_t mif; };
    // The red and blue bytes change places: 0x0000FF becomes 0xFF0000. The last two cases expect
    // 0: 0x123456 does not become 0x563412, and a value with the high bit set is not taken as a
    // colour either.
    const Couleur couleurs[] = {{8421376, 32896}, {0x0000FF, 0xFF0000}, {0xFFFFFF, 0xFFFFFF},
                                {0, 0}, {0x123456, 0}, {0x80000008u, 0}};
    for (const Couleur &c : couleurs)
        EXPECT_EQ(couleur_mif(c.windows), c.mif) << c.windows;

    struct Fonte { const char *valeur; int style; std::uint32_t couleur; };
    // The style adds up the flags equal to 1 in the third, fourth and fifth fields: all three give
    // 7, the fourth alone gives 2. The Times row shows that the sixth field adds nothing, and the
    // last row that a 2 is not a set flag. 1193046 is 0x123456 again, so its colour is 0.
    const Fonte fontes[] = {{"Arial,10,1,1,1,0,8421376", 7, 32896}, {"Times,12,0,1,0,1,255", 2, 0xFF0000},
                            {"Arial,10,0,0,0,0,1193046", 0, 0}, {"", 0, 0}, {"Arial,x,2,1,0,0,abc", 2, 0}};
    for (const Fonte &f : fontes) {
        const fonte_mif m = lit_fonte_mif(QString::fromLatin1(f.valeur));
        EXPECT_EQ(m.style, f.style) << f.valeur;
        EXPECT_EQ(m.couleur, f.couleur) << f.valeur;
        EXPECT_FALSE(m.fonte.family().isEmpty()) << f.valeur;
    }
    // An empty setting still gives a usable font, because texts are measured with it.
    EXPECT_EQ(lit_fonte_mif({}).fonte.family(), QStringLiteral("Arial"));

    struct Angle { double degres; const char *texte; };
    // The first character is kept for the sign, a space when the angle is not negative, so the
    // width stays the same. The mantissa has 14 decimals and the exponent four digits: 45 is 4.5
    // times ten to the power 1, written E+0001.
    const Angle angles[] = {{45.0, " 4.50000000000000E+0001"}, {0.0, " 0.00000000000000E+0000"},
                            {360.0, " 3.60000000000000E+0002"}, {5.0, " 5.00000000000000E+0000"},
                            {-5.0, "-5.00000000000000E+0000"}, {0.5, " 5.00000000000000E-0001"}};
    for (const Angle &a : angles)
        EXPECT_EQ(texte_angle_mif(a.degres), QByteArray(a.texte)) << a.degres;
}

// The expected files lie in the folder that the DOSSIER_ATTENDU macro names when the test is
// built. A wanted change of the format means changing them together with the digests of the
// generated base below.
TEST(export_mapinfo, fichiers_exacts_d_une_petite_base)
{
    petite_base_mapinfo base;
    ASSERT_EQ(export_mapinfo(base.contexte, tous_les_items()), std::nullopt);
    for (const QString &nom : fichiers_export) {
        const std::optional<QByteArray> attendu = lit_fichier_entier(QStringLiteral(DOSSIER_ATTENDU "/") + nom);
        ASSERT_TRUE(attendu) << nom.toStdString();
        EXPECT_EQ(base.dossier.lit("2020/mapinfo/" + nom), *attendu) << nom.toStdString();
    }
    // Nothing but the export: no temporary file, nothing created in the year folder.
    EXPECT_EQ(QDir(base.dossier.chemin("2020/mapinfo")).entryList(QDir::Files | QDir::Hidden).size(),
              fichiers_export.size());
    // This base has no places file, yet Lieux.mif is expected: a missing layer is exported as an
    // empty one, and reading it must not create it.
    EXPECT_FALSE(base.dossier.existe("2020/h_lieux.dat"));
}

namespace {

// ogrinfo's report of one file of an export.
QString ogrinfo(const QString &chemin)
{
    // Needs GDAL's ogrinfo on the PATH. Its failures are not fatal here: without a report the text
    // is empty, nombre_objets gives -1, and the caller's comparison fails in turn.
    QProcess p;
    p.start(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("--config"),
                                        QStringLiteral("MITAB_SET_TOWGS84_ON_KNOWN_DATUM"), QStringLiteral("NO"),
                                        chemin});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int nombre_objets(const QString &rapport)
{
    // -1 means that no count was found, which keeps an unreadable file apart from a layer with
    // zero objects.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Feature Count: (\\d+)")).match(rapport);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

namespace {

// `base` made the open base, with some sections of another network than the communal one;
// `retouche` may change other records before sections.dat is written.
void ouvre_base_generee(const base_fabriquee &base, const std::function<void(QByteArray &enregs)> &retouche = {})
{
    // The limits and the divisor are globals of the open base and must match the base just made
    // current, since the export context is built from the open base.
    base.rend_courante();
    u_cotyva::limite_x = base.bilan().limite_x;
    u_cotyva::limite_y = base.bilan().limite_y;
    u_cotyva::divide = base.bilan().divide;
    const QString sections = base.dossier_annee() + nom_fichier_sections;
    QByteArray enregs = *lit_fichier_entier(sections);
    // Records 3, 10, 17 and so on get a network class '6', which is not below '5' and sends them
    // to Donne_ND. The + 1 steps past the first byte of the field to reach the first state
    // character. Records 0 to 2 are never touched, which leaves them free for `retouche`.
    for (qsizetype i = 3 * qsizetype(sizeof(enreg_section)); i < enregs.size(); i += qsizetype(sizeof(enreg_section)) * 7)
        enregs[i + qsizetype(offsetof(enreg_section, code_etats)) + 1] = '6';
    if (retouche)
        retouche(enregs);
    // A fatal assertion only leaves this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(ecrit_fichier_entier(sections, enregs));
}

} // namespace

// A marker that leads out of the year, found when the export replaces its files, is set
// aside and said, as the opening says it; the export goes on.
TEST(export_mapinfo, marqueur_hors_de_l_annee_ecarte_et_dit)
{
    // The marker asks for the removal of a file one level above the year folder. Had the export
    // obeyed it, dehors.dat would be gone; its content is checked after the export.
    petite_base_mapinfo base;
    base.dossier.ecrit("dehors.dat", "à garder");
    base.dossier.ecrit("2020/" + operations_fichier::nom_marqueur_remplacement.toString(),
                       "carvolan remplacement 1\n-\t../dehors.dat\nfin\n");
    // The expected box is declared before the export starts, because the warning appears while it
    // runs.
    boites_scriptees boites;
    boites.attend(boites::genre::avertissement, operations_fichier::message_marqueur_ecarte(base.contexte.dossier_annee));
    ASSERT_EQ(export_mapinfo(base.contexte, tous_les_items()), std::nullopt);
    EXPECT_EQ(base.dossier.lit("dehors.dat"), "à garder");
    EXPECT_TRUE(base.dossier.existe("2020/" + operations_fichier::nom_marqueur_ecarte.toString()));
    EXPECT_TRUE(base.dossier.existe("2020/mapinfo/" + fichiers_export.front()));
}

TEST(export_mapinfo, ogrinfo_relit_l_export_d_une_base_generee)
{
    // The u_cotyva values are global to the test program: they are cleared here against what
    // earlier tests left, and again at the end for the tests that follow.
    u_cotyva::remet_a_zero();
    base_fabriquee base;
    ASSERT_NO_FATAL_FAILURE(ouvre_base_generee(base));
    // The first section's comment holds double quotes.
    const QString commentaires = base.dossier_annee() + nom_fichier_commentaires;
    QByteArray octets = *lit_fichier_entier(commentaires);
    enreg_commentaire premier = commentaire(windows("Pont \"neuf\", côté"));
    // The replacement has exactly the size of one record, so the following comments keep their
    // rank and stay with their sections.
    octets.replace(0, qsizetype(sizeof premier), octets_de(premier));
    ASSERT_TRUE(ecrit_fichier_entier(commentaires, octets));
    // A commune name with quotes, turned by 45 degrees.
    std::vector<enreg_habillage> objets;
    ASSERT_EQ(lit_habillage(base.dossier_annee(), 1, objets), std::nullopt);
    // Two objects are needed: the first is turned and given quotes, the second must stay upright
    // for the position check at the end.
    ASSERT_GE(objets.size(), 2u);
    objets[0].texte.affecte(windows("Le \"Pré\" d'en bas"));
    objets[0].angle = 450;
    ASSERT_EQ(ecrit_habillage(base.dossier_annee(), 1, objets), std::nullopt);
    // The sections and borders are loaded only after the files have been altered, so that memory
    // and disk describe the same base when the context is taken.
    ASSERT_EQ(memorise_dessin_ign(), std::nullopt);
    ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);

    contexte_export_mapinfo contexte = contexte_base_ouverte();
    ASSERT_EQ(export_mapinfo(contexte, tous_les_items()), std::nullopt);

    // What the export should hold, from the files themselves.
    qint64 vc = 0;
    qint64 nd = 0;
    enreg_section premiere_vc{};
    // The expected counts come from a separate walk through sections.dat, not from the export's
    // own lists.
    ASSERT_EQ(parcourt_sections(base.dossier_annee(), false,
                                [&](qint64, std::span<const enreg_section> s, std::span<const enreg_commentaire>) {
                                    for (const enreg_section &e : s) {
                                        // Without the cast to unsigned, a byte from 0x80 up could
                                        // be negative, thus below '5', and be counted as communal.
                                        const bool est_vc = static_cast<unsigned char>(e.code_etats.octets()[0]) < '5';
                                        if (est_vc && vc == 0)
                                            premiere_vc = e;
                                        (est_vc ? vc : nd) += 1;
                                    }
                                    return true;
                                }),
              std::nullopt);
    // With no section in one of the networks, the comparison for its file would hold without
    // proving anything.
    ASSERT_GT(vc, 0);
    ASSERT_GT(nd, 0);
    const QString dossier = base.dossier_annee() + "mapinfo/";

    const QString donnees_vc = ogrinfo(dossier + "Donne_VC.mif");
    EXPECT_EQ(nombre_objets(donnees_vc), vc);
    EXPECT_EQ(nombre_objets(ogrinfo(dossier + "Donne_ND.mif")), nd);
    for (const char *champ : {"Voie: String (5.0)", "Code_Maître_d_Ouvrage: String (3.0)",
                              "Maître_d_Ouvrage: String (19.0)", "Pk_Début_km: Real (6.3)",
                              "Largeur_réelle_m: Real (6.2)", "Surface_m2: Real (6.0)", "Commentaires: String (30.0)"})
        EXPECT_TRUE(donnees_vc.contains(QString::fromUtf8(champ))) << champ;
    // Every column is declared, none shifted: the report lists as many fields as the header.
    EXPECT_TRUE(donnees_vc.contains(QStringLiteral("Commentaires (String) = Pont \"neuf\", côté")))
        << donnees_vc.left(6000).toStdString();
    // The coordinates are whole numbers in the records and must come back from GDAL without shift
    // or decimals.
    const QString ligne = QStringLiteral("LINESTRING (%1 %2,%3 %4)")
                              .arg(premiere_vc.x_debut)
                              .arg(premiere_vc.y_debut)
                              .arg(premiere_vc.x_fin)
                              .arg(premiere_vc.y_fin);
    EXPECT_TRUE(donnees_vc.contains(ligne)) << ligne.toStdString();

    EXPECT_EQ(nombre_objets(ogrinfo(dossier + "Frontier.mif")), base.bilan().segments[0]);
    const QString communes = ogrinfo(dossier + "Communes.mif");
    EXPECT_EQ(nombre_objets(communes), base.bilan().habillages[0]);
    EXPECT_TRUE(communes.contains(QStringLiteral("LABEL(t:\"Le \\\"Pré\\\" d'en bas\",a:45.0")))
        << communes.left(3000).toStdString();
    // The text box's lower left corner: the text hangs below its origin.
    const enreg_habillage o = objets[1];
    // Only an upright text keeps its x when going from the origin to the lower left corner. The
    // search by the same x and the comparison of y alone depend on it.
    ASSERT_EQ(valeur_de(o.angle), 0);
    EXPECT_TRUE(communes.contains(QStringLiteral("LABEL(t:\"%1\",a:0.0").arg(o.texte.texte())));
    const QRegularExpressionMatch point =
        QRegularExpression(QStringLiteral("POINT \\(%1 (\\d+)\\)").arg(o.X)).match(communes);
    ASSERT_TRUE(point.hasMatch());
    EXPECT_LT(point.captured(1).toInt(), valeur_de(o.Y));
    u_cotyva::remet_a_zero();
}

// Every byte of the export of a generated base, against what the export wrote when it built
// each row from strings: rows written straight into the files' buffers must not move a byte.
// Some numbers are made to fall halfway between two printed values, where rounding rules
// differ, or to be a negative zero. The base is large enough for Donne_VC.mid to be written
// in several parts; a full disk in the middle of it keeps the export before.
TEST(export_mapinfo, octets_de_l_export_d_une_base_generee)
{
    u_cotyva::remet_a_zero();
    parametres_fabrique parametres = petite_base();
    // Enough rows to take Donne_VC.mid over the 1 MiB checked further down.
    parametres.sections = 6000;
    base_fabriquee base(parametres);
    // Each row holds the start point, the end point and the width. Kilometre points have three
    // decimals, so 2.0625 lies halfway between 2.062 and 2.063; widths have two, so 0.125 lies
    // between 0.12 and 0.13. The last row ends before it starts, for a length of -0.5.
    const float limites[][3] = {{-0.0f, 2.0625f, 0.125f}, {0.0005f, 0.5f, 2.5f}, {1.5f, 1.0f, -0.375f}};
    ASSERT_NO_FATAL_FAILURE(ouvre_base_generee(base, [&limites](QByteArray &enregs) {
        const auto taille = qsizetype(sizeof(enreg_section));
        for (std::size_t k = 0; k < std::size(limites); ++k) {
            enreg_section s;
            // The record is copied out, changed and put back at the same size, which moves none of
            // the following ones.
            std::memcpy(&s, enregs.constData() + qsizetype(k) * taille, sizeof s);
            s.pk_debut = limites[k][0];
            s.pk_fin = limites[k][1];
            s.largeur = limites[k][2];
            ASSERT_TRUE(s.ecrit_longueur_km(double(limites[k][1]) - double(limites[k][0])));
            // Quotes are placed inside the age fields, which a base could hold and a row must
            // still carry without breaking. The leading '1' keeps these three sections in
            // Donne_VC, the file written in several parts.
            s.code_etats.affecte("1000000000000000\"4\"2  AB023");
            enregs.replace(qsizetype(k) * taille, taille, octets_de(std::vector<enreg_section>{s}));
        }
    }));
    ASSERT_EQ(memorise_dessin_ign(), std::nullopt);
    ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);

    contexte_export_mapinfo contexte = contexte_base_ouverte();
    // The context of the open base measures with the machine's fonts; the digests need the fixed
    // measure instead.
    contexte.mesure = mesure_fixe;
    ASSERT_EQ(export_mapinfo(contexte, tous_les_items()), std::nullopt);
    // SHA-256 of each file. They depend on the generated base as much as on the export: changing
    // the generator, its parameters or the records altered above changes them too. A mismatch
    // names only the file, so compare the file itself with one from before the change.
    const std::pair<const char *, const char *> empreintes[] = {
        {"Donne_VC.mif", "626ed466524d5520a40e5265ee413b3a2a9942872b0400d5c652ca0b8f19e0cb"},
        {"Donne_VC.mid", "04277820976e564d331a7b5f5ba3f29fcf5546510df4516daa741da362818850"},
        {"Donne_ND.mif", "bcd2e1b6df04bfe82fbb0effd14f03bf5f077fcbd11fecb712083079c1eb54c2"},
        {"Donne_ND.mid", "9287b3805eeb3105368276631f0cbcc2220cd0ce6dffa1e9f942bcbf1964cf1b"},
        {"Frontier.mif", "8eb026e7e94801b8c6b7caffdc0433ccc942d9756aa0b2118c0fc5bc8f91f06d"},
        {"Communes.mif", "36519f4f9b690be1c98319491cf25c27fb8585c9e24c0df5f98f850cf43074a0"},
        {"Lieux.mif", "fdfa5c0ee5afcb8490224264fa668ee12307b6c2c4e6566fe5f00cb357207aa7"},
        {"Voies.mif", "1424cd8b3043c3a761c65eb5233a36e46e4ad7b42542cad87ecc7a11ca458d3c"},
        {"symboles.mif", "9174edf3c13fb39580b76cffef50b1d4423a8eb46d4eaed7a9e7b975c4761706"},
        {"carvolan.wor", "f868be4d6074de9bc7fc7e9524b3e28b940dcd41aeadec4679282ead06c8c69f"},
    };
    ASSERT_EQ(std::size(empreintes), std::size_t(fichiers_export.size()));
    for (const auto &[nom, empreinte] : empreintes) {
        const std::optional<QByteArray> octets = lit_fichier_entier(base.dossier_annee() + "mapinfo/" + nom);
        ASSERT_TRUE(octets) << nom;
        EXPECT_EQ(QCryptographicHash::hash(*octets, QCryptographicHash::Sha256).toHex().toStdString(), empreinte) << nom;
    }
    const qint64 taille_mid = QFileInfo(base.dossier_annee() + "mapinfo/Donne_VC.mid").size();
    ASSERT_GT(taille_mid, 1 << 20);

    // Without the firms' names the rows would change, so a file replaced despite the failure would
    // be noticed. The limit is half the size just measured, which makes the write stop inside
    // Donne_VC.mid, after Donne_VC.mif.
    contexte.entreprises.clear(); // the next export would differ
    EXPECT_TRUE(ecriture_refusee(
        base.chemin(), [&] { return reponse(export_mapinfo(contexte, tous_les_items())); },
        message_echec_ecriture(base.dossier_annee() + "mapinfo/Donne_VC.mid"), conditions_fils{taille_mid / 2, false}));
    u_cotyva::remet_a_zero();
}

// Texts with backslashes and quotes come back from GDAL as they are stored. (GDAL turns any
// backslash and "n" left after its escapes into a line end, so texts holding one are not here.)
TEST(export_mapinfo, ogrinfo_relit_les_textes_tels_qu_enregistres)
{
    // The hard cases are backslashes at the end of a text, before a quote, or in a row: badly
    // escaped, they would swallow the closing quote or lose a character.
    const QByteArray textes[] = {"fin\\", "\\\"x", "x\\\\y", "le \"bas\"", "\"", "\\", "C:\\Vieux\\", "\\\\\\",
                                 "pr\xE9 \\ \xE0"};
    petite_base_mapinfo base;
    std::vector<enreg_habillage> objets;
    // The number of texts already added shifts y, so each one has a position of its own.
    for (const QByteArray &t : textes)
        objets.push_back(texte_habillage(600100, 2400100 + std::int32_t(objets.size()), 0, t));
    base.dossier.ecrit("2020/h_voies.dat", octets_de(objets));
    ASSERT_EQ(export_mapinfo(base.contexte, tous_les_items()), std::nullopt);

    // The style string shows each quote of the text as \", nothing else escaped.
    const QString rapport = ogrinfo(base.chemin_mapinfo("Voies.mif"));
    const QRegularExpression label(QStringLiteral("LABEL\\(t:\"(.*)\",a:"));
    std::vector<QString> relus;
    // Only the quotes are turned back: the stored text \"x is shown as \\"x, and replacing \" by a
    // quote gives \"x again. The greedy group runs to the last closing mark on the line, so quotes
    // inside a text do not cut it short.
    for (auto m = label.globalMatch(rapport); m.hasNext();)
        relus.push_back(m.next().captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\"")));
    // Fatal, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(relus.size(), std::size(textes)) << rapport.toStdString();
    for (std::size_t i = 0; i < relus.size(); ++i)
        EXPECT_EQ(relus[i], texte_windows::decode(textes[i])) << textes[i].toStdString();
}

TEST(export_mapinfo, disque_plein_et_dossier_en_lecture_seule_gardent_l_export_precedent)
{
    petite_base_mapinfo base;
    ASSERT_EQ(export_mapinfo(base.contexte, tous_les_items()), std::nullopt);
    // The next export would differ in every section file.
    base.contexte.entreprises.clear();
    // Two items instead of all of them also make the section files shorter than the first
    // export's. The later case allows one byte less than the workspace needs, and must stop at the
    // workspace, not at an earlier file.
    const auto exporte = [&] { return reponse(export_mapinfo(base.contexte, std::vector<int>{0, 29})); };
    EXPECT_TRUE(ecriture_refusee(base.dossier.chemin(), exporte,
                                 message_echec_ecriture(base.chemin_mapinfo("Donne_VC.mif"))));
    // The disk fills at the last file, the workspace: the section files, which would
    // already be written, are not replaced either.
    EXPECT_TRUE(ecriture_refusee(base.dossier.chemin(), exporte,
                                 message_echec_ecriture(base.chemin_mapinfo("carvolan.wor")),
                                 conditions_fils{base.dossier.lit("2020/mapinfo/carvolan.wor").size() - 1, false}));
    {
        // The block bounds the read-only state: the folder must be writable again before it is
        // removed below.
        const dossier_lecture_seule lecture_seule(base.dossier, QStringLiteral("2020/mapinfo"));
        // Run as an ordinary user, since root writes into a read-only folder all the same.
        EXPECT_TRUE(ecriture_refusee(base.dossier.chemin(), exporte,
                                     message_echec_ecriture(base.chemin_mapinfo("Donne_VC.mif")),
                                     utilisateur_ordinaire));
    }
    // A year folder where the mapinfo folder cannot be made.
    ASSERT_TRUE(QDir(base.dossier.chemin("2020/mapinfo")).removeRecursively());
    // Declared after `base`, so the year folder gets its rights back before the temporary folder
    // is deleted.
    const dossier_lecture_seule annee(base.dossier, QStringLiteral("2020"));
    // The message names the first file to write even though it is its folder that cannot be made.
    EXPECT_TRUE(ecriture_refusee(base.dossier.chemin(), exporte,
                                 message_echec_ecriture(base.chemin_mapinfo("Donne_VC.mif")), utilisateur_ordinaire));
}

TEST(export_mapinfo, commande_et_lancement)
{
    u_cotyva::remet_a_zero();
    petite_base_mapinfo base;
    base.dossier.ecrit("configur.ini", "[GEODESIE]\r\nSYSTEME=LAMBERT 72\r\n");
    // The command takes its context from these globals, not from `base.contexte`. configur.ini in
    // the application folder asks for LAMBERT 72, which the check of Frontier.mif confirms after
    // the launches.
    u_cotyva::chemin_application = base.dossier.chemin() + u'/';
    u_cotyva::annee_courante = QStringLiteral("2020");
    u_cotyva::noms_caracteristiques[0] = QStringLiteral("Réseau");
    t_fonctions_procedures outils;
    // The global now points to a local object, so nothing may use it once this test has returned.
    u_cotyva::fonctions_procedures = &outils;
    // The two programs have the same content and are never run here, because the recorder takes
    // their launches. Only their names differ, and the name decides the arguments: QGIS gets the
    // MIF files, MapInfo the workspace.
    const QString programme_qgis = base.dossier.ecrit("bin/qgis", "#!/bin/sh\n");
    const QString programme_mapinfo = base.dossier.ecrit("bin/mapinfow", "#!/bin/sh\n");
    u_cotyva::chemin_ini_programme = base.dossier.chemin("carvolan.ini");
    const auto configure = [&](const QString &programme) {
        base.dossier.ecrit("carvolan.ini", ("[Embedding]\r\nmapinfow=" + programme + "\r\n").toUtf8());
    };
    const QString dossier_mapinfo = base.dossier.chemin("2020/mapinfo");
    // Takes the user's place: it receives the dialog, checks its initial state and returns true to
    // accept it. Item 6 is the first characteristic, named Réseau above; item 7 is the second,
    // which has no name.
    const auto accepte = [](Tdialogue_export_mapinfo &d) {
        d.show();
        // Every used item selected, the unused ones not.
        EXPECT_TRUE(d.Liste_objets->item(6)->isSelected());
        EXPECT_EQ(d.Liste_objets->item(7)->text(), texte_non_utilise);
        EXPECT_FALSE(d.Liste_objets->item(7)->isSelected());
        EXPECT_EQ(d.Liste_objets->count(), nombre_items_export_mapinfo);
        return true;
    };

    struct Cas { QString programme; bool reussite; QStringList arguments; };
    QStringList mif;
    for (const QString &n : fichiers_mif_export())
        mif << dossier_mapinfo + u'/' + n;
    const Cas cas[] = {{programme_qgis, true, mif},
                       {programme_mapinfo, true, {dossier_mapinfo + "/carvolan.wor"}},
                       {programme_mapinfo, false, {dossier_mapinfo + "/carvolan.wor"}}};
    // Each case has its own recorder and its own boxes, so that a launch or a message of one case
    // cannot count for the next. The error box is expected only when the recorder reports a failed
    // launch.
    for (const Cas &c : cas) {
        configure(c.programme);
        lanceur_enregistreur lanceur;
        lanceur.reussite = c.reussite;
        boites_scriptees boites;
        boites.attend(boites::genre::question, message_lancer_mapinfo, boites::reponse::oui);
        if (!c.reussite)
            boites.attend(boites::genre::erreur, message_lancement_mapinfo_impossible);
        commande_export_mapinfo(nullptr, accepte);
        // Fatal, since the next lines read the first recorded launch.
        ASSERT_EQ(lanceur.programmes.size(), 1u);
        EXPECT_EQ(lanceur.programmes[0].chemin, c.programme);
        EXPECT_EQ(lanceur.programmes[0].arguments, c.arguments);
    }
    EXPECT_TRUE(base.dossier.lit("2020/mapinfo/Frontier.mif").contains("Projection 19,"));

    // No program of its own: the workspace goes to the desktop's opener, whose exit status
    // tells whether a program took it, once the command is over and its dialog gone.
    base.dossier.ecrit("carvolan.ini", "");
    const QString ouvert = base.dossier.chemin("ouvert.txt");
    const QString ouvreur = base.dossier.ecrit(
        "bureau/xdg-open", ("#!/bin/sh\nprintf '%s' \"$1\" > '" + ouvert + "'\nexit $(cat '" + ouvert
                            + ".statut')\n").toUtf8());
    QFile::setPermissions(ouvreur, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray chemin_avant = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(base.dossier.chemin("bureau")) + ':' + chemin_avant);
    for (const char *statut : {"0", "4"}) {
        // The file of the round before must go, or the wait below would end before the opener has
        // run.
        QFile::remove(ouvert);
        base.dossier.ecrit("ouvert.txt.statut", statut);
        boites_scriptees boites;
        boites.attend(boites::genre::question, message_lancer_mapinfo, boites::reponse::oui);
        // The view compares the characters; two plain pointers would compare addresses.
        if (statut != QByteArrayView("0"))
            boites.attend(boites::genre::erreur, message_lancement_mapinfo_impossible);
        commande_export_mapinfo(nullptr, accepte);
        QElapsedTimer attente;
        attente.start();
        // The opener runs on its own after the command returns, so events are processed until its
        // file appears, for at most five seconds.
        while (!QFile::exists(ouvert) && attente.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Half a second more of events lets the exit status arrive while `boites` still exists:
        // status 4 has time to bring its error box, and status 0 to show that none comes.
        for (attente.restart(); attente.elapsed() < 500;)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(base.dossier.lit("ouvert.txt"), QFile::encodeName(dossier_mapinfo + "/carvolan.wor")) << statut;
    }
    qputenv("PATH", chemin_avant);

    // A file that cannot be written: its message, and no launch offered.
    {
        ASSERT_TRUE(QDir(dossier_mapinfo).removeRecursively());
        // A plain file takes the folder's name, so the folder cannot be made, whatever the user's
        // rights.
        base.dossier.ecrit("2020/mapinfo", "un fichier à la place du dossier");
        lanceur_enregistreur lanceur;
        boites_scriptees boites;
        boites.attend(boites::genre::erreur, message_echec_ecriture(dossier_mapinfo + "/Donne_VC.mif"));
        commande_export_mapinfo(nullptr, accepte);
        EXPECT_TRUE(lanceur.programmes.empty());
    }
    u_cotyva::remet_a_zero();
}
