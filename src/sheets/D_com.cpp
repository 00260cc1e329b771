/*
 * Builds the serial port window, moves settings between its combos and the ini file, and shows the
 * progress of the port listening. The two groups are twins told apart by a `gps` flag, which
 * selects the ini section, the default values and the set of combos. The constructor creates both
 * groups, then FormCreate fills them from the file, and a user's change goes back through
 * Combo_serie_Change. Both kinds of test share `ecoute_`: a button starts it, each timer tick
 * advances it, and montre_ecoute redraws the result and decides whether the timer goes on.
 */
#include "D_com.h"

#include "base/cles_ini.h"
#include "base/fichiers_donnees.h"
#include "core/controles_dialogue.h"
#include "core/ini_programme.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/fichier_ini.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using ports_serie::reglage;

namespace {

// Same order as the captions, names and combo addresses in cree_groupe, which index all four with
// one counter. The datum stays last so that the odometer group can stop after five.
constexpr std::array reglages_groupe{reglage::port, reglage::vitesse, reglage::parite, reglage::donnees,
                                     reglage::arret, reglage::geodesie};

QStringView section(bool gps)
{
    return gps ? cles_ini::section_gps : cles_ini::section_dm5e;
}

std::span<const cles_ini::cle_defaut> defauts(bool gps)
{
    if (gps)
        return cles_ini::cles_gps;
    return cles_ini::cles_dm5e;
}

QPlainTextEdit *memo(const QString &nom, QWidget *parent, const QRect &place)
{
    auto *m = composant<QPlainTextEdit>(nom, parent, place);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

} // namespace

TDialogue_ports_serie::TDialogue_ports_serie(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialogue_ports_serie"));
    setWindowTitle(QStringLiteral("Configuration Communication Série"));
    // With the title as the only hint there is no close button: the window is left by OK or the
    // Escape key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    GroupBox_dm5e = composant<QGroupBox>(QStringLiteral("GroupBox_dm5e"), this, QRect(8, 8, 300, 230));
    GroupBox_dm5e->setTitle(QStringLiteral("Odomètre"));
    combos_dm5e = cree_groupe(GroupBox_dm5e, false);
    Button1 = bouton_dialogue(QStringLiteral("Button1"), QStringLiteral("Test"), GroupBox_dm5e, QRect(10, 190, 90, 28));
    connect(Button1, &QPushButton::clicked, this, [this] { TEST_COM(false); });

    GroupBox_gps = composant<QGroupBox>(QStringLiteral("GroupBox_gps"), this, QRect(316, 8, 300, 230));
    GroupBox_gps->setTitle(QStringLiteral("GPS"));
    combos_gps = cree_groupe(GroupBox_gps, true);
    Button2 = bouton_dialogue(QStringLiteral("Button2"), QStringLiteral("Test"), GroupBox_gps, QRect(10, 190, 90, 28));
    connect(Button2, &QPushButton::clicked, this, [this] { TEST_COM(true); });

    GroupBox_tests = composant<QGroupBox>(QStringLiteral("GroupBox_tests"), this, QRect(8, 244, 608, 210));
    GroupBox_tests->setTitle(QStringLiteral("Tests Ports"));
    Memo_config_possibles = memo(QStringLiteral("Memo_config_possibles"), GroupBox_tests, QRect(10, 22, 360, 178));
    bouton_tests = bouton_dialogue(QStringLiteral("bouton_tests"), QStringLiteral("Lancer tests"), GroupBox_tests,
                                   QRect(380, 22, 120, 28));
    connect(bouton_tests, &QPushButton::clicked, this, [this] { bouton_testsClick(); });
    Memo_phrase = memo(QStringLiteral("Memo_phrase"), GroupBox_tests, QRect(380, 58, 218, 142));

    bouton_ok = bouton_dialogue(QStringLiteral("bouton_ok"), QStringLiteral("OK"), this, QRect(266, 462, 90, 28));
    bouton_ok->setDefault(true);
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);

    minuterie_.setInterval(ports_serie::ecoute_ports::periode_ms);
    connect(&minuterie_, &QTimer::timeout, this, [this] { tick_ecoute(); });

    setFixedSize(624, 498);
    // Last, because it fills combos that cree_groupe has to have created.
    FormCreate();
}

TDialogue_ports_serie::combos_groupe TDialogue_ports_serie::cree_groupe(QGroupBox *groupe, bool gps)
{
    static const QString libelles[] = {
        QStringLiteral("Port :"), QStringLiteral("Vitesse :"), QStringLiteral("Parité :"),
        QStringLiteral("Bits de données :"), QStringLiteral("Bits arrêt :"), QStringLiteral("Format géodésie :")};
    static const QString noms[] = {QStringLiteral("port"), QStringLiteral("vitesse"), QStringLiteral("parite"),
                                   QStringLiteral("bits_donnees"), QStringLiteral("bits_arret"),
                                   QStringLiteral("geodesie")};
    combos_groupe c;
    // The loop fills `c` through these addresses. With five rows for the odometer, `c.geodesie`
    // keeps its nullptr.
    QComboBox **places[] = {&c.port, &c.vitesse, &c.parite, &c.bits_donnees, &c.bits_arret, &c.geodesie};
    const int nombre = gps ? 6 : 5;
    for (int i = 0; i < nombre; ++i) {
        const reglage r = reglages_groupe[size_t(i)];
        // Rows are 28 pixels apart: the sixth starts at 22 + 5 * 28 = 162 and ends at 186, just
        // above the Test button at 190.
        const int y = 22 + i * 28;
        etiquette_dialogue({}, libelles[i], groupe, 10, y + 4);
        QComboBox *combo = liste_deroulante((gps ? QStringLiteral("Combo_gps_") : QStringLiteral("Combo_dm5E_")) + noms[i],
                                            groupe, QRect(140, y, 150, 24));
        combo->addItems(ports_serie::choix(r));
        if (r == reglage::port) {
            // A device the system does not list (an adapter plugged in later, a simulated
            // device) is typed as its path.
            combo->setEditable(true);
            // Signalled on Enter or when the field loses the focus, so a path is written once
            // typed and not at each character.
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, gps, r] { Combo_serie_Change(gps, r); });
        }
        // Qt sends `activated` for a user's choice only, so the values FormCreate puts in the
        // combos are not written back to the file.
        connect(combo, &QComboBox::activated, this, [this, gps, r] { Combo_serie_Change(gps, r); });
        *places[i] = combo;
    }
    return c;
}

