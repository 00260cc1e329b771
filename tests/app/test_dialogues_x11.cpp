// Carvolan as a user finds it, on a real X display, with a window manager
// (CARVOLAN_GESTIONNAIRE=openbox) and without one: a generated base open, the queries window
// and its stay-on-top zoom map shown. Every dialog and message box of the queries screens, its
// listing and its print preview, the program's and Qt's, opens above every other window of
// the program, the zoom map included, as X stacks them; each is a dialog that asks the window
// manager for neither minimise nor maximise.

#include "app/fenetres_carvolan.h"

#include "app/F_princi.h"
#include "base/fichiers_couches.h"
#include "cartography/D_habill.h"
#include "cartography/d_outils_google_earth.h"
#include "core/D_fichie.h"
#include "core/D_situer_programme.h"
#include "core/F_super.h"
#include "core/u_cotyva.h"
#include "platform/boites_qt.h"
#include "platform/cadre_fenetre.h"
#include "platform/gestionnaire_fenetres.h"
#include "platform/horloge.h"
#include "platform/imprimantes.h"
#include "platform/texte_windows.h"
#include "queries/D_graphi.h"
#include "queries/F_legend.h"
#include "queries/D_estima.h"
#include "queries/D_simple.h"
#include "queries/F_requet.h"
#include "support/base_fabriquee.h"
#include "support/ecran_x11.h"
#include "support/lanceur_enregistreur.h"
#include "support/programme_temporaire.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QFontDialog>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTabWidget>
#include <QWindow>
#include <memory>
#include <tuple>
#include <utility>

namespace {

const bool gestionnaire = sous_gestionnaire();
// Where the screenshots go, when CARVOLAN_CAPTURES names a folder.
const QString dossier_captures = qEnvironmentVariable("CARVOLAN_CAPTURES");

QByteArray carvolan_ini(const QString &titre, const QString &base)
{
    return texte_windows::encode(QStringLiteral("[INITIALISATION]\r\n1=") + titre + u',' + base
                                 + QStringLiteral("/\r\n"))
        .value();
}

// The communes' dressing layer past its 1400 labels: its records written again until it holds
// more.
void remplit_habillage_communes(const QString &dossier_annee)
{
    QFile fichier(chemin_habillage(dossier_annee, type_habillage::communes));
    ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
    const QByteArray octets = fichier.readAll();
    ASSERT_GE(octets.size(), qsizetype(sizeof(enreg_habillage)));
    qint64 nombre = octets.size() / qsizetype(sizeof(enreg_habillage));
    while (nombre <= nombre_max_objets_habillage) {
        ASSERT_EQ(fichier.write(octets), octets.size());
        nombre += octets.size() / qsizetype(sizeof(enreg_habillage));
    }
}

// The most communes a base holds, as a whole community of communes has: the legend and the
// charts by commune list them all.
parametres_fabrique base_de_70_communes()
{
    parametres_fabrique p = petite_base();
    p.sections = 21'000;
    return p;
}

// A simple query of one class, whose legend and chart list every commune.
void requete_par_commune()
{
    pendant_la_fenetre_modale([](QWidget *w) { return w->inherits("Tdialogue_requetes_simples"); },
                              [](QWidget *w) {
                                  auto *dialogue = qobject_cast<Tdialogue_requetes_simples *>(w);
                                  dialogue->liste_classes_caracteristiques->setCurrentRow(1);
                                  dialogue->accept();
                              });
    fenetre_requetes->bouton_simples->click();
}

// While a modal window runs, every stay-on-top window of the program the user can see stays
// over its ordinary windows: it goes under the modal windows only.
::testing::AssertionResult au_dessus_restent_au_dessus()
{
    const std::vector<unsigned long> pile = pile_x11(gestionnaire);
    std::vector<const QWidget *> ordinaires;
    std::vector<const QWidget *> dessus;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        // A window the program has shown but X has not mapped yet is not seen.
        if (!w->isVisible() || rang_x11(pile, *w) < 0 || w->isModal() || w->windowType() == Qt::Popup
            || w->windowType() == Qt::ToolTip)
            continue;
        (w->windowFlags() & Qt::WindowStaysOnTopHint ? dessus : ordinaires).push_back(w);
    }
    for (const QWidget *w : dessus)
        if (::testing::AssertionResult r = au_dessus(gestionnaire, *w, ordinaires); !r)
            return r;
    return ::testing::AssertionSuccess();
}

