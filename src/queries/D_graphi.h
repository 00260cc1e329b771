#pragma once
// The statistics window "Statistiques": the chart of the last query of kind 0, 1, 2 or 4
// beside a legend panel the user moves and resizes. Created when the queries mode starts,
// filled by complete_Graphique after each such query, shown by the queries window's chart
// button. Its legend texts are the legend window's, given by legende_courante.
//
// The legend panel keeps its place while the queries keep their kind; a panel dropped past
// the window's edges is brought back inside, below the buttons. It is never taller than the
// chart: more lines than the chart holds scroll, by the wheel over the panel or its scroll
// bar, and the panel still drags by its lines.

#include "queries/graphique_statistiques.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QScrollBar;
class QToolButton;
class t_graphique;

inline const QString titre_statistiques = QStringLiteral("Statistiques");

class Tdialogue_graphique : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_graphique(QWidget *parent = nullptr);
    ~Tdialogue_graphique() override;

    // The legend window's texts of the current query. Empty: no lines, no labels.
    std::function<texte_legende()> legende_courante;

    QLabel *label_date = nullptr;
    QLabel *Label_caracteristique = nullptr;
    QLabel *Label_annee = nullptr;
    QLabel *label_maitre_ouvrage = nullptr;
    QLabel *Label_reseau = nullptr;
    QLabel *label_nom_voie = nullptr;
    QLabel *label_voie = nullptr;
    QLabel *Label_total = nullptr;
    QFrame *trait_haut = nullptr;
    QFrame *trait_milieu = nullptr;
    QFrame *trait_bas = nullptr;
    t_graphique *Chart = nullptr;
    QFrame *PANEL_LEGENDE = nullptr;
    QListWidget *ListBox_legende_gauche = nullptr;
    QListWidget *ListBox_legende_droite = nullptr;
    // Shown at the panel's right when its lines are more than the chart's height holds.
    QScrollBar *barre_legende = nullptr;
    QToolButton *SpinButton_haut = nullptr; // "Taille légende" +1
    QToolButton *SpinButton_bas = nullptr;  // "Taille légende" -1
    QToolButton *bouton_taille_legende = nullptr;
    QToolButton *Bouton_apercu = nullptr;
    QToolButton *bouton_quitter = nullptr;
    QMenu *PopupMenu_options = nullptr;

    // Fills the window for u_cotyva::type_requete from the query's totals and the legend.
    void complete_Graphique();

    void SpinButton1UpClick();
    void SpinButton1DownClick();
    void bouton_taille_legendeClick();
    void Bouton_apercuClick();

    std::int32_t dernier_type() const { return dernier_type_; }
    int pas_legende() const { return pas_legende_; }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void cree_composants();
    void adapte_legende();
    void dispose_listes(double taille_points, int hauteur_item, int largeur_gauche, int largeur_droite);
    void ramene_panneau();

    std::int32_t dernier_type_ = -1;
    int nombre_lignes_ = 0;
    int pas_legende_ = 16;
    int largeur_gauche_ = 220;
    int largeur_droite_ = 0;
    std::vector<QColor> couleurs_lignes_;
    QLabel *label_choisi_ = nullptr;
    bool glisse_ = false;
    QPoint point_glisse_;
};

// The instance of the queries mode, owned by the main window while the mode lasts.
inline Tdialogue_graphique *dialogue_graphique = nullptr;
