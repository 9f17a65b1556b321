/*
 * Runs a table of patterns through formatIndexedName and compares each whole result, so the text
 * around the filled field is checked as strictly as the number, down to patterns without an
 * integer field.
 */
#include <gtest/gtest.h>

#include "engine/base/IndexedName.h"

TEST(IndexedNameTest, FillsTheOneIntegerFieldAndNothingElse) {
    struct Case {
        const char* pattern;
        int index;
        const char* name;
    } cases[] = {
        {"main_bomb_%d.png", 5, "main_bomb_5.png"},
        {"BestScore_Point_%d", -1, "BestScore_Point_-1"},
        {"frame_%02d", 3, "frame_03"},
        {"item%i", 12, "item12"},
        {"odd_%s_%d%%", 7, "odd_%s_7%"},
        {"%d_%d", 1, "1_%d"},
        {"tail%", 2, "tail%"},
        {"none", 9, "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::formatIndexedName(c.pattern, c.index), c.name) << c.pattern;
    }
}
