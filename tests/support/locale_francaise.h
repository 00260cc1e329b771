#pragma once
// The French locale every test binary runs under, whatever the shell or ctest passes: Qt and
// the C library then read and write numbers as a French desktop does, so a number that goes
// through them where a file wants the program's own number text shows up as a failure.
// Set before Qt starts, which takes the C library's locale from the environment.

#include <QtGlobal>
#include <clocale>
#include <cstdio>
#include <cstring>

inline constexpr const char *locale_des_tests = "fr_FR.UTF-8";

// false, once said on stderr, when the system lacks the locale: the tests would then prove
// nothing about numbers and must not run.
[[nodiscard]] inline bool met_la_locale_francaise()
{
    qputenv("LC_ALL", locale_des_tests);
    qputenv("LANG", locale_des_tests);
    qunsetenv("LANGUAGE");
    if (!std::setlocale(LC_ALL, "") || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::fprintf(stderr,
                     "La locale %s manque (locale-gen, ou bash scripts/install.sh) : les tests "
                     "doivent tourner en français.\n",
                     locale_des_tests);
        return false;
    }
    return true;
}
