// Extracting one commune of a base into a new base: the sections and comments of that
// commune only, in order, the new configuration, the map frame and border rectangle fitted to
// the sections, the dressing inside their box, the refusals and the clean-up, and the new base
// opened by Carvolan.

#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"
#include "support/programme_temporaire.h"
#include "utility/sections_ini.h"

#include "app/F_princi.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/D_fichie.h"
#include "core/F_super.h"
#include "core/registre_applications.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "platform/horloge.h"
#include "platform/texte_windows.h"
#include "utility/D_l_comm.h"
#include "utility/D_nouvea.h"
#include "utility/F_princi.h"
#include "utility/extraction_commune.h"

#include <QDir>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace extraction_commune;

namespace {

// Gives the records as they lie in memory, one after the other with no header, which is how the
// data files are compared and made here. T has to be a plain record without pointers, since its
// bytes are copied as they are.
template <typename T>
QByteArray octets(const std::vector<T> &enregs)
{
    return QByteArray(reinterpret_cast<const char *>(enregs.data()), qsizetype(enregs.size() * sizeof(T)));
}

// The record is zeroed first, so the fields not set here have a known value and whole records can
// be compared byte for byte. Coordinates are in metres, start point then end point.
enreg_section section(const char *commune, const char *voie, int x1, int y1, int x2, int y2)
{
    enreg_section s{};
    s.x_debut = x1;
    s.y_debut = y1;
    s.x_fin = x2;
    s.y_fin = y2;
    s.code_insee.affecte(commune);
    s.voie.affecte(voie);
    s.feuille.affecte("01");
    s.largeur = 5.0f;
    return s;
}

// Zeroed like the sections, for the same byte comparison.
enreg_habillage texte(int x, int y, const char *t)
{
    enreg_habillage h{};
    h.X = x;
    h.Y = y;
    h.texte.affecte(t);
    return h;
}

// A base "Vieille" of three communes (Beta's sections on roads B1, B2 and D1, around
// Gamma's road C1), with its dressing, registered in carvolan.ini.
struct trois_communes
{
    // The data is laid out so that each likely mistake in an extraction changes a result: sections
    // of another commune in the middle, texts on and just outside the edge, an unused commune, and
    // a missing dressing file.
    trois_communes()
    {
        // Beta has records 1, 2, 3 and 5, with Gamma's at 4 between them, so taking one continuous
        // run would be wrong. Beta's box goes from 600000 to 612400 in x and from 2400000 to
        // 2408300 in y.
        sections = {
            section("001", "A1", 590000, 2390000, 590100, 2390050),
            section("008", "B1", 600000, 2400000, 606000, 2404000),
            section("008", "B1", 606000, 2404000, 612400, 2408300),
            section("008", "B2", 605000, 2401000, 605500, 2402000),
            section("015", "C1", 580000, 2380000, 581000, 2380500),
            section("008", "D1", 611000, 2400500, 611100, 2400600),
        };
        // Comments go with sections by position, and each gets its own text, "c0" to "c5", so one
        // attached to the wrong section is noticed.
        for (std::size_t k = 0; k < sections.size(); ++k)
            commentaires.push_back(nouveau_commentaire(QByteArray("c") + QByteArray::number(qsizetype(k))));
        dossier.ecrit("vieille/2024/sections.dat", octets(sections));
        dossier.ecrit("vieille/2024/commenta.dat", octets(commentaires));
        // "Beta" and "Coin" sit exactly on two opposite corners of Beta's box and must be kept;
        // "Dehors" is one metre left of it, at x = 599999, and must not.
        dossier.ecrit("vieille/2024/h_commun.dat",
                      octets(std::vector<enreg_habillage>{texte(600000, 2408300, "Beta"),
                                                          texte(599999, 2404000, "Dehors"),
                                                          texte(612400, 2400000, "Coin")}));
        dossier.ecrit("vieille/2024/h_lieux.dat", octets(std::vector<enreg_habillage>{texte(605000, 2405000, "Lieu")}));
        // This symbol lies inside the box, so its absence from the new base cannot be put down to
        // its position. There is no h_voies.dat at all in this base.
        dossier.ecrit("vieille/2024/H_SYMBOL.DAT", octets(std::vector<enreg_habillage>{texte(605000, 2405000, "*")}));
        // Encoded because of the accents in the button labels. Delta is listed here but has no
        // section above, which serves the refusal test.
        configur = dossier.ecrit("vieille/configur.ini", texte_windows::encode(QStringLiteral(
            "[Vieille]\r\ntitre=Vieille\r\nannee_saisie=2024\r\nlimite_x=570000\r\nlimite_y=2410000\r\ndivide=40\r\n"
            "[COMMUNES]\r\n1=Alpha,001\r\n2=Beta,008\r\n3=Gamma,015\r\n4=Delta,022\r\n"
            "[ENTREPRISES]\r\n1=,\r\n2=Colas,01\r\n"
            "[BOUTONS]\r\nl01c5=Béton,Béton,\r\n")).value());
        carvolan_ini = dossier.ecrit("carvolan.ini", "[INITIALISATION]\r\n1=Vieille," +
                                                         dossier.chemin("vieille").toUtf8() + "/\r\n");
        // The year folder is given with its final slash, and the title is also the name of the
        // base's section in configur.ini.
        ancienne = {dossier.chemin("vieille/2024/"), configur, "Vieille"};
    }

