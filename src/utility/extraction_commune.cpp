/*
 * Copies one commune's records out of an open base and builds a separate base around them. The
 * caller picks a commune from the list read in the configuration, has its sections gathered
 * together with their comments, roads and bounding box, then passes that result on to the
 * extraction. The box drives the rest: widened, it gives the map frame and the border; as it
 * stands, it selects the dressing. Helpers return a message on failure and nothing on success, so
 * the first message stops the chain and ends up in the refusal.
 */
#include "extraction_commune.h"

#include "base/cles_ini.h"
#include "base/fichier_voies.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/registre_applications.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"
#include "utility/champ_virgule.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace extraction_commune {

namespace {

// Value buffer of a [COMMUNES] key as the pick list reads it.
constexpr int taille_valeur = 256;
// The general map the frame is fitted to, pixels.
constexpr double largeur_carte = 1280.0;
constexpr double hauteur_carte = 870.0;

// Gives the key that sections are matched on: at most three bytes, so "1234" is matched as "123".
// Text that cannot be encoded gives an empty key.
QByteArray octets_code(const QString &code)
{
    return texte_windows::encode(code).value_or(QByteArray()).left(3);
}

// Pascal's Round(Int(a / b)): the whole part of the quotient.
std::int64_t partie_entiere(double a, double b)
{
    // Truncates toward zero and needs a non-zero divisor, which `cadre` ensures by raising its
    // scale to at least 1.
    return std::int64_t(std::trunc(a / b));
}

// The dressing objects of `dossier_annee`'s layer `type` that lie inside `boite`, edges
// included. A layer the old base does not have gives none; it is not created there.
std::optional<QString> habillages_dans_boite(const QString &dossier_annee, int type,
                                             const boite_sections &boite,
                                             std::vector<enreg_habillage> &dedans)
{
    // Emptied before the existence test, so a missing layer leaves no object from an earlier call.
    dedans.clear();
    if (!QFileInfo::exists(chemin_habillage(dossier_annee, type)))
        return std::nullopt;
    std::vector<enreg_habillage> tous;
    if (auto erreur = lit_habillage(dossier_annee, type, tous))
        return erreur;
    std::copy_if(tous.begin(), tous.end(), std::back_inserter(dedans), [&](const enreg_habillage &h) {
        return h.X >= boite.xmin && h.X <= boite.xmax && h.Y >= boite.ymin && h.Y <= boite.ymax;
    });
    return std::nullopt;
}

// The new base's configur.ini, whole: its own section with the entry year and the map
// frame, then every section of the old base but the old base's own and its communes (the old
// firms, tablet, labels, colours and other settings so carry over), then the one commune.
std::optional<QString> ecrit_configur(const QString &chemin, const source &ancienne,
                                      const QString &titre, const QString &annee,
                                      const cadre_extraction &cadre_carte, const commune &c)
{
    const fichier_ini ancien(ancienne.chemin_configur);
    fichier_ini nouveau(chemin);
    bool ecrit = true;
    const auto ecrit_cle = [&](QStringView section, QStringView cle, const QString &valeur) {
        // After one refused key the remaining ones are skipped, and the single test before saving
        // catches the failure.
        ecrit = ecrit && nouveau.ecrit(section, cle, valeur);
    };
    ecrit_cle(titre, cles_ini::cle_titre, titre);
    ecrit_cle(titre, cles_ini::cle_annee_saisie, annee);
    ecrit_cle(titre, cles_ini::cle_limite_x, QString::number(cadre_carte.limite_x));
    ecrit_cle(titre, cles_ini::cle_limite_y, QString::number(cadre_carte.limite_y));
    ecrit_cle(titre, cles_ini::cle_divide, QString::number(cadre_carte.divide));
    // Integer halves: a map 881 pixels wide is stored as 440.
    ecrit_cle(titre, cles_ini::cle_maxix, QString::number(cadre_carte.maxix / 2));
    ecrit_cle(titre, cles_ini::cle_maxiy, QString::number(cadre_carte.maxiy / 2));

    // The new title is left out as well: an old section of that name would write its keys over
    // those just set. Case is ignored, so "Communes" is left out like "COMMUNES".
    const auto ecartee = [&](const QString &section) {
        for (QStringView nom : {QStringView(ancienne.titre), QStringView(titre), cles_ini::section_communes})
            if (section.compare(nom, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const QString &section : ancien.sections()) {
        if (ecartee(section))
            continue;
        for (const QString &cle : ancien.cles(section))
            ecrit_cle(section, cle, ancien.lit(section, cle, {}, fichier_ini::valeur_entiere));
    }
    // The commune takes key "1" whatever its number was in the old base, in the "name,code" form
    // that `communes` splits.
    ecrit_cle(cles_ini::section_communes, u"1", c.nom + u',' + c.code);
    // Saving is tried only when every key was accepted, so a partial configuration is not saved.
    if (!ecrit || !nouveau.enregistre())
        return message_echec_ecriture(chemin);
    return std::nullopt;
}

// Everything of the new base but its registration. The message of the first step that
// failed.
std::optional<QString> ecrit_base(const QString &dossier_annee, const QString &chemin_configur,
                                  const source &ancienne, const commune &c,
                                  const sections_commune &lues, const QString &titre,
                                  const QString &annee,
                                  const std::function<void(const QString &)> &informe)
{
    // Sections and comments are paired by position: both lists must be written in the same order
    // and with the same length.
    if (auto e = ecrit_enregistrements<enreg_section>(dossier_annee + nom_fichier_sections,
                                                      lues.sections))
        return e;
    if (auto e = ecrit_enregistrements<enreg_commentaire>(dossier_annee + nom_fichier_commentaires,
                                                          lues.commentaires))
        return e;
    if (auto e = ecrit_fichier_voies(dossier_annee + nom_fichier_voies, lues.voies))
        return e;

    const boite_sections elargie = lues.boite.elargie(marge_boite);
    // Called without a test here and below, so `informe` must hold a function.
    informe(message_rectangle);
    if (auto e = ecrit_couche(dossier_annee, type_couche::frontieres, rectangle(elargie)))
        return e;

    informe(message_habillages);
    // The box used here is the sections' own, not the widened one: a text lying in the margin is
    // not kept. A layer absent from the old base is still written, with no object.
    for (const int type : {type_habillage::communes, type_habillage::lieux_dits, type_habillage::voies}) {
        std::vector<enreg_habillage> dedans;
        if (auto e = habillages_dans_boite(ancienne.dossier_annee, type, lues.boite, dedans))
            return e;
        if (auto e = ecrit_habillage(dossier_annee, type, dedans))
            return e;
    }
    return ecrit_configur(chemin_configur, ancienne, titre, annee, cadre(elargie), c);
}

} // namespace

QString message_annonce(const QString &nom)
{
    return QStringLiteral("Vous allez extraire ") + nom
         + QStringLiteral(" . Elle est considérée comme une nouvelle application");
}

QString message_sans_section(const QString &nom)
{
    return QStringLiteral("La commune %1 n'a aucune section saisie : rien à extraire !!!").arg(nom);
}

std::vector<commune> communes(const fichier_ini &configur)
{
    std::vector<commune> liste;
    for (int k = 1; k <= cles_ini::nombre_max_communes; ++k) {
        const QString valeur =
            configur.lit(cles_ini::section_communes, QString::number(k), {}, taille_valeur);
        // An empty key is skipped and does not end the list, so numbering may have gaps. A value
        // without a comma gives a commune with an empty code.
        if (!valeur.isEmpty())
            liste.push_back({champ_virgule(valeur, 0), champ_virgule(valeur, 1)});
    }
    return liste;
}

std::optional<QString> code_commune(const std::vector<commune> &liste, const QString &nom)
{
    // The loop runs to the end so that a later duplicate name replaces an earlier one. The
    // optional tells an unknown name from a commune whose code is empty.
    std::optional<QString> code;
    for (const commune &c : liste)
        if (c.nom == nom)
            code = c.code;
    return code;
}

// Both ends enter each comparison because a section may run in either direction. The inverted
// starting values make the first section set all four sides.
void boite_sections::etend(const enreg_section &s)
{
    xmin = std::min({xmin, s.x_debut, s.x_fin});
    xmax = std::max({xmax, s.x_debut, s.x_fin});
    ymin = std::min({ymin, s.y_debut, s.y_fin});
    ymax = std::max({ymax, s.y_debut, s.y_fin});
}

boite_sections boite_sections::elargie(std::int32_t marge) const
{
    // Values follow the field order xmin, ymax, xmax, ymin; swapping two would compile and give a
    // wrong box.
    return {xmin - marge, ymax + marge, xmax + marge, ymin - marge};
}

cadre_extraction cadre(const boite_sections &b)
{
    // Converted before subtracting, so that distant corners cannot overflow 32 bits.
    const double largeur = double(b.xmax) - double(b.xmin);
    const double hauteur = double(b.ymax) - double(b.ymin);
    // The larger of the two ratios wins, so that both dimensions count. For a box of 4400 by 2400
    // metres, 3.44 and 2.76 both round to 3.
    std::int64_t divide = std::max(nombres::arrondi(largeur / largeur_carte),
                                   nombres::arrondi(hauteur / hauteur_carte));
    // A very small box rounds to 0, which would divide by zero below.
    if (divide <= 0)
        divide = 1;
    // Rounding down can leave the map too large. Continuing the example, 4400 / 3 gives 1466,
    // whose double exceeds 1280, so the scale becomes 4.
    if (partie_entiere(largeur, double(divide)) * 2 > largeur_carte)
        ++divide;
    // This test uses the scale already raised: 2400 / 4 gives 600, whose double exceeds 870, so it
    // becomes 5.
    if (partie_entiere(hauteur, double(divide)) * 2 > hauteur_carte)
        ++divide;
    cadre_extraction c;
    // The frame's origin is the top left corner, hence ymax rather than ymin.
    c.limite_x = b.xmin;
    c.limite_y = b.ymax;
    c.divide = std::int32_t(divide);
    // Sizes are taken only once the scale is final: 880 by 480 pixels in the example.
    c.maxix = std::int32_t(partie_entiere(largeur, double(divide)));
    c.maxiy = std::int32_t(partie_entiere(hauteur, double(divide)));
    return c;
}

std::vector<enreg_segment_couche> rectangle(const boite_sections &b)
{
    // With sections starting at x = 600000, the widened box starts at 599800 and the border at
    // 599900. The box must be more than 200 metres wide and high, or the sides would cross.
    const std::int32_t g = b.xmin + retrait_rectangle, d = b.xmax - retrait_rectangle;
    const std::int32_t h = b.ymax - retrait_rectangle, bas = b.ymin + retrait_rectangle;
    // Each side starts where the previous one ends, and the last returns to the first point, so
    // the outline is closed.
    return {{g, h, d, h, -1}, {d, h, d, bas, -1}, {d, bas, g, bas, -1}, {g, bas, g, h, -1}};
}

std::optional<QString> lit_sections_commune(const QString &dossier_annee, const commune &c,
                                            sections_commune &lues)
{
    // Reset first because the box and lists accumulate across blocks. After an error, `lues` may
    // hold part of the data and must not be used.
    lues = {};
    const QByteArray code = octets_code(c.code);
    const std::optional<QString> erreur = parcourt_sections(
        dossier_annee, true,
        [&](qint64, std::span<const enreg_section> sections,
            std::span<const enreg_commentaire> commentaires) {
            for (std::size_t i = 0; i < sections.size(); ++i) {
                const enreg_section &s = sections[i];
                if (compare_codes(s.code_insee.octets(), code) != 0)
                    continue;
                lues.sections.push_back(s);
                // Index i designates the same record in both blocks; adding the two together keeps
                // the pairing that writing relies on.
                lues.commentaires.push_back(commentaires[i]);
                lues.boite.etend(s);
                const QByteArrayView voie = s.voie.octets();
                // Only the last road kept is compared: roads A, A, B give A, B. Listing each road
                // once therefore depends on the commune's sections being grouped by road.
                if (lues.voies.isEmpty() || compare_codes(lues.voies.back(), voie) != 0)
                    lues.voies.push_back(voie.toByteArray());
            }
            return true;
        });
    if (erreur)
        return erreur;
    if (lues.sections.empty())
        return message_sans_section(c.nom);
    return std::nullopt;
}

resultat extrait(const QString &carvolan_ini, const source &ancienne, const commune &c,
                 const sections_commune &lues, const nouvelle_application::demande &demande,
                 const QString &annee, const std::function<void(const QString &)> &informe)
{
    resultat r;
    // Checked before touching the disk, so a refused request leaves nothing to remove. `lues` must
    // come from a successful reading, as an empty one is not tested here.
    if (auto motif = nouvelle_application::verifie(carvolan_ini, demande)) {
        r.refuse = std::move(motif);
        return r;
    }
    const QString dossier = nouvelle_application::dossier_demande(demande);
    // An existing folder is refused because the failure path deletes the whole folder, which must
    // therefore have been created by this call. `mkdir` creates one level only: the parent must
    // exist.
    if (QFileInfo::exists(dossier) || !QDir().mkdir(dossier)) {
        r.refuse = {boites::genre::avertissement, nouvelle_application::message_creation_repertoire};
        return r;
    }
    // The trailing slash is required: file names are appended directly to this path.
    const QString dossier_annee = dossier + u'/' + annee + u'/';
    const QString chemin_configur = dossier + u'/' + cles_ini::fichier_base.toString();
    std::optional<QString> echec;
    if (!QDir().mkdir(dossier_annee))
        echec = nouvelle_application::message_creation_annee;
    else
        echec = ecrit_base(dossier_annee, chemin_configur, ancienne, c, lues, demande.titre, annee,
                           informe);
    if (!echec) {
        // Registration waits until all files are written; if it fails, its message takes the same
        // removal path as a failed write.
        const resultat_ajout ajout = ajoute_application(carvolan_ini, demande.titre, dossier + u'/');
        if (ajout.issue == issue_ajout::ajoutee) {
            r.creee = nouvelle_application::application_creee{ajout.cle, dossier + u'/',
                                                              chemin_configur, demande.titre, annee};
            return r;
        }
        echec = ajout.message;
    }
    // The folder was made above, empty: everything in it is this extraction's.
    QDir(dossier).removeRecursively();
    r.refuse = {boites::genre::erreur, *echec};
    return r;
}

} // namespace extraction_commune
