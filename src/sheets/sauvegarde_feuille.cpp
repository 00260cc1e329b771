#include "sauvegarde_feuille.h"

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/fichiers_sections.h"
#include "base/ordre_sections.h"
#include "base/traces_gps.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/modes_feuille.h"

#include "base/fichiers_donnees.h"
#include "core/chargement_base.h"
#include "core/reparation_base.h"
#include "core/u_cotyva.h"
#include "core/verrou_base.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/curseurs.h"
#include "platform/nombres.h"
#include "platform/operations_fichier.h"
#include "platform/fichier_entier.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

using operations_fichier::fichier_provisoire;

// Rows shorter than this (km) are removed before a save.
constexpr double longueur_minimale_rang = 0.00099;
// How far (metres) a row may lie outside the general map's frame and still be saved.
constexpr qint64 marge_carte = 5000;
constexpr int nombre_paires_copies = 5;

// Step texts of the disk messages: the numbers name the steps of the merge; the copies,
// the marker and the renames are named by their file.
namespace etape {
inline const QString lecture_sections = QStringLiteral("20");
inline const QString lecture_commentaires = QStringLiteral("19");
inline const QString creation_sections = QStringLiteral("1");
inline const QString creation_commentaires = QStringLiteral("3");
inline const QString anciennes_sections = QStringLiteral("5");
inline const QString anciens_commentaires = QStringLiteral("6");
inline const QString rangs_sections = QStringLiteral("7");
inline const QString rangs_commentaires = QStringLiteral("8");
inline const QString rangs_sections_fin = QStringLiteral("9");
inline const QString rangs_commentaires_fin = QStringLiteral("10");
inline const QString fin_sections = QStringLiteral("11");
inline const QString fin_commentaires = QStringLiteral("13");
} // namespace etape

