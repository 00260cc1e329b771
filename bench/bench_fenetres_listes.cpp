// Time from a command to the first painted frame of each window that lists sections, sheets,
// roads or communes, on the offscreen platform. The base is a synthetic one
// (tools/fabrique_base.h), by default 200,000 sections and 2,000,000 layer segments, opened
// as the opening does; the screen is 1920 x 1080 unless QT_QPA_PLATFORM names a platform.
//
//   bench_fenetres_listes [--sections N] [--segments N] [--passes P]
//
// For each window, the median of P warm runs, the first run in this process (_premiere) and
// the heap the window holds once painted at its first run (_memoire):
//   fenetre_selection_feuilles   "Tri..." of a criteria dialog: every sheet in its check list
//                                beside its map; _cochees: opened again with every sheet ticked
//   fenetre_feuilles             the sheets dialog, made with the sheet window, in its "Ouvrir
//                                feuille" layout: the road list and the first road's sheets
//   fenetre_requetes_simples     the simple criteria dialog, made when the queries mode starts,
//   fenetre_requetes_multiples   the multiple one, and the manual estimates: their road lists
//   fenetre_estimations
//   liste_voies_deroulee         the simple dialog's road list dropped down
//   fenetre_etiquettes           the works-labels toolbar of an empty set: its road list, the
//                                section list rebuilt and the general map redrawn
//   fenetre_tables_communes      Carvodex's communes table and its commune pick list (at most
//   fenetre_liste_communes       70 rows, whatever the base)
// Each time runs from the command (the window made and shown) to the end of the first frame
// painted. The list windows' figures hold targets: ≤ 300 ms warm and at the first run (≤ 600
// ms with fewer than 8 usable cores, as under taskset -c 0,1), ≤ 40 MiB. The works-labels
// toolbar has none: its time is the section list and the general map, not its list.

#include "base_bench.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "fenetre_bench.h"
#include "outils_bench.h"
#include "platform/fichier_ini.h"
#include "platform/memoire.h"
#include "queries/D_estima.h"
#include "queries/D_multip.h"
#include "queries/D_progra.h"
#include "queries/D_selection_feuilles.h"
#include "queries/D_simple.h"
#include "queries/F_requet.h"
#include "sheets/D_feuill.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/modes_feuille.h"
#include "utility/D_l_comm.h"
#include "utility/D_tables.h"
#include "utility/extraction_commune.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <malloc.h>

namespace {

using horloge = std::chrono::steady_clock;

// The heap in use, bytes: what the program holds, not what it freed and keeps for later.
double tas()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// Watches every paint of the program for the first one of a window that `est_la_fenetre`
// recognises; once that frame is painted whole (the paint events of one frame are sent in
// one go), the time and the memory are taken and `ferme` closes the window.
class premiere_image : public QObject
{
public:
    premiere_image(std::function<bool(const QWidget &)> est_la_fenetre, std::function<void(QWidget &)> ferme)
        : est_la_fenetre_(std::move(est_la_fenetre)), ferme_(std::move(ferme))
    {
    }

    std::optional<horloge::time_point> fin;
    double memoire_fin = 0.0;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() != QEvent::Paint || vue_ || !objet->isWidgetType())
            return false;
        QWidget *fenetre = static_cast<QWidget *>(objet)->window();
        if (!est_la_fenetre_(*fenetre))
            return false;
        vue_ = true;
        QPointer<QWidget> gardee(fenetre);
        // Queued: runs once the frame under way is painted.
        QTimer::singleShot(0, this, [this, gardee] {
            fin = horloge::now();
            memoire_fin = tas();
            if (gardee)
                ferme_(*gardee);
        });
        return false;
    }

private:
    std::function<bool(const QWidget &)> est_la_fenetre_;
    std::function<void(QWidget &)> ferme_;
    bool vue_ = false;
};

struct une_ouverture
{
    double ms = 0.0;
    double mio = 0.0; // heap the window holds once painted
};

