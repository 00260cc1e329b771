#pragma once
// A whole synthetic base (tools/fabrique_base.h) in a temporary folder, for the tests that
// need a realistic base rather than a few records: several communes and firms, roads in
// several sheets, the four layers and the four dressing layers.

#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "dossier_temporaire.h"
#include "fabrique_base.h"

#include <QDir>

#include <gtest/gtest.h>

// Small enough for a test: loads in milliseconds.
inline parametres_fabrique petite_base(std::uint32_t graine = 1)
{
    parametres_fabrique p;
    p.sections = 1500;
    p.segments = 6000;
    p.graine = graine;
    return p;
}

class base_fabriquee
{
public:
    explicit base_fabriquee(const parametres_fabrique &parametres = petite_base())
        : parametres_(parametres)
    {
        const resultat_fabrique r = fabrique_base(dossier_.chemin(), parametres);
        EXPECT_TRUE(r.reussi()) << r.erreur.toStdString();
        bilan_ = r.bilan;
    }

    // The base folder (holding configur.ini), without a trailing "/".
    QString chemin() const { return dossier_.chemin(); }
    // The year folder, ending with "/".
    const QString &dossier_annee() const { return bilan_.dossier_annee; }
    const parametres_fabrique &parametres() const { return parametres_; }
    // What the generator wrote, file by file.
    const bilan_fabrique &bilan() const { return bilan_; }

    // The base made the program's open base, as the opening leaves it before the sections
    // are loaded: folder, year and its configuration current.
    void rend_courante() const
    {
        u_cotyva::chemin_application = chemin() + u'/';
        u_cotyva::annee_courante = parametres_.annee;
        const chargement_configuration c = charge_configuration_base(
            QDir(chemin()).filePath(QStringLiteral("configur.ini")), parametres_.titre,
            u_cotyva::couches_plan_general);
        ::rend_courante(c.configuration);
    }

private:
    dossier_temporaire dossier_;
    parametres_fabrique parametres_;
    bilan_fabrique bilan_;
};
