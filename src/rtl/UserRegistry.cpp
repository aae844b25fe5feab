/*
 * Keeps a tree of registry keys in a flat ini file, where the full key path is the section name.
 * OpenKey sets the current path, and the value methods read and write in that section, so a key is
 * opened before its values are used. Key arguments pass through resolve, which makes them full
 * paths without outer backslashes.
 */
#include "UserRegistry.h"

#include "Exception.h"

#include <QDir>

namespace rtl {

namespace {
// Gives each path one spelling, so that "/Software/Pravel/" and "Software\Pravel" name the same
// section.
QString normalized(QString key)
{
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.startsWith(QLatin1Char('\\'))) key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\'))) key.chop(1);
    return key;
}

QString ensureFolder(const QString &fileName)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return fileName;
}
}

// The folder is made inside the initializer, before m_file is constructed with the file name.
UserRegistry::UserRegistry() : m_file(ensureFolder(FileName())) {}

QString UserRegistry::FileName()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/pravel/registry.ini"));
}

QString UserRegistry::resolve(const QString &key) const
{
    if (key.startsWith(QLatin1Char('\\')) || m_current.isEmpty()) return normalized(key);
    return normalized(m_current + QLatin1Char('\\') + key);
}

bool UserRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QString path = resolve(key);
    // path is already complete; the leading backslash stops KeyExists from resolving it below the
    // current key a second time. With canCreate nothing is written here: only the current path
    // changes.
    if (!canCreate && !KeyExists(QLatin1Char('\\') + path)) return false;
    m_current = path;
    return true;
}

void UserRegistry::CloseKey()
{
    m_current.clear();
}

bool UserRegistry::KeyExists(const QString &key) const
{
    const QString path = resolve(key);
    // A key also exists when only keys below it have sections. The backslash at the end keeps
    // "Soft" from matching "Software".
    const QString below = path + QLatin1Char('\\');
    for (const QString &section : m_file.ReadSections()) {
        if (section.compare(path, Qt::CaseInsensitive) == 0 || section.startsWith(below, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Removes the key together with all keys below it, and leaves the current path as it is, even when
// that key was deleted.
bool UserRegistry::DeleteKey(const QString &key)
{
    const QString path = resolve(key);
    const QString below = path + QLatin1Char('\\');
    bool found = false;
    for (const QString &section : m_file.ReadSections()) {
        if (section.compare(path, Qt::CaseInsensitive) == 0 || section.startsWith(below, Qt::CaseInsensitive)) {
            m_file.EraseSection(section);
            found = true;
        }
    }
    return found;
}

bool UserRegistry::ValueExists(const QString &name) const
{
    return m_file.ValueExists(m_current, name);
}

QString UserRegistry::ReadString(const QString &name) const
{
    return m_file.ReadString(m_current, name, QString());
}

qint64 UserRegistry::ReadInteger(const QString &name) const
{
    bool ok = false;
    // A missing value reads as an empty text, which fails the conversion like a text that is no
    // number or one beyond 64 bits.
    const qint64 value = ReadString(name).trimmed().toLongLong(&ok);
    if (!ok) throw EConvertError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value;
}

void UserRegistry::WriteString(const QString &name, const QString &value)
{
    m_file.WriteString(m_current, name, value);
}

void UserRegistry::WriteInteger(const QString &name, qint64 value)
{
    m_file.WriteInteger(m_current, name, value);
}

bool UserRegistry::DeleteValue(const QString &name)
{
    if (!ValueExists(name)) return false;
    m_file.DeleteKey(m_current, name);
    return true;
}

} // namespace rtl
