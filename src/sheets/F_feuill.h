#pragma once
// The sheet window: a narrow window down the right of the screen showing the open sheet as a
// strip diagram (sheets/dessin_feuille.h) beside its fixed legend, with the PK header, the
// totals, and the red cursor panels around the current row. It holds the section files open
// and the sheets dialog while it exists, and its buttons create and open sheets
// (sheets/operations_feuille.h). The field-entry window creates it.
//
// The diagram is drawn into a picture once per change of the rows; scrolling moves that
// picture and the header copy, it never redraws.
//
// What the window needs from the field-entry window goes through the std::function members
// below, each of which may stay empty.

#include "sheets/dessin_feuille.h"

#include <QImage>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

inline const QString bulle_nouvelle = QStringLiteral("Nouvelle feuille");
inline const QString bulle_ouvrir = QStringLiteral("Ouvrir feuille");
inline const QString bulle_apercu_feuille = QStringLiteral("Aperçu impression");
inline const QString message_pas_d_imprimante_feuille = QStringLiteral("Pas d'imprimante installée");
// Until the print preview exists, its button says so.
inline const QString message_apercu_absent = QStringLiteral("Aperçu avant impression non disponible");
QString message_batterie(int pourcentage);

// The scroll box of the drawing: its left clicks go to the window.
class un_scrollbox_schema : public QScrollArea
{
    Q_OBJECT

public:
    explicit un_scrollbox_schema(QWidget *parent = nullptr);
    // A left click at `x` of the viewport.
    std::function<void(int x)> clic_gauche;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
};

class Tfenetre_Feuille : public QWidget
{
    Q_OBJECT

public:
    // Creates the sheets dialog, fills its lists and the band combos, opens sections.dat and
    // commenta.dat of the year for reading and writing (a failure shows at their first use).
    explicit Tfenetre_Feuille(QWidget *proprietaire = nullptr);
    // Rewrites fichvoie.dat, closes the section files and rebuilds the map lists.
    ~Tfenetre_Feuille() override;

    QFrame *panel_gauche = nullptr;
    QLabel *Image_gauche = nullptr; // the legend
    QFrame *barre_outils = nullptr;
    QPushButton *bouton_nouvelle = nullptr;
    QPushButton *bouton_ouvrir = nullptr;
    QPushButton *bouton_apercu = nullptr;
    QFrame *Panel_entete = nullptr;
    QLabel *Image_entete = nullptr; // the top of the drawing: PKs and stones
    QLabel *Label_metre = nullptr;  // length and surface
    QFrame *Panel_section = nullptr;
    QFrame *Panel_limite_gauche = nullptr;
    QFrame *Panel_limite_droite = nullptr;
    QWidget *StringGrid_scroll = nullptr; // takes the arrow keys
    QComboBox *liste_annees = nullptr;
    QComboBox *LISTE_ENTREPRISES = nullptr;
    QComboBox *liste_structures = nullptr;
    un_scrollbox_schema *scrollbox = nullptr;
    QLabel *Image_dessin = nullptr; // the drawing inside the scroll box

    // ---- what the field-entry window plugs in -------------------------------------------
    // section_courante changed: the entry window reads that row and draws it.
    std::function<void()> lit_section_saisie;
    // A sheet was created (true) or opened (false): the entry window sets its menus, its
    // start button (and in the range mode its origin/end panel) for it.
    std::function<void(bool nouvelle)> feuille_prete;
    // New or open did not go through: the entry window resets its entry state.
    std::function<void()> remet_saisie_a_zero;
    // The range mode's origin and end rows (from 1), which the cursor spans in that mode.
    std::function<std::pair<int, int>()> origine_fin;
    // The power status (platform/batterie.h); tests replace it.
    std::function<std::optional<int>()> charge_batterie;
    // The print preview, once it exists.
    std::function<void()> montre_apercu;

    // ---- handlers -----------------------------------------------------------------------
    // Each returns whether the sheet was created or opened.
    bool bouton_nouvelleClick();
    bool bouton_ouvrirClick();
    void bouton_apercuClick();
    void StringGrid_scrollKeyDown(int touche);

    // The drawing, after any change of the rows.
    void DESSINE_MARGE_GAUCHE_FEUILLE();
    void DESSINE_FEUILLE();
    void DESSINE_CURSEUR();
    // The picture the sheet was last drawn into, and what that drawing left.
    const QImage &image_feuille() const { return dessin_; }
    const QImage &image_legende() const { return legende_; }
    const dessin_feuille::trace_feuille &trace() const { return trace_; }
    // A left click at `x` of the scroll box's viewport: the row under it becomes current.
    void clic_schema(int x);
    // The window without a sheet: header, drawing and totals blank, band combos hidden.
    void efface_feuille();

protected:
    void showEvent(QShowEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void cree_composants();
    void remplit_listes_bandes();
    void place_fenetre();
    // The legend, scroll box and cursors to the window's height.
    void dispose();
    // The header and the band combos follow the drawing's horizontal scroll.
    void defilement_horizontal(int valeur);
    void alerte_batterie();
    // What follows a new or open operation, `chargee` when it went through.
    bool apres_chargement(bool chargee, bool nouvelle);
    // After a move to another row: the entry window reads it, the cursor follows, the
    // current row is scrolled into view and the arrow keys come back here.
    void montre_section_courante(bool fait_defiler);

    QImage dessin_;
    QImage legende_;
    dessin_feuille::trace_feuille trace_;
    bool montree_ = false;
};

// The one window, created by the field-entry window.
inline Tfenetre_Feuille *fenetre_Feuille = nullptr;
