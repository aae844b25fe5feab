#pragma once
// The module's application object: one per process, the owner (QObject parent) of the data
// module and of the module's windows.
#include <QObject>
#include <QPointer>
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

    // The application owns what it adopts: other objects become its QObject children; windows,
    // which cannot have a non-widget parent, are kept here and freed with the application.
    void Adopt(QObject *object);
    // Adopted objects still alive, in the order they were adopted.
    QObjectList Components() const;

    void Terminate();
    bool Terminated() const { return m_terminated; }

private:
    Application();
    ~Application() override;
    bool m_terminated = false;
    QList<QPointer<QObject>> m_adopted;
};

} // namespace rtl
