#pragma once
// One loaded module: its library, the load and unload calls, the window it returns and the
// size limits the shell sets on it.
#include "MenuSession.h"

#include <QString>
#include <memory>

class QWidget;

namespace rtl { class DynamicLibrary; }

namespace menu {

class ModuleHost {
public:
    explicit ModuleHost(const QString &libraryPath);
    ~ModuleHost();

    // Leaves the hand-off, makes the load call and answers the module's window; raises
    // rtl::Exception with the module's own message when the load call fails.
    QWidget *load(const MenuSession &session, const QString &program);
    void resize(int height, int width);
    void unload();

private:
    void leaveHandOff(const QString &text);
    [[noreturn]] void raiseModuleError(const char *call);

    std::unique_ptr<rtl::DynamicLibrary> m_library;
    bool m_loaded = false;
};

} // namespace menu
