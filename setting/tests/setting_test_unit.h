// Each test process of the Setting program runs in a unit of its own (unique unit name, fresh
// flash and runtime folders), and each test starts from the program's start values. Command words
// the program writes land in a file that stands in for "IRC1:".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "home_state.h"
#include "platform/tests/test_unit.h"

namespace settingtest {

inline ::testing::Environment* const g_skinFolder =
    ::testing::AddGlobalTestEnvironment(new kvrtest::FlashFolders({"VirodeDuzo/KVR/Skin"}));

using kvrtest::FlashPath;
using kvrtest::ReadFlashBytes;
using kvrtest::RemoveFlashFile;
using kvrtest::Utf16File;
using kvrtest::WriteFlashBytes;

// Start values of every global the tests touch, the command channel reopened empty, and touch
// rectangles laid out on a grid: S1a/S1b slot k at (100k mod 600, 100 * row), 90 x 90; the title
// squares of S2 at x 0, 720, 640.
class SettingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The command words written since SetUp (or the last call), as bytes.
    std::vector<BYTE> TakeWords();
    static POINT CentreOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    void Tap(POINT down, POINT up);
    void Tap(POINT p) { Tap(p, p); }
    void SetOptions(BYTE optionBits);

private:
    std::size_t m_read = 0;
};

}  // namespace settingtest
