/*
 * Shows the picture of a layer and lets the user compare it with its final look, shift it, save it
 * or leave. affiche_couche stores a reading and shows the window, and the button handlers then
 * work on that stored reading. image_propre_ is the source for both the toggle and the save, while
 * image_ is just what is on screen. sauvegarde_faite links saving and quitting: FormShow clears
 * it, a successful save sets it, and quitting asks for confirmation while it is false.
 */
#include "utility/F_carto.h"

#include "core/fenetre_longue_vie.h"
#include "platform/barre_boutons.h"
#include "platform/programme_qt.h"
#include "platform/boites.h"
#include "platform/curseurs.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The toolbar's buttons keep their places: "Quitter" never slides into a hidden "Sauve"'s.
constexpr int largeur_bouton_carto = 72;
constexpr int hauteur_bouton_carto = 26;

} // namespace

Tfenetre_carto::Tfenetre_carto(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fenetre_carto"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(titre_fenetre_carto);
    setAutoFillBackground(true);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, Qt::white);
    setPalette(fond);

    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    Panel_titre = new QLabel(titre_fenetre_carto, this);
    Panel_titre->setObjectName(QStringLiteral("Panel_titre"));
    Panel_titre->setAlignment(Qt::AlignCenter);
    Panel_titre->setFrameShape(QFrame::Panel);
    Panel_titre->setFrameShadow(QFrame::Raised);
    Panel_titre->setMinimumHeight(24);
    colonne->addWidget(Panel_titre);

    barre_outils = new QFrame(this);
    barre_outils->setObjectName(QStringLiteral("barre_outils"));
    // The selector names this frame so that the grey is not passed on to the buttons inside it.
    barre_outils->setStyleSheet(
        QStringLiteral("QFrame#barre_outils { background: rgb(192, 192, 192); }"));
    barre_outils->setFixedHeight(hauteur_bouton_carto + 4);
    bouton_apercu_final = cree_bouton(QStringLiteral("bouton_apercu_final"), texte_apercu_final,
                                      bulle_apercu_final);
    bouton_apercu_final->setCheckable(true);
    bouton_decale = cree_bouton(QStringLiteral("bouton_decale"), texte_decale, bulle_decale);
    bouton_sauve = cree_bouton(QStringLiteral("bouton_sauve"), texte_sauve, bulle_sauve);
    bouton_quitter = cree_bouton(QStringLiteral("bouton_quitter"), texte_quitter_carto,
                                 bulle_quitter_carto);
    place_boutons({bouton_apercu_final, bouton_decale, bouton_sauve, bouton_quitter}, QPoint(2, 2),
                  QPoint(largeur_bouton_carto, 0), QSize(largeur_bouton_carto, hauteur_bouton_carto));
    colonne->addWidget(barre_outils);

    connect(bouton_apercu_final, &QToolButton::clicked, this,
            [this] { bouton_apercu_finalClick(); });
    connect(bouton_decale, &QToolButton::clicked, this, [this] { bouton_decaleClick(); });
    connect(bouton_sauve, &QToolButton::clicked, this, [this] { bouton_sauveClick(); });
    connect(bouton_quitter, &QToolButton::clicked, this, [this] { bouton_quitterClick(); });

    ScrollBox_carto = new QScrollArea(this);
    ScrollBox_carto->setObjectName(QStringLiteral("ScrollBox_carto"));
    ScrollBox_carto->setBackgroundRole(QPalette::Base);
    // A frame would take two pixels from a 1280-wide screen and call for a scroll bar.
    ScrollBox_carto->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget gives it to the scroll area. The scroll area does
    // not resize its widget by default, so the label keeps its fixed size and scroll bars appear
    // on smaller screens.
    Image_carto = new QLabel;
    Image_carto->setObjectName(QStringLiteral("Image_carto"));
    Image_carto->setFixedSize(apercu_couches::largeur_image, apercu_couches::hauteur_image);
    Image_carto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox_carto->setWidget(Image_carto);
    colonne->addWidget(ScrollBox_carto, 1);

    // A blank picture makes the window showable before any reading, and "Décale" stays hidden
    // until a border layer arrives.
    image_propre_ = apercu_couches::image_apercu_vierge();
    montre_image(image_propre_);
    bouton_decale->hide();
}

