#pragma once
// The master form's error display: an error goes to the suite's error library
// (PGnMostrarError), titled with the form's title. Hooked, it is the application's exception
// handler; what the display itself raises is then shown in a plain box, so nothing leaves the
// application's error handling.
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace framework {

class ErrorDisplay {
public:
    ErrorDisplay(QWidget &window, std::function<QString()> title);
    ~ErrorDisplay();
    ErrorDisplay(const ErrorDisplay &) = delete;
    ErrorDisplay &operator=(const ErrorDisplay &) = delete;

    // Shows ERROR; raises when the library cannot be loaded, and raises an out-of-memory error
    // again instead of showing it.
    void show(const std::exception &error) const;
    // Becomes the application's exception handler, until another display takes over or this
    // one goes away.
    void hook();

    // The error library's name (tests point it elsewhere); it is loaded once per process.
    QString libraryName = QStringLiteral("ErrorLib");

private:
    static ErrorDisplay *&hooked();

    QWidget &m_window;
    std::function<QString()> m_title;
};

} // namespace framework
