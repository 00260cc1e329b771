/*
 * Writes a folder of power supplies for each case, one subfolder per supply holding small text
 * files, and checks what charge_sur_batterie reads from it. A charge is expected only where a
 * battery is discharging and its capacity is a number; the other cases expect nullopt.
 */
#include "platform/batterie.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

namespace {

struct alimentation
{
    const char *nom;
    const char *type;
    const char *online;   // nullptr: no such file
    const char *status;   // idem
    const char *capacity; // idem
};

} // namespace

TEST(batterie, charge_seulement_sur_batterie)
{
    struct Cas { const char *cas; std::vector<alimentation> alimentations; std::optional<int> charge; };
    const Cas cas[] = {
        {"pas d'alimentation", {}, std::nullopt},
        {"secteur seul", {{"AC", "Mains", "1", nullptr, nullptr}}, std::nullopt},
        {"sur batterie", {{"AC", "Mains", "0", nullptr, nullptr}, {"BAT0", "Battery", nullptr, "Discharging", "37"}}, 37},
        {"batterie sans adaptateur", {{"BAT1", "Battery", nullptr, "Discharging", "80"}}, 80},
        {"en charge sur secteur", {{"ADP1", "Mains", "1", nullptr, nullptr}, {"BAT0", "Battery", nullptr, "Charging", "50"}}, std::nullopt},
        {"pleine, adaptateur absent du dossier", {{"BAT0", "Battery", nullptr, "Full", "100"}}, std::nullopt},
        {"charge illisible", {{"BAT0", "Battery", nullptr, "Discharging", "beaucoup"}}, std::nullopt},
    };
    for (const Cas &c : cas) {
        // Created inside the loop so that the supplies of one case are not read in the next.
        dossier_temporaire dossier;
        for (const alimentation &a : c.alimentations) {
            const QString nom = QString::fromLatin1(a.nom) + u'/';
            // Values end with a newline, so the reader must get 37 from "37\n".
            dossier.ecrit(nom + QStringLiteral("type"), QByteArray(a.type) + '\n');
            // A null pointer must skip the write: QByteArray would turn it into an empty value,
            // leaving a file with a lone newline instead of no file.
            if (a.online)
                dossier.ecrit(nom + QStringLiteral("online"), QByteArray(a.online) + '\n');
            if (a.status)
                dossier.ecrit(nom + QStringLiteral("status"), QByteArray(a.status) + '\n');
            if (a.capacity)
                dossier.ecrit(nom + QStringLiteral("capacity"), QByteArray(a.capacity) + '\n');
        }
        EXPECT_EQ(charge_sur_batterie(dossier.chemin()), c.charge) << c.cas;
    }
    // A missing folder gives the same answer as an empty one.
    EXPECT_EQ(charge_sur_batterie(QStringLiteral("/dossier/qui/n/existe/pas")), std::nullopt);
}
