// The dressing editor's model: the record codec against bytes assembled by hand, the load
// and save of a layer (1400 limit, records past it kept, what a save skips, positions
// snapped to the pixel grid), the font keys, and the save under a full disk or in a
// read-only folder.

#include "cartography/habillage_texte.h"
#include "core/verrou_base.h"
#include "platform/verrou_fichier.h"
#include "habillage_essai.h"

#include "core/U_fonpro.h"
#include "base/cles_ini.h"
#include "base/fichiers_donnees.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "platform/operations_fichier.h"
#include "support/boites_scriptees.h"

#include "support/champ_packe.h"
#include "support/dossier_temporaire.h"
#include "support/octets_enreg.h"
#include "support/processus_fils.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// Reads a layer back from disk through lit_habillage, whose empty optional means no error. EXPECT
// is used because an ASSERT cannot return from a function with a result, so after a failure the
// caller still gets whatever was read and its own size check must catch it.
std::vector<enreg_habillage> lit(const QString &annee, int type)
{
    std::vector<enreg_habillage> lus;
    EXPECT_FALSE(lit_habillage(annee, type, lus).has_value());
    return lus;
}

// Writes the records as raw bytes, without the save code under test, so a load is checked against
// an independent file. Layer types count from 1 and the file table from 0, hence type - 1.
// WriteOnly truncates, so a second call for the same layer replaces it. The ASSERT leaves this
// helper but not the calling test.
void ecrit(const QString &annee, int type, const std::vector<enreg_habillage> &enregs)
{
    QFile f(QDir(annee).filePath(fichiers_habillage[std::size_t(type - 1)].toString()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets_de(enregs));
}

// A view of 1 pixel a metre with the frame's corner at the screen's origin, over a big map.
struct cadre
{
    // Screen x is X - 600000 and screen y is 2400000 - Y, since northing grows upwards and pixels
    // downwards. At this scale each whole metre is a pixel, so saving through this view leaves
    // integer positions unchanged.
    placement_habillage placement{QPoint(0, 0), 1.0, 600000, 2400000};
    QSize carte{4000, 4000};
    style_habillage style;
    t_fonctions_procedures outils;
};

} // namespace

TEST(habillage_texte, enregistrement_octet_par_octet)
{
    objet_habillage o;
    o.X = 600123;
    o.Y = -2;
    o.angle = -50;
    o.texte = QByteArray("\xC9glise \xE0 l'\xEEle", 14); // "Église à l'île" in Windows-1252
    o.couleur = 7;
    o.taille = 300;

    // Layout checked here: X in bytes 0-3, Y in 4-7, angle in 8-9, the text's length in 10, its 27
    // bytes in 11-37, couleur in 38, taille in 39-40, then 225 zero bytes up to 266. Numbers are
    // little-endian, so 300 = 0x012C becomes 2C 01.
    QByteArray attendu(266, '\0');
    const char debut[] = "\x3B\x28\x09\x00"  // X = 600123
                         "\xFE\xFF\xFF\xFF"  // Y = -2
                         "\xCE\xFF"          // angle = -50
                         "\x0E"              // length 14
                         "\xC9glise \xE0 l'\xEEle";
    // The count is explicit because the literal holds zero bytes: without it QByteArray would stop
    // after the third one. 25 is 11 bytes of header plus 14 of text; the 13 unused text bytes stay
    // zero.
    attendu.replace(0, 25, QByteArray(debut, 25));
    attendu[38] = '\x07';
    attendu[39] = '\x2C';
    attendu[40] = '\x01';
    const enreg_habillage e = enreg_depuis_objet(o);
    EXPECT_EQ(octets_de(e).toHex(' '), attendu.toHex(' '));

    // Read back: the angle sign-extended, the text as its bytes, bytes after the reserve
    // ignored.
    QByteArray lu = attendu;
    // Byte 100 lies past taille, which ends at byte 40, so the fields read back must not change.
    lu[100] = '\x55';
    const objet_habillage r = objet_depuis_enreg(enreg_de<enreg_habillage>(lu), 3);
    EXPECT_EQ(valeur_de(r.angle), -50);
    EXPECT_EQ(r.texte, o.texte);
    EXPECT_EQ(valeur_de(r.X), 600123);
    EXPECT_EQ(valeur_de(r.Y), -2);
    EXPECT_EQ(r.couleur, 7);
    EXPECT_EQ(valeur_de(r.taille), 300);
    EXPECT_EQ(r.index, 3);

    // A text longer than a record holds is cut on bytes.
    o.texte = QByteArray(40, 'x');
    // The text field has 27 bytes, so 13 of the 40 are dropped.
    EXPECT_EQ(enreg_depuis_objet(o).texte.octets(), QByteArray(27, 'x'));
}

