/*
 * Loads and saves one network's price tables as comma-separated rows of an ini file, and checks
 * the texts typed into them. fait_tables walks the groups and hands each to charge_groupe or
 * sauve_groupe; both take the section name from section_table_prix, so a load finds what a save
 * wrote. Row numbers are the keys, and one more key in the section marks its prices as euros. A
 * save changes an image of the file inside modifie_ini_base, and the first refused row ends the
 * walk.
 */
#include "queries/tables_prix.h"

#include "base/cles_ini.h"
#include "base/fichiers_donnees.h"
#include "core/U_fonpro.h"
#include "core/ini_base.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"

namespace {

// Groups 3 and 4 store three fields a row, groups 1 and 2 only two. Loading and saving must both
// go by this test, or the price would be read from the wrong field.
bool tables_chaussee(int groupe)
{
    return groupe >= groupes_prix::structure;
}

} // namespace

QString texte_prix_coupe(QStringView texte)
{
    return texte.left(longueur_texte_prix).toString();
}

std::optional<double> lit_nombre_prix(QStringView texte)
{
    // Only the plain space is taken out, wherever it stands: "10 000.00" is parsed as "10000.00".
    QString sans_blancs = texte.toString();
    sans_blancs.remove(u' ');
    return nombres::lit_reel(sans_blancs);
}

QString texte_prix_euros(double francs)
{
    return nombres::texte_milliers_fixe(francs / francs_par_euro, 2);
}

QString section_table_prix(int groupe, std::int32_t reseau)
{
    // The group is not checked and must be 1 to 4, being used as an index. A negative network gets
    // the bare name, like network 0.
    QString section = cles_ini::sections_tables_prix[std::size_t(groupe - 1)].toString();
    if (reseau > 0)
        section += QString::number(reseau);
    return section;
}

QString message_texte_table_non_enregistrable(int groupe, int ligne)
{
    return QStringLiteral("La ligne %1 de la table %2 contient un caractère qui ne peut pas être "
                          "enregistré.")
        .arg(ligne)
        .arg(cles_ini::sections_tables_prix[std::size_t(groupe - 1)]);
}

QString message_virgule_table(int groupe, int ligne)
{
    return QStringLiteral("La ligne %1 de la table %2 contient une virgule, qui sépare les champs "
                          "de la ligne enregistrée : retirez-la avant de sauvegarder.")
        .arg(ligne)
        .arg(cles_ini::sections_tables_prix[std::size_t(groupe - 1)]);
}

std::optional<QString> refus_saisie_prix(champ_prix champ, QStringView texte)
{
    switch (champ) {
    case champ_prix::technique:
        if (texte.contains(u',') || texte.contains(u'\r') || texte.contains(u'\n'))
            return message_technique_virgule;
        if (!texte_windows::encodable(texte))
            return message_technique_caractere;
        return std::nullopt;
    case champ_prix::dosage:
        // A blank dosage is accepted, whereas a blank price is refused below because it does not
        // read as a number.
        if (texte.trimmed().isEmpty() || lit_nombre_prix(texte))
            return std::nullopt;
        return message_dosage_non_numerique;
    case champ_prix::prix:
        if (lit_nombre_prix(texte))
            return std::nullopt;
        return message_prix_saisi_non_numerique;
    }
    return std::nullopt;
}

namespace {

// Changes the rows in place. In a section without the euros key, a group 1 row stored as
// "Curage,65.5957" gives technique "Curage" and price "10.00".
void charge_groupe(const fichier_ini &ini, int groupe, std::int32_t reseau, int mode,
                   t_tables_prix_estimation &tables)
{
    const QString section = section_table_prix(groupe, reseau);
    // The key's presence alone counts; its value is not looked at.
    const bool euros = ini.contient(section, cles_ini::cle_euros);
    t_fonctions_procedures decoupe;
    for (int r = 1; r <= lignes_groupe(groupe); ++r) {
        ligne_prix &ligne = tables.ligne(groupe, r);
        ligne.drapeau = QStringLiteral("O");
        const QString cle = QString::number(r);
        if (!ini.contient(section, cle)) {
            // In the other loading mode a missing row keeps its texts and only its flag is reset,
            // so the caller must pass tables that already hold something usable.
            if (mode == mode_tables::chargement_creation) {
                ligne.technique.clear();
                if (tables_chaussee(groupe))
                    ligne.dosage = QStringLiteral("0.00");
                ligne.prix = QStringLiteral("0.00");
            }
            continue;
        }
        // The call with a text starts on a new row and the calls without one go on through it, so
        // they must stay in the stored order: technique, dosage for groups 3 and 4, price.
        ligne.technique = texte_prix_coupe(decoupe.extrait_champ(ini.lit(section, cle)));
        if (tables_chaussee(groupe))
            ligne.dosage = texte_prix_coupe(decoupe.extrait_champ());
        const QString prix = decoupe.extrait_champ();
        if (euros)
            ligne.prix = texte_prix_coupe(prix);
        else if (const auto francs = lit_nombre_prix(prix))
            ligne.prix = texte_prix_coupe(texte_prix_euros(*francs));
        // A francs price that is not a number cannot be converted, and taken as it stands it
        // would pass for euros: the row keeps the price it had.
    }
}

std::optional<QString> sauve_groupe(fichier_ini &ini, int groupe, std::int32_t reseau,
                                    const t_tables_prix_estimation &tables)
{
    // A refusal returns at once with the earlier rows already in the image, so the caller has to
    // give that image up.
    const QString section = section_table_prix(groupe, reseau);
    for (int r = 1; r <= lignes_groupe(groupe); ++r) {
        const ligne_prix &ligne = tables.ligne(groupe, r);
        // The stored row is a comma list: a comma inside a text would shift the fields after
        // it, and the next load would read another text as the price.
        if (ligne.technique.contains(u',') || ligne.dosage.contains(u',') || ligne.prix.contains(u','))
            return message_virgule_table(groupe, r);
        QString valeur = ligne.technique + u',';
        if (tables_chaussee(groupe))
            valeur += ligne.dosage + u',';
        valeur += ligne.prix;
        if (!ini.ecrit(section, QString::number(r), valeur))
            return message_texte_table_non_enregistrable(groupe, r);
    }
    // Without this mark the next load would take the prices for francs and divide them again,
    // turning "10.00" into "1.52".
    if (!ini.ecrit(section, cles_ini::cle_euros, u"Oui"))
        return message_echec_ecriture(ini.chemin());
    return std::nullopt;
}

} // namespace

std::optional<QString> fait_tables(const QString &chemin, std::int32_t reseau, int mode,
                                   t_tables_prix_estimation &tables)
{
    // Any mode other than sauvegarde loads.
    if (mode != mode_tables::sauvegarde) {
        const fichier_ini ini(chemin);
        for (int g = 1; g <= groupes_prix::nombre; ++g)
            charge_groupe(ini, g, reseau, mode, tables);
        return std::nullopt;
    }
    // Every row goes into the image first: a text that cannot be stored stops the save before
    // anything reaches the disk.
    std::optional<QString> refus;
    const std::optional<QString> echec = modifie_ini_base(chemin, [&](fichier_ini &ini) {
        // The walk stops at the first refusal, and the false returned below then tells
        // modifie_ini_base to drop the image.
        for (int g = 1; g <= groupes_prix::nombre && !refus; ++g)
            refus = sauve_groupe(ini, g, reseau, tables);
        return !refus;
    });
    // The refused row's message comes first, since it tells the user which row to correct.
    return refus ? refus : echec;
}
