#pragma once
// A pseudo-terminal pair standing for a serial cable: the program opens the slave side by
// its path (/dev/pts/N) as it would a serial port, the test's simulated device works on the
// master side. Both sides are in raw mode: bytes pass as they are, nothing is echoed.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <termios.h>

class pseudo_terminal
{
public:
    pseudo_terminal();
    ~pseudo_terminal();
    pseudo_terminal(const pseudo_terminal &) = delete;
    pseudo_terminal &operator=(const pseudo_terminal &) = delete;

    bool valide() const { return maitre_ >= 0; }
    // The path the program opens.
    const QString &chemin() const { return chemin_; }

    // Device side: sends bytes to the program (returning once the program can read them),
    // reads what the program wrote (never waits).
    void ecrit(QByteArrayView octets);
    QByteArray lit();

    // The line settings as the program left them (read on the slave side).
    termios reglage() const;
    void fixe_debit(speed_t debit);

    // The device goes away: the master side closes, the program sees a hang-up.
    void raccroche();

private:
    // Bytes queued on the slave side, not yet read by the program.
    int en_attente_cote_programme() const;

    int maitre_ = -1;
    // Kept open so the master side never reads a hang-up between two openings by the program.
    int esclave_ = -1;
    QString chemin_;
};
