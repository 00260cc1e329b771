/*
 * Turns the odometer's byte stream into a distance text and sends it command sequences. A poll
 * runs from lit_port_dm5e through releve_port to recoit, which builds a frame in trame_, possibly
 * over several polls, and publishes a complete 'A' frame in u_cotyva::lecture_odometre. Commands
 * go from commande_dm5e through envoie_dm5e, which blocks the caller during the pause. Polls and
 * commands do nothing until ouvre_port_dm5e has succeeded.
 */
#include "liaison_dm5e.h"

#include "base/cles_ini.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/horloge.h"

#include <QList>
#include <algorithm>

namespace {

constexpr int longueur_trame = 6;
constexpr int chiffres_lecture = 5;

bool debut_de_trame(char c)
{
    return c == 'A' || c == 'B' || c == 'C' || c == 'E';
}

bool chiffre(char c)
{
    return c >= '0' && c <= '9';
}

// The preset value as the odometer takes it: blanks count as '0', '0' in front up to 5
// digits. Empty when it is not a whole number of at most 5 digits.
QByteArray valeur_sur_5_chiffres(const QString &valeur)
{
    // "250" gives "00250" and "1 2" gives "00102". An empty text passes the digit test and gives
    // "00000", so an empty result can only mean a refusal.
    QByteArray texte = valeur.toLatin1().replace(' ', '0');
    if (texte.size() > chiffres_lecture || valeur.size() > chiffres_lecture
        || !std::all_of(texte.cbegin(), texte.cend(), chiffre))
        return {};
    return texte.rightJustified(chiffres_lecture, '0');
}

} // namespace

Tcomm_dm5e::~Tcomm_dm5e()
{
    ferme_port_dm5e();
}

void Tcomm_dm5e::ouvre_port_dm5e()
{
    trame_.clear();
    u_cotyva::lecture_odometre = QStringLiteral("00000");
    port_ouvert_ = liaison_serie::ouvre_depuis_reglages(port_, cles_ini::section_dm5e, cles_ini::cles_dm5e,
                                                        QStringLiteral("Odomètre: "));
}

void Tcomm_dm5e::lit_port_dm5e()
{
    if (!port_ouvert_)
        return;
    // An empty array is a quiet poll and keeps the partial frame for the next one; nullopt means
    // bytes were lost, so the rest of that frame could not be joined to it.
    if (const std::optional<QByteArray> octets = liaison_serie::releve_port(port_, voyant_, port_ouvert_))
        recoit(*octets);
    else
        trame_.clear();
}

void Tcomm_dm5e::recoit(QByteArrayView octets)
{
    for (const char c : octets) {
        // A start letter abandons an unfinished frame: "A12A00350" gives 350. A complete 'B', 'C'
        // or 'E' frame stays in trame_ until the next byte clears it here.
        if (debut_de_trame(c) || trame_.size() == longueur_trame)
            trame_.clear();
        if (!chiffre(c) && !(c >= 'A' && c <= 'E')) {
            trame_.clear();
            voyant_.rouge();
            continue;
        }
        trame_.append(c);
        if (trame_.size() == longueur_trame && trame_.front() == 'A') {
            // A letter inside the digits would give a reading no one can compute with.
            if (std::all_of(trame_.cbegin() + 1, trame_.cend(), chiffre)) {
                // "A00350" is stored as the six characters "000350", which still read as 350.
                trame_[0] = '0';
                u_cotyva::lecture_odometre = QString::fromLatin1(trame_);
            } else {
                // Only 'D' can lead here, as the other accepted letters restart the frame:
                // "A12D45" is dropped and the former reading stays.
                voyant_.rouge();
            }
            trame_.clear();
        }
    }
}

void Tcomm_dm5e::reinitialise_dm5e()
{
    port_.purge();
    port_.leve_dtr();
    trame_.clear();
}

void Tcomm_dm5e::ferme_port_dm5e()
{
    if (port_ouvert_)
        port_.ferme();
    port_ouvert_ = false;
}

bool Tcomm_dm5e::envoie_dm5e(QByteArrayView texte)
{
    if (!port_ouvert_)
        return false;
    const bool ecrit = port_.ecrit(texte);
    if (!ecrit)
        voyant_.rouge();
    horloge::attends(liaison_serie::pause_commandes);
    return ecrit;
}

bool Tcomm_dm5e::commande_dm5e(const QString &valeur, int mode)
{
    if (!port_ouvert_)
        return false;
    QByteArray preset;
    // The value is checked before the first command leaves, so a refusal changes nothing on the
    // odometer. A stop ignores it.
    if (mode != mode_arret) {
        preset = valeur_sur_5_chiffres(valeur);
        if (preset.isEmpty()) {
            boites::avertissement(QStringLiteral("Odomètre : le PK %1 m ne tient pas sur 5 chiffres "
                                                 "(%2 m au plus) : la commande n'est pas envoyée.")
                                      .arg(valeur)
                                      .arg(distance_max));
            return false;
        }
    }
    QList<QByteArray> sequence{"VISUEA", mode == mode_comptage ? "COMPTA" : "STOPEA", "AVANTA"};
    if (mode != mode_arret)
        sequence.append("A" + preset);
    // After a failed write the rest would only leave the odometer half set up.
    return std::all_of(sequence.cbegin(), sequence.cend(), [this](const QByteArray &c) { return envoie_dm5e(c); });
}
