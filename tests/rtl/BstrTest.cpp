/*
 * Checks the memory layout and ownership of the UTF-16 string types: a Bstr has its byte length
 * before the text and a null after it, and null pointers read as empty text.
 */
#include "rtl/Bstr.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

TEST(Bstr, LengthPrefixAndTerminator)
{
    const QString text = QStringLiteral("Año ✓");
    Bstr b(text);
    std::uint32_t bytes = 0;
    // The length sits in the four bytes before the pointer and counts bytes, not characters: 5
    // UTF-16 units give 10.
    std::memcpy(&bytes, reinterpret_cast<const char *>(b.get()) - 4, 4);
    EXPECT_EQ(bytes, std::uint32_t(text.size() * 2));
    EXPECT_EQ(b.get()[text.size()], u'\0');
    EXPECT_EQ(b.toString(), text);
    EXPECT_EQ(Bstr::length(b.get()), std::uint32_t(text.size()));
    // An embedded null is part of a Bstr.
    const QString withNull(QStringLiteral("a\0b").data(), 3);
    EXPECT_EQ(Bstr(withNull).toString(), withNull);
    EXPECT_EQ(Bstr::toString(nullptr), QString());
    // release() takes the buffer from the temporary, so it outlives it and has to be freed by hand
    // below.
    char16_t *raw = Bstr(QStringLiteral("x")).release();
    EXPECT_EQ(Bstr::toString(raw), QStringLiteral("x"));
    Bstr::free(raw);
}

TEST(Bstr, CountedAndNullTerminatedTexts)
{
    const CountedUtf16 counted(QStringLiteral("800"));
    EXPECT_EQ(CountedUtf16::toString(counted.get()), QStringLiteral("800"));
    EXPECT_EQ(CountedUtf16::toString(CountedUtf16(QString()).get()), QString());
    EXPECT_EQ(CountedUtf16::toString(nullptr), QString());
    EXPECT_EQ(fromUtf16z(u"hola"), QStringLiteral("hola"));
    EXPECT_EQ(fromUtf16z(nullptr), QString());
}

} // namespace
