#include "chargement_base.h"

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/fichier_voies.h"
#include "base/fichiers_couches.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "base/ordre_sections.h"
#include "base/traces_gps.h"
#include "core/dossier_base.h"
#include "core/reparation_base.h"
#include "core/sauvegarde_amovible.h"
#include "core/u_cotyva.h"
#include "core/verrou_base.h"
#include "platform/chemins.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_type.h"
#include "platform/texte_windows.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

QString message_remplacement_interrompu(const QString &marqueur)
{
    return QStringLiteral("Le remplacement de sections.dat et commenta.dat a été interrompu (%1 présent).")
        .arg(QDir::toNativeSeparators(marqueur));
}

// Nothing is wrong with the pair of section files, or the damage found. A marker still there
// is one that could not be finished (an older one, or its new files gone). Only the counts of
// whole records must agree: a stray byte after the last record is no sign of a save stopped
// half-way, and restoring an older copy over it would lose newer data.
std::optional<QString> defaut_paire(const QString &dossier_annee,
                                    const fichier_type<enreg_section> &sections,
                                    const fichier_type<enreg_commentaire> &commentaires)
{
    const QString marqueur = chemins::resout(dossier_annee, fichier_marqueur_remplacement.toString());
    if (QFileInfo::exists(marqueur))
        return message_remplacement_interrompu(marqueur);
    if (sections.nombre() != commentaires.nombre())
        return message_tailles_differentes(sections.chemin(), commentaires.chemin());
    return std::nullopt;
}

// A sheet's label: its name (the comment of its first record) when longer than 2 characters,
// followed by the road and the sheet number; otherwise the road and the sheet number alone.
QString libelle_feuille(const enreg_section &section, const enreg_commentaire &commentaire)
{
    const QString voie = section.voie.texte();
    const QString feuille = section.feuille.texte();
    if (commentaire.commentaire.octets().size() > 2)
        return commentaire.commentaire.texte() + QStringLiteral(" (") + voie + u' ' + feuille + u')';
    return voie + QStringLiteral(" (") + feuille + u')';
}

// Builds the nodes record after record, across blocks, checking the order every reader
// of sections.dat relies on: roads in increasing order of their codes, and each sheet's
// records in one run.
class constructeur_sections
{
public:
    constructeur_sections(const QString &chemin, std::int32_t limite_x, std::int32_t limite_y,
                          qint64 nombre)
        : chemin_(chemin), limite_x_(limite_x), limite_y_(limite_y)
    {
        sections_.reserve(std::size_t(nombre));
    }

    // The message when `s` is out of order; nothing is then added.
    [[nodiscard]] std::optional<QString> ajoute(const enreg_section &s, const enreg_commentaire &c)
    {
        const bool meme_voie = a_precedent_ && compare_codes(precedent_.voie.octets(), s.voie.octets()) == 0;
        const bool meme_feuille =
            meme_voie && compare_codes(precedent_.feuille.octets(), s.feuille.octets()) == 0;
        const qint64 numero = qint64(index_) + 2; // counted from 1
        switch (ordre_.suivant(s)) {
        case ordre_sections::verdict::voie_hors_ordre:
            return message_voie_hors_ordre(chemin_, numero, s.voie.octets(), s.feuille.octets(),
                                           precedent_.voie.octets());
        case ordre_sections::verdict::feuille_morcelee:
            return message_feuille_morcelee(chemin_, numero, s.voie.octets(), s.feuille.octets());
        case ordre_sections::verdict::en_ordre:
            break;
        }
        ++index_;
        // The previous node's surface needs this record's width when both belong to one
        // sheet: the width is taken as varying linearly along the previous section.
        if (a_precedent_)
            sections_.back().surface = meme_feuille ? (double(precedent_.largeur) + double(s.largeur))
                                                          / 2.0 * precedent_.longueur_km()
                                                    : double(precedent_.largeur) * precedent_.longueur_km();

        maillon_section n;
        n.x1 = difference_enveloppee(s.x_debut, limite_x_);
        n.y1 = difference_enveloppee(limite_y_, s.y_debut);
        n.x2 = difference_enveloppee(s.x_fin, limite_x_);
        n.y2 = difference_enveloppee(limite_y_, s.y_fin);
        n.index_enregistrement = index_;
        sections_.push_back(n);

        if (!meme_feuille) {
            maillon_feuille f;
            f.libelle = libelle_feuille(s, c);
            f.premier_enregistrement = index_;
            f.commune = s.code_insee.octets().toByteArray();
            const QByteArrayView etats = s.code_etats.octets();
            f.reseau = etats.isEmpty() ? QByteArray() : QByteArray(1, etats.front());
            feuilles_.push_back(std::move(f));
        }
        precedent_ = s;
        a_precedent_ = true;
        return std::nullopt;
    }

