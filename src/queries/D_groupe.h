#pragma once
// The grouped simple queries "Requêtes Simples Groupées": four charts at once, each the
// lengths of the classes of one characteristic over the dialog's commune, network and road,
// from one walk over sections.dat (queries/requete_groupee.h). A quadrant's button offers
// the 23 characteristics; the +/- buttons page the widths, years and firms. Created, shown
// modally and released by the queries window's "S&imples regroupées ..." item.

#include "queries/requete_groupee.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class t_graphique;

inline const QString titre_groupe = QStringLiteral("Requêtes Simples Groupées");

class Tdialogue_groupe : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_groupe(QWidget *parent = nullptr);

    QLabel *Label_annee = nullptr;
    QComboBox *LisTE_communes = nullptr;
    QComboBox *liste_reseaux = nullptr;
    QComboBox *LISTE_voies = nullptr;
    QLabel *Label_voie = nullptr;
    std::array<t_graphique *, 4> graphes{};   // graphe1, GRAPHE2, graphe3, graphe4
    std::array<QPushButton *, 4> boutons_graphes{};
    QPushButton *bouton_largeurs_plus = nullptr;
    QPushButton *bouton_largeurs_moins = nullptr;
    QPushButton *Bouton_annee_plus = nullptr;
    QPushButton *Bouton_annee_moins = nullptr;
    QPushButton *Bouton_entreprise_plus = nullptr;
    QPushButton *Bouton_entreprise_moins = nullptr;
    QPushButton *bouton_apercu = nullptr;
    QPushButton *bouton_quitter = nullptr;
    QMenu *PopupMenu_caracteristiques = nullptr;

    // Characteristic of each quadrant (1..4 at [q - 1]), and the quadrant a menu choice goes to.
    std::array<int, 4> caracteristiques{0, 1, 2, 3};
    int quadrant_courant = 1;

    // Every quadrant again from one walk over the file.
    void Change_parametres();
    // Quadrant `quadrant` shows characteristic k.
    void choisit_caracteristique(int quadrant, int k);
    void bouton_grapheclick(int quadrant);
    // Pages the classes of characteristic k (3, 16 or 19) by `pas`, then redraws.
    void adapte_et_redessine(int k, int pas);
    void bouton_apercuClick();

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void cree_composants();
    criteres_groupes criteres() const;
    void montre(int quadrant, const totaux_groupes &totaux);
    bool prepare_ = false;
};
