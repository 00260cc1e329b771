// The open dialog: the years of the chosen base, the current year's folder offered and
// created, the refusals, and a whole opening of a generated base through the dialog's
// handlers, down to the main window's title strip and commands.

#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/programme_temporaire.h"

#include "app/F_princi.h"
#include "base/cles_ini.h"
#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/fichiers_donnees.h"
#include "core/D_fichie.h"
#include "core/F_super.h"
#include "core/chargement_base.h"
#include "core/d_repare.h"
#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "platform/fichier_entier.h"
#include "platform/horloge.h"
#include "platform/operations_fichier.h"
#include "platform/texte_windows.h"
#include "queries/F_requet.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace {

QByteArray octets_du_fichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    // A save of a dressing layer cut short after its marker: the opening puts the new
    // configur.ini in place before it reads it.
    const QString configur = chemins::resout(base.chemin(), "configur.ini");
    const QByteArray nouveau_configur = *lit_fichier_entier(configur) + "[essai marqueur]\r\ncle=1.5\r\n";
    const QString provisoire = "carvolan-00000000000000ab.tmp";
    ASSERT_TRUE(ecrit_fichier_entier(QDir(base.chemin()).filePath(provisoire), nouveau_configur));
    ASSERT_TRUE(ecrit_fichier_entier(
        QDir(base.chemin()).filePath(operations_fichier::nom_marqueur_remplacement.toString()),
        QStringLiteral("carvolan remplacement 1\n=\t%1\t%2\t%3\t%4\nfin\n")
            .arg(nouveau_configur.size())
            .arg(operations_fichier::somme_controle(nouveau_configur), 0, 16)
            .arg(provisoire, QFileInfo(configur).fileName())
            .toUtf8()));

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

    EXPECT_EQ(fichier_ini(configur).lit(u"essai marqueur", u"cle"), "1.5");
    EXPECT_FALSE(QFileInfo::exists(QDir(base.chemin()).filePath(operations_fichier::nom_marqueur_remplacement.toString())));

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

namespace {

// Two generated bases "Base A" and "Base B" registered in that order, the date set to their
// year so that no year folder is offered, and the windows the program creates at start.
struct deux_bases
{
    static parametres_fabrique parametres(const char *titre, std::uint32_t graine)
    {
        parametres_fabrique p = petite_base(graine);
        p.titre = QString::fromUtf8(titre);
        return p;
    }

    deux_bases() { fenetre_super_zoom = &zoom; }
    ~deux_bases() { fenetre_super_zoom = nullptr; }

    // Opens the base at `ligne` of the open dialog; the dialog's result.
    int ouvre(int ligne)
    {
        Tdialogue_fichiers dialogue(&fenetre);
        dialogue.Liste_applications->setCurrentRow(ligne);
        dialogue.Bouton_okClick();
        return dialogue.result();
    }

    base_fabriquee a{parametres("Base A", 1)};
    base_fabriquee b{parametres("Base B", 2)};
    programme prog{{{"Base A", a.chemin()}, {"Base B", b.chemin()}}};
    horloge::date_fixee date{QDate(a.parametres().annee.toInt(), 6, 1)};
    TFenetre_Principale fenetre;
    Tfenetre_super_zoom zoom;
};

bool listes_vides()
{
    for (std::size_t k = 0; k < 4; ++k)
        if (!u_cotyva::listes_couches_ign[k].empty() || !u_cotyva::listes_habillage[k].empty())
            return false;
    return u_cotyva::liste_sections.noeuds.empty() && u_cotyva::liste_feuilles.noeuds.empty();
}

// Replaces a file of the year folder by a folder of the same name.
QString dossier_a_la_place(const base_fabriquee &base, const QString &nom)
{
    const QString chemin = chemins::resout(base.dossier_annee(), nom);
    EXPECT_TRUE(QFile::remove(chemin));
    EXPECT_TRUE(QDir().mkdir(chemin));
    return chemin;
}

} // namespace

