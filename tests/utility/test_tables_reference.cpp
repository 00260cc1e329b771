// The communes and firms tables as Carvodex edits them: loading with gaps, the cuts of what
// is typed, the checks of OK, the writers and the copy from a model base, then the dialog
// and the commands that open it.

#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "utility/sections_ini.h"

#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "platform/texte_windows.h"
#include "utility/D_tables.h"
#include "utility/D_nouvea.h"
#include "utility/F_princi.h"
#include "utility/tables_reference.h"
#include "utility/u_carvodex.h"

#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tables_reference;

namespace {

// The section's keys and values in file order, "k=v" joined by ";".
grille_table communes_remplies(std::initializer_list<std::pair<const char *, const char *>> lignes)
{
    // Rows are filled from 1 on because row 0 is the header: {"Arles", "004"}, {"Nouvelle", "123"}
    // land in rows 1 and 2. The rows after them stay as grille_vide made them.
    grille_table g = grille_vide(genre_table::communes);
    int r = 1;
    for (const auto &[nom, code] : lignes)
        g.lignes[std::size_t(r++)] = {QString::fromUtf8(nom), QString::fromUtf8(code)};
    return g;
}

} // namespace

TEST(tables_reference, chargement_sans_trous_et_codes_verrouilles)
{
    dossier_temporaire dossier;
    // Keys 3, 7 and 9 must load into rows 1, 2 and 3. Among the firms, key 1 keeps row 1 as the
    // empty firm, key 2 goes to row 2 and key 5 closes up to row 3.
    const QString configur = ecrit_configur(dossier, "configur.ini",
        "[COMMUNES]\r\n3=Arles,004\r\n7=Bayonne,\r\n9=Cahors,046\r\n"
        "[ENTREPRISES]\r\n1=,\r\n2=Colas,01\r\n5=Eiffage,02\r\n");
    const grille_table c = charge(fichier_ini(configur), genre_table::communes);
    ASSERT_EQ(c.lignes.size(), 71u); // the header row and the 70 keys
    EXPECT_EQ(c.lignes[1].nom, "Arles");
    EXPECT_EQ(c.lignes[2].nom, "Bayonne");
    EXPECT_EQ(c.lignes[3].code, "046");
    EXPECT_TRUE(c.lignes[4].nom.isEmpty());
    // A code once given is never changed; a row loaded without code can get one.
    EXPECT_FALSE(code_modifiable(c, 1));
    EXPECT_TRUE(code_modifiable(c, 2));
    EXPECT_FALSE(code_modifiable(c, 3));
    EXPECT_TRUE(code_modifiable(c, 4));

    const grille_table e = charge(fichier_ini(configur), genre_table::entreprises);
    ASSERT_EQ(e.lignes.size(), 41u);
    EXPECT_EQ(e.lignes[2].nom, "Colas");
    EXPECT_EQ(e.lignes[3].nom, "Eiffage");
    EXPECT_FALSE(code_modifiable(e, 1)); // the empty firm
    EXPECT_FALSE(code_modifiable(e, 3));
    // Row 4 is the first free one after Eiffage, so a code can be typed there.
    EXPECT_TRUE(code_modifiable(e, 4));

    // A firms section without its empty firm still puts the first firm on an editable row.
    const QString sans_vide = ecrit_configur(dossier, "b/configur.ini", "[ENTREPRISES]\r\n2=Colas,01\r\n");
    EXPECT_EQ(charge(fichier_ini(sans_vide), genre_table::entreprises).lignes[2].nom, "Colas");
}