bool rouge(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// The red pixels of the zoom map's own drawing (a listing's row) inside `zone` of its image,
// and how many of them the screen shows.
std::pair<int, int> rouges_de_la_carte_zoom(const QRect &zone)
{
    QWidget &image = *fenetre_super_zoom->Image_zoom;
    const QImage dessinee = image.grab(zone).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origine = image.mapToGlobal(zone.topLeft());
    const QImage vue = QGuiApplication::primaryScreen()
                           ->grabWindow(0, origine.x(), origine.y(), dessinee.width(), dessinee.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    if (vue.size() != dessinee.size())
        return {0, 0};
    int rouges = 0;
    int rouges_vus = 0;
    for (int y = 0; y < dessinee.height(); ++y)
        for (int x = 0; x < dessinee.width(); ++x)
            if (rouge(dessinee.pixel(x, y))) {
                ++rouges;
                rouges_vus += rouge(vue.pixel(x, y));
            }
    return {rouges, rouges_vus};
}

// Whether, within a few seconds, the zoom map shows a listing's row in red, on the screen too:
// some red anywhere on the map, nine tenths of it seen; or, `au_centre`, a square as wide as the
// row's 12-pixel line at the centre, where the row centres the map, all red and seen.
::testing::AssertionResult ligne_vue_sur_la_carte_zoom(bool au_centre = false)
{
    constexpr int cote = 7;
    int rouges = 0;
    int rouges_vus = 0;
    if (attend_que([&] {
            const QWidget &image = *fenetre_super_zoom->Image_zoom;
            const QRect zone = au_centre ? QRect(image.width() / 2 - cote / 2, image.height() / 2 - cote / 2, cote, cote)
                                         : image.rect();
            std::tie(rouges, rouges_vus) = rouges_de_la_carte_zoom(zone);
            return au_centre ? rouges_vus == cote * cote : rouges > 50 && rouges_vus >= rouges * 9 / 10;
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << rouges_vus << " pixels rouges vus sur " << rouges << " dessinés"
                                         << (au_centre ? " au centre de la carte" : "");
}

// The listing docked beside the zoom map: a row clicked shows its sections in red on the map,
// and the user sees them there.
void regarde_listing_et_carte_zoom(QWidget *listing)
{
    EXPECT_TRUE(au_dessus(gestionnaire, *listing, {fenetre_super_zoom, fenetre_requetes}));
    EXPECT_TRUE(au_dessus(gestionnaire, *fenetre_super_zoom, {fenetre_requetes}));
    auto *tableau = listing->findChild<QAbstractItemView *>(QStringLiteral("tableau_listing"));
    ASSERT_NE(tableau, nullptr);
    ASSERT_GT(tableau->model()->rowCount(), 1);
    const QModelIndex cellule = tableau->model()->index(1, 4);
    tableau->scrollTo(cellule);
    clic_x11(tableau->viewport()->mapToGlobal(tableau->visualRect(cellule).center()));
    EXPECT_TRUE(attend_que([tableau] { return tableau->currentIndex().row() == 1; }, 3000)) << "clic non reçu";
    EXPECT_TRUE(ligne_vue_sur_la_carte_zoom());
}

// Every other window of the program the user can see.
std::vector<const QWidget *> autres_fenetres(const QWidget &modale)
{
    std::vector<const QWidget *> fenetres;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != &modale && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            fenetres.push_back(w);
    return fenetres;
}

// One window of a row: recognised by its class (a message box also by its text), then what
// opens the next window from it; none closes it.
struct etape
{
    const char *classe;
    std::function<void(QWidget *)> suite;
    const char *texte = nullptr;
};

bool reconnue(const etape &e, QWidget *w)
{
    if (!w->inherits(e.classe))
        return false;
    const auto *boite = qobject_cast<QMessageBox *>(w);
    return !e.texte || (boite && boite->text().contains(QString::fromUtf8(e.texte)));
}

// The button of `fenetre` whose text is `texte`, "&" aside.
QAbstractButton *bouton(QWidget *fenetre, const char *texte)
{
    for (QAbstractButton *b : fenetre->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text().remove(u'&') == QString::fromUtf8(texte))
            return b;
    QStringList textes;
    for (QAbstractButton *b : fenetre->findChildren<QAbstractButton *>())
        textes << b->text() + (b->isVisible() ? QString() : QStringLiteral(" (caché)"));
    ADD_FAILURE() << "pas de bouton " << texte << " dans " << fenetre->metaObject()->className() << " : "
                  << textes.join(QStringLiteral(", ")).toStdString();
    return nullptr;
}

std::function<void(QWidget *)> clique(const char *texte)
{
    return [texte](QWidget *fenetre) {
        if (QAbstractButton *b = bouton(fenetre, texte))
            b->click();
    };
}

// Watches the windows of `etapes` from `i` on, each in turn: each must lie above every other
// window of the program, and must not be minimisable nor maximisable. `vues` counts those seen.
void suit(const std::shared_ptr<const std::vector<etape>> &etapes, std::size_t i, const std::string &ligne,
          int &vues)
{
    if (i >= etapes->size())
        return;
    const etape &e = (*etapes)[i];
    pendant_la_fenetre_modale([e](QWidget *w) { return reconnue(e, w); },
                              [etapes, i, ligne, &vues](QWidget *fenetre) {
                                  ++vues;
                                  const std::string nom = ligne + " / " + (*etapes)[i].classe;
                                  EXPECT_TRUE(au_dessus(gestionnaire, *fenetre, autres_fenetres(*fenetre))) << nom;
                                  EXPECT_TRUE(au_dessus_restent_au_dessus()) << nom;
                                  // Its whole title shows beside the title bar's buttons.
                                  EXPECT_GE(fenetre->frameGeometry().width(),
                                            std::min(largeur_titre(*fenetre), zone_ecran(*fenetre).width()))
                                      << nom << " : " << fenetre->windowTitle().toStdString();
                                  // A dialog, which asks for neither minimise nor maximise (openbox
                                  // still offers minimise on every dialog, whatever it asks).
                                  const QStringList types = atomes_x11(*fenetre, "_NET_WM_WINDOW_TYPE");
                                  EXPECT_EQ(types.value(0), QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")) << nom;
                                  EXPECT_FALSE(minimisable_x11(*fenetre)) << nom;
                                  EXPECT_FALSE(agrandissable_x11(*fenetre)) << nom;
                                  EXPECT_TRUE(boutons_atteignables(*fenetre)) << nom;
                                  if (!dossier_captures.isEmpty())
                                      capture_ecran_x11(dossier_captures + u'/' + QString::number(vues) + u'_'
                                                        + QString::fromStdString(ligne).replace(u' ', u'_')
                                                        + QStringLiteral(".png"));
                                  if ((*etapes)[i].suite) {
                                      suit(etapes, i + 1, ligne, vues);
                                      (*etapes)[i].suite(fenetre);
                                  }
                              });
}

// The program started in a program folder of its own, the generated base opened through the
// open dialog, the queries window shown with its zoom map: once for the binary, as the
// program's windows are program-wide.
class dialogues_x11 : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        base = new base_fabriquee(base_de_70_communes());
        ASSERT_EQ(base->bilan().communes, 70);
        remplit_habillage_communes(base->dossier_annee());
        programme = new programme_temporaire(carvolan_ini(base->parametres().titre, base->chemin()), true);
        date = new horloge::date_fixee(QDate(base->parametres().annee.toInt(), 6, 1));
        fenetres = new fenetres_carvolan;
        Tdialogue_fichiers ouverture(&fenetres->principale());
        ouverture.Liste_applications->setCurrentRow(0);
        ouverture.Bouton_okClick();
        ASSERT_EQ(ouverture.result(), QDialog::Accepted);
        laisse_passer(800);
    }
    static void TearDownTestSuite()
    {
        delete fenetres;
        delete date;
        delete programme;
        delete base;
    }

    // The queries window with its zoom map, over the hidden main window.
    static void ouvre_requetes()
    {
        if (!fenetre_requetes->isVisible())
            fenetres->principale().bouton_requetes->click();
        fenetre_requetes->bouton_zoom->click();
        ASSERT_TRUE(attend_que([] { return fenetre_super_zoom->isVisible(); }));
        laisse_passer(800);
    }

    // Runs the row: `ouvre` opens its first window; each window of `etapes` must show.
    static void essaie(const std::string &ligne, const std::function<void()> &ouvre, std::vector<etape> etapes)
    {
        SCOPED_TRACE(ligne);
        const std::size_t attendues = etapes.size();
        int vues = 0;
        suit(std::make_shared<const std::vector<etape>>(std::move(etapes)), 0, ligne, vues);
        // A window the row did not expect would wait for a user: it fails the row and is closed.
        QTimer garde;
        int tours = 0;
        QObject::connect(&garde, &QTimer::timeout, [&tours] {
            QWidget *modale = QApplication::activeModalWidget();
            tours = modale ? tours + 1 : 0;
            if (tours < 40)
                return;
            ADD_FAILURE() << "fenêtre inattendue : " << modale->metaObject()->className() << " "
                          << modale->windowTitle().toStdString();
            ferme_modale(*modale);
            tours = 0;
        });
        garde.start(250);
        ouvre();
        EXPECT_TRUE(attend_que([&] { return std::size_t(vues) == attendues; }, 3000));
        EXPECT_EQ(std::size_t(vues), attendues);
        laisse_passer(300);
        if (QWidget *restee = QApplication::activeModalWidget())
            ADD_FAILURE() << "fenêtre restée ouverte : " << restee->metaObject()->className();
    }

    static inline base_fabriquee *base = nullptr;
    static inline programme_temporaire *programme = nullptr;
    static inline horloge::date_fixee *date = nullptr;
    static inline fenetres_carvolan *fenetres = nullptr;
};

} // namespace

TEST_F(dialogues_x11, chaque_dialogue_des_requetes_sur_la_carte_zoom)
{
    repondeur_qt vraies_boites;
    boites::repondeur *avant = boites::installe_repondeur(&vraies_boites);
    const lanceur_enregistreur lanceur;
    ouvre_requetes();
    ASSERT_TRUE(fenetre_super_zoom->windowFlags() & Qt::WindowStaysOnTopHint);

    struct ligne
    {
        const char *nom;
        std::function<void()> ouvre;
        std::vector<etape> etapes;
    };
    // The print dialog shows its options, then its printer's properties.
    const auto imprimer = [](QWidget *dialogue) {
        clique("Options >>")(dialogue);
        laisse_passer();
        clique("Propriétés")(dialogue);
    };
    const etape dialogue_impression{"QPrintDialog", imprimer};
    // Qt's own dialog, in French like the rest of the print dialog.
    const etape proprietes_imprimante{"QPrintPropertiesDialog", [](QWidget *proprietes) {
        EXPECT_EQ(proprietes->windowTitle(), "Propriétés de l'imprimante");
        for (const QTabWidget *onglets : proprietes->findChildren<QTabWidget *>())
            for (int i = 0; i < onglets->count(); ++i)
                EXPECT_NE(onglets->tabText(i), "Advanced");
    }};
    const ligne lignes[] = {
        {"Requêtes S", [] { fenetre_requetes->bouton_simples->click(); }, {{"Tdialogue_requetes_simples", {}}}},
        {"Requêtes M", [] { fenetre_requetes->bouton_multiples->click(); }, {{"Tdialogue_requetes_multiples", {}}}},
        {"Contrôle des couches", [] { fenetre_requetes->bouton_couches->click(); }, {{"Tdialogue_controle_couches", {}}}},
        {"Contrôle des couches Plan zoom", [] { fenetre_super_zoom->bouton_couches->click(); },
         {{"Tdialogue_controle_couches", {}}}},
        {"Synthèse états chaussée", [] { fenetre_requetes->MenuItem_synthese->trigger(); },
         {{"QMessageBox", clique("Non")}, {"Tdialogue_synthese", {}}}},
        {"Simples regroupées", [] { fenetre_requetes->MenuItem_Simples_regroupees->trigger(); },
         {{"Tdialogue_groupe", {}}}},
        {"Manuelles", [] { fenetre_requetes->MenuItem_manuelles->trigger(); }, {{"Tdialogue_requetes_estimations", {}}}},
        {"Manuelles Tri", [] { fenetre_requetes->MenuItem_manuelles->trigger(); },
         {{"Tdialogue_requetes_estimations", clique("Tri...")}, {"Tdialogue_selection_feuilles", {}}}},
        // An estimation lists its sections: the listing docks beside the zoom map.
        {"Estimation lancée", [] { fenetre_requetes->MenuItem_manuelles->trigger(); },
         {{"Tdialogue_requetes_estimations", clique("Tache en cours")}}},
        {"Listing carte zoom", [] { fenetre_requetes->bouton_listing->click(); },
         {{"Tdialogue_listing", regarde_listing_et_carte_zoom}}},
        {"Budget travaux", [] { fenetre_requetes->MenuItem_budget->trigger(); }, {{"TDialogue_budget", {}}}},
        {"Requête simple lancée", [] { fenetre_requetes->bouton_simples->click(); },
         {{"Tdialogue_requetes_simples", [](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); }}}},
        {"Statistiques Aperçu", [] { fenetre_requetes->bouton_graphique->click(); },
         {{"Tdialogue_graphique", [](QWidget *w) { qobject_cast<Tdialogue_graphique *>(w)->Bouton_apercu->click(); }},
          {"Tdialogue_apercu", {}}}},
        {"Aperçu Imprime", [] { fenetre_requetes->bouton_apercu->click(); },
         {{"Tdialogue_apercu", clique("Imprime")}, dialogue_impression, proprietes_imprimante}},
        {"Aperçu Mise en page", [] { fenetre_requetes->bouton_apercu->click(); },
         {{"Tdialogue_apercu", clique("Imprimante")}, {"QPageSetupDialog", {}}}},
        {"Listing Imprime page", [] { fenetre_requetes->bouton_listing->click(); },
         {{"Tdialogue_listing", clique("Imprime page")}, dialogue_impression, proprietes_imprimante}},
        {"Listing Config. imprimante", [] { fenetre_requetes->bouton_listing->click(); },
         {{"Tdialogue_listing", clique("Config. imprimante")}, {"QPageSetupDialog", {}}}},
        {"Listing Export TABLEUR", [] { fenetre_requetes->bouton_listing->click(); },
         {{"Tdialogue_listing", clique("Export TABLEUR")},
          {"Tdialogue_choix_tableur", [](QWidget *w) { qobject_cast<Tdialogue_choix_tableur *>(w)->bouton_ok->click(); }},
          {"QMessageBox", clique("OK"), "recherche de"},
          {"Tdialogue_browse", {}}}},
        // Qt's file, font and colour dialogs as the program opens them: the save-as of the
        // preview's picture export has no owner at all.
        {"Enregistrer sous", [] { (void)imprimantes::dialogue_enregistrer_sous(QStringLiteral("Enregistrer"),
                                                                            QStringLiteral("Fichiers BMP (*.BMP)"),
                                                                            QStringLiteral("BMP")); },
         {{"QFileDialog", {}}}},
        {"Fontes", [] { bool ok = false; (void)QFontDialog::getFont(&ok, QFont(), fenetre_requetes); },
         {{"QFontDialog", {}}}},
        {"Couleur de fond", [] { (void)QColorDialog::getColor(Qt::white, fenetre_requetes); }, {{"QColorDialog", {}}}},
    };
    for (const ligne &l : lignes)
        essaie(l.nom, l.ouvre, l.etapes);
    boites::installe_repondeur(avant);
}

// The text dressing opened on a layer past its 1400 labels: the message shows before the
// editor's toolbar, over the stay-on-top dressing map, its OK within reach.
TEST_F(dialogues_x11, limite_des_etiquettes_sur_la_carte_d_habillage)
{
    repondeur_qt vraies_boites;
    boites::repondeur *avant = boites::installe_repondeur(&vraies_boites);
    if (fenetre_requetes->isVisible())
        fenetre_requetes->bouton_quitter->click();
    ASSERT_TRUE(attend_que([] { return fenetres->principale().isVisible(); }));
    auto *communes = fenetres->principale().findChild<QAction *>(QStringLiteral("MenuItem_Texte_communes"));
    ASSERT_NE(communes, nullptr);
    essaie("Habillage Communes", [communes] { communes->trigger(); },
           {{"QMessageBox", {}, "Limité à 1400 etiquettes"}});
    ASSERT_NE(dialogue_habille_texte, nullptr);
    essaie("Habillage Quitter", [] { dialogue_habille_texte->bouton_quitterClick(); }, {{"QMessageBox", clique("Non")}});
    boites::installe_repondeur(avant);
}

// The legend after a first query, beside the zoom map as the queries window first shows it,
// and the "Google Maps" tools: neither covers a button the user must reach, the title-bar
// buttons a window manager draws included.
TEST_F(dialogues_x11, legende_et_outils_web_ne_couvrent_aucun_bouton)
{
    ouvre_requetes();
    pendant_la_fenetre_modale([](QWidget *w) { return w->inherits("Tdialogue_requetes_simples"); },
                              [](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); });
    fenetre_requetes->bouton_simples->click();
    ASSERT_TRUE(attend_que([] { return fenetre_legende && fenetre_legende->isVisible(); }));
    ASSERT_TRUE(dialogue_outils_GE && dialogue_outils_GE->isVisible());

    const auto global = [](const QWidget &w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); };
    // The ends of a framed window's title bar, where a window manager draws its buttons (the
    // window menu on the left, minimise, maximise and close on the right).
    const auto boutons_titre = [](const QWidget &w) {
        const QRect cadre = w.frameGeometry();
        const QRect barre(cadre.left(), cadre.top(), cadre.width(), w.geometry().top() - cadre.top());
        constexpr int bout = 80;
        return std::pair{QRect(barre.topLeft(), QSize(bout, barre.height())),
                         QRect(QPoint(barre.right() + 1 - bout, barre.top()), QSize(bout, barre.height()))};
    };
    const auto [menu_requetes, boutons_requetes] = boutons_titre(*fenetre_requetes);
    const auto [menu_zoom, boutons_zoom] = boutons_titre(*fenetre_super_zoom);
    std::vector<std::pair<std::string, QRect>> a_atteindre = {
        {"menu de la fenêtre des requêtes", menu_requetes},
        {"boutons de titre des requêtes", boutons_requetes},
        {"menu de la carte zoom", menu_zoom},
        {"boutons de titre de la carte zoom", boutons_zoom},
        {"outils de la carte zoom", global(*fenetre_super_zoom->barre_outils)},
    };
    for (const QAbstractButton *b : fenetre_requetes->barre_outils->findChildren<QAbstractButton *>())
        if (b->isVisible())
            a_atteindre.emplace_back(b->objectName().toStdString(), global(*b));
    const auto couvre = [](const QWidget &outil, const QRect &zone) {
        return !zone.isEmpty() && outil.frameGeometry().intersects(zone);
    };
    // Once both tools have found their places, which they take again as the window manager
    // frames them.
    const auto ne_couvre_rien = [&couvre](const QWidget &outil, const std::vector<std::pair<std::string, QRect>> &zones) {
        attend_que([&] {
            return std::none_of(zones.begin(), zones.end(), [&](const auto &z) { return couvre(outil, z.second); });
        }, 3000);
        for (const auto &[nom, zone] : zones)
            EXPECT_FALSE(couvre(outil, zone))
                << outil.objectName().toStdString() << " couvre " << nom << " (" << zone.x() << "," << zone.y() << " "
                << zone.width() << "x" << zone.height() << ")";
    };
    ne_couvre_rien(*dialogue_outils_GE, a_atteindre);
    a_atteindre.emplace_back("outils de la carte web", dialogue_outils_GE->frameGeometry());
    ne_couvre_rien(*fenetre_legende, a_atteindre);
    if (!dossier_captures.isEmpty())
        capture_ecran_x11(dossier_captures + QStringLiteral("/legende_et_outils_web.png"));

    // A legend of more lines than the screen holds is as high as the screen, from its top, at
    // its first place on the right: the web map's tools at the top right stay in reach, also
    // while the zoom map, which would draw the legend onto its image, is not shown.
    fenetre_super_zoom->hide();
    fenetre_legende->hide();
    const QRect ecran = fenetre_legende->screen()->availableGeometry();
    fenetre_legende->setGeometry(ecran.right() - fenetre_legende->width() - 20, 0, fenetre_legende->width(),
                                 ecran.height());
    fenetre_legende->show();
    ne_couvre_rien(*fenetre_legende, {{"outils de la carte web", dialogue_outils_GE->frameGeometry()}});
}