    // The last node has no next record: its surface uses its own width.
    void termine()
    {
        if (a_precedent_)
            sections_.back().surface = double(precedent_.largeur) * precedent_.longueur_km();
    }

    std::int32_t index() const { return index_; }
    std::vector<maillon_section> &sections() { return sections_; }
    std::vector<maillon_feuille> &feuilles() { return feuilles_; }

private:
    QString chemin_;
    std::int32_t limite_x_;
    std::int32_t limite_y_;
    std::int32_t index_ = -1;
    bool a_precedent_ = false;
    enreg_section precedent_{};
    std::vector<maillon_section> sections_;
    std::vector<maillon_feuille> feuilles_;
    ordre_sections ordre_;
};

} // namespace

QString message_voie_hors_ordre(const QString &chemin, qint64 numero, QByteArrayView voie,
                                QByteArrayView feuille, QByteArrayView voie_precedente)
{
    return QStringLiteral("Le fichier %1 n'est pas trié par voie : l'enregistrement n° %2 "
                          "(voie %3, feuille %4) vient après la voie %5. La base n'est pas chargée.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(numero)
        .arg(texte_windows::decode(voie), texte_windows::decode(feuille),
             texte_windows::decode(voie_precedente));
}

QString message_feuille_morcelee(const QString &chemin, qint64 numero, QByteArrayView voie,
                                 QByteArrayView feuille)
{
    return QStringLiteral("Le fichier %1 n'est pas trié par feuille : l'enregistrement n° %2 "
                          "(voie %3, feuille %4) reprend une feuille déjà interrompue par une "
                          "autre feuille de la même voie. La base n'est pas chargée.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(numero)
        .arg(texte_windows::decode(voie), texte_windows::decode(feuille));
}

QString dossier_annee_courante()
{
    return chemin_annee(u_cotyva::chemin_application, u_cotyva::annee_courante);
}

namespace {

// Reserves room for `nombre` elements, asking the system to back the storage with huge pages:
// a list of millions of segments filled right away then costs a few dozen page faults rather
// than one per 4 KiB. Only the whole huge pages inside the storage are concerned, and a
// refusal (huge pages off) changes nothing but the speed.
template <typename T>
void reserve_en_grandes_pages(std::vector<T> &liste, std::size_t nombre)
{
    liste.reserve(nombre);
    if (liste.capacity() == 0)
        return;
    constexpr std::uintptr_t grande_page = std::uintptr_t(2) << 20;
    const auto debut = (reinterpret_cast<std::uintptr_t>(liste.data()) + grande_page - 1) & ~(grande_page - 1);
    const auto fin = reinterpret_cast<std::uintptr_t>(liste.data() + liste.capacity()) & ~(grande_page - 1);
    if (fin > debut)
        madvise(reinterpret_cast<void *>(debut), fin - debut, MADV_HUGEPAGE);
}

// The records of the open layer `fichier`, from its current position, appended to `liste` with
// their ends converted to map-relative metres. The file is read in blocks that stay in the
// processor's cache, so its records are never held whole. false when a read fails or the file
// gets shorter than it was when opened.
bool convertit_couche(fichier_type<enreg_segment_couche> &fichier, std::int32_t limite_x,
                      std::int32_t limite_y, std::vector<maillon_couche> &liste)
{
    const std::size_t nombre = std::size_t(fichier.nombre());
    reserve_en_grandes_pages(liste, liste.size() + nombre);
    std::vector<enreg_segment_couche> tampon(std::min<std::size_t>(nombre, 4096));
    const std::size_t attendus = liste.size() + nombre;
    qint64 lus = 0;
    while ((lus = fichier.lit_bloc(tampon)) > 0)
        for (const enreg_segment_couche &s : std::span(tampon).first(std::size_t(lus)))
            liste.push_back({difference_enveloppee(s.X1, limite_x), difference_enveloppee(limite_y, s.Y1),
                             difference_enveloppee(s.X2, limite_x), difference_enveloppee(limite_y, s.Y2),
                             s.attribut});
    return lus == 0 && liste.size() == attendus;
}

} // namespace

std::optional<QString> lit_couches_ign(const QString &dossier_annee, std::int32_t limite_x,
                                       std::int32_t limite_y, t_listes_couches_ign &listes,
                                       QStringList *avertissements)
{
    std::array<fichier_type<enreg_segment_couche>, nombre_couches_ign> fichiers;
    for (std::size_t k = 0; k < fichiers.size(); ++k)
        if (auto erreur = ouvre_ou_cree(fichiers[k], chemin_couche(dossier_annee, int(k) + 1)))
            return erreur;
    // The layers are independent files: a large one is converted by a thread of its own,
    // beside the others; a small one is not worth the thread's start.
    constexpr qint64 segments_par_fil = 1 << 16;
    std::array<std::vector<maillon_couche>, nombre_couches_ign> lues;
    std::array<bool, nombre_couches_ign> converties{};
    auto convertit = [&](std::size_t k) {
        converties[k] = convertit_couche(fichiers[k], limite_x, limite_y, lues[k]);
    };
    {
        std::vector<std::jthread> convertisseurs;
        for (std::size_t k = 0; k < fichiers.size(); ++k) {
            if (fichiers[k].nombre() >= segments_par_fil)
                convertisseurs.emplace_back(convertit, k);
            else
                convertit(k);
        }
    }
    QStringList lus;
    for (std::size_t k = 0; k < fichiers.size(); ++k) {
        if (!converties[k])
            return message_erreur_lecture(fichiers[k].chemin());
        if (auto avertissement = avertissement_partie_ignoree(fichiers[k]))
            lus.push_back(*avertissement);
    }
    // Then the index, so that the first zoom map reads only what it shows: built while the
    // sections load and the general map is drawn, which do not need it.
    listes.attend_index();
    for (std::size_t k = 0; k < lues.size(); ++k)
        listes[k] = std::move(lues[k]);
    listes.indexe_en_fond();
    if (avertissements)
        *avertissements += lus;
    return std::nullopt;
}

resultat_chargement lit_sections_feuilles(const QString &dossier_annee, std::int32_t limite_x,
                                          std::int32_t limite_y, t_liste_sections &sections,
                                          t_liste_feuilles &feuilles,
                                          const progression_chargement &progression)
{
    using issue = resultat_chargement::issue;
    resultat_chargement resultat;
    qint64 nombre = 0;
    QString chemin_sections;
    // Held to the end of the reading: another program's save renames over these files.
    const verrou_lecture_base verrou(dossier_annee);
    if (!verrou.tenu())
        return {issue::echec, message_base_occupee(dossier_annee), {}};
    // Before the files are opened: finishing the replacement renames files over them (never
    // without the lock: a pair left unfinished then shows as damaged and the repair says why).
    if (verrou.ecriture_permise()
        && operations_fichier::acheve_remplacement(dossier_annee) == operations_fichier::etat_remplacement::ecarte)
        resultat.avertissements.push_back(operations_fichier::message_marqueur_ecarte(dossier_annee));
    {
        fichier_type<enreg_section> fichier_sections;
        fichier_type<enreg_commentaire> fichier_commentaires;
        if (auto erreur = ouvre_ou_cree(fichier_sections,
                                        chemins::resout(dossier_annee, nom_fichier_sections)))
            return {issue::echec, *erreur, {}};
        if (auto erreur = ouvre_ou_cree(fichier_commentaires,
                                        chemins::resout(dossier_annee, nom_fichier_commentaires)))
            return {issue::echec, *erreur, {}};
        if (auto defaut = defaut_paire(dossier_annee, fichier_sections, fichier_commentaires))
            return {issue::base_endommagee, *defaut, {}};
        for (auto avertissement : {avertissement_partie_ignoree(fichier_sections),
                                   avertissement_partie_ignoree(fichier_commentaires)})
            if (avertissement)
                resultat.avertissements.push_back(*avertissement);
        nombre = fichier_sections.nombre();
        chemin_sections = fichier_sections.chemin();
    }
    if (auto erreur = cree_si_absent(chemins::resout(dossier_annee, nom_fichier_voies)))
        return {issue::echec, *erreur, {}};

    if (progression)
        progression(nombre / 100, nombre);
    constructeur_sections constructeur(chemin_sections, limite_x, limite_y, nombre);
    if (nombre > 0) {
        std::optional<QString> desordre;
        const auto erreur = parcourt_sections(
            dossier_annee, true,
            [&](qint64, std::span<const enreg_section> bloc,
                std::span<const enreg_commentaire> commentaires) {
                for (std::size_t k = 0; k < bloc.size(); ++k)
                    if ((desordre = constructeur.ajoute(bloc[k], commentaires[k])))
                        return false;
                if (progression)
                    progression(qint64(constructeur.index()) + 1, nombre);
                return true;
            });
        if (erreur)
            return {issue::echec, *erreur, {}};
        if (desordre)
            return {issue::echec, *desordre, {}};
    }
    constructeur.termine();

    sections.vide();
    sections.noeuds = std::move(constructeur.sections());
    // The index is built while the general map is drawn, which does not need it.
    sections.indexe_en_fond();
    feuilles.vide();
    feuilles.noeuds = std::move(constructeur.feuilles());
    return resultat;
}

std::optional<QString> lit_habillages(const QString &dossier_annee, int premier, int dernier,
                                      t_listes_habillage &listes, QStringList *avertissements)
{
    premier = std::max(premier, 1);
    dernier = std::min(dernier, nombre_types_habillage);
    t_listes_habillage nouvelles;
    std::vector<enreg_habillage> objets;
    QStringList lus;
    for (int type = premier; type <= dernier; ++type) {
        if (auto erreur = lit_habillage(dossier_annee, type, objets, &lus))
            return erreur;
        std::vector<maillon_habillage> &liste = nouvelles[std::size_t(type - 1)];
        liste.resize(objets.size());
        for (std::size_t k = 0; k < objets.size(); ++k)
            std::memcpy(static_cast<void *>(&liste[k]), &objets[k], sizeof(maillon_habillage));
    }
    for (int type = premier; type <= dernier; ++type)
        listes[std::size_t(type - 1)] = std::move(nouvelles[std::size_t(type - 1)]);
    if (avertissements)
        *avertissements += lus;
    return std::nullopt;
}

std::optional<QString> memorise_dessin_ign(QStringList *avertissements)
{
    return lit_couches_ign(dossier_annee_courante(), u_cotyva::limite_x, u_cotyva::limite_y,
                           u_cotyva::listes_couches_ign, avertissements);
}

resultat_chargement memorise_dessin_gps(const progression_chargement &progression)
{
    // Once the replacement a marker names is finished (by the loader), what a restore cut
    // short left beside the base's files can go.
    resultat_chargement r = lit_sections_feuilles(dossier_annee_courante(), u_cotyva::limite_x, u_cotyva::limite_y,
                                 u_cotyva::liste_sections, u_cotyva::liste_feuilles, progression);
    if (r.etat == resultat_chargement::issue::charge) {
        efface_restes_recuperation(u_cotyva::chemin_application, u_cotyva::annee_courante);
        // And what saves cut short before their marker left, in the year folder and in its
        // subfolders (the traces, the MapInfo export), with the hidden files of trace writes
        // cut short, whose names are not known in advance.
        const QString annee = dossier_annee_courante();
        operations_fichier::efface_provisoires_abandonnes(annee);
        for (const QFileInfo &sous : QDir(annee).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            operations_fichier::efface_provisoires_abandonnes(sous.absoluteFilePath());
        efface_ecritures_abandonnees_du_dossier(chemins::resout(annee, nom_dossier_gps));
    }
    return r;
}

std::optional<QString> memorise_dessin_texte(int premier, int dernier, QStringList *avertissements)
{
    return lit_habillages(dossier_annee_courante(), premier, dernier, u_cotyva::listes_habillage,
                          avertissements);
}

chargement_ouverture memorise_couches_et_sections(const progression_chargement &progression)
{
    chargement_ouverture c;
    // Each reads and writes only its own lists and files.
    std::jthread couches([&c] { c.erreur_couches = memorise_dessin_ign(&c.avertissements_couches); });
    c.sections = memorise_dessin_gps(progression);
    couches.join();
    return c;
}

void vide_listes_base()
{
    u_cotyva::liste_sections.vide();
    u_cotyva::liste_feuilles.vide();
    u_cotyva::listes_couches_ign = {};
    u_cotyva::listes_habillage = {};
}
