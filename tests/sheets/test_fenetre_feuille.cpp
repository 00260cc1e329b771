/*
 * Drives the sheet window with keys, clicks, scroll bars and its open, new and preview buttons,
 * then checks the drawing, the panels that follow it and the messages shown. The tests load a
 * sheet into the u_cotyva globals first, since drawing and cursor work from them, and the window
 * and its tests share the chosen section through u_cotyva::section_courante. Dialogs, battery and
 * printer are reached through replaceable functions, which the tests set to lambdas that count
 * calls or give a fixed answer.
 */
#include "fixture_feuilles.h"

#include "base/palette_couleurs.h"
#include "platform/imprimantes.h"
#include "sheets/F_feuill.h"
#include "support/boites_scriptees.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

namespace {

using fenetre_feuille = base_feuilles;

} // namespace

TEST_F(fenetre_feuille, fleches_et_clic_choisissent_la_section)
{
    Tfenetre_Feuille f;
    int lectures = 0;
    f.lit_section_saisie = [&] { ++lectures; };
    charge_a1_01();
    f.show();
    f.DESSINE_FEUILLE();

    struct Cas { Qt::Key touche; int section; int lectures; };
    // The sheet has two sections and starts on the first. A key that would leave the sheet changes
    // nothing and reads nothing: the second Right stays on 2 with one reading, the second Left on
    // 1 with two.
    const Cas cas[] = {{Qt::Key_Right, 2, 1}, {Qt::Key_Right, 2, 1}, {Qt::Key_Left, 1, 2}, {Qt::Key_Left, 1, 2}};
    for (const Cas &c : cas) {
        QTest::keyClick(f.StringGrid_scroll, c.touche);
        EXPECT_EQ(u_cotyva::section_courante, c.section) << c.touche;
        EXPECT_EQ(lectures, c.lectures);
    }

    // 1.05 km over 509 pixels: row 2 starts at column 242. A click counts from the drawing's
    // left edge, scrolled or not.
    struct Clic { int defilement, x, section; };
    // With the drawing scrolled by 100, a click at 180 falls on column 280, past 242, hence
    // section 2; at 200 unscrolled it is still in section 1.
    const Clic clics[] = {{0, 200, 1}, {100, 180, 2}, {0, 245, 2}};
    // The press lands on the picture, which passes it to the viewport; both are seen.
    for (const bool sur_l_image : {false, true})
        for (const Clic &c : clics) {
            // The same spot has two coordinates: the picture counts from its own left edge, so the
            // scroll is added, while the viewport counts from what is visible.
            f.scrollbox->horizontalScrollBar()->setValue(c.defilement);
            if (sur_l_image)
                QTest::mouseClick(f.Image_dessin, Qt::LeftButton, {}, QPoint(c.defilement + c.x, 300));
            else
                QTest::mouseClick(f.scrollbox->viewport(), Qt::LeftButton, {}, QPoint(c.x, 300));
            EXPECT_EQ(u_cotyva::section_courante, c.section) << sur_l_image << ' ' << c.defilement << " + " << c.x;
        }
    // Two readings from the keys plus one for each of the six clicks. Unlike a key at the end of
    // the sheet, a click reads again even on the section already chosen, as the first one does.
    EXPECT_EQ(lectures, 8);

    // In the range mode, neither keys nor clicks move.
    u_cotyva::mode_origine_fin = true;
    // The last click left section 2 chosen, so outside this mode the key would go to 1.
    QTest::keyClick(f.StringGrid_scroll, Qt::Key_Left);
    EXPECT_EQ(u_cotyva::section_courante, 2);
}

TEST_F(fenetre_feuille, le_curseur_et_l_entete_suivent_le_defilement)
{
    Tfenetre_Feuille f;
    charge_a1_01();
    u_cotyva::section_courante = 2;
    f.show();
    f.DESSINE_FEUILLE();
    f.DESSINE_CURSEUR();
    EXPECT_EQ(f.Panel_limite_gauche->x(), 242);
    f.scrollbox->horizontalScrollBar()->setValue(60);
    // The cursor panel is placed in window coordinates, so it has to be shifted by the scroll: 242
    // - 60 = 182.
    EXPECT_EQ(f.Panel_limite_gauche->x(), 242 - 60);
    EXPECT_EQ(f.Image_entete->x(), -60);
    f.scrollbox->verticalScrollBar()->setValue(120);
    EXPECT_EQ(f.Image_gauche->y(), -120);
    // Vertical scrolling moves the left column but not the cursor panel, which stays at the top.
    EXPECT_EQ(f.Panel_limite_gauche->y(), 0);
    // The header shows the top of the drawing.
    EXPECT_EQ(f.Image_entete->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              f.image_feuille().copy(0, 0, dessin_feuille::largeur_dessin, dessin_feuille::hauteur_entete));
}

