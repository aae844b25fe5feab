#include "ModuleFactories.h"
#include "ServerIdentity.h"

#include "data/ComClassRegistry.h"
#include "declarations/DtmNmVelso.h"
#include "declarations/FrmNmVelso.h"
#include "dialogs/LibraryVersion.h"
#include "Module.h"
#include "framework/FrmFormaMaestro.h"
#include "lookup/Captura.h"

PRAVEL_LIBRARY_VERSION("KNmVelso", "Declaraciones juradas de bienes y rentas")

namespace host {

namespace {

// The module's two application servers are the classes this machine knows: the connection
// finds one identity from the other through them.
void RegisterServerIdentities()
{
    data::ComClassRegistry::Register(QString::fromUtf16(kServerName), QUuid(QString::fromUtf16(kServerGUID)));
    data::ComClassRegistry::Register(QString::fromUtf16(kServerNameNet), QUuid(QString::fromUtf16(kServerGUIDNet)));
}

} // namespace

void RegisterModuleParts(ModuleFactories &factories)
{
    RegisterServerIdentities();
    factories.RegisterDataModule([](QObject *owner) { return declarations::CreateDtmNmVelso(owner); });
    factories.RegisterModuleWindow(&declarations::CreateFrmNmVelso);
    // The selection window comes after the module window: it is translated as it is created.
    factories.RegisterSelectionWindow([](QObject *owner) {
        QWidget *captura = lookup::CreateCaptura(owner);
        if (auto *window = qobject_cast<framework::TFrmCliAncestro *>(Module::instance().moduleWindow()))
            window->Traducir(captura);
        return captura;
    });
    // A window cannot be a QObject child of the application object; PFormCreate adopts it.
    factories.RegisterPlainMasterForm([](QObject *) { return new framework::TfrmFormaMaestro; });
}

} // namespace host
