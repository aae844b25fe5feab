/*
 * Checks that an entry's number survives the trip through its menu caption: caption() puts it
 * first, behind an ampersand, and numberFromCaption() reads it back.
 */
#include "framework/SavedEntriesMenu.h"

#include <gtest/gtest.h>

using framework::SavedEntriesMenu;

struct CaptionCase {
    const char *caption;
    int number;
};

class NumberFromCaptionTest : public testing::TestWithParam<CaptionCase> {};

TEST_P(NumberFromCaptionTest, ReadsTheNumberBeforeTheFirstBlank)
{
    EXPECT_EQ(SavedEntriesMenu::numberFromCaption(QString::fromUtf8(GetParam().caption)), GetParam().number);
}

// The ampersand may stand inside the number, so "1&2 Planilla" gives 12. Digits after the first
// blank are ignored, and a caption without a leading number gives 0.
INSTANTIATE_TEST_SUITE_P(Captions, NumberFromCaptionTest,
                         testing::Values(CaptionCase{"&12 Planilla", 12}, CaptionCase{"&7 Planilla 2026 de 3", 7},
                                         CaptionCase{"1&2 Planilla", 12}, CaptionCase{"&3", 3},
                                         CaptionCase{"Planilla", 0}, CaptionCase{"", 0}));

TEST(SavedEntriesMenuCaption, CaptionsReadBackToTheirNumber)
{
    const SavedEntriesMenu::Entry entry{12, QStringLiteral("Planilla")};
    EXPECT_EQ(SavedEntriesMenu::caption(entry), QStringLiteral("&12 Planilla"));
    EXPECT_EQ(SavedEntriesMenu::numberFromCaption(SavedEntriesMenu::caption(entry)), 12);
}
