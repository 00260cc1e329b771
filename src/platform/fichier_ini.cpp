#include "fichier_ini.h"

#include "platform/fichier_entier.h"

#include "texte_windows.h"

#include <QFileInfo>

#include <algorithm>

// Lines are kept as text and read on demand: a settings file holds a few hundred lines at
// most, and keeping the text is what lets a write leave every other line as it stood.
// Not read: a line without "=" inside a section (kept, but no key), keys before the first
// section (no section name reaches them), encodings other than Windows-1252.

namespace {

enum class genre { autre, section, cle };

struct analyse
{
    genre g = genre::autre;
    QStringView nom;
    QStringView valeur;
};

analyse analyse_ligne(QStringView ligne)
{
    const QStringView t = ligne.trimmed();
    if (t.isEmpty() || t[0] == u';')
        return {};
    if (t[0] == u'[') {
        // The name runs to the last "]"; anything after it is ignored.
        const qsizetype fermeture = t.lastIndexOf(u']');
        if (fermeture > 0)
            return {genre::section, t.sliced(1, fermeture - 1).trimmed(), {}};
    }
    const qsizetype egal = t.indexOf(u'=');
    if (egal < 0)
        return {};
    const QStringView nom = t.first(egal).trimmed();
    if (nom.isEmpty())
        return {};
    return {genre::cle, nom, t.sliced(egal + 1).trimmed()};
}

bool meme_nom(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringView sans_guillemets(QStringView valeur)
{
    if (valeur.size() >= 2 && (valeur.front() == u'"' || valeur.front() == u'\'')
        && valeur.back() == valeur.front())
        return valeur.sliced(1, valeur.size() - 2);
    return valeur;
}

bool saut_de_ligne(QStringView texte)
{
    return texte.contains(u'\n') || texte.contains(u'\r');
}

// Texts that would read back as something else, or break the file's lines, are refused.
// Names arrive trimmed, as they are compared and written.
bool stockable(QStringView section, QStringView cle, QStringView valeur)
{
    if (section.isEmpty() || cle.isEmpty())
        return false;
    if (section.contains(u']') || cle.contains(u'='))
        return false;
    // A key line starting with ";" would be a comment, one starting with "[" a section.
    if (cle.front() == u';' || cle.front() == u'[')
        return false;
    if (saut_de_ligne(section) || saut_de_ligne(cle) || saut_de_ligne(valeur))
        return false;
    return texte_windows::encodable(section) && texte_windows::encodable(cle)
        && texte_windows::encodable(valeur);
}

QString coupe(QStringView texte, int taille_tampon)
{
    // The caller's buffer keeps one place for the terminating zero.
    const qsizetype place = taille_tampon > 0 ? taille_tampon - 1 : 0;
    return texte.first(std::min(texte.size(), place)).toString();
}

} // namespace

fichier_ini::fichier_ini(QString chemin, liens suivi) : chemin_(std::move(chemin)), suivi_(suivi)
{
    existe_ = QFileInfo(chemin_).isFile();
    if (!existe_)
        return;
    const std::optional<QByteArray> octets = lit_fichier_entier(chemin_, suivi_);
    if (!octets) {
        illisible_ = true;
        return;
    }

    // CRLF, LF alone and CR alone all end a line; a last line may lack its end.
    const QString texte = texte_windows::decode(*octets);
    const qsizetype n = texte.size();
    qsizetype debut = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texte[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lignes_.push_back(texte.sliced(debut, i - debut));
        if (c == u'\r' && i + 1 < n && texte[i + 1] == u'\n')
            ++i;
        debut = i + 1;
    }
    if (debut < n)
        lignes_.push_back(texte.sliced(debut));
}

qsizetype fichier_ini::debut_section(QStringView section) const
{
    section = section.trimmed();
    for (qsizetype i = 0; i < qsizetype(lignes_.size()); ++i) {
        const analyse a = analyse_ligne(lignes_[i]);
        if (a.g == genre::section && meme_nom(a.nom, section))
            return i;
    }
    return -1;
}

qsizetype fichier_ini::fin_section(qsizetype debut) const
{
    qsizetype i = debut + 1;
    while (i < qsizetype(lignes_.size()) && analyse_ligne(lignes_[i]).g != genre::section)
        ++i;
    return i;
}

qsizetype fichier_ini::ligne_cle(qsizetype debut, qsizetype fin, QStringView cle) const
{
    cle = cle.trimmed();
    for (qsizetype i = debut; i < fin; ++i) {
        const analyse a = analyse_ligne(lignes_[i]);
        if (a.g == genre::cle && meme_nom(a.nom, cle))
            return i;
    }
    return -1;
}

QString fichier_ini::lit(QStringView section, QStringView cle, QStringView defaut,
                         int taille_tampon) const
{
    const qsizetype debut = debut_section(section);
    if (debut >= 0) {
        const qsizetype ligne = ligne_cle(debut + 1, fin_section(debut), cle);
        if (ligne >= 0)
            return coupe(sans_guillemets(analyse_ligne(lignes_[ligne]).valeur), taille_tampon);
    }
    return coupe(defaut, taille_tampon);
}

bool fichier_ini::contient(QStringView section, QStringView cle) const
{
    const qsizetype debut = debut_section(section);
    return debut >= 0 && ligne_cle(debut + 1, fin_section(debut), cle) >= 0;
}

QStringList fichier_ini::cles(QStringView section) const
{
    QStringList noms;
    const qsizetype debut = debut_section(section);
    if (debut < 0)
        return noms;
    const qsizetype fin = fin_section(debut);
    for (qsizetype i = debut + 1; i < fin; ++i) {
        const analyse a = analyse_ligne(lignes_[i]);
        // A repeated key is never read (the first wins): listed once.
        if (a.g == genre::cle && !noms.contains(a.nom, Qt::CaseInsensitive))
            noms.append(a.nom.toString());
    }
    return noms;
}

QStringList fichier_ini::sections() const
{
    QStringList noms;
    for (const QString &ligne : lignes_) {
        const analyse a = analyse_ligne(ligne);
        if (a.g == genre::section && !noms.contains(a.nom, Qt::CaseInsensitive))
            noms.append(a.nom.toString());
    }
    return noms;
}

bool fichier_ini::ecrit(QStringView section, QStringView cle, QStringView valeur)
{
    section = section.trimmed();
    cle = cle.trimmed();
    if (!stockable(section, cle, valeur))
        return false;

    const qsizetype debut = debut_section(section);
    if (debut < 0) {
        lignes_.push_back(u'[' + section.toString() + u']');
        lignes_.push_back(cle.toString() + u'=' + valeur.toString());
        return true;
    }
    const qsizetype fin = fin_section(debut);
    const qsizetype ligne = ligne_cle(debut + 1, fin, cle);
    if (ligne >= 0) {
        lignes_[ligne] = analyse_ligne(lignes_[ligne]).nom.toString() + u'=' + valeur.toString();
        return true;
    }
    // After the section's last key, so that blank lines and comments that close the section
    // stay before the next one.
    qsizetype place = debut + 1;
    for (qsizetype i = debut + 1; i < fin; ++i)
        if (analyse_ligne(lignes_[i]).g == genre::cle)
            place = i + 1;
    lignes_.insert(lignes_.begin() + place, cle.toString() + u'=' + valeur.toString());
    return true;
}

void fichier_ini::efface_cle(QStringView section, QStringView cle)
{
    const qsizetype debut = debut_section(section);
    if (debut < 0)
        return;
    // Every occurrence, or the next one would surface in its place.
    qsizetype fin = fin_section(debut);
    for (qsizetype ligne; (ligne = ligne_cle(debut + 1, fin, cle)) >= 0; --fin)
        lignes_.erase(lignes_.begin() + ligne);
}

void fichier_ini::efface_section(QStringView section)
{
    // Every occurrence, or a repeated section would surface in its place.
    for (qsizetype debut; (debut = debut_section(section)) >= 0;)
        lignes_.erase(lignes_.begin() + debut, lignes_.begin() + fin_section(debut));
}

std::optional<QByteArray> fichier_ini::octets() const
{
    if (illisible_)
        return std::nullopt;
    QByteArray octets;
    for (const QString &ligne : lignes_) {
        const std::optional<QByteArray> encodee = texte_windows::encode(ligne);
        if (!encodee)
            return std::nullopt;
        octets += *encodee;
        octets += "\r\n";
    }
    return octets;
}

bool fichier_ini::enregistre()
{
    const std::optional<QByteArray> a_ecrire = octets();
    if (!a_ecrire || !ecrit_fichier_entier(chemin_, *a_ecrire, suivi_))
        return false;
    existe_ = true;
    return true;
}

namespace profil_ini {

constexpr fichier_ini::liens programme = fichier_ini::liens::suivis;

QString lit_chaine(const QString &chemin, QStringView section, QStringView cle,
                   QStringView defaut, int taille_tampon)
{
    return fichier_ini(chemin, programme).lit(section, cle, defaut, taille_tampon);
}

QStringList liste_cles(const QString &chemin, QStringView section)
{
    return fichier_ini(chemin, programme).cles(section);
}

bool ecrit_chaine(const QString &chemin, QStringView section, QStringView cle,
                  QStringView valeur)
{
    fichier_ini fichier(chemin, programme);
    return fichier.ecrit(section, cle, valeur) && fichier.enregistre();
}

// Deleting what is not there leaves the file alone (and creates none).
bool efface_cle(const QString &chemin, QStringView section, QStringView cle)
{
    fichier_ini fichier(chemin, programme);
    if (!fichier.contient(section, cle))
        return true;
    fichier.efface_cle(section, cle);
    return fichier.enregistre();
}

bool efface_section(const QString &chemin, QStringView section)
{
    fichier_ini fichier(chemin, programme);
    if (!fichier.sections().contains(section.trimmed(), Qt::CaseInsensitive))
        return true;
    fichier.efface_section(section);
    return fichier.enregistre();
}

} // namespace profil_ini
