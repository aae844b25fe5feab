#pragma once
// How the load call builds the module's objects. Each part of the module registers its factory
// in RegisterModuleParts (ModuleParts.cpp); tests register doubles. A factory receives the
// owner (the application object) and raises when creation fails.
#include <QObject>
#include <QWidget>

#include <functional>

namespace host {

class ModuleFactories {
public:
    using ObjectFactory = std::function<QObject *(QObject *owner)>;
    using WindowFactory = std::function<QWidget *(QObject *owner)>;

    static ModuleFactories &instance();

    void RegisterDataModule(ObjectFactory factory) { m_dataModule = std::move(factory); }
    void RegisterModuleWindow(WindowFactory factory) { m_moduleWindow = std::move(factory); }
    void RegisterSelectionWindow(WindowFactory factory) { m_selectionWindow = std::move(factory); }
    void RegisterPlainMasterForm(WindowFactory factory) { m_plainMasterForm = std::move(factory); }

    // Each raises rtl::Exception when nothing is registered for its part.
    QObject *CreateDataModule(QObject *owner) const;
    QWidget *CreateModuleWindow(QObject *owner) const;
    QWidget *CreateSelectionWindow(QObject *owner) const;
    QWidget *CreatePlainMasterForm(QObject *owner) const;

    void clear() { *this = ModuleFactories(); }

private:
    ObjectFactory m_dataModule;
    WindowFactory m_moduleWindow;
    WindowFactory m_selectionWindow;
    WindowFactory m_plainMasterForm;
};

// Registers the real parts of the module (the module library calls it once, before the first
// load); every part that joins the module adds its registration here.
void RegisterModuleParts(ModuleFactories &factories);

} // namespace host
