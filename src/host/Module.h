#pragma once
// The module's life as the host drives it: the load call stores the session and creates the
// data module, the module window and the selection window; unload frees them in reverse.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace host {

// The load call's texts, arguments 2 to 9 (argument 1 is ignored).
struct LoadArguments {
    QString protocolo;
    QString sesion;
    QString servidor;
    QString codUsua;
    QString password;
    QString derechos;
    QString filtro;
    QString versionYFecha; // client version and date joined by ";"
};

// Steps 1 to 5 of the load call: the session values, in order, into rtl::SessionGlobals.
void StoreSession(const LoadArguments &arguments);

class Module {
public:
    static Module &instance();

    // Stores the session and creates the module's objects; answers the window handle of the
    // module window. A failure while creating propagates; what was created stays until Unload.
    // Loading again before Unload is refused.
    std::intptr_t Load(const LoadArguments &arguments);
    // Frees what exists; a second call, or one without Load, does nothing.
    void Unload();

    // Size limits of the module window, from the host frame's height and width; nothing
    // happens before the window exists.
    void CambiarTamano(int alto, int ancho);
    void CambiarAltura(int alto);

    // Creates a plain master form owned by the application object, the host window being the
    // application's owner.
    QWidget *PFormCreate(std::intptr_t applicationHandle);

    QObject *dataModule() const { return m_dataModule; }
    QWidget *moduleWindow() const { return m_moduleWindow; }
    QWidget *selectionWindow() const { return m_selectionWindow; }
    QWidget *plainMasterForm() const { return m_plainMasterForm; }

private:
    QPointer<QObject> m_dataModule;
    QPointer<QWidget> m_moduleWindow;
    QPointer<QWidget> m_selectionWindow;
    QPointer<QWidget> m_plainMasterForm;
};

} // namespace host
