#include "Answers.h"

#include "CborBytes.h"
#include "CborInput.h"

#include <QCborArray>

namespace rpc {

QCborMap decodeCallAnswer(const QByteArray &body, const rtl::Exception &invalid)
{
    const std::optional<QCborValue> answer = decodeCbor(body);
    if (!answer || !answer->isMap())
        throw invalid;
    const QCborMap map = answer->toMap();
    if (map.contains(QStringLiteral("error")))
        throw rtl::Exception(map.value(QStringLiteral("error")).toString());
    return map;
}

rtl::Variant methodResult(const QCborMap &answer, rtl::VariantList &args)
{
    const rtl::VariantList outs = listFromCbor(answer.value(QStringLiteral("args")));
    for (qsizetype i = 0; i < outs.size() && i < args.size(); ++i)
        args[i] = outs[i];
    return fromCbor(answer.value(QStringLiteral("result")));
}

namespace {

// The rows, each with one value per field. Nothing is reserved from the counts the answer declares.
template <typename Rows>
bool readRows(CborBytes &bytes, qsizetype columns, Rows &rows)
{
    CborBytes::Head list;
    if (!bytes.head(list) || list.major != CborBytes::Array)
        return false;
    std::vector<CborBytes::SharedTexts> texts(static_cast<size_t>(columns));
    for (quint64 i = 0; list.indefinite ? !bytes.takeBreak() : i < list.value; ++i) {
        CborBytes::Head row;
        if (!bytes.head(row) || row.major != CborBytes::Array)
            return false;
        typename Rows::value_type values;
        values.reserve(columns);
        for (quint64 c = 0; row.indefinite ? !bytes.takeBreak() : c < row.value; ++c) {
            rtl::Variant value;
            if (qsizetype(c) >= columns || !bytes.value(value, &texts[size_t(c)]))
                return false;
            values.push_back(std::move(value));
        }
        if (qsizetype(values.size()) != columns)
            return false;
        rows.push_back(std::move(values));
    }
    return true;
}

QList<FieldDef> readFields(CborBytes &bytes, const rtl::Exception &invalid)
{
    const char *start = bytes.position();
    if (!bytes.skip())
        throw invalid;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(QByteArray::fromRawData(start, bytes.position() - start), &error);
    if (error.error != QCborError::NoError)
        throw invalid;
    QList<FieldDef> fields;
    for (const QCborValue &field : value.toArray())
        fields.append(fieldDefFromCbor(field));
    return fields;
}

template <typename Result>
Result decodeOpen(const QByteArray &body, const rtl::Exception &invalid)
{
    CborBytes bytes(body);
    CborBytes::Head map;
    if (!bytes.head(map) || map.major != CborBytes::Map)
        throw invalid;
    Result result;
    for (quint64 i = 0; map.indefinite ? !bytes.takeBreak() : i < map.value; ++i) {
        QString key;
        if (!bytes.text(key))
            throw invalid;
        if (key == QLatin1String("error")) {
            QString message;
            if (!bytes.text(message))
                throw invalid;
            throw rtl::Exception(message);
        }
        if (key == QLatin1String("fields"))
            result.fields = readFields(bytes, invalid);
        else if (key == QLatin1String("rows") ? !readRows(bytes, result.fields.size(), result.rows) : !bytes.skip())
            throw invalid; // or a key this client does not know, passed over
    }
    if (!bytes.atEnd())
        throw invalid;
    return result;
}

} // namespace

OpenResult decodeOpenAnswer(const QByteArray &body, const rtl::Exception &invalid)
{
    return decodeOpen<OpenResult>(body, invalid);
}

OpenRows decodeOpenRows(const QByteArray &body, const rtl::Exception &invalid)
{
    return decodeOpen<OpenRows>(body, invalid);
}

QList<ApplyError> applyErrors(const QCborMap &answer)
{
    QList<ApplyError> errors;
    for (const QCborValue &e : answer.value(QStringLiteral("errors")).toArray())
        errors.append(applyErrorFromCbor(e));
    return errors;
}

} // namespace rpc
