#pragma once
// An ini file read and written by us: sections and keys are matched without letter case, the
// file keeps its order, spelling, comments, line ends and encoding, and a write changes only
// the line it writes. Every change is written to disk at once, under a lock file beside it
// (<file>.lock) and through a temporary file that replaces the old one whole: a change starts
// from the file as it is then, so two processes do not undo each other, and a crash never leaves
// half a file. A failed write raises EInOutError "Unable to write to <file>".
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace rtl {

class IniFile {
public:
    explicit IniFile(QString fileName);

    const QString &FileName() const { return m_fileName; }

    // Values are the text after the first "=" exactly as written.
    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    qint64 ReadInteger(const QString &section, const QString &ident, qint64 defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, qint64 value);
    void WriteBool(const QString &section, const QString &ident, bool value);

    QStringList ReadSection(const QString &section) const;       // keys in file order
    QStringList ReadSections() const;                            // sections in file order
    QStringList ReadSectionValues(const QString &section) const; // "key=value" lines
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);
    // Writes the file's content again (changes are already on disk).
    void UpdateFile();

private:
    struct Line {
        enum Kind { Section, Key, Other } kind = Other;
        QString raw;
        QString name;  // section or key name as written
        QString value; // key lines only
    };
    struct Range {
        int header = -1; // line of "[section]", -1 when missing
        int end = 0;     // one past the last line of the section
    };

    void load();
    // Runs EDIT (true when it changed something) on the file's current content, under the lock,
    // and writes the result.
    void change(const std::function<bool()> &edit);
    Range findSection(const QString &section) const;
    int findKey(const Range &range, const QString &ident) const;
    void save() const;
    void writeString(const QString &section, const QString &ident, const QString &value);
    [[noreturn]] void failedWrite() const;
    static Line parse(const QString &raw);

    QString m_fileName;
    std::vector<Line> m_lines;
    QString m_lineEnd = QStringLiteral("\r\n");
    bool m_utf8 = true;
    bool m_bom = false;
};

} // namespace rtl
