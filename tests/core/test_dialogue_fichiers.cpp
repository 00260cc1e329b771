// The open dialog: the years of the chosen base, the current year's folder offered and
// created, the refusals, and a whole opening of a generated base through the dialog's
// handlers, down to the main window's title strip and commands.

#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/programme_temporaire.h"

#include "core/D_fichie.h"
#include "core/F_princi.h"
#include "core/F_super.h"
#include "core/chargement_base.h"
#include "core/cles_ini.h"
#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "platform/horloge.h"
#include "platform/texte_windows.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {


QStringList lignes(const QListWidget *liste)
{
    QStringList textes;
    for (int i = 0; i < liste->count(); ++i)
        textes << liste->item(i)->text();
    return textes;
}

// carvolan.ini registering `inscriptions` (title, base folder) at keys 1, 2, ...
QByteArray carvolan_ini(const std::vector<std::pair<QString, QString>> &inscriptions)
{
    QString texte = QStringLiteral("[INITIALISATION]\r\n");
    int cle = 0;
    for (const auto &[titre, base] : inscriptions)
        texte += QString::number(++cle) + u'=' + titre + u',' + base + QStringLiteral("/\r\n");
    return texte_windows::encode(texte).value();
}

// A program folder, with the symbol font, whose carvolan.ini registers `inscriptions`.
struct programme : programme_temporaire
{
    explicit programme(const std::vector<std::pair<QString, QString>> &inscriptions)
        : programme_temporaire(carvolan_ini(inscriptions), true)
    {
    }
};

// A base "Essai" with the years 2018 and 2019, a photos folder and a département picture.
struct base_essai
{
    base_essai()
    {
        dossier.ecrit("configur.ini", "[Essai]\r\ntitre=Essai\r\nannee_saisie=2019\r\n");
        dossier.ecrit("2018/sections.dat", "");
        dossier.ecrit("2019/sections.dat", "");
        dossier.ecrit("photos/p.jpg", "");
        QImage image(474, 173, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(dossier.chemin("Departem.BMP"), "BMP"));
    }
    QString annee_saisie() const
    {
        return fichier_ini(dossier.chemin("configur.ini")).lit(u"Essai", cles_ini::cle_annee_saisie);
    }

    dossier_temporaire dossier;
};

} // namespace

TEST(dialogue_fichiers, annees_de_la_base_la_plus_haute_choisie)
{
    base_essai base;
    base_essai autre;
    programme prog({{"Autre", autre.dossier.chemin()}, {"Essai", base.dossier.chemin()}});
    horloge::date_fixee date(QDate(2019, 3, 1));
    boites_scriptees aucune_boite;

    Tdialogue_fichiers dialogue;
    EXPECT_EQ(dialogue.windowTitle(), "Ouvrir application");
    EXPECT_EQ(lignes(dialogue.Liste_applications), QStringList({"Autre", "Essai"}));
    EXPECT_FALSE(dialogue.Bouton_ok->isEnabled());

    dialogue.Liste_applications->setCurrentRow(1);
    EXPECT_EQ(u_cotyva::chemin_application, base.dossier.chemin() + "/");
    EXPECT_EQ(lignes(dialogue.Liste_annees), QStringList({"2018", "2019"}));
    EXPECT_EQ(dialogue.Liste_annees->currentItem()->text(), "2019");
    EXPECT_TRUE(dialogue.Bouton_ok->isEnabled());
    EXPECT_EQ(dialogue.Image_departement->size(), QSize(237, 86));
    EXPECT_FALSE(dialogue.Image_departement->pixmap().isNull());

    // Shown again after an opening, the dialog selects the base opened last.
    u_cotyva::index_application = 0;
    Tdialogue_fichiers encore;
    encore.show();
    EXPECT_EQ(encore.Liste_applications->currentRow(), 0);
    EXPECT_EQ(u_cotyva::chemin_application, autre.dossier.chemin() + "/");
    EXPECT_EQ(lignes(encore.Liste_annees), QStringList({"2018", "2019"}));
}

