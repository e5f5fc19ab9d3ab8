// The rows of the font and size menus.
#include "editor/FontLists.h"

#include <gtest/gtest.h>

// Pins the contents of the two menus: the size rows by count, ends and chosen steps, the font rows
// by filtering an installed list against an allowed one. Both functions are called directly,
// without a window.
TEST(EditorFontLists, SixtySevenSizesFromSixTo256WithTheirSteps) {
    const QStringList rows = editor::fontSizeRows();
    ASSERT_EQ(rows.size(), 67);
    EXPECT_EQ(rows.first(), QStringLiteral("6"));
    EXPECT_EQ(rows.last(), QStringLiteral("256"));
    EXPECT_EQ(rows.indexOf(QString::fromLatin1(editor::kDefaultFontSizeRow)), 18) << "the nineteenth row";
    // The steps widen upwards: by 1 to 32, by 2 to 48, by 4 to 96 and by 8 to 256, which makes 27
    // + 8 + 12 + 20 = 67 rows.
    for (const char* step : {"32", "34", "48", "52", "92", "96", "104"}) {
        EXPECT_TRUE(rows.contains(QString::fromLatin1(step))) << step;
    }
    for (const char* gap : {"33", "50", "94", "100"}) {
        EXPECT_FALSE(rows.contains(QString::fromLatin1(gap))) << gap;
    }
}

TEST(EditorFontLists, FontRowsAreTheAllowedInstalledFamiliesInTheSystemsOrder) {
    const QStringList installed{"Zeta Sans", "Alpha Serif", "Mono", "alpha serif"};
    EXPECT_EQ(editor::fontMenuRows(installed, {}), installed) << "an empty list allows every font";
    EXPECT_EQ(editor::fontMenuRows(installed, {"Mono", "Alpha Serif", "Gone Font"}),
              (QStringList{"Alpha Serif", "Mono"}));
    EXPECT_EQ(editor::fontMenuRows(installed, {"ALPHA SERIF"}), QStringList{})
        << "names compare case-sensitively";
}