// Opening B after A when one of B's files cannot be used: the message, then no base is
// open, neither A's data nor the part of B's already read.
TEST(dialogue_fichiers, ouverture_refusee_ne_laisse_aucune_base)
{
    struct Cas
    {
        const char *nom;
        std::function<QString(base_fabriquee &)> abime; // returns the expected message
    };
    const Cas cas[] = {
        {"dossier a la place de sections.dat",
         [](base_fabriquee &b) { return message_ouverture_impossible(dossier_a_la_place(b, "sections.dat")); }},
        {"dossier a la place de commenta.dat",
         [](base_fabriquee &b) { return message_ouverture_impossible(dossier_a_la_place(b, "commenta.dat")); }},
        {"dossier a la place d'une couche",
         [](base_fabriquee &b) { return message_ouverture_impossible(dossier_a_la_place(b, "cart_ign.qnv")); }},
        // Read side by side, the layers tell their failure as if read first.
        {"couche et sections.dat abimees",
         [](base_fabriquee &b) {
             (void)dossier_a_la_place(b, "sections.dat");
             return message_ouverture_impossible(dossier_a_la_place(b, "cart_ign.qnv"));
         }},
        {"dossier a la place d'un habillage",
         [](base_fabriquee &b) { return message_ouverture_impossible(dossier_a_la_place(b, "h_voies.dat")); }},
        {"sections.dat hors ordre",
         [](base_fabriquee &b) {
             // The first record again after the last: its road sorts before the last road.
             const QString sections = chemins::resout(b.dossier_annee(), "sections.dat");
             const QString commentaires = chemins::resout(b.dossier_annee(), "commenta.dat");
             QFile fs(sections), fc(commentaires);
             EXPECT_TRUE(fs.open(QIODevice::ReadWrite) && fc.open(QIODevice::ReadWrite));
             const QByteArray octets = fs.readAll();
             enreg_section premier, dernier;
             std::memcpy(&premier, octets.constData(), sizeof premier);
             std::memcpy(&dernier, octets.constData() + octets.size() - sizeof dernier, sizeof dernier);
             fs.write(octets.first(sizeof premier));
             fc.write(fc.readAll().first(sizeof(enreg_commentaire)));
             return message_voie_hors_ordre(sections, b.bilan().sections + 1, premier.voie.octets(),
                                            premier.feuille.octets(), dernier.voie.octets());
         }},
        {"sans cadre",
         [](base_fabriquee &b) {
             fichier_ini configur(chemins::resout(b.chemin(), "configur.ini"));
             EXPECT_TRUE(configur.ecrit(b.parametres().titre, u"divide", u"0") && configur.enregistre());
             return QStringLiteral("Ouverture impossible");
         }},
    };
    for (const Cas &c : cas) {
        deux_bases bases;
        boites_scriptees script;
        ASSERT_EQ(bases.ouvre(0), QDialog::Accepted) << c.nom;
        ASSERT_EQ(qint64(u_cotyva::liste_sections.noeuds.size()), bases.a.bilan().sections);

        script.attend(boites::genre::erreur, c.abime(bases.b));
        EXPECT_EQ(bases.ouvre(1), QDialog::Rejected) << c.nom;
        EXPECT_TRUE(listes_vides()) << c.nom;
        EXPECT_EQ(bases.zoom.ListBox_nom_feuille->count(), 0) << c.nom;
        EXPECT_TRUE(bases.zoom.liste_visible.empty()) << c.nom;
        EXPECT_EQ(bases.fenetre.Panel_titre->text(), "Gestion Application: ") << c.nom;
        EXPECT_TRUE(bases.fenetre.bouton_requetes->isHidden()) << c.nom;
        EXPECT_TRUE(bases.fenetre.bouton_saisies->isHidden()) << c.nom;
        EXPECT_FALSE(bases.fenetre.MenuItem_Sauvegarde_donnees->isEnabled()) << c.nom;
        EXPECT_FALSE(bases.fenetre.MenuItem_Export_MIf->isEnabled()) << c.nom;
    }
}

