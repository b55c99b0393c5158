// The status decode: which page each Mode opens, which SystemStatus bytes it refreshes and what
// payload it keeps; the release and show notices of the message thread.
#include <cstring>
#include <set>

#include "framework/mode_table.h"
#include "setting_test_unit.h"

namespace settingtest {
namespace {

// A record whose byte k holds k + 1 (so every byte tells where it came from).
std::vector<BYTE> PatternRecord(BYTE mode) {
    // Bytes 0 and 1 are then overwritten with the record's start and the mode, so the k + 1 rule
    // holds from byte 2 on, which is the lowest source in kSource.
    std::vector<BYTE> r(MCU_RECORD_MAX);
    for (DWORD k = 0; k < MCU_RECORD_MAX; ++k) r[k] = static_cast<BYTE>(k + 1);
    r[0] = 0xFF;
    r[1] = mode;
    return r;
}

// SystemStatus[i] is read from record byte kSource[i]. The order is not straight: index 8 comes
// from 0x0D, while 9 to 11 come from 0x0A to 0x0C. A 0 marks an index with no source; 4, 15 and 19
// are in none of the refresh sets.
constexpr BYTE kSource[SYSTEM_STATUS_SIZE] = {0x02, 0x03, 0x04, 0x05, 0,    0x07, 0x08, 0x09, 0x0D, 0x0A, 0x0B, 0x0C,
                                              0x15, 0x19, 0x1B, 0,    0x1A, 0x1E, 0x20, 0,    0x22, 0x23, 0x27};

// One mode, the page number it must open and the SystemStatus indexes it must refresh; the
// remaining indexes have to keep their old value.
struct ModeCase {
    BYTE Mode;
    DWORD Ui;
    std::set<int> Refreshed;
};

// The indexes refreshed by each mode listed below except the version mode, which refreshes none.
const std::set<int> kCommon = {0, 1, 2, 3, 5, 6, 7, 8, 14, 18, 20, 21};
std::set<int> With(std::set<int> extra) {
    extra.insert(kCommon.begin(), kCommon.end());
    return extra;
}

class DecodeTest : public SettingTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DecodeTest, OpensItsPageAndRefreshesItsBytes) {
    const ModeCase& c = GetParam();
    // 0xEE cannot be mistaken for a copied byte, since the highest source, 0x27, holds 0x28.
    for (auto& b : SystemStatus) b = 0xEE;
    const std::vector<BYTE> r = PatternRecord(c.Mode);
    DecodeStatusRecord(r.data());
    EXPECT_EQ(UiMode.load(), c.Ui);
    EXPECT_EQ(g_byMode.load(), c.Mode);
    EXPECT_TRUE(g_bRedraw.load());
    for (int i = 0; i < static_cast<int>(SYSTEM_STATUS_SIZE); ++i) {
        // Index 5, for example, is read from byte 7 and must hold 8.
        const BYTE expected = c.Refreshed.count(i) ? static_cast<BYTE>(kSource[i] + 1) : 0xEE;
        EXPECT_EQ(SystemStatus[i].load(), expected) << "index " << i;
    }
}

// Modes 64 and 66 open the same page, 12. The settings mode opens page 5 here because
// g_bSettingsAltPage is not set; with it set the page is 16.
INSTANTIATE_TEST_SUITE_P(
    Modes, DecodeTest,
    ::testing::Values(
        ModeCase{MCU_MODE_HOME, 4, With({9, 10, 13, 16, 17})}, ModeCase{MCU_MODE_VERSION, 10, {}},
        ModeCase{MCU_MODE_LANGUAGE, 14, With({9, 10, 12, 17, 22})},
        ModeCase{MCU_MODE_SETTINGS, 5, With({9, 10, 12, 16, 17, 22})}, ModeCase{MCU_MODE_TONE, 6, With({11, 17})},
        ModeCase{MCU_MODE_EXE_LIST, 11, With({9, 10, 12, 17})}, ModeCase{MCU_MODE_64, 12, With({9, 10, 12, 17})},
        ModeCase{MCU_MODE_65, 13, With({9, 10, 12, 17})}, ModeCase{MCU_MODE_66, 12, With({9, 10, 12, 17})},
        ModeCase{MCU_MODE_67, 15, With({9, 10, 12, 17})}, ModeCase{MCU_MODE_68, 17, With({9, 10, 12, 17})},
        ModeCase{MCU_MODE_69, 18, With({9, 10, 12, 16, 17})}, ModeCase{MCU_MODE_FACTORY, 20, With({9, 10, 12, 16})}));

using DecodeStores = SettingTest;

// A mode without a page is still stored in g_byMode and clears g_bSettingsAltPage, but the page,
// the status bytes and the redraw request stay as they were.
TEST_F(DecodeStores, ModeWithoutPageChangesOnlyTheMode) {
    UiMode = 4;
    SystemStatus[7] = 0x33;
    g_bSettingsAltPage = TRUE;
    const std::vector<BYTE> r = PatternRecord(MCU_MODE_RADIO);
    DecodeStatusRecord(r.data());
    EXPECT_EQ(UiMode.load(), 4u);
    EXPECT_EQ(g_byMode.load(), MCU_MODE_RADIO);
    EXPECT_EQ(SystemStatus[7].load(), 0x33);
    EXPECT_FALSE(g_bRedraw.load());
    EXPECT_FALSE(g_bSettingsAltPage.load());
}

TEST_F(DecodeStores, VersionTextsAreCutAtTwentyBytes) {
    std::vector<BYTE> r = PatternRecord(MCU_MODE_VERSION);
    // The two texts lie back to back, 0x40 to 0x53 and 0x54 to 0x67, with no terminator between
    // them, so a first text that is not cut would run on into the B's.
    std::memset(&r[0x40], 'A', 0x14);
    std::memset(&r[0x54], 'B', 0x14);
    DecodeStatusRecord(r.data());
    EXPECT_EQ(std::string(StatusTexts[0]), std::string(20, 'A'));
    EXPECT_EQ(std::string(StatusTexts[1]), std::string(20, 'B'));
}

// Both modes share page 12, so the flag is what tells them apart, and mode 64 has to clear it
// again.
TEST_F(DecodeStores, SoundFieldModesSetTheirFlag) {
    DecodeStatusRecord(PatternRecord(MCU_MODE_66).data());
    EXPECT_EQ(g_bSoundField66.load(), 1);
    DecodeStatusRecord(PatternRecord(MCU_MODE_64).data());
    EXPECT_EQ(g_bSoundField66.load(), 0);
    EXPECT_EQ(UiMode.load(), 12u);
}

TEST_F(DecodeStores, SettingsAltPageOnlyWithoutAnotherModeBetween) {
    g_bSettingsAltPage = TRUE;
    DecodeStatusRecord(PatternRecord(MCU_MODE_SETTINGS).data());
    EXPECT_EQ(UiMode.load(), 16u);
    EXPECT_TRUE(g_bSettingsAltPage.load());
    // Decoding the home mode clears the flag, so the next settings record opens the normal page 5.
    DecodeStatusRecord(PatternRecord(MCU_MODE_HOME).data());
    DecodeStatusRecord(PatternRecord(MCU_MODE_SETTINGS).data());
    EXPECT_EQ(UiMode.load(), 5u);
}

TEST_F(DecodeStores, SamePageAgainLeavesTheRequestAndHomeState) {
    // With 0 as second argument a page that is already open is left alone; with 1 it is entered
    // again, which asks for a redraw and puts HomeState back to 0.
    SetUiMode(4, 0);
    g_bRedraw = FALSE;
    HomeState = 2;
    SetUiMode(4, 0);
    EXPECT_FALSE(g_bRedraw.load());
    EXPECT_EQ(HomeState.load(), 2u);
    SetUiMode(4, 1);
    EXPECT_TRUE(g_bRedraw.load());
    EXPECT_EQ(HomeState.load(), 0u);
}

// ---- The message thread's wake-up ------------------------------------------------------------
class WakeUpTest : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        std::memset(m_map, 0, sizeof(m_map));
        g_hDrawMutex = G2D_CreateMutex();
        g_hSynEvent = DD_CreateSynEvent();
        // Each text names its language and index, so reading entry 1 shows which file was loaded.
        std::string en = "<START/>\r\n", ru = "<START/>\r\n";
        for (int i = 0; i < 3; ++i) {
            en += "<Type=LANGUAGE TextId=T" + std::to_string(i) + " TextFont=Tahoma Text=en" + std::to_string(i) +
                  "/>\r\n";
            ru += "<Type=LANGUAGE TextId=T" + std::to_string(i) + " TextFont=Tahoma Text=ru" + std::to_string(i) +
                  "/>\r\n";
        }
        en += "<END/>\r\n";
        ru += "<END/>\r\n";
        WriteFlashBytes("VirodeDuzo/KVR/Skin/Setting_homeTxtEN.inf", Utf16File(std::u16string(en.begin(), en.end())));
        WriteFlashBytes("VirodeDuzo/KVR/Skin/Setting_homeTxtRussia.inf",
                        Utf16File(std::u16string(ru.begin(), ru.end())));
    }
    // Fills both parts a wake-up reads: the pending notice in the message slot, and the status
    // record's first two bytes at the start of the map.
    void Post(DWORD code, DWORD language, BYTE mode) {
        auto* slot = reinterpret_cast<AppComInfo*>(m_map + COMM_MESSAGE_SLOT);
        slot->AppDataState = APPCOM_SWITCH | APPCOM_PENDING;
        slot->AppHandleId = code;
        slot->LanguageId = language;
        m_map[0] = 0x7F;
        m_map[1] = mode;
    }
    AppComInfo* Slot() { return reinterpret_cast<AppComInfo*>(m_map + COMM_MESSAGE_SLOT); }
    // AppComInfo is accessed in place inside this byte array, so the array needs more than byte
    // alignment.
    alignas(8) BYTE m_map[COMM_MAP_SIZE];
};

