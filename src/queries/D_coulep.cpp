/*
 * Edits one row of the shared colour and width tables through clicks on plain labels, with a list
 * that doubles as selector and preview. A press on a square or a line sample reaches the dialog's
 * event filter, which reads the number stored on the label and writes it at once to the slot of
 * the selected list row. The list delegate reads the same tables when it paints, so a repaint is
 * enough to show the change. A second constructor reduces the dialog to a colour picker that calls
 * a function instead of writing to the tables.
 */
#include "queries/D_coulep.h"

#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/ecran_programme.h"
#include "queries/legende.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

namespace {

constexpr int cote_carre = 25;
constexpr int pas_carre = 29;
constexpr int hauteur_item_classes = 16;
constexpr int largeur_dialogue = 490;
constexpr int hauteur_dialogue = 250;
constexpr int hauteur_dialogue_etiquette = 160;
constexpr int hauteur_liste = 150;
constexpr int supplement_dix_classes = 70;

// Palette index of square n (0..23): every colour but 12..15.
int index_carre(int n)
{
    // Square 11 gives index 11, square 12 jumps to 16 and square 23 ends at 27.
    return n < 12 ? n : n + 4;
}

// Dynamic property that carries a label's value to eventFilter: a palette index on the squares, a
// width on the line samples.
const char *const propriete_tag = "Tag";

// The class list: each item in its class colour, with a stroke of its width beside it.
class dessin_classes : public QStyledItemDelegate
{
public:
    dessin_classes(QObject *parent, int ligne) : QStyledItemDelegate(parent), ligne_(ligne) {}

    // Reads the shared tables on each paint and keeps no copy, so an edit needs only a viewport
    // update to appear. Rows past nombre_classes_legende have no slot in the tables and stay black
    // with width 1, as does the colour of a slot whose palette index is invalid.
    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        peintre->save();
        peintre->fillRect(r, Qt::white);
        const int slot = index.row();
        QColor couleur = Qt::black;
        int epaisseur = 1;
        if (slot < nombre_classes_legende) {
            const int i = u_cotyva::couleurs_epaisseurs.couleurs[std::size_t(ligne_)][std::size_t(slot)];
            if (index_palette_valide(i))
                couleur = u_cotyva::palette_couleurs[std::size_t(i)];
            epaisseur = u_cotyva::couleurs_epaisseurs.epaisseurs[std::size_t(ligne_)][std::size_t(slot)];
        }
        const QString texte = index.data().toString();
        peintre->setPen(couleur);
        peintre->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texte);
        if (!texte.isEmpty()) {
            // Widths are drawn doubled, as in the clickable samples, so that a row and its sample
            // look the same.
            peintre->setPen(QPen(couleur, epaisseur * 2));
            peintre->drawLine(r.left() + 200, r.top() + 8, r.left() + 250, r.top() + 8);
        }
        // Selection is a dotted frame instead of a filled highlight, which would hide the class
        // colours being edited. The rectangle shrinks by one pixel because drawRect paints its
        // right and bottom edges just outside the given size.
        if (option.state & QStyle::State_Selected) {
            peintre->setPen(QPen(Qt::black, 1, Qt::DotLine));
            peintre->setBrush(Qt::NoBrush);
            peintre->drawRect(r.adjusted(0, 0, -1, -1));
        }
        peintre->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {260, hauteur_item_classes};
    }

private:
    int ligne_;
};

// The widest sample, 5, uses a 10 pixel pen centred at y 7, so it covers about 2 to 12 of the 14
// pixels. The 5 pixel margins at both ends leave room for the pen's square caps.
QPixmap trait(int epaisseur)
{
    QPixmap image(70, 14);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, epaisseur * 2));
    p.drawLine(5, 7, 65, 7);
    return image;
}

} // namespace

