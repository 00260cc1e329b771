#include "support/boites_scriptees.h"

#include "platform/boites_qt.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using boites::genre;
using boites::reponse;

TEST(boites, repond_dans_l_ordre_annonce)
{
    boites_scriptees script;
    script.attend(genre::question, QStringLiteral("Créer l'année 2027 ?"), reponse::oui)
        .attend(genre::question, QStringLiteral("Sûr ?"), reponse::non)
        .attend(genre::erreur, QStringLiteral("Ouverture impossible"));
    EXPECT_TRUE(boites::question(QStringLiteral("Créer l'année 2027 ?")));
    EXPECT_FALSE(boites::question(QStringLiteral("Sûr ?")));
    boites::erreur(QStringLiteral("Ouverture impossible"), {}, QPoint(50, 50));
    ASSERT_EQ(script.vues().size(), 3u);
    EXPECT_EQ(script.vues()[2].position, QPoint(50, 50));
}

TEST(boites, une_boite_inattendue_ou_differente_fait_echouer_le_test)
{
    EXPECT_NONFATAL_FAILURE(
        {
            boites_scriptees script;
            boites::information(QStringLiteral("rien de prévu"));
        },
        "boîte inattendue");
    EXPECT_NONFATAL_FAILURE(
        {
            boites_scriptees script;
            script.attend(genre::erreur, QStringLiteral("Fichier absent !!!"));
            boites::avertissement(QStringLiteral("Fichier absent !!!"));
        },
        "erreur");
    EXPECT_NONFATAL_FAILURE(
        {
            boites_scriptees script;
            script.attend(genre::erreur, QStringLiteral("jamais montrée"));
        },
        "jamais montrée");
}

TEST(boites, sans_repondeur_une_question_repond_non)
{
    boites::repondeur *avant = boites::installe_repondeur(nullptr);
    EXPECT_FALSE(boites::question(QStringLiteral("Effacer la feuille ?")));
    boites::installe_repondeur(avant);
}

// A box may come late (the desktop's answer that no program took a file) and is owned by the
// window the user is in then, which may be deleted while the box waits: the box goes with it,
// once, and a question it could not ask is answered "Non".
TEST(boites, la_fenetre_qui_porte_la_boite_supprimee_pendant_qu_elle_attend)
{
    auto *fenetre = new QDialog;
    fenetre->setWindowModality(Qt::ApplicationModal);
    fenetre->show();
    ASSERT_EQ(fenetre_de_travail(), fenetre);
    QPointer<QWidget> boite;
    QTimer::singleShot(0, [&] {
        boite = QApplication::activeModalWidget();
        ASSERT_TRUE(qobject_cast<QMessageBox *>(boite));
        EXPECT_EQ(boite->parentWidget(), fenetre);
        delete fenetre;
    });
    repondeur_qt vraies_boites;
    EXPECT_EQ(vraies_boites.repond({genre::question, QStringLiteral("Continuer ?")}), reponse::non);
    EXPECT_TRUE(boite.isNull());
}
