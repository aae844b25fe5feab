/*
 * Derives the group statements and the logged table name from SQL text. The main query is read
 * once into table and condition, and the delete statement is put together from those two parts.
 * Parameters are replaced in a separate step, which works on any statement and leaves the audit
 * stamps for the server to bind.
 */
#include "GroupStatements.h"

#include "MainSelect.h"
#include "SqlText.h"

#include "db/Params.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/SqlTokenizer.h"

namespace framework {

namespace {

MainSelect analizar(const QString &sql)
{
    const MainSelect select = ReadMainSelect(sql);
    if (!select.singleTable)
        throw rtl::Exception(QStringLiteral("La consulta principal debe ser de una única tabla."));
    if (select.condition.isEmpty())
        throw rtl::Exception(QStringLiteral(
            "La consulta principal no tiene condición (WHERE): no se puede operar en grupo sobre toda la tabla."));
    return select;
}

QString literalOf(const rtl::Variant &value)
{
    switch (value.type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null:
        return QStringLiteral("NULL");
    case rtl::VarType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case rtl::VarType::Int:
        return QString::number(value.toInt());
    case rtl::VarType::Double:
        // Seventeen significant digits bring a double back exactly; 0.1 is written as
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case rtl::VarType::DateTime: {
        const rtl::DateTime date = value.toDateTime();
        // A value at midnight is written as a date alone, any other with its time.
        return rtl::SqlQuoted(date.timePart().isZero() ? rtl::DateToStr(date) : rtl::DateTimeToStr(date));
    }
    default:
        return rtl::SqlQuoted(value.toString());
    }
}

} // namespace

void RequireSingleTable(const QString &sql)
{
    // Called for its exceptions; the parts it reads are not needed here.
    analizar(sql);
}

QStringList GroupDeleteStatement(const QString &sql)
{
    const MainSelect select = analizar(sql);
    return {QStringLiteral(" DELETE "), select.table + QLatin1Char(' ') + select.condition};
}

QString InlineParameters(const QString &statement, const db::Params &params)
{
    static const QStringList stamps = {QStringLiteral("PST_COD_USUA"), QStringLiteral("PDT_ACT_HORA"),
                                       QStringLiteral("PST_ACT_ESTA")};
    const rtl::SqlTokens tokens(statement);
    QString text;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // The token starts with a colon, which is cut off before the lookup: ":COD" looks for
        // "COD". A name the query does not have stays as written.
        const db::Param *param = tokens[i].kind == rtl::SqlTokenKind::Parameter
                                     ? params.FindParam(tokens.text(i).mid(1).toString())
                                     : nullptr;
        text += param && !stamps.contains(param->Name(), Qt::CaseInsensitive) ? literalOf(param->Value())
                                                                               : tokens.text(i).toString();
    }
    return text;
}

QString GeneralLogTable(const QString &tipo, const QString &statement)
{
    const QString text = statement.toUpper();
    // The position is found in a copy without literals, so a SET or WHERE inside a quoted value
    // does not count, and it then cuts the full text. "Update T set A = 1" with "E" leaves "UPDATE
    // T", and so T.
    const qsizetype end = WordPosition(SqlWithoutLiterals(text), tipo == QLatin1String("E") ? QStringLiteral("SET")
                                                                                      : QStringLiteral("WHERE"));
    return RemoveWords(text.left(end), {QStringLiteral("DELETE"), QStringLiteral("UPDATE"), QStringLiteral("FROM")})
        .trimmed();
}

} // namespace framework