    dossier_temporaire dossier;
    std::vector<enreg_section> sections;
    std::vector<enreg_commentaire> commentaires;
    QString configur, carvolan_ini;
    source ancienne;
};

} // namespace

// The scale is raised until both sides fit. For 12800 x 8700 m, 10 gives 1280 pixels across, too
// wide; 11 gives 1163 x 790, still too high; 12 gives 1066 x 725.
TEST(extraction_commune, cadre_de_la_carte)
{
    struct Cas { int largeur, hauteur; std::int32_t divide, maxix, maxiy; };
    const Cas cas[] = {
        {12800, 8700, 12, 1066, 725}, // 10, then 11 for the width, then 12 for the height
        {1280, 870, 2, 640, 435},
        {400, 400, 1, 400, 400},      // rounds to 0: one metre a pixel
    };
    for (const Cas &c : cas) {
        // The box is written left, top, right, bottom, with y growing upwards, so the top is the
        // larger y.
        const boite_sections b{600000, 2400000 + c.hauteur, 600000 + c.largeur, 2400000};
        const cadre_extraction f = cadre(b);
        EXPECT_EQ(f.divide, c.divide) << c.largeur;
        // The division drops the remainder: 12800 / 12 = 1066.67 gives 1066.
        EXPECT_EQ(f.maxix, c.maxix) << c.largeur;
        EXPECT_EQ(f.maxiy, c.maxiy) << c.largeur;
        EXPECT_EQ(f.limite_x, 600000);
        // The frame's origin is the top left corner of the box.
        EXPECT_EQ(f.limite_y, 2400000 + c.hauteur);
    }
}

