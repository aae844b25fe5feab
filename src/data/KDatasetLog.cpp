/*
 * Writes a GN_LOGBO row through a second dataset whenever the watched dataset deletes a row or
 * posts an edit. setDataSet builds that writer to match the kind of dataset and chains the
 * handlers; beforeEdit takes a snapshot of the values, which beforePost compares with the current
 * ones. Both writing handlers run prepare, takeEmployee and writeRow in that order, and an
 * exception from one of them leaves the handler before the delete or post goes on. Table name and
 * primary key are looked up when first needed and kept until another dataset is set.
 */
#include "KDatasetLog.h"

#include "SDCOMConnection.h"
#include "SQuery.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "rtl/Platform.h"
#include "rtl/SqlTokenizer.h"
#include "rtl/Strings.h"

namespace data {

namespace {
const QString CRLF = QStringLiteral("\r\n");
// The condition holds for no row, so opening the writer brings the columns to append to and no
// existing audit rows.
const QString LogStatement = QStringLiteral("SELECT * FROM GN_LOGBO WHERE 1 = 0");
const QString ReadOnlyError = QStringLiteral("La consulta para las pistas de Auditoría debe ser modificable y de una sola tabla");
const QString NoTableError = QStringLiteral("La consulta no tiene asignada la tabla principal");

enum class Kind { Other, Query, ServerClient, Client };

// SQuery and SClientDataSet are both db::ClientDataSet, so the general class must be tested last
// or it would claim them too. A null dataset gives Other.
Kind kindOf(db::DataSet *dataSet)
{
    if (qobject_cast<SQuery *>(dataSet))
        return Kind::Query;
    if (qobject_cast<SClientDataSet *>(dataSet))
        return Kind::ServerClient;
    if (qobject_cast<db::ClientDataSet *>(dataSet))
        return Kind::Client;
    return Kind::Other;
}

// The writer gets owner as its QObject parent. Other yields null, which raises nothing here:
// prepareWriter throws when the first row has to be logged.
db::ClientDataSet *makeWriter(Kind kind, QObject *owner)
{
    switch (kind) {
    case Kind::Query: return new SQuery(owner);
    case Kind::ServerClient: return new SClientDataSet(owner);
    case Kind::Client: return new db::ClientDataSet(owner);
    case Kind::Other: break;
    }
    return nullptr;
}

QString className(const QObject *object)
{
    // The meta-object name includes the namespace: in "data::SQuery" the last colon is at 5, so
    // the text from 6 is "SQuery". Without a colon, lastIndexOf gives -1 and the whole name stays.
    const QString name = QString::fromLatin1(object->metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

using Handler = std::function<void(db::DataSet &)>;

// Runs the handler the dataset had, then the log's own while the log still watches the dataset
// as it did when the handler was installed.
Handler chained(Handler kept, QPointer<TKDatasetLog> log, quint64 watch, void (TKDatasetLog::*own)(db::DataSet &))
{
    return [kept = std::move(kept), log, watch, own](db::DataSet &dataSet) {
        if (kept)
            kept(dataSet);
        // Handlers stay in a dataset after the log moves on. If the log is set to A, then B, then
        // A again, A holds links with watch 1 and 3, and just the one with 3 writes, so a delete
        // is logged once. The guarded pointer covers a log that is already destroyed.
        if (log && log->Watches(dataSet, watch))
            (log.data()->*own)(dataSet);
    };
}
} // namespace

TKDatasetLog::TKDatasetLog(QObject *owner) : QObject(owner)
{
    // One minute unless setCloseTime changes it; the timer does not run until writeRow starts it.
    m_timer.setInterval(60000);
    connect(&m_timer, &QTimer::timeout, this, &TKDatasetLog::idle);
}

TKDatasetLog::~TKDatasetLog() = default;

void TKDatasetLog::setDataSet(db::DataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // A new number switches off the links installed for the previous dataset. The writer goes
    // before the provider because it may hold a pointer to it.
    ++m_watch;
    delete m_cds;
    m_cdsProvider.reset();
    m_dataSet = dataSet;
    m_tableName.clear();
    m_fieldsPrimaryKey.clear();
    m_fieldsPrimaryKeyVerified = false;
    m_cds = makeWriter(kindOf(dataSet), this);
    if (m_cds) {
        m_cds->setObjectName(QStringLiteral("CdsGnLogbo"));
        m_cds->setCommandText(LogStatement);
        // An audit row the server refuses must stop the watched operation, never ask the user.
        m_cds->OnReconcileError = SClientDataSet::PravelReconcileError;
    }
    if (!dataSet)
        return;
    dataSet->BeforeDelete = chained(std::move(dataSet->BeforeDelete), this, m_watch, &TKDatasetLog::beforeDelete);
    dataSet->BeforeEdit = chained(std::move(dataSet->BeforeEdit), this, m_watch, &TKDatasetLog::beforeEdit);
    dataSet->BeforePost = chained(std::move(dataSet->BeforePost), this, m_watch, &TKDatasetLog::beforePost);
}

// A row the server never took (an insert it rejected) leaves no trace when deleted or edited.
void TKDatasetLog::beforeDelete(db::DataSet &dataSet)
{
    if (!m_enabled || dataSet.UpdateStatus() == db::usInserted)
        return;
    prepare(false);
    QString text;
    // Data fields alone are listed, one per line: a field labelled Total holding 15 gives "Total =
    // 15".
    for (const db::Field *field : dataSet.Fields())
        if (field->FieldKind() == db::fkData)
            text += field->DisplayLabel() + QStringLiteral(" = ") + field->AsString() + CRLF;
    takeEmployee();
    writeRow(QStringLiteral("D"), text);
}

void TKDatasetLog::beforeEdit(db::DataSet &dataSet)
{
    if (!m_enabled)
        return;
    // Takes every field, whatever its kind, so that position i here is position i of Fields() in
    // beforePost. Skipping some would pair values with the wrong fields.
    m_fieldsValuesBeforeEdit.clear();
    for (const db::Field *field : dataSet.Fields())
        m_fieldsValuesBeforeEdit.append(field->AsString());
}

void TKDatasetLog::beforePost(db::DataSet &dataSet)
{
    // Inserts are not logged: the state must be dsEdit, and an edit of a row still pending as an
    // insert is passed over too.
    if (!m_enabled || dataSet.State() != db::dsEdit || dataSet.UpdateStatus() == db::usInserted)
        return;
    prepare(true);
    QString text;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const db::Field *field = dataSet.Fields()[i];
        if (field->FieldKind() != db::fkData)
            continue;
        const QString before = m_fieldsValuesBeforeEdit.value(i);
        const QString now = field->AsString();
        // A price going from 10 to 12 gives "Precio: Anterior = 10, Actual = 12". Key fields and
        // the fields to report are listed even when unchanged, so the row can be identified.
        if (before != now || reported(field->FieldName()))
            text += field->DisplayLabel() + QStringLiteral(": Anterior = ") + before + QStringLiteral(", Actual = ") + now + CRLF;
    }
    takeEmployee();
    writeRow(QStringLiteral("E"), text);
}

void TKDatasetLog::prepare(bool forEdit)
{
    // Must come first: it throws when no server can be reached through the dataset, which rules
    // out datasets that are not client datasets. findTableName and findPrimaryKey use their casts
    // without a null check because of this.
    prepareWriter();
    if (m_tableName.isEmpty())
        findTableName();
    if (m_usuario.isEmpty())
        throw rtl::Exception(QStringLiteral("No se ha asignado el campo usuario para las pistas de Auditoria"));
    if (forEdit && !m_fieldsPrimaryKeyVerified)
        findPrimaryKey();
    m_nmbMachine = rtl::Platform::ComputerName();
    m_dipMachine = rtl::Platform::IPv4Addresses().join(CRLF).trimmed();
}

void TKDatasetLog::prepareWriter()
{
    SDCOMConnection *server = remoteServer();
    if (!m_cds || !server)
        throw rtl::Exception(QStringLiteral("El componente %1 no tiene programación").arg(className(m_dataSet)));
    if (auto *writer = qobject_cast<SClientDataSet *>(m_cds)) {
        writer->setRemoteServer(server);
        writer->setProviderName(QStringLiteral("DtsPTemporal"));
    } else {
        // The writer keeps the address of the provider inside this object, so it is handed over
        // again after each rebuild.
        m_cdsProvider.emplace(server, QStringLiteral("DtsPTemporal"));
        m_cds->setProvider(&*m_cdsProvider);
    }
}

void TKDatasetLog::findTableName()
{
    if (auto *query = qobject_cast<SQuery *>(m_dataSet)) {
        if (query->ReadOnly() || !query->RequestLive())
            throw rtl::Exception(ReadOnlyError);
        m_tableName = query->SMainTable().trimmed();
        if (m_tableName.isEmpty())
            throw rtl::Exception(QStringLiteral("KDataSetLog: ") + NoTableError);
        return;
    }
    auto *client = qobject_cast<db::ClientDataSet *>(m_dataSet);
    if (client->ReadOnly())
        throw rtl::Exception(ReadOnlyError);
    if (auto *serverClient = qobject_cast<SClientDataSet *>(client)) {
        m_tableName = serverClient->SMainTable().trimmed();
    } else {
        const rtl::SqlTokens tokens(client->CommandText());
        if (const qsizetype from = tokens.findWord(u"FROM"); from >= 0)
            m_tableName = tokens.sql().mid(tokens[from].end(), 10).trimmed();
    }
    // Reached with an empty name when the main table is blank or the statement has no FROM.
    if (m_tableName.isEmpty())
        throw rtl::Exception(NoTableError);
}

void TKDatasetLog::findPrimaryKey()
{
    const db::IndexDef *key = qobject_cast<db::ClientDataSet *>(m_dataSet)->IndexDefs().PrimaryIndex();
    m_fieldsPrimaryKey = key ? rtl::UpperCase(key->Fields) : QString();
    // Set even when there is no primary index, so the search is not repeated on each post.
    m_fieldsPrimaryKeyVerified = true;
}

bool TKDatasetLog::reported(const QString &fieldName) const
{
    const QString name = rtl::UpperCase(fieldName);
    return m_fieldsPrimaryKey.contains(name) || rtl::UpperCase(m_fieldsToReport).contains(name);
}

void TKDatasetLog::takeEmployee()
{
    // Reset first, so a row without COD_EMPL, or with a null one, is logged with 0 and not with
    // the previous employee.
    m_empleado = 0;
    if (const db::Field *employee = m_dataSet->FindField(QStringLiteral("COD_EMPL")); employee && !employee->IsNull())
        m_empleado = employee->AsFloat();
}

// Rows of a client dataset carry the server's time; a direct query has only this machine's.
rtl::DateTime TKDatasetLog::changeTime() const
{
    if (qobject_cast<SQuery *>(m_dataSet))
        return rtl::DateTime::now();
    // The server is not null here, since prepareWriter has checked it earlier in the same handler.
    return remoteServer()->AppServer().Call(QStringLiteral("BuscarFechaServidor")).toDateTime();
}

SDCOMConnection *TKDatasetLog::remoteServer() const
{
    if (auto *serverClient = qobject_cast<SClientDataSet *>(m_dataSet))
        return serverClient->RemoteServer();
    if (auto *client = qobject_cast<db::ClientDataSet *>(m_dataSet))
        if (auto *provider = dynamic_cast<ServerProvider *>(client->GetProvider()))
            return provider->RemoteServer();
    return nullptr;
}

void TKDatasetLog::writeRow(const QString &action, const QString &text)
{
    const rtl::DateTime when = changeTime();
    m_cds->Close();
    m_cds->Open();
    m_cds->Append();
    // Values go in by position, so their order must match the column order that SELECT * returns
    // for GN_LOGBO.
    const rtl::Variant values[] = {action, m_usuario, when, m_tableName, text, m_dipMachine, m_nmbMachine, m_empleado};
    for (int i = 0; i < 8; ++i)
        m_cds->Fields()[i]->setValue(values[i]);
    // SClientDataSet applies the row within its own Post; any other writer needs the explicit
    // apply, and its failure is given the same "name: message" form.
    if (auto *writer = qobject_cast<SClientDataSet *>(m_cds)) {
        writer->Post();
    } else {
        m_cds->Post();
        try {
            m_cds->ApplyUpdates(-1);
        } catch (const rtl::Exception &e) {
            throw rtl::EDatabaseError(m_cds->objectName() + QStringLiteral(": ") + e.message());
        }
    }
    m_timer.start();  // restarted by every row: it fires after CloseTime without one
}

void TKDatasetLog::idle()
{
    // Without the stop the timer would fire again every interval; the next row starts it.
    m_timer.stop();
    if (m_cds)
        m_cds->Close();
}

} // namespace data
