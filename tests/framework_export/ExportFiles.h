#pragma once
// Reading exported files back with the programs others will open them with: a spreadsheet with
// python3-openpyxl, a database file with sqlite3.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace exporttest {

inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
}

// The sheet as read_sheet.py prints it.
inline QJsonObject readSheet(const QString &fileName)
{
    const QString out = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PRAVEL_READ_SHEET), fileName});
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

inline QJsonObject cell(const QJsonObject &sheet, int row, int column)
{
    return sheet[QStringLiteral("rows")].toArray()[row].toArray()[column].toObject();
}

// The rows sqlite3 gives for sql, one line each, columns separated by "|".
inline QStringList sqliteRows(const QString &fileName, const QString &sql)
{
    return run(QStringLiteral("sqlite3"), {fileName, sql}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace exporttest
