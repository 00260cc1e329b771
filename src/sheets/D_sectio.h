#pragma once
// "Ignorer sectionnement": while a sheet is re-surveyed with the odometer, the values of the
// checked characteristics are carried over from one row to the next instead of following
// the old cut into rows. Created at start and kept for the run, so that its boxes keep their
// state; only the boxes' states are used, never its answer.

#include "sheets/traduction_codes.h"

#include <QDialog>
#include <array>

class QCheckBox;
class Tdialogue_tablette;

inline const QString titre_sectionnement = QStringLiteral("Ignorer sectionnement");
inline const QString note_sectionnement_violet = QStringLiteral(
    "Lorsque le sectionnement est ignoré, pour représenter l'ancienne saisie, le texte des boutons est en VIOLET");
inline const QString note_sectionnement_curage = QStringLiteral(
    "L'année de curage renseignée pour les fossés absents ou busage sera enlevée lors de la sauvegarde");

class Tdialogue_sectionnement : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_sectionnement(QWidget *parent = nullptr);

    // In case_sectionnement order.
    std::array<QCheckBox *, case_sectionnement::nombre> cases{};

    cases_cochees cochees() const;
    // The boxes follow the tablet's rows: a hidden row disables its boxes; the two "Libre"
    // boxes take the free dependency row's caption when it is shown.
    void adapte_a(const Tdialogue_tablette &tablette);
};
