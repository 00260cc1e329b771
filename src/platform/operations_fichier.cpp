#include "operations_fichier.h"

#include "platform/fichier_entier.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>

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

} // namespace

fichier_provisoire::~fichier_provisoire()
{
    fichier_.close();
    if (a_retirer_)
        QFile::remove(fichier_.fileName());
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
            a_retirer_ = true;
            // Held until the file is closed, so that no other save takes it for a leftover.
            if (::flock(fichier_.handle(), LOCK_EX | LOCK_NB) != 0)
                return false;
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
    fichier_.close();
    if (QFile::exists(destination))
        fichier_.setPermissions(QFile::permissions(destination));
    if (!renomme(fichier_.fileName(), destination))
        return false;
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

void efface_provisoires_abandonnes(const QString &dossier)
{
    // The files a pending marker names are not leftovers: the next opening puts them in place.
    const QDir ici(dossier);
    if (!ici.exists(nom_marqueur_remplacement.toString())
        && !QFileInfo::exists(ici.filePath(QStringLiteral("../") + nom_marqueur_remplacement.toString())))
        efface_temporaires_abandonnes(dossier, nom_provisoire);
}

bool retire(const QString &chemin)
{
    if (!etape())
        return false;
    return ::unlink(QFile::encodeName(chemin).constData()) == 0 || errno == ENOENT;
}

bool cree_vide(const QString &chemin)
{
    if (!etape())
        return false;
    QFile fichier(chemin);
    return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate);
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

// Whether the file at `chemin` holds `taille` bytes of checksum `somme`.
bool contient(const QString &chemin, qint64 taille, quint32 somme)
{
    if (QFileInfo(chemin).size() != taille)
        return false;
    const std::optional<QByteArray> octets = lit_fichier_entier(chemin);
    return octets && octets->size() == taille && somme_controle(*octets) == somme;
}

// Whether `chemin` (canonical) is `racine` (canonical) or lies below it.
bool sous(const QString &chemin, const QString &racine)
{
    return !chemin.isEmpty() && (chemin == racine || chemin.startsWith(racine + u'/'));
}

// The file a marker's name designates in `dossier`, once the system has resolved its links
// and its "..": nullopt unless it lies in `racine` (the canonical `dossier`) or below it.
// The path returned is the resolved one, so that what is checked is what is then moved.
std::optional<QString> nom_confine(const QString &dossier, const QString &racine, const QString &nom)
{
    if (nom.isEmpty() || QDir::isAbsolutePath(nom) || nom.endsWith(u'/'))
        return std::nullopt;
    const QFileInfo info(QDir(dossier).filePath(nom));
    const QString fichier = info.fileName();
    if (fichier.isEmpty() || fichier == u"." || fichier == u"..")
        return std::nullopt;
    // Its folder as the system reaches it: a link or a ".." on the way is followed.
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    if (!sous(parent, racine))
        return std::nullopt;
    const QString chemin = parent + u'/' + fichier;
    // A link in its place is read through (the checksum) and would be followed by later writes.
    if (const QFileInfo lien(chemin); lien.isSymLink() && !sous(lien.canonicalFilePath(), racine))
        return std::nullopt;
    return chemin;
}

// Moves the marker aside, so that no later opening acts on it or offers the repair for it.
etat_remplacement ecarte_marqueur(const QString &dossier, const QString &marqueur)
{
    const QString ecarte = QDir(dossier).filePath(nom_marqueur_ecarte.toString());
    if (std::rename(QFile::encodeName(marqueur).constData(), QFile::encodeName(ecarte).constData()) != 0)
        return etat_remplacement::a_reparer;
    synchronise_dossier(dossier);
    return etat_remplacement::ecarte;
}

} // namespace