// Full tables: every key Carvolan reads has its row, and OK with nothing changed gives the
// section back as it was, keys the grid does not hold included.
TEST(tables_reference, tables_pleines_relues_et_reecrites_sans_perte)
{
    // premiere is the first key that holds a real entry: 1 for the communes, 2 for the firms,
    // whose key 1 is the empty firm.
    struct Cas { genre_table genre; const char *section; int cles; int premiere; };
    const Cas cas[] = {{genre_table::communes, "COMMUNES", 70, 1},
                       {genre_table::entreprises, "ENTREPRISES", 40, 2}};
    for (const Cas &c : cas) {
        dossier_temporaire dossier;
        QString texte = QStringLiteral("[%1]\r\n").arg(QString::fromLatin1(c.section));
        if (c.premiere == 2)
            texte += QStringLiteral("1=,\r\n");
        // arg(k) replaces both %1 at once, then the second arg pads the code with zeros to the
        // width of the field: "7=Nom 7,007" for the communes, "7=Nom 7,07" for the firms.
        for (int k = c.premiere; k <= c.cles; ++k)
            texte += QStringLiteral("%1=Nom %1,%2\r\n").arg(k).arg(k, c.cles == 70 ? 3 : 2, 10, QChar(u'0'));
        // Two keys without a row in the grid: the number just past the last one (71 or 41) and a
        // key that is not a number. Writing the table back must not drop them.
        texte += QStringLiteral("%1=Au-delà,999\r\nRemarque=gardée\r\n").arg(c.cles + 1);
        const QString configur = ecrit_configur(dossier, "configur.ini", texte);
        // Read before ecrit changes the file, to be compared with the section afterwards.
        const QString avant = contenu(configur, QString::fromLatin1(c.section));

        const grille_table g = charge(fichier_ini(configur), c.genre);
        ASSERT_EQ(int(g.lignes.size()), c.cles + 1) << c.section;
        EXPECT_EQ(g.lignes.back().nom, QStringLiteral("Nom %1").arg(c.cles)) << c.section;
        EXPECT_FALSE(code_modifiable(g, c.cles)) << c.section;
        EXPECT_TRUE(verifie(g).empty()) << c.section;
        int n = 0;
        ASSERT_FALSE(ecrit(configur, g, n)) << c.section;
        // 70 - 1 + 1 = 70 communes, 40 - 2 + 1 = 39 firms: the empty firm is written but not
        // counted.
        EXPECT_EQ(n, c.cles - c.premiere + 1) << c.section;
        EXPECT_EQ(contenu(configur, QString::fromLatin1(c.section)), avant) << c.section;

        // The dialog shows the last key too.
        const carvodex::Tdialogue_tables dialogue(c.genre, configur);
        // The widget has no row for the header, so row r of the grid is row r - 1 of the widget,
        // and the last key is at cles - 1.
        ASSERT_EQ(dialogue.StringGrid_tables->rowCount(), c.cles) << c.section;
        EXPECT_EQ(dialogue.StringGrid_tables->item(c.cles - 1, 0)->text(), QStringLiteral("Nom %1").arg(c.cles))
            << c.section;
    }
}

