#pragma once
// The new-base dialog "Nouvelle application": the title, the folder in which the base's own
// folder is made, and that folder's name. OK checks them and makes the base
// (utility/nouvelle_application.h); a refusal leaves the dialog open with what was typed.
//
// The drives of the platform the program comes from are one tree here: the parent folder is
// typed or chosen with the folder dialog, and starts as the program folder.

#include "utility/nouvelle_application.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace carvodex {

// The current calendar year, four digits: the year folder of a base made today.
QString annee_courante();
// The box of a refusal: a warning or an error, as its kind says.
void montre_refus(const nouvelle_application::refus &refus);

class Tdialogue_nouveau : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_nouveau(QWidget *parent = nullptr);

    QLineEdit *Edit_nom_application = nullptr; // at most 64 characters
    QLineEdit *Edit_dossier_parent = nullptr;
    QPushButton *bouton_parcourir = nullptr;
    QLineEdit *Edit_nom_repertoire = nullptr; // at most 8 characters
    QPushButton *Bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;

    // The base made by OK; none before, or after a refusal.
    const std::optional<nouvelle_application::application_creee> &creee() const { return creee_; }

    // For the commune extraction: the title field holds `titre`, and OK only checks what was
    // typed and keeps it (demande_acceptee), the extraction making the base.
    void pour_extraction(const QString &titre);
    const std::optional<nouvelle_application::demande> &demande_acceptee() const { return demande_; }

    // Checks and makes the base; on success it becomes the open base and the dialog closes
    // with OK.
    void Bouton_okClick();
    void bouton_parcourirClick();

private:
    std::optional<nouvelle_application::application_creee> creee_;
    bool extraction_ = false;
    std::optional<nouvelle_application::demande> demande_;
};

} // namespace carvodex
