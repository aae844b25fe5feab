/*
 * Reads and changes the saved charts of one program through two datasets: m_list holds the
 * program's rows and m_maximum asks for the highest number in use. m_list is closed and opened
 * again before each use, so the work is done on the rows the server has at that moment.
 * Definition, Name, Rename, Redesign and Delete first call locate, which leaves the cursor on the
 * chart, and then act on that current row. Save appends a row instead.
 */
#include "SavedCharts.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "reports/SavedNumbers.h"
#include "rtl/Exception.h"

namespace chartlib {

namespace {

const QString ListStatement = QStringLiteral("SELECT * FROM GN_DGRAF WHERE FOR_DGRA = :FORDGRA");
const QString MaximumStatement = QStringLiteral("SELECT MAX(RMT_DGRA) AS MAXIMO FROM GN_DGRAF WHERE FOR_DGRA = :FORDGRA");

std::unique_ptr<data::SClientDataSet> dataSet(data::SDCOMConnection *connection, const QString &provider,
                                              const QString &sql, const QString &programCode)
{
    auto ds = std::make_unique<data::SClientDataSet>();
    ds->setObjectName(QStringLiteral("CdsDGraf"));
    ds->setRemoteServer(connection);
    ds->setProviderName(provider);
    ds->setCommandText(sql);
    // Builds the parameters from the statement's text, so it must come before ParamByName looks
    // one up.
    ds->Params().ParseSQL(sql, true);
    ds->Params().ParamByName(QStringLiteral("FORDGRA")).setValue(programCode);
    return ds;
}

db::Field &field(db::DataSet &ds, const char *name) { return *ds.FieldByName(QString::fromLatin1(name)); }

rtl::Variant serverTime(data::SClientDataSet &ds)
{
    return ds.RemoteServer()->AppServer().Call(QStringLiteral("BuscarFechaServidor"));
}

// Leaves the list as the server has it after a failed change.
void discard(data::SClientDataSet &ds)
{
    // A failure can come before any record is being edited, so the state is asked first. Cancel
    // drops an unposted record, and CancelUpdates a posted change that is still pending.
    if (ds.State() == db::dsEdit || ds.State() == db::dsInsert) ds.Cancel();
    ds.CancelUpdates();
}

QString checkedName(const QString &name)
{
    if (name.trimmed().isEmpty()) throw rtl::Exception(QStringLiteral("Nombre de la Gráfica Dinámica inválido."));
    return name.trimmed();
}

} // namespace

SavedCharts::SavedCharts(data::SDCOMConnection *connection, const QString &programCode, const QString &user)
    : m_programCode(programCode)
    , m_user(user)
    , m_list(dataSet(connection, QStringLiteral("DtsPGnDgraf"), ListStatement, programCode))
    , m_maximum(dataSet(connection, QStringLiteral("DtsPTemporal"), MaximumStatement, programCode))
{
}

// Defined here, where SClientDataSet is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
SavedCharts::~SavedCharts() = default;

QList<SavedCharts::Entry> SavedCharts::List()
{
    m_list->Close();
    m_list->Open();
    QList<Entry> entries;
    for (m_list->First(); !m_list->Eof(); m_list->Next())
        entries.append({int(field(*m_list, "RMT_DGRA").AsInteger()), field(*m_list, "NOM_DGRA").AsString().trimmed()});
    return entries;
}

QString SavedCharts::DefaultName()
{
    QList<int> taken;
    for (const Entry &entry : List()) taken.append(entry.number);
    // Only a proposal: nothing is reserved, and Save works out the chart's number on its own, so
    // the two can differ.
    return QStringLiteral("Gráfica Dinámica %1").arg(reports::PrimerNumeroLibre(taken));
}

int SavedCharts::Save(const QString &name, const ChartDefinition &definition)
{
    try {
        // Checked inside the try, so that a refused name also gets the saving prefix.
        const QString checked = checkedName(name);
        // Taken before the row is appended, from the highest number of this program alone.
        const int number = reports::SiguienteNumero(*m_maximum);
        m_list->Close();
        m_list->Open();
        m_list->Append();
        field(*m_list, "ACT_USUA").setValue(m_user);
        field(*m_list, "ACT_HORA").setValue(serverTime(*m_list));
        field(*m_list, "ACT_ESTA").setValue(QStringLiteral("A"));
        field(*m_list, "FOR_DGRA").setValue(m_programCode);
        field(*m_list, "RMT_DGRA").setValue(qint64(number));
        field(*m_list, "NOM_DGRA").setValue(checked);
        field(*m_list, "REP_PLAN").setValue(definition.toBytes());
        m_list->Post();  // applied at once
        return number;
    } catch (const rtl::Exception &e) {
        discard(*m_list);
        throw rtl::Exception(QStringLiteral("Error al guardar la Gráfica Dinámica: ") + e.message());
    }
}

void SavedCharts::locate(int number)
{
    // Reopening first finds charts added since the last read and misses those deleted.
    m_list->Close();
    m_list->Open();
    if (!m_list->Locate(QStringLiteral("RMT_DGRA"), rtl::Variant(qint64(number))))
        throw rtl::Exception(QStringLiteral("No existe la Gráfica Dinámica %1").arg(number));
}

ChartDefinition SavedCharts::Definition(int number)
{
    locate(number);
    return ChartDefinition::fromBytes(field(*m_list, "REP_PLAN").AsBytes());
}

QString SavedCharts::Name(int number)
{
    locate(number);
    return field(*m_list, "NOM_DGRA").AsString().trimmed();
}

template <typename F> void SavedCharts::modify(F change)
{
    // Edits whatever row is current, so callers must run locate first. It stands outside the try
    // because a failed Edit has left no change to discard.
    m_list->Edit();
    try {
        change();
        // The stamp goes in the same Post as the change, so neither is written without the other.
        field(*m_list, "ACT_USUA").setValue(m_user);
        field(*m_list, "ACT_HORA").setValue(serverTime(*m_list));
        field(*m_list, "ACT_ESTA").setValue(QStringLiteral("M"));
        m_list->Post();
    } catch (const rtl::Exception &) {
        discard(*m_list);
        // Passed on with its own text, unlike in Save, after the pending edit is dropped.
        throw;
    }
}

void SavedCharts::Rename(int number, const QString &name)
{
    // A blank name is refused before the server is asked for the rows.
    const QString checked = checkedName(name);
    locate(number);
    modify([&] { field(*m_list, "NOM_DGRA").setValue(checked); });
}

void SavedCharts::Redesign(int number, const ChartDefinition &definition)
{
    locate(number);
    // Only the definition and the stamp change; the chart keeps its name and number.
    modify([&] { field(*m_list, "REP_PLAN").setValue(definition.toBytes()); });
}

void SavedCharts::Delete(int number)
{
    locate(number);
    m_list->Delete();
}

} // namespace chartlib
