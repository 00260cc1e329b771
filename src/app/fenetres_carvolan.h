#pragma once
// The windows Carvolan creates at start and the wiring between its subsystems, for the whole
// run: main() makes one, and the tests that need the program as a user finds it do the same.

#include <memory>

class TFenetre_Principale;

class fenetres_carvolan
{
public:
    // Creates every long-lived window, shows the main window maximised and wires the
    // subsystems together. The program folder must be set (u_cotyva::repertoire_depart).
    fenetres_carvolan();
    // Frees what "Quitter" has not already freed.
    ~fenetres_carvolan();
    fenetres_carvolan(const fenetres_carvolan &) = delete;
    fenetres_carvolan &operator=(const fenetres_carvolan &) = delete;

    TFenetre_Principale &principale() { return *principale_; }

private:
    std::unique_ptr<TFenetre_Principale> principale_;
};
