#include "ModuleFactories.h"

#include "declarations/DtmNmVelso.h"
#include "declarations/FrmNmVelso.h"
#include "framework/FrmFormaMaestro.h"
#include "lookup/Captura.h"

namespace host {

void RegisterModuleParts(ModuleFactories &factories)
{
    factories.RegisterDataModule([](QObject *owner) { return declarations::CreateDtmNmVelso(owner); });
    factories.RegisterModuleWindow(&declarations::CreateFrmNmVelso);
    factories.RegisterSelectionWindow(&lookup::CreateCaptura);
    // A window cannot be a QObject child of the application object; PFormCreate adopts it.
    factories.RegisterPlainMasterForm([](QObject *) { return new framework::TfrmFormaMaestro; });
}

} // namespace host
