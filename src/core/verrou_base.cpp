/*
 * Takes the lock file of a folder, waiting and asking the user while it is busy, and words the
 * refusals. Both lock classes call prend_verrou_base() in their constructor and keep its outcome,
 * which callers must check before they touch the folder. The writer's class also finishes an
 * interrupted replacement once it has the lock; the reader's class only takes the lock.
 */
#include "verrou_base.h"

#include "base/fichiers_donnees.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/operations_fichier.h"
#include "platform/horloge.h"

#include <QDir>

QString chemin_verrou_base(const QString &dossier_annee)
{
    return QDir(dossier_annee).filePath(fichier_verrou_base.toString());
}

prise_verrou prend_verrou_base(verrou_fichier &verrou, const QString &dossier_annee)
{
    int attentes = 0;
    while (true) {
        switch (verrou.essaie()) {
        case verrou_fichier::essai::pris:
            return prise_verrou::pris;
        case verrou_fichier::essai::impossible:
            return prise_verrou::impossible;
        case verrou_fichier::essai::occupe:
            break;
        }
        // With 30 pauses of 100 ms, the question comes when the 31st try fails, after about 3
        // seconds. "Oui" restarts the count, so 30 more pauses pass before it is asked again.
        if (attentes == attentes_avant_question) {
            if (!boites::question(question_base_occupee(dossier_annee)))
                return prise_verrou::abandonne;
            attentes = 0;
        }
        horloge::attends(pas_attente_verrou);
        ++attentes;
    }
}

QString question_base_occupee(const QString &dossier_annee)
{
    return QStringLiteral("Un autre programme est en train d'enregistrer des feuilles dans %1.\n\n"
                          "Voulez vous réessayer ?")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(dossier_annee)));
}

QString message_base_occupee(const QString &dossier_annee)
{
    return QStringLiteral("Un autre programme est en train d'enregistrer des feuilles dans %1 : "
                          "rien n'a été lu ni changé.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(dossier_annee)));
}

verrou_lecture_base::verrou_lecture_base(const QString &dossier_annee)
    : verrou_(chemin_verrou_base(dossier_annee)), dossier_(dossier_annee)
{
    prise_ = prend_verrou_base(verrou_, dossier_annee);
}

std::optional<QString> verrou_lecture_base::refus_ecriture() const
{
    if (prise_ == prise_verrou::abandonne)
        return message_base_occupee(dossier_);
    // Here tenu() is still true: reading may go on, only writing is refused.
    if (prise_ == prise_verrou::impossible)
        return message_verrou_impossible(dossier_);
    return std::nullopt;
}

QString message_verrou_impossible(const QString &dossier)
{
    return QStringLiteral("Le verrou %1 ne peut pas être pris (ce n'est pas un fichier ordinaire, ou le dossier "
                          "refuse l'écriture) : rien n'a été enregistré.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(chemin_verrou_base(dossier))));
}

verrou_ecriture_base::verrou_ecriture_base(const QString &dossier)
    : verrou_(chemin_verrou_base(dossier)), prise_(prend_verrou_base(verrou_, dossier))
{
    switch (prise_) {
    case prise_verrou::abandonne:
        refus_ = message_base_occupee(dossier);
        return;
    case prise_verrou::impossible:
        refus_ = message_verrou_impossible(dossier);
        return;
    case prise_verrou::pris:
        break;
    }
    // Reached only with the lock held. When a marker is left to repair, prise() still says pris,
    // so a writer must test refus() and not prise() alone.
    switch (operations_fichier::acheve_remplacement(dossier)) {
    case operations_fichier::etat_remplacement::a_reparer:
        refus_ = message_echec_ecriture(chemins::resout(dossier, operations_fichier::nom_marqueur_remplacement.toString()));
        break;
    case operations_fichier::etat_remplacement::ecarte:
        avertissement_ = operations_fichier::message_marqueur_ecarte(dossier);
        break;
    default:
        break;
    }
}

verrou_ecriture_base::~verrou_ecriture_base()
{
    // Released by hand because the member's own destructor runs only after this body, hence after
    // the box is closed.
    verrou_.libere();
    if (avertissement_)
        boites::avertissement(*avertissement_);
}
