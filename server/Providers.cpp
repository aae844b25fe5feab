#include "Providers.h"

#include "Dialect.h"
#include "Schema.h"
#include "Values.h"
#include "rtl/Exception.h"

#include <QCborArray>
#include <QRegularExpression>
#include <cmath>

namespace server {

namespace {

using rtl::EDatabaseError;
using rpc::findValue;

// Tables the module only reads through their own providers.
const QStringList readOnlyTables{QStringLiteral("NM_CONTR"), QStringLiteral("GN_CALEN"), QStringLiteral("GN_INFNO"),
                                 QStringLiteral("GN_CORNO"), QStringLiteral("GN_EMPRE"), QStringLiteral("GN_ERROR")};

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
    };
    return list;
}

bool sameValue(const rtl::Variant &a, const rtl::Variant &b)
{
    if (a.isEmptyOrNull() || b.isEmptyOrNull())
        return a.isEmptyOrNull() == b.isEmptyOrNull();
    if (a.type() == rtl::VarType::DateTime || b.type() == rtl::VarType::DateTime)
        return std::abs(a.toDateTime().days() - b.toDateTime().days()) < 1.0 / 86400000.0; // within a millisecond
    if (a.isNumeric() || b.isNumeric())
        return a.toDouble() == b.toDouble();
    if (a.type() == rtl::VarType::Bytes)
        return a.toBytes() == b.toBytes();
    return a.toString() == b.toString();
}

class Applier {
public:
    Applier(Call &call, const TableDef &table) : m_call(call), m_db(call.db), m_table(table) {}

    // Answers the rejection of one change, or nothing when it was written.
    std::optional<rpc::ApplyError> apply(int index, const rpc::Change &change)
    {
        const Session &s = m_call.requireSession();
        checkRights(change);
        checkCompany(change);
        rpc::ApplyError error{index, change.kind, {}, false, {}};
        if (change.kind != rpc::ChangeKind::Insert) {
            const auto stored = storedRow(change.original);
            if (!stored) {
                error.message = QStringLiteral("El registro ya no existe: otro usuario lo eliminó");
                return error;
            }
            for (const auto &[name, value] : change.original) {
                const ColumnDef *c = m_table.column(name);
                if (c && !sameValue(coerce(value, c->type, s.dateFormat), *findValue(*stored, c->name))) {
                    error.message = QStringLiteral("Otro usuario modificó el registro (campo %1)").arg(c->name);
                    error.hasCurrent = true;
                    error.current = *stored;
                    return error;
                }
            }
        }
        m_db.execute(QStringLiteral("SAVEPOINT pravel_row"));
        try {
            write(change);
            m_db.execute(QStringLiteral("RELEASE SAVEPOINT pravel_row"));
        } catch (const EDatabaseError &e) {
            m_db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT pravel_row"));
            m_db.execute(QStringLiteral("RELEASE SAVEPOINT pravel_row"));
            error.message = e.message();
            if (const auto stored = storedRow(change.kind == rpc::ChangeKind::Insert ? change.current : change.original)) {
                error.hasCurrent = true;
                error.current = *stored;
            }
            return error;
        }
        return std::nullopt;
    }

private:
    void checkRights(const rpc::Change &change) const
    {
        const Session &s = m_call.requireSession();
        if (m_table.name == QLatin1String("GN_LOGBO")) {
            if (change.kind != rpc::ChangeKind::Insert)
                throw EDatabaseError(QStringLiteral("Los registros de auditoría no se pueden modificar ni eliminar"));
            const rtl::Variant *user = findValue(change.current, QStringLiteral("LOG_USUA"));
            if (!user || rtl::VarToStr(*user).trimmed().compare(s.user, Qt::CaseInsensitive) != 0)
                throw EDatabaseError(QStringLiteral("El registro de auditoría debe llevar el usuario de la sesión"));
            return;
        }
        static const char *const words[] = {"insertar", "modificar", "eliminar"};
        static const Right rights[] = {Right::Insert, Right::Edit, Right::Delete};
        if (!s.allows(rights[int(change.kind)]))
            throw EDatabaseError(QStringLiteral("El usuario %1 no tiene permiso para %2 registros de %3")
                                     .arg(s.user, QLatin1String(words[int(change.kind)]), m_table.name));
    }

