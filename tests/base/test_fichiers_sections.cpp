/*
 * Checks the two ways of reading sections.dat with commenta.dat, whose records go together by
 * position: a scan of a whole year folder in blocks, and the read of one sheet from a given
 * starting record. base_test builds both files from vectors and puts each record's position in the
 * section and in its comment, so a shifted or badly paired row shows up. Files or values are then
 * damaged, and the test expects the exact message and the number of blocks or rows delivered. The
 * sheet tests share a fixture that writes and opens both files before each test.
 */
#include "base/fichiers_sections.h"

#include "base/fichiers_donnees.h"

#include "support/champ_packe.h"
#include "support/dossier_temporaire.h"
#include "support/octets_enreg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Here x is the record's position in the file, kept in x_debut so that a test can tell which
// record it got back.
enreg_section section(QByteArrayView voie, QByteArrayView feuille, std::int32_t x)
{
    enreg_section s{};
    s.x_debut = x;
    s.voie.affecte(voie);
    s.feuille.affecte(feuille);
    s.code_insee.affecte("045");
    EXPECT_TRUE(s.ecrit_longueur_km(0.1));
    s.code_etats.affecte(code_etats_nouvelle_section);
    return s;
}

// The two files of a year folder "2003", one comment per section naming its position.
struct base_test
{
    dossier_temporaire dossier;
    std::vector<enreg_section> sections;
    std::vector<enreg_commentaire> commentaires;

    // Adds rows in memory only; ecrit puts them on disk. Positions run on from one call to the
    // next, and roads have to be added in the order of their codes, because a sheet read stops at
    // the first road past the one it wants.
    void ajoute(QByteArrayView voie, QByteArrayView feuille, int rangs)
    {
        for (int k = 0; k < rangs; ++k) {
            // Taken before the push, so it equals the position the new record is about to get.
            const auto n = std::int32_t(sections.size());
            sections.push_back(section(voie, feuille, n));
            commentaires.push_back(nouveau_commentaire("c" + QByteArray::number(n)));
        }
    }
    // Rewrites both files whole from the vectors, so a test can alter a record and call it again,
    // or call it to undo damage made directly on disk.
    void ecrit() const
    {
        dossier.ecrit("2003/sections.dat", octets_de(sections));
        dossier.ecrit("2003/commenta.dat", octets_de(commentaires));
    }
    QString annee() const { return dossier.chemin("2003"); }
};

} // namespace

// ---- block scans --------------------------------------------------------------------------

TEST(parcourt_sections, blocs_de_8400_jusqu_au_dernier_enregistrement)
{
    base_test base;
    // Two full blocks and a short third one of 17, so the scan has to cross block edges and end on
    // a partly filled block.
    base.ajoute("AB", "01", 2 * capacite_feuille + 17);
    base.ecrit();
    // A stray byte after the last whole record of each file is not read.
    for (const char *nom : {"2003/sections.dat", "2003/commenta.dat"})
        base.dossier.ecrit(nom, base.dossier.lit(nom) + "\x1A");

    for (const bool avec_commentaires : {true, false}) {
        std::vector<qint64> premiers;
        std::vector<std::size_t> tailles;
        // Runs on across the blocks, so a record skipped or read twice at a block edge puts every
        // later comparison out of step.
        qint64 attendu = 0;
        const auto erreur = parcourt_sections(
            base.annee(), avec_commentaires,
            [&](qint64 premier, std::span<const enreg_section> bloc, std::span<const enreg_commentaire> comms) {
                premiers.push_back(premier);
                tailles.push_back(bloc.size());
                EXPECT_EQ(comms.size(), avec_commentaires ? bloc.size() : 0u);
                for (std::size_t i = 0; i < bloc.size(); ++i, ++attendu) {
                    EXPECT_EQ(valeur_de(bloc[i].x_debut), attendu);
                    if (avec_commentaires) {
                        EXPECT_EQ(comms[i].commentaire.octets(), "c" + QByteArray::number(attendu));
                    }
                }
                return true;
            });
        EXPECT_EQ(erreur, std::nullopt);
        EXPECT_EQ(premiers, (std::vector<qint64>{0, capacite_feuille, 2 * capacite_feuille})) << avec_commentaires;
        EXPECT_EQ(tailles, (std::vector<std::size_t>{capacite_feuille, capacite_feuille, 17})) << avec_commentaires;
        EXPECT_EQ(attendu, 2 * capacite_feuille + 17);
    }

    // Stopped by the caller after the first block.
    int blocs = 0;
    // The first block makes blocs 1, and 1 < 1 is false, so the callback stops the scan there. A
    // stop asked for by the caller is not an error, hence nullopt.
    EXPECT_EQ(parcourt_sections(base.annee(), true, [&](auto, auto, auto) { return ++blocs < 1; }), std::nullopt);
    EXPECT_EQ(blocs, 1);
}

