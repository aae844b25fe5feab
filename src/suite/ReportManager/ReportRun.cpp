#include "ReportRun.h"

#include "data/SClientDataSet.h"
#include "reports/DynamicLayout.h"
#include "reports/Report.h"
#include "reports/engine/Preparer.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"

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

// The value of a query parameter's expression, read as the report reads a text's [expression].
QString evaluated(const QString &expression, const Values &values)
{
    engine::ReportObject text;
    text.name = QStringLiteral("Parametro");
    text.rect = {0, 0, engine::mm(190), engine::mm(10)};
    text.text = u'[' + expression + u']';
    engine::Design design;
    design.bands = {engine::makeBand(engine::BandKind::Summary, QStringLiteral("Summary1"), engine::mm(10), {text})};
    engine::Preparer preparer(design);
    preparer.OnGetValue = values;
    QString result;
    for (const auto &page : preparer.prepare().pages)
        for (const auto &run : page.texts) result += run.text;
    return result;
}

void bind(db::Param &param, const engine::ServerQueryParam &declared, const Values &values)
{
    param.Clear();
    param.setDataType(declared.dataType);
    if (declared.expression.trimmed().isEmpty()) return;
    const QString value = evaluated(declared.expression.trimmed(), values);
    if (value.isEmpty()) return;
    const bool date = declared.dataType == db::ftDate || declared.dataType == db::ftTime || declared.dataType == db::ftDateTime;
    rtl::DateTime day;
    if (date && rtl::TryStrToDate(value, day))
        param.setValue(day);
    else
        param.setAsString(value);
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
    for (const engine::ServerQuery &query : saved.design.serverQueries) {
        auto &ds = serverDataSet(dataSets, connection, QStringLiteral("DtsPTemporal"), query.sql.join(QStringLiteral("\r\n")));
        for (const engine::ServerQueryParam &declared : query.params)
            if (db::Param *param = ds.Params().FindParam(declared.name)) bind(*param, declared, values);
        ds.Open();
        report.setDataSet(query.name, &ds);
    }
    return report.PrepareReport();
}

} // namespace reportmanager
