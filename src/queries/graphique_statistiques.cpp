/*
 * Turns a query's totals into what the statistics window shows. The meaning of totaux depends on
 * the kind, so each case of the switch reads its own cells, fills the series and line colours, and
 * sets the widths and margins for its layout. The total text is started before the switch because
 * the one-class case extends it, and is put together after it. Colours all go through teinte,
 * apart from the fixed grey for what is not singled out.
 */
#include "queries/graphique_statistiques.h"

#include "platform/nombres.h"

#include <algorithm>

namespace {

// A total as the chart writes it: km in 8 characters with 3 decimals, m² grouped by
// thousands without decimals.
QString texte_total(double valeur, bool m2)
{
    // Kilometres are padded on the left so that figures line up: 12.5 gives two blanks and
    // "12.500".
    return m2 ? nombres::texte_milliers_fixe(valeur, 0) : nombres::texte_fixe(valeur, 3).rightJustified(8, u' ');
}

QColor teinte(const table_couleurs_epaisseurs &couleurs, const palette &teintes, int ligne, int slot)
{
    // Slots past the last class take the last class's colour, and an invalid palette index falls
    // back to 0. `ligne` is not clamped, so it must be an existing row of the table.
    const int index = couleurs.couleurs[std::size_t(ligne)][std::size_t(std::clamp(slot, 0, nombre_classes_legende - 1))];
    return teintes[std::size_t(index_palette_valide(index) ? index : 0)];
}

} // namespace

contenu_statistiques complete_graphique(std::int32_t type, const std::array<double, 144> &totaux,
                                        double total_general, std::int32_t unite, std::int32_t k,
                                        const texte_legende &legende,
                                        const table_couleurs_epaisseurs &couleurs, const palette &teintes)
{
    contenu_statistiques c;
    // Square metres apply to kinds 0 and 1 only; the others are written in km whatever `unite`
    // says.
    const bool m2 = unite == 2 && (type == 0 || type == 1);
    const QColor gris = teintes[index_retenu_sans_classe];
    graphique_barres &g = c.graphique;
    g.decimales = m2 ? 0 : 3;
    c.lignes_gauche = legende.lignes;
    QString t = texte_total(total_general, m2);
    const int n = int(legende.lignes.size());
    // At most two series: the pointers stay valid.
    g.series.reserve(2);
    const auto serie = [&g] { return &g.series.emplace_back(); };

    switch (type) {
    case 0: {
        serie_barres *s = serie();
        for (int i = 0; i < n && i < 144; ++i) {
            s->valeurs.push_back(totaux[std::size_t(i)]);
            s->couleurs.push_back(teinte(couleurs, teintes, k, i));
            c.couleurs_lignes.push_back(teinte(couleurs, teintes, k, i));
        }
        c.largeur_gauche = 220;
        g.marge_droite = 223;
        c.gauche_panneau = 410;
        break;
    }
    case 1: {
        g.titre = legende.classe_unique;
        serie_barres *correspondantes = serie();
        serie_barres *toutes = serie();
        const QColor classe = teinte(couleurs, teintes, ligne_legende::une_classe, 0);
        double somme = 0.0;
        // totaux holds two blocks here: cells 0 to 69 are drawn in the class colour, cells 72 to
        // 141 in grey. Line j = 1 pairs cell 0 with cell 72. Legend lines after the 70th keep
        // their text without a number.
        for (int j = 1; j <= n && j <= 70; ++j) {
            c.lignes_gauche[j - 1] = QStringLiteral("%1 ").arg(j, 2) + legende.lignes[j - 1];
            c.lignes_droite << texte_total(totaux[std::size_t(72 + j - 1)], m2);
            correspondantes->valeurs.push_back(totaux[std::size_t(j - 1)]);
            correspondantes->couleurs.push_back(classe);
            toutes->valeurs.push_back(totaux[std::size_t(72 + j - 1)]);
            toutes->couleurs.push_back(gris);
            c.couleurs_lignes.push_back(classe);
        }
        // Sums the whole second block, even when the legend has fewer than 70 lines, so the total
        // can exceed the right column's visible sum.
        for (int i = 72; i <= 141; ++i)
            somme += totaux[std::size_t(i)];
        c.nouveau_total_general = somme;
        t += QStringLiteral(" sur ") + texte_total(somme, m2);
        c.largeur_gauche = 210;
        c.largeur_droite = 70;
        c.gauche_total = 220;
        g.marge_droite = 283;
        c.gauche_panneau = 350;
        break;
    }
    case 2: {
        const auto ligne_total = [&](const char *libelle, double v) {
            return (QString::fromUtf8(libelle) + nombres::texte_fixe(v, 3).rightJustified(18, u' ')
                    + QStringLiteral("  "))
                .rightJustified(35, u' ');
        };
        c.lignes_gauche.prepend(QString(17, u'-') + QStringLiteral(" Description ") + QString(17, u'-'));
        c.lignes_gauche.prepend(ligne_total(" Retenu     :", totaux[1]));
        c.lignes_gauche.prepend(ligne_total(" Non retenu :", totaux[0]));
        const QColor retenu = teinte(couleurs, teintes, ligne_legende::criteres_multiples, 0);
        serie_barres *s = serie();
        s->valeurs = {totaux[0], totaux[1]};
        s->couleurs = {gris, retenu};
        for (int i = 0; i < int(c.lignes_gauche.size()); ++i)
            c.couleurs_lignes.push_back(i == 0 ? gris : retenu);
        c.largeur_gauche = 387;
        g.marge_droite = 384;
        c.gauche_panneau = 245;
        break;
    }
    case 4: {
        const QColor anomalie = teinte(couleurs, teintes, ligne_legende::anomalies, 0);
        serie_barres *s = serie();
        // Here cell 0 is the highlighted bar and cell 1 the grey one, the reverse of kind 2.
        s->valeurs = {totaux[0], totaux[1]};
        s->couleurs = {anomalie, gris};
        for (int i = 0; i < n; ++i)
            c.couleurs_lignes.push_back(anomalie);
        c.largeur_gauche = 230;
        g.marge_droite = 233;
        c.gauche_panneau = 400;
        break;
    }
    // Another kind leaves the chart without series but still gets its legend lines and total.
    default:
        break;
    }
    c.total = QStringLiteral("TOTAL:") + t + (m2 ? QStringLiteral(" M²") : QStringLiteral(" Km"));
    return c;
}

QPoint ramene_dedans(const QRect &panneau, const QSize &fenetre, int haut)
{
    // The left and top limits come first, then the right and bottom ones. A panel 220 wide dropped
    // at 700 in an 800-pixel window would end at 920, so it moves to 800 - 220 - 8 = 572.
    QPoint p(std::max(0, panneau.left()), std::max(haut, panneau.top()));
    if (p.x() + panneau.width() > fenetre.width())
        p.setX(fenetre.width() - panneau.width() - 8);
    // The lower limit is applied again because a tall panel can go past it: height 590 in a window
    // of 600 gives -17, which becomes `haut`.
    if (p.y() + panneau.height() > fenetre.height())
        p.setY(std::max(haut, fenetre.height() - panneau.height() - 27));
    return p;
}
