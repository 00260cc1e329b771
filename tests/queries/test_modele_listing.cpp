#include "queries/modele_listing.h"

#include "listing_base_fabriquee.h"
#include "support/base_fabriquee.h"

#include <QColor>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// The listing of a multiple query over a generated base of 20,000 sections, every section of
// network categories 1 to 4 retained.
class modele_base_fabriquee : public ::testing::Test
{
protected:
    static parametres_fabrique parametres()
    {
        parametres_fabrique p = petite_base();
        p.sections = 20'000;
        return p;
    }

    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        base.rend_courante();
        ASSERT_NO_FATAL_FAILURE(prepare_listing_reseaux_1_a_4(source));
    }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    base_fabriquee base{parametres()};
    source_listing source;
};

// The grid's font.
QFont fonte_grille()
{
    QFont f(QStringLiteral("Courier New"));
    f.setPixelSize(12);
    f.setBold(true);
    return f;
}

} // namespace

// The model shows, row for row and cell for cell, the texts the table writes, with the grid's
// colours: the header row yellow, the figures of a road's total row on silver, the figures of
// columns 5 and over in their column's colour, but the closing rows' runs of dashes.
TEST_F(modele_base_fabriquee, textes_et_couleurs_des_lignes)
{
    modele_listing modele;
    ASSERT_FALSE(modele.remplit(source));
    const contenu_listing &contenu = modele.contenu();
    ASSERT_GT(contenu.lignes.size(), 5'000u);
    ASSERT_EQ(modele.rowCount(), int(contenu.lignes.size()));
    ASSERT_EQ(modele.columnCount(), 8);
    int totaux = 0;
    for (int r = 0; r < modele.rowCount(); ++r)
        for (int c = 0; c < modele.columnCount(); ++c) {
            const QModelIndex i = modele.index(r, c);
            const QString texte = contenu.lignes[std::size_t(r)].cellule(c);
            ASSERT_EQ(i.data().toString(), texte) << r << "," << c;
            const bool total = contenu.lignes[std::size_t(r)].cellule(4) == u" Total";
            totaux += total && c == 5;
            const QColor fond = r == 0 ? QColor(255, 255, 0)
                                : total && c >= 5 ? QColor(192, 192, 192)
                                                  : QColor(Qt::white);
            ASSERT_EQ(i.data(Qt::BackgroundRole).value<QColor>(), fond) << r << "," << c;
            const QColor colonne[] = {QColor(0, 0, 255), QColor(0, 128, 0), QColor(255, 0, 0)};
            const bool couleur = r > 0 && c >= 5 && !texte.startsWith(u'-') && !texte.startsWith(u'_');
            ASSERT_EQ(i.data(Qt::ForegroundRole).value<QColor>(),
                      couleur ? colonne[c - 5] : QColor(Qt::black))
                << r << "," << c;
            ASSERT_EQ(i.data(Qt::TextAlignmentRole).toInt(),
                      int((r > 0 && c >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop))
                << r << "," << c;
        }
    EXPECT_GT(totaux, 100);

    // A new listing replaces the rows the views show.
    source.type_requete = type_vue::anomalies;
    ASSERT_FALSE(modele.remplit(source));
    EXPECT_EQ(modele.columnCount(), 6);
    EXPECT_EQ(modele.rowCount(), int(contenu.lignes.size()));
}

// Each column is as wide as its widest text measured cell by cell (blanks around it dropped,
// 5 pixels added) where that passes its design width, the closing rows' dashes left out: in
// the grid's fixed-pitch font, which measures the figures by their length, in the same font
// large enough for the figures to widen their columns, and in a proportional one, which
// measures them all.
TEST_F(modele_base_fabriquee, largeurs_des_colonnes_mesurees_cellule_par_cellule)
{
    contenu_listing contenu;
    ASSERT_FALSE(complete_tableau(source, contenu));
    QFont grande = fonte_grille();
    grande.setPixelSize(22);
    QFont proportionnelle(QStringLiteral("Arial"));
    proportionnelle.setPixelSize(15);
    const std::vector<int> dessin(largeurs_colonnes_listing.begin(),
                                  largeurs_colonnes_listing.begin() + contenu.nombre_colonnes);
    for (const QFont &fonte : {fonte_grille(), grande, proportionnelle}) {
        const QFontMetrics mesure(fonte);
        std::vector<int> attendues = dessin;
        for (const ligne_listing &l : contenu.lignes)
            for (int c = 0; c < contenu.nombre_colonnes; ++c) {
                const QString visible = l.cellule(c).trimmed();
                if (!cellule_de_remplissage(visible))
                    attendues[std::size_t(c)] =
                        std::max(attendues[std::size_t(c)], mesure.horizontalAdvance(visible) + 5);
            }
        EXPECT_EQ(largeurs_listing(contenu, fonte), attendues) << fonte.family().toStdString();
        EXPECT_NE(attendues, dessin);
    }
    // In the large font the figures of every column widen it.
    const std::vector<int> larges = largeurs_listing(contenu, grande);
    for (int c = 3; c < contenu.nombre_colonnes; ++c)
        EXPECT_GT(larges[std::size_t(c)], dessin[std::size_t(c)]) << c;
}
