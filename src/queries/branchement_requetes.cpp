/*
 * Fills the function hooks through which the print preview, the listing and the statistics chart
 * obtain what other windows hold. branche_fenetres_requetes() sets the hooks that live outside the
 * dialogs; branche_dialogues_requetes() sets the one stored in the statistics dialog, which must
 * therefore exist by then. The helpers above them turn live widgets into
 * impression::fenetre_a_imprimer descriptions or drive the printer. The hooks that read a window
 * test its global pointer at each call, and without that window they give nullopt, a null pointer
 * or empty texts.
 */
#include "queries/branchement_requetes.h"

#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/imprimantes.h"
#include "queries/D_apercu.h"
#include "queries/D_estima.h"
#include "queries/D_graphi.h"
#include "queries/D_imprim.h"
#include "queries/D_listin.h"
#include "queries/F_legend.h"
#include "queries/composant_graphique.h"
#include "queries/elements_impression.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTableView>

namespace {

constexpr int largeur_entete_listing = 640;

std::optional<impression::fenetre_a_imprimer> legende_a_imprimer()
{
    const Tfenetre_legende *l = fenetre_legende;
    if (!l)
        return std::nullopt;
    impression::fenetre_a_imprimer f;
    f.taille_client = l->size();
    f.couleur = l->palette().color(QPalette::Window);
    for (const QLabel *libelle : {static_cast<QLabel *>(l->Panel_titre), l->LABEL_maitre_ouvrage,
                                  l->Label_annee, l->label_reseau, l->label_nom_voie, l->Label_voie,
                                  l->Label_classe_unique, l->label_totaux})
        f.elements.push_back(element_libelle(*libelle, *l));
    impression::element_fenetre liste = element_liste(*l->ListBox_legende, *l);
    // The legend draws its lines in their class colours.
    liste.couleurs_lignes.clear();
    // The colours are matched to the rows by position: after the clear, entry i belongs to row i
    // and the vector ends with exactly count() entries.
    for (int i = 0; i < l->ListBox_legende->count(); ++i)
        liste.couleurs_lignes.push_back(l->couleur_item(i));
    f.elements.push_back(liste);
    return f;
}

// The statistics window as it prints: its rules, labels, the chart (a picture painted at
// twice its size, so that it stays sharp on paper) and the legend lists, without its buttons.
std::optional<impression::fenetre_a_imprimer> graphique_a_imprimer()
{
    Tdialogue_graphique *g = dialogue_graphique;
    if (!g)
        return std::nullopt;
    // A dialog that was never shown may not have its final fonts and palette yet; polishing it
    // first lets the labels be read as they would appear on screen.
    g->ensurePolished();
    impression::fenetre_a_imprimer f;
    f.taille_client = g->size();
    f.couleur = Qt::white;
    for (const QFrame *trait : {g->trait_haut, g->trait_milieu, g->trait_bas}) {
        impression::element_fenetre regle;
        regle.type = impression::element_fenetre::genre::forme;
        regle.rect = trait->geometry();
        // isHidden() looks at the widget's own state. isVisible() would be false for every child
        // while the dialog itself is off screen, and the rules would vanish from the page.
        regle.visible = !trait->isHidden();
        regle.crayon = QPen(Qt::black, 1);
        regle.brosse = QBrush(Qt::black);
        f.elements.push_back(regle);
    }
    for (const QLabel *libelle : {g->label_date, g->Label_caracteristique, g->Label_annee, g->label_maitre_ouvrage,
                                  g->Label_reseau, g->label_nom_voie, g->label_voie, g->Label_total}) {
        impression::element_fenetre e = element_libelle(*libelle, *g);
        // A label that paints no background shows the window's white.
        if (!libelle->autoFillBackground())
            e.couleur_fond = f.couleur;
        f.elements.push_back(e);
    }
    impression::element_fenetre image;
    image.type = impression::element_fenetre::genre::image;
    image.rect = g->Chart->geometry();
    image.visible = !g->Chart->isHidden();
    // Only the pixels are doubled, the rectangle above keeps the widget's size: a 400 x 300 chart
    // becomes an 800 x 600 image drawn in a 400 x 300 place.
    image.image = QImage(g->Chart->size() * 2, QImage::Format_RGB32);
    // A new QImage has undefined contents, so it is filled before anything is painted on it.
    image.image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is copied into the elements.
        QPainter peintre(&image.image);
        peintre.scale(2.0, 2.0);
        g->Chart->render(&peintre);
    }
    f.elements.push_back(image);
    // Each legend list spans the legend panel's height.
    const QRect panneau = g->PANEL_LEGENDE->geometry();
    for (const QListWidget *liste : {g->ListBox_legende_gauche, g->ListBox_legende_droite}) {
        impression::element_fenetre e = element_liste(*liste, *g);
        // The list's x counts from the panel's left edge, so the panel's own offset is added: a
        // panel at 200 and a list at 10 give 210.
        e.rect = QRect(panneau.left() + liste->x(), panneau.top(), liste->width(), panneau.height());
        // Hiding the panel does not set isHidden() on the lists inside it, hence the two tests.
        e.visible = !g->PANEL_LEGENDE->isHidden() && !liste->isHidden();
        f.elements.push_back(e);
    }
    return f;
}