TEST(habillage_texte, limite_de_1400_et_enregistrements_gardes)
{
    dossier_temporaire d;
    const QString annee = d.chemin() + u'/';
    // 1400 just fits, 1401 leaves one record past the limit and 1403 several, which also checks
    // the order of the kept ones.
    for (const int nombre : {1400, 1401, 1403}) {
        std::vector<enreg_habillage> enregs;
        // Each record gets its own position and text, so a swapped, lost or repeated record shows
        // up in the byte comparisons.
        for (int i = 0; i < nombre; ++i)
            enregs.push_back(enreg(600000 + i, 2400000 - i, "T" + QByteArray::number(i)));
        ecrit(annee, type_habillage::voies, enregs);

        couche_habillage couche;
        const lecture_couche_habillage l = lit_couche_habillage(annee, type_habillage::voies, couche);
        ASSERT_FALSE(l.erreur) << nombre;
        EXPECT_EQ(l.limite_atteinte, nombre > 1400) << nombre;
        ASSERT_EQ(couche.objets.size(), 1400u) << nombre;
        // The index counts from 1, so the last object shown has index 1400 at position 1399.
        EXPECT_EQ(couche.objets.back().index, 1400);
        EXPECT_EQ(texte_compteur(qsizetype(couche.objets.size())), "1400/1400");

        // The records the editor could not show come back after the shown ones, unchanged.
        cadre c;
        // Erasing the first object moves every later record up one place: record i is read back at
        // i - 1. With 1403 records, 1399 shown ones and 3 kept ones make 1402.
        couche.objets[0].efface = true;
        const std::vector<enreg_habillage> ecrits =
            enregistrements_habillage(couche, c.placement, c.carte, c.style, c.outils);
        ASSERT_FALSE(ecrit_couche_habillage(annee, type_habillage::voies, ecrits));
        const std::vector<enreg_habillage> relus = lit(annee, type_habillage::voies);
        ASSERT_EQ(relus.size(), std::size_t(nombre - 1)) << nombre;
        EXPECT_EQ(octets_de(relus.front()), octets_de(enregs[1])) << nombre;
        // Records from position 1400 on were not loaded as objects, yet must follow the shown ones
        // byte for byte. With exactly 1400 there are none and the loop does not run.
        for (int i = 1400; i < nombre; ++i)
            EXPECT_EQ(octets_de(relus[std::size_t(i - 1)]), octets_de(enregs[std::size_t(i)])) << nombre;
    }
}

