// Between the tablet's buttons and lists and a section's codes, both ways; the carry-over of
// a re-survey; the device cut; the consultation's wrap.

#include "sheets/traduction_codes.h"
#include "support/champ_packe.h"

#include <gtest/gtest.h>

#include <random>

namespace {

enreg_section section_codes(QByteArrayView codes)
{
    enreg_section s{};
    s.code_etats.affecte(codes);
    return s;
}

QByteArray codes(const enreg_section &s)
{
    return QByteArray(s.code_etats.caracteres, 27);
}

int index(QStringView nom)
{
    const int i = index_bouton_tablette(nom);
    EXPECT_GE(i, 0) << nom.toString().toStdString();
    return i;
}

constexpr lignes_libres_visibles libres_cachees{false, false};
constexpr lignes_libres_visibles libres_montrees{true, true};

// Buttons of each line, by its number LL.
std::array<int, 23> boutons_par_ligne()
{
    std::array<int, 23> n{};
    for (const bouton_tablette &b : boutons_tablette())
        ++n[std::size_t(b.numero_ligne)];
    return n;
}

} // namespace

TEST(traduction_codes, une_ligne_n_a_qu_un_bouton_ou_aucun)
{
    enreg_section s = section_codes("100000000000000000000000000");
    boutons_enfonces e{};
    struct Cas { QStringView bouton; char position_5; };
    const Cas cas[] = {{u"l04c3", '3'}, {u"l04c7", '7'}, {u"l04c7", '0'}, {u"L04C1", '1'}};
    for (const Cas &c : cas) {
        appuie_bouton(e, index(c.bouton));
        adapte_enregistrement(s, e, false, libres_cachees);
        EXPECT_EQ(code_a(s, 5), c.position_5) << c.bouton.toString().toStdString();
        int en_bas = 0;
        for (const bouton_tablette &b : boutons_tablette())
            en_bas += b.numero_ligne == 4 && e[std::size_t(index(b.nom))];
        EXPECT_LE(en_bas, 1);
    }
    EXPECT_EQ(texte_etat_tablette(e).size(), 80);
    EXPECT_EQ(texte_etat_tablette(e).count('1'), 1);
}

TEST(traduction_codes, positions_des_lignes_cachees_et_du_mode_plage_gardees)
{
    // Rows 20 and 21 have a button down, but their rows are hidden: 25 and 26 keep their digit.
    boutons_enfonces e{};
    appuie_bouton(e, index(u"l20c2"));
    appuie_bouton(e, index(u"l21C3"));
    appuie_bouton(e, index(u"l02c4"));
    enreg_section s = section_codes("155555555555555500000000798");
    adapte_enregistrement(s, e, false, libres_cachees);
    EXPECT_EQ(codes(s), "104000000000000000000000798");
    adapte_enregistrement(s, e, false, libres_montrees);
    EXPECT_EQ(codes(s), "104000000000000000000000230");

    // The range mode clears nothing: a line with no button down keeps its digit.
    enreg_section plage = section_codes("133333333333333300000000222");
    adapte_enregistrement(plage, e, true, libres_montrees);
    EXPECT_EQ(codes(plage), "134333333333333300000000232");
}

TEST(traduction_codes, code_boutons_code_identiques)
{
    // Every line's digit 0..its number of buttons: the buttons it gives read back as the same code.
    const std::array<int, 23> n = boutons_par_ligne();
    std::mt19937 hasard(16);
    for (int essai = 0; essai < 500; ++essai) {
        enreg_section s = section_codes("300000000000000002619  0100000");
        for (int p = 2; p <= 27; ++p) {
            int ligne = p >= 25 ? p - 5 : p - 1;
            if (p == 4 || (p > 16 && p < 25))
                continue;
            const int chiffre = std::uniform_int_distribution<int>(0, n[std::size_t(ligne)])(hasard);
            met_code(s, p, char('0' + chiffre));
        }
        boutons_enfonces avant{};
        appuie_bouton(avant, std::uniform_int_distribution<int>(0, nombre_boutons_tablette - 1)(hasard));
        const boutons_enfonces e = boutons_du_code(s, avant, libres_montrees);
        enreg_section relu = section_codes("9999999999999999999999999999");
        met_codes(relu, 17, QByteArray(codes(s).mid(16, 8)));
        met_code(relu, 1, code_a(s, 1));
        met_code(relu, 4, code_a(s, 4));
        adapte_enregistrement(relu, e, false, libres_montrees);
        ASSERT_EQ(codes(relu), codes(s)) << essai;
    }
}