// The listing opened while the zoom map was never shown: the map shows with it, is framed and
// sized by the window manager, and still shows the first row in red, also once resized.
TEST_F(dialogues_x11, premiere_ligne_du_listing_sur_la_carte_zoom_ouverte_avec_lui)
{
    if (!fenetre_requetes->isVisible())
        fenetres->principale().bouton_requetes->click();
    // An estimation, whose listing has rows.
    pendant_la_fenetre_modale([](QWidget *w) { return w->inherits("Tdialogue_requetes_estimations"); },
                              clique("Tache en cours"));
    fenetre_requetes->MenuItem_manuelles->trigger();
    laisse_passer(300);
    // Run alone, as ctest runs it, the map has never been shown in this program.
    fenetre_super_zoom->hide();
    bool ouvert = false;
    pendant_la_fenetre_modale([](QWidget *w) { return w->inherits("Tdialogue_listing"); },
                              [&ouvert](QWidget *) {
                                  ouvert = true;
                                  // Once the window manager has framed the map and left it.
                                  if (gestionnaire)
                                      EXPECT_TRUE(attend_que(
                                          [] {
                                              return fenetre_super_zoom->frameGeometry() != fenetre_super_zoom->geometry()
                                                     && !fenetre_super_zoom->findChild<QObject *>(
                                                         QStringLiteral("recadreur"), Qt::FindDirectChildrenOnly);
                                          },
                                          10000));
                                  if (!dossier_captures.isEmpty())
                                      capture_ecran_x11(dossier_captures + QStringLiteral("/listing_premiere_ouverture.png"));
                                  EXPECT_TRUE(ligne_vue_sur_la_carte_zoom(true)) << "à l'ouverture";
                                  // Resized, as the window manager or the user may do.
                                  const QSize avant = fenetre_super_zoom->size();
                                  fenetre_super_zoom->resize(avant - QSize(40, 30));
                                  EXPECT_TRUE(attend_que([avant] { return fenetre_super_zoom->size() != avant; }));
                                  if (!dossier_captures.isEmpty())
                                      capture_ecran_x11(dossier_captures + QStringLiteral("/listing_carte_retaillee.png"));
                                  EXPECT_TRUE(ligne_vue_sur_la_carte_zoom(true)) << "après un changement de taille";
                              },
                              0);
    fenetre_requetes->bouton_listing->click();
    EXPECT_TRUE(ouvert);
}

