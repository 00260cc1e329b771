// vehicule_simule: an odometer and a GPS receiver on two pseudo-terminals, carried by a
// vehicle that drives along a road of a base in real time, so that field capture can be
// tried without hardware.

#include "simulateurs/vehicule_simule.h"

#include "base/cles_ini.h"
#include "base/enreg_section.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <chrono>
#include <csignal>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <thread>
#include <utility>

namespace {

// UTF-8 bytes, so whoever prints the text decodes it with fromUtf8. The default speed and the
// option names are repeated here by hand and must follow the code below.
const char usage[] =
    "Usage : vehicule_simule <dossier de l'année> <voie> [vitesse] [--feuille NN] [--geodesie G]\n"
    "                        [--ports DOSSIER] [--gps-seul]\n"
    "Ouvre un odomètre et un récepteur GPS simulés sur deux pseudo-terminaux, affiche les\n"
    "lignes de carvolan.ini qui les désignent, puis place un véhicule au début de la voie\n"
    "(ses sections de sections.dat, dans l'ordre des PK). Le véhicule attend que l'odomètre\n"
    "compte (« Debut Enr. » dans Carvolan), puis roule en temps réel jusqu'au bout de la\n"
    "voie, où il s'arrête ; l'odomètre et le GPS répondent jusqu'à Ctrl-C.\n"
    "\n"
    "  vitesse          km/h (défaut 30)\n"
    "  --feuille NN     cette feuille de la voie seulement (01 à 99)\n"
    "  --geodesie G     WGS84 (défaut), EUROPE50 ou WGS84(BELGE), comme [GPS] GEODESIE\n"
    "  --ports DOSSIER  crée dans DOSSIER les liens « odometre » et « gps » vers les deux\n"
    "                   pseudo-terminaux : des noms qui ne changent pas d'une fois à l'autre,\n"
    "                   carvolan.ini s'écrit une fois pour toutes\n"
    "  --gps-seul       pour le mode « GPS seul (PK inclus) », où l'odomètre ne reçoit pas\n"
    "                   l'ordre de compter : le véhicule part quand vous appuyez sur Entrée\n"
    "                   dans ce terminal, après « Debut Enr. »\n"
    "\n"
    "Exemple :\n"
    "  vehicule_simule programme/demo/2026 C1 30 --feuille 01 --ports programme\n";

constexpr double vitesse_defaut = 30;
// Real time slept between two passes of the main loop, and also the simulated time each pass adds:
// at 30 km/h, 0.2 s is about 1.67 m.
constexpr auto periode = std::chrono::milliseconds(200);

// Both streams buffer, so text that must appear while the program runs needs a flush; what is left
// goes out when they are destroyed at exit.
QTextStream sortie(stdout);
QTextStream erreurs(stderr);

// The handler only sets this flag, of a type the language lets a signal handler write; the main
// loop reads it, and the cleanup runs outside the handler.
volatile std::sig_atomic_t interrompu = 0;

void sur_interruption(int) { interrompu = 1; }

// `lien` made a symbolic link to `cible`, replacing a link left by an earlier run; a file of
// another kind there is left alone and refused.
std::optional<QString> pose_lien(const QString &lien, const QString &cible)
{
    const QFileInfo existant(lien);
    // exists() follows a link, so it is false for one whose pseudo-terminal is gone; isSymLink()
    // catches that leftover, which would otherwise make the creation of the new link fail.
    if (existant.exists() || existant.isSymLink()) {
        if (!existant.isSymLink())
            return QStringLiteral("« %1 » existe et n'est pas un lien : choisissez un autre dossier.").arg(lien);
        if (!QFile::remove(lien))
            return QStringLiteral("Impossible de remplacer le lien « %1 ».").arg(lien);
    }
    if (!QFile::link(cible, lien))
        return QStringLiteral("Impossible de créer le lien « %1 ».").arg(lien);
    return std::nullopt;
}

// Whether a line has been typed on the standard input, without waiting. An input at its end
// (closed, or /dev/null) never gives one.
bool ligne_entree()
{
    // Kept across calls: at the end of the input poll reports the descriptor ready every time, and
    // without this flag each call would read it again.
    static bool fermee = false;
    pollfd attente{STDIN_FILENO, POLLIN, 0};
    // The zero timeout keeps the main loop from waiting on the keyboard. Bytes are taken one at a
    // time up to the newline, so a second line typed ahead stays queued for a later call.
    while (!fermee && poll(&attente, 1, 0) > 0) {
        char c = 0;
        if (read(STDIN_FILENO, &c, 1) != 1) {
            fermee = true;
            break;
        }
        if (c == '\n')
            return true;
    }
    return false;
}

// Gives the exit code of a bad command line, 2; failures met once the arguments are accepted make
// main return 1.
int refuse(const QString &message)
{
    erreurs << message << "\n\n" << QString::fromUtf8(usage);
    erreurs.flush();
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    QStringList positionnels;
    QString geodesie = QStringLiteral("WGS84");
    // Stays empty without --feuille, which lit_trajet takes as the whole road.
    QByteArray feuille;
    QString dossier_ports;
    bool gps_seul = false;
    // An index rather than a range loop, because an option with a value also consumes the next
    // argument.
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString &a = arguments[k];
        if (a == u"-h" || a == u"--help" || a == u"--aide") {
            sortie << QString::fromUtf8(usage);
            return 0;
        }
        if (a == u"--gps-seul") {
            gps_seul = true;
            continue;
        }
        if (a == u"--geodesie" || a == u"--feuille" || a == u"--ports") {
            // Tested before the increment below, which would step past the end of the list when
            // the option comes last.
            if (k + 1 >= arguments.size())
                return refuse(QStringLiteral("Valeur manquante après %1.").arg(a));
            const QString valeur = arguments[++k];
            if (a == u"--geodesie") {
                geodesie = valeur;
            } else if (a == u"--ports") {
                if (!QFileInfo(valeur).isDir())
                    return refuse(QStringLiteral("Dossier des ports introuvable : « %1 ».").arg(valeur));
                // Made absolute because the link paths are printed for the settings of another
                // program, which may run from another directory.
                dossier_ports = QDir(valeur).absolutePath();
            } else {
                feuille = valeur.toLatin1();
                if (!numero_feuille_valide(feuille))
                    return refuse(QStringLiteral("Numéro de feuille invalide : « %1 » (01 à 99).").arg(valeur));
            }
        } else {
            positionnels.append(a);
        }
    }
    if (positionnels.size() < 2 || positionnels.size() > 3)
        return refuse(QStringLiteral("Dossier de l'année, voie et vitesse (facultative) attendus."));
    const QString dossier_annee = positionnels[0];
    if (!QFileInfo(dossier_annee).isDir())
        return refuse(QStringLiteral("Dossier de l'année introuvable : « %1 ».").arg(dossier_annee));
    // lit_trajet compares the code with the records byte for byte, so it is encoded first.
    const auto voie = texte_windows::encode(positionnels[1]);
    if (!voie || !code_voie_valide(*voie))
        return refuse(QStringLiteral("Code de voie invalide : « %1 ».").arg(positionnels[1]));
    double vitesse = vitesse_defaut;
    if (positionnels.size() == 3) {
        const auto v = nombres::lit_reel(positionnels[2]);
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // refused too.
        if (!v || !(*v > 0 && *v <= 200))
            return refuse(QStringLiteral("Vitesse invalide : « %1 » (plus de 0 et au plus 200 km/h).").arg(positionnels[2]));
        vitesse = *v;
    }

