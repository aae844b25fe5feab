/*
 * Resolves provider names to tables, runs the statements that client datasets send and writes
 * their change logs back. Opening a provider binds the parameters, sets the session's scope on the
 * connection and streams the rows into the encoded answer. Applying finds the target table, sets a
 * scope for writing and passes each change to an Applier inside one transaction, with a savepoint
 * around each write. A rejected change comes back as an entry in the answer and the others go on,
 * while an exception that leaves the Applier undoes the whole log.
 */
#include "Providers.h"

#include "DeadlineView.h"
#include "Dialect.h"
#include "OpenAnswer.h"
#include "Schema.h"
#include "Values.h"
#include "rtl/Exception.h"
#include "rtl/SqlTokenizer.h"

#include <QCborArray>
#include <cmath>

namespace server {

namespace {

using rtl::EDatabaseError;
using rpc::findValue;

// Providers whose name or rights do not follow from a table of the schema. The fields are name,
// table, writable and tableFromSql, so an entry with a table and false after it can be read but
// applyProvider refuses to write through it. Several names may share one table.
const QList<ProviderDef> &specialProviders()
{
    static const QList<ProviderDef> list{
        {QStringLiteral("DtsPTemporal"), {}, true, true},
        {QStringLiteral("DtsPExpExcel"), {}, false, false},
        {QStringLiteral("DtsPBiEmple"), QStringLiteral("BI_EMPLE"), false, false},
        {QStringLiteral("DtsPCorreo"), QStringLiteral("BI_EMPLE"), false, false},
        {QStringLiteral("DtsGnEmpre"), QStringLiteral("GN_EMPRE"), false, false},
        {QStringLiteral("DtsPError"), QStringLiteral("GN_ERROR"), false, false},
        {QStringLiteral("DtsPCWord"), QStringLiteral("GN_CWORD"), true, false},
        {QStringLiteral("DtsPDRepo"), QStringLiteral("GN_DREPO"), true, false},
        {QStringLiteral("DtsPExiste"), {}, false, false},
        {kDeadlineViewProvider, {}, false, false},
    };
    return list;
}

bool sameValue(const rtl::Variant &a, const rtl::Variant &b)
{
    // Empty and null count as the same value; against anything else either one is a difference.
    if (a.isEmptyOrNull() || b.isEmptyOrNull())
        return a.isEmptyOrNull() == b.isEmptyOrNull();
    // Times are floating fractions of a day, and one day has 86,400,000 milliseconds, so the same
    // instant may differ in its last digits after a round trip through the engine.
    if (a.type() == rtl::VarType::DateTime || b.type() == rtl::VarType::DateTime)
        return std::abs(a.toDateTime().days() - b.toDateTime().days()) < 1.0 / 86400000.0; // within a millisecond
    // One numeric side is enough to compare both as doubles, so an integer 5 equals a stored 5.0.
    if (a.isNumeric() || b.isNumeric())
        return a.toDouble() == b.toDouble();
    if (a.type() == rtl::VarType::Bytes)
        return a.toBytes() == b.toBytes();
    return a.toString() == b.toString();
}

// Columns the server fills itself: who changed a row and when.
bool isStamp(const QString &column)
{
    return column == QLatin1String("ACT_USUA") || column == QLatin1String("ACT_HORA");
}

// Writes one change log into one table, on the client connection: the engine limits the rows to
// the call's scope; the rights are checked here per row's company.
class Applier {
public:
    // Keeps references only, so the call and the table must outlive it. Its statements go through
    // the call's own connection and so fall inside the transaction that applyProvider opened.
    Applier(Call &call, const TableDef &table) : m_call(call), m_db(call.db), m_table(table) {}

