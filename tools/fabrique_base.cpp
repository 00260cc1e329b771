/*
 * Generates a complete synthetic base in a folder and, as a separate step, registers a base in the
 * programs' ini file. fabrique_base checks its parameters and the folder, then builds the
 * territory, the road network, the sheets and the map layers in memory before the first data file
 * is written. One random generator is threaded through those builders, so the order of their calls
 * is part of what a seed produces. The summary in the result is filled along the way, and
 * configur.ini is written from it, which is why the frame has to be worked out before the
 * configuration. inscrit_base shares none of this state and is not called by fabrique_base.
 */
#include "fabrique_base.h"

#include "couches_fabrique.h"
#include "noms_fabrique.h"
#include "reseau_fabrique.h"

#include "base/cles_ini.h"
#include "base/fichier_voies.h"
#include "base/fichiers_couches.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/dossier_base.h"
#include "core/ini_programme.h"
#include "core/registre_applications.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "platform/texte_windows.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <algorithm>

namespace {

// Room left around the territory in the map frame: at least this many metres, and at
// least marge_pixels pixels of the general map, so that the outer border, which wanders
// up to 150 m off the territory's edge, never touches the frame and the outside of the
// communes is one region at every size, as on a real base.
constexpr int marge_cadre = 200;
constexpr int marge_pixels = 12;
// The general map fits the queries window's picture.
constexpr int largeur_carte = 1280;
constexpr int hauteur_carte = 870;

// For error messages only: paths are shown with the platform's separators, while the files are
// opened with the path as it was built.
QString natif(const QString &chemin) { return QDir::toNativeSeparators(chemin); }

// Codes step by 7 and are padded to three digits: 001, 008, 015 and so on. The names are taken by
// index without a check, so `nombre` must not exceed the size of noms_fabrique::communes.
std::vector<table_fabrique> tables_communes(int nombre)
{
    std::vector<table_fabrique> communes;
    for (int k = 0; k < nombre; ++k)
        communes.push_back({QByteArray::number(1 + 7 * k).rightJustified(3, '0'),
                            noms_fabrique::communes[static_cast<std::size_t>(k)].toString()});
    return communes;
}

// Three firms plus one for every six communes, capped by the number of names available: 13
// communes give 3 + 13 / 6 = 5 firms, coded 01 to 05.
std::vector<table_fabrique> tables_entreprises(int communes)
{
    const int nombre = std::min<int>(noms_fabrique::entreprises.size(), 3 + communes / 6);
    std::vector<table_fabrique> entreprises;
    for (int k = 0; k < nombre; ++k)
        entreprises.push_back({QByteArray::number(k + 1).rightJustified(2, '0'),
                               noms_fabrique::entreprises[static_cast<std::size_t>(k)].toString()});
    return entreprises;
}

// The frame that the border import would give: the territory and its margin at the
// smallest whole number of metres per pixel that fits the general map's picture.
void calcule_cadre(const territoire_fabrique &t, bilan_fabrique &bilan)
{
    // Both divisions round up, so that the picture is never smaller than the ground it must hold,
    // and the larger scale of the two directions wins. The 1 keeps the divisor from being zero.
    auto metres_par_pixel = [](int largeur, int hauteur) {
        return std::max({1, (largeur + largeur_carte - 1) / largeur_carte,
                         (hauteur + hauteur_carte - 1) / hauteur_carte});
    };
    // The margin in pixels needs a scale before the final one is known, so the scale of the bare
    // territory serves here. For 30000 x 20000 m that is max(24, 23) = 24 m per pixel, and the
    // margin is max(200, 12 * 24) = 288 m.
    const int marge = std::max(marge_cadre, marge_pixels * metres_par_pixel(t.xmax - t.xmin, t.ymax - t.ymin));
    const int largeur = t.xmax - t.xmin + 2 * marge;
    const int hauteur = t.ymax - t.ymin + 2 * marge;
    // The frame's origin is its top-left corner and Y grows upwards, hence the margin is
    // subtracted from X and added to Y.
    bilan.limite_x = t.xmin - marge;
    bilan.limite_y = t.ymax + marge;
    // Computed again with the margin included, since the wider frame may need a coarser scale.
    // Continuing the example, 30576 x 20576 m still gives 24; the width is 1274 pixels, and the
    // height, 857, is brought down to the even 856.
    bilan.divide = metres_par_pixel(largeur, hauteur);
    // configur.ini keeps halves: the program's map is twice the half.
    bilan.maxix = largeur / bilan.divide / 2 * 2;
    bilan.maxiy = hauteur / bilan.divide / 2 * 2;
}

// Font of one dressing layer: `type` is a type_habillage value and `hauteur` is in pixels.
struct fonte_habillage
{
    int type;
    QStringView face;
    int hauteur;
    bool gras;
    bool italique;
    QColor couleur;
};

// Fills the ini object without saving it; the caller saves only if this returns true. `bilan` must
// already hold the frame.
[[nodiscard]] bool ecrit_configuration(fichier_ini &configur, const parametres_fabrique &p,
                                       const bilan_fabrique &bilan,
                                       const std::vector<table_fabrique> &communes,
                                       const std::vector<table_fabrique> &entreprises)
{
    bool ok = true;
    auto ecrit = [&](QStringView section, QStringView cle, const QString &valeur) {
        // The write stands before `&& ok` so that it is still attempted after an earlier failure;
        // the other way round, the first failure would skip all the following keys.
        ok = configur.ecrit(section, cle, valeur) && ok;
    };
    ecrit(p.titre, cles_ini::cle_titre, p.titre);
    ecrit(p.titre, cles_ini::cle_annee_saisie, p.annee);
    ecrit(p.titre, cles_ini::cle_limite_x, QString::number(bilan.limite_x));
    ecrit(p.titre, cles_ini::cle_limite_y, QString::number(bilan.limite_y));
    ecrit(p.titre, cles_ini::cle_divide, QString::number(bilan.divide));
    // maxix and maxiy were made even by calcule_cadre, so halving them loses nothing.
    ecrit(p.titre, cles_ini::cle_maxix, QString::number(bilan.maxix / 2));
    ecrit(p.titre, cles_ini::cle_maxiy, QString::number(bilan.maxiy / 2));

    // Each label gets its default text, except the community's name, which is replaced by the
    // synthetic one.
    for (const cles_ini::cle_defaut &c : cles_ini::cles_libelles)
        ecrit(cles_ini::section_libelles, c.cle,
              c.cle == u"NOM COMMUNAUTE" ? noms_fabrique::nom_communaute.toString() : c.defaut.toString());
    // Keys count from 1, and each value is the name, a comma, then the code.
    for (std::size_t k = 0; k < communes.size(); ++k)
        ecrit(cles_ini::section_communes, QString::number(k + 1),
              communes[k].nom + u',' + texte_windows::decode(communes[k].code));
    // Key 1 is the empty firm, the first item of the tablet's list, which stores no code:
    // the real firms start at key 2.
    ecrit(cles_ini::section_entreprises, u"1", QStringLiteral(","));
    for (std::size_t k = 0; k < entreprises.size(); ++k)
        ecrit(cles_ini::section_entreprises, QString::number(k + 2),
              entreprises[k].nom + u',' + texte_windows::decode(entreprises[k].code));

    const fonte_habillage fontes[] = {
        {type_habillage::communes, u"Arial", 14, true, false, QColor(0, 0, 128)},
        {type_habillage::lieux_dits, u"Arial", 9, false, true, QColor(0, 100, 0)},
        {type_habillage::voies, u"Arial", 8, false, false, Qt::black},
        {type_habillage::symboles, face_symboles, 12, false, false, Qt::black},
    };
    for (const fonte_habillage &f : fontes) {
        QFont fonte(f.face.toString());
        fonte.setPixelSize(f.hauteur);
        fonte.setBold(f.gras);
        fonte.setItalic(f.italique);
        // Same order as in `ecrit`: the call comes first so that one failed font does not stop the
        // others.
        ok = ecrit_fonte_habillage(configur, f.type, fonte, f.couleur, 1.0, coefficients_fonte[0]) && ok;
    }
    return ok;
}

// Runs the writers in turn and keeps the first failure.
class ecritures
{
public:
    // The callable runs before this returns, or not at all, so callers may capture loop variables
    // by reference.
    template <class F>
    void fait(F &&ecriture)
    {
        // Once an error is held, later writers are not even called. This is what keeps
        // configur.ini from being written after a failed data file.
        if (!erreur_)
            erreur_ = ecriture();
    }
    const std::optional<QString> &erreur() const { return erreur_; }

private:
    std::optional<QString> erreur_;
};

} // namespace

