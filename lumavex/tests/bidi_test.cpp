// Texts with right-to-left letters are drawn in display order; every other text as it stands.
#include <gtest/gtest.h>

#include <string>

#include "internal.h"

namespace {

// VisualOrder works on vectors of code points; going back to a string lets one EXPECT_EQ compare
// order and length together.
std::u32string Visual(std::u32string_view logical) {
    const std::vector<char32_t> out = lvx::VisualOrder(std::vector<char32_t>(logical.begin(), logical.end()));
    return std::u32string(out.begin(), out.end());
}

// The views point at string literals, which live as long as the program, so the parameters can be
// copied freely.
struct Case {
    const char* what;
    std::u32string_view logical;
    std::u32string_view visual;
};

class VisualOrderCase : public ::testing::TestWithParam<Case> {};

TEST_P(VisualOrderCase, DrawsInDisplayOrder) {
    EXPECT_EQ(Visual(GetParam().logical), std::u32string(GetParam().visual)) << GetParam().what;
}

// Both strings are listed in memory order, which an editor may display differently. In the bracket
// case, reversing the code points alone would give ")2("; mirroring each bracket turns that into
// "(2)", now ahead of the reversed word.
INSTANTIATE_TEST_SUITE_P(
    Texts, VisualOrderCase,
    ::testing::Values(Case{"left to right only", U"Monday, 05 March (2)", U"Monday, 05 March (2)"},
                      Case{"one Hebrew word", U"רדיו", U"וידר"},
                      Case{"a date: the number keeps its digit order", U"יום שני, 01 ספטמבר", U"רבמטפס 01 ,ינש םוי"},
                      Case{"Latin inside a Hebrew line stays readable", U"מוזיקת BT", U"BT תקיזומ"},
                      Case{"a Hebrew word inside a Latin line", U"Radio רדיו FM", U"Radio וידר FM"},
                      Case{"a separator between digits belongs to the number", U"שעה 10:30", U"10:30 העש"},
                      Case{"brackets are mirrored in a right-to-left run", U"בהירות (2)", U"(2) תוריהב"},
                      Case{"empty", U"", U""}));

}  // namespace
