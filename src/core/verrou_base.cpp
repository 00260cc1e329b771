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
    : verrou_(chemin_verrou_base(dossier_annee))
{
    tenu_ = prend_verrou_base(verrou_, dossier_annee) != prise_verrou::abandonne;
}

std::optional<QString> prepare_remplacement(verrou_fichier &verrou, const QString &dossier)
{
    if (prend_verrou_base(verrou, dossier) == prise_verrou::abandonne)
        return message_base_occupee(dossier);
    if (acheve_en_avertissant(dossier) == operations_fichier::etat_remplacement::a_reparer)
        return message_echec_ecriture(chemins::resout(dossier, operations_fichier::nom_marqueur_remplacement.toString()));
    return std::nullopt;
}

operations_fichier::etat_remplacement acheve_en_avertissant(const QString &dossier)
{
    const operations_fichier::etat_remplacement etat = operations_fichier::acheve_remplacement(dossier);
    if (etat == operations_fichier::etat_remplacement::ecarte)
        boites::avertissement(operations_fichier::message_marqueur_ecarte(dossier));
    return etat;
}
