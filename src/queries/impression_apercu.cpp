// The print preview dialog, its page drawn through the printing engine: the map picture on
// screen ("Redessine"), the page on the printer ("Imprime") and in the BMP export.
#include "queries/D_apercu.h"

#include "base/palette_couleurs.h"
#include "core/F_super.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "platform/imprimantes.h"
#include "platform/nombres.h"
#include "queries/D_imprim.h"
#include "queries/vues_apercu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

QPoint Tdialogue_apercu::sur_page(int numero) const
{
    // Object positions share the coordinate system of page_.rect, while the engine wants them
    // measured from the page's corner: an object at (130, 90) on a page whose corner is at (100,
    // 50) gives (30, 40).
    return presentation_.objet(numero).position - page_.rect.topLeft();
}

// Describes a map object for print_carte(). A number other than objet_page::carte is treated as
// the zoom map, so callers must pass one of those two.
impression::carte_a_imprimer Tdialogue_apercu::carte(int numero) const
{
    impression::carte_a_imprimer c;
    const objet_apercu &o = presentation_.objet(numero);
    c.ratio = o.ratio;
    c.naturelle = o.naturelle;
    if (numero == objet_page::carte) {
        c.genre = impression::genre_carte::generale;
        c.couches = u_cotyva::couches_plan_general;
    } else {
        c.genre = impression::genre_carte::zoom;
        c.couches = u_cotyva::couches_plan_zoom;
        if (fenetre_super_zoom) {
            c.vue = fenetre_super_zoom->vue();
            c.epaisseur_crayon_zoom = epaisseur_trait_section(c.vue.facteur_trait(), epaisseur_crayon_chargement, 1);
        }
        c.largeur_objet_zoom = o.taille().width();
    }
    return c;
}

void Tdialogue_apercu::bouton_redessineClick()
{
    if (Tdialogue_imprime::en_cours())
        return;
    const sablier_programme sablier;
    t_objet_page *w = objet(objet_page::carte);
    const QSize taille = presentation_.objet(objet_page::carte).taille();
    // At least 1 x 1, since a QImage of zero width or height is null and cannot be painted on.
    QImage image(taille.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // This block ends the painter before the image is shared with the page object; a QImage
        // should not be copied while a painter is still active on it.
        QPainter p(&image);
        impression::moteur_impression moteur(impression::cible_image(p, image, impression::mode_sortie::apercu));
        dessine_elements(moteur, true, false);
    }
    w->image = image;
    w->update();
}

// Draws the page from back to front: maps, statistics, works labels, small pictures, title. What
// is drawn later covers what came before, so the order of the blocks matters. Returns false as
// soon as a map or the statistics window is stopped, leaving the target partly drawn.
bool Tdialogue_apercu::dessine_elements(impression::moteur_impression &moteur, bool carte_seule, bool imprimante)
{
    const int largeur_page = page_.rect.width();
    const int sortie = moteur.sortie().largeur_sortie;
    auto visible = [&](int n) { return presentation_.objet(n).visible && !presentation_.objet(n).naturelle.isEmpty(); };
    if (carte_seule) {
        if (!visible(objet_page::carte))
            return true;
        // The preview picture is exactly as wide as the map object, so the target's own width is
        // passed as the page width: one page pixel is then one output pixel.
        if (!moteur.print_carte(0, 0, carte(objet_page::carte), sortie))
            return false;
        imprime_etiquettes(moteur, QPoint(0, 0), sortie);
        return true;
    }

    if (visible(objet_page::carte)) {
        const QPoint p = sur_page(objet_page::carte);
        if (!moteur.print_carte(p.x(), p.y(), carte(objet_page::carte), largeur_page))
            return false;
    }
    if (visible(objet_page::carte_zoom)) {
        const QPoint p = sur_page(objet_page::carte_zoom);
        if (!moteur.print_carte(p.x(), p.y(), carte(objet_page::carte_zoom), largeur_page))
            return false;
    }
    if (visible(objet_page::statistiques)) {
        const objet_apercu &o = presentation_.objet(objet_page::statistiques);
        const QPoint p = sur_page(objet_page::statistiques);
        if (vue_feuille_ou_copie(type_vue_) || !statistiques_) {
            moteur.print_image(p.x(), p.y(), objet(objet_page::statistiques)->image, o.taille(), largeur_page);
        } else {
            // The window printed as if it were as wide as the page is at the object's ratio.
            const double largeur_fenetre = double(largeur_page) / o.taille().width() * o.naturelle.width();
            // Example: page 800 wide, object shown 200 wide with a natural width of 600, output
            // 4800. The window width is 800 / 200 * 600 = 2400, so f = 2. An object at x = 100
            // belongs at output pixel 600 and is passed as 600 / 2 = 300, in window pixels.
            const double f = sortie / largeur_fenetre;
            const int x = int(nombres::arrondi(double(sortie) / largeur_page * p.x() / f));
            const int y = int(nombres::arrondi(double(sortie) / largeur_page * p.y() / f));
            if (!moteur.imprime_fenetre(x, y, true, *statistiques_, int(nombres::arrondi(largeur_fenetre))))
                return false;
        }
    }
    imprime_etiquettes(moteur, sur_page(objet_page::carte), largeur_page);
    for (const int n : {objet_page::departement, objet_page::logo, objet_page::rose_des_vents, objet_page::m_oeuvre}) {
        if (!visible(n))
            continue;
        const QPoint p = sur_page(n);
        // The rose has a separate picture for the printer; the BMP export uses the one shown on
        // the page.
        const QImage image = n == objet_page::rose_des_vents && imprimante ? rose_pour_imprimante() : objet(n)->image;
        moteur.print_image(p.x(), p.y(), image, presentation_.objet(n).taille(), largeur_page);
    }
    if (visible(objet_page::titre)) {
        const QPoint p = sur_page(objet_page::titre);
        // The picture goes first, since print_titre() then paints its box and the text now in the
        // edit field over it.
        moteur.print_image(p.x(), p.y(), objet(objet_page::titre)->image, presentation_.objet(objet_page::titre).taille(),
                           largeur_page);
        moteur.print_titre(p.x(), p.y(), Edit_titre->text(), presentation_.objet(objet_page::titre).taille(),
                           largeur_page);
    }
    return true;
}

