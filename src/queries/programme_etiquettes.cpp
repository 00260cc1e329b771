/*
 * Holds a label set in numbered slots and carries it between the year's file and the screen.
 * Deleting a label only hides its slot, so the other numbers stay valid for their panels. Saving
 * asks for each shown panel's position, converts it to a world place and writes the shown labels
 * without gaps; the next opening therefore numbers them afresh from 1.
 */
#include "programme_etiquettes.h"

#include "core/ini_base.h"
#include "platform/fichier_entier.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString section_etiquette = QStringLiteral("ETIQUETTE");
const QString cle_taille = QStringLiteral("Taille");

QString message_ecriture(const QString &chemin)
{
    return QStringLiteral("Écriture impossible de %1 : les étiquettes n'ont pas été enregistrées.")
        .arg(QDir::toNativeSeparators(chemin));
}

} // namespace

std::optional<QString> programme_etiquettes::ouvre(const QString &dossier_annee,
                                                   const QString &chemin_configur,
                                                   QString *avertissement)
{
    const fichier_ini configur(chemin_configur);
    const QString taille = configur.lit(section_etiquette, cle_taille).trimmed();
    taille_etiquette = 1;
    // A value outside 1 to 3 is brought to the nearest bound: 7 gives 3 and 0 gives 1. Text that
    // yields no integer gives 1.
    if (!taille.isEmpty())
        taille_etiquette = int(std::clamp<qint64>(nombres::lit_entier(taille).value_or(1), 1, 3));
    // Any non-blank marker means euros; enregistre writes it, so a set is read as francs only
    // until its first save.
    francs = configur.lit(section_etiquette, cle_euros_etiquettes(jeu_)).trimmed().isEmpty();

    const QString chemin = chemin_fichier_etiquettes(dossier_annee, jeu_);
    if (!QFileInfo::exists(chemin) && !ecrit_fichier_entier(chemin, QByteArray()))
        return QStringLiteral("Création impossible du fichier d'étiquettes %1.")
            .arg(QDir::toNativeSeparators(chemin));
    lecture_etiquettes lue = lit_fichier_etiquettes(chemin, francs);
    if (!lue.erreur.isEmpty())
        return lue.erreur;
    if (avertissement)
        *avertissement = lue.avertissement;
    places_.clear();
    for (const enreg_etiquette &e : lue.etiquettes)
        places_.push_back({e, true});
    nombre_etiquettes = int(places_.size());
    // The last label becomes current, or 0 when the file is empty.
    etiquette_courante = nombre_etiquettes;
    return std::nullopt;
}

std::optional<int> programme_etiquettes::nouvelle()
{
    if (nombre_etiquettes >= etiquettes_maxi)
        return std::nullopt;
    ++nombre_etiquettes;
    int numero = 0;
    // The search stops at the first hidden slot: with 1 and 3 shown and 2 hidden, the new label
    // takes 2.
    for (std::size_t i = 0; i < places_.size() && numero == 0; ++i)
        if (!places_[i].montree)
            numero = int(i) + 1;
    if (numero == 0) {
        places_.push_back({});
        numero = int(places_.size());
    } else {
        // Resetting the whole slot gives a fresh record and makes it shown again through the
        // member defaults.
        place(numero) = {};
    }
    etiquette_courante = numero;
    return numero;
}

void programme_etiquettes::efface(int numero)
{
    etiquette_placee &p = place(numero);
    // A repeated deletion must neither lower the count twice nor overwrite the clipboard.
    if (!p.montree)
        return;
    p.montree = false;
    --nombre_etiquettes;
    presse_papier = p.etiquette;
}

void programme_etiquettes::copie(int numero)
{
    // place() checks its range, so number 0, meaning no current label, throws here.
    presse_papier = place(numero).etiquette;
}

bool programme_etiquettes::colle(int numero)
{
    if (!presse_papier)
        return false;
    colle_devis(place(numero).etiquette, *presse_papier);
    return true;
}

void programme_etiquettes::change_voie(int numero, const QByteArray &voie)
{
    enreg_etiquette &e = place(numero).etiquette;
    // The cut comes before the comparison, so a longer code with the same first five bytes counts
    // as the same road and keeps its limits.
    const QByteArray nouvelle = voie.left(5);
    if (e.voie.octets() != QByteArrayView(nouvelle)) {
        e.pk_debut = 0.0f;
        e.pk_fin = 0.0f;
    }
    e.voie.affecte(nouvelle);
}

std::optional<QString> programme_etiquettes::enregistre(const QString &dossier_annee,
                                                        const QString &chemin_configur,
                                                        const repere_carte &repere,
                                                        const std::function<QPoint(int)> &pixel_panneau)
{
    std::vector<enreg_etiquette> a_ecrire;
    for (std::size_t i = 0; i < places_.size(); ++i) {
        if (!places_[i].montree)
            continue;
        // Works on a copy, so the world place goes to the file and the record in the slot is
        // unchanged.
        enreg_etiquette e = places_[i].etiquette;
        place_dans_le_monde(e, pixel_panneau(int(i) + 1), repere);
        a_ecrire.push_back(e);
    }
    const QString chemin = chemin_fichier_etiquettes(dossier_annee, jeu_);
    remplacement_fichier remplacement(chemin);
    if (!remplacement.prepare(encode_etiquettes(a_ecrire)))
        return message_ecriture(chemin);

    // The new label content is prepared first, so a failure there leaves configur.ini untouched.
    if (const std::optional<QString> echec = modifie_ini_base(
            chemin_configur,
            [&](fichier_ini &configur) {
                return configur.ecrit(section_etiquette, cle_taille, QString::number(taille_etiquette))
                       && configur.ecrit(section_etiquette, cle_euros_etiquettes(jeu_), QStringLiteral("oui"));
            },
            message_ecriture(chemin_configur)))
        return echec;
    if (!remplacement.remplace())
        return message_ecriture(chemin);
    // Reached only after both writes, to agree with the euro marker now stored.
    francs = false;
    return std::nullopt;
}
