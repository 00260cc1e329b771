#pragma once
// Repairing a year's sections.dat and commenta.dat from a pair of security copies, when the
// base loader finds them in disagreement (a save of an older program stopped half-way). The save takes the pairs
// temposec.ba<d> (sections.dat) and tempocom.ba<d> (commenta.dat), d = 1..5, just before it
// rewrites the two files; the repair dialog (d_repare) lists the temposec copies and puts
// the chosen pair back.

#include "platform/format_regional.h"
#include "platform/operations_fichier.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

inline constexpr QStringView prefixe_copie_sections = u"temposec";
inline constexpr QStringView prefixe_copie_commentaires = u"tempocom";
// The list shows at most this many copies (the save keeps five pairs).
inline constexpr int nombre_max_copies_listees = 5;

// Present in the year folder while sections.dat and commenta.dat are being replaced
// together (platform/operations_fichier.h): it names the new files, so that the next
// opening finishes a replacement that was cut short. An empty one (older versions) only
// says that the replacement was interrupted: the repair is then offered.
inline constexpr QStringView fichier_marqueur_remplacement = operations_fichier::nom_marqueur_remplacement;

inline const QString message_reparation_effectuee =
    QStringLiteral("Réparation efectuée, relancez l'application");
// Why a pair cannot serve (besides fichiers_donnees.h's size and write messages).
QString message_copie_illisible(const QString &chemin);
QString message_copies_differentes(const QString &sections, qint64 nombre_sections,
                                   const QString &commentaires, qint64 nombre_commentaires);

struct copie_securite
{
    QString nom;       // as spelled on disk, e.g. "temposec.ba3"
    QString extension; // what follows the prefix, e.g. ".ba3": names the tempocom of the pair
    QDateTime modification;
    qint64 taille = 0; // bytes
};

// Whether the pair `sections` / `commentaires` (the bytes of the files named) holds whole
// records and as many sections as comments; the message naming what is wrong otherwise.
[[nodiscard]] std::optional<QString> defaut_paire_copiee(const QString &chemin_sections, QByteArrayView sections,
                                                         const QString &chemin_commentaires,
                                                         QByteArrayView commentaires);

// The temporary copies of sections.dat in `dossier_annee` (temposec.ba*, matched without
// regard to case) whose tempocom is there (the save removes it before it takes a new pair,
// so that a pair cut short is not offered): the first nombre_max_copies_listees in name order, case ignored, then
// sorted by modification time, newest first. Empty when the folder cannot be read.
std::vector<copie_securite> liste_copies_securite(const QString &dossier_annee);

// A line of the repair dialog's list: name + " du " + date (short format of `regional`) +
// " à " + time (long format) + " Taille=" + size + " Octets". The user's regional settings by
// default, not the program's locale for numbers.
QString ligne_copie_securite(const copie_securite &copie, const QLocale &regional = locale_regionale());

// Puts the pair of `extension` back over sections.dat and commenta.dat of `dossier_annee`.
// The pair must hold whole numbers of records and as many sections as comments. Both files
// are replaced together under the replacement marker. The message to show when the pair is missing,
// unreadable or does not agree, or when a write fails: nothing has then been replaced,
// except when a rename failed, and the marker then stays for the next opening.
[[nodiscard]] std::optional<QString> restaure_copie_securite(const QString &dossier_annee,
                                                             const QString &extension);
