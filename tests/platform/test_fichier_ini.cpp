/*
 * Exercises INI files through two doors: fichier_ini, an image read from a path, edited in memory
 * and put on disk only by enregistre, and the profil_ini calls, which each act on the file itself.
 * A test lays down raw bytes in a temporary folder, runs the calls, then compares the values read
 * or the whole file byte for byte. The reading rules (first section and first key win, case
 * ignored) also decide where writes and deletions land, so a change to one must keep the others in
 * step. Texts go in and out as Unicode while the file holds Windows-1252 with CRLF ends.
 */
#include "platform/fichier_ini.h"
#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include <gtest/gtest.h>

#include <QFile>


namespace {

// Bytes as a Windows program leaves them: Windows-1252, mixed line ends, a duplicate section
// and key, a last line without its end.
const QByteArray fichier_melange =
    "; r\xE9glages=1\n"
    "[G\xE9n\xE9ral]\n"
    "; Police=Comic\n"
    "  Police  =  Arial  \n"
    "couleur='rouge'\r\n"
    "titre=\"Rue de l'\xC9glise\"\n"
    "vide=\n"
    "guillemet=\"\n"
    "sans egal\n"
    "Police=Courier\n"
    "\n"
    "[autre]\r\n"
    "cl\xE9=a,b,c\r\n"
    "[G\xC9N\xC9RAL]\n"
    "police=Times\n"
    "cachee=x\n"
    "[fin]\r"
    "dernier=42 \xB0";

} // namespace

