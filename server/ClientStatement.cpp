/*
 * Runs an UPDATE or DELETE that a client wrote, on one table and within the companies the user may
 * write. The text is not run as it came: parse cuts it into table, alias, assignments and
 * condition, and runClientStatement builds a new statement from these, adding the server's stamps
 * and a company condition. The new statement runs in a transaction that also checks the company of
 * the rows it touched. Missing permissions are returned as a message and malformed statements are
 * thrown; an empty string means success.
 */
#include "ClientStatement.h"

#include "Providers.h"
#include "Schema.h"
#include "rtl/Exception.h"
#include "rtl/SqlTokenizer.h"

namespace server {

namespace {

using rtl::SqlTokenKind;
using rtl::SqlTokens;

[[noreturn]] void refuse(const QString &message) { throw rtl::EDatabaseError(message); }

// The text of tokens [from, to), comments left out: what is rebuilt around it can never end up
// inside one.
QString textOf(const SqlTokens &t, qsizetype from, qsizetype to)
{
    QString text;
    for (qsizetype i = from; i < to; ++i)
        text += t[i].kind == SqlTokenKind::Comment ? QStringLiteral(" ") : t.text(i).toString();
    return text.trimmed();
}

// Nothing the engines could read otherwise than the tokenizer does: every literal and comment
// closed, no nested comment, no second statement, no RETURNING of the client's own.
void checkShape(const SqlTokens &t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!t[i].closed)
            refuse(QStringLiteral("La sentencia tiene un texto o un comentario sin cerrar"));
        // mid(2) skips the comment's own opening. PostgreSQL nests comments and SQLite does not,
        // so the two would end such a comment at different places.
        if (t[i].kind == SqlTokenKind::Comment && t.text(i).mid(2).contains(QLatin1String("/*")))
            refuse(QStringLiteral("La sentencia no admite comentarios anidados"));
        // This includes a semicolon at the very end, since more text is added after the client's
        // condition.
        if (t.isSymbol(i, u';'))
            refuse(QStringLiteral("Solo se admite una sentencia SQL"));
        if (t.isWord(i, u"RETURNING"))
            refuse(QStringLiteral("La sentencia no admite RETURNING"));
    }
    // The condition is later put in parentheses; a stray ")" in it would close them early and
    // leave the rest outside the company limit.
    if (!t.balanced())
        refuse(QStringLiteral("La condición de la sentencia no es válida"));
}

// After parse, table is set and points to a definition owned elsewhere; alias is empty or starts
// with "AS "; assignments stay empty for a DELETE. Only an UPDATE can have an empty condition.
struct Parsed {
    bool update = false;
    const TableDef *table = nullptr;
    QString alias;
    QStringList assignments;
    QString condition; // empty: every row
};

// [AS] name, or nothing.
QString aliasOf(const SqlTokens &t, qsizetype from, qsizetype to)
{
    QList<qsizetype> code;
    for (qsizetype i = from; i < to; ++i)
        if (t[i].isCode())
            code.append(i);
    const bool as = !code.isEmpty() && t.isWord(code[0], u"AS");
    // Exactly one name may remain besides AS. "X" and "AS X" both give "AS X"; "AS" alone has none
    // and is refused, and so is ", B" from a list of tables, which counts as two.
    const qsizetype names = code.size() - (as ? 1 : 0);
    if (names == 0 && !as)
        return {};
    const qsizetype last = code.isEmpty() ? -1 : code.last();
    if (names != 1 || (t[last].kind != SqlTokenKind::Word && t[last].kind != SqlTokenKind::QuotedName))
        refuse(QStringLiteral("Solo se admite una sentencia UPDATE o DELETE de una tabla"));
    return QStringLiteral("AS ") + t.text(last).toString();
}

// The assignments of SET at depth 0, each "COLUMN = value".
QStringList assignmentsOf(const SqlTokens &t, qsizetype from, qsizetype to)
{
    QStringList pieces;
    int depth = 0;
    qsizetype start = from;
    // Runs one step past the last token so that the final piece is added too. "A = F(1, 2), B = 3"
    // gives two pieces, as the comma inside the parentheses is at depth 1. A trailing comma gives
    // an empty piece, which checkedAssignments refuses.
    for (qsizetype i = from; i <= to; ++i) {
        if (i < to && t.isSymbol(i, u'('))
            ++depth;
        else if (i < to && t.isSymbol(i, u')'))
            --depth;
        else if (i == to || (depth == 0 && t.isSymbol(i, u','))) {
            pieces.append(textOf(t, start, i));
            start = i + 1;
        }
    }
    return pieces;
}

