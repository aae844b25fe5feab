/*
 * Encodes a query's columns and rows as CBOR while they arrive. The calls must come in order:
 * columns() once, then for each row startRow() and one value call per column, then finish().
 * m_sealed, filled by columns(), gives the row width and marks the columns whose text is opened
 * first; m_column follows the position in the row.
 */
#include "OpenAnswer.h"

#include "Schema.h"
#include "rtl/Exception.h"

#include <QHash>
#include <QtEndian>
#include <cstring>

namespace server {

namespace {

// The schema's definition wins over what the statement reports. A generated column is not marked
// required, as the client need not fill it in.
rpc::FieldDef fieldOf(const ResultColumn &column)
{
    rpc::FieldDef field{column.name, column.type, column.size, false, false};
    if (const TableDef *table = findTable(column.table)) {
        if (const ColumnDef *c = table->column(column.column)) {
            field.type = c->type;
            field.size = c->size;
            field.required = c->required && !c->generated;
            field.key = c->key;
        }
    }
    if (field.type == rpc::FieldType::String && field.size == 0)
        field.size = 255;
    return field;
}

// The fields of a list of columns as the answer writes them, worked out once per distinct list
// and thread: the same few statements are opened again and again.
QByteArray encodedFields(const QList<ResultColumn> &columns)
{
    constexpr qsizetype keptLists = 256;
    thread_local QHash<QString, QByteArray> known;
    QString key;
    for (const ResultColumn &c : columns) {
        // The size is split into two 16-bit halves so that none of it is lost from the key. The
        // view below is given its length because a zero among these characters must not end it.
        const char16_t kind[] = {u'\x1f', char16_t(c.type), char16_t(c.size & 0xffff), char16_t(uint(c.size) >> 16)};
        key += c.name;
        key += QStringView(kind, 4);
        key += c.table + u'\x1f' + c.column + u'\x1e';
    }
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    QByteArray bytes;
    for (const ResultColumn &c : columns)
        bytes.append(QCborValue(toCbor(fieldOf(c))).toCbor());
    if (known.size() >= keptLists)
        known.clear();
    known.insert(key, bytes);
    return bytes;
}

enum Major { Unsigned = 0, Negative = 1, ByteString = 2, TextString = 3, Array = 4, Tag = 6 };
constexpr char IndefiniteArray = char(0x9f);
constexpr char Break = char(0xff);
constexpr char Double = char(0xfb);

} // namespace

OpenAnswer::OpenAnswer(qint64 limitBytes, std::function<QString(const QString &)> sealedText)
    : m_limit(limitBytes), m_sealedText(std::move(sealedText))
{
}

// Writes a CBOR item's major type and its value or length in the shortest form. An array of 10 is
// the single byte 0x8a; one of 500 needs two more bytes, so it is 0x99 0x01 0xf4.
void OpenAnswer::head(int major, quint64 value)
{
    const char type = char(major << 5);
    if (value < 24) {
        m_bytes.append(char(type | char(value)));
        return;
    }
    int size = value <= 0xff ? 1 : value <= 0xffff ? 2 : value <= 0xffffffffULL ? 4 : 8;
    m_bytes.append(char(type | char(size == 1 ? 24 : size == 2 ? 25 : size == 4 ? 26 : 27)));
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        m_bytes.append(char((value >> shift) & 0xff));
}

void OpenAnswer::putText(QByteArrayView utf8)
{
    head(TextString, quint64(utf8.size()));
    m_bytes.append(utf8);
}

void OpenAnswer::putDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    const quint64 big = qToBigEndian(bits);
    m_bytes.append(Double);
    m_bytes.append(reinterpret_cast<const char *>(&big), sizeof big);
}

bool OpenAnswer::nextSealed()
{
    const bool sealed = m_column < m_sealed.size() && m_sealed[m_column];
    ++m_column;
    return sealed;
}

void OpenAnswer::columns(const QList<ResultColumn> &columns)
{
    m_bytes.append(char(0xa2)); // a map of two: fields and rows
    putText("fields");
    head(Array, quint64(columns.size()));
    m_bytes.append(encodedFields(columns));
    for (const ResultColumn &c : columns)
        m_sealed.append(c.table == QLatin1String("GN_USUAR") && c.column == QLatin1String("PAS_MBOX"));
    putText("rows");
    // The number of rows is not known yet, so the array is left open until finish() writes Break.
    m_bytes.append(IndefiniteArray);
}

void OpenAnswer::startRow()
{
    // Checked between rows, so the answer may pass the limit by the last row written.
    if (m_bytes.size() > m_limit)
        throw rtl::EDatabaseError(QStringLiteral("La consulta devuelve más de %1 MB de datos: agregue un filtro")
                                      .arg(m_limit / (1024 * 1024)));
    head(Array, quint64(m_sealed.size()));
    m_column = 0;
}

void OpenAnswer::null()
{
    // The result is not needed, but the column must still advance or later values would be matched
    // with the wrong sealed mark.
    nextSealed();
    m_bytes.append(char(0xf6));
}

void OpenAnswer::boolean(bool value)
{
    nextSealed();
    m_bytes.append(char(value ? 0xf5 : 0xf4));
}

void OpenAnswer::integer(qint64 value)
{
    nextSealed();
    if (value >= 0)
        head(Unsigned, quint64(value));
    else
        head(Negative, quint64(-1 - value));
}

void OpenAnswer::real(double value)
{
    nextSealed();
    putDouble(value);
}

void OpenAnswer::dateTime(rtl::DateTime value)
{
    nextSealed();
    head(Tag, rpc::DateTimeTag);
    putDouble(value.days());
}

void OpenAnswer::text(QByteArrayView utf8)
{
    if (nextSealed())
        putText(m_sealedText(QString::fromUtf8(utf8)).toUtf8());
    else
        putText(utf8);
}

void OpenAnswer::bytes(QByteArrayView bytes)
{
    nextSealed();
    head(ByteString, quint64(bytes.size()));
    m_bytes.append(bytes);
}

QByteArray OpenAnswer::finish()
{
    m_bytes.append(Break);
    return std::move(m_bytes);
}

} // namespace server
