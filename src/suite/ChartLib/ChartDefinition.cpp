/*
 * Turns a chart definition into compact JSON and back, and describes the fields of a dataset that
 * a chart can use. toBytes and fromBytes share the key names and the two lists of enumeration
 * names, so a change on one side needs the same change on the other. The field list travels inside
 * the definition, and DataSetOfFields makes an empty dataset from such a list.
 */
#include "ChartDefinition.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace chartlib {

namespace {

// fromBytes refuses any other number; a missing version reads as 0 and is refused too.
constexpr int kVersion = 1;

// Names in the stored JSON, by position of the enumerations.
const QStringList AggregateKeys{QStringLiteral("count"), QStringLiteral("sum"), QStringLiteral("average"),
                                QStringLiteral("minimum"), QStringLiteral("maximum")};
// ChartType::Line is 2 and TypeKeys[2] is "line"; moving an entry in only one of the two would
// turn stored charts into another type.
const QStringList TypeKeys{QStringLiteral("bar"), QStringLiteral("column"), QStringLiteral("line"),
                           QStringLiteral("area"), QStringLiteral("pie")};

[[noreturn]] void invalid()
{
    throw rtl::Exception(QStringLiteral("La definición de la gráfica no es válida"));
}

// A value that is missing, not a string or unknown gives -1 and raises, so the casts in fromBytes
// only receive positions of the lists.
int indexIn(const QStringList &keys, const QJsonValue &value)
{
    const int index = int(keys.indexOf(value.toString()));
    if (index < 0) invalid();
    return index;
}

} // namespace

QString ChartTypeName(ChartType type)
{
    switch (type) {
    case ChartType::Bar: return QStringLiteral("Barras");
    case ChartType::Column: return QStringLiteral("Columnas");
    case ChartType::Line: return QStringLiteral("Líneas");
    case ChartType::Area: return QStringLiteral("Áreas");
    case ChartType::Pie: return QStringLiteral("Circular");
    }
    return {};
}

QByteArray ChartDefinition::toBytes() const
{
    QJsonArray list;
    for (const ChartField &field : fields)
        list.append(QJsonObject{{QStringLiteral("name"), field.name}, {QStringLiteral("label"), field.label},
                                {QStringLiteral("numeric"), field.numeric}});
    const QJsonObject root{
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("rowField"), pivot.rowField},
        {QStringLiteral("columnField"), pivot.columnField},
        {QStringLiteral("valueField"), pivot.valueField},
        {QStringLiteral("aggregate"), AggregateKeys[int(pivot.aggregate)]},
        {QStringLiteral("chartType"), TypeKeys[int(type)]},
        {QStringLiteral("title"), title},
        {QStringLiteral("legend"), legend},
        {QStringLiteral("fields"), list},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

ChartDefinition ChartDefinition::fromBytes(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) invalid();
    const QJsonObject root = document.object();
    // Version, row field, aggregate and chart type are mandatory; a missing column field, value
    // field or title just reads as empty.
    if (root.value(QStringLiteral("version")).toInt() != kVersion || root.value(QStringLiteral("rowField")).toString().isEmpty())
        invalid();
    ChartDefinition definition;
    definition.pivot.rowField = root.value(QStringLiteral("rowField")).toString();
    definition.pivot.columnField = root.value(QStringLiteral("columnField")).toString();
    definition.pivot.valueField = root.value(QStringLiteral("valueField")).toString();
    definition.pivot.aggregate = Aggregate(indexIn(AggregateKeys, root.value(QStringLiteral("aggregate"))));
    definition.type = ChartType(indexIn(TypeKeys, root.value(QStringLiteral("chartType"))));
    definition.title = root.value(QStringLiteral("title")).toString();
    // A definition without this key shows its legend, the same default as in the struct.
    definition.legend = root.value(QStringLiteral("legend")).toBool(true);
    for (const QJsonValue &value : root.value(QStringLiteral("fields")).toArray()) {
        const QJsonObject field = value.toObject();
        definition.fields.append({field.value(QStringLiteral("name")).toString(), field.value(QStringLiteral("label")).toString(),
                                  field.value(QStringLiteral("numeric")).toBool()});
    }
    return definition;
}

QList<ChartField> ChartFieldsOf(const db::DataSet &data)
{
    // With a hidden code, a visible name and a visible blob, only the name is returned; were the
    // name hidden as well, code and name both would be.
    QList<ChartField> shown, all;
    for (const db::Field *field : data.Fields()) {
        if (field->IsBlob()) continue;
        const ChartField chartField{field->FieldName(), field->DisplayLabel(), db::IsNumericType(field->DataType())};
        all.append(chartField);
        if (field->Visible()) shown.append(chartField);
    }
    return shown.isEmpty() ? all : shown;
}

std::unique_ptr<db::ClientDataSet> DataSetOfFields(const QList<ChartField> &fields)
{
    auto data = std::make_unique<db::ClientDataSet>();
    // Only the numeric flag is known here, so an integer field comes back as a float; text fields
    // get a length of 255.
    for (const ChartField &field : fields) data->FieldDefs().Add(field.name, field.numeric ? db::ftFloat : db::ftString, field.numeric ? 0 : 255);
    data->CreateDataSet();
    // Labels are set on the fields themselves, which are looked up once CreateDataSet has run.
    for (const ChartField &field : fields) data->FieldByName(field.name)->setDisplayLabel(field.label);
    return data;
}

} // namespace chartlib