// The manual estimates dialog, kept from one opening to the next, opens where it opened first.
TEST_F(dialogues_x11, estimations_rouvertes_a_la_meme_place)
{
    ouvre_requetes();
    std::vector<QRect> cadres;
    for (int fois = 0; fois < 3; ++fois) {
        pendant_la_fenetre_modale([](QWidget *w) { return w->inherits("Tdialogue_requetes_estimations"); },
                                  [&cadres](QWidget *w) {
                                      // Where the first opening was, once the window manager has
                                      // framed it.
                                      if (!cadres.empty())
                                          attend_que([&] { return w->frameGeometry().topLeft() == cadres[0].topLeft(); },
                                                     3000);
                                      cadres.push_back(w->frameGeometry());
                                  });
        fenetre_requetes->MenuItem_manuelles->trigger();
        laisse_passer(300);
    }
    ASSERT_EQ(cadres.size(), 3u);
    for (std::size_t i = 1; i < cadres.size(); ++i)
        EXPECT_EQ(cadres[i].topLeft(), cadres[0].topLeft())
            << "ouverture " << i + 1 << " : " << cadres[i].x() << "," << cadres[i].y() << " au lieu de "
            << cadres[0].x() << "," << cadres[0].y();
}

namespace {

// The program's top-level window that X knows as `id`; none when it is not the program's.
QWidget *fenetre_du_programme(unsigned long id)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() && static_cast<unsigned long>(w->windowHandle()->winId()) == id)
            return w;
    return nullptr;
}