QComboBox *TDialogue_ports_serie::combo(const combos_groupe &c, reglage r) const
{
    // The datum of the odometer group comes back null, so a caller that goes through all the
    // settings has to test the result.
    switch (r) {
    case reglage::port: return c.port;
    case reglage::vitesse: return c.vitesse;
    case reglage::parite: return c.parite;
    case reglage::donnees: return c.bits_donnees;
    case reglage::arret: return c.bits_arret;
    case reglage::geodesie: return c.geodesie;
    }
    return nullptr;
}

void TDialogue_ports_serie::FormCreate()
{
    const fichier_ini fichier(u_cotyva::chemin_ini_programme, fichier_ini::liens::suivis);
    const auto lit = [&](bool gps, reglage r) {
        const QStringView cle = ports_serie::cle(r);
        return fichier.lit(section(gps), cle, liaison_serie::defaut(defauts(gps), cle), liaison_serie::taille_tampon);
    };
    QStringList saisis;
    // The odometer first, then the GPS: saisis[0] and saisis[1] below rely on this order. Both
    // saved ports are collected before either list is filled, so the two groups offer the same
    // ports.
    for (const bool gps : {false, true})
        saisis.append(liaison_serie::peripherique(lit(gps, reglage::port)));
    const QStringList ports = ports_serie::ports_connus(saisis);
    for (const bool gps : {false, true}) {
        const combos_groupe &c = gps ? combos_gps : combos_dm5e;
        c.port->addItems(ports);
        // The port combo is editable, so this text is shown even when it matches no entry of the
        // list.
        c.port->setCurrentText(saisis[gps ? 1 : 0]);
        for (const reglage r : reglages_groupe)
            if (r != reglage::port && combo(c, r))
                combo(c, r)->setCurrentIndex(ports_serie::index_affiche(r, lit(gps, r)));
    }
}

void TDialogue_ports_serie::Combo_serie_Change(bool gps, reglage r)
{
    QComboBox *c = combo(gps ? combos_gps : combos_dm5e, r);
    // No entry selected means nothing to write, except for the port, where a typed path may match
    // no entry.
    if (c->currentIndex() < 0 && r != reglage::port)
        return;
    const QString valeur = r == reglage::port ? c->currentText().trimmed()
                                              : ports_serie::valeur_ecrite(r, c->currentIndex());
    // An emptied port field leaves the saved port as it was.
    if (valeur.isEmpty())
        return;
    if (const std::optional<QString> echec = modifie_ini_programme(
            u_cotyva::chemin_ini_programme,
            [&](fichier_ini &ini) { return ini.ecrit(section(gps), ports_serie::cle(r), valeur); }))
        boites::erreur(*echec);
}

void TDialogue_ports_serie::TEST_COM(bool gps)
{
    const combos_groupe &c = gps ? combos_gps : combos_dm5e;
    const auto valeur = [&](reglage r) {
        const int index = combo(c, r)->currentIndex();
        return index < 0 ? QString() : ports_serie::valeur_ecrite(r, index);
    };
    // The stop bits come before the data bits here, unlike in the combos. The values are all
    // strings, so a swap would still compile.
    const liaison_serie::reglages choisis{c.port->currentText().trimmed(), valeur(reglage::vitesse),
                                          valeur(reglage::parite), valeur(reglage::arret), valeur(reglage::donnees)};
    ecoute_.demarre_test(liaison_serie::interprete(choisis));
    montre_ecoute();
}

void TDialogue_ports_serie::bouton_testsClick()
{
    ecoute_.demarre_balayage(ports_serie::ports_connus({combos_dm5e.port->currentText(), combos_gps.port->currentText()}));
    montre_ecoute();
}

void TDialogue_ports_serie::tick_ecoute()
{
    ecoute_.tick();
    montre_ecoute();
}

void TDialogue_ports_serie::montre_ecoute()
{
    Memo_phrase->setPlainText(ecoute_.phrase());
    // A single test leaves the results of the last sweep on display.
    if (ecoute_.balayage())
        Memo_config_possibles->setPlainText(ecoute_.lignes().join(u'\n'));
    const bool en_cours = ecoute_.en_cours();
    // The three buttons drive the same `ecoute_`, so none of them may start it again while it
    // runs.
    for (QPushButton *b : {Button1, Button2, bouton_tests})
        b->setEnabled(!en_cours);
    if (en_cours) {
        // Starting an active QTimer restarts its interval, so it is left alone when already
        // running.
        if (!minuterie_.isActive())
            minuterie_.start();
        return;
    }
    // Stopped before the message: a tick handled while the box is open would come back here and
    // show it again.
    minuterie_.stop();
    if (ecoute_.balayage() && ecoute_.ports_valides() < 2)
        boites::erreur(ports_serie::message_moins_de_deux_ports);
}
