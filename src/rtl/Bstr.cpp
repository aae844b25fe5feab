/*
 * Builds and reads UTF-16 texts that carry a 32-bit length just before their first character.
 * allocate lays out prefix, characters and terminator and hands out a pointer past the prefix;
 * free and length step back by the same kPrefix, so they only work on pointers made with that
 * layout. The counted form keeps the same shape but counts characters, not bytes.
 */
#include "Bstr.h"

#include "Exception.h"

#include <cstdlib>
#include <cstring>

namespace rtl {

namespace {
constexpr std::size_t kPrefix = sizeof(std::uint32_t);
}

Bstr &Bstr::operator=(Bstr &&other) noexcept
{
    if (this != &other) {
        // Inside the class this name means Bstr::free, which steps back to the start of the block.
        free(m_text);
        m_text = other.release();
    }
    return *this;
}

char16_t *Bstr::release()
{
    char16_t *text = m_text;
    m_text = nullptr;
    return text;
}

char16_t *Bstr::allocate(const QString &text)
{
    const std::uint32_t bytes = std::uint32_t(text.size()) * sizeof(char16_t);
    auto *block = static_cast<unsigned char *>(std::malloc(kPrefix + bytes + sizeof(char16_t)));
    if (!block) throw EOutOfMemory(OutOfMemoryMessage());
    std::memcpy(block, &bytes, kPrefix);
    std::memcpy(block + kPrefix, text.utf16(), bytes);
    auto *chars = reinterpret_cast<char16_t *>(block + kPrefix);
    // The prefix leaves the terminator out: "abc" stores 6 and takes 4 + 6 + 2 = 12 bytes.
    chars[text.size()] = u'\0';
    return chars;
}

void Bstr::free(char16_t *text)
{
    if (text) std::free(reinterpret_cast<unsigned char *>(text) - kPrefix);
}

std::uint32_t Bstr::length(const char16_t *text)
{
    if (!text) return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char *>(text) - kPrefix, kPrefix);
    return bytes / sizeof(char16_t);
}

QString Bstr::toString(const char16_t *text)
{
    return text ? QString::fromUtf16(text, length(text)) : QString();
}

CountedUtf16::CountedUtf16(const QString &text)
    : m_buffer(new std::int32_t[1 + (text.size() + 2) / 2]())
{
    m_buffer[0] = std::int32_t(text.size());
    std::memcpy(m_buffer.get() + 1, text.utf16(), text.size() * sizeof(char16_t));
}

QString CountedUtf16::toString(const char16_t *text)
{
    if (!text) return QString();
    std::int32_t count = 0;
    std::memcpy(&count, reinterpret_cast<const unsigned char *>(text) - sizeof count, sizeof count);
    // A negative length would make fromUtf16 search for a terminator instead of trusting the
    // count.
    return count > 0 ? QString::fromUtf16(text, count) : QString();
}

QString fromUtf16z(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace rtl