// The ordinary window at the root of `modale`'s owners, as X has them: the one a window
// manager iconifies with every modal window above it.
QWidget *proprietaire_non_modal(QWidget &modale)
{
    QWidget *fenetre = &modale;
    while (fenetre && fenetre->isModal())
        fenetre = fenetre_du_programme(proprietaire_x11(*fenetre));
    return fenetre;
}

// The centre of the minimise button openbox draws on the title bar of `fenetre` (its layout
// "NLIMC": minimise, maximise and close from the right end, each a title bar high less 4 px).
QPoint bouton_minimiser(const QWidget &fenetre)
{
    const QRect cadre = fenetre.frameGeometry();
    const int barre = fenetre.geometry().top() - cadre.top();
    return {cadre.right() - barre / 2 - 2 * (barre - 4), cadre.top() + barre / 2};
}

// Counts the keys pressed in `fenetre` and its children.
class touches_recues : public QObject
{
public:
    explicit touches_recues(QWidget &fenetre) : fenetre_(fenetre) { qApp->installEventFilter(this); }
    ~touches_recues() override { qApp->removeEventFilter(this); }
    int nombre = 0;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        const auto *w = qobject_cast<QWidget *>(objet);
        if (evenement->type() == QEvent::KeyPress && w && (w == &fenetre_ || fenetre_.isAncestorOf(w)))
            ++nombre;
        return false;
    }

