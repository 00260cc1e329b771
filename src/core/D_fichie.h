#pragma once
// The open dialog "Ouvrir application": the registered bases, the year folders of the one
// chosen with its département picture, the creation of the current year's folder, the
// search for more bases, and OK, which opens the chosen year: configuration, maps in memory,
// the two maps drawn, the main window's commands set. The model side is
// core/ouverture_base.h and core/registre_applications.h.

#include "core/panneau_departement.h"

#include <QDialog>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class t_fenetre_principale;

class Tdialogue_fichiers : public QDialog
{
    Q_OBJECT

public:
    // `principale`: the main window whose commands and title strip the opening sets, and
    // whose gauge shows the load; none leaves them alone.
    explicit Tdialogue_fichiers(t_fenetre_principale *principale = nullptr);

    QListWidget *Liste_applications = nullptr; // the registered titles in key order
    QLabel *Label_annees = nullptr;
    QListWidget *Liste_annees = nullptr;
    panneau_departement *Panel_image = nullptr;
    QLabel *Image_departement = nullptr;
    QPushButton *Bouton_ok = nullptr; // enabled once a base with a year is chosen
    QPushButton *Button_completer_la_lste = nullptr;

    // Title of the chosen base as its configur.ini gives it, once OK has read it.
    const QString &titre_application() const { return titre_application_; }

    // Chooses the base of the current line: its folder, years and picture; offers the
    // creation of the current year's folder.
    void Liste_applicationsClick();
    // The year folders of chemin_application, the highest selected.
    void ajuste_liste_annees();
    // Opens the chosen year of the chosen base, then closes the dialog.
    void Bouton_okClick();
    // The search for bases on disk (modal).
    void Button_completer_la_lsteClick();

protected:
    // Selects the base opened last and shows it.
    void showEvent(QShowEvent *evenement) override;

private:
    void FormCreate();
    // Loads the open year into memory, the gauge showing the sections' progress, and shows
    // the warnings. false, the message shown, when a file could not be read. Ends the
    // program when the repair had to run.
    bool charge_en_memoire();
    // After a refused opening: no base is left open (lists emptied, maps blank, the main
    // window's title strip and commands as before any opening); the dialog is rejected.
    void abandonne_ouverture();
    // The zoom map reset around the middle of the base, then the general map.
    void dessine_cartes();

    t_fenetre_principale *principale_ = nullptr;
    QString titre_application_;
};

// The web-map tool window's buttons, which every opening disables: the map button once the
// configuration is read, the save button once the base is open. Set where that window is
// made; none leaves them alone.
inline std::function<void()> desactive_bouton_carte_web;
inline std::function<void()> desactive_sauvegarde_carte_web;
