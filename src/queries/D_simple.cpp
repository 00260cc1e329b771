#include "queries/D_simple.h"

#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "queries/D_multip.h"
#include "queries/classes_criteres.h"
#include "queries/composants_criteres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

namespace ca = caracteristique_ajustable;

// Rows of the class list, pixels; a list of n rows is n rows high plus its frame.
constexpr int hauteur_ligne = 16;
// The " CLASSES" frame reaches this much further than the list it surrounds.
constexpr int marge_cadre_classes = 50;
constexpr int haut_classes = 30;

void ajoute_ligne(QListWidget *liste, const QString &texte)
{
    auto *item = new QListWidgetItem(texte, liste);
    item->setSizeHint(QSize(liste->fontMetrics().horizontalAdvance(texte) + 8, hauteur_ligne));
}

QStringList textes(const QListWidget *liste)
{
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        t << liste->item(i)->text();
    return t;
}

} // namespace

Tdialogue_requetes_simples::Tdialogue_requetes_simples(QWidget *parent,
                                                       Tdialogue_requetes_multiples *multiple)
    : t_dialogue_criteres(parent), dialogue_multiple(multiple)
{
    setObjectName(QStringLiteral("dialogue_requetes_simples"));
    setWindowTitle(titre_requetes_simples);
    setFixedSize(692, 430);

    RadioButton_km = new QRadioButton(QStringLiteral("Km"), this);
    RadioButton_km->setObjectName(QStringLiteral("RadioButton_km"));
    RadioButton_km->setGeometry(8, 194, 60, 22);
    RadioButton_km->setChecked(true);
    RadioButton_m2 = new QRadioButton(QStringLiteral("M²"), this);
    RadioButton_m2->setObjectName(QStringLiteral("RadioButton_m2"));
    RadioButton_m2->setGeometry(76, 194, 60, 22);

    etiquette_dialogue({}, QStringLiteral("CARACTERISTIQUES"), this, 244, 8);
    Liste_caracteristiques = new QListWidget(this);
    Liste_caracteristiques->setObjectName(QStringLiteral("Liste_caracteristiques"));
    Liste_caracteristiques->setGeometry(244, 26, 230, 0);

    Label_classes = new QLabel(QStringLiteral(" CLASSES"), this);
    Label_classes->setObjectName(QStringLiteral("Label_classes"));
    Label_classes->setFrameShape(QFrame::StyledPanel);
    Label_classes->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    liste_classes_caracteristiques = new QListWidget(this);
    liste_classes_caracteristiques->setObjectName(QStringLiteral("liste_classes_caracteristiques"));
    liste_classes_caracteristiques->setToolTip(QStringLiteral("Répartition classe par Commune"));
    liste_classes_caracteristiques->setGeometry(490, haut_classes, 160, 0);

    const panneau_ajuste ajuste = cree_panneau_ajuste(this, {654, haut_classes, 30, 54}, {2, 2, 26, 24},
                                                      {2, 28, 26, 24});
    Panel_ajuste_listes = ajuste.panneau;
    bouton_plus = ajuste.plus;
    bouton_moins = ajuste.moins;

    connect(LisTE_communes, &QComboBox::currentIndexChanged, this,
            &Tdialogue_requetes_simples::LisTE_communesChange);
    connect(Liste_caracteristiques, &QListWidget::currentRowChanged, this,
            &Tdialogue_requetes_simples::Liste_caracteristiquesClick);
    // A click on the characteristic already chosen clears its class too: the way back to a
    // query on all its classes.
    connect(Liste_caracteristiques, &QListWidget::itemClicked, this,
            &Tdialogue_requetes_simples::Liste_caracteristiquesClick);
    connect(bouton_plus, &QPushButton::clicked, this, [this] { Bouton_plus_moinsClick(1); });
    connect(bouton_moins, &QPushButton::clicked, this, [this] { Bouton_plus_moinsClick(-1); });

    FormCreate();
}

