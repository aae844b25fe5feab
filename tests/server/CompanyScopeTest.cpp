/*
 * Checks that a client's reads answer only rows of the companies its session works with. A test
 * logs in, chooses a company with AsignaEmpresa and runs a fixed set of statements through several
 * providers, comparing the company codes that come back. The choice belongs to the session, so
 * each expectation depends on the last assignment made on that client. A second test repeats the
 * attempt with schema-qualified table names.
 */
#include "ServerTest.h"

#include "rtl/Exception.h"

#include <QSet>

namespace {

using rtl::Variant;
using rtl::VariantList;

class CompanyScope : public ServerTest {
protected:
    static void assign(rpc::Client &client, int company)
    {
        // The outer list holds the call's arguments; its only element is itself an array, with the
        // company number in it.
        VariantList args{Variant(VariantList{company})};
        call(client, "AsignaEmpresa", args);
    }
    // The companies of the rows a client's read answers.
    static QSet<int> companiesRead(rpc::Client &client, const QString &provider, const QString &sql)
    {
        // The statement must answer a column named COD_EMPR, because the codes are taken from it
        // by position.
        const rpc::OpenResult result = client.open(provider, sql);
        qsizetype column = -1;
        for (qsizetype i = 0; i < result.fields.size(); ++i)
            if (result.fields[i].name == QLatin1String("COD_EMPR"))
                column = i;
        // A set drops repeated codes, and a read without rows gives an empty set, which fails
        // against any expected company.
        QSet<int> companies;
        for (const VariantList &row : result.rows)
            companies.insert(int(row[column].toInt()));
        return companies;
    }
    // The same reads along every path a client has to the company tables; the companies
    // themselves are read as far as the user has them, to choose one.
    static void expectReads(rpc::Client &client, const QSet<int> &session, const QSet<int> &user, const char *what)
    {
        // usersCompanies selects the expected set: the company tables follow all the user's
        // companies, the others only the one chosen. The join and the subquery check that the
        // filter also holds where a table is not read alone.
        const struct {
            const char *provider;
            const char *sql;
            bool usersCompanies;
        } reads[] = {
            {"DtsPNmVelso", "SELECT * FROM NM_VELSO", false},
            {"DtsPBiEmple", "SELECT * FROM BI_EMPLE", false},
            {"DtsPTemporal", "SELECT V.COD_EMPR, E.NOM_EMPL FROM NM_VELSO V JOIN BI_EMPLE E "
                             "ON E.COD_EMPR = V.COD_EMPR AND E.COD_EMPL = V.COD_EMPL", false},
            {"DtsPTemporal", "SELECT E.COD_EMPR FROM BI_EMPLE E WHERE E.COD_EMPL IN (SELECT COD_EMPL FROM NM_CONTR)", false},
            {"DtsGnEmpre", "SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE", true},
            {"DtsPGnUempr", "SELECT COD_EMPR FROM GN_UEMPR", true},
        };
        for (const auto &read : reads)
            EXPECT_EQ(companiesRead(client, QString::fromLatin1(read.provider), QString::fromLatin1(read.sql)),
                      read.usersCompanies ? user : session)
                << what << ": " << read.sql;
    }
};

TEST_F(CompanyScope, ReadsSeeOnlyTheSessionsCompanies)
{
    // Company 0 stands for all the companies of the user. The same client goes from 1 to 2 and
    // back to 0, so each assignment must replace the one before: after 2 the answer is {2}, not
    // {1, 2}.
    auto supervisor = server->login(QString::fromLatin1(testsupport::TestServer::Supervisor));
    expectReads(*supervisor.client, {1, 2}, {1, 2}, "company 0");
    assign(*supervisor.client, 1);
    expectReads(*supervisor.client, {1}, {1, 2}, "company 1");
    assign(*supervisor.client, 2);
    expectReads(*supervisor.client, {2}, {1, 2}, "company 2");
    assign(*supervisor.client, 0);
    expectReads(*supervisor.client, {1, 2}, {1, 2}, "back to company 0");

    auto reader = server->login(QString::fromLatin1(testsupport::TestServer::Reader)); // company 1 only
    expectReads(*reader.client, {1}, {1}, "company 0 of a one-company user");
}

// PostgreSQL filters the table under any name; SQLite refuses to read it past its view.
TEST_F(CompanyScope, QualifiedNamesDoNotGoRoundTheScope)
{
    auto supervisor = server->login(QString::fromLatin1(testsupport::TestServer::Supervisor));
    assign(*supervisor.client, 1);
    const QString schema = server->isPostgres() ? QStringLiteral("public.") : QStringLiteral("main.");
    const QString temporal = QStringLiteral("DtsPTemporal");
    // The count is named COD_EMPR so that companiesRead can take it, but it is one row whatever it
    // counts; its value is compared separately below.
    for (const char *sql : {"SELECT * FROM %1NM_VELSO", "SELECT B.COD_EMPR FROM %1BI_EMPLE B",
                            "SELECT COUNT(*) AS COD_EMPR FROM %1NM_VELSO"}) {
        const QString text = QString::fromLatin1(sql).arg(schema);
        if (server->isPostgres())
            EXPECT_EQ(companiesRead(*supervisor.client, temporal, text).size(), 1) << sql;
        else
            EXPECT_THROW(supervisor.client->open(temporal, text), rtl::Exception) << sql;
    }
    if (server->isPostgres()) {
        // Counts only the two declarations of company 1, which is still the assigned one.
        EXPECT_EQ(supervisor.client->open(temporal, QStringLiteral("SELECT COUNT(*) FROM public.NM_VELSO")).rows[0][0].toInt(), 2);
    }
}

} // namespace