Tdialogue_couleurs_epaisseurs::Tdialogue_couleurs_epaisseurs(QWidget *parent, int ligne, const QStringList &classes)
    : QDialog(parent), ligne_(ligne)
{
    setObjectName(QStringLiteral("dialogue_couleurs_epaisseurs"));
    setWindowTitle(titre_couleurs_epaisseurs);
    const bool dix = classes.size() >= 10;
    // Rows are 16 pixels high, so the 150 pixel list shows about nine; from ten classes on, the
    // list, the buttons below it and the window all gain 70 pixels.
    const int supplement = dix ? supplement_dix_classes : 0;
    setFixedSize(largeur_dialogue, hauteur_dialogue + supplement);

    for (int n = 0; n < int(Shape.size()); ++n) {
        QLabel *carre = new QLabel(this);
        carre->setObjectName(QStringLiteral("Shape%1").arg(n + 1));
        const int index = index_carre(n);
        carre->setProperty(propriete_tag, index);
        carre->setGeometry(10 + (n % 6) * pas_carre, 10 + (n / 6) * pas_carre, cote_carre, cote_carre);
        carre->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid black; }")
                                 .arg(u_cotyva::palette_couleurs[std::size_t(index)].name()));
        carre->setCursor(Qt::PointingHandCursor);
        carre->installEventFilter(this);
        Shape[std::size_t(n)] = carre;
    }
    for (int n = 0; n < int(Image_trait.size()); ++n) {
        QLabel *image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image_trait_%1").arg(n + 1));
        image->setProperty(propriete_tag, n + 1);
        image->setPixmap(trait(n + 1));
        image->setGeometry(10, 136 + n * 18, 70, 14);
        image->setCursor(Qt::PointingHandCursor);
        image->installEventFilter(this);
        Image_trait[std::size_t(n)] = image;
    }

    ListBox_classes = new QListWidget(this);
    ListBox_classes->setObjectName(QStringLiteral("ListBox_classes"));
    ListBox_classes->setGeometry(200, 10, 280, hauteur_liste + supplement);
    ListBox_classes->setItemDelegate(new dessin_classes(ListBox_classes, ligne));
    ListBox_classes->addItems(classes);
    ListBox_classes->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    // Selecting a row at once lets the first click on a colour or width have a target. With an
    // empty list the current row stays -1 and the edit methods ignore clicks.
    if (ListBox_classes->count() > 0)
        ListBox_classes->setCurrentRow(0);

    Bouton_enregistre_configuration = new QPushButton(QStringLiteral("Sauvegarde"), this);
    Bouton_enregistre_configuration->setObjectName(QStringLiteral("Bouton_enregistre_configuration"));
    Bouton_enregistre_configuration->setToolTip(QStringLiteral("Sauvegarde couleurs epaisseurs"));
    Bouton_enregistre_configuration->setGeometry(200, 200 + supplement, 110, 30);
    Bouton_ok = new QPushButton(QStringLiteral("ok"), this);
    Bouton_ok->setObjectName(QStringLiteral("Bouton_ok"));
    Bouton_ok->setGeometry(400, 200 + supplement, 80, 30);
    Bouton_ok->setDefault(true);

    // Centring uses rect(), so it has to come after the fixed size is set.
    move(zone_ecran_programme().center() - rect().center());

    connect(Bouton_enregistre_configuration, &QPushButton::clicked, this,
            &Tdialogue_couleurs_epaisseurs::Bouton_enregistre_configurationClick);
    connect(Bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
}

Tdialogue_couleurs_epaisseurs::Tdialogue_couleurs_epaisseurs(QWidget *parent,
                                                             std::function<void(std::uint8_t)> couleur_etiquette)
    : Tdialogue_couleurs_epaisseurs(parent, 0, QStringList())
{
    // The delegated constructor has already built every widget, with row 0 and an empty list as
    // fillers; what this mode does not use is only hidden.
    couleur_etiquette_ = std::move(couleur_etiquette);
    setWindowTitle(QStringLiteral("Couleurs"));
    Bouton_enregistre_configuration->hide();
    for (QLabel *image : Image_trait)
        image->hide();
    ListBox_classes->hide();
    setFixedSize(largeur_dialogue, hauteur_dialogue_etiquette);
    Bouton_ok->move(Bouton_ok->x(), hauteur_dialogue_etiquette - 40);
    // The height has changed since the first centring, so the position is worked out again.
    move(zone_ecran_programme().center() - rect().center());
}

int Tdialogue_couleurs_epaisseurs::slot_edite() const
{
    return ListBox_classes->currentRow();
}

bool Tdialogue_couleurs_epaisseurs::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::MouseButtonPress) {
        const int tag = objet->property(propriete_tag).toInt();
        // The object name tells the two kinds of label apart: names starting with "Shape" carry a
        // palette index, the others a width. The press is consumed either way.
        if (objet->objectName().startsWith(QStringLiteral("Shape")))
            couleur_MouseDown(tag);
        else
            TRAIT_ImageMouseDown(tag);
        return true;
    }
    return QDialog::eventFilter(objet, evenement);
}

void Tdialogue_couleurs_epaisseurs::couleur_MouseDown(int index_palette)
{
    // When a callback is set, the index goes to it and the class tables stay untouched.
    if (couleur_etiquette_) {
        if (index_palette_valide(index_palette))
            couleur_etiquette_(std::uint8_t(index_palette));
        return;
    }
    const int slot = slot_edite();
    if (slot < 0 || slot >= nombre_classes_legende || !index_palette_valide(index_palette))
        return;
    // The change takes effect in memory right away, so closing the dialog does not undo it.
    u_cotyva::couleurs_epaisseurs.couleurs[std::size_t(ligne_)][std::size_t(slot)] = std::uint8_t(index_palette);
    ListBox_classes->viewport()->update();
}

void Tdialogue_couleurs_epaisseurs::TRAIT_ImageMouseDown(int epaisseur)
{
    // Widths have no meaning when only a label colour is being picked.
    if (couleur_etiquette_)
        return;
    const int slot = slot_edite();
    if (slot < 0 || slot >= nombre_classes_legende)
        return;
    u_cotyva::couleurs_epaisseurs.epaisseurs[std::size_t(ligne_)][std::size_t(slot)] = std::uint8_t(epaisseur);
    ListBox_classes->viewport()->update();
}

void Tdialogue_couleurs_epaisseurs::Bouton_enregistre_configurationClick()
{
    const QString chemin = chemin_configur_courant();
    // Only the edited row is named for saving. An empty result means success; otherwise the
    // returned text is shown and the dialog stays open.
    if (const std::optional<QString> erreur = enregistre_couleurs_ligne(chemin, u_cotyva::couleurs_epaisseurs, ligne_))
        boites::erreur(*erreur);
}
