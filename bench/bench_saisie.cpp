// Time of the field-entry tick on a large base: the entry window in the mode "GPS+Odomètre"
// with both links on pseudo-terminals, a new sheet of 5 m rows laid along a section of the
// base, and each tick reading one odometer frame and one GGA sentence 5 m further on, so that
// every tick changes row. The base is a synthetic one (tools/fabrique_base.h), by default
// 200,000 sections; the zoom map draws its layers and sections.
//
//   bench_saisie [--sections N] [--segments S] [--passes P]
//
// Prints, as the median of P ticks (after one unmeasured tick):
//   tic_saisie <ms> ms    one tick: both ports read, the position moved, the row stored and
//                         the next one read, the overlay redrawn
//   recentrage <ms> ms    the zoom map re-centred on the vehicle once it left the tracking
//                         rectangle (visible sections selected, map and overlay redrawn)

#include "base/cles_ini.h"
#include "base/fichiers_sections.h"
#include "base_bench.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "outils_bench.h"
#include "platform/boites.h"
#include "platform/fichier_ini.h"
#include "platform/horloge.h"
#include "sheets/F_saisie.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/feuille_ouverte.h"
#include "sheets/modes_feuille.h"
#include "sheets/suivi_saisie.h"
#include "simulateurs/simulateur_gps.h"
#include "simulateurs/vehicule_simule.h"

#include <QApplication>
#include <QLineF>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::mediane;
using outils_bench::option;

constexpr int rangs_feuille = 5000;
constexpr double pas_metres = 5.0;

// Every question is answered "Non" (the layer questions of the mode choice).
struct non_a_tout : boites::repondeur
{
    boites::reponse repond(const boites::boite &) override { return boites::reponse::non; }
};