TEST(dialogue_fichiers, annee_courante_creee_sur_oui)
{
    struct Cas { boites::reponse reponse; QStringList annees; const char *annee_saisie; };
    const Cas cas[] = {
        {boites::reponse::oui, {"2018", "2019", "2020"}, "2020"},
        {boites::reponse::non, {"2018", "2019"}, "2019"},
    };
    for (const Cas &c : cas) {
        base_essai base;
        programme prog({{"Essai", base.dossier.chemin()}});
        horloge::date_fixee date(QDate(2020, 1, 2));
        boites_scriptees script;
        script.attend(boites::genre::question, "Pas de repertoire pour cette année\nVoulez vous le créer ?",
                      c.reponse);

        Tdialogue_fichiers dialogue;
        dialogue.Liste_applications->setCurrentRow(0);
        EXPECT_EQ(lignes(dialogue.Liste_annees), c.annees);
        EXPECT_EQ(dialogue.Liste_annees->currentItem()->text(), c.annees.last());
        EXPECT_TRUE(dialogue.Bouton_ok->isEnabled());
        EXPECT_EQ(base.annee_saisie(), c.annee_saisie);
    }
}

TEST(dialogue_fichiers, base_sans_annee_et_creation_impossible)
{
    base_essai base;
    dossier_temporaire vide;
    vide.ecrit("configur.ini", "[Vide]\r\ntitre=Vide\r\n");
    vide.ecrit("1985/sections.dat", "");
    programme prog({{"Essai", base.dossier.chemin()}, {"Vide", vide.chemin()}});
    horloge::date_fixee date(QDate(2020, 1, 2));
    base.dossier.ecrit("2020", "un fichier à la place du dossier");
    boites_scriptees script;

    Tdialogue_fichiers dialogue;
    script.attend(boites::genre::question, question_creation_annee, boites::reponse::oui);
    script.attend(boites::genre::information,
                  "Création sous_répertoire: 2020 impossible dans : " + base.dossier.chemin() + "/");
    dialogue.Liste_applications->setCurrentRow(0);
    EXPECT_EQ(lignes(dialogue.Liste_annees), QStringList({"2018", "2019"}));
    EXPECT_EQ(base.annee_saisie(), "2019");

    script.attend(boites::genre::erreur, "Ouverture impossible");
    dialogue.Liste_applications->setCurrentRow(1);
    EXPECT_EQ(dialogue.Liste_annees->count(), 0);
    EXPECT_FALSE(dialogue.Bouton_ok->isEnabled());
    EXPECT_TRUE(dialogue.Image_departement->isHidden());
}

