// The one opener of a base's files: whatever a received base holds in a file's place or on
// its way, nothing out of the base is opened, nothing waits, and a file small by nature is
// never read whole when it is not. Both resolutions are tried: the kernel's (openat2) and the
// walk that stands in for it on kernels without openat2.

#include "platform/ouverture_confinee.h"

#include "support/dossier_temporaire.h"
#include "support/fichiers_hostiles.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

using namespace ouverture_confinee;

// Runs the test's body once per resolution.
class les_deux_resolutions
{
public:
    explicit les_deux_resolutions(bool parcours) { force_parcours_sans_openat2(parcours); }
    ~les_deux_resolutions() { force_parcours_sans_openat2(false); }
};

} // namespace

TEST(ouverture_confinee, rien_hors_du_dossier_ni_par_un_lien)
{
    const dossier_temporaire d;
    const QString dehors = d.ecrit(QStringLiteral("dehors.dat"), "hors de la base");
    d.ecrit(QStringLiteral("base/sous/f.dat"), "dedans");
    for (const cas_hostile &c : cas_hostiles)
        place_hostile(d.chemin(QStringLiteral("base/") + QString::fromUtf8(c.nom)), c.genre, dehors);
    ASSERT_TRUE(QFile::link(d.chemin(QStringLiteral("base/sous")), d.chemin(QStringLiteral("base/lien_sous"))));
    const descripteur base = ouvre_dossier(d.chemin(QStringLiteral("base")));
    ASSERT_TRUE(base.valide());

    std::vector<QByteArray> refuses;
    for (const cas_hostile &c : cas_hostiles)
        refuses.push_back(c.nom);
    refuses.insert(refuses.end(), {"lien_sous/f.dat", "lien vers un dossier/dehors.dat", "../dehors.dat",
                                   "sous/../../dehors.dat", QFile::encodeName(dehors), ""});
    for (const bool parcours : {false, true}) {
        const les_deux_resolutions resolution(parcours);
        for (const QByteArray &nom : refuses) {
            SCOPED_TRACE((parcours ? "parcours " : "openat2 ") + nom.toStdString());
            EXPECT_FALSE(ouvre_sous(base.fd(), nom, O_RDONLY).valide());
            EXPECT_FALSE(ouvre_sous(base.fd(), nom, O_RDWR | O_CREAT).valide());
        }
        for (const QByteArray nom : {"sous/f.dat", "./sous/../sous/f.dat"}) {
            SCOPED_TRACE((parcours ? "parcours " : "openat2 ") + nom.toStdString());
            const descripteur fd = ouvre_sous(base.fd(), nom, O_RDONLY);
            ASSERT_TRUE(fd.valide());
            EXPECT_EQ(lit_tout(fd.fd()), QByteArray("dedans"));
        }
        EXPECT_TRUE(ouvre_sous(base.fd(), "sous", O_RDONLY | O_DIRECTORY).valide());
    }
    EXPECT_EQ(d.lit(QStringLiteral("dehors.dat")), "hors de la base");
    EXPECT_FALSE(d.existe(QStringLiteral("dehors.dat.absent")));

    // The program's own file may be a link the user made.
    EXPECT_FALSE(ouvre_fichier(d.chemin(QStringLiteral("base/lien vers un fichier dehors")), O_RDONLY).valide());
    const descripteur suivi =
        ouvre_fichier(d.chemin(QStringLiteral("base/lien vers un fichier dehors")), O_RDONLY, liens::suivis);
    ASSERT_TRUE(suivi.valide());
    EXPECT_EQ(lit_tout(suivi.fd()), QByteArray("hors de la base"));
}

TEST(ouverture_confinee, lecture_plafonnee)
{
    const dossier_temporaire d;
    const QString chemin = d.ecrit(QStringLiteral("f.dat"), "0123456789");
    for (const auto &[plafond, attendu] : {std::pair{qint64(9), std::optional<QByteArray>()},
                                           std::pair{qint64(10), std::optional<QByteArray>("0123456789")}}) {
        const descripteur fd = ouvre_fichier(chemin, O_RDONLY);
        ASSERT_TRUE(fd.valide());
        EXPECT_EQ(lit_tout(fd.fd(), plafond), attendu) << plafond;
    }
}
