// Every file Carvolan writes, on a full disk: the writer says so, naming the file, and the
// disk stays as it was (no byte changed, no temporary file left, no folder half-made).

#include "support/base_fabriquee.h"
#include "support/processus_fils.h"

#include "base/cles_ini.h"
#include "base/fichiers_couches.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/configuration_base.h"
#include "core/configuration_couches.h"
#include "core/conversion_coordonnees.h"
#include "core/demarrage.h"
#include "core/ouverture_base.h"
#include "core/registre_applications.h"
#include "core/reparation_base.h"
#include "platform/fichier_ini.h"

#include <QFile>
#include <gtest/gtest.h>

// The base is built while writes still succeed. Each case then pairs one write with the exact
// message it must return, and ecriture_refusee runs it against the whole temporary tree.
TEST(ecritures, disque_plein_chaque_fichier_de_carvolan)
{
    // A program folder, a settings folder of the old system, and a base.
    dossier_temporaire d;
    const QString programme = d.chemin("programme");
    // TVA is left empty so that reading the rate leads to a write, which the start-up case needs
    // in order to fail.
    const QString carvolan_ini = d.ecrit("programme/carvolan.ini", "[MONNAIE]\r\nTVA=\r\n");
    // An earlier copy is already in place, so the refused write has old content that it must leave
    // intact.
    d.ecrit("programme/temp/QNV_orvel.txt", "ancien\r\n");
    d.ecrit("windows/carvolan.ini", "[INITIALISATION]\r\n1=Ancienne,/bases/a/\r\n");
    // The migration's target folder exists but holds no carvolan.ini, so a missing folder cannot
    // be the cause of the failure.
    ASSERT_TRUE(QDir().mkpath(d.chemin("neuf")));
    const parametres_fabrique parametres = petite_base();
    const resultat_fabrique base = fabrique_base(d.chemin("base"), parametres);
    ASSERT_TRUE(base.reussi()) << base.erreur.toStdString();
    const QString annee = base.bilan.dossier_annee;
    const QString configur = d.chemin("base/configur.ini");
    // Labels to complete, and a pair of security copies to restore.
    ASSERT_TRUE(profil_ini::efface_section(configur, cles_ini::section_libelles));
    // QFile::copy returns false rather than overwrite an existing target. Both copies carry the
    // .ba1 suffix that is passed to restaure_copie_securite below.
    ASSERT_TRUE(QFile::copy(annee + nom_fichier_sections, annee + "temposec.ba1"));
    ASSERT_TRUE(QFile::copy(annee + nom_fichier_commentaires, annee + "tempocom.ba1"));

    std::vector<enreg_segment_couche> segments;
    // The readers return something that tests true on failure, hence ASSERT_FALSE. The layer and
    // dressing cases write these same records back.
    ASSERT_FALSE(lit_couche(annee, 1, segments));
    std::vector<enreg_habillage> objets;
    ASSERT_FALSE(lit_habillage(annee, 1, objets));
    // Both lists need records, or their cases would have none to write to the full disk.
    ASSERT_FALSE(segments.empty() || objets.empty());

    struct Cas
    {
        const char *nom;
        // Kept as a function so that the write happens inside ecriture_refusee, not while the
        // table is being built.
        std::function<QString()> ecriture;
        QString attendu;
    };
    // The labels and layer boxes cases expect this wording; the symbol font case expects
    // message_echec_ecriture for the same file.
    const QString ecriture_configur = QStringLiteral("Ecriture impossible dans ") + configur;
    const Cas cas[] = {
        {"inscription dans carvolan.ini",
         [&] { return ajoute_application(carvolan_ini, "Nouvelle", d.chemin("base") + u'/').message; },
         message_echec_ecriture(carvolan_ini)},
        {"taux de TVA au démarrage", [&] { return reponse(lit_taux_tva(carvolan_ini).avertissement); },
         message_echec_ecriture(carvolan_ini)},
        {"migration de carvolan.ini",
         [&] { return reponse(migre_fichier_ini(d.chemin("neuf/carvolan.ini"), d.chemin("windows"))); },
         reponse_echec},
        {"définitions de coordonnées", [&] { return reponse(initialise_conversion(programme)); },
         programme + "/temp/QNV_orvel.txt non trouvé : il ne peut pas être écrit dans le dossier " + programme
             + "/temp."},
        {"libellés de configur.ini",
         [&] {
             fichier_ini f(configur);
             return reponse(complete_libelles(f));
         },
         ecriture_configur},
        {"cases des couches", [&] { return reponse(enregistre_couches(configur, 1, drapeaux_couches{})); },
         ecriture_configur},
        {"police des symboles", [&] { return reponse(ecrit_fonte_symboles(configur)); },
         message_echec_ecriture(configur)},
        {"nouvelle année", [&] { return reponse(cree_annee(d.chemin("base") + u'/', parametres.titre, "2031")); },
         message_creation_annee_impossible("2031", d.chemin("base") + u'/')},
        {"couche", [&] { return reponse(ecrit_couche(annee, 1, segments)); },
         message_echec_ecriture(chemin_couche(annee, 1))},
        {"habillage", [&] { return reponse(ecrit_habillage(annee, 1, objets)); },
         message_echec_ecriture(chemin_habillage(annee, 1))},
        {"sections et commentaires restaurés", [&] { return reponse(restaure_copie_securite(annee, ".ba1")); },
         message_echec_ecriture(annee + nom_fichier_sections)},
    };
    // The cases share one tree and run in table order, so a write that left a trace would change
    // the starting state of the next ones. EXPECT lets the remaining cases run after a failure.
    for (const Cas &c : cas)
        EXPECT_TRUE(ecriture_refusee(d.chemin(), c.ecriture, c.attendu)) << c.nom;
}
