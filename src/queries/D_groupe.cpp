/*
 * Builds a fixed-size window of four charts and keeps them in step with three filter lists and a
 * set of paging buttons. The constructor creates the widgets before it fills the lists, and the
 * first query waits for the first show. From then on a change of filter or a paging step goes
 * through Change_parametres, which redraws the four quadrants, while a menu choice goes through
 * choisit_caracteristique, which redraws one. Both gather their criteria afresh from the lists and
 * the u_cotyva globals, then hand the totals to montre. Quadrants are numbered from 1 in the
 * interface and from 0 in the arrays.
 */
#include "queries/D_groupe.h"

#include "base/palette_couleurs.h"
#include "core/chargement_base.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "platform/ecran_programme.h"
#include "queries/D_multip.h"
#include "queries/D_simple.h"
#include "queries/F_requet.h"
#include "queries/classes_criteres.h"
#include "queries/composant_graphique.h"
#include "queries/composants_criteres.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

constexpr int largeur_graphe = 295;
constexpr int hauteur_graphe = 210;
namespace ca = caracteristique_ajustable;

} // namespace

Tdialogue_groupe::Tdialogue_groupe(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_groupe"));
    setWindowTitle(titre_groupe);
    // The width is two charts and three margins: 8 + 295 + 8 + 295 + 8 = 614. The button row
    // starts at y = 480 and is 26 high, which leaves 30 pixels below it.
    setFixedSize(614, 536);
    cree_composants();
    // FormCreate
    restaure_palette();
    move(sur_ecran_programme(QPoint(0, 0)));
    // The lists must be filled before an index is set on them. The commune is then copied from the
    // simple queries dialog when that dialog exists.
    remplit_listes_filtres(LisTE_communes, liste_reseaux, LISTE_voies, dialogue_requetes_simples, 2);
    if (dialogue_requetes_simples)
        LisTE_communes->setCurrentIndex(dialogue_requetes_simples->LisTE_communes->currentIndex());
}

