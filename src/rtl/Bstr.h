#pragma once
// Texts of the module's exported functions.
//
// A Bstr is a COM-style string: a pointer to null-terminated UTF-16 whose byte length (32 bits)
// sits just before the first character. It is allocated here and released with Bstr::free (the
// module exports it as PravelFreeString). A null pointer is the empty text.
//
// A counted string is the host runtime's form: a pointer to UTF-16 whose length in characters
// (32 bits) sits just before the first character; the caller owns it.
#include <QString>

#include <cstdint>
#include <memory>

namespace rtl {

class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const QString &text) : m_text(allocate(text)) {}
    ~Bstr() { free(m_text); }
    Bstr(Bstr &&other) noexcept : m_text(other.release()) {}
    Bstr &operator=(Bstr &&other) noexcept;
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;

    char16_t *get() const { return m_text; }
    // Gives up ownership (e.g. to hand the text to the caller of an exported function).
    char16_t *release();
    QString toString() const { return toString(m_text); }

    // Raises EOutOfMemory when the buffer cannot be allocated.
    static char16_t *allocate(const QString &text);
    static void free(char16_t *text);
    static QString toString(const char16_t *text);
    static std::uint32_t length(const char16_t *text); // in characters

private:
    char16_t *m_text = nullptr;
};

// A counted UTF-16 string owned by its builder (hosts and tests use it to call the module).
class CountedUtf16 {
public:
    explicit CountedUtf16(const QString &text);
    const char16_t *get() const { return reinterpret_cast<const char16_t *>(m_buffer.get() + 1); }
    static QString toString(const char16_t *text); // a null pointer is the empty text

private:
    std::unique_ptr<std::int32_t[]> m_buffer; // the count, then the characters (and a null)
};

// Null-terminated UTF-16; a null pointer is the empty text.
QString fromUtf16z(const char16_t *text);

} // namespace rtl
