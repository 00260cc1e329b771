/*
 * Lays out a dialog of check boxes from the table cases_sectionnement(), gives back their states,
 * and enables or disables them after the rows the tablet shows. The constructor fills `cases` in
 * table order; cochees() and adapte_a() then index it with the case_sectionnement constants, so
 * table, constants and array must keep the same order.
 */
#include "sheets/D_sectio.h"

#include "sheets/D_tablette.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Tdialogue_sectionnement::Tdialogue_sectionnement(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_sectionnement"));
    setWindowTitle(titre_sectionnement);
    auto *colonnes = new QVBoxLayout(this);
    auto *grille = new QGridLayout;
    const auto &table = cases_sectionnement();
    // Single boxes on their own line; a left and right pair side by side.
    int ligne = 0;
    for (int c = 0; c < case_sectionnement::nombre; ++c) {
        const description_case_sectionnement &d = table[std::size_t(c)];
        auto *boite = new QCheckBox(d.libelle.toString(), this);
        boite->setObjectName(d.nom.toString());
        cases[std::size_t(c)] = boite;
        const bool droite = d.nom.endsWith(u"_droite");
        if (droite)
            grille->addWidget(boite, ligne - 1, 1);
        else
            grille->addWidget(boite, ligne++, 0);
    }
    colonnes->addLayout(grille);
    for (const QString &note : {note_sectionnement_violet, note_sectionnement_curage}) {
        auto *texte = new QLabel(note, this);
        texte->setWordWrap(true);
        colonnes->addWidget(texte);
    }
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    colonnes->addWidget(boutons);
}

cases_cochees Tdialogue_sectionnement::cochees() const
{
    cases_cochees c{};
    for (int i = 0; i < case_sectionnement::nombre; ++i)
        c[std::size_t(i)] = cases[std::size_t(i)]->isChecked();
    return c;
}

void Tdialogue_sectionnement::adapte_a(const Tdialogue_tablette &tablette)
{
    using namespace case_sectionnement;
    // Disabling a box leaves its check mark as it is, and cochees() still reports it.
    const auto active = [this](std::initializer_list<int> liste, bool oui) {
        for (int c : liste)
            cases[std::size_t(c)]->setEnabled(oui);
    };
    active({annee_roulement, entreprise_roulement, roulement}, tablette.ligne_montree(rang_ligne::roulement));
    // While the row is hidden its two boxes keep the last caption they were given.
    const bool libre = tablette.ligne_montree(rang_ligne::libre_dependances);
    active({libre_dependances_gauche, libre_dependances_droite}, libre);
    if (libre)
        for (int c : {libre_dependances_gauche, libre_dependances_droite})
            cases[std::size_t(c)]->setText(tablette.titres[rang_ligne::libre_dependances]->text());
    active({etat_fosse_gauche, etat_fosse_droite, annee_fosse_gauche, annee_fosse_droite},
           tablette.ligne_montree(rang_ligne::etat_assainissement));
    active({nature_assai_gauche, nature_assai_droite}, tablette.ligne_montree(rang_ligne::assainissement));
    active({etat_accot_gauche, etat_accot_droite}, tablette.ligne_montree(rang_ligne::etat_accotement));
}
