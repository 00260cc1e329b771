/*
 * Drives a small always-on-top window whose two buttons produce a web map page and keep a copy of
 * it. The first click gathers the program's global state into one request, has the page written,
 * records its number and folder, then opens it in the browser; the second click uses that number
 * and folder to copy the page. The save button is therefore usable only after a successful write.
 * Placement is separate: montre positions the window, and the positioning may run again later
 * through a callback.
 */
#include "cartography/d_outils_google_earth.h"

#include "core/conversion_coordonnees.h"
#include "core/dossier_base.h"
#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "queries/F_legend.h"
#include "platform/boites.h"
#include "platform/cadre_fenetre.h"
#include "platform/curseurs.h"
#include "platform/fichier_ini.h"
#include "platform/lanceur.h"
#include "platform/ecran_programme.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Distance from the screen's right edge to the window frame's right edge.
constexpr int retrait_bord_droit = 100;
constexpr int cote_bouton = 32;

// The map button's picture: a globe.
QIcon icone_globe()
{
    QImage image(cote_bouton, cote_bouton, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF globe(3, 3, cote_bouton - 6, cote_bouton - 6);
    p.setBrush(QColor(0x30, 0x80, 0xD0));
    p.setPen(QPen(QColor(0x10, 0x40, 0x80), 1.5));
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.2));
    // Taking 30% off each side of the 26-pixel circle leaves an ellipse 10.4 pixels wide, which
    // looks like a meridian.
    p.drawEllipse(globe.adjusted(globe.width() * 0.3, 0, -globe.width() * 0.3, 0));
    p.drawLine(QPointF(globe.center().x(), globe.top()), QPointF(globe.center().x(), globe.bottom()));
    p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    p.setPen(QPen(QColor(0xE0, 0x20, 0x20), 3));
    p.drawLine(QPointF(8, 20), QPointF(14, 14));
    p.drawLine(QPointF(14, 14), QPointF(24, 18));
    return QIcon(QPixmap::fromImage(image));
}

// A rough font of the legend's list when the legend is not there.
QFont police_legende_defaut()
{
    QFont police(QStringLiteral("Courier New"));
    police.setPixelSize(12);
    police.setBold(true);
    return police;
}

} // namespace

Tdialogue_outils_GE::Tdialogue_outils_GE(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("dialogue_outils_GE"));
    setWindowTitle(QStringLiteral("Google Maps"));
    ToolBar_GE = new QToolBar(this);
    ToolBar_GE->setObjectName(QStringLiteral("ToolBar_GE"));
    ToolBar_GE->setIconSize(QSize(cote_bouton, cote_bouton));
    ToolBar_GE->setMovable(false);

    ToolButton_fenetre_ge = new QToolButton(ToolBar_GE);
    ToolButton_fenetre_ge->setObjectName(QStringLiteral("ToolButton_fenetre_ge"));
    ToolButton_fenetre_ge->setIcon(icone_globe());
    ToolButton_fenetre_ge->setToolTip(QStringLiteral("Google Maps"));
    // Nothing in this class enables this button again; that is left to the code that knows when a
    // map is ready.
    ToolButton_fenetre_ge->setEnabled(false);
    ToolBar_GE->addWidget(ToolButton_fenetre_ge);

    ToolButton_sauve_web = new QToolButton(ToolBar_GE);
    ToolButton_sauve_web->setObjectName(QStringLiteral("ToolButton_sauve_web"));
    ToolButton_sauve_web->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ToolButton_sauve_web->setToolTip(QStringLiteral("Sauvegarde dernière exploitation Google Maps"));
    ToolButton_sauve_web->setEnabled(false);
    ToolBar_GE->addWidget(ToolButton_sauve_web);

    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(ToolBar_GE);
    // Taken once the layout holds the filled toolbar, since the size hint comes from them; a
    // button added after this line would not enlarge the window.
    setFixedSize(sizeHint());

    connect(ToolButton_fenetre_ge, &QToolButton::clicked, this, &Tdialogue_outils_GE::ToolButton_fenetre_geClick);
    connect(ToolButton_sauve_web, &QToolButton::clicked, this, &Tdialogue_outils_GE::ToolButton_sauve_webClick);
}

Tdialogue_outils_GE::~Tdialogue_outils_GE()
{
    // The global is cleared only if it points here, so destroying one instance does not lose
    // another that has taken its place.
    if (dialogue_outils_GE == this)
        dialogue_outils_GE = nullptr;
}

void Tdialogue_outils_GE::montre()
{
    // Placed before being shown, so that the window does not first appear elsewhere and then jump.
    place();
    show();
    raise();
}

