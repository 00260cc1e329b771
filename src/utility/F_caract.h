#pragma once
// "Configuration table de saisies caractéristiques terrain": a replica of the entry tablet
// built from the tablet's own layout table, on which the user chooses which rows the base
// uses, names the free rows and relabels the renamable buttons. Each answer is written at
// once (utility/caracteristiques_terrain.h); the window has no save button and its quit
// button only hides it. Created hidden at program start, reloaded each time it is shown.

#include "utility/caracteristiques_terrain.h"

#include <QImage>
#include <QWidget>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace carvodex {

class Tfenetre_caracteristiques : public QWidget
{
    Q_OBJECT

public:
    explicit Tfenetre_caracteristiques(QWidget *parent = nullptr);

    QLabel *Panel_titre = nullptr;
    QFrame *barre_outils = nullptr;
    QPushButton *bouton_modele = nullptr;
    QPushButton *bouton_quitter = nullptr;
    QCheckBox *CheckBox_ignorer_dependances = nullptr;
    QFrame *tablette = nullptr; // holds the rows
    // Row panels in the layout table's order, and their configuration buttons (null for the
    // rows that have none).
    std::array<QFrame *, nombre_lignes_tablette> panneaux{};
    std::array<QLabel *, nombre_lignes_tablette> libelles_lignes{};
    std::array<QPushButton *, nombre_lignes_tablette> boutons_parametrage{};
    QPushButton *bouton_config_etat_accotement = nullptr;
    // Value buttons in the layout table's order, then the width row's fixed ones.
    std::array<QPushButton *, nombre_boutons_tablette> boutons{};
    std::vector<QPushButton *> boutons_largeur;
    QFrame *Bevel_liaison = nullptr;

    // Loads the configuration of the base whose configur.ini is `chemin_configur` and shows
    // the window.
    void FormShow(const QString &chemin_configur, const QString &annee_saisie);
    const caracteristiques_terrain::etat_caracteristiques &etat() const { return etat_; }

    void options_ligne(int rang);
    void bouton_noyau_souple_clic(int bouton);
    void bouton_noyau_dur_clic();
    void bouton_config_etat_accotementClick();
    void CheckBox_ignorer_dependancesClick(bool coche);
    void Bouton_modele_iniClick();
    // The model's configuration replaces the base's when the question is answered Yes.
    void copie_modele(const QString &chemin_modele);

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    void cree_composants();
    void cree_ligne(int rang, int haut);
    // Shows etat_ on the widgets.
    void applique();
    void recharge();
    // Shows the message of a failed write, when there is one.
    void signale(const std::optional<QString> &echec);

    caracteristiques_terrain::etat_caracteristiques etat_;
    QString chemin_configur_;
    QString annee_saisie_;
    QImage toile_de_fond;
};

} // namespace carvodex