Parsed parse(const QString &statement)
{
    const SqlTokens t(statement);
    checkShape(t);
    Parsed p;
    qsizetype i = t.nextCode(0);
    p.update = t.isWord(i, u"UPDATE");
    if (!p.update && !t.isWord(i, u"DELETE"))
        refuse(QStringLiteral("Solo se admite una sentencia UPDATE o DELETE de una tabla"));
    i = t.nextCode(i + 1);
    // FROM may be left out, as the rebuilt statement writes its own.
    if (!p.update && t.isWord(i, u"FROM"))
        i = t.nextCode(i + 1);
    // A dot after the name is refused, so a client cannot choose the schema.
    if (i >= t.size() || (t[i].kind != SqlTokenKind::Word && t[i].kind != SqlTokenKind::QuotedName)
        || t.isSymbol(t.nextCode(i + 1), u'.'))
        refuse(QStringLiteral("Solo se admite una sentencia UPDATE o DELETE de una tabla"));
    p.table = findTable(t.name(i));
    if (!p.table)
        refuse(QStringLiteral("La tabla %1 no existe").arg(t.name(i)));
    const qsizetype afterTable = i + 1;
    qsizetype where = t.findWord(u"WHERE", afterTable);
    if (p.update) {
        const qsizetype set = t.findWord(u"SET", afterTable);
        // A WHERE ahead of SET would give the assignments a range that ends before it starts.
        if (set < 0 || (where >= 0 && where < set))
            refuse(QStringLiteral("La sentencia UPDATE no tiene SET"));
        p.alias = aliasOf(t, afterTable, set);
        p.assignments = assignmentsOf(t, set + 1, where < 0 ? t.size() : where);
    } else {
        // A DELETE must state its condition, while an UPDATE without one reaches all the rows its
        // company limit allows.
        if (where < 0)
            refuse(QStringLiteral("La sentencia debe llevar una condición WHERE"));
        p.alias = aliasOf(t, afterTable, where);
    }
    if (where >= 0)
        p.condition = textOf(t, where + 1, t.size());
    // WHERE followed by nothing, or only by comments, is refused here; otherwise the empty
    // condition would be taken for an UPDATE of every row.
    if (where >= 0 && p.condition.isEmpty())
        refuse(QStringLiteral("La condición de la sentencia no es válida"));
    return p;
}

// The stamps are the server's: a statement may name them only through its parameters, and gets
// them when it does not. The company of a row never changes.
QStringList checkedAssignments(const Parsed &p)
{
    const QList<QPair<QString, QString>> stamps{{QStringLiteral("ACT_USUA"), QStringLiteral(":PST_COD_USUA")},
                                               {QStringLiteral("ACT_HORA"), QStringLiteral(":PDT_ACT_HORA")}};
    QStringList result;
    QStringList stamped;
    for (const QString &assignment : p.assignments) {
        const SqlTokens t(assignment);
        const qsizetype first = t.nextCode(0);
        const qsizetype eq = t.nextCode(first + 1);
        // The left side must be a single name followed by "=", so the row form "(A, B) = ..." is
        // refused at its parenthesis.
        if (first >= t.size() || t[first].kind == SqlTokenKind::Symbol || !t.isSymbol(eq, u'='))
            refuse(QStringLiteral("La asignación \"%1\" no es válida").arg(assignment));
        const QString column = t.name(first);
        if (!p.table->column(column))
            refuse(QStringLiteral("La columna %1 no existe en %2").arg(column, p.table->name));
        if (column.compare(p.table->companyColumn, Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("La sentencia no puede cambiar la empresa de los registros"));
        for (const auto &[stamp, parameter] : stamps) {
            if (column.compare(stamp, Qt::CaseInsensitive) != 0)
                continue;
            // Only the bare parameter passes, in any letter case: ACT_USUA = :PST_COD_USUA is
            // kept, while a literal or a longer expression is refused.
            if (textOf(t, eq + 1, t.size()).compare(parameter, Qt::CaseInsensitive) != 0)
                refuse(QStringLiteral("La columna %1 la asigna el servidor").arg(stamp));
            stamped.append(stamp);
        }
        result.append(assignment);
    }
    // For a table with both columns, "NOMBRE = 'X'" is followed by ACT_USUA = :PST_COD_USUA and
    // ACT_HORA = :PDT_ACT_HORA. A stamp the client already wrote is not added twice.
    for (const auto &[stamp, parameter] : stamps)
        if (p.table->column(stamp) && !stamped.contains(stamp))
            result.append(stamp + QStringLiteral(" = ") + parameter);
    return result;
}

QString numbers(const QList<int> &values)
{
    QStringList texts;
    for (const int v : values)
        texts.append(QString::number(v));
    // An empty list gives NULL, as IN (NULL) is valid SQL and matches no row. The values 0, 3 and
    // 7 give "0,3,7".
    return texts.isEmpty() ? QStringLiteral("NULL") : texts.join(u',');
}

} // namespace