void Tdialogue_requetes_simples::FormCreate()
{
    // The entry window's road list (ComboBox_voies) takes the road codes it returns here once
    // that window exists.
    remplit_filtres(nullptr, 2);

    const QSignalBlocker bloque(Liste_caracteristiques);
    for (const QString &nom : u_cotyva::noms_caracteristiques)
        ajoute_ligne(Liste_caracteristiques, nom);
    Liste_caracteristiques->setFixedHeight(Liste_caracteristiques->count() * hauteur_ligne
                                           + 2 * Liste_caracteristiques->frameWidth());

    Liste_caracteristiques->setCurrentRow(0);
    Liste_caracteristiquesClick();
    LisTE_communesChange();
}

bool Tdialogue_requetes_simples::multiple_visible() const
{
    return dialogue_multiple && dialogue_multiple->isVisible();
}

void Tdialogue_requetes_simples::showEvent(QShowEvent *evenement)
{
    FormShow();
    FormActivate();
    QDialog::showEvent(evenement);
}

void Tdialogue_requetes_simples::FormShow()
{
    restaure_libelles_roulement_structure();
    // The queries window does the same before showing this dialog; done here too so that
    // the class list never shows the multiple query's form of the age label 6.
    fixe_libelle_age_6(false);
    const int k = Liste_caracteristiques->currentRow();
    // Another dialog may have paged these labels since the list was built; rebuilding
    // clears the chosen class, so only then (and always for the wearing courses, which
    // start again from their first label).
    if (k == ca::roulement
        || textes(liste_classes_caracteristiques)
               != classes_requete_simple(k, u_cotyva::noms_caracteristiques,
                                         u_cotyva::libelles_caracteristiques).libelles)
        Liste_caracteristiquesClick();
}

void Tdialogue_requetes_simples::FormActivate()
{
    adapte_selection_feuilles();
}

void Tdialogue_requetes_simples::Liste_caracteristiquesClick()
{
    const classes_simple classes = classes_requete_simple(Liste_caracteristiques->currentRow(),
                                                          u_cotyva::noms_caracteristiques,
                                                          u_cotyva::libelles_caracteristiques);
    QListWidget *liste = liste_classes_caracteristiques;
    liste->clear();
    for (const QString &libelle : classes.libelles)
        ajoute_ligne(liste, libelle);
    liste->setCurrentRow(-1);
    liste->clearSelection();
    if (classes.lignes_visibles) {
        const int hauteur = *classes.lignes_visibles * hauteur_ligne + 2 * liste->frameWidth();
        liste->setFixedHeight(hauteur);
        Label_classes->setGeometry(liste->x() - 8, liste->y() - marge_cadre_classes / 2 + 2,
                                   liste->width() + 16, hauteur + marge_cadre_classes);
    }
    if (classes.panneau_ajuste)
        Panel_ajuste_listes->setVisible(*classes.panneau_ajuste);
    RadioButton_m2->setEnabled(classes.m2_permis);
    if (!classes.m2_permis)
        RadioButton_km->setChecked(true);
}

void Tdialogue_requetes_simples::LisTE_communesChange()
{
    liste_classes_caracteristiques->setEnabled(LisTE_communes->currentIndex() == 0);
}

void Tdialogue_requetes_simples::adapte_classes(int k, int pas)
{
    ::adapte_classes(k, pas, multiple_visible());
    Liste_caracteristiquesClick();
}

void Tdialogue_requetes_simples::Bouton_plus_moinsClick(int pas)
{
    const int k = Liste_caracteristiques->currentRow();
    adapte_classes(k, pas);
    if (!dialogue_multiple)
        return;
    if (k == ca::largeur || k == ca::entreprises) {
        dialogue_multiple->mise_a_jour_liste(1, k, k);
    } else if (k >= ca::age_surfaces && k <= ca::age_fosses_droite) {
        dialogue_multiple->mise_a_jour_liste(2, ca::age_surfaces, ca::age_fosses_droite);
        // The multiple items keep their six-class label 6; this dialog's labels go back to
        // the one year.
        fixe_libelle_age_6(false);
    }
}

Tdialogue_requetes_simples::~Tdialogue_requetes_simples()
{
    // Freed with its owner as well as by the queries window's quit button.
    if (dialogue_requetes_simples == this)
        dialogue_requetes_simples = nullptr;
}
