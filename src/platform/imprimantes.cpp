#include "platform/imprimantes.h"

#include <QPrinterInfo>

namespace imprimantes {

std::function<bool()> installee = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };

} // namespace imprimantes
