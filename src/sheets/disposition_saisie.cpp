/*
 * Loads and stores where the entry screen's windows sit, as seven integers in one ini section, and
 * does the pixel arithmetic that goes with them. Reading and writing share one key order: the
 * enum, the key table and the array built for writing must list the keys alike. A key that cannot
 * be used falls back on a default when read, whereas a failed write comes back as a message.
 */
#include "sheets/disposition_saisie.h"

#include "base/cles_ini.h"
#include "core/ini_programme.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"

#include <array>
#include <cstdlib>
#include <limits>

namespace {

using cles_ini::cles_positions_saisie;

// Index of each key in cles_ini::cles_positions_saisie.
enum cle : std::size_t {
    profil_gauche,
    profil_haut,
    tablette_gauche,
    tablette_haut,
    tablette_zoom,
    carto_gauche,
    carto_haut,
};

int entier_ou(const fichier_ini &ini, std::size_t index, int defaut)
{
    const QString texte = ini.lit(cles_ini::section_positions_saisie, cles_positions_saisie[index].cle);
    const std::optional<qint64> valeur = nombres::lit_entier(texte);
    // lit_entier gives 64 bits, so the range is tested before narrowing: 3000000000 yields the
    // default, not a wrapped int.
    if (!valeur || *valeur < std::numeric_limits<int>::min() || *valeur > std::numeric_limits<int>::max())
        return defaut;
    return int(*valeur);
}

int defaut_cle(std::size_t index)
{
    // Dereferenced without a test: each default in the key table must be a text that lit_entier
    // accepts.
    return int(*nombres::lit_entier(cles_positions_saisie[index].defaut));
}

} // namespace

positions_saisie lit_positions_saisie(const QString &chemin_ini, int largeur_fenetre_principale)
{
    const fichier_ini ini(chemin_ini, fichier_ini::liens::suivis);
    const auto lit = [&ini](std::size_t index) { return entier_ou(ini, index, defaut_cle(index)); };
    positions_saisie p;
    // The left edge goes round the table's default because it depends on the main window: a width
    // of 1025 gives 512.
    p.profil = {entier_ou(ini, profil_gauche, largeur_fenetre_principale / 2), lit(profil_haut)};
    p.tablette = {lit(tablette_gauche), lit(tablette_haut)};
    p.tablette_zoom = lit(tablette_zoom);
    p.carto = {lit(carto_gauche), lit(carto_haut)};
    return p;
}

std::optional<QString> ecrit_positions_saisie(const QString &chemin_ini, const positions_saisie &p)
{
    const std::array<int, 7> valeurs{p.profil.x(),    p.profil.y(), p.tablette.x(), p.tablette.y(),
                                     p.tablette_zoom, p.carto.x(),  p.carto.y()};
    return modifie_ini_programme(
        chemin_ini,
        [&valeurs](fichier_ini &ini) {
            bool ecrit = true;
            // The write stands left of && so that the remaining keys are still tried after one has
            // failed.
            for (std::size_t k = 0; k < valeurs.size(); ++k)
                ecrit = ini.ecrit(cles_ini::section_positions_saisie, cles_positions_saisie[k].cle,
                                  QString::number(valeurs[k])) && ecrit;
            return ecrit;
        },
        message_positions_non_ecrites(chemin_ini));
}

QString message_positions_non_ecrites(const QString &chemin_ini)
{
    return QStringLiteral("Disposition de la fenêtre non enregistrée dans %1").arg(chemin_ini);
}

int mise_a_echelle(int valeur, int m, int n)
{
    if (n == 0)
        return valeur;
    const qint64 produit = qint64(valeur) * m;
    // Truncated division, then one step away from zero if the rest is at least half of n. 381 × 10
    // / 9 gives 423 rest 3 and stays 423; -5 × 1 / 2 gives -2 rest -1 and becomes -3.
    const qint64 quotient = produit / n;
    const qint64 reste = produit % n;
    // Halves away from zero, as the scaling of the platform the layout comes from.
    if (2 * std::llabs(reste) >= std::llabs(qint64(n)))
        return int(quotient + ((produit < 0) != (n < 0) ? -1 : 1));
    return int(quotient);
}

QRect geometrie_zoom_saisie(QPoint coin, QSize ecran)
{
    return {coin, QSize(ecran.width() - coin.x(), ecran.height() - coin.y())};
}