// Runs the whole extraction in its two steps, lit_sections_commune to collect the sections and
// comments, then extrait to build and register the base from them, and checks every kind of file
// it leaves.
TEST(extraction_commune, deuxieme_de_trois_communes)
{
    trois_communes base;
    // Taken before the extraction and compared afterwards: the old base is a source and must not
    // change by a byte.
    const QMap<QString, QByteArray> ancienne_avant = etat_disque(base.dossier.chemin("vieille"));
    const std::vector<commune> liste = communes(fichier_ini(base.configur));
    ASSERT_EQ(liste.size(), 4u);
    EXPECT_EQ(code_commune(liste, "Beta"), "008");
    const commune beta{"Beta", "008"};

    sections_commune lues;
    // This must come first, as it fills lues, which extrait takes as its input. It returns a
    // message when it refuses and nothing on success.
    ASSERT_FALSE(lit_sections_commune(base.ancienne.dossier_annee, beta, lues));
    QStringList vus;
    // The new base takes the year given here, 2026, although the old one is at 2024, so its data
    // goes to beta/2026.
    const resultat r = extrait(base.carvolan_ini, base.ancienne, beta, lues,
                               {"Beta", base.dossier.chemin(), "beta"}, "2026",
                               [&](const QString &m) { vus << m; });
    ASSERT_TRUE(r.creee) << (r.refuse ? r.refuse->message.toStdString() : "");
    // The callback receives the stages in the order they are carried out, the border rectangle
    // before the dressing.
    EXPECT_EQ(vus, QStringList({message_rectangle, message_habillages}));
    EXPECT_EQ(etat_disque(base.dossier.chemin("vieille")), ancienne_avant);

    // Beta's sections with their own comments, in the old order.
    const std::vector<std::size_t> gardees{1, 2, 3, 5};
    std::vector<enreg_section> sections;
    std::vector<enreg_commentaire> commentaires;
    for (std::size_t k : gardees) {
        sections.push_back(base.sections[k]);
        commentaires.push_back(base.commentaires[k]);
    }
    EXPECT_EQ(base.dossier.lit("beta/2026/sections.dat"), octets(sections));
    EXPECT_EQ(base.dossier.lit("beta/2026/commenta.dat"), octets(commentaires));
    // Each road appears once, though B1 has two sections, and Gamma's C1 is left out.
    EXPECT_EQ(base.dossier.lit("beta/2026/fichvoie.dat"), "B1\r\nB2\r\nD1\r\n");

    // The sections' box 12,400 x 8,300 m, 200 m wider on each side: 12,800 x 8,700 m.
    const QString configur = base.dossier.chemin("beta/configur.ini");
    // The origin is 600000 - 200 and 2408300 + 200. The two sizes are stored halved, the remainder
    // dropped: 1066 / 2 = 533 and 725 / 2 = 362.
    EXPECT_EQ(contenu(configur, u"Beta"), "titre=Beta;annee_saisie=2026;limite_x=599800;"
                                          "limite_y=2408500;divide=12;maxix=533;maxiy=362");
    // The old list has to be replaced. A second section of the same name would leave two lists in
    // the file, and reading by section name could hide it, so the raw text is counted.
    EXPECT_EQ(base.dossier.lit("beta/configur.ini").count("[COMMUNES]"), 1);
    // Beta was number 2 in the old base and is renumbered from 1.
    EXPECT_EQ(contenu(configur, u"COMMUNES"), "1=Beta,008");
    EXPECT_FALSE(fichier_ini(configur).sections().contains("Vieille", Qt::CaseInsensitive));
    // The empty first entry is kept, so that the firms after it keep their numbers.
    EXPECT_EQ(contenu(configur, u"ENTREPRISES"), "1=,;2=Colas,01");
    EXPECT_EQ(contenu(configur, u"BOUTONS"), "l01c5=Béton,Béton,");

    // The border: a rectangle 100 m outside the sections' box.
    const std::vector<enreg_segment_couche> bord{
        {599900, 2408400, 612500, 2408400, -1}, {612500, 2408400, 612500, 2399900, -1},
        {612500, 2399900, 599900, 2399900, -1}, {599900, 2399900, 599900, 2408400, -1}};
    // The four sides go round clockwise from the top left corner, each starting where the one
    // before ends. The corners are 600000 - 100, 612400 + 100, 2408300 + 100 and 2400000 - 100.
    EXPECT_EQ(base.dossier.lit("beta/2026/fron_ign.qnv"), octets(bord));

    // Texts inside the sections' box, edges included; no symbol.
    EXPECT_EQ(base.dossier.lit("beta/2026/h_commun.dat"),
              octets(std::vector<enreg_habillage>{texte(600000, 2408300, "Beta"), texte(612400, 2400000, "Coin")}));
    EXPECT_EQ(base.dossier.lit("beta/2026/h_lieux.dat"), octets(std::vector<enreg_habillage>{texte(605000, 2405000, "Lieu")}));
    EXPECT_TRUE(base.dossier.existe("beta/2026/h_voies.dat"));
    // The old base has no road dressing file; the new one gets an empty one instead of a failure.
    EXPECT_TRUE(base.dossier.lit("beta/2026/h_voies.dat").isEmpty());
    EXPECT_FALSE(base.dossier.existe("beta/2026/h_symbol.dat"));

    // Registered last, under the next key.
    const std::vector<application_inscrite> inscrites = applications_inscrites(base.carvolan_ini);
    ASSERT_EQ(inscrites.size(), 2u);
    EXPECT_EQ(inscrites[1].titre, "Beta");
    // The folder is registered with its final slash, the form Carvolan's list uses.
    EXPECT_EQ(inscrites[1].dossier, base.dossier.chemin("beta") + u'/');
    EXPECT_EQ(r.creee->chemin_application, base.dossier.chemin("beta") + u'/');
}

