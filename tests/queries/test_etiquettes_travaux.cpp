/*
 * Checks the works labels of the road map, from their 665-byte records up to whole sets held in
 * memory. The first tests go through real files in a temporary folder: records are encoded,
 * written and read back, with damaged values bounded, francs converted and failures reported.
 * Calculations on map positions, quote totals, grid rows and panel layout follow. Later tests use
 * programme_etiquettes, which holds the numbered slots of a set, and calcule_troncon, which fills
 * a label's limits from the road sections supplied by voies_essai. Each test builds its own state.
 */
#include "queries/etiquettes_travaux.h"
#include "queries/programme_etiquettes.h"
#include "queries/troncon_etiquette.h"

#include "fixture_requetes.h"

#include "support/octets_enreg.h"
#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"
#include "support/champ_packe.h"

#include <QDataStream>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The bytes of one record laid out field by field, as a file written elsewhere holds them.
QByteArray octets_a_la_main()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // QDataStream is big-endian by default and writes a float as eight bytes. The record needs
    // little-endian integers and four-byte floats, so both settings come before the first value.
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (qint32 v : {1000, 2000, 30, 40, 50, 60})
        s << v;
    // Writes a length byte, the text, then zeros up to the capacity, so a field takes capacity + 1
    // bytes: "D12" with capacity 5 gives 3, D, 1, 2, 0, 0. The text must fit, or every later field
    // would be pushed along.
    auto chaine = [&](const QByteArray &texte, int capacite) {
        s << quint8(texte.size());
        s.writeRawData(texte.constData(), int(texte.size()));
        for (int i = int(texte.size()); i < capacite; ++i)
            s << quint8(0);
    };
    chaine("D12", 5);
    s << 1.0f << 2.5f;
    // The surface is a six-byte real, which QDataStream has no operator for, hence the raw copy.
    // It ends at byte 43, so the title's length byte is at 44.
    const auto surface = reel48::depuis_double(3.25).value();
    s.writeRawData(reinterpret_cast<const char *>(surface.data()), 6);
    chaine("Réfection", 47); // é is one byte, written below by hand
    s << quint8(0) << quint8(7) << quint8(2);
    // Each line takes 26 + 4 + 4 + 4 = 38 bytes, so 15 lines starting at byte 95 end the record at
    // 95 + 570 = 665. Empty lines are written in full because the record has a fixed size.
    for (int i = 0; i < lignes_devis; ++i) {
        chaine(i == 0 ? QByteArray("Enrobé") : QByteArray(), 25);
        s << (i == 0 ? 12.5f : 0.0f);
        chaine(i == 0 ? QByteArray("m2") : QByteArray(), 3);
        s << (i == 0 ? 65.5957f : 0.0f);
    }
    // Windows-1252 bytes for the two accented letters.
    b.replace(QByteArray("Réfection"), QByteArray("R\xe9" "fection"));
    // Each replacement turns the two UTF-8 bytes of é into one. The length bytes still count the
    // UTF-8 form, 10 for the title and 7 here, and are left for the caller to set.
    b.replace(QByteArray("Enrobé"), QByteArray("Enrob\xe9"));
    return b;
}

} // namespace

TEST(etiquettes_travaux, un_fichier_ecrit_ailleurs_se_lit_et_se_reecrit_a_l_identique)
{
    QByteArray brut = octets_a_la_main();
    // The Windows-1252 replacements shortened the two strings by one byte each: pad them back
    // where the record expects them, keeping the lengths.
    ASSERT_EQ(brut.size(), 665 - 2);
    // The nine title characters fill bytes 45 to 53, so the missing zero goes in at 54. This
    // insertion comes first: it moves the lines back to byte 95, on which the next offset relies.
    brut.insert(44 + 1 + 9, '\0');
    brut.insert(95 + 1 + 6, '\0');
    ASSERT_EQ(brut.size(), 665);
    // The lengths drop from 10 to 9 and from 7 to 6; otherwise each text would take in one zero of
    // its padding.
    brut[44] = 9;
    brut[95] = 6;

    dossier_temporaire d;
    const QString chemin = d.chemin("h_ETIQUE.dat");
    ASSERT_TRUE(ecrit_fichier_etiquettes(chemin, {enreg_de<enreg_etiquette>(brut)}));
    const lecture_etiquettes lue = lit_fichier_etiquettes(chemin, false);
    ASSERT_TRUE(lue.erreur.isEmpty());
    ASSERT_EQ(lue.etiquettes.size(), 1u);
    const enreg_etiquette &e = lue.etiquettes[0];
    EXPECT_EQ(e.voie.texte(), "D12");
    EXPECT_EQ(e.titre.texte(), "Réfection");
    EXPECT_EQ(e.lignes[0].designation.texte(), "Enrobé");
    EXPECT_EQ(e.lignes[0].unite.texte(), "m2");
    EXPECT_DOUBLE_EQ(e.surface_milliers_m2(), 3.25);
    EXPECT_EQ(e.couleur, 7);
    EXPECT_EQ(e.epaisseur, epaisseur_etiquette); // the width is always 3 once loaded
    // Byte 94 holds the thickness, the one expected difference. The other 664 bytes must come back
    // as they were, zero padding included.
    brut[94] = char(epaisseur_etiquette);
    EXPECT_EQ(encode_etiquettes(lue.etiquettes), brut);
}

