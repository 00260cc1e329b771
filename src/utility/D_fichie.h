#pragma once
// Carvodex's open dialog "Ouvrir application": the registered titles, the département
// picture of the one chosen, and OK, which makes it the open base (its folder, configur.ini,
// title and entry year). Nothing is loaded. The model side is utility/ouverture_application.h.

#include "core/panneau_departement.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace carvodex {

class Tdialogue_fichiers : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_fichiers(QWidget *parent = nullptr);

    QListWidget *Liste_applications = nullptr; // registered titles in key order
    panneau_departement *Panel_image = nullptr;
    QLabel *Image_departement = nullptr;
    QPushButton *Bouton_ok = nullptr; // enabled once a title is chosen
    QPushButton *bouton_annuler = nullptr;

    // Chooses the base of the current line: chemin_application and its picture.
    void Liste_applicationsClick();
    // Makes the chosen base the open one, then closes the dialog with OK.
    void Bouton_okClick();
};

} // namespace carvodex
