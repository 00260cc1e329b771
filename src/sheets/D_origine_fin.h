#pragma once
// The range mode "&Entre origine et fin": the origin/end panel that chooses the rows of the
// open sheet to change and can cut a row at the origin or the end, the small width panel,
// and the sheet window's legend, whose clicks apply one value to the whole range
// (sheets/edition_plage.h).

#include "sheets/edition_plage.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Tfenetre_Feuille;

// Kept at its built width: stretched to the screen's right edge it would cover the sheet
// window's header and the top of its legend, whose clicks are the point of the mode.
class Tdialogue_origine_fin : public QWidget
{
    Q_OBJECT

public:
    explicit Tdialogue_origine_fin(QWidget *parent = nullptr);

    QGroupBox *Groupe_debut = nullptr;
    QComboBox *liste_origine = nullptr;
    QPushButton *bouton_coupe_origine = nullptr;
    QGroupBox *groupe_Fin = nullptr;
    QComboBox *liste_fin = nullptr;
    QPushButton *bouton_coupe_fin = nullptr;

    // ---- what the entry window plugs in ----------------------------------------------------
    // Row r (from 1) becomes the section being entered.
    std::function<void(int rang)> prend_rang;
    // The section being entered is drawn; the sheet window's cursor follows the origin (true)
    // or the end (false).
    std::function<void(bool origine)> adapte_dessin;
    // The manual cut of row section_courante (it asks where).
    std::function<void()> coupe_manuelle;

    // The chosen rows; none without rows.
    std::optional<plage_rangs> plage() const;
    // Both groups shown (a sheet is loaded) or hidden.
    void montre_groupes(bool oui);

    void CHANGEMENT_SECTIONNEMENT();
    void LISTE_ORIGINECHANGE();
    void LISTE_FINCHANGE();
    // Tag 1: the origin's cut button; 2: the end's.
    void COUPURE_SECTION(coupure_plage quelle);

protected:
    void closeEvent(QCloseEvent *evenement) override;

private:
    void selectionne(plage_rangs plage);
    // The origin (true) or the end list changed.
    void change_liste(bool origine);
};

// The width panel's caption at the end of a new sheet.
inline const QString titre_fin_voie = QStringLiteral("Fin voie");

class Tdialogue_largeur : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_largeur(QWidget *parent = nullptr);

    QLabel *Label_commentaire = nullptr;
    QLabel *Label_largeur = nullptr;
    QToolButton *SB_plus = nullptr;
    QToolButton *SB_moins = nullptr;
    QToolButton *SB_plus_dec = nullptr;
    QToolButton *SB_moins_dec = nullptr;
    QLineEdit *Edit_largeur = nullptr;
    QLineEdit *Edit_commentaire = nullptr;

    // A width button: the tablet changes its width by the tag and gives its width text.
    std::function<QString(int tag)> change_largeur;
    // The comment typed goes to the tablet's comment.
    std::function<void(const QString &)> change_commentaire;
};

// Range editing on the sheet window's legend: the hand over what a click changes, the
// clicks, the band combos. Lives as long as the sheet window.
class t_legende_plage : public QObject
{
    Q_OBJECT

public:
    t_legende_plage(Tfenetre_Feuille &feuille, QObject *parent = nullptr);

    // The range mode's panel, while it exists.
    std::function<Tdialogue_origine_fin *()> panneau;
    // Whether a recording is started (the end-recording button is shown).
    std::function<bool()> enregistrement_debute;
    // The section being entered, whose width the width text applies.
    std::function<enreg_section &()> section_en_cours;
    // The width panel's buttons and comment go to the tablet.
    std::function<QString(int tag)> change_largeur;
    std::function<bool()> structure_montree;

    void Image_gaucheMouseDown(QPoint point);
    void ComboBox_changement(QComboBox *combo, int tag);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void applique_valeur(const clic_legende &clic, const plage_rangs &plage);
    void applique_largeur_plage(const plage_rangs &plage);
    void montre_combo(QComboBox *combo, int tag, int y);
    void redessine();
    bool actif() const;

    Tfenetre_Feuille &feuille_;
    QObject *const image_gauche_; // the legend this filters, a child of feuille_
};