TEST(etiquettes_travaux, valeurs_abimees_bornees_et_francs_convertis)
{
    enreg_etiquette e = nouvelle_etiquette();
    e.titre.longueur = 200;
    e.couleur = 90;
    e.epaisseur = 40;
    e.pk_fin = std::numeric_limits<float>::quiet_NaN();
    e.lignes[3].prix_unitaire = 65.5957f;
    e.lignes[4].unite.longueur = 9;
    dossier_temporaire d;
    const QString chemin = d.chemin("h_ETIQU2.dat");
    ASSERT_TRUE(ecrit_fichier_etiquettes(chemin, {e}));

    // Passing true says that the prices on file are in francs. At 6.55957 francs to the euro,
    // 65.5957 becomes 10.00.
    const enreg_etiquette lue = lit_fichier_etiquettes(chemin, true).etiquettes.at(0);
    EXPECT_EQ(lue.titre.longueur, 47);
    EXPECT_EQ(lue.lignes[4].unite.longueur, 3);
    // An unusable colour is replaced by that of a new label, whereas a string length is cut to the
    // capacity of its field.
    EXPECT_EQ(lue.couleur, couleur_nouvelle_etiquette);
    EXPECT_EQ(lue.epaisseur, 3);
    EXPECT_EQ(valeur_de(lue.pk_fin), 0.0f);
    EXPECT_EQ(nombres::texte_fixe(lue.lignes[3].prix_unitaire, 2), "10.00");
    // In euros nothing is converted.
    EXPECT_FLOAT_EQ(lit_fichier_etiquettes(chemin, false).etiquettes.at(0).lignes[3].prix_unitaire,
                    65.5957f);
}

TEST(etiquettes_travaux, plus_de_80_etiquettes_et_fin_incomplete)
{
    // 81 is one more than etiquettes_maxi, which limits the labels a user may add, not those a
    // file may hold. Each label carries its index in x_etiquette so that the last one can be
    // recognised.
    std::vector<enreg_etiquette> etiquettes(81, nouvelle_etiquette());
    for (std::size_t i = 0; i < etiquettes.size(); ++i)
        etiquettes[i].x_etiquette = std::int32_t(i);
    dossier_temporaire d;
    const QString chemin = d.chemin("h_ETIQU3.dat");
    QByteArray octets = encode_etiquettes(etiquettes);
    // 100 bytes are less than one record, so the file ends in a fragment. It has to cost a
    // warning, not the 81 labels before it.
    octets += QByteArray(100, 'x');
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
    f.close();

    const lecture_etiquettes lue = lit_fichier_etiquettes(chemin, false);
    ASSERT_EQ(lue.etiquettes.size(), 81u);
    EXPECT_EQ(valeur_de(lue.etiquettes[80].x_etiquette), 80);
    EXPECT_FALSE(lue.avertissement.isEmpty());
    ASSERT_TRUE(ecrit_fichier_etiquettes(chemin, lue.etiquettes));
    EXPECT_EQ(lit_fichier_etiquettes(chemin, false).etiquettes.size(), 81u);
}

