#pragma once
// "Réalisation programme travaux": the works-programme toolbar over the query map. It opens a
// label set of the year folder, shows each label as a panel on the map with its stretch of
// road in the label's colour, and saves the set when the user asks at quitting. Created by
// the main window's "Etiquettes travaux" entries, freed when it quits.

#include "base/enreg_section.h"
#include "platform/fichier_type.h"
#include "queries/impression.h"
#include "queries/programme_etiquettes.h"

#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QToolButton;
class Tdialogue_etiquettes;
class Tfenetre_requetes;
class un_panel;

class Tdialogue_programme : public QWidget
{
public:
    // `jeu`: "E", "2", "3" or "4"; `requetes`: the queries window whose map holds the labels.
    Tdialogue_programme(const QString &jeu, Tfenetre_requetes &requetes);
    ~Tdialogue_programme() override;

    programme_etiquettes programme;
    std::vector<un_panel *> panneaux_etiquettes; // slot n at n - 1
    Tdialogue_etiquettes *dialogue_etiquettes = nullptr;

    QLabel *Panel_titre = nullptr;
    QPushButton *bouton_nouveau = nullptr;
    QLabel *Panel_etiquette = nullptr;
    QLabel *Label_numero = nullptr;
    QComboBox *ComboBox_voies = nullptr;
    QPushButton *bouton_origine_travaux = nullptr;
    QPushButton *bouton_fin_travaux = nullptr;
    QLabel *Label_longueur = nullptr;
    QLabel *Label_surface = nullptr;
    QPushButton *bouton_efface = nullptr;
    QPushButton *bouton_copier = nullptr;
    QPushButton *bouton_coller = nullptr;
    QToolButton *bouton_zoom = nullptr;
    QMenu *PopupMenu_zoom = nullptr;
    QPushButton *Bouton_apercu = nullptr;
    QPushButton *bouton_quitter = nullptr;

    // ---- what other windows plug in ----------------------------------------------------
    // The print preview of the labelled map (u_cotyva::type_requete is 8).
    std::function<void()> montre_apercu;
    // Opens the field-entry window in consultation (motif 2: start, 3: end) on the section
    // u_cotyva::fichier_sections and fichier_commentaires stand on.
    std::function<void(std::int32_t motif)> consulte_limite;
    // Called when the toolbar has quit (the main window shown again).
    std::function<void()> fin_programme;

    // Opens the set; false (a message shown) when its file cannot be read or created.
    bool FormShow();

    // ---- handlers ----------------------------------------------------------------------
    void bouton_nouveauClick();
    void bouton_effaceClick();
    void bouton_copierClick();
    void bouton_collerClick();
    void menu_zoomclick(int taille);
    void Bouton_apercuClick();
    void bouton_quitterClick();
    void ComboBox_voiesChange();
    void DEFINIT_LIMITES_ETIQUETTE(std::int32_t tag);
    // The entry window hid after a limit pick: `section` is the section then consulted.
    void termine_choix_limite(std::int32_t motif, const enreg_section &section);
    // Writes the set; false (a message shown) when nothing could be written.
    bool enregistre();
    // Draws label `numero`'s stretch on the map in `couleur` and `epaisseur`.
    void DESSINE_ROUTE_ETIQUETTE(int numero, std::uint8_t couleur, std::uint8_t epaisseur);
    void rafraichit();
    // Opens the quote dialog on label `numero`.
    void configure_etiquette(int numero);

    // The leader lines of every shown label, drawn by the map at each paint.
    void dessine_renvois(QPainter &peintre) const;
    // Every shown label as the print preview draws it over the map.
    std::vector<impression::etiquette_a_imprimer> etiquettes_a_imprimer() const;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    // Over the queries window's toolbar, across the screen.
    void place_barre();
    void cree_composants();
    un_panel *cree_panneau(int numero, QPoint position);
    void selectionne(un_panel &panneau);
    void efface_troncon(int numero);
    void remplit_panneau(un_panel &panneau);
    QPoint defilement() const;
    repere_carte repere() const;
    bool voie_connue(const enreg_etiquette &etiquette) const;

    Tfenetre_requetes &requetes_;
    fichier_type<enreg_section> sections_;
    QString dossier_annee_;
    QSet<QString> voies_; // the road list's codes, looked up at every paint
};

// The toolbar while a label set is open (nullptr otherwise).
extern Tdialogue_programme *dialogue_programme;

// Opens label set `tag` (1: "E", 2, 3, 4) over the queries window.
void ouvre_programme_etiquettes(int tag);
