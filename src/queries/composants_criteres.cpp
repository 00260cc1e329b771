#include "queries/composants_criteres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

QComboBox *liste_deroulante(const QString &nom, QWidget *parent, const QRect &place)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nom);
    c->setGeometry(place);
    return c;
}

QPushButton *bouton_dialogue(const QString &nom, const QString &texte, QWidget *parent, const QRect &place)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setGeometry(place);
    return b;
}

QLabel *etiquette_dialogue(const QString &nom, const QString &texte, QWidget *parent, int x, int y)
{
    auto *l = new QLabel(texte, parent);
    if (!nom.isEmpty())
        l->setObjectName(nom);
    l->move(x, y);
    return l;
}

filtres_criteres cree_filtres_criteres(QDialog *dialogue)
{
    filtres_criteres f;
    etiquette_dialogue({}, QStringLiteral("COMMUNES"), dialogue, 8, 8);
    f.communes = liste_deroulante(QStringLiteral("LisTE_communes"), dialogue, {8, 26, 210, 24});
    etiquette_dialogue({}, QStringLiteral("RESEAUX"), dialogue, 8, 58);
    f.reseaux = liste_deroulante(QStringLiteral("liste_reseaux"), dialogue, {8, 76, 210, 24});
    etiquette_dialogue({}, QStringLiteral("VOIES"), dialogue, 8, 108);
    f.voies = liste_deroulante(QStringLiteral("LISTE_voies"), dialogue, {8, 126, 130, 24});

    f.selection_feuilles = new QToolButton(dialogue);
    f.selection_feuilles->setObjectName(QStringLiteral("SpeedButton_selection_feuilles"));
    f.selection_feuilles->setText(QStringLiteral("Tri..."));
    f.selection_feuilles->setToolTip(QStringLiteral("Multi sélection de voies"));
    f.selection_feuilles->setCheckable(true);
    f.selection_feuilles->setGeometry(146, 126, 72, 24);

    f.trait = new QCheckBox(QStringLiteral("Trait fin pour voies hors requêtes"), dialogue);
    f.trait->setObjectName(QStringLiteral("CheckBox_trait"));
    f.trait->setGeometry(8, 164, 230, 22);

    f.ok = bouton_dialogue(QStringLiteral("bouton_ok"), QStringLiteral("OK"), dialogue, {8, 394, 90, 28});
    f.ok->setDefault(true);
    return f;
}

panneau_ajuste cree_panneau_ajuste(QWidget *parent, const QRect &place, const QRect &place_plus,
                                   const QRect &place_moins)
{
    panneau_ajuste p;
    p.panneau = new QFrame(parent);
    p.panneau->setObjectName(QStringLiteral("Panel_ajuste_listes"));
    p.panneau->setGeometry(place);
    p.plus = bouton_dialogue(QStringLiteral("bouton_plus"), QStringLiteral("+"), p.panneau, place_plus);
    p.plus->setToolTip(QStringLiteral("Incréménte liste en cours"));
    p.moins = bouton_dialogue(QStringLiteral("bouton_moins"), QStringLiteral("-"), p.panneau, place_moins);
    p.moins->setToolTip(QStringLiteral("Décréménte liste en cours"));
    p.panneau->hide();
    return p;
}
