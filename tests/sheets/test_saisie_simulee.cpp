// A field survey from end to end: the entry window on a generated base, its odometer and GPS
// links on two pseudo-terminals fed by the simulated vehicle driving along a road; mode 1, a
// new sheet, start, drive, end, save. Then the files hold the sheet and its trace.

#include "base/cles_ini.h"
#include "base/fichiers_sections.h"
#include "base/traces_gps.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "lignes_simulees.h"
#include "platform/fichier_ini.h"
#include "platform/horloge.h"
#include "sheets/F_feuill.h"
#include "sheets/F_saisie.h"
#include "sheets/branchement_saisie.h"
#include "sheets/cycle_enregistrement.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/sauvegarde_feuille.h"
#include "simulateurs/vehicule_simule.h"
#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"
#include "support/dossier_temporaire.h"

#include <QAction>
#include <QLineF>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using boites::genre;
using boites::reponse;

// The first road of the base whose course is at least `longueur` metres long.
QByteArray voie_assez_longue(const QString &dossier_annee, double longueur, std::vector<QPointF> &trajet)
{
    // Road names in file order, gathered first so that the courses are read after the pass over
    // the sections has ended.
    QByteArrayList voies;
    (void)parcourt_sections(dossier_annee, false,
                            [&](qint64, std::span<const enreg_section> s, std::span<const enreg_commentaire>) {
                                // Comparing with the last name suffices while a road's records
                                // stand together; a road that came back later would just be tried
                                // twice.
                                for (const enreg_section &e : s)
                                    if (voies.isEmpty() || voies.back() != e.voie.octets())
                                        voies.append(e.voie.octets().toByteArray());
                                return true;
                            });
    for (const QByteArray &voie : voies) {
        // A result that holds a value is an error, so a road whose sheet 01 has no readable course
        // is passed over.
        if (lit_trajet(dossier_annee, voie, "01", trajet))
            continue;
        // Sum of the straight segments; a course of fewer than two points measures 0.
        double l = 0;
        for (std::size_t k = 1; k < trajet.size(); ++k)
            l += QLineF(trajet[k - 1], trajet[k]).length();
        // `trajet` still holds this road's points, which the caller then drives along; an empty
        // name means that no road was long enough.
        if (l >= longueur)
            return voie;
    }
    return {};
}