// barre_outils must already exist, as it becomes the button's parent. The button is in no layout,
// so its place has to be set separately.
QToolButton *Tfenetre_carto::cree_bouton(const QString &nom, const QString &texte,
                                         const QString &bulle)
{
    auto *bouton = new QToolButton(barre_outils);
    bouton->setObjectName(nom);
    bouton->setText(texte);
    bouton->setToolTip(bulle);
    return bouton;
}

void Tfenetre_carto::montre_image(const QImage &image)
{
    image_ = image;
    Image_carto->setPixmap(QPixmap::fromImage(image_));
}

// Everything is stored before the window is shown, because show() leads to FormShow through
// showEvent. The new margin is kept too, so a further "Décale" starts from the margin of this
// reading and not from the first one.
void Tfenetre_carto::affiche_couche(int type, std::vector<maillon_couche> segments,
                                    const apercu_couches::cadre_apercu &cadre, QImage image_propre,
                                    const base_apercu &base, std::int32_t marge)
{
    type_couche_ = type;
    segments_ = std::move(segments);
    cadre_ = cadre;
    base_ = base;
    marge_import = marge;
    image_propre_ = image_propre.convertToFormat(QImage::Format_RGB32);
    montre_image(image_propre_);
    bouton_decale->setVisible(type == type_couche::frontieres);
    if (isVisible())
        FormShow(); // a reading while shown ("Décale") starts over as a fresh showing
    else
        show();
}

void Tfenetre_carto::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    occupe_ecran(*this);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They must not reset the toggle, the scroll position or sauvegarde_faite, since the
    // reading on screen is still the same.
    if (!evenement->spontaneous())
        FormShow();
}

void Tfenetre_carto::FormShow()
{
    // setChecked does not emit clicked, so the picture is not redrawn here; affiche_couche has
    // already put the clean one up.
    bouton_apercu_final->setChecked(false);
    bouton_apercu_final->show();
    bouton_sauve->show();
    ScrollBox_carto->horizontalScrollBar()->setValue(0);
    ScrollBox_carto->verticalScrollBar()->setValue(0);
    sauvegarde_faite = false;
}

void Tfenetre_carto::closeEvent(QCloseEvent *evenement)
{
    garde_fermeture(*this, *evenement);
}

void Tfenetre_carto::bouton_apercu_finalClick()
{
    sablier_programme sablier;
    // Qt has already changed the toggle when clicked arrives, so this is the new state. The final
    // look is computed from image_propre_ each time, so repeated toggles do not pile up effects.
    // "Sauve" is hidden while the final look is shown.
    if (bouton_apercu_final->isChecked()) {
        bouton_sauve->hide();
        montre_image(apercu_couches::image_apercu_final(image_propre_, type_couche_, segments_, cadre_));
    } else {
        bouton_sauve->show();
        montre_image(image_propre_);
    }
}

void Tfenetre_carto::bouton_decaleClick()
{
    bouton_apercu_final->setChecked(false);
    if (!relit_frontieres)
        return;
    // A successful reading comes back through affiche_couche before this call returns, so the
    // members already hold the shifted layer afterwards.
    if (!relit_frontieres(apercu_couches::marge_decalee(marge_import)))
        return;
    // affiche_couche has unchecked the toggle through FormShow. It is checked again and its
    // handler called directly, since setChecked alone would not draw the final look.
    bouton_apercu_final->setChecked(true);
    bouton_apercu_finalClick();
}

void Tfenetre_carto::bouton_sauveClick()
{
    if (!boites::question(question_sauvegarde_carto))
        return;
    {
        sablier_programme sablier;
        montre_image(image_propre_);
        // An error leaves the window open and sauvegarde_faite false, so the user can try again
        // and quitting still asks for confirmation.
        if (const auto erreur = apercu_couches::sauve_couche(base_.dossier_annee,
                                                             base_.chemin_configur, base_.titre,
                                                             type_couche_, image_propre_,
                                                             segments_, cadre_)) {
            boites::erreur(*erreur);
            return;
        }
        // Must be set before bouton_quitterClick, which would otherwise ask about unsaved changes
        // right after a save. The inner block ends first, so the wait cursor object is gone by
        // then.
        sauvegarde_faite = true;
    }
    bouton_quitterClick();
}

void Tfenetre_carto::bouton_quitterClick()
{
    // The question is asked only when nothing was saved since the last showing; answering No keeps
    // the window open.
    if (!sauvegarde_faite && !boites::question(question_quitter_carto))
        return;
    hide();
}