    // Answers the rejection of one change, or nothing when it was written.
    std::optional<rpc::ApplyError> apply(int index, const rpc::Change &change)
    {
        const Session &s = m_call.requireSession();
        // Stamping comes before the rights check, which reads the company that withStamps puts
        // into an audit row.
        const rpc::Change stamped = withStamps(change);
        // Throws instead of returning an error: a change without the right to make it undoes the
        // whole log, not just its own row.
        checkRights(stamped);
        rpc::ApplyError error{index, change.kind, {}, false, {}};
        if (change.kind != rpc::ChangeKind::Insert) {
            // Locked until the transaction ends: a change made meanwhile by another call is seen here.
            const auto stored = storedRow(change.original, true);
            if (!stored) {
                error.message = QStringLiteral("El registro ya no existe: otro usuario lo eliminó");
                return error;
            }
            // Compares each value the client originally read with the stored one. If it read 100
            // and another user has since saved 120, the change is refused and the current row goes
            // back with the error. Stamps are left out, and so are columns the table does not
            // have. The lookup in the stored row finds each column because storedRow reads them
            // all.
            for (const auto &[name, value] : change.original) {
                const ColumnDef *c = m_table.column(name);
                if (c && !isStamp(c->name) && !sameValue(coerce(value, c->type, s.dateFormat), *findValue(*stored, c->name))) {
                    error.message = QStringLiteral("Otro usuario modificó el registro (campo %1)").arg(c->name);
                    error.hasCurrent = true;
                    error.current = *stored;
                    return error;
                }
            }
        }
        // On PostgreSQL a failed statement blocks the rest of its transaction. Going back to this
        // savepoint undoes one row and keeps the changes written before it.
        m_db.clientScript(QStringLiteral("SAVEPOINT pravel_row"));
        try {
            write(stamped);
            m_db.clientScript(QStringLiteral("RELEASE SAVEPOINT pravel_row"));
        } catch (const EDatabaseError &e) {
            // Must come before storedRow below, which could not query in a failed transaction.
            // ROLLBACK TO leaves the savepoint in place, hence the RELEASE after it.
            m_db.clientScript(QStringLiteral("ROLLBACK TO SAVEPOINT pravel_row"));
            m_db.clientScript(QStringLiteral("RELEASE SAVEPOINT pravel_row"));
            error.message = e.message();
            // A failed insert has no original, so it is looked up by its new key: for a duplicate
            // key this finds the row already holding it.
            if (const auto stored = storedRow(change.kind == rpc::ChangeKind::Insert ? change.current : change.original, false)) {
                error.hasCurrent = true;
                error.current = *stored;
            }
            return error;
        }
        return std::nullopt;
    }

private:
    // The server's stamps replace what the client sent: the session's user and the server's
    // clock, as a window would have sent them; an audit row also gets its company and number.
    rpc::Change withStamps(const rpc::Change &change) const
    {
        const Session &s = m_call.requireSession();
        rpc::Change c = change;
        // A delete writes no values, so there is nothing to stamp.
        if (c.kind == rpc::ChangeKind::Delete)
            return c;
        // Overwrites the value the client sent, matching the name without regard to case, or
        // appends one. Columns the table lacks are passed over, so the same calls serve tables
        // with and without stamps.
        const auto set = [&](const QString &column, const rtl::Variant &value) {
            if (!m_table.column(column))
                return;
            for (auto &[name, v] : c.current)
                if (name.compare(column, Qt::CaseInsensitive) == 0) {
                    v = value;
                    return;
                }
            c.current.append({column, value});
        };
        const rtl::DateTime now = rtl::DateTime::now();
        if (m_table.name == QLatin1String("GN_LOGBO")) {
            set(QStringLiteral("LOG_USUA"), s.user);
            set(QStringLiteral("LOG_FECH"), now);
            set(QStringLiteral("LOG_CONS"), rtl::Variant::null());
            // Looked up after the calls above, because an append may move the entries this pointer
            // refers to.
            const rtl::Variant *company = findValue(c.current, QStringLiteral("COD_EMPR"));
            set(QStringLiteral("COD_EMPR"), s.company != 0 || !company || company->isEmptyOrNull() ? rtl::Variant(s.mainCompany()) : *company);
            return c;
        }
        set(QStringLiteral("ACT_USUA"), s.user);
        set(QStringLiteral("ACT_HORA"), now);
        return c;
    }

