#include "Application.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QDebug>

namespace rtl {

Application::Application()
{
    setObjectName(QStringLiteral("Application"));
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
    const auto *own = dynamic_cast<const Exception *>(&error);
    qWarning().noquote() << (own ? own->message() : QString::fromLocal8Bit(error.what()));
}

void Application::HandleCurrentException()
{
    try {
        throw;
    } catch (const std::bad_alloc &) {
        HandleException(EOutOfMemory(QStringLiteral("Out of memory")));
    } catch (const std::exception &error) {
        HandleException(error);
    }
}

void Application::Terminate()
{
    m_terminated = true;
    if (QCoreApplication::instance()) QCoreApplication::instance()->quit();
}

} // namespace rtl
