#pragma once
// Carvodex's layer import from the menu to the preview: the four import entries of the main
// window open the import dialog, the drawing is read (sequence_import) while the main
// window's information panel shows, and the preview window takes the layer over; its
// "Décale" reads the border drawing again through here. Created once by main() with the two
// windows, which must outlive it.

#include <QString>
#include <array>
#include <cstdint>

class Tfenetre_carto;

namespace carvodex {

class Tfenetre_principale;

class branchement_import
{
public:
    // Connects fenetre.importe_couche and carto.relit_frontieres to this object.
    branchement_import(Tfenetre_principale &fenetre, Tfenetre_carto &carto);
    ~branchement_import();
    branchement_import(const branchement_import &) = delete;
    branchement_import &operator=(const branchement_import &) = delete;

    // The import entry of layer kind `type` (1..4): the dialog, then the reading on OK.
    void importe_couche(int type);
    // Reads the drawing of `type` chosen last with the margin `marge` (metres) into the open
    // base and hands it to the preview. false when nothing was shown (the user was told).
    // `premiere_lecture`: the note on number lines that did not read is shown; a new reading
    // of the same drawing ("Décale") does not repeat it.
    bool lit_et_montre(int type, std::int32_t marge, bool premiere_lecture = true);

private:
    Tfenetre_principale &fenetre_;
    Tfenetre_carto &carto_;
    // The drawing chosen for each kind (fichiers_dxf) and whether it is read from Lambert 93,
    // kept between imports: "Décale" reads the border drawing again with the same choice.
    std::array<QString, 4> fichiers_dxf_;
    std::array<bool, 4> conversion_lambert93_{};
};

} // namespace carvodex
