#pragma once
// Geometry and road data of a synthetic base: the territory cut into communes, the roads
// (those surveyed into sheets and the others, seen only on the map layer) and the section
// and comment records of the surveyed ones.

#include "alea_fabrique.h"
#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

// World metres, Lambert II étendu, X east and Y north.
struct territoire_fabrique
{
    int xmin = 0;
    int ymin = 0;
    int xmax = 0;
    int ymax = 0;
    // Commune grid: colonnes x lignes cells, numbered row by row from the north-west one.
    int colonnes = 1;
    int lignes = 1;
    std::vector<int> coupures_x; // colonnes + 1 values, xmin first, xmax last
    std::vector<int> coupures_y; // lignes + 1 values, ymax first (north), ymin last
    // Corners of the cells, (lignes + 1) x (colonnes + 1) row by row from the north-west:
    // the cuts' crossings moved about, so that the communes are irregular quadrilaterals.
    // Those on the territory's edge stay on it.
    std::vector<QPoint> noeuds;
    std::vector<QPoint> bourgs; // the village of each commune, inside it

    int nombre_communes() const { return colonnes * lignes; }
    QPoint noeud(int ligne, int colonne) const
    {
        return noeuds[static_cast<std::size_t>(ligne * (colonnes + 1) + colonne)];
    }
    // Cell of a point of the territory (0-based).
    int commune(QPoint p) const;
    QPoint centre_commune(int commune) const;
    bool contient(QPoint p, int marge = 0) const
    {
        return p.x() >= xmin + marge && p.x() <= xmax - marge && p.y() >= ymin + marge
            && p.y() <= ymax - marge;
    }
};

// About 27,000 m² per section (some 6 km of road per km², a rural community of communes),
// with the general map's proportions, centred on X 600 000, Y 2 400 000.
territoire_fabrique decoupe_territoire(qint64 sections, alea_fabrique &alea);

struct voie_fabriquee
{
    QByteArray code;           // surveyed roads only; Windows-1252, at most 5 bytes
    char reseau = '1';         // network class '1'..'6'
    std::vector<QPoint> points; // ends of the sections, in order: points.size() - 1 sections
    QString nom;               // what the sheets are called ("Route de Bessay")
    // First section of each sheet, ascending, 0 first; sheets follow each other by PK.
    std::vector<int> debuts_feuilles;
    std::vector<QString> noms_feuilles; // empty for a sheet without name
    bool relevee = true;       // false: on the road layer only

    int nombre_sections() const { return static_cast<int>(points.size()) - 1; }
};

// A hamlet: a few houses at the end of its road.
struct lieu_fabrique
{
    QPoint position;
    QString nom;
};

struct reseau_fabrique
{
    // Surveyed roads sorted by code (raw bytes), then the others.
    std::vector<voie_fabriquee> voies;
    std::vector<lieu_fabrique> hameaux;
    qint64 sections = 0;
    qint64 feuilles = 0;
    int voies_relevees = 0;
};

struct table_fabrique
{
    QByteArray code; // Windows-1252
    QString nom;
};

// A network as a community's roads are: departmental roads across the territory through
// the villages (on the map only, the département keeps them), communal roads from each
// village to its neighbours and out of the territory, village streets, roads out to the
// hamlets and rural tracks, each new road starting on an earlier one and, where one is
// near, ending on another. Surveyed roads until exactly `sections` sections, then about a
// quarter as many unsurveyed ones. `communes` names the villages (item k for commune k).
reseau_fabrique construit_reseau(const territoire_fabrique &territoire,
                                 const std::vector<table_fabrique> &communes, qint64 sections,
                                 alea_fabrique &alea);

struct donnees_feuilles
{
    std::vector<enreg_section> sections;
    std::vector<enreg_commentaire> commentaires;
    QList<QByteArray> voies; // codes of fichvoie.dat, in file order
};

// The records of sections.dat and commenta.dat in file order (by road code, then by PK),
// with varied characteristics: runs of equal codes along a sheet, ages up to 15 years
// before `annee`, firms of `entreprises`; and the list of road codes.
donnees_feuilles construit_feuilles(const territoire_fabrique &territoire,
                                    const reseau_fabrique &reseau,
                                    const std::vector<table_fabrique> &communes,
                                    const std::vector<table_fabrique> &entreprises, int annee,
                                    alea_fabrique &alea);
