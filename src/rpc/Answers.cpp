#include "Answers.h"

#include "CborInput.h"

#include <QCborArray>
#include <QCborStreamReader>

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

// The rows, each with one value per field. Nothing is reserved from the counts the answer declares.
static bool readRows(QCborStreamReader &reader, qsizetype columns, QList<rtl::VariantList> &rows)
{
    if (!reader.isArray() || !reader.enterContainer())
        return false;
    while (reader.hasNext()) {
        rtl::VariantList row;
        if (!reader.isArray() || !reader.enterContainer())
            return false;
        row.reserve(columns);
        while (reader.hasNext() && row.size() < columns)
            row.append(readCbor(reader));
        if (reader.hasNext() || row.size() != columns || !reader.leaveContainer())
            return false;
        rows.append(std::move(row));
    }
    return reader.leaveContainer();
}

OpenResult decodeOpenAnswer(const QByteArray &body, const rtl::Exception &invalid)
{
    QCborStreamReader reader(body);
    if (!isBoundedCbor(body) || !reader.isMap() || !reader.enterContainer())
        throw invalid;
    OpenResult result;
    while (reader.hasNext()) {
        const QString key = readCborText(reader);
        if (key == QLatin1String("error"))
            throw rtl::Exception(readCborText(reader));
        if (key == QLatin1String("fields")) {
            for (const QCborValue &field : QCborValue::fromCbor(reader).toArray())
                result.fields.append(fieldDefFromCbor(field));
        } else if (key == QLatin1String("rows")) {
            if (!readRows(reader, result.fields.size(), result.rows))
                throw invalid;
        } else {
            QCborValue::fromCbor(reader); // a key this client does not know
        }
    }
    return result;
}

QList<ApplyError> applyErrors(const QCborMap &answer)
{
    QList<ApplyError> errors;
    for (const QCborValue &e : answer.value(QStringLiteral("errors")).toArray())
        errors.append(applyErrorFromCbor(e));
    return errors;
}

} // namespace rpc