TEST_F(WakeUpTest, ShowNoticeLoadsTheLanguageOnceAndEntersThePageAnew) {
    Post(MakeAppId(APP_SETTING, MCU_MODE_HOME), 5, MCU_MODE_HOME);
    EXPECT_TRUE(HandleWakeUp(m_map));
    EXPECT_EQ(Slot()->AppDataState & APPCOM_PENDING, 0u);
    EXPECT_EQ(LoadedLanguageId.load(), 5u);
    EXPECT_EQ(std::u16string(g_LangTexts[1].Text), u"ru1");
    EXPECT_EQ(UiMode.load(), 4u);
    // The id is kept with its lowest bit cleared.
    EXPECT_EQ(m_AppComInfo.AppHandleId, MakeAppId(APP_SETTING, MCU_MODE_HOME) & ~1u);

    // The same language again: the table is not read again.
    std::memcpy(g_LangTexts[1].Text, u"kept", sizeof(u"kept"));
    // HomeState going from 2 to 0 shows that a show notice enters the page anew even when that
    // page is already open.
    HomeState = 2;
    Post(MakeAppId(APP_SETTING, MCU_MODE_HOME), 5, MCU_MODE_HOME);
    EXPECT_TRUE(HandleWakeUp(m_map));
    EXPECT_EQ(std::u16string(g_LangTexts[1].Text), u"kept");
    EXPECT_EQ(HomeState.load(), 0u);
    EXPECT_EQ(UiMode.load(), 4u);

    // Id 7 and ids past the list have no file of their own.
    for (DWORD language : {7u, 12u}) {
        Post(MakeAppId(APP_SETTING, MCU_MODE_HOME), language, MCU_MODE_HOME);
        HandleWakeUp(m_map);
        EXPECT_EQ(std::u16string(g_LangTexts[1].Text), u"en1") << language;
    }
}

