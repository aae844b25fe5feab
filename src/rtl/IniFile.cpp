/*
 * Holds the file as a list of lines, each with its raw text beside the section or key parsed from
 * it; reads answer from that list as last loaded. Writes go through change(), which takes the
 * lock, loads the file again, edits the list and saves it, so the private writeString() relies on
 * being called from inside it. Lookups take two steps: findSection() gives a range of line indexes
 * and findKey() searches within it, and an insertion, erasure or reload makes such indexes stale.
 * Saving joins the raw texts, so an edit has to keep raw and value in step.
 */
#include "IniFile.h"

#include "Exception.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace rtl {

namespace {

// How long a write waits for another process's write of the same file.
constexpr int kLockWaitMs = 10000;

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName))
{
    load();
}

// Text that fits neither form stays Other and lives on through raw alone. "[ Main ] x" gives the
// section name "Main", with the trailing "x" kept in raw.
IniFile::Line IniFile::parse(const QString &raw)
{
    Line line;
    line.raw = raw;
    const QString trimmed = raw.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
        line.kind = Line::Section;
        line.name = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
        return line;
    }
    // The first "=" splits, so "a=b=c" gives the name "a" and the value "b=c". A line that starts
    // with "=" is no key, and an indented ";" still marks a comment.
    const int eq = int(raw.indexOf(QLatin1Char('=')));
    if (eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
        line.kind = Line::Key;
        line.name = raw.left(eq).trimmed();
        line.value = raw.mid(eq + 1);
    }
    return line;
}

void IniFile::load()
{
    // Reset before the file is opened: when it cannot be, the list stays empty and a first save
    // uses CR LF and UTF-8 without a mark.
    m_lines.clear();
    m_lineEnd = QStringLiteral("\r\n");
    m_utf8 = true;
    m_bom = false;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) return;
    QByteArray bytes = file.readAll();
    m_bom = bytes.startsWith("\xEF\xBB\xBF");
    if (m_bom) bytes.remove(0, 3);
    // The mark is already off: a U+FEFF after it is text of the first line, kept when rewritten.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    // Latin-1 maps every byte to one character, so the fallback cannot fail and save() can restore
    // the same bytes.
    m_utf8 = !utf8.hasError();
    if (!m_utf8) text = QString::fromLatin1(bytes); // files written by older Windows tools
    // CR LF only when every line ends so: in a file of LF line ends a CR is part of its line.
    const qsizetype breaks = text.count(QLatin1Char('\n'));
    // "a\r\nb\n" has two breaks but one CR LF, so it counts as an LF file and the first line keeps
    // its CR. Text without a break takes CR LF.
    const bool crlf = breaks == 0 || text.count(QLatin1String("\r\n")) == breaks;
    m_lineEnd = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList rows = text.split(QLatin1Char('\n'));
    // Text that ends in a line feed, or is empty, splits into a last empty item that is no line of
    // the file.
    const bool lastEnded = rows.last().isEmpty();
    if (lastEnded) rows.removeLast();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString &row = rows[i];
        // In "a\r\nb" the last row has no CR to drop, and chopping it would eat the "b".
        const bool ended = i + 1 < rows.size() || lastEnded;
        if (crlf && ended) row.chop(1);
        m_lines.push_back(parse(row));
    }
}

// The lock lasts until this returns and so covers load, edit and save. EDIT has to look up its
// lines itself, since load() rebuilds the list.
void IniFile::change(const std::function<bool()> &edit)
{
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) failedWrite();
    load();
    if (edit()) save();
}

void IniFile::failedWrite() const
{
    throw EInOutError(QStringLiteral("Unable to write to %1").arg(m_fileName));
}

void IniFile::save() const
{
    QString text;
    // Each line gets a line end, including a last one that had none when loaded.
    for (const Line &line : m_lines) text += line.raw + m_lineEnd;
    // One character beyond U+00FF, such as the euro sign, turns the whole file into UTF-8, as
    // Latin-1 has no byte for it.
    const bool latin1 = !m_utf8 && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
    if (m_bom) bytes.prepend("\xEF\xBB\xBF");
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) failedWrite();
}

// The first header with the name wins, and the next header of whatever name ends the range. For
// "[A]", "x=1", "[B]", section A gives header 0 and end 2.
IniFile::Range IniFile::findSection(const QString &section) const
{
    Range range;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        if (m_lines[i].kind != Line::Section) continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(m_lines[i].name, section)) range.header = i;
    }
    range.end = int(m_lines.size());
    return range;
}