impression::fenetre_a_imprimer entete_listing(const Tdialogue_listing &d)
{
    impression::fenetre_a_imprimer f;
    f.taille_client = d.size();
    for (const QLabel *libelle : {d.label_date, d.Label_caracteristique, d.Label_reseau, d.Label_annee})
        f.elements.push_back(element_libelle(*libelle, d));
    f.elements.push_back(element_liste(*d.ListBox_listing, d));
    return f;
}

void imprime_listing(Tdialogue_listing &d)
{
    // Cancelling the printer choice leaves before the heading and the table are built.
    if (!choisit_imprimante())
        return;
    const impression::fenetre_a_imprimer entete = entete_listing(d);
    const impression::tableau_listing tableau = tableau_de_grille(*d.tableau_listing, d);
    imprime_document(QStringLiteral("Impression ") + QApplication::applicationName() + QStringLiteral(" sections"),
                     [&](impression::moteur_impression &m) {
                         // The heading goes first; if it fails, && skips the table and the job's
                         // function returns false.
                         return m.imprime_fenetre(0, 0, false, entete, largeur_entete_listing)
                                && m.print_tableau_listing(tableau);
                     });
}

void configure_imprimante()
{
    QPrinter &imprimante = imprimantes::imprimante();
    // Gives false both when no configuration dialog is installed and when the dialog itself
    // returns false; the first test keeps an empty function from being called.
    auto dialogue = [&imprimante] {
        return imprimantes::dialogue_configuration_impression
               && imprimantes::dialogue_configuration_impression(imprimante);
    };
    if (u_cotyva::fonctions_procedures)
        u_cotyva::fonctions_procedures->execute_hors_impression(dialogue);
    else
        dialogue();
}

} // namespace

void branche_fenetres_requetes()
{
    sources_apercu::legende = legende_a_imprimer;
    sources_apercu::graphique = graphique_a_imprimer;
    legende_du_listing = [] {
        textes_legende t;
        if (const Tfenetre_legende *l = fenetre_legende)
            t = {l->Panel_titre->text(), l->label_reseau->text(), l->lignes(), l->Label_classe_unique->text()};
        return t;
    };
    prix_chaussee_du_listing = []() -> const t_tables_prix_estimation * {
        // The listing gets the address of the estimation dialog's own tables, not a copy, so the
        // pointer must not be kept beyond that dialog's life.
        return dialogue_requetes_estimations ? &dialogue_requetes_estimations->tables_prix_estimation : nullptr;
    };
    impression_listing = imprime_listing;
    configuration_imprimante_listing = configure_imprimante;
}

void branche_dialogues_requetes()
{
    if (!dialogue_graphique)
        return;
    // The hook is a member of the dialog and disappears with it, which is why each newly created
    // dialog has to be connected again.
    dialogue_graphique->legende_courante = [] {
        texte_legende t;
        // The texts are read at each call, so the chart gets the legend as it stands at that
        // moment; without a legend window every field keeps its default.
        if (const Tfenetre_legende *l = fenetre_legende) {
            t.titre = l->Panel_titre->text();
            t.annee = l->Label_annee->text();
            t.maitre_ouvrage = l->LABEL_maitre_ouvrage->text();
            t.reseau = l->label_reseau->text();
            t.voie = l->Label_voie->text();
            t.classe_unique = l->Label_classe_unique->text();
            t.lignes = l->lignes();
        }
        return t;
    };
}
