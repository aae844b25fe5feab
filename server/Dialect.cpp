#include "Dialect.h"

#include "Values.h"

namespace server {

static bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// A literal that holds only a date (and time) in the user's format, as the SQL a user's window
// builds writes them.
static QString normalisedLiteral(const QString &text, const QString &dateFormat)
{
    for (QChar c : text)
        if (!c.isDigit() && c != u'/' && c != u'-' && c != u'.' && c != u' ' && c != u':')
            return text;
    rtl::DateTime value;
    if (text.size() < 6 || !parseUserDate(text, dateFormat, value))
        return text;
    return isoText(value);
}

EngineSql translateSql(const QString &sql, Engine engine, const QString &dateFormat)
{
    EngineSql out;
    QString &result = out.sql;
    result.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'') { // a literal, quotes doubled inside
            qsizetype j = i + 1;
            QString text;
            while (j < n) {
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        text += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql[j++];
            }
            if (engine == Engine::Sqlite && j < n)
                text = normalisedLiteral(text, dateFormat);
            result += u'\'' + QString(text).replace(QLatin1String("'"), QLatin1String("''"));
            if (j < n)
                result += u'\'';
            i = j + 1;
        } else if (c == u'"') {
            const qsizetype end = sql.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            result += sql.mid(i, stop - i);
            i = stop;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            result += sql.mid(i, stop - i);
            i = stop;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            result += sql.mid(i, stop - i);
            i = stop;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1]) && (i == 0 || sql[i - 1] != u':')) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            qsizetype index = out.parameters.indexOf(name);
            if (index < 0) {
                out.parameters.append(name);
                index = out.parameters.size() - 1;
            }
            result += (engine == Engine::Sqlite ? QStringLiteral("?%1") : QStringLiteral("$%1")).arg(index + 1);
            i = j;
        } else {
            result += c;
            ++i;
        }
    }
    return out;
}

} // namespace server
