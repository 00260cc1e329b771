/*
 * Drives the works-label toolbar, its quote dialog, the label panel and the print preview through
 * their widgets, and checks what they store, draw and print. The fixture opens a toolbar over a
 * queries window on a generated base. From there a label goes from the toolbar's programme to its
 * panel and, through the section list in u_cotyva, to the coloured map. Other tests build a dialog
 * or a panel alone. Dialogs that block are handled by zero timers queued beforehand, and expected
 * message boxes are scripted before the click that raises them.
 */
#include "queries/D_progra.h"

#include "base/palette_couleurs.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"
#include "encre_libelle.h"
#include "platform/imprimantes.h"
#include "queries/D_apercu.h"
#include "queries/D_coulep.h"
#include "queries/D_etique.h"
#include "queries/F_requet.h"
#include "queries/panneau_etiquette.h"
#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"
#include "support/outils_poppler.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A generated base opened as the opening leaves it, with the queries window over which the
// toolbar lays its labels.
class programme_etiquettes_essai : public ::testing::Test
{
protected:
    // u_cotyva is global and outlives a test, so it is reset before the tools, the rate and the
    // base are put in it. Each window is published through its global pointer as soon as it is
    // built.
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        u_cotyva::fonctions_procedures = &outils;
        u_cotyva::taux_tva = 20.0;
        base.rend_courante();
        copie_palette();
        zoom = std::make_unique<Tfenetre_super_zoom>();
        fenetre_super_zoom = zoom.get();
        requetes = std::make_unique<Tfenetre_requetes>();
        fenetre_requetes = requetes.get();
        requetes->resize(500, 400);
        requetes->ajuste_defilement();
    }
    // The global pointers do not own the windows: they are cleared here so that the next test
    // cannot reach a destroyed one.
    void TearDown() override
    {
        requetes.reset();
        zoom.reset();
        fenetre_requetes = nullptr;
        fenetre_super_zoom = nullptr;
        u_cotyva::remet_a_zero();
    }

    // Runs the opening handler directly. The check is an EXPECT because an ASSERT cannot stand in
    // a function that returns a value.
    std::unique_ptr<Tdialogue_programme> ouvre()
    {
        auto barre = std::make_unique<Tdialogue_programme>(QStringLiteral("E"), *requetes);
        // The unique_ptr owns the toolbar; if closing deleted it too, it would be freed twice.
        barre->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(barre->FormShow());
        return barre;
    }

    // Label `numero`'s quote dialog, handled by `dans_le_dialogue` while it is shown.
    static void configure(Tdialogue_programme &barre, int numero,
                          const std::function<void(Tdialogue_etiquettes &)> &dans_le_dialogue)
    {
        // Queued before the call below because that call runs the dialog: the timer fires in the
        // dialog's event loop. The handler must leave a quote that OK accepts, since a refused OK
        // keeps the dialog open.
        QTimer::singleShot(0, [&barre, dans_le_dialogue] {
            dans_le_dialogue(*barre.dialogue_etiquettes);
            barre.dialogue_etiquettes->bouton_ok->click();
        });
        barre.configure_etiquette(numero);
    }

    base_fabriquee base;
    t_fonctions_procedures outils;
    std::unique_ptr<Tfenetre_super_zoom> zoom;
    std::unique_ptr<Tfenetre_requetes> requetes;
};

} // namespace

TEST_F(programme_etiquettes_essai, une_etiquette_revient_a_sa_place_sur_la_carte_defilee)
{
    std::unique_ptr<Tdialogue_programme> barre = ouvre();
    barre->bouton_nouveauClick();
    ASSERT_GT(barre->ComboBox_voies->count(), 3);
    barre->ComboBox_voies->setCurrentIndex(3);
    barre->ComboBox_voiesChange();
    // The programme counts places from 1 and the panels from 0: place(1) and
    // panneaux_etiquettes[0] are the same label. The reference is valid only until barre.reset().
    const enreg_etiquette &e = barre->programme.place(1).etiquette;
    EXPECT_EQ(e.voie.texte(), barre->ComboBox_voies->itemText(3));
    EXPECT_GT(e.surface_milliers_m2(), 0.0);
    EXPECT_GT(valeur_de(e.pk_fin), valeur_de(e.pk_debut));
    // The stretch is coloured in the section list, so that the other maps show it too.
    const auto colores = std::count_if(u_cotyva::liste_sections.noeuds.begin(), u_cotyva::liste_sections.noeuds.end(),
                                       [](const maillon_section &n) { return n.indice_couleur == couleur_nouvelle_etiquette; });
    EXPECT_GT(colores, 0);

    // The map scrolled, the panel dragged to a place of the picture.
    requetes->show();
    requetes->ScrollBox_image->horizontalScrollBar()->setValue(120);
    requetes->ScrollBox_image->verticalScrollBar()->setValue(80);
    // A scroll bar clamps a value to its range, so the offsets are read back. If both were
    // accepted, the panel goes to (120 + 40, 80 + 30) = (160, 110).
    const QPoint defilement(requetes->ScrollBox_image->horizontalScrollBar()->value(),
                            requetes->ScrollBox_image->verticalScrollBar()->value());
    const QPoint place = defilement + QPoint(40, 30);
    barre->panneaux_etiquettes[0]->move(place);
    {
        boites_scriptees boites;
        boites.attend(boites::genre::question, QStringLiteral("Voulez vous sauvegarder les modifications?"),
                      boites::reponse::oui);
        barre->bouton_quitterClick();
    }
    // Destroyed before the second opening, so that the values compared below come from the saved
    // programme and not from live widgets.
    barre.reset();

    std::unique_ptr<Tdialogue_programme> rouverte = ouvre();
    ASSERT_EQ(rouverte->panneaux_etiquettes.size(), 1u);
    EXPECT_EQ(rouverte->panneaux_etiquettes[0]->pos(), place);
    EXPECT_EQ(rouverte->programme.place(1).etiquette.voie.texte(), rouverte->ComboBox_voies->itemText(3));
}

