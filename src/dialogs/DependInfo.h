#pragma once
// What support staff need to know about one shared library of the suite: where it was loaded
// from, the version built into it and the date of its file.
#include <QString>
#include <QStringList>

namespace dialogs {

// The version data of a library, entry by entry, and its file's modification time.
struct TEXEVersionData {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
    QString DateModified;
};

struct TDependInfo {
    QString FileName;
    QString Ruta; // folder, with a trailing separator
    QString Version;
    QString Fecha;
};

// The version data of the library file at `path`; entries it does not state stay empty.
// Raises rtl::Exception when the file cannot be loaded or carries no version data.
TEXEVersionData LeerVersion(const QString &path);

// The library `fileName` as the module would load it (beside the module, then on the loader's
// path); the empty record when it cannot be loaded.
TDependInfo getLibraryInfo(const QString &fileName);

// The libraries of the suite the module runs with, in the order the dialog lists them.
QStringList LibreriasVinculadas();

} // namespace dialogs
