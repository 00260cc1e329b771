#pragma once
// Line edits whose text goes into a stored record or file, where every character takes one
// Windows-1252 byte.

#include <QString>
#include <functional>

class QLineEdit;

// A key or paste that brings a character without a Windows-1252 byte into `champ` is refused
// as it is typed: the text stays as it was, and `message`(that character) is shown in an
// error box. Text set by the program is not checked.
void garde_texte_windows(QLineEdit *champ, std::function<QString(const QString &caractere)> message);