    void checkRights(const rpc::Change &change) const
    {
        const Session &s = m_call.requireSession();
        if (m_table.name == QLatin1String("GN_LOGBO")) {
            // The audit table only grows: changes and deletions are refused before any company is
            // looked at.
            if (change.kind != rpc::ChangeKind::Insert)
                throw EDatabaseError(QStringLiteral("Los registros de auditoría no se pueden modificar ni eliminar"));
            const qint64 company = findValue(change.current, QStringLiteral("COD_EMPR"))->toInt();
            // Any one of the write rights in the company is enough to add an audit row. covers()
            // is asked first, so the narrowing to int happens for a covered company only.
            const bool writes = s.covers(company) && std::any_of(WriteRights.begin(), WriteRights.end(), [&](Right r) {
                return s.allows(r, int(company));
            });
            if (!writes)
                throw EDatabaseError(QStringLiteral("El usuario %1 no puede escribir registros de auditoría en la empresa %2")
                                         .arg(s.user).arg(company));
            return;
        }
        // Passing this test is not enough: a session of type D still needs the right for the kind
        // of change, checked further down.
        if (m_table.global && s.type != QLatin1String("D"))
            throw EDatabaseError(QStringLiteral("Solo un administrador modifica la tabla %1").arg(m_table.name));
        // Both arrays are indexed by the change kind, so their order must follow the enum: insert,
        // modify, delete.
        static const char *const words[] = {"insertar", "modificar", "eliminar"};
        static const Right rights[] = {Right::Insert, Right::Edit, Right::Delete};
        for (const int company : companiesOf(change)) {
            // Company 0 passes here without covers() or allows(), but only in an EMP_VARI column;
            // under any other company column it goes on to both checks.
            if (company == 0 && m_table.companyColumn == QLatin1String("EMP_VARI") && s.type == QLatin1String("D"))
                continue; // a flag of every company
            if (!s.covers(company))
                throw EDatabaseError(QStringLiteral("El usuario %1 no tiene acceso a la empresa %2").arg(s.user).arg(company));
            if (!s.allows(rights[int(change.kind)], company))
                throw EDatabaseError(QStringLiteral("El usuario %1 no tiene permiso para %2 registros de %3 en la empresa %4")
                                         .arg(s.user, QLatin1String(words[int(change.kind)]), m_table.name)
                                         .arg(company));
        }
        // For a table without a company column the loop above had nothing to go through, so the
        // right is asked for in the session's main company.
        if (!m_table.companyScoped() && !s.allows(rights[int(change.kind)], s.mainCompany()))
            throw EDatabaseError(QStringLiteral("El usuario %1 no tiene permiso para %2 registros de %3")
                                     .arg(s.user, QLatin1String(words[int(change.kind)]), m_table.name));
    }

    // The companies of the rows a change touches: the original's and the new values'.
    QList<int> companiesOf(const rpc::Change &change) const
    {
        QList<int> companies;
        if (!m_table.companyScoped())
            return companies;
        const rtl::Variant *before = findValue(change.original, m_table.companyColumn);
        const rtl::Variant *after = findValue(change.current, m_table.companyColumn);
        // Applies only when the client sent both values; write() leaves the company column out of
        // the update in either case.
        if (change.kind == rpc::ChangeKind::Modify && before && after && !sameValue(*before, *after))
            throw EDatabaseError(QStringLiteral("Un registro no puede pasar a otra empresa"));
        // A delete is judged by its original values, an insert by its new ones and a modification
        // by both, so the list may name one company twice.
        for (const rpc::Record *record : {&change.original, &change.current}) {
            const rtl::Variant *value = findValue(*record, m_table.companyColumn);
            if (!value || value->isEmptyOrNull())
                continue;
            const qint64 company = value->toInt();
            // Checked before the narrowing to int. 40000 is above the largest SMALLINT, 32767, and
            // 3.5 differs from its whole part, so both are refused, as is text that is not a
            // number.
            if (company < 0 || company > 32767 || !value->isNumeric() || value->toDouble() != double(company))
                throw EDatabaseError(QStringLiteral("La empresa %1 no es válida").arg(rtl::VarToStr(*value)));
            companies.append(int(company));
        }
        return companies;
    }

    // Adds the key values to the list and returns the matching condition. Markers count on from
    // what the list already holds: with firstIndex 1 and two values present, the first key column
    // gets marker 1 + 3 - 1 = 3.
    QString keyCondition(const rpc::Record &record, rtl::VariantList &values, int firstIndex) const
    {
        QStringList parts;
        for (const QString &key : m_table.keyColumns()) {
            const rtl::Variant *value = findValue(record, key);
            // A missing key column would widen the condition to more rows, and "= NULL" matches
            // none, so neither gets as far as a statement.
            if (!value || value->isEmptyOrNull())
                throw EDatabaseError(QStringLiteral("Falta el valor de la columna clave %1 de %2").arg(key, m_table.name));
            values.append(coerce(*value, m_table.column(key)->type, m_call.requireSession().dateFormat));
            parts.append(QStringLiteral("%1 = %2").arg(key, m_db.placeholder(firstIndex + int(values.size()) - 1)));
        }
        return parts.join(QLatin1String(" AND "));
    }

