#pragma once
// What a dynamic report runs with besides the window's rows, shared by the creation and the edit
// windows: the company row of its header and the values of its report variables.
#include "rtl/Variant.h"

#include <QString>

#include <functional>

class QObject;

namespace data {
class SClientDataSet;
class SDCOMConnection;
}

namespace reports {

class Report;

// Opens the row of company (of the default company for 0) and gives it to report as "QryGnEmpre".
data::SClientDataSet *AbrirEmpresaReporte(Report &report, QObject *owner, data::SDCOMConnection *connection,
                                          int company);

struct DynamicReportValues {
    QString tituloForma;
    QString codiUsua;
    QString nombProg;
    // The value of a report variable of the page template; empty for the others.
    rtl::Variant value(const QString &name) const;
};

// Gives report the page template's function and its variables, their values taken from values
// each time the report asks.
void ConnectDynamicReport(Report &report, std::function<DynamicReportValues()> values);

} // namespace reports
