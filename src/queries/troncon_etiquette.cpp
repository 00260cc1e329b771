/*
 * Finds a label's road by binary search in the sorted section file, then derives the label's
 * limits, surface and map nodes from the road's records. calcule_troncon does this in one pass,
 * and section_de_limite uses the same search to find the record where a limit lies. When a limit
 * is picked record by record, limite_refusee tells whether a record may be taken and
 * limite_depuis_section copies its PK and point into the label.
 */
#include "troncon_etiquette.h"

#include <algorithm>

namespace {

bool meme_voie(const enreg_section &section, const enreg_etiquette &etiquette)
{
    return compare_codes(section.voie.octets(), etiquette.voie.octets()) == 0;
}

// First record of the label's road: sections.dat is sorted by road code.
qint64 premier_de_la_voie(const enreg_etiquette &etiquette, fichier_type<enreg_section> &sections)
{
    // Narrows [bas, haut) to the first record whose code is not below the label's. With codes A,
    // B, B, D and label B, milieu is 2, 1, then 0, and bas ends at 1. For label C it ends at 3,
    // where D does not match, hence -1. A failed read also gives -1.
    const qint64 nombre = sections.nombre();
    qint64 bas = 0, haut = nombre;
    enreg_section s{};
    while (bas < haut) {
        const qint64 milieu = bas + (haut - bas) / 2;
        if (!sections.lit(milieu, s))
            return -1;
        if (compare_codes(s.voie.octets(), etiquette.voie.octets()) < 0)
            bas = milieu + 1;
        else
            haut = milieu;
    }
    if (bas >= nombre || !sections.lit(bas, s) || !meme_voie(s, etiquette))
        return -1;
    return bas;
}

// Label points are offsets from the map's limits, with y reversed: for limite_y 500, a y of 480
// becomes 20.
std::int32_t relatif_x(std::int32_t x, const repere_carte &r) { return x - r.limite_x; }
std::int32_t relatif_y(std::int32_t y, const repere_carte &r) { return r.limite_y - y; }

} // namespace

void limite_depuis_section(enreg_etiquette &e, const enreg_section &s, bool debut,
                           const repere_carte &r)
{
    if (debut) {
        e.pk_debut = s.pk_debut;
        e.x_debut_travaux = relatif_x(s.x_debut, r);
        e.y_debut_travaux = relatif_y(s.y_debut, r);
    } else {
        e.pk_fin = s.pk_fin;
        e.x_fin_travaux = relatif_x(s.x_fin, r);
        e.y_fin_travaux = relatif_y(s.y_fin, r);
    }
}

troncon_etiquette calcule_troncon(enreg_etiquette &e, fichier_type<enreg_section> &sections,
                                  const t_liste_sections &liste, const repere_carte &repere)
{
    troncon_etiquette troncon;
    const qint64 premier = premier_de_la_voie(e, sections);
    if (premier < 0)
        return troncon;
    troncon.voie_trouvee = true;

    // The road's run read in order, through the file's buffer.
    std::vector<enreg_section> de_la_voie;
    enreg_section s{};
    if (sections.positionne(premier))
        while (sections.lit_suivant(s) && meme_voie(s, e))
            de_la_voie.push_back(s);
    if (de_la_voie.empty())
        return troncon;

    // Must come before the gathering loop, whose filter reads the label's PKs: left at 0 and 0
    // they would not describe the road's real extent.
    if (e.pk_debut == 0.0f && e.pk_fin == 0.0f) {
        limite_depuis_section(e, de_la_voie.front(), true, repere);
        limite_depuis_section(e, de_la_voie.back(), false, repere);
    }

    // The nodes are in file order: the road's first node is found once, the others follow.
    auto noeud = std::lower_bound(liste.noeuds.begin(), liste.noeuds.end(), premier,
                                  [](const maillon_section &n, qint64 index) {
                                      return n.index_enregistrement < index;
                                  });
    double surface = 0.0;
    for (std::size_t k = 0; k < de_la_voie.size(); ++k) {
        const qint64 index = premier + qint64(k);
        // Both sequences rise, so the iterator never goes back. With premier 10 and nodes for
        // records 10 and 12, record 11 moves it to node 12 and is skipped, then record 12 matches.
        while (noeud != liste.noeuds.end() && noeud->index_enregistrement < index)
            ++noeud;
        if (!section_dans_troncon(de_la_voie[k].pk_debut, de_la_voie[k].pk_fin, e))
            continue;
        if (noeud == liste.noeuds.end() || noeud->index_enregistrement != index)
            continue; // a section the map does not draw
        surface += noeud->surface;
        troncon.noeuds.push_back(std::size_t(noeud - liste.noeuds.begin()));
    }
    // Also reached when no node was gathered; the surface is then set to 0.
    e.ecrit_surface(surface);
    return troncon;
}

qint64 section_de_limite(const enreg_etiquette &e, fichier_type<enreg_section> &sections,
                         qint64 premier, bool debut)
{
    // A negative premier asks for a search; otherwise the scan starts at the given record and
    // returns it when no limit matches. PKs are compared exactly, which suits limits copied from
    // records.
    if (premier < 0)
        premier = premier_de_la_voie(e, sections);
    if (premier < 0)
        return -1;
    enreg_section s{};
    if (sections.positionne(premier))
        for (qint64 i = premier; sections.lit_suivant(s) && meme_voie(s, e); ++i)
            if (debut ? s.pk_debut == e.pk_debut : s.pk_fin == e.pk_fin)
                return i;
    return premier;
}

bool limite_refusee(const enreg_etiquette &e, const enreg_section &section, int motif, bool precedent)
{
    if (!meme_voie(section, e))
        return true;
    if (e.pk_debut == 0.0f && e.pk_fin == 0.0f)
        return false;
    // With a label starting at PK 2.0, stepping back to a section that starts at 1.5 is refused,
    // and one starting at 2.0 is accepted.
    if (motif == 3 && precedent)
        return section.pk_debut < e.pk_debut;
    if (motif == 2 && !precedent)
        return section.pk_fin > e.pk_fin;
    return false;
}
