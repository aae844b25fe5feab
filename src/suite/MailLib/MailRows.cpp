/*
 * Runs the caller's statement and turns its result into rows of text keyed by field name,
 * completed with employee data where the statement yields COD_EMPL. ReadMailRows settles the list
 * of fields first, then walks the records, passing each through valuesOf and, if needed,
 * Employees::addTo. Employees keeps one query and the answers already found, and lives for a
 * single reading.
 */
#include "MailRows.h"

#include "data/SClientDataSet.h"
#include "db/Field.h"
#include "rtl/Strings.h"

#include <QScopeGuard>

namespace maillib {

namespace {

// Serves both as the columns of the employee query and as the fields added to the result, which
// keeps the two in step.
const QStringList &employeeFields()
{
    static const QStringList fields{QStringLiteral("COD_EMPR"), QStringLiteral("NOM_EMPL"), QStringLiteral("APE_EMPL"),
                                    QStringLiteral("BOX_MAIL"), QStringLiteral("EEE_MAIL")};
    return fields;
}

RowValues valuesOf(const db::DataSet &dataSet)
{
    RowValues values;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const db::Field &field = *dataSet.Fields()[i];
        // Upper-case keys let the lookups by constant name work whatever case the statement used.
        values.insert(field.FieldName().toUpper(), rtl::TrimRight(field.AsString()));
    }
    return values;
}

// The employee of each row, looked up once per company and code; the row's own values win.
class Employees {
public:
    explicit Employees(data::SDCOMConnection &connection)
    {
        m_query.setRemoteServer(&connection);
        m_query.setProviderName(QStringLiteral("DtsPCorreo"));
    }

    void addTo(RowValues &row)
    {
        const QString company = row.value(QStringLiteral("COD_EMPR")), employee = row.value(QStringLiteral("COD_EMPL"));
        // The separator keeps pairs apart: company 1 with employee 23 gives 1|23, and company 12
        // with employee 3 gives 12|3.
        const QString key = company + u'|' + employee;
        auto known = m_known.constFind(key);
        // An empty answer is stored too, so an employee that does not exist is queried only once.
        if (known == m_known.cend()) known = m_known.insert(key, find(company, employee));
        // A field the row already has is kept even when its text is empty.
        for (auto it = known->cbegin(); it != known->cend(); ++it)
            if (!row.contains(it.key())) row.insert(it.key(), it.value());
    }

private:
    RowValues find(const QString &company, const QString &employee)
    {
        if (employee.isEmpty()) return {};
        QString sql = QStringLiteral("SELECT ") + employeeFields().join(QStringLiteral(", "))
                      + QStringLiteral(" FROM BI_EMPLE WHERE (COD_EMPL = :P_COD_EMPL)");
        // Without a company the code alone decides, and the first employee found is taken.
        if (!company.isEmpty()) sql += QStringLiteral(" AND (COD_EMPR = :P_COD_EMPR)");
        m_query.Close();
        m_query.setCommandText(sql);
        // The text depends on whether there is a company, so the parameters are built anew for
        // each query.
        m_query.Params().ParseSQL(sql, true);
        m_query.ParamByName(QStringLiteral("P_COD_EMPL")).setAsFloat(employee.toDouble());
        if (!company.isEmpty()) m_query.ParamByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(company.toInt());
        m_query.Open();
        // Closes the query on an exception as well; on a normal return the values have been copied
        // by then.
        const auto close = qScopeGuard([this] { m_query.Close(); });
        return m_query.IsEmpty() ? RowValues() : valuesOf(m_query);
    }

    data::SClientDataSet m_query;
    QHash<QString, RowValues> m_known;
};

} // namespace

MailRows ReadMailRows(data::SDCOMConnection &connection, const QString &sql)
{
    data::SClientDataSet temporal;
    temporal.setRemoteServer(&connection);
    temporal.setProviderName(QStringLiteral("DtsPTemporal"));
    temporal.setCommandText(sql);
    temporal.Open();
    MailRows result;
    for (int i = 0; i < temporal.FieldCount(); ++i) result.fields << temporal.Fields()[i]->FieldName().toUpper();
    result.employees = result.fields.contains(QStringLiteral("COD_EMPL"));
    // Names the statement already yields are skipped, so no field is listed twice.
    if (result.employees)
        for (const QString &name : employeeFields())
            if (!result.fields.contains(name)) result.fields << name;
    Employees employees(connection);
    for (temporal.First(); !temporal.Eof(); temporal.Next()) {
        RowValues row = valuesOf(temporal);
        if (result.employees) employees.addTo(row);
        result.rows << row;
    }
    return result;
}

} // namespace maillib
