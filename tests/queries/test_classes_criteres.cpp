/*
 * Checks how the classes of each characteristic are paged, listed, encoded as criteria and summed
 * up in text. The fixture writes a small configur.ini and makes it current, which fills the
 * u_cotyva tables; adapte_classes and fixe_libelle_age_6 change those tables in place, while the
 * list and summary functions take them as arguments. The multiple query rests on one number, item
 * = 6 * characteristic + class: items_criteres builds the texts in that order, encode_criteres
 * stores chosen items in a fixed array, and lignes_resume and ajustement_pour_item find the
 * characteristic again from the item.
 */
#include "queries/classes_criteres.h"

#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

namespace {

// A base of year 2000 with two communes and twelve firms, made the program's: the built-in
// characteristics, widths from 3 m, firms and labels from the first.
class classes_criteres : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        QByteArray ini = "[Essai]\r\ntitre=Essai\r\nannee_saisie=2000\r\n"
                         "[LIBELLES]\r\nNOM COMMUNAUTE=Pays des Essais\r\n"
                         "[COMMUNES]\r\n1=Alpha,001\r\n2=Beta,002\r\n"
                         "[ENTREPRISES]\r\n";
        // Firm 1 gives the line "1=Ent01,11" and firm 12 gives "12=Ent12,22": the zero-padded name
        // tells which firm a label shows.
        for (int i = 1; i <= 12; ++i)
            ini += QStringLiteral("%1=Ent%2,%3\r\n")
                       .arg(i)
                       .arg(i, 2, 10, QChar(u'0'))
                       .arg(i + 10)
                       .toLatin1();
        const QString chemin = dossier.ecrit(QStringLiteral("configur.ini"), ini);
        const chargement_configuration c = charge_configuration_base(chemin, u"Essai", {});
        rend_courante(c.configuration);
    }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    // Reads the global table at each call, so it gives the label as the last adapte_classes left
    // it; k and i count from 0.
    static QString libelle(int k, int i) { return u_cotyva::libelles_caracteristiques[k][i]; }

    dossier_temporaire dossier;
};

QString nom26(const char *nom)
{
    // Pads to 26 columns; a longer name would stay whole, since leftJustified does not cut by
    // default.
    return QString::fromUtf8(nom).leftJustified(26, u' ');
}

// A class as the summary shows it: the first 20 characters of its item.
QString classe20(const char *libelle)
{
    return QString::fromUtf8(libelle).leftJustified(20, u' ');
}

} // namespace