TEST_F(fenetre_feuille, ouverture_dessine_et_previent_sur_batterie)
{
    Tfenetre_Feuille f;
    int pretes = 0, remises = 0;
    f.feuille_prete = [&](bool nouvelle) {
        EXPECT_FALSE(nouvelle);
        ++pretes;
    };
    f.remet_saisie_a_zero = [&] { ++remises; };
    bool accepte = true;
    execute_dialogue_feuilles = [&] {
        if (accepte)
            charge_a1_01();
        return accepte;
    };
    // With a known charge the message comes up; without one no box is expected. The last case
    // cancels the dialog after a sheet had been opened.
    struct Cas { std::optional<int> batterie; bool ouverte; };
    const Cas cas[] = {{40, true}, {std::nullopt, true}, {std::nullopt, false}};
    for (const Cas &c : cas) {
        accepte = c.ouverte;
        f.charge_batterie = [&c] { return c.batterie; };
        boites_scriptees boites;
        if (c.batterie)
            boites.attend(boites::genre::information, QStringLiteral("Vous êtes sur batterie, il reste 40 %"));
        EXPECT_EQ(f.bouton_ouvrirClick(), c.ouverte);
    }
    // Of the three openings two are accepted, so the sheet is announced twice and the entry is
    // reset once.
    EXPECT_EQ(pretes, 2);
    EXPECT_EQ(remises, 1);
    EXPECT_TRUE(f.Label_metre->text().isEmpty()); // the cancelled opening left no sheet

    execute_dialogue_feuilles = [&] {
        charge_a1_01();
        return true;
    };
    f.charge_batterie = [] { return std::nullopt; };
    ASSERT_TRUE(f.bouton_ouvrirClick());
    // Two sections of 500 m make 1 000 m, and 5 000 m2 over them means a width of 5 m.
    EXPECT_EQ(f.Label_metre->text(), QStringLiteral("1 000 m  (5 000 m2)"));
    EXPECT_EQ(u_cotyva::section_courante, 1);
}

TEST_F(fenetre_feuille, nouvelle_feuille_dessinee_sans_lire_de_section)
{
    Tfenetre_Feuille f;
    int lectures = 0;
    // Empty until the window calls back, which tells "not called" from "called with false".
    std::optional<bool> prete;
    f.lit_section_saisie = [&] { ++lectures; };
    f.feuille_prete = [&](bool nouvelle) { prete = nouvelle; };
    f.charge_batterie = [] { return std::nullopt; };
    execute_dialogue_feuilles = [] {
        // Fills in what the user would have typed. From 2.4 to 4.2 km gives the 1 800 m checked
        // below; no width is entered yet, so the area is 0.
        dialogue_feuilles_etat.voie = QStringLiteral("Z");
        dialogue_feuilles_etat.numero_feuille = "01";
        dialogue_feuilles_etat.premiere_section.pk_debut = 2.4f;
        dialogue_feuilles_etat.derniere_section.pk_fin = 4.2f;
        u_cotyva::feuille_chargee = true; // as the dialog's OK leaves it
        return true;
    };
    f.show();
    ASSERT_TRUE(f.bouton_nouvelleClick());
    EXPECT_EQ(prete, std::optional<bool>(true));
    EXPECT_EQ(lectures, 0); // the entry window reads its row when the recording starts
    EXPECT_EQ(f.Label_metre->text(), QStringLiteral("1 800 m  (0 m2)"));
    // Ticks at 2.4 (the first row, at x 0: none), 3 and 4 km, and the end.
    ASSERT_EQ(f.trace().traits.size(), 3u);
    // Row 1 starts at the left edge and has no tick, so the first tick belongs to row 2, at 3 km.
    EXPECT_EQ(f.trace().traits[0].rang, 2);
    EXPECT_TRUE(f.Panel_limite_gauche->isVisible());
}

