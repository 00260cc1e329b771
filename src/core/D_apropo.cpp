/*
 * Builds the about box and opens a mail link from it. The contact address is read from the
 * program's ini file once, at construction, and the same copy feeds both the label and the link. A
 * left-button release on the address label goes through the event filter to Label_mailtoClick,
 * which builds the link and hands it to the system. Without an address the mail lines are hidden
 * and no link is opened.
 */
#include "D_apropo.h"

#include "base/cles_ini.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "platform/lanceur.h"
#include "platform/memoire.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrlQuery>

QUrl lien_mail_auteur(const QString &adresse, const QString &nom_programme, const QString &version)
{
    // An empty QUrl is the signal that Label_mailtoClick tests before opening anything.
    if (adresse.isEmpty())
        return {};
    QUrl lien;
    lien.setScheme(QStringLiteral("mailto"));
    lien.setPath(adresse);
    // The query class encodes the values, so a space in the program name does not break the link.
    QUrlQuery requete;
    requete.addQueryItem(QStringLiteral("subject"), nom_programme);
    requete.addQueryItem(QStringLiteral("body"), version);
    lien.setQuery(requete);
    return lien;
}

QString texte_memoire_utilisee(std::optional<int> pourcent)
{
    // The parentheses are needed: + binds tighter than ?:, so without them the prefix would become
    // part of the condition.
    return QStringLiteral("Mémoire utilisée: ")
           + (pourcent ? QString::number(*pourcent) : QStringLiteral("?")) + QStringLiteral(" %");
}

Tdialogue_a_propos::Tdialogue_a_propos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_a_propos"));
    setWindowTitle(QStringLiteral("A propos"));
    adresse_auteur_ = profil_ini::lit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_auteur,
                                         cles_ini::cle_email);

    auto *grille = new QGridLayout(this);

    auto *icone = new QLabel(this);
    icone->setPixmap(QPixmap(QStringLiteral(":/icones/carvolan.png")));
    // The icon spans two grid rows so that the title and the version stand beside it.
    grille->addWidget(icone, 0, 0, 2, 1, Qt::AlignTop);

    label_carvolan = new QLabel(QStringLiteral("CARVOLAN"), this);
    label_carvolan->setObjectName(QStringLiteral("label_carvolan"));
    QFont fonte_titre(QStringLiteral("Courier New"));
    fonte_titre.setPixelSize(24);
    fonte_titre.setBold(true);
    label_carvolan->setFont(fonte_titre);
    label_carvolan->setStyleSheet(QStringLiteral("color: blue"));
    grille->addWidget(label_carvolan, 0, 1);

    label_Version = new QLabel(QStringLiteral("\n\tVersion: ") + QLatin1String(u_cotyva::version_programme), this);
    label_Version->setObjectName(QStringLiteral("label_Version"));
    grille->addWidget(label_Version, 1, 1);

    // The memory load is sampled once here; the figure does not change while the box stays open.
    Label_disponible = new QLabel(texte_memoire_utilisee(charge_memoire_pourcent()), this);
    Label_disponible->setObjectName(QStringLiteral("Label_disponible"));
    Label_disponible->setStyleSheet(QStringLiteral("color: white; background: #000080; padding: 4px"));
    grille->addWidget(Label_disponible, 2, 0, 1, 2);

    auto *legende_mail = new QLabel(QStringLiteral("Email à l'auteur:"), this);
    grille->addWidget(legende_mail, 3, 0, 1, 2);
    Label_mailto = new QLabel(adresse_auteur_, this);
    Label_mailto->setObjectName(QStringLiteral("Label_mailto"));
    Label_mailto->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    Label_mailto->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the label's events itself. The member is
    // already set at this point, which eventFilter relies on for its comparison.
    Label_mailto->installEventFilter(this);
    grille->addWidget(Label_mailto, 4, 0, 1, 2);
    // Without an address there is nobody to write to: no line for it.
    legende_mail->setVisible(!adresse_auteur_.isEmpty());
    Label_mailto->setVisible(!adresse_auteur_.isEmpty());

    auto *bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    bouton_ok->setObjectName(QStringLiteral("bouton_ok"));
    bouton_ok->setDefault(true);
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
    grille->addWidget(bouton_ok, 5, 0, 1, 2, Qt::AlignCenter);
}

void Tdialogue_a_propos::Label_mailtoClick()
{
    // Only the file name goes into the subject, without the folder the program runs from.
    const QString programme = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QUrl lien = lien_mail_auteur(adresse_auteur_, programme,
                                       QLatin1String(u_cotyva::version_programme));
    if (!lien.isEmpty())
        (void)lanceur::ouvre_url(lien); // the mail client reports its own failures
}

bool Tdialogue_a_propos::eventFilter(QObject *objet, QEvent *evenement)
{
    // The event type is tested before the cast, as only then is the event known to be a
    // QMouseEvent. Other buttons fall through to the base class.
    if (objet == Label_mailto && evenement->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(evenement)->button() == Qt::LeftButton) {
        Label_mailtoClick();
        // Returning true stops the release here, so the label does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(objet, evenement);
}
