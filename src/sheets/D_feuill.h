#pragma once
// The sheets dialog: the modal dialog through which the sheet operations choose a road and a
// sheet, in one of four layouts (new, open, rename, cut) set by mode_feuille. Its controls
// mirror dialogue_feuilles_etat, which the operations read back; the model side is
// sheets/liste_feuilles_voie.h. The sheet window creates it (installe_dialogue_feuilles) and
// fills its lists; it reads the section files the sheet window holds open, opening them
// itself for the length of a run when they are not.
//
// The field-entry window comes later than it: what the dialog hands that window, and the
// odometer link, go through the std::function members below, each of which may stay empty.

#include "base/enreg_section.h"
#include "platform/curseurs.h"
#include "sheets/liste_feuilles_voie.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

inline const QString bulle_conseil = QStringLiteral("CONSEILLE : Commence feuille avec PK denière feuille ");
inline const QString bulle_simulation_creation = QStringLiteral("OBLIGATOIRE :Tente de construire feuille ");
inline const QString bulle_simulation_coupure = QStringLiteral("OBLIGATOIRE : Vérifie point de coupure");

// What OK hands the field-entry window: its road combo takes the road list's entries and
// selection, its commune and network fields the chosen ones (no commune in a base without
// communes).
struct choix_voie_saisie
{
    QStringList voies;
    int index_voie = -1;
    std::optional<QString> commune;
    QString reseau;
};

class Tdialogue_feuilles : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_feuilles(QWidget *parent = nullptr);
    ~Tdialogue_feuilles() override;

    QGroupBox *GroupBox_identifiant = nullptr;
    QComboBox *list_voies = nullptr; // editable in the new and rename layouts, 5 characters
    QLabel *Label_nom = nullptr;
    QPushButton *bouton_choix_carto = nullptr;
    QComboBox *LISTE_COMMUNES = nullptr;
    QComboBox *LISTE_RESEAUX = nullptr;
    QLineEdit *Edit_de_saisie = nullptr; // hidden: the road text in capitals
    QGroupBox *GroupBox_limites = nullptr;
    QLineEdit *Edit_pk_debut = nullptr; // metres
    QLineEdit *Edit_pk_fin = nullptr;
    QPushButton *bouton_conseil = nullptr; // "Automatique"
    QGroupBox *GroupBox_liste_feuilles = nullptr;
    QListWidget *Liste_feuilles = nullptr;
    QGroupBox *GroupBox_simulation_feuille = nullptr;
    QPushButton *Bouton_simulation_creation = nullptr;
    QLineEdit *Edit_nouvelle_feuille = nullptr; // read only: the planned sheet's entry
    QGroupBox *GroupBox_coupure = nullptr;
    QLineEdit *Edit_pk_coupure = nullptr;
    QPushButton *Bouton_simulation_coupure = nullptr;
    QGroupBox *GroupBox_nom_feuille = nullptr;
    QLineEdit *Edit_nom_feuille = nullptr; // 30 characters
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;

    // ---- what the field-entry window and the odometer link plug in ---------------------
    // The dialog closes: the entry window fits the zoom map back beside its tablet.
    std::function<void()> recale_zoom_saisie;
    // A sheet was read into the tables: row 1 becomes the entry window's section and is drawn.
    std::function<void(const enreg_section &rang_1)> montre_section_saisie;
    // OK: the choices go to the entry window's fields.
    std::function<void(const choix_voie_saisie &)> transmet_choix_saisie;
    // OK: arm the odometer at `valeur` (the start field's text, metres), `mode` 1; by
    // default the odometer link of u_cotyva when one exists.
    std::function<void(const QString &valeur, int mode)> commande_dm5e;

    // The sheet window's filling at its creation: the base's communes in table order, the
    // six labels of the network class, the roads of fichvoie.dat; the first of each chosen.
    void remplit_listes();

    // Shows the dialog modally in the layout of mode_feuille, its controls taken from
    // dialogue_feuilles_etat and left there; true on OK. false at once for a mode that has
    // no layout.
    bool execute();

    disposition_feuilles disposition() const { return disposition_; }

    // ---- handlers ----------------------------------------------------------------------
    void FormShow();
    void list_voiesChange();
    void list_voiesKeyUp();
    void Bouton_choix_feuilleClick();
    void Liste_feuillesChange();
    void Bouton_conseilClick();
    void Bouton_simulation_creationClick();
    void Bouton_simulation_coupureClick();
    void bouton_choix_cartoClick();
    void retour_bouton_choix_cartoClick();
    void bouton_okclick();

    void done(int resultat) override;

protected:
    void showEvent(QShowEvent *evenement) override;
    // A click in either PK field refreshes the sheet list, as a change of road does.
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    // The hourglass from the call until the dialog is shown and filled: its preparation reads
    // the section files.
    std::optional<sablier_programme> sablier_;
    void cree_composants();
    void applique_disposition();
    void rend_voie_editable(bool editable);
    // Controls to dialogue_feuilles_etat, and back.
    void releve_controles();
    void affiche_etat();
    void affiche_liste_feuilles();
    // A PK field typed into: the simulation must run again before OK.
    void pk_modifie();
    // The index of `code` in the road list, where it is added when it is not there.
    int voie_dans_la_liste(const QString &code);
    // Simulation and "Automatique" start afresh: the sheet list emptied, OK withdrawn, and
    // the road typed in made an entry of the road list (in capitals) unless it is one
    // already, and chosen.
    void prepare_projet();
    // Colours the sheet of `voie`/`feuille` from record `premier` on the zoom map.
    static void colore_sur_zoom(std::int32_t premier, QByteArrayView voie, QByteArrayView feuille);

    disposition_feuilles disposition_ = disposition_feuilles::nouvelle;
};

// The one dialog, owned by the sheet window while it exists.
inline Tdialogue_feuilles *dialogue_feuilles = nullptr;

// Creates the dialog owned by `proprietaire`, fills its lists and makes
// execute_dialogue_feuilles show it. Destroying the dialog empties the seam again.
Tdialogue_feuilles *installe_dialogue_feuilles(QWidget *proprietaire);