TEST(habillage_texte, sauvegarde_des_objets_montres_dans_l_ordre)
{
    dossier_temporaire d;
    const QString annee = d.chemin() + u'/';
    // Six records to tell the skipped from the saved: an empty text and a single space are
    // dropped, while two spaces count as text and are kept. The fifth is erased after loading.
    ecrit(annee, type_habillage::communes,
          {enreg(600010, 2399990, "Alpha"), enreg(600020, 2399980, ""), enreg(600030, 2399970, " "),
           enreg(600040, 2399960, "Delta", 900), enreg(600050, 2399950, "Efface"),
           enreg(600060, 2399940, "  ")});
    couche_habillage couche;
    ASSERT_FALSE(lit_couche_habillage(annee, type_habillage::communes, couche).erreur);
    // Position 4 is \"Efface\" because loading keeps the empty and one-space records as objects;
    // they are dropped at the save.
    couche.objets[4].efface = true;
    objet_habillage nouveau;
    // Six records were loaded, so the added object takes the next index, counted from 1.
    nouveau.index = 7;
    nouveau.X = 600070;
    nouveau.Y = 2399930;
    nouveau.texte = "Nouveau";
    couche.objets.push_back(nouveau);

    cadre c;
    std::vector<int> progression;
    const auto ecrits = enregistrements_habillage(couche, c.placement, c.carte, c.style, c.outils,
                                                  [&](int slot) { progression.push_back(slot); });
    ASSERT_FALSE(ecrit_couche_habillage(annee, type_habillage::communes, ecrits));

    const QByteArray fichier = d.lit("h_commun.dat");
    // Six loaded plus one new, less the empty one, the one-space one and the erased one, leaves
    // four records of 266 bytes.
    ASSERT_EQ(fichier.size(), 4 * 266);
    const std::vector<enreg_habillage> relus = lit(annee, type_habillage::communes);
    const QByteArray textes[] = {"Alpha", "Delta", "  ", "Nouveau"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(relus[i].texte.octets(), textes[i]) << i;
        // Bytes 41 to 265 follow the last field and must be written as zeros, not as leftover
        // memory.
        EXPECT_EQ(fichier.mid(qsizetype(i) * 266 + 41, 225), QByteArray(225, '\0')) << i;
    }
    EXPECT_EQ(valeur_de(relus[1].angle), 900);
    EXPECT_EQ(valeur_de(relus[3].X), 600070);
    EXPECT_EQ(valeur_de(relus[3].Y), 2399930);
    // The save may report a slot through the callback, but this small layer must not trigger it.
    EXPECT_TRUE(progression.empty());
}

TEST(habillage_texte, sauvegarde_a_3_metres_par_pixel_sur_la_grille)
{
    dossier_temporaire d;
    const QString annee = d.chemin() + u'/';
    cadre c;
    // One pixel covers 3 metres. The screen origin is away from zero to show that scrolling the
    // view does not shift the saved grid, which stays tied to the map corner.
    c.placement = {QPoint(-50, 20), 1.0 / 3.0, 600000, 2400000};
    couche_habillage couche;
    const std::int32_t positions[][2] = {{600001, 2400000}, {600002, 2399998}, {600100, 2399900},
                                         {599996, 2400004}, {600004, 2399995}};
    for (const auto &p : positions) {
        objet_habillage o;
        o.index = std::int32_t(couche.objets.size() + 1);
        o.X = p[0];
        o.Y = p[1];
        o.texte = "Rue";
        couche.objets.push_back(o);
    }
    const auto ecrits = enregistrements_habillage(couche, c.placement, c.carte, c.style, c.outils);
    ASSERT_EQ(ecrits.size(), std::size(positions));
    // round(n / 3) * 3: halves to even.
    const std::int32_t attendus[][2] = {{600000, 2400000}, {600003, 2399997}, {600099, 2399901},
                                        {599997, 2400003}, {600003, 2399994}};
    // For the second object, 2 m east is 0.67 pixel, rounded to 1, so X becomes 600003; the fourth
    // is 4 m west, -1.33 rounded to -1, giving 599997. Rounding to nearest works the same on both
    // sides of the corner.
    for (std::size_t i = 0; i < ecrits.size(); ++i) {
        EXPECT_EQ(valeur_de(ecrits[i].X), attendus[i][0]) << i;
        EXPECT_EQ(valeur_de(ecrits[i].Y), attendus[i][1]) << i;
        // The remainder is taken from the map corner, not from zero, because the grid starts
        // there.
        EXPECT_EQ((ecrits[i].X - 600000) % 3, 0) << i;
        EXPECT_EQ((2400000 - ecrits[i].Y) % 3, 0) << i;
    }
}

TEST(habillage_texte, ecran_et_monde)
{
    const placement_habillage p{QPoint(100, -40), 0.5, 600000, 2400000};
    // 10 m east is 5 pixels right of 100; 10 m south is 5 pixels below -40, as screen y grows
    // downwards.
    EXPECT_EQ(p.ecran(600010, 2399990), QPoint(105, -35));
    EXPECT_EQ(p.ecran(600005, 2400000), QPoint(102, -40)); // 2.5 -> 2
    // The inverse is exact here because the point sits on a whole pixel. A rounded one loses
    // metres: 600005 goes to x = 102, which stands for 600004.
    EXPECT_EQ(p.monde(QPoint(105, -35)), QPoint(600010, 2399990));
}

