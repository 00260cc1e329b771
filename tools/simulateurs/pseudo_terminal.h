#pragma once
// A pseudo-terminal pair standing for a serial cable: the program opens the slave side by
// its path (/dev/pts/N) as it would a serial port, the test's simulated device works on the
// master side. Both sides are in raw mode: bytes pass as they are, nothing is echoed.
//
// A fault (no pseudo-terminal, a write refused) goes to pseudo_terminal::signale_defaut:
// a warning by default, a failure of the running test in the tests.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <termios.h>

class pseudo_terminal
{
public:
    enum class livraison {
        // Writes return once the program can read the bytes: a test that polls right after
        // knows what the poll sees.
        attendue,
        // Writes return at once, as on a real line, for a device that runs beside the
        // program: bytes the program leaves unread pile up no further than a line's buffer
        // would hold (the program may not even be running).
        temps_reel,
    };

    static inline std::function<void(const QString &)> signale_defaut;

    explicit pseudo_terminal(livraison mode = livraison::attendue);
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

    void defaut(const QString &message) const;

    livraison mode_;
    int maitre_ = -1;
    // Kept open so the master side never reads a hang-up between two openings by the program.
    int esclave_ = -1;
    QString chemin_;
};