// Returns the text of the first refusal, or nothing if the parameters are accepted. Both limits
// are inclusive, and zero sections or segments are allowed.
std::optional<QString> verifie_parametres(const parametres_fabrique &p)
{
    if (p.sections < 0 || p.sections > sections_max_fabrique)
        return QStringLiteral("Nombre de sections hors limites : %1 (de 0 à %2).")
            .arg(p.sections).arg(sections_max_fabrique);
    if (p.segments < 0 || p.segments > segments_max_fabrique)
        return QStringLiteral("Nombre de segments hors limites : %1 (de 0 à %2).")
            .arg(p.segments).arg(segments_max_fabrique);
    // The title names a section of configur.ini and is the first field of a comma list.
    if (p.titre.trimmed().isEmpty() || p.titre.contains(u',') || p.titre.contains(u']')
        || p.titre.contains(u'\n') || p.titre.contains(u'\r') || !texte_windows::encodable(p.titre))
        return QStringLiteral("Titre refusé : « %1 » (ni vide, ni virgule, ni « ] », en Windows-1252).")
            .arg(p.titre);
    // The year becomes the name of the data folder and is later converted to a number for the
    // sheets.
    if (p.annee.size() != 4 || !est_nom_annee(p.annee))
        return QStringLiteral("Année refusée : « %1 » (quatre chiffres, après 1990).").arg(p.annee);
    return std::nullopt;
}

