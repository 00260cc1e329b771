/*
 * Finds the run of neighbouring section records that share a road and a sheet number, and sums its
 * surface in a single forward pass. The lookup works on a file the caller has already opened.
 * ouvre_sections_sur and ferme_sections manage the two shared u_cotyva files, which stay open
 * after a successful call until ferme_sections is called.
 */
#include "queries/feuille_requete.h"

#include "base/fichiers_sections.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "platform/nombres.h"


namespace {

bool meme_feuille(const enreg_section &a, const enreg_section &b)
{
    return compare_codes(a.voie.octets(), b.voie.octets()) == 0
           && compare_codes(a.feuille.octets(), b.feuille.octets()) == 0;
}

} // namespace

std::optional<feuille_requete> etendue_feuille_requete(fichier_type<enreg_section> &fichier,
                                                       std::int32_t index)
{
    enreg_section choisie{};
    if (!fichier.lit(index, choisie))
        return std::nullopt;

    feuille_requete f;
    f.debut = index;
    enreg_section precedente{};
    // The sheet's records must be contiguous: the walk stops at the first one that differs, at
    // record 0 or at a failed read.
    while (f.debut > 0 && fichier.lit(f.debut - 1, precedente) && meme_feuille(precedente, choisie))
        --f.debut;

    enreg_section courante{};
    // The walk back may have ended on the record before the sheet; reading the first one again
    // lets lit_suivant continue from it.
    if (!fichier.lit(f.debut, courante))
        return std::nullopt;
    f.fin = f.debut;
    enreg_section suivante{};
    for (;;) {
        // False at the end of the file as well as at the next sheet; either way courante is the
        // sheet's last section.
        const bool encore = fichier.lit_suivant(suivante) && meme_feuille(suivante, choisie);
        const double longueur = courante.longueur_km();
        if (!encore) {
            f.surface += double(courante.largeur) * longueur;
            break;
        }
        // Metres times kilometres give thousands of m². Widths 6 and 8 with lengths 0.5 and 1 give
        // 7 x 0.5 + 8 x 1 = 11.5.
        f.surface += (double(courante.largeur) + double(suivante.largeur)) / 2.0 * longueur;
        courante = suivante;
        ++f.fin;
    }
    return f;
}

QString texte_surface_feuille(const QString &texte, double surface)
{
    return texte + QStringLiteral("   ") + nombres::texte_milliers_fixe(surface * 1000.0, 0)
           + QStringLiteral(" m²");
}

bool ouvre_sections_sur(std::int32_t index)
{
    const QString dossier = dossier_annee_courante();
    auto &sections = u_cotyva::fichier_sections;
    auto &commentaires = u_cotyva::fichier_commentaires;
    const bool ouverts = sections.ouvre(dossier, nom_fichier_sections, mode_fichier::lecture)
                         && sections.nombre() > 0 && sections.positionne(index)
                         && commentaires.ouvre(dossier, nom_fichier_commentaires, mode_fichier::lecture)
                         && commentaires.nombre() > 0 && commentaires.positionne(index);
    // The chain stops at its first failure, perhaps with one file already open, so both are closed
    // here.
    if (!ouverts)
        ferme_sections();
    return ouverts;
}

void ferme_sections()
{
    u_cotyva::fichier_sections.ferme();
    u_cotyva::fichier_commentaires.ferme();
}
