#include "horloge.h"

namespace horloge {
namespace {

source *source_courante = nullptr;

} // namespace

source *installe(source *s)
{
    source *precedente = source_courante;
    source_courante = s;
    return precedente;
}

QDate aujourd_hui()
{
    return source_courante ? source_courante->aujourd_hui() : QDate::currentDate();
}

} // namespace horloge
