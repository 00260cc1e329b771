/*
 * Empties the header's two shared strings; any variable added there needs resetting here too.
 */
#include "u_carvodex.h"

namespace u_carvodex {

void remet_a_zero()
{
    chemin_configur.clear();
    dossier_nouvelle_application.clear();
}

} // namespace u_carvodex