// A missing section gives -1 like a missing key, so callers may pass a range unchecked. Of
// repeated keys the first counts.
int IniFile::findKey(const Range &range, const QString &ident) const
{
    if (range.header < 0) return -1;
    for (int i = range.header + 1; i < range.end; ++i)
        if (m_lines[i].kind == Line::Key && sameName(m_lines[i].name, ident)) return i;
    return -1;
}

QString IniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const int at = findKey(findSection(section), ident);
    // The default stands in for a missing key only; "a=" returns an empty text.
    return at < 0 ? defaultValue : m_lines[at].value;
}

qint64 IniFile::ReadInteger(const QString &section, const QString &ident, qint64 defaultValue) const
{
    // An empty text does not parse as a number, so a missing key, an empty value, a malformed one
    // and an overflowing one all end in the default. "0x1F" gives 31.
    const QString text = ReadString(section, ident, QString()).trimmed();
    bool ok = false;
    const qint64 value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toLongLong(&ok, 16)
                                                                                  : text.toLongLong(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    // Any number but zero is true, while a word such as "yes" does not parse and gives the
    // default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    change([&] {
        writeString(section, ident, value);
        return true;
    });
}

void IniFile::writeString(const QString &section, const QString &ident, const QString &value)
{
    const Range range = findSection(section);
    const int at = findKey(range, ident);
    if (at >= 0) {
        Line &line = m_lines[at];
        line.value = value;
        // What stands left of "=" is kept: writing "new" over "Name =old" gives "Name =new".
        line.raw = line.raw.left(line.raw.indexOf(QLatin1Char('=')) + 1) + value;
    } else {
        Line line = parse(ident + QLatin1Char('=') + value);
        if (range.header < 0) {
            m_lines.push_back(parse(QLatin1Char('[') + section + QLatin1Char(']')));
            m_lines.push_back(line);
        } else {
            // After the section's last key, so that blank lines before the next section stay there.
            int insertAt = range.header + 1;
            // With the header at 4, keys at 5 and 7 and a blank line at 8, the new key goes in at
            // 8. A section without keys gets it right below its header.
            for (int i = range.header + 1; i < range.end; ++i)
                if (m_lines[i].kind == Line::Key) insertAt = i + 1;
            m_lines.insert(m_lines.begin() + insertAt, line);
        }
    }
}

void IniFile::WriteInteger(const QString &section, const QString &ident, qint64 value)
{
    WriteString(section, ident, QString::number(value));
}

void IniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    // Digits rather than words, because ReadBool() reads through ReadInteger().
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const Range range = findSection(section);
    if (range.header < 0) return keys;
    for (int i = range.header + 1; i < range.end; ++i)
        if (m_lines[i].kind == Line::Key) keys << m_lines[i].name;
    return keys;
}

QStringList IniFile::ReadSections() const
{
    QStringList sections;
    for (const Line &line : m_lines)
        if (line.kind == Line::Section) sections << line.name;
    return sections;
}

QStringList IniFile::ReadSectionValues(const QString &section) const
{
    QStringList values;
    const Range range = findSection(section);
    if (range.header < 0) return values;
    // Built from the trimmed name, so the line "a = 1" comes out as "a= 1".
    for (int i = range.header + 1; i < range.end; ++i)
        if (m_lines[i].kind == Line::Key) values << m_lines[i].name + QLatin1Char('=') + m_lines[i].value;
    return values;
}

bool IniFile::SectionExists(const QString &section) const
{
    return findSection(section).header >= 0;
}

bool IniFile::ValueExists(const QString &section, const QString &ident) const
{
    return findKey(findSection(section), ident) >= 0;
}

void IniFile::EraseSection(const QString &section)
{
    change([&] {
        const Range range = findSection(section);
        if (range.header < 0) return false;
        // The range reaches up to the next header, so the section's comments and blank lines go
        // with it.
        m_lines.erase(m_lines.begin() + range.header, m_lines.begin() + range.end);
        return true;
    });
}

void IniFile::DeleteKey(const QString &section, const QString &ident)
{
    change([&] {
        const int at = findKey(findSection(section), ident);
        if (at < 0) return false;
        m_lines.erase(m_lines.begin() + at);
        return true;
    });
}

void IniFile::UpdateFile()
{
    // The list is loaded again first, so this rewrites what is on disk, not what was held in
    // memory.
    change([] { return true; });
}

} // namespace rtl
