#pragma once
// The box shown while a document goes to the printer, "Impression en cours" with its
// "Abandon" button, and the one way every window prints: imprime_document().
//
// The box is application-modal: while a page is drawn the user can only abort. Window
// events are processed only between polylines, rows and pages (the engine asks), never in
// the middle of a list being drawn. While it is shown the printing guard of the helper
// object answers that the printer is printing.
//
// For the listing dialog, for instance:
//     if (choisit_imprimante())
//         imprime_document(QStringLiteral("Impression ") + titre + QStringLiteral(" sections"),
//                          [&](impression::moteur_impression &m) {
//                              return m.imprime_fenetre(0, 0, false, entete, 640)
//                                     && m.print_tableau_listing(tableau);
//                          });

#include "queries/impression.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

inline const QString titre_impression_en_cours = QStringLiteral("Impression en cours");
inline const QString libelle_abandon = QStringLiteral("Abandon");

class Tdialogue_imprime : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_imprime(QWidget *proprietaire = nullptr);
    ~Tdialogue_imprime() override;

    QLabel *texte = nullptr;
    QPushButton *bouton_abandon = nullptr;

    // The user asked to stop.
    bool abandonne() const { return abandon_; }
    void bouton_abandonClick();

    // What the engine calls between polylines, rows and pages: processes window events
    // (at most every few tens of milliseconds) and tells whether to go on.
    bool continuer();

    // true while a box is shown: the printer is printing.
    static bool en_cours();

protected:
    void closeEvent(QCloseEvent *evenement) override;
    void reject() override;

private:
    bool abandon_ = false;
    qint64 dernier_ = 0;
};

// Runs the print dialog on the program's printer unless the printer is printing (then the
// helper object's message); true when accepted.
bool choisit_imprimante();

// Prints one document on the program's printer (job title `titre`): the box shown, the
// document begun (on a PDF printer, into its file, written whole or not at all), `dessine`
// given the engine in printer mode, the document ended. A failure is shown; an abort
// leaves nothing. true when the document was printed.
bool imprime_document(const QString &titre,
                      const std::function<bool(impression::moteur_impression &)> &dessine);