// Runs `commande`, which makes and shows the window (a modal one returns once `ferme` closed
// it), until its first frame is painted; `apres` then frees what the command left.
une_ouverture ouvre(const std::function<bool(const QWidget &)> &est_la_fenetre,
                    const std::function<void()> &commande, const std::function<void(QWidget &)> &ferme,
                    const std::function<void()> &apres)
{
    QApplication::processEvents();
    premiere_image guet(est_la_fenetre, ferme);
    const double memoire = tas();
    qApp->installEventFilter(&guet);
    const auto debut = horloge::now();
    commande();
    while (!guet.fin)
        QApplication::processEvents();
    qApp->removeEventFilter(&guet);
    une_ouverture o;
    o.ms = std::chrono::duration<double, std::milli>(*guet.fin - debut).count();
    o.mio = (guet.memoire_fin - memoire) / double(1 << 20);
    apres();
    QApplication::processEvents();
    return o;
}

struct fenetre_mesuree
{
    const char *nom;
    std::function<bool(const QWidget &)> est_la_fenetre;
    std::function<void()> commande;
    std::function<void(QWidget &)> ferme;
    std::function<void()> apres;
    bool cible = true; // a list window, which has the targets
};

void mesure_et_affiche(const fenetre_mesuree &f, int passes)
{
    std::optional<double> cible, cible_memoire;
    if (f.cible) {
        cible.emplace(outils_bench::cible_fenetre_ms());
        cible_memoire.emplace(40);
    }
    outils_bench::premiere_et_chaudes m;
    const une_ouverture premiere = ouvre(f.est_la_fenetre, f.commande, f.ferme, f.apres);
    m.premiere = premiere.ms;
    std::vector<double> durees;
    for (int k = 0; k < passes; ++k)
        durees.push_back(ouvre(f.est_la_fenetre, f.commande, f.ferme, f.apres).ms);
    m.mediane = outils_bench::mediane(durees);
    outils_bench::affiche(f.nom, m.mediane, "ms", 1, cible);
    outils_bench::affiche((std::string(f.nom) + "_premiere").c_str(), m.premiere, "ms", 1, cible);
    outils_bench::affiche((std::string(f.nom) + "_memoire").c_str(), premiere.mio, "MiB", 1, cible_memoire);
    std::fflush(stdout);
}

template <class T>
std::function<bool(const QWidget &)> de_type()
{
    return [](const QWidget &w) { return dynamic_cast<const T *>(&w) != nullptr; };
}

void rejette(QWidget &w)
{
    if (auto *d = qobject_cast<QDialog *>(&w))
        d->reject();
}

} // namespace

