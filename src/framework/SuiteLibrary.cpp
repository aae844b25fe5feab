/*
 * Loads a sibling library at the first symbol lookup and keeps it for later ones, while
 * CursorReset holds a wait cursor around each call.
 */
#include "SuiteLibrary.h"

#include "rtl/Exception.h"

#include <QApplication>
#include <QFileInfo>

namespace framework {

SuiteLibrary::SuiteLibrary(QString name, QString failure) : m_name(std::move(name)), m_failure(std::move(failure)) {}

SuiteLibrary::~SuiteLibrary() = default;

QString &SuiteLibrary::searchFolder()
{
    static QString folder;
    return folder;
}

SuiteLibrary::CursorReset::CursorReset()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Pops the whole stack of override cursors, including those set by the called function.
SuiteLibrary::CursorReset::~CursorReset()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void *SuiteLibrary::resolve(const char *symbol)
{
    if (!m_library) {
        const QString folder = searchFolder();
        // With folder "/opt/suite", ChartLib becomes "/opt/suite/libChartLib.so".
        auto library = std::make_unique<rtl::DynamicLibrary>(
            folder.isEmpty() ? m_name : folder + QStringLiteral("/lib") + m_name + QStringLiteral(".so"));
        if (!library->Load()) throw rtl::EExternalError(m_failure.arg(QFileInfo(library->FileName()).fileName()));
        // Stored only after loading succeeded, so a failure is tried again next time.
        m_library = std::move(library);
    }
    return m_library->Symbol(symbol);
}

} // namespace framework
