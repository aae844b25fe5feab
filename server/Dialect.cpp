#include "Dialect.h"

#include "Values.h"

#include "rtl/SqlTokenizer.h"

namespace server {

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

// The position of a named parameter, the same for each use of its name.
static QString positional(QStringList &parameters, const QString &name, Engine engine)
{
    qsizetype index = parameters.indexOf(name);
    if (index < 0) {
        parameters.append(name);
        index = parameters.size() - 1;
    }
    return (engine == Engine::Sqlite ? QStringLiteral("?%1") : QStringLiteral("$%1")).arg(index + 1);
}

EngineSql translateSql(const QString &sql, Engine engine, const QString &dateFormat)
{
    EngineSql out;
    out.sql.reserve(sql.size());
    const rtl::SqlTokens tokens(sql);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const rtl::SqlToken &token = tokens[i];
        const QStringView text = tokens.text(i);
        if (token.kind == rtl::SqlTokenKind::Parameter)
            out.sql += positional(out.parameters, tokens.parameterName(i), engine);
        else if (engine == Engine::Sqlite && token.kind == rtl::SqlTokenKind::Word
                 && text.compare(QLatin1String("CURRENT_DATE"), Qt::CaseInsensitive) == 0)
            // SQLite's own CURRENT_DATE is the date in UTC; the server's statuses count local days.
            out.sql += QStringLiteral("DATE('now', 'localtime')");
        else if (engine == Engine::Sqlite && token.kind == rtl::SqlTokenKind::Literal && token.closed
                 && text.startsWith(u'\''))
            out.sql += rtl::SqlQuoted(normalisedLiteral(rtl::SqlLiteralValue(text), dateFormat));
        else
            out.sql += text;
    }
    return out;
}

} // namespace server
