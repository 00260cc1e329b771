#include "support/boites_scriptees.h"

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
