/*
 * Checks how notice texts are put together: placeholders in a body replaced by values, one-letter
 * codes turned into words, and dates written out. Throughout, a missing value is an empty optional
 * and is kept apart from empty text.
 */
#include "rtl/NoticeText.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

struct FillCase {
    const char *name;
    QString body;
    QList<NoticePlaceholder> placeholders;
    QString expected;
};

class FillNotice : public testing::TestWithParam<FillCase> {};

TEST_P(FillNotice, Fills)
{
    EXPECT_EQ(fillNotice(GetParam().body, GetParam().placeholders), GetParam().expected);
}

// Given in lower case while the bodies spell it otherwise, since matching must ignore letter case.
const QList<NoticePlaceholder> kName{{"<<nomempl>>", QString("Ana")}};

// A placeholder with nullopt stays in the text, while one with an empty string is removed:
// "[<<finpdjj>>]" becomes "[]". Replacement follows the order of the list, so swapping the two
// entries in InOrder would leave <<b>> in the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillNotice,
    testing::Values(
        FillCase{"MixedCase", "Hola <<NomEmpl>>.", kName, "Hola Ana."},
        FillCase{"EveryOccurrence", "<<nomempl>>, <<NOMEMPL>>", kName, "Ana, Ana"},
        FillCase{"NoValueStays", "<<opoentr>>", {{"<<opoentr>>", std::nullopt}}, "<<opoentr>>"},
        FillCase{"EmptyValueClears", "[<<finpdjj>>]", {{"<<finpdjj>>", QString()}}, "[]"},
        // Filled in order: a value that holds a later placeholder is filled in turn.
        FillCase{"InOrder", "<<a>>", {{"<<a>>", QString("<<b>>")}, {"<<b>>", QString("x")}}, "x"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NoticeWords, FirstLetterOnly)
{
    // The table stores the function next to the code because one letter can mean different things:
    // S is Si for deliveredWord but unknown to stateWord. Just the first letter counts, so Cx
    // gives Cese, and case matters, so p gives nothing. An unknown or empty code gives nullopt,
    // not empty text.
    struct {
        std::optional<QString> (*word)(const QString &);
        QString code;
        std::optional<QString> expected;
    } cases[] = {
        {occasionWord, "I", "Inicio"},
        {occasionWord, "P", "Periodica"},
        {occasionWord, "Cx", "Cese"},
        {occasionWord, "X", std::nullopt},
        {occasionWord, "", std::nullopt},
        {occasionWord, "p", std::nullopt},
        {stateWord, "N", "Notificado"},
        {stateWord, "R", "Registro CGR"},
        {stateWord, "E", QString::fromUtf8("Entregado Físico")},
        {stateWord, "S", std::nullopt},
        {deliveredWord, "S", "Si"},
        {deliveredWord, "N", "No"},
        {deliveredWord, " ", std::nullopt},
    };
    for (const auto &c : cases) EXPECT_EQ(c.word(c.code), c.expected) << c.code.toStdString();
}

TEST(NoticeDate, EmptyDateIsEmptyText)
{
    EXPECT_EQ(noticeDate(rtl::DateTime::encode(2026, 3, 9, 14, 30)), "09/03/2026");
    EXPECT_EQ(noticeDate(std::nullopt), "");
    // A default DateTime is day zero, which FormatDateTime would print as 30/12/1899. In a notice
    // it counts as no date.
    EXPECT_EQ(noticeDate(rtl::DateTime()), "");
}

} // namespace
