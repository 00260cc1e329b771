#include "boites_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QString titre_usuel(boites::genre type)
{
    switch (type) {
    case boites::genre::erreur: return QStringLiteral("Erreur");
    case boites::genre::avertissement: return QStringLiteral("Avertissement");
    case boites::genre::information: return QStringLiteral("Information");
    case boites::genre::question: return QStringLiteral("Confirmation");
    case boites::genre::message: break;
    }
    return QApplication::applicationName();
}

QMessageBox::Icon icone(boites::genre type)
{
    switch (type) {
    case boites::genre::erreur: return QMessageBox::Critical;
    case boites::genre::avertissement: return QMessageBox::Warning;
    case boites::genre::information: return QMessageBox::Information;
    case boites::genre::question: return QMessageBox::Question;
    case boites::genre::message: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QWidget *fenetre_de_travail()
{
    // Only the box's place and modality depend on it: the stacking rule of modal windows
    // (dialogues_au_dessus) sets it above every window of the program whatever its owner.
    if (QWidget *modale = QApplication::activeModalWidget())
        return modale;
    return QApplication::activeWindow();
}

boites::reponse repondeur_qt::repond(const boites::boite &b)
{
    // Owned by the window it opens over, which may be deleted while the box waits (a late
    // box from the desktop's answer stands over whatever window is active then): the box goes
    // with it, and is deleted here only if it is still there.
    const QPointer<QMessageBox> boite =
        new QMessageBox(icone(b.type), b.titre.isEmpty() ? titre_usuel(b.type) : b.titre, b.texte,
                        QMessageBox::NoButton, fenetre_de_travail());
    QPushButton *oui = nullptr;
    if (b.type == boites::genre::question) {
        oui = boite->addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        boite->setDefaultButton(oui);
        boite->setEscapeButton(boite->addButton(QStringLiteral("&Non"), QMessageBox::NoRole));
    } else {
        boite->setDefaultButton(boite->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    }
    if (b.position) {
        boite->adjustSize();
        boite->move(*b.position);
    }
    boite->exec();
    // Gone with its window, the box was not answered: a question gets its safe answer.
    const boites::reponse reponse = !oui ? boites::reponse::ok
                                    : boite && boite->clickedButton() == oui ? boites::reponse::oui
                                                                             : boites::reponse::non;
    delete boite.data();
    return reponse;
}
