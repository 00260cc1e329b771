#pragma once
// The calendar as the program sees it: today's date. One seam, so that tests fix the date
// (a new year folder is offered when the current year has none).
// And the pauses a device needs between two commands: a second seam, so that tests neither
// wait nor miss where the pauses fall.

#include <QDate>
#include <chrono>
#include <functional>

namespace horloge {

class source
{
public:
    virtual ~source() = default;
    virtual QDate aujourd_hui() const = 0;
};

// Installs the source used from now on and returns the one it replaces; nullptr puts the
// system clock back.
source *installe(source *s);

// Today's local date.
QDate aujourd_hui();

// A date that does not move: installs itself on construction, puts the previous source
// back on destruction (tests).
class date_fixee : public source
{
public:
    explicit date_fixee(QDate date) : date_(date) { precedente_ = installe(this); }
    ~date_fixee() override { installe(precedente_); }
    date_fixee(const date_fixee &) = delete;
    date_fixee &operator=(const date_fixee &) = delete;

    QDate aujourd_hui() const override { return date_; }

private:
    QDate date_;
    source *precedente_ = nullptr;
};

// Pauses the calling thread for `duree` (the window does not repaint meanwhile).
void attends(std::chrono::microseconds duree);

using attente = std::function<void(std::chrono::microseconds)>;
// Installs the pause used from now on and returns the one it replaces; an empty function
// puts the real pause back.
attente installe_attente(attente a);

} // namespace horloge