    std::vector<QPointF> trajet;
    // On success `trajet` holds at least one point; position() would give the origin for an empty
    // one, and the test of the start below would mean nothing.
    if (const auto erreur = lit_trajet(dossier_annee, *voie, feuille, trajet)) {
        erreurs << *erreur << "\n";
        return 1;
    }

    // Both lines are declared before `vehicule`, whose devices keep references to them, so that
    // they are destroyed after it.
    pseudo_terminal ligne_odometre(pseudo_terminal::livraison::temps_reel);
    pseudo_terminal ligne_gps(pseudo_terminal::livraison::temps_reel);
    if (!ligne_odometre.valide() || !ligne_gps.valide())
        return 1;
    const geodesie_gps::chaine chaine = geodesie_gps::chaine_geodesie(geodesie);
    vehicule_simule vehicule(std::move(trajet), vitesse, chaine, ligne_odometre, ligne_gps);
    // pas() sends no GPS sentence when fix_en finds no position, so an unsuitable system would
    // show only as a silent receiver. Trying the start of the road turns that into a message;
    // later points are not tried here.
    if (!fix_en(vehicule.position(), chaine)) {
        erreurs << "La voie est hors de portée du système " << geodesie << " : aucune position GPS ne lui correspond.\n";
        return 1;
    }