TEST(traduction_codes, chiffre_sans_bouton_relache_la_ligne)
{
    // Shoulder width '4' where the row has three buttons; the previous row had '2' down.
    boutons_enfonces e{};
    appuie_bouton(e, index(u"l06c2"));
    appuie_bouton(e, index(u"l01c1"));
    const enreg_section s = section_codes("120000400000000000000000000");
    e = boutons_du_code(s, e, libres_cachees);
    EXPECT_FALSE(e[std::size_t(index(u"l06c2"))]);
    EXPECT_TRUE(e[std::size_t(index(u"l01c2"))]);
    EXPECT_FALSE(e[std::size_t(index(u"l01c1"))]);
    // A hidden free row keeps its buttons as they were.
    boutons_enfonces libre{};
    appuie_bouton(libre, index(u"l20c1"));
    EXPECT_TRUE(boutons_du_code(s, libre, libres_cachees)[std::size_t(index(u"l20c1"))]);
    EXPECT_FALSE(boutons_du_code(s, libre, libres_montrees)[std::size_t(index(u"l20c1"))]);
}

TEST(traduction_codes, listes_et_entreprises)
{
    const QStringList annees = annees_tablette(2026);
    ASSERT_EQ(annees.size(), 101);
    EXPECT_EQ(annees.front(), "  ");
    EXPECT_EQ(annees[1], "26");
    EXPECT_EQ(annees.back(), "27");
    EXPECT_EQ(annees_tablette(2005)[6], "00");

    const std::array<enreg_entreprise, 3> entreprises{
        {{QString(), ""}, {QStringLiteral("COLAS"), "01"}, {QStringLiteral("EIFFAGE"), "E"}}};
    struct Cas { choix_listes choix; QByteArray attendu; };
    const Cas cas[] = {
        {{-1, -1, -1, -1}, "      " "  "},
        {{0, 1, 100, 0}, "  2627" "  "}, // the first firm is the empty one: two blanks
        {{3, -1, 2, 1}, "24  25" "01"},
        {{1, 1, 1, 2}, "262626" "E "},
    };
    for (const Cas &c : cas) {
        enreg_section s = section_codes("100000000000000099999999000");
        traduit_listes(s, c.choix, annees, entreprises);
        EXPECT_EQ(codes(s).mid(16, 8), c.attendu);
        // Back to the lists: the same choices, but no year leaves the list as it is and the
        // blank code selects the empty firm.
        const choix_listes relus = listes_du_code(s, {7, 7, 7, -1}, annees, entreprises);
        EXPECT_EQ(relus.annee_surface, c.choix.annee_surface < 0 ? 0 : c.choix.annee_surface);
        EXPECT_EQ(relus.entreprise, c.choix.entreprise < 0 ? 0 : c.choix.entreprise);
    }
    // A year the list does not hold keeps the selection; an unknown firm selects nothing.
    const enreg_section inconnue = section_codes("1000000000000000XX2626ZZ000");
    const choix_listes relus = listes_du_code(inconnue, {5, 5, 5, 2}, annees, entreprises);
    EXPECT_EQ(relus, (choix_listes{5, 1, 1, -1}));
}

