#pragma once
// "Configuration Communication Série": the serial ports of the odometer and of the GPS
// receiver, and the GPS datum chain. Every change is written at once into carvolan.ini; the
// links read it when they open. "Test" listens to one port with its group's settings, "Lancer
// tests" to every port found or typed; both listen from a timer, so the window stays live.

#include "sheets/ports_serie.h"

#include <QDialog>
#include <QTimer>
#include <array>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class TDialogue_ports_serie : public QDialog
{
public:
    explicit TDialogue_ports_serie(QWidget *parent = nullptr);

    // The combos of one group, in the order of ports_serie::reglage (the GPS group alone
    // has the datum).
    struct combos_groupe
    {
        QComboBox *port = nullptr;
        QComboBox *vitesse = nullptr;
        QComboBox *parite = nullptr;
        QComboBox *bits_donnees = nullptr;
        QComboBox *bits_arret = nullptr;
        QComboBox *geodesie = nullptr;
    };

    QGroupBox *GroupBox_dm5e = nullptr;
    combos_groupe combos_dm5e;
    QPushButton *Button1 = nullptr;
    QGroupBox *GroupBox_gps = nullptr;
    combos_groupe combos_gps;
    QPushButton *Button2 = nullptr;
    QGroupBox *GroupBox_tests = nullptr;
    QPlainTextEdit *Memo_config_possibles = nullptr;
    QPushButton *bouton_tests = nullptr;
    QPlainTextEdit *Memo_phrase = nullptr;
    QPushButton *bouton_ok = nullptr;

    // ---- handlers ----------------------------------------------------------------------
    void FormCreate();
    void Combo_serie_Change(bool gps, ports_serie::reglage r);
    void TEST_COM(bool gps);
    void bouton_testsClick();
    // One tick of the listening timer (public for the tests, which tick it themselves).
    void tick_ecoute();

    const ports_serie::ecoute_ports &ecoute() const { return ecoute_; }
    QTimer &minuterie() { return minuterie_; }

private:
    combos_groupe cree_groupe(QGroupBox *groupe, bool gps);
    QComboBox *combo(const combos_groupe &c, ports_serie::reglage r) const;
    void montre_ecoute();

    ports_serie::ecoute_ports ecoute_;
    QTimer minuterie_;
};