    // Rows of a company table must belong to a company of the user, and to the session's one
    // when the session is scoped.
    void checkCompany(const rpc::Change &change)
    {
        if (!m_table.column(QStringLiteral("COD_EMPR")))
            return;
        for (const rpc::Record *record : {&change.original, &change.current}) {
            const rtl::Variant *value = findValue(*record, QStringLiteral("COD_EMPR"));
            if (!value || value->isEmptyOrNull())
                continue;
            const int company = int(value->toInt());
            const Session &s = m_call.requireSession();
            if ((s.company != 0 && company != s.company) || !allowedCompany(company))
                throw EDatabaseError(QStringLiteral("El usuario %1 no tiene acceso a la empresa %2").arg(s.user).arg(company));
        }
    }

    bool allowedCompany(int company)
    {
        auto it = m_companies.find(company);
        if (it == m_companies.end())
            it = m_companies.insert(company, !companyFlags(m_db, m_call.requireSession().user, company).isEmpty());
        return *it;
    }

    QString keyCondition(const rpc::Record &record, rtl::VariantList &values, int firstIndex) const
    {
        QStringList parts;
        for (const QString &key : m_table.keyColumns()) {
            const rtl::Variant *value = findValue(record, key);
            if (!value || value->isEmptyOrNull())
                throw EDatabaseError(QStringLiteral("Falta el valor de la columna clave %1 de %2").arg(key, m_table.name));
            values.append(coerce(*value, m_table.column(key)->type, m_call.requireSession().dateFormat));
            parts.append(QStringLiteral("%1 = %2").arg(key, m_db.placeholder(firstIndex + int(values.size()) - 1)));
        }
        return parts.join(QLatin1String(" AND "));
    }

    std::optional<rpc::Record> storedRow(const rpc::Record &keyValues) const
    {
        rtl::VariantList values;
        QStringList names;
        for (const ColumnDef &c : m_table.columns)
            names.append(c.name);
        const QString condition = keyCondition(keyValues, values, 1);
        const ResultSet r = m_db.query(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(names.join(QLatin1Char(',')), m_table.name, condition), values);
        if (r.rows.isEmpty())
            return std::nullopt;
        rpc::Record record;
        for (qsizetype i = 0; i < names.size(); ++i)
            record.append({names[i], r.rows[0][i]});
        return record;
    }

    void write(const rpc::Change &change)
    {
        const QString &dateFormat = m_call.requireSession().dateFormat;
        rtl::VariantList values;
        QStringList columns;
        for (const auto &[name, value] : change.current) {
            const ColumnDef *c = m_table.column(name);
            if (!c || (c->generated && value.isEmptyOrNull()) || columns.contains(c->name))
                continue;
            values.append(coerce(value, c->type, dateFormat));
            columns.append(c->name);
        }
        switch (change.kind) {
        case rpc::ChangeKind::Insert: {
            QStringList marks;
            for (int i = 1; i <= columns.size(); ++i)
                marks.append(m_db.placeholder(i));
            m_db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(m_table.name, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                         values);
            break;
        }
        case rpc::ChangeKind::Modify: {
            if (columns.isEmpty())
                return;
            QStringList sets;
            for (int i = 0; i < columns.size(); ++i)
                sets.append(QStringLiteral("%1 = %2").arg(columns[i], m_db.placeholder(i + 1)));
            const QString condition = keyCondition(change.original, values, 1);
            m_db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table.name, sets.join(QLatin1Char(',')), condition),
                         values);
            break;
        }
        case rpc::ChangeKind::Delete: {
            rtl::VariantList keyValues;
            const QString condition = keyCondition(change.original, keyValues, 1);
            m_db.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table.name, condition), keyValues);
            break;
        }
        }
    }

    Call &m_call;
    Database &m_db;
    const TableDef &m_table;
    QHash<int, bool> m_companies;
};