TEST(habillage_texte, boite_et_ancre)
{
    cadre c;
    c.style.fonte = QFont(QStringLiteral("Liberation Sans"));
    c.style.fonte.setPixelSize(20);
    objet_habillage o;
    o.X = 600100;
    o.Y = 2399900;
    o.texte = "Rue des Lilas";
    // Placement fills in the font, the box, the anchor and the visibility that the checks below
    // read, so it has to be called again after each change of position or text.
    place_objet(o, c.placement, c.carte, true, c.style, c.outils);
    EXPECT_TRUE(o.visible_carte);
    EXPECT_EQ(o.ancre(), QPoint(100, 100));
    // Horizontal text: the box is twice the text wide, the anchor half a height left of
    // the middle.
    const int largeur = QFontMetrics(o.fonte).horizontalAdvance(QStringLiteral("Rue des Lilas"));
    EXPECT_EQ(o.boite.width(), 2 * largeur + QFontMetrics(o.fonte).height());
    EXPECT_EQ(objet_sous({o}, QPoint(100, 100)), 0);
    // QRect's bottomRight is the last pixel inside, so one further each way is the first one
    // outside.
    EXPECT_EQ(objet_sous({o}, o.boite.bottomRight() + QPoint(1, 1)), -1);

    // A later object whose wide box covers this text: a press on the text still finds it,
    // a press elsewhere in both boxes finds the later one.
    objet_habillage dessus = o;
    dessus.texte = "Impasse";
    // The second object goes 10 pixels right and 25 down, as a smaller Y is lower on screen. Its
    // anchor is (110, 125), and its box still reaches over the first text.
    dessus.X += 10;
    dessus.Y -= 25;
    place_objet(dessus, c.placement, c.carte, true, c.style, c.outils);
    ASSERT_TRUE(dessus.boite.contains(QPoint(103, 105)));
    EXPECT_EQ(objet_sous({o, dessus}, QPoint(103, 105)), 0);
    EXPECT_EQ(objet_sous({o, dessus}, dessus.ancre() + QPoint(3, 3)), 1);
    ASSERT_TRUE(o.boite.contains(dessus.boite.topLeft() + QPoint(1, 1)));
    EXPECT_EQ(objet_sous({o, dessus}, dessus.boite.topLeft() + QPoint(1, 1)), 1);

    // Outside the map: not shown, not hit, its box left where it was.
    const QRect avant = o.boite;
    // 10 km west puts the object 10000 pixels left of the map. The old box still contains (100,
    // 100), so the hit test has to look at visible_carte as well as at the box.
    o.X = 590000;
    place_objet(o, c.placement, c.carte, true, c.style, c.outils);
    EXPECT_FALSE(o.visible_carte);
    EXPECT_EQ(o.boite, avant);
    EXPECT_EQ(objet_sous({o}, QPoint(100, 100)), -1);

    // The coefficient multiplies the height; a size of 0 is the layer font's.
    c.style.coefficient = 1.5;
    // The layer font's 20 pixels times 1.5 gives 30; an object's own size of 7 gives 10.5, brought
    // to 10.
    EXPECT_EQ(fonte_objet(c.style, 0).pixelSize(), 30);
    EXPECT_EQ(fonte_objet(c.style, 7).pixelSize(), 10); // 10.5 -> 10
}

TEST(habillage_texte, symbole_vide_grandit)
{
    cadre c;
    c.style.type = type_habillage::symboles;
    c.style.fonte = QFont(QStringLiteral("Liberation Sans"));
    c.style.fonte.setPixelSize(10);
    objet_habillage o;
    o.taille = 3;
    // With no text, the size is measured on an \"A\" and raised from 3 until twice its width
    // reaches 50 pixels. The second check shows that one size less falls short, so growth stops at
    // the first size that fits. The size found is stored back in o.taille.
    calcule_encombrement(o, c.style, c.outils);
    EXPECT_GE(2 * QFontMetrics(o.fonte).horizontalAdvance(QStringLiteral("A")), 50);
    EXPECT_LT(2 * QFontMetrics(fonte_objet(c.style, o.taille - 1)).horizontalAdvance(QStringLiteral("A")), 50);
}

