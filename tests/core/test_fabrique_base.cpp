// The synthetic bases of tools/: what the tests, the benchmarks and the demo rely on. A
// generated base loads through the program's own loaders with the counts the generator
// reports, its sections.dat keeps the order every reader trusts, one seed gives one base,
// and the registration in carvolan.ini never registers a base twice.

#include "support/base_fabriquee.h"
#include "support/dossier_temporaire.h"

#include "base/cles_ini.h"
#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/fichier_voies.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "fabrique_base.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "sheets/traduction_codes.h"
#include "support/champ_packe.h"

#include <QDir>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

std::string s(const QString &texte) { return texte.toStdString(); }

// Every file below `racine` by relative path, with its bytes.
std::map<QString, QByteArray> contenu_dossier(const QString &racine)
{
    std::map<QString, QByteArray> contenu;
    QDirIterator it(racine, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << s(chemin);
        contenu[QDir(racine).relativeFilePath(chemin)] = f.readAll();
    }
    return contenu;
}

} // namespace

TEST(fabrique_base, une_base_fabriquee_se_charge_avec_les_nombres_annonces)
{
    const base_fabriquee base;
    const bilan_fabrique &b = base.bilan();
    ASSERT_EQ(b.sections, base.parametres().sections);
    EXPECT_EQ(b.segments[0] + b.segments[1] + b.segments[2] + b.segments[3], base.parametres().segments);
    // What the tests built on it expect to find: several communes and firms, roads in
    // several sheets, every layer drawn.
    EXPECT_GE(b.communes, 3);
    EXPECT_GE(b.entreprises, 3);
    EXPECT_GT(b.feuilles, b.voies);
    for (int k = 0; k < 4; ++k) {
        EXPECT_GT(b.segments[std::size_t(k)], 0) << k;
        EXPECT_GT(b.habillages[std::size_t(k)], 0) << k;
    }

    // configur.ini: the frame fits the general map's picture once maxix, maxiy are doubled.
    const chargement_configuration c = charge_configuration_base(
        QDir(base.chemin()).filePath(QStringLiteral("configur.ini")), base.parametres().titre, drapeaux_couches{});
    EXPECT_TRUE(c.avertissements.isEmpty()) << s(c.avertissements.join(u'\n'));
    EXPECT_FALSE(c.erreur_ecriture);
    const configuration_base &conf = c.configuration;
    ASSERT_TRUE(conf.cadre);
    EXPECT_EQ(conf.cadre->limite_x, b.limite_x);
    EXPECT_EQ(conf.cadre->limite_y, b.limite_y);
    EXPECT_EQ(conf.cadre->divide, b.divide);
    EXPECT_EQ(conf.cadre->maxix, b.maxix);
    EXPECT_EQ(conf.cadre->maxiy, b.maxiy);
    EXPECT_LE(b.maxix, 1280);
    EXPECT_LE(b.maxiy, 870);
    EXPECT_GT(b.maxix, 1000); // the map uses the picture, not a corner of it
    EXPECT_EQ(conf.annee_saisie, base.parametres().annee);
    EXPECT_EQ(conf.nombre_communes, b.communes);
    EXPECT_EQ(conf.nombre_entreprises, b.entreprises + 1); // the empty firm first
    EXPECT_EQ(conf.communes[0].nom, QStringLiteral("Saint-Étienne-des-Prés"));

    t_listes_couches_ign couches;
    ASSERT_EQ(lit_couches_ign(b.dossier_annee, b.limite_x, b.limite_y, couches), std::nullopt);
    const std::int32_t largeur = b.maxix * b.divide;
    const std::int32_t hauteur = b.maxiy * b.divide;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(qint64(couches[std::size_t(k)].size()), b.segments[std::size_t(k)]) << k;
        for (const maillon_couche &m : couches[std::size_t(k)])
            ASSERT_TRUE(m.x1 >= 0 && m.x2 >= 0 && m.y1 >= 0 && m.y2 >= 0 && m.x1 <= largeur
                        && m.x2 <= largeur && m.y1 <= hauteur && m.y2 <= hauteur)
                << "layer " << k << " outside the general map: " << m.x1 << " " << m.y1;
    }

    t_liste_sections sections;
    t_liste_feuilles feuilles;
    const resultat_chargement r = lit_sections_feuilles(b.dossier_annee, b.limite_x, b.limite_y,
                                                        sections, feuilles);
    ASSERT_EQ(r.etat, resultat_chargement::issue::charge) << s(r.message);
    EXPECT_EQ(qint64(sections.noeuds.size()), b.sections);
    EXPECT_EQ(qint64(feuilles.noeuds.size()), b.feuilles);

    t_listes_habillage habillages;
    ASSERT_EQ(lit_habillages(b.dossier_annee, 1, 4, habillages), std::nullopt);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(qint64(habillages[std::size_t(k)].size()), b.habillages[std::size_t(k)]) << k;
    // One name per commune, with its accents, as configur.ini spells it.
    ASSERT_EQ(qint64(habillages[0].size()), conf.nombre_communes);
    for (int k = 0; k < conf.nombre_communes; ++k)
        EXPECT_EQ(habillages[0][std::size_t(k)].texte.texte(), conf.communes[std::size_t(k)].nom) << k;

    QList<QByteArray> voies;
    QList<QByteArray> voies_sections;
    ASSERT_EQ(lit_fichier_voies(chemins::resout(b.dossier_annee, nom_fichier_voies), voies), std::nullopt);
    ASSERT_EQ(voies_des_sections(b.dossier_annee, voies_sections), std::nullopt);
    EXPECT_EQ(qint64(voies.size()), b.voies);
    EXPECT_EQ(voies, voies_sections);
}

