#pragma once
// Packed records seen as the bytes they are on disk, and back: tests compare records with
// bytes assembled by hand.

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <type_traits>
#include <vector>

template <typename T>
QByteArray octets_de(const T &enreg)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return QByteArray(reinterpret_cast<const char *>(&enreg), qsizetype(sizeof enreg));
}

// Several records as one file's contents.
template <typename T>
QByteArray octets_de(const std::vector<T> &enregs)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return QByteArray(reinterpret_cast<const char *>(enregs.data()), qsizetype(enregs.size() * sizeof(T)));
}

// The record held by exactly sizeof(T) bytes.
template <typename T>
T enreg_de(const QByteArray &octets)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T enreg{};
    EXPECT_EQ(octets.size(), qsizetype(sizeof enreg));
    std::memcpy(&enreg, octets.constData(), std::min(sizeof enreg, std::size_t(octets.size())));
    return enreg;
}