TEST(habillage_texte, fonte_ecrite_relue)
{
    dossier_temporaire d;
    const QString configur = d.ecrit("configur.ini", "[habillage voies]\r\nfonte=Arial,10,1,0,0,0,0\r\n");
    // The font loader finds configur.ini through this global, so it must point at the temporary
    // folder before the first load. It is cleared at the end so that it does not leak into later
    // tests.
    u_cotyva::chemin_application = d.chemin() + u'/';
    ASSERT_TRUE(QDir().mkpath(d.chemin("2020")));
    t_fonctions_procedures outils;

    struct Cas
    {
        int hauteur;
        double zoom;
        const char *coefficient;
        int relue;
    };
    // Shown height divided by the zoom factor; 0 is written "1".
    const Cas cas[] = {{26, 2.0, "1.3", 13}, {1, 4.0, "1", 1}, {25, 10.0, "1.9", 2}};
    for (const Cas &c : cas) {
        QFont fonte(QStringLiteral("Liberation Serif"));
        fonte.setPixelSize(c.hauteur);
        fonte.setItalic(true);
        ASSERT_FALSE(ecrit_couche_et_fonte(d.chemin("2020") + u'/', type_habillage::voies, {}, configur, fonte,
                                           QColor(1, 2, 3), c.zoom, QString::fromLatin1(c.coefficient)));
        ASSERT_FALSE(outils.charge_fonte_habillage(type_habillage::voies));
        EXPECT_EQ(outils.fonte_travail.pixelSize(), c.relue) << c.hauteur;
        EXPECT_EQ(outils.fonte_travail.family(), "Liberation Serif");
        EXPECT_TRUE(outils.fonte_travail.italic());
        EXPECT_FALSE(outils.fonte_travail.bold());
        EXPECT_EQ(outils.couleur_fonte_travail, QColor(1, 2, 3));
        // The coefficient does not come back in outils: loading leaves it in a global, which each
        // case overwrites.
        EXPECT_DOUBLE_EQ(u_cotyva::coeff_fonte_courant, QString::fromLatin1(c.coefficient).toDouble());
    }
    // The file holds the last case, height 2. The colour is one number with red in the low byte: 1
    // + 2 * 256 + 3 * 65536 = 197121.
    EXPECT_TRUE(d.lit("configur.ini").contains("fonte=Liberation Serif,2,0,1,0,0,197121\r\n"));
    u_cotyva::chemin_application.clear();
}

// A marker of the base folder that leads out of it is set aside and said, as the opening
// says it; the layer is saved.
TEST(habillage_texte, marqueur_hors_de_la_base_ecarte_et_dit)
{
    dossier_temporaire d;
    const QString configur = d.ecrit("base/configur.ini", "[habillage voies]\r\n");
    ASSERT_TRUE(QDir().mkpath(d.chemin("base/2020")));
    d.ecrit("dehors.dat", "à garder");
    // The path is relative to the base folder, so ../dehors.dat names the file written just beside
    // it.
    d.ecrit("base/" + operations_fichier::nom_marqueur_remplacement.toString(),
            "carvolan remplacement 1\n-\t../dehors.dat\nfin\n");
    // The box waits for the user: the base's lock must be free by then.
    struct boites_verrou_libre : boites_scriptees
    {
        QString verrou;
        // Starts false, so the test also fails if no box is shown.
        bool libre = false;
        boites::reponse repond(const boites::boite &b) override
        {
            // A second lock object on the same path tries to take the lock while the box is up; it
            // succeeds only if the save has already let go.
            verrou_fichier essai(verrou);
            libre = essai.essaie() == verrou_fichier::essai::pris;
            return boites_scriptees::repond(b);
        }
    } boites;
    boites.verrou = chemin_verrou_base(d.chemin("base"));
    // The expected box is registered before the save, which shows it during the call.
    boites.attend(boites::genre::avertissement, operations_fichier::message_marqueur_ecarte(d.chemin("base")));
    QFont fonte(QStringLiteral("Liberation Serif"));
    fonte.setPixelSize(10);
    // The bad marker is a warning, not a failure: the save still returns no error.
    EXPECT_EQ(ecrit_couche_et_fonte(d.chemin("base/2020") + u'/', type_habillage::voies, {}, configur, fonte,
                                    QColor(1, 2, 3), 1.0, u"1"),
              std::nullopt);
    EXPECT_TRUE(boites.libre) << "box shown under the base's lock";
    EXPECT_EQ(d.lit("dehors.dat"), "à garder");
    EXPECT_TRUE(d.existe("base/" + operations_fichier::nom_marqueur_ecarte.toString()));
    EXPECT_TRUE(d.lit("base/configur.ini").contains("fonte="));
}

