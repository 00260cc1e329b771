#pragma once
// The about box: version, memory in use and the author's contact link.

#include <QDialog>
#include <QString>
#include <QUrl>
#include <optional>

class QLabel;

// Mail link of the about box: "mailto:" + address + "?subject=" + program file name +
// "&body=" + version. An empty address gives an empty link.
QUrl lien_mail_auteur(const QString &adresse, const QString &nom_programme, const QString &version);
// "Mémoire utilisée: 42 %" ("?" in place of the number when it cannot be read).
QString texte_memoire_utilisee(std::optional<int> pourcent);

class Tdialogue_a_propos : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_a_propos(QWidget *parent = nullptr);

    QLabel *label_carvolan = nullptr;
    QLabel *label_Version = nullptr;
    QLabel *Label_disponible = nullptr;
    QLabel *Label_mailto = nullptr;

    void Label_mailtoClick();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    QString adresse_auteur_;
};
