// The register of bases in carvolan.ini [INITIALISATION]: reading it in key order, the first
// free key, a title registered once only, a full register said so, titles that would
// corrupt carvolan.ini or configur.ini refused, the title a found configur.ini gives, and
// the register changed by two programs at once.

#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include "core/registre_applications.h"
#include "platform/fichier_ini.h"
#include "sheets/disposition_saisie.h"
#include "utility/suppression_application.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace {

std::string s(const QString &texte) { return texte.toStdString(); }

// carvolan.ini whose keys 1..100 are all used except those of `libres`.
QByteArray registre_sauf(std::initializer_list<int> libres)
{
    QByteArray texte = "[MONNAIE]\r\nTVA=20.0\r\n[INITIALISATION]\r\n";
    for (int cle = 1; cle <= 100; ++cle)
        if (std::find(libres.begin(), libres.end(), cle) == libres.end())
            texte += QByteArray::number(cle) + "=Base " + QByteArray::number(cle) + ",/bases/b"
                     + QByteArray::number(cle) + "/\r\n";
    return texte;
}

// One program's writes of carvolan.ini: its write at turn i (the message when it failed), and
// whether the file still holds what its turns 1..i wrote.
struct programme_ini
{
    const char *nom;
    std::function<std::optional<QString>(const QString &ini, int i)> ecrit;
    std::function<bool(const QString &ini, int i)> garde;
};

std::optional<QString> inscrit(const QString &ini, const QString &titre)
{
    const resultat_ajout r = ajoute_application(ini, titre, QStringLiteral("/bases/%1/").arg(titre));
    return r.issue == issue_ajout::ajoutee ? std::nullopt : std::optional<QString>(r.message);
}

programme_ini inscriptions(const QString &programme)
{
    const auto titre = [programme](int i) { return QStringLiteral("%1 %2").arg(programme).arg(i); };
    return {"inscriptions", [titre](const QString &ini, int i) { return inscrit(ini, titre(i)); },
            [titre](const QString &ini, int i) {
                const QStringList titres = titres_applications(applications_inscrites(ini));
                for (int k = 1; k <= i; ++k)
                    if (!titres.contains(titre(k)))
                        return false;
                return true;
            }};
}

// Carvolan keeps the entry window's layout when the window closes.
programme_ini positions_de_la_saisie()
{
    return {"positions de la saisie",
            [](const QString &ini, int i) {
                positions_saisie p;
                p.profil = {i, 2 * i};
                return ecrit_positions_saisie(ini, p);
            },
            [](const QString &ini, int i) { return lit_positions_saisie(ini, 0).profil == QPoint(i, 2 * i); }};
}

// Carvodex registers a base and takes it off the register again ("Supprimer ...").
programme_ini inscriptions_supprimees()
{
    return {"inscriptions supprimées",
            [](const QString &ini, int i) -> std::optional<QString> {
                const QString titre = QStringLiteral("Passage %1").arg(i);
                if (std::optional<QString> echec = inscrit(ini, titre))
                    return echec;
                for (const application_inscrite &a : applications_inscrites(ini))
                    if (a.titre == titre)
                        return suppression_application::supprime(ini, a);
                return QStringLiteral("inscription perdue");
            },
            [](const QString &ini, int) {
                for (const application_inscrite &a : applications_inscrites(ini))
                    if (a.titre.startsWith(u"Passage "))
                        return false;
                return true;
            }};
}

} // namespace

// Carvolan and Carvodex change carvolan.ini at the same time: two programs registering bases,
// Carvolan keeping its window layout while Carvodex registers, a registration and an
// unregistration. Before each of its writes, each program finds in the file what its previous
// ones put there, and the file ends with both programs' writes.
TEST(registre_applications, deux_programmes_gardent_chacun_leurs_ecritures)
{
    constexpr int tours = 45;
    struct Cas
    {
        const char *nom;
        programme_ini programmes[2];
        std::size_t inscrites; // at the end
    };
    const Cas cas[] = {
        {"deux inscriptions", {inscriptions("Carvolan"), inscriptions("Carvodex")}, 2 * tours},
        {"positions et inscriptions", {positions_de_la_saisie(), inscriptions("Carvodex")}, tours},
        {"inscriptions et suppressions", {inscriptions("Carvolan"), inscriptions_supprimees()}, tours},
    };
    for (const Cas &c : cas) {
        dossier_temporaire d;
        const QString ini = d.ecrit("programme/carvolan.ini", "[MONNAIE]\r\nTVA=20.0\r\n");
        std::vector<std::function<int()>> fils;
        for (const programme_ini &p : c.programmes)
            fils.push_back([&p, &ini] {
                for (int i = 1; i <= tours; ++i) {
                    if (i > 1 && !p.garde(ini, i - 1))
                        return 10 + i; // its earlier writes undone
                    if (p.ecrit(ini, i))
                        return 100 + i; // its write refused
                }
                return 0;
            });
        const std::vector<int> codes = codes_en_parallele(fils);
        for (std::size_t p = 0; p < 2; ++p) {
            EXPECT_EQ(codes[p], 0) << c.nom << ", " << c.programmes[p].nom;
            EXPECT_TRUE(c.programmes[p].garde(ini, tours)) << c.nom << ", " << c.programmes[p].nom;
        }
        EXPECT_EQ(fichier_ini(ini).lit(u"MONNAIE", u"TVA"), "20.0") << c.nom;
        EXPECT_EQ(applications_inscrites(ini).size(), c.inscrites) << c.nom;
    }
}