TEST(traduction_codes, report_du_sectionnement_et_releve_precedent)
{
    cases_cochees cochees{};
    using namespace case_sectionnement;
    for (int c : {annee_roulement, entreprise_roulement, roulement, libre_dependances_gauche,
                  libre_dependances_droite})
        cochees[std::size_t(c)] = true;
    const enreg_section precedent = section_codes("123121212121212199019901123");
    enreg_section courant = section_codes("133333333333333318031803312");
    reporte_sectionnement(courant, precedent, cochees);
    EXPECT_EQ(codes(courant), "123333333333333399031801323");

    // The previous survey of this row: firm "01", year 18, left free row '3', right '1'.
    const enreg_section avant = section_codes("143333333333333318031801331");
    const boutons_enfonces marques = marques_releve_precedent(avant, cochees, libres_montrees);
    EXPECT_TRUE(marques[std::size_t(index(u"l01c4"))]);
    EXPECT_TRUE(marques[std::size_t(index(u"L21C3"))]);
    EXPECT_TRUE(marques[std::size_t(index(u"l22c1"))]);
    EXPECT_EQ(std::count(marques.begin(), marques.end(), true), 3);
    const boutons_enfonces sans_libres = marques_releve_precedent(avant, cochees, libres_cachees);
    EXPECT_EQ(std::count(sans_libres.begin(), sans_libres.end(), true), 1);

    const std::array<enreg_entreprise, 2> entreprises{{{QString(), ""}, {QStringLiteral("COLAS"), "01"}}};
    const lectures_avant l = lectures_releve_precedent(courant, avant, cochees, entreprises);
    using etat = lecture_avant::etat;
    EXPECT_EQ(l.annee, (lecture_avant{etat::montre, QStringLiteral("18")}));
    EXPECT_EQ(l.entreprise, (lecture_avant{etat::cache, QString()})); // "01" both
    EXPECT_EQ(l.curage_gauche, lecture_avant{});                       // box not checked
    const enreg_section vide = section_codes("1433333333333333  0318ZZ331");
    const lectures_avant v = lectures_releve_precedent(courant, vide, cochees, entreprises);
    EXPECT_EQ(v.annee.texte, texte_an_vide);
    EXPECT_EQ(v.entreprise.texte, texte_entreprise_vide);

    // A new sheet's new row: codes, width and the comment's reserve of the previous one.
    enreg_section nouvelle = section_codes("100000000000000000000000000");
    enreg_commentaire commentaire = nouveau_commentaire("ici");
    enreg_commentaire commentaire_precedent = nouveau_commentaire("la");
    commentaire_precedent.reserve[3] = 9;
    enreg_section large = precedent;
    large.largeur = 6.5f;
    reprend_rang_precedent(nouvelle, commentaire, large, commentaire_precedent);
    EXPECT_EQ(codes(nouvelle), codes(precedent));
    EXPECT_EQ(valeur_de(nouvelle.largeur), 6.5f);
    EXPECT_EQ(commentaire.commentaire.texte(), "ici");
    EXPECT_EQ(commentaire.reserve[3], 9);
}

TEST(traduction_codes, coupe_appareil_et_consultation_circulaire)
{
    EXPECT_TRUE(coupe_appareil_possible(1.011f, 1.0f, 1.5f));
    EXPECT_FALSE(coupe_appareil_possible(1.009f, 1.0f, 1.5f));
    EXPECT_FALSE(coupe_appareil_possible(1.491f, 1.0f, 1.5f));
    EXPECT_TRUE(coupe_appareil_possible(1.489f, 1.0f, 1.5f));

    // The position after the record shown; 10 records.
    EXPECT_EQ(position_consultation_precedente(1, 10), 9); // first record: the last one
    EXPECT_EQ(position_consultation_precedente(5, 10), 3);
    EXPECT_EQ(position_consultation_suivante(10, 10), 0); // last record: the first one
    EXPECT_EQ(position_consultation_suivante(4, 10), 4);
}
