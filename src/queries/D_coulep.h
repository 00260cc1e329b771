#pragma once
// The colours and widths dialog "Couleurs et epaisseurs": the class colours of the legend
// row of the current view, edited in u_cotyva::couleurs_epaisseurs (they last until the base
// is opened again) and saved into the base's configur.ini on request. For the works labels
// (view kind 8) it only picks the colour of the current label: no class list, no widths, no
// saving.

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

inline const QString titre_couleurs_epaisseurs = QStringLiteral("Couleurs et epaisseurs");

class Tdialogue_couleurs_epaisseurs : public QDialog
{
    Q_OBJECT

public:
    // `ligne`: the legend row edited (0..41); `classes`: the items of the class list.
    Tdialogue_couleurs_epaisseurs(QWidget *parent, int ligne, const QStringList &classes);
    // View kind 8: a click on a square hands its palette index to `couleur_etiquette`.
    Tdialogue_couleurs_epaisseurs(QWidget *parent, std::function<void(std::uint8_t)> couleur_etiquette);

    // The 24 colour squares: palette indexes 0..11 and 16..27.
    std::array<QLabel *, 24> Shape{};
    // The five line samples, widths 1..5.
    std::array<QLabel *, 5> Image_trait{};
    QListWidget *ListBox_classes = nullptr;
    QPushButton *Bouton_enregistre_configuration = nullptr;
    QPushButton *Bouton_ok = nullptr;

    int ligne_editee() const { return ligne_; }
    // Slot edited: the selected item's index.
    int slot_edite() const;

    void couleur_MouseDown(int index_palette);
    void TRAIT_ImageMouseDown(int epaisseur);
    void Bouton_enregistre_configurationClick();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    int ligne_;
    std::function<void(std::uint8_t)> couleur_etiquette_;
};
