#pragma once
// The symbol chooser of the symbols dressing layer: a grid of the characters of the
// program's symbol face, the colour swatches, the size list, the symbol's text and its
// preview at the map's zoom.

#include "base/palette_couleurs.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

inline const QString titre_dialogue_symboles = QStringLiteral("Table des symboles");
inline constexpr int colonnes_symboles = 16;
inline constexpr int lignes_symboles = 6;
inline constexpr int cote_case_symbole = 35;
inline constexpr int taille_max_liste_symboles = 1000;
// Palette index of each swatch, in order.
inline constexpr std::array<int, 24> couleurs_nuancier{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                       15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27};

// The character of grid cell (colonne, ligne): code 32 + 16 ligne + colonne.
QChar caractere_case_symbole(int colonne, int ligne);
// The text after a grid click on `caractere` with the caret at `curseur`: replaced when the
// caret is at the start, else the character inserted after the caret. The caret's new place
// in `curseur`.
QString texte_apres_clic_symbole(const QString &texte, int &curseur, QChar caractere);

class Tdialogue_symboles : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_symboles(QWidget *parent = nullptr);

    QTableWidget *StringGrid_symboles = nullptr;
    std::array<QLabel *, 24> nuancier{};
    QLabel *Image_symbole = nullptr;
    QComboBox *ComboBox_taille = nullptr;
    QLineEdit *Edit_libelle = nullptr;
    QPushButton *bouton_appliquer = nullptr;
    QPushButton *bouton_annuler = nullptr;

    // Palette index and size of the symbol; 0 for the size: the layer font's height at
    // this zoom.
    std::uint8_t couleur = 0;
    std::int32_t taille = 0;
    // What the preview is drawn with: the dressing window's coefficient, the zoom map's
    // zoom factor, the layer font's height in pixels, the palette.
    double coefficient = 1.0;
    double zoom = 1.0;
    int hauteur_fonte = 10;
    ::palette couleurs{};

    // Selects the grid cell of `caractere` (none when it is not in the grid).
    void selectionne_caractere(QChar caractere);

    void ShapeMouseDown(int indice_couleur);
    void StringGrid_symbolesClick(int ligne, int colonne);
    void ComboBox_tailleChange();

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void dessine_apercu();
};
