#pragma once
// The colours and widths dialog "Couleurs et epaisseurs": the class colours of the legend
// row of the current view, edited in u_cotyva::couleurs_epaisseurs (they last until the base
// is opened again) and saved into the base's configur.ini on request.

#include <QDialog>
#include <QStringList>
#include <array>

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
};
