// Touch calibration from the settings menu: the marker file takes the registry's calibration text,
// and stays as it was when there is none to read.
#include "settings_page.h"
#include "setting_test_unit.h"

namespace settingtest {
namespace {

constexpr char kMark[] = "VirodeDuzo/desktop.ini";

TEST_F(SettingTest, CalibrationMarkerFollowsTheRegistryAndOnlyWhenItCanBeRead) {
    WriteFlashBytes(kMark, "old");
    RunTouchCalibration();
    EXPECT_EQ(ReadFlashBytes(kMark), "old") << "no touch key";

    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    RunTouchCalibration();
    EXPECT_EQ(ReadFlashBytes(kMark), "old") << "a key without calibration data";

    const char16_t text[] = u"81,49 719,47 721,433 79,431 400,241";  // 35 characters
    ASSERT_EQ(RegSetValueExW(key, u"CalibrationData", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // A second name of the old marker: a marker written in place would change under it.
    const std::filesystem::path old = FlashPath(kMark) + ".old";
    std::filesystem::remove(old);
    std::filesystem::create_hard_link(FlashPath(kMark), old);
    RunTouchCalibration();
    EXPECT_EQ(ReadFlashBytes(std::string(kMark) + ".old"), "old");
    EXPECT_FALSE(std::filesystem::exists(FlashPath("VirodeDuzo/desktop.new")));
    std::filesystem::remove(old);
    const std::string mark = ReadFlashBytes(kMark);
    ASSERT_EQ(mark.size(), 70u);
    for (std::size_t i = 0; i < 35; ++i) {
        EXPECT_EQ(mark[2 * i], static_cast<char>(text[i])) << i;
        EXPECT_EQ(mark[2 * i + 1], 0) << i;
    }
}

}  // namespace
}  // namespace settingtest