// A byte after the last whole record of a sound base: the base opens with a warning naming
// each such file, nothing is written over them and no repair is offered.
TEST(dialogue_fichiers, octet_en_trop_ouvre_avec_avertissement)
{
    deux_bases bases;
    const base_fabriquee &b = bases.b;
    const QString annee = b.dossier_annee();
    struct Cas { const char *nom; QByteArray ajout; qint64 taille_enreg; };
    const Cas cas[] = {
        {"cart_ign.qnv", "\x1A", 18}, {"sections.dat", "\x1A", 78},
        {"commenta.dat", "x", 63},    {"h_lieux.dat", QByteArray(2, '\0'), 266},
    };
    std::map<QString, QByteArray> avant;
    boites_scriptees script;
    for (const Cas &c : cas) {
        const QString chemin = chemins::resout(annee, c.nom);
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(c.ajout);
        f.close();
        avant[chemin] = octets_du_fichier(chemin);
        script.attend(boites::genre::avertissement,
                      message_partie_ignoree(chemin, c.ajout.size(), c.taille_enreg));
    }

    EXPECT_EQ(bases.ouvre(1), QDialog::Accepted);
    const bilan_fabrique &bilan = b.bilan();
    EXPECT_EQ(qint64(u_cotyva::liste_sections.noeuds.size()), bilan.sections);
    EXPECT_EQ(qint64(u_cotyva::listes_couches_ign[1].size()), bilan.segments[1]);
    EXPECT_EQ(qint64(u_cotyva::listes_habillage[1].size()), bilan.habillages[1]);
    EXPECT_EQ(bases.fenetre.Panel_titre->text(), "Gestion Application: Base B  - Année : " + b.parametres().annee);
    for (const auto &[chemin, octets] : avant)
        EXPECT_EQ(octets_du_fichier(chemin), octets) << chemin.toStdString();
}

// The layer flags of a base whose configur.ini names none: the windows created at start
// give both maps the names and symbols, and the opening keeps them. A box that [Couches 2]
// does not name then follows [Couches 1].
TEST(dialogue_fichiers, couches_de_depart_des_fenetres)
{
    u_cotyva::remet_a_zero();
    deux_bases bases;
    Tfenetre_requetes requetes;
    boites_scriptees script;
    ASSERT_EQ(bases.ouvre(0), QDialog::Accepted);
    const drapeaux_couches noms_et_symboles{false, false, false, true, true, true, true};
    EXPECT_EQ(u_cotyva::couches_plan_general, noms_et_symboles);
    EXPECT_EQ(u_cotyva::couches_plan_zoom, noms_et_symboles);

    fichier_ini configur(chemins::resout(bases.a.chemin(), "configur.ini"));
    ASSERT_TRUE(configur.ecrit(u"Couches 1", u"CheckBox_routes_ign", u"1")
                && configur.ecrit(u"Couches 1", u"CheckBox_texte_voies", u"0")
                && configur.ecrit(u"Couches 2", u"CheckBox_hydro_ign", u"1") && configur.enregistre());
    ASSERT_EQ(bases.ouvre(0), QDialog::Accepted);
    EXPECT_EQ(u_cotyva::couches_plan_general,
              (drapeaux_couches{true, false, false, true, false, true, true}));
    EXPECT_EQ(u_cotyva::couches_plan_zoom, (drapeaux_couches{true, true, false, true, false, true, true}));
}

// Every rebuild of the sheet list refreshes the zoom window's list of sheet names, not only
// the opening's.
TEST(dialogue_fichiers, reconstruction_rafraichit_la_liste_du_zoom)
{
    deux_bases bases;
    boites_scriptees script;
    ASSERT_EQ(bases.ouvre(0), QDialog::Accepted);
    ASSERT_EQ(bases.zoom.ListBox_nom_feuille->count(), bases.a.bilan().feuilles);

    // Only the first sheet is left in the files.
    const qint64 premiere = u_cotyva::liste_feuilles.noeuds.at(1).premier_enregistrement;
    const QString annee = bases.a.dossier_annee();
    for (const auto &[nom, taille] : {std::pair{"sections.dat", 78}, std::pair{"commenta.dat", 63}})
        ASSERT_TRUE(QFile::resize(chemins::resout(annee, nom), premiere * taille));
    ASSERT_EQ(memorise_dessin_gps_ou_repare(&bases.fenetre), suite_chargement::charge);
    ASSERT_EQ(u_cotyva::liste_feuilles.noeuds.size(), 1u);
    ASSERT_EQ(bases.zoom.ListBox_nom_feuille->count(), 1);
    EXPECT_EQ(bases.zoom.ListBox_nom_feuille->item(0)->text(), u_cotyva::liste_feuilles.noeuds[0].libelle);
}
