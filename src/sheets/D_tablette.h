#pragma once
// The entry tablet: a borderless tool window of the entry window, of large toggle buttons, one
// row per characteristic, that the surveyor taps while driving. The buttons down at any moment are
// the values of the section being entered (sheets/traduction_codes.h translates both ways).
// Its rows and captions are the open base's (u_cotyva::tablette_configuree), laid out by
// base/disposition_tablette.h at 381 pixels wide; the entry window scales it as a whole.
//
// The window only holds its controls and their states; what a press, the width buttons and
// the previous, next and cut buttons do is plugged in by sheets/branchement_tablette.h.

#include "base/disposition_tablette.h"
#include "sheets/F_saisie.h"
#include "sheets/traduction_codes.h"

#include <QByteArray>
#include <QWidget>
#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The width buttons' tags: +1 m, -1 m, +0.1 m, -0.1 m.
namespace tag_largeur {
inline constexpr int plus = 1, moins = 2, plus_dec = 3, moins_dec = 4;
} // namespace tag_largeur

// The width after a width button: +1.0, -1.0, +0.1 or -0.1 by its tag; no bound.
float largeur_apres(float largeur, int tag);
// The width as the tablet shows it: one decimal.
QString texte_largeur(float largeur);

class Tdialogue_tablette : public QWidget, public t_tablette_disposee
{
    Q_OBJECT

public:
    explicit Tdialogue_tablette(QWidget *parent = nullptr);

    QWidget &fenetre() override { return *this; }

    QFrame *Panel_saisie = nullptr;
    // Row panels and their captions, in rang_ligne order.
    std::array<QFrame *, nombre_lignes_tablette> lignes{};
    std::array<QLabel *, nombre_lignes_tablette> titres{};
    // Value buttons in boutons_tablette() order.
    std::array<QToolButton *, nombre_boutons_tablette> boutons{};
    QToolButton *SB_largeur_plus = nullptr;
    QToolButton *sb_largeur_moins = nullptr;
    QToolButton *SB_largeur_plus_dec = nullptr;
    QToolButton *SB_largeur_moins_dec = nullptr;
    QLineEdit *Edit_largeur = nullptr;
    QComboBox *LISTE_ANNEES_SURFACE = nullptr;
    QComboBox *LISTE_ENTREPRISES = nullptr;
    QComboBox *LISTE_ANNEES_FOSSE_GAUCHE = nullptr;
    QComboBox *Liste_ANNEES_FOSSE_DROITE = nullptr;
    QLineEdit *Edit_EX_ANNEE = nullptr;
    QLineEdit *Edit_ex_entreprise = nullptr;
    QLineEdit *Edit_ex_curage_gauche = nullptr;
    QLineEdit *Edit_ex_curage_droite = nullptr;
    QLineEdit *Edit_commentaire = nullptr;
    QToolButton *bouton_precedent = nullptr;
    QToolButton *bouton_suivant = nullptr;
    QPushButton *bouton_coupe_section = nullptr;

    // ---- fields --------------------------------------------------------------------------
    std::int32_t x_prise = 0;
    std::int32_t y_prise = 0;
    bool glisse_tablette = false;
    // The state text of the last reading and the one before it.
    QByteArray etat_tablette_precedent;
    QByteArray etat_tablette;
    // Buttons standing for what the previous survey recorded (their caption is fuchsia).
    boutons_enfonces marques{};

    // ---- what the entry cycle plugs in ---------------------------------------------------
    std::function<void(int tag)> largeur_Click;
    std::function<void()> bouton_precedentClick;
    std::function<void()> bouton_suivantClick;
    std::function<void()> bouton_coupe_sectionClick;
    // A value button was pressed: the state is read at once rather than at the next tick.
    std::function<void()> bouton_presse;

    // ---- the base ------------------------------------------------------------------------
    // Rows, captions, hints and visibility of `configuration`; the tablet must stand at its
    // built width. Does nothing when it is the one applied already.
    void applique_configuration(const configuration_tablette &configuration);
    // The firm list: the firms table's names in order, the empty firm first.
    void remplit_entreprises(std::span<const enreg_entreprise> entreprises);
    // The year lists, from `annee` downwards.
    void remplit_annees(int annee);
    const QStringList &annees() const { return annees_; }

    // ---- states --------------------------------------------------------------------------
    boutons_enfonces enfonces() const;
    void enfonce(const boutons_enfonces &enfonces);
    choix_listes choix() const;
    void choisit(const choix_listes &choix);
    // A row is shown when the base shows it (whether the window is shown or not).
    bool ligne_montree(int rang) const;
    lignes_libres_visibles libres() const;
    // Captions red for a button down, fuchsia for a marked one up, black otherwise.
    void colore_boutons();
    // A right press on a row: its buttons with a caption, its lists and its edits are shown
    // or hidden; the previous-survey read-outs follow their rows and the odometer mode.
    void montre_cache_ligne(int rang);
    void cache_lectures_avant();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    void cree_composants();
    void cree_ligne(int rang);
    void cree_extras();
    void appui(int index);

    configuration_tablette appliquee_;
    bool configuree_ = false;
    QStringList annees_;
    std::array<QColor, nombre_boutons_tablette> couleurs_{};
};