TEST(registre_applications, lecture_dans_l_ordre_des_cles)
{
    dossier_temporaire dossier;
    // Keys out of order, a gap, an empty key, a folder holding a comma, another section's
    // key of the same name.
    const QString ini = dossier.ecrit("carvolan.ini",
                                      "[INITIALISATION]\r\n3=Trois,/b/3/\r\n1=Un,/b/un, deux/\r\n"
                                      "2=\r\n5=Cinq\xe9,/b/5/\r\n[AUTRE]\r\n4=Faux,/x/\r\n");
    const std::vector<application_inscrite> a = applications_inscrites(ini);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].cle, 1);
    EXPECT_EQ(a[0].titre, "Un");
    EXPECT_EQ(a[0].dossier, "/b/un, deux/");
    EXPECT_EQ(a[1].cle, 3);
    EXPECT_EQ(a[2].titre, "Cinqé");
    EXPECT_EQ(titres_applications(a), QStringList({"Un", "Trois", "Cinqé"}));

    EXPECT_EQ(dossier_application(ini, u"Trois"), "/b/3/");
    EXPECT_FALSE(dossier_application(ini, u"trois")); // titles compare exactly
    EXPECT_FALSE(dossier_application(ini, u"Faux"));
    EXPECT_EQ(premiere_cle_libre(ini), 2);
    EXPECT_EQ(premiere_cle_libre(dossier.chemin("absent.ini")), 1);
    EXPECT_TRUE(applications_inscrites(dossier.chemin("absent.ini")).empty());
}

TEST(registre_applications, ajout_a_la_premiere_cle_libre_puis_deja_memorisee)
{
    dossier_temporaire dossier;
    const QString ini = dossier.ecrit("carvolan.ini", "[INITIALISATION]\r\n1=Un,/b/1/\r\n3=Trois,/b/3/\r\n");

    const resultat_ajout ajout = ajoute_application(ini, "Saint-Ré", "/bases/st re/");
    EXPECT_EQ(ajout.issue, issue_ajout::ajoutee);
    EXPECT_EQ(ajout.cle, 2);
    EXPECT_EQ(ajout.message, "L'application a été ajoutée");
    EXPECT_EQ(dossier.lit("carvolan.ini"),
              "[INITIALISATION]\r\n1=Un,/b/1/\r\n3=Trois,/b/3/\r\n2=Saint-R\xe9,/bases/st re/\r\n");

    // The same title again, whatever the folder: nothing written.
    const QByteArray avant = dossier.lit("carvolan.ini");
    const resultat_ajout encore = ajoute_application(ini, "Saint-Ré", "/ailleurs/");
    EXPECT_EQ(encore.issue, issue_ajout::deja_memorisee);
    EXPECT_EQ(encore.cle, 2);
    EXPECT_EQ(encore.message, "L'application est déjà mémorisée");
    EXPECT_EQ(dossier.lit("carvolan.ini"), avant);
}

TEST(registre_applications, titre_long_inscrit_une_seule_fois)
{
    dossier_temporaire dossier;
    const QString ini = dossier.ecrit("carvolan.ini", "[INITIALISATION]\r\n1=Un,/b/1/\r\n");
    // Longer than any buffer the settings were once read with, folder included.
    const QString titre = QStringLiteral("Communauté ") + QString(5000, u'x');
    const QString dossier_base = QStringLiteral("/bases/") + QString(300, u'd') + u'/';
    ASSERT_EQ(ajoute_application(ini, titre, dossier_base).issue, issue_ajout::ajoutee);
    const QByteArray apres = dossier.lit("carvolan.ini");
    const resultat_ajout encore = ajoute_application(ini, titre, dossier_base);
    EXPECT_EQ(encore.issue, issue_ajout::deja_memorisee);
    EXPECT_EQ(encore.cle, 2);
    EXPECT_EQ(dossier.lit("carvolan.ini"), apres);

    EXPECT_EQ(titres_applications(applications_inscrites(ini)), QStringList({"Un", titre}));
    EXPECT_EQ(dossier_application(ini, titre), dossier_base);
    EXPECT_EQ(premiere_cle_libre(ini), 3);
}

