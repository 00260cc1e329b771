#pragma once
// Windows private-profile ("ini") files: carvolan.ini and each base's configur.ini.
// QSettings has other semantics (quoting, escapes, its own ordering): not used for these.
//
// Semantics kept from the platform the files come from:
// - section and key names compare without regard to case; the first occurrence wins;
// - blanks around names and values are ignored; a value enclosed in matching quotes
//   ('..' or "..") reads without them; lines starting with ";" are comments;
// - a missing file, section or key reads as the default; a read result is cut to
//   taille_tampon - 1 characters, as the caller's buffer would cut it;
// - a write creates the file or the section when missing, replaces the key's value in
//   place (the key keeps its spelling) or appends the key at the end of its section, and
//   keeps every other line as it stands; values are written as given, never quoted;
// - bytes on disk are Windows-1252; CRLF is written, LF alone is accepted on reading.
// Every change is written through a temporary file and a rename. A base's configur.ini is
// read and written without following a link in its place (one is refused: it would read or
// rewrite a file out of the base); the program's own carvolan.ini may be a link the user
// made, and is opened with liens::suivis.

#include "platform/ouverture_confinee.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <limits>
#include <optional>
#include <vector>

class fichier_ini
{
public:
    // Reads the file; a missing or unreadable file gives an empty image. A link in the file's
    // place is unreadable (and never replaced) unless `suivi` is liens::suivis.
    using liens = ouverture_confinee::liens;
    explicit fichier_ini(QString chemin, liens suivi = liens::refuses);

    const QString &chemin() const { return chemin_; }
    bool existe_sur_disque() const { return existe_; }

    QString lit(QStringView section, QStringView cle, QStringView defaut = {},
                int taille_tampon = 256) const;
    // A buffer that cuts nothing: for values the program must compare or keep whole.
    static constexpr int valeur_entiere = std::numeric_limits<int>::max();
    bool contient(QStringView section, QStringView cle) const;
    // Key names of a section in file order; empty for a missing section.
    QStringList cles(QStringView section) const;
    QStringList sections() const;

    // Change the image only; enregistre() writes it. Each returns false and changes nothing
    // when the text cannot be stored faithfully: a character outside Windows-1252, a line
    // break, a "]" in a section name, a "=" in a key name, an empty section or key name.
    [[nodiscard]] bool ecrit(QStringView section, QStringView cle, QStringView valeur);
    void efface_cle(QStringView section, QStringView cle);
    void efface_section(QStringView section);

    // Writes the whole image through a temporary file and a rename; false when any step
    // fails (the file on disk is then unchanged).
    [[nodiscard]] bool enregistre();
    // The bytes enregistre() writes, for a file replaced together with others; nullopt when
    // it would refuse (a file that could not be read).
    std::optional<QByteArray> octets() const;

private:
    // Line index of the first section of that name, or -1.
    qsizetype debut_section(QStringView section) const;
    // Index of the next section header after `debut`, or the number of lines.
    qsizetype fin_section(qsizetype debut) const;
    // Line index of the first key of that name within [debut, fin), or -1.
    qsizetype ligne_cle(qsizetype debut, qsizetype fin, QStringView cle) const;

    QString chemin_;
    liens suivi_;
    bool existe_ = false;
    // The file exists but could not be read: enregistre() refuses to replace what it never saw.
    bool illisible_ = false;
    // Lines as decoded, without their line ends; each one is written back as it stands.
    std::vector<QString> lignes_;
};

// Key-by-key access as the programs do it, to the program's own settings file (carvolan.ini),
// a link in whose place is followed: every call reads the file anew, every write replaces it
// at once. For many reads of one file, build one fichier_ini instead; a base's configur.ini is
// changed through core/ini_base.h.
namespace profil_ini {

QString lit_chaine(const QString &chemin, QStringView section, QStringView cle,
                   QStringView defaut = {}, int taille_tampon = 256);
QStringList liste_cles(const QString &chemin, QStringView section);
[[nodiscard]] bool ecrit_chaine(const QString &chemin, QStringView section, QStringView cle,
                                QStringView valeur);
[[nodiscard]] bool efface_cle(const QString &chemin, QStringView section, QStringView cle);
[[nodiscard]] bool efface_section(const QString &chemin, QStringView section);

} // namespace profil_ini