    // Reads the whole row by its key, in the schema's column order, optionally locking it. No
    // result means that no such row is visible within the scope of the call.
    std::optional<rpc::Record> storedRow(const rpc::Record &keyValues, bool lock) const
    {
        rtl::VariantList values;
        QStringList names;
        for (const ColumnDef &c : m_table.columns)
            names.append(c.name);
        const QString condition = keyCondition(keyValues, values, 1);
        const ResultSet r = m_db.clientQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                                                 .arg(names.join(QLatin1Char(',')), table(), condition,
                                                      lock ? m_db.lockClause() : QString()),
                                             values, writing());
        if (r.rows.isEmpty())
            return std::nullopt;
        rpc::Record record;
        // The select list was built from the same names, so one index serves both.
        for (qsizetype i = 0; i < names.size(); ++i)
            record.append({names[i], r.rows[0][i]});
        return record;
    }

    // Columns and values grow in step, so the column at position i belongs to marker i + 1 in both
    // the INSERT and the UPDATE.
    void write(const rpc::Change &change)
    {
        const QString &dateFormat = m_call.requireSession().dateFormat;
        rtl::VariantList values;
        QStringList columns;
        for (const auto &[name, value] : change.current) {
            const ColumnDef *c = m_table.column(name);
            // Passes over names the table does not have, generated columns without a value, which
            // the engine fills, and repeats of a column already taken.
            if (!c || (c->generated && value.isEmptyOrNull()) || columns.contains(c->name))
                continue;
            if (change.kind == rpc::ChangeKind::Modify && c->name == m_table.companyColumn)
                continue; // the same company (checkRights): a row never moves to another one
            values.append(coerce(value, c->type, dateFormat));
            // SQLite keeps any length; both engines must store the same.
            if (c->type == rpc::FieldType::String && c->size > 0 && values.last().type() == rtl::VarType::String
                && values.last().toString().size() > c->size)
                throw EDatabaseError(QStringLiteral("El valor de la columna %1 tiene más de %2 caracteres").arg(c->name).arg(c->size));
            columns.append(c->name);
        }
        switch (change.kind) {
        case rpc::ChangeKind::Insert: {
            QStringList marks;
            for (int i = 1; i <= columns.size(); ++i)
                marks.append(m_db.placeholder(i));
            m_db.clientQuery(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table(), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                             values, writing());
            break;
        }
        case rpc::ChangeKind::Modify: {
            // An UPDATE with an empty SET list is not valid SQL. Returning normally counts the
            // change as applied.
            if (columns.isEmpty())
                return;
            QStringList sets;
            for (int i = 0; i < columns.size(); ++i)
                sets.append(QStringLiteral("%1 = %2").arg(columns[i], m_db.placeholder(i + 1)));
            // The key comes from the original values, so a change to a key column still finds the
            // old row. With two columns set, markers 1 and 2 are theirs and the key starts at 3,
            // even though 1 is passed.
            const QString condition = keyCondition(change.original, values, 1);
            m_db.clientQuery(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table(), sets.join(QLatin1Char(',')), condition),
                             values, writing());
            break;
        }
        case rpc::ChangeKind::Delete: {
            // A list of its own, because the one above may hold new values for which the DELETE
            // has no markers.
            rtl::VariantList keyValues;
            const QString condition = keyCondition(change.original, keyValues, 1);
            m_db.clientQuery(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table(), condition), keyValues, writing());
            break;
        }
        }
    }

    QString table() const { return m_db.clientTable(m_table.name); }
    // Goes with the reads of storedRow as well as with the writes, naming the table being changed.
    Restriction writing() const { return Restriction{false, m_table.name}; }

    Call &m_call;
    Database &m_db;
    const TableDef &m_table;
};

} // namespace

std::optional<ProviderDef> findProvider(const QString &name)
{
    // The special names are searched first and win over a table's provider of the same name.
    for (const ProviderDef &p : specialProviders())
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    // Each table that is not internal has a provider named after it, writable when clients may
    // write the table.
    for (const TableDef &t : schema()) {
        if (!t.internal && providerName(t.name).compare(name, Qt::CaseInsensitive) == 0)
            return ProviderDef{providerName(t.name), t.name, t.clientWritable(), false};
    }
    return std::nullopt;
}

QString tableOfStatement(const QString &sql)
{
    const rtl::SqlTokens t(sql);
    qsizetype at = t.findWord(u"FROM");
    // FROM is looked for first and the other words only while nothing has been found: "update
    // nm_contr set ..." gives NM_CONTR through UPDATE.
    for (const char16_t *word : {u"UPDATE", u"INTO"})
        if (at < 0)
            at = t.findWord(word);
    if (at < 0)
        return {};
    const qsizetype name = t.nextCode(at + 1);
    // Anything but a name after the word, such as the parenthesis of a subquery, gives an empty
    // result.
    if (name >= t.size() || (t[name].kind != rtl::SqlTokenKind::Word && t[name].kind != rtl::SqlTokenKind::QuotedName))
        return {};
    return t.name(name).toUpper();
}