TEST(registre_applications, registre_plein_dit_et_rien_n_est_ecrit)
{
    dossier_temporaire dossier;
    const QString ini = dossier.ecrit("carvolan.ini", registre_sauf({}));
    EXPECT_EQ(premiere_cle_libre(ini), 0);
    const resultat_ajout plein = ajoute_application(ini, "Nouvelle", "/bases/n/");
    EXPECT_EQ(plein.issue, issue_ajout::registre_plein);
    EXPECT_EQ(plein.message, message_registre_plein(ini));
    EXPECT_TRUE(plein.message.contains("100")) << s(plein.message);
    EXPECT_EQ(dossier.lit("carvolan.ini"), registre_sauf({}));

    // The last key free: it is the one taken.
    const QString presque = dossier.ecrit("presque.ini", registre_sauf({100}));
    EXPECT_EQ(ajoute_application(presque, "Nouvelle", "/bases/n/").cle, 100);
}

TEST(registre_applications, titres_refuses_avant_toute_ecriture)
{
    struct Cas { const char16_t *titre; bool accepte; };
    const Cas cas[] = {
        {u"Démonstration", true},
        {u"Commune d'Ars-en-Ré (17) = 2 € ; « test »", true},
        {u"", false},
        {u"   ", false},
        {u" Devant", false},
        {u"Derrière ", false},
        {u"Ars,Ré", false},
        {u"Ars [17]", false},
        {u"Ars]", false},
        {u"Ars\nRé", false},
        {u"Ars\rRé", false},
        {u"Ars\tRé", false},
        {u"Ars\u0001", false},
        {u"Ars\u0081", false}, // a C1 control, although Windows-1252 can hold its byte
        {u"Łódź", false},
        {u"日本", false},
    };
    dossier_temporaire dossier;
    const QByteArray contenu = "[INITIALISATION]\r\n1=Un,/b/1/\r\n";
    const QString ini = dossier.ecrit("carvolan.ini", contenu);
    for (const Cas &c : cas) {
        const QString titre = QString::fromUtf16(c.titre);
        const std::optional<QString> refus = refus_titre(titre);
        EXPECT_EQ(!refus.has_value(), c.accepte) << s(titre);
        if (c.accepte)
            continue;
        EXPECT_TRUE(refus->startsWith("Le titre « ")) << s(*refus);
        const resultat_ajout r = ajoute_application(ini, titre, "/b/x/");
        EXPECT_EQ(r.issue, issue_ajout::refusee) << s(titre);
        EXPECT_EQ(r.message, *refus);
        EXPECT_EQ(dossier.lit("carvolan.ini"), contenu) << s(titre);
    }
    // A folder that carvolan.ini cannot hold is refused as well.
    EXPECT_EQ(ajoute_application(ini, "Bon", "/b/日本/").issue, issue_ajout::refusee);
    EXPECT_EQ(dossier.lit("carvolan.ini"), contenu);
}

TEST(registre_applications, titre_donne_par_configur_ini)
{
    struct Cas { const char *nom; QByteArray contenu; std::optional<QString> titre; };
    const Cas cas[] = {
        {"crlf", "[Ars]\r\ntitre=Ars en R\xe9\r\nannee_saisie=2019\r\n", QStringLiteral("Ars en Ré")},
        {"lf_et_blancs", "[X]\ntitre=  Ars  \n", QStringLiteral("Ars")},
        {"majuscules", "[X]\r\nTITRE=Ars\r\n", QStringLiteral("Ars")},
        {"premiere_ligne_gagne", "titre=Un\r\n[X]\r\ntitre=Deux\r\n", QStringLiteral("Un")},
        {"pas_en_debut_de_ligne", "[X]\r\nsoustitre=Ars\r\n", std::nullopt},
        {"sans_titre", "[X]\r\nannee_saisie=2019\r\n", std::nullopt},
    };
    dossier_temporaire dossier;
    for (const Cas &c : cas) {
        const QString chemin = dossier.ecrit(QString::fromLatin1(c.nom) + "/configur.ini", c.contenu);
        EXPECT_EQ(lit_titre_configur(chemin), c.titre) << c.nom;
        EXPECT_EQ(dossier_de_configur(chemin), dossier.chemin(QString::fromLatin1(c.nom)) + "/") << c.nom;
    }
    EXPECT_FALSE(lit_titre_configur(dossier.chemin("absent/configur.ini")));
}