int main(int argc, char **argv)
{
    garde_memoire_liberee();
    // A full-HD screen: the windows that take the whole screen draw a map of that size.
    outils_bench::dossier_bench ecran;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString chemin = ecran.filePath(QStringLiteral("ecran.json"));
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly)
            || f.write(R"({"screens":[{"name":"ecran","x":0,"y":0,"width":1920,"height":1080,)"
                       R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                   < 0)
            outils_bench::echec(QStringLiteral("Écriture impossible de ") + chemin);
        f.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + chemin).toLocal8Bit());
    }
    QApplication application(argc, argv);
    const outils_bench::base_bench base(argc, argv, 2'000'000);
    const int passes = int(outils_bench::option(argc, argv, "--passes", 7));

    outils_bench::dossier_bench programme;
    u_cotyva::chemin_ini_programme = programme.path() + QStringLiteral("/carvolan.ini");
    t_fonctions_procedures outils;
    u_cotyva::fonctions_procedures = &outils;
    base.ouvre();
    // The layers and the dressing, which the maps of these windows draw, as the opening loads them.
    copie_palette();
    if (auto e = memorise_dessin_ign())
        outils_bench::echec(*e);
    if (auto e = memorise_dessin_texte(1, 4))
        outils_bench::echec(*e);
    const auto &b = base.bilan;
    const QSize taille_ecran = QGuiApplication::primaryScreen()->size();
    std::fprintf(stderr, "(%lld sections, %zu sheets, %lld roads, %d communes, %lld segments; screen %d x %d)\n",
                 static_cast<long long>(b.sections), u_cotyva::liste_feuilles.noeuds.size(),
                 static_cast<long long>(b.voies), u_cotyva::nombre_communes,
                 static_cast<long long>(b.segments[0] + b.segments[1] + b.segments[2] + b.segments[3]),
                 taille_ecran.width(), taille_ecran.height());

    std::vector<fenetre_mesuree> fenetres;
    fenetres.push_back({"fenetre_selection_feuilles", de_type<Tdialogue_selection_feuilles>(),
                        [] { ouvre_dialogue_selection_feuilles(nullptr, 0, 0); }, rejette, [] {}});

    // Opened again once every sheet was ticked: each ticked sheet is marked as the list fills.
    fenetres.push_back({"fenetre_selection_feuilles_cochees", de_type<Tdialogue_selection_feuilles>(),
                        [] {
                            for (maillon_feuille &f : u_cotyva::liste_feuilles.noeuds)
                                f.cochee = 1;
                            ouvre_dialogue_selection_feuilles(nullptr, 0, 0);
                        },
                        rejette, [] {
                            for (maillon_feuille &f : u_cotyva::liste_feuilles.noeuds)
                                f.cochee = 0;
                        }});

    fenetres.push_back({"fenetre_feuilles", de_type<Tdialogue_feuilles>(),
                        [] {
                            installe_dialogue_feuilles(nullptr);
                            mode_feuille = modes_feuille::ouvrir;
                            execute_dialogue_feuilles();
                        },
                        rejette, [] { delete dialogue_feuilles; }});

    // The criteria dialogs are made when the queries mode starts, then shown by their command.
    std::unique_ptr<QDialog> criteres;
    const auto dialogue_criteres = [&](const char *nom, std::function<QDialog *()> fabrique) {
        return fenetre_mesuree{nom, [&criteres](const QWidget &w) { return &w == criteres.get(); },
                               [&criteres, fabrique] {
                                   criteres.reset(fabrique());
                                   criteres->exec();
                               },
                               rejette, [&criteres] { criteres.reset(); }};
    };
    fenetres.push_back(dialogue_criteres("fenetre_requetes_simples",
                                         [] { return new Tdialogue_requetes_simples(nullptr); }));
    fenetres.push_back(dialogue_criteres("fenetre_requetes_multiples",
                                         [] { return new Tdialogue_requetes_multiples(nullptr, nullptr); }));
    fenetres.push_back(dialogue_criteres("fenetre_estimations",
                                         [] { return new Tdialogue_requetes_estimations(nullptr); }));

    // The road list of the simple dialog dropped down, the dialog already shown.
    Tdialogue_requetes_simples simple(nullptr);
    QComboBox *voies = simple.LISTE_voies;
    fenetres.push_back({"liste_voies_deroulee",
                        [voies](const QWidget &w) { return &w == voies->view()->window(); },
                        [&simple, voies] {
                            simple.show();
                            voies->showPopup();
                        },
                        [voies](QWidget &) { voies->hidePopup(); }, [&simple] { simple.hide(); }});

    Tfenetre_super_zoom zoom;
    fenetre_super_zoom = &zoom;
    Tfenetre_requetes requetes;
    fenetre_requetes = &requetes;
    requetes.ajuste_defilement();
    QPointer<Tdialogue_programme> barre;
    fenetres.push_back({"fenetre_etiquettes", de_type<Tdialogue_programme>(),
                        [&] {
                            barre = new Tdialogue_programme(QStringLiteral("E"), requetes);
                            if (!barre->FormShow())
                                outils_bench::echec(QStringLiteral("Jeu d'étiquettes impossible à ouvrir."));
                            barre->show();
                        },
                        [](QWidget &) {}, [&] { delete barre; }, false});

    const QString configur = QDir(base.dossier.path()).filePath(QStringLiteral("configur.ini"));
    fenetres.push_back(dialogue_criteres("fenetre_tables_communes", [configur] {
        return new carvodex::Tdialogue_tables(tables_reference::genre_table::communes, configur);
    }));
    fenetres.push_back(dialogue_criteres("fenetre_liste_communes", [configur] {
        QStringList noms;
        for (const extraction_commune::commune &c : extraction_commune::communes(fichier_ini(configur)))
            noms << c.nom;
        return new carvodex::Tdialogue_liste_communes(noms);
    }));

    for (const fenetre_mesuree &f : fenetres)
        mesure_et_affiche(f, passes);
    fenetre_super_zoom = nullptr;
    fenetre_requetes = nullptr;
    u_cotyva::fonctions_procedures = nullptr;
    return 0;
}
