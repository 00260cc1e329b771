/*
 * Lets the user choose the columns of a MapInfo export, runs the export and then offers to open
 * the result in MapInfo. The dialog only gathers row numbers; commande_export_mapinfo carries them
 * to export_mapinfo, shows the progress and reports an error. The export runs inside the command,
 * which returns only after it has ended.
 */
#include "cartography/D_expmif.h"

#include "cartography/export_mapinfo.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/chemins.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>

Tdialogue_export_mapinfo::Tdialogue_export_mapinfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_export_mapinfo"));
    setWindowTitle(QStringLiteral("Export Mapinfo"));
    setFixedSize(300, 480);
    Liste_objets = new QListWidget(this);
    Liste_objets->setObjectName(QStringLiteral("Liste_objets"));
    Liste_objets->setSelectionMode(QAbstractItemView::MultiSelection);
    Liste_objets->setGeometry(8, 8, 284, 424);
    bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    bouton_ok->setObjectName(QStringLiteral("bouton_ok"));
    bouton_ok->setGeometry(60, 442, 85, 28);
    bouton_ok->setDefault(true);
    bouton_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    bouton_annuler->setObjectName(QStringLiteral("bouton_annuler"));
    bouton_annuler->setGeometry(155, 442, 85, 28);
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void Tdialogue_export_mapinfo::FormCreate()
{
    // items_choisis() returns row numbers, so the rows must stay in the order in which
    // textes_items_export gives them.
    Liste_objets->addItems(textes_items_export(u_cotyva::noms_caracteristiques));
}

void Tdialogue_export_mapinfo::showEvent(QShowEvent *evenement)
{
    // Done at each show, before the base handler: an earlier selection is replaced by the default
    // one.
    FormShow();
    QDialog::showEvent(evenement);
}

void Tdialogue_export_mapinfo::FormShow()
{
    // Everything starts selected except the rows that carry the text of an unused characteristic.
    for (int i = 0; i < Liste_objets->count(); ++i)
        Liste_objets->item(i)->setSelected(Liste_objets->item(i)->text() != texte_non_utilise);
}

std::vector<int> Tdialogue_export_mapinfo::items_choisis() const
{
    std::vector<int> items;
    for (int i = 0; i < Liste_objets->count(); ++i)
        if (Liste_objets->item(i)->isSelected())
            items.push_back(i);
    return items;
}

void commande_export_mapinfo(QWidget *parent, const std::function<bool(Tdialogue_export_mapinfo &)> &choix)
{
    Tdialogue_export_mapinfo dialogue(parent);
    const bool ok = choix ? choix(dialogue) : dialogue.exec() == QDialog::Accepted;
    if (!ok)
        return;
    // Painted at once, because the export below keeps control from the normal event loop.
    if (parent)
        parent->repaint();

    QProgressDialog progression(parent);
    progression.setWindowTitle(QStringLiteral("Export Mapinfo"));
    // Without a cancel button the dialog offers no way to stop the export halfway.
    progression.setCancelButton(nullptr);
    progression.setMinimumDuration(0);
    progression.setWindowModality(Qt::WindowModal);
    const contexte_export_mapinfo contexte = contexte_base_ouverte();
    const std::optional<QString> erreur =
        export_mapinfo(contexte, dialogue.items_choisis(), [&progression](const QString &fichier, qint64 fait, qint64 total) {
            progression.setLabelText(fichier);
            // The bar counts in int, so both numbers are capped: a total of 2,500,000,000 gives a
            // maximum of 1,000,000,000, and the bar is full from there on.
            progression.setMaximum(int(std::min<qint64>(total, 1'000'000'000)));
            progression.setValue(int(std::min<qint64>(fait, progression.maximum())));
            // Lets the windows repaint during the export, while clicks and keys are held back so
            // that no other command starts in the middle.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    progression.close();
    if (erreur) {
        boites::erreur(*erreur);
        return;
    }
    if (!boites::question(message_lancer_mapinfo))
        return;
    const QString dossier = chemins::resout(contexte.dossier_annee, nom_dossier_mapinfo);
    const QString espace = chemins::resout(dossier, nom_espace_travail);
    t_fonctions_procedures *outils = u_cotyva::fonctions_procedures;
    // The desktop may answer later, when the export is long over.
    const lanceur::refus refus = [] { boites::erreur(message_lancement_mapinfo_impossible); };
    const bool lance = outils && outils->lance_programme_externe(
                                     QStringLiteral("mapinfow"), espace,
                                     [&dossier](const QString &programme) {
                                         return arguments_lancement_mapinfo(programme, dossier);
                                     },
                                     refus);
    // Covers a launch refused at once, and also the case where outils is null.
    if (!lance)
        refus();
}