TEST(etiquettes_travaux, fichier_present_illisible_signale_et_absent_vide)
{
    dossier_temporaire d;
    EXPECT_TRUE(lit_fichier_etiquettes(d.chemin("h_ETIQU4.dat"), false).etiquettes.empty());
    EXPECT_TRUE(lit_fichier_etiquettes(d.chemin("h_ETIQU4.dat"), false).erreur.isEmpty());
    QDir().mkpath(d.chemin("h_ETIQUE.dat")); // exists, cannot be read as a file
    EXPECT_FALSE(lit_fichier_etiquettes(d.chemin("h_ETIQUE.dat"), false).erreur.isEmpty());
}

TEST(etiquettes_travaux, enregistrement_rate_laisse_l_ancien_fichier)
{
    dossier_temporaire d;
    const QString chemin = d.chemin("h_ETIQUE.dat");
    // This save has to succeed to leave an old file of one record. The second attempt holds two,
    // so a file replaced or partly written would differ from it.
    ASSERT_TRUE(ecrit_fichier_etiquettes(chemin, {nouvelle_etiquette()}));
    std::vector<enreg_etiquette> deux(2, nouvelle_etiquette());
    EXPECT_TRUE(ecriture_refusee(
        d.chemin(), [&] { return reponse(ecrit_fichier_etiquettes(chemin, deux)); }, reponse_echec));
}

