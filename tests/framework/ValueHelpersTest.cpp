/*
 * Checks small helpers on plain values: cutting text between two delimiters, reading a variant
 * array with a fallback, and finding objects in a list by name or position.
 */
#include "framework/KListComponents.h"
#include "framework/ValueHelpers.h"

#include <QTimer>
#include <gtest/gtest.h>

using framework::CopyFromTo;
using framework::ValOfVarArray;
using rtl::Variant;

struct CopyCase {
    const char *text, *from, *to;
    // Keeps the delimiters in the result, so "d" becomes "<d>".
    bool include;
    const char *expected;
};

class CopyFromToTest : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyFromToTest, CutsBetweenDelimiters)
{
    const CopyCase &c = GetParam();
    EXPECT_EQ(CopyFromTo(c.text, c.from, c.to, c.include), QString::fromUtf8(c.expected));
}

// [BOF] and [EOF] stand for the two ends of the text. A closing delimiter that is missing, or that
// occurs only before the opening one as in "abc>d<ef", gives an empty text.
INSTANTIATE_TEST_SUITE_P(Examples, CopyFromToTest,
                         testing::Values(CopyCase{"abc<d>ef", "<", ">", false, "d"},
                                         CopyCase{"abc<d>ef", "<", ">", true, "<d>"},
                                         CopyCase{"abc<d>ef", "[BOF]", "<", false, "abc"},
                                         CopyCase{"abc<d>ef", ">", "[EOF]", false, "ef"},
                                         CopyCase{"abc<d>ef", "[BOF]", "[EOF]", true, "abc<d>ef"},
                                         CopyCase{"abc<d>ef", "<", "#", false, ""},
                                         CopyCase{"abc>d<ef", "<", ">", false, ""}));

TEST(ValOfVarArrayTest, FallsBackOnMissingOrNullElements)
{
    // The fallback 9 replaces the null at index 1, index 5 past the end, and a variant that is no
    // array.
    const Variant array = rtl::VarArrayOf({1, Variant::null(), 3});
    EXPECT_EQ(ValOfVarArray(array, 0, 9), Variant(1));
    EXPECT_EQ(ValOfVarArray(array, 1, 9), Variant(9));
    EXPECT_EQ(ValOfVarArray(array, 5, 9), Variant(9));
    EXPECT_EQ(ValOfVarArray(Variant("x"), 0, 9), Variant(9));
    // Without a third argument the fallback itself is null.
    EXPECT_TRUE(ValOfVarArray(array, 1).isNull());
    EXPECT_TRUE(ValOfVarArray(array, 1, Variant::null()).isNull());
}

TEST(KListComponentsTest, FindsByTrimmedNameWithoutCaseAndClass)
{
    framework::TKListComponents list;
    auto *item = new QObject;
    item->setObjectName("MnuParametros");
    list.Add(new QObject);
    // Add answers the new item's position; the unnamed object before it holds 0.
    EXPECT_EQ(list.Add(item), 1);
    EXPECT_EQ(list.ItemByName(" mnuparametros "), item);
    EXPECT_EQ(list.ItemByName("Otro"), nullptr);
    EXPECT_TRUE(list.ItemIs<QObject>(" MNUPARAMETROS"));
    // ItemIs also takes a position: a plain QObject is no QTimer, and position 7 in a list of two
    // answers false.
    EXPECT_FALSE(list.ItemIs<QTimer>(1));
    EXPECT_FALSE(list.ItemIs<QObject>(7));
}
