/*
 * Builds a known set of section and comment records, writes it to a temporary year folder, and
 * checks what a sheet operation leaves there. A test constructs `base_test`, loads a sheet into
 * the global tables with `charge`, runs the operation, then reads the files back with `lit`. The
 * result goes to `verifie_base`, or through `signatures` to be compared with a word list from
 * `decoupe`. The in-memory `initiale` stays the reference throughout, so a record's number must
 * remain equal to its index there. The tables and dialog state are program globals, which is why
 * the constructor and destructor reset part of them.
 */
#pragma once
// A small base open as the program's base for the sheet save and operations: a dozen
// records on three roads, year 2020. Each record carries its number in its `reserve` field
// and "r<number>" as its comment, so that a test sees where every record went and whether
// its comment stayed with it.
//
//   AB 01: 0-1, 1-2          records 0, 1
//   AB 02: 2-3, 3-4, 4-5     records 2, 3, 4
//   AB 03: 5-6               record 5
//   C1 01: 0-1, 1-2, 2-3     records 6, 7, 8
//   D  01: 0-1, 1-2          records 9, 10
//   D  02: 5-6               record 11

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "platform/nombres.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/feuille_ouverte.h"
#include "sheets/sauvegarde_feuille.h"
#include "support/annee_ouverte.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"
#include "support/octets_enreg.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace base_feuilles {

inline constexpr std::int32_t origine_x = 600000;
inline constexpr std::int32_t origine_y = 2400000;

// One metre of X per metre of PK: PK 2 gives 600000 + 2000 = 602000. The cast truncates, so a PK
// whose product falls just under a whole metre loses that metre; the whole kilometres used here
// are exact.
inline std::int32_t x_de(double pk) { return origine_x + std::int32_t(pk * 1000.0); }

inline enreg_section section(QByteArrayView voie, QByteArrayView feuille, double debut, double fin,
                             std::uint16_t numero)
{
    enreg_section s{};
    s.x_debut = x_de(debut);
    s.x_fin = x_de(fin);
    // The number shifts each record onto its own Y, so records 0, 6 and 9, which share the same
    // PKs and therefore the same X, still differ in position. Record 6 lies at 2400000 - 3000 - 6
    // = 2396994.
    s.y_debut = s.y_fin = origine_y - 3000 - numero;
    s.code_insee.affecte("045");
    s.voie.affecte(voie);
    s.feuille.affecte(feuille);
    s.largeur = 5.0f;
    s.reserve = numero;
    s.pk_debut = float(debut);
    s.pk_fin = float(fin);
    EXPECT_TRUE(s.ecrit_longueur_km(fin - debut));
    s.code_etats.affecte(code_etats_nouvelle_section);
    // Must follow the `affecte` above, which sets the code as a whole and would overwrite this
    // first character.
    s.code_etats.caracteres[0] = '1';
    return s;
}

inline QByteArray commentaire_de(int numero) { return "r" + QByteArray::number(numero); }

// "Feuille N°: 02 - Km:   2.000 à   5.000", as the sheets dialog lists a sheet.
inline QString entree_feuille(QByteArrayView numero, double debut, double fin)
{
    // Each PK is padded on the left to 7 characters, so 2 becomes "  2.000". A longer text is not
    // cut, it only widens the entry.
    return QStringLiteral("Feuille N°: ") + QString::fromLatin1(numero) + QStringLiteral(" - Km: ")
           + nombres::texte_fixe(debut, 3).rightJustified(7) + QStringLiteral(" à ")
           + nombres::texte_fixe(fin, 3).rightJustified(7);
}

// Two parallel lists: the comment at index k belongs to the section at index k, as in the two
// files.
struct enregistrements
{
    std::vector<enreg_section> sections;
    std::vector<enreg_commentaire> commentaires;
};