BoundSql bindParams(const Call &call, const QString &sql, const QList<rpc::Param> &params)
{
    // Both engines end a statement's text at a NUL: what follows it (a condition the server
    // added) would be left out.
    if (sql.contains(QChar(0)))
        throw EDatabaseError(QStringLiteral("La sentencia contiene un carácter nulo"));
    // A call without a session has no date format of its own and uses this one.
    const QString dateFormat = call.session ? call.session->dateFormat : QStringLiteral("dd/mm/yyyy");
    const EngineSql engineSql = translateSql(sql, call.db.engine(), dateFormat);
    BoundSql bound{engineSql.sql, {}};
    // The values follow the engine's list and not the client's: a name listed twice is bound
    // twice, and a parameter the statement does not use is ignored.
    for (const QString &name : engineSql.parameters) {
        const auto it = std::find_if(params.begin(), params.end(),
                                     [&](const rpc::Param &p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == params.end())
            throw EDatabaseError(QStringLiteral("Falta el valor del parámetro :%1").arg(name));
        bound.values.append(coerce(it->value, it->type, dateFormat));
    }
    return bound;
}

QByteArray openProvider(Call &call, const QString &providerName, const QString &sql, const QList<rpc::Param> &params)
{
    const Session &session = call.requireSession();
    if (!findProvider(providerName))
        throw EDatabaseError(QStringLiteral("El proveedor %1 no existe en el servidor").arg(providerName));
    // The view runs its own statement: what the client sent as text is not read.
    if (providerName.compare(kDeadlineViewProvider, Qt::CaseInsensitive) == 0)
        return openDeadlineView(call, params);
    const BoundSql bound = bindParams(call, sql, params);
    // Must come before the client's statement. Connections are shared through a pool, so this one
    // may have served another session.
    call.db.setScope(session.scope({}));
    // Widened to 64 bits before multiplying: 2048 MB is already 2^31 bytes, one more than an int
    // holds.
    OpenAnswer answer(qint64(call.settings.maxAnswerMb) * 1024 * 1024,
                      [&](const QString &sealed) { return call.secrets.open(session.user, sealed); });
    call.db.clientRead(bound.sql, bound.values, answer);
    return answer.finish();
}

QCborMap applyProvider(Call &call, const QString &providerName, const QString &sql, const QList<rpc::Change> &changes,
                       int maxErrors)
{
    call.requireSession();
    const auto provider = findProvider(providerName);
    if (!provider)
        throw EDatabaseError(QStringLiteral("El proveedor %1 no existe en el servidor").arg(providerName));
    // A provider with a fixed table ignores the statement; only tableFromSql providers take the
    // table from its text.
    const QString tableName = provider->tableFromSql ? tableOfStatement(sql) : provider->table;
    const TableDef *table = findTable(tableName);
    if (!provider->writable || !table)
        throw EDatabaseError(QStringLiteral("El proveedor %1 es de solo lectura").arg(providerName));
    if (!table->clientWritable())
        throw EDatabaseError(QStringLiteral("La tabla %1 no se puede modificar desde este programa").arg(table->name));
    QCborArray errors;
    int applied = 0;
    // Opening passes an empty list of rights here; writing passes WriteRights, so the scope is
    // built from those.
    call.db.setScope(call.requireSession().scope(WriteRights));
    call.db.clientScript(call.db.clientBegin());
    try {
        Applier applier(call, *table);
        for (int i = 0; i < changes.size(); ++i) {
            if (const auto error = applier.apply(i, changes[i])) {
                errors.append(toCbor(*error));
                // A negative maxErrors sets no limit. With 0 the first error ends the loop, with 2
                // the third does, and the changes after it are not tried.
                if (maxErrors >= 0 && errors.size() > maxErrors)
                    break;
            } else {
                ++applied;
            }
        }
    } catch (...) {
        // Closes the transaction before the error goes on, so that the connection does not keep it
        // open.
        call.db.clientScript(QStringLiteral("ROLLBACK"));
        throw;
    }
    // Past the limit everything is undone, so the count returns to zero while the errors are still
    // reported. Within it the good rows are committed even though others were rejected: five
    // changes with two errors and no limit give applied 3.
    if (maxErrors >= 0 && errors.size() > maxErrors) {
        call.db.clientScript(QStringLiteral("ROLLBACK"));
        applied = 0;
    } else {
        call.db.clientScript(QStringLiteral("COMMIT"));
    }
    return {{QStringLiteral("errors"), errors}, {QStringLiteral("applied"), applied}};
}

} // namespace server
