#include "utility/D_import.h"

#include "platform/boites.h"
#include "platform/curseurs.h"
#include "utility/import_dxf.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    disposition->addStretch();
    disposition->addLayout(boutons);

    connect(bouton_import_couche, &QPushButton::clicked, this,
            &Tdialogue_import::bouton_import_coucheClick);
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
}

QString Tdialogue_import::libelle_couche(std::int32_t type_couche)
{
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
    if (!chemin.isEmpty())
        choisit_fichier(chemin);
}

void Tdialogue_import::choisit_fichier(const QString &chemin)
{
    if (QStringLiteral(".") + QFileInfo(chemin).suffix().toUpper() != QStringLiteral(".DXF"))
        return;
    fichier_ = chemin;
    conversion_lambert93_ = false;
    entites_dxf_presentes_ = false;
    std::optional<examen_dxf> examen;
    {
        const sablier_programme attente;
        examen = examine_dxf(chemin);
    }
    if (examen) {
        entites_dxf_presentes_ = examen->entites_presentes;
        if (examen->lambert93_probable)
            conversion_lambert93_ = boites::question(QString::fromUtf8(question_lambert93));
    }
    bouton_ok->setEnabled(entites_dxf_presentes_);
}