private:
    QWidget &fenetre_;
};

// The owner of `modale` minimised in each way a user or a taskbar has; each time the modal
// window comes back, or never goes: on the screen, above every other window of the program,
// taking the keyboard.
void minimise_le_proprietaire_de(QWidget *modale)
{
    QWidget *proprietaire = proprietaire_non_modal(*modale);
    ASSERT_NE(proprietaire, nullptr);
    struct facon
    {
        const char *nom;
        std::function<void(QWidget &)> minimise;
    };
    constexpr std::uint32_t iconique = 3, ajoute = 1, par_un_pager = 2;
    const facon facons[] = {
        {"bouton de la barre de titre", [](QWidget &w) { clic_x11(bouton_minimiser(w)); }},
        {"WM_CHANGE_STATE",
         [](QWidget &w) { gestionnaire_fenetres::demande(*w.windowHandle(), "WM_CHANGE_STATE", {iconique}); }},
        {"_NET_WM_STATE_HIDDEN",
         [](QWidget &w) {
             gestionnaire_fenetres::demande(*w.windowHandle(), "_NET_WM_STATE",
                                            {ajoute, gestionnaire_fenetres::atome("_NET_WM_STATE_HIDDEN"), 0,
                                             par_un_pager});
         }},
    };
    // Asked not to offer it, for a window manager that listens (openbox offers it all the same).
    EXPECT_FALSE(minimisable_x11(*proprietaire)) << proprietaire->objectName().toStdString();
    const auto cachee = [modale, proprietaire] {
        return !modale->windowHandle()->isExposed() || (proprietaire->windowState() & Qt::WindowMinimized);
    };
    for (const facon &f : facons) {
        const std::string nom = proprietaire->objectName().toStdString() + " par " + f.nom;
        active_x11(*modale);
        f.minimise(*proprietaire);
        // The window manager's doing, if any, before what it leaves is looked at.
        attend_que(cachee, 1000);
        EXPECT_TRUE(attend_que([&] { return !cachee() && au_dessus(gestionnaire, *modale, autres_fenetres(*modale)); },
                               3000))
            << nom << " : " << (cachee() ? "fenêtre cachée" : au_dessus(gestionnaire, *modale, autres_fenetres(*modale)).message());
        if (!dossier_captures.isEmpty())
            capture_ecran_x11(dossier_captures + u'/' + QString::fromStdString(nom).replace(u' ', u'_')
                              + QStringLiteral(".png"));
        const touches_recues touches(*modale);
        touche_x11("shift");
        EXPECT_TRUE(attend_que([&] { return touches.nombre > 0; }, 2000)) << nom << " : touche jamais reçue";
    }
}

} // namespace

