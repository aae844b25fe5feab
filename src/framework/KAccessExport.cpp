/*
 * Copies a dataset into a new SQLite file with a single table named after the dataset. The user
 * picks the file, then the table is created from the exportable columns and the rows go in through
 * one prepared INSERT inside a transaction. Table and INSERT use the same column list in the same
 * order, since values are matched by position. While rows are read the source's handlers and
 * display are set aside, and a failed export removes its file.
 */
#include "KAccessExport.h"

#include "FrmEspera.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace framework {

namespace {

struct DatabaseCloser {
    // sqlite3_close refuses a connection that still has open statements, so a Statement must be
    // declared after its Database and thus be destroyed first.
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// SQLITE_ROW and SQLITE_DONE are the normal answers of a step and count as success. The message
// belongs to the connection's latest call, so check has to follow that call directly.
void check(sqlite3 *db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw rtl::EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

void run(sqlite3 *db, const QString &sql)
{
    check(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
}

// Names come from the server's answer: anything but a plain name is quoted.
QString identifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch()) return name;
    // Inner quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// SQLite numbers its parameters from 1. The field's type chooses the storage form, after empty and
// null values have been bound as NULL.
void bind(sqlite3_stmt *stmt, int index, const db::Field &field)
{
    const rtl::Variant value = field.Value();
    if (value.isEmptyOrNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (field.DataType()) {
    case db::ftDate:
    case db::ftDateTime: {
        const rtl::DateTime date = value.toDateTime();
        // A date whose day count is zero or negative is stored as NULL. The text is a temporary
        // that dies at the end of the call, so SQLITE_TRANSIENT makes SQLite take its own copy.
        if (date.days() > 0)
            sqlite3_bind_text(stmt, index, date.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(),
                              -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt, index);
        return;
    }
    case db::ftFloat:
    case db::ftCurrency:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case db::ftSmallint:
    case db::ftInteger:
        sqlite3_bind_int64(stmt, index, value.toInt());
        return;
    case db::ftBlob:
    case db::ftBytes: {
        const QByteArray bytes = value.toBytes();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        sqlite3_bind_text(stmt, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
}

// The handlers that would run for every row while copying, and the display, are set aside and
// brought back whatever happens.
class SourceSetAside {
public:
    explicit SourceSetAside(db::DataSet &source)
        : m_source(source), m_calc(std::move(source.OnCalcFields)), m_afterScroll(std::move(source.AfterScroll)),
          m_beforeScroll(std::move(source.BeforeScroll))
    {
        source.DisableControls();
        // A moved-from std::function has no specified content, so each handler is cleared
        // explicitly.
        source.OnCalcFields = nullptr;
        source.AfterScroll = nullptr;
        source.BeforeScroll = nullptr;
    }
    ~SourceSetAside()
    {
        m_source.OnCalcFields = std::move(m_calc);
        m_source.AfterScroll = std::move(m_afterScroll);
        m_source.BeforeScroll = std::move(m_beforeScroll);
        // The handlers are already back when the cursor returns to the first row, and the controls
        // are enabled last, so the display does not follow the move. The original row is not
        // restored.
        if (m_source.Active()) m_source.First();
        m_source.EnableControls();
    }

private:
    db::DataSet &m_source;
    std::function<void(db::DataSet &)> m_calc, m_afterScroll, m_beforeScroll;
};

} // namespace

TKAccessExport::TKAccessExport(QObject *owner) : QObject(owner)
{
    FSaveDialog.filter = QStringLiteral("Base de Datos SQLite (*.sqlite)|*.sqlite");
    FSaveDialog.defaultExt = QStringLiteral("sqlite");
}

// An empty text means the type cannot be exported, and Columns uses that to leave the field out. A
// string field of size 20 gives " VARCHAR (20)".
QString TKAccessExport::ColumnDefinition(const db::Field &field)
{
    switch (field.DataType()) {
    case db::ftString:
    case db::ftFixedChar:
    case db::ftWideString:
        return QStringLiteral(" VARCHAR (%1)").arg(field.Size());
    case db::ftSmallint:
        return QStringLiteral(" SMALLINT");
    case db::ftInteger:
        return QStringLiteral(" INTEGER");
    case db::ftFloat:
    case db::ftCurrency:
        return QStringLiteral(" DOUBLE");
    case db::ftDate:
    case db::ftDateTime:
        return QStringLiteral(" DATETIME");
    case db::ftBlob:
    case db::ftBytes:
        return QStringLiteral(" LONGBINARY");
    case db::ftMemo:
    case db::ftWideMemo:
        return QStringLiteral(" MEMO");
    default:
        return QString();
    }
}

// The result follows the order of the requested names. Unknown names, fields that are not plain
// data and types without a definition are dropped silently.
QList<db::Field *> TKAccessExport::Columns(const db::DataSet &dataSet, const QStringList &campos)
{
    QList<db::Field *> fields;
    for (const QString &name : campos) {
        db::Field *field = dataSet.FindField(name);
        if (field && field->FieldKind() == db::fkData && !ColumnDefinition(*field).isEmpty()) fields << field;
    }
    return fields;
}

QString TKAccessExport::CreateTable(const db::DataSet &dataSet, const QStringList &campos)
{
    QStringList definitions;
    for (const db::Field *field : Columns(dataSet, campos)) definitions << identifier(field->FieldName()) + ColumnDefinition(*field);
    return QStringLiteral("CREATE TABLE ") + identifier(dataSet.objectName()) + QStringLiteral(" (")
         + definitions.join(QLatin1Char(',')) + QLatin1Char(')');
}

void TKAccessExport::ExportarDataSet()
{
    if (!FDataSet) return;
    // The dialog works on a copy, so the chosen name does not stay in FSaveDialog for the next
    // export.
    ui::FileRequest request = FSaveDialog;
    if (!ui::Dialogs::instance().saveFile(request)) return;
    TFrmEspera espera(qobject_cast<QWidget *>(parent()));
    espera.Label1->setText(QStringLiteral("Exportando MS Access, espere por favor."));
    espera.show();
    // By the time the handler runs, unwinding writeFile has closed the database, so the partial
    // file can be removed before the error goes on.
    try {
        writeFile(request.fileName);
    } catch (...) {
        QFile::remove(request.fileName);
        throw;
    }
}

void TKAccessExport::writeFile(const QString &fileName)
{
    // An existing file is replaced; with its old table still there, CREATE TABLE would fail.
    QFile::remove(fileName);
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a handle even when opening fails. It is owned before the check so
    // that it gets closed and its message can be read.
    Database db(raw);
    check(db.get(), opened);
    db::DataSet &source = *FDataSet;
    const SourceSetAside aside(source);
    const QList<db::Field *> fields = Columns(source, FFields);
    run(db.get(), CreateTable(source, FFields));

    QStringList marks;
    for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
    // The INSERT names no columns, so its marks must match the created table in number and order;
    // three fields give VALUES (?,?,?).
    const QString insert = QStringLiteral("INSERT INTO ") + identifier(source.objectName()) + QStringLiteral(" VALUES (")
                         + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    sqlite3_stmt *prepared = nullptr;
    check(db.get(), sqlite3_prepare_v2(db.get(), insert.toUtf8().constData(), -1, &prepared, nullptr));
    Statement stmt(prepared);
    // One transaction spans all rows. Without it SQLite would commit after each insert, which is
    // far slower.
    run(db.get(), QStringLiteral("BEGIN"));
    for (source.First(); !source.Eof(); source.Next()) {
        for (int i = 0; i < fields.size(); ++i) bind(stmt.get(), i + 1, *fields[i]);
        check(db.get(), sqlite3_step(stmt.get()));
        // A stepped statement must be reset before it takes new values. Old bindings survive the
        // reset, but the loop overwrites each of them for the next row.
        sqlite3_reset(stmt.get());
    }
    run(db.get(), QStringLiteral("COMMIT"));
}

} // namespace framework