// The record in the map names the version mode, yet UiMode stays 4: a release is not decoded.
// PaintedUiMode goes to 0, so the next paint counts as a change of page.
TEST_F(WakeUpTest, ReleaseFreesTheDisplayAndDoesNotSwitch) {
    UiMode = 4;
    PaintedUiMode = 4;
    g_bSettingsAltPage = TRUE;
    Post(APP_RELEASE_SETTING, 0, MCU_MODE_VERSION);
    EXPECT_FALSE(HandleWakeUp(m_map));
    // The wait is bounded, so an event that is not set fails the test after two seconds.
    EXPECT_EQ(WaitForSingleObject(g_hSynEvent, 2000), WAIT_OBJECT_0);
    EXPECT_EQ(UiMode.load(), 4u);
    EXPECT_EQ(PaintedUiMode.load(), 0u);
    EXPECT_FALSE(g_bSettingsAltPage.load());
    EXPECT_EQ(Slot()->AppDataState & APPCOM_PENDING, 0u);
}

TEST_F(WakeUpTest, AnotherProgramsNoticeOnlyDecodes) {
    Post(MakeAppId(APP_TUNER, MCU_MODE_RADIO), 5, MCU_MODE_HOME);
    EXPECT_TRUE(HandleWakeUp(m_map));
    // 255 is the value before a language is loaded; the notice's language 5 is ignored, while the
    // home mode in the record still opens page 4.
    EXPECT_EQ(LoadedLanguageId.load(), 255u);
    EXPECT_EQ(UiMode.load(), 4u);
}

}  // namespace
}  // namespace settingtest
