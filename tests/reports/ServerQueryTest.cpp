// A report's own server queries on the real server: run through the general provider on the
// plug-in's default connection, a date parameter keeping its value, a text parameter sent as
// text, ValorEscrito over the query's rows, and the server's refusal of anything but one SELECT.
#include "reports/DwFrxDBComponents.h"
#include "reports/DwFrxDataSet.h"
#include "reports/DynamicLayout.h"
#include "reports/MontoEscrito.h"
#include "reports/Report.h"

#include "data/SClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "support/ModuleConnection.h"
#include "support/ModuleSuite.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;
using engine::ServerQuery;

// Gives each test a plug-in that supplies the default connection and a separate reading of the
// same table to compare with. Tests build a ServerQuery, run it with printed() and check the texts
// against expected(). The cursor of all is shared: expected() and the tests move it, so each loop
// starts with First().
class ServerQueries : public testsupport::ModuleSuite {
protected:
    void SetUp() override
    {
        ModuleSuite::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure()) return;
        plugIn = std::make_unique<TDwFrxDBComponents>();
        plugIn->setDefaultDatabase(connection.get());
        // What the query should find, read without it.
        all.setRemoteServer(connection.get());
        all.setProviderName(QStringLiteral("DtsPTemporal"));
        all.setCommandText(QStringLiteral("SELECT COD_EMPL, NRO_CONT, FEC_ACAR FROM NM_VELSO"));
        all.Open();
        // The date test reads the second earliest date by index, so fewer than two rows must stop
        // the test here.
        ASSERT_GE(all.RecordCount(), 2);
    }

    // A report of one master band over query, printing its contract and the employee in words.
    static engine::Design design(const ServerQuery &query)
    {
        engine::ReportObject contract;
        contract.name = QStringLiteral("Contrato");
        contract.rect = {0, 0, 200, 15};
        contract.text = QStringLiteral("[") + query.name + QStringLiteral(".\"NRO_CONT\"]");
        // Copies the position and height of the first object, then moves right of it. Being second
        // in the band, it prints second, so each row gives a contract followed by its words.
        engine::ReportObject words = contract;
        words.name = QStringLiteral("EnLetras");
        words.rect.left = 200;
        words.rect.width = 500;
        words.text = QStringLiteral("[ValorEscrito(<") + query.name + QStringLiteral(".\"COD_EMPL\">)]");
        engine::Design d;
        // The band names the query itself as its data set, and d.dataSets stays empty: the rows
        // can come only from the server query.
        d.bands = {engine::makeBand(engine::BandKind::MasterData, QStringLiteral("MasterData1"), 15, {contract, words},
                                    query.name)};
        d.serverQueries = {query};
        return d;
    }

    static ServerQuery byDate(const QString &expression)
    {
        return {QStringLiteral("QryVelso"),
                {QStringLiteral("SELECT COD_EMPL, NRO_CONT FROM NM_VELSO"), QStringLiteral("WHERE FEC_ACAR >= :P_DESDE")},
                {{QStringLiteral("P_DESDE"), db::ftDateTime, expression}}};
    }

    // The texts the prepared report prints, with gDtDesde answered by desde.
    QStringList printed(const ServerQuery &query, const rtl::Variant &desde = {})
    {
        Report report;
        report.Design = design(query);
        // ValorEscrito is not known to the engine by itself, so it must be registered before the
        // report is prepared.
        RegisterValorEscrito(report);
        report.OnGetValue = [desde](const QString &name) {
            return name == QLatin1String("gDtDesde") ? desde : rtl::Variant(QString());
        };
        QStringList texts;
        for (const auto &page : report.PrepareReport().pages)
            for (const auto &run : page.texts) texts.append(run.text);
        return texts;
    }

    // The contracts (and their employees in words) of the rows taken from `from` on.
    QStringList expected(const rtl::DateTime &from)
    {
        QStringList texts;
        for (all.First(); !all.Eof(); all.Next()) {
            // Applies the query's >= on the client, comparing day counts with their time fraction,
            // so a row exactly at from is kept.
            if (all.FieldByName(QStringLiteral("FEC_ACAR"))->Value().toDateTime().days() < from.days()) continue;
            texts << all.FieldByName(QStringLiteral("NRO_CONT"))->AsString().trimmed()
                  << MontoEscrito(all.FieldByName(QStringLiteral("COD_EMPL"))->Value().toDouble());
        }
        return texts;
    }

    // The queries have no ORDER BY, so the order of rows is not guaranteed and both lists are
    // sorted before comparing. The list is taken by value, which leaves the caller's as it was.
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    std::unique_ptr<TDwFrxDBComponents> plugIn;
    data::SClientDataSet all;
};

