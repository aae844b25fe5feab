#pragma once
// The saved queries of one window class: "<name>.kqb" ini files in the folder
// Consultas/<owner> of the suite, section "SQL" (column = example) and section "ORDER"
// ("0", "1", ... = order item).
#include "ExampleRow.h"

#include <QStringList>

namespace qbe {

class SavedQueries {
public:
    explicit SavedQueries(const QString &owner);

    const QString &folder() const { return m_folder; }
    QString fileName(const QString &name) const;

    // Names of the saved queries (file names less ".kqb"); none when the folder is missing.
    QStringList names() const;
    // "SQL" + the first number above `count` whose file does not exist, formatted "000".
    QString newName(int &count) const;

    // Writes the non-empty examples and the order list; creates the folder when missing.
    void save(const QString &name, const ExampleRows &rows, const QStringList &order) const;
    // Fills the examples of `rows` and `order` from the file and writes every value back on one
    // line; a date row holding the template of another format gets `dateTemplate`.
    void load(const QString &name, ExampleRows &rows, QStringList &order, const QString &dateTemplate,
              QChar dateSeparator) const;
    bool remove(const QString &name) const;
    // Raises EInOutError when the new name is not a plain file name or the file cannot be renamed.
    void rename(const QString &name, const QString &newName) const;

private:
    QString m_folder;
};

// Carriage returns and line feeds become blanks.
QString OneLine(const QString &text);

} // namespace qbe
