// DXF layer import, on drawings written by ezdxf (fixtures/genere_dxf.py) and checked
// against GDAL's own DXF reader.

#include "utility/D_import.h"
#include "utility/import_dxf.h"

#include "support/boites_scriptees.h"

#include "support/dossier_temporaire.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

QString fixture(const char *nom)
{
    return QStringLiteral(FIXTURES_DXF "/") + QString::fromLatin1(nom);
}

struct seg
{
    int x1, y1, x2, y2;
    bool operator==(const seg &) const = default;
};

std::vector<seg> segments(const resultat_import_dxf &r)
{
    std::vector<seg> s;
    for (const auto &n : r.segments)
        s.push_back({n.x1, n.y1, n.x2, n.y2});
    return s;
}

std::ostream &operator<<(std::ostream &o, const seg &s)
{
    return o << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

resultat_import_dxf importe(const char *nom, std::int32_t type, bool *reussi = nullptr)
{
    parametres_import_dxf p;
    p.type_couche = type;
    resultat_import_dxf r;
    const auto echec = importe_dxf(fixture(nom), p, r);
    if (reussi)
        *reussi = !echec;
    else
        EXPECT_FALSE(echec) << nom << ": " << echec->toStdString();
    return r;
}

// The square border of the fixtures, frame-relative: the extent 600000..612600 x
// 2400000..2408500 widened by 100 m puts the frame's top-left corner at (599900, 2408600).
const seg cote_bas{1100, 7600, 11100, 7600};
const seg cote_droit{11100, 7600, 11100, 1600};
const seg cote_haut{11100, 1600, 1100, 1600};
const seg fermeture{1100, 1600, 1100, 7600};

TEST(ImportDxf, ExamenDetecteLignesEtLambert93AuDessusDuSeuil)
{
    struct Cas
    {
        const char *fichier;
        bool entites;
        bool lambert93;
    };
    const Cas cas[] = {
        {"seuil_lambert93.dxf", false, false},          // Y = 3,000,000.0 exactly
        {"au_dessus_seuil_lambert93.dxf", false, true}, // Y = 3,000,000.1
        {"bordure_fermee.dxf", true, false},
        {"lignes_lieux.dxf", true, false}, // LINE only
        {"lambert93.dxf", true, true},
    };
    for (const auto &c : cas) {
        examen_dxf e;
        const auto echec = examine_dxf(fixture(c.fichier), e);
        ASSERT_FALSE(echec) << c.fichier << ": " << echec->toStdString();
        EXPECT_EQ(e.entites_presentes, c.entites) << c.fichier;
        EXPECT_EQ(e.lambert93_probable, c.lambert93) << c.fichier;
    }

    // Nothing the import reads: the kinds found instead, for the message.
    examen_dxf e;
    ASSERT_FALSE(examine_dxf(fixture("sans_ligne.dxf"), e));
    EXPECT_FALSE(e.entites_presentes);
    EXPECT_EQ(e.entites_non_lues, (QStringList{QStringLiteral("CIRCLE"), QStringLiteral("TEXT")}));
    EXPECT_TRUE(message_aucune_entite_lue(fixture("sans_ligne.dxf"), e).contains("(CIRCLE, TEXT)"));

    const auto binaire = examine_dxf(fixture("binaire.dxf"), e);
    ASSERT_TRUE(binaire);
    EXPECT_TRUE(binaire->startsWith(QString::fromUtf8(texte_dxf_binaire))) << binaire->toStdString();
    const auto absent = examine_dxf(fixture("absent.dxf"), e);
    ASSERT_TRUE(absent);
    EXPECT_TRUE(absent->contains("Ouverture impossible"));
}

TEST(ImportDxf, CadreEtEchelle)
{
    // 12,800 x 8,700 m with the margin.
    const auto r = importe("bordure_fermee.dxf", couche_frontieres);
    EXPECT_EQ(r.etendue.xmin, 599900.0);
    EXPECT_EQ(r.etendue.xmax, 612700.0);
    EXPECT_EQ(r.etendue.ymin, 2399900.0);
    EXPECT_EQ(r.etendue.ymax, 2408600.0);
    EXPECT_EQ(r.divide, 11);
    EXPECT_EQ(r.maxix, 1163);
    EXPECT_EQ(r.maxiy, 790);

    // $LIMMIN inside the extent becomes the frame's left and bottom edges: the line that
    // starts left of it is dropped, the other is measured from the new left edge.
    const auto l = importe("limites.dxf", couche_routes);
    EXPECT_EQ(l.etendue.xmin, 602000.0);
    EXPECT_EQ(l.etendue.ymin, 2401000.0);
    EXPECT_EQ(l.divide, 9);
    EXPECT_EQ(segments(l), (std::vector<seg>{{1000, 6600, 2000, 5600}}));
}

TEST(ImportDxf, PolyligneFermeeSeulementPourLesFrontieres)
{
    const std::vector<seg> ferme{cote_bas, cote_droit, cote_haut, fermeture};
    const std::vector<seg> ouvert{cote_bas, cote_droit, cote_haut};
    struct Cas
    {
        const char *fichier;
        std::int32_t type;
        const std::vector<seg> &attendu;
    };
    const Cas cas[] = {
        {"bordure_fermee.dxf", couche_frontieres, ferme},
        {"bordure_fermee_espacement.dxf", couche_frontieres, ferme},  // "70" and "     1"
        {"bordure_fermee_espacement2.dxf", couche_frontieres, ferme}, // "   70"
        {"bordure_ouverte.dxf", couche_frontieres, ouvert},
        {"bordure_fermee.dxf", couche_routes, ouvert},
        {"bordure_fermee.dxf", couche_hydraulique, ouvert},
        {"bordure_fermee.dxf", couche_libre, ouvert},
        // Cut short after its last vertex: the file's end ends the polyline.
        {"sans_seqend.dxf", couche_frontieres, ferme},
    };
    for (const auto &c : cas)
        EXPECT_EQ(segments(importe(c.fichier, c.type)), c.attendu) << c.fichier << " kind " << c.type;
}

TEST(ImportDxf, UnePolyligneSArreteAuPremierSommetHorsDuCadre)
{
    // The third vertex is outside: only the first segment is kept although the fourth and
    // fifth vertices are inside again; the LINE whose end is outside gives nothing.
    const auto r = importe("sortie_cadre.dxf", couche_routes);
    EXPECT_EQ(segments(r), (std::vector<seg>{{1100, 7600, 2100, 7600}}));
}

TEST(ImportDxf, SegmentsDeLongueurNulleIgnores)
{
    const auto r = importe("routes.dxf", couche_routes);
    // 3 + 2 polyline segments (one a repeated vertex), 3 lines (one a point): 6 kept.
    EXPECT_EQ(r.segments.size(), 6u);
    for (const auto &n : r.segments)
        EXPECT_FALSE(n.x1 == n.x2 && n.y1 == n.y2) << seg{n.x1, n.y1, n.x2, n.y2};
}

// Drawings as other tools write them, read as the closed border: what they carry around
// the pairs must not cost a segment; what is wrong with them is refused by name.
TEST(ImportDxf, VariantesDesAutresOutils)
{
    const std::vector<seg> carre{cote_bas, cote_droit, cote_haut, fermeture};
    QFile source(fixture("bordure_fermee.dxf"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray dxf = source.readAll();
    ASSERT_TRUE(dxf.endsWith("  0\nEOF\n"));
    const QByteArray sans_eof = dxf.chopped(8);
    QByteArray crlf = dxf;
    crlf.replace("\n", "\r\n");
    QByteArray cr = dxf;
    cr.replace("\n", "\r");
    // A comment long enough that the first 4 MiB block of the reader ends between a CR and
    // its LF.
    constexpr qsizetype bloc = qsizetype{1} << 22;
    const QByteArray entre_blocs =
        "999\r\n" + QByteArray(bloc - 6, 'x') + "\r\n" + crlf;

    // The line of the vertex Y that does not read, for the note.
    QFile illisible(fixture("valeur_illisible.dxf"));
    ASSERT_TRUE(illisible.open(QIODevice::ReadOnly));
    const QByteArray avant_illisible = illisible.readAll().split('/').front();
    const qint64 ligne_illisible = avant_illisible.count('\n') + 1;

    dossier_temporaire dossier;
    struct Cas
    {
        QString fichier;
        std::vector<seg> attendu;
        const char *refus = nullptr; // part of the message when the drawing is refused
        std::int64_t illisibles = 0;
    };
    const Cas cas[] = {
        {dossier.ecrit("ligne_vide.dxf", dxf + "\n"), carre},
        {dossier.ecrit("lignes_vides_sans_eof.dxf", sans_eof + "\n  \n\n"), carre},
        {dossier.ecrit("fin_dos.dxf", dxf + "\x1A"), carre},
        {dossier.ecrit("fin_dos_sans_eof.dxf", sans_eof + QByteArray("\x1A\0\xFF reste", 9)), carre},
        {dossier.ecrit("bom.dxf", "\xEF\xBB\xBF" + dxf), carre},
        {dossier.ecrit("cr_lf.dxf", crlf), carre},
        {dossier.ecrit("cr_seuls.dxf", cr), carre},
        {dossier.ecrit("entre_blocs.dxf", entre_blocs), carre},
        {fixture("limmin_lointain.dxf"), carre},
        {fixture("limmin_hors_etendue.dxf"), carre},
        {fixture("virgule_decimale.dxf"), carre},
        // The third vertex lies at Y 0, outside: the polyline stops there and closes.
        {fixture("valeur_illisible.dxf"), {cote_bas, {11100, 7600, 1100, 7600}}, nullptr, 1},
        {fixture("sans_ligne.dxf"), {}},
        {fixture("extmin_seul.dxf"), {}, "$EXTMIN n'a pas de $EXTMAX"},
        {fixture("binaire.dxf"), {}, texte_dxf_binaire},
        {fixture("etendue_absurde.dxf"), {}, "étendue"},
        {dossier.ecrit("code.dxf", "  0\nSECTION\nxx\nENTITIES\n"), {}, "illisible à la ligne 3"},
        {dossier.chemin("absent.dxf"), {}, "Ouverture impossible"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.fichier.toStdString());
        parametres_import_dxf p;
        p.type_couche = couche_frontieres;
        resultat_import_dxf r;
        r.segments.push_back({});
        const auto echec = importe_dxf(c.fichier, p, r);
        if (c.refus) {
            ASSERT_TRUE(echec);
            EXPECT_TRUE(echec->contains(QString::fromUtf8(c.refus))) << echec->toStdString();
            EXPECT_TRUE(echec->contains(c.fichier)) << echec->toStdString();
            EXPECT_TRUE(r.segments.empty());
            continue;
        }
        ASSERT_FALSE(echec) << echec->toStdString();
        EXPECT_EQ(segments(r), c.attendu);
        EXPECT_EQ(r.valeurs_illisibles, c.illisibles);
        EXPECT_GT(r.divide, 0);
        const auto avis = avis_valeurs_illisibles(c.fichier, r);
        EXPECT_EQ(avis.has_value(), c.illisibles > 0);
        if (avis) {
            EXPECT_TRUE(avis->contains(QStringLiteral("ligne %1").arg(ligne_illisible)))
                << avis->toStdString();
        }
    }
}

TEST(ImportDxf, ConversionLambert93)
{
    dossier_temporaire dossier;
    parametres_import_dxf p;
    p.type_couche = couche_frontieres;
    p.conversion_lambert93 = true;
    p.repertoire_depart = dossier.chemin();
    resultat_import_dxf r;
    const auto echec = importe_dxf(fixture("lambert93.dxf"), p, r);
    ASSERT_FALSE(echec) << echec->toStdString();

    // Lambert II étendu around Paris: about 600 km east, 2,430 km north; the two grids
    // differ by a slight rotation and a scale within 1e-3, so lengths keep within 0.1 %.
    EXPECT_NEAR(r.etendue.xmin, 600000.0, 20000.0);
    EXPECT_NEAR(r.etendue.ymax, 2430000.0, 20000.0);
    EXPECT_NEAR(r.etendue.xmax - r.etendue.xmin, 10200.0, 100.0);
    EXPECT_NEAR(r.etendue.ymax - r.etendue.ymin, 6200.0, 100.0);
    // Scale computed on the Lambert 93 extent: 10,200 x 6,200 m.
    EXPECT_EQ(r.divide, 8);

    ASSERT_EQ(r.segments.size(), 4u);
    const double longueurs[] = {8000.0, 4000.0, 8000.0, 4000.0};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto &n = r.segments[i];
        EXPECT_NEAR(std::hypot(n.x2 - n.x1, n.y2 - n.y1), longueurs[i], longueurs[i] * 1e-3) << i;
        EXPECT_EQ(n.x2, r.segments[(i + 1) % 4].x1) << i;
        EXPECT_EQ(n.y2, r.segments[(i + 1) % 4].y1) << i;
        EXPECT_GT(n.x1, 0);
        EXPECT_LT(n.x1, r.etendue.xmax - r.etendue.xmin);
        EXPECT_GT(n.y1, 0);
        EXPECT_LT(n.y1, r.etendue.ymax - r.etendue.ymin);
    }

    // Conversions that cannot be set up (the program folder is a file): nothing imported.
    p.repertoire_depart = dossier.ecrit("fichier", "x");
    const auto refus = importe_dxf(fixture("lambert93.dxf"), p, r);
    ASSERT_TRUE(refus);
    EXPECT_TRUE(refus->contains("QNV_orvel.txt non trouvé")) << refus->toStdString();
    EXPECT_TRUE(r.segments.empty());
}

TEST(ImportDxf, DeplacementDansLeCadreDeLaBase)
{
    // Segments read in a frame whose corner is (600000, 2408600), moved into a base frame
    // whose corner is (599000, 2410000): world positions are kept.
    std::vector<noeud_segment> s(1);
    s[0].x1 = 100;
    s[0].y1 = 200;
    s[0].x2 = 300;
    s[0].y2 = 400;
    deplace_dans_cadre_base(s, 600000.0, 2408600.0, 599000, 2410000);
    EXPECT_EQ((seg{s[0].x1, s[0].y1, s[0].x2, s[0].y2}), (seg{1100, 1600, 1300, 1800}));
}

// GDAL's DXF reader turns each POLYLINE and LINE into a line string (a closed polyline
// repeats its first point); its consecutive points, measured in our frame, must be our
// segments, in the same order.
TEST(ImportDxf, AccordAvecOgr2ogr)
{
    const QString ogr2ogr = QStandardPaths::findExecutable(QStringLiteral("ogr2ogr"));
    if (ogr2ogr.isEmpty())
        GTEST_SKIP() << "ogr2ogr absent (gdal-bin): agreement with GDAL not checked";
    dossier_temporaire dossier;
    const QRegularExpression ligne_wkt(QStringLiteral(R"(LINESTRING[^(]*\(([^)]*)\))"));
    for (const char *nom : {"bordure_fermee.dxf", "bordure_ouverte.dxf", "routes.dxf",
                            "rivieres.dxf", "lignes_lieux.dxf"}) {
        const auto r = importe(nom, couche_frontieres);
        const QString csv = dossier.chemin(QString::fromLatin1(nom) + ".csv");
        QProcess ogr;
        ogr.start(ogr2ogr, {QStringLiteral("-f"), QStringLiteral("CSV"), csv, fixture(nom),
                            QStringLiteral("-lco"), QStringLiteral("GEOMETRY=AS_WKT")});
        ASSERT_TRUE(ogr.waitForFinished(60000)) << nom;
        ASSERT_EQ(ogr.exitCode(), 0) << nom << ogr.readAllStandardError().toStdString();
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nom;
        const QString texte = QString::fromUtf8(f.readAll());

        const double x0 = std::trunc(r.etendue.xmin);
        const double y0 = std::trunc(r.etendue.ymax);
        std::vector<seg> attendu;
        for (auto it = ligne_wkt.globalMatch(texte); it.hasNext();) {
            std::vector<std::pair<int, int>> points;
            for (const QString &point : it.next().captured(1).split(u',')) {
                const QStringList c = point.trimmed().split(u' ', Qt::SkipEmptyParts);
                ASSERT_GE(c.size(), 2) << nom;
                points.emplace_back(static_cast<int>(std::trunc(c[0].toDouble()) - x0),
                                    static_cast<int>(y0 - std::trunc(c[1].toDouble())));
            }
            for (std::size_t i = 1; i < points.size(); ++i)
                if (points[i] != points[i - 1])
                    attendu.push_back({points[i - 1].first, points[i - 1].second,
                                       points[i].first, points[i].second});
        }
        EXPECT_FALSE(attendu.empty()) << nom;
        EXPECT_EQ(segments(r), attendu) << nom;
    }
}

TEST(ImportDxf, DialogueActiveOkEtPoseLaQuestionLambert93)
{
    Tdialogue_import dialogue(couche_routes);
    EXPECT_EQ(dialogue.Label_couche->text(), QStringLiteral("Couche Routes"));
    EXPECT_FALSE(dialogue.bouton_ok->isEnabled());

    dialogue.choisit_fichier(fixture("routes.dxf"));
    EXPECT_TRUE(dialogue.bouton_ok->isEnabled());
    EXPECT_FALSE(dialogue.conversion_lambert93());

    // Not a DXF: ignored, OK keeps its state.
    dialogue.choisit_fichier(fixture("genere_dxf.py"));
    EXPECT_TRUE(dialogue.bouton_ok->isEnabled());
    EXPECT_EQ(dialogue.fichier(), fixture("routes.dxf"));

    {
        boites_scriptees boites;
        boites.attend(boites::genre::question, QString::fromUtf8(question_lambert93),
                      boites::reponse::oui);
        dialogue.choisit_fichier(fixture("lambert93.dxf"));
    }
    EXPECT_TRUE(dialogue.conversion_lambert93());

    EXPECT_EQ(dialogue.Label_fichier->text(), QStringLiteral("lambert93.dxf"));

    // No line work: OK goes off again, the user is told why, and the Lambert 93 question
    // is not asked for a drawing there is nothing to import from.
    examen_dxf examen;
    ASSERT_FALSE(examine_dxf(fixture("sans_ligne.dxf"), examen));
    const QString sans_ligne = message_aucune_entite_lue(fixture("sans_ligne.dxf"), examen);
    const QString binaire = *examine_dxf(fixture("binaire.dxf"), examen);
    {
        boites_scriptees boites;
        boites.attend(boites::genre::avertissement,
                      message_aucune_entite_lue(fixture("au_dessus_seuil_lambert93.dxf"), {}));
        dialogue.choisit_fichier(fixture("au_dessus_seuil_lambert93.dxf"));
        boites.attend(boites::genre::avertissement, sans_ligne);
        dialogue.choisit_fichier(fixture("sans_ligne.dxf"));
        EXPECT_EQ(dialogue.Label_fichier->text(), QStringLiteral("sans_ligne.dxf"));
        dialogue.choisit_fichier(fixture("bordure_fermee.dxf"));
        EXPECT_TRUE(dialogue.bouton_ok->isEnabled());
        boites.attend(boites::genre::erreur, binaire);
        dialogue.choisit_fichier(fixture("binaire.dxf"));
    }
    EXPECT_FALSE(dialogue.conversion_lambert93());
    EXPECT_FALSE(dialogue.bouton_ok->isEnabled());
}

} // namespace
