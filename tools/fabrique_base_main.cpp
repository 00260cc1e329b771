// fabrique_base: writes a synthetic base for trying the program, for tests and benchmarks.

#include "fabrique_base.h"

#include "base/fichiers_couches.h"
#include "platform/nombres.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace {

// The defaults quoted here (3000, 30000, 1, Démonstration, 2026) repeat the initialisers of
// parametres_fabrique by hand, so a change there needs the same change in this text.
const char usage[] =
    "Usage : fabrique_base <dossier> [options]\n"
    "Écrit une base synthétique complète dans <dossier> (créé s'il manque) : configur.ini,\n"
    "et dans le dossier de l'année les sections, commentaires, voies, les quatre couches\n"
    "de la carte et les quatre couches d'habillage. Mêmes options, mêmes octets.\n"
    "\n"
    "  --sections N      sections de sections.dat (défaut 3000)\n"
    "  --segments N      segments des quatre couches ensemble (défaut 30000)\n"
    "  --graine N        graine du tirage (défaut 1)\n"
    "  --titre T         titre de la base (défaut « Démonstration »), sans virgule\n"
    "  --annee AAAA      année de saisie et dossier de l'année (défaut 2026)\n"
    "  --inscrit FICHIER inscrit la base dans ce carvolan.ini, section [INITIALISATION]\n"
    "                    (première clé libre de 1 à 100 ; une base déjà inscrite sous ce\n"
    "                    titre n'est pas inscrite deux fois)\n"
    "  --si-absente      ne fabrique rien quand <dossier> contient déjà une base\n"
    "                    (l'inscription demandée est faite quand même)\n"
    "\n"
    "Exemple (base de banc d'essai) :\n"
    "  fabrique_base /tmp/grande --sections 200000 --segments 2000000\n";

QTextStream sortie(stdout);
QTextStream erreurs(stderr);

// For a command line that cannot be used. main returns this value as the exit code: 2 means wrong
// arguments, while 1 is kept for a build or a registration that failed.
int refuse(const QString &message)
{
    erreurs << message << "\n\n" << QString::fromUtf8(usage);
    erreurs.flush();
    return 2;
}

std::optional<qint64> entier(const QString &texte)
{
    return nombres::lit_entier(texte);
}

QString nombre(qint64 n) { return nombres::texte_milliers(n); }

void affiche_bilan(const QString &dossier, const parametres_fabrique &p, const bilan_fabrique &b)
{
    const QString annee = p.annee + u'/';
    sortie << "Base « " << p.titre << " » fabriquée dans " << QDir::toNativeSeparators(dossier) << "\n";
    sortie << "  configur.ini   : " << b.communes << " communes, " << b.entreprises
           << " entreprises ; cadre X " << b.limite_x << ", Y " << b.limite_y << ", " << b.divide
           << " m par pixel, carte de " << b.maxix << " x " << b.maxiy << " pixels\n";
    sortie << "  " << annee << "sections.dat : " << nombre(b.sections) << " sections, "
           << nombre(b.feuilles) << " feuilles\n";
    // The section count serves for this file too: construit_feuilles adds one comment per section,
    // blank or not.
    sortie << "  " << annee << "commenta.dat : " << nombre(b.sections) << " commentaires\n";
    sortie << "  " << annee << "fichvoie.dat : " << nombre(b.voies) << " voies\n";
    for (int k = 0; k < nombre_couches_ign; ++k)
        sortie << "  " << annee << fichiers_couches_ign[std::size_t(k)] << " : "
               << nombre(b.segments[std::size_t(k)]) << " segments\n";
    for (int k = 0; k < nombre_types_habillage; ++k)
        sortie << "  " << annee << fichiers_habillage[std::size_t(k)] << " : "
               << nombre(b.habillages[std::size_t(k)]) << " objets\n";
    sortie << "  " << nombre(b.octets) << " octets de données\n";
}

} // namespace

