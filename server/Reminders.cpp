/*
 * Queues reminder mails for declaration deadlines that are still open, once a day from a
 * background thread or on demand through run(). A pass reads the open declarations, finds the
 * template and working calendar of each company, judges each deadline and picks the threshold it
 * has reached. The row inserted in PV_RECOR marks a reminder as taken and is committed together
 * with its mails, which keeps repeated or parallel runs from queuing it twice. A dry run goes the
 * same way but only lists what would be queued.
 */
#include "Reminders.h"

#include "DeadlineStatus.h"
#include "rtl/Exception.h"
#include "rtl/MailHeaders.h"
#include "rtl/NoticeText.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <map>

namespace server {

namespace {

// Every declaration with a deadline still open, with what its template may show.
const char *const kOpenDeadlinesSql =
    "SELECT V.COD_EMPR, V.COD_EMPL, V.NRO_CONT, V.OPO_ENTR, V.FEC_ACAR, V.EST_DDJJ, V.CGR_ENTR, V.FIN_PDJJ, "
    "V.FLI_PDJJ, V.FEC_RCGR, V.FEN_PDJJ, V.FIV_ODJJ, V.FLV_ODJJ, V.FEC_RCUM, G.CAL_NORM, E.NOM_EMPL, E.APE_EMPL, "
    "E.BOX_MAIL, C.COD_CARG, CG.NOM_CARG, C.COD_CCOS, CC.NOM_CCOS, C.COD_TNOM, T.NOM_TNOM "
    "FROM NM_VELSO V "
    "LEFT JOIN NM_CONTR C ON C.COD_EMPR = V.COD_EMPR AND C.COD_EMPL = V.COD_EMPL AND C.NRO_CONT = V.NRO_CONT "
    "LEFT JOIN NM_GPROT G ON G.COD_EMPR = C.COD_EMPR AND G.COD_GPRO = C.COD_GPRO "
    "LEFT JOIN BI_EMPLE E ON E.COD_EMPR = V.COD_EMPR AND E.COD_EMPL = V.COD_EMPL "
    "LEFT JOIN BI_CARGO CG ON CG.COD_EMPR = C.COD_EMPR AND CG.COD_CARG = C.COD_CARG "
    "LEFT JOIN GN_CCOST CC ON CC.COD_EMPR = C.COD_EMPR AND CC.COD_CCOS = C.COD_CCOS "
    "LEFT JOIN NM_TNOMI T ON T.COD_EMPR = C.COD_EMPR AND T.COD_TNOM = C.COD_TNOM "
    "WHERE (V.FLI_PDJJ IS NOT NULL AND V.FEC_RCGR IS NULL) OR (V.FLV_ODJJ IS NOT NULL AND V.FEC_RCUM IS NULL) "
    "ORDER BY V.COD_EMPR, V.COD_EMPL, V.NRO_CONT, V.FEC_ACAR, V.OPO_ENTR";

// Stored on the mail as written here; the template lookup compares it in upper case.
const char *const kProgram = "KNmVelso";
const char *const kSender = "SERVIDOR"; // the user the outbox records for the server's own mail

// The code becomes part of the reminder's key and the name goes into the mail. The last two are
// column names, so a new kind also needs its columns in the query above and its open case in the
// WHERE.
struct DeadlineKind {
    const char *code;
    const char *name;
    const char *limit;
    const char *fulfilled;
};

const DeadlineKind kDeadlineKinds[] = {
    {"DDJJ", "Presentación de la declaración jurada", "FLI_PDJJ", "FEC_RCGR"},
    {"RRHH", "Entrega de la declaración a la CGR por RRHH", "FLV_ODJJ", "FEC_RCUM"},
};

QString shown(QDate day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

// One row of a result, read by column name.
class Row {
public:
    // Holds references only: the column map and the row of values must outlive it.
    Row(const QHash<QString, int> &columns, const rtl::VariantList &values) : m_columns(columns), m_values(values) {}

    // Names must be in upper case and part of the query, because the map answers 0, the first
    // column, for a name it does not know.
    const rtl::Variant &operator[](const char *column) const { return m_values[m_columns.value(QLatin1String(column))]; }
    QString text(const char *column) const { return rtl::VarToStr((*this)[column]); }
    std::optional<rtl::DateTime> dateTime(const char *column) const
    {
        const rtl::Variant &v = (*this)[column];
        // A zero date counts as no date, the same as an empty value.
        if (v.isEmptyOrNull() || v.toDateTime().isZero())
            return std::nullopt;
        return v.toDateTime();
    }
    std::optional<QDate> date(const char *column) const
    {
        const auto value = dateTime(column);
        return value ? std::optional(value->toDate()) : std::nullopt;
    }

private:
    const QHash<QString, int> &m_columns;
    const rtl::VariantList &m_values;
};

// The company's reminder template and whom it goes to besides the employee.
struct Template {
    QString subject;
    QString body;
    bool toEmployee = true;
    QStringList humanResources;
};

std::optional<Template> readTemplate(Database &db, int company)
{
    // Shared by both queries below, which use the same WHERE.
    const rtl::VariantList params{company, QString::fromLatin1(kProgram).toUpper(), kReminderMailType};
    const QString where = QStringLiteral(" WHERE COD_EMPR = %1 AND UPPER(COD_PROG) = %2 AND TIP_MAIL = %3")
                              .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3));
    const ResultSet t = db.query(QStringLiteral("SELECT ASU_NTOM, CUE_RPOM, COR_EMPL FROM GN_INFNO") + where, params);
    // A company without a template sends no reminders.
    if (t.rows.isEmpty())
        return std::nullopt;
    // Only an "N" leaves the employee out; any other text keeps them among the recipients.
    Template result{rtl::VarToStr(t.rows[0][0]), rtl::VarToStr(t.rows[0][1]),
                    rtl::VarToStr(t.rows[0][2]).trimmed() != QLatin1String("N"), {}};
    const ResultSet hr = db.query(QStringLiteral("SELECT DIR_MAIL FROM GN_CORNO") + where + QStringLiteral(" ORDER BY COD_EMPL"),
                                  params);
    for (const rtl::VariantList &row : hr.rows)
        result.humanResources.append(rtl::VarToStr(row[0]).trimmed());
    return result;
}

// The reminder due for a deadline in this situation: the overdue one once the limit has passed,
// else the one of the smallest threshold at or above the working days left.
std::optional<int> dueThreshold(const DeadlineSituation &situation, const QList<int> &ascending)
{
    switch (situation.kind) {
    case DeadlineSituation::Overdue:
        return kOverdueThreshold;
    case DeadlineSituation::DueToday:
    case DeadlineSituation::DueSoon:
    case DeadlineSituation::InTime:
        // The list must be ascending for the first match to be the smallest. With thresholds 1, 3
        // and 5, two days left give 3 and six give none. Three days left also give 3, so both days
        // share one key and a single reminder goes out.
        for (int threshold : ascending)
            if (threshold >= situation.days)
                return threshold;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// What one reminder is about: a declaration, one of its deadlines and the threshold reached.
struct Due {
    // Refers to the row and the kind without copying them, so it must not outlive the pass over
    // them.
    const Row &row;
    const DeadlineKind &kind;
    QDate limit;
    DeadlineSituation situation;
    int threshold;
};

QString fill(QString text, const Due &due)
{
    const Row &row = due.row;
    // The placeholders common to all declaration notices, filled through callbacks that read this
    // row. Those added after them depend on the single deadline.
    QList<rtl::NoticePlaceholder> placeholders = rtl::declarationPlaceholders({
        [&](const char *column) { return row.text(column); },
        [&](const char *column) { return row.dateTime(column); },
        [&](const char *column) { return row.text(column); },
    });
    placeholders += {{QStringLiteral("<<sitplaz>>"), due.situation.text()},
                     {QStringLiteral("<<diaplaz>>"), QString::number(due.situation.days)},
                     {QStringLiteral("<<nomplaz>>"), QString::fromUtf8(due.kind.name)},
                     {QStringLiteral("<<fecplaz>>"), shown(due.limit)}};
    return rtl::fillNotice(std::move(text), placeholders);
}

QString keyText(const Row &row)
{
    // Identifies the declaration in log lines and in the dry run's listing; a missing date is left
    // blank.
    return QStringLiteral("company=%1 employee=%2 contract=%3 occasion=%4 taken=%5")
        .arg(row.text("COD_EMPR"), row.text("COD_EMPL"), row.text("NRO_CONT").trimmed(), row.text("OPO_ENTR"),
             row.date("FEC_ACAR") ? shown(*row.date("FEC_ACAR")) : QString());
}

QString line(const Due &due, const QString &recipient)
{
    const QString threshold = due.threshold == kOverdueThreshold ? QStringLiteral("overdue") : QString::number(due.threshold);
    return QStringLiteral("%1 deadline=%2 threshold=%3 status=\"%4\" to=%5")
        .arg(keyText(due.row), QLatin1String(due.kind.code), threshold, due.situation.text(), recipient);
}

QStringList recipients(const Row &row, const Template &t)
{
    QStringList list;
    // The employee goes first, then human resources. An unusable address is reported and left out,
    // and one that repeats, ignoring case, is kept once. The list may end up empty, which the
    // caller must check.
    QStringList candidates = t.humanResources;
    if (t.toEmployee)
        candidates.prepend(row.text("BOX_MAIL").trimmed());
    for (const QString &address : candidates) {
        if (!rtl::IsMailAddress(address))
            fprintf(stderr, "reminders: %s: \"%s\" is not a usable mail address, left out\n", qPrintable(keyText(row)),
                    qPrintable(address));
        else if (!list.contains(address, Qt::CaseInsensitive))
            list.append(address);
    }
    return list;
}

// The reminder's key: the declaration, the deadline and the threshold.
rtl::VariantList key(const Due &due)
{
    const Row &row = due.row;
    // The order must match the column list in keyCondition and the first seven columns of the
    // INSERT in claim.
    return {row["COD_EMPR"], row["COD_EMPL"], row["NRO_CONT"], row["OPO_ENTR"], row["FEC_ACAR"],
            QString::fromLatin1(due.kind.code), due.threshold};
}

QString keyCondition(const Database &db)
{
    QStringList parts;
    int n = 0;
    for (const char *column : {"COD_EMPR", "COD_EMPL", "NRO_CONT", "OPO_ENTR", "FEC_ACAR", "TIP_PLAZ", "NUM_UMBR"})
        parts.append(QStringLiteral("%1 = %2").arg(QLatin1String(column), db.placeholder(++n)));
    return parts.join(QLatin1String(" AND "));
}

// The first and last day a reminder on day may count over: day and every open limit.
std::pair<QDate, QDate> span(const ResultSet &declarations, const QHash<QString, int> &columns, QDate day)
{
    // Wide enough for every calendar request of the run. For 10 March with limits on the 3rd and
    // the 20th it gives the 3rd to the 20th.
    QDate first = day, last = day;
    for (const rtl::VariantList &values : declarations.rows)
        for (const DeadlineKind &kind : kDeadlineKinds)
            if (const auto limit = Row(columns, values).date(kind.limit)) {
                first = std::min(first, *limit);
                last = std::max(last, *limit);
            }
    return {first, last};
}

bool alreadySent(Database &db, const Due &due)
{
    // Asked by the dry run only. A real run relies on claim(), since another run could insert the
    // key between a query and the mail.
    return db.query(QStringLiteral("SELECT COUNT(*) FROM PV_RECOR WHERE ") + keyCondition(db), key(due))
               .rows.value(0).value(0).toInt() > 0;
}

// The insert of the key decides which of several runs sends the reminder.
bool claim(Database &db, const Due &due)
{
    QStringList marks;
    // Seven values of the key, then the limit and the moment of the claim.
    for (int i = 1; i <= 9; ++i)
        marks.append(db.placeholder(i));
    // One row inserted means this run owns the reminder; zero means the key was already there. It
    // relies on a unique key on PV_RECOR, without which nothing would conflict.
    return db.execute(QStringLiteral("INSERT INTO PV_RECOR (COD_EMPR, COD_EMPL, NRO_CONT, OPO_ENTR, FEC_ACAR, TIP_PLAZ, "
                                     "NUM_UMBR, FEC_LIMI, FEC_ENVI) VALUES (%1) ON CONFLICT DO NOTHING")
                          .arg(marks.join(QLatin1Char(','))),
                      key(due) + rtl::VariantList{rtl::DateTime::fromDate(due.limit), rtl::DateTime::now()})
           == 1;
}

} // namespace

Reminders::Reminders(Pool &pool, Outbox &outbox, ReminderSettings settings)
    : m_pool(pool), m_outbox(outbox), m_settings(std::move(settings))
{
    // dueThreshold takes the first threshold that fits, so it needs them in ascending order.
    std::sort(m_settings.thresholds.begin(), m_settings.thresholds.end());
}

// The daily thread uses this object, so it is stopped before the members go away.
Reminders::~Reminders() { stop(); }

QStringList Reminders::run(QDate day, bool dryRun)
{
    // Declared outside the retried step, so mails queued by an attempt that was cut short are
    // still reported.
    QStringList lines;
    // A pass the engine ends to break a deadlock (with another server's start-up) is run again:
    // what it queued stays queued and its keys keep it from being queued twice.
    retryOnDeadlock([&] { runOnce(day, dryRun, lines); });
    return lines;
}

void Reminders::runOnce(QDate day, bool dryRun, QStringList &lines)
{
    auto lease = m_pool.acquire();
    Database &db = *lease;
    const ResultSet declarations = db.query(QString::fromLatin1(kOpenDeadlinesSql), {});
    QHash<QString, int> columns;
    // Engines differ in the case of the names they return (PostgreSQL folds unquoted ones to lower
    // case), while Row asks in upper case.
    for (int i = 0; i < declarations.columns.size(); ++i)
        columns.insert(declarations.columns[i].name.toUpper(), i);
    const auto [first, last] = span(declarations, columns, day);
    QHash<int, std::optional<Template>> templates;
    // Each calendar is read once for the whole run.
    std::map<int, CompanyCalendars> calendars;
    for (const rtl::VariantList &values : declarations.rows) {
        const Row row(columns, values);
        const int company = int(row["COD_EMPR"].toInt());
        // A missing template is stored too, so such a company is looked up once and not for each
        // of its declarations.
        if (!templates.contains(company))
            templates.insert(company, readTemplate(db, company));
        // The reference stays valid because nothing is inserted until the next declaration.
        const std::optional<Template> &t = templates[company];
        if (!t)
            continue;
        const auto read = [&db, company](int type, QDate from, QDate to) {
            return WorkingCalendar::readInternal(db, company, type, from, to);
        };
        // The first declaration of a company creates its calendars over the whole span; later ones
        // reuse them, and CAL_NORM picks the one that applies.
        const CalendarReader readCalendar =
            calendars.try_emplace(company, read, first, last).first->second.reader(int(row["CAL_NORM"].toInt()));
        for (const DeadlineKind &kind : kDeadlineKinds) {
            const std::optional<QDate> limit = row.date(kind.limit);
            // The query returns a declaration when either deadline is open, so the other may have
            // no limit or be fulfilled already.
            if (!limit || row.date(kind.fulfilled))
                continue;
            try {
                // An overdue limit lies before the day, so the two are put in order first.
                const WorkingCalendar calendar = readCalendar(std::min(*limit, day), std::max(*limit, day));
                // Reminders go out on working days only; the next one's run catches up.
                if (!calendar.isWorkingDay(day))
                    continue;
                // The fulfilment date is passed as missing because the check above left open
                // deadlines only. The callback hands over the calendar just read, whatever dates
                // it is asked for.
                const DeadlineSituation situation = judgeDeadline(limit, std::nullopt, day, [&](QDate, QDate) { return calendar; });
                const std::optional<int> threshold = dueThreshold(situation, m_settings.thresholds);
                if (!threshold)
                    continue;
                const Due due{row, kind, *limit, situation, *threshold};
                const QStringList to = recipients(row, *t);
                // Without recipients it stops before the claim, so the key is not used up and a
                // later run can still send once an address is corrected. A dry run also passes
                // over what was already sent, to list what a real run would queue.
                if (to.isEmpty() || (dryRun && alreadySent(db, due)))
                    continue;
                if (dryRun) {
                    for (const QString &address : to)
                        lines.append(line(due, address));
                    continue;
                }
                QStringList queued;
                // The claim and its mails succeed or fail together: if queuing fails, the key is
                // undone with it and the reminder can be tried again.
                inTransaction(db, [&] {
                    if (!claim(db, due))
                        return;
                    for (const QString &address : to) {
                        m_outbox.queue(db, Mail{company, QString::fromLatin1(kProgram), QString::fromLatin1(kSender), address,
                                                fill(t->subject, due), fill(t->body, due), row["COD_EMPL"].toDouble(),
                                                row.text("NRO_CONT").trimmed()});
                        queued.append(line(due, address));
                    }
                });
                // Added only after the transaction, so mails that were rolled back are not
                // reported.
                lines += queued;
            } catch (const EDeadlock &) {
                // Left to the retry in run(). Other errors are logged below and end this deadline
                // only, so one faulty declaration does not hold up the rest.
                throw;
            } catch (const rtl::Exception &e) {
                fprintf(stderr, "reminders: %s deadline=%s: %s\n", qPrintable(keyText(row)), kind.code, e.what());
            }
        }
    }
}

void Reminders::start()
{
    // Without a valid time of day no thread is started, and reminders go out only when run() is
    // called.
    if (m_settings.at.isValid())
        m_daily.start([this] { runDaily(); });
}

void Reminders::stop() { m_daily.stop(); }

void Reminders::runDaily()
{
    // The next moment strictly later than the given one. With 07:00 configured, 06:30 gives today
    // and 07:00 itself gives tomorrow, so a pass that ends within the same second does not repeat.
    const auto nextAfter = [&](const QDateTime &moment) {
        QDateTime next(moment.date(), m_settings.at);
        return next > moment ? next : next.addDays(1);
    };
    QDateTime next = nextAfter(QDateTime::currentDateTime());
    while (!m_daily.stopping()) {
        // Short waits, so that a change of the clock is noticed within a minute.
        m_daily.sleep(std::chrono::milliseconds(std::clamp<qint64>(QDateTime::currentDateTime().msecsTo(next), 0, 60000)));
        // Most waits end before the time is reached, and the loop then simply waits again.
        if (m_daily.stopping() || QDateTime::currentDateTime() < next)
            continue;
        try {
            // Uses the planned day and not the current date, so a pass that starts after midnight
            // still counts for its own day.
            const QStringList lines = run(next.date(), false);
            for (const QString &text : lines)
                fprintf(stderr, "reminders: queued %s\n", qPrintable(text));
            fprintf(stderr, "reminders: %lld mails queued for %s\n", qint64(lines.size()), qPrintable(shown(next.date())));
        } catch (const std::exception &e) {
            // A failed pass does not end the thread; the next attempt comes at the next planned
            // time.
            fprintf(stderr, "reminders: %s\n", e.what());
        }
        // Counted from the clock after the pass, so if it jumped several days ahead the days in
        // between are not run one by one.
        next = nextAfter(QDateTime::currentDateTime());
    }
}

} // namespace server
