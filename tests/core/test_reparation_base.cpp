/*
 * Checks how a year's pair of data files, sections.dat and commenta.dat, is rebuilt from its
 * security copies temposec and tempocom. Each fixture test starts in a temporary folder with a
 * pair whose record counts disagree, and the shared u_cotyva state tells the loader where that
 * pair is. Copies are then added, and the restoration is run directly, through the dialog, or
 * through a load that offers the repair. Refusals and failures must leave the pair byte for byte
 * as it was, which the fixture compares. The last test covers the lock that guards both repairing
 * and loading.
 */
#include "core/reparation_base.h"

#include "base/fichiers_donnees.h"
#include "core/chargement_base.h"
#include "core/d_repare.h"
#include "core/verrou_base.h"
#include "platform/operations_fichier.h"
#include "core/u_cotyva.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

// n records of each file, every byte `b` (zero bytes make valid sections).
QByteArray sections_de(int n, char b = '\0') { return QByteArray(n * 78, b); }
QByteArray commentaires_de(int n, char b = '\0') { return QByteArray(n * 63, b); }

// The year 2020 of an open base whose last save stopped half-way: 10 sections, 9 comments.
class reparation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state is global to the process, so it is reset before being pointed at this test's
        // folder. The loader takes no path: it works from the application path and the current
        // year set here.
        u_cotyva::remet_a_zero();
        u_cotyva::chemin_application = dossier.chemin() + '/';
        u_cotyva::annee_courante = QStringLiteral("2020");
        // 10 * 78 = 780 bytes against 9 * 63 = 567: both sizes are whole, only the record counts
        // disagree. The fill bytes 0x11 and 0x22 differ from those used in the copies, so a file
        // that was replaced cannot pass for the original.
        ecrit("sections.dat", sections_de(10, '\x11'));
        ecrit("commenta.dat", commentaires_de(9, '\x22'));
    }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    QString annee() const { return dossier.chemin("2020") + '/'; }
    QString chemin(const QString &nom) const { return dossier.chemin("2020/" + nom); }
    QString ecrit(const QString &nom, const QByteArray &octets) const
    {
        return dossier.ecrit("2020/" + nom, octets);
    }
    QByteArray lit(const QString &nom) const { return dossier.lit("2020/" + nom); }

    // A pair of security copies, temposec<extension> dated `quand`.
    void copie(const QString &extension, const QByteArray &sections, const QByteArray &commentaires,
               const QDateTime &quand = QDateTime::currentDateTime()) const
    {
        // The file is written first, then reopened, because setFileTime() needs an open file. The
        // ASSERT macros leave only this helper: on a failure tempocom is not written, yet the
        // calling test goes on.
        QFile f(ecrit("temposec" + extension, sections));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
        // The extension is lowered for tempocom only: ".BA2" gives temposec.BA2 beside
        // tempocom.ba2, so a restoration has to find the second name despite its case. Its date
        // stays that of the writing, `quand` applies to temposec alone.
        ecrit("tempocom" + extension.toLower(), commentaires);
    }

    bool paire_intacte() const
    {
        // The marker counts too: identical bytes with a marker left behind would still mean a
        // replacement under way.
        return lit("sections.dat") == sections_de(10, '\x11')
               && lit("commenta.dat") == commentaires_de(9, '\x22')
               && !QFile::exists(chemin(fichier_marqueur_remplacement.toString()));
    }

    dossier_temporaire dossier;
};

QDateTime le(int jour) { return QDateTime(QDate(2020, 5, jour), QTime(10, 0)); }

} // namespace

// ---- list and copy ---------------------------------------------------------------------------

TEST_F(reparation, liste_des_copies)
{
    // Dates deliberately do not follow the extension numbers, so that sorting by name would give
    // another order than sorting by date.
    copie(".ba1", sections_de(1), commentaires_de(1), le(1));
    copie(".BA2", sections_de(2), commentaires_de(2), le(4));
    copie(".ba3", sections_de(3), commentaires_de(3), le(3));
    copie(".ba4", sections_de(4), commentaires_de(4), le(2));
    copie(".ba5", sections_de(5), commentaires_de(5), le(5));
    copie(".ba6", sections_de(6), commentaires_de(6), le(6)); // a sixth: past the five kept
    ASSERT_TRUE(QDir(annee()).mkdir("temposec.ba0"));          // a folder is no copy

    const std::vector<copie_securite> copies = liste_copies_securite(annee());
    std::vector<QString> noms;
    for (const copie_securite &c : copies)
        noms.push_back(c.nom + " " + c.extension + " " + QString::number(c.taille));
    // Newest first, by days 5, 4, 3, 2, 1. The .ba6 copy is the most recent of all and still
    // absent, so the limit of five bears on the extension and not on the date. Sizes are those of
    // temposec: 5 * 78 = 390.
    EXPECT_EQ(noms, (std::vector<QString>{"temposec.ba5 .ba5 390", "temposec.BA2 .BA2 156",
                                          "temposec.ba3 .ba3 234", "temposec.ba4 .ba4 312",
                                          "temposec.ba1 .ba1 78"}));
}

