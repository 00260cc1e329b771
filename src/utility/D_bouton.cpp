/*
 * Edits the three texts of a button in a form and closes with OK only once verifie_bouton accepts
 * them together. The constructor fills the fields and wires OK to bouton_okClick. The accepted
 * texts simply stay in the public fields, where they can be read after the dialog closes.
 */
#include "D_bouton.h"

#include "platform/boites.h"
#include "utility/caracteristiques_terrain.h"
#include "utility/dialogues_configuration.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace carvodex {

Tdialogue_boutons::Tdialogue_boutons(const QString &court, const QString &long_,
                                     const QString &bulle, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_boutons"));
    setWindowTitle(QStringLiteral("Configuration bouton"));
    // A `longueur` of 0 leaves the field at QLineEdit's own limit. Otherwise setMaxLength also
    // cuts the text passed in, so a label that is too long is already shortened when the dialog
    // opens.
    const auto champ = [this](const char *nom, const QString &texte, int longueur) {
        auto *edit = new QLineEdit(texte, this);
        edit->setObjectName(QString::fromLatin1(nom));
        if (longueur > 0)
            edit->setMaxLength(longueur);
        return edit;
    };
    Edit_court = champ("Edit_court", court, caracteristiques_terrain::longueur_libelle_court);
    edit_long = champ("edit_long", long_, caracteristiques_terrain::longueur_libelle_long);
    edit_info_bulle = champ("edit_info_bulle", bulle, 0);

    auto *formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Libelle court : "), Edit_court);
    formulaire->addRow(QStringLiteral("Libellé long : "), edit_long);
    formulaire->addRow(QStringLiteral("Info bulle : "), edit_info_bulle);
    auto *colonne = new QVBoxLayout(this);
    colonne->addLayout(formulaire);
    colonne->addLayout(boutons_ok_annuler(this, bouton_ok, bouton_annuler, true));
    connect(bouton_ok, &QPushButton::clicked, this, &Tdialogue_boutons::bouton_okClick);
}

void Tdialogue_boutons::bouton_okClick()
{
    // A value here is the message of a refusal. The three texts are judged in one call, and
    // accept() is reached only when it returns nothing.
    if (const std::optional<QString> refus = caracteristiques_terrain::verifie_bouton(
            Edit_court->text(), edit_long->text(), edit_info_bulle->text())) {
        boites::erreur(*refus);
        return;
    }
    accept();
}

} // namespace carvodex
