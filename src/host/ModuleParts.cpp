#include "ModuleFactories.h"

namespace host {

void RegisterModuleParts(ModuleFactories &factories)
{
    // The data module, the module window, the selection window and the plain master form
    // register here as they join the module.
    Q_UNUSED(factories)
}

} // namespace host