    QString port_odometre = ligne_odometre.chemin();
    QString port_gps = ligne_gps.chemin();
    if (!dossier_ports.isEmpty()) {
        const QString lien_odometre = dossier_ports + QStringLiteral("/odometre");
        const QString lien_gps = dossier_ports + QStringLiteral("/gps");
        for (const auto &[lien, cible] : {std::pair{lien_odometre, port_odometre}, std::pair{lien_gps, port_gps}})
            if (const auto erreur = pose_lien(lien, cible)) {
                erreurs << *erreur << "\n";
                return 1;
            }
        // From here these names hold the links, both for the settings printed below and for the
        // removal at the end.
        port_odometre = lien_odometre;
        port_gps = lien_gps;
    }

    sortie << "Odomètre sur " << ligne_odometre.chemin() << ", GPS sur " << ligne_gps.chemin() << "\n"
           << "Lignes de carvolan.ini :\n"
           << "  [" << cles_ini::section_dm5e << "]\n  port=" << port_odometre << "\n"
           << "  [" << cles_ini::section_gps << "]\n  port=" << port_gps << "\n  GEODESIE=" << geodesie << "\n"
           << "Voie " << positionnels[1] << (feuille.isEmpty() ? QString() : QStringLiteral(" feuille ") + QString::fromLatin1(feuille))
           << " : " << nombres::arrondi(vehicule.longueur()) << " m à " << vitesse << " km/h.\n"
           << "Dans Carvolan, choisissez le mode maintenant : il ouvre les ports à ce moment-là.\n"
           << (gps_seul ? "Le véhicule attend au début de la voie : appuyez sur Entrée ici après « Debut Enr. ».\n"
                        : "Le véhicule attend au début de la voie que l'enregistrement commence.\n")
           << "Ctrl-C arrête.\n";
    sortie.flush();

    // From here an interruption lets the current pass finish and reaches the removal of the links,
    // instead of ending the process at once.
    std::signal(SIGINT, sur_interruption);
    std::signal(SIGTERM, sur_interruption);
    // duration<double> counts in seconds, so 200 ms becomes 0.2, the unit pas() expects.
    const double secondes = std::chrono::duration<double>(periode).count();
    int tours = 0;
    bool annonce_arrivee = false;
    // At the road's end the vehicle stays there with both devices still talking, as they would
    // in the field, until the recording is ended in the program ("Fin Enreg.") and Ctrl-C.
    while (!interrompu) {
        std::this_thread::sleep_for(periode);
        // gps_seul is tested first, so the standard input is read only while this departure is
        // awaited; clearing it makes the departure happen once.
        if (gps_seul && ligne_entree()) {
            vehicule.part();
            gps_seul = false;
            sortie << "Départ.\n";
            sortie.flush();
        }
        // Called on every pass, before departure and after arrival too, because it also carries
        // out the odometer's commands and sends the frames.
        vehicule.pas(secondes);
        // True on one pass only, since annonce_arrivee is set below as soon as the arrival is
        // reported.
        const bool arrivee = vehicule.arrive() && !annonce_arrivee;
        // The increment stands first so that short-circuiting never skips it. 25 passes of 0.2 s
        // give a report about every five seconds, while waiting at the start too; after the
        // arrival pass there are no more.
        if ((++tours % 25 == 0 && !vehicule.arrive()) || arrivee) {
            const QPointF p = vehicule.position();
            sortie << "  " << nombres::arrondi(vehicule.parcouru()) << " m parcourus, odomètre "
                   << vehicule.odometre().distance() << " m, X " << nombres::arrondi(p.x()) << " Y "
                   << nombres::arrondi(p.y()) << "\n";
        }
        if (arrivee) {
            annonce_arrivee = true;
            sortie << "Bout de la voie atteint : le véhicule est arrêté, l'odomètre et le GPS répondent toujours.\n"
                   << "Dans Carvolan, terminez par « Fin Enreg. », puis Ctrl-C ici.\n";
        }
        sortie.flush();
    }
    sortie << "Arrêt demandé.\n";
    // Without a ports folder these names hold the pseudo-terminals' own paths, which must not be
    // removed. With one they hold the links, and removing a link leaves its target alone.
    if (!dossier_ports.isEmpty()) {
        QFile::remove(port_odometre);
        QFile::remove(port_gps);
    }
    return 0;
}