// sections.dat or commenta.dat as it stands, mapped for reading. A missing file is empty.
class fichier_lu
{
public:
    bool ouvre(const QString &chemin)
    {
        chemin_ = chemin;
        if (!QFileInfo::exists(chemin))
            return true;
        // Never a wait nor a link followed: a FIFO in the file's place would hold the save.
        const int fd = ouvre_fichier_regulier(chemin, O_RDONLY | O_NOFOLLOW);
        if (fd < 0 || !fichier_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        const qint64 taille = fichier_.size();
        if (taille == 0)
            return true;
        if (uchar *debut = fichier_.map(0, taille)) {
            octets_ = QByteArrayView(reinterpret_cast<const char *>(debut), taille);
            return true;
        }
        copie_ = fichier_.readAll(); // a file system that cannot map
        octets_ = copie_;
        return copie_.size() == taille;
    }

    // Kept apart: a file opened from its descriptor has no name.
    QString chemin() const { return chemin_; }
    QByteArrayView octets() const { return octets_; }
    template <typename T>
    const T *enregistrements() const { return reinterpret_cast<const T *>(octets_.data()); }
    template <typename T>
    bool complet() const { return octets_.size() % qsizetype(sizeof(T)) == 0; }
    template <typename T>
    qint64 nombre() const { return octets_.size() / qsizetype(sizeof(T)); }

private:
    QString chemin_;
    QFile fichier_;
    QByteArray copie_;
    QByteArrayView octets_;
};

// The old records [debut, fin), or, for debut < 0, the sheet's rows.
struct tranche
{
    qint64 debut;
    qint64 fin;
    bool rangs() const { return debut < 0; }
};

bool meme_feuille(const enreg_section &s, QByteArrayView voie, QByteArrayView feuille)
{
    return compare_codes(s.voie.octets(), voie) == 0 && compare_codes(s.feuille.octets(), feuille) == 0;
}

qint64 metres(float km)
{
    return nombres::arrondi(double(km) * 1000.0);
}

// Where the rows go among the old records. Records of roads before the sheet's, and the
// road's other sheets that end at or before the sheet's start P, come first (phase 0); then
// the sheet's old records met there are dropped (phase 1); then the road's records that still
// end at or before P (phase 2); then the rows, then everything else, the sheet's old records
// dropped wherever they are met (phase 3). Stored bases rely on this order: two sheets saved
// together (a cut) land together. The records of `retiree` are left out before anything
// else, as if they had been deleted by a save of their own.
std::vector<tranche> plan_fusion(const enreg_section *anciennes, qint64 nombre, QByteArrayView voie,
                                 QByteArrayView feuille, qint64 depart,
                                 const std::optional<identite_feuille> &retiree, bool avec_rangs)
{
    std::vector<tranche> plan;
    const auto garde = [&plan](qint64 k) {
        if (!plan.empty() && !plan.back().rangs() && plan.back().fin == k)
            ++plan.back().fin;
        else
            plan.push_back({k, k + 1});
    };
    bool rangs_places = false;
    const auto place_rangs = [&] {
        if (avec_rangs)
            plan.push_back({-1, -1});
        rangs_places = true;
    };

    int phase = 0;
    for (qint64 k = 0; k < nombre; ++k) {
        const enreg_section &r = anciennes[k];
        if (retiree && meme_feuille(r, retiree->voie, retiree->feuille))
            continue;
        const auto ordre_voie = compare_codes(r.voie.octets(), voie);
        const bool de_la_voie = ordre_voie == 0;
        const bool de_la_feuille = de_la_voie && compare_codes(r.feuille.octets(), feuille) == 0;
        if (phase == 0) {
            if (ordre_voie < 0 || (de_la_voie && !de_la_feuille && metres(r.pk_fin) <= depart)) {
                garde(k);
                continue;
            }
            phase = 1;
        }
        if (phase == 1) {
            if (de_la_feuille)
                continue;
            phase = 2;
        }
        if (phase == 2) {
            if (de_la_voie && metres(r.pk_fin) <= depart) {
                garde(k);
                continue;
            }
            place_rangs();
            phase = 3;
        }
        if (!de_la_feuille)
            garde(k);
    }
    if (!rangs_places)
        place_rangs();
    return plan;
}

void recalcule_longueur(enreg_section &s)
{
    const double longueur = double(s.pk_fin) - double(s.pk_debut);
    if (!s.ecrit_longueur_km(longueur))
        s.longueur = {}; // not reached with finite PKs
}

// Lengths from the PKs; rows shorter than longueur_minimale_rang removed, each row examined
// in turn, also one that moved into the place of a removed row. The row taking a removed
// row's place starts where the row before it ends (in row 1's place: where the removed row
// started), so the sheet stays continuous.
void nettoie_rangs(std::vector<enreg_section> &sections, std::vector<enreg_commentaire> &commentaires,
                   std::int32_t &nombre)
{
    for (std::int32_t k = 0; k < nombre; ++k)
        recalcule_longueur(sections[std::size_t(k)]);
    std::int32_t i = 0;
    while (i < nombre) {
        const auto ui = std::size_t(i);
        if (sections[ui].longueur_km() >= longueur_minimale_rang) {
            ++i;
            continue;
        }
        const enreg_section retiree = sections[ui];
        std::move(sections.begin() + i + 1, sections.begin() + nombre, sections.begin() + i);
        std::move(commentaires.begin() + i + 1, commentaires.begin() + nombre, commentaires.begin() + i);
        --nombre;
        if (i == nombre)
            break;
        enreg_section &suivante = sections[ui];
        const enreg_section &avant = i == 0 ? retiree : sections[ui - 1];
        suivante.x_debut = i == 0 ? avant.x_debut : avant.x_fin;
        suivante.y_debut = i == 0 ? avant.y_debut : avant.y_fin;
        suivante.pk_debut = i == 0 ? avant.pk_debut : avant.pk_fin;
        recalcule_longueur(suivante);
    }
}

// Where the drainage is a ditch that has been filled or piped ('2', '3'), it has no age.
void efface_ages_fosses(enreg_section &s)
{
    char *c = s.code_etats.caracteres;
    const int longueur = s.code_etats.longueur;
    if (longueur >= 13 && (c[12] == '2' || c[12] == '3'))
        c[18] = c[19] = ' ';
    if (longueur >= 14 && (c[13] == '2' || c[13] == '3'))
        c[20] = c[21] = ' ';
}

bool dans_la_carte(std::int32_t x, std::int32_t y)
{
    using namespace u_cotyva;
    const qint64 gauche = qint64(limite_x) - marge_carte;
    const qint64 droite = qint64(limite_x) + qint64(divide) * maxix + marge_carte;
    const qint64 bas = qint64(limite_y) - qint64(divide) * maxiy - marge_carte;
    const qint64 haut = qint64(limite_y) + marge_carte;
    return x >= gauche && x <= droite && y >= bas && y <= haut;
}

bool rangs_dans_la_carte(std::span<const enreg_section> rangs)
{
    return std::all_of(rangs.begin(), rangs.end(), [](const enreg_section &s) {
        return dans_la_carte(s.x_debut, s.y_debut) && dans_la_carte(s.x_fin, s.y_fin);
    });
}

QString nom_copie(QStringView prefixe, int paire)
{
    return prefixe.toString() + QStringLiteral(".ba") + QString::number(paire);
}

// The pair to overwrite: the first with a copy missing, else the one whose copies are the
// oldest.
int choisit_paire(const QString &dossier)
{
    int choisie = 1;
    QDateTime plus_ancienne;
    for (int paire = 1; paire <= nombre_paires_copies; ++paire) {
        const QFileInfo sections(chemins::resout(dossier, nom_copie(prefixe_copie_sections, paire)));
        const QFileInfo commentaires(chemins::resout(dossier, nom_copie(prefixe_copie_commentaires, paire)));
        if (!sections.isFile() || !commentaires.isFile())
            return paire;
        const QDateTime date = std::min(sections.lastModified(), commentaires.lastModified());
        if (paire == 1 || date < plus_ancienne) {
            choisie = paire;
            plus_ancienne = date;
        }
    }
    return choisie;
}

// Writes the pair `paire` from the two files as they stand. Each copy is complete or absent,
// and the two copies of a pair always come from the same save: the old tempocom goes before
// the new temposec takes its place, and when the new tempocom cannot follow, the temposec is
// removed. The failing step's text, or nothing.
std::optional<QString> prend_copies(const QString &dossier, int paire, QByteArrayView sections,
                                    QByteArrayView commentaires)
{
    const QString nom_sections = nom_copie(prefixe_copie_sections, paire);
    const QString nom_commentaires = nom_copie(prefixe_copie_commentaires, paire);
    fichier_provisoire copie_sections;
    fichier_provisoire copie_commentaires;
    if (!copie_sections.cree(dossier) || !copie_sections.ecrit(sections) || !copie_sections.vide())
        return nom_sections;
    if (!copie_commentaires.cree(dossier) || !copie_commentaires.ecrit(commentaires)
        || !copie_commentaires.vide())
        return nom_commentaires;
    const QString chemin_sections = chemins::resout(dossier, nom_sections);
    const QString chemin_commentaires = chemins::resout(dossier, nom_commentaires);
    if (!operations_fichier::retire(chemin_commentaires))
        return nom_commentaires;
    if (!copie_sections.remplace(chemin_sections))
        return nom_sections;
    if (!copie_commentaires.remplace(chemin_commentaires)) {
        QFile::remove(chemin_sections);
        return nom_commentaires;
    }
    return std::nullopt;
}

// Writes one of the two new files from the plan: old records from `anciens`, the rows from
// `rangs`. The failing step's text, or nothing.
template <typename T>
std::optional<QString> ecrit_fusion(fichier_provisoire &fichier, const std::vector<tranche> &plan,
                                    const T *anciens, const T *rangs, qint64 nombre_rangs,
                                    const QString &etape_anciens, const QString &etape_rangs,
                                    const QString &etape_rangs_fin)
{
    constexpr qint64 taille = sizeof(T);
    for (std::size_t k = 0; k < plan.size(); ++k) {
        const tranche &t = plan[k];
        if (t.rangs()) {
            const QByteArrayView octets(reinterpret_cast<const char *>(rangs), nombre_rangs * taille);
            if (!fichier.ecrit(octets))
                return k + 1 == plan.size() ? etape_rangs_fin : etape_rangs;
        } else {
            const QByteArrayView octets(reinterpret_cast<const char *>(anciens + t.debut),
                                        (t.fin - t.debut) * taille);
            if (!fichier.ecrit(octets))
                return etape_anciens;
        }
    }
    return std::nullopt;
}

// The sheet's trace from the recording's points: point 1 becomes the sheet's start (a copy of
// point 2 placed there), and a closing point at the sheet's end is added.
std::vector<enreg_point_gps> points_trace_enregistrement(const std::vector<enreg_point_gps> &points,
                                                         const enreg_section &premier,
                                                         const enreg_section &dernier)
{
    std::vector<enreg_point_gps> ecrits = points;
    ecrits.front() = ecrits[1];
    ecrits.front().x = premier.x_debut;
    ecrits.front().y = premier.y_debut;
    ecrits.front().pk_metres = float(double(premier.pk_debut) * 1000.0);
    enreg_point_gps fin = ecrits.back();
    fin.x = dernier.x_fin;
    fin.y = dernier.y_fin;
    fin.pk_metres = float(double(dernier.pk_fin) * 1000.0);
    ecrits.push_back(fin);
    return ecrits;
}

// The new trace, shown to the re-survey window before the save. It reaches its place only
// with the section pair, under the same marker; until then the window reads it from a
// temporary file of levesGPS, which goes when the save ends (or, killed, at the next opening).
struct trace_a_reprendre
{
    QString chemin; // empty: no trace
    std::vector<enreg_point_gps> points;
    fichier_provisoire provisoire;
};

// The message when the temporary file cannot be written.
std::optional<QString> prepare_trace_enregistrement(const QString &dossier,
                                                    const std::vector<enreg_point_gps> &points,
                                                    const enreg_section &premier,
                                                    const enreg_section &dernier, trace_a_reprendre &trace)
{
    const auto chemin = chemin_trace_gps(dossier, premier.voie.octets(), premier.feuille.octets());
    if (!chemin)
        return std::nullopt;
    trace.points = points_trace_enregistrement(points, premier, dernier);
    const QString dossier_traces = QFileInfo(*chemin).absolutePath();
    const QByteArrayView octets(reinterpret_cast<const char *>(trace.points.data()),
                                qsizetype(trace.points.size() * sizeof(enreg_point_gps)));
    if (!QDir().mkpath(dossier_traces) || !trace.provisoire.cree(dossier_traces) || !trace.provisoire.ecrit(octets)
        || !trace.provisoire.vide())
        return message_echec_ecriture(*chemin);
    trace.chemin = *chemin;
    return std::nullopt;
}

// The shared section files, closed while their files are replaced and opened again after.
class fichiers_partages_fermes
{
public:
    explicit fichiers_partages_fermes(const QString &dossier) : dossier_(dossier)
    {
        ouverts_ = u_cotyva::fichier_sections.ouvert();
        u_cotyva::fichier_sections.ferme();
        u_cotyva::fichier_commentaires.ferme();
    }
    ~fichiers_partages_fermes()
    {
        if (!ouverts_)
            return;
        // As the sheet window opens them; a failure shows at their next use.
        (void)u_cotyva::fichier_sections.ouvre(dossier_, nom_fichier_sections, mode_fichier::lecture_ecriture);
        (void)u_cotyva::fichier_commentaires.ouvre(dossier_, nom_fichier_commentaires,
                                                   mode_fichier::lecture_ecriture);
    }
    fichiers_partages_fermes(const fichiers_partages_fermes &) = delete;
    fichiers_partages_fermes &operator=(const fichiers_partages_fermes &) = delete;

private:
    QString dossier_;
    bool ouverts_ = false;
};

// How the writing of the files ended, and the box that tells it, shown once the hourglass
// is gone.
struct compte_rendu
{
    issue_sauvegarde issue = issue_sauvegarde::enregistree;
    boites::genre genre = boites::genre::avertissement;
    QString texte; // no box when empty
};

// Whether the records the plan writes, in their order, keep every road's sheets together.
bool plan_garde_l_ordre(const std::vector<tranche> &plan, const enreg_section *anciennes, std::int32_t nombre)
{
    ordre_sections ordre;
    for (const tranche &t : plan) {
        if (t.rangs()) {
            for (std::int32_t k = 0; k < nombre; ++k)
                if (ordre.suivant(u_cotyva::tableau_sections[std::size_t(k)]) != ordre_sections::verdict::en_ordre)
                    return false;
            continue;
        }
        for (qint64 k = t.debut; k < t.fin; ++k)
            if (ordre.suivant(anciennes[k]) != ordre_sections::verdict::en_ordre)
                return false;
    }
    return true;
}

compte_rendu refusee(const QString &message)
{
    return {issue_sauvegarde::non_enregistree, boites::genre::erreur, message};
}

compte_rendu echec_disque(const QString &etape)
{
    return {issue_sauvegarde::non_enregistree, boites::genre::avertissement, message_erreur_disque(etape)};
}

resultat_sauvegarde montre(const compte_rendu &c)
{
    if (c.genre == boites::genre::erreur)
        boites::erreur(c.texte);
    else if (!c.texte.isEmpty())
        boites::avertissement(c.texte);
    return {c.issue};
}

// Writes the new sections.dat and commenta.dat from the plan, and the changed traces, as
// temporary files pushed to the disk, then replaces them all together under the marker.
compte_rendu remplace_fichiers(const QString &dossier, const std::vector<tranche> &plan,
                               const fichier_lu &sections, const fichier_lu &commentaires,
                               std::int32_t nombre, const std::vector<trace_changee> &traces)
{
    const QString chemin_sections = sections.chemin();
    const QString chemin_commentaires = commentaires.chemin();
    fichier_provisoire nouvelles_sections;
    fichier_provisoire nouveaux_commentaires;
    if (!nouvelles_sections.cree(dossier))
        return echec_disque(etape::creation_sections);
    if (!nouveaux_commentaires.cree(dossier))
        return echec_disque(etape::creation_commentaires);
    if (auto e = ecrit_fusion(nouvelles_sections, plan, sections.enregistrements<enreg_section>(),
                              u_cotyva::tableau_sections.data(), nombre, etape::anciennes_sections,
                              etape::rangs_sections, etape::rangs_sections_fin))
        return echec_disque(*e);
    if (auto e = ecrit_fusion(nouveaux_commentaires, plan, commentaires.enregistrements<enreg_commentaire>(),
                              u_cotyva::tableau_commentaires.data(), nombre, etape::anciens_commentaires,
                              etape::rangs_commentaires, etape::rangs_commentaires_fin))
        return echec_disque(*e);
    if (!nouvelles_sections.vide())
        return echec_disque(etape::fin_sections);
    if (!nouveaux_commentaires.vide())
        return echec_disque(etape::fin_commentaires);

    operations_fichier::remplacement_groupe groupe(dossier);
    groupe.ajoute(nouvelles_sections, chemin_sections);
    groupe.ajoute(nouveaux_commentaires, chemin_commentaires);
    std::vector<fichier_provisoire> nouvelles_traces(traces.size());
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const trace_changee &t = traces[k];
        if (!t.points) {
            groupe.retire(t.chemin);
            continue;
        }
        const QString dossier_traces = QFileInfo(t.chemin).absolutePath();
        fichier_provisoire &f = nouvelles_traces[k];
        const QByteArrayView octets(reinterpret_cast<const char *>(t.points->data()),
                                    qsizetype(t.points->size() * sizeof(enreg_point_gps)));
        if (!QDir().mkpath(dossier_traces) || !f.cree(dossier_traces) || !f.ecrit(octets) || !f.vide())
            return echec_disque(QFileInfo(t.chemin).fileName());
        groupe.ajoute(f, t.chemin);
    }

