/*
 * Turns the program's byte stream into odometer commands and answers with distance frames. traite
 * adds what the line holds to a buffer kept between calls, cuts commands off its head and updates
 * the counting state. avance moves the distance under that state, so traite must run first for a
 * new command to affect the step.
 */
#include "simulateur_odometre.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<QByteArrayView, 4> mots{"VISUEA", "STOPEA", "COMPTA", "AVANTA"};
constexpr qsizetype longueur_commande = 6;

bool chiffres(QByteArrayView texte)
{
    return std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Length of the command at the start of `reste`; 0 when it may still be arriving; 1 for a
// byte that starts no command.
qsizetype commande_en_tete(QByteArrayView reste)
{
    // `reste` must not be empty. "A12" may still become a preset and gives 0; "A12X" cannot, and
    // gives 1, which drops the 'A' alone.
    const QByteArrayView tete = reste.first(std::min(reste.size(), longueur_commande));
    const bool preset = tete.front() == 'A' && chiffres(tete.sliced(1));
    const bool mot = std::any_of(mots.begin(), mots.end(), [&](QByteArrayView m) { return m.startsWith(tete); });
    if (!preset && !mot)
        return 1;
    return tete.size() == longueur_commande ? longueur_commande : 0;
}

} // namespace

void simulateur_odometre::traite()
{
    recu_.append(ligne_.lit());
    while (!recu_.isEmpty()) {
        const qsizetype pris = commande_en_tete(recu_);
        if (pris == 0)
            return;
        const QByteArray commande = recu_.left(pris);
        recu_.remove(0, pris);
        commandes_.append(QString::fromLatin1(commande));
        if (commande == "STOPEA") {
            compte_ = false;
        } else if (commande == "COMPTA") {
            compte_ = true;
            preset_depuis_compta_ = false;
        } else if (pris == longueur_commande && commande.front() == 'A' && chiffres(commande.sliced(1))) {
            distance_ = commande.sliced(1).toInt();
            // A preset received while stopped still sets the distance, but does not count as a
            // start.
            preset_depuis_compta_ = compte_;
        }
    }
}

void simulateur_odometre::avance(int metres)
{
    // The distance wraps to fit the frame's five digits: 99990 plus 20 gives 10, sent as "A00010".
    if (compte_)
        distance_ = (distance_ + metres) % 100000;
    ligne_.ecrit(QByteArray("A") + QByteArray::number(distance_).rightJustified(5, '0'));
}
