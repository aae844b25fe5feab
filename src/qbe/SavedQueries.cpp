/*
 * Keeps every saved query as an ini file in its owner's folder and carries examples and order
 * items between that file and the caller's rows. save and load agree on two sections: the first
 * maps a column name to its example, the second a position to an order item. Loading may also
 * write to the file, to normalize what it holds. The class keeps no state but the folder, so each
 * call works on the disk as it is then.
 */
#include "SavedQueries.h"

#include "ExampleLanguage.h"

#include "rtl/Exception.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"

#include <QDir>
#include <QFile>

namespace qbe {

namespace {

const QString kSql = QStringLiteral("SQL");
const QString kOrder = QStringLiteral("ORDER");
const QString kExtension = QStringLiteral(".kqb");

// A query name is a file name in the folder, never a path.
bool plainName(const QString &name)
{
    // Both kinds of slash are refused on each platform; a null character is refused since it could
    // end the path early in system calls.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

// Each character is replaced by itself, so a CR LF pair becomes two blanks; an ini value must not
// span lines.
QString OneLine(const QString &text)
{
    QString line = text;
    return line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

SavedQueries::SavedQueries(const QString &owner) : m_folder(rtl::PravelPath("Consultas") + "/" + owner) {}

QString SavedQueries::fileName(const QString &name) const
{
    return m_folder + "/" + name + kExtension;
}

QStringList SavedQueries::names() const
{
    QStringList names;
    // Sorted by name without regard to case.
    const QStringList files =
        QDir(m_folder).entryList({"*" + kExtension}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The extension has four characters: "Ventas.kqb" gives "Ventas".
    for (const QString &file : files)
        names << file.chopped(4);
    return names;
}

// With count 0 and SQL001 on disk, the loop tries SQL001, then returns SQL002 and leaves count at
// 2, so the next call goes on from there. Three digits is the least width: 1000 gives SQL1000.
QString SavedQueries::newName(int &count) const
{
    QString name;
    do
        name = kSql + QStringLiteral("%1").arg(++count, 3, 10, QLatin1Char('0'));
    while (QFile::exists(fileName(name)));
    return name;
}

void SavedQueries::save(const QString &name, const ExampleRows &rows, const QStringList &order) const
{
    // mkpath also succeeds when the folder is already there.
    QDir().mkpath(m_folder);
    rtl::IniFile file(fileName(name));
    for (const TArCampos &row : rows)
        if (!row.lStValoCampo.trimmed().isEmpty())
            file.WriteString(kSql, row.lStNombCampo, OneLine(row.lStValoCampo.trimmed()));
    for (int i = 0; i < order.size(); ++i)
        file.WriteString(kOrder, QString::number(i), order[i]);
    // A query without examples is still a query of the list.
    QFile created(file.FileName());
    // Existence is tested first because opening with WriteOnly would empty a file that has just
    // been written.
    if (!created.exists() && !created.open(QIODevice::WriteOnly))
        throw rtl::EInOutError(created.errorString());
}

void SavedQueries::load(const QString &name, ExampleRows &rows, QStringList &order, const QString &dateTemplate,
                        QChar dateSeparator) const
{
    rtl::IniFile file(fileName(name));
    order.clear();
    for (TArCampos &row : rows) {
        const QString stored = file.ReadString(kSql, row.lStNombCampo, QString());
        QString value = OneLine(stored);
        // A template that differs from the current one only in case is kept as stored.
        if (row.lStTipoCampo == QLatin1String("D") && LooksLikeDateTemplate(value, dateSeparator)
            && value.compare(dateTemplate, Qt::CaseInsensitive) != 0)
            value = dateTemplate;
        // Only what differs is written: a query that is already so opens without a rewrite.
        if (value != stored || !file.ValueExists(kSql, row.lStNombCampo))
            file.WriteString(kSql, row.lStNombCampo, value);
        row.lStValoCampo = value;
    }
    for (const QString &key : file.ReadSection(kOrder))
        order << file.ReadString(kOrder, key, QString());
}

bool SavedQueries::remove(const QString &name) const
{
    // The name is checked before the path is used, so "../x" gives false and removes nothing.
    return plainName(name) && QFile::remove(fileName(name));
}

void SavedQueries::rename(const QString &name, const QString &newName) const
{
    // Trimmed before the check, so a name of blanks only counts as empty and is refused.
    const QString target = newName.trimmed();
    QFile file(fileName(name));
    if (!plainName(target))
        throw rtl::EInOutError(QStringLiteral("Nombre de consulta no válido: %1").arg(target));
    // QFile::rename does not overwrite: a name already taken ends in the exception, with both
    // files kept.
    if (!file.rename(fileName(target)))
        throw rtl::EInOutError(file.errorString());
}

} // namespace qbe
