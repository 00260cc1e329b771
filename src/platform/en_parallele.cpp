#include "platform/en_parallele.h"

#include <condition_variable>
#include <deque>
#include <latch>
#include <mutex>
#include <thread>

namespace {

thread_local bool fil_de_travail = false;

// The working threads: one fewer than the process may run at once (the caller is the last),
// waiting for tasks. They live as long as the program and are never joined: a thread that
// ends would drop what it loaded, and at exit nothing is left to them.
class fils_de_travail
{
public:
    static fils_de_travail &instance()
    {
        static fils_de_travail *fils = new fils_de_travail;
        return *fils;
    }

    void lance(std::function<void()> tache)
    {
        {
            const std::lock_guard verrou(garde_);
            taches_.push_back(std::move(tache));
        }
        attente_.notify_one();
    }

private:
    fils_de_travail()
    {
        const unsigned nombre = std::max(coeurs_utilisables(), 2u) - 1;
        for (unsigned k = 0; k < nombre; ++k)
            std::thread([this] { travaille(); }).detach();
    }

    void travaille()
    {
        fil_de_travail = true;
        for (;;) {
            std::function<void()> tache;
            {
                std::unique_lock verrou(garde_);
                attente_.wait(verrou, [this] { return !taches_.empty(); });
                tache = std::move(taches_.front());
                taches_.pop_front();
            }
            tache();
        }
    }

    std::mutex garde_;
    std::condition_variable attente_;
    std::deque<std::function<void()>> taches_;
};

} // namespace

void en_parallele(std::size_t parts, const std::function<void(std::size_t)> &travail)
{
    if (parts <= 1 || fil_de_travail) {
        for (std::size_t k = 0; k < parts; ++k)
            travail(k);
        return;
    }
    std::latch finies(std::ptrdiff_t(parts - 1));
    for (std::size_t k = 1; k < parts; ++k)
        fils_de_travail::instance().lance([&travail, &finies, k] {
            travail(k);
            finies.count_down();
        });
    travail(0);
    finies.wait();
}