    const QString marqueur = fichier_marqueur_remplacement.toString();
    if (!groupe.ecrit_marqueur())
        return echec_disque(marqueur);
    switch (groupe.applique()) {
    case operations_fichier::remplacement_groupe::issue_application::faite:
        break;
    case operations_fichier::remplacement_groupe::issue_application::rien_change:
        return echec_disque(nom_fichier_sections);
    case operations_fichier::remplacement_groupe::issue_application::interrompue:
        return {issue_sauvegarde::arret_programme, boites::genre::avertissement,
                message_erreur_disque_arret(nom_fichier_commentaires)};
    }
    // Everything is in place: a marker left behind is finished harmlessly at the next opening.
    if (!groupe.termine())
        return {issue_sauvegarde::enregistree, boites::genre::avertissement,
                message_echec_ecriture(chemins::resout(dossier, marqueur))};
    return {};
}

// The files' part of the save, from the reading of the old files to the renames.
compte_rendu ecrit_feuille(const QString &dossier, const enreg_section &premier, std::int32_t nombre,
                           bool avec_rangs, const options_sauvegarde &options)
{
    const std::optional<identite_feuille> &retiree = options.feuille_retiree;
    const QByteArray voie = premier.voie.octets().toByteArray();
    const QByteArray feuille = premier.feuille.octets().toByteArray();
    const qint64 depart = metres(premier.pk_debut);
    dialogue_feuilles_etat.numero_feuille = feuille;

    const fichiers_partages_fermes fermes(dossier);
    const QString chemin_sections = chemins::resout(dossier, nom_fichier_sections);
    const QString chemin_commentaires = chemins::resout(dossier, nom_fichier_commentaires);
    fichier_lu sections;
    fichier_lu commentaires;
    if (!sections.ouvre(chemin_sections))
        return echec_disque(etape::lecture_sections);
    if (!commentaires.ouvre(chemin_commentaires))
        return echec_disque(etape::lecture_commentaires);
    if (!sections.complet<enreg_section>())
        return refusee(message_taille_incorrecte(chemin_sections, sections.octets().size(),
                                                 sizeof(enreg_section)));
    if (!commentaires.complet<enreg_commentaire>())
        return refusee(message_taille_incorrecte(chemin_commentaires, commentaires.octets().size(),
                                                 sizeof(enreg_commentaire)));
    const qint64 anciennes = sections.nombre<enreg_section>();
    if (commentaires.nombre<enreg_commentaire>() != anciennes)
        return refusee(message_tailles_differentes(chemin_sections, chemin_commentaires));
    // The merge trusts the order: records out of it would be copied twice or lost.
    if (const qint64 k = premier_enregistrement_hors_ordre(sections.enregistrements<enreg_section>(), anciennes);
        k >= 0)
        return refusee(message_fichier_non_trie(chemin_sections, k + 1));

    const std::vector<tranche> plan = plan_fusion(sections.enregistrements<enreg_section>(), anciennes,
                                                  voie, feuille, depart, retiree, avec_rangs);
    // A sheet whose PKs overlap another sheet of its road would be merged into the middle of
    // it, and a base whose sheets are interleaved no longer opens: refuse before writing.
    if (!plan_garde_l_ordre(plan, sections.enregistrements<enreg_section>(), nombre))
        return refusee(message_feuilles_chevauchees(premier.voie.texte(), premier.feuille.texte()));

    if (auto etape_copie = prend_copies(dossier, choisit_paire(dossier), sections.octets(),
                                        commentaires.octets()))
        return echec_disque(*etape_copie);

    return remplace_fichiers(dossier, plan, sections, commentaires, nombre, options.traces);
}

} // namespace