TEST(parcourt_sections, fichiers_refuses)
{
    struct Cas
    {
        const char *nom;
        // Runs after the files have been written: it either damages them on disk or alters the
        // vectors and writes them again.
        std::function<void(base_test &)> abime;
        // A function and not a plain text, because the message holds paths in a temporary folder
        // that is created only when the case runs.
        std::function<QString(const base_test &)> message;
        int blocs_lus; // before the message
    };
    const auto chemin = [](const base_test &b, const char *nom) { return b.dossier.chemin(QString("2003/") + nom); };
    const Cas cas[] = {
        {"commenta.dat tronque d'un octet: un commentaire entier de moins",
         [](base_test &b) { b.dossier.ecrit("2003/commenta.dat", octets_de(b.commentaires).chopped(1)); },
         [&](const base_test &b) {
             return message_tailles_differentes(chemin(b, "sections.dat"), chemin(b, "commenta.dat"));
         }, 0},
        {"un commentaire de moins",
         [](base_test &b) { b.dossier.ecrit("2003/commenta.dat", octets_de(b.commentaires).chopped(63)); },
         [&](const base_test &b) {
             return message_tailles_differentes(chemin(b, "sections.dat"), chemin(b, "commenta.dat"));
         }, 0},
        {"commenta.dat absent",
         [](base_test &b) { QFile::remove(b.dossier.chemin("2003/commenta.dat")); },
         [&](const base_test &b) {
             return message_tailles_differentes(chemin(b, "sections.dat"), chemin(b, "commenta.dat"));
         }, 0},
        {"PK non fini dans le deuxieme bloc",
         [](base_test &b) {
             // Third record of the second block: the first block has already reached the callback,
             // but the second must not, not even its two sound rows.
             b.sections[capacite_feuille + 2].pk_fin = std::numeric_limits<float>::quiet_NaN();
             b.ecrit();
         },
         [&](const base_test &b) {
             // Messages number records from 1, so index capacite_feuille + 2 is reported as
             // capacite_feuille + 3.
             return message_enregistrement_endommage(chemin(b, "sections.dat"), capacite_feuille + 3);
         }, 1},
    };
    for (const auto &c : cas) {
        base_test base;
        base.ajoute("AB", "01", capacite_feuille + 5);
        base.ecrit();
        c.abime(base);
        int blocs = 0;
        const auto erreur = parcourt_sections(base.annee(), true, [&](auto, auto, auto) { return ++blocs, true; });
        EXPECT_EQ(erreur, c.message(base)) << c.nom;
        EXPECT_EQ(blocs, c.blocs_lus) << c.nom;
    }

    // Without comments, commenta.dat is not looked at.
    base_test base;
    base.ajoute("AB", "01", 3);
    base.ecrit();
    QFile::remove(base.dossier.chemin("2003/commenta.dat"));
    int blocs = 0;
    EXPECT_EQ(parcourt_sections(base.annee(), false, [&](auto, auto, auto) { return ++blocs, true; }), std::nullopt);
    EXPECT_EQ(blocs, 1);

    // Neither file yet: no record, and nothing created by a scan.
    QFile::remove(base.dossier.chemin("2003/sections.dat"));
    blocs = 0;
    // With both files missing the counts agree at zero, so this is not the size mismatch reported
    // above when commenta.dat alone is gone.
    EXPECT_EQ(parcourt_sections(base.annee(), true, [&](auto, auto, auto) { return ++blocs, true; }), std::nullopt);
    EXPECT_EQ(blocs, 0);
    EXPECT_FALSE(base.dossier.existe("2003/sections.dat"));
}

// ---- one sheet ----------------------------------------------------------------------------

class lecture_feuille : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Records 0-2 AB/01, 3-4 AB/02, 5-6 AB1/01, 7-9 AC/02, the last one the file's last.
        base.ajoute("AB", "01", 3);
        base.ajoute("AB", "02", 2);
        base.ajoute("AB1", "01", 2);
        base.ajoute("AC", "02", 3);
        base.ecrit();
        ouvre();
    }
    // Also called by a test after it has closed and rewritten the files.
    void ouvre()
    {
        ASSERT_TRUE(sections.ouvre(base.annee(), "sections.dat", mode_fichier::lecture));
        ASSERT_TRUE(commentaires.ouvre(base.annee(), "commenta.dat", mode_fichier::lecture));
    }
    std::optional<QString> lit(QByteArrayView voie, QByteArrayView feuille, qint64 depart,
                               std::size_t capacite = capacite_feuille)
    {
        // Both tables are blanked and given the same size before each read, so no row of an
        // earlier read can pass for a new one; their size is the limit lit_feuille has to respect.
        rangs.assign(capacite, enreg_section{});
        rangs_commentaires.assign(capacite, enreg_commentaire{});
        return lit_feuille(sections, commentaires, depart, voie, feuille, rangs, rangs_commentaires, nombre);
    }

    base_test base;
    fichier_type<enreg_section> sections;
    fichier_type<enreg_commentaire> commentaires;
    std::vector<enreg_section> rangs;
    std::vector<enreg_commentaire> rangs_commentaires;
    // Starts at a count no read can give, so a call that forgets to set it is noticed.
    qsizetype nombre = -1;
};

