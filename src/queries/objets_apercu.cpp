// The print preview dialog, its page objects: the layout read from configur.ini [APERCU],
// the pictures put into the objects (logos, rose, zoom map, statistics), the statistics
// object's source window and the objects each view kind leaves out. The pictures themselves are drawn in queries/images_apercu.
#include "queries/D_apercu.h"

#include "base/palette_couleurs.h"
#include "core/F_super.h"
#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "platform/imprimantes.h"
#include "queries/images_apercu.h"
#include "queries/vues_apercu.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>

// Place and ratio come from the file, while natural sizes come from the pictures loaded in
// between; an object's drawn size needs both, as it is the natural size divided by the ratio.
void Tdialogue_apercu::lit_configuration()
{
    const fichier_ini configur(chemin_configur_courant());
    // Without an orientation key the shared printer keeps the orientation it already has.
    if (const std::optional<bool> portrait = lit_orientation_portrait(configur)) {
        QPrinter &imprimante = imprimantes::imprimante();
        imprimante.setPageOrientation(*portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    }
    // Writes only when the whole entry is valid, so an absent or malformed key leaves the object's
    // current place and ratio as they were.
    auto lit = [&](int numero) {
        if (const std::optional<position_lue> lue = lit_position_objet(configur, numero)) {
            presentation_.objet(numero).position = lue->position;
            presentation_.objet(numero).ratio = lue->ratio;
        }
    };
    lit(objet_page::carte);
    // Has to run before the test below, as it decides whether the zoom map is visible; a hidden
    // one keeps its current place and ratio.
    prepare_carte_zoom();
    if (presentation_.objet(objet_page::carte_zoom).visible)
        lit(objet_page::carte_zoom);
    lit(objet_page::m_oeuvre);
    charge_image(objet_page::m_oeuvre, fichier_logo_m_oeuvre);
    dessine_rose();
    lit(objet_page::rose_des_vents);
    lit(objet_page::departement);
    charge_image(objet_page::departement, fichier_departement);
    lit(objet_page::logo);
    charge_image(objet_page::logo, fichier_logo);
    lit(objet_page::statistiques);
}

void Tdialogue_apercu::prepare_carte_zoom()
{
    // The zoom map takes part only while its window exists, is shown and holds a non-null bitmap.
    // The tests run in that order because each pointer must be checked before it is followed.
    objet_apercu &o = presentation_.objet(objet_page::carte_zoom);
    const bool visible = fenetre_super_zoom && fenetre_super_zoom->isVisible() && fenetre_super_zoom->Image_zoom
                         && !fenetre_super_zoom->Image_zoom->bitmap.isNull();
    o.visible = visible;
    if (!visible) {
        CheckBox_carte_zoom->hide();
        return;
    }
    const QImage copie = copie_carte_zoom(fenetre_super_zoom->Image_zoom->bitmap);
    o.naturelle = copie.size();
    objet(objet_page::carte_zoom)->image = copie;
}

// Picture and natural size are set together, since the drawn size is computed from the latter. On
// a failed load both stay as they were and the object is hidden along with its check box.
void Tdialogue_apercu::charge_image(int numero, const QString &fichier)
{
    const QString chemin = chemins::resout(u_cotyva::chemin_application, fichier);
    const QImage image = lit_image_objet(chemin);
    objet_apercu &o = presentation_.objet(numero);
    // Any number other than m_oeuvre and departement falls through to the m_ouvrage box, so a new
    // picture object needs its own branch here.
    QCheckBox *boite = numero == objet_page::m_oeuvre      ? CheckBox_logo_m_oeuvre
                       : numero == objet_page::departement ? CheckBox_departement
                                                           : CheckBox_logo_m_ouvrage;
    // Missing, tiny or unreadable: the object is left out, without a word.
    if (image.isNull()) {
        o.visible = false;
        boite->hide();
        return;
    }
    o.naturelle = image.size();
    objet(numero)->image = image;
}

void Tdialogue_apercu::dessine_rose()
{
    const QImage rose = image_rose_des_vents();
    presentation_.objet(objet_page::rose_des_vents).naturelle = rose.size();
    objet(objet_page::rose_des_vents)->image = rose;
}

// Builds a new picture with the scale text as it stands at the time of the call; the rose shown on
// screen is not modified.
QImage Tdialogue_apercu::rose_pour_imprimante() const
{
    return rose_avec_echelle(objet(objet_page::rose_des_vents)->image, Edit_echelle->text());
}

void Tdialogue_apercu::objets_de_la_vue()
{
    if (vue_graphique(type_vue_)) {
        statistiques_ = source_statistiques();
        CheckBox_legende->hide();
    } else if (vue_legende(type_vue_)) {
        statistiques_ = source_statistiques();
        CheckBox_statistiques->hide();
    }
    // With a source window, its client size becomes the natural size that dessine_statistiques
    // later uses for its bitmap. Without one, the object is dropped, except in sheet or copy
    // views, whose picture can still arrive through prepare_image_statistiques.
    objet_apercu &stat = presentation_.objet(objet_page::statistiques);
    if (statistiques_) {
        stat.naturelle = statistiques_->taille_client;
    } else if (!vue_feuille_ou_copie(type_vue_)) {
        stat.visible = false;
        CheckBox_statistiques->hide();
        CheckBox_legende->hide();
    }
    // The boxes are unchecked as well as disabled, otherwise a box left checked would stay so with
    // no way for the user to clear it.
    if (type_vue_ == type_vue::etiquettes_travaux) {
        CheckBox_statistiques->setEnabled(false);
        CheckBox_legende->setEnabled(false);
        CheckBox_statistiques->setChecked(false);
        CheckBox_legende->setChecked(false);
    }
    if (vue_feuille_ou_copie(type_vue_) || type_vue_ == type_vue::etiquettes_travaux) {
        presentation_.objet(objet_page::carte_zoom).visible = false;
        CheckBox_carte_zoom->hide();
    }
}

// Empty when no source function is installed, when it returns nothing, or when the window has no
// area: a bitmap of zero width or height would be null and could not be painted on.
std::optional<impression::fenetre_a_imprimer> Tdialogue_apercu::source_statistiques() const
{
    const auto &source = vue_graphique(type_vue_) ? sources_apercu::graphique : sources_apercu::legende;
    if (!source)
        return std::nullopt;
    std::optional<impression::fenetre_a_imprimer> f = source();
    if (f && (f->taille_client.width() < 1 || f->taille_client.height() < 1))
        return std::nullopt;
    return f;
}

// A null image hides the object. The objects are placed again at the end because the new natural
// size changes the space this one takes.
void Tdialogue_apercu::prepare_image_statistiques(const QImage &image)
{
    objet_apercu &o = presentation_.objet(objet_page::statistiques);
    o.naturelle = image.size();
    o.visible = !image.isNull();
    objet(objet_page::statistiques)->image = image;
    place_objets();
}

void Tdialogue_apercu::dessine_statistiques()
{
    if (!statistiques_)
        return;
    const objet_apercu &o = presentation_.objet(objet_page::statistiques);
    QImage image(o.naturelle, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so whatever the window leaves unpainted would otherwise
    // show as noise.
    image.fill(Qt::white);
    {
        // The inner block ends the painting before the image is shared below: the engine goes
        // first, then the painter it draws through.
        QPainter p(&image);
        impression::moteur_impression moteur(impression::cible_image(p, image, impression::mode_sortie::bitmap));
        moteur.imprime_fenetre(0, 0, true, *statistiques_, statistiques_->taille_client.width());
    }
    objet(objet_page::statistiques)->image = image;
    objet(objet_page::statistiques)->update();
}