TEST(saisie_simulee, feuille_nouvelle_en_mode_gps_odometre)
{
    // The window and the save work through program-wide variables, so the test starts from a reset
    // state and points them at the generated base.
    u_cotyva::remet_a_zero();
    base_fabriquee base;
    dossier_temporaire programme;
    u_cotyva::chemin_application = base.chemin() + u'/';
    u_cotyva::annee_courante = base.parametres().annee;
    // The settings file goes in a temporary folder, so the run does not depend on the user's own.
    u_cotyva::chemin_ini_programme = programme.chemin(QStringLiteral("carvolan.ini"));
    t_fonctions_procedures outils;
    // Points at a local object, hence the null assignment before the test returns.
    u_cotyva::fonctions_procedures = &outils;
    ASSERT_FALSE(charge_configuration_ouverture(base.parametres().titre).cadre_absent);
    ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);
    ASSERT_EQ(cree_dossier_leves_gps(), std::nullopt);

    std::vector<QPointF> trajet;
    // 1500 metres ensures that the drive crosses a kilometre mark and so produces more than one
    // row.
    const QByteArray voie_suivie = voie_assez_longue(base.dossier_annee(), 1500, trajet);
    ASSERT_FALSE(voie_suivie.isEmpty());

    lignes_simulees lignes;
    vehicule_simule vehicule(trajet, 36, geodesie_gps::chaine::wgs84, lignes.odometre, lignes.gps);

    boites_scriptees script;
    {
        // The inner scope destroys the window while the simulated lines, the script and the base
        // it uses still exist.
        Tfenetre_saisie saisie;
        fenetre_saisie = &saisie;
        branche_fenetre_feuille(saisie);
        saisie.show();
        auto *feuille = qobject_cast<Tfenetre_Feuille *>(saisie.fenetre_feuille());
        ASSERT_NE(feuille, nullptr);
        // No battery value, whatever machine runs the test.
        feuille->charge_batterie = [] { return std::optional<int>(); };

        // The answers are queued before the menu is triggered, because the questions are asked
        // while the trigger runs.
        for (const QString &q : {textes_cycle::afficher_routes, textes_cycle::afficher_rivieres, textes_cycle::afficher_libre})
            script.attend(genre::question, q, reponse::non);
        saisie.MenuItem_gps_dm5e->trigger();
        ASSERT_TRUE(u_cotyva::mode_gps_odometre);
        ASSERT_NE(u_cotyva::comm_dm5e, nullptr);
        ASSERT_NE(u_cotyva::comm_gps, nullptr);
        EXPECT_TRUE(saisie.MenuItem_nouvelle->isEnabled());

        // Stands in for the modal dialog, which would otherwise wait for a user: it fills the
        // shared dialog state and reports acceptance.
        execute_dialogue_feuilles = [] {
            etat_dialogue_feuilles &d = dialogue_feuilles_etat;
            d.voie = QStringLiteral("ZSIM");
            d.index_commune = 0;
            d.index_reseau = 2;
            d.numero_feuille = "01";
            d.premiere_section.pk_debut = 0.0f;
            // A planned end far beyond the drive; the saved sheet must end at the distance really
            // driven, as checked below.
            d.derniere_section.pk_fin = 50.0f;
            d.nom_feuille = QStringLiteral("Relevé simulé");
            u_cotyva::feuille_chargee = true; // what the dialog's OK does
            return true;
        };
        saisie.MenuItem_nouvelle->trigger();
        ASSERT_TRUE(u_cotyva::feuille_chargee);
        ASSERT_FALSE(saisie.bouton_debute_enregistrement->isHidden());

        // A tick with the vehicle standing at the road's start: the lamps light, a fix comes.
        vehicule.pas(0.2);
        // The timer's handler is called directly, so simulated time advances by the vehicle's
        // steps and not by the clock.
        saisie.Timer_serieTimer();
        vehicule.pas(0.0);
        saisie.Timer_serieTimer();
        EXPECT_EQ(saisie.Shape2->couleur, QColor(0, 255, 0));
        EXPECT_EQ(saisie.Shape3->couleur, QColor(0, 255, 0));
        // The reset left zero here, so another value shows that a position has arrived; the start
        // needs one.
        ASSERT_NE(u_cotyva::x_gps, 0);

        saisie.bouton_debute_enregistrementClick();
        ASSERT_FALSE(saisie.bouton_fin_enregistrement->isHidden());
        int lignes_vues = 1;
        // The vehicle moves before each tick, so the handler finds fresh data. The highest row
        // number reached is kept for comparison with the distance.
        while (!vehicule.arrive()) {
            vehicule.pas(1.0);
            saisie.Timer_serieTimer();
            lignes_vues = std::max(lignes_vues, int(u_cotyva::section_courante));
        }
        // One more short step and tick let the window read what was sent on arrival before the
        // distance is compared.
        vehicule.pas(0.2);
        saisie.Timer_serieTimer();
        // The metres counted since the start (the vehicle had moved before it).
        const int parcouru = vehicule.odometre().distance();
        // Integer division: 1734 metres would give 1 + 1 = 2 rows, the second one unfinished.
        EXPECT_EQ(lignes_vues, parcouru / 1000 + 1) << "a row a kilometre";
        EXPECT_TRUE(vehicule.odometre().compte());

        // Both answers must be waiting before the click, which asks whether to end and then
        // whether to save.
        script.attend(genre::question, textes_cycle::fin_enregistrement, reponse::oui);
        script.attend(genre::question, textes_cycle::sauvegarder, reponse::oui);
        saisie.bouton_fin_enregistrementClick(true);
        EXPECT_TRUE(saisie.bouton_fin_enregistrement->isHidden());
        EXPECT_FALSE(u_cotyva::feuille_chargee);
        execute_dialogue_feuilles = nullptr;

        // The sheet in sections.dat, in order, a row a kilometre up to the stop.
        std::vector<enreg_section> feuille_sauvee;
        // Counts the records of all roads, so that the sum below shows the new sheet was added
        // without losing or duplicating others.
        qint64 total = 0;
        ASSERT_FALSE(parcourt_sections(base.dossier_annee(), true,
                                       [&](qint64, std::span<const enreg_section> s, std::span<const enreg_commentaire>) {
                                           total += qint64(s.size());
                                           for (const enreg_section &e : s)
                                               if (e.voie.octets() == "ZSIM")
                                                   feuille_sauvee.push_back(e);
                                           return true;
                                       }));
        EXPECT_EQ(total, base.bilan().sections + qint64(feuille_sauvee.size()));
        ASSERT_EQ(int(feuille_sauvee.size()), parcouru / 1000 + 1);
        EXPECT_FLOAT_EQ(valeur_de(feuille_sauvee.front().pk_debut), 0.0f);
        // The PK is in kilometres and the odometer in metres; one metre of tolerance covers the
        // rounding.
        EXPECT_NEAR(double(feuille_sauvee.back().pk_fin) * 1000.0, parcouru, 1.0);
        // Exact equality is meant: each row must start at the very value where the one before
        // ends, without gap or overlap.
        for (std::size_t k = 1; k < feuille_sauvee.size(); ++k)
            EXPECT_EQ(valeur_de(feuille_sauvee[k].pk_debut), valeur_de(feuille_sauvee[k - 1].pk_fin)) << k;
        EXPECT_LE(QLineF(QPointF(feuille_sauvee.back().x_fin, feuille_sauvee.back().y_fin), trajet.back()).length(), 2.0);
        QFile sections(base.dossier_annee() + QStringLiteral("sections.dat"));
        QFile commentaires(base.dossier_annee() + QStringLiteral("commenta.dat"));
        // A section record takes 78 bytes and a comment record 63; equal quotients mean one
        // comment for each section.
        EXPECT_EQ(sections.size() / 78, commentaires.size() / 63);

        // Its trace: the PKs rise along the drive.
        std::vector<enreg_point_gps> points;
        ASSERT_EQ(lit_trace_gps(*chemin_trace_gps(base.dossier_annee(), "ZSIM", "01"), points), std::nullopt);
        // At least one point per ten metres, 173 for 1734 metres. The assertion also guards the
        // call to back() below against an empty trace.
        ASSERT_GE(points.size(), std::size_t(parcouru / 10));
        // Equal neighbours are allowed, since the vehicle may send several positions at one
        // distance.
        for (std::size_t k = 1; k < points.size(); ++k)
            EXPECT_GE(valeur_de(points[k].pk_metres), valeur_de(points[k - 1].pk_metres)) << k;
        EXPECT_NEAR(valeur_de(points.back().pk_metres), parcouru, 1.0);

        saisie.hide();
        // Cleared before the window leaves its scope, so the global pointer does not outlive it.
        fenetre_saisie = nullptr;
    }
    u_cotyva::fonctions_procedures = nullptr;
    u_cotyva::remet_a_zero();
}

} // namespace
