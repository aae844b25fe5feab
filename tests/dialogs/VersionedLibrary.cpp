// A library that states its version, as every library of the suite does.
#include "dialogs/LibraryVersion.h"

PRAVEL_LIBRARY_VERSION("DependVersioned", "Biblioteca de prueba")
