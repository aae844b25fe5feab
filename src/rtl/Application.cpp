/*
 * Keeps the process-wide application object, which owns adopted objects, receives exceptions and
 * records termination. Adopt() tracks objects through QPointer, so those deleted elsewhere turn
 * null and Components() leaves them out. Exceptions caught anywhere can pass through
 * HandleCurrentException() to HandleException(), which calls the hook or logs.
 */
#include "Application.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QDebug>

namespace rtl {

Application::Application()
{
    setObjectName(QStringLiteral("Application"));
}

Application::~Application()
{
    // Only widgets are deleted here; the others are QObject children and go with the base class.
    // Deleting one window may destroy another in the list, whose pointer is then null.
    for (const QPointer<QObject> &object : std::as_const(m_adopted))
        if (object && object->isWidgetType()) delete object.data();
}

void Application::Adopt(QObject *object)
{
    if (!object || m_adopted.contains(object)) return;
    if (!object->isWidgetType()) object->setParent(this);
    m_adopted.append(object);
}

QObjectList Application::Components() const
{
    QObjectList alive;
    for (const QPointer<QObject> &object : m_adopted)
        if (object) alive.append(object.data());
    return alive;
}

Application &Application::instance()
{
    static Application *application = new Application; // lives as long as the process
    return *application;
}

void Application::HandleException(const std::exception &error)
{
    if (dynamic_cast<const EAbort *>(&error)) return;
    if (OnException) {
        OnException(error);
        return;
    }
    qWarning().noquote() << ExceptionMessage(error);
}

void Application::HandleCurrentException()
{
    // Rethrows to recover the type, so an exception must be active or the process terminates.
    // bad_alloc comes first because it is also a std::exception.
    try {
        throw;
    } catch (const std::bad_alloc &) {
        HandleException(EOutOfMemory(QStringLiteral("Out of memory")));
    } catch (const std::exception &error) {
        HandleException(error);
    } catch (...) {
        HandleException(Exception(QStringLiteral("Unknown error")));
    }
}

void Application::Terminate()
{
    m_terminated = true;
    if (QCoreApplication::instance()) QCoreApplication::instance()->quit();
}

} // namespace rtl
