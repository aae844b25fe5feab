/*
 * Turns the bytes of server answers into results or exceptions, along two routes. An ordinary call
 * is decoded whole into a map, from which the method result and the apply errors are then picked.
 * An open is walked key by key with CborBytes, its rows going straight into the result while
 * DecodedPages drops the bytes already read. On that route the fields must come before the rows,
 * because their count is the width each row is checked against.
 */
#include "Answers.h"

#include "CborBytes.h"
#include "CborInput.h"

#include <QCborArray>
#include <sys/mman.h>
#include <unistd.h>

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
    // Only positions present on both sides are replaced: two outs for three arguments leave the
    // third as it was, and surplus outs are ignored.
    for (qsizetype i = 0; i < outs.size() && i < args.size(); ++i)
        args[i] = outs[i];
    return fromCbor(answer.value(QStringLiteral("result")));
}

namespace {

// Gives the pages of a large body that are decoded already back to the system while the rest is
// decoded, so that the body and the rows decoded from it are not held whole at once. Only for a
// body the decoder owns alone, which nothing reads after the decoding.
class DecodedPages {
public:
    explicit DecodedPages(QByteArray &body)
    {
        // Ownership is tested first because data() on a shared body would make a copy. For a
        // shared or smaller body m_from stays null and release does nothing.
        if (body.isDetached() && body.size() >= MinBytes)
            m_from = alignedUp(body.data());
    }

    void release(const char *decodedUpTo)
    {
        if (!m_from)
            return;
        // Rounded down, so the page still being read stays. With 4096-byte pages, 1,050,000
        // decoded bytes give 256 whole pages, 1,048,576 bytes, which just reaches Step.
        char *end = m_from + (decodedUpTo - m_from) / page() * page();
        if (end - m_from < Step)
            return;
        // The dropped pages of private memory read as zeros afterwards, so whatever outlives a row
        // must be a copy and not a view into the body.
        madvise(m_from, size_t(end - m_from), MADV_DONTNEED);
        m_from = end;
    }

private:
    static constexpr qsizetype MinBytes = 16 * 1024 * 1024;
    static constexpr qsizetype Step = 1024 * 1024;
    static qsizetype page() { return qsizetype(sysconf(_SC_PAGESIZE)); }
    static char *alignedUp(char *at)
    {
        const quintptr size = quintptr(page());
        return reinterpret_cast<char *>((reinterpret_cast<quintptr>(at) + size - 1) / size * size);
    }

    char *m_from = nullptr;
};

// The rows, each with one value per field. Nothing is reserved from the counts the answer declares.
template <typename Rows>
bool readRows(CborBytes &bytes, qsizetype columns, Rows &rows, DecodedPages &pages)
{
    CborBytes::Head list;
    if (!bytes.head(list) || list.major != CborBytes::Array)
        return false;
    // One cache per column, kept across all rows, so a text repeated further down finds its
    // earlier string.
    std::vector<CborBytes::SharedTexts> texts(static_cast<size_t>(columns));
    for (quint64 i = 0; list.indefinite ? !bytes.takeBreak() : i < list.value; ++i) {
        CborBytes::Head row;
        if (!bytes.head(row) || row.major != CborBytes::Array)
            return false;
        typename Rows::value_type values;
        values.reserve(columns);
        for (quint64 c = 0; row.indefinite ? !bytes.takeBreak() : c < row.value; ++c) {
            rtl::Variant value;
            // The column is checked before it indexes texts; a row with too many values fails
            // here, one with too few after the loop.
            if (qsizetype(c) >= columns || !bytes.value(value, &texts[size_t(c)]))
                return false;
            values.push_back(std::move(value));
        }
        if (qsizetype(values.size()) != columns)
            return false;
        rows.push_back(std::move(values));
        // Called only once the row is complete, when all its values have been copied out of the
        // bytes.
        pages.release(bytes.position());
    }
    return true;
}

QList<FieldDef> readFields(CborBytes &bytes, const rtl::Exception &invalid)
{
    const char *start = bytes.position();
    // Skipping first finds where the item ends and checks its lengths and nesting; the general
    // parser then gets exactly that slice, without a copy.
    if (!bytes.skip())
        throw invalid;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(QByteArray::fromRawData(start, bytes.position() - start), &error);
    if (error.error != QCborError::NoError)
        throw invalid;
    QList<FieldDef> fields;
    // A value that is not an array yields an empty list here, hence no fields, and then any row
    // holding a value is refused.
    for (const QCborValue &field : value.toArray())
        fields.append(fieldDefFromCbor(field));
    return fields;
}

template <typename Result>
Result decodeOpen(QByteArray body, const rtl::Exception &invalid)
{
    // Must see the body as its only owner, which is why the callers move it in; a second reference
    // held anywhere turns the releasing off.
    DecodedPages pages(body);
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
        else if (key == QLatin1String("rows") ? !readRows(bytes, result.fields.size(), result.rows, pages) : !bytes.skip())
            throw invalid; // or a key this client does not know, passed over
    }
    // Bytes left after the map mean the body was not one single answer.
    if (!bytes.atEnd())
        throw invalid;
    return result;
}

} // namespace

OpenResult decodeOpenAnswer(QByteArray body, const rtl::Exception &invalid)
{
    return decodeOpen<OpenResult>(std::move(body), invalid);
}

OpenRows decodeOpenRows(QByteArray body, const rtl::Exception &invalid)
{
    return decodeOpen<OpenRows>(std::move(body), invalid);
}

QList<ApplyError> applyErrors(const QCborMap &answer)
{
    QList<ApplyError> errors;
    // An answer without errors, or with something other than an array there, gives an empty list.
    for (const QCborValue &e : answer.value(QStringLiteral("errors")).toArray())
        errors.append(applyErrorFromCbor(e));
    return errors;
}

} // namespace rpc
