#pragma once
// The text-dressing editor: a borderless stay-on-top toolbar across the top of the screen,
// over the zoom map turned into a full-width editing surface. Every text of the edited
// layer is an object on the map that the user selects, drags, turns, retypes or erases;
// one overlay widget over the map paints them all and finds the one under the mouse,
// passing any other mouse event on to the map (panning). The layer's model is
// cartography/habillage_texte.h.
//
// ouvre_habillage_texte() is the main window's "habillage Texte" command.

#include "cartography/habillage_texte.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class Tdialogue_habille_texte;
class Tdialogue_symboles;
class Tfenetre_super_zoom;

inline constexpr int hauteur_dialogue_habillage = 53;
// Where a new or imported object is first shown on the map, screen pixels.
inline const QPoint position_nouvel_objet{250, 10};

inline const QString bulle_nouveau_texte = QStringLiteral("Nouveau texte");
inline const QString bulle_importe_textes = QStringLiteral("Importe textes");
inline const QString bulle_liste_voies = QStringLiteral("Liste voies");
inline const QString bulle_angle_texte = QStringLiteral("Angle texte");
inline const QString bulle_libelle_texte = QStringLiteral("Libellé du texte");
inline const QString bulle_detruit_texte = QStringLiteral("Détruit texte");
inline const QString bulle_fonte = QStringLiteral("Fonte");
inline const QString bulle_coefficient_fonte = QStringLiteral("Coefficient fonte (décimal)");
inline const QString bulle_ferme_fenetre = QStringLiteral("Ferme fenêtre");

// The objects drawn over the zoom map, and the mouse on them.
class t_calque_habillage : public QWidget
{
    Q_OBJECT

public:
    t_calque_habillage(Tfenetre_super_zoom &carte, Tdialogue_habille_texte &editeur);

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void mouseDoubleClickEvent(QMouseEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    Tfenetre_super_zoom &carte_;
    Tdialogue_habille_texte &editeur_;
    // The press went to the map, not to an object: so do the moves and the release.
    bool vers_carte_ = false;
};

class Tdialogue_habille_texte : public QWidget
{
    Q_OBJECT

public:
    // Edits dressing layer `type` (1..4) of the open base over `carte`.
    Tdialogue_habille_texte(QWidget *parent, int type, Tfenetre_super_zoom &carte);
    ~Tdialogue_habille_texte() override;

    QLabel *Panel_titre = nullptr;
    QFrame *barre_outils = nullptr;
    QToolButton *bouton_nouveau = nullptr;
    QToolButton *BitBtn_import_txt = nullptr;
    QComboBox *ComboBox_voies = nullptr;
    QFrame *Panel_texte = nullptr;
    QComboBox *ComboBox_orientatio = nullptr;
    QLineEdit *Edit_texte = nullptr;
    QToolButton *bouton_efface = nullptr;
    QToolButton *bouton_fonte = nullptr;
    QComboBox *ComboBox_coeff_fonte = nullptr;
    QLineEdit *Edit_n_label = nullptr;
    QToolButton *bouton_quitter = nullptr;
    t_calque_habillage *calque = nullptr;
    Tdialogue_symboles *dialogue_symboles = nullptr; // symbols layer only

    const int type_habillage;
    couche_habillage couche;
    int objet_courant = -1; // position in couche.objets; -1: none
    // The zoom map's view at the last placement of the objects.
    placement_habillage placement_objets;
    // The layer font as shown (height in screen pixels).
    fonte_affichee fonte;
    std::uint8_t couleur_symbole = 0;
    std::uint16_t taille_symbole = 0;

    // ---- seams, each with a working default ---------------------------------------------
    // The font dialog: the new font and colour, nullopt when cancelled.
    std::function<std::optional<std::pair<QFont, QColor>>(const QFont &, const QColor &)> choisit_fonte;
    // The text file to import; empty when cancelled.
    std::function<QString()> choisit_fichier_import;
    // Run once the window has closed (the main window shown again).
    std::function<void()> apres_fermeture;

    // The current view and font, for the model.
    placement_habillage placement() const;
    style_habillage style() const;
    QSize taille_carte() const;

    // Called by the zoom map after each redraw; `refaire_polices` when the zoom changed.
    void Repositionne(bool refaire_polices);
    // Writes the layer file and its font keys; false (after the message) when it failed.
    bool enregistre_objets_texte();

    // ---- handlers --------------------------------------------------------------------------
    void FormShow();
    void bouton_nouveauClick();
    void bouton_effaceClick();
    void bouton_fonteClick();
    void ComboBox_orientatioChange();
    void Edit_texteChange(const QString &texte);
    void ComboBox_coeff_fonteChange();
    void ComboBox_voiesChange();
    void BitBtn_import_txtClick();
    void bouton_quitterClick();
    // The objects' handlers, `i` a position in couche.objets, points in map pixels.
    void objet_enfonce(int i, QPoint souris);
    void objet_deplace(QPoint souris);
    void objet_relache();
    void objet_double_clic(int i);
    bool deplacement_en_cours() const { return en_deplacement_; }

protected:
    void showEvent(QShowEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    void cree_composants();
    // Adds an object at position_nouvel_objet, which becomes the current one.
    objet_habillage &ajoute_objet(const QByteArray &texte, std::int32_t X, std::int32_t Y);
    void met_a_jour_compteur();
    void reprend_la_main();
    void recalcule_objet(objet_habillage &o);
    void recalcule_tous();

    Tfenetre_super_zoom &carte_;
    bool montre_ = false;
    bool fermeture_acceptee_ = false;
    bool en_deplacement_ = false;
    QPoint ancre_souris_; // where in the box the drag began
};

// The main window's dressing command for layer `type` (1..4): the zoom map becomes the
// editing surface under the toolbar, `principale` is hidden until the toolbar closes.
void ouvre_habillage_texte(QWidget *principale, int type);

// The open editor; null when none.
extern Tdialogue_habille_texte *dialogue_habille_texte;