void Tdialogue_groupe::cree_composants()
{
    Label_annee = etiquette_dialogue(QStringLiteral("Label_annee"), QString(), this, 8, 10);
    Label_annee->resize(86, 18);
    LisTE_communes = liste_deroulante(QStringLiteral("LisTE_communes"), this, {96, 6, 170, 24});
    liste_reseaux = liste_deroulante(QStringLiteral("liste_reseaux"), this, {272, 6, 160, 24});
    Label_voie = etiquette_dialogue(QStringLiteral("Label_voie"), QStringLiteral("Voie :"), this, 440, 10);
    LISTE_voies = liste_deroulante(QStringLiteral("LISTE_voies"), this, {482, 6, 124, 24});

    const char *noms[] = {"graphe1", "GRAPHE2", "graphe3", "graphe4"};
    const QString bulles[] = {QStringLiteral("1er quadrant"), QStringLiteral("2 ème quadrant"),
                              QStringLiteral("3 ème quadrant"), QStringLiteral("4 ème quadrant")};
    for (int q = 0; q < 4; ++q) {
        // The remainder gives the column and the quotient the row. For q = 3 the chart sits at x =
        // 8 + 303 = 311 and y = 38 + 218 = 256.
        const QRect place(8 + (q % 2) * (largeur_graphe + 8), 38 + (q / 2) * (hauteur_graphe + 8), largeur_graphe,
                          hauteur_graphe);
        graphes[std::size_t(q)] = composant<t_graphique>(QString::fromLatin1(noms[q]), this, place);
        QPushButton *b = bouton_dialogue(QStringLiteral("bouton_graphe%1").arg(q + 1), QString::number(q + 1), this,
                                         {place.x() + 2, place.y() + 2, 22, 20});
        b->setToolTip(bulles[q]);
        boutons_graphes[std::size_t(q)] = b;
        // q is captured by value, so each button keeps its own number after the loop; the slot
        // takes 1 to 4.
        connect(b, &QPushButton::clicked, this, [this, q] { bouton_grapheclick(q + 1); });
    }

    constexpr int y = 38 + 2 * (hauteur_graphe + 8) + 6;
    // Builds one label with its + and - buttons, both bound to characteristic k with opposite
    // steps. A group spans 124 pixels (the - button starts at x + 98 and is 26 wide), so the
    // origins 8, 146 and 284 leave 14 pixels between groups.
    const auto paire = [this](const char *plus, const char *moins, const QString &libelle, const QString &bulle,
                                 int x, int k) {
        etiquette_dialogue({}, libelle, this, x, y + 5);
        QPushButton *p = bouton_dialogue(QString::fromLatin1(plus), QStringLiteral("+"), this, {x + 70, y, 26, 26});
        QPushButton *m = bouton_dialogue(QString::fromLatin1(moins), QStringLiteral("-"), this, {x + 98, y, 26, 26});
        for (QPushButton *b : {p, m})
            b->setToolTip(bulle);
        connect(p, &QPushButton::clicked, this, [this, k] { adapte_et_redessine(k, 1); });
        connect(m, &QPushButton::clicked, this, [this, k] { adapte_et_redessine(k, -1); });
        return std::pair{p, m};
    };
    std::tie(bouton_largeurs_plus, bouton_largeurs_moins) =
        paire("bouton_largeurs_plus", "bouton_largeurs_moins", QStringLiteral("Largeurs"),
              QStringLiteral("Modifie liste largeurs"), 8, ca::largeur);
    std::tie(Bouton_annee_plus, Bouton_annee_moins) =
        paire("Bouton_annee_plus", "Bouton_annee_moins", QStringLiteral("Années"),
              QStringLiteral("Modifie liste années"), 146, ca::age_surfaces);
    std::tie(Bouton_entreprise_plus, Bouton_entreprise_moins) =
        paire("Bouton_entreprise_plus", "Bouton_entreprise_moins", QStringLiteral("Entreprises"),
              QStringLiteral("Modifie liste entreprises"), 284, ca::entreprises);
    bouton_apercu = bouton_dialogue(QStringLiteral("bouton_apercu"), QStringLiteral("Aperçu"), this, {452, y, 74, 26});
    bouton_apercu->setToolTip(QStringLiteral("aperçu impression"));
    bouton_quitter = bouton_dialogue(QStringLiteral("bouton_quitter"), QStringLiteral("Quitter"), this, {532, y, 74, 26});
    bouton_quitter->setToolTip(QStringLiteral("Ferme fenêtre"));
    PopupMenu_caracteristiques = new QMenu(this);
    PopupMenu_caracteristiques->setObjectName(QStringLiteral("PopupMenu_caracteristiques"));

    // activated is emitted for a user's choice only, so filling the lists or setting an index in
    // code starts no query.
    for (QComboBox *liste : {LisTE_communes, liste_reseaux, LISTE_voies})
        connect(liste, &QComboBox::activated, this, &Tdialogue_groupe::Change_parametres);
    connect(bouton_apercu, &QPushButton::clicked, this, &Tdialogue_groupe::bouton_apercuClick);
    connect(bouton_quitter, &QPushButton::clicked, this, &QDialog::accept);
}

void Tdialogue_groupe::showEvent(QShowEvent *evenement)
{
    QDialog::showEvent(evenement);
    // Once: coming back from the print preview must not put the quadrants back to their
    // first characteristics nor add the menu's items again.
    if (prepare_)
        return;
    prepare_ = true;
    caracteristiques = {0, 1, 2, 3};
    // The year is read at the first show and is not refreshed by later ones.
    Label_annee->setText(QStringLiteral("Année: ") + u_cotyva::annee_courante);
    Change_parametres();
    for (int k = 0; k < u_cotyva::nombre_caracteristiques; ++k) {
        QAction *item = PopupMenu_caracteristiques->addAction(u_cotyva::noms_caracteristiques[std::size_t(k)]);
        item->setData(k);
        // A characteristic the base does not use has no name and nothing to chart.
        item->setVisible(!u_cotyva::noms_caracteristiques[std::size_t(k)].isEmpty());
        // k is fixed in each item, but quadrant_courant is read when the item is triggered. One
        // menu therefore serves the four quadrants.
        connect(item, &QAction::triggered, this, [this, k] { choisit_caracteristique(quadrant_courant, k); });
    }
}

