/*
 * Keeps the saved dynamic reports of one program code through two client datasets: one for the
 * rows, one for the highest number in use. Reading, saving and deleting reopen the row dataset
 * first, so they work on rows just fetched. Finding a report by number moves that dataset's
 * cursor, and the caller then acts on the current row.
 */
#include "reports/DynamicReports.h"
#include "reports/ProgramQuery.h"
#include "reports/SavedNumbers.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "rtl/Exception.h"


namespace reports {

namespace {

const QString ListStatement = QStringLiteral(
    "SELECT ACT_USUA, ACT_HORA, ACT_ESTA,\r\nFOR_DREP, RMT_DREP, NOM_DREP,\r\nRUT_DREP, REP_PLAN\r\nFROM GN_DREPO\r\n"
    "WHERE UPPER (FOR_DREP) = UPPER (:FORDREP)\r\n");
const QString MaximumStatement =
    QStringLiteral("SELECT MAX(RMT_DREP) AS MAXIMO FROM GN_DREPO WHERE UPPER(FOR_DREP) = UPPER(:FORDREP) ");

// The dataset is created without an owner, so the destructor has to delete it.
data::SClientDataSet *temporal(data::SDCOMConnection *connection, const QString &sql, const QString &programCode)
{
    auto *ds = new data::SClientDataSet;
    ds->setObjectName(QStringLiteral("CdsDRepo"));
    SetProgramQuery(*ds, connection, QStringLiteral("DtsPTemporal"), sql, QStringLiteral("FORDREP"), programCode);
    return ds;
}

db::Field &field(db::DataSet &ds, const char *name) { return *ds.FieldByName(QString::fromLatin1(name)); }

} // namespace

DynamicReports::DynamicReports(data::SDCOMConnection *connection, const QString &programCode, const QString &user)
    : m_programCode(programCode)
    , m_user(user)
    , m_list(temporal(connection, ListStatement, programCode))
    , m_temporal(temporal(connection, MaximumStatement, programCode))
{
}

DynamicReports::~DynamicReports()
{
    delete m_list;
    delete m_temporal;
}

void DynamicReports::openList()
{
    // Closing first makes Open run the statement again instead of keeping the rows fetched
    // earlier.
    m_list->Close();
    m_list->Open();
}

QString DynamicReports::DefaultName()
{
    openList();
    QList<int> taken;
    for (m_list->First(); !m_list->Eof(); m_list->Next()) taken.append(int(field(*m_list, "RMT_DREP").Value().toInt()));
    // This number only goes into the suggested name. By the rules in the header, reports 1, 2 and
    // 5 give 4 here, the count plus one, while Save would store the new row as 6, the highest plus
    // one.
    const int number = PrimerNumeroLibre(taken);
    return QStringLiteral("Reporte Dinámico %1").arg(number);
}

int DynamicReports::Save(const QString &name, const QByteArray &design)
{
    try {
        const int number = SiguienteNumero(*m_temporal);
        openList();
        m_list->Append();
        field(*m_list, "ACT_USUA").setValue(m_user);
        // The time comes from a call to the application server, not from this computer's clock.
        field(*m_list, "ACT_HORA").setValue(m_list->RemoteServer()->AppServer().Call(QStringLiteral("BuscarFechaServidor")));
        field(*m_list, "ACT_ESTA").setValue(QStringLiteral("A"));
        field(*m_list, "FOR_DREP").setValue(m_programCode);
        field(*m_list, "RMT_DREP").setValue(qint64(number));
        field(*m_list, "NOM_DREP").setValue(name);
        field(*m_list, "RUT_DREP").setValue(QStringLiteral("PLANTILLA DINAMICA FASTREPORTS"));
        field(*m_list, "REP_PLAN").setValue(design);
        m_list->Post();  // applied at once
        return number;
    } catch (const rtl::Exception &e) {
        // Takes the appended row out of the pending changes, so a later save does not meet it
        // again.
        m_list->CancelUpdates();
        throw rtl::Exception(QStringLiteral("Error al guardar el Reporte Dinámico: ") + e.message());
    }
}

bool DynamicReports::locate(int number)
{
    openList();
    for (m_list->First(); !m_list->Eof(); m_list->Next())
        if (field(*m_list, "RMT_DREP").Value().toInt() == number) return true;
    return false;
}

QList<DynamicReports::Entry> DynamicReports::List()
{
    openList();
    QList<Entry> entries;
    for (m_list->First(); !m_list->Eof(); m_list->Next())
        entries.append({int(field(*m_list, "RMT_DREP").Value().toInt()), field(*m_list, "NOM_DREP").AsString().trimmed()});
    return entries;
}

void DynamicReports::Delete(int number)
{
    if (locate(number)) m_list->Delete();
}

std::optional<QByteArray> DynamicReports::Design(int number)
{
    // The order matters: locate leaves the cursor on the report, and only then does REP_PLAN
    // belong to it.
    if (!locate(number) || field(*m_list, "REP_PLAN").IsNull()) return std::nullopt;
    return field(*m_list, "REP_PLAN").Value().toBytes();
}

} // namespace reports