void Tdialogue_outils_GE::place()
{
    // At the top of the screen, its frame's right edge 100 pixels from the screen's: clear of
    // the title-bar buttons of the maximised queries window under it, and of its toolbar.
    const QRect zone = zone_ecran_programme();
    const QSize taille = cadre_de(*this).size();
    // QRect::right() is the last pixel inside, hence the + 1. With a screen from 0 to 1919 and a
    // frame 120 wide, x is 1919 + 1 - 100 - 120 = 1700: the frame ends at 1819 and 100 pixels stay
    // free.
    place_cadre(*this, QRect(QPoint(zone.right() + 1 - retrait_bord_droit - taille.width(), zone.top()), taille),
                [this] { place(); });
}

QString Tdialogue_outils_GE::dossier_pages() const
{
    return carte_web::dossier_pages(u_cotyva::repertoire_depart,
                                    QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

// Takes the state at the moment of the click; nothing is cached between pages, so a change of map,
// settings or legend shows up in the next one.
carte_web::demande_page Tdialogue_outils_GE::demande_courante() const
{
    carte_web::demande_page d;
    d.sections = u_cotyva::liste_sections.noeuds;
    // A pointer to the global list, not a copy: the request must not outlive the list or be used
    // across a change of it.
    d.feuilles = &u_cotyva::liste_feuilles;
    d.limite_x = u_cotyva::limite_x;
    d.limite_y = u_cotyva::limite_y;
    d.systeme = lit_systeme_coordonnees(fichier_ini(chemin_configur_courant()));
    // The full window title is built, then as many characters as titre_sans_application has are
    // dropped from its start, leaving the part that tells which base is open.
    d.titre_base = texte_titre_application(u_cotyva::titre_application, u_cotyva::annee_courante)
                       .mid(titre_sans_application.size());
    d.chemin_ini = u_cotyva::chemin_ini_programme;
    d.reglages = carte_web::lit_reglages_service(u_cotyva::chemin_ini_programme);
    d.dossier = dossier_pages();
    d.conversion_manquee = conversion_manquee();

    carte_web::legende_vue &v = d.legende;
    v.type = u_cotyva::type_requete;
    v.caracteristique = u_cotyva::caracteristique_requete;
    v.tache = u_cotyva::tache_estimation;
    v.totaux_requete = u_cotyva::totaux_requete;
    v.total_general = u_cotyva::total_general;
    v.couleurs = u_cotyva::couleurs_epaisseurs;
    v.teintes = u_cotyva::palette_couleurs;
    // Font and list width are set to defaults first, then replaced by the real ones if the legend
    // window exists. Without that window the width is 215 and the legend's texts and totals keep
    // their initial values.
    v.police = police_legende_defaut();
    v.largeur_liste = 230 - 15;
    if (const Tfenetre_legende *l = fenetre_legende) {
        v.textes = {l->Panel_titre->text(),   l->Label_annee->text(), l->LABEL_maitre_ouvrage->text(),
                    l->label_reseau->text(),  l->Label_voie->text(),  l->Label_classe_unique->text(),
                    l->lignes()};
        v.totaux = l->label_totaux->text();
        v.largeur_liste = l->ListBox_legende->width();
        v.police = l->ListBox_legende->font();
    }
    return d;
}

void Tdialogue_outils_GE::ToolButton_fenetre_geClick()
{
    // Declared outside the block so that it survives it: the block ends the wait cursor before a
    // message box can appear.
    carte_web::issue_page issue;
    {
        const sablier_programme attente;
        issue = carte_web::fait_page(demande_courante(), numero_page);
    }
    // The number is taken over even when no page was written, whereas the folder changes only on
    // success. The next request starts from this number.
    numero_page = issue.numero;
    if (issue.page)
        dossier_derniere_page = QFileInfo(*issue.page).path();
    // Depends on the page having been written, not on a browser having opened it; a failed attempt
    // disables saving again, even if an earlier page exists.
    ToolButton_sauve_web->setEnabled(issue.page.has_value());
    if (!issue.page) {
        boites::erreur(issue.erreur.value_or(carte_web::message_pas_de_donnees));
        return;
    }
    // The desktop may say that no browser took the page after this window has closed.
    const lanceur::refus refus = [page = *issue.page] { boites::erreur(carte_web::message_navigateur_absent(page)); };
    // One handler serves both kinds of refusal: called here when the launch fails at once, or by
    // the launcher later. It holds its own copy of the path and does not use this window, so a
    // late call stays valid.
    if (!lanceur::ouvre_url(QUrl::fromLocalFile(*issue.page), refus))
        refus();
}

void Tdialogue_outils_GE::ToolButton_sauve_webClick()
{
    // The page is where it was written; the folder of the pages may have changed since (a
    // temp/ no longer open to writing).
    const QString dossier = dossier_pages();
    // The first folder is where the page is read, the second where the copy goes. With no page
    // recorded yet, the current folder serves for both.
    const carte_web::resultat_copie copie =
        carte_web::sauve_page(dossier_derniere_page.isEmpty() ? dossier : dossier_derniere_page, dossier, numero_page);
    if (copie.dossier)
        boites::information(carte_web::message_sauvegarde(*copie.dossier, numero_page));
    else
        boites::erreur(copie.message);
}
