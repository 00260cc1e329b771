// The field-entry window's part that shows a section: a section consulted from the query map
// or for a works label's limit, the rows of the open sheet read for entry into the read-outs,
// and the road list, which in consultation writes the section shown back and moves to the
// first section of the road chosen (the record itself is read and written by
// sheets/consultation_section.h).

#include "sheets/F_saisie.h"

#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

void Tfenetre_saisie::montre_consultation(std::int32_t motif_choisi)
{
    if (fenetre_super_zoom)
        fenetre_super_zoom->hide();
    if (tablette)
        tablette->fenetre().move(0, tablette->fenetre().y());
    bouton_quitter->show();
    Panel_profil->move(largeur_ecran() / 2, 52);
    for (QWidget *cache : {static_cast<QWidget *>(bouton_feuilles), static_cast<QWidget *>(bouton_debute_enregistrement),
                           static_cast<QWidget *>(bouton_fin_enregistrement),
                           static_cast<QWidget *>(Bouton_configure_fenetre)})
        cache->hide();
    panel_titre->setEnabled(true);
    barre_outils->setEnabled(true);
    ComboBox_voies->setEnabled(true);
    u_cotyva::mode_consultation = true;
    efface_modes();
    motif_consultation = motif_choisi;
    remplit_voies();
    lit_premiere_section();
    show();
}

void Tfenetre_saisie::remplit_voies()
{
    ComboBox_voies->clear();
    if (u_cotyva::fonctions_procedures)
        ComboBox_voies->addItems(u_cotyva::fonctions_procedures->liste_voies());
}

bool Tfenetre_saisie::lit_premiere_section()
{
    using namespace u_cotyva;
    Edit_x->setText(QString::number(x_gps));
    Edit_y->setText(QString::number(y_gps));
    section_courante = 1;
    if (mode_consultation) {
        if (const std::optional<QString> echec = lit_section_consultee(fichier_sections, fichier_commentaires, consultee)) {
            boites::erreur(*echec);
            return false;
        }
        section_en_cours = consultee.section;
        commentaire_en_cours = consultee.commentaire;
    } else {
        cycle_->charge_section_courante();
        cycle_->place_depart_nouvelle();
    }
    montre_section_lue(true);
    return cycle_->verifie_position_depart();
}

void Tfenetre_saisie::lit_section_courante()
{
    using namespace u_cotyva;
    if (!feuille_chargee || section_courante < 1 || section_courante > nombre_sections
        || std::size_t(section_courante) > tableau_sections.size())
        return;
    cycle_->charge_section_courante();
    montre_section_lue();
}

void Tfenetre_saisie::montre_section_lue(bool premiere)
{
    using namespace u_cotyva;
    if (montre_section_tablette)
        montre_section_tablette(premiere);
    Edit_commune->clear();
    const QByteArrayView code = section_en_cours.code_insee.octets();
    for (std::int32_t c = 0; c < nombre_communes; ++c)
        if (table_communes[std::size_t(c)].code == code) {
            Edit_commune->setText(table_communes[std::size_t(c)].nom);
            break;
        }
    const char reseau = section_en_cours.code_etats.caracteres[0];
    Edit_reseau->setText(reseau >= '1' && reseau <= '6'
                             ? libelles_caracteristiques[0][std::size_t(reseau - '1')] : QString());
    ComboBox_voies->setCurrentIndex(ComboBox_voies->findText(section_en_cours.voie.texte()));
    Edit_pk_debut->setText(texte_pk(section_en_cours.pk_debut));
    // While driving the current PK follows the vehicle; the planned end shows apart.
    if (mode_consultation || mode_par_section || mode_origine_fin) {
        Edit_pk_fin->setText(texte_pk(section_en_cours.pk_fin));
        edit_pk_future_fin->setText(QStringLiteral(" "));
    } else {
        edit_pk_future_fin->setText(texte_pk(section_en_cours.pk_fin));
    }
    QPoint point;
    DESSINE_SECTION(point);
}

void Tfenetre_saisie::ComboBox_voiesClick()
{
    using namespace u_cotyva;
    if (traduit_listes)
        traduit_listes();
    // The section shown goes back to its own record, changed or not; when it cannot, the
    // user stays on it so that nothing typed is lost.
    consultee.section = section_en_cours;
    consultee.commentaire = commentaire_en_cours;
    if (const std::optional<QString> echec = reecrit_section_consultee(dossier_annee_courante(), consultee)) {
        boites::erreur(*echec);
        return;
    }
    if (!fonctions_procedures || !fonctions_procedures->recherche_voie(ComboBox_voies->currentText().toLatin1()))
        return;
    const qint64 numero = fichier_sections.position() - 1;
    if (!fichier_sections.positionne(numero) || !fichier_commentaires.positionne(numero))
        return;
    if (!lit_premiere_section())
        return;
    x_gps = section_en_cours.x_fin;
    y_gps = section_en_cours.y_fin;
    if (controle)
        controle();
}