TEST(dialogue_fichiers, ouverture_de_bout_en_bout_puis_refus_sans_cadre)
{
    const base_fabriquee base;
    const QString titre = base.parametres().titre;
    const QString annee = base.parametres().annee;
    // The same base without its map frame, and an earlier year with no data yet.
    dossier_temporaire sans_cadre;
    sans_cadre.ecrit("configur.ini", "[Sans cadre]\r\ntitre=Sans cadre\r\nannee_saisie=2026\r\n"
                                     "[COMMUNES]\r\n1=Ars,001\r\n");
    sans_cadre.ecrit("2026/sections.dat", "");
    ASSERT_TRUE(QDir(base.chemin()).mkdir("2019"));

    programme prog({{titre, base.chemin()}, {"Sans cadre", sans_cadre.chemin()}});
    horloge::date_fixee date(QDate(annee.toInt(), 12, 17));
    boites_scriptees script;
    TFenetre_Principale fenetre;
    ASSERT_TRUE(fenetre.bouton_requetes->isHidden());
    Tfenetre_super_zoom zoom;
    fenetre_super_zoom = &zoom;

    struct Cas { const char *annee; bool saisies; };
    const Cas cas[] = {{"2019", false}, {"2026", true}};
    for (const Cas &c : cas) {
        Tdialogue_fichiers dialogue(&fenetre);
        dialogue.Liste_applications->setCurrentRow(0);
        ASSERT_EQ(lignes(dialogue.Liste_annees), QStringList({"2019", annee}));
        dialogue.Liste_annees->setCurrentRow(lignes(dialogue.Liste_annees).indexOf(c.annee));
        dialogue.Bouton_okClick();

        EXPECT_EQ(dialogue.result(), QDialog::Accepted) << c.annee;
        EXPECT_EQ(u_cotyva::annee_courante, c.annee);
        EXPECT_EQ(fenetre.Panel_titre->text(),
                  "Gestion Application: " + titre + "  - Année : " + c.annee);
        EXPECT_FALSE(fenetre.bouton_requetes->isHidden()) << c.annee;
        EXPECT_EQ(!fenetre.bouton_saisies->isHidden(), c.saisies) << c.annee;
        EXPECT_TRUE(fenetre.MenuItem_Sauvegarde_donnees->isEnabled());
        EXPECT_TRUE(fenetre.MenuItem_Export_MIf->isEnabled());
        EXPECT_TRUE(fenetre.ma_gauge->isHidden());
        EXPECT_TRUE(QFileInfo(chemins::resout(base.chemin(), QString::fromLatin1(c.annee) + "/levesGPS")).isDir());
    }

    // The entry year's data are in memory, the gauge went to its end, the general map is drawn.
    const bilan_fabrique &b = base.bilan();
    EXPECT_EQ(u_cotyva::index_application, 0);
    EXPECT_EQ(u_cotyva::chemin_application, base.chemin() + "/");
    EXPECT_EQ(u_cotyva::type_requete, -1);
    EXPECT_EQ(u_cotyva::divide, b.divide);
    EXPECT_EQ(u_cotyva::maxix, b.maxix);
    EXPECT_EQ(qint64(u_cotyva::liste_sections.noeuds.size()), b.sections);
    EXPECT_EQ(qint64(u_cotyva::liste_feuilles.noeuds.size()), b.feuilles);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(qint64(u_cotyva::listes_couches_ign[k].size()), b.segments[k]) << k;
        EXPECT_EQ(qint64(u_cotyva::listes_habillage[k].size()), b.habillages[k]) << k;
    }
    EXPECT_EQ(fenetre.ma_gauge->total(), b.sections);
    EXPECT_EQ(fenetre.ma_gauge->fait(), b.sections);
    EXPECT_FALSE(u_cotyva::image_carto.isNull());
    // The zoom map at 3 metres a pixel around the middle of the base, its sheet list filled.
    EXPECT_EQ(zoom.mode_zoom, mode_zoom_carte::apres_ouverture);
    EXPECT_DOUBLE_EQ(zoom.zoom, b.divide / 3.0);
    EXPECT_EQ(zoom.centre_x, b.maxix / 2);
    EXPECT_EQ(zoom.centre_y, b.maxiy / 2);
    EXPECT_FALSE(zoom.liste_visible.empty());
    EXPECT_EQ(zoom.ListBox_nom_feuille->count(), b.feuilles);
    EXPECT_EQ(zoom.ListBox_nom_feuille->currentRow(), -1);
    EXPECT_EQ(fichier_ini(chemins::resout(base.chemin(), "configur.ini")).lit(u"habillage symboles", u"fonte"),
              "Symboles Carvolan,0,0,0,0,0,0");

    // A base without a map frame is refused and the main window goes back to no base.
    Tdialogue_fichiers dialogue(&fenetre);
    dialogue.Liste_applications->setCurrentRow(1);
    script.attend(boites::genre::erreur, "Ouverture impossible");
    dialogue.Bouton_okClick();
    EXPECT_EQ(dialogue.result(), QDialog::Rejected);
    EXPECT_TRUE(fenetre.bouton_requetes->isHidden());
    EXPECT_TRUE(fenetre.bouton_saisies->isHidden());
    EXPECT_FALSE(fenetre.MenuItem_Sauvegarde_donnees->isEnabled());
    EXPECT_FALSE(fenetre.MenuItem_Export_MIf->isEnabled());
    EXPECT_EQ(fenetre.Panel_titre->text(), "Gestion Application: ");
    EXPECT_EQ(u_cotyva::index_application, 1);
    // Nothing was loaded from the refused base: the frame stays the last one opened.
    EXPECT_EQ(u_cotyva::divide, b.divide);
    EXPECT_FALSE(QFileInfo::exists(sans_cadre.chemin("2026/levesGPS")));
}
