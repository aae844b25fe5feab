// Any bytes as an INI file: every section and value reads, and after the file is written again
// it reads back with the same sections, keys and values.
#include "../MemoryFolder.h"
#include "rtl/IniFile.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>

namespace {

QStringList content(const rtl::IniFile &ini)
{
    QStringList all;
    for (const QString &section : ini.ReadSections()) {
        all << QStringLiteral("[%1]").arg(section);
        for (const QString &key : ini.ReadSection(section))
            all << key << ini.ReadString(section, key, QStringLiteral("(absent)"));
        all << ini.ReadSectionValues(section);
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = memoryFolder().filePath(QStringLiteral("fuzz.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    rtl::IniFile ini(path);
    const QStringList before = content(ini);
    ini.UpdateFile();
    if (content(rtl::IniFile(path)) != before)
        std::abort();
    return 0;
}
