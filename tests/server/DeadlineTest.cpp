/*
 * Tests how a deadline is judged in working days, by two routes that must agree: a function called
 * by name through Generic, and a view opened with a company and a day. The table of cases fixes
 * the function's wording around one limit date; the view is then compared with the function for
 * each demo declaration. Both routes run against a live test server with its demo calendar, so the
 * expected counts depend on that calendar's holidays.
 */
#include "ServerTest.h"

#include <algorithm>

namespace {

using rtl::DateTime;
using rtl::Variant;
using rtl::VariantList;

// The demo calendar (company 1, type 1): Friday 12/12/2025 has the weekend of 6-7/12 and the
// holidays of Monday 8/12 and Tuesday 9/12 before it, and Christmas within the ten working days after it.
const QDate kFriday(2025, 12, 12);

struct Case {
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    const char *name;
    // Without a value there is no limit, which is a valid case with its own status and not an
    // error.
    std::optional<QDate> limit;
    std::optional<QDate> fulfilled;
    QDate today;
    const char *status;
};

class Deadlines : public ServerTest, public testing::WithParamInterface<Case> {
protected:
    // Answers the error text (empty on success) and the status.
    static std::pair<QString, QString> status(rpc::Client &client, std::optional<QDate> limit,
                                              std::optional<QDate> fulfilled, QDate today)
    {
        // A missing date travels as an empty Variant.
        const auto date = [](std::optional<QDate> d) { return d ? Variant(DateTime::fromDate(*d)) : Variant(); };
        // The first list carries the function's name and its arguments; the second, empty Variant
        // is the place where the call leaves its answer.
        VariantList args{Variant(VariantList{QStringLiteral("SituacionPlazo"), 1, 1, date(limit), date(fulfilled),
                                             date(today)}),
                         Variant()};
        call(client, "Generic", args);
        const VariantList out = args[1].toArray();
        // The error text comes first. The status may be absent after an error, and then reads as
        // empty.
        return {out[0].toString(), out.size() > 1 ? out[1].toString() : QString()};
    }
};

TEST_P(Deadlines, StatusCountsWorkingDays)
{
    auto admin = server->login();
    const Case &c = GetParam();
    const auto [error, answer] = status(*admin.client, c.limit, c.fulfilled, c.today);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(answer, QString::fromUtf8(c.status));
}

// From Friday 5/12 to the limit on 12/12 only the 10th, 11th and 12th count, hence 3. From the
// limit to 29/12 there are five days from 15 to 19, three from 22 to 24, then the 26th and the
// 29th: 10, with Christmas left out. Saturday 13/12 is already overdue and shows 1, although no
// working day has passed. For a fulfilled deadline the lateness is counted to the day of
// fulfilment, so today, 20/12, does not change it.
INSTANTIATE_TEST_SUITE_P(
    DemoCalendar, Deadlines,
    testing::Values(Case{"NoLimit", std::nullopt, std::nullopt, kFriday, "Sin plazo"},
                    Case{"FulfilledOnTheLimitDay", kFriday, kFriday, QDate(2025, 12, 20), "Cumplido"},
                    Case{"FulfilledOneWorkingDayLate", kFriday, QDate(2025, 12, 15), QDate(2025, 12, 20),
                         "Cumplido fuera de plazo (1 días hábiles)"},
                    Case{"DueToday", kFriday, std::nullopt, kFriday, "Vence hoy"},
                    Case{"DueSoonSkipsWeekendAndHolidays", kFriday, std::nullopt, QDate(2025, 12, 5),
                         "Vence en 3 días hábiles"},
                    Case{"InTime", kFriday, std::nullopt, QDate(2025, 12, 1), "En plazo"},
                    Case{"OverdueByOne", kFriday, std::nullopt, QDate(2025, 12, 15), "Vencido (1 días hábiles)"},
                    Case{"DayOffAfterTheLimitIsOverdue", kFriday, std::nullopt, QDate(2025, 12, 13),
                         "Vencido (1 días hábiles)"},
                    Case{"OverdueByTenSkipsChristmas", kFriday, std::nullopt, QDate(2025, 12, 29),
                         "Vencido (10 días hábiles)"}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Uses the parameterised fixture only for its helper; GetParam must not be called in a plain
// TEST_F.
TEST_F(Deadlines, BeyondTheCalendarIsAClearError)
{
    auto admin = server->login();
    // The problem comes back as text in the answer, not as an exception, and without a status.
    const auto [error, answer] = status(*admin.client, QDate(2027, 12, 20), std::nullopt, QDate(2028, 1, 10));
    EXPECT_TRUE(error.contains(QStringLiteral("calendario"))) << error.toStdString();
    EXPECT_EQ(answer, QString());
}

using rpc::FieldType;

rpc::OpenResult deadlineView(rpc::Client &client, int company, QDate day)
{
    // The statement is empty: the provider is opened by its name and the two parameters alone.
    return client.open(QStringLiteral("DtsPPlazos"), QString(),
                       {{QStringLiteral("P_COD_EMPR"), FieldType::SmallInt, company},
                        {QStringLiteral("P_FEC_DIA"), FieldType::DateTime, DateTime::fromDate(day)}});
}

class DeadlineView : public ServerTest {};

// The view reads each calendar once for all its rows; it must judge every declaration as the
// function does, on days that need counts and on one beyond the calendar.
TEST_F(Deadlines, ViewAgreesWithTheFunctionOnEveryDeclaration)
{
    auto admin = server->login();
    const rpc::OpenResult declarations =
        admin.client->open(QStringLiteral("DtsPNmVelso"), QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1"));
    const auto column = [&](const char *name) {
        for (qsizetype i = 0; i < declarations.fields.size(); ++i)
            if (declarations.fields[i].name == QLatin1String(name)) return i;
        return qsizetype(-1);
    };
    // A NULL date becomes no value, which the helper then sends as an empty one.
    const auto date = [](const Variant &v) { return v.isNull() ? std::nullopt : std::optional(v.toDateTime().toDate()); };
    // The first limit's own day, a few days after it, a day after both limits of 2024, and one
    // beyond the calendar, where the error text is compared.
    for (const QDate day : {QDate(2024, 3, 21), QDate(2024, 3, 26), QDate(2024, 7, 15), QDate(2028, 1, 10)}) {
        const rpc::OpenResult view = deadlineView(*admin.client, 1, day);
        ASSERT_EQ(view.rows.size(), declarations.rows.size());
        for (const VariantList &row : declarations.rows) {
            // Rows are matched by contract number, since the two reads need not come in the same
            // order.
            const auto shown = std::find_if(view.rows.cbegin(), view.rows.cend(), [&](const VariantList &r) {
                return r[2].toString() == row[column("NRO_CONT")].toString();
            });
            ASSERT_NE(shown, view.rows.cend());
            // Each limit goes with its own fulfilment date and with the view's column that shows
            // the result, 5 or 6.
            const struct {
                const char *limit, *fulfilled;
                int status;
            } deadlines[] = {{"FLI_PDJJ", "FEC_RCGR", 5}, {"FLV_ODJJ", "FEC_RCUM", 6}};
            for (const auto &d : deadlines) {
                const auto [error, answer] = status(*admin.client, date(row[column(d.limit)]),
                                                    date(row[column(d.fulfilled)]), day);
                // The view has a single column for both outcomes, so where the function gives an
                // error, that text is what the view must show.
                EXPECT_EQ((*shown)[d.status].toString().toStdString(), (error.isEmpty() ? answer : error).toStdString())
                    << day.toString(Qt::ISODate).toStdString() << " " << d.limit;
            }
        }
    }
}

// The demo declarations of company 1: limits on 21/03/2024 and 24/06/2024, neither fulfilled.
TEST_F(DeadlineView, ListsBothStatusesOfEachDeclaration)
{
    auto admin = server->login();
    rpc::OpenResult r = deadlineView(*admin.client, 1, QDate(2024, 3, 21));
    ASSERT_EQ(r.rows.size(), 2);
    // The view promises no order.
    std::sort(r.rows.begin(), r.rows.end(), [](const VariantList &a, const VariantList &b) {
        return a[2].toString() < b[2].toString();
    });
    // The tests read the view by position, so a column added or moved has to be noticed here.
    ASSERT_EQ(r.fields.size(), 7);
    EXPECT_EQ(r.fields[5].name, QStringLiteral("SIT_DDJJ"));
    EXPECT_EQ(r.rows[0][2].toString().trimmed(), QStringLiteral("C1-001"));
    // The day asked for is the first declaration's limit itself; the second's, 24/06/2024, is
    // still far off.
    EXPECT_EQ(r.rows[0][5].toString(), QStringLiteral("Vence hoy"));
    EXPECT_EQ(r.rows[0][6].toString(), QStringLiteral("Sin plazo"));
    EXPECT_EQ(r.rows[1][5].toString(), QStringLiteral("En plazo"));
}

TEST_F(DeadlineView, ShowsOnlyTheSessionsCompanies)
{
    auto reader = server->login(QString::fromLatin1(testsupport::TestServer::Reader)); // company 1 only
    EXPECT_EQ(deadlineView(*reader.client, 1, QDate(2024, 3, 21)).rows.size(), 2);
    // Asking for another company by parameter gives no rows and no error: the session's scope
    // applies on top of the parameter.
    EXPECT_TRUE(deadlineView(*reader.client, 2, QDate(2024, 3, 21)).rows.isEmpty());
}

} // namespace
