#pragma once
// The clock's pause (horloge::attends) replaced for the life of the object, so that a test
// decides what happens while the code under test waits.

#include "platform/horloge.h"

#include <utility>

class attente_remplacee
{
public:
    explicit attente_remplacee(horloge::attente a) { precedente_ = horloge::installe_attente(std::move(a)); }
    ~attente_remplacee() { horloge::installe_attente(precedente_); }
    attente_remplacee(const attente_remplacee &) = delete;
    attente_remplacee &operator=(const attente_remplacee &) = delete;

private:
    horloge::attente precedente_;
};
