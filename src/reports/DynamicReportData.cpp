/*
 * Supplies a dynamic report with its company row and the answers to its variables. The row comes
 * from an opened client dataset that the report knows as "QryGnEmpre". Variables are answered
 * through a callback, which builds a new DynamicReportValues for each request and looks the name
 * up in it.
 */
#include "reports/DynamicReportData.h"
#include "reports/DynamicLayout.h"
#include "reports/Report.h"

#include "data/SClientDataSet.h"

namespace reports {

data::SClientDataSet *AbrirEmpresaReporte(Report &report, QObject *owner, data::SDCOMConnection *connection,
                                          int company)
{
    auto *empresa = new data::SClientDataSet(owner);
    empresa->setObjectName(QStringLiteral("CdsGnEmpre"));
    empresa->setRemoteServer(connection);
    empresa->setProviderName(QStringLiteral("DtsGnEmpre"));
    if (company == 0) {
        empresa->setCommandText(QStringLiteral(
            " SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR  FROM GN_EMPRE  WHERE (EMP_DEFA='S')"));
    } else {
        empresa->setCommandText(QStringLiteral("SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR "
                                               "FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR"));
        // ParseSQL creates the parameter from the :PSM_COD_EMPR marker in the text, so it has to
        // run before ParamByName looks that name up. The statement for company 0 has no marker and
        // skips both steps.
        empresa->Params().ParseSQL(empresa->CommandText(), true);
        empresa->Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(company);
    }
    empresa->Open();
    report.setDataSet(QStringLiteral("QryGnEmpre"), empresa);
    return empresa;
}

rtl::Variant DynamicReportValues::value(const QString &name) const
{
    if (name == QLatin1String("gStTitulo")) return QStringLiteral("Reporte Dinámico ") + tituloForma;
    if (name == QLatin1String("gStCodUsua")) return codiUsua;
    if (name == QLatin1String("gStNomProg")) return nombProg;
    return QString();
}

void ConnectDynamicReport(Report &report, std::function<DynamicReportValues()> values)
{
    RegisterValorEscrito(report);
    report.OnGetValue = [values = std::move(values)](const QString &name) { return values().value(name); };
}

} // namespace reports