// Three moments of failure are tried: before anything is made, part of the way through, and at the
// first byte written.
TEST(extraction_commune, refus_et_echecs_ne_laissent_rien)
{
    trois_communes base;

    // A commune without any section is refused before anything is made.
    sections_commune lues;
    // Delta is in the list of communes, so the refusal comes from the lack of sections and not
    // from an unknown code.
    EXPECT_EQ(lit_sections_commune(base.ancienne.dossier_annee, {"Delta", "022"}, lues),
              message_sans_section("Delta"));

    // A title already registered: the new-base check.
    ASSERT_FALSE(lit_sections_commune(base.ancienne.dossier_annee, {"Beta", "008"}, lues));
    const auto rien = [](const QString &) {};
    // The commune is valid and its sections are read; just the title clashes, with the base
    // already in carvolan.ini.
    resultat r = extrait(base.carvolan_ini, base.ancienne, {"Beta", "008"}, lues,
                         {"Vieille", base.dossier.chemin(), "beta"}, "2026", rien);
    ASSERT_TRUE(r.refuse);
    EXPECT_EQ(r.refuse->message, nouvelle_application::message_titre_double);

    // A dressing file that cannot be read half-way through: everything made is removed and
    // nothing is registered.
    ASSERT_TRUE(QFile::remove(base.dossier.chemin("vieille/2024/h_lieux.dat")));
    // A folder under the file's name makes opening it fail, while a file simply missing would be
    // accepted, as h_voies.dat is.
    ASSERT_TRUE(QDir().mkdir(base.dossier.chemin("vieille/2024/h_lieux.dat")));
    // Taken after the swap above and over the whole temporary folder, so the comparison covers
    // carvolan.ini as well as the new base.
    const QMap<QString, QByteArray> sans_lieux = etat_disque(base.dossier.chemin());
    r = extrait(base.carvolan_ini, base.ancienne, {"Beta", "008"}, lues,
                {"Beta", base.dossier.chemin(), "beta"}, "2026", rien);
    ASSERT_TRUE(r.refuse);
    EXPECT_FALSE(r.creee);
    EXPECT_EQ(etat_disque(base.dossier.chemin()), sans_lieux);

    // The disk full from the first byte: the same.
    ASSERT_TRUE(QDir().rmdir(base.dossier.chemin("vieille/2024/h_lieux.dat")));
    EXPECT_TRUE(ecriture_refusee(base.dossier.chemin(), [&] {
        // A success returns an empty text, which cannot match the message expected. That message
        // names sections.dat, the first file the extraction writes.
        const resultat plein = extrait(base.carvolan_ini, base.ancienne, {"Beta", "008"}, lues,
                                       {"Beta", base.dossier.chemin(), "beta"}, "2026", rien);
        return plein.refuse ? plein.refuse->message : QString();
    }, message_echec_ecriture(base.dossier.chemin("beta/2026/sections.dat"))));
}

// The real proof of an extraction is that Carvolan opens the result, so the base goes through its
// file dialog as a user would open it, starting from a generated base rather than the small one
// above.
TEST(extraction_commune, base_extraite_ouverte_par_carvolan)
{
    const base_fabriquee base;
    const QString titre = base.parametres().titre;
    const QString configur = base.chemin() + "/configur.ini";
    const std::vector<commune> liste = communes(fichier_ini(configur));
    // With at least three communes, liste[1] has neighbours on both sides whose sections must be
    // left out.
    ASSERT_GE(liste.size(), 3u);
    const commune deuxieme = liste[1];

    sections_commune lues;
    ASSERT_FALSE(lit_sections_commune(base.dossier_annee(), deuxieme, lues));
    // Has to exist before extrait, which registers the new base in the program's own carvolan.ini.
    programme_temporaire programme("", true);
    const resultat r = extrait(u_cotyva::chemin_ini_programme, {base.dossier_annee(), configur, titre},
                               deuxieme, lues, {deuxieme.nom, programme.dossier.chemin(), "extrait"},
                               base.parametres().annee, [](const QString &) {});
    ASSERT_TRUE(r.creee) << (r.refuse ? r.refuse->message.toStdString() : "");

    // The date is fixed inside the base's own year, so opening it does not depend on the day the
    // test runs.
    horloge::date_fixee date(QDate(base.parametres().annee.toInt(), 6, 1));
    boites_scriptees boites; // no box is expected
    TFenetre_Principale fenetre;
    Tfenetre_super_zoom zoom;
    // The global points to a local window, so it is put back to null below before zoom is
    // destroyed.
    fenetre_super_zoom = &zoom;
    Tdialogue_fichiers dialogue(&fenetre);
    // The extracted base is the single one registered, which makes row 0 the right one to select.
    ASSERT_EQ(dialogue.Liste_applications->count(), 1);
    dialogue.Liste_applications->setCurrentRow(0);
    dialogue.Bouton_okClick();
    fenetre_super_zoom = nullptr;
    EXPECT_EQ(dialogue.result(), QDialog::Accepted);
    EXPECT_EQ(u_cotyva::nombre_communes, 1);
    EXPECT_EQ(u_cotyva::table_communes[0].nom, deuxieme.nom);
    // The count is checked against the sections read before the extraction, so none was lost in
    // writing or loading.
    EXPECT_EQ(qint64(u_cotyva::liste_sections.noeuds.size()), qint64(lues.sections.size()));
    EXPECT_FALSE(fenetre.bouton_requetes->isHidden());
}

