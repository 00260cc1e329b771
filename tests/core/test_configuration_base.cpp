/*
 * Checks how a base's configur.ini becomes a configuration. Most cases write bytes to a temporary
 * folder through the fixture, load them as the base "Ma Base", then compare the returned
 * configuration, its warnings and sometimes the bytes left on disk. Loading and publishing are
 * separate steps: the loader returns a value, and rend_courante copies it into the shared u_cotyva
 * state. The label case works on that shared state directly through t_fonctions_procedures, so the
 * fixture resets it after each test.
 */
#include "core/configuration_base.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

namespace {

// The [title] section, one commune and one firm, so that a case shows only what it is about.
const QByteArray entete = "[Ma Base]\r\n"
                          "titre=Ma Base,Communaute X\r\n"
                          "annee_saisie=2024\r\n"
                          "limite_x=500000\r\nlimite_y=2300000\r\ndivide=10\r\n"
                          "maxix=600\r\nmaxiy=400\r\n"
                          "[COMMUNES]\r\n1=Ville,001\r\n"
                          "[ENTREPRISES]\r\n1=Colas,01\r\n";

// GoogleTest builds a new fixture for each test, so the temporary folder and its configur.ini are
// never shared between two tests.
class configuration : public ::testing::Test
{
protected:
    // u_cotyva is static state that outlives the fixture. Without this reset, the counts, labels
    // and reference bounds set by one test would reach the next and make results depend on the
    // order of execution.
    void TearDown() override { u_cotyva::remet_a_zero(); }

    // Writes the bytes and then loads them. Several calls in one test reuse the same file name, so
    // fichier() shows only what the latest call left, including the defaults the loader added. The
    // result comes back by value and stays usable after a later call.
    chargement_configuration charge(const QByteArray &octets, const drapeaux_couches &general = {})
    {
        chemin_ = dossier_.ecrit("configur.ini", octets);
        return charge_configuration_base(chemin_, u"Ma Base", general);
    }
    // Returns raw bytes, not decoded text, so that encoding, line endings and key order can be
    // compared exactly.
    QByteArray fichier() const { return dossier_.lit("configur.ini"); }

    dossier_temporaire dossier_;
    QString chemin_;
};

// Pads a UTF-8 name with spaces to the 26 characters a characteristic name takes. It does not cut
// a longer one, so names expected to be shortened are written out in full by the cases.
QString nom26(const char *texte)
{
    return QString::fromUtf8(texte).leftJustified(26, u' ');
}

// Returns a reference into c, so c must outlive it: do not pass the temporary returned by charge.
// The index is used unchecked, so nom must be a button that exists.
const etat_bouton_tablette &bouton(const configuration_base &c, QStringView nom)
{
    return c.tablette.boutons[index_bouton_tablette(nom)];
}

} // namespace

TEST_F(configuration, base_sans_reglages_prend_les_tables_integrees)
{
    const chargement_configuration r = charge(entete);
    const configuration_base &c = r.configuration;

    EXPECT_EQ(r.avertissements, QStringList());
    EXPECT_FALSE(r.erreur_ecriture);
    EXPECT_EQ(c.titre, "Ma Base");
    EXPECT_EQ(c.annee_saisie, "2024");
    // The frame is optional, so the test stops here if it is missing instead of dereferencing
    // nothing on the next check.
    ASSERT_TRUE(c.cadre);
    // The section gives maxix=600 and the loaded frame holds 1200, so the value is not kept as
    // written.
    EXPECT_EQ(c.cadre->maxix, 1200);

    for (int ligne = 0; ligne < nombre_lignes_legende; ++ligne) {
        // Four rows start on colour 4; elsewhere class s simply gets colour s + 1. Row 32
        // therefore reads 4, 2, 3 and so on, and row 31 reads 1, 2, 3.
        const bool rouge = ligne == 32 || ligne == 33 || ligne == 36 || ligne == 37;
        for (int s = 0; s < nombre_classes_legende; ++s) {
            EXPECT_EQ(c.couleurs_epaisseurs.couleurs[ligne][s], s == 0 && rouge ? 4 : s + 1)
                << ligne << "/" << s;
            EXPECT_EQ(c.couleurs_epaisseurs.epaisseurs[ligne][s], 2) << ligne << "/" << s;
        }
    }

    EXPECT_EQ(c.noms[0], nom26("CLASSIFICATION RESEAUX"));
    EXPECT_EQ(c.noms[12], nom26("ASSAINISSEMENT  GAUCHE"));
    // This name already has 26 characters, so it needs no padding.
    EXPECT_EQ(c.noms[15], "ETAT ASSAINISSEMENT DROITE");
    EXPECT_EQ(c.noms[19], nom26("ENTREPRISES ROULEMENT"));
    for (int k = 20; k < 23; ++k)
        EXPECT_TRUE(c.noms[k].isEmpty()) << k;
    // The whole set is compared, so a short list also requires the labels after it to be empty.
    EXPECT_EQ(c.libelles[0], (libelles_caracteristique{"1 ère Catégorie", "2 ème Catégorie",
                                                        "3 ème Catégorie", "4 ème Catégorie",
                                                        "RN", "RD + non classés"}));
    EXPECT_EQ(c.libelles[1], (libelles_caracteristique{"Enrobé", "Enduit Tricouche",
                                                        "Enduit Bicouche", "Sablage"}));
    // The surfacing labels are held twice: the full list here, and the ones on show in
    // libelles[1]. charge_libelles_roulement later rebuilds the second from the first.
    EXPECT_EQ(c.libelles_roulement, c.libelles[1]);
    EXPECT_EQ(c.libelles[12], (libelles_caracteristique{"Fossé", "Busage", "Néant"}));
    // Shown only once a base gives them labels: the free rows are hidden, and l04c4 "40/70"
    // has no built-in label.
    EXPECT_TRUE(c.libelles[4][3].isEmpty());

    EXPECT_EQ(c.tablette, configuration_tablette_initiale());
    EXPECT_EQ(c.annee_reference, 2024);
    EXPECT_EQ(c.largeur_reference, 3.0f);
}

