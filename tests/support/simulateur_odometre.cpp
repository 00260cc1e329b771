/*
 * Plays the device end of the line: traite() takes in the bytes the program sent and updates the
 * distance and the counting flag, which avance() then uses to send a reading back. A command has
 * no effect until traite() runs.
 */
#include "simulateur_odometre.h"

#include <array>

namespace {

bool preset(QByteArrayView texte)
{
    if (texte.size() < 6 || texte[0] != 'A')
        return false;
    for (int i = 1; i < 6; ++i)
        if (texte[i] < '0' || texte[i] > '9')
            return false;
    return true;
}

} // namespace

void simulateur_odometre::traite()
{
    static constexpr std::array<QByteArrayView, 4> mots{"VISUEA", "STOPEA", "COMPTA", "AVANTA"};
    recu_.append(ligne_.lit());
    while (!recu_.isEmpty()) {
        QByteArrayView reste(recu_);
        qsizetype pris = 0;
        for (QByteArrayView mot : mots)
            if (reste.startsWith(mot))
                pris = mot.size();
        if (pris == 0 && preset(reste)) {
            pris = 6;
            // "A00123" sets the distance to 123, whether counting is on or not.
            distance_ = reste.sliced(1, 5).toInt();
        } else if (pris == 0) {
            // A command may still be arriving.
            if (reste.size() < 6 && (QByteArrayView("VISUEA").startsWith(reste) || reste.front() == 'A'
                                     || QByteArrayView("STOPEA").startsWith(reste)
                                     || QByteArrayView("COMPTA").startsWith(reste)))
                return;
            // Dropping a single byte finds a command behind noise: "xSTOPEA" is recorded as "x",
            // then "STOPEA".
            pris = 1;
        }
        const QByteArray commande = recu_.left(pris);
        if (commande == "STOPEA")
            compte_ = false;
        else if (commande == "COMPTA")
            compte_ = true;
        commandes_.append(QString::fromLatin1(commande));
        recu_.remove(0, pris);
    }
}

void simulateur_odometre::avance(int metres)
{
    // Wraps to stay within five digits: 99998 plus 5 gives 3, sent as "A00003".
    if (compte_)
        distance_ = (distance_ + metres) % 100000;
    ligne_.ecrit(QByteArray("A") + QByteArray::number(distance_).rightJustified(5, '0'));
}
