/*
 * Holds one replaceable factory per part of the module and runs it on request. The four creation
 * methods share one helper, so a missing registration or a null result raises an exception naming
 * the part, and callers never receive null.
 */
#include "ModuleFactories.h"

#include "rtl/Exception.h"

namespace host {

namespace {
template <typename Factory>
auto create(const Factory &factory, QObject *owner, const char *part)
{
    // Calling an empty std::function would throw std::bad_function_call, whose text could not say
    // which part is missing.
    if (!factory)
        throw rtl::Exception(QStringLiteral("El módulo no tiene registrado el componente %1").arg(QLatin1String(part)));
    auto *object = factory(owner);
    if (!object) throw rtl::Exception(QStringLiteral("No se pudo crear el componente %1").arg(QLatin1String(part)));
    return object;
}
}

ModuleFactories &ModuleFactories::instance()
{
    static ModuleFactories factories;
    return factories;
}

QObject *ModuleFactories::CreateDataModule(QObject *owner) const
{
    return create(m_dataModule, owner, "TDtmNmVelso");
}

QWidget *ModuleFactories::CreateModuleWindow(QObject *owner) const
{
    return create(m_moduleWindow, owner, "TFrmNmVelso");
}

QWidget *ModuleFactories::CreateSelectionWindow(QObject *owner) const
{
    return create(m_selectionWindow, owner, "TCaptura");
}

QWidget *ModuleFactories::CreatePlainMasterForm(QObject *owner) const
{
    return create(m_plainMasterForm, owner, "TfrmFormaMaestro");
}

} // namespace host