rpc::FieldDef fieldOf(const ResultColumn &column)
{
    rpc::FieldDef field{column.name, column.type, column.size, false, false};
    if (const TableDef *table = findTable(column.table)) {
        if (const ColumnDef *c = table->column(column.column)) {
            field.type = c->type;
            field.size = c->size;
            field.required = c->required && !c->generated;
            field.key = c->key;
        }
    }
    if (field.type == rpc::FieldType::String && field.size == 0)
        field.size = 255;
    return field;
}

} // namespace

std::optional<ProviderDef> findProvider(const QString &name)
{
    for (const ProviderDef &p : specialProviders())
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    for (const TableDef &t : schema()) {
        if (!t.internal && providerName(t.name).compare(name, Qt::CaseInsensitive) == 0)
            return ProviderDef{providerName(t.name), t.name, !t.serverOnly && !readOnlyTables.contains(t.name), false};
    }
    return std::nullopt;
}

QString tableOfStatement(const QString &sql)
{
    static const QRegularExpression from(QStringLiteral(R"(\b(?:FROM|UPDATE|INTO)\s+([A-Za-z_][A-Za-z0-9_]*))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

BoundSql bindParams(const Call &call, const QString &sql, const QList<rpc::Param> &params)
{
    const QString dateFormat = call.session ? call.session->dateFormat : QStringLiteral("dd/mm/yyyy");
    const EngineSql engineSql = translateSql(sql, call.db.engine(), dateFormat);
    BoundSql bound{engineSql.sql, {}};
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
    const BoundSql bound = bindParams(call, sql, params);
    const ResultSet result = call.db.clientQuery(bound.sql, bound.values, Restriction{true, {}, companyScope(call.db, session)});
    QByteArray answer;
    QCborStreamWriter writer(&answer);
    writer.startMap(2);
    writer.append(QLatin1String("fields"));
    writer.startArray(quint64(result.columns.size()));
    QList<int> sealed; // mailbox passwords: opened for their owner only
    for (int i = 0; i < result.columns.size(); ++i) {
        const ResultColumn &c = result.columns[i];
        QCborValue(toCbor(fieldOf(c))).toCbor(writer);
        if (c.table == QLatin1String("GN_USUAR") && c.column == QLatin1String("PAS_MBOX"))
            sealed.append(i);
    }
    writer.endArray();
    writer.append(QLatin1String("rows"));
    writer.startArray(quint64(result.rows.size()));
    for (const rtl::VariantList &row : result.rows) {
        writer.startArray(quint64(row.size()));
        for (int i = 0; i < row.size(); ++i) {
            if (sealed.contains(i) && !row[i].isNull())
                writer.append(call.secrets.open(session.user, row[i].toString()));
            else
                rpc::writeCbor(writer, row[i]);
        }
        writer.endArray();
    }
    writer.endArray();
    writer.endMap();
    return answer;
}

QCborMap applyProvider(Call &call, const QString &providerName, const QString &sql, const QList<rpc::Change> &changes,
                       int maxErrors)
{
    call.requireSession();
    const auto provider = findProvider(providerName);
    if (!provider)
        throw EDatabaseError(QStringLiteral("El proveedor %1 no existe en el servidor").arg(providerName));
    const QString tableName = provider->tableFromSql ? tableOfStatement(sql) : provider->table;
    const TableDef *table = findTable(tableName);
    if (!provider->writable || !table)
        throw EDatabaseError(QStringLiteral("El proveedor %1 es de solo lectura").arg(providerName));
    if (table->internal || table->serverOnly || readOnlyTables.contains(table->name))
        throw EDatabaseError(QStringLiteral("La tabla %1 no se puede modificar desde este programa").arg(table->name));
    QCborArray errors;
    int applied = 0;
    call.db.begin();
    try {
        Applier applier(call, *table);
        for (int i = 0; i < changes.size(); ++i) {
            if (const auto error = applier.apply(i, changes[i])) {
                errors.append(toCbor(*error));
                if (maxErrors >= 0 && errors.size() > maxErrors)
                    break;
            } else {
                ++applied;
            }
        }
    } catch (...) {
        call.db.rollback();
        throw;
    }
    if (maxErrors >= 0 && errors.size() > maxErrors) {
        call.db.rollback();
        applied = 0;
    } else {
        call.db.commit();
    }
    return {{QStringLiteral("errors"), errors}, {QStringLiteral("applied"), applied}};
}

} // namespace server
