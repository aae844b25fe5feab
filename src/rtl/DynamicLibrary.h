#pragma once
// A sibling library loaded on demand. The name "X" (or "X.dll") stands for the file libX.so,
// looked for beside the module first, then on the loader's path.
#include <QString>

namespace rtl {

class DynamicLibrary {
public:
    explicit DynamicLibrary(const QString &name);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;

    // Loads the library; false with ErrorString() set when it cannot be found or loaded.
    bool Load();
    bool IsLoaded() const { return m_handle != nullptr; }
    // The file looked for ("libX.so"): what messages about the library name.
    const QString &FileName() const { return m_fileName; }
    // The full path of the loaded file.
    QString LoadedPath() const;
    const QString &ErrorString() const { return m_error; }

    // Address of an exported function, or null when the library does not have it.
    void *Symbol(const char *name) const;
    template <typename Function>
    Function Resolve(const char *name) const { return reinterpret_cast<Function>(Symbol(name)); }

    // Folder of the shared object holding this code (the module), or of the program.
    static QString ModuleFolder();

private:
    QString m_fileName;
    QString m_error;
    void *m_handle = nullptr;
};

} // namespace rtl
