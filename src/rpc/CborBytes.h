#pragma once
// CBOR read straight from the bytes of an answer, for the rows of an open: every length is
// checked against the bytes that follow it, nesting is limited, and repeated short texts of a
// column share one string. Faster than a general reader, which would build each value twice.
#include "rtl/Variant.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringDecoder>

namespace rpc {

class CborBytes {
public:
    explicit CborBytes(QByteArrayView bytes) : m_at(bytes.data()), m_end(bytes.data() + bytes.size()) {}

    enum Major { Unsigned, Negative, ByteString, TextString, Array, Map, Tag, Simple };
    struct Head {
        int major = 0;
        quint64 value = 0;    // the count, length or number; a float's bits for major 7
        int additional = 0;   // the low five bits of the first byte
        bool indefinite = false;
    };

    bool atEnd() const { return m_at == m_end; }
    const char *position() const { return m_at; }
    // Reads the head of the next item; false at a malformed or cut one.
    bool head(Head &head);
    // Takes the break code that ends an indefinite container when it comes next.
    bool takeBreak();
    // The text of the next item, which must be one.
    bool text(QString &text);
    // Passes over one whole item.
    bool skip(int depth = 0);
    // The next value as the wire maps it (docs/protocol.md); texts of a column go through texts.
    // False when the bytes are not CBOR; raises the wire's message for a value it does not admit.
    class SharedTexts;
    bool value(rtl::Variant &value, SharedTexts *texts = nullptr, int depth = 0);

private:
    bool take(quint64 size, QByteArrayView &bytes);
    bool stringBytes(const Head &head, QByteArray &chunks, QByteArrayView &bytes);
    bool decode(QByteArrayView utf8, QString &text);
    static double floatOf(const Head &head);

    const char *m_at;
    const char *m_end;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    friend class SharedTexts;
};

// One string per distinct short text of a column, up to a number of them.
class CborBytes::SharedTexts {
public:
    bool text(CborBytes &bytes, QByteArrayView utf8, QString &text);

private:
    static constexpr qsizetype ShortText = 24;
    static constexpr qsizetype MaxTexts = 4096;
    QHash<QByteArray, QString> m_texts;
};

} // namespace rpc
