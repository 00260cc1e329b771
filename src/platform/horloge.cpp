/*
 * Routes date queries and pauses through two process-wide hooks, each falling back to the real
 * clock or sleep when unset.
 */
#include "horloge.h"

#include <thread>

namespace horloge {
namespace {

source *source_courante = nullptr;
attente attente_courante;

} // namespace

source *installe(source *s)
{
    source *precedente = source_courante;
    // Borrowed, not owned: the source must stay alive until another replaces it.
    source_courante = s;
    return precedente;
}

QDate aujourd_hui()
{
    return source_courante ? source_courante->aujourd_hui() : QDate::currentDate();
}

void attends(std::chrono::microseconds duree)
{
    if (attente_courante)
        attente_courante(duree);
    else
        std::this_thread::sleep_for(duree);
}

attente installe_attente(attente a)
{
    attente precedente = std::move(attente_courante);
    attente_courante = std::move(a);
    return precedente;
}

} // namespace horloge