TEST_F(programme_etiquettes_essai, limites_sans_voie_et_quatre_vingts_etiquettes)
{
    std::unique_ptr<Tdialogue_programme> barre = ouvre();
    boites_scriptees boites;
    barre->bouton_nouveauClick();
    boites.attend(boites::genre::erreur, QStringLiteral("Choisir VOIE de référence auparavant !"));
    barre->DEFINIT_LIMITES_ETIQUETTE(2);
    // Starts at 1 because one label already exists: 1 + 79 make 80, and the click after the loop
    // asks for the 81st.
    for (int i = 1; i < etiquettes_maxi; ++i)
        barre->bouton_nouveauClick();
    boites.attend(boites::genre::information, QStringLiteral("Limité à 80"));
    barre->bouton_nouveauClick();
}

// The quote dialog's "Couleurs" opens the colours dialog of the works labels: the square
// clicked becomes the label's colour, in which its stretch is drawn again.
TEST_F(programme_etiquettes_essai, couleurs_du_devis_donnent_la_couleur_de_l_etiquette)
{
    std::unique_ptr<Tdialogue_programme> barre = ouvre();
    barre->bouton_nouveauClick();
    barre->ComboBox_voies->setCurrentIndex(3);
    barre->ComboBox_voiesChange();
    bool vu = false;
    configure(*barre, 1, [&vu](Tdialogue_etiquettes &devis) {
        // The click on "Couleurs" below blocks in the colours dialog, and this second timer fires
        // in that inner event loop. `vu` can be captured by reference because the test's frame
        // outlives both dialogs.
        QTimer::singleShot(0, [&vu] {
            auto *c = qobject_cast<Tdialogue_couleurs_epaisseurs *>(QApplication::activeModalWidget());
            // With no colours dialog in front, `vu` stays false and the test fails after the call
            // instead of following a null pointer here.
            if (!c)
                return;
            vu = true;
            EXPECT_EQ(c->windowTitle(), QStringLiteral("Couleurs"));
            EXPECT_EQ(c->height(), 160);
            EXPECT_TRUE(c->Bouton_enregistre_configuration->isHidden());
            EXPECT_TRUE(c->Image_trait[0]->isHidden());
            QTest::mouseClick(c->Shape[1], Qt::LeftButton); // palette index 1
            c->Bouton_ok->click();
        });
        devis.bouton_couleurs->click();
    });
    EXPECT_TRUE(vu);
    // The programme and the panel each hold the label's colour, and both must have taken the new
    // one.
    EXPECT_EQ(barre->programme.place(1).etiquette.couleur, 1);
    EXPECT_EQ(barre->panneaux_etiquettes[0]->etiquette.couleur, 1);
    const auto colores = std::count_if(u_cotyva::liste_sections.noeuds.begin(), u_cotyva::liste_sections.noeuds.end(),
                                       [](const maillon_section &n) { return n.indice_couleur == 1; });
    EXPECT_GT(colores, 0);
}

