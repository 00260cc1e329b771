#include "U_fonpro.h"
