/*
 * Keeps the lines of a statement and calls OnChange once after each edit, when the new content is
 * already in place; setText goes through Assign and so notifies once too.
 */
#include "SqlLines.h"

#include <QRegularExpression>

namespace data {

void SqlLines::Add(const QString &line)
{
    m_lines.append(line);
    changed();
}

void SqlLines::Insert(int index, const QString &line)
{
    m_lines.insert(index, line);
    changed();
}

void SqlLines::Delete(int index)
{
    m_lines.removeAt(index);
    changed();
}

void SqlLines::setString(int index, const QString &line)
{
    m_lines[index] = line;
    changed();
}

void SqlLines::Clear()
{
    m_lines.clear();
    changed();
}

void SqlLines::Assign(const QStringList &lines)
{
    m_lines = lines;
    changed();
}

QString SqlLines::Text() const { return Join(m_lines); }

void SqlLines::setText(const QString &text) { Assign(Split(text)); }

QString SqlLines::Join(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); }

QStringList SqlLines::Split(const QString &text)
{
    // CR LF comes first in the pattern so that it counts as one break. "a\r\nb\r\n" gives "a" and
    // "b"; an empty text gives no lines.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (lines.size() > 0 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void SqlLines::changed()
{
    if (OnChange)
        OnChange();
}

} // namespace data
