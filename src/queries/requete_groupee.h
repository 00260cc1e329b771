#pragma once
// The grouped simple queries: the length of the retained sections in each class of a few
// characteristics at once, for the four charts of the grouped dialog. One walk over the
// year's sections.dat classes every record for every characteristic asked; the section list
// and the map are not touched.

#include "queries/graphique_barres.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Classes a grouped chart can hold: ten bar labels at most.
inline constexpr int classes_graphe_groupe = 10;

struct criteres_groupes
{
    std::int32_t commune = 0; // 0: every commune; j: commune j of table_communes
    std::int32_t reseau = 0;  // network choice 0..7 (bornes_classe)
    std::int32_t voie = 0;    // 0: every road; otherwise nom_voie alone
    QByteArray nom_voie;      // road code compared as raw bytes

    float largeur_reference = 0.0f;        // W, metres
    std::int32_t annee_reference = 0;      // Y
    std::int32_t premiere_entreprise = 0;  // firm shown as class 1, from 0
};

struct totaux_groupes
{
    // Kilometres of class i (1..10) at [i - 1]. Year and firm classes stop at 6, the last
    // year class holding every earlier year.
    std::array<double, classes_graphe_groupe> classes{};
    // Kilometres of every retained section, in a class or not.
    double retenu = 0.0;
};

// Classes the sections of `dossier_annee` (ending with "/") for each characteristic of
// `caracteristiques` (0..22), resultats[n] receiving those of caracteristiques[n]. The
// communes and firms are the open base's. nullopt when the whole file was read (a missing
// file holds no section), otherwise the message, `resultats` then all zero.
[[nodiscard]] std::optional<QString> requete_simple_groupe(const criteres_groupes &criteres,
                                                           const QString &dossier_annee,
                                                           std::span<const int> caracteristiques,
                                                           std::vector<totaux_groupes> &resultats);

// The chart of characteristic k from its class totals (modifie_graphe): 1 + the non-empty
// value labels 2..10 bars (4 for the network), labelled with the value labels and coloured
// with the class colours of row k in the working palette, its name as title; the bar legend
// and margins of the grouped charts.
graphique_barres modifie_graphe(int k, const totaux_groupes &totaux);