// The list shows the regional short date and long time (no zone name), also under the C
// locale that the programs set for their numbers (the tests run under a French system locale).
TEST(reparation_ligne, date_et_heure_regionales)
{
    const copie_securite c{"temposec.ba3", ".ba3",
                           QDateTime(QDate(2026, 12, 17), QTime(8, 21, 51), Qt::UTC), 780};
    const QString attendue = QString::fromUtf16(u"temposec.ba3 du 17/12/2026 à 08:21:51 Taille=780 Octets");
    EXPECT_EQ(ligne_copie_securite(c, QLocale(QLocale::French, QLocale::France)), attendue);

    const QLocale avant;
    // The default locale is put back before the comparison, so that a failed check cannot leave
    // the C locale to the following tests.
    QLocale::setDefault(QLocale::c());
    const QString ligne = ligne_copie_securite(c);
    QLocale::setDefault(avant);
    EXPECT_EQ(ligne, attendue);
}

// The chosen pair replaces both files (name matched without regard to case), and the base
// then loads.
TEST_F(reparation, restauration_d_une_paire)
{
    copie(".BA2", sections_de(4, '\0'), commentaires_de(4, '\x33'));
    // An empty optional means success; otherwise it holds the message to show.
    ASSERT_FALSE(restaure_copie_securite(annee(), ".BA2"));
    EXPECT_EQ(lit("sections.dat"), sections_de(4, '\0'));
    EXPECT_EQ(lit("commenta.dat"), commentaires_de(4, '\x33'));
    EXPECT_FALSE(QFile::exists(chemin(fichier_marqueur_remplacement.toString())));
    // The exact listing also shows that the copies remain after use and keep the case of their
    // names.
    EXPECT_EQ(QDir(annee()).entryList(QDir::Files, QDir::Name),
              (QStringList{"commenta.dat", "sections.dat", "tempocom.ba2", "temposec.BA2"}))
        << "no temporary file left";

    // Zero-filled sections are valid records, so the restored pair can go through the real loader:
    // 4 records give 4 nodes.
    const resultat_chargement r = memorise_dessin_gps();
    ASSERT_EQ(r.etat, resultat_chargement::issue::charge) << r.message.toStdString();
    EXPECT_EQ(u_cotyva::liste_sections.noeuds.size(), 4u);
}

// A pair that does not agree, or cannot be read, is refused and nothing is replaced.
TEST_F(reparation, paires_refusees)
{
    // An empty optional means that the file is not created for that case. In the last case both
    // sizes are whole, 234 and 126 bytes, so only comparing the counts 3 and 2 can reject the
    // pair.
    struct Cas { const char *nom; std::optional<QByteArray> sections, commentaires; QString message; };
    const Cas cas[] = {
        {"tempocom absent", sections_de(3), std::nullopt, message_copie_illisible(chemin("tempocom.ba1"))},
        {"temposec absent", std::nullopt, commentaires_de(3), message_copie_illisible(chemin("temposec.ba1"))},
        {"temposec tronque", sections_de(3) + "x", commentaires_de(3),
         message_taille_incorrecte(chemin("temposec.ba1"), 3 * 78 + 1, 78)},
        {"tempocom tronque", sections_de(3), commentaires_de(3) + "x",
         message_taille_incorrecte(chemin("tempocom.ba1"), 3 * 63 + 1, 63)},
        {"nombres differents", sections_de(3), commentaires_de(2),
         message_copies_differentes(chemin("temposec.ba1"), 3, chemin("tempocom.ba1"), 2)},
    };
    for (const Cas &c : cas) {
        // The cases share one folder: without this, the "absent" cases would find the files of the
        // case before.
        QFile::remove(chemin("temposec.ba1"));
        QFile::remove(chemin("tempocom.ba1"));
        if (c.sections)
            ecrit("temposec.ba1", *c.sections);
        if (c.commentaires)
            ecrit("tempocom.ba1", *c.commentaires);
        EXPECT_EQ(restaure_copie_securite(annee(), ".ba1"), c.message) << c.nom;
        EXPECT_TRUE(paire_intacte()) << c.nom;
    }
}