QString runClientStatement(Call &call, const QString &statement, const rtl::Variant &state)
{
    const Session &s = call.requireSession();
    const Parsed p = parse(statement);
    const TableDef &table = *p.table;
    // GN_LOGBO is refused here whatever clientWritable says of it.
    if (!table.clientWritable() || table.name == QLatin1String("GN_LOGBO"))
        return QStringLiteral("La tabla %1 no se puede modificar con una sentencia").arg(table.name);
    const Right right = p.update ? Right::GroupUpdateAll : Right::GroupDeleteAll;
    const Scope scope = s.scope({right});
    // The scope is asked for the one right this kind of statement needs; with no company to write
    // in, the user gets a message and nothing is run.
    if (scope.write.isEmpty())
        return p.update ? QStringLiteral("Usuario No Tiene Permiso De Actualización en Grupo")
                        : QStringLiteral("Usuario No Tiene Permiso De Borrado");
    if (table.global && !scope.administrator)
        return QStringLiteral("Solo un administrador modifica la tabla %1").arg(table.name);

    // For an administrator, company 0 is added to the companies of a table keyed by EMP_VARI. The
    // same list limits the WHERE and checks the returned rows, so the two cannot differ.
    QList<int> companies = scope.write;
    if (scope.administrator && table.companyColumn == QLatin1String("EMP_VARI"))
        companies.prepend(0);
    QStringList conditions;
    if (table.companyScoped())
        conditions.append(QStringLiteral("%1 IN (%2)").arg(table.companyColumn, numbers(companies)));
    // AND binds tighter than OR: without the parentheses, "A = 1 OR B = 2" would reach rows of
    // other companies through its second half.
    if (!p.condition.isEmpty())
        conditions.append(QStringLiteral("(%1)").arg(p.condition));
    // The name comes from the table definition, not from the client's spelling.
    const QString target = call.db.clientTable(table.name) + (p.alias.isEmpty() ? QString() : QLatin1Char(' ') + p.alias);
    QString sql = p.update ? QStringLiteral("UPDATE %1 SET %2").arg(target, checkedAssignments(p).join(QLatin1String(", ")))
                           : QStringLiteral("DELETE FROM %1").arg(target);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND "));
    // Makes the statement report the company of each row it touched, for the check inside the
    // transaction. A table without companies returns no rows, and the loop there has nothing to
    // check.
    if (table.companyScoped())
        sql += QStringLiteral(" RETURNING ") + table.companyColumn;

    // These are the values behind the stamp parameters: the session's user and the server's clock,
    // not anything the client sent. The state is the caller's, or "M" when empty.
    const QList<rpc::Param> stamps{
        {QStringLiteral("PST_COD_USUA"), rpc::FieldType::String, s.user},
        {QStringLiteral("PDT_ACT_HORA"), rpc::FieldType::DateTime, rtl::DateTime::now()},
        {QStringLiteral("PST_ACT_ESTA"), rpc::FieldType::String, state.isEmptyOrNull() ? rtl::Variant("M") : state}};
    const BoundSql bound = bindParams(call, sql, stamps);
    // The scope must be on the connection before the statement runs.
    call.db.setScope(scope);
    inClientTransaction(call.db, [&] {
        const ResultSet touched = call.db.clientQuery(bound.sql, bound.values, Restriction{false, table.name});
        for (const rtl::VariantList &row : touched.rows) {
            const qint64 company = row.value(0).toInt();
            // A second check, on the rows really touched. The range is tested before the cast to
            // int, so that a value such as 4294967299 cannot wrap round to company 3. The refusal
            // is thrown inside the transaction, before it can commit.
            if (company < 0 || company > 32767 || !companies.contains(int(company)))
                refuse(QStringLiteral("El usuario %1 no tiene permiso para modificar registros de la empresa %2")
                           .arg(s.user).arg(company));
        }
    });
    return {};
}

} // namespace server
