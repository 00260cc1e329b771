/*
 * Only commune borders get a special joining mode; any other kind, even an unknown one, keeps the
 * defaults.
 */
#include "core/trace_couches.h"

namespace trace_couches {

options_trace options_couche(int type)
{
    options_trace o;
    if (type == type_couche::frontieres)
        o.sens = parcours::aller_retour;
    return o;
}

} // namespace trace_couches
