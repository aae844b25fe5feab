#pragma once
// What a report's expressions can name, as the designer lists it: its datasets with their
// fields, the design's variables by group, the registered functions by category and the
// engine's system words.
#include "reports/Report.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace reports::designer {

struct DataDictionary {
    struct DataSet {
        QString name;
        QStringList fields;
    };
    struct Function {
        QString name;
        FunctionInfo info;
    };
    struct Word {
        QString caption;
        QString expression;
    };

    QList<DataSet> dataSets;
    QList<engine::Variable> variables;
    QList<Function> functions;

    // The report's datasets with the fields they have now, then the design's server queries with
    // the columns their SELECT names.
    static DataDictionary of(const Report &report, const engine::Design &design);
    QStringList fieldsOf(const QString &dataSet) const;
    // The names of the columns a SELECT gives, as far as its text tells them ("*" tells none).
    static QStringList selectedColumns(const QString &sql);
    // The engine's words a text can hold between brackets, with their captions.
    static const QList<Word> &systemWords();
};

} // namespace reports::designer