TEST_F(fenetre_feuille, apercu_sans_imprimante_puis_pas_encore_la)
{
    Tfenetre_Feuille f;
    // The printer check is a global function pointer: it is kept here and put back at the end, or
    // later tests would see the fake answer.
    const auto installee = imprimantes::installee;
    boites_scriptees boites;
    boites.attend(boites::genre::erreur, QStringLiteral("Pas d'imprimante installée"))
        .attend(boites::genre::information, message_apercu_absent);
    imprimantes::installee = [] { return false; };
    // Without a printer the click stops at the error: two clicks give two boxes in all, in the
    // order scripted.
    f.bouton_apercuClick();
    imprimantes::installee = [] { return true; };
    f.bouton_apercuClick();
    imprimantes::installee = installee;
}

// A sheet of 60 rows of every kind, drawn in the window; with CAPTURE_FENETRE_FEUILLE set to
// a file name, the window's picture is written there (PNG) to be looked at.
TEST_F(fenetre_feuille, feuille_variee_dessinee_dans_la_fenetre)
{
    u_cotyva::couleurs_epaisseurs = table_couleurs_defaut();
    u_cotyva::largeur_reference = 5.0f;
    const char *noms[] = {"Classe réseau", "Couche roulement", "Etat surface", "Largeur", "Structure",
                          "Etat structure"};
    for (int k = 0; k < 6; ++k)
        u_cotyva::noms_caracteristiques[std::size_t(k)] = QString::fromUtf8(noms[k]);
    const char *libelles[][4] = {{"Enduit", "Enrobé", "Béton", "Pavés"}, {"Bon", "Moyen", "Mauvais", "Ruine"},
                                 {"> 7 m", "6,5 à 7", "6 à 6,5", "5,5 à 6"}};
    // Says which characteristic takes each row of labels: row 0 goes to 1, row 1 to 2, row 2 to 3.
    // The loop below reuses row 1 for three more, with its first three labels only.
    const int ks[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i)
        for (int v = 0; v < 4; ++v)
            u_cotyva::libelles_caracteristiques[std::size_t(ks[i])][std::size_t(v)] = QString::fromUtf8(libelles[i][v]);
    for (int k : {5, 8, 14})
        for (int v = 0; v < 3; ++v)
            u_cotyva::libelles_caracteristiques[std::size_t(k)][std::size_t(v)] =
                QString::fromUtf8(libelles[1][v]);
    u_cotyva::table_entreprises[0] = {QStringLiteral("COLAS"), "01"};
    u_cotyva::nombre_entreprises = 1;

    Tfenetre_Feuille f;
    alloue_tables_feuille();
    constexpr int n = 60;
    for (int i = 0; i < n; ++i) {
        // Rows of 50 m laid end to end: 60 of them run from 2.4 to 5.4 km, hence the 3 000 m
        // expected in the label.
        const float debut = 2.4f + 0.05f * float(i);
        enreg_section &s = u_cotyva::tableau_sections[std::size_t(i)];
        s = section_fixture("A1", "02", debut, debut + 0.05f, "456", 2399900);
        s.largeur = 3.5f + float(i % 7) * 0.5f;
        const char d = char('1' + (i / 4) % 4);
        // The digits change at different paces, so that neighbouring rows differ in varied ways.
        // For i = 12 the codes begin 3430030012000021.
        const QByteArray codes = QByteArray("3") + d + char('1' + (i / 5) % 4) + "00" + char('1' + (i / 6) % 4)
                                 + "00" + char('1' + i % 3) + char('1' + (i + 1) % 3) + "0000"
                                 + char('1' + (i / 3) % 3) + char('1' + (i / 2) % 3) + "98    01000";
        s.code_etats.affecte(codes);
        u_cotyva::tableau_commentaires[std::size_t(i)] =
            nouveau_commentaire(i % 10 == 0 ? QByteArray("Carrefour") : QByteArray(" "));
    }
    u_cotyva::nombre_sections = n;
    u_cotyva::feuille_chargee = true;
    // Sections count from 1 while the table counts from 0: this is the row filled at i = 11.
    u_cotyva::section_courante = 12;
    f.show();
    f.DESSINE_FEUILLE();
    f.DESSINE_CURSEUR();
    EXPECT_TRUE(f.Label_metre->text().startsWith(QStringLiteral("3 000 m  (")));
    // A stone on km 3 (row 13 starts there).
    const int x3 = dessin_feuille::x_du_pk(3.0, 2.4, f.trace().echelle);
    EXPECT_EQ(f.image_feuille().pixel(x3, 6), qRgb(255, 0, 0));

    const QString capture = qEnvironmentVariable("CAPTURE_FENETRE_FEUILLE");
    // Without the variable nothing is written, so an ordinary run leaves no picture behind.
    if (!capture.isEmpty()) {
        EXPECT_TRUE(f.grab().save(capture));
    }
}
