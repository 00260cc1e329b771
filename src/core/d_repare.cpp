/*
 * Shows the repair dialog and decides what a window does after the open year is loaded.
 * memorise_dessin_gps_ou_repare loads and passes the result to suite_memorise_dessin_gps, which
 * reports it or, for a damaged base, runs the dialog modally. The dialog restores the copy whose
 * row is selected. Once it has closed, the answer is arret_programme whichever button was used,
 * and the caller must then call arrete_programme.
 */
#include "d_repare.h"

#include "core/F_super.h"
#include "platform/boites.h"
#include "platform/ecran_programme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cstdlib>

Tdialogue_repare_bdd::Tdialogue_repare_bdd(const QString &dossier_annee, QWidget *parent)
    : QDialog(parent), dossier_annee_(dossier_annee)
{
    setObjectName(QStringLiteral("dialogue_repare_BDD"));
    setWindowTitle(titre_repare_bdd);

    auto *colonne = new QVBoxLayout(this);

    Memo_info = new QTextEdit(this);
    Memo_info->setObjectName(QStringLiteral("Memo_info"));
    Memo_info->setReadOnly(true);
    Memo_info->setFrameShape(QFrame::NoFrame);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setBold(true);
    Memo_info->setFont(fonte);
    Memo_info->setStyleSheet(QStringLiteral("QTextEdit { color: red; background: silver; }"));
    Memo_info->setPlainText(texte_repare_bdd);
    Memo_info->selectAll();
    // setAlignment acts on the paragraphs the selection touches, so the whole text is selected
    // first: it holds three, the middle one blank. Moving the cursor to the start afterwards drops
    // the selection, which would otherwise stay highlighted.
    Memo_info->setAlignment(Qt::AlignCenter);
    Memo_info->moveCursor(QTextCursor::Start);
    Memo_info->setFixedHeight(Memo_info->fontMetrics().lineSpacing() * 5);
    colonne->addWidget(Memo_info);

    ListBox_copies_securite = new QListWidget(this);
    ListBox_copies_securite->setObjectName(QStringLiteral("ListBox_copies_securite"));
    // copies_ is filled once and its rows are added in the same order, so row 2 of the list stands
    // for copies_[2]. Sorting or filtering the list alone would make bouton_okClick restore
    // another copy.
    copies_ = liste_copies_securite(dossier_annee_);
    for (const copie_securite &copie : copies_)
        ListBox_copies_securite->addItem(ligne_copie_securite(copie));
    connect(ListBox_copies_securite, &QListWidget::itemSelectionChanged, this,
            &Tdialogue_repare_bdd::ListBox_copies_securiteClick);
    colonne->addWidget(ListBox_copies_securite);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    bouton_ok = new QPushButton(QStringLiteral("Répare"), this);
    bouton_ok->setObjectName(QStringLiteral("bouton_ok"));
    bouton_ok->setEnabled(false);
    connect(bouton_ok, &QPushButton::clicked, this, &Tdialogue_repare_bdd::bouton_okClick);
    boutons->addWidget(bouton_ok);
    bouton_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    bouton_annuler->setObjectName(QStringLiteral("bouton_annuler"));
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
    boutons->addWidget(bouton_annuler);
    boutons->addStretch();
    colonne->addLayout(boutons);

    resize(520, 300);
}

void Tdialogue_repare_bdd::ListBox_copies_securiteClick()
{
    // Runs on each change of selection, so losing the selection disables the button again.
    bouton_ok->setEnabled(!ListBox_copies_securite->selectedItems().isEmpty());
}

void Tdialogue_repare_bdd::bouton_okClick()
{
    const QList<QListWidgetItem *> choisies = ListBox_copies_securite->selectedItems();
    if (choisies.isEmpty())
        return;
    const int ligne = ListBox_copies_securite->row(choisies.front());
    const std::optional<QString> erreur =
        restaure_copie_securite(dossier_annee_, copies_[std::size_t(ligne)].extension);
    // A failed restoration shows its message and still closes the dialog with accept; there is no
    // second try from here.
    if (erreur)
        boites::erreur(*erreur);
    else
        boites::information(message_reparation_effectuee);
    accept();
}

void Tdialogue_repare_bdd::showEvent(QShowEvent *evenement)
{
    // Centres the dialog each time it is shown: at 520 by 300, its corner goes 260 left of and 150
    // above the centre of the zone.
    move(zone_ecran_programme().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(evenement);
}

suite_chargement memorise_dessin_gps_ou_repare(QWidget *proprietaire,
                                               const progression_chargement &progression)
{
    return suite_memorise_dessin_gps(proprietaire, memorise_dessin_gps(progression));
}

suite_chargement suite_memorise_dessin_gps(QWidget *proprietaire, const resultat_chargement &resultat)
{
    switch (resultat.etat) {
    case resultat_chargement::issue::charge:
        // Every rebuild of the sheet list refreshes the zoom window's list of sheet names.
        if (fenetre_super_zoom)
            fenetre_super_zoom->remplit_liste_feuilles();
        for (const QString &avertissement : resultat.avertissements)
            boites::avertissement(avertissement);
        return suite_chargement::charge;
    case resultat_chargement::issue::echec:
        boites::erreur(resultat.message);
        return suite_chargement::echec;
    // The one case that leaves the switch; the other two return before the repair code.
    case resultat_chargement::issue::base_endommagee:
        break;
    }
    // The caller's hourglass would stay over the dialog.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    {
        // The inner block destroys the dialog before the override cursor is popped, which brings
        // the caller's cursor back. The result of exec is not used.
        Tdialogue_repare_bdd dialogue_repare_BDD(dossier_annee_courante(), proprietaire);
        dialogue_repare_BDD.exec();
    }
    QApplication::restoreOverrideCursor();
    return suite_chargement::arret_programme;
}

void arrete_programme()
{
    // std::exit runs the static destructors but does not unwind the stack, so destructors of the
    // callers' local objects do not run.
    std::exit(0);
}
