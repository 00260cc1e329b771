/*
 * Dialog for composing a symbol: its text, colour and size, with a live preview. Callers fill the
 * public fields (palette, zoom, coefficient, font height, colour, size) before showing it, and
 * showEvent turns them into swatch colours and a list selection. From then on clicks on the grid
 * and swatches, typing and the size list update the fields or the text, and they all end in
 * dessine_apercu. The results are read back from couleur, taille and Edit_libelle.
 */
#include "d_symboles.h"

#include "cartography/D_habill.h"
#include "cartography/habillage_texte.h"
#include "base/caractere_interdit.h"
#include "platform/nombres.h"
#include "platform/saisie_windows.h"
#include "platform/ecran_programme.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <algorithm>
#include <functional>

namespace {

QFont fonte_symboles(int hauteur)
{
    QFont f(face_symboles.toString());
    // Qt wants a pixel size above zero, and a small zoom can round the preview's height down to 0.
    f.setPixelSize(std::max(1, hauteur));
    return f;
}

// A swatch passes its left-button presses to the dialog.
class nuance : public QLabel
{
public:
    // The action is a plain std::function, so the class needs no signal of its own and no
    // Q_OBJECT.
    nuance(QWidget *parent, std::function<void()> clic) : QLabel(parent), clic_(std::move(clic)) {}

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            clic_();
    }

private:
    std::function<void()> clic_;
};

} // namespace

QChar caractere_case_symbole(int colonne, int ligne)
{
    // Cell (1, 2) gives 32 + 32 + 1 = 65, the code of A; the last cell, (15, 5), gives 127.
    // selectionne_caractere does the reverse, so both must change together.
    return QChar(char16_t(32 + 16 * ligne + colonne));
}

QString texte_apres_clic_symbole(const QString &texte, int &curseur, QChar caractere)
{
    if (curseur < 1) {
        curseur = 1;
        return QString(caractere);
    }
    QString r = texte;
    // A caret beyond the end appends: "AB" with caret 5 and C gives "ABC" and caret 3. With caret
    // 1 the result is "ACB" and caret 2.
    const int p = std::min<int>(curseur, int(r.size()));
    r.insert(p, caractere);
    curseur = p + 1;
    return r;
}