// Only the configuration file counts: a folder that holds a year's data without it is not seen as
// a base.
bool contient_base(const QString &dossier)
{
    return QFileInfo::exists(chemins::resout(dossier, cles_ini::fichier_base.toString()));
}

// Never overwrites an existing base. On an early refusal the summary keeps its initial values.
resultat_fabrique fabrique_base(const QString &dossier, const parametres_fabrique &p)
{
    resultat_fabrique r;
    if (auto refus = verifie_parametres(p)) {
        r.erreur = *refus;
        return r;
    }
    // Tested before the year's folder is created, so that a refusal leaves the disk untouched.
    if (contient_base(dossier)) {
        r.erreur = QStringLiteral("Le dossier %1 contient déjà une base : rien n'est écrit.").arg(natif(dossier));
        return r;
    }
    const QString dossier_annee = chemins::resout(dossier, p.annee) + u'/';
    if (!QDir().mkpath(dossier_annee)) {
        r.erreur = QStringLiteral("Impossible de créer le dossier %1.").arg(natif(dossier_annee));
        return r;
    }

    // Every draw below comes from this one engine. Adding, removing or moving a call that uses it
    // changes all that follows for a given seed.
    alea_fabrique alea(p.graine);
    const territoire_fabrique territoire = decoupe_territoire(p.sections, alea);
    const std::vector<table_fabrique> communes = tables_communes(territoire.nombre_communes());
    const std::vector<table_fabrique> entreprises = tables_entreprises(territoire.nombre_communes());
    const reseau_fabrique reseau = construit_reseau(territoire, communes, p.sections, alea);
    const donnees_feuilles feuilles =
        construit_feuilles(territoire, reseau, communes, entreprises, p.annee.toInt(), alea);
    const couches_fabriquees couches = construit_couches(territoire, reseau, communes, p.segments, alea);

    bilan_fabrique &bilan = r.bilan;
    bilan.dossier_annee = dossier_annee;
    calcule_cadre(territoire, bilan);
    bilan.communes = static_cast<int>(communes.size());
    bilan.entreprises = static_cast<int>(entreprises.size());
    bilan.sections = static_cast<qint64>(feuilles.sections.size());
    bilan.feuilles = reseau.feuilles;
    bilan.voies = feuilles.voies.size();

    // The data first and configur.ini last: a base cut short by a failure is not taken for a
    // base, and a new run may write it again.
    ecritures e;
    e.fait([&] {
        return ecrit_enregistrements<enreg_section>(chemins::resout(dossier_annee, nom_fichier_sections),
                                                    feuilles.sections);
    });
    e.fait([&] {
        return ecrit_enregistrements<enreg_commentaire>(
            chemins::resout(dossier_annee, nom_fichier_commentaires), feuilles.commentaires);
    });
    e.fait([&] {
        return ecrit_fichier_voies(chemins::resout(dossier_annee, nom_fichier_voies), feuilles.voies);
    });
    // Sizes are calculated from the records in memory, not read from the disk; one comment record
    // is counted per section. configur.ini is left out of the total.
    bilan.octets = bilan.sections * qint64(sizeof(enreg_section))
                 + bilan.sections * qint64(sizeof(enreg_commentaire));
    for (const QByteArray &code : feuilles.voies)
        bilan.octets += code.size() + 2;
    // Layer kinds count from 1 and the arrays from 0. The counts are recorded even when the writer
    // was skipped after an error, so `erreur` must be read before the summary is relied on.
    for (int k = 1; k <= nombre_couches_ign; ++k) {
        const auto &segments = couches.segments[static_cast<std::size_t>(k - 1)];
        e.fait([&] { return ecrit_couche(dossier_annee, k, segments); });
        bilan.segments[static_cast<std::size_t>(k - 1)] = static_cast<qint64>(segments.size());
        bilan.octets += static_cast<qint64>(segments.size() * sizeof(enreg_segment_couche));
    }
    for (int k = 1; k <= nombre_types_habillage; ++k) {
        const auto &objets = couches.habillages[static_cast<std::size_t>(k - 1)];
        e.fait([&] { return ecrit_habillage(dossier_annee, k, objets); });
        bilan.habillages[static_cast<std::size_t>(k - 1)] = static_cast<qint64>(objets.size());
        bilan.octets += static_cast<qint64>(objets.size() * sizeof(enreg_habillage));
    }
    e.fait([&]() -> std::optional<QString> {
        fichier_ini configur(chemins::resout(dossier, cles_ini::fichier_base.toString()));
        if (!ecrit_configuration(configur, p, bilan, communes, entreprises) || !configur.enregistre())
            return QStringLiteral("Écriture impossible : %1.").arg(natif(configur.chemin()));
        return std::nullopt;
    });
    if (e.erreur())
        r.erreur = *e.erreur();
    return r;
}

