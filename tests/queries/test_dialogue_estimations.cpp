#include "queries/D_estima.h"

#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "support/annee_ouverte.h"
#include "support/boites_scriptees.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class dialogue_estimations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto &l : u_cotyva::libelles_caracteristiques[0])
            l = QStringLiteral("R");
        ini = annee.dossier.ecrit(QStringLiteral("configur.ini"),
                                  "[TABLE DERASEMENT]\r\n1=Fauchage,65.5957\r\n"
                                  "[TABLE DERASEMENT2]\r\n1=Broyage,5.00\r\nEuros=Oui\r\n");
    }

    static QString cellule(const QTableWidget *g, int colonne, int ligne)
    {
        return Tdialogue_requetes_estimations::texte_cellule(g, colonne, ligne);
    }

    // The cell editor open in `g`, if any (a closed one may linger until it is deleted).
    static QLineEdit *ouverte(QTableWidget *g)
    {
        for (QLineEdit *e : g->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    // Types `texte` into the cell's editor, then Enter.
    static void saisit(QTableWidget *g, int colonne, int ligne, const QString &texte)
    {
        g->setCurrentCell(ligne, colonne);
        g->editItem(g->item(ligne, colonne));
        QLineEdit *edition = ouverte(g);
        ASSERT_NE(edition, nullptr);
        edition->clear();
        QTest::keyClicks(edition, texte);
        QTest::keyClick(edition, Qt::Key_Return);
        // The view commits and closes the editor from its event queue.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // A text that is not yet a number stays in its editor: given up.
        if (QLineEdit *reste = ouverte(g)) {
            QTest::keyClick(reste, Qt::Key_Escape);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    annee_ouverte annee{0, 0};
    QString ini;
};

} // namespace

// Francs are shown in euros; a row missing from the file is empty at "0.00"; the save
// writes each row as technique,price and marks the table in euros.
TEST_F(dialogue_estimations, chargement_et_sauvegarde)
{
    Tdialogue_requetes_estimations d(nullptr);
    const QTableWidget *g = d.StringGrid_dependances;
    EXPECT_EQ(cellule(g, 0, 1), QStringLiteral("O"));
    EXPECT_EQ(cellule(g, 2, 1), QStringLiteral("Fauchage"));
    EXPECT_EQ(cellule(g, 3, 1), QStringLiteral("10.00"));
    EXPECT_EQ(cellule(g, 2, 2), QString());
    EXPECT_EQ(cellule(g, 3, 2), QStringLiteral("0.00"));
    EXPECT_EQ(cellule(g, 1, 0), QStringLiteral("Etat accotement"));
    d.bouton_sauve_table_chausseeClick();
    fichier_ini relu(ini);
    EXPECT_EQ(relu.lit(QStringLiteral("TABLE DERASEMENT"), QStringLiteral("1")), QStringLiteral("Fauchage,10.00"));
    EXPECT_EQ(relu.lit(QStringLiteral("TABLE DERASEMENT"), QStringLiteral("2")), QStringLiteral(",0.00"));
    EXPECT_EQ(relu.lit(QStringLiteral("TABLE DERASEMENT"), QStringLiteral("Euros")), QStringLiteral("Oui"));
    EXPECT_EQ(relu.lit(QStringLiteral("TABLE STRUCTURE"), QStringLiteral("12")), QStringLiteral(",0.00,0.00"));
}

// A network change asks about saving only after a key was pressed in a grid; the grid of
// the selected task then shows the new network's table.
TEST_F(dialogue_estimations, changement_de_reseau)
{
    Tdialogue_requetes_estimations d(nullptr);
    d.show();
    boites_scriptees boites;
    d.Radio_Bouton_accotement_droite->click();
    d.liste_reseaux->setCurrentIndex(2);
    EXPECT_EQ(d.reseau_tables, 2);
    EXPECT_TRUE(d.StringGrid_dependances->isVisible());
    EXPECT_EQ(cellule(d.StringGrid_dependances, 2, 1), QStringLiteral("Broyage"));

    QTest::keyClick(d.StringGrid_dependances, Qt::Key_Down);
    boites.attend(boites::genre::question, question_sauver_tables, boites::reponse::non);
    d.liste_reseaux->setCurrentIndex(0);
    EXPECT_EQ(cellule(d.StringGrid_dependances, 2, 1), QStringLiteral("Fauchage"));
    EXPECT_EQ(d.tables_modifiees, 0);
}

// A click on a row's O/N cell toggles it; the headings row does not toggle.
TEST_F(dialogue_estimations, bascule_o_n)
{
    Tdialogue_requetes_estimations d(nullptr);
    d.show();
    d.Radio_Bouton_structure->click();
    QTableWidget *g = d.StringGrid_chaussee;
    const auto clique = [g](int ligne) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(ligne, 0)).center());
    };
    clique(5);
    EXPECT_EQ(cellule(g, 0, 5), QStringLiteral("N"));
    clique(5);
    EXPECT_EQ(cellule(g, 0, 5), QStringLiteral("O"));
    clique(0);
    EXPECT_EQ(cellule(g, 0, 0), QStringLiteral("O/N"));
    d.memorise_tables();
    EXPECT_EQ(d.tables_prix_estimation.ligne(groupes_prix::structure, 5).drapeau, QStringLiteral("O"));
}