// Whatever the user or a taskbar does to the window that owns the modal windows — its title
// bar's minimise button, an iconify request — the modal window on top stays on the screen,
// above the others, and answers the keyboard: one modal window, and three.
TEST_F(dialogues_x11, minimiser_le_proprietaire_laisse_la_modale_en_service)
{
    if (!gestionnaire)
        GTEST_SKIP() << "sans gestionnaire de fenêtres, rien ne minimise une fenêtre";
    repondeur_qt vraies_boites;
    boites::repondeur *avant = boites::installe_repondeur(&vraies_boites);
    ouvre_requetes();
    essaie("Listing minimisé", [] { fenetre_requetes->bouton_listing->click(); },
           {{"Tdialogue_listing", minimise_le_proprietaire_de}});
    const auto ouvre_une_selection = [](QWidget *selection) {
        if (auto *ouvrir = selection->findChild<QAbstractButton *>(QStringLiteral("bouton_ouvrir")))
            ouvrir->click();
        else
            ADD_FAILURE() << "pas de bouton_ouvrir";
    };
    essaie("Trois fenêtres minimisées", [] { fenetre_requetes->bouton_multiples->click(); },
           {{"Tdialogue_requetes_multiples", clique("Tri...")},
            {"Tdialogue_selection_feuilles", ouvre_une_selection},
            {"QFileDialog", minimise_le_proprietaire_de}});
    boites::installe_repondeur(avant);
}

// A file handed to another program opens in a window of that program, in front of the
// listing and the zoom map, which keep above the program's own windows only; back in the
// program, they are above its ordinary windows again.
TEST_F(dialogues_x11, programme_exterieur_devant_le_listing_et_la_carte_zoom)
{
    ouvre_requetes();
    bool vu = false;
    pendant_la_fenetre_modale([](QWidget *w) { return w->inherits("Tdialogue_listing"); }, [&vu](QWidget *listing) {
        vu = true;
        const QPoint centre = fenetre_super_zoom->frameGeometry().center();
        QProcess tableur;
        tableur.start(QStringLiteral("xmessage"),
                      {QStringLiteral("-name"), QStringLiteral("carvolan_tableur"), QStringLiteral("-geometry"),
                       QStringLiteral("300x100+%1+%2").arg(centre.x() - 150).arg(centre.y() - 50),
                       QStringLiteral("CARVOLAN.xls")});
        unsigned long id = 0;
        ASSERT_TRUE(attend_que(
            [&id] {
                id = fenetre_de_classe_x11(QStringLiteral("carvolan_tableur"));
                return id && rang_x11(pile_x11(gestionnaire), id) >= 0;
            },
            5000));
        const auto devant = [&id, listing] {
            const std::vector<unsigned long> pile = pile_x11(gestionnaire);
            const int rang = rang_x11(pile, id);
            for (const QWidget *w : {listing, static_cast<QWidget *>(fenetre_super_zoom),
                                     static_cast<QWidget *>(fenetre_requetes)})
                if (rang <= rang_x11(pile, *w))
                    return false;
            return true;
        };
        EXPECT_TRUE(attend_que(devant, 3000)) << "le programme extérieur sous le listing ou la carte zoom";
        EXPECT_TRUE(meme_fenetre_x11(fenetre_au_point_x11(centre), id)) << "le programme extérieur caché";
        if (!dossier_captures.isEmpty())
            capture_ecran_x11(dossier_captures + QStringLiteral("/programme_exterieur.png"));
        tableur.kill();
        tableur.waitForFinished();
        if (gestionnaire)
            active_x11(*listing);
        else
            listing->activateWindow();
        EXPECT_TRUE(attend_que(
            [listing] {
                return au_dessus_restent_au_dessus() && au_dessus(gestionnaire, *listing, autres_fenetres(*listing));
            },
            3000))
            << au_dessus_restent_au_dessus().message();
    });
    fenetre_requetes->bouton_listing->click();
    EXPECT_TRUE(vu);
}

