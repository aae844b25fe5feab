/*
 * Renders a date and time by walking a pattern from left to right and appending to one output
 * string. The value is split into date and time once, then append takes a run of equal letters at
 * a time and writes the matching field. Patterns that stand for a settings format call append
 * again one level deeper, on the same output. The index i is shared by reference with the helpers,
 * and each branch must move it forward or the loop would not end.
 */
#include "Format.h"

#include <QLocale>

#include <algorithm>

namespace rtl {

namespace {

QString padNumber(qint64 number, int digits)
{
    // The width is a minimum: 7 with two digits gives "07", and 12 with one digit stays "12".
    return QString::number(number).rightJustified(digits, QLatin1Char('0'));
}

// Counts how many times the current character repeats (same letter case), consuming them.
int takeRun(const QString &format, int &i)
{
    const QChar starter = format.at(i);
    int count = 1;
    while (i + count < format.size() && format.at(i + count) == starter)
        ++count;
    i += count;
    return count;
}

bool startsWithCi(const QString &format, int i, QLatin1String what)
{
    return QStringView(format).mid(i).startsWith(what, Qt::CaseInsensitive);
}

// An hour token uses the 12-hour clock when an am/pm marker follows before the next hour token.
bool usesTwelveHourClock(const QString &format, int from)
{
    bool quoted = false;
    for (int i = from; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
            return false;
        } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            // The first unquoted 'a' settles the answer either way, so a day-name run such as
            // "aaa" means the 24-hour clock.
            return startsWithCi(format, i, QLatin1String("am/pm")) || startsWithCi(format, i, QLatin1String("a/p"))
                || startsWithCi(format, i, QLatin1String("ampm"));
        }
    }
    return false;
}

class DateTimeFormatter {
public:
    // toDate and toTime raise EConvertError for a value out of range, so no formatter exists
    // without a valid date.
    explicit DateTimeFormatter(DateTime value) : m_date(value.toDate()), m_time(value.toTime()) {}

    void append(const QString &format, int level = 0)
    {
        // The caller's pattern runs at level 0 and a settings format at level 1; a further
        // reference inside that one adds nothing.
        if (level > 1) return; // a settings format naming itself must not recurse forever
        QChar lastToken = QLatin1Char(' ');
        int i = 0;
        while (i < format.size()) {
            const QChar starter = format.at(i);
            QChar token = starter.toUpper();
            if (token >= QLatin1Char('A') && token <= QLatin1Char('Z')) {
                // Separators and quoted text leave lastToken alone, so in "hh:mm" the colon does
                // not hide the hour and "mm" prints minutes. In "hh:nn mm" the last letter is N,
                // and "mm" is the month again.
                if (token == QLatin1Char('M') && lastToken == QLatin1Char('H')) token = QLatin1Char('N');
                lastToken = token;
            }
            const int start = i;
            switch (token.unicode()) {
            case 'Y': {
                const int count = takeRun(format, i);
                // One or two letters print the year modulo 100, so 2005 gives "05"; three or more
                // print at least four digits.
                m_out += count <= 2 ? padNumber(m_date.year() % 100, 2) : padNumber(m_date.year(), 4);
                break;
            }
            case 'M': {
                const int count = takeRun(format, i);
                if (count <= 2) m_out += padNumber(m_date.month(), count);
                else m_out += FormatSettings::global().Locale.monthName(m_date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                break;
            }
            case 'D': {
                const int count = takeRun(format, i);
                if (count <= 2) m_out += padNumber(m_date.day(), count);
                else if (count <= 4) m_out += FormatSettings::global().Locale.dayName(m_date.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                else if (count == 5) append(FormatSettings::global().ShortDateFormat, level + 1);
                else append(FormatSettings::global().LongDateFormat, level + 1);
                break;
            }
            case 'H': {
                const int count = takeRun(format, i);
                int hour = m_time.hour();
                // takeRun has already moved i past this hour token, so the search sees only what
                // follows. Hour 0 becomes 12, 12 stays and 13 becomes 1.
                if (usesTwelveHourClock(format, i)) hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
                m_out += padNumber(hour, std::min(count, 2));
                break;
            }
            case 'N': m_out += padNumber(m_time.minute(), std::min(takeRun(format, i), 2)); break;
            case 'S': m_out += padNumber(m_time.second(), std::min(takeRun(format, i), 2)); break;
            case 'Z': m_out += padNumber(m_time.msec(), std::min(takeRun(format, i), 3)); break;
            case 'T':
                append(takeRun(format, i) == 1 ? FormatSettings::global().ShortTimeFormat
                                               : FormatSettings::global().LongTimeFormat, level + 1);
                break;
            case 'C':
                takeRun(format, i);
                append(FormatSettings::global().ShortDateFormat, level + 1);
                // The time is left out below one whole second after midnight: 00:00:00.500 prints
                // the date alone.
                if (m_time.msecsSinceStartOfDay() >= 1000) {
                    m_out += QLatin1Char(' ');
                    append(FormatSettings::global().LongTimeFormat, level + 1);
                }
                break;
            case 'A': appendAmPm(format, i); break;
            case '/': m_out += FormatSettings::global().DateSeparator; ++i; break;
            case ':': m_out += FormatSettings::global().TimeSeparator; ++i; break;
            case '\'':
            case '"': {
                const int close = format.indexOf(starter, start + 1);
                // A quote with no partner takes the rest of the pattern as literal text. An empty
                // pair prints nothing.
                const int end = close < 0 ? format.size() : close;
                m_out += format.mid(start + 1, end - start - 1);
                i = close < 0 ? end : end + 1;
                break;
            }
            default: m_out += starter; ++i; break;
            }
        }
    }

    QString result() const { return m_out; }

private:
    // Handles the tokens that begin with 'a'. Their lengths are fixed, so i moves by the matched
    // marker and not by a run of equal letters.
    void appendAmPm(const QString &format, int &i)
    {
        const bool pm = m_time.hour() >= 12;
        if (startsWithCi(format, i, QLatin1String("am/pm"))) {
            // The marker is copied from the pattern to keep its letter case: at 15:00 "am/pm"
            // gives "pm" and "AM/PM" gives "PM".
            const QString marker = format.mid(pm ? i + 3 : i, 2);
            m_out += marker;
            i += 5;
        } else if (startsWithCi(format, i, QLatin1String("a/p"))) {
            m_out += format.at(pm ? i + 2 : i);
            i += 3;
        } else if (startsWithCi(format, i, QLatin1String("ampm"))) {
            m_out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            i += 4;
        } else if (startsWithCi(format, i, QLatin1String("aaaa"))) {
            // The four-letter form has to be tested before "aaa", which would match its first
            // three letters and leave one over.
            m_out += FormatSettings::global().Locale.dayName(m_date.dayOfWeek(), QLocale::LongFormat);
            i += 4;
        } else if (startsWithCi(format, i, QLatin1String("aaa"))) {
            m_out += FormatSettings::global().Locale.dayName(m_date.dayOfWeek(), QLocale::ShortFormat);
            i += 3;
        } else {
            // An 'a' that starts no marker is copied as text, and the step past it keeps the loop
            // in append moving.
            m_out += format.at(i++);
        }
    }

    QDate m_date;
    QTime m_time;
    QString m_out;
};

} // namespace

QString FormatDateTime(const QString &format, DateTime value)
{
    DateTimeFormatter formatter(value);
    // An empty pattern acts as "c": the short date, plus the long time when there is one to show.
    formatter.append(format.isEmpty() ? QStringLiteral("c") : format);
    return formatter.result();
}

} // namespace rtl
