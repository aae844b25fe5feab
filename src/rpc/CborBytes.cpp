/*
 * A forward-only CBOR reader over bytes it does not own, which must outlive it. Everything starts
 * with head, which splits off an item's type and its count or number; text, skip and value then
 * consume what follows. Malformed or cut input returns false, whereas well-formed items of a kind
 * the wire does not carry raise an exception. After a false the position may lie inside an item,
 * so reading cannot be resumed.
 */
#include "CborBytes.h"

#include "CborInput.h"
#include "Wire.h"
#include "rtl/Exception.h"

#include <cstring>

namespace rpc {

namespace {

[[noreturn]] void unsupported()
{
    throw rtl::Exception(QStringLiteral("Valor no admitido en la comunicación con el servidor"));
}

constexpr uchar BreakCode = 0xff;

} // namespace

bool CborBytes::head(Head &h)
{
    if (m_at == m_end)
        return false;
    const uchar first = uchar(*m_at++);
    // The top three bits are the type and the low five the count or its size: 0x82 gives major 4
    // and additional 2, an array of two.
    h.major = first >> 5;
    const int additional = first & 0x1f;
    h.additional = additional;
    h.indefinite = false;
    if (additional < 24) {
        h.value = quint64(additional);
        return true;
    }
    if (additional == 31) {
        // Indefinite strings and containers; the break code itself is no head.
        h.indefinite = true;
        h.value = 0;
        // The break byte 0xff has major 7 and so fails here; loops over indefinite items must try
        // takeBreak before reading a head.
        return h.major >= ByteString && h.major <= Map;
    }
    // CBOR reserves 28 to 30.
    if (additional > 27)
        return false;
    // 24 to 27 mean 1, 2, 4 or 8 bytes follow, highest first: 0x19 0x01 0x00 has additional 25, so
    // two bytes, and the value 256.
    const int size = 1 << (additional - 24);
    if (m_end - m_at < size)
        return false;
    h.value = 0;
    for (int i = 0; i < size; ++i)
        h.value = (h.value << 8) | uchar(*m_at++);
    return true;
}

bool CborBytes::takeBreak()
{
    if (m_at != m_end && uchar(*m_at) == BreakCode) {
        ++m_at;
        return true;
    }
    return false;
}

bool CborBytes::take(quint64 size, QByteArrayView &bytes)
{
    // Compared unsigned before the cast, so a huge declared size cannot turn negative and pass.
    if (size > quint64(m_end - m_at))
        return false;
    bytes = QByteArrayView(m_at, qsizetype(size));
    m_at += size;
    return true;
}

// A string's bytes; the chunks of an indefinite one are joined in chunks.
bool CborBytes::stringBytes(const Head &h, QByteArray &chunks, QByteArrayView &bytes)
{
    // A definite string is only a view into the input; an indefinite one is a view into chunks,
    // which the caller must keep alive as long as bytes is used.
    if (!h.indefinite)
        return take(h.value, bytes);
    while (!takeBreak()) {
        Head chunk;
        QByteArrayView part;
        // Each chunk must be a definite string of the same type as the whole.
        if (!head(chunk) || chunk.major != h.major || chunk.indefinite || !take(chunk.value, part))
            return false;
        chunks += part;
    }
    bytes = chunks;
    return true;
}

bool CborBytes::text(QString &text)
{
    Head h;
    QByteArray chunks;
    QByteArrayView utf8;
    return head(h) && h.major == TextString && stringBytes(h, chunks, utf8) && decode(utf8, text);
}

bool CborBytes::skip(int depth)
{
    Head h;
    // Checked before going deeper, so nested input cannot exhaust the stack.
    if (depth > MaxCborNesting || !head(h))
        return false;
    switch (h.major) {
    case ByteString:
    case TextString: {
        QByteArray chunks;
        QByteArrayView bytes;
        return stringBytes(h, chunks, bytes);
    }
    case Array:
    case Map: {
        const quint64 items = h.major == Map ? 2 : 1;
        if (h.indefinite) {
            while (!takeBreak())
                if (!skip(depth + 1))
                    return false;
            return true;
        }
        // Every item takes at least one byte, so a count above what remains is a lie.
        if (h.value > quint64(m_end - m_at) / items)
            return false;
        for (quint64 i = 0; i < h.value * items; ++i)
            if (!skip(depth + 1))
                return false;
        return true;
    }
    // A tag is followed by the one item it marks; counting it as a level limits chains of tags
    // too.
    case Tag: return skip(depth + 1);
    default: return true; // numbers and simple values: their head is the whole item
    }
}

double CborBytes::floatOf(const Head &h)
{
    // Callers have made sure that additional is 26 or 27, a 32-bit or a 64-bit float; the bits are
    // copied over unchanged, not converted as a number.
    if (h.additional == 26) {
        const quint32 bits = quint32(h.value);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return double(f);
    }
    double d;
    std::memcpy(&d, &h.value, sizeof d);
    return d;
}

bool CborBytes::value(rtl::Variant &value, SharedTexts *texts, int depth)
{
    Head h;
    if (depth > MaxCborNesting || !head(h))
        return false;
    switch (h.major) {
    case Unsigned: value = qint64(h.value); return true;
    // CBOR stores a negative number n as -1 - n, so a head value of 4 means -5.
    case Negative: value = qint64(-1) - qint64(h.value); return true;
    case ByteString:
    case TextString: {
        QByteArray chunks;
        QByteArrayView bytes;
        if (!stringBytes(h, chunks, bytes))
            return false;
        if (h.major == ByteString) {
            value = bytes.toByteArray();
            return true;
        }
        QString text;
        if (texts ? !texts->text(*this, bytes, text) : !decode(bytes, text))
            return false;
        value = text;
        return true;
    }
    case Array: {
        rtl::VariantList items;
        for (quint64 i = 0; h.indefinite ? !takeBreak() : i < h.value; ++i) {
            rtl::Variant item;
            // Texts inside an array bypass the column's cache and are decoded one by one.
            if (!this->value(item, nullptr, depth + 1))
                return false;
            items.append(item);
        }
        value = rtl::Variant(items);
        return true;
    }
    case Tag: {
        Head inner;
        if (!head(inner))
            return false;
        // The only tagged item accepted is the date tag on a 64-bit float; anything else raises,
        // even when it is valid CBOR.
        if (h.value != DateTimeTag || inner.major != Simple || inner.additional != 27)
            unsupported();
        value = rtl::DateTime::checked(floatOf(inner));
        return true;
    }
    case Simple:
        switch (h.additional) {
        // CBOR's 20 to 23 are false, true, null and undefined; null and undefined become different
        // variants. Half-size floats, 25, fall to the default and raise.
        case 20: value = false; return true;
        case 21: value = true; return true;
        case 22: value = rtl::Variant::null(); return true;
        case 23: value = rtl::Variant(); return true;
        case 26:
        case 27: value = floatOf(h); return true;
        default: unsupported();
        }
    default: unsupported(); // a map
    }
}

bool CborBytes::decode(QByteArrayView utf8, QString &text)
{
    // The text is assigned before the error is known, so callers must discard it on false.
    text = m_utf8.decode(utf8);
    return !m_utf8.hasError();
}

bool CborBytes::SharedTexts::text(CborBytes &bytes, QByteArrayView utf8, QString &text)
{
    if (utf8.size() > ShortText)
        return bytes.decode(utf8, text);
    // The lookup key only borrows the bytes, so a hit costs no allocation; the string returned
    // shares its data with the stored one.
    const auto found = m_texts.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
    if (found != m_texts.cend()) {
        text = *found;
        return true;
    }
    if (!bytes.decode(utf8, text))
        return false;
    // The stored key is a real copy, since the input's pages may be released after the row. Once
    // full, the cache still answers for the texts it holds, and new ones are decoded each time.
    if (m_texts.size() < MaxTexts)
        m_texts.insert(utf8.toByteArray(), text);
    return true;
}

} // namespace rpc