// Margins a frame seemed to have for a moment — a late ConfigureNotify telling Qt of a size
// the server no longer holds, as a loaded machine brings one — are never taken for those of a
// window placed later: placed by its frame at the bottom of the screen, it lies there.
TEST_F(dialogues_x11, marges_d_un_instant_jamais_reprises)
{
    QWidget temoin;
    temoin.setGeometry(100, 100, 300, 200);
    temoin.show();
    ASSERT_TRUE(attend_que([&temoin] { return temoin.windowHandle() && temoin.windowHandle()->isExposed(); }));
    configuration_tardive_x11(temoin, QSize(300, 220));
    ASSERT_TRUE(attend_que([&temoin] { return temoin.height() == 220; }));
    (void)marges_cadre(temoin);
    temoin.hide();

    QWidget placee;
    placee.setObjectName(QStringLiteral("placee"));
    const QRect zone = zone_ecran(placee);
    const QRect voulu(zone.left() + 200, zone.bottom() + 1 - 200, 300, 200);
    place_cadre(placee, voulu);
    placee.show();
    EXPECT_TRUE(attend_que(
        [&] { return placee.windowHandle()->isExposed() && placee.frameGeometry() == voulu; }, 3000));
    EXPECT_TRUE(boutons_atteignables(placee));
}

// The legend never lies over a button of another window of the program: shown by a query,
// under a zoom map opened after it, raised by a click, filled again by a new query or by an
// estimation of every task, reopened from the toolbar, or dropped over the zoom map's buttons.
TEST_F(dialogues_x11, legende_ne_couvre_jamais_un_bouton)
{
    ouvre_requetes();
    const std::pair<const char *, std::function<void()>> etapes[] = {
        {"requête par commune", requete_par_commune},
        {"carte zoom ouverte après la légende",
         [] {
             fenetre_super_zoom->hide();
             laisse_passer();
             fenetre_requetes->bouton_zoom->click();
         }},
        {"légende levée par un clic",
         [] { clic_x11(fenetre_legende->label_totaux->mapToGlobal(fenetre_legende->label_totaux->rect().center())); }},
        {"nouvelle requête", requete_par_commune},
        {"estimation de toutes les tâches",
         [] {
             pendant_la_fenetre_modale([](QWidget *w) { return w->inherits("Tdialogue_requetes_estimations"); },
                                       [](QWidget *w) {
                                           qobject_cast<Tdialogue_requetes_estimations *>(w)->Bouton_toutes_taches->click();
                                       });
             fenetre_requetes->MenuItem_manuelles->trigger();
         }},
        {"légende rouverte de la barre",
         [] {
             fenetre_legende->BitBtn_fermerClick();
             laisse_passer();
             fenetre_requetes->bouton_legende->click();
         }},
        {"légende posée sur les boutons de la carte zoom",
         [] {
             const QRect cadre = fenetre_super_zoom->frameGeometry();
             fenetre_legende->move(cadre.right() - fenetre_legende->width(), cadre.top());
         }},
    };
    for (const auto &[nom, fait] : etapes) {
        fait();
        ASSERT_TRUE(attend_que([] { return fenetre_legende && fenetre_legende->isVisible(); })) << nom;
        laisse_passer(800);
        if (!dossier_captures.isEmpty())
            capture_ecran_x11(dossier_captures + QStringLiteral("/legende_") + QString::fromUtf8(nom).replace(u' ', u'_')
                              + QStringLiteral(".png"));
        attend_que([] { return bool(aucun_bouton_couvert(gestionnaire)); }, 3000);
        EXPECT_TRUE(aucun_bouton_couvert(gestionnaire)) << nom;
        EXPECT_TRUE(boutons_atteignables(*fenetre_legende)) << nom;
    }
}

// The opening, the legend and the chart of a query by commune, on a base of 70 communes: each
// inside the screen, every button in reach and uncovered, every text whole.
TEST_F(dialogues_x11, ouverture_legende_et_graphique_entiers)
{
    const auto entiere = [](const QWidget &fenetre, const char *nom) {
        EXPECT_TRUE(boutons_atteignables(fenetre)) << nom;
        EXPECT_TRUE(textes_entiers(fenetre)) << nom;
        if (!dossier_captures.isEmpty())
            capture_ecran_x11(dossier_captures + u'/' + QString::fromUtf8(nom).replace(u' ', u'_') + QStringLiteral(".png"));
    };
    {
        Tdialogue_fichiers ouverture(&fenetres->principale());
        bool vue = false;
        pendant_la_fenetre_modale([](QWidget *w) { return w->inherits("Tdialogue_fichiers"); },
                                  [&](QWidget *w) {
                                      vue = true;
                                      entiere(*w, "Ouvrir application");
                                  });
        ouverture.exec();
        EXPECT_TRUE(vue);
    }
    ouvre_requetes();
    requete_par_commune();
    ASSERT_TRUE(attend_que([] { return fenetre_legende && fenetre_legende->isVisible(); }));
    laisse_passer(800);
    EXPECT_EQ(fenetre_legende->ListBox_legende->count(), 70);
    entiere(*fenetre_legende, "légende");
    EXPECT_TRUE(aucun_bouton_couvert(gestionnaire));
    bool vu = false;
    pendant_la_fenetre_modale([](QWidget *w) { return w->inherits("Tdialogue_graphique"); },
                              [&](QWidget *w) {
                                  vu = true;
                                  entiere(*w, "Statistiques");
                                  qobject_cast<Tdialogue_graphique *>(w)->bouton_taille_legende->click();
                                  laisse_passer();
                                  entiere(*w, "Statistiques 1/2");
                              });
    fenetre_requetes->bouton_graphique->click();
    EXPECT_TRUE(vu);
}