TEST_F(classes_criteres, adapte_classes_pagine_et_reconstruit_les_libelles)
{
    using u_cotyva::annee_reference;
    using u_cotyva::premiere_classe_1;
    using u_cotyva::premiere_classe_4;
    using u_cotyva::premiere_entreprise;
    // One step of adapte_classes: variable goes from avant to apres, then one label is read.
    // k_libelle may differ from k, because a step on one age characteristic renews the labels of
    // 16, 17 and 18 together.
    struct Cas
    {
        const char *nom;
        int k, pas;
        bool multiple_visible;
        std::int32_t *variable;
        std::int32_t avant, apres;
        int k_libelle, i_libelle;
        const char *libelle;
    };
    // Each variable has its own limits. A surfacing start above 2 returns to 0 and one below 0
    // stays at 0, while the age year wraps both ways between 1955 and 2049. Age class i stands for
    // year + 1 - i: with 1999, class 0 starts at 2000 and class 9 ends at 1991. Twelve firms allow
    // a first firm up to 12 - 10 = 2, or 12 - 6 = 6 when the multiple query shows six classes.
    const Cas cas[] = {
        {"roulement +1", 1, 1, false, &premiere_classe_1, 0, 1, 1, 0, "Enduit Tricouche"},
        {"roulement au-dela de 2", 1, 1, false, &premiere_classe_1, 2, 0, 1, 0, "Enrobé"},
        {"roulement sous 0", 1, -1, false, &premiere_classe_1, 0, 0, 1, 1, "Enduit Tricouche"},
        {"structure +1", 4, 1, false, &premiere_classe_4, 0, 1, 4, 0, "Grave Emulsion"},
        {"age sous 1955", 16, -1, false, &annee_reference, 1955, 2049, 18, 0, ">= 2050"},
        {"age au-dela de 2049", 18, 1, false, &annee_reference, 2049, 1955, 17, 0, ">= 1956"},
        {"age ordinaire", 17, -1, false, &annee_reference, 2000, 1999, 16, 9, "Inconnu ou <=1991"},
        {"entreprises, page de 10", 19, 1, false, &premiere_entreprise, 2, 0, 19, 0, "Ent01"},
        {"entreprises, page de 6", 19, 1, true, &premiere_entreprise, 2, 3, 19, 0, "Ent04"},
        {"entreprises, page de 6 finie", 19, 1, true, &premiere_entreprise, 6, 0, 19, 0, "Ent01"},
        {"entreprises sous 0", 19, -1, false, &premiere_entreprise, 0, 0, 19, 9, "Ent10"},
        {"caracteristique fixe", 2, 1, false, &annee_reference, 2000, 2000, 2, 0, "Bon"},
    };
    for (const Cas &c : cas) {
        // Every case starts again from the fixture's configuration, since the step before it
        // changed the global labels and starting values.
        SetUp();
        *c.variable = c.avant;
        adapte_classes(c.k, c.pas, c.multiple_visible);
        EXPECT_EQ(*c.variable, c.apres) << c.nom;
        EXPECT_EQ(libelle(c.k_libelle, c.i_libelle), QString::fromUtf8(c.libelle)) << c.nom;
    }

    // Twelve firms, a page of ten: the first firm shown goes 0, 1, 2 and back to 0.
    SetUp();
    for (const int attendue : {1, 2, 0}) {
        adapte_classes(19, 1, false);
        EXPECT_EQ(premiere_entreprise, attendue);
    }
    // Past the last firm a class is empty.
    adapte_classes(19, 1, false);
    // Second step from 0: the first firm is 2, so class 9 shows index 2 + 9 = 11, the twelfth
    // firm. The next step, in pages of six, goes on to 3, and class 9 would need index 12, which
    // no firm has.
    adapte_classes(19, 1, false);
    EXPECT_EQ(libelle(19, 9), "Ent12");
    adapte_classes(19, 1, true);
    EXPECT_EQ(libelle(19, 9), "");

    // A step is half a metre, from the initial 3 m to 3.5. Class 0 begins 2 m above the reference,
    // at 5.50, and class 5 is everything under it: two steps back give 2.50.
    adapte_classes(3, 1, false);
    EXPECT_FLOAT_EQ(u_cotyva::largeur_reference, 3.5f);
    EXPECT_EQ(libelle(3, 0), QString::fromUtf8("  >= à 5.50 m"));
    adapte_classes(3, -1, false);
    adapte_classes(3, -1, false);
    EXPECT_EQ(libelle(3, 5), QString::fromUtf8("  <  à 2.50 m"));
}

TEST_F(classes_criteres, libelle_age_6_selon_la_requete)
{
    // The sixth class of the year 2000 is 2000 + 1 - 5 = 1996. With true it is the last class and
    // takes in older and unknown years; with false it is a single year, as older classes follow
    // it.
    EXPECT_EQ(libelle_age_6(2000, false), "= 1996");
    EXPECT_EQ(libelle_age_6(2000, true), "Inconnu ou <=1996");

    // An unused age characteristic keeps its empty labels.
    u_cotyva::noms_caracteristiques[17].clear();
    u_cotyva::libelles_caracteristiques[17] = {};
    // Only the sixth label changes: the fifth, read below, still says 1997.
    fixe_libelle_age_6(true);
    EXPECT_EQ(libelle(16, 5), "Inconnu ou <=1996");
    EXPECT_EQ(libelle(17, 5), "");
    EXPECT_EQ(libelle(18, 5), "Inconnu ou <=1996");
    EXPECT_EQ(libelle(16, 4), "= 1997");
    fixe_libelle_age_6(false);
    EXPECT_EQ(libelle(18, 5), "= 1996");
}

TEST_F(classes_criteres, liste_des_classes_de_la_requete_simple)
{
    // Without a name, 17 keeps its ten labels in the table below but loses the adjusting panel
    // that 16 and 18 have.
    u_cotyva::noms_caracteristiques[17].clear(); // an unused age
    struct Cas
    {
        int k, nombre;
        // Empty optionals are expected values too: characteristic 22 gives neither a number of
        // lines nor a panel state.
        std::optional<int> lignes;
        std::optional<bool> panneau;
        bool m2;
    };
    // The visible lines are one more than the classes, 8 giving 9 and 10 giving 11, except for
    // characteristic 0, whose 4 classes still get 7.
    const Cas cas[] = {
        {0, 4, 7, false, true},         {1, 8, 9, false, true},     {2, 6, 7, false, true},
        {3, 6, 7, true, true},          {5, 6, 7, false, true},     {6, 6, 7, false, false},
        {15, 6, 7, false, false},       {16, 10, 11, true, true},   {17, 10, 11, false, false},
        {18, 10, 11, true, false},      {19, 10, 11, true, true},   {21, 6, 7, false, false},
        {22, 6, std::nullopt, std::nullopt, false},
    };
    for (const Cas &c : cas) {
        const classes_simple r = classes_requete_simple(c.k, u_cotyva::noms_caracteristiques,
                                                        u_cotyva::libelles_caracteristiques);
        // ASSERT, because the loop below indexes the labels up to c.nombre.
        ASSERT_EQ(r.libelles.size(), c.nombre) << c.k;
        for (int i = 0; i < c.nombre; ++i)
            EXPECT_EQ(r.libelles[i], libelle(c.k, i)) << c.k << " " << i;
        EXPECT_EQ(r.lignes_visibles, c.lignes) << c.k;
        EXPECT_EQ(r.panneau_ajuste, c.panneau) << c.k;
        EXPECT_EQ(r.m2_permis, c.m2) << c.k;
    }
    EXPECT_EQ(classes_requete_simple(0, u_cotyva::noms_caracteristiques,
                                     u_cotyva::libelles_caracteristiques).libelles[0],
              QString::fromUtf8("1 ère Catégorie"));
}