// Takes the filters as list positions, plus the road's name as bytes, and the class origins from
// the globals that paging moves. Calling it for each query is what makes a paging step visible in
// the next drawing.
criteres_groupes Tdialogue_groupe::criteres() const
{
    criteres_groupes c;
    c.commune = LisTE_communes->currentIndex();
    c.reseau = liste_reseaux->currentIndex();
    c.voie = LISTE_voies->currentIndex();
    c.nom_voie = octets_voie_requete(LISTE_voies->currentText());
    c.largeur_reference = u_cotyva::largeur_reference;
    c.annee_reference = u_cotyva::annee_reference;
    c.premiere_entreprise = u_cotyva::premiere_entreprise;
    return c;
}

// Both the characteristic and the chart are taken at quadrant - 1, so caracteristiques must
// already hold the choice that totaux was computed for.
void Tdialogue_groupe::montre(int quadrant, const totaux_groupes &totaux)
{
    graphes[std::size_t(quadrant - 1)]->montre(modifie_graphe(caracteristiques[std::size_t(quadrant - 1)], totaux));
}

void Tdialogue_groupe::Change_parametres()
{
    // One query covers the four characteristics; its results are read in the order of
    // caracteristiques, quadrant q at q - 1.
    std::vector<totaux_groupes> totaux;
    {
        const sablier_programme sablier;
        if (auto erreur = requete_simple_groupe(criteres(), dossier_annee_courante(), caracteristiques, totaux))
            boites::erreur(*erreur);
    }
    for (int q = 1; q <= 4; ++q)
        montre(q, totaux[std::size_t(q - 1)]);
}

void Tdialogue_groupe::choisit_caracteristique(int quadrant, int k)
{
    // Stored before the query because montre reads it back to build the chart, and so that later
    // full redraws keep the choice.
    caracteristiques[std::size_t(quadrant - 1)] = k;
    std::vector<totaux_groupes> totaux;
    // A list of one characteristic, so the quadrant's totals are the first element of the result.
    const int une[] = {k};
    {
        const sablier_programme sablier;
        if (auto erreur = requete_simple_groupe(criteres(), dossier_annee_courante(), une, totaux))
            boites::erreur(*erreur);
    }
    montre(quadrant, totaux.front());
}

void Tdialogue_groupe::bouton_grapheclick(int quadrant)
{
    // popup() returns at once, before the user has chosen, so the quadrant has to be remembered in
    // a member for the item's slot.
    quadrant_courant = quadrant;
    const QPushButton *b = boutons_graphes[std::size_t(quadrant - 1)];
    PopupMenu_caracteristiques->popup(mapToGlobal(b->geometry().topLeft()));
}

void Tdialogue_groupe::adapte_et_redessine(int k, int pas)
{
    // The step goes through the simple queries dialog when there is one, otherwise straight to the
    // shared function. Only one branch runs, so a click pages by one step.
    if (dialogue_requetes_simples)
        dialogue_requetes_simples->adapte_classes(k, pas);
    else
        adapte_classes(k, pas, false);
    const bool ages = k == ca::age_surfaces;
    // Ages refresh list 2 of the multiple queries dialog, up to age_fosses_droite. For the other
    // characteristics it is list 1, with k as both bounds.
    if (dialogue_requetes_multiples)
        dialogue_requetes_multiples->mise_a_jour_liste(ages ? 2 : 1, k, ages ? ca::age_fosses_droite : k);
    // The grouped charts have six age classes, whatever a dialog left in label 6.
    fixe_libelle_age_6(true);
    // The four quadrants are queried again, since more than one may be showing the paged
    // characteristic.
    Change_parametres();
}

void Tdialogue_groupe::bouton_apercuClick()
{
    if (fenetre_requetes)
        fenetre_requetes->copie_image_vers_apercu(*this);
}