template <typename F>
double chrono_ms(F f)
{
    const auto debut = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const base_bench base(argc, argv, 100'000);
    const int passes = static_cast<int>(option(argc, argv, "--passes", 25));

    outils_bench::dossier_bench programme;
    u_cotyva::chemin_application = base.dossier.path() + u'/';
    u_cotyva::annee_courante = base.parametres.annee;
    u_cotyva::chemin_ini_programme = programme.path() + QStringLiteral("/carvolan.ini");
    t_fonctions_procedures outils;
    u_cotyva::fonctions_procedures = &outils;
    if (charge_configuration_ouverture(base.parametres.titre).cadre_absent)
        echec(QStringLiteral("Base sans cadre."));
    if (memorise_dessin_gps().etat != resultat_chargement::issue::charge)
        echec(QStringLiteral("Chargement de la base impossible."));
    non_a_tout repondeur;
    boites::installe_repondeur(&repondeur);
    horloge::installe_attente([](std::chrono::microseconds) {});

    // The section in the middle of the file gives the line the rows are laid along.
    enreg_section milieu{};
    const qint64 cible = base.bilan.sections / 2;
    if (auto e = parcourt_sections(dossier_annee_courante(), false,
                                   [&](qint64 premier, std::span<const enreg_section> bloc, std::span<const enreg_commentaire>) {
                                       if (cible >= premier + qint64(bloc.size()))
                                           return true;
                                       milieu = bloc[std::size_t(cible - premier)];
                                       return false;
                                   }))
        echec(*e);
    QLineF ligne(milieu.x_debut, milieu.y_debut, milieu.x_fin, milieu.y_fin);
    if (ligne.length() < 1.0)
        ligne.setLength(1.0);
    const auto point_a = [&](double metres) { return ligne.p1() + (ligne.p2() - ligne.p1()) / ligne.length() * metres; };

    pseudo_terminal ligne_odometre, ligne_gps;
    if (!ligne_odometre.valide() || !ligne_gps.valide())
        echec(QStringLiteral("Pas de pseudo-terminal."));
    (void)profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_dm5e, u"port", ligne_odometre.chemin());
    (void)profil_ini::ecrit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_gps, u"port", ligne_gps.chemin());
    simulateur_gps recepteur(ligne_gps);
    const auto emet = [&](double metres) {
        ligne_odometre.ecrit(QByteArray("A") + QByteArray::number(int(metres)).rightJustified(5, '0'));
        if (const auto fix = fix_en(point_a(metres), geodesie_gps::chaine::wgs84))
            recepteur.emet(*fix);
    };

    Tfenetre_super_zoom zoom;
    fenetre_super_zoom = &zoom;
    Tfenetre_saisie saisie;
    fenetre_saisie = &saisie;
    saisie.show();
    saisie.type_saisie_Click(1);
    if (!u_cotyva::comm_dm5e || !u_cotyva::comm_gps)
        echec(QStringLiteral("Liaisons non ouvertes."));

    // A new sheet of 5 m rows.
    alloue_tables_feuille();
    for (int k = 0; k < rangs_feuille; ++k) {
        enreg_section s = milieu;
        s.pk_debut = float(k * pas_metres / 1000.0);
        s.pk_fin = float((k + 1) * pas_metres / 1000.0);
        (void)s.ecrit_longueur_km(pas_metres / 1000.0);
        u_cotyva::tableau_sections[std::size_t(k)] = s;
        u_cotyva::tableau_commentaires[std::size_t(k)] = nouveau_commentaire(k == 0 ? "banc" : " ");
    }
    u_cotyva::nombre_sections = rangs_feuille;
    u_cotyva::feuille_chargee = true;
    mode_feuille = modes_feuille::nouvelle;
    saisie.feuille_prete(true);
    emet(0);
    saisie.Timer_serieTimer();
    saisie.bouton_debute_enregistrementClick();
    if (saisie.bouton_fin_enregistrement->isHidden())
        echec(QStringLiteral("L'enregistrement n'a pas démarré."));
    saisie.Timer_serieTimer();

    double parcouru = 2.0;
    std::vector<double> tics;
    for (int k = 0; k <= passes; ++k) {
        parcouru += pas_metres;
        emet(parcouru);
        const int avant = u_cotyva::section_courante;
        const double ms = chrono_ms([&] { saisie.Timer_serieTimer(); });
        if (u_cotyva::section_courante == avant)
            echec(QStringLiteral("Le tic n'a pas changé de section."));
        if (k > 0)
            tics.push_back(ms);
    }

    // Re-centring: the vehicle jumps just outside the tracking rectangle each time.
    std::vector<double> recentrages;
    for (int k = 0; k <= passes; ++k) {
        const vue_zoom vue = zoom.vue();
        // 5 pixels beyond the tracking rectangle, on the right then on the left.
        const int pixel_hors = k % 2 == 0 ? vue.largeur - marge_suivi + 5 : marge_suivi - 5;
        const std::int32_t x =
            u_cotyva::limite_x + std::int32_t((pixel_hors - vue.decalage_x()) / vue.pixels_par_metre());
        const std::int32_t y = u_cotyva::y_gps;
        const std::int32_t x_avant = u_cotyva::x_gps;
        const std::int32_t centre_avant = zoom.centre_x;
        u_cotyva::x_gps = x;
        const double ms = chrono_ms([&] { saisie.suit_vehicule(x, y, x_avant, y); });
        if (zoom.centre_x == centre_avant)
            echec(QStringLiteral("La carte n'a pas été recentrée."));
        if (k > 0)
            recentrages.push_back(ms);
    }

    std::printf("tic_saisie %.2f ms\n", mediane(tics));
    std::printf("recentrage %.1f ms\n", mediane(recentrages));
    std::fprintf(stderr, "(%lld sections, %d rangs de %.0f m, zoom %dx%d)\n", static_cast<long long>(base.bilan.sections),
                 rangs_feuille, pas_metres, zoom.vue().largeur, zoom.vue().hauteur);
    saisie.hide();
    fenetre_saisie = nullptr;
    fenetre_super_zoom = nullptr;
    boites::installe_repondeur(nullptr);
    return 0;
}
