/*
 * Keeps one program's merge definitions in two client datasets: m_list holds the rows, and
 * m_temporal answers the highest number. Each operation closes and reopens m_list first, so it
 * works on what the server has now. Find, Update and Remove go through locate, which leaves the
 * cursor on the row they then read, edit or delete.
 */
#include "reports/WordMerges.h"
#include "reports/ProgramQuery.h"
#include "reports/SavedNumbers.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "rtl/Exception.h"

#include <QFile>

namespace reports {

namespace {

const QString ListStatement = QStringLiteral("SELECT * FROM GN_CWORD WHERE FOR_CWOR = :FORCWOR\r\n");
// The alias MAXIMO is the column SiguienteNumero reads; both statements share the parameter
// FORCWOR, which the constructor fills through SetProgramQuery.
const QString MaximumStatement =
    QStringLiteral(" SELECT MAX(RMT_CWOR) AS MAXIMO  FROM GN_CWORD  WHERE FOR_CWOR = :FORCWOR ");

// The caller owns the result; the destructor of WordMerges deletes both datasets.
data::SClientDataSet *dataSet(data::SDCOMConnection *connection, const QString &provider, const QString &sql,
                              const QString &programCode)
{
    auto *ds = new data::SClientDataSet;
    ds->setObjectName(QStringLiteral("CdsCWord"));
    SetProgramQuery(*ds, connection, provider, sql, QStringLiteral("FORCWOR"), programCode);
    return ds;
}

db::Field &field(db::DataSet &ds, const char *name) { return *ds.FieldByName(QString::fromLatin1(name)); }

QString text(db::DataSet &ds, const char *name) { return field(ds, name).AsString().trimmed(); }

// Reads the row under the cursor, so the dataset must be open and on a row. The order follows the
// fields of WordMergeDefinition.
WordMergeDefinition current(db::DataSet &ds)
{
    return {int(field(ds, "RMT_CWOR").Value().toInt()), text(ds, "NOM_CWOR"), text(ds, "RUT_PLAN"),
            text(ds, "RUT_DATA"), text(ds, "CAM_GENE")};
}

// A file that is already gone is no error; one that cannot be removed raises.
void removeFile(const QString &path)
{
    if (QFile::exists(path) && !QFile::remove(path))
        throw rtl::EInOutError(QFile(path).errorString() + QStringLiteral(": ") + path);
}

} // namespace

WordMerges::WordMerges(data::SDCOMConnection *connection, const QString &programCode, const QString &user)
    : m_programCode(programCode)
    , m_user(user)
    , m_list(dataSet(connection, QStringLiteral("DtsPCWord"), ListStatement, programCode))
    , m_temporal(dataSet(connection, QStringLiteral("DtsPTemporal"), MaximumStatement, programCode))
{
}

WordMerges::~WordMerges()
{
    delete m_list;
    delete m_temporal;
}

QList<WordMergeDefinition> WordMerges::Definitions()
{
    m_list->Close();
    m_list->Open();
    QList<WordMergeDefinition> list;
    for (m_list->First(); !m_list->Eof(); m_list->Next())
        list.append(current(*m_list));
    return list;
}

bool WordMerges::locate(int number)
{
    m_list->Close();
    m_list->Open();
    // The statement already limits the rows to this program, so the number alone finds the
    // definition.
    return m_list->Locate(QStringLiteral("RMT_CWOR"), rtl::Variant(qint64(number)));
}

std::optional<WordMergeDefinition> WordMerges::Find(int number)
{
    if (!locate(number))
        return std::nullopt;
    return current(*m_list);
}

int WordMerges::Save(const QString &name, const QString &plan, const QString &data, const QString &fields)
{
    try {
        // One above the highest saved number, so gaps are not filled: with 1 and 4 saved, the new
        // one is 5.
        const int number = SiguienteNumero(*m_temporal);
        m_list->Close();
        m_list->Open();
        m_list->Append();
        field(*m_list, "ACT_ESTA").setValue(QStringLiteral("A"));
        field(*m_list, "ACT_USUA").setValue(m_user);
        // The time stamp comes from the server's clock, not from this machine's.
        field(*m_list, "ACT_HORA").setValue(m_list->RemoteServer()->AppServer().Call(QStringLiteral("BuscarFechaServidor")));
        field(*m_list, "FOR_CWOR").setValue(m_programCode);
        field(*m_list, "RMT_CWOR").setValue(qint64(number));
        field(*m_list, "NOM_CWOR").setValue(name.trimmed());
        field(*m_list, "RUT_PLAN").setValue(plan.trimmed());
        field(*m_list, "RUT_DATA").setValue(data.trimmed());
        field(*m_list, "CAM_GENE").setValue(fields);
        m_list->Post();
        return number;
    } catch (const rtl::Exception &e) {
        // Drops the row appended above, so that a failed save does not stay pending in m_list.
        m_list->CancelUpdates();
        throw rtl::Exception(QStringLiteral("Ocurrió un error al momento de guardar la plantilla: ") + e.message());
    }
}

void WordMerges::Update(int number, const QString &name, const QString &data, const QString &plan)
{
    // A number that is no longer saved changes nothing and raises nothing; Remove does the same.
    if (!locate(number))
        return;
    m_list->Edit();
    field(*m_list, "NOM_CWOR").setValue(name);
    field(*m_list, "RUT_DATA").setValue(data);
    field(*m_list, "RUT_PLAN").setValue(plan);
    m_list->Post();
}

void WordMerges::Remove(int number)
{
    if (!locate(number))
        return;
    // The files go before the row: if one cannot be removed, the exception leaves the definition
    // in place and Remove can be tried again.
    removeFile(text(*m_list, "RUT_PLAN"));
    removeFile(text(*m_list, "RUT_DATA"));
    m_list->Delete();
}

} // namespace reports
