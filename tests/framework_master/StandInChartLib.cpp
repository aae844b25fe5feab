// In place of the suite's chart library, for the master form's tests: a new chart is a GN_DGRAF
// row of the program, deleting removes the program's charts, and every call is noted for the test.
#include "framework/SuiteLibraries.h"
#include "rtl/Utf16.h"

#include "data/SClientDataSet.h"
#include "db/Field.h"

#include <QStringList>

#define PRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QStringList &calls()
{
    static QStringList noted;
    return noted;
}

QString text(const char16_t *wide)
{
    return wide ? QString::fromUtf16(wide) : QString();
}

// The program's charts on DtsPTemporal, to change and apply.
void withCharts(data::SDCOMConnection *server, const QString &program, void (*change)(data::SClientDataSet &, const QString &))
{
    data::SClientDataSet charts;
    charts.setProviderName(QStringLiteral("DtsPTemporal"));
    charts.setRemoteServer(server);
    const QString sql = QStringLiteral("SELECT * FROM GN_DGRAF WHERE FOR_DGRA = :P_FOR_DGRA");
    charts.setCommandText(sql);
    charts.Params().ParseSQL(sql, true);
    charts.Params().ParamByName(QStringLiteral("P_FOR_DGRA")).setAsString(program);
    charts.Open();
    change(charts, program);
    charts.ApplyUpdates(0);
}

} // namespace

PRAVEL_EXPORT void FGenerarGrafica(intptr_t, data::SDCOMConnection *server, data::SClientDataSet *dataset,
                                   const char16_t *user, const char16_t *program)
{
    static_assert(std::is_same_v<decltype(&FGenerarGrafica), framework::suite::FGenerarGrafica>);
    calls() << QStringLiteral("FGenerarGrafica %1 %2 %3").arg(dataset ? dataset->objectName() : QString(), text(user), text(program));
    withCharts(server, text(program), [](data::SClientDataSet &charts, const QString &name) {
        const int number = charts.RecordCount() + 1;
        charts.Append();
        charts.FieldByName(QStringLiteral("FOR_DGRA"))->setAsString(name);
        charts.FieldByName(QStringLiteral("RMT_DGRA"))->setAsInteger(number);
        charts.FieldByName(QStringLiteral("NOM_DGRA"))->setAsString(QStringLiteral("Cubo %1").arg(number));
        charts.Post();
    });
}

PRAVEL_EXPORT void FAbrirGraficaDinamica(intptr_t, data::SDCOMConnection *, int16_t number, data::SClientDataSet *,
                                         const char16_t *program)
{
    static_assert(std::is_same_v<decltype(&FAbrirGraficaDinamica), framework::suite::FAbrirGraficaDinamica>);
    calls() << QStringLiteral("FAbrirGraficaDinamica %1 %2").arg(number).arg(text(program));
}

PRAVEL_EXPORT void FEliminarGraficaDinamica(intptr_t, data::SDCOMConnection *server, const char16_t *program)
{
    static_assert(std::is_same_v<decltype(&FEliminarGraficaDinamica), framework::suite::FEliminarGraficaDinamica>);
    calls() << QStringLiteral("FEliminarGraficaDinamica %1").arg(text(program));
    withCharts(server, text(program), [](data::SClientDataSet &charts, const QString &) {
        while (!charts.IsEmpty()) charts.Delete();
    });
}

// No FEditarGraficaDinamica: a function the library lacks is skipped.

// The calls so far, one a line, for the test.
PRAVEL_EXPORT const char16_t *StandInCalls()
{
    static QString joined;
    joined = calls().join(QLatin1Char('\n'));
    return rtl::Utf16(joined);
}