TEST_F(reparation, copie_echouee_signalee)
{
    copie(".ba1", sections_de(3), commentaires_de(3));
    // Each target is blocked in turn, because a failure on either file must leave the other one
    // unreplaced.
    for (const char *nom : {"sections.dat", "commenta.dat"}) {
        const QByteArray avant = lit(nom);
        QFile::remove(chemin(nom));
        ASSERT_TRUE(QDir(annee()).mkdir(nom)); // cannot be replaced
        EXPECT_EQ(restaure_copie_securite(annee(), ".ba1"), message_echec_ecriture(chemin(nom))) << nom;
        // The test itself puts the blocked file back, so the check below really bears on the other
        // file and on the marker.
        QDir(chemin(nom)).removeRecursively();
        ecrit(nom, avant);
        EXPECT_TRUE(paire_intacte()) << nom;
    }
}

// ---- the dialog ------------------------------------------------------------------------------

TEST_F(reparation, dialogue_repare_la_paire_choisie)
{
    copie(".ba1", sections_de(3), commentaires_de(3), le(1));
    copie(".ba2", sections_de(5), commentaires_de(5), le(2));
    Tdialogue_repare_bdd dialogue(annee());
    dialogue.show();

    EXPECT_EQ(dialogue.windowTitle(), QString::fromUtf16(u"Réparation Base De Données"));
    EXPECT_EQ(dialogue.Memo_info->toPlainText(),
              QString::fromUtf16(u"Problème lors de la dernière sauvegarde !!! \n\n"
                                 u"\"Répare\" utilise l'avant dernière pour refaire la BASE"));
    EXPECT_EQ(dialogue.bouton_ok->text(), QString::fromUtf16(u"Répare"));
    // The newer .ba2 is row 0, and .ba1, 3 * 78 = 234 bytes, is row 1. Choosing row 1 shows that
    // the selection decides, not the date.
    ASSERT_EQ(dialogue.ListBox_copies_securite->count(), 2);
    EXPECT_TRUE(dialogue.ListBox_copies_securite->item(0)->text().startsWith("temposec.ba2 du "));
    EXPECT_TRUE(dialogue.ListBox_copies_securite->item(1)->text().endsWith(" Taille=234 Octets"));
    EXPECT_FALSE(dialogue.bouton_ok->isEnabled()) << "until a copy is chosen";

    QListWidget *liste = dialogue.ListBox_copies_securite;
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                      liste->visualItemRect(liste->item(1)).center());
    ASSERT_TRUE(dialogue.bouton_ok->isEnabled());

    // The expected box is announced before the click, since the click is handled, box included,
    // before mouseClick() returns.
    boites_scriptees script;
    script.attend(boites::genre::information, message_reparation_effectuee);
    QTest::mouseClick(dialogue.bouton_ok, Qt::LeftButton);
    EXPECT_EQ(dialogue.result(), QDialog::Accepted);
    EXPECT_FALSE(dialogue.isVisible());
    EXPECT_EQ(lit("sections.dat"), sections_de(3)) << "the older copy, as chosen";
    EXPECT_EQ(lit("commenta.dat"), commentaires_de(3));
}

TEST_F(reparation, dialogue_signale_l_echec)
{
    // Counts of 3 and 2 make the restoration refuse the pair. The dialog closes after a failure as
    // well.
    copie(".ba1", sections_de(3), commentaires_de(2));
    Tdialogue_repare_bdd dialogue(annee());
    dialogue.show();
    dialogue.ListBox_copies_securite->setCurrentRow(0);

    boites_scriptees script;
    script.attend(boites::genre::erreur,
                  message_copies_differentes(chemin("temposec.ba1"), 3, chemin("tempocom.ba1"), 2));
    QTest::mouseClick(dialogue.bouton_ok, Qt::LeftButton);
    EXPECT_FALSE(dialogue.isVisible());
    EXPECT_TRUE(paire_intacte());
}

