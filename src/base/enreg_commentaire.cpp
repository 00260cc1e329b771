/*
 * Builds a new comment record, zeroed before its text is set.
 */
#include "enreg_commentaire.h"

enreg_commentaire nouveau_commentaire(QByteArrayView texte)
{
    enreg_commentaire c{};
    c.commentaire.affecte(texte.isEmpty() ? QByteArrayView(commentaire_vide) : texte);
    return c;
}
