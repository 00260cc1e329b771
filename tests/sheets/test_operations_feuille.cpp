/*
 * Runs the sheet operations on a test base and checks the saved records, the GPS trace files and
 * the global state each one leaves behind. The operations take their input from globals, so a test
 * usually loads a sheet, writes its trace, installs a dialog handler and queues the expected
 * message boxes before the call. Afterwards the base is read back from disk and compared with
 * expected record signatures, where r0 to r11 name the records by their initial position. AB/02,
 * the sheet used most, holds r2 to r4 and runs from km 2 to km 5 in three ranks of one kilometre.
 */
#include "base_feuilles.h"

#include "base/traces_gps.h"
#include "platform/operations_fichier.h"
#include "sheets/modes_feuille.h"
#include "sheets/numero_feuille.h"
#include "sheets/operations_feuille.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>

using namespace base_feuilles;

namespace {

// Builds a point whose x tells it apart from its neighbours, while y, hdop and quality stay the
// same for each. Value-initialising first leaves no indeterminate field in the record that gets
// written to disk.
enreg_point_gps point(std::int32_t x, float pk)
{
    enreg_point_gps p{};
    p.x = x;
    p.y = 7;
    p.hdop = 1.0f;
    p.qualite = '2';
    p.pk_metres = pk;
    return p;
}

// Writes a trace in which point k has x = k and distance pks[k] in metres, then returns its path.
// Because x keeps the original rank, a test can tell whether whole points were reordered or only
// their distances.
QString ecrit_trace(const base_test &base, QByteArrayView voie, QByteArrayView feuille,
                    const std::vector<float> &pks)
{
    std::vector<enreg_point_gps> points;
    for (std::size_t k = 0; k < pks.size(); ++k)
        points.push_back(point(std::int32_t(k), pks[k]));
    QDir().mkpath(base.chemin(nom_dossier_gps));
    const QString chemin = *chemin_trace_gps(base.annee(), voie, feuille);
    EXPECT_EQ(ecrit_trace_gps(chemin, points), std::nullopt);
    return chemin;
}

// Gives the distances in file order. A read error is recorded as a non-fatal failure, so the
// caller still gets whatever was read and its own comparison runs too.
std::vector<float> pks_trace(const QString &chemin)
{
    std::vector<enreg_point_gps> points;
    EXPECT_EQ(lit_trace_gps(chemin, points), std::nullopt) << chemin.toStdString();
    std::vector<float> pks;
    for (const enreg_point_gps &p : points)
        pks.push_back(valeur_de(p.pk_metres));
    return pks;
}

// The dialog shown by the next operation: `choix` fills its state, then it ends with OK.
void dialogue_repond(std::function<void(etat_dialogue_feuilles &)> choix)
{
    // The choice is captured by copy because the handler runs later, inside the operation, when
    // this function's parameter is gone. Callers that capture their case by reference rely on that
    // case outliving the operation.
    execute_dialogue_feuilles = [choix] {
        choix(dialogue_feuilles_etat);
        return true;
    };
}

// The distances of a trace as their bytes, read straight from the file; nullopt when it is
// absent or does not hold whole points.
std::optional<std::vector<std::uint32_t>> bits_distances(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray octets = f.readAll();
    // A point takes 17 bytes and its distance fills the last four, from offset 13, so the third
    // point's distance starts at byte 47. An empty file passes this check and gives an empty
    // vector, which stays distinct from the nullopt of an absent file.
    if (octets.size() % 17 != 0)
        return std::nullopt;
    std::vector<std::uint32_t> bits(std::size_t(octets.size() / 17));
    // The offsets are not aligned for a 32-bit read, hence the memcpy. Keeping integers also lets
    // two NaNs compare equal when their bits match, which floats would never do.
    for (std::size_t k = 0; k < bits.size(); ++k)
        std::memcpy(&bits[k], octets.constData() + 17 * k + 13, 4);
    return bits;
}

} // namespace