// Every key is kept as typed: a text that cannot be read or stored is shown in red on pink
// and the save refuses it, so that "0,02" never reaches the file as "002".
TEST_F(dialogue_estimations, saisie_des_cellules)
{
    Tdialogue_requetes_estimations d(nullptr);
    d.show();
    QTableWidget *g = d.StringGrid_dependances;
    const auto non_lue = [](const QTableWidget *grille, int colonne, int ligne) {
        return grille->item(ligne, colonne)->background().color() == QColor(255, 220, 220)
               && grille->item(ligne, colonne)->foreground().color() == QColor(255, 0, 0);
    };
    saisit(g, 2, 1, QStringLiteral("Fauche,sol"));
    EXPECT_EQ(cellule(g, 2, 1), QStringLiteral("Fauche,sol"));
    EXPECT_TRUE(non_lue(g, 2, 1));
    saisit(g, 2, 1, QStringLiteral("Fauche"));
    EXPECT_FALSE(non_lue(g, 2, 1));
    saisit(g, 3, 1, QStringLiteral("12,5"));
    EXPECT_EQ(cellule(g, 3, 1), QStringLiteral("12,5"));
    EXPECT_TRUE(non_lue(g, 3, 1));
    saisit(g, 3, 1, QStringLiteral("7.5"));
    EXPECT_EQ(cellule(g, 3, 1), QStringLiteral("7.5"));
    EXPECT_FALSE(non_lue(g, 3, 1));
    EXPECT_EQ(d.tables_modifiees, 1);

    d.Radio_Bouton_structure->click();
    QTableWidget *c = d.StringGrid_chaussee;
    saisit(c, 4, 2, QStringLiteral("0,02"));
    EXPECT_EQ(cellule(c, 4, 2), QStringLiteral("0,02"));
    EXPECT_TRUE(non_lue(c, 4, 2));
    const QByteArray avant = annee.dossier.lit(QStringLiteral("configur.ini"));
    {
        boites_scriptees boites;
        boites.attend(boites::genre::erreur, message_virgule_table(groupes_prix::structure, 2));
        d.bouton_sauve_table_chausseeClick();
    }
    EXPECT_EQ(d.tables_prix_estimation.ligne(groupes_prix::structure, 2).dosage, QStringLiteral("0,02"));
    EXPECT_EQ(annee.dossier.lit(QStringLiteral("configur.ini")), avant);

    struct Cas { champ_prix champ; const char *texte; bool refuse; };
    const Cas cas[] = {
        {champ_prix::technique, "a,b", true},  {champ_prix::technique, "a\nb", true},
        {champ_prix::technique, "Enrobé", false}, {champ_prix::prix, "12,5", true},
        {champ_prix::prix, "", true},          {champ_prix::prix, "10 000.00", false},
        {champ_prix::dosage, "", false},       {champ_prix::dosage, "0,08", true},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(refus_saisie_prix(c.champ, QString::fromUtf8(c.texte)).has_value(), c.refuse) << c.texte;
}