TEST_F(configuration, cles_accentuees_lues_et_ecrites_en_windows_1252)
{
    // Covers a key in another case with a value too long, and a key with no value. A \x escape
    // takes in every hexadecimal digit after it, so an accented byte followed by a letter from a
    // to f would need the literal split in two.
    const chargement_configuration r = charge(entete
                                              + "[LIBELLES]\r\n"
                                                "R\xe9seau (1+2+3+4 Cat\xe9gories)=Tout le r\xe9seau\r\n"
                                                "cat\xe9gorie 1=Voies \xe0 fort trafic\r\n"
                                                "Cat\xe9gorie 3=\r\n");
    const configuration_base &c = r.configuration;
    // The value has 19 characters. Only the label in memory is cut; the file keeps the full text,
    // as the expected bytes below show.
    EXPECT_EQ(c.libelles[0][0], "Voies à fort trafi"); // cut to 18
    EXPECT_EQ(c.libelles[0][1], "2 ème Catégorie");
    // An empty value counts as absent: its default is shown and written.
    EXPECT_EQ(c.libelles[0][2], "3 ème Catégorie");
    ASSERT_FALSE(r.erreur_ecriture);

    // Present keys stay as they were; the absent ones follow, in Windows-1252.
    const QByteArray attendu = "[LIBELLES]\r\n"
                               "R\xe9seau (1+2+3+4 Cat\xe9gories)=Tout le r\xe9seau\r\n"
                               "cat\xe9gorie 1=Voies \xe0 fort trafic\r\n"
                               "Cat\xe9gorie 3=3 \xe8me Cat\xe9gorie\r\n"
                               "NOM COMMUNAUTE=COMMUNAUTE\r\n"
                               "Cat\xe9gorie 2=2 \xe8me Cat\xe9gorie\r\n"
                               "Cat\xe9gorie 4=4 \xe8me Cat\xe9gorie\r\n";
    const QByteArray lu = fichier();
    // [LIBELLES] is the last section, so comparing from its heading to the end of the file also
    // proves that nothing was added after it.
    EXPECT_EQ(lu.mid(lu.indexOf("[LIBELLES]")), attendu);
    // The sections before the labels must come through the write byte for byte.
    EXPECT_TRUE(lu.startsWith(entete));
}

TEST_F(configuration, libelles_ecrits_une_fois_et_echec_d_ecriture_rapporte)
{
    (void)charge(entete);
    // The first load has filled in the missing labels. Feeding those bytes back gives a load with
    // nothing left to add, so the file must not change.
    const QByteArray apres_premiere = fichier();
    EXPECT_TRUE(apres_premiere.contains("NOM COMMUNAUTE=COMMUNAUTE\r\n"));
    const chargement_configuration seconde = charge(apres_premiere);
    EXPECT_FALSE(seconde.erreur_ecriture);
    EXPECT_EQ(fichier(), apres_premiere);

    // A base folder that does not exist: everything reads as absent, the write fails and
    // says where; the configuration is complete all the same.
    const QString ailleurs = dossier_.chemin("absent/configur.ini");
    const chargement_configuration r = charge_configuration_base(ailleurs, u"Ma Base", {});
    // Must hold before the message is read through the optional on the next line.
    ASSERT_TRUE(r.erreur_ecriture);
    EXPECT_TRUE(r.erreur_ecriture->contains(ailleurs));
    EXPECT_FALSE(r.configuration.cadre);
    // The failed write is reported through erreur_ecriture alone; the one warning comes from the
    // absence of communes.
    EXPECT_EQ(r.avertissements, QStringList{message_pas_de_communes});
    EXPECT_EQ(r.configuration.noms[1], nom26("COUCHE DE ROULEMENT"));
    // Without firms their characteristic has no label and is unused.
    EXPECT_TRUE(r.configuration.noms[19].isEmpty());
}

