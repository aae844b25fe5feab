/*
 * Turns a shared library into a record of where it was loaded from and which version it states.
 * getLibraryInfo loads the library by name, takes the folder from the path it was actually loaded
 * from, and passes that full path to LeerVersion. LeerVersion calls the function the library
 * exports, cuts its text into lines and lets setEntry store each one. A failed load gives an empty
 * record in the former and an exception in the latter.
 */
#include "DependInfo.h"

#include "rtl/DynamicLibrary.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QDir>
#include <QFileInfo>

namespace dialogs {

namespace {

using VersionFunction = const char *(*)();

void setEntry(TEXEVersionData &data, QStringView name, const QString &value)
{
    struct Entry {
        const char *name;
        QString TEXEVersionData::*member;
    };
    static const Entry entries[] = {
        {"CompanyName", &TEXEVersionData::CompanyName},         {"FileDescription", &TEXEVersionData::FileDescription},
        {"FileVersion", &TEXEVersionData::FileVersion},         {"InternalName", &TEXEVersionData::InternalName},
        {"LegalCopyright", &TEXEVersionData::LegalCopyright},   {"LegalTrademarks", &TEXEVersionData::LegalTrademarks},
        {"OriginalFileName", &TEXEVersionData::OriginalFileName}, {"ProductName", &TEXEVersionData::ProductName},
        {"ProductVersion", &TEXEVersionData::ProductVersion},   {"Comments", &TEXEVersionData::Comments},
        {"PrivateBuild", &TEXEVersionData::PrivateBuild},       {"SpecialBuild", &TEXEVersionData::SpecialBuild},
    };
    // Names must match exactly, case included. An unknown name leaves the record untouched, and a
    // repeated one overwrites the earlier value.
    for (const Entry &entry : entries) {
        if (name == QLatin1String(entry.name)) data.*entry.member = value;
    }
}

} // namespace

TEXEVersionData LeerVersion(const QString &path)
{
    rtl::DynamicLibrary library(QFileInfo(path).absoluteFilePath());
    if (!library.Load()) throw rtl::Exception(library.ErrorString());
    const auto version = library.Resolve<VersionFunction>("PravelLibraryVersion");
    // The short circuit keeps an unresolved function from being called; a null text is refused
    // just like a missing function.
    if (!version || !version())
        throw rtl::Exception(QStringLiteral("%1 no tiene datos de versión").arg(library.FileName()));
    TEXEVersionData data;
    for (const QString &line : QString::fromUtf8(version()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Only the first '=' splits, so a value may hold others; "FileVersion=22.0.1" splits at
        // 11. Lines without '=' (-1) or without a name (0) are dropped.
        if (equals > 0) setEntry(data, QStringView(line).left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    const QFileInfo file(path);
    if (file.exists()) data.DateModified = rtl::DateTimeToStr(rtl::DateTime::fromDateTime(file.lastModified()));
    return data;
}

TDependInfo getLibraryInfo(const QString &fileName)
{
    rtl::DynamicLibrary library(fileName);
    if (!library.Load()) return {};
    TDependInfo info;
    info.FileName = fileName;
    // The trailing separator lets the file name be appended directly below, and a filled Ruta
    // tells callers that the library did load.
    info.Ruta = QDir::toNativeSeparators(QFileInfo(library.LoadedPath()).absolutePath()) + QDir::separator();
    try {
        const TEXEVersionData version = LeerVersion(info.Ruta + QFileInfo(library.LoadedPath()).fileName());
        info.Version = version.FileVersion;
        info.Fecha = version.DateModified;
    } catch (const rtl::Exception &) {
        // The folder and name are still worth showing without the version data.
    }
    return info;
}

QStringList LibreriasVinculadas()
{
    return {QStringLiteral("libKNmVelso.so"),      QStringLiteral("libErrorLib.so"),
            QStringLiteral("libParamsLib.so"),     QStringLiteral("libProgramUpdateLib.so"),
            QStringLiteral("libReportManager.so"), QStringLiteral("libMailLib.so"),
            QStringLiteral("libNotePrint.so")};
}

} // namespace dialogs
