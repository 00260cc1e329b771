#pragma once
// The helper object shared by every window: field splitting, configuration loading,
// geometry, road look-ups, rotated fonts, progress gauge, printing guard and the launcher of
// outside programs. Created by the main window's start-up, freed by "Quitter".

class t_fonctions_procedures
{
public:
    t_fonctions_procedures() = default;
    t_fonctions_procedures(const t_fonctions_procedures &) = delete;
    t_fonctions_procedures &operator=(const t_fonctions_procedures &) = delete;
};
