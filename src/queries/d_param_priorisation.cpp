/*
 * Draws the table of priority notes and runs the options dialog that shows it. The drawing is a
 * free function taking a painter and a size, and the dialog's picture widget hands it its own
 * dimensions. The constructor places the controls at fixed positions, then FormCreate() loads them
 * from the program-wide values in u_cotyva. OK merely accepts the dialog: the choices reach
 * u_cotyva when the caller runs rend_options() afterwards, so a cancelled dialog changes nothing
 * as long as that call is skipped.
 */
#include "queries/d_param_priorisation.h"

#include "core/u_cotyva.h"
#include "queries/proposition_travaux.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

namespace {

// Index 0 holds the label of state 1: notes are looked up with states 1 to 4, labels with 0 to 3,
// so the order here must follow the state numbers.
const std::array<QString, 4> etats_surface{QStringLiteral("Bon"), QStringLiteral("Moye +"), QStringLiteral("Moye -"),
                                           QStringLiteral("Dégrad")};
const std::array<QString, 4> etats_structure{QStringLiteral("Bon"), QStringLiteral("Moye +"), QStringLiteral("Moye -"),
                                             QStringLiteral("Déform")};

// The picture of the note table.
class image_matrice : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        dessine_matrice_priorite(p, width(), height());
    }
};

} // namespace

