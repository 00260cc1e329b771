/*
 * Opens the shared files on construction if they are closed, and remembers which ones it opened so
 * that the destructor closes just those. With nested keepers the inner one finds the files open
 * and leaves them to the outer one.
 */
#include "fichiers_feuilles.h"

#include "base/fichiers_sections.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"

fichiers_feuilles::fichiers_feuilles(bool avec_commentaires)
{
    const QString dossier = dossier_annee_courante();
    auto &sections = u_cotyva::fichier_sections;
    if (!sections.ouvert())
        sections_ouvertes_ = sections.ouvre(dossier, nom_fichier_sections, mode_fichier::lecture);
    auto &commentaires = u_cotyva::fichier_commentaires;
    if (avec_commentaires && !commentaires.ouvert())
        commentaires_ouverts_ = commentaires.ouvre(dossier, nom_fichier_commentaires, mode_fichier::lecture);
}

fichiers_feuilles::~fichiers_feuilles()
{
    if (sections_ouvertes_)
        u_cotyva::fichier_sections.ferme();
    if (commentaires_ouverts_)
        u_cotyva::fichier_commentaires.ferme();
}
