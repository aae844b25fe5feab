#include "ReportRun.h"

#include "data/SClientDataSet.h"
#include "reports/DwFrxDBComponents.h"
#include "reports/DynamicLayout.h"
#include "reports/Report.h"
#include "reports/engine/Preparer.h"

#include <memory>
#include <vector>

namespace reportmanager {

namespace {

namespace engine = reports::engine;
using DataSets = std::vector<std::unique_ptr<data::SClientDataSet>>;
using Values = std::function<rtl::Variant(const QString &name)>;

data::SClientDataSet &serverDataSet(DataSets &dataSets, data::SDCOMConnection &connection, const QString &provider,
                                    const QString &sql)
{
    auto &ds = *dataSets.emplace_back(std::make_unique<data::SClientDataSet>());
    ds.setRemoteServer(&connection);
    ds.setProviderName(provider);
    ds.setCommandText(sql);
    ds.Params().ParseSQL(sql, true);
    return ds;
}

data::SClientDataSet &companyRow(DataSets &dataSets, data::SDCOMConnection &connection, int company)
{
    const QString columns = QStringLiteral(" SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR  FROM GN_EMPRE ");
    if (company == 0) return serverDataSet(dataSets, connection, QStringLiteral("DtsGnEmpre"), columns + QStringLiteral(" WHERE (EMP_DEFA='S')"));
    auto &ds = serverDataSet(dataSets, connection, QStringLiteral("DtsGnEmpre"), columns + QStringLiteral(" WHERE COD_EMPR = :PSM_COD_EMPR"));
    ds.ParamByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(company);
    return ds;
}

} // namespace

engine::PreparedReport PrepareOnItsOwn(data::SDCOMConnection &connection, const ReportSession &session,
                                       const SavedReport &saved)
{
    const Values values = [&](const QString &name) -> rtl::Variant {
        if (name.compare(QLatin1String("gStCodUsua"), Qt::CaseInsensitive) == 0) return session.user;
        if (name.compare(QLatin1String("gStNomProg"), Qt::CaseInsensitive) == 0) return saved.program;
        if (name.compare(QLatin1String("gStTitulo"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Reporte Dinámico ") + saved.name;
        return QString();
    };
    reports::Report report;
    report.Design = saved.design;
    report.OnGetValue = values;
    reports::RegisterValorEscrito(report);
    DataSets dataSets;
    auto &company = companyRow(dataSets, connection, session.company);
    company.Open();
    report.setDataSet(QString::fromLatin1(CompanyDataSet), &company);
    // The design's own queries run on this connection as the report is prepared.
    reports::TDwFrxDBComponents queries;
    queries.setDefaultDatabase(&connection);
    return report.PrepareReport();
}

} // namespace reportmanager