TEST(tables_reference, coupes_a_la_longueur_des_champs)
{
    // The limits are 25 and 3 characters for a commune's name and code, 10 and 2 for a firm's.
    // They count characters, not bytes: "Saint-Rémy-de-Provence-Sud" has 26 and loses its last
    // one, the "é" counting once.
    struct Cas { genre_table genre; colonne c; const char *texte; const char *attendu; };
    const Cas cas[] = {
        {genre_table::communes, colonne::nom, "Saint-Rémy-de-Provence-Sud", "Saint-Rémy-de-Provence-Su"},
        {genre_table::communes, colonne::code, "1234", "123"},
        {genre_table::entreprises, colonne::nom, "Entreprise1", "Entreprise"},
        {genre_table::entreprises, colonne::code, "ABC", "AB"},
        {genre_table::communes, colonne::nom, "Arles", "Arles"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(coupe(c.genre, c.c, QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu)) << c.texte;
}

TEST(tables_reference, verifications_du_bouton_ok)
{
    struct Cas
    {
        // The expected list holds one entry for each message, in the order verifie gives them,
        // with the row that the dialog is to select.
        const char *nom;
        grille_table grille;
        std::vector<std::pair<QString, int>> attendus; // message, current row
    };
    // Rows 2 and 3 share code "01" and are reported at row 2. Rows 4 and 5 both lack a code, which
    // must not count as a duplicate.
    grille_table entreprises = grille_vide(genre_table::entreprises);
    entreprises.lignes[2] = {"Colas", "01"};
    entreprises.lignes[3] = {"Eiffage", "01"};
    entreprises.lignes[4] = {"Sans code", ""};
    entreprises.lignes[5] = {"Autre", ""};
    // A kind of fault is reported once, however many rows have it. For a bad code the row is the
    // last faulty one: "04" in rows 1 and 2 gives 2. For duplicates it is the last row that has a
    // twin further down: "Arles" in rows 1, 2 and 3 gives 2, in rows 1 and 2 gives 1. Names
    // differing in letter case are distinct, and "€" passes because Windows-1252 has it, unlike
    // "Ł".
    const Cas cas[] = {
        {"trois chiffres", communes_remplies({{"Arles", "004"}, {"Nouvelle", "123"}}), {}},
        {"deux chiffres", communes_remplies({{"Arles", "04"}, {"Bayonne", "064"}}),
         {{message_code_non_numerique, 1}}},
        {"une lettre", communes_remplies({{"Arles", "004"}, {"Bayonne", "0A4"}}),
         {{message_code_non_numerique, 2}}},
        {"codes en double, sans code pas en double", entreprises, {{message_doublons_codes, 2}}},
        {"noms en double", communes_remplies({{"Arles", "004"}, {"Arles", "005"}, {"Arles", "006"}}),
         {{message_doublons_noms, 2}}},
        {"casse differente", communes_remplies({{"Arles", "004"}, {"ARLES", "005"}}), {}},
        {"les trois", communes_remplies({{"Arles", "04"}, {"Arles", "04"}}),
         {{message_code_non_numerique, 2}, {message_doublons_codes, 1}, {message_doublons_noms, 1}}},
        {"virgule", communes_remplies({{"Arles, centre", "004"}}), {{message_virgule, 1}}},
        {"hors Windows-1252", communes_remplies({{"Łódź", "004"}, {"Arles €", "005"}}),
         {{message_caractere_non_stockable, 1}}},
    };
    for (const Cas &c : cas) {
        std::vector<std::pair<QString, int>> vus;
        for (const defaut_table &d : verifie(c.grille))
            vus.emplace_back(d.message, d.ligne);
        // Comparing whole lists also catches a message too many or one out of order.
        EXPECT_EQ(vus, c.attendus) << c.nom;
    }
}

TEST(tables_reference, ecriture_des_communes_et_des_entreprises)
{
    dossier_temporaire dossier;
    const QString configur = ecrit_configur(dossier, "configur.ini",
        "[Essai]\r\ntitre=Essai\r\n"
        "[COMMUNES]\r\n1=Un,001\r\n2=Deux,002\r\n3=Trois,003\r\n4=Quatre,004\r\n5=Cinq,005\r\n"
        "[ENTREPRISES]\r\n1=,\r\n2=A,01\r\n3=B,02\r\n39=Z,99\r\n"
        "[LIBELLES]\r\nNOM COMMUNAUTE=CC\r\n");

    // Rows 4 and 5 were deleted in the grid, a named row without code is left out.
    grille_table c = charge(fichier_ini(configur), genre_table::communes);
    // Communes are renumbered without gaps when written: with rows 4 and 5 dropped, "Six" moves
    // from row 6 to key 4, and the old key 5 disappears. That makes 4 records.
    c.lignes[4] = {};
    c.lignes[5] = {"Sans code", ""};
    c.lignes[6] = {"Six", "006"};
    int n = 0;
    ASSERT_FALSE(ecrit(configur, c, n));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(contenu(configur, u"COMMUNES"), "1=Un,001;2=Deux,002;3=Trois,003;4=Six,006");
    // Read back, the table is the same: no duplicate comes back to block the next OK.
    EXPECT_TRUE(verifie(charge(fichier_ini(configur), genre_table::communes)).empty());

    // Firms keep their row number as key, unlike communes: row 3 has no code and is left out, yet
    // "C" stays at key 4. The old keys 3 and 39 are removed, and row 1 is written as "1=,"
    // although it is empty.
    grille_table e = grille_vide(genre_table::entreprises);
    e.lignes[1] = {"", ""};
    e.lignes[2] = {"A", "01"};
    e.lignes[3] = {"Sans code", ""};
    e.lignes[4] = {"C", "03"};
    ASSERT_FALSE(ecrit(configur, e, n));
    EXPECT_EQ(contenu(configur, u"ENTREPRISES"), "1=,;2=A,01;4=C,03");
    // Writing one table must leave the other sections alone.
    EXPECT_EQ(contenu(configur, u"LIBELLES"), "NOM COMMUNAUTE=CC");
    EXPECT_EQ(fichier_ini(configur).lit(u"Essai", u"titre"), "Essai");

    // Key 1 is the empty firm, the tablet's first item, whatever it held: before the dialog
    // shows and after OK.
    const QString reelle = ecrit_configur(dossier, "reelle/configur.ini", "[ENTREPRISES]\r\n1=Colas,01\r\n");
    const grille_table lue = charge(fichier_ini(reelle), genre_table::entreprises);
    ASSERT_FALSE(ecrit(reelle, lue, n));
    EXPECT_EQ(contenu(reelle, u"ENTREPRISES"), "1=,");
    // The write above has already blanked key 1, so the file is put back before
    // ecrit_entreprise_vide is tried by itself.
    ecrit_configur(dossier, "reelle/configur.ini", "[ENTREPRISES]\r\n1=Colas,01\r\n");
    ASSERT_FALSE(ecrit_entreprise_vide(reelle));
    EXPECT_EQ(contenu(reelle, u"ENTREPRISES"), "1=,");
}

TEST(tables_reference, copie_d_un_modele)
{
    dossier_temporaire dossier;
    // The open base sits deep in the tree: nothing of its path is cut by the copy.
    QString communes_ouvertes = QStringLiteral("[COMMUNES]\r\n");
    // Fifty communes against two in the model: keys 3 to 50 must vanish, since the copy replaces
    // the table and does not merge with it.
    for (int k = 1; k <= 50; ++k)
        communes_ouvertes += QStringLiteral("%1=Commune %1,%2\r\n").arg(k).arg(k, 3, 10, QChar(u'0'));
    const QString ouverte = ecrit_configur(dossier, "un/dossier/assez/long/pour/depasser/34/caracteres/configur.ini",
                                           communes_ouvertes);
    const QString modele = ecrit_configur(dossier, "modele/configur.ini",
                                          "[COMMUNES]\r\n1=Arles,004\r\n2=Bayonne,064\r\n");
    // Kept as raw bytes, to show that the model is read and not rewritten.
    const QByteArray modele_avant = dossier.lit("modele/configur.ini");

    // copie_modele returns a grid and the open base changes only when ecrit is called on it, as
    // for a table edited by hand.
    const grille_table copie = copie_modele(modele, genre_table::communes);
    int n = 0;
    ASSERT_FALSE(ecrit(ouverte, copie, n));
    EXPECT_EQ(contenu(ouverte, u"COMMUNES"), "1=Arles,004;2=Bayonne,064"); // rows 41..70 emptied too
    EXPECT_EQ(dossier.lit("modele/configur.ini"), modele_avant);
    EXPECT_NE(question_modele(genre_table::communes), question_modele(genre_table::entreprises));
}

namespace {

// Makes a base the open one by setting the globals that the window and its commands read. The
// reset on entry clears what an earlier test may have left there.
struct base_ouverte
{
    base_ouverte(const QString &texte)
    {
        u_cotyva::remet_a_zero();
        u_carvodex::remet_a_zero();
        configur = ecrit_configur(dossier, "base/configur.ini", texte);
        u_cotyva::chemin_application = dossier.chemin("base") + u'/';
        u_carvodex::chemin_configur = configur;
    }
    // Runs even when an ASSERT leaves the test early, so the next test does not inherit paths into
    // this temporary folder.
    ~base_ouverte()
    {
        u_cotyva::remet_a_zero();
        u_carvodex::remet_a_zero();
    }
    dossier_temporaire dossier;
    QString configur;
};

} // namespace

TEST(tables_reference, dialogue_et_commandes_du_menu_tables)
{
    base_ouverte base("[Essai]\r\ntitre=Essai\r\n[COMMUNES]\r\n1=,,\r\n[ENTREPRISES]\r\n1=,,\r\n2=Colas,01\r\n");
    // The declaration order matters: the window is destroyed first, while this folder is still the
    // current one, and the base's folder goes last.
    const dossier_courant programme(base.dossier.chemin()); // the window writes carvolan.ini there
    carvodex::Tfenetre_principale fenetre;

    // Cancel on the communes table: the codification warning, nothing written.
    {
        boites_scriptees boites;
        boites.attend(boites::genre::avertissement, message_codification_obligatoire);
        // Has to be set before trigger(), which does not return until the dialog closes: the timer
        // fires in the dialog's own event loop, and findChild reaches it there as a child of the
        // window.
        QTimer::singleShot(0, [&] { fenetre.findChild<carvodex::Tdialogue_tables *>()->reject(); });
        fenetre.menuitem_maitres_ouvrages->trigger();
    }
    EXPECT_EQ(contenu(base.configur, u"COMMUNES"), "1=,,");

    // A typed code is cut, a faulty one keeps the dialog open with its warning, then OK writes.
    {
        boites_scriptees boites;
        boites.attend(boites::genre::avertissement, message_code_non_numerique);
        QTimer::singleShot(0, [&] {
            auto *dialogue = fenetre.findChild<carvodex::Tdialogue_tables *>();
            ASSERT_TRUE(dialogue);
            EXPECT_EQ(dialogue->windowTitle(), titre_communes);
            QTableWidget *grille = dialogue->StringGrid_tables;
            grille->item(0, 0)->setText("Arles");
            // Setting the text cuts it at once to three characters, "0A4". The letter is still
            // among them, so the first OK is refused.
            grille->item(0, 1)->setText("0A45");
            EXPECT_EQ(grille->item(0, 1)->text(), "0A4");
            dialogue->bouton_okClick();
            EXPECT_TRUE(dialogue->isVisible());
            // Widget row 0 is row 1 of the grid, the one with the faulty code.
            EXPECT_EQ(grille->currentRow(), 0);
            grille->item(0, 1)->setText("004");
            // With a valid code this second OK closes the dialog, which lets trigger() return.
            dialogue->bouton_okClick();
        });
        fenetre.menuitem_maitres_ouvrages->trigger();
    }
    EXPECT_EQ(contenu(base.configur, u"COMMUNES"), "1=Arles,004");

    // Firms: key 1 becomes "," before the dialog shows; the loaded code is locked.
    {
        QTimer::singleShot(0, [&] {
            auto *dialogue = fenetre.findChild<carvodex::Tdialogue_tables *>();
            ASSERT_TRUE(dialogue);
            // Read from the file while the dialog is still open and before OK, so the new key 1
            // cannot come from the final write.
            EXPECT_EQ(contenu(base.configur, u"ENTREPRISES"), "1=,;2=Colas,01");
            QTableWidget *grille = dialogue->StringGrid_tables;
            EXPECT_FALSE(grille->item(0, 0)->flags() & Qt::ItemIsEditable); // the empty firm
            EXPECT_FALSE(grille->item(1, 1)->flags() & Qt::ItemIsEditable); // Colas's code
            EXPECT_TRUE(grille->item(1, 0)->flags() & Qt::ItemIsEditable);
            // Widget row 2 is blank, so both its cells can be filled. It is row 3 of the grid,
            // hence key 3 in the file at the end.
            EXPECT_TRUE(grille->item(2, 1)->flags() & Qt::ItemIsEditable);
            grille->item(2, 0)->setText("Eiffage");
            grille->item(2, 1)->setText("02");
            dialogue->bouton_okClick();
        });
        fenetre.menuitem_entreprises->trigger();
    }
    EXPECT_EQ(contenu(base.configur, u"ENTREPRISES"), "1=,;2=Colas,01;3=Eiffage,02");
}

TEST(tables_reference, non_a_la_concatenation_ouvre_la_table_des_communes)
{
    u_cotyva::remet_a_zero();
    u_carvodex::remet_a_zero();
    dossier_temporaire dossier;
    // The window works in the current folder, which belongs to the whole process, so it is saved
    // here and restored once the window is gone. The inner block ends the window's life before
    // that.
    const QString precedent = QDir::currentPath();
    QDir::setCurrent(dossier.chemin());
    {
        carvodex::Tfenetre_principale fenetre;
        boites_scriptees boites;
        // Answering no is what leads to the communes table; the box is scripted, so it does not
        // wait for a user.
        boites.attend(boites::genre::question, nouvelle_application::question_concatenation,
                      boites::reponse::non);
        QTimer::singleShot(0, [&] {
            auto *dialogue = fenetre.findChild<carvodex::Tdialogue_nouveau *>();
            ASSERT_TRUE(dialogue);
            dialogue->Edit_nom_application->setText("Neuf");
            dialogue->Edit_dossier_parent->setText(dossier.chemin());
            dialogue->Edit_nom_repertoire->setText("neuf");
            // Set before the OK below, so that it is already pending when the communes table opens
            // and can fill and close it from that dialog's event loop. Set after, it would come
            // too late if the click waits for the table.
            QTimer::singleShot(0, [&] {
                auto *table = fenetre.findChild<carvodex::Tdialogue_tables *>();
                ASSERT_TRUE(table);
                table->StringGrid_tables->item(0, 0)->setText("Arles");
                table->StringGrid_tables->item(0, 1)->setText("004");
                table->bouton_okClick();
            });
            dialogue->Bouton_okClick();
        });
        fenetre.menuitem_nouveau->trigger();
    }
    QDir::setCurrent(precedent);
    // The "1=,," that a new base starts with has given way to the commune typed in the table,
    // which shows that the table was working on the new base's configur.ini.
    EXPECT_EQ(contenu(dossier.chemin("neuf/configur.ini"), u"COMMUNES"), "1=Arles,004");
    // Creating the base changes the globals, so they are cleared for the tests that follow.
    u_cotyva::remet_a_zero();
    u_carvodex::remet_a_zero();
}
