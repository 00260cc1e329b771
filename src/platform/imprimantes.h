#pragma once
// The printers: whether the program can print, the program's one printer, and the common
// dialogs of printing (print, printer set-up, save-as), each behind a std::function that
// tests replace.
//
// A system without any printer still prints: the program's printer is then a PDF file at
// 600 dots per inch, whose name the print dialog asks for.

#include <QString>
#include <functional>

class QPrinter;

namespace imprimantes {

// true when the program can print: a printer is installed or, failing one, a PDF file can
// be written (always, with Qt). Tests replace it to play a system with neither; an empty
// function counts as none.
extern std::function<bool()> installee;

inline bool une_installee()
{
    return installee && installee();
}

// true when the system has a real printer (CUPS).
bool systeme_a_une_imprimante();

// The program's printer for the whole run: the system's default printer, else a PDF file
// at 600 dpi, both A4 when the printer reports no page. Its orientation, once set, stays in
// force for the rest of the run.
QPrinter &imprimante();

// The print dialog on `imprimante` (the system's, in French): true when accepted.
extern std::function<bool(QPrinter &imprimante)> dialogue_impression;
// The printer set-up dialog: true when accepted.
extern std::function<bool(QPrinter &imprimante)> dialogue_configuration_impression;
// The save-as dialog: the chosen path, empty when cancelled. `filtre` as Qt writes them
// ("Fichiers BMP (*.BMP)"); `extension` is added to a name typed without one.
extern std::function<QString(const QString &titre, const QString &filtre, const QString &extension)>
    dialogue_enregistrer_sous;

// A page layout that holds a page: A4 portrait with 10 mm margins when `imprimante` reports
// none.
void assure_page(QPrinter &imprimante);

} // namespace imprimantes
