#pragma once
// The repair dialog, shown when sections.dat and commenta.dat of the open year do not agree:
// it lists the security copies of sections.dat and puts the chosen pair back
// (core/reparation_base.h). Whatever the user does, the program then stops: the caller ends
// it with arrete_programme(), without saving anything else.

#include "core/chargement_base.h"
#include "core/reparation_base.h"

#include <QDialog>
#include <QString>
#include <vector>

class QListWidget;
class QPushButton;
class QTextEdit;

inline const QString titre_repare_bdd = QStringLiteral("Réparation Base De Données");
inline const QString texte_repare_bdd = QStringLiteral(
    "Problème lors de la dernière sauvegarde !!! \n\n\"Répare\" utilise l'avant dernière pour refaire la BASE");

class Tdialogue_repare_bdd : public QDialog
{
    Q_OBJECT

public:
    // Lists the copies of `dossier_annee` (the year folder, ending with "/").
    explicit Tdialogue_repare_bdd(const QString &dossier_annee, QWidget *parent = nullptr);

    QTextEdit *Memo_info = nullptr;
    QListWidget *ListBox_copies_securite = nullptr;
    QPushButton *bouton_ok = nullptr; // "Répare", enabled once a copy is chosen
    QPushButton *bouton_annuler = nullptr;

    // The copies as listed, line k for copies()[k].
    const std::vector<copie_securite> &copies() const { return copies_; }

    void ListBox_copies_securiteClick();
    // Puts the chosen pair back, tells the outcome, closes the dialog.
    void bouton_okClick();

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    QString dossier_annee_;
    std::vector<copie_securite> copies_;
};

enum class suite_chargement {
    charge,          // the section and sheet lists are rebuilt
    echec,           // the message has been shown; the lists are as they were
    arret_programme, // the repair has run: call arrete_programme() now
};

// MEMORISE_DESSIN_GPS as the windows run it: loads the open year's sections and sheets,
// refreshes the zoom window's list of sheet names and shows the warnings; shows the message
// of a failure; on damage runs the repair dialog, owned by `proprietaire`, with the standard
// cursor, and answers arret_programme.
[[nodiscard]] suite_chargement
memorise_dessin_gps_ou_repare(QWidget *proprietaire, const progression_chargement &progression = {});
// Its second half, on a load already done: what the windows do with `resultat`.
[[nodiscard]] suite_chargement suite_memorise_dessin_gps(QWidget *proprietaire, const resultat_chargement &resultat);

// Ends the program at once with exit code 0.
[[noreturn]] void arrete_programme();