TEST(operations_feuille, nouvelle_feuille_par_kilometres)
{
    // An empty list of ranks marks the case that reaches the limit on the number of sections.
    struct Cas { double debut, fin_maxi; std::vector<std::pair<float, float>> rangs; };
    // Ranks break at whole kilometres, and only the first and last may be shorter: 2.4 to 4.2
    // gives 2.4–3, 3–4 and 4–4.2. A start already on a kilometre adds no empty rank.
    const Cas cas[] = {
        {2.4, 4.2, {{2.4f, 3.0f}, {3.0f, 4.0f}, {4.0f, 4.2f}}},
        {3.0, 5.0, {{3.0f, 4.0f}, {4.0f, 5.0f}}},
        {0.0, 80.0, {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.debut);
        base_test base;
        dialogue_repond([&c](etat_dialogue_feuilles &d) {
            d.voie = QStringLiteral("Z");
            d.index_commune = 0;
            // The network index is zero-based while the state code is one-based, so index 2 must
            // appear as the leading '3' of code_etats below.
            d.index_reseau = 2;
            d.numero_feuille = "01";
            d.premiere_section.pk_debut = float(c.debut);
            d.derniere_section.pk_fin = float(c.fin_maxi);
            d.nom_feuille = QStringLiteral("Chemin des écoliers au-delà du pont neuf");
        });
        ASSERT_TRUE(NOUVELLE().faite());
        EXPECT_EQ(mode_feuille, modes_feuille::nouvelle);
        const auto &t = u_cotyva::tableau_sections;
        // From km 0 to km 80 would need 80 ranks. The sheet stops at 50, so its last rank ends at
        // km 50 and not at the requested end.
        if (c.rangs.empty()) {
            ASSERT_EQ(u_cotyva::nombre_sections, 50);
            EXPECT_EQ(valeur_de(t[49].pk_fin), 50.0f);
        } else {
            ASSERT_EQ(u_cotyva::nombre_sections, std::int32_t(c.rangs.size()));
            for (std::size_t k = 0; k < c.rangs.size(); ++k) {
                EXPECT_EQ(valeur_de(t[k].pk_debut), c.rangs[k].first) << k;
                EXPECT_EQ(valeur_de(t[k].pk_fin), c.rangs[k].second) << k;
                // The length is compared with a tolerance because the expected value comes from a
                // float subtraction, such as 4.2f - 4.0f.
                EXPECT_NEAR(t[k].longueur_km(), c.rangs[k].second - c.rangs[k].first, 1e-6);
                EXPECT_EQ(t[k].feuille.octets(), "01");
                EXPECT_EQ(t[k].voie.octets(), "Z");
                EXPECT_EQ(t[k].code_insee.octets(), "045");
                EXPECT_EQ(t[k].code_etats.octets(), "3000000000000000      00000");
            }
        }
        // The name is longer than what the comment record gives back: the first 30 characters
        // survive, ending at "du", and the rest is dropped and not carried into the second
        // comment, which holds a single space.
        EXPECT_EQ(u_cotyva::tableau_commentaires[0].commentaire.texte(),
                  QStringLiteral("Chemin des écoliers au-delà du"));
        EXPECT_EQ(u_cotyva::tableau_commentaires[1].commentaire.octets(), " ");
        // The "before" copy has to start out identical, byte for byte, to the section just
        // created.
        EXPECT_EQ(octets_de(u_cotyva::tableau_sections_avant[0]), octets_de(t[0]));
    }
}

// Covers a cancel with nothing loaded, which must leave no mode, sheet or section behind, and then
// a cancel over a loaded sheet.
TEST(operations_feuille, dialogue_annule)
{
    base_test base;
    execute_dialogue_feuilles = [] { return false; };
    EXPECT_FALSE(NOUVELLE().faite());
    EXPECT_TRUE(mode_feuille.isEmpty());
    EXPECT_FALSE(u_cotyva::feuille_chargee);
    EXPECT_TRUE(u_cotyva::tableau_sections.empty());

    // A cancelled rename puts the sheet and the dialog's values back.
    base.charge("AB", "02");
    dialogue_feuilles_etat.texte_pk_debut = QStringLiteral("2000");
    // The handler alters both the dialog state and a loaded section before it cancels, so the
    // operation must restore the two separately: the start returns to 2000 and the road to AB.
    execute_dialogue_feuilles = [] {
        dialogue_feuilles_etat.texte_pk_debut = QStringLiteral("9000");
        u_cotyva::tableau_sections[0].voie.affecte("XX");
        return false;
    };
    EXPECT_FALSE(RENOMMER().faite());
    EXPECT_TRUE(mode_feuille.isEmpty());
    EXPECT_EQ(dialogue_feuilles_etat.texte_pk_debut, QStringLiteral("2000"));
    EXPECT_EQ(u_cotyva::tableau_sections[0].voie.octets(), "AB");
    EXPECT_TRUE(u_cotyva::feuille_chargee);
}

TEST(operations_feuille, ouvrir_arrondit_au_metre)
{
    base_test base;
    // The handler itself loads the sheet, as opening does, and plants an end of 3.0004 km. That is
    // 3000.4 m, which rounds to 3000 m, so the rounding must happen after the dialog has returned.
    dialogue_repond([&base](etat_dialogue_feuilles &) {
        base.charge("AB", "02");
        u_cotyva::tableau_sections[0].pk_fin = 3.0004f;
    });
    ASSERT_TRUE(OUVRIR().faite());
    EXPECT_EQ(valeur_de(u_cotyva::tableau_sections[0].pk_fin), 3.0f);
    // The "before" copy must be rounded as well, otherwise it would differ from the current
    // section without any edit.
    EXPECT_EQ(valeur_de(u_cotyva::tableau_sections_avant[0].pk_fin), 3.0f);
}

TEST(operations_feuille, couper_en_deux_au_bout_d_un_rang_ou_dedans)
{
    // The cut is in metres, as typed in the dialog; the two lists are the trace distances expected
    // in the first and second halves.
    struct Cas { const char *coupure; const char *attendu; std::vector<float> avant, apres; };
    // A cut at 3000 falls on the end of r2, so no record is added. A cut at 3500 falls inside r3,
    // which then appears twice, once in each half. The second half takes number 04 because 03 is
    // in use, yet its records are stored right after the first half, ahead of AB/03.
    const Cas cas[] = {
        {"3000", "AB/01:r0 AB/01:r1 AB/02:r2 AB/04:r3 AB/04:r4 AB/03:r5 C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11",
         {2000, 2600, 3000}, {3000, 3200, 3800, 4400}},
        {"3500", "AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/04:r3 AB/04:r4 AB/03:r5 C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11",
         {2000, 2600, 3200, 3500}, {3500, 3800, 4400}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.coupure);
        base_test base;
        base.charge("AB", "02");
        const QString trace = ecrit_trace(base, "AB", "02", {2000, 2600, 3200, 3800, 4400});
        dialogue_repond([&c](etat_dialogue_feuilles &d) { d.texte_pk_coupure = QString::fromLatin1(c.coupure); });
        ASSERT_TRUE(COUPER_EN_DEUX().faite());
        EXPECT_FALSE(u_cotyva::feuille_chargee);

        const enregistrements apres = base.lit();
        EXPECT_EQ(signatures(apres), decoupe(c.attendu));
        verifie_base(base, apres, {2, 3, 4});
        // The halves meet at the cut.
        const bool dans_un_rang = c.coupure == std::string("3500");
        // Two records of AB/01 come first, so the first half starts at index 2. It ends there for
        // the cut at 3000, or at index 3 when r3 was split, and the second half follows directly.
        const enreg_section &fin_premiere = apres.sections[dans_un_rang ? 3 : 2];
        const enreg_section &debut_seconde = apres.sections[dans_un_rang ? 4 : 3];
        EXPECT_EQ(valeur_de(fin_premiere.pk_fin), dans_un_rang ? 3.5f : 3.0f);
        EXPECT_EQ(valeur_de(debut_seconde.pk_debut), valeur_de(fin_premiere.pk_fin));
        EXPECT_EQ(valeur_de(debut_seconde.x_debut), valeur_de(fin_premiere.x_fin));
        EXPECT_EQ(valeur_de(fin_premiere.x_fin), x_de(double(fin_premiere.pk_fin)));
        // Splitting a one-kilometre rank at its middle leaves 0.5 km on each side; a cut between
        // ranks leaves both neighbours at 1 km.
        EXPECT_NEAR(fin_premiere.longueur_km(), dans_un_rang ? 0.5 : 1.0, 1e-6);
        EXPECT_NEAR(debut_seconde.longueur_km(), dans_un_rang ? 0.5 : 1.0, 1e-6);

        EXPECT_EQ(pks_trace(trace), c.avant);
        EXPECT_EQ(pks_trace(*chemin_trace_gps(base.annee(), "AB", "04")), c.apres);
        std::vector<enreg_point_gps> seconde;
        ASSERT_EQ(lit_trace_gps(*chemin_trace_gps(base.annee(), "AB", "04"), seconde), std::nullopt);
        // The point added at the cut must take the section's coordinate there. The trace's own x
        // values are just 0 to 4, so interpolating between them would not serve as the expected
        // value.
        EXPECT_EQ(valeur_de(seconde.front().x), x_de(double(fin_premiere.pk_fin)));
        EXPECT_EQ(seconde.front().qualite, '2');
    }
}

// A cut must fall strictly inside the sheet: 2000 and 5000 are its two ends and would leave an
// empty half, and 9000 lies beyond it. Each refusal keeps the sheet loaded with three sections and
// the file unchanged.
TEST(operations_feuille, coupure_aux_bouts_refusee)
{
    for (const char *coupure : {"2000", "5000", "9000"}) {
        base_test base;
        base.charge("AB", "02");
        dialogue_repond([coupure](etat_dialogue_feuilles &d) { d.texte_pk_coupure = QString::fromLatin1(coupure); });
        boites_scriptees boites;
        boites.attend(boites::genre::erreur, message_coupure_hors_limites);
        EXPECT_FALSE(COUPER_EN_DEUX().faite());
        EXPECT_TRUE(u_cotyva::feuille_chargee);
        EXPECT_EQ(u_cotyva::nombre_sections, 3);
        EXPECT_EQ(base.octets("sections.dat"), octets_de(base.initiale.sections));
    }
}

// Reversing a sheet flips the order of its records and swaps their end coordinates, while the
// kilometre values still rise from the same start.
TEST(operations_feuille, changer_le_sens_de_trois_rangs_et_de_leur_trace)
{
    base_test base;
    base.charge("AB", "02");
    // Only the first rank gets distinctive state codes. It becomes the last of the sheet, at index
    // 4, where the paired positions must have changed places: 6 with 7, 18–19 with 20–21, and 25
    // with 26.
    char *c = u_cotyva::tableau_sections[0].code_etats.caracteres;
    c[6] = '1';
    c[7] = '2';
    std::memcpy(c + 18, "9803", 4);
    c[25] = '3';
    const QString trace = ecrit_trace(base, "AB", "02", {2000, 2100, 2500, 4000, 5000});
    boites_scriptees boites;
    boites.attend(boites::genre::question, question_change_sens, boites::reponse::oui);
    ASSERT_TRUE(CHANGE_SENS_FEUILLE().faite());

    const enregistrements apres = base.lit();
    EXPECT_EQ(signatures(apres), decoupe("AB/01:r0 AB/01:r1 AB/02:r4 AB/02:r3 AB/02:r2 AB/03:r5 "
                                         "C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11"));
    verifie_base(base, apres, {2, 3, 4});
    // Distances still read 2–3, 3–4 and 4–5, but x runs backwards: the first record now goes from
    // the position of km 5 to that of km 4.
    const float pks[][2] = {{2, 3}, {3, 4}, {4, 5}};
    for (int k = 0; k < 3; ++k) {
        const enreg_section &s = apres.sections[std::size_t(2 + k)];
        EXPECT_EQ(valeur_de(s.pk_debut), pks[k][0]);
        EXPECT_EQ(valeur_de(s.pk_fin), pks[k][1]);
        EXPECT_EQ(valeur_de(s.x_debut), x_de(5 - k));
        EXPECT_EQ(valeur_de(s.x_fin), x_de(4 - k));
    }
    const char *r = apres.sections[4].code_etats.caracteres;
    EXPECT_EQ(QByteArray(r + 6, 2), "21");
    EXPECT_EQ(QByteArray(r + 18, 4), "0398");
    EXPECT_EQ(r[25], '0');
    EXPECT_EQ(r[26], '3');

    std::vector<enreg_point_gps> points;
    ASSERT_EQ(lit_trace_gps(trace, points), std::nullopt);
    // Each distance d becomes 2000 + 5000 - d and the points are stored in reverse: 4000 gives
    // 3000, 2500 gives 4500 and 2100 gives 4900. The x values 4 and 0 at the ends confirm that
    // whole points moved.
    EXPECT_EQ(pks_trace(trace), (std::vector<float>{2000, 3000, 4500, 4900, 5000}));
    EXPECT_EQ(valeur_de(points.front().x), 4);
    EXPECT_EQ(valeur_de(points.back().x), 0);

    // No: nothing changes.
    base.charge("AB", "02");
    // Cleared by hand so that the check below depends only on the refused run and not on what the
    // accepted one left.
    mode_feuille.clear();
    boites.attend(boites::genre::question, question_change_sens, boites::reponse::non);
    EXPECT_FALSE(CHANGE_SENS_FEUILLE().faite());
    EXPECT_TRUE(mode_feuille.isEmpty());
    EXPECT_TRUE(u_cotyva::feuille_chargee);
}

// Renaming can change the road, the number and the start together, which moves the records to
// their sorted place and shifts the trace under its new file name.
TEST(operations_feuille, renommer_avec_et_sans_trace)
{
    struct Cas
    {
        const char *raison, *voie, *feuille;          // the sheet renamed
        const char *nouvelle_voie, *numero, *debut_m; // the dialog's choice
        std::vector<float> trace;                     // its trace, none when empty
        const char *attendu;
        int premier;        // the sheet's first record after the save
        float debut, fin;   // its start and end PKs
        std::set<int> touches;
    };
    // The touched records are given by their initial position, not their new one. In the last case
    // r11 moves from index 11 to index 6 because C sorts before C1, and the set still holds 11.
    const Cas cas[] = {
        {"autre voie, avec trace", "C1", "01", "B", "01", "1000", {0, 1500, 3000},
         "AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/03:r5 B/01:r6 B/01:r7 B/01:r8 D/01:r9 D/01:r10 D/02:r11",
         6, 1.0f, 4.0f, {6, 7, 8}},
        {"même voie plus loin, sans trace", "AB", "03", "AB", "04", "7000", {},
         "AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/04:r5 C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10 D/02:r11",
         5, 7.0f, 8.0f, {5}},
        // The new place comes before the old one.
        {"voie rangée avant la sienne", "D", "02", "C", "01", "0", {},
         "AB/01:r0 AB/01:r1 AB/02:r2 AB/02:r3 AB/02:r4 AB/03:r5 C/01:r11 C1/01:r6 C1/01:r7 C1/01:r8 D/01:r9 D/01:r10",
         6, 0.0f, 1.0f, {11}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.raison);
        base_test base;
        base.charge(c.voie, c.feuille);
        // The folder is created even without a trace, so the emptiness check further down shows
        // that renaming did not create a file.
        QDir().mkpath(base.chemin(nom_dossier_gps));
        const QString ancienne = c.trace.empty() ? QString() : ecrit_trace(base, c.voie, c.feuille, c.trace);
        dialogue_repond([&c](etat_dialogue_feuilles &d) {
            d.voie = QString::fromLatin1(c.nouvelle_voie);
            d.numero_feuille = c.numero;
            d.texte_pk_debut = QString::fromLatin1(c.debut_m);
            d.index_reseau = 1;
        });
        ASSERT_TRUE(RENOMMER().faite());
        EXPECT_FALSE(u_cotyva::feuille_chargee);
        const enregistrements apres = base.lit();
        EXPECT_EQ(signatures(apres), decoupe(c.attendu));
        verifie_base(base, apres, c.touches);
        const auto premier = std::size_t(c.premier);
        // The renamed records stay contiguous, so the last one follows from the first index and
        // the number of touched records: 6 + 3 - 1 = 8 in the first case.
        const std::size_t dernier = premier + c.touches.size() - 1;
        EXPECT_EQ(valeur_de(apres.sections[premier].pk_debut), c.debut);
        EXPECT_EQ(valeur_de(apres.sections[dernier].pk_fin), c.fin);
        EXPECT_EQ(apres.sections[dernier].code_etats.caracteres[0], '2');

        const QString nouvelle = *chemin_trace_gps(base.annee(), c.nouvelle_voie, c.numero);
        if (c.trace.empty()) {
            EXPECT_TRUE(QDir(base.chemin(nom_dossier_gps)).isEmpty());
            continue;
        }
        EXPECT_FALSE(QFileInfo::exists(ancienne));
        // The whole trace moves by the new start minus its first distance, keeping its spacing:
        // with a start of 1000 m, 0, 1500 and 3000 become 1000, 2500 and 4000.
        std::vector<float> decalee = c.trace;
        for (float &pk : decalee)
            pk += c.debut * 1000.0f - c.trace.front();
        EXPECT_EQ(pks_trace(nouvelle), decalee);
    }
}

// Answering No must leave the trace and the records in place; answering Yes removes the trace and
// the sheet's three records, taking the base from twelve to nine.
TEST(operations_feuille, effacer_apres_confirmation)
{
    base_test base;
    base.charge("AB", "02");
    const QString trace = ecrit_trace(base, "AB", "02", {2000, 3000});
    // The text is spelled out in full, padding included, because the same string is then expected
    // from the message box. Its kilometres are the start of the first rank and the end of the
    // last.
    const QString question = QStringLiteral("Supprimer feuille Voie : AB Ville Communale "
                                            "Feuille N°: 02 - Km:   2.000 à   5.000\n\nVoulez vous continuer?");
    EXPECT_EQ(question_effacer_feuille(), question);
    boites_scriptees boites;
    boites.attend(boites::genre::question, question, boites::reponse::non);
    EXPECT_FALSE(EFFACER().faite());
    EXPECT_TRUE(mode_feuille.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(trace));
    EXPECT_EQ(base.octets("sections.dat"), octets_de(base.initiale.sections));

    boites.attend(boites::genre::question, question, boites::reponse::oui);
    ASSERT_TRUE(EFFACER().faite());
    EXPECT_FALSE(QFileInfo::exists(trace));
    EXPECT_FALSE(u_cotyva::feuille_chargee);
    verifie_base(base, base.lit(), {2, 3, 4});
    EXPECT_EQ(base.lit().sections.size(), 9u);
}

// A save that fails leaves the base, the traces and the loaded sheet as they were before the
// operation, so that the user can try again.
TEST(operations_feuille, sauvegarde_manquee_garde_la_feuille_et_les_traces)
{
    base_test base;
    base.charge("C1", "01");
    // Copied by value before the operation, which works on the global array these records come
    // from.
    const std::vector<enreg_section> rangs(u_cotyva::tableau_sections.begin(), u_cotyva::tableau_sections.begin() + 3);
    const QString ancienne = ecrit_trace(base, "C1", "01", {0, 1500, 3000});
    dialogue_repond([](etat_dialogue_feuilles &d) {
        d.voie = QStringLiteral("B");
        d.numero_feuille = "01";
        d.texte_pk_debut = QStringLiteral("1000");
    });
    boites_scriptees boites;
    boites.attend(boites::genre::avertissement, message_erreur_disque(QStringLiteral("temposec.ba1")));
    // The failure is armed just before the call and disarmed right after it, so the setup and the
    // checks that read files are not affected.
    operations_fichier::panne_a(1);
    const resultat_operation r = RENOMMER();
    operations_fichier::panne_a(0);
    EXPECT_EQ(r.issue, issue_operation::non_faite);
    EXPECT_TRUE(mode_feuille.isEmpty());
    EXPECT_TRUE(u_cotyva::feuille_chargee);
    for (std::size_t k = 0; k < rangs.size(); ++k)
        EXPECT_EQ(octets_de(u_cotyva::tableau_sections[k]), octets_de(rangs[k]));
    EXPECT_EQ(base.octets("sections.dat"), octets_de(base.initiale.sections));
    EXPECT_EQ(pks_trace(ancienne), (std::vector<float>{0, 1500, 3000}));
    // The folder must hold the old trace alone: neither a trace under the new name nor a leftover
    // working file may remain.
    EXPECT_EQ(QDir(base.chemin(nom_dossier_gps)).entryList(QDir::Files), QStringList{QStringLiteral("C1_01.gps")});
}

// The base has six sheets over three roads. The road file lists each road once, in order, with
// CRLF line ends, whereas the sheet list still counts all six.
TEST(operations_feuille, fermeture_reecrit_la_liste_des_voies)
{
    base_test base;
    base.charge("AB", "02");
    // Set by hand so that closing has a mode to clear; otherwise the empty check would prove
    // nothing.
    mode_feuille = modes_feuille::ouvrir;
    ferme_fenetre_feuille();
    EXPECT_EQ(base.octets("fichvoie.dat"), "AB\r\nC1\r\nD\r\n");
    EXPECT_FALSE(u_cotyva::feuille_chargee);
    EXPECT_TRUE(mode_feuille.isEmpty());
    EXPECT_EQ(u_cotyva::liste_feuilles.noeuds.size(), 6u);
}

// A trace with a distance that is not a number, one whose last point was cut short, and an
// empty one: reverse, cut and rename carry each of them along, the damaged values as they
// stand.
TEST(operations_feuille, trace_abimee_ou_vide_suit_la_feuille)
{
    constexpr std::uint32_t N = 0x7fc0abcdu; // a NaN with a payload, to be kept byte for byte
    const auto b = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    struct Trace { const char *nom; std::vector<std::uint32_t> distances; int reste; };
    // The second trace ends with five bytes of a point that should take 17. Its whole points must
    // survive, and the stray bytes raise a warning without stopping the operation.
    const Trace traces[] = {
        {"distance non finie", {b(2000), N, b(3200), b(4400)}, 0},
        {"point incomplet à la fin", {b(2000), b(3200), b(4400)}, 5},
        {"trace vide", {}, 0},
    };
    struct Operation
    {
        const char *nom;
        std::function<resultat_operation()> lance;
        bool question; // asks its Yes/No question before reading the trace
        // The traces after it (by road and sheet), N standing for the damaged point.
        std::map<std::pair<QByteArray, QByteArray>, std::vector<std::uint32_t>> attendues;
        bool ancienne_retiree; // AB 02's trace is gone
    };
    // Reversal mirrors about the trace's own first and last distances, not the sheet's: 2000 +
    // 4400 - 3200 gives 3200. The cut adds a point at 3500 to both halves, and renaming subtracts
    // 1000. The NaN goes through no arithmetic and keeps its place among its neighbours.
    const Operation operations[] = {
        {"changer le sens", CHANGE_SENS_FEUILLE, true,
         {{{"AB", "02"}, {b(2000), b(3200), N, b(4400)}}}, false},
        {"couper en deux", [] {
             dialogue_repond([](etat_dialogue_feuilles &d) { d.texte_pk_coupure = QStringLiteral("3500"); });
             return COUPER_EN_DEUX();
         }, false,
         {{{"AB", "02"}, {b(2000), N, b(3200), b(3500)}}, {{"AB", "04"}, {b(3500), b(4400)}}}, false},
        {"renommer", [] {
             dialogue_repond([](etat_dialogue_feuilles &d) {
                 d.voie = QStringLiteral("B");
                 d.numero_feuille = "01";
                 d.texte_pk_debut = QStringLiteral("1000");
             });
             return RENOMMER();
         }, false,
         {{{"B", "01"}, {b(1000), N, b(2200), b(3400)}}}, true},
    };
    for (const Operation &o : operations)
        for (const Trace &t : traces) {
            SCOPED_TRACE(std::string(o.nom) + ", " + t.nom);
            base_test base;
            base.charge("AB", "02");
            QDir().mkpath(base.chemin(nom_dossier_gps));
            const QString trace = *chemin_trace_gps(base.annee(), "AB", "02");
            QByteArray octets;
            for (std::size_t k = 0; k < t.distances.size(); ++k) {
                enreg_point_gps p = point(std::int32_t(k), std::bit_cast<float>(t.distances[k]));
                // An infinite hdop marks the first point, so that it can be followed through the
                // operation.
                if (k == 0)
                    p.hdop = std::numeric_limits<float>::infinity();
                octets += octets_de(p);
            }
            // Adds the bytes of the incomplete point. The file is then written raw, so the test
            // controls its exact contents, damage included.
            octets += QByteArray(t.reste, '\x01');
            QFile f(trace);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
            f.close();

            boites_scriptees boites;
            // The boxes are queued in the order they appear: the question comes before the trace
            // is read, and the warning comes from reading it.
            if (o.question)
                boites.attend(boites::genre::question, question_change_sens, boites::reponse::oui);
            if (t.reste)
                boites.attend(boites::genre::avertissement, message_point_incomplet(trace, t.reste));
            ASSERT_TRUE(o.lance().faite());

            const bool avec_nan = std::find(t.distances.begin(), t.distances.end(), N) != t.distances.end();
            int hdop_infinis = 0;
            for (const auto &[feuille, attendue] : o.attendues) {
                const QString chemin = *chemin_trace_gps(base.annee(), feuille.first, feuille.second);
                std::vector<std::uint32_t> distances;
                // The expected lists are written for the trace with the NaN. Other traces drop
                // that entry, so the cut one gives 2000, 3200 and 3500. An empty trace expects an
                // empty file, not a missing one, since nullopt would not equal the empty vector.
                if (!t.distances.empty())
                    std::copy_if(attendue.begin(), attendue.end(), std::back_inserter(distances),
                                 [avec_nan](std::uint32_t d) { return avec_nan || d != N; });
                EXPECT_EQ(bits_distances(chemin), distances) << chemin.toStdString();
                // The reader's result is ignored here because the distances were already checked
                // bit for bit; only the marked points are counted.
                std::vector<enreg_point_gps> points;
                (void)lit_trace_gps(chemin, points);
                hdop_infinis += int(std::count_if(points.begin(), points.end(), [](const enreg_point_gps &p) {
                    return std::isinf(float(p.hdop));
                }));
            }
            // The count runs over all resulting traces, so the marked point must be neither lost
            // nor duplicated, and a point added at a cut must not inherit its infinite hdop.
            EXPECT_EQ(hdop_infinis, t.distances.empty() ? 0 : 1);
            EXPECT_EQ(QFileInfo::exists(trace), !o.ancienne_retiree);
        }
}
