#pragma once
// The lines of an SQL statement, telling their owner after every change made through them.
#include <QStringList>
#include <functional>

namespace data {

class SqlLines {
public:
    int Count() const { return int(m_lines.size()); }
    const QString &operator[](int index) const { return m_lines[index]; }
    const QStringList &Lines() const { return m_lines; }

    void Add(const QString &line);
    void Insert(int index, const QString &line);
    void Delete(int index);
    void setString(int index, const QString &line);
    void Clear();
    void Assign(const QStringList &lines);

    // The lines joined with CR LF between them; setting it splits at CR LF, LF or CR (a final
    // line break does not start another line).
    QString Text() const;
    void setText(const QString &text);
    static QString Join(const QStringList &lines);
    static QStringList Split(const QString &text);

    std::function<void()> OnChange;

private:
    void changed();

    QStringList m_lines;
};

} // namespace data