QString message_marqueur_ecarte(const QString &dossier)
{
    return QStringLiteral("Le fichier %1 du dossier %2 nomme des fichiers hors de ce dossier : il n'a pas été "
                          "suivi et a été mis de côté sous le nom %3. Aucun fichier n'a été modifié.")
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
    const QDir ici(dossier_);
    QString texte = entete_marqueur + u'\n';
    for (const nouveau &n : nouveaux_)
        texte += QStringLiteral("=") + separateur + QString::number(n.taille) + separateur
                 + QString::number(n.somme, 16) + separateur + ici.relativeFilePath(n.temporaire) + separateur
                 + ici.relativeFilePath(n.destination) + u'\n';
    for (const QString &r : retires_)
        texte += QStringLiteral("-") + separateur + ici.relativeFilePath(r) + u'\n';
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
    const QDir ici(dossier);
    const QString marqueur = ici.filePath(nom_marqueur_remplacement.toString());
    if (!QFileInfo::exists(marqueur))
        return etat_remplacement::aucun;
    const std::optional<QByteArray> contenu = lit_fichier_entier(marqueur);
    if (!contenu)
        return etat_remplacement::a_reparer;
    QStringList lignes = QString::fromUtf8(*contenu).split(u'\n');
    // Written whole through a rename: a marker that does not end so is not ours.
    if (lignes.size() < 3 || lignes.front() != entete_marqueur || lignes.back() != QString()
        || lignes.at(lignes.size() - 2) != fin_marqueur)
        return etat_remplacement::a_reparer;
    lignes = lignes.mid(1, lignes.size() - 3);

    // Every name is checked before any file is even read: one leading out sets the whole
    // marker aside.
    struct ligne_lue { qint64 taille; quint32 somme; QString temporaire, destination; };
    std::vector<ligne_lue> lues;
    QStringList retires;
    const QString racine = QFileInfo(dossier).canonicalFilePath();
    bool confine = !racine.isEmpty();
    for (const QString &ligne : lignes) {
        const QStringList champs = ligne.split(separateur);
        if (champs.size() == 2 && champs[0] == u"-") {
            const std::optional<QString> retire = nom_confine(dossier, racine, champs[1]);
            confine = confine && retire;
            retires.append(retire.value_or(QString()));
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
        const std::optional<QString> temporaire = nom_confine(dossier, racine, champs[3]);
        const std::optional<QString> destination = nom_confine(dossier, racine, champs[4]);
        confine = confine && temporaire && destination && nom_provisoire(QFileInfo(*temporaire).fileName());
        lues.push_back({taille, somme, temporaire.value_or(QString()), destination.value_or(QString())});
    }
    if (!confine)
        return ecarte_marqueur(dossier, marqueur);

    struct a_finir { QString temporaire, destination; bool en_place; };
    std::vector<a_finir> nouveaux;
    for (const ligne_lue &l : lues) {
        // Checked before anything moves: a replacement that cannot end leaves all as found.
        const bool en_place = contient(l.destination, l.taille, l.somme);
        if (!en_place && !contient(l.temporaire, l.taille, l.somme))
            return etat_remplacement::a_reparer;
        nouveaux.push_back({l.temporaire, l.destination, en_place});
    }

    std::set<QString> dossiers{dossier};
    for (const a_finir &n : nouveaux) {
        const QByteArray temporaire = QFile::encodeName(n.temporaire);
        if (n.en_place)
            ::unlink(temporaire.constData());
        else if (std::rename(temporaire.constData(), QFile::encodeName(n.destination).constData()) != 0)
            return etat_remplacement::a_reparer;
        dossiers.insert(QFileInfo(n.destination).absolutePath());
    }
    for (const QString &r : retires) {
        QFile::remove(r);
        dossiers.insert(QFileInfo(r).absolutePath());
    }
    for (const QString &d : dossiers)
        synchronise_dossier(d);
    if (!QFile::remove(marqueur))
        return etat_remplacement::a_reparer;
    synchronise_dossier(dossier);
    return etat_remplacement::acheve;
}

int etapes()
{
    return compteur;
}

} // namespace operations_fichier
