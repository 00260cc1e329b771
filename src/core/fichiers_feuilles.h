#pragma once
// The shared sections.dat and commenta.dat of the open year (u_cotyva::fichier_sections,
// fichier_commentaires) for the length of one handler: the sheet window holds them open
// while it exists; a window that works on them without it opens them here, read only, and
// they are closed again when the keeper goes. Files that were open already stay as they are.

class fichiers_feuilles
{
public:
    explicit fichiers_feuilles(bool avec_commentaires);
    ~fichiers_feuilles();
    fichiers_feuilles(const fichiers_feuilles &) = delete;
    fichiers_feuilles &operator=(const fichiers_feuilles &) = delete;

private:
    bool sections_ouvertes_ = false;
    bool commentaires_ouverts_ = false;
};
