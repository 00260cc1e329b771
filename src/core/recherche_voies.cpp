#include "core/U_fonpro.h"
