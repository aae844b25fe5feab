/*
 * Wraps dlopen for one library whose file name is settled in the constructor. Load picks the path
 * and keeps the handle; until it succeeds, Symbol answers null and LoadedPath is empty. The
 * destructor closes the handle, so addresses taken from Symbol must not be used after the object
 * is gone. A failed Load leaves the handle null and can be tried again.
 */
#include "DynamicLibrary.h"

#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace rtl {

namespace {
QString libraryFileName(QString name)
{
    if (name.contains(QLatin1Char('/'))) return name;
    // "X.dll" loses its suffix and becomes "libX.so", while "X.so.2" is kept as it stands.
    if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) name.chop(4);
    if (name.endsWith(QLatin1String(".so")) || name.contains(QLatin1String(".so."))) return name;
    return QStringLiteral("lib") + name + QStringLiteral(".so");
}
}

DynamicLibrary::DynamicLibrary(const QString &name) : m_fileName(libraryFileName(name)) {}

DynamicLibrary::~DynamicLibrary()
{
    if (m_handle) dlclose(m_handle);
}

QString DynamicLibrary::ModuleFolder()
{
    Dl_info info = {};
    if (dladdr(reinterpret_cast<void *>(&DynamicLibrary::ModuleFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

bool DynamicLibrary::Load()
{
    if (m_handle) return true;
    const QString beside = ModuleFolder() + QLatin1Char('/') + m_fileName;
    const QString path = !m_fileName.contains(QLatin1Char('/')) && QFileInfo::exists(beside) ? beside : m_fileName;
    // RTLD_NOW binds undefined functions here, so a missing one fails the load instead of a later
    // call.
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *reason = dlerror();
        m_error = reason ? QString::fromLocal8Bit(reason) : m_fileName;
        return false;
    }
    m_error.clear();
    return true;
}

QString DynamicLibrary::LoadedPath() const
{
    if (!m_handle) return QString();
    link_map *map = nullptr;
    if (dlinfo(m_handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return m_fileName;
    return QFileInfo(QString::fromLocal8Bit(map->l_name)).absoluteFilePath();
}

void *DynamicLibrary::Symbol(const char *name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace rtl