TEST_F(classes_criteres, items_de_la_liste_multiple_en_colonnes)
{
    // Eighteen characters, which leaves four blanks before the second column at position 22. The
    // label is class 1 of characteristic 2, so it is found in item 2 * 6 + 1 = 13.
    u_cotyva::libelles_caracteristiques[2][1] = "ABCDEFGHIJKLMNOPQR"; // the longest label
    const QStringList items =
        items_criteres(u_cotyva::noms_caracteristiques, u_cotyva::libelles_caracteristiques);
    // 23 characteristics of six classes each; the ones with more classes, such as the ages or the
    // firms, list only their first six.
    ASSERT_EQ(items.size(), 138);
    EXPECT_EQ(items[0], QString::fromUtf8("1 ère Catégorie       CLASSIFICATION RESEAUX    "));
    EXPECT_EQ(items[1], QString::fromUtf8("2 ème Catégorie       \""));
    EXPECT_EQ(items[13], "ABCDEFGHIJKLMNOPQR    \"");
    EXPECT_EQ(items[16 * 6 + 5], "= 1996                \"");
    for (int k = 0; k < 23; ++k) {
        for (int c = 0; c < 6; ++c) {
            const QString &item = items[k * 6 + c];
            const QString &l = libelle(k, c);
            // The first of the six items names the characteristic; the other five carry a ditto
            // mark.
            const QString nom = c == 0 ? u_cotyva::noms_caracteristiques[k] : QStringLiteral("\"");
            EXPECT_EQ(item.left(l.size()), l) << k << " " << c;
            const qsizetype blancs = 22 - l.size();
            EXPECT_EQ(item.mid(l.size(), blancs), QString(blancs, u' ')) << k << " " << c;
            EXPECT_EQ(item.mid(22), nom) << k << " " << c;
        }
    }
}

// The summary compares a criterion with the one just before it, so classes are grouped only when
// they are adjacent. encode_criteres sorts and thus groups them; the array 12, 30, 13 is written
// by hand because the encoder cannot give that order.
TEST_F(classes_criteres, resume_regroupe_les_classes_d_une_caracteristique)
{
    const QStringList items =
        items_criteres(u_cotyva::noms_caracteristiques, u_cotyva::libelles_caracteristiques);
    // Selected in any order: ETAT STRUCTURE "Bon", ETAT SURFACE "Moyen +" and "Dégradé".
    const criteres_multiples_t criteres = encode_criteres({5 * 6 + 0, 2 * 6 + 1, 2 * 6 + 3});
    // 27 blanks and "ou " fill 30 columns, as many as the 3 of the prefix, the 26 of the name and
    // its space, so that the classes line up.
    const QString ou = QString(27, u' ') + "ou ";
    EXPECT_EQ(lignes_resume(criteres, items, true),
              (QStringList{"   " + nom26("ETAT SURFACE") + " " + classe20("Moyen +"),
                           ou + classe20("Dégradé"),
                           "Et " + nom26("ETAT STRUCTURE") + " " + classe20("Bon")}));
    // The flag chooses the word between characteristics, "Et" or "Ou"; the first line has blanks
    // in its place.
    EXPECT_EQ(lignes_resume(criteres, items, false).last(),
              "Ou " + nom26("ETAT STRUCTURE") + " " + classe20("Bon"));
    // Back to a characteristic already named: named again.
    EXPECT_EQ(lignes_resume({12, 30, 13, -6, -6, -6, -6, -6, -6, -6, -6}, items, true)[2],
              "Et " + nom26("ETAT SURFACE") + " " + classe20("Moyen +"));
    EXPECT_TRUE(lignes_resume(encode_criteres({}), items, true).isEmpty());
}