namespace {

// Runs `action` on the modal dialog once it is shown; a modal window of any other kind is
// closed so that the test cannot hang.
void sur_le_dialogue_modal(std::function<void(Tdialogue_repare_bdd &)> action, bool &vu)
{
    // Must be called before the call that opens the dialog: that call blocks, and the timer fires
    // from the dialog's own event loop. `vu` is held by reference and has to outlive the timer.
    QTimer::singleShot(0, [action = std::move(action), &vu] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<Tdialogue_repare_bdd *>(modal)) {
            vu = true;
            action(*d);
        } else if (modal) {
            modal->close();
        }
    });
}

} // namespace

TEST_F(reparation, chargement_endommage_offre_la_reparation_puis_l_arret)
{
    copie(".ba1", sections_de(3), commentaires_de(3));
    QWidget proprietaire;
    bool vu = false;
    // The pair of 10 sections and 9 comments is what makes the load offer the repair. Cancelling
    // has to stop the program, with no section loaded.
    sur_le_dialogue_modal(
        [&](Tdialogue_repare_bdd &d) {
            EXPECT_EQ(d.parentWidget(), &proprietaire);
            EXPECT_EQ(d.ListBox_copies_securite->count(), 1);
            QTest::mouseClick(d.bouton_annuler, Qt::LeftButton);
        },
        vu);
    EXPECT_EQ(memorise_dessin_gps_ou_repare(&proprietaire), suite_chargement::arret_programme);
    EXPECT_TRUE(vu);
    EXPECT_TRUE(paire_intacte()) << "cancelled: nothing restored";
    EXPECT_TRUE(u_cotyva::liste_sections.noeuds.empty());
}

TEST_F(reparation, chargement_illisible_sans_reparation)
{
    QFile::remove(chemin("sections.dat"));
    // A folder under the file's name makes opening it fail. That is an error to report and not
    // damage to repair, although the counts could not be checked either.
    ASSERT_TRUE(QDir(annee()).mkdir("sections.dat"));
    QWidget proprietaire;
    bool vu = false;
    // Should the repair dialog open by mistake, it is rejected so that the test fails instead of
    // blocking.
    sur_le_dialogue_modal([](Tdialogue_repare_bdd &d) { d.reject(); }, vu);
    boites_scriptees script;
    script.attend(boites::genre::erreur, message_ouverture_impossible(chemin("sections.dat")));
    EXPECT_EQ(memorise_dessin_gps_ou_repare(&proprietaire), suite_chargement::echec);
    QApplication::processEvents(); // lets the watch run: it must find no repair dialog
    EXPECT_FALSE(vu);
    EXPECT_EQ(lit("commenta.dat"), commentaires_de(9, '\x22'));
}

// A lock that cannot be taken (something else than a file in its place) never lets the repair
// write the pair, nor the loading finish a replacement left there: the repair says why, and
// the year's files stay as they are.
TEST_F(reparation, verrou_impossible_rien_n_est_ecrit)
{
    copie(".BA2", sections_de(4, '\0'), commentaires_de(4, '\x33'));
    // A folder takes the lock file's name, so the lock cannot be obtained.
    ASSERT_TRUE(QDir().mkpath(chemin(fichier_verrou_base.toString())));
    EXPECT_EQ(restaure_copie_securite(annee(), ".BA2"), message_verrou_impossible(annee()));
    EXPECT_TRUE(paire_intacte());

    // A marker of a replacement cut short, its new sections.dat complete beside the old one.
    const QString marqueur = chemin(fichier_marqueur_remplacement.toString());
    {
        // Reproduces an interruption: the new file is written and the marker names the
        // replacement, which is never carried out. garde() keeps the provisional file beyond this
        // block.
        operations_fichier::fichier_provisoire f;
        ASSERT_TRUE(f.cree(annee()));
        ASSERT_TRUE(f.ecrit(sections_de(4, '\0')));
        ASSERT_TRUE(f.vide());
        operations_fichier::remplacement_groupe groupe(annee());
        groupe.ajoute(f, chemin("sections.dat"));
        ASSERT_TRUE(groupe.ecrit_marqueur());
        f.garde();
    }
    (void)memorise_dessin_gps();
    // Finishing the replacement would have left 4 zero-filled records here. paire_intacte() does
    // not fit at this point, as it requires the marker to be gone.
    EXPECT_EQ(lit("sections.dat"), sections_de(10, '\x11')) << "replacement finished without the lock";
    EXPECT_TRUE(QFile::exists(marqueur));
}