TEST_F(lecture_feuille, rangs_lus_tels_quels)
{
    // The last two members are the number of rows expected and the position in the file of the
    // first one.
    struct Cas { QByteArray voie, feuille; qint64 depart; qsizetype nombre; int premier; };
    const Cas cas[] = {
        {"AB", "01", 0, 3, 0},
        {"AB", "02", 0, 2, 3},   // the road's other sheet passed over
        {"AB", "02", 4, 1, 4},   // from inside the sheet: what is left of it
        {"AB1", "01", 0, 2, 5},  // AB's records passed over, AB1 is not AB
        {"AB1", "01", 5, 2, 5},
        {"AC", "02", 0, 3, 7},   // ends on the file's last record: read whole
        {"AC", "02", 9, 1, 9},
        {"AB", "03", 0, 0, 0},   // stops at AB1, the first road past AB
        {"AB1", "02", 5, 0, 0},
        {"AA", "01", 0, 0, 0},
        {"AD", "01", 0, 0, 0},   // end of the file
        {"AB", "01", 10, 0, 0},  // start past the end
    };
    for (const auto &c : cas) {
        const QByteArray ligne = c.voie + "/" + c.feuille + " from " + QByteArray::number(c.depart);
        ASSERT_EQ(lit(c.voie, c.feuille, c.depart), std::nullopt) << ligne.constData();
        // An ASSERT, because the loop below uses nombre to index the tables and the expected
        // records.
        ASSERT_EQ(nombre, c.nombre) << ligne.constData();
        for (qsizetype k = 0; k < nombre; ++k) {
            const auto n = std::size_t(c.premier + k);
            EXPECT_EQ(octets_de(rangs[std::size_t(k)]), octets_de(base.sections[n])) << ligne.constData() << " row " << k;
            EXPECT_EQ(octets_de(rangs_commentaires[std::size_t(k)]), octets_de(base.commentaires[n]))
                << ligne.constData() << " row " << k;
        }
    }
}

TEST_F(lecture_feuille, feuille_plus_longue_que_les_tables)
{
    // Exactly the capacity, then one row more: refused whole rather than cut.
    EXPECT_EQ(lit("AC", "02", 0, 3), std::nullopt);
    EXPECT_EQ(nombre, 3);
    // AC/02 has 3 rows for tables of 2; the count must be 0, so a caller cannot take the rows
    // already copied for a whole sheet.
    EXPECT_EQ(lit("AC", "02", 0, 2), message_feuille_trop_longue("AC", "02", 2));
    EXPECT_EQ(nombre, 0);
}

TEST_F(lecture_feuille, fichiers_abimes)
{
    // commenta.dat without the last sheet's last comment.
    commentaires.ferme();
    // 63 bytes are one whole comment, which leaves 9 comments for 10 sections.
    base.dossier.ecrit("2003/commenta.dat", octets_de(base.commentaires).chopped(63));
    ASSERT_TRUE(commentaires.ouvre(base.annee(), "commenta.dat", mode_fichier::lecture));
    // Rows 0 to 2 still have their comments, so this sheet reads; AC/02 needs comment 9 and fails.
    // Unlike the block scan, a sheet read does not refuse the files merely because their counts
    // differ.
    EXPECT_EQ(lit("AB", "01", 0), std::nullopt);
    EXPECT_EQ(lit("AC", "02", 0), message_tailles_differentes(sections.chemin(), commentaires.chemin()));
    EXPECT_EQ(nombre, 0);

    // A row whose width is not a number; the sheets around it still read.
    sections.ferme();
    commentaires.ferme();
    base.sections[6].largeur = std::numeric_limits<float>::infinity();
    // Also gives commenta.dat its tenth comment back, so the infinite width is the only damage
    // left for the reads below.
    base.ecrit();
    ouvre();
    // Index 6 is the second row of AB1/01 and is reported as record 7; the sound row before it is
    // not delivered either.
    EXPECT_EQ(lit("AB1", "01", 0), message_enregistrement_endommage(sections.chemin(), 7));
    EXPECT_EQ(nombre, 0);
    // Starting from 0, this read goes past the damaged record 6, which must not fail it, since
    // that row belongs to another sheet.
    EXPECT_EQ(lit("AC", "02", 0), std::nullopt);
    EXPECT_EQ(nombre, 3);
}