// The cells share what is left after the margins for titles and labels. At 490 x 260, a column is
// (490 - 120 - 20) / 4 = 87 pixels and a row (260 - 50 - 20) / 4 = 47; the pixels lost by the
// integer divisions stay white at the right and bottom.
void dessine_matrice_priorite(QPainter &p, int largeur, int hauteur)
{
    // Paired with the last restore, so the caller's painter gets back its own font, pen and brush.
    p.save();
    p.fillRect(QRect(0, 0, largeur, hauteur), Qt::white);
    const int gauche = 120;
    const int haut = 50;
    const int colonne = (largeur - gauche - 20) / 4;
    const int rangee = (hauteur - haut - 20) / 4;
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(gauche, 2, 4 * colonne, 20), Qt::AlignCenter, QStringLiteral("Etat surface"));
    p.drawText(QRect(2, haut - 22, gauche - 4, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Etat structure"));
    for (int i = 0; i < 4; ++i) {
        p.drawText(QRect(gauche + i * colonne, 24, colonne, 22), Qt::AlignCenter, etats_surface[std::size_t(i)]);
        p.drawText(QRect(40, haut + i * rangee, gauche - 44, rangee), Qt::AlignRight | Qt::AlignVCenter,
                   etats_structure[std::size_t(i)]);
    }
    for (int structure = 1; structure <= 4; ++structure)
        for (int surface = 1; surface <= 4; ++surface) {
            const QRect cellule(gauche + (surface - 1) * colonne, haut + (structure - 1) * rangee, colonne, rangee);
            const int note = note_matrice_priorite(surface, structure);
            p.setPen(Qt::black);
            // The yellow deepens with the note by lowering blue alone: note 0 is white, note 5
            // gives 255 - 60 = 195. Notes above 21 would make blue negative, which is not a valid
            // colour.
            p.setBrush(QColor(255, 255, 255 - 12 * note));
            p.drawRect(cellule);
            p.drawText(cellule, Qt::AlignCenter, QString::number(note));
            if (note == 0) {
                p.drawLine(cellule.topLeft(), cellule.bottomRight());
                p.drawLine(cellule.topRight(), cellule.bottomLeft());
            }
        }
    // Structure states 3 and 4 also need reprofiling.
    p.setPen(QPen(Qt::red, 2));
    // The bracket stands just left of the row labels, which begin at x = 40 where its tips end.
    // With rows of 47 it runs from y = 50 + 94 + 2 = 146 to 50 + 188 - 2 = 236.
    const int x = 34;
    const int y1 = haut + 2 * rangee + 2;
    const int y2 = haut + 4 * rangee - 2;
    p.drawLine(x, y1, x, y2);
    p.drawLine(x, y1, x + 6, y1);
    p.drawLine(x, y2, x + 6, y2);
    p.save();
    // Once turned by -90 degrees, the text's x axis runs up the page and its negative y lies to
    // the left, so the 100 x 16 box is centred on the bracket's middle and sits outside it. The
    // inner save and restore confine the rotation to this caption.
    p.translate(x - 4, (y1 + y2) / 2);
    p.rotate(-90);
    p.drawText(QRect(-50, -16, 100, 16), Qt::AlignCenter, QStringLiteral("Reprofilage"));
    p.restore();
    p.restore();
}

Tdialogue_parametres_priorisation::Tdialogue_parametres_priorisation(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_parametres_priorisation"));
    setWindowTitle(QStringLiteral("Paramètres de priorisation"));
    setFixedSize(528, 418);
    // Must be set before the caption is measured further down: the check boxes inherit this font,
    // and the spin box is placed from its metrics.
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    arial.setBold(true);
    setFont(arial);

    Image_matrice = new image_matrice(this);
    Image_matrice->setObjectName(QStringLiteral("Image_matrice"));
    Image_matrice->setGeometry(19, 10, 490, 260);

    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    options->setGeometry(19, 280, 490, 90);
    options->setStyleSheet(QStringLiteral("QGroupBox { background: rgb(255, 213, 191); }"));
    auto *un = new QLabel(QStringLiteral("1)"), options);
    un->setGeometry(10, 22, 20, 20);
    CheckBox_budget_ignorer_largeur = new QCheckBox(QStringLiteral("Ne pas tenir compte de la largeur des voies"), options);
    CheckBox_budget_ignorer_largeur->setObjectName(QStringLiteral("CheckBox_budget_ignorer_largeur"));
    CheckBox_budget_ignorer_largeur->setGeometry(30, 22, 440, 20);
    auto *deux = new QLabel(QStringLiteral("2)"), options);
    deux->setGeometry(10, 52, 20, 20);
    CheckBox_budget_ignorer_petites_zones =
        new QCheckBox(QStringLiteral("Ignorer les zones <:                     métres (500 maxi)"), options);
    CheckBox_budget_ignorer_petites_zones->setObjectName(QStringLiteral("CheckBox_budget_ignorer_petites_zones"));
    CheckBox_budget_ignorer_petites_zones->setGeometry(30, 52, 440, 20);
    SpinEdit1 = new QSpinBox(options);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 500);
    // Over the blanks of the caption, wherever the font puts them.
    const QString avant = QStringLiteral("Ignorer les zones <:");
    // Stands for the gap left in the caption for the spin box. Changing the caption means changing
    // this count and the text before it too.
    const QString blancs = QString(21, u' ');
    const QFontMetrics mesure(CheckBox_budget_ignorer_petites_zones->font());
    const QStyle *style = CheckBox_budget_ignorer_petites_zones->style();
    const int texte = CheckBox_budget_ignorer_petites_zones->x() + style->pixelMetric(QStyle::PM_IndicatorWidth)
                      + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    // The minimum width of 48 keeps the number readable when the font's blanks are narrow.
    SpinEdit1->setGeometry(texte + mesure.horizontalAdvance(avant) + 4, 50,
                           std::max(48, mesure.horizontalAdvance(blancs) - 4), 24);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(224, 380, 80, 30);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it writes into controls that must already exist.
    FormCreate();
}

void Tdialogue_parametres_priorisation::FormCreate()
{
    CheckBox_budget_ignorer_largeur->setChecked(u_cotyva::ignorer_largeur);
    CheckBox_budget_ignorer_petites_zones->setChecked(u_cotyva::ignorer_petites_zones);
    // The spin box clamps to its range of 0 to 500, so a stored length of 800 would show as 500
    // and be written back as 500 by rend_options().
    SpinEdit1->setValue(u_cotyva::longueur_mini_zone);
}

void Tdialogue_parametres_priorisation::rend_options() const
{
    u_cotyva::ignorer_largeur = CheckBox_budget_ignorer_largeur->isChecked();
    u_cotyva::ignorer_petites_zones = CheckBox_budget_ignorer_petites_zones->isChecked();
    u_cotyva::longueur_mini_zone = SpinEdit1->value();
}
