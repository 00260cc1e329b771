#include "queries/D_progra.h"

#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "queries/F_requet.h"
#include "queries/palette_couleurs.h"
#include "queries/panneau_etiquette.h"
#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"

#include <QComboBox>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A generated base opened as the opening leaves it, with the queries window over which the
// toolbar lays its labels.
class programme_etiquettes_essai : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        u_cotyva::fonctions_procedures = &outils;
        u_cotyva::taux_tva = 20.0;
        base.rend_courante();
        copie_palette();
        zoom = std::make_unique<Tfenetre_super_zoom>();
        fenetre_super_zoom = zoom.get();
        requetes = std::make_unique<Tfenetre_requetes>();
        fenetre_requetes = requetes.get();
        requetes->resize(500, 400);
        requetes->ajuste_defilement();
    }
    void TearDown() override
    {
        requetes.reset();
        zoom.reset();
        fenetre_requetes = nullptr;
        fenetre_super_zoom = nullptr;
        u_cotyva::remet_a_zero();
    }

    std::unique_ptr<Tdialogue_programme> ouvre()
    {
        auto barre = std::make_unique<Tdialogue_programme>(QStringLiteral("E"), *requetes);
        barre->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(barre->FormShow());
        return barre;
    }

    base_fabriquee base;
    t_fonctions_procedures outils;
    std::unique_ptr<Tfenetre_super_zoom> zoom;
    std::unique_ptr<Tfenetre_requetes> requetes;
};

} // namespace

TEST_F(programme_etiquettes_essai, une_etiquette_revient_a_sa_place_sur_la_carte_defilee)
{
    std::unique_ptr<Tdialogue_programme> barre = ouvre();
    barre->bouton_nouveauClick();
    ASSERT_GT(barre->ComboBox_voies->count(), 3);
    barre->ComboBox_voies->setCurrentIndex(3);
    barre->ComboBox_voiesChange();
    const enreg_etiquette &e = barre->programme.place(1).etiquette;
    EXPECT_EQ(e.voie.texte(), barre->ComboBox_voies->itemText(3));
    EXPECT_GT(e.surface_milliers_m2(), 0.0);
    EXPECT_GT(valeur_de(e.pk_fin), valeur_de(e.pk_debut));
    // The stretch is coloured in the section list, so that the other maps show it too.
    const auto colores = std::count_if(u_cotyva::liste_sections.noeuds.begin(), u_cotyva::liste_sections.noeuds.end(),
                                       [](const maillon_section &n) { return n.indice_couleur == couleur_nouvelle_etiquette; });
    EXPECT_GT(colores, 0);

    // The map scrolled, the panel dragged to a place of the picture.
    requetes->show();
    requetes->ScrollBox_image->horizontalScrollBar()->setValue(120);
    requetes->ScrollBox_image->verticalScrollBar()->setValue(80);
    const QPoint defilement(requetes->ScrollBox_image->horizontalScrollBar()->value(),
                            requetes->ScrollBox_image->verticalScrollBar()->value());
    const QPoint place = defilement + QPoint(40, 30);
    barre->panneaux_etiquettes[0]->move(place);
    {
        boites_scriptees boites;
        boites.attend(boites::genre::question, QStringLiteral("Voulez vous sauvegarder les modifications?"),
                      boites::reponse::oui);
        barre->bouton_quitterClick();
    }
    barre.reset();

    std::unique_ptr<Tdialogue_programme> rouverte = ouvre();
    ASSERT_EQ(rouverte->panneaux_etiquettes.size(), 1u);
    EXPECT_EQ(rouverte->panneaux_etiquettes[0]->pos(), place);
    EXPECT_EQ(rouverte->programme.place(1).etiquette.voie.texte(), rouverte->ComboBox_voies->itemText(3));
}

TEST_F(programme_etiquettes_essai, limites_sans_voie_et_quatre_vingts_etiquettes)
{
    std::unique_ptr<Tdialogue_programme> barre = ouvre();
    boites_scriptees boites;
    barre->bouton_nouveauClick();
    boites.attend(boites::genre::erreur, QStringLiteral("Choisir VOIE de référence auparavant !"));
    barre->DEFINIT_LIMITES_ETIQUETTE(2);
    for (int i = 1; i < etiquettes_maxi; ++i)
        barre->bouton_nouveauClick();
    boites.attend(boites::genre::information, QStringLiteral("Limité à 80"));
    barre->bouton_nouveauClick();
}
