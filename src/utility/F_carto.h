#pragma once
// Carvodex's preview window: the layer just read from a DXF drawing on the 1280 x 870
// picture. The toggle shows the final look (outside of the commune in blue, the border's
// drop shadow); "Décale" reads the border drawing again with a wider margin; "Sauve" writes
// the layer file (and, for the border layer, the base's map frame) and hides the window.
// Created once at start and kept until the program ends: the system's close does nothing,
// only the window's own buttons hide it.
//
// The clean picture of the reading is kept in memory here (never on the system clipboard):
// the toggle and the save start again from it. The import and the shell come later than this
// window: what it needs from them goes through relit_frontieres.

#include "utility/apercu_couches.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;

inline const QString titre_fenetre_carto = QStringLiteral("Fond de plan");
inline const QString texte_apercu_final = QStringLiteral("Aperç.");
inline const QString bulle_apercu_final = QStringLiteral("Simule l'aperçu final ou non");
inline const QString texte_decale = QStringLiteral("Décale");
inline const QString bulle_decale =
    QStringLiteral("Décale vers la droite et le bas, la carte pour  ombre incomplète");
inline const QString texte_sauve = QStringLiteral("Sauve");
inline const QString bulle_sauve = QStringLiteral("Sauvegarde a nouvelle application et quitte");
inline const QString texte_quitter_carto = QStringLiteral("Quitter");
inline const QString bulle_quitter_carto = QStringLiteral("Quitte l'application");
inline const QString question_sauvegarde_carto =
    QStringLiteral("Etes vous sur de sauvegarder cette application?");
inline const QString question_quitter_carto =
    QStringLiteral("Vous n'avez pas sauvegarder les dernières modifications!!!\n"
                   "Voulez vous vraiment quitter ?");

// What the save needs to know of the open base.
struct base_apercu
{
    QString dossier_annee;   // <chemin_application><annee_saisie>/ : where the layer files go
    QString chemin_configur; // the base's configur.ini
    QString titre;           // its section in configur.ini
};

class Tfenetre_carto : public QWidget
{
    Q_OBJECT

public:
    explicit Tfenetre_carto(QWidget *parent = nullptr);

    QLabel *Panel_titre = nullptr;
    QFrame *barre_outils = nullptr;
    QToolButton *bouton_apercu_final = nullptr;
    QToolButton *bouton_decale = nullptr;
    QToolButton *bouton_sauve = nullptr;
    QToolButton *bouton_quitter = nullptr;
    QScrollArea *ScrollBox_carto = nullptr;
    QLabel *Image_carto = nullptr;

    // Set by a successful save, cleared each time the window is shown.
    bool sauvegarde_faite = false;
    // Margin of the border reading shown, metres; "Décale" widens it.
    std::int32_t marge_import = 100;

    // Re-reads the border drawing with the margin given (metres) and hands the result over
    // through affiche_couche(); false when the reading failed (it has told the user). Set by
    // whoever runs the import; "Décale" does nothing while it is empty.
    std::function<bool(std::int32_t marge)> relit_frontieres;

    // Takes over a reading: layer `type` (1..4), its segments (map-relative metres), the
    // picture's frame, the clean picture drawn by the reading, the base it is saved into
    // and the margin of the reading. Shows the window with the clean picture; "Décale" is
    // offered for the border layer only.
    void affiche_couche(int type, std::vector<maillon_couche> segments,
                        const apercu_couches::cadre_apercu &cadre, QImage image_propre,
                        const base_apercu &base, std::int32_t marge);

    int type_couche() const { return type_couche_; }
    const std::vector<maillon_couche> &segments() const { return segments_; }
    const QImage &image_propre() const { return image_propre_; }
    // The picture shown.
    const QImage &image() const { return image_; }

    void FormShow();
    void bouton_apercu_finalClick();
    void bouton_decaleClick();
    void bouton_sauveClick();
    void bouton_quitterClick();

protected:
    void showEvent(QShowEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    void montre_image(const QImage &image);
    QToolButton *cree_bouton(const QString &nom, const QString &texte, const QString &bulle);

    int type_couche_ = type_couche::frontieres;
    std::vector<maillon_couche> segments_;
    apercu_couches::cadre_apercu cadre_;
    base_apercu base_;
    QImage image_propre_;
    QImage image_;
};