TEST_F(configuration, couleurs_lues_et_valeurs_incorrectes_remplacees_par_leur_defaut)
{
    // Rows 5, 32, 1, 16 and 40 hold accepted values; the others each break one rule: not a number,
    // above 27, too few fields, an empty field, negative, or a width above 255. The _7A8, _7A10
    // and _7A13 sections carry on from class 7, which is index 6.
    const chargement_configuration r = charge(entete
                                              + "[COULEURS]\r\n"
                                                "5=0,27,3,4,5,6\r\n"
                                                "5 Epaisseur=1,1,1,1,1,9,99\r\n"
                                                "7=1,2,x,4,5,6\r\n"
                                                "8=1,2,28,4,5,6\r\n"
                                                "9=1,2,3\r\n"
                                                "9 Epaisseur=1,,3,4,5,6\r\n"
                                                "10=-1,2,3,4,5,6\r\n"
                                                "11 Epaisseur=1,2,3,4,5,256\r\n"
                                                "32=2,2,2,2,2,2\r\n"
                                                "[COULEURS_7A8]\r\n1=9,10\r\n"
                                                "[COULEURS_7A10]\r\n16 Epaisseur=5,6,7,8\r\n"
                                                "[COULEURS_7A13]\r\n40=0,1,2,3,4,5,6\r\n41=0,1\r\n");
    const table_couleurs_epaisseurs &t = r.configuration.couleurs_epaisseurs;
    const table_couleurs_epaisseurs &d = table_couleurs_defaut();
    using L = std::array<std::uint8_t, 13>;

    // 0 and 27 are the two ends of the accepted colours. The six values fill classes 1 to 6, and
    // classes 7 to 13 keep their defaults.
    EXPECT_EQ(t.couleurs[5], (L{0, 27, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // A seventh value in the six-class section is ignored: 99 is dropped without a warning and
    // class 7 keeps width 2.
    EXPECT_EQ(t.epaisseurs[5], (L{1, 1, 1, 1, 1, 9, 2, 2, 2, 2, 2, 2, 2}));
    // One bad field rejects its whole row. Row 8 is 1,2,28,4,5,6 and comes back entirely as the
    // default, not with 28 alone replaced.
    for (const int ligne : {7, 8, 9, 10})
        EXPECT_EQ(t.couleurs[ligne], d.couleurs[ligne]) << ligne;
    EXPECT_EQ(t.epaisseurs[9], d.epaisseurs[9]);
    EXPECT_EQ(t.epaisseurs[11], d.epaisseurs[11]);
    EXPECT_EQ(t.couleurs[32], (L{2, 2, 2, 2, 2, 2, 7, 8, 9, 10, 11, 12, 13}));
    // Row 1 has only a _7A8 key, so 9 and 10 land in classes 7 and 8 while classes 1 to 6 and 9 to
    // 13 stay at their defaults.
    EXPECT_EQ(t.couleurs[1], (L{1, 2, 3, 4, 5, 6, 9, 10, 9, 10, 11, 12, 13}));
    EXPECT_EQ(t.epaisseurs[16], (L{2, 2, 2, 2, 2, 2, 5, 6, 7, 8, 2, 2, 2}));
    EXPECT_EQ(t.couleurs[40], (L{1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6}));
    // The _7A13 section needs seven values. Two are not enough, so the defaults stay for the row
    // and the key is reported.
    EXPECT_EQ(t.couleurs[41], d.couleurs[41]);

    // One warning for each rejected key, in order. Colours and widths are judged apart, which is
    // why row 9 appears twice and row 11 only for its width.
    EXPECT_EQ(r.avertissements,
              (QStringList{message_valeur_par_defaut(u"COULEURS", u"7"),
                           message_valeur_par_defaut(u"COULEURS", u"8"),
                           message_valeur_par_defaut(u"COULEURS", u"9"),
                           message_valeur_par_defaut(u"COULEURS", u"9 Epaisseur"),
                           message_valeur_par_defaut(u"COULEURS", u"10"),
                           message_valeur_par_defaut(u"COULEURS", u"11 Epaisseur"),
                           message_valeur_par_defaut(u"COULEURS_7A13", u"41")}));
    // Spelled out once, because the list above is built with the same helper as the loader and
    // would not notice a change in the wording.
    EXPECT_EQ(r.avertissements[0],
              "Valeur incorrecte dans configur.ini [COULEURS] 7 : valeur par défaut utilisée");
    // The rest of the file loaded.
    EXPECT_EQ(r.configuration.nombre_entreprises, 1);
    EXPECT_EQ(r.configuration.libelles[19][0], "Colas");
}

TEST_F(configuration, boutons_configures)
{
    // The three fields are the button text, the class label and the tooltip. Key case does not
    // matter, so L01C5 sets l01c5. Three empty fields remove the button.
    const chargement_configuration r = charge(entete
                                              + "[BOUTONS]\r\n"
                                                "l01c2=,,\r\n"
                                                "L01C5=Gravil.,Gravillonnage tres fin,Petits graviers\r\n"
                                                "l02C3=Moyen,Moyen moins,\r\n"
                                                "l99c9=Faux,Faux,Faux\r\n"
                                                "l1xc2=Faux,Faux,Faux\r\n"
                                                "SB_largeur_plus=Faux,Faux,Faux\r\n"
                                                "l08c1=,,\r\n");
    const configuration_base &c = r.configuration;

    EXPECT_FALSE(bouton(c, u"l01c2").visible);
    // A hidden button is also placed off to the left, at -100, besides being marked invisible.
    EXPECT_EQ(bouton(c, u"l01c2").gauche, -100);
    // Removing a button empties its class label without moving the others up: class 5 is still
    // found at index 4 below.
    EXPECT_TRUE(c.libelles[1][1].isEmpty());
    EXPECT_TRUE(c.libelles_roulement[1].isEmpty());
    EXPECT_EQ(c.noms[1], nom26("COUCHE DE ROULEMENT")); // its first label is still there

    const etat_bouton_tablette &gravillons = bouton(c, u"l01c5");
    EXPECT_TRUE(gravillons.visible);
    EXPECT_EQ(gravillons.libelle, "Gravil.");
    EXPECT_EQ(gravillons.bulle, "Petits graviers");
    EXPECT_EQ(c.libelles[1][4], "Gravillonnage tres"); // cut to 18

    // The button shows the first field while the characteristic takes the second, and an empty
    // third field leaves no tooltip.
    EXPECT_EQ(bouton(c, u"l02c3").libelle, "Moyen");
    EXPECT_TRUE(bouton(c, u"l02c3").bulle.isEmpty());
    EXPECT_EQ(c.libelles[2][2], "Moyen moins");

    // Without its first shoulder-state button the other two widen to 75 pixels.
    struct Place { const char16_t *nom; int gauche, largeur; };
    // Only l08c1 is emptied in the file, yet the l09 row follows the same layout: l09c2 starts at
    // 217 and l09c3 at 217 + 75 = 292. l09c1 is expected at 217 too, with width 50.
    for (const Place &p : {Place{u"l08c2", 0, 75}, Place{u"l08c3", 75, 75},
                           Place{u"l09c2", 217, 75}, Place{u"l09c3", 292, 75},
                           Place{u"l09c1", 217, 50}}) {
        EXPECT_EQ(bouton(c, p.nom).gauche, p.gauche) << QString::fromUtf16(p.nom).toStdString();
        EXPECT_EQ(bouton(c, p.nom).largeur, p.largeur) << QString::fromUtf16(p.nom).toStdString();
    }

    // The keys that name no value button changed nothing else.
    configuration_base attendu = charge(entete
                                        + "[BOUTONS]\r\nl01c2=,,\r\nL01C5=Gravil.,Gravillonnage "
                                          "tres fin,Petits graviers\r\nl02C3=Moyen,Moyen moins,\r\n"
                                          "l08c1=,,\r\n")
                                     .configuration;
    EXPECT_EQ(c.tablette, attendu.tablette);
    EXPECT_EQ(c.libelles, attendu.libelles);
    EXPECT_EQ(c.noms, attendu.noms);
}

TEST_F(configuration, lignes_masquees_rendent_leurs_caracteristiques_inutilisees)
{
    // Each case lists only what its keys add to the hidden set. The three free characteristics and
    // two free rows are hidden in every case and are added by the loops below.
    struct Cas
    {
        const char *nom;
        const char *caracteristiques;
        std::vector<int> inutilisees;
        std::vector<int> lignes_masquees;
    };
    // The first field alone decides: "1,0" hides the row and "0,1" shows it. One row can feed
    // several characteristics, as surfacing does with 1, 16 and 19. Unlike button names, these
    // keys must match in case.
    const Cas cas[] = {
        {"aucune_cle", "", {}, {}},
        {"talus", "ligne_talus_gauche=1\r\n", {10, 11}, {rang_ligne::talus}},
        {"talus_premier_champ", "ligne_talus_gauche=1,0\r\n", {10, 11}, {rang_ligne::talus}},
        {"talus_montre", "ligne_talus_gauche=0,1\r\n", {}, {}},
        {"roulement", "ligne_roulement=1\r\n", {1, 16, 19}, {rang_ligne::roulement}},
        {"structure", "ligne_structure=1\r\n", {4}, {rang_ligne::structure}},
        {"etat_assainissement", "ligne_etat_assai_gauche=1\r\n", {14, 15, 17, 18},
         {rang_ligne::etat_assainissement}},
        {"dependances", "Dependances=1\r\n", {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18},
         {rang_ligne::colonne_gauche, rang_ligne::colonne_droite, rang_ligne::largeur_accotement,
          rang_ligne::etat_accotement, rang_ligne::talus, rang_ligne::assainissement,
          rang_ligne::etat_assainissement}},
        // File order: a row named after the block was hidden shows again.
        {"dependances_puis_talus", "Dependances=1\r\nligne_talus_gauche=0\r\n",
         {6, 7, 8, 9, 12, 13, 14, 15, 17, 18},
         {rang_ligne::colonne_gauche, rang_ligne::colonne_droite, rang_ligne::largeur_accotement,
          rang_ligne::etat_accotement, rang_ligne::assainissement,
          rang_ligne::etat_assainissement}},
        // Rows that carry no configurable characteristic, other components, other case.
        {"non_masquables",
         "ligne_largeur=1\r\nligne_etat_surface=1\r\nligne_etat_structure=1\r\n"
         "colonne_gauche=1\r\nPanel_saisie=1\r\nl01c1=1\r\nLIGNE_TALUS_GAUCHE=1\r\n",
         {}, {}},
    };
    const QList<int> toujours_inutilisees{20, 21, 22};
    for (const Cas &k : cas) {
        const configuration_base c =
            charge(entete + "[CARACTERISTIQUES]\r\n" + k.caracteristiques).configuration;
        // Every characteristic is checked, not only the listed ones, so a key that hides too much
        // fails as well.
        for (int car = 0; car < 23; ++car) {
            const bool inutilisee = toujours_inutilisees.contains(car)
                                    || std::find(k.inutilisees.begin(), k.inutilisees.end(), car)
                                           != k.inutilisees.end();
            EXPECT_EQ(c.noms[car].isEmpty(), inutilisee) << k.nom << " " << car;
            if (inutilisee) {
                // An unused characteristic loses its labels along with its name; leftover labels
                // would still look selectable.
                EXPECT_EQ(c.libelles[car], libelles_caracteristique{}) << k.nom << " " << car;
            }
        }
        for (int rang = 0; rang < nombre_lignes_tablette; ++rang) {
            const bool masquee =
                rang == rang_ligne::libre || rang == rang_ligne::libre_dependances
                || std::find(k.lignes_masquees.begin(), k.lignes_masquees.end(), rang)
                       != k.lignes_masquees.end();
            EXPECT_EQ(c.tablette.lignes[rang].visible, !masquee) << k.nom << " " << rang;
        }
    }
}

TEST_F(configuration, lignes_masquees_ne_prennent_pas_de_place)
{
    const configuration_tablette defaut = charge(entete).configuration.tablette;
    const configuration_tablette t =
        charge(entete + "[CARACTERISTIQUES]\r\nligne_talus_gauche=1\r\n").configuration.tablette;
    // The height of the talus row is measured as the distance to the row below it, so the test
    // does not depend on a fixed figure.
    const int hauteur_talus =
        defaut.lignes[rang_ligne::assainissement].haut - defaut.lignes[rang_ligne::talus].haut;
    // With a height of zero the comparisons below would pass even if no row had moved.
    EXPECT_GT(hauteur_talus, 0);
    EXPECT_EQ(t.lignes[rang_ligne::assainissement].haut, defaut.lignes[rang_ligne::talus].haut);
    // Each row takes the place of the one before it. This equality also relies on the talus and
    // assainissement rows having the same height.
    EXPECT_EQ(t.lignes[rang_ligne::etat_assainissement].haut,
              defaut.lignes[rang_ligne::assainissement].haut);
    EXPECT_EQ(t.hauteur, defaut.hauteur - hauteur_talus);
    // A row above the hidden one must not move.
    EXPECT_EQ(t.lignes[rang_ligne::roulement].haut, 33);
}

TEST_F(configuration, lignes_libres_nomment_leurs_caracteristiques)
{
    struct Cas
    {
        const char *nom;
        QByteArray libre, libre_dependances;
        QString nom_20, nom_21, nom_22;
    };
    // Only the first field names the row. The dependances name makes two characteristics by adding
    // " Gauche" and " Droite", seven characters each, then cutting at 26: 19 + 7 fits exactly,
    // while 20 + 7 = 27 loses the final "e".
    const Cas cas[] = {
        {"sept_caracteres", "Signalisation,reste", "Cl\xf4ture", nom26("Signalisation"),
         nom26("Clôture Gauche"), nom26("Clôture Droite")},
        {"vingt_caracteres", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0", "ABCDEFGHIJKLMNOPQRST",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST Gauch", "ABCDEFGHIJKLMNOPQRST Droit"},
        {"dix_neuf_caracteres", "X", "ABCDEFGHIJKLMNOPQRS", nom26("X"),
         "ABCDEFGHIJKLMNOPQRS Gauche", "ABCDEFGHIJKLMNOPQRS Droite"},
    };
    for (const Cas &k : cas) {
        // A free characteristic needs three things together: a row switched on with 0, a name in
        // its own section, and labelled buttons. The left and right ones have separate button
        // rows, l21 and l22.
        const chargement_configuration r = charge(
            entete
            + "[CARACTERISTIQUES]\r\nligne_libre=0\r\nligne_libre_dependances=0\r\n"
              "[LIGNE LIBRE]\r\nligne_libre="
            + k.libre + "\r\n[LIGNE LIBRE DEPENDANCES]\r\nligne_libre_dependances="
            + k.libre_dependances
            + "\r\n[BOUTONS]\r\nl20c1=Pan.,Panneaux,\r\nl20c2=Feux,Feux tricolores,\r\n"
              "l21C1=Bois,Bois,\r\nL21C2=Fer,Fer,\r\nL22C1=Bois,Bois,\r\nL22C2=Fer,Fer,\r\n");
        const configuration_base &c = r.configuration;
        EXPECT_EQ(c.noms[20], k.nom_20) << k.nom;
        EXPECT_EQ(c.noms[21], k.nom_21) << k.nom;
        EXPECT_EQ(c.noms[22], k.nom_22) << k.nom;
        EXPECT_EQ(c.noms[20].size(), 26) << k.nom;
        EXPECT_EQ(c.libelles[20][1], "Feux tricolores") << k.nom;
        EXPECT_TRUE(c.tablette.lignes[rang_ligne::libre].visible) << k.nom;
        EXPECT_TRUE(bouton(c, u"l20c2").visible) << k.nom;
        // Switching the row on does not show all its buttons: one without a configured label stays
        // hidden.
        EXPECT_FALSE(bouton(c, u"l20c3").visible) << k.nom;
    }

    // A free row left out, or one without labels, makes no characteristic.
    const configuration_base c =
        charge(entete
               + "[CARACTERISTIQUES]\r\nligne_libre=1\r\nligne_libre_dependances=0\r\n"
                 "[LIGNE LIBRE]\r\nligne_libre=Signalisation\r\n"
                 "[LIGNE LIBRE DEPENDANCES]\r\nligne_libre_dependances=Clotures\r\n"
                 "[BOUTONS]\r\nl20c1=Pan.,Panneaux,\r\nl20c2=Feux,Feux,\r\n")
            .configuration;
    EXPECT_FALSE(c.tablette.lignes[rang_ligne::libre].visible);
    // The row is shown under its name, but with no l21 or l22 button to give labels,
    // characteristics 21 and 22 stay unused.
    EXPECT_TRUE(c.tablette.lignes[rang_ligne::libre_dependances].visible);
    EXPECT_EQ(c.tablette.lignes[rang_ligne::libre_dependances].libelle, "Clotures");
    for (int k = 20; k < 23; ++k)
        EXPECT_TRUE(c.noms[k].isEmpty()) << k;
    // The l20 labels are present in the file and still dropped, because their row is switched off.
    EXPECT_EQ(c.libelles[20], libelles_caracteristique{});
}

TEST_F(configuration, communes_et_entreprises_dans_l_ordre_des_cles)
{
    // Keys are deliberately out of order. Firms 40, 2 and 9 must come out as 2, 9, 40; sorting the
    // keys as text would give 2, 40, 9.
    const chargement_configuration r = charge(
        "[Ma Base]\r\nannee_saisie=2024\r\n"
        "[COMMUNES]\r\n7=Saint-Etienne-de-Tres-Longue-Ville,4567\r\n3=Ch\xe2teau,12\xe9\r\n"
        "[ENTREPRISES]\r\n40=Entreprise Generale,ABC\r\n2=Colas,01\r\n9=Sans code\r\n");
    const configuration_base &c = r.configuration;

    ASSERT_EQ(c.nombre_communes, 2);
    // The code stays as raw bytes, so the accented character is still the single byte \xe9, while
    // the name is decoded to text.
    EXPECT_EQ(c.communes[0], (enreg_commune{"Château", QByteArray("12\xe9")}));
    // Names are cut to 25 characters and codes to 3 bytes, so 4567 becomes 456.
    EXPECT_EQ(c.communes[1], (enreg_commune{"Saint-Etienne-de-Tres-Lon", QByteArray("456")}));
    EXPECT_EQ(c.communes[2], enreg_commune{});

    ASSERT_EQ(c.nombre_entreprises, 3);
    EXPECT_EQ(c.entreprises[0], (enreg_entreprise{"Colas", "01"}));
    // A firm without a code is kept with an empty one and gives no warning, unlike a first commune
    // without a code.
    EXPECT_EQ(c.entreprises[1], (enreg_entreprise{"Sans code", ""}));
    // Firms have tighter limits than communes: 10 characters for the name and 2 for the code.
    EXPECT_EQ(c.entreprises[2], (enreg_entreprise{"Entreprise", "AB"}));
    EXPECT_EQ(c.libelles[19], (libelles_caracteristique{"Colas", "Sans code", "Entreprise"}));
    EXPECT_EQ(r.avertissements, QStringList());

    // No commune, or a first commune without a code: the warning, and the opening goes on.
    for (const QByteArray &communes : {QByteArray(), QByteArray("[COMMUNES]\r\n1=Ville\r\n2=Autre,002\r\n")}) {
        // In the second case a later commune does have a code; the warning is still expected,
        // because the first one decides.
        const chargement_configuration sans = charge("[Ma Base]\r\nannee_saisie=2024\r\n" + communes);
        EXPECT_EQ(sans.avertissements, QStringList{message_pas_de_communes}) << communes.data();
        EXPECT_EQ(sans.configuration.noms[1], nom26("COUCHE DE ROULEMENT"));
    }
}

TEST_F(configuration, drapeaux_des_couches)
{
    // The general flags are the fallback for [Couches 1]. The two set here differ in outcome:
    // symboles has no key and stays on, textes_lieux is turned off by its key.
    drapeaux_couches general{};
    general[couche::symboles] = true;
    general[couche::textes_lieux] = true;
    const chargement_configuration r = charge(entete
                                              + "[Couches 1]\r\n"
                                                "CheckBox_routes_ign=1\r\n"
                                                "checkbox_hydro_ign=2\r\n"
                                                "CheckBox_texte_lieux=0\r\n"
                                                "CheckBox_texte_voies=oui\r\n"
                                                "[Couches 2]\r\n"
                                                "CheckBox_routes_ign=0\r\n"
                                                "CheckBox_texte_communes=1\r\n",
                                              general);
    const configuration_base &c = r.configuration;
    // routes, hydro, libre, communes, voies, lieux, symboles
    EXPECT_EQ(c.couches_plan_general, (drapeaux_couches{true, true, false, false, false, false, true}));
    // Keys missing from [Couches 2] fall back to the result of [Couches 1], not to the general
    // flags: hydro is on here though general leaves it off, and lieux is off though general has it
    // on.
    EXPECT_EQ(c.couches_plan_zoom, (drapeaux_couches{false, true, false, true, false, false, true}));
    // "oui" is not a number, so the flag keeps its fallback and is reported. The value 2 for hydro
    // counts as on without a warning.
    EXPECT_EQ(r.avertissements,
              QStringList{message_valeur_par_defaut(u"Couches 1", u"CheckBox_texte_voies")});
}

TEST_F(configuration, chargement_ne_change_rien_avant_rend_courante)
{
    // Sentinel values: the file has one commune, so a count still at 5 after loading shows that
    // the shared state was left alone.
    u_cotyva::nombre_communes = 5;
    u_cotyva::palette_couleurs[3] = Qt::black;
    const configuration_base c = charge(entete + "[COULEURS]\r\n0=6,6,6,6,6,6\r\n").configuration;
    EXPECT_EQ(u_cotyva::nombre_communes, 5);
    EXPECT_TRUE(u_cotyva::noms_caracteristiques[1].isEmpty());
    EXPECT_EQ(u_cotyva::couleurs_epaisseurs, table_couleurs_epaisseurs{});

    rend_courante(c);
    EXPECT_EQ(u_cotyva::nombre_communes, 1);
    EXPECT_EQ(u_cotyva::table_communes[0].code, "001");
    EXPECT_EQ(u_cotyva::couleurs_epaisseurs.couleurs[0][0], 6);
    EXPECT_EQ(u_cotyva::noms_caracteristiques, c.noms);
    EXPECT_EQ(u_cotyva::libelles_caracteristiques, c.libelles);
    EXPECT_EQ(u_cotyva::annee_saisie, "2024");
    EXPECT_EQ(u_cotyva::maxix, 1200);
    EXPECT_EQ(u_cotyva::tablette_configuree, c.tablette);
    // The copy must match the palette once the configuration is current, including the entry
    // changed at the start.
    EXPECT_EQ(u_cotyva::copie_palette_couleurs, u_cotyva::palette_couleurs);
}

TEST_F(configuration, libelles_de_largeur_d_age_et_de_classes)
{
    t_fonctions_procedures fp;
    // The file read below does not exist, so the year behind the age labels can only come from
    // this shared value.
    u_cotyva::annee_saisie = "2024";
    fichier_ini vide(dossier_.chemin("absent.ini"));
    EXPECT_EQ(fp.lit_configuration(vide), message_pas_de_communes);

    // The reference width of 3.00 is the lower bound of index 4. Each step towards index 0 adds
    // 0.50, which puts index 1 at 4.50, and index 5 takes everything below the reference.
    EXPECT_EQ(u_cotyva::libelles_caracteristiques[3],
              (libelles_caracteristique{"  >= à 5.00 m", "4.50 à 4.99 m", "4.00 à 4.49 m",
                                        "3.50 à 3.99 m", "3.00 à 3.49 m", "  <  à 3.00 m"}));
    // Index 1 is the reference year and later entries go back one year at a time to 2017 at index
    // 8. Index 0 takes the years after the reference, and the last entry takes older or unknown
    // ones.
    const libelles_caracteristique ages{">= 2025", "= 2024", "= 2023", "= 2022", "= 2021",
                                        "= 2020", "= 2019", "= 2018", "= 2017",
                                        "Inconnu ou <=2016"};
    for (const int k : {16, 17, 18})
        EXPECT_EQ(u_cotyva::libelles_caracteristiques[k], ages) << k;

    // The criteria dialogs move the bounds and build again; unused characteristics are left.
    u_cotyva::largeur_reference = 10.25f;
    fp.charge_libelles_largeurs();
    EXPECT_EQ(u_cotyva::libelles_caracteristiques[3][1], "11.75 à 12.24 m");
    EXPECT_EQ(u_cotyva::libelles_caracteristiques[3][4], "10.25 à 10.74 m");

    u_cotyva::annee_reference = 1999;
    // An empty name marks the characteristic as unused, so rebuilding must skip it: 17 keeps the
    // 2024 labels while 16 moves on to 1999.
    u_cotyva::noms_caracteristiques[17].clear();
    fp.charge_libelles_ages();
    EXPECT_EQ(u_cotyva::libelles_caracteristiques[16][0], ">= 2000");
    EXPECT_EQ(u_cotyva::libelles_caracteristiques[17], ages);

    u_cotyva::libelles_roulement = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"};
    // Six labels are shown from this zero-based start. From 2 they run r2 to r7; from 6 only four
    // remain, and the last two places are emptied rather than left with the previous r6 and r7.
    u_cotyva::premiere_classe_1 = 2;
    fp.charge_libelles_roulement();
    EXPECT_EQ(u_cotyva::libelles_caracteristiques[1],
              (libelles_caracteristique{"r2", "r3", "r4", "r5", "r6", "r7"}));
    u_cotyva::premiere_classe_1 = 6;
    fp.charge_libelles_roulement();
    EXPECT_EQ(u_cotyva::libelles_caracteristiques[1],
              (libelles_caracteristique{"r6", "r7", "r8", "r9", "", ""}));

    for (int i = 0; i < 40; ++i)
        u_cotyva::table_entreprises[i] = {QStringLiteral("E%1").arg(i + 1), "00"};
    u_cotyva::nombre_entreprises = 40;
    // Also zero-based: index 37 holds E38. With 40 firms only three are left to show, and the
    // places after them must be empty.
    u_cotyva::premiere_entreprise = 37;
    fp.charge_libelles_entreprises();
    EXPECT_EQ(u_cotyva::libelles_caracteristiques[19],
              (libelles_caracteristique{"E38", "E39", "E40"}));
}

TEST_F(configuration, annee_de_saisie_illisible)
{
    const chargement_configuration r =
        charge("[Ma Base]\r\nannee_saisie=20x4\r\n[COMMUNES]\r\n1=Ville,001\r\n");
    // The year is rejected as a whole: "20x4" is not read as 20, and the reference falls to 0.
    // Loading goes on and the age labels are built from that 0.
    EXPECT_EQ(r.avertissements, QStringList{message_valeur_par_defaut(u"Ma Base", u"annee_saisie")});
    EXPECT_EQ(r.configuration.annee_reference, 0);
    EXPECT_EQ(r.configuration.libelles[16][1], "= 0");
}
