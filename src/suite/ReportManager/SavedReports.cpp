/*
 * Loads the stored report designs through the session's connection and tells which of them can run
 * alone. ReadReportSession supplies the user name that ReadSavedReports takes; that call finds the
 * programs with reports, narrows them to those the server grants the user, and loads the reports
 * of each. A report whose design is absent or fails to parse stays in the list with the reason
 * beside it. runsOnItsOwn needs no connection, since it works on the loaded design.
 */
#include "SavedReports.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "reports/DynamicReports.h"
#include "reports/engine/Expression.h"
#include "rtl/Exception.h"

#include <QSet>
#include <algorithm>

namespace reportmanager {

namespace {

using reports::engine::Design;

// The report dataset of the page template's company row, which any report here gets.
const QString CompanyDataSet = QStringLiteral("QryGnEmpre");

void addDataSets(const reports::engine::ExpressionNode &node, QSet<QString> &used)
{
    // A node without a dataset can still have arguments that name one, so the walk goes down in
    // either case.
    if (!node.dataSet.isEmpty()) used << node.dataSet;
    for (const auto &argument : node.arguments) addDataSets(argument, used);
}

// Every dataset the design reads: bound bands, pictures and the fields its texts name.
QSet<QString> dataSetsUsed(const Design &design)
{
    QSet<QString> used(design.dataSets.begin(), design.dataSets.end());
    for (const auto &band : design.bands) {
        if (!band.dataSet.isEmpty()) used << band.dataSet;
        for (const auto &object : band.objects) {
            if (!object.dataSet.isEmpty()) used << object.dataSet;
            // An exception raised here leaves the whole function, and runsOnItsOwn handles it.
            const auto text = reports::engine::Expression::parse(object.text, object.name);
            for (const auto &part : text.parts()) addDataSets(part, used);
        }
    }
    return used;
}

QStringList programsWithReports(data::SDCOMConnection &connection)
{
    data::SClientDataSet temporal;
    temporal.setRemoteServer(&connection);
    temporal.setProviderName(QStringLiteral("DtsPTemporal"));
    temporal.setCommandText(QStringLiteral("SELECT DISTINCT FOR_DREP FROM GN_DREPO ORDER BY FOR_DREP"));
    temporal.Open();
    QStringList programs;
    for (temporal.First(); !temporal.Eof(); temporal.Next()) {
        const QString program = temporal.Fields()[0]->AsString().trimmed();
        // The list of programs travels as one text separated by commas.
        if (!program.isEmpty() && !program.contains(u',') && !program.contains(u'"')) programs << program;
    }
    return programs;
}

// The server answers a path for each program the session's user may open, an empty one otherwise.
QStringList programsTheUserMayOpen(data::SDCOMConnection &connection, const QString &user, const QStringList &programs)
{
    if (programs.isEmpty()) return {};
    QStringList quoted;
    // Nothing is escaped here: programsWithReports has already dropped names with a comma or a
    // quote, which would break this text and the matching by position below.
    for (const QString &program : programs) quoted << u'"' + program + u'"';
    rtl::VariantList args{rtl::Variant(rtl::VariantList{quoted.join(u',')}), QString(), QString(), user};
    const rtl::Variant answer = connection.AppServer().Call(QStringLiteral("BuscarPathProgramaArreglo"), args);
    // Paths pair with programs by position: for programs A, B and C, the answer "x,,z" allows A
    // and C. value(i) is empty past the end, so a short answer leaves the remaining programs out.
    const QStringList paths = rtl::VarToStr(answer.isArray() ? answer.toArray().value(0) : answer).split(u',');
    QStringList allowed;
    for (int i = 0; i < programs.size(); ++i)
        if (!paths.value(i).trimmed().isEmpty()) allowed << programs[i];
    return allowed;
}

SavedReport savedReport(reports::DynamicReports &reports, const QString &program, const reports::DynamicReports::Entry &entry)
{
    // The design starts out default and stays so when there are no bytes or they cannot be parsed;
    // unreadable then holds the reason. Design() is called outside the try, so an exception from
    // it ends the whole listing.
    SavedReport report{program, entry.number, entry.name, {}, {}};
    const std::optional<QByteArray> design = reports.Design(entry.number);
    if (!design) {
        report.unreadable = QStringLiteral("El reporte no tiene diseño.");
        return report;
    }
    try {
        report.design = reports::engine::designFromBytes(*design);
    } catch (const rtl::Exception &error) {
        report.unreadable = error.message();
    }
    return report;
}

} // namespace

bool SavedReport::runsOnItsOwn() const
{
    // The reason is tested first because an unreadable report holds only a default design.
    if (!unreadable.isEmpty() || !reports::engine::hasServerQueries(design)) return false;
    QSet<QString> own{CompanyDataSet};
    for (const auto &query : design.serverQueries) own << query.name;
    try {
        // True when every dataset used is among the report's own. With queries Q1 and Q2, using Q1
        // and QryGnEmpre passes, while using Q1 and Q3 fails because Q3 would have to come from a
        // window.
        return own.contains(dataSetsUsed(design));
    } catch (const rtl::Exception &) {
        // A text the engine cannot read fails when the report runs, with its own message.
        return true;
    }
}

ReportSession ReadReportSession(data::SDCOMConnection &connection)
{
    // The second argument is filled by the call. On result 1 its items 1 and 2 are the user and
    // the company; on another result its item 0 is the message to throw.
    rtl::VariantList args{rtl::Variant(rtl::VariantList{QStringLiteral("DatosSesion")}), rtl::Variant()};
    if (connection.AppServer().Call(QStringLiteral("Generic"), args).toInt() != 1)
        throw rtl::Exception(rtl::VarToStr(args[1].toArray().value(0)));
    const rtl::VariantList out = args[1].toArray();
    return {rtl::VarToStr(out.value(1)).trimmed(), int(out.value(2).toInt())};
}

QList<SavedReport> ReadSavedReports(data::SDCOMConnection &connection, const QString &user)
{
    QList<SavedReport> saved;
    for (const QString &program : programsTheUserMayOpen(connection, user, programsWithReports(connection))) {
        reports::DynamicReports reports(&connection, program, user);
        QList<reports::DynamicReports::Entry> entries = reports.List();
        // Only the entries need sorting: the programs come ordered from the query, and the
        // permission filter keeps that order.
        std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.number < b.number; });
        for (const auto &entry : entries) saved << savedReport(reports, program, entry);
    }
    return saved;
}

} // namespace reportmanager