QString message_erreur_disque(const QString &etape)
{
    return QStringLiteral("Erreur physique sur disque:") + etape + u'\n'
           + QStringLiteral("Dernière modification non enregistrée");
}

QString message_erreur_disque_arret(const QString &etape)
{
    return QStringLiteral("Erreur physique sur disque:") + etape + u'\n'
           + QStringLiteral("Par sécurité programme arrêté") + u'\n'
           + QStringLiteral("Dernière modification non enregistrée");
}

QString message_feuilles_chevauchees(const QString &voie, const QString &feuille)
{
    return QStringLiteral("La feuille %2 de la voie %1 chevauche une autre feuille de la voie : "
                          "la feuille n'a pas été enregistrée.")
        .arg(voie, feuille);
}

QString message_fichier_non_trie(const QString &chemin, qint64 numero)
{
    return QStringLiteral("Le fichier %1 n'est pas trié par voie et par feuille (enregistrement %2) : "
                          "la feuille n'a pas été enregistrée.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(numero);
}

qint64 premier_enregistrement_hors_ordre(const enreg_section *sections, qint64 n)
{
    ordre_sections ordre;
    for (qint64 k = 0; k < n; ++k)
        if (ordre.suivant(sections[k]) != ordre_sections::verdict::en_ordre)
            return k;
    return -1;
}

void rafraichit_listes_sections()
{
    if (rafraichit_dessin_sections) {
        rafraichit_dessin_sections();
        return;
    }
    const resultat_chargement chargement = memorise_dessin_gps();
    if (chargement.etat != resultat_chargement::issue::charge)
        boites::erreur(chargement.message);
}

resultat_sauvegarde SAUVEGARDE(const QString &mode, const options_sauvegarde &options)
{
    using namespace u_cotyva;
    const bool effacer = mode == modes_feuille::effacer;
    if (tableau_sections.empty() || tableau_commentaires.size() < tableau_sections.size())
        return {issue_sauvegarde::non_enregistree}; // no sheet loaded
    std::int32_t nombre = std::clamp<std::int32_t>(nombre_sections, 0, std::int32_t(tableau_sections.size()));

    const std::span<const enreg_section> rangs(tableau_sections.data(), std::size_t(nombre));
    if (!effacer && !rangs_dans_la_carte(rangs)) {
        boites::erreur(message_hors_ecran);
        return {issue_sauvegarde::hors_ecran};
    }

    // The sheet's identity is taken before the clean-up, which may remove every row.
    const enreg_section premier_avant = tableau_sections.front();
    nettoie_rangs(tableau_sections, tableau_commentaires, nombre);
    nombre_sections = nombre;
    for (std::int32_t k = 0; k < nombre; ++k)
        efface_ages_fosses(tableau_sections[std::size_t(k)]);

    const QString dossier = dossier_annee_courante();
    const enreg_section &premier = nombre > 0 ? tableau_sections.front() : premier_avant;
    trace_a_reprendre trace;
    options_sauvegarde avec_trace = options;
    if (options.points_gps && (mode_gps_odometre || mode_gps_seul) && options.points_gps->size() >= 2
        && nombre >= 2) {
        if (auto erreur = prepare_trace_enregistrement(dossier, *options.points_gps, premier,
                                                       tableau_sections[std::size_t(nombre - 1)], trace))
            return montre(refusee(*erreur));
        if (!trace.chemin.isEmpty() && reprise_leves_gps) {
            reprise_leves_gps(trace.chemin, trace.provisoire.chemin());
            // The re-survey may cut the sheet into more rows (a roundabout) and moves them:
            // they are held to the map again.
            nombre = std::clamp<std::int32_t>(nombre_sections, 0, std::int32_t(tableau_sections.size()));
            if (!rangs_dans_la_carte(std::span<const enreg_section>(tableau_sections.data(), std::size_t(nombre)))) {
                boites::erreur(message_hors_ecran);
                return {issue_sauvegarde::hors_ecran};
            }
        }
        if (!trace.chemin.isEmpty())
            avec_trace.traces.push_back({trace.chemin, std::move(trace.points)});
    }

    compte_rendu c;
    {
        // Another program saving into this base at the same time would rename its files
        // between ours: the lock is held from the reading of the files to the last rename.
        verrou_fichier verrou(chemin_verrou_base(dossier));
        switch (prend_verrou_base(verrou, dossier)) {
        case prise_verrou::pris: {
            const sablier_programme sablier;
            c = ecrit_feuille(dossier, premier, nombre, !effacer, avec_trace);
            break;
        }
        case prise_verrou::abandonne:
            c = {issue_sauvegarde::non_enregistree, boites::genre::avertissement, {}};
            break;
        case prise_verrou::impossible:
            c = echec_disque(fichier_verrou_base.toString());
            break;
        }
    }
    const resultat_sauvegarde r = montre(c);
    if (r.enregistree())
        rafraichit_listes_sections();
    return r;
}