// The preview of the works programme prints each label over the map: its box, title, quote
// and totals, read back from the PDF; the map picture shows the boxes too.
TEST_F(programme_etiquettes_essai, etiquettes_imprimees_sur_la_carte)
{
    std::unique_ptr<Tdialogue_programme> barre = ouvre();
    barre->bouton_nouveauClick();
    barre->ComboBox_voies->setCurrentIndex(3);
    barre->ComboBox_voiesChange();
    // 12 at 3.5 gives 42.00 before tax, and the fixture's 20 % makes it 42.00 x 1.2 = 50.40: the
    // two amounts looked for in the PDF.
    configure(*barre, 1, [](Tdialogue_etiquettes &devis) {
        devis.Edit_titre->setText(QStringLiteral("Chantier Lavoir"));
        devis.StringGrid_devis->item(0, 1)->setText(QStringLiteral("Enrobes"));
        devis.StringGrid_devis->item(0, 3)->setText(QStringLiteral("12"));
        devis.StringGrid_devis->item(0, 4)->setText(QStringLiteral("3.5"));
    });
    barre->panneaux_etiquettes[0]->move(30, 20);

    QPrinter &imprimante = imprimantes::imprimante();
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setResolution(600);
    imprimante.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    const QString pdf = QDir(base.chemin()).filePath(QStringLiteral("etiquettes.pdf"));
    imprimante.setOutputFileName(pdf);
    // The print dialog is a global hook, replaced by one that accepts at once and put back after
    // the preview. Only EXPECT checks stand in between, so a failed one cannot skip the restoring.
    const auto dialogue_avant = imprimantes::dialogue_impression;
    imprimantes::dialogue_impression = [](QPrinter &) { return true; };
    u_cotyva::type_requete = type_vue::etiquettes_travaux;
    {
        Tdialogue_apercu apercu;
        apercu.bouton_redessineClick();
        // The silver corner of the box, left of the title, at the map picture's ratio.
        const QImage &carte = apercu.objet(objet_page::carte)->image;
        const double ratio = apercu.presentation().objet(objet_page::carte).ratio;
        int argent = 0;
        // A panel pixel becomes a picture pixel by dividing by the ratio: x = 2, y = 2 is read at
        // (32 / ratio, 22 / ratio). The 15 columns by 9 rows make 135 samples, of which more than
        // 40 must be silver.
        for (int y = 2; y <= 10; ++y)
            for (int x = 2; x <= 16; ++x)
                argent += carte.pixelColor(int((30 + x) / ratio), int((20 + y) / ratio)) == QColor(192, 192, 192);
        EXPECT_GT(argent, 40) << "la boîte de l'étiquette sur l'image de la carte";
        apercu.Bouton_imprimeClick();
    }
    imprimantes::dialogue_impression = dialogue_avant;
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // The picture and the existence of the PDF are checked by now, so only the text checks are
    // lost where the tool is absent.
    SAUTE_SANS_OUTIL("pdftotext");
    const QString texte = texte_page_pdf(pdf, 1);
    for (const char *attendu : {"Chantier Lavoir", "Enrobes", "42.00", "Total H.T.", "50.40", "N° 1"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
}

// What cannot be stored as typed is refused with a message by either button, before anything
// is stored; corrected, the quote closes and keeps its decimals.
TEST(dialogue_etiquettes, refuse_ce_qui_ne_peut_pas_etre_enregistre)
{
    u_cotyva::remet_a_zero();
    u_cotyva::taux_tva = 20.0;
    Tdialogue_etiquettes d;
    d.show();
    struct Cas { const char *titre; int ligne; int colonne; const char *texte; const char *message; };
    // Rows and columns count from 0 but the messages number lines from 1: row 14 is told as "Ligne
    // 15". Column 1 is the designation, 3 the quantity and 4 the unit price.
    const Cas cas[] = {
        {"Route → RD 12", 0, 1, "", "Le titre contient un caractère qui ne peut pas être enregistré : « → »."},
        {"Route", 1, 1, "Enrobé Ω",
         "La désignation de la ligne 2 contient un caractère qui ne peut pas être enregistré : « Ω »."},
        {"Route", 0, 3, "12,5",
         "Ligne 1 : la quantité « 12,5 » doit être un nombre écrit avec un point décimal (exemple : 12.5)."},
        {"Route", 2, 4, "3,50",
         "Ligne 3 : le prix unitaire « 3,50 » doit être un nombre écrit avec un point décimal (exemple : 12.50)."},
        // Numbers beyond the stored single-precision real would be kept as infinity.
        {"Route", 0, 3, "1e300", "Ligne 1 : la quantité « 1e300 » est trop grande pour être enregistrée."},
        {"Route", 4, 3, "3.5e38", "Ligne 5 : la quantité « 3.5e38 » est trop grande pour être enregistrée."},
        {"Route", 14, 4, "-9e99", "Ligne 15 : le prix unitaire « -9e99 » est trop grand pour être enregistré."},
    };
    for (const Cas &c : cas)
        for (QPushButton *bouton : {d.bouton_ok, d.bouton_annuler}) {
            // A new label wipes the previous case, so that each of the 14 passes (7 cases by 2
            // buttons) has one thing to refuse.
            d.remplit_etiquette(nouvelle_etiquette());
            d.show();
            d.Edit_titre->setText(QString::fromUtf8(c.titre));
            d.StringGrid_devis->item(c.ligne, c.colonne)->setText(QString::fromUtf8(c.texte));
            {
                boites_scriptees boites;
                boites.attend(boites::genre::erreur, QString::fromUtf8(c.message));
                bouton->click();
            }
            EXPECT_TRUE(d.isVisible()) << c.texte;
            // Shown refused as it was typed.
            if (c.colonne >= 3) {
                EXPECT_EQ(d.StringGrid_devis->item(c.ligne, c.colonne)->foreground().color(), QColor(Qt::red)) << c.texte;
            }
        }
    d.remplit_etiquette(nouvelle_etiquette());
    d.Edit_titre->setText(QStringLiteral("Route"));
    d.StringGrid_devis->item(0, 3)->setText(QStringLiteral("12.5"));
    d.StringGrid_devis->item(0, 4)->setText(QStringLiteral("2"));
    // Just under the largest float, about 3.4028e38, this is kept where 3.5e38 was refused.
    d.StringGrid_devis->item(1, 3)->setText(QStringLiteral("3.4e38"));
    d.bouton_ok->click();
    // The dialog was still open from the last refusal, so it is this OK that closed it.
    EXPECT_FALSE(d.isVisible());
    enreg_etiquette e = nouvelle_etiquette();
    d.stocke(e);
    // 12.5 is exact in binary, and 3.4e38f is rounded to a float as the stored value is, so both
    // can be compared for equality.
    EXPECT_EQ(valeur_de(e.lignes[0].quantite), 12.5f);
    EXPECT_EQ(valeur_de(e.lignes[1].quantite), 3.4e38f);
    u_cotyva::remet_a_zero();
}

// Every shown line of the quote lies inside the panel's grid, above the totals, at the three
// label sizes.
TEST(panneau_etiquette, chaque_ligne_du_devis_se_voit_a_chaque_taille)
{
    un_panel p(1, false, nullptr);
    // With four lines filled, the grid must show rows 0 to 4 and hide row 5.
    for (int i = 0; i < 4; ++i) {
        p.etiquette.lignes[std::size_t(i)].designation.affecte("Ligne");
        p.etiquette.lignes[std::size_t(i)].quantite = 2.0f;
        p.etiquette.lignes[std::size_t(i)].prix_unitaire = 10.0f;
    }
    p.remplit(20.0);
    p.show();
    for (int taille = 1; taille <= 3; ++taille) {
        p.dispose(taille, 13);
        QCoreApplication::processEvents();
        // visualItemRect answers in viewport coordinates, so a row is wholly visible when this
        // rectangle contains it.
        const QRect vue = p.grille->viewport()->rect();
        for (int l = 0; l <= 4; ++l)
            EXPECT_TRUE(vue.contains(p.grille->visualItemRect(p.grille->item(l, 1))))
                << "taille " << taille << ", ligne " << l;
        EXPECT_TRUE(p.grille->isRowHidden(5));
        EXPECT_LT(p.grille->geometry().bottom(), p.montants[0]->geometry().top()) << "taille " << taille;
    }
}

// An amount wider than its label is drawn smaller rather than cut on the left: on the
// label panels and in the quote dialog.
TEST(panneau_etiquette, montants_larges_montres_entiers)
{
    u_cotyva::remet_a_zero();
    u_cotyva::taux_tva = 20.0;
    un_panel p(1, false, nullptr);
    // Each line comes to about 1e14, the square of 9999999, which a float holds exactly because it
    // is below 2 to the 24th.
    for (ligne_devis &l : p.etiquette.lignes) {
        l.quantite = 9999999.0f;
        l.prix_unitaire = 9999999.0f;
    }
    p.remplit(20.0);
    p.dispose(3, 13);
    p.show();
    Tdialogue_etiquettes d;
    d.remplit_etiquette(p.etiquette);
    d.show();
    QCoreApplication::processEvents();
    for (QLabel *montant : {p.montants[0], p.montants[2], d.Label_ht, d.Label_ttc}) {
        const QString texte = montant->text().trimmed();
        // Without this condition the test would prove nothing: at the label's own font the amount
        // must be too wide, so that only a smaller drawing can show it whole.
        ASSERT_GT(QFontMetrics(montant->font()).horizontalAdvance(texte), montant->contentsRect().width()) << texte.toStdString();
        // Column 0 must stay blank, since ink there would mean digits running past the left edge.
        EXPECT_GE(premiere_colonne_encree(*montant), 1) << texte.toStdString();
    }
    u_cotyva::remet_a_zero();
}
