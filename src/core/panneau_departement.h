#pragma once
// The sunken panel of an open dialog that shows the chosen base's département picture,
// fitted into 237 x 173 pixels with its proportions kept. Carvolan's and Carvodex's open
// dialogs both use it.

#include <QFrame>
#include <QString>

class QLabel;

class panneau_departement : public QFrame
{
    Q_OBJECT

public:
    explicit panneau_departement(QWidget *parent = nullptr);

    // The picture in the file `chemin`, centred; an empty path or a file that does not read
    // as a picture clears and hides it.
    void montre(const QString &chemin);

    QLabel *Image_departement = nullptr;
};
