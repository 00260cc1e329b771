/*
 * Builds the filter controls of a criteria dialog, fills its commune, network and road lists, and
 * creates the +/- panel. remplit_listes_filtres() takes the entries from another dialog when one
 * is given, otherwise from u_cotyva. Roads are filtered either by the drop-down list or by a
 * separate multiple selection. selection_active, the button's checked state and the list's
 * visibility all express that choice and have to change together.
 */
#include "queries/composants_criteres.h"

#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/liste_entiere.h"
#include "queries/classes_criteres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

t_dialogue_criteres::t_dialogue_criteres(QWidget *parent) : QDialog(parent)
{
    etiquette_dialogue({}, QStringLiteral("COMMUNES"), this, 8, 8);
    LisTE_communes = liste_deroulante(QStringLiteral("LisTE_communes"), this, {8, 26, 210, 24});
    etiquette_dialogue({}, QStringLiteral("RESEAUX"), this, 8, 58);
    liste_reseaux = liste_deroulante(QStringLiteral("liste_reseaux"), this, {8, 76, 210, 24});
    etiquette_dialogue({}, QStringLiteral("VOIES"), this, 8, 108);
    LISTE_voies = liste_deroulante(QStringLiteral("LISTE_voies"), this, {8, 126, 130, 24});

    SpeedButton_selection_feuilles = new QToolButton(this);
    SpeedButton_selection_feuilles->setObjectName(QStringLiteral("SpeedButton_selection_feuilles"));
    SpeedButton_selection_feuilles->setText(QStringLiteral("Tri..."));
    SpeedButton_selection_feuilles->setToolTip(QStringLiteral("Multi sélection de voies"));
    SpeedButton_selection_feuilles->setCheckable(true);
    SpeedButton_selection_feuilles->setGeometry(146, 126, 72, 24);

    CheckBox_trait = new QCheckBox(QStringLiteral("Trait fin pour voies hors requêtes"), this);
    CheckBox_trait->setObjectName(QStringLiteral("CheckBox_trait"));
    CheckBox_trait->setGeometry(8, 164, 230, 22);

    bouton_ok = bouton_dialogue(QStringLiteral("bouton_ok"), QStringLiteral("OK"), this, {8, 394, 90, 28});
    bouton_ok->setDefault(true);

    // clicked comes only from a user's click or click(), not from setChecked(), so the code can
    // change the button's state without opening the selection.
    connect(SpeedButton_selection_feuilles, &QToolButton::clicked, this,
            &t_dialogue_criteres::SpeedButton_selection_feuillesClick);
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The network list may be null, for a dialog without one; the commune and road lists may not.
// Entries are appended, so the lists must be empty on entry or their contents would appear twice.
QStringList remplit_listes_filtres(QComboBox *communes, QComboBox *reseaux, QComboBox *voies,
                                   const t_dialogue_criteres *source, int seuil_commune)
{
    const auto items = [](const QComboBox *liste) {
        QStringList textes;
        for (int i = 0; i < liste->count(); ++i)
            textes << liste->itemText(i);
        return textes;
    };
    QStringList codes;
    if (source) {
        communes->addItems(items(source->LisTE_communes));
        if (reseaux)
            reseaux->addItems(items(source->liste_reseaux));
        // Drops the leading "TOUT", which liste_voies_requete() puts back below; without this the
        // new list would hold it twice.
        codes = items(source->LISTE_voies).mid(1);
    } else {
        communes->addItems(liste_communes_requete(u_cotyva::nom_communaute, u_cotyva::table_communes,
                                                  u_cotyva::nombre_communes));
        if (reseaux)
            reseaux->addItems(liste_reseaux_requete(u_cotyva::libelle_reseau_communal,
                                                    u_cotyva::libelles_caracteristiques));
        // Without the program's helper object, a temporary one supplies the road codes.
        codes = u_cotyva::fonctions_procedures ? u_cotyva::fonctions_procedures->liste_voies()
                                               : t_fonctions_procedures().liste_voies();
    }
    voies->addItems(liste_voies_requete(codes));
    montre_entrees_entieres(*communes);
    // Chosen once the entries exist, since an index beyond the list's count cannot be selected.
    // The count comes from u_cotyva even when the entries were copied from another dialog.
    communes->setCurrentIndex(commune_preselectionnee(u_cotyva::nombre_communes, seuil_commune));
    if (reseaux)
        reseaux->setCurrentIndex(0);
    voies->setCurrentIndex(0);
    // The codes are returned without "TOUT", so codes[i] is item i + 1 of the road list.
    return codes;
}

QStringList t_dialogue_criteres::remplit_filtres(const t_dialogue_criteres *source, int seuil_commune)
{
    return remplit_listes_filtres(LisTE_communes, liste_reseaux, LISTE_voies, source, seuil_commune);
}

void t_dialogue_criteres::SpeedButton_selection_feuillesClick()
{
    // A checkable button changes state before it emits clicked, so isChecked() already gives the
    // new state: checked means the user is asking for a selection.
    if (SpeedButton_selection_feuilles->isChecked()) {
        // A hook that is not set counts as a cancelled selection. It receives the current commune
        // and network indexes, and the road list is hidden only once it has returned true.
        if (ouvre_selection_feuilles
            && ouvre_selection_feuilles(this, LisTE_communes->currentIndex(), liste_reseaux->currentIndex())) {
            LISTE_voies->hide();
            selection_active = 1;
            return;
        }
        // A cancelled selection keeps the road filter that was in force.
        SpeedButton_selection_feuilles->setChecked(false);
        selection_active = 0;
        return;
    }
    // Releasing the button gives up the multiple selection and puts the drop-down list back in
    // charge.
    LISTE_voies->show();
    selection_active = 0;
}

void t_dialogue_criteres::adapte_selection_feuilles()
{
    // Works the other way from the click handler: selection_active is the reference and the
    // widgets follow it, for when it was set elsewhere.
    SpeedButton_selection_feuilles->setChecked(selection_active != 0);
    LISTE_voies->setVisible(selection_active == 0);
}

panneau_ajuste cree_panneau_ajuste(QWidget *parent, const QRect &place, const QRect &place_plus,
                                   const QRect &place_moins)
{
    panneau_ajuste p;
    p.panneau = new QFrame(parent);
    p.panneau->setObjectName(QStringLiteral("Panel_ajuste_listes"));
    p.panneau->setGeometry(place);
    // The buttons are children of the panel, so their places are measured from its corner and they
    // show and hide with it. Their signals are left for the caller to connect.
    p.plus = bouton_dialogue(QStringLiteral("bouton_plus"), QStringLiteral("+"), p.panneau, place_plus);
    p.plus->setToolTip(QStringLiteral("Incréménte liste en cours"));
    p.moins = bouton_dialogue(QStringLiteral("bouton_moins"), QStringLiteral("-"), p.panneau, place_moins);
    p.moins->setToolTip(QStringLiteral("Décréménte liste en cours"));
    // Starts hidden; the caller shows it when the current characteristic has classes to page.
    p.panneau->hide();
    return p;
}
