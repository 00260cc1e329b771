#pragma once
// The record of a save to a removable disk (core/sauvegarde_amovible.h). From the moment a
// save may change the backup on the disk until every new file is on the device, the file
// sauvegarde_en_cours.txt beside configur.ini says that the folder holds no whole backup, and
// the restore refuses such a folder. A save holds the disk folder's lock for its whole run, so
// that a second save to the same folder (another program, a second window) is refused at once
// rather than writing its files among the first one's and taking the first one's record away.
//
// Neither the record nor the lock is ever reached through a link (a key can come from
// elsewhere): a link or a special file in their place is refused by name, nothing written.

#include "platform/verrou_fichier.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

inline constexpr QStringView fichier_sauvegarde_en_cours = u"sauvegarde_en_cours.txt";

// The lock file of the disk folder `destination` (ending with "/") a save writes to.
QString chemin_verrou_sauvegarde(const QString &destination);

// Said to a save that finds another one writing to `destination`.
QString message_sauvegarde_deja_en_cours(const QString &destination);
// Said when a save fails, whatever the step.
QString message_erreur_sauvegarde();
// Said when a link or a special file stands where the save or the restore reads or writes a
// file: it was not followed and nothing changed.
QString message_lien_refuse(const QString &chemin);

// Something stands at `chemin`, a link (even a dangling one) included: nothing is followed.
bool present_sans_suivre(const QString &chemin);
// What stands at `chemin` is no regular file (a link, a folder, a FIFO...); false when nothing.
bool autre_qu_un_fichier(const QString &chemin);

class releve_sauvegarde
{
public:
    // For the disk folder `destination` (ending with "/", existing). `dossiers`: the folders
    // of the backup from the top down, the first an existing one that receives the others,
    // which the save creates: each is pushed to the device with the record, and they go with
    // it when the save gives up before changing anything.
    releve_sauvegarde(const QString &destination, QStringList dossiers);
    // Gives up (abandonne()) unless valide() succeeded.
    ~releve_sauvegarde();
    releve_sauvegarde(const releve_sauvegarde &) = delete;
    releve_sauvegarde &operator=(const releve_sauvegarde &) = delete;

    // Takes the folder's lock and puts the record on the device. The message to show when the
    // save must not go on (another save holds the folder, a link in the record's place, the
    // record cannot be written).
    [[nodiscard]] std::optional<QString> commence();
    // A file of the disk's backup is about to change: from now on only valide() takes the
    // record away.
    void entame() { entame_ = true; }
    // Every file of the new backup has its place: the folders are pushed to the device, then
    // the record goes. false when it cannot be removed (the disk then holds no whole backup).
    [[nodiscard]] bool valide();
    // The save failed. When nothing of the disk's backup changed, that backup is still whole:
    // the record goes, with the folders this save made; otherwise it stays. The record of an
    // earlier save cut short, found by commence(), stays in any case.
    void abandonne();

private:
    void synchronise() const;

    QString destination_;
    QStringList dossiers_;
    verrou_fichier verrou_;
    bool pose_ = false;    // the record is this save's own
    bool entame_ = false;
    bool termine_ = false; // validated or given up
};
