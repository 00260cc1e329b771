/*
 * Runs a print job from start to finish behind a small modal box that lets the user abort.
 * imprime_document prepares the printer, shows the box and sends the drawing callback either to a
 * PDF file or to a painter on the printer. The engine calls continuer during the drawing; that
 * call lets window events in and reports whether an abort was asked for. A count of live boxes,
 * shared by the whole program, tells the helper object that printing is under way.
 */
#include "queries/D_imprim.h"

#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/imprimantes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

namespace {

// Counts box objects from construction to destruction, not visible windows. A box hidden by an
// abort still counts until imprime_document returns, so no other job starts while the drawing
// unwinds.
int boites_montrees = 0;

// Events are processed at most this often while a page is drawn, milliseconds.
constexpr qint64 intervalle_evenements = 40;

const QString message_impression_impossible = QStringLiteral("Impression impossible");

} // namespace

Tdialogue_imprime::Tdialogue_imprime(QWidget *proprietaire) : QDialog(proprietaire)
{
    setObjectName(QStringLiteral("dialogue_imprime"));
    setWindowTitle(titre_impression_en_cours);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(260, 90);
    texte = new QLabel(titre_impression_en_cours, this);
    texte->setGeometry(10, 10, 240, 20);
    texte->setAlignment(Qt::AlignCenter);
    bouton_abandon = new QPushButton(libelle_abandon, this);
    bouton_abandon->setObjectName(QStringLiteral("bouton_abandon"));
    bouton_abandon->setGeometry(85, 45, 90, 28);
    connect(bouton_abandon, &QPushButton::clicked, this, &Tdialogue_imprime::bouton_abandonClick);
    ++boites_montrees;
    // The function captures nothing, so it stays valid after this box is destroyed and then
    // answers from the count.
    if (u_cotyva::fonctions_procedures)
        u_cotyva::fonctions_procedures->impression_en_cours = [] { return Tdialogue_imprime::en_cours(); };
}

Tdialogue_imprime::~Tdialogue_imprime()
{
    --boites_montrees;
}

bool Tdialogue_imprime::en_cours()
{
    return boites_montrees > 0;
}

void Tdialogue_imprime::bouton_abandonClick()
{
    // Only raises the flag. The drawing stops when the engine next calls continuer and gets false.
    abandon_ = true;
    hide();
}

bool Tdialogue_imprime::continuer()
{
    const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
    // dernier_ starts at 0, so the first call processes events at once. With later calls at 1000,
    // 1020 and 1040 ms, the events run at 1000 and 1040.
    if (maintenant - dernier_ >= intervalle_evenements) {
        dernier_ = maintenant;
        QApplication::processEvents();
    }
    // Read after the events, so a click handled in this very call already stops the drawing.
    return !abandon_;
}

void Tdialogue_imprime::closeEvent(QCloseEvent *evenement)
{
    // Closing the box is the same as "Abandon".
    abandon_ = true;
    evenement->accept();
}

void Tdialogue_imprime::reject()
{
    // Escape reaches a dialog through reject, so it aborts the job too instead of merely hiding
    // the box.
    bouton_abandonClick();
}

bool choisit_imprimante()
{
    QPrinter &imprimante = imprimantes::imprimante();
    // Without an installed print dialog this yields false, the same as a cancelled one.
    auto dialogue = [&imprimante] {
        return imprimantes::dialogue_impression && imprimantes::dialogue_impression(imprimante);
    };
    const bool accepte = u_cotyva::fonctions_procedures
                             ? u_cotyva::fonctions_procedures->execute_hors_impression(dialogue)
                             : dialogue();
    if (accepte)
        imprimantes::assure_page(imprimante);
    return accepte;
}

bool imprime_document(const QString &titre,
                      const std::function<bool(impression::moteur_impression &)> &dessine)
{
    QPrinter &imprimante = imprimantes::imprimante();
    imprimantes::assure_page(imprimante);
    imprimante.setDocName(titre);
    // Grey-scale printers are given 2 colours and the others 256; both output paths receive this
    // value.
    const int couleurs = imprimante.colorMode() == QPrinter::GrayScale ? 2 : 256;

    // A local object, so every return below destroys it and lowers the count.
    Tdialogue_imprime boite(QApplication::activeWindow());
    boite.show();
    // Gives the box a chance to appear before the drawing occupies the thread.
    QApplication::processEvents();
    auto continuer = [&boite] { return boite.continuer(); };

    if (imprimante.outputFormat() == QPrinter::PdfFormat) {
        QString chemin = imprimante.outputFileName();
        if (chemin.isEmpty() && imprimantes::dialogue_enregistrer_sous)
            chemin = imprimantes::dialogue_enregistrer_sous(QStringLiteral("Imprimer dans un fichier PDF"),
                                                           QStringLiteral("Fichiers PDF (*.pdf)"),
                                                           QStringLiteral("pdf"));
        // A cancelled file choice ends the job without a message.
        if (chemin.isEmpty())
            return false;
        const impression::issue_document issue =
            impression::ecrit_pdf(chemin, imprimante.pageLayout(), imprimante.resolution(), titre, couleurs,
                                  continuer, dessine);
        boite.hide();
        if (issue.erreur)
            boites::erreur(*issue.erreur);
        return issue.faite;
    }

    QPainter peintre;
    if (!peintre.begin(&imprimante)) {
        // Hidden first because the box stays on top and would cover the error message.
        boite.hide();
        boites::erreur(message_impression_impossible);
        return false;
    }
    impression::cible c;
    c.peintre = &peintre;
    c.mode = impression::mode_sortie::imprimante;
    c.largeur_sortie = imprimante.width();
    c.hauteur_sortie = imprimante.height();
    c.nombre_couleurs = couleurs;
    c.nouvelle_page = [&imprimante] { return imprimante.newPage(); };
    c.continuer = continuer;
    impression::moteur_impression moteur(c);
    const bool fini = dessine(moteur);
    // The abort comes before end(), which would otherwise finish the job with the pages drawn so
    // far.
    if (!fini)
        imprimante.abort();
    peintre.end();
    boite.hide();
    return fini;
}
