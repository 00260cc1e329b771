#pragma once
// Whether the system has a printer: the print commands refuse to start without one.

#include <functional>

namespace imprimantes {

// true when at least one printer is installed. Tests replace it; an empty function counts
// as no printer.
extern std::function<bool()> installee;

inline bool une_installee()
{
    return installee && installee();
}

} // namespace imprimantes
