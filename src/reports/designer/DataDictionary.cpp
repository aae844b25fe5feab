#include "reports/designer/DataDictionary.h"

#include "db/DataSet.h"
#include "db/Field.h"

namespace reports::designer {

DataDictionary DataDictionary::of(const Report &report, const engine::Design &design)
{
    DataDictionary d;
    QStringList names = design.dataSets;
    for (const auto &[name, dataSet] : report.dataSets())
        if (!names.contains(name, Qt::CaseInsensitive)) names.append(name);
    for (const QString &name : names) {
        DataSet entry{name, {}};
        for (const auto &[bound, dataSet] : report.dataSets()) {
            if (bound.compare(name, Qt::CaseInsensitive) != 0 || !dataSet) continue;
            for (int i = 0; i < dataSet->FieldCount(); ++i) entry.fields.append(dataSet->Fields()[i]->FieldName());
            if (entry.fields.isEmpty())
                for (int i = 0; i < dataSet->FieldDefs().Count(); ++i) entry.fields.append(dataSet->FieldDefs()[i].Name);
        }
        d.dataSets.append(entry);
    }
    d.variables = design.variables;
    for (const auto &[name, info] : report.functions()) d.functions.append({name, info});
    return d;
}

QStringList DataDictionary::fieldsOf(const QString &dataSet) const
{
    for (const DataSet &d : dataSets)
        if (d.name.compare(dataSet, Qt::CaseInsensitive) == 0) return d.fields;
    return {};
}

const QList<DataDictionary::Word> &DataDictionary::systemWords()
{
    static const QList<Word> words{{QStringLiteral("Número de página"), QStringLiteral("[PAGE#]")},
                                   {QStringLiteral("Total de páginas"), QStringLiteral("[TOTALPAGES#]")},
                                   {QStringLiteral("Número de línea"), QStringLiteral("[LINE#]")},
                                   {QStringLiteral("Fecha"), QStringLiteral("[DATE]")},
                                   {QStringLiteral("Hora"), QStringLiteral("[TIME]")}};
    return words;
}

} // namespace reports::designer