TEST(etiquettes_travaux, nom_de_fichier_sans_egard_a_la_casse)
{
    dossier_temporaire d;
    EXPECT_EQ(chemin_fichier_etiquettes(d.chemin(), "E"), d.chemin("h_ETIQUE.dat"));
    // An empty file is enough, since the search goes by name. Returning the spelling found on disk
    // keeps a set from being split between two files where the file system distinguishes case.
    QFile f(d.chemin("h_etiqu2.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(chemin_fichier_etiquettes(d.chemin(), "2"), d.chemin("h_etiqu2.dat"));
    EXPECT_EQ(jeu_etiquettes_du_tag(1), "E");
    EXPECT_EQ(jeu_etiquettes_du_tag(4), "4");
    EXPECT_EQ(cle_euros_etiquettes("E"), "euros h_ETIQUE");
}

TEST(etiquettes_travaux, une_etiquette_enregistree_carte_defilee_revient_au_meme_endroit)
{
    const repere_carte repere{600000, 2400000, 12};
    const QPoint panneau(37, 54), defilement(300, 120);
    enreg_etiquette e = nouvelle_etiquette();
    place_dans_le_monde(e, panneau + defilement, repere);
    // There are 12 world units to a pixel. X grows to the right like the picture, 600000 + 4044,
    // but Y grows upwards while picture rows go down, so it is subtracted: 2400000 - 2088.
    EXPECT_EQ(valeur_de(e.x_etiquette), 600000 + 12 * 337);
    EXPECT_EQ(valeur_de(e.y_etiquette), 2400000 - 12 * 174);
    // Reopened with the map at its origin, the panel sits at the same picture pixel.
    EXPECT_EQ(position_sur_carte(e, repere), panneau + defilement);
}

TEST(etiquettes_travaux, appartenance_au_troncon)
{
    enreg_etiquette e = nouvelle_etiquette();
    e.pk_debut = 1.0f;
    e.pk_fin = 2.0f;
    struct cas { float debut, fin; bool dedans; };
    // A section belongs to the stretch when it lies wholly inside, limits included: 1.0-1.5
    // counts, while 0.9-1.1 overlaps but begins before 1.0 and is left out.
    for (const cas c : {cas{0.9f, 1.1f, false}, cas{1.0f, 1.5f, true}, cas{1.5f, 2.0f, true},
                        cas{1.9f, 2.1f, false}})
        EXPECT_EQ(section_dans_troncon(c.debut, c.fin, e), c.dedans) << c.debut << "-" << c.fin;
}

TEST(etiquettes_travaux, totaux_du_devis)
{
    grille_devis g;
    g[0] = {"Enrobé", "m2", "12.5", "10.00"};
    g[1] = {"Bordure", "ml", "4", ""};     // no price: 0.00, nothing added
    g[2] = {"Purge", "m3", "12a", "5.00"}; // not read: 0
    g[3] = {"Reprise", "u", "-2", "5.00"};  // not above 0
    const totaux_devis t = calcule_totaux(g, 20.0);
    EXPECT_EQ(texte_montant(t.totaux_lignes[0]), "125.00");
    EXPECT_EQ(texte_montant(t.totaux_lignes[1]), "0.00");
    // Text with a stray letter is refused as a whole rather than read as 12, and a negative
    // quantity gives 0 instead of lowering the total.
    EXPECT_EQ(t.totaux_lignes[2], 0.0);
    EXPECT_EQ(t.totaux_lignes[3], 0.0);
    EXPECT_EQ(texte_montant(t.ht), "125.00");
    EXPECT_EQ(texte_montant(t.tva), "25.00");
    EXPECT_EQ(texte_montant(t.ttc), "150.00");
    EXPECT_FALSE(lit_nombre_devis("12a").has_value());

    // The total before tax adds the line totals as shown: 41.63 twice, not 2 x 41.625.
    grille_devis deux;
    // 12.5 x 3.33 = 41.625, shown as 41.63. Adding the shown amounts gives 83.26 where the exact
    // products give 83.25, so the displayed column adds up.
    deux[0] = {"A", "u", "12.5", "3.33"};
    deux[1] = deux[0];
    const totaux_devis arrondis = calcule_totaux(deux, 20.0);
    EXPECT_EQ(texte_montant(arrondis.totaux_lignes[0]), "41.63");
    EXPECT_EQ(texte_montant(arrondis.ht), "83.26");
}

TEST(etiquettes_travaux, une_quantite_decimale_survit_a_l_aller_retour)
{
    enreg_etiquette e = nouvelle_etiquette();
    grille_devis g;
    g[0] = {"Enrobé", "m2", "12.5", "10"};
    etiquette_depuis_grille(e, "Titre", g);
    const grille_devis relue = grille_depuis_etiquette(e);
    EXPECT_EQ(relue[0].quantite, "12.5");
    EXPECT_EQ(relue[0].prix, "10.00");
    EXPECT_EQ(texte_montant(calcule_totaux(relue, 20.0).ht), "125.00");
    // An empty row comes back with quantity 0, because the record stores a number and cannot tell
    // empty from zero.
    EXPECT_EQ(grille_depuis_etiquette(e)[1].quantite, "0");
}

TEST(etiquettes_travaux, inserer_et_effacer_une_ligne)
{
    grille_devis g;
    for (int i = 0; i < lignes_devis; ++i)
        g[i].designation = QString::number(i + 1);
    grille_devis insere = g;
    // Row numbers passed in count from 1. Inserting at 15, the last row, moves nothing and blanks
    // that row; row 14 must stay.
    insere_ligne(insere, 15);
    EXPECT_TRUE(insere[14].designation.isEmpty());
    EXPECT_EQ(insere[13].designation, "14");
    insere = g;
    insere_ligne(insere, 3);
    EXPECT_TRUE(insere[2].designation.isEmpty());
    EXPECT_EQ(insere[3].designation, "3");
    EXPECT_EQ(insere[14].designation, "14"); // 15 lost
    grille_devis efface = g;
    efface_ligne(efface, 15);
    EXPECT_TRUE(efface[14].designation.isEmpty());
    EXPECT_EQ(efface[13].designation, "14");
    efface = g;
    efface_ligne(efface, 1);
    EXPECT_EQ(efface[0].designation, "2");
    EXPECT_TRUE(efface[14].designation.isEmpty());
}

TEST(etiquettes_travaux, disposition_des_panneaux)
{
    const std::array<int, 6> colonnes = {20, 238, 27, 70, 72, 112};
    // Set "4": a single strip following the title's length.
    const disposition_panneau bande = dispose_etiquette(2, 13, colonnes, true, "RD 12 réfection", 0);
    EXPECT_FALSE(bande.avec_devis);
    EXPECT_EQ(bande.titre.width(), 66); // 15 x 220 / 50
    EXPECT_EQ(bande.panneau, QSize(66 + 12, 24));
    EXPECT_EQ(dispose_etiquette(1, 13, colonnes, true, "", 0).titre_affiche, "  ");
    // A quote showing rows 0..2.
    const disposition_panneau devis = dispose_etiquette(1, 13, colonnes, false, "T", 2);
    // The last argument is a row index, so 2 means three rows and a height of 19. The panel adds
    // 30 to that, and the last row's amounts are placed from its bottom: 49 - 7 = 42.
    EXPECT_EQ(devis.grille.height(), 3 * 5 + 3 + 1);
    EXPECT_EQ(devis.panneau, QSize(143, 30 + 19));
    EXPECT_EQ(devis.montants[2].top(), 49 - 7);
    EXPECT_EQ(devis.largeurs_colonnes[1], 59);

    grille_devis g;
    g[1] = {"", "", "1", "0.5"}; // total 0.50 < "1": not shown by itself
    g[4] = {"", "", "2", "3"};   // total 6.00
    // The line at index 4 decides, as the last one whose total is large enough to show. The answer
    // counts from 1, hence 5, which leaves 0 for a grid with nothing to show.
    EXPECT_EQ(derniere_ligne_montree(g, calcule_totaux(g, 20.0)), 5);
    EXPECT_EQ(derniere_ligne_montree(grille_devis{}, calcule_totaux(grille_devis{}, 20.0)), 0);
}

TEST(etiquettes_travaux, borne_dans_la_carte)
{
    const QSize carte(1000, 800), panneau(143, 50);
    EXPECT_EQ(borne_etiquette({-5, -5}, panneau, {0, 0}, carte), QPoint(0, 0));
    EXPECT_EQ(borne_etiquette({900, 790}, panneau, {0, 0}, carte), QPoint(857, 750));
    // The position is relative to the visible area, so scrolling counts: 700 + 200 = 900 is past
    // the limit of 1000 - 143 = 857, and 857 - 200 = 657 comes back.
    EXPECT_EQ(borne_etiquette({700, 100}, panneau, {200, 0}, carte), QPoint(657, 100));
}

namespace {

// Roads A (three sections 0-1-2-3 km) and B (the file's last road, two sections), with the
// section list the map draws: node i for record i, surface i + 1.
struct voies_essai
{
    // Declared before sections and so destroyed after it: the folder outlives the file opened in
    // it.
    dossier_temporaire d;
    fichier_type<enreg_section> sections;
    t_liste_sections liste;
    repere_carte repere{1000, 9000, 10};

    voies_essai()
    {
        std::vector<enreg_section> enregs;
        auto ajoute = [&](const char *voie, float debut, float fin) {
            fixture_requetes::section_essai e;
            e.voie = voie;
            e.pk_debut = debut;
            e.pk_fin = fin;
            enreg_section s = fixture_requetes::enreg(e);
            // A kilometre is 1000 world units along x, at constant y, so coordinates follow from
            // the limits: section 0.5-0.9 runs from 1500 to 1900.
            s.x_debut = 1000 + int(debut * 1000);
            s.y_debut = 8000;
            s.x_fin = 1000 + int(fin * 1000);
            s.y_fin = 8000;
            enregs.push_back(s);
        };
        ajoute("A", 0.0f, 1.0f);
        ajoute("A", 1.0f, 2.0f);
        ajoute("A", 2.0f, 3.0f);
        ajoute("B", 0.0f, 0.5f);
        ajoute("B", 0.5f, 0.9f);
        d.ecrit("sections.dat", octets_de(enregs));
        EXPECT_TRUE(sections.ouvre(d.chemin("sections.dat")));
        for (int i = 0; i < int(enregs.size()); ++i) {
            maillon_section n;
            n.index_enregistrement = i;
            n.surface = i + 1;
            liste.noeuds.push_back(n);
        }
    }
};

} // namespace

TEST(etiquettes_travaux, une_nouvelle_voie_couvre_toute_la_voie_meme_la_derniere_du_fichier)
{
    voies_essai v;
    programme_etiquettes programme("E");
    const int n = programme.nouvelle().value();
    for (const char *voie : {"A", "B"}) {
        // Changing to another road drops the previous limits. The sections are not passed here, so
        // it is calcule_troncon that finds the ends of the road and writes them into the label e
        // refers to.
        programme.change_voie(n, voie);
        enreg_etiquette &e = programme.place(n).etiquette;
        const troncon_etiquette t = calcule_troncon(e, v.sections, v.liste, v.repere);
        ASSERT_TRUE(t.voie_trouvee) << voie;
        const bool a = QByteArray(voie) == "A";
        EXPECT_EQ(valeur_de(e.pk_debut), 0.0f);
        EXPECT_EQ(valeur_de(e.pk_fin), a ? 3.0f : 0.9f);
        // These coordinates are offsets from the picture's corner in world units, not pixels: 4000
        // - 1000 = 3000 for A, 1900 - 1000 = 900 for B, and 9000 - 8000 = 1000 in y.
        EXPECT_EQ(valeur_de(e.x_fin_travaux), a ? 3000 : 900);
        EXPECT_EQ(valeur_de(e.y_debut_travaux), 1000);
        EXPECT_EQ(t.noeuds.size(), a ? 3u : 2u);
        EXPECT_DOUBLE_EQ(e.surface_milliers_m2(), a ? 6.0 : 9.0);
    }
    // The same road again keeps the limits; a narrower stretch keeps only its sections.
    enreg_etiquette &e = programme.place(n).etiquette;
    // The label is on B after the loop, so this call resets the limits. The later one finds A
    // already set and has to leave 1.0-2.0 alone.
    programme.change_voie(n, "A");
    e.pk_debut = 1.0f;
    e.pk_fin = 2.0f;
    programme.change_voie(n, "A");
    const troncon_etiquette t = calcule_troncon(e, v.sections, v.liste, v.repere);
    EXPECT_EQ(t.noeuds, std::vector<std::size_t>{1});
    EXPECT_EQ(section_de_limite(e, v.sections, -1, false), 1);
    // An unknown road changes nothing.
    programme.change_voie(n, "Z");
    EXPECT_FALSE(calcule_troncon(e, v.sections, v.liste, v.repere).voie_trouvee);
}

TEST(etiquettes_travaux, creneaux_effacement_presse_papier_et_limite)
{
    programme_etiquettes programme("2");
    for (int i = 1; i <= etiquettes_maxi; ++i)
        ASSERT_EQ(programme.nouvelle(), i);
    EXPECT_FALSE(programme.nouvelle().has_value()); // "Limité à 80"
    programme.place(5).etiquette.lignes[0].prix_unitaire = 7.0f;
    programme.place(5).etiquette.lignes[0].quantite = 3.0f;
    // Erasing hides the slot and also fills the clipboard: no copy is asked for before colle
    // brings the price back below.
    programme.efface(5);
    EXPECT_EQ(programme.nombre_etiquettes, 79);
    EXPECT_EQ(programme.nouvelle(), 5); // the hidden slot is reused
    EXPECT_EQ(valeur_de(programme.place(5).etiquette.lignes[0].prix_unitaire), 0.0f);
    ASSERT_TRUE(programme.colle(5));
    EXPECT_EQ(valeur_de(programme.place(5).etiquette.lignes[0].prix_unitaire), 7.0f);
    EXPECT_EQ(valeur_de(programme.place(5).etiquette.lignes[0].quantite), 0.0f); // quantities stay
}

TEST(etiquettes_travaux, ouverture_et_enregistrement_d_un_jeu)
{
    dossier_temporaire d;
    const QString configur = d.ecrit("configur.ini", "[ETIQUETTE]\r\nTaille=2\r\n");
    std::vector<enreg_etiquette> fichier(81, nouvelle_etiquette());
    fichier[0].lignes[0].prix_unitaire = 65.5957f;
    // Coordinates are multiples of 10 units from the corner, so converting to pixels and back
    // loses nothing: label 81 is at pixel 80 and returns to 1800.
    for (int i = 0; i < 81; ++i) {
        fichier[i].x_etiquette = 1000 + 10 * i;
        fichier[i].y_etiquette = 9000;
    }
    d.ecrit("h_ETIQUE.dat", encode_etiquettes(fichier));

    programme_etiquettes programme("E");
    ASSERT_FALSE(programme.ouvre(d.chemin(), configur).has_value());
    EXPECT_EQ(programme.taille_etiquette, 2);
    EXPECT_TRUE(programme.francs);
    EXPECT_EQ(programme.nombre_etiquettes, 81);
    EXPECT_FALSE(programme.nouvelle().has_value());

    const repere_carte repere{1000, 9000, 10};
    auto a_sa_place = [&](int n) { return position_sur_carte(programme.place(n).etiquette, repere); };
    ASSERT_FALSE(programme.enregistre(d.chemin(), configur, repere, a_sa_place).has_value());
    const fichier_ini relu(configur);
    // This key tells the next opening that the prices are already in euros. Without it, 10.00
    // would be converted again, to 1.52.
    EXPECT_EQ(relu.lit(u"ETIQUETTE", u"euros h_ETIQUE"), "oui");
    EXPECT_EQ(relu.lit(u"ETIQUETTE", u"Taille"), "2");

    programme_etiquettes rouvert("E");
    ASSERT_FALSE(rouvert.ouvre(d.chemin(), configur).has_value());
    EXPECT_FALSE(rouvert.francs);
    ASSERT_EQ(rouvert.places().size(), 81u);
    EXPECT_EQ(nombres::texte_fixe(rouvert.place(1).etiquette.lignes[0].prix_unitaire, 2), "10.00");
    EXPECT_EQ(valeur_de(rouvert.place(81).etiquette.x_etiquette), 1800);

    // A missing set is created empty.
    programme_etiquettes quatre("4");
    ASSERT_FALSE(quatre.ouvre(d.chemin(), configur).has_value());
    EXPECT_TRUE(d.existe("h_ETIQU4.dat"));
}

TEST(etiquettes_travaux, enregistrement_refuse_ne_change_rien)
{
    dossier_temporaire d;
    const QString configur = d.ecrit("configur.ini", "[ETIQUETTE]\r\nTaille=1\r\n");
    d.ecrit("h_ETIQU2.dat", encode_etiquettes({nouvelle_etiquette()}));
    programme_etiquettes programme("2");
    ASSERT_FALSE(programme.ouvre(d.chemin(), configur).has_value());
    // The added label makes the set in memory differ from the file, so a refused save has
    // something it could have changed.
    programme.nouvelle();
    const repere_carte repere{0, 0, 1};
    EXPECT_TRUE(ecriture_refusee(
        d.chemin(),
        [&] {
            return reponse(programme.enregistre(d.chemin(), configur, repere,
                                                [](int) { return QPoint(); }));
        },
        QStringLiteral("Écriture impossible de %1 : les étiquettes n'ont pas été enregistrées.")
            .arg(QDir::toNativeSeparators(d.chemin("h_ETIQU2.dat")))));
}

// Stepping through the records to pick a limit: the label's road only, and the picked limit
// never past the other one.
TEST(etiquettes_travaux, limite_choisie_sur_la_voie_et_du_bon_cote)
{
    enreg_etiquette e = nouvelle_etiquette();
    e.voie.affecte("A1");
    e.pk_debut = 1.0f;
    e.pk_fin = 2.0f;
    const auto section = [](QByteArrayView voie, float debut, float fin) {
        enreg_section s{};
        s.voie.affecte(voie);
        s.pk_debut = debut;
        s.pk_fin = fin;
        return s;
    };
    // motif says which limit is picked, 2 the start and 3 the end, and precedent is true when
    // stepping back. A picked start must stay below the end and a picked end above the start;
    // equality is refused, as it would leave a stretch of no length.
    struct Cas { enreg_section s; int motif; bool precedent; bool refusee; };
    const Cas cas[] = {
        {section("B2", 1.0f, 1.5f), 2, true, true},    // another road
        {section("A1", 0.5f, 1.0f), 3, true, true},    // end picked before the start
        {section("A1", 1.0f, 1.5f), 3, true, false},
        {section("A1", 0.5f, 1.0f), 2, true, false},   // the start may move back
        {section("A1", 2.0f, 2.5f), 2, false, true},   // start picked past the end
        {section("A1", 1.5f, 2.0f), 2, false, false},
        {section("A1", 2.0f, 2.5f), 3, false, false},  // the end may move on
    };
    for (const Cas &c : cas)
        EXPECT_EQ(limite_refusee(e, c.s, c.motif, c.precedent), c.refusee)
            << c.s.pk_debut << ' ' << c.motif << ' ' << c.precedent;
    // Two limits at 0 fix nothing, so there is no other side to respect and 5-6 is accepted; the
    // road is still checked.
    e.pk_debut = e.pk_fin = 0.0f; // still the whole road
    EXPECT_FALSE(limite_refusee(e, section("A1", 5.0f, 6.0f), 2, false));
    EXPECT_TRUE(limite_refusee(e, section("B2", 5.0f, 6.0f), 2, false));
}