void Tdialogue_apercu::imprime_etiquettes(impression::moteur_impression &moteur, QPoint carte, int largeur) const
{
    if (type_vue_ != type_vue::etiquettes_travaux || !sources_apercu::etiquettes)
        return;
    impression::etiquettes_sur_carte c;
    c.x = carte.x();
    c.y = carte.y();
    c.ratio = presentation_.objet(objet_page::carte).ratio;
    c.divide = u_cotyva::divide;
    c.etiquettes = sources_apercu::etiquettes();
    moteur.imprime_etiquettes(c, largeur);
}

void Tdialogue_apercu::Bouton_imprimeClick()
{
    if (!choisit_imprimante())
        return;
    oriente_page();
    imprime_document(titre_travail_apercu,
                     [this](impression::moteur_impression &m) { return dessine_elements(m, false, true); });
}

void Tdialogue_apercu::bouton_bmpClick()
{
    if (vue_feuille_ou_copie(type_vue_)) {
        // These views export their picture as it is, so no size is offered and the 0 is not used.
        MenuItem_bmpClick(0);
        return;
    }
    // The labels depend on the page, so they are rebuilt at each opening; the item at index t - 1
    // stands for size t.
    for (int t = 1; t <= 6; ++t)
        MenuItem_bmp[std::size_t(t - 1)]->setText(libelle_export_bmp(page_, t));
    PopupMenu_bmp->popup(mapToGlobal(QPoint(204, 38)));
}

void Tdialogue_apercu::MenuItem_bmpClick(int t)
{
    if (!imprimantes::dialogue_enregistrer_sous)
        return;
    const QString chemin = imprimantes::dialogue_enregistrer_sous(QStringLiteral("Enregistrer en image BMP"),
                                                                 QStringLiteral("Fichiers BMP (*.BMP)"),
                                                                 QStringLiteral("bmp"));
    if (chemin.isEmpty())
        return;
    const sablier_programme sablier;
    QImage image;
    if (vue_feuille_ou_copie(type_vue_)) {
        image = objet(objet_page::statistiques)->image;
    } else {
        const QSize taille = taille_export_bmp(page_, t);
        image = QImage(taille, QImage::Format_RGB32);
        // A large size may fail to allocate, which QImage reports as a null image that cannot be
        // painted on.
        if (image.isNull()) {
            boites::erreur(message_pas_assez_de_memoire);
            return;
        }
        image.fill(Qt::white);
        // The painter lives only in this branch, so it has ended before ecrit_bmp() reads the
        // image.
        QPainter p(&image);
        impression::moteur_impression moteur(impression::cible_image(p, image, impression::mode_sortie::bitmap));
        dessine_elements(moteur, false, false);
    }
    if (!impression::ecrit_bmp(chemin, image))
        boites::erreur(impression::message_ecriture_impossible(chemin));
}