Tdialogue_symboles::Tdialogue_symboles(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_symboles"));
    setWindowTitle(titre_dialogue_symboles);
    setFixedSize(604, 412);

    StringGrid_symboles = new QTableWidget(lignes_symboles, colonnes_symboles, this);
    StringGrid_symboles->setObjectName(QStringLiteral("StringGrid_symboles"));
    StringGrid_symboles->horizontalHeader()->hide();
    StringGrid_symboles->verticalHeader()->hide();
    // Lets the sections take exactly the cell size even if the style's own minimum is larger; the
    // geometry computed below relies on that.
    StringGrid_symboles->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid_symboles->verticalHeader()->setMinimumSectionSize(1);
    StringGrid_symboles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid_symboles->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_symboles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid_symboles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid_symboles->setFont(fonte_symboles(cote_case_symbole));
    for (int c = 0; c < colonnes_symboles; ++c)
        StringGrid_symboles->setColumnWidth(c, cote_case_symbole);
    for (int r = 0; r < lignes_symboles; ++r) {
        StringGrid_symboles->setRowHeight(r, cote_case_symbole);
        for (int c = 0; c < colonnes_symboles; ++c) {
            auto *item = new QTableWidgetItem(QString(caractere_case_symbole(c, r)));
            item->setTextAlignment(Qt::AlignCenter);
            StringGrid_symboles->setItem(r, c, item);
        }
    }
    // The frame is counted on both sides, because with the scroll bars off any shortfall would
    // hide part of the last row and column for good.
    const int cadre = 2 * StringGrid_symboles->frameWidth();
    StringGrid_symboles->setGeometry(8, 8, colonnes_symboles * cote_case_symbole + cadre,
                                     lignes_symboles * cote_case_symbole + cadre);
    // cellClicked gives row then column, the order StringGrid_symbolesClick takes;
    // caractere_case_symbole takes the column first.
    connect(StringGrid_symboles, &QTableWidget::cellClicked, this,
            [this](int r, int c) { StringGrid_symbolesClick(r, c); });

    const int y_nuancier = StringGrid_symboles->geometry().bottom() + 10;
    for (std::size_t i = 0; i < nuancier.size(); ++i) {
        // Palette indices are not positions: the thirteenth swatch, i = 12, has index 15 and is
        // named Shape13. The lambda captures the index by value, as it outlives the loop.
        const int indice = couleurs_nuancier[i];
        auto *n = new nuance(this, [this, indice] { ShapeMouseDown(indice); });
        n->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
        n->setProperty("Tag", indice);
        n->setGeometry(8 + int(i) * 24, y_nuancier, 20, 20);
        n->setFrameStyle(QFrame::Box | QFrame::Plain);
        // Makes the label paint its Window colour, which showEvent sets; the palette is not filled
        // in yet during construction.
        n->setAutoFillBackground(true);
        nuancier[i] = n;
    }

    const int y_bas = y_nuancier + 30;
    Image_symbole = new QLabel(this);
    Image_symbole->setObjectName(QStringLiteral("Image_symbole"));
    Image_symbole->setGeometry(8, y_bas, 321, 89);
    Image_symbole->setFrameStyle(QFrame::Box | QFrame::Plain);

    ComboBox_taille = new QComboBox(this);
    ComboBox_taille->setObjectName(QStringLiteral("ComboBox_taille"));
    for (int t = 1; t <= taille_max_liste_symboles; ++t)
        ComboBox_taille->addItem(QString::number(t));
    ComboBox_taille->setGeometry(345, y_bas, 100, 24);
    // Connected after the list is filled: the first item added changes the current index, and the
    // handler would then read Edit_libelle, still null at that point.
    connect(ComboBox_taille, &QComboBox::currentIndexChanged, this, [this] { ComboBox_tailleChange(); });

    Edit_libelle = new QLineEdit(this);
    Edit_libelle->setObjectName(QStringLiteral("Edit_libelle"));
    Edit_libelle->setFont(fonte_symboles(20));
    Edit_libelle->setMaxLength(capacite_texte_habillage);
    // The record holds one Windows-1252 byte a character, as the other layers' text field.
    garde_texte_windows(Edit_libelle,
                        [](const QString &c) { return message_caractere_interdit(c, bulle_libelle_texte); });
    Edit_libelle->setGeometry(345, y_bas + 30, 245, 30);
    // A change of text also copies the list's size into taille. A caller preparing the dialog must
    // therefore set taille after the text, or it becomes the list's current entry, 1 on a new
    // dialog.
    connect(Edit_libelle, &QLineEdit::textChanged, this, [this] { ComboBox_tailleChange(); });

    bouton_appliquer = new QPushButton(QStringLiteral("Appliquer"), this);
    bouton_appliquer->setObjectName(QStringLiteral("bouton_appliquer"));
    bouton_appliquer->setGeometry(345, y_bas + 65, 110, 26);
    bouton_appliquer->setDefault(true);
    connect(bouton_appliquer, &QPushButton::clicked, this, &QDialog::accept);
    bouton_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    bouton_annuler->setObjectName(QStringLiteral("bouton_annuler"));
    bouton_annuler->setGeometry(480, y_bas + 65, 110, 26);
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdialogue_symboles::showEvent(QShowEvent *evenement)
{
    for (std::size_t i = 0; i < nuancier.size(); ++i) {
        QPalette p = nuancier[i]->palette();
        p.setColor(QPalette::Window, couleurs[std::size_t(couleurs_nuancier[i])]);
        nuancier[i]->setPalette(p);
    }
    int t = taille;
    // Size 0 is turned into the one that gives the font height at this zoom: height 10 at zoom 0.5
    // gives 20.
    if (t == 0)
        t = int(nombres::arrondi(hauteur_fonte / std::max(zoom, 1e-9)));
    {
        // Keeps the handler from running in the middle of the setup; taille and the preview are
        // updated explicitly just after.
        const QSignalBlocker bloque(ComboBox_taille);
        ComboBox_taille->setCurrentIndex(std::clamp(t, 1, taille_max_liste_symboles) - 1);
    }
    // Read back because the list limits it: 1500 selects the last entry and becomes 1000. The 0 is
    // gone as well, so a later showing keeps this size unless the caller sets 0 again.
    taille = ComboBox_taille->currentIndex() + 1;
    dessine_apercu();
    move(geometrie_ecran_programme().center() - rect().center());
    QDialog::showEvent(evenement);
    Edit_libelle->setFocus();
}

void Tdialogue_symboles::selectionne_caractere(QChar caractere)
{
    // Cleared first so that a character outside the grid leaves no old cell selected.
    StringGrid_symboles->clearSelection();
    // Signed, so that codes below 32 become negative and fail the test. A, code 65, gives 33: row
    // 33 / 16 = 2, column 33 % 16 = 1.
    const int code = caractere.unicode() - 32;
    if (code >= 0 && code < colonnes_symboles * lignes_symboles)
        StringGrid_symboles->setCurrentCell(code / colonnes_symboles, code % colonnes_symboles);
}

void Tdialogue_symboles::ShapeMouseDown(int indice_couleur)
{
    // Stored without a range check; dessine_apercu falls back to black for an index outside the
    // palette.
    couleur = std::uint8_t(indice_couleur);
    dessine_apercu();
}

void Tdialogue_symboles::StringGrid_symbolesClick(int ligne, int colonne)
{
    int curseur = Edit_libelle->cursorPosition();
    const QString texte = texte_apres_clic_symbole(Edit_libelle->text(), curseur,
                                                   caractere_case_symbole(colonne, ligne));
    // Inserting into a full text pushes its last character out. setText also redraws the preview
    // through textChanged and moves the caret to the end, so the caret is restored next, limited
    // to the text the field really holds.
    Edit_libelle->setText(texte.left(capacite_texte_habillage));
    Edit_libelle->setCursorPosition(std::min<int>(curseur, int(Edit_libelle->text().size())));
    Edit_libelle->setFocus();
}

void Tdialogue_symboles::ComboBox_tailleChange()
{
    taille = ComboBox_taille->currentIndex() + 1;
    dessine_apercu();
}

void Tdialogue_symboles::dessine_apercu()
{
    QPixmap image(Image_symbole->size());
    image.fill(Qt::white);
    QPainter peintre(&image);
    // Coefficient 1, size 20 and zoom 0.5 give a font 10 pixels high. The font must be set before
    // fontMetrics() is read below.
    peintre.setFont(fonte_symboles(int(nombres::arrondi(coefficient * taille * zoom))));
    peintre.setPen(couleur < couleurs.size() ? couleurs[couleur] : QColor(Qt::black));
    // drawText places the baseline, so the ascent is added to put the top of the characters 2
    // pixels below the edge.
    peintre.drawText(QPointF(2, 2 + peintre.fontMetrics().ascent()), Edit_libelle->text());
    // The painter must let go of the pixmap before the label takes it.
    peintre.end();
    Image_symbole->setPixmap(image);
}
