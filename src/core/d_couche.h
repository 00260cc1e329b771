#pragma once
// The layer dialog: which optional layers the general map (mode 1) or the zoom map (mode 2)
// shows. "Ok" applies the boxes to that map's flags and redraws it; the save button writes
// the boxes as they stand into configur.ini [Couches <mode>] without changing the flags.
//
// The dialog draws the general map itself (core/carte_generale.h); the zoom map is redrawn
// through redessine_plan_zoom, which the zoom window sets, so that this dialog does not
// depend on that window.

#include "core/configuration_base.h"
#include "core/configuration_couches.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QPushButton;

inline const QString titre_controle_couches = QStringLiteral("Contrôle des couches");
inline const QString suffixe_plan_general = QStringLiteral(" Plan général");
inline const QString suffixe_plan_zoom = QStringLiteral(" Plan zoom");
inline const QString bulle_enregistre_couches = QStringLiteral("Sauvegarde affichage couches");

class Tdialogue_controle_couches : public QDialog
{
    Q_OBJECT

public:
    // `mode`: mode_couches::plan_general or mode_couches::plan_zoom.
    explicit Tdialogue_controle_couches(int mode, QWidget *parent = nullptr);

    int mode() const { return mode_; }

    // The boxes in the order of cases_couches; each box's object name is its settings key.
    std::array<QCheckBox *, couche::nombre> cases{};
    QCheckBox *CheckBox_routes_ign = nullptr;
    QCheckBox *CheckBox_hydro_ign = nullptr;
    QCheckBox *CheckBox_libre_ign = nullptr;
    QCheckBox *CheckBox_texte_communes = nullptr;
    QCheckBox *CheckBox_texte_lieux = nullptr;
    QCheckBox *CheckBox_texte_voies = nullptr;
    QCheckBox *CheckBox_texte_symboles = nullptr;
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;
    QPushButton *Bouton_enregistre_configuration = nullptr;

    // Mode 1, after the general map has been redrawn: the queries window repaints its
    // picture when it is shown. Mode 2: redraws the zoom map from its flags. Either may be
    // empty.
    std::function<void()> rafraichit_plan_general;
    std::function<void()> redessine_plan_zoom;

    // The flags of the mode's map (u_cotyva::couches_plan_general or couches_plan_zoom).
    drapeaux_couches &drapeaux() const;

    // Flags of the mode's map → boxes.
    void adapte_checkboxes();
    // Boxes → flags of the mode's map.
    void adapte_couches();
    // The boxes as they stand, in couche:: order.
    drapeaux_couches etat_cases() const;
    // While the zoom window edits a dressing layer: disables that layer's box
    // (type_habillage: 1 communes, 2 places, 3 roads, 4 symbols). Other values do nothing.
    void desactive_case_habillage(int type);

    void FormShow();
    void bouton_okClick();
    void Bouton_enregistre_configurationClick();

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    // Boxes to flags, then the map of this mode redrawn (hourglass meanwhile).
    void redessine_carte();

    int mode_;
};