// Reads the options, checks them, builds or skips the base, then registers it if asked. A step
// that fails returns at once, so a base whose build failed is not registered.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);

    parametres_fabrique p;
    QString dossier;
    QString carvolan_ini;
    bool si_absente = false;
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString &a = arguments[k];
        if (a == u"-h" || a == u"--help" || a == u"--aide") {
            sortie << QString::fromUtf8(usage);
            return 0;
        }
        // Tested before the general "--" case, which takes the next argument as a value: in
        // "--si-absente /tmp/grande" the folder would otherwise be swallowed.
        if (a == u"--si-absente") {
            si_absente = true;
            continue;
        }
        if (a.startsWith(u"--")) {
            if (k + 1 >= arguments.size())
                return refuse(QStringLiteral("Valeur manquante après %1.").arg(a));
            // Moves k past the value, so that the loop does not read it again as an option or a
            // folder; a still names the option.
            const QString valeur = arguments[++k];
            if (a == u"--titre") {
                p.titre = valeur;
            } else if (a == u"--annee") {
                p.annee = valeur;
            } else if (a == u"--inscrit") {
                carvolan_ini = valeur;
            } else {
                const auto n = entier(valeur);
                if (!n)
                    return refuse(QStringLiteral("Nombre attendu après %1 : « %2 ».").arg(a, valeur));
                // The seed must fit 32 bits: 4294967295 is accepted, 4294967296 falls to the last
                // branch, as does an unknown option followed by a number. The two sizes get no
                // range test here; that is left to verifie_parametres.
                if (a == u"--sections")
                    p.sections = *n;
                else if (a == u"--segments")
                    p.segments = *n;
                else if (a == u"--graine" && *n >= 0 && *n <= 0xFFFFFFFFLL)
                    p.graine = static_cast<std::uint32_t>(*n);
                else
                    return refuse(QStringLiteral("Option inconnue ou valeur hors limites : %1 %2.").arg(a, valeur));
            }
            continue;
        }
        if (!dossier.isEmpty())
            return refuse(QStringLiteral("Un seul dossier : « %1 » en trop.").arg(a));
        dossier = a;
    }
    if (dossier.isEmpty())
        return refuse(QStringLiteral("Dossier manquant."));
    // Checked ahead of the build so that a refused value ends with the usage and code 2, even when
    // --si-absente would skip the build.
    if (const auto refus = verifie_parametres(p))
        return refuse(*refus);

    // An existing base is kept as it stands, so the sizes, seed and year given have no effect on
    // it. Without the option, fabrique_base refuses such a folder and the exit code is 1.
    if (si_absente && contient_base(dossier)) {
        sortie << "Base déjà présente dans " << QDir::toNativeSeparators(dossier) << " : rien n'est fabriqué.\n";
    } else {
        const resultat_fabrique r = fabrique_base(dossier, p);
        if (!r.reussi()) {
            erreurs << r.erreur << "\n";
            return 1;
        }
        affiche_bilan(dossier, p, r.bilan);
    }

    // Reached from both branches above. The title comes from the options, not from the base on
    // disk, so a base that was already there is registered under --titre or the default.
    if (!carvolan_ini.isEmpty()) {
        issue_inscription issue{};
        if (const auto erreur = inscrit_base(carvolan_ini, p.titre, dossier, &issue)) {
            // The base stays on disk after this failure; running again with --si-absente retries
            // the registration alone.
            erreurs << *erreur << "\n";
            return 1;
        }
        const char *quoi = issue == issue_inscription::inscrite ? "inscrite dans"
                         : issue == issue_inscription::deja_inscrite ? "déjà inscrite dans"
                                                                      : "réinscrite (nouveau dossier) dans";
        sortie << "Base « " << p.titre << " » " << quoi << " " << QDir::toNativeSeparators(carvolan_ini) << "\n";
    }
    return 0;
}
