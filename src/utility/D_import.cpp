/*
 * Takes a DXF path and examines the file before OK can be pressed. bouton_import_coucheClick
 * obtains the path and hands it to choisit_fichier, which stores it, shows its name, runs
 * examine_dxf and sets the two flags from the result. The OK button follows
 * entites_dxf_presentes_, so it reflects the last file examined.
 */
#include "utility/D_import.h"

#include "platform/boites.h"
#include "platform/curseurs.h"
#include "utility/import_dxf.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The previous file only seeds fichier_, which gives the open dialog its starting folder.
// Label_fichier stays empty and OK disabled until a file is chosen here.
Tdialogue_import::Tdialogue_import(std::int32_t type_couche, QString fichier_precedent,
                                   QWidget *parent)
    : QDialog(parent), fichier_(std::move(fichier_precedent))
{
    setWindowTitle(QStringLiteral("Import couches DXF"));
    setFixedSize(320, 147);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(fond);
    setAutoFillBackground(true);

    Label_couche = new QLabel(libelle_couche(type_couche), this);
    bouton_import_couche = new QPushButton(QStringLiteral("Fichier DXF..."), this);
    Label_fichier = new QLabel(this);
    Label_fichier->setObjectName(QStringLiteral("Label_fichier"));
    bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    bouton_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    bouton_ok->setEnabled(false);
    bouton_ok->setDefault(true);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(bouton_ok);
    boutons->addWidget(bouton_annuler);
    auto *disposition = new QVBoxLayout(this);
    disposition->addWidget(Label_couche);
    disposition->addWidget(bouton_import_couche);
    disposition->addWidget(Label_fichier);
    disposition->addStretch();
    disposition->addLayout(boutons);

    connect(bouton_import_couche, &QPushButton::clicked, this,
            &Tdialogue_import::bouton_import_coucheClick);
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
}

QString Tdialogue_import::libelle_couche(std::int32_t type_couche)
{
    // A value other than the three named kinds gets the free layer's caption, so an unexpected
    // number still yields a text.
    switch (type_couche) {
    case couche_frontieres: return QStringLiteral("Couche Frontières");
    case couche_routes: return QStringLiteral("Couche Routes");
    case couche_hydraulique: return QStringLiteral("Couche hydraulique");
    default: return QStringLiteral("Couche Libre");
    }
}

void Tdialogue_import::bouton_import_coucheClick()
{
    const QString chemin = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import de fichiers DXF"), QFileInfo(fichier_).absolutePath(),
        QStringLiteral("Fichiers DXF (*.dxf *.DXF)"));
    // Cancelling the open dialog gives an empty path: the earlier file, its flags and the OK
    // button then stay as they were.
    if (!chemin.isEmpty())
        choisit_fichier(chemin);
}

void Tdialogue_import::choisit_fichier(const QString &chemin)
{
    // suffix() is the part after the last dot, without the dot: "plan.v2.dxf" gives ".DXF" and
    // passes, while "plan" gives "." and is ignored.
    if (QStringLiteral(".") + QFileInfo(chemin).suffix().toUpper() != QStringLiteral(".DXF"))
        return;
    fichier_ = chemin;
    montre_nom_fichier();
    // Both flags are cleared before the scan, so an unreadable or empty file cannot inherit the
    // answers given for the one before it.
    conversion_lambert93_ = false;
    entites_dxf_presentes_ = false;
    examen_dxf examen;
    std::optional<QString> echec;
    {
        // The block limits the life of `attente` to the scan, so that it is gone before a message
        // box or the question opens. `echec` is declared outside to survive it.
        const sablier_programme attente;
        echec = examine_dxf(chemin, examen);
    }
    if (echec) {
        boites::erreur(*echec);
    } else if (!examen.entites_presentes) {
        // Nothing to import: the Lambert 93 question would be asked for nothing.
        boites::avertissement(message_aucune_entite_lue(chemin, examen));
    } else {
        entites_dxf_presentes_ = true;
        if (examen.lambert93_probable)
            conversion_lambert93_ = boites::question(QString::fromUtf8(question_lambert93));
    }
    bouton_ok->setEnabled(entites_dxf_presentes_);
}

void Tdialogue_import::montre_nom_fichier()
{
    // The dialog's size is fixed: a long name is cut in its middle to the dialog's width.
    const QMargins marges = layout()->contentsMargins();
    // With margins of 9 pixels on each side, for example, 320 - 9 - 9 leaves 302 pixels for the
    // name.
    const int largeur = width() - marges.left() - marges.right();
    const QString nom = QFileInfo(fichier_).fileName();
    Label_fichier->setText(Label_fichier->fontMetrics().elidedText(nom, Qt::ElideMiddle, largeur));
    Label_fichier->setToolTip(QDir::toNativeSeparators(fichier_));
}
