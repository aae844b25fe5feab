#pragma once
// The module's application object: one per process, the owner (QObject parent) of the data
// module and of the module's windows.
#include <QObject>
#include <QString>

#include <exception>
#include <functional>

namespace rtl {

class Application : public QObject {
    Q_OBJECT
public:
    static Application &instance();

    // Current company code; 0 means all companies.
    int Tag = 0;
    QString Title;
    QString Hint;
    // The host's window that owns the application (given by the host, never dereferenced here).
    intptr_t Handle = 0;

    // Called with every unexpected exception; the master form installs it. Without a hook the
    // message goes to the log. EAbort is silent and never reaches the hook.
    std::function<void(const std::exception &)> OnException;
    void HandleException(const std::exception &error);
    // Calls HandleException with the exception being handled (use inside a catch block).
    void HandleCurrentException();

    void Terminate();
    bool Terminated() const { return m_terminated; }

private:
    Application();
    bool m_terminated = false;
};

} // namespace rtl