// Adds the base to the numbered list of the ini file, or updates the folder of the entry with the
// same title. `issue` may be null and is set only on success.
std::optional<QString> inscrit_base(const QString &carvolan_ini, const QString &titre,
                                    const QString &dossier, issue_inscription *issue)
{
    if (const std::optional<QString> refus = refus_titre(titre))
        return *refus;
    const QString valeur = titre + u',' + QDir(dossier).absolutePath() + u'/';
    const QStringView section = cles_ini::section_initialisation;
    issue_inscription resultat = issue_inscription::inscrite;
    // The callback can only return a bool, so the message for a full list leaves through this
    // variable.
    std::optional<QString> plein;
    // Carvolan or Carvodex may be changing the file at the same time: it is read under its lock.
    const std::optional<QString> echec = modifie_ini_programme(
        carvolan_ini,
        [&](fichier_ini &ini) {
            // The search goes on past an empty key, because the title may stand further down. With
            // key 1 taken by A, key 2 empty and key 3 taken by B, title B reuses key 3 while a new
            // title C gets key 2.
            int libre = 0;
            int meme_titre = 0;
            for (int k = 1; k <= cles_ini::nombre_max_applications && meme_titre == 0; ++k) {
                // A long folder must be compared whole, whatever buffer the programs read it with.
                const QString v = ini.lit(section, QString::number(k), {}, 4096);
                if (v.isEmpty()) {
                    if (libre == 0)
                        libre = k;
                } else if (v.section(u',', 0, 0) == titre) {
                    meme_titre = k;
                }
            }
            int cle = libre;
            if (meme_titre != 0) {
                // An identical entry is left as it is, with nothing written to the ini object.
                if (ini.lit(section, QString::number(meme_titre), {}, 4096) == valeur) {
                    resultat = issue_inscription::deja_inscrite;
                    return true;
                }
                cle = meme_titre;
                resultat = issue_inscription::dossier_mis_a_jour;
            } else if (libre == 0) {
                plein = QStringLiteral("Les %1 inscriptions de %2 sont prises : la base n'est pas inscrite.")
                            .arg(cles_ini::nombre_max_applications).arg(natif(carvolan_ini));
                return true;
            }
            return ini.ecrit(section, QString::number(cle), valeur);
        },
        QStringLiteral("Écriture impossible : %1.").arg(natif(carvolan_ini)));
    // A failure to change the file takes precedence over the full list.
    if (echec || plein)
        return echec ? echec : plein;
    if (issue)
        *issue = resultat;
    return std::nullopt;
}