class base_test
{
public:
    base_test() : annee_(origine_x, origine_y)
    {
        u_cotyva::divide = 10;
        u_cotyva::maxix = 2000;
        u_cotyva::maxiy = 2000;
        u_cotyva::nombre_communes = 1;
        u_cotyva::table_communes[0] = {QStringLiteral("Ville"), "045"};
        u_cotyva::libelles_caracteristiques[0][0] = QStringLiteral("Communale");
        struct ligne { const char *voie, *feuille; double debut, fin; };
        // Keep the rows sorted by road, sheet and PK. `remplit_liste` recognises a new sheet by
        // comparing a row with the one before it and takes the sheet's PK range from its first and
        // last rows, and `verifie_base` expects the saved file to be in order.
        const ligne lignes[] = {{"AB", "01", 0, 1}, {"AB", "01", 1, 2}, {"AB", "02", 2, 3},
                                {"AB", "02", 3, 4}, {"AB", "02", 4, 5}, {"AB", "03", 5, 6},
                                {"C1", "01", 0, 1}, {"C1", "01", 1, 2}, {"C1", "01", 2, 3},
                                {"D", "01", 0, 1},  {"D", "01", 1, 2},  {"D", "02", 5, 6}};
        for (const ligne &l : lignes) {
            // Taken before the push, so the number equals the index the record is about to get;
            // `verifie_base` uses it to find the original record.
            const auto n = std::uint16_t(initiale.sections.size());
            initiale.sections.push_back(section(l.voie, l.feuille, l.debut, l.fin, n));
            initiale.commentaires.push_back(nouveau_commentaire(commentaire_de(n)));
        }
        ecrit(initiale);
        dialogue_feuilles_etat = {};
        mode_feuille.clear();
    }
    ~base_test()
    {
        // These globals outlive the object, so a hook or dialog state left by one test would carry
        // over into the next.
        execute_dialogue_feuilles = nullptr;
        dialogue_feuilles_etat = {};
        mode_feuille.clear();
        reprise_leves_gps = nullptr;
    }

    QString annee() const { return annee_.dossier.chemin(QStringLiteral("2020")); }
    QString chemin(const QString &nom) const { return annee() + u'/' + nom; }
    QByteArray octets(const QString &nom) const { return annee_.dossier.lit(QStringLiteral("2020/") + nom); }
    bool existe(const QString &nom) const { return annee_.dossier.existe(QStringLiteral("2020/") + nom); }

    // Replaces both files together so that they stay parallel. `initiale` is untouched, so a test
    // can write another set and still compare with the original.
    void ecrit(const enregistrements &e) const
    {
        annee_.dossier.ecrit(QStringLiteral("2020/sections.dat"), octets_de(e.sections));
        annee_.dossier.ecrit(QStringLiteral("2020/commenta.dat"), octets_de(e.commentaires));
    }

    enregistrements lit() const
    {
        enregistrements e;
        const QByteArray s = octets(QStringLiteral("sections.dat"));
        const QByteArray c = octets(QStringLiteral("commenta.dat"));
        // Records are 78 bytes for a section and 63 for a comment: the initial dozen gives files
        // of 936 and 756 bytes. These are EXPECT checks because ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_EQ(s.size() % 78, 0);
        EXPECT_EQ(c.size() % 63, 0);
        EXPECT_EQ(s.size() / 78, c.size() / 63) << "sections.dat et commenta.dat";
        // The condition requires a full record, so a partial one at the end is reported above but
        // never decoded.
        for (qsizetype k = 0; k + 78 <= s.size(); k += 78)
            e.sections.push_back(enreg_de<enreg_section>(s.mid(k, 78)));
        for (qsizetype k = 0; k + 63 <= c.size(); k += 63)
            e.commentaires.push_back(enreg_de<enreg_commentaire>(c.mid(k, 63)));
        return e;
    }

    // The records of one sheet of the initial base.
    std::vector<int> numeros(QByteArrayView voie, QByteArrayView feuille) const
    {
        // Searches `initiale`, not the files, so the answer does not change after a save. AB 02
        // gives 2, 3, 4; an unknown sheet gives an empty list.
        std::vector<int> n;
        for (std::size_t k = 0; k < initiale.sections.size(); ++k)
            if (initiale.sections[k].voie.octets() == voie && initiale.sections[k].feuille.octets() == feuille)
                n.push_back(int(k));
        return n;
    }

    // Loads a sheet of the initial base into the tables, as the sheets dialog reads it, and
    // fills the dialog's state with its road's list.
    void charge(QByteArrayView voie, QByteArrayView feuille) const
    {
        using namespace u_cotyva;
        // Allocated only once, so a second `charge` reuses the tables. Entries past the new count
        // are not cleared; `nombre_sections` tells how many are meaningful.
        if (tableau_sections.empty())
            alloue_tables_feuille();
        std::int32_t n = 0;
        for (const int k : numeros(voie, feuille)) {
            tableau_sections[std::size_t(n)] = initiale.sections[std::size_t(k)];
            tableau_commentaires[std::size_t(n)] = initiale.commentaires[std::size_t(k)];
            ++n;
        }
        nombre_sections = n;
        feuille_chargee = true;
        remplit_liste(voie, feuille);
    }

