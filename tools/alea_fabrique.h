#pragma once
// Random draws of the base generator. The standard fixes the output of std::mt19937 but not
// that of std::uniform_*_distribution, which differs between library versions; the
// distributions here depend only on the engine's output, so one seed gives the same base
// everywhere.

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

class alea_fabrique
{
public:
    explicit alea_fabrique(std::uint32_t graine) : moteur_(graine) {}

    // [0, n), n >= 1. Multiply and shift without rejection: the bias (below n / 2^32) does
    // not matter for synthetic data.
    std::uint32_t sous(std::uint32_t n)
    {
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(moteur_()) * n) >> 32);
    }
    // [a, b], a <= b.
    int entre(int a, int b) { return a + static_cast<int>(sous(static_cast<std::uint32_t>(b - a + 1))); }
    // [0, 1), 32 bits of resolution.
    double reel() { return static_cast<double>(moteur_()) * 0x1p-32; }
    double entre_reels(double a, double b) { return a + (b - a) * reel(); }
    bool chance(double probabilite) { return reel() < probabilite; }

    template <class T, std::size_t N>
    const T &parmi(const std::array<T, N> &valeurs)
    {
        return valeurs[sous(static_cast<std::uint32_t>(N))];
    }

private:
    std::mt19937 moteur_;
};