// The order and the row rules that every reader of sections.dat trusts: by road code as raw
// bytes, sheets "01".. in PK order, rows chained end to start, one commune per sheet.
TEST(fabrique_base, sections_dans_l_ordre_que_les_lecteurs_supposent)
{
    const base_fabriquee base;
    std::vector<enreg_section> sections;
    std::vector<enreg_commentaire> commentaires;
    ASSERT_EQ(lit_enregistrements(chemins::resout(base.dossier_annee(), nom_fichier_sections), sections), std::nullopt);
    ASSERT_EQ(lit_enregistrements(chemins::resout(base.dossier_annee(), nom_fichier_commentaires), commentaires), std::nullopt);
    ASSERT_EQ(sections.size(), commentaires.size());

    const chargement_configuration c = charge_configuration_base(
        QDir(base.chemin()).filePath(QStringLiteral("configur.ini")), base.parametres().titre, drapeaux_couches{});
    std::set<QByteArray> communes, entreprises{"00"};
    for (int k = 0; k < c.configuration.nombre_communes; ++k)
        communes.insert(c.configuration.communes[std::size_t(k)].code);
    for (int k = 0; k < c.configuration.nombre_entreprises; ++k)
        entreprises.insert(c.configuration.entreprises[std::size_t(k)].code);

    int feuilles_nommees = 0;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const enreg_section &r = sections[k];
        const QByteArray etats = r.code_etats.octets().toByteArray();
        ASSERT_EQ(etats.size(), 27) << k;
        EXPECT_EQ(r.code_etats.caracteres[27], 0) << k;
        ASSERT_TRUE(section_valide(r)) << k;
        EXPECT_NEAR(r.longueur_km(), double(r.pk_fin) - double(r.pk_debut), 1e-9) << k;
        EXPECT_TRUE(communes.count(r.code_insee.octets().toByteArray())) << k;
        EXPECT_TRUE(entreprises.count(etats.mid(22, 2))) << k << " " << etats.constData();
        for (const auto &[assainissement, age] : {std::pair{12, 18}, std::pair{13, 20}})
            if (etats[assainissement] == '2' || etats[assainissement] == '3') {
                EXPECT_EQ(etats.mid(age, 2), "  ") << k << " " << etats.constData();
            }

        const bool premiere = k == 0 || compare_codes(sections[k - 1].voie.octets(), r.voie.octets()) != 0;
        const bool nouvelle_feuille = premiere
            || compare_codes(sections[k - 1].feuille.octets(), r.feuille.octets()) != 0;
        if (nouvelle_feuille && commentaires[k].commentaire.octets().size() > 2)
            ++feuilles_nommees;
        if (premiere) {
            if (k > 0) {
                ASSERT_TRUE(compare_codes(sections[k - 1].voie.octets(), r.voie.octets()) < 0) << k;
            }
            EXPECT_EQ(r.feuille.octets(), "01") << k;
            EXPECT_EQ(valeur_de(r.pk_debut), 0.0f) << k;
            continue;
        }
        const enreg_section &p = sections[k - 1];
        if (nouvelle_feuille) {
            const int numero = p.feuille.texte().toInt() + 1;
            EXPECT_EQ(r.feuille.texte(), QString::number(numero).rightJustified(2, u'0')) << k;
        } else {
            EXPECT_EQ(r.code_insee.octets(), p.code_insee.octets()) << k;
        }
        // A road runs on from one row, and one sheet, to the next.
        EXPECT_EQ(valeur_de(r.pk_debut), valeur_de(p.pk_fin)) << k;
        EXPECT_EQ(valeur_de(r.x_debut), valeur_de(p.x_fin)) << k;
        EXPECT_EQ(valeur_de(r.y_debut), valeur_de(p.y_fin)) << k;
    }
    // Most sheets carry a name, which the sheet lists show.
    EXPECT_GT(feuilles_nommees, 0);
}

