#pragma once
// The registry under the current user, kept in $XDG_CONFIG_HOME/pravel/registry.ini (default
// ~/.config/pravel): a key path such as "Software\Pravel\Menu" is a section, a value a key.
#include "IniFile.h"

namespace rtl {

class UserRegistry {
public:
    UserRegistry();

    static QString FileName();

    // A key path starting with "\" is absolute, any other is below the current key. Without
    // canCreate a missing key is not opened.
    bool OpenKey(const QString &key, bool canCreate);
    void CloseKey();
    QString CurrentPath() const { return m_current; }
    bool KeyExists(const QString &key) const;
    bool DeleteKey(const QString &key);

    bool ValueExists(const QString &name) const;
    QString ReadString(const QString &name) const; // empty when missing
    qint64 ReadInteger(const QString &name) const; // EConvertError when missing or not a number
    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, qint64 value);
    bool DeleteValue(const QString &name);

private:
    QString resolve(const QString &key) const;
    QString m_current;
    IniFile m_file;
};

} // namespace rtl