TEST_F(classes_criteres, codage_des_items_choisis)
{
    using c11 = criteres_multiples_t;
    struct Cas { const char *nom; std::vector<int> items; c11 attendu; };
    // Eleven slots hold at most ten items, in ascending order and without duplicates, and -6 fills
    // the rest, so the array always ends with -6. Beyond ten, the smallest items are kept, not the
    // first ones chosen: 11 down to 0 gives 0 to 9.
    const Cas cas[] = {
        {"aucun", {}, {-6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6}},
        {"dans l'ordre de la liste", {30, 13, 0, 137},
         {0, 13, 30, 137, -6, -6, -6, -6, -6, -6, -6}},
        {"dix", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -6}},
        {"au-dela de dix", {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -6}},
        {"doublon", {4, 4, 2}, {2, 4, -6, -6, -6, -6, -6, -6, -6, -6, -6}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(encode_criteres(c.items), c.attendu) << c.nom;

    // Neither 200 nor -1 comes back: they follow a -6 and lie outside the items 0 to 137.
    EXPECT_EQ(items_des_criteres({0, 13, 137, -6, 200, -1, -6, -6, -6, -6, -6}),
              (std::vector<int>{0, 13, 137}));
}

TEST_F(classes_criteres, items_dont_les_classes_se_paginent)
{
    struct Cas { int item; std::optional<int> k, premiere, derniere; };
    // The bounds of each group of six are tried: 6 to 11 belong to characteristic 1, 12 to 17 to
    // 2, which has no paging. Items 96 to 113 cover the three ages and all answer 16 with the
    // range 16 to 18, even 107, whose own characteristic is 17.
    const Cas cas[] = {
        {-1, {}, {}, {}},   {5, {}, {}, {}},    {6, 1, 1, 1},       {11, 1, 1, 1},
        {12, {}, {}, {}},   {17, {}, {}, {}},   {18, 3, 3, 3},      {23, 3, 3, 3},
        {24, 4, 4, 4},      {29, 4, 4, 4},      {30, {}, {}, {}},   {95, {}, {}, {}},
        {96, 16, 16, 18},   {107, 16, 16, 18},  {113, 16, 16, 18},  {114, 19, 19, 19},
        {119, 19, 19, 19},  {120, {}, {}, {}},  {137, {}, {}, {}},
    };
    for (const Cas &c : cas) {
        const std::optional<ajustement_item> a = ajustement_pour_item(c.item);
        // Both must be present or both absent before the optionals are dereferenced below.
        ASSERT_EQ(a.has_value(), c.k.has_value()) << c.item;
        if (a) {
            EXPECT_EQ(a->caracteristique, *c.k) << c.item;
            EXPECT_EQ(a->premiere, *c.premiere) << c.item;
            EXPECT_EQ(a->derniere, *c.derniere) << c.item;
        }
    }
}

TEST_F(classes_criteres, listes_des_filtres)
{
    // The community's name comes from configur.ini; the network's label is the default.
    EXPECT_EQ(liste_communes_requete(u_cotyva::nom_communaute, u_cotyva::table_communes,
                                     u_cotyva::nombre_communes),
              (QStringList{"Pays des Essais", "Alpha", "Beta"}));
    EXPECT_EQ(liste_reseaux_requete(u_cotyva::libelle_reseau_communal,
                                    u_cotyva::libelles_caracteristiques),
              (QStringList{QString::fromUtf8("Réseau (VC+CR)"),
                           QString::fromUtf8("1 ère Catégorie"),
                           QString::fromUtf8("2 ème Catégorie"),
                           QString::fromUtf8("3 ème Catégorie"),
                           QString::fromUtf8("4 ème Catégorie"), "RN",
                           QString::fromUtf8("RD + non classés")}));
    // With no name the first entry falls back to COMMUNAUTE, and the count of 0 decides the rest:
    // the two communes in the table are not listed.
    EXPECT_EQ(liste_communes_requete({}, u_cotyva::table_communes, 0), QStringList{"COMMUNAUTE"});
    EXPECT_EQ(liste_voies_requete({"VC001", "CR002"}), (QStringList{"TOUT", "VC001", "CR002"}));

    struct Cas { int communes, seuil, attendue; };
    // The answer is 1 only for a count above zero and under the threshold: two communes give 0
    // with a threshold of 2 and 1 with a threshold of 3.
    const Cas cas[] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 0}, {0, 3, 0}, {1, 3, 1}, {2, 3, 1}, {3, 3, 0}};
    for (const Cas &c : cas)
        EXPECT_EQ(commune_preselectionnee(c.communes, c.seuil), c.attendue)
            << c.communes << " " << c.seuil;
}
