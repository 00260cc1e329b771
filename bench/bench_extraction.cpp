// Time of extracting one commune of a base into a new base (utility/extraction_commune.h):
// the commune's sections and comments read from the whole of sections.dat and commenta.dat,
// then the new base written (sections, comments, road list, border, dressing, configur.ini)
// and registered. The base is written here into a temporary folder: by default 1,000,000
// sections on roads of 50 sections, the roads dealt in turn to eight communes, and 1,400
// texts in each dressing layer.
//
//   bench_extraction [--sections N] [--passes P]
//
// Prints, as the median of P warm passes (one unmeasured pass first; the new base is removed
// and unregistered between passes, untimed):
//   extraction_commune <s> s   reading the commune's sections through to the registration

#include "outils_bench.h"

#include "base/fichiers_couches.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_ini.h"
#include "utility/extraction_commune.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using outils_bench::echec;
using outils_bench::option;

constexpr int nombre_communes = 8;
constexpr int sections_par_voie = 50;
constexpr int pas = 40; // metres along a road

void verifie(const std::optional<QString> &erreur)
{
    if (erreur)
        echec(*erreur);
}

QByteArray code_commune(int k)
{
    return QByteArray::number(1 + 7 * k).rightJustified(3, '0');
}

// The base "Communauté" in `dossier`, year 2026.
void ecrit_base(const QString &dossier, long long nombre_sections)
{
    const QString annee = dossier + QStringLiteral("/2026/");
    if (!QDir().mkpath(annee))
        echec(QStringLiteral("Dossier impossible : ") + annee);
    std::vector<enreg_section> sections(static_cast<std::size_t>(nombre_sections));
    std::vector<enreg_commentaire> commentaires(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const int voie = int(i / sections_par_voie);
        const int rang = int(i % sections_par_voie);
        const int commune = voie % nombre_communes;
        // Each commune a 20 km square, its roads on parallel lines.
        const int x0 = 600000 + 20000 * (commune % 4) + rang * pas;
        const int y0 = 2400000 + 20000 * (commune / 4) + (voie / nombre_communes) % 500 * 40;
        enreg_section &s = sections[i];
        s = {};
        s.x_debut = x0;
        s.y_debut = y0;
        s.x_fin = x0 + pas;
        s.y_fin = y0;
        s.code_insee.affecte(code_commune(commune));
        s.voie.affecte(QByteArray::number(voie).rightJustified(5, '0'));
        s.feuille.affecte("01");
        s.largeur = 5.0f;
        commentaires[i] = nouveau_commentaire(rang == 0 ? QByteArrayView("Voie") : QByteArrayView(" "));
    }
    verifie(ecrit_enregistrements<enreg_section>(annee + nom_fichier_sections, sections));
    verifie(ecrit_enregistrements<enreg_commentaire>(annee + nom_fichier_commentaires, commentaires));
    for (int type = type_habillage::communes; type <= type_habillage::voies; ++type) {
        std::vector<enreg_habillage> textes(nombre_max_objets_habillage);
        for (std::size_t k = 0; k < textes.size(); ++k) {
            textes[k].X = 600000 + int(k * 57 % 80000);
            textes[k].Y = 2400000 + int(k * 31 % 40000);
            textes[k].texte.affecte("Texte");
        }
        verifie(ecrit_habillage(annee, type, textes));
    }
    fichier_ini configur(dossier + QStringLiteral("/configur.ini"));
    bool ecrit = configur.ecrit(u"Communauté", u"titre", u"Communauté")
              && configur.ecrit(u"Communauté", u"annee_saisie", u"2026");
    for (int k = 0; k < nombre_communes; ++k)
        ecrit = ecrit && configur.ecrit(u"COMMUNES", QString::number(k + 1),
                                        QStringLiteral("Commune %1,").arg(k + 1)
                                            + QString::fromLatin1(code_commune(k)));
    if (!ecrit || !configur.enregistre())
        echec(QStringLiteral("configur.ini impossible"));
}

} // namespace

int main(int argc, char **argv)
{
    const long long nombre_sections = option(argc, argv, "--sections", 1'000'000);
    const int passes = int(option(argc, argv, "--passes", 5));
    outils_bench::dossier_bench dossier;
    if (!dossier.isValid())
        echec(QStringLiteral("Dossier temporaire impossible."));
    const QString base = dossier.filePath(QStringLiteral("base"));
    ecrit_base(base, nombre_sections);
    const QString carvolan_ini = dossier.filePath(QStringLiteral("carvolan.ini"));

    const extraction_commune::source ancienne{base + QStringLiteral("/2026/"),
                                              base + QStringLiteral("/configur.ini"),
                                              QStringLiteral("Communauté")};
    const extraction_commune::commune troisieme{QStringLiteral("Commune 3"),
                                                QString::fromLatin1(code_commune(2))};
    const QString nouvelle = dossier.filePath(QStringLiteral("extrait"));
    std::size_t extraites = 0;
    std::vector<double> secondes;
    for (int passe = 0; passe <= passes; ++passe) {
        const auto debut = std::chrono::steady_clock::now();
        extraction_commune::sections_commune lues;
        verifie(extraction_commune::lit_sections_commune(ancienne.dossier_annee, troisieme, lues));
        const extraction_commune::resultat r = extraction_commune::extrait(
            carvolan_ini, ancienne, troisieme, lues,
            {QStringLiteral("Extrait"), dossier.path(), QStringLiteral("extrait")},
            QStringLiteral("2026"), [](const QString &) {});
        const double duree =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        if (!r.creee)
            echec(r.refuse ? r.refuse->message : QString());
        extraites = lues.sections.size();
        if (passe > 0)
            secondes.push_back(duree);
        QDir(nouvelle).removeRecursively();
        QFile::remove(carvolan_ini);
    }
    std::printf("extraction_commune %.3f s\n", outils_bench::mediane(secondes));
    std::printf("sections_extraites %zu sections\n", extraites);
    return 0;
}
