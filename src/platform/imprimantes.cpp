/*
 * Builds one QPrinter on the first request and keeps it, so what the dialogs change in it carries
 * over to later printing. The dialogs are replaceable function objects that work on the printer
 * passed to them.
 */
#include "platform/imprimantes.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace imprimantes {

// A PDF file can always be written: the program has a print target even without a printer.
std::function<bool()> installee = [] { return true; };

bool systeme_a_une_imprimante()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

void assure_page(QPrinter &imprimante)
{
    // A valid layout is not enough: a width or height of 0 would leave nothing to draw on.
    if (imprimante.pageLayout().isValid() && imprimante.width() > 0 && imprimante.height() > 0)
        return;
    imprimante.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

QPrinter &imprimante()
{
    // Built inside the function rather than at load time, because QPrinter needs the application
    // object to exist first.
    static std::unique_ptr<QPrinter> unique;
    if (!unique) {
        // Decided once: a printer added after the first call does not replace the PDF output.
        if (systeme_a_une_imprimante()) {
            unique = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        } else {
            unique = std::make_unique<QPrinter>(QPrinter::HighResolution);
            unique->setOutputFormat(QPrinter::PdfFormat);
            unique->setResolution(600);
        }
        assure_page(*unique);
    }
    return *unique;
}

std::function<bool(QPrinter &)> dialogue_impression = [](QPrinter &imprimante) {
    QPrintDialog dialogue(&imprimante);
    dialogue.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialogue.exec() == QDialog::Accepted;
};

std::function<bool(QPrinter &)> dialogue_configuration_impression = [](QPrinter &imprimante) {
    QPageSetupDialog dialogue(&imprimante);
    return dialogue.exec() == QDialog::Accepted;
};

std::function<QString(const QString &, const QString &, const QString &)> dialogue_enregistrer_sous =
    [](const QString &titre, const QString &filtre, const QString &extension) {
        QString chemin = QFileDialog::getSaveFileName(nullptr, titre, QString(), filtre);
        // A cancelled dialog must stay empty, not become a bare extension. With "bmp", "carte"
        // becomes "carte.bmp" while "carte.txt" is kept.
        if (!chemin.isEmpty() && QFileInfo(chemin).suffix().isEmpty())
            chemin += u'.' + extension;
        return chemin;
    };

} // namespace imprimantes
