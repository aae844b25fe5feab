/*
 * Decodes a CBOR body into a QCborValue, but only after a first pass has walked it without
 * building anything. That pass refuses counts that cannot fit, nesting that is too deep and bytes
 * after the item, so the general parser never starts on such input.
 */
#include "CborInput.h"

#include <QCborStreamReader>

namespace rpc {

namespace {

// One walk over the bytes that stops at the first error or the first length that cannot fit.
class BoundsCheck {
public:
    explicit BoundsCheck(const QByteArray &bytes) : m_reader(bytes), m_size(bytes.size()) {}

    bool wholeInput()
    {
        // The offset must equal the size, so a valid item followed by even one more byte is
        // refused.
        return value(0) && m_reader.lastError() == QCborError::NoError && m_reader.currentOffset() == m_size;
    }

private:
    // Every item takes at least one byte, so a count above what remains is a lie.
    bool fits(quint64 items) const
    {
        // With 11 bytes left, a map may declare 5 pairs but not 6. An indefinite item declares no
        // length, so it passes here and its contents are checked as they are reached.
        return m_reader.isLengthKnown() ? m_reader.length() <= quint64(m_size - m_reader.currentOffset()) / items : true;
    }

    bool value(int depth)
    {
        if (depth > MaxCborNesting || m_reader.lastError() != QCborError::NoError)
            return false;
        switch (m_reader.type()) {
        case QCborStreamReader::Array: return fits(1) && container(depth);
        case QCborStreamReader::Map: return fits(2) && container(depth);
        case QCborStreamReader::String:
        case QCborStreamReader::ByteArray: return fits(1) && m_reader.next();
        // The tagged item counts as one level deeper, so a long run of tags meets the nesting
        // limit as well.
        case QCborStreamReader::Tag: return m_reader.next() && value(depth + 1);
        case QCborStreamReader::Invalid: return false;
        default: return m_reader.next();
        }
    }

    bool container(int depth)
    {
        if (!m_reader.enterContainer())
            return false;
        while (m_reader.lastError() == QCborError::NoError && m_reader.hasNext()) {
            if (!value(depth + 1))
                return false;
        }
        // The loop also ends on a reader error, so that is ruled out before leaving, which the
        // reader allows only at the container's end.
        return m_reader.lastError() == QCborError::NoError && m_reader.leaveContainer();
    }

    QCborStreamReader m_reader;
    qint64 m_size;
};

} // namespace

bool isBoundedCbor(const QByteArray &bytes)
{
    return BoundsCheck(bytes).wholeInput();
}

std::optional<QCborValue> decodeCbor(const QByteArray &bytes)
{
    if (!isBoundedCbor(bytes))
        return std::nullopt;
    QCborParserError error;
    QCborValue value = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError)
        return std::nullopt;
    return value;
}

} // namespace rpc
