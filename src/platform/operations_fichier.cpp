#include "operations_fichier.h"

#include "platform/fichier_entier.h"
#include "platform/ouverture_confinee.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace operations_fichier {

namespace {

int compteur = 0;
int etape_en_panne = 0;
int etape_coupee = 0;

// false when this step is the one made to fail.
bool etape()
{
    ++compteur;
    if (compteur == etape_coupee)
        ::raise(SIGKILL);
    return compteur != etape_en_panne;
}

bool synchronise(int descripteur)
{
    return ::fsync(descripteur) == 0;
}

constexpr qsizetype chiffres_nom = 16;

// "carvolan-" + 16 hexadecimal digits + ".tmp", as cree() names them.
bool nom_provisoire(QStringView nom)
{
    const QStringView debut = u"carvolan-";
    const QStringView fin = u".tmp";
    if (nom.size() != debut.size() + chiffres_nom + fin.size() || !nom.startsWith(debut) || !nom.endsWith(fin))
        return false;
    const QStringView chiffres = nom.sliced(debut.size(), chiffres_nom);
    return std::all_of(chiffres.begin(), chiffres.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

using ouverture_confinee::descripteur;
using ouverture_confinee::ouvre_dossier;

// flock, taken again when a signal cut the wait.
bool verrouille(int fd, int operation)
{
    int resultat;
    do
        resultat = ::flock(fd, operation);
    while (resultat != 0 && errno == EINTR);
    return resultat == 0;
}

// A file of the folder open as `dossier`, for reading: invalid unless a regular file reached
// without a link.
descripteur ouvre_fichier_a(int dossier, const char *nom)
{
    return ouverture_confinee::ouvre_sous(dossier, nom, O_RDONLY);
}

} // namespace

fichier_provisoire::~fichier_provisoire()
{
    // Removed while still locked, so that no cleanup sees it unlocked under its name.
    if (a_retirer_)
        QFile::remove(fichier_.fileName());
    fichier_.close();
}

bool fichier_provisoire::cree(const QString &dossier)
{
    if (!etape())
        return false;
    // What an interrupted save left behind goes first; a live one holds its lock.
    efface_provisoires_abandonnes(dossier);
    // Opened as a new file, so it gets the rights every new file of the folder gets.
    for (int essai = 0; essai < 16; ++essai) {
        const QString nom = QStringLiteral("carvolan-%1.tmp")
                                .arg(QRandomGenerator::global()->generate64(), chiffres_nom, 16, QChar(u'0'));
        fichier_.setFileName(QDir(dossier).filePath(nom));
        if (fichier_.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            // Held until the file has its new name, so that no other save takes it for a leftover.
            struct stat cree;
            if (!verrouille(fichier_.handle(), LOCK_EX) || ::fstat(fichier_.handle(), &cree) != 0) {
                QFile::remove(fichier_.fileName());
                fichier_.close();
                return false;
            }
            // Another program's cleanup took it between its creation and the lock.
            if (cree.st_nlink == 0) {
                fichier_.close();
                continue;
            }
            a_retirer_ = true;
            return true;
        }
        if (fichier_.error() != QFileDevice::OpenError || !QDir(dossier).exists())
            return false;
    }
    return false;
}

bool fichier_provisoire::ecrit(QByteArrayView octets)
{
    if (!etape() || !fichier_.isOpen())
        return false;
    taille_ += octets.size();
    somme_ = somme_controle(octets, somme_);
    return fichier_.write(octets.data(), octets.size()) == octets.size();
}

bool fichier_provisoire::vide()
{
    if (!etape() || !fichier_.isOpen())
        return false;
    return fichier_.flush() && synchronise(fichier_.handle());
}

bool fichier_provisoire::remplace(const QString &destination)
{
    if (!fichier_.isOpen())
        return false;
    struct stat existant;
    if (::stat(QFile::encodeName(destination).constData(), &existant) == 0)
        (void)::fchmod(fichier_.handle(), existant.st_mode & 07777);
    // Closed (its lock dropped) only once renamed: under its temporary name and unlocked, another
    // program's cleanup would take it for a leftover.
    if (!renomme(fichier_.fileName(), destination))
        return false;
    fichier_.close();
    a_retirer_ = false;
    return true;
}

bool renomme(const QString &source, const QString &destination)
{
    if (!etape())
        return false;
    return std::rename(QFile::encodeName(source).constData(),
                       QFile::encodeName(destination).constData())
           == 0;
}

namespace {

// The temporaries the "=" lines of the marker `nom` of the folder open as `dossier` name, as
// written; none when it cannot be read as a regular file of at most taille_max_marqueur bytes.
QStringList temporaires_nommes(int dossier, const char *nom)
{
    QStringList noms;
    const descripteur marqueur = ouvre_fichier_a(dossier, nom);
    const std::optional<QByteArray> contenu =
        marqueur.valide() ? ouverture_confinee::lit_tout(marqueur.fd(), taille_max_marqueur) : std::nullopt;
    if (!contenu)
        return noms;
    for (const QString &ligne : QString::fromUtf8(*contenu).split(u'\n')) {
        const QStringList champs = ligne.split(u'\t');
        if (champs.size() == 5 && champs[0] == u"=")
            noms.append(QDir::cleanPath(champs[3]));
    }
    return noms;
}

// Whether a pending marker of the folder open as `dossier` (named `nom_dossier` in its
// parent), or of its parent, names its file `nom`: the next opening puts such a file in place.
bool nomme_par_un_marqueur(int dossier, const QString &nom_dossier, const QString &nom)
{
    const QByteArray marqueur = QFile::encodeName(nom_marqueur_remplacement.toString());
    if (temporaires_nommes(dossier, marqueur.constData()).contains(nom))
        return true;
    const descripteur parent(::openat(dossier, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return parent.valide() && temporaires_nommes(parent.fd(), marqueur.constData()).contains(nom_dossier + u'/' + nom);
}

} // namespace

void efface_provisoires_abandonnes(const QString &dossier)
{
    const QString nom_dossier = QFileInfo(QDir::cleanPath(dossier)).fileName();
    efface_temporaires_abandonnes(dossier, nom_provisoire, [&nom_dossier](int ici, QStringView nom) {
        return nomme_par_un_marqueur(ici, nom_dossier, nom.toString());
    });
}

bool retire(const QString &chemin)
{
    if (!etape())
        return false;
    return ::unlink(QFile::encodeName(chemin).constData()) == 0 || errno == ENOENT;
}

void synchronise_dossier(const QString &dossier)
{
    const int descripteur = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY);
    if (descripteur < 0)
        return;
    synchronise(descripteur);
    ::close(descripteur);
}

void panne_a(int n)
{
    compteur = 0;
    etape_en_panne = n;
    etape_coupee = 0;
}

void coupure_a(int n)
{
    compteur = 0;
    etape_en_panne = 0;
    etape_coupee = n;
}

bool etape_comptee()
{
    return etape();
}

// ---- files replaced together ----------------------------------------------------------

namespace {

const QString entete_marqueur = QStringLiteral("carvolan remplacement 1");
const QString fin_marqueur = QStringLiteral("fin");
constexpr QChar separateur = u'\t';

// A name a base's file gives, in the system's bytes: nullopt when it holds a control character
// (a NUL above all, which would cut the name where the system reads it).
std::optional<QByteArray> nom_systeme(QStringView nom)
{
    if (std::any_of(nom.begin(), nom.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return std::nullopt;
    return QFile::encodeName(nom.toString());
}

// A file as a marker's line names it: the folder it lies in, open, and its own name there.
struct place
{
    int dossier = -1;
    QByteArray nom;
    // The folder's identity: two lines naming one file are told apart from two files.
    dev_t appareil = 0;
    ino_t noeud = 0;
    auto cle() const { return std::tuple(appareil, noeud, nom); }
};

// The folders a marker's names lead through, each opened once below the marker's folder and
// never through a link (ouverture_confinee): the checks and the renames then act on the same
// folders, whatever another program renames meanwhile.
class dossiers_du_marqueur
{
public:
    explicit dossiers_du_marqueur(int racine) : racine_(racine) {}

    // Where `nom` leads; nullopt when it leads out of the marker's folder (absolute, a ".." too
    // many), through a link or what cannot be resolved, holds a control character, names the
    // folder's lock, the marker or the marker set aside, or names anything but a regular file
    // (or nothing).
    std::optional<place> place_de(const QString &nom)
    {
        const std::optional<QByteArray> octets = nom_systeme(nom);
        if (!octets || octets->isEmpty() || octets->startsWith('/'))
            return std::nullopt;
        const qsizetype coupure = octets->lastIndexOf('/');
        const QByteArray fichier = octets->sliced(coupure + 1);
        const QByteArray chemin = coupure < 0 ? QByteArray(".") : octets->first(coupure);
        const QString nom_fichier = QFile::decodeName(fichier);
        if (fichier.isEmpty() || fichier == "." || fichier == ".."
            || nom_fichier.compare(nom_verrou_dossier, Qt::CaseInsensitive) == 0
            || nom_fichier.compare(nom_marqueur_remplacement, Qt::CaseInsensitive) == 0
            || nom_fichier.compare(nom_marqueur_ecarte, Qt::CaseInsensitive) == 0)
            return std::nullopt;
        auto ouvert = ouverts_.find(chemin);
        if (ouvert == ouverts_.end()) {
            descripteur fd = ouverture_confinee::ouvre_sous(racine_, chemin, O_RDONLY | O_DIRECTORY);
            if (!fd.valide())
                return std::nullopt;
            ouvert = ouverts_.emplace(chemin, std::move(fd)).first;
        }
        const int dossier = ouvert->second.fd();
        struct stat etat, etat_dossier;
        if (::fstat(dossier, &etat_dossier) != 0)
            return std::nullopt;
        if (::fstatat(dossier, fichier.constData(), &etat, AT_SYMLINK_NOFOLLOW) == 0 ? !S_ISREG(etat.st_mode)
                                                                                     : errno != ENOENT)
            return std::nullopt;
        return place{dossier, fichier, etat_dossier.st_dev, etat_dossier.st_ino};
    }

    // Pushes the entries of every folder reached to the disk.
    void synchronise() const
    {
        for (const auto &[cle, fd] : ouverts_)
            operations_fichier::synchronise(fd.fd());
        operations_fichier::synchronise(racine_);
    }

private:
    int racine_;
    std::map<QByteArray, descripteur> ouverts_;
};

// Whether the file at `p` is a regular file of `taille` bytes of checksum `somme`.
bool contient(const place &p, qint64 taille, quint32 somme)
{
    const descripteur fd = ouvre_fichier_a(p.dossier, p.nom.constData());
    struct stat etat;
    if (!fd.valide() || ::fstat(fd.fd(), &etat) != 0 || etat.st_size != taille)
        return false;
    quint32 lue = 0;
    qint64 total = 0;
    char tampon[1 << 16];
    for (;;) {
        const ssize_t lus = ::read(fd.fd(), tampon, sizeof tampon);
        if (lus == 0)
            return total == taille && lue == somme;
        if (lus < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        total += lus;
        lue = somme_controle(QByteArrayView(tampon, qsizetype(lus)), lue);
    }
}

// Moves the marker aside, so that no later opening acts on it or offers the repair for it.
etat_remplacement ecarte_marqueur(int dossier)
{
    const QByteArray marqueur = QFile::encodeName(nom_marqueur_remplacement.toString());
    const QByteArray ecarte = QFile::encodeName(nom_marqueur_ecarte.toString());
    if (::renameat(dossier, marqueur.constData(), dossier, ecarte.constData()) != 0)
        return etat_remplacement::a_reparer;
    synchronise(dossier);
    return etat_remplacement::ecarte;
}

} // namespace

QString message_marqueur_ecarte(const QString &dossier)
{
    return QStringLiteral("Le fichier %1 du dossier %2 est endommagé ou nomme des fichiers hors de ce dossier, "
                          "un lien ou un fichier spécial : il n'a pas été suivi et a été mis de côté sous le nom %3. "
                          "Aucun fichier n'a été modifié.")
        .arg(nom_marqueur_remplacement.toString(), QDir::toNativeSeparators(QDir::cleanPath(dossier)),
             nom_marqueur_ecarte.toString());
}

quint32 somme_controle(QByteArrayView octets, quint32 suite)
{
    uLong somme = suite;
    qsizetype fait = 0;
    while (fait < octets.size()) {
        const qsizetype part = std::min<qsizetype>(octets.size() - fait, 1 << 30);
        somme = crc32(somme, reinterpret_cast<const Bytef *>(octets.data() + fait), uInt(part));
        fait += part;
    }
    return quint32(somme);
}

void remplacement_groupe::ajoute(fichier_provisoire &fichier, const QString &destination)
{
    nouveaux_.push_back({&fichier, fichier.chemin(), destination, fichier.taille(), fichier.somme()});
}

void remplacement_groupe::retire(const QString &destination)
{
    retires_.append(destination);
}

bool remplacement_groupe::ecrit_marqueur()
{
    // Names relative to the marker's folder, whatever the working folder of the next opening:
    // QDir leaves a relative path as it stands, so both sides are made absolute first.
    const QDir ici(QFileInfo(dossier_).absoluteFilePath());
    const auto relatif = [&ici](const QString &chemin) {
        return ici.relativeFilePath(QFileInfo(chemin).absoluteFilePath());
    };
    QString texte = entete_marqueur + u'\n';
    for (const nouveau &n : nouveaux_)
        texte += QStringLiteral("=") + separateur + QString::number(n.taille) + separateur
                 + QString::number(n.somme, 16) + separateur + relatif(n.temporaire) + separateur
                 + relatif(n.destination) + u'\n';
    for (const QString &r : retires_)
        texte += QStringLiteral("-") + separateur + relatif(r) + u'\n';
    texte += fin_marqueur + u'\n';
    const QByteArray octets = texte.toUtf8();
    fichier_provisoire marqueur;
    if (!marqueur.cree(dossier_) || !marqueur.ecrit(octets) || !marqueur.vide()
        || !marqueur.remplace(ici.filePath(nom_marqueur_remplacement.toString())))
        return false;
    synchronise_dossier(dossier_);
    for (const nouveau &n : nouveaux_)
        n.fichier->garde();
    return true;
}

remplacement_groupe::issue_application remplacement_groupe::applique()
{
    std::set<QString> dossiers{dossier_};
    bool premiere = true;
    const auto echec = [&] {
        if (premiere && QFile::remove(QDir(dossier_).filePath(nom_marqueur_remplacement.toString()))) {
            synchronise_dossier(dossier_);
            for (const nouveau &n : nouveaux_)
                QFile::remove(n.temporaire);
            return issue_application::rien_change;
        }
        return issue_application::interrompue;
    };
    for (const nouveau &n : nouveaux_) {
        if (!n.fichier->remplace(n.destination))
            return echec();
        premiere = false;
        dossiers.insert(QFileInfo(n.destination).absolutePath());
    }
    for (const QString &r : retires_) {
        if (!operations_fichier::retire(r))
            return echec();
        premiere = false;
        dossiers.insert(QFileInfo(r).absolutePath());
    }
    for (const QString &d : dossiers)
        synchronise_dossier(d);
    return issue_application::faite;
}

bool remplacement_groupe::termine()
{
    if (!operations_fichier::retire(QDir(dossier_).filePath(nom_marqueur_remplacement.toString())))
        return false;
    synchronise_dossier(dossier_);
    return true;
}

resultat_remplacement remplace_ensemble(const QString &dossier, const std::vector<fichier_nouveau> &nouveaux)
{
    std::vector<fichier_provisoire> fichiers(nouveaux.size());
    std::vector<provisoire_nouveau> provisoires;
    for (std::size_t k = 0; k < nouveaux.size(); ++k) {
        fichier_provisoire &f = fichiers[k];
        if (!f.cree(QFileInfo(nouveaux[k].destination).absolutePath()) || !f.ecrit(nouveaux[k].octets) || !f.vide())
            return {issue_remplacement::rien_change, nouveaux[k].destination};
        provisoires.push_back({&f, nouveaux[k].destination});
    }
    return remplace_provisoires(dossier, provisoires);
}

resultat_remplacement remplace_provisoires(const QString &dossier, const std::vector<provisoire_nouveau> &nouveaux)
{
    // Only plain files are replaced: a folder in the place of one would stop the renames half-way.
    for (const provisoire_nouveau &n : nouveaux)
        if (const QFileInfo info(n.destination); info.exists() && !info.isFile())
            return {issue_remplacement::rien_change, n.destination};
    remplacement_groupe groupe(dossier);
    for (const provisoire_nouveau &n : nouveaux)
        groupe.ajoute(*n.fichier, n.destination);
    if (!groupe.ecrit_marqueur())
        return {issue_remplacement::rien_change, QDir(dossier).filePath(nom_marqueur_remplacement.toString())};
    switch (groupe.applique()) {
    case remplacement_groupe::issue_application::faite:
        break;
    case remplacement_groupe::issue_application::rien_change:
        return {issue_remplacement::rien_change, nouveaux.empty() ? QString() : nouveaux.front().destination};
    case remplacement_groupe::issue_application::interrompue:
        return {issue_remplacement::interrompu, nouveaux.empty() ? QString() : nouveaux.back().destination};
    }
    if (!groupe.termine())
        return {issue_remplacement::interrompu, QDir(dossier).filePath(nom_marqueur_remplacement.toString())};
    return {};
}

etat_remplacement acheve_remplacement(const QString &dossier)
{
    const QByteArray nom_marqueur = QFile::encodeName(nom_marqueur_remplacement.toString());
    const descripteur ici = ouvre_dossier(dossier);
    if (!ici.valide())
        return QFileInfo::exists(QDir(dossier).filePath(nom_marqueur_remplacement.toString()))
                   ? etat_remplacement::a_reparer
                   : etat_remplacement::aucun;
    const descripteur marqueur = ouvre_fichier_a(ici.fd(), nom_marqueur.constData());
    if (!marqueur.valide()) {
        if (errno == ENOENT)
            return etat_remplacement::aucun;
        // A link, a FIFO, a device or a socket in its place is no marker of ours.
        return errno == ELOOP || errno == EINVAL || errno == ENXIO ? ecarte_marqueur(ici.fd())
                                                                   : etat_remplacement::a_reparer;
    }
    // Ours are a few lines: one larger is damaged, and is never read whole into memory.
    struct stat etat;
    if (::fstat(marqueur.fd(), &etat) != 0)
        return etat_remplacement::a_reparer;
    if (etat.st_size > taille_max_marqueur)
        return ecarte_marqueur(ici.fd());
    const std::optional<QByteArray> contenu = ouverture_confinee::lit_tout(marqueur.fd(), taille_max_marqueur);
    if (!contenu)
        return etat_remplacement::a_reparer;
    QStringList lignes = QString::fromUtf8(*contenu).split(u'\n');
    // Written whole through a rename: a marker that does not end so is not ours.
    if (lignes.size() < 3 || lignes.front() != entete_marqueur || lignes.back() != QString()
        || lignes.at(lignes.size() - 2) != fin_marqueur)
        return etat_remplacement::a_reparer;
    // A name that is not UTF-8 would be read as another name (U+FFFD in its place).
    if (!QUtf8StringView(*contenu).isValidUtf8())
        return ecarte_marqueur(ici.fd());
    lignes = lignes.mid(1, lignes.size() - 3);

    // Every name is checked before any file is even read: one leading out sets the whole
    // marker aside.
    struct ligne_lue { qint64 taille; quint32 somme; place temporaire, destination; };
    std::vector<ligne_lue> lues;
    std::vector<place> retires;
    dossiers_du_marqueur dossiers(ici.fd());
    bool confine = true;
    for (const QString &ligne : lignes) {
        const QStringList champs = ligne.split(separateur);
        if (champs.size() == 2 && champs[0] == u"-") {
            const std::optional<place> retire = dossiers.place_de(champs[1]);
            confine = confine && retire;
            retires.push_back(retire.value_or(place{}));
            continue;
        }
        bool taille_lue = false;
        bool somme_lue = false;
        if (champs.size() != 5 || champs[0] != u"=")
            return etat_remplacement::a_reparer;
        const qint64 taille = champs[1].toLongLong(&taille_lue);
        const quint32 somme = champs[2].toUInt(&somme_lue, 16);
        if (!taille_lue || !somme_lue)
            return etat_remplacement::a_reparer;
        const std::optional<place> temporaire = dossiers.place_de(champs[3]);
        const std::optional<place> destination = dossiers.place_de(champs[4]);
        confine = confine && temporaire && destination && nom_provisoire(QFile::decodeName(temporaire->nom));
        lues.push_back({taille, somme, temporaire.value_or(place{}), destination.value_or(place{})});
    }
    // Each file named once: a temporary renamed twice, or a file both replaced and removed,
    // would stop the replacement half-way.
    std::set<decltype(place{}.cle())> nommes;
    const auto une_fois = [&nommes](const place &p) { return nommes.insert(p.cle()).second; };
    for (const ligne_lue &l : lues)
        confine = confine && une_fois(l.temporaire) && une_fois(l.destination);
    for (const place &r : retires)
        confine = confine && une_fois(r);
    if (!confine)
        return ecarte_marqueur(ici.fd());

    std::vector<bool> en_place;
    for (const ligne_lue &l : lues) {
        // Checked before anything moves: a replacement that cannot end leaves all as found.
        en_place.push_back(contient(l.destination, l.taille, l.somme));
        if (!en_place.back() && !contient(l.temporaire, l.taille, l.somme))
            return etat_remplacement::a_reparer;
    }
    for (std::size_t k = 0; k < lues.size(); ++k) {
        const place &t = lues[k].temporaire;
        const place &d = lues[k].destination;
        if (en_place[k])
            ::unlinkat(t.dossier, t.nom.constData(), 0);
        else if (::renameat(t.dossier, t.nom.constData(), d.dossier, d.nom.constData()) != 0)
            return etat_remplacement::a_reparer;
    }
    for (const place &r : retires)
        ::unlinkat(r.dossier, r.nom.constData(), 0);
    dossiers.synchronise();
    if (::unlinkat(ici.fd(), nom_marqueur.constData(), 0) != 0)
        return etat_remplacement::a_reparer;
    synchronise(ici.fd());
    return etat_remplacement::acheve;
}

int etapes()
{
    return compteur;
}

} // namespace operations_fichier