// The firms table opens with the empty firm, the tablet list's first item, which stands for
// "no firm": a section carrying a real firm keeps its code when the tablet shows it and
// stores it back.
TEST(fabrique_base, entreprises_des_sections_gardees_par_la_tablette)
{
    const base_fabriquee base;
    const chargement_configuration c = charge_configuration_base(
        QDir(base.chemin()).filePath(QStringLiteral("configur.ini")), base.parametres().titre, drapeaux_couches{});
    const configuration_base &conf = c.configuration;
    ASSERT_GE(conf.nombre_entreprises, 2);
    EXPECT_TRUE(conf.entreprises[0].nom.isEmpty());
    EXPECT_TRUE(conf.entreprises[0].code.isEmpty());
    const std::span<const enreg_entreprise> entreprises =
        std::span(conf.entreprises).first(std::size_t(conf.nombre_entreprises));
    const QStringList annees = annees_tablette(base.parametres().annee.toInt());

    std::vector<enreg_section> sections;
    ASSERT_EQ(lit_enregistrements(chemins::resout(base.dossier_annee(), nom_fichier_sections), sections), std::nullopt);
    std::set<int> choisies;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const QByteArray code = sections[k].code_etats.octets().toByteArray().mid(22, 2);
        if (code == "00") // no firm
            continue;
        const choix_listes choix = listes_du_code(sections[k], {}, annees, entreprises);
        EXPECT_GE(choix.entreprise, 1) << k << " " << code.constData();
        enreg_section relue = sections[k];
        traduit_listes(relue, choix, annees, entreprises);
        EXPECT_EQ(relue.code_etats.octets().toByteArray().mid(22, 2), code) << k;
        choisies.insert(choix.entreprise);
    }
    EXPECT_TRUE(choisies.count(1)); // the first real firm is used too
}

TEST(fabrique_base, meme_graine_memes_octets_autre_graine_autre_base)
{
    auto petite = [](std::uint32_t graine) {
        parametres_fabrique p;
        p.sections = 400;
        p.segments = 2000;
        p.graine = graine;
        return p;
    };
    const base_fabriquee a(petite(5)), b(petite(5)), c(petite(6));
    const auto octets_a = contenu_dossier(a.chemin());
    const auto octets_b = contenu_dossier(b.chemin());
    const auto octets_c = contenu_dossier(c.chemin());
    ASSERT_EQ(octets_a.size(), 12u); // configur.ini, 3 sheet files, 4 layers, 4 dressing
    EXPECT_TRUE(octets_a == octets_b);
    for (const char *nom : {"2026/sections.dat", "2026/commenta.dat", "2026/cart_ign.qnv", "2026/fron_ign.qnv"})
        EXPECT_NE(octets_a.at(QString::fromLatin1(nom)), octets_c.at(QString::fromLatin1(nom))) << nom;

    // The same bytes whichever compiler built the generator: no two draws of one statement
    // wait on the order in which the compiler evaluates them (g++ and clang++ differ there).
    // The digest changes with the generator itself, and only then.
    QCryptographicHash empreinte(QCryptographicHash::Sha256);
    for (const auto &[nom, octets] : octets_a) {
        empreinte.addData(nom.toUtf8());
        empreinte.addData(octets);
    }
    EXPECT_EQ(empreinte.result().toHex().toStdString(),
              "6a6fec38c76311f3b0cb8bf6299d2fe9ec6c60c4e58808b2dd83f1118536f391");
}

