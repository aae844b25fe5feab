/*
 * Runs one report query on the application server through a client dataset it owns. Opening picks
 * the connection, hands over the SQL, lets the dataset find the parameters in it, fills them
 * through the caller's evaluator and only then fetches the rows.
 */
#include "reports/DwFrxDataSet.h"
#include "reports/DwFrxDBComponents.h"

#include "data/SClientDataSet.h"
#include "rtl/Exception.h"

namespace reports {

TDwFrxDataSet::TDwFrxDataSet(engine::ServerQuery query)
    : m_query(std::move(query))
    , m_dataSet(std::make_unique<data::SClientDataSet>())
{
    m_dataSet->setObjectName(m_query.name);
    m_dataSet->setProviderName(QStringLiteral("DtsPTemporal"));
}

// Defined here because the header only declares the dataset class, and unique_ptr needs the full
// type to delete it.
TDwFrxDataSet::~TDwFrxDataSet() = default;

void TDwFrxDataSet::Open(const Evaluator &evaluate)
{
    data::SDCOMConnection *connection = Database ? Database : TDwFrxDBComponents::CurrentDatabase();
    if (!connection)
        throw rtl::Exception(QStringLiteral("La consulta %1 del reporte no tiene conexión al servidor.").arg(m_query.name));
    // Closed first, so that a repeated call starts afresh with new parameter values.
    m_dataSet->Close();
    m_dataSet->setRemoteServer(connection);
    m_dataSet->setSQL(m_query.sql);
    m_dataSet->Params().ParseSQL(m_dataSet->CommandText(), true);
    fillParams(evaluate);
    m_dataSet->Open();
}

void TDwFrxDataSet::fillParams(const Evaluator &evaluate)
{
    for (const engine::ServerQueryParam &declared : m_query.params) {
        db::Param *param = m_dataSet->Params().FindParam(declared.name);
        // A declared parameter that the SQL does not use is passed over.
        if (!param) continue;
        // Cleared before the tests below: a blank expression or an empty result leaves the
        // parameter typed but without a value.
        param->Clear();
        param->setDataType(declared.dataType);
        if (declared.expression.trimmed().isEmpty()) continue;
        const rtl::Variant value = evaluate(declared.expression);
        if (value.isEmptyOrNull()) continue;
        // Dates and times keep their value; everything else goes as its text.
        param->setValue(db::IsDateTimeType(declared.dataType) ? value : rtl::Variant(rtl::VarToStr(value)));
    }
}

} // namespace reports
