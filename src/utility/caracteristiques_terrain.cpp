/*
 * Keeps two things in step: the tablet state held in memory and the sections of configur.ini it
 * comes from. charge lays the design defaults down first and lets the file's keys override them.
 * The ecrit_ functions check their texts, write the file, and change the state only once the write
 * has succeeded, so a refusal or failure leaves the state as it was. copie_modele works on the
 * file alone, so a state loaded earlier shows the copied configuration only after another charge.
 */
#include "caracteristiques_terrain.h"

#include "base/caractere_interdit.h"
#include "base/cles_ini.h"
#include "core/ini_base.h"
#include "platform/fichier_ini.h"
#include "platform/texte_windows.h"
#include "utility/champ_virgule.h"

#include <QFileInfo>

namespace caracteristiques_terrain {

namespace {

// Value buffer of a key as the window reads it.
constexpr int taille_valeur = 129;

// Why `texte` cannot be stored in a value of configur.ini, named as `champ`: a line break,
// which would end the line, or a character without a Windows-1252 byte.
std::optional<QString> refus_texte(QStringView champ, const QString &texte)
{
    // Line breaks are looked for separately because they do have a Windows-1252 byte, so the test
    // below would let them through.
    for (const QChar c : texte)
        if (c == u'\n' || c == u'\r')
            return message_caractere_interdit(QStringView(&c, 1), champ);
    const QStringList refuses = texte_windows::caracteres_sans_octet(texte);
    if (!refuses.isEmpty())
        return message_caractere_interdit(refuses.front(), champ);
    return std::nullopt;
}

// The index is not checked: it must be from 0 to nombre_boutons_tablette - 1.
const bouton_tablette &modele_bouton(int index)
{
    return boutons_tablette()[std::size_t(index)];
}

// The free rows' captions live in sections of their own.
struct libelle_libre
{
    int rang;
    QStringView section, cle;
};
constexpr libelle_libre libelles_libres[] = {
    {rang_ligne::libre, cles_ini::section_ligne_libre, cles_ini::cle_ligne_libre},
    {rang_ligne::libre_dependances, cles_ini::section_ligne_libre_dependances,
     cles_ini::cle_ligne_libre_dependances},
};
// Null for a row whose caption is fixed, which ecrit_ligne takes as having no caption to store.
const libelle_libre *libelle_libre_de(int rang)
{
    for (const libelle_libre &l : libelles_libres)
        if (l.rang == rang)
            return &l;
    return nullptr;
}

// Writes `valeurs` (section, key, value) into the file in one go.
struct valeur_ini
{
    QStringView section;
    QString cle, valeur;
};
// Stops at the first value that cannot be set and passes false on to modifie_ini_base, so related
// keys such as a free row's caption and its use go through a single modification.
std::optional<QString> ecrit_valeurs(const QString &chemin, std::initializer_list<valeur_ini> valeurs)
{
    return modifie_ini_base(chemin, [&](fichier_ini &configur) {
        for (const valeur_ini &v : valeurs)
            if (!configur.ecrit(v.section, v.cle, v.valeur))
                return false;
        return true;
    });
}

// The shoulder-state buttons in their three-state places, 50 pixels wide, all shown.
void remet_etat_accotement(configuration_tablette &t)
{
    for (int i = 0; i < nombre_boutons_tablette; ++i)
        if (modele_bouton(i).ligne == rang_ligne::etat_accotement) {
            t.boutons[i].gauche = modele_bouton(i).gauche;
            t.boutons[i].largeur = modele_bouton(i).largeur;
            t.boutons[i].visible = true;
        }
}

// The simple option: the first buttons, without caption, give their place to the other two.
void adapte_accotement(configuration_tablette &t)
{
    // The caption of l08c1 decides for both button rows: when it is empty, l09c1 is hidden too,
    // whatever its own caption; an empty l09c1 alone changes nothing.
    if (!t.boutons[index_bouton_tablette(u"l08c1")].libelle.isEmpty())
        return;
    adapte_etat_accotement(t);
    for (QStringView nom : {u"l08c1", u"l09c1"})
        t.boutons[index_bouton_tablette(nom)].visible = false;
}

} // namespace

parametrage_ligne parametrage(int rang)
{
    using namespace rang_ligne;
    switch (rang) {
    case roulement:
    case assainissement:
    case etat_assainissement:
        return {true, false};
    case structure:
    case libre:
    case largeur_accotement:
    case talus:
    case libre_dependances:
        return {true, true};
    default:
        return {};
    }
}

// The order matters: design values first, then the rows, then the buttons, and the shoulder
// adaptation last because it tests a caption that the button keys may have changed.
etat_caracteristiques charge(const fichier_ini &configur, const QString &annee_saisie)
{
    etat_caracteristiques etat;
    // This configuration serves only to obtain the characteristics' value labels; the result of
    // lit_tables is deliberately dropped.
    configuration_base c;
    c.annee_saisie = annee_saisie;
    (void)lit_tables(configur, c);
    etat.libelles_longs = c.libelles;

    configuration_tablette &t = etat.tablette;
    const auto &lignes = lignes_tablette();
    // Rows marked inutilise_sans_configuration start hidden and need a '0' in the file to appear;
    // the others start shown and need a '1' to disappear.
    for (int r = 0; r < nombre_lignes_tablette; ++r) {
        t.lignes[r].libelle = lignes[r].libelle_carvodex.toString();
        t.lignes[r].visible = !lignes[r].inutilise_sans_configuration;
    }
    for (int i = 0; i < nombre_boutons_tablette; ++i) {
        const bouton_tablette &b = modele_bouton(i);
        t.boutons[i] = {b.libelle_carvodex.toString(), b.bulle_carvodex.toString(), true, b.gauche,
                        b.largeur};
    }

    for (const QString &cle : configur.cles(cles_ini::section_caracteristiques)) {
        const QString valeur = configur.lit(cles_ini::section_caracteristiques, cle, {}, taille_valeur);
        const QString premier = champ_virgule(valeur, 0);
        const QChar etat_ligne = premier.isEmpty() ? QChar() : premier.front();
        const int rang = index_ligne_tablette(cle);
        // A free row not yet named keeps "Libre", so that the user sees which row it is.
        for (const libelle_libre &l : libelles_libres)
            if (cle == l.cle) {
                const QString libelle = champ_virgule(configur.lit(l.section, l.cle, {}, taille_valeur), 0);
                if (!libelle.isEmpty())
                    t.lignes[l.rang].libelle = libelle;
            }
        // Just the first character counts. An empty value or another character leaves the default
        // set above, and a '1' on the width row is ignored, so that row cannot be hidden from
        // here.
        if (rang >= 0 && etat_ligne == u'0')
            t.lignes[rang].visible = true;
        else if (rang >= 0 && etat_ligne == u'1' && rang != rang_ligne::largeur)
            t.lignes[rang].visible = false;
        // This key is tested by name, apart from the row lookup, since it sets a flag of the whole
        // state and not a row's visibility.
        if (cle == cles_ini::cle_dependances && etat_ligne == u'1')
            etat.ignorer_dependances = true;
    }

    for (const QString &cle : configur.cles(cles_ini::section_boutons)) {
        const int i = index_bouton_tablette(cle);
        if (i < 0)
            continue;
        // The value holds short label, long label and hint. "Herbe,Herbe," gives the caption
        // "Herbe" and an empty hint; ",," empties both, replacing the design texts. The long label
        // is not kept here: libelle_long reads it when asked.
        const QString valeur = configur.lit(cles_ini::section_boutons, cle, {}, taille_valeur);
        t.boutons[i].libelle = champ_virgule(valeur, 0);
        t.boutons[i].bulle = champ_virgule(valeur, 2);
    }
    adapte_accotement(t);
    return etat;
}

// A key that is present but empty counts as not used, because the default applies only when the
// key is absent.
bool utilise_preselectionne(const fichier_ini &configur, int rang)
{
    const QStringView nom = lignes_tablette()[std::size_t(rang)].nom;
    if (!configur.contient(cles_ini::section_caracteristiques, nom))
        return !parametrage(rang).non_par_defaut;
    return configur.lit(cles_ini::section_caracteristiques, nom).startsWith(u'0');
}

// Once the button has a key, its second field is returned even when empty; the base's value label
// is not used as a fallback then.
QString libelle_long(const fichier_ini &configur, const etat_caracteristiques &etat, int bouton)
{
    const bouton_tablette &b = modele_bouton(bouton);
    if (configur.contient(cles_ini::section_boutons, b.nom))
        return champ_virgule(configur.lit(cles_ini::section_boutons, b.nom, {}, taille_valeur), 1);
    // Columns count from 1 and the label array from 0, so column 3 reads element 2. A row or
    // column beyond the base's tables falls through to an empty text.
    if (b.numero_ligne < nombre_caracteristiques_base && b.colonne <= nombre_libelles_caracteristique)
        return etat.libelles_longs[std::size_t(b.numero_ligne)][std::size_t(b.colonne - 1)];
    return {};
}

std::optional<QString> ecrit_ligne(const QString &chemin_configur, etat_caracteristiques &etat,
                                   int rang, bool utilise, const QString &libelle)
{
    const QString nom = lignes_tablette()[std::size_t(rang)].nom.toString();
    const QString valeur = utilise ? QStringLiteral("0") : QStringLiteral("1");
    // Null as well when a free row is being switched off, so its stored caption stays in the file
    // and in the state, and the text passed in is not checked.
    const libelle_libre *libre = utilise ? libelle_libre_de(rang) : nullptr;
    // The cut comes before the checks: a comma or refused character after the 25th character does
    // not block the caption.
    const QString coupe = libelle.left(longueur_libelle_ligne);
    std::optional<QString> echec;
    if (libre) {
        if (coupe.contains(u','))
            return message_virgule;
        if (auto refus = refus_texte(champ_libelle_ligne, coupe))
            return refus;
        echec = ecrit_valeurs(chemin_configur,
                              {{libre->section, libre->cle.toString(), coupe},
                               {cles_ini::section_caracteristiques, nom, valeur}});
    } else {
        echec = ecrit_valeurs(chemin_configur, {{cles_ini::section_caracteristiques, nom, valeur}});
    }
    if (echec)
        return echec;
    // Reached only after a successful write, so the state does not run ahead of the file.
    etat.tablette.lignes[rang].visible = utilise;
    if (libre)
        etat.tablette.lignes[rang].libelle = coupe;
    return std::nullopt;
}

QString message_info_bulle_longue(int maximum)
{
    return champ_info_bulle.toString()
           + QStringLiteral(": trop longue, %1 caractères au plus avec ces libellés").arg(maximum);
}

std::optional<QString> verifie_bouton(const QString &court, const QString &long_, const QString &bulle)
{
    // The labels are cut before being checked, exactly as ecrit_bouton cuts them before writing.
    // The hint is never cut: one that is too long is refused instead.
    const QString c = court.left(longueur_libelle_court);
    const QString l = long_.left(longueur_libelle_long);
    if (c.contains(u',') || l.contains(u',') || bulle.contains(u','))
        return message_virgule;
    const std::pair<QStringView, const QString &> textes[] = {
        {champ_libelle_court, c}, {champ_libelle_long, l}, {champ_info_bulle, bulle}};
    for (const auto &[champ, texte] : textes)
        if (auto refus = refus_texte(champ, texte))
            return refus;
    // The value "short,long,hint" is read back in taille_valeur - 1 characters.
    const int maximum = int(taille_valeur - 1 - c.size() - 1 - l.size() - 1);
    // With "Herbe" as both labels, 128 - 5 - 1 - 5 - 1 leaves 116 characters for the hint; with
    // labels at their full 8 and 18 characters it leaves 100.
    if (bulle.size() > maximum)
        return message_info_bulle_longue(maximum);
    return std::nullopt;
}

std::optional<QString> ecrit_bouton(const QString &chemin_configur, etat_caracteristiques &etat,
                                    int bouton, const QString &court, const QString &long_,
                                    const QString &bulle)
{
    // Checked again here, so the rules hold even when the caller has not run verifie_bouton first.
    if (auto refus = verifie_bouton(court, long_, bulle))
        return refus;
    const QString c = court.left(longueur_libelle_court);
    const QString l = long_.left(longueur_libelle_long);
    if (auto echec = ecrit_valeurs(chemin_configur, {{cles_ini::section_boutons,
                                                      modele_bouton(bouton).nom.toString(),
                                                      c + u',' + l + u',' + bulle}}))
        return echec;
    etat.tablette.boutons[bouton].libelle = c;
    etat.tablette.boutons[bouton].bulle = bulle;
    return std::nullopt;
}

std::optional<QString> ecrit_etat_accotement(const QString &chemin_configur,
                                             etat_caracteristiques &etat, bool simple)
{
    // Captions as the window shows them at once, values as stored.
    struct choix { QStringView nom, libelle, valeur, libelle_simple, valeur_simple; };
    const choix boutons[] = {
        {u"l08c1", u"Dérasé", u"Dérasé,Dérasé,", u"", u",,"},
        {u"l09c1", u"Dérasé", u"Dérasé,Dérasé,", u"", u",,"},
        {u"l08c2", u"Surélévé", u"Surélevé,Surélevé,", u"Herbe", u"Herbe,Herbe,"},
        {u"l09c2", u"Surélévé", u"Surélévé,Surélevé,", u"Herbe", u"Herbe,Herbe,"},
        {u"l08c3", u"Trottoir", u"Trottoir,Trottoir,", u"Trottoir", u"Trottoir,Trottoir,"},
        {u"l09c3", u"Trottoir", u"Trottoir,Trottoir,", u"Trottoir", u"Trottoir,Trottoir,"},
    };
    // All six buttons change in one modification, so that the two sides are written together.
    if (std::optional<QString> echec = modifie_ini_base(chemin_configur, [&](fichier_ini &configur) {
            for (const choix &b : boutons)
                if (!configur.ecrit(cles_ini::section_boutons, b.nom, simple ? b.valeur_simple : b.valeur))
                    return false;
            return true;
        }))
        return echec;

    configuration_tablette &t = etat.tablette;
    // Places, widths and visibility return to the three-state layout first, since an earlier
    // simple option may have changed them. The captions are set next, and adapte_accotement then
    // reads the new l08c1: empty with the simple option, which hides the first buttons, or
    // "Dérasé", which leaves the layout alone.
    remet_etat_accotement(t);
    for (const choix &b : boutons) {
        etat_bouton_tablette &e = t.boutons[index_bouton_tablette(b.nom)];
        e.libelle = (simple ? b.libelle_simple : b.libelle).toString();
        e.bulle.clear();
    }
    adapte_accotement(t);
    return std::nullopt;
}

bool accotement_simple(const fichier_ini &configur)
{
    // The key must exist: a base that says nothing of l08c1 keeps the three states.
    return configur.contient(cles_ini::section_boutons, u"l08c1")
        && champ_virgule(configur.lit(cles_ini::section_boutons, u"l08c1"), 0).isEmpty();
}

std::optional<QString> ecrit_dependances(const QString &chemin_configur,
                                         etat_caracteristiques &etat, bool ignorer)
{
    if (auto echec = ecrit_valeurs(chemin_configur,
                                   {{cles_ini::section_caracteristiques,
                                     cles_ini::cle_dependances.toString(),
                                     ignorer ? QStringLiteral("1") : QStringLiteral("0")}}))
        return echec;
    etat.ignorer_dependances = ignorer;
    return std::nullopt;
}

std::optional<QString> copie_modele(const QString &chemin_modele, const QString &chemin_cible)
{
    const QFileInfo modele_info(chemin_modele), cible_info(chemin_cible);
    // canonicalFilePath() resolves links and relative parts, so two spellings of one file are
    // recognised. It is empty for a missing file, hence the existence tests: two missing files
    // would otherwise compare equal.
    if (modele_info.exists() && cible_info.exists()
        && modele_info.canonicalFilePath() == cible_info.canonicalFilePath())
        return message_modele_lui_meme;

    const fichier_ini modele(chemin_modele);
    // The sections are emptied first, otherwise keys that the target has and the model lacks would
    // survive the copy.
    return modifie_ini_base(chemin_cible, [&](fichier_ini &cible) {
        for (QStringView section : {cles_ini::section_caracteristiques, cles_ini::section_boutons,
                                    cles_ini::section_ligne_libre,
                                    cles_ini::section_ligne_libre_dependances})
            cible.efface_section(section);
        const auto copie = [&](QStringView section, const QString &cle) {
            return cible.ecrit(section, cle, modele.lit(section, cle, {}, taille_valeur));
        };
        // After the first failed copy the && skips the remaining ones, and the false result is
        // returned to modifie_ini_base.
        bool copie_faite = true;
        for (const QString &cle : modele.cles(cles_ini::section_caracteristiques)) {
            copie_faite = copie_faite && copie(cles_ini::section_caracteristiques, cle);
            // A free row's caption sits in another section, so it is fetched when the row's own
            // key is met; a model without that key leaves the target without the caption.
            for (const libelle_libre &l : libelles_libres)
                if (cle == l.cle)
                    copie_faite = copie_faite && copie(l.section, l.cle.toString());
        }
        for (const QString &cle : modele.cles(cles_ini::section_boutons))
            copie_faite = copie_faite && copie(cles_ini::section_boutons, cle);
        return copie_faite;
    });
}

} // namespace caracteristiques_terrain