TEST(fabrique_base, refuse_sans_rien_ecrire)
{
    struct cas
    {
        const char *sonde;
        parametres_fabrique parametres;
    };
    auto avec = [](auto modifie) {
        parametres_fabrique p;
        p.sections = 10;
        p.segments = 10;
        modifie(p);
        return p;
    };
    const cas refus[] = {
        {"sections negatives", avec([](auto &p) { p.sections = -1; })},
        {"trop de sections", avec([](auto &p) { p.sections = sections_max_fabrique + 1; })},
        {"segments negatifs", avec([](auto &p) { p.segments = -1; })},
        {"titre vide", avec([](auto &p) { p.titre = QString(); })},
        {"titre a virgule", avec([](auto &p) { p.titre = QStringLiteral("Val, Sèvre"); })},
        {"titre hors Windows-1252", avec([](auto &p) { p.titre = QStringLiteral("Ωmega"); })},
        {"annee avant 1991", avec([](auto &p) { p.annee = QStringLiteral("1985"); })},
        {"annee non numerique", avec([](auto &p) { p.annee = QStringLiteral("20x6"); })},
    };
    for (const cas &c : refus) {
        const dossier_temporaire d;
        const resultat_fabrique r = fabrique_base(d.chemin(QStringLiteral("base")), c.parametres);
        EXPECT_FALSE(r.reussi()) << c.sonde;
        EXPECT_FALSE(d.existe(QStringLiteral("base"))) << c.sonde;
    }

    // A folder that holds a base already, whatever the case of its configur.ini.
    const dossier_temporaire d;
    d.ecrit(QStringLiteral("base/CONFIGUR.INI"), "[Ancienne]\r\ntitre=Ancienne\r\n");
    const resultat_fabrique r = fabrique_base(d.chemin(QStringLiteral("base")), avec([](auto &) {}));
    EXPECT_FALSE(r.reussi());
    EXPECT_EQ(QDir(d.chemin(QStringLiteral("base"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("CONFIGUR.INI")});
}

TEST(inscrit_base, premiere_cle_libre_et_jamais_deux_fois)
{
    const dossier_temporaire d;
    const QString ini = d.ecrit(QStringLiteral("carvolan.ini"),
                                "[MONNAIE]\r\nTVA=20.0\r\n[INITIALISATION]\r\n1=Autre,/ailleurs/\r\n3=Troisi\xe8me,/trois/\r\n");
    const QString dossier = d.chemin(QStringLiteral("démo"));
    const QString attendu = QStringLiteral("Démo,") + QDir(dossier).absolutePath() + u'/';
    auto cle = [&](const char *k) {
        return fichier_ini(ini).lit(cles_ini::section_initialisation, QString::fromLatin1(k), {}, 4096);
    };

    issue_inscription issue{};
    ASSERT_EQ(inscrit_base(ini, QStringLiteral("Démo"), dossier, &issue), std::nullopt);
    EXPECT_EQ(issue, issue_inscription::inscrite);
    EXPECT_EQ(cle("2"), attendu);

    ASSERT_EQ(inscrit_base(ini, QStringLiteral("Démo"), dossier, &issue), std::nullopt);
    EXPECT_EQ(issue, issue_inscription::deja_inscrite);
    EXPECT_EQ(cle("4"), QString());

    // The same title for a folder that moved: the key follows it, no second key.
    const QString ailleurs = d.chemin(QStringLiteral("déplacée"));
    ASSERT_EQ(inscrit_base(ini, QStringLiteral("Démo"), ailleurs, &issue), std::nullopt);
    EXPECT_EQ(issue, issue_inscription::dossier_mis_a_jour);
    EXPECT_EQ(cle("2"), QStringLiteral("Démo,") + QDir(ailleurs).absolutePath() + u'/');
    EXPECT_EQ(cle("4"), QString());

    EXPECT_EQ(cle("1"), QStringLiteral("Autre,/ailleurs/"));
    EXPECT_EQ(cle("3"), QStringLiteral("Troisième,/trois/"));
    EXPECT_EQ(fichier_ini(ini).lit(cles_ini::section_monnaie, cles_ini::cle_tva), QStringLiteral("20.0"));

    const QByteArray avant = d.lit(QStringLiteral("carvolan.ini"));
    EXPECT_TRUE(inscrit_base(ini, QStringLiteral("Val, Sèvre"), dossier));
    EXPECT_EQ(d.lit(QStringLiteral("carvolan.ini")), avant);
}

TEST(inscrit_base, refuse_quand_les_cent_cles_sont_prises)
{
    const dossier_temporaire d;
    QByteArray pleines = "[INITIALISATION]\r\n";
    for (int k = 1; k <= 100; ++k)
        pleines += QByteArray::number(k) + "=Base" + QByteArray::number(k) + ",/b" + QByteArray::number(k) + "/\r\n";
    const QString ini = d.ecrit(QStringLiteral("carvolan.ini"), pleines);
    EXPECT_TRUE(inscrit_base(ini, QStringLiteral("Démo"), d.chemin(QStringLiteral("demo"))));
    EXPECT_EQ(d.lit(QStringLiteral("carvolan.ini")), pleines);
    // A title registered already still finds its key.
    EXPECT_EQ(inscrit_base(ini, QStringLiteral("Base7"), QStringLiteral("/b7")), std::nullopt);
}