// The same extraction through the menu, with its boxes and its two dialogs in turn. It works on
// the program's globals and the current folder, which are both put back at the end for the tests
// that follow.
TEST(extraction_commune, commandes_du_menu_fichier)
{
    trois_communes base;
    const QString precedent = QDir::currentPath();
    QDir::setCurrent(base.dossier.chemin()); // the program folder, with its carvolan.ini
    u_cotyva::remet_a_zero();
    // The old base is at 2024 and no year is typed below, so the 2026 folder checked at the end
    // comes from this date.
    horloge::date_fixee date(QDate(2026, 6, 1));
    {
        carvodex::Tfenetre_principale fenetre;
        // The window takes the open base from these globals, so they are set before
        // montre_application_ouverte refreshes its menus and title.
        u_cotyva::chemin_application = base.dossier.chemin("vieille") + u'/';
        u_cotyva::titre_application = "Vieille";
        u_cotyva::annee_saisie = "2024";
        fenetre.montre_application_ouverte();
        {
            boites_scriptees boites;
            boites.attend(boites::genre::information, message_ajout_indisponible);
            fenetre.menuitem_ajouter_commune->trigger();
        }

        boites_scriptees boites;
        // The boxes are listed in the order they must appear: the announcement, then the two
        // stages of the extraction.
        boites.attend(boites::genre::information, message_annonce("Beta"))
            .attend(boites::genre::information, message_rectangle)
            .attend(boites::genre::information, message_habillages);
        // Trigger below blocks while the dialogs are open, so the answers are queued beforehand.
        // The second timer is set inside the first, before the list is accepted, and fires once
        // the new-base dialog runs its own event loop.
        QTimer::singleShot(0, [&] {
            auto *liste = fenetre.findChild<carvodex::Tdialogue_liste_communes *>();
            ASSERT_TRUE(liste);
            EXPECT_EQ(liste->ListBox_communes->count(), 4);
            // The list opens on the first commune, so row 1 is chosen explicitly to get Beta.
            EXPECT_EQ(liste->ListBox_communes->currentRow(), 0);
            liste->ListBox_communes->setCurrentRow(1);
            QTimer::singleShot(0, [&] {
                auto *dialogue = fenetre.findChild<carvodex::Tdialogue_nouveau *>();
                ASSERT_TRUE(dialogue);
                // The commune's name is proposed as the title, and the test leaves it; the folders
                // are what it has to fill in.
                EXPECT_EQ(dialogue->Edit_nom_application->text(), "Beta");
                dialogue->Edit_dossier_parent->setText(base.dossier.chemin());
                dialogue->Edit_nom_repertoire->setText("beta");
                dialogue->Bouton_okClick();
            });
            liste->accept();
        });
        fenetre.menuitem_extraire_commune->trigger();
        // The window has moved to the extracted base without a separate opening. Extracting again
        // is disabled there, while the tables stay available.
        EXPECT_EQ(fenetre.Panel_titre->text(), "Gestion Voirie: Beta");
        EXPECT_FALSE(fenetre.menuitem_extraire_commune->isEnabled());
        EXPECT_TRUE(fenetre.menuitem_tables->menuAction()->isEnabled());
    }
    // The globals have to follow the window, since the other commands work on the base they name.
    EXPECT_EQ(u_cotyva::chemin_application, base.dossier.chemin("beta") + u'/');
    EXPECT_EQ(u_cotyva::titre_application, "Beta");
    EXPECT_EQ(titres_applications(applications_inscrites(base.carvolan_ini)), QStringList({"Vieille", "Beta"}));
    EXPECT_EQ(base.dossier.lit("beta/2026/fichvoie.dat"), "B1\r\nB2\r\nD1\r\n");
    // The program folder was the temporary one, so the former folder is restored before that one
    // is deleted with base.
    QDir::setCurrent(precedent);
    u_cotyva::remet_a_zero();
}
