/*
 * Edits a table of names and codes in a two-column grid. A table read by `charge` or taken from a
 * model goes to affiche, which fills the cells and keeps a copy in chargee_; grille() lays the
 * edited cells over that copy, and OK has the result checked by verifie. Row 0 of the table is not
 * shown, so table row r is always grid row r - 1. While affichage_ is true, cell changes made by
 * the code itself are ignored.
 */
#include "D_tables.h"

#include "platform/boites.h"
#include "platform/fichier_ini.h"
#include "utility/dialogues_configuration.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace carvodex {

namespace {

using namespace tables_reference;

constexpr int largeur_nom = 204;
constexpr int largeur_code = 39;
// Locked code cells: silver on white.
const QColor argent(0xC0, 0xC0, 0xC0);

} // namespace

Tdialogue_tables::Tdialogue_tables(genre_table genre, const QString &chemin_configur,
                                   QWidget *parent)
    : QDialog(parent), genre_(genre)
{
    const description_table &d = description(genre);
    setObjectName(QStringLiteral("dialogue_tables"));
    setWindowTitle(d.titre);
    resize(302, 439);

    // `d.lignes` counts row 0 as well: a table of 31 rows gets 30 in the grid.
    StringGrid_tables = new QTableWidget(d.lignes - 1, 2, this);
    StringGrid_tables->setObjectName(QStringLiteral("StringGrid_tables"));
    StringGrid_tables->setHorizontalHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Code")});
    StringGrid_tables->setColumnWidth(0, largeur_nom);
    StringGrid_tables->setColumnWidth(1, largeur_code);
    StringGrid_tables->verticalHeader()->setDefaultSectionSize(20);
    StringGrid_tables->verticalHeader()->hide();
    StringGrid_tables->setToolTip(d.bulle);

    bouton_modele = new QPushButton(QStringLiteral("Modèle"), this);
    bouton_modele->setObjectName(QStringLiteral("bouton_modele"));
    bouton_modele->setToolTip(QStringLiteral("Récupère un modèle de configuration"));
    QHBoxLayout *boutons = boutons_ok_annuler(this, bouton_ok, bouton_annuler, true);
    boutons->insertWidget(0, bouton_modele);
    auto *colonne = new QVBoxLayout(this);
    colonne->addWidget(StringGrid_tables);
    colonne->addLayout(boutons);

    connect(bouton_ok, &QPushButton::clicked, this, &Tdialogue_tables::bouton_okClick);
    connect(bouton_modele, &QPushButton::clicked, this, &Tdialogue_tables::Bouton_modele_iniClick);
    connect(StringGrid_tables, &QTableWidget::cellChanged, this,
            &Tdialogue_tables::StringGrid_tablesSetEditText);
    connect(StringGrid_tables, &QTableWidget::cellClicked, this,
            &Tdialogue_tables::StringGrid_tablesSelectCell);

    // Comes last because affiche needs the grid to exist. The cellChanged connection is already
    // active by then, hence the affichage_ guard.
    affiche(charge(fichier_ini(chemin_configur), genre));
}

void Tdialogue_tables::affiche(const grille_table &grille)
{
    // setItem emits cellChanged for each cell. Without this guard, StringGrid_tablesSetEditText
    // would run on loaded texts and could shorten them before the user had typed anything.
    affichage_ = true;
    chargee_ = grille;
    const int fixes = description(genre_).lignes_fixes;
    for (int r = 1; r < int(grille.lignes.size()); ++r) {
        const ligne_table &l = grille.lignes[std::size_t(r)];
        auto *nom = new QTableWidgetItem(l.nom);
        auto *code = new QTableWidgetItem(l.code);
        // With `fixes` at 2, for example, only table row 1 is fixed, and it is shown in grid row
        // 0.
        if (r < fixes) {
            // The empty firm: shown, never edited.
            for (QTableWidgetItem *c : {nom, code}) {
                c->setFlags(Qt::ItemIsEnabled);
                c->setBackground(palette().button());
            }
        } else if (!code_modifiable(grille, r)) {
            // Leaving only ItemIsEnabled removes both selection and editing. The name in the same
            // row keeps its default flags and can still be changed.
            code->setFlags(Qt::ItemIsEnabled);
            code->setForeground(argent);
            code->setBackground(Qt::white);
        }
        // The grid takes ownership of the items and deletes those they replace, so affiche can be
        // called again for a model.
        StringGrid_tables->setItem(r - 1, 0, nom);
        StringGrid_tables->setItem(r - 1, 1, code);
    }
    affichage_ = false;
}

grille_table Tdialogue_tables::grille() const
{
    // Starting from the loaded table keeps row 0 and whatever else the grid does not show. A
    // missing cell reads as an empty text.
    grille_table g = chargee_;
    for (int r = 1; r < int(g.lignes.size()); ++r) {
        const QTableWidgetItem *nom = StringGrid_tables->item(r - 1, 0);
        const QTableWidgetItem *code = StringGrid_tables->item(r - 1, 1);
        g.lignes[std::size_t(r)].nom = nom ? nom->text() : QString();
        g.lignes[std::size_t(r)].code = code ? code->text() : QString();
    }
    return g;
}

void Tdialogue_tables::StringGrid_tablesSetEditText(int ligne, int colonne)
{
    if (affichage_)
        return;
    QTableWidgetItem *cellule = StringGrid_tables->item(ligne, colonne);
    if (!cellule)
        return;
    const QString coupe_ = coupe(genre_, colonne == 0 ? tables_reference::colonne::nom
                                                      : tables_reference::colonne::code,
                                 cellule->text());
    // Written back only when `coupe` changed the text. setText emits cellChanged again, and the
    // guard stops this slot from calling itself.
    if (coupe_ != cellule->text()) {
        affichage_ = true;
        cellule->setText(coupe_);
        affichage_ = false;
    }
}

void Tdialogue_tables::StringGrid_tablesSelectCell(int ligne, int colonne)
{
    // The lock is looked up in the table as loaded, not as edited: a click in grid row 4 asks
    // about table row 5.
    if (colonne == 1 && !code_modifiable(chargee_, ligne + 1))
        QApplication::beep();
}

void Tdialogue_tables::bouton_okClick()
{
    const std::vector<defaut_table> defauts = verifie(grille());
    // Each defect gets its own box, with its row made current first so that the user sees which
    // one is meant. A defect in table row 7 selects grid row 6. The dialog closes only when there
    // are none.
    for (const defaut_table &d : defauts) {
        StringGrid_tables->setCurrentCell(d.ligne - 1, 0);
        boites::avertissement(d.message);
    }
    if (defauts.empty())
        accept();
}

void Tdialogue_tables::Bouton_modele_iniClick()
{
    const QString chemin =
        choisit_configur_modele(this, QStringLiteral("Copie d'un modèle de configuration entreprises"));
    if (!chemin.isEmpty())
        copie_modele(chemin);
}

void Tdialogue_tables::copie_modele(const QString &chemin_modele)
{
    // A "no" leaves the grid as it is. A "yes" replaces both the cells and chargee_, so edits not
    // yet accepted are lost. The namespace is spelled out because this method would otherwise hide
    // the function of the same name.
    if (boites::question(question_modele(genre_)))
        affiche(tables_reference::copie_modele(chemin_modele, genre_));
}

} // namespace carvodex
