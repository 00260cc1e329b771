#pragma once
// The message that refuses a character typed into a text the base stores (a road code, a
// sheet's name, a comment, a caption): every such text takes one Windows-1252 byte a character.

#include <QString>
#include <QStringView>

// "Nom de voie: le caractère 'c' est interdit", or with the name of another field; a
// character that cannot be seen (a control character, DEL) is named by its code instead.
inline constexpr QStringView champ_nom_voie = u"Nom de voie";
inline constexpr QStringView champ_nom_feuille = u"Nom feuille";
inline constexpr QStringView champ_commentaire = u"Commentaire";
QString message_caractere_interdit(QStringView caractere, QStringView champ = champ_nom_voie);
