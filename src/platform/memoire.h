#pragma once
// Memory load of the machine, as the about box shows it.

#include <QString>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>

// Percentage of physical memory in use, 0..100: (MemTotal - MemAvailable) / MemTotal,
// rounded. std::nullopt when the file cannot be read or lacks either line.
std::optional<int> charge_memoire_pourcent(const QString &chemin_meminfo = QStringLiteral("/proc/meminfo"));

// Keeps the memory the program frees for its next allocations instead of handing it back to
// the system: blocks up to 32 MiB (the largest glibc takes from its heap) come from the heap,
// and the heap is not shrunk. A repeated command (a listing, a map redraw, an export) then
// finds its buffers' pages already there, where touching fresh pages costs tens of
// microseconds each on a virtual machine. Called once at start-up, before any thread.
void garde_memoire_liberee();

// Memory for a large array filled at once (a listing's rows), taken from the system in pages
// of 2 MiB where it lends them (transparent huge pages, asked for the range): filling it then
// faults a page every 2 MiB rather than every 4 KiB. Elsewhere plain pages, as from the heap.
inline constexpr std::size_t seuil_grandes_pages = std::size_t(4) << 20;
// `octets` at least seuil_grandes_pages; std::bad_alloc when the system has no room.
void *alloue_grandes_pages(std::size_t octets);
void libere_grandes_pages(void *adresse, std::size_t octets) noexcept;

// The allocator of such arrays: those below seuil_grandes_pages come from the heap.
template <class T>
struct allocateur_grandes_pages
{
    using value_type = T;

    allocateur_grandes_pages() = default;
    template <class U>
    allocateur_grandes_pages(const allocateur_grandes_pages<U> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        if (n * sizeof(T) < seuil_grandes_pages)
            return std::allocator<T>().allocate(n);
        return static_cast<T *>(alloue_grandes_pages(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < seuil_grandes_pages)
            std::allocator<T>().deallocate(p, n);
        else
            libere_grandes_pages(p, n * sizeof(T));
    }

    template <class U>
    bool operator==(const allocateur_grandes_pages<U> &) const noexcept
    {
        return true;
    }
};
