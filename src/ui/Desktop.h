#pragma once
// Starting other programs and opening web pages or files with their program. Tests install
// their own implementation to see what would have been started.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace ui {

class Desktop {
public:
    virtual ~Desktop() = default;

    static Desktop &instance();
    // Installs an implementation (not owned); nullptr brings the real one back.
    static void setInstance(Desktop *desktop);

    // Starts PROGRAM with ARGUMENTS, each passed as it is (no shell); false when it cannot start.
    virtual bool startProgram(const QString &program, const QStringList &arguments);
    // Opens a web address, or a file with the program the desktop associates with it.
    virtual bool openUrl(const QUrl &url);
};

} // namespace ui