    // The dialog's list of the road's sheets, `choisie` selected.
    void remplit_liste(QByteArrayView voie, QByteArrayView choisie = {}) const
    {
        etat_dialogue_feuilles &d = dialogue_feuilles_etat;
        d.voie = QString::fromLatin1(voie);
        d.entrees_feuilles.clear();
        // Remains -1 when no sheet of the road matches `choisie`.
        d.index_feuille = -1;
        for (std::size_t k = 0; k < initiale.sections.size(); ++k) {
            const enreg_section &s = initiale.sections[k];
            // Skips other roads and any record that continues the previous record's sheet, leaving
            // one entry per sheet. For AB, only records 0, 2 and 5 pass.
            if (s.voie.octets() != voie || (k > 0 && initiale.sections[k - 1].voie.octets() == voie
                                            && initiale.sections[k - 1].feuille.octets() == s.feuille.octets()))
                continue;
            const auto rangs = numeros(voie, s.feuille.octets());
            if (s.feuille.octets() == choisie) {
                // Read before the append below, so it is the position the entry will take: 1 for
                // AB 02.
                d.index_feuille = int(d.entrees_feuilles.size());
                d.numero_feuille = choisie.toByteArray();
            }
            d.entrees_feuilles.append(entree_feuille(s.feuille.octets(), initiale.sections[std::size_t(rangs.front())].pk_debut,
                                                     initiale.sections[std::size_t(rangs.back())].pk_fin));
        }
    }

    enregistrements initiale;

private:
    annee_ouverte annee_;
};

// "AB/02:r3" for each record, "-" for a comment " ".
inline std::vector<std::string> signatures(const enregistrements &e)
{
    std::vector<std::string> s;
    for (std::size_t k = 0; k < e.sections.size(); ++k) {
        const QByteArray c = e.commentaires[k].commentaire.octets().toByteArray().trimmed();
        s.push_back((e.sections[k].voie.octets().toByteArray() + '/' + e.sections[k].feuille.octets().toByteArray()
                     + ':' + (c.isEmpty() ? QByteArray("-") : c))
                        .toStdString());
    }
    return s;
}

inline std::vector<std::string> decoupe(const char *texte)
{
    std::vector<std::string> mots;
    for (const QByteArray &m : QByteArray(texte).split(' '))
        if (!m.isEmpty())
            mots.push_back(m.toStdString());
    return mots;
}

// What every save must keep: the order of the file, comments beside their sections, and the
// records of the other sheets (those not in `touches`) byte for byte, in their order.
inline void verifie_base(const base_test &base, const enregistrements &apres, const std::set<int> &touches)
{
    // The loop below indexes both lists with the same k, so unequal sizes must stop here. ASSERT
    // leaves only this function; the calling test carries on.
    ASSERT_EQ(apres.sections.size(), apres.commentaires.size());
    EXPECT_EQ(premier_enregistrement_hors_ordre(apres.sections.data(), qint64(apres.sections.size())), -1);
    std::vector<int> intacts_vus;
    for (std::size_t k = 0; k < apres.sections.size(); ++k) {
        const QByteArray c = apres.commentaires[k].commentaire.octets().toByteArray();
        // A comment without the leading 'r' carries no record number, so there is no original to
        // compare with. Such a record still counts in the order and loader checks.
        if (!c.startsWith('r'))
            continue;
        const int numero = c.mid(1).toInt();
        EXPECT_EQ(valeur_de(apres.sections[k].reserve), numero) << "commentaire décalé à l'enregistrement " << k;
        // A touched record may have changed content or have disappeared, so only the match between
        // its comment and its `reserve` is checked.
        if (touches.count(numero))
            continue;
        intacts_vus.push_back(numero);
        EXPECT_EQ(octets_de(apres.sections[k]), octets_de(base.initiale.sections[std::size_t(numero)]));
        EXPECT_EQ(octets_de(apres.commentaires[k]), octets_de(base.initiale.commentaires[std::size_t(numero)]));
    }
    // The base loader reads it back: one sheet node per run of a road and sheet number.
    t_liste_sections sections;
    t_liste_feuilles feuilles;
    ASSERT_EQ(lit_sections_feuilles(base.annee(), 0, 0, sections, feuilles).etat, resultat_chargement::issue::charge);
    EXPECT_EQ(sections.noeuds.size(), apres.sections.size());
    std::size_t runs = 0;
    // Road and sheet are both compared, since different roads reuse sheet numbers. The initial
    // base has 6 runs: three for AB, one for C1 and two for D.
    for (std::size_t k = 0; k < apres.sections.size(); ++k)
        if (k == 0 || apres.sections[k].voie.octets() != apres.sections[k - 1].voie.octets()
            || apres.sections[k].feuille.octets() != apres.sections[k - 1].feuille.octets())
            ++runs;
    EXPECT_EQ(feuilles.noeuds.size(), runs);

    std::vector<int> intacts_attendus;
    for (int k = 0; k < int(base.initiale.sections.size()); ++k)
        if (!touches.count(k))
            intacts_attendus.push_back(k);
    // Comparing whole lists catches a lost, duplicated or reordered record at once. With `touches`
    // {2, 3, 4}, the expected list is 0, 1, then 5 to 11.
    EXPECT_EQ(intacts_vus, intacts_attendus);
}

} // namespace base_feuilles