TEST_F(ServerQueries, DateParameterKeepsItsValue)
{
    QList<double> dates;
    for (all.First(); !all.Eof(); all.Next())
        dates.append(all.FieldByName(QStringLiteral("FEC_ACAR"))->Value().toDateTime().days());
    std::sort(dates.begin(), dates.end());
    // Before every row, from the second earliest row on, and after every row.
    for (const rtl::DateTime from : {rtl::DateTime::encode(1990, 1, 1), rtl::DateTime(dates[1]),
                                     rtl::DateTime(dates.last() + 1)}) {
        // With dates[1] the limit falls exactly on a stored value, so a parameter that arrived
        // even slightly later would lose that row. With the last date plus one day both lists must
        // be empty.
        const QStringList texts = printed(byDate(QStringLiteral("gDtDesde")), from);
        EXPECT_EQ(sorted(texts), sorted(expected(from))) << from.days();
    }
}

TEST_F(ServerQueries, TextParameterGoesAsText)
{
    all.First();
    const QString contract = all.FieldByName(QStringLiteral("NRO_CONT"))->AsString().trimmed();
    // The parameter is an expression, not a plain value, so the contract is put in single quotes
    // to make it a text literal.
    const ServerQuery query{QStringLiteral("QryContrato"),
                            {QStringLiteral("SELECT COD_EMPL, NRO_CONT FROM NM_VELSO WHERE NRO_CONT = :P_NRO")},
                            {{QStringLiteral("P_NRO"), db::ftString, QStringLiteral("'") + contract + QStringLiteral("'")}}};
    const QStringList texts = printed(query);
    ASSERT_EQ(texts.size() % 2, 0);
    ASSERT_GE(texts.size(), 2);
    // Each row prints two texts, so the even positions hold the contracts; the checks above make
    // sure of whole pairs and at least one row.
    for (int i = 0; i < texts.size(); i += 2) EXPECT_EQ(texts[i], contract);
}

TEST_F(ServerQueries, EmptyExpressionLeavesTheParameterNull)
{
    // In SQL a comparison with NULL is never true, so no row passes FEC_ACAR >= NULL. SetUp has
    // already made sure that the table has rows, so an empty result is due to the parameter.
    EXPECT_TRUE(printed(byDate(QString())).isEmpty());
}

TEST_F(ServerQueries, WritesAreRefusedByTheServer)
{
    // One statement is a plain DELETE; the other begins as a valid SELECT, so looking only at the
    // first word would not be enough to refuse it.
    for (const QString &statement : {QStringLiteral("DELETE FROM NM_VELSO"),
                                     QStringLiteral("SELECT COD_EMPL, NRO_CONT FROM NM_VELSO; DELETE FROM NM_VELSO")}) {
        const ServerQuery query{QStringLiteral("QryBorrar"), {statement}, {}};
        EXPECT_THROW(printed(query), rtl::Exception) << statement.toStdString();
    }
    // Reads the table afresh, because all still holds the rows loaded in SetUp and would not show
    // a deletion.
    data::SClientDataSet again;
    again.setRemoteServer(connection.get());
    again.setProviderName(QStringLiteral("DtsPTemporal"));
    again.setCommandText(QStringLiteral("SELECT COD_EMPL FROM NM_VELSO"));
    again.Open();
    EXPECT_EQ(again.RecordCount(), all.RecordCount());
}

TEST_F(ServerQueries, WithoutAnyConnectionTheQuerySaysSo)
{
    // Destroying the plug-in removes the default connection while the connection object itself
    // stays open, so the query has to notice that it was given none.
    plugIn.reset();
    try {
        printed(byDate(QString()));
        FAIL() << "ran without a connection";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("La consulta QryVelso del reporte no tiene conexión al servidor."));
    }
}

// Does not use the fixture, whose own plug-in would make the first check fail. Plug-ins behave
// like a stack: when second goes, Current() falls back to first, and to nullptr once that goes
// too.
TEST(ServerQueryPlugIn, NewestIsCurrentUntilItGoes)
{
    EXPECT_EQ(TDwFrxDBComponents::Current(), nullptr);
    auto first = std::make_unique<TDwFrxDBComponents>();
    {
        TDwFrxDBComponents second;
        EXPECT_EQ(TDwFrxDBComponents::Current(), &second);
    }
    EXPECT_EQ(TDwFrxDBComponents::Current(), first.get());
    first.reset();
    EXPECT_EQ(TDwFrxDBComponents::Current(), nullptr);
}

} // namespace