// Each row reads one value from the mixed file through the same image. Nothing is written, so the
// order of the rows does not matter.
TEST(fichier_ini, lecture)
{
    dossier_temporaire d;
    const fichier_ini ini(d.ecrit(QStringLiteral("carvolan.ini"), fichier_melange));
    EXPECT_TRUE(ini.existe_sur_disque());

    struct Cas { const char16_t *section, *cle, *defaut, *attendu; };
    // For Police, the line starting with a semicolon is skipped, the padded line gives Arial, and
    // the later Courier and Times are never reached. Only a matching outer pair of quotes goes:
    // the apostrophe inside titre stays, and so does the lone quote of guillemet. A line without
    // an equals sign is no key, hence the default for "sans egal".
    const Cas cas[] = {
        {u"Général", u"Police", u"", u"Arial"},     // blanks around ignored; first key wins
        {u"GÉNÉRAL", u"police", u"", u"Arial"},     // any case, accents too
        {u" général ", u" POLICE ", u"", u"Arial"},
        {u"Général", u"couleur", u"", u"rouge"},    // matching quotes removed
        {u"Général", u"titre", u"", u"Rue de l'Église"},
        {u"Général", u"vide", u"déf", u""},         // present but empty: not the default
        {u"Général", u"guillemet", u"", u"\""},
        {u"Général", u"sans egal", u"d", u"d"},
        {u"Général", u"cachee", u"d", u"d"},        // only in the repeated section: unseen
        {u"autre", u"clé", u"", u"a,b,c"},
        {u"fin", u"dernier", u"", u"42 °"},         // after a lone CR, no final line end
        {u"absente", u"x", u"défaut", u"défaut"},
        {u"autre", u"absente", u"défaut", u"défaut"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ini.lit(c.section, c.cle, c.defaut), QStringView(c.attendu).toString())
            << QStringView(c.section).toString().toStdString() << " / " << QStringView(c.cle).toString().toStdString();

    // Presence is what counts here, not content: vide has an empty value and is still there.
    EXPECT_TRUE(ini.contient(u"général", u"VIDE"));
    EXPECT_FALSE(ini.contient(u"général", u"cachee"));
    // Case is ignored but accents are not: É matches é, while a plain E names another section,
    // which this file lacks.
    EXPECT_EQ(ini.cles(u"GENERAL"), QStringList());
    // File order and first spelling, with the repeated Police given once and the keys of the
    // second [GÉNÉRAL] left out.
    EXPECT_EQ(ini.cles(u"général"),
              QStringList({"Police", "couleur", "titre", "vide", "guillemet"}));
    // The repeated section appears once, under its first spelling. Finding fin shows that a lone
    // CR ends a line.
    EXPECT_EQ(ini.sections(), QStringList({"Général", "autre", "fin"}));
}

TEST(fichier_ini, fichier_absent_et_tampon)
{
    dossier_temporaire d;
    // A missing file is no error for a reader: it acts as an empty one, giving defaults and empty
    // lists.
    const fichier_ini absent(d.chemin(QStringLiteral("absent.ini")));
    EXPECT_FALSE(absent.existe_sur_disque());
    EXPECT_EQ(absent.lit(u"a", u"b", u"défaut"), QStringLiteral("défaut"));
    EXPECT_TRUE(absent.sections().isEmpty());
    EXPECT_TRUE(absent.cles(u"a").isEmpty());

    // The result is cut as a buffer of that many bytes, its last one the terminating zero.
    const fichier_ini ini(d.ecrit(QStringLiteral("c.ini"), "[a]\r\nk=abcdef\r\n"));
    // Size 4 leaves three characters and the terminating zero, so abcdef becomes abc.
    EXPECT_EQ(ini.lit(u"a", u"k", {}, 4), QStringLiteral("abc"));
    // The default goes through the same cut as a value found in the file.
    EXPECT_EQ(ini.lit(u"a", u"absente", u"uvwxyz", 4), QStringLiteral("uvw"));
    // Size 1 has room for the zero alone; size 0 has room for nothing and must give an empty text
    // too, not an unlimited one.
    EXPECT_EQ(ini.lit(u"a", u"k", {}, 1), QString());
    EXPECT_EQ(ini.lit(u"a", u"k", {}, 0), QString());
}

TEST(fichier_ini, ecriture_en_windows_1252_et_crlf)
{
    dossier_temporaire d;
    const QString chemin = d.chemin(QStringLiteral("neuf.ini"));
    fichier_ini ini(chemin);
    ASSERT_TRUE(ini.ecrit(u"Général", u"clé", u"é°€"));
    // Only the first equals sign separates key from value, so the later one, the semicolon and the
    // backslashes need no escaping.
    ASSERT_TRUE(ini.ecrit(u"Général", u"chemin", u"C:\\Bases\\ ;x=1,2 "));
    ASSERT_TRUE(ini.enregistre());
    EXPECT_TRUE(ini.existe_sur_disque());
    // One byte per character on disk: é is E9, ° is B0 and € is 80. The trailing blank of chemin
    // is written as given.
    EXPECT_EQ(d.lit(QStringLiteral("neuf.ini")),
              QByteArray("[G\xE9n\xE9ral]\r\ncl\xE9=\xE9\xB0\x80\r\nchemin=C:\\Bases\\ ;x=1,2 \r\n"));

    // A second object, so that the values come from the disk and not from the image that wrote
    // them.
    const fichier_ini relu(chemin);
    EXPECT_EQ(relu.lit(u"GÉNÉRAL", u"CLÉ"), QStringLiteral("é°€"));
    // The trailing blank is in the file but trimmed on reading: a value's outer blanks do not
    // survive a round trip.
    EXPECT_EQ(relu.lit(u"général", u"chemin"), QStringLiteral("C:\\Bases\\ ;x=1,2"));
}

// A write touches only the line it concerns: every other line comes back byte for byte,
// with CRLF ends where the file had LF alone.
TEST(fichier_ini, ecriture_garde_les_autres_lignes)
{
    dossier_temporaire d;
    const QString chemin = d.ecrit(QStringLiteral("c.ini"),
                                   "; en-t\xEAte\r\n"
                                   "[a]\r\n"
                                   "  Cle = ancienne  \r\n"
                                   "x=1\n"
                                   "; fin de a\r\n"
                                   "\r\n"
                                   "[vide]\r\n"
                                   "\r\n"
                                   "[b]\r\n"
                                   "y=2");
    fichier_ini ini(chemin);
    ASSERT_TRUE(ini.ecrit(u"A", u"cle", u"nouvelle"));    // in place, keeps its spelling
    ASSERT_TRUE(ini.ecrit(u"a", u"z", u"3"));             // after the last key of [a]
    ASSERT_TRUE(ini.ecrit(u"vide", u"w", u"4"));          // right after the header
    ASSERT_TRUE(ini.ecrit(u"b", u"y2", u"5"));            // the file had no final line end
    ASSERT_TRUE(ini.ecrit(u"c", u"v", u"6"));             // new section at the end
    // One save for all five edits: each had to find its place in an image already changed by those
    // before it.
    ASSERT_TRUE(ini.enregistre());
    // The rewritten line loses its blanks but keeps the capital of Cle. The new z goes after x=1
    // and before the closing comment of [a], and y=2 gains the line end it lacked before y2
    // follows it.
    EXPECT_EQ(d.lit(QStringLiteral("c.ini")),
              QByteArray("; en-t\xEAte\r\n"
                         "[a]\r\n"
                         "Cle=nouvelle\r\n"
                         "x=1\r\n"
                         "z=3\r\n"
                         "; fin de a\r\n"
                         "\r\n"
                         "[vide]\r\n"
                         "w=4\r\n"
                         "\r\n"
                         "[b]\r\n"
                         "y=2\r\n"
                         "y2=5\r\n"
                         "[c]\r\n"
                         "v=6\r\n"));
}

TEST(fichier_ini, ecriture_dans_la_premiere_section_repetee)
{
    dossier_temporaire d;
    const QString chemin = d.ecrit(QStringLiteral("c.ini"), "[a]\r\nk=1\r\n[A]\r\nk=2\r\nj=3\r\n");
    fichier_ini ini(chemin);
    ASSERT_TRUE(ini.ecrit(u"a", u"k", u"10"));
    // The only j stands in the repeated [A], which readers never see. Changing it there would
    // leave the new value unreadable, so a new line is added to the first section.
    ASSERT_TRUE(ini.ecrit(u"a", u"j", u"30"));
    ASSERT_TRUE(ini.enregistre());
    EXPECT_EQ(d.lit(QStringLiteral("c.ini")),
              QByteArray("[a]\r\nk=10\r\nj=30\r\n[A]\r\nk=2\r\nj=3\r\n"));
}

TEST(fichier_ini, effacements)
{
    dossier_temporaire d;
    const QString chemin = d.ecrit(QStringLiteral("c.ini"),
                                   "[a]\r\nk=1\r\nK=2\r\nj=3\r\n; note\r\n\r\n"
                                   "[b]\r\nm=1\r\n[B]\r\nm=2\r\n[c]\r\nn=1\r\n");
    fichier_ini ini(chemin);
    ini.efface_cle(u"A", u"k");      // every occurrence, or the next would surface
    ini.efface_section(u"b");        // header and all its lines, both occurrences
    // Deleting what is not there changes nothing, and the deletions around it still hold.
    ini.efface_cle(u"c", u"absente");
    ini.efface_section(u"absente");
    // Read before saving: the image already shows the deletions. Had only k=1 gone, K=2 would
    // answer here.
    EXPECT_EQ(ini.lit(u"a", u"k", u"défaut"), QStringLiteral("défaut"));
    EXPECT_EQ(ini.lit(u"b", u"m", u"défaut"), QStringLiteral("défaut"));
    ASSERT_TRUE(ini.enregistre());
    // The comment and blank line of [a] stay, since deleting a key takes only its own lines.
    EXPECT_EQ(d.lit(QStringLiteral("c.ini")),
              QByteArray("[a]\r\nj=3\r\n; note\r\n\r\n[c]\r\nn=1\r\n"));
}

TEST(fichier_ini, textes_refuses_sans_rien_changer)
{
    struct Cas { const char16_t *section, *cle, *valeur; const char *raison; };
    // Each text either has no Windows-1252 form or would not read back as written. For example,
    // key "k=j" with value "v" would give the line k=j=v, read as key k with value "j=v".
    const Cas cas[] = {
        {u"a", u"k", u"Erdős", "hors Windows-1252"},
        {u"a", u"k🌉", u"v", "hors Windows-1252, dans le nom"},
        {u"a", u"k", u"deux\nlignes", "LF"},
        {u"a", u"k", u"deux\rlignes", "CR"},
        {u"a\nb", u"k", u"v", "saut dans la section"},
        {u"a]b", u"k", u"v", "] dans la section"},
        {u"a", u"k=j", u"v", "= dans la clé"},
        {u"", u"k", u"v", "section vide"},
        {u"a", u"  ", u"v", "clé blanche"},
        {u"a", u";k", u"v", "clé lue comme commentaire"},
        {u"a", u"[k]", u"v", "clé lue comme section"},
    };
    dossier_temporaire d;
    const QByteArray avant = "[a]\r\nk=1\r\n";
    fichier_ini ini(d.ecrit(QStringLiteral("c.ini"), avant));
    for (const auto &c : cas)
        EXPECT_FALSE(ini.ecrit(c.section, c.cle, c.valeur)) << c.raison;
    // Refused writes do not spoil the image: the save succeeds and gives back the starting bytes.
    ASSERT_TRUE(ini.enregistre());
    EXPECT_EQ(d.lit(QStringLiteral("c.ini")), avant);
}

TEST(fichier_ini, echec_d_ecriture_laisse_le_fichier)
{
    dossier_temporaire d;
    fichier_ini sans_dossier(d.chemin(QStringLiteral("absent/c.ini")));
    // Succeeds although the folder is missing, because only memory is touched; the failure shows
    // at enregistre, which does not create the folder.
    ASSERT_TRUE(sans_dossier.ecrit(u"a", u"k", u"v"));
    EXPECT_FALSE(sans_dossier.enregistre());
    EXPECT_FALSE(d.existe(QStringLiteral("absent")));

    // A full disk, a read-only folder: the image and the key-by-key calls both say so.
    const QString chemin = d.ecrit(QStringLiteral("base/c.ini"), "[a]\r\nk=1\r\n[b]\r\nj=1\r\n");
    // The image is built inside the lambda, so each run starts from the file as it then stands.
    const auto image = [&] {
        fichier_ini ini(chemin);
        return reponse(ini.ecrit(u"a", u"k", u"2") && ini.enregistre());
    };
    const auto profil = [&] { return reponse(profil_ini::ecrit_chaine(chemin, u"c", u"k", u"3")); };
    const auto effacement = [&] { return reponse(profil_ini::efface_section(chemin, u"a")); };
    // The three lambdas have different types; std::function gives them a common one for the list.
    for (const auto &ecriture : {std::function<QString()>(image), std::function<QString()>(profil),
                                 std::function<QString()>(effacement)})
        EXPECT_TRUE(ecriture_refusee(d.chemin(), ecriture, reponse_echec));
    // Comes after the full-disk cases, which need a folder that can be written, and holds until
    // the test ends. Permission bits do not stop root, hence the ordinary user asked for below.
    dossier_lecture_seule garde(d, QStringLiteral("base"));
    EXPECT_TRUE(ecriture_refusee(d.chemin(), image, reponse_echec, utilisateur_ordinaire));
}

TEST(fichier_ini, profil_relit_et_remplace_a_chaque_appel)
{
    dossier_temporaire d;
    const QString chemin = d.chemin(QStringLiteral("carvolan.ini"));

    // Deleting from a missing file creates nothing.
    EXPECT_TRUE(profil_ini::efface_cle(chemin, u"a", u"k"));
    EXPECT_TRUE(profil_ini::efface_section(chemin, u"a"));
    EXPECT_FALSE(d.existe(QStringLiteral("carvolan.ini")));

    ASSERT_TRUE(profil_ini::ecrit_chaine(chemin, u"Monnaie", u"symbole", u"€"));
    // The lower-case name finds [Monnaie], so the key joins that section instead of opening a
    // second one.
    ASSERT_TRUE(profil_ini::ecrit_chaine(chemin, u"monnaie", u"décimales", u"2"));
    ASSERT_TRUE(profil_ini::ecrit_chaine(chemin, u"Auteur", u"adresse", u"x@y.fr"));
    // The rouble sign has no Windows-1252 form. The euro written earlier must survive the refusal,
    // as the bytes below show.
    EXPECT_FALSE(profil_ini::ecrit_chaine(chemin, u"Monnaie", u"symbole", u"₽"));
    // The literal is split after \xE9 because a hex escape takes every hex digit that follows, and
    // the c of cimales is one.
    EXPECT_EQ(d.lit(QStringLiteral("carvolan.ini")),
              QByteArray("[Monnaie]\r\nsymbole=\x80\r\nd\xE9" "cimales=2\r\n"
                         "[Auteur]\r\nadresse=x@y.fr\r\n"));
    EXPECT_EQ(profil_ini::lit_chaine(chemin, u"MONNAIE", u"Symbole", u"?"), QStringLiteral("€"));
    EXPECT_EQ(profil_ini::lit_chaine(chemin, u"monnaie", u"absente", u"abcdef", 3),
              QStringLiteral("ab"));
    EXPECT_EQ(profil_ini::liste_cles(chemin, u"monnaie"), QStringList({"symbole", "décimales"}));

    // A change made behind its back is seen by the next call.
    d.ecrit(QStringLiteral("carvolan.ini"), "[Monnaie]\nsymbole=F\n");
    EXPECT_EQ(profil_ini::lit_chaine(chemin, u"Monnaie", u"symbole"), QStringLiteral("F"));

    EXPECT_TRUE(profil_ini::efface_cle(chemin, u"monnaie", u"SYMBOLE"));
    // Removing the last key leaves the header, and the rewrite turns its LF into CRLF.
    EXPECT_EQ(d.lit(QStringLiteral("carvolan.ini")), QByteArray("[Monnaie]\r\n"));
    EXPECT_TRUE(profil_ini::efface_section(chemin, u"MONNAIE"));
    EXPECT_EQ(d.lit(QStringLiteral("carvolan.ini")), QByteArray());
}

// A base's configur.ini that is a link is neither read nor rewritten through it; the
// program's own carvolan.ini may be a link the user made, and its target is then changed.
TEST(fichier_ini, lien_refuse_pour_une_base_suivi_pour_le_programme)
{
    dossier_temporaire d;
    const QByteArray a_garder = "[Dehors]\ncle=valeur\n";
    const QString dehors = d.ecrit("dehors.ini", a_garder);
    const QString lien = d.chemin("configur.ini");
    ASSERT_TRUE(QFile::link(dehors, lien));

    // Built without a link argument, the image does not follow links: the target's content stays
    // unseen and the default comes back.
    fichier_ini base(lien);
    EXPECT_EQ(base.lit(u"Dehors", u"cle", u"absent"), "absent");
    // The write is accepted in memory; it is the save that meets the link and fails.
    EXPECT_TRUE(base.ecrit(u"LIBELLES", u"1", u"x"));
    EXPECT_FALSE(base.enregistre());
    EXPECT_EQ(d.lit("dehors.ini"), a_garder);

    // This call takes no link argument and follows the link, unlike the plain constructor above.
    EXPECT_TRUE(profil_ini::ecrit_chaine(lien, u"Dehors", u"autre", u"2"));
    fichier_ini programme(lien, fichier_ini::liens::suivis);
    EXPECT_EQ(programme.lit(u"Dehors", u"cle"), "valeur");
    EXPECT_EQ(programme.lit(u"Dehors", u"autre"), "2");
    // The target was rewritten, not the link replaced by a regular file.
    EXPECT_TRUE(QFileInfo(lien).isSymLink());
}
