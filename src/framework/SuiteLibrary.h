#pragma once
// One of the suite's sibling libraries the master form uses (charts, mail, report manager):
// loaded on first use and kept while the object lives. A load failure raises the library's own
// message, %1 standing for the file looked for; a function it does not export is skipped without a word; the cursor is back to
// normal after every call.
#include "rtl/DynamicLibrary.h"

#include <QString>

#include <memory>

namespace framework {

class SuiteLibrary {
public:
    SuiteLibrary(QString name, QString failure);
    ~SuiteLibrary();

    // Calls the function SYMBOL of type F with ARGS when the library has it.
    template <typename F, typename... Args> void call(const char *symbol, Args... args)
    {
        const CursorReset reset;
        if (const auto function = reinterpret_cast<F>(resolve(symbol))) function(args...);
    }

    // Where the libraries are looked for instead of the platform's search (empty: the platform's).
    static QString &searchFolder();

private:
    struct CursorReset {
        CursorReset();
        ~CursorReset();
    };
    void *resolve(const char *symbol);

    QString m_name;
    QString m_failure;
    std::unique_ptr<rtl::DynamicLibrary> m_library;
};

} // namespace framework