TEST(habillage_texte, style_retire_reste_retire_apres_zoom)
{
    // The file still says bold; the editor shows no bold since the font dialog.
    QFont chargee(QStringLiteral("Arial"));
    chargee.setPixelSize(10);
    chargee.setBold(true);
    fonte_affichee affichee;
    affichee.hauteur = 12;
    affichee.nom = QStringLiteral("Liberation Serif");
    affichee.styles = {false, false, true, false};
    // The shown height belongs to the old zoom, so 12 / 0.5 * 1.0 = 24. Size, family and styles
    // come from what is displayed; the loaded font's 10 pixels and bold must not return.
    const QFont f = fonte_apres_zoom(chargee, affichee, 0.5, 1.0);
    EXPECT_FALSE(f.bold());
    EXPECT_TRUE(f.underline());
    EXPECT_EQ(f.pixelSize(), 24);
    EXPECT_EQ(f.family(), "Liberation Serif");
    affichee.hauteur = 1;
    // 1 / 1.0 * 0.25 would round to 0, which is not a valid pixel size, so the result is held at
    // 1.
    EXPECT_EQ(fonte_apres_zoom(chargee, affichee, 1.0, 0.25).pixelSize(), 1);
}

TEST(habillage_texte, sauvegarde_disque_plein_et_dossier_en_lecture_seule)
{
    dossier_temporaire d;
    const QString annee = d.chemin("base") + u'/';
    ASSERT_TRUE(QDir().mkpath(annee));
    ecrit(annee, type_habillage::lieux_dits, {enreg(600000, 2400000, "Ancien")});
    const QString configur = d.ecrit("base/configur.ini", "[habillage lieux_dits]\r\nfonte=Arial,10,0,0,0,0,0\r\n");
    const std::vector<enreg_habillage> nouveaux{enreg(600001, 2400001, "Nouveau")};
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(20);

    // The layer and its font keys are written together: the layer is the first file.
    const std::function<QString()> ecritures[] = {
        [&] { return reponse(ecrit_couche_habillage(annee, type_habillage::lieux_dits, nouveaux)); },
        [&] {
            return reponse(ecrit_couche_et_fonte(annee, type_habillage::lieux_dits, nouveaux, configur, fonte, Qt::red,
                                                 1.0, u"1.2"));
        }};
    // Both writes must name the layer's file in their message, even the one that also saves the
    // font, because the layer is written first and fails first.
    const QString attendus[] = {message_echec_ecriture(chemin_habillage(annee, type_habillage::lieux_dits)),
                                message_echec_ecriture(chemin_habillage(annee, type_habillage::lieux_dits))};
    for (std::size_t i = 0; i < std::size(ecritures); ++i)
        EXPECT_TRUE(ecriture_refusee(d.chemin(), ecritures[i], attendus[i])) << i;
    {
        // The guard covers both attempts and ends with this block, before d is destroyed, so the
        // folder is no longer guarded when the temporary tree is removed.
        dossier_lecture_seule garde(d, QStringLiteral("base"));
        for (std::size_t i = 0; i < std::size(ecritures); ++i)
            EXPECT_TRUE(ecriture_refusee(d.chemin(), ecritures[i], attendus[i], utilisateur_ordinaire)) << i;
    }
}
