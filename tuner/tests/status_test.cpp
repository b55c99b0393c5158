// The message thread: the Mode to screen table, the bytes each Mode keeps, the release and show
// notices, and the paint gate.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tuner_test_unit.h"

namespace tunertest {
namespace {

// ui is the screen expected after the first record, 0 for a Mode that has none. redraw tells
// whether a second, equal record asks for a paint by itself.
struct ModeCase {
    BYTE mode;
    DWORD ui;
    bool redraw;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ModeCase. Without
// it a failing case would be printed as raw bytes instead of its Mode.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "Mode 0x" << std::hex << int(c.mode); }

// Each row of the table runs as its own test with a fresh TunerTest, so every Mode starts from no
// screen and the first record is a real switch.
class ModeTable : public TunerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTable, SwitchesToItsScreen) {
    const ModeCase c = GetParam();
    Handle(MakeRecord(c.mode));
    EXPECT_EQ(CurrentMode.load(), c.mode);
    EXPECT_EQ(UiMode.load(), c.ui) << std::hex << int(c.mode);
    // A switch always asks for a paint (SetUiMode); the second record of the screen only when the
    // Mode asks for one itself.
    EXPECT_EQ(RedrawRequest.load(), c.ui != 0 ? TRUE : FALSE);
    // Drops the request made by the switch, so that what follows can only come from the second
    // record.
    RedrawRequest = 0;
    Handle(MakeRecord(c.mode));
    EXPECT_EQ(RedrawRequest.load(), c.redraw ? TRUE : FALSE) << std::hex << int(c.mode);
}

// Mode 0x21 is the one row that has a screen but does not ask for a paint on a repeated record.
// Mode 0xA3 has no screen although its neighbours 0xA0 to 0xA6 share screen 10. The rows with ui 0
// must leave UiMode at its start value.
INSTANTIATE_TEST_SUITE_P(Table, ModeTable,
                         ::testing::Values(ModeCase{0x12, 8, true}, ModeCase{0x1A, 15, true}, ModeCase{0x5A, 15, true},
                                           ModeCase{0x20, 4, true}, ModeCase{0x21, 5, false}, ModeCase{0x30, 6, true},
                                           ModeCase{0x31, 11, true}, ModeCase{0xA0, 10, true}, ModeCase{0xA1, 10, true},
                                           ModeCase{0xA2, 10, true}, ModeCase{0xA4, 10, true}, ModeCase{0xA5, 10, true},
                                           ModeCase{0xA6, 10, true}, ModeCase{0xFB, 21, true}, ModeCase{0xFD, 13, true},
                                           ModeCase{0xA3, 0, false}, ModeCase{0x10, 0, false},
                                           ModeCase{0x50, 0, false}));

TEST_F(TunerTest, AnUnknownModeChangesOnlyTheModeAndTheCodePageByte) {
    // Gives the screen and byte 0x09 values other than 0 first, so the second record would show if
    // it switched the screen or overwrote the byte.
    Handle(MakeRecord(0x20, {{0x09, 0x45}}));
    RedrawRequest = 0;
    Handle(MakeRecord(0xA3, {{0x09, 0x11}, {0x1F, 0x03}}));
    EXPECT_EQ(CurrentMode.load(), 0xA3);
    EXPECT_EQ(UiMode.load(), 4u);
    EXPECT_EQ(RedrawRequest.load(), FALSE);
    EXPECT_EQ(Kept(0x09), 0x45);
    EXPECT_EQ(Kept(0x1F), 0x03);
}

// Which Modes keep which bytes: each byte range against every Mode the Tuner knows.
struct KeptCase {
    DWORD first, last;
    std::vector<BYTE> modes;
};

TEST_F(TunerTest, EachByteIsKeptByItsModesOnly) {
    // Byte 0x1F is left out because it is kept even for a Mode without a screen, which
    // AnUnknownModeChangesOnlyTheModeAndTheCodePageByte checks. The range from 0x40 covers only
    // Mode 0x20 here: media records keep theirs in a separate store, read with MediaByte.
    const std::vector<KeptCase> table = {{0x02, 0x0D, {0x12, 0x1A, 0x5A, 0x20, 0x30, 0x31}},
                                         {0x0E, 0x14, {0x12, 0x1A, 0x5A, 0x30}},
                                         {0x15, 0x15, {0x20}},
                                         {0x16, 0x16, {0x12, 0x1A, 0x5A, 0x20, 0x21, 0x30, 0x31}},
                                         {0x17, 0x18, {}},
                                         {0x19, 0x19, {0x12, 0x1A, 0x5A, 0x31}},
                                         {0x1A, 0x1A, {0x12, 0x1A, 0x5A, 0x30, 0x31}},
                                         {0x1B, 0x1B, {0x12, 0x1A, 0x5A, 0x20, 0x21, 0x30, 0x31}},
                                         {0x1C, 0x1C, {0x1A, 0x5A, 0x20, 0x30}},
                                         {0x1D, 0x1D, {0x20}},
                                         {0x1E, 0x1E, {0x12, 0x1A, 0x5A, 0x20, 0x30, 0x31}},
                                         {0x20, 0x22, {0x12, 0x1A, 0x5A, 0x20, 0x30, 0x31}},
                                         {0x23, 0x23, {0x12, 0x1A, 0x5A, 0x20, 0x21, 0x30, 0x31}},
                                         {0x24, 0x24, {0x12}},
                                         {0x25, 0x3F, {}},
                                         {0x40, 0x73, {0x20}}};
    const BYTE modes[] = {0x12, 0x1A, 0x5A, 0x20, 0x21, 0x30, 0x31, 0xA0,
                          0xA1, 0xA2, 0xA4, 0xA5, 0xA6, 0xFB, 0xFD, 0xA3};
    for (const KeptCase& row : table) {
        for (BYTE mode : modes) {
            // All rows share one fixture, so bytes kept for the Mode before would otherwise pass
            // as kept for this one.
            for (auto& b : KeptStatus) b = 0;
            Record r = MakeRecord(mode);
            // Each byte gets its own nonzero value, for example 0xC0 for byte 0x40. A kept byte
            // therefore differs from the cleared 0, and one stored at a wrong index does not
            // match.
            for (DWORD b = row.first; b <= row.last; ++b) r[b] = static_cast<BYTE>(0x80 | (b & 0x7F));
            Handle(r);
            const bool keeps = std::find(row.modes.begin(), row.modes.end(), mode) != row.modes.end();
            for (DWORD b = row.first; b <= row.last; ++b)
                ASSERT_EQ(Kept(b), keeps ? r[b] : 0) << "byte 0x" << std::hex << b << " mode 0x" << int(mode);
        }
    }
}

TEST_F(TunerTest, StationNameIsKeptTerminated) {
    Record r = MakeRecord(0x20);
    // The twelve letters fill bytes 0x48 to 0x53, but the name ends at 0x4F. Only A to H may be
    // kept, and the terminator has to be added because the record has none after them.
    std::memcpy(&r[0x48], "ABCDEFGHIJKL", 12);  // runs past its eight bytes
    Handle(r);
    // StationName is read under the lock that guards it. The lock is taken only after Handle has
    // returned, since std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(g_StoreLock);
    EXPECT_STREQ(StationName, "ABCDEFGH");
}

// Modes 0x31 and 0x30 share one media store. The playback record replaces 0x40 and 0x4D and fills
// 0x54, but must leave 0x19, 0x53 and 0x64 as the browser record set them, although it carries
// other values for them.
TEST_F(TunerTest, MediaPlaybackKeepsTheBrowserOnlyBytes) {
    Handle(MakeRecord(0x31, {{0x19, 3}, {0x40, 4}, {0x53, 0x21}, {0x64, 0x05}, {0x4D, 0x07}}));
    Handle(MakeRecord(0x30, {{0x19, 9}, {0x40, 2}, {0x53, 0x99}, {0x64, 0x99}, {0x4D, 0x08}, {0x54, 0x06}}));
    EXPECT_EQ(Kept(0x19), 3);
    EXPECT_EQ(MediaByte(0x40), 2);
    EXPECT_EQ(MediaByte(0x4D), 8);
    EXPECT_EQ(MediaByte(0x54), 6);
    EXPECT_EQ(MediaByte(0x53), 0x21);
    EXPECT_EQ(MediaByte(0x64), 0x05);
}

TEST_F(TunerTest, NowPlayingShowsPlaybackUntilAnotherModeComes) {
    // While the flag is set, a Mode 0x31 record shows the playback screen instead of the browser.
    // The Mode 0x30 record in between ends this, so the next 0x31 brings the browser and the flag
    // is 0.
    BrowserPlayFlag = 1;
    Handle(MakeRecord(0x31));
    EXPECT_EQ(UiMode.load(), UI_MODE_PLAYBACK);
    Handle(MakeRecord(0x30));
    Handle(MakeRecord(0x31));
    EXPECT_EQ(UiMode.load(), UI_MODE_BROWSER);
    EXPECT_EQ(BrowserPlayFlag.load(), 0u);
}

TEST_F(TunerTest, TuneHoldAdvancesOnRadioRecordsOnly) {
    // Each pair is the state before and after one radio record. States 0 and 1 stay as they are,
    // while 2 goes to 3 and then to 0, so it takes two radio records to run out. The Mode 0x30
    // record at the end must not count.
    const std::vector<std::pair<BYTE, BYTE>> steps = {{1, 1}, {2, 3}, {3, 0}, {0, 0}};
    for (const auto& [before, after] : steps) {
        TuneHoldState = before;
        Handle(MakeRecord(0x20));
        EXPECT_EQ(TuneHoldState.load(), after) << int(before);
    }
    TuneHoldState = 2;
    Handle(MakeRecord(0x30));
    EXPECT_EQ(TuneHoldState.load(), 2);
}

TEST_F(TunerTest, UpgradeRequestsAreKeptBigEndian) {
    // The bytes all differ, so a swapped order would show: 01 02 must read 0x0102. In Mode 0xA5
    // the offset takes bytes 2 to 5 and the length is the single byte 6, here 200.
    Handle(MakeRecord(0xA1, {{2, 0x01}, {3, 0x02}}));
    EXPECT_EQ(UpgradeRequest.McuBlock.load(), 0x0102);
    Handle(MakeRecord(0xA5, {{2, 0x01}, {3, 0x02}, {4, 0x03}, {5, 0x04}, {6, 0xC8}}));
    EXPECT_EQ(UpgradeRequest.ModuleOffset.load(), 0x01020304u);
    EXPECT_EQ(UpgradeRequest.ModuleLength.load(), 0xC8);
    Handle(MakeRecord(0xA6, {{2, 0xFF}}));
    EXPECT_EQ(UpgradeRequest.ModuleResult.load(), 0xFF);
}

TEST_F(TunerTest, InfoPageTextsAreBoundedAndTerminated) {
    Record r = MakeRecord(0xFB);
    // Fills the record with letters and leaves no zero in it, so each text can end only where its
    // own limit cuts it: 30, 10 or 50 characters.
    for (DWORD b = 0x04; b < 0x100; ++b) r[b] = 'x';
    Handle(r);
    std::lock_guard<std::mutex> lock(g_StoreLock);
    for (const auto& t : InfoPageData.Texts) EXPECT_EQ(std::strlen(t), 30u);
    for (const auto& t : InfoPageData.Labels) EXPECT_EQ(std::strlen(t), 10u);
    for (const auto& t : InfoPageData.Tables) EXPECT_EQ(std::strlen(t), 50u);
}

TEST_F(TunerTest, CodePageOfEveryLanguage) {
    // Languages 1 to 11 have a code page of their own and ignore the index. Index 7 is passed
    // throughout, which alone would give 1255, yet language 1 still gives 1252.
    const std::vector<std::pair<DWORD, UINT>> own = {{1, 1252}, {2, 1252}, {3, 950},  {4, 936},   {5, 1251}, {6, 1255},
                                                     {7, 1256}, {8, 1252}, {9, 1252}, {10, 1252}, {11, 1252}};
    for (const auto& [language, page] : own) EXPECT_EQ(TunerCodePage(language, 7), page) << language;
    // Languages 0 and 12 have no page of their own and take it from the index, 0 to 10 in this
    // order. Index 11 is the first one past the table and gives 0.
    const UINT english[] = {936, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
    for (BYTE index = 0; index < 11; ++index) {
        EXPECT_EQ(TunerCodePage(0, index), english[index]);
        EXPECT_EQ(TunerCodePage(12, index), english[index]);
    }
    EXPECT_EQ(TunerCodePage(0, 11), 0u) << "an unknown index leaves the code page";
    EXPECT_EQ(std::u16string(LanguageFileFor(&g_TunerTexts, 7)), u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtHebrew.inf");
    EXPECT_EQ(std::u16string(LanguageFileFor(&g_TunerTexts, 12)), u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtEN.inf");
}

// A show notice with a new LanguageId loads that language's file before the first screen; a
// record with a new code-page byte loads the texts again even when its Mode has no screen.
TEST_F(TunerTest, TextsFollowTheLanguageAndTheCodePageByte) {
    // Builds a UTF-16 language file with its byte order mark and a single text. The length is
    // passed in bytes, two per character, because the zero high bytes of plain letters would
    // otherwise end the string early.
    auto file = [](const char16_t* first) {
        std::u16string body = u"\xFEFF<START/>\r\n<Type=LANGUAGE TextId=A TextFont=Tahoma Text=";
        body += first;
        body += u"/>\r\n<END/>\r\n";
        return std::string(reinterpret_cast<const char*>(body.data()), body.size() * 2);
    };
    std::filesystem::create_directories(kvrtest::FlashPath("VirodeDuzo/KVR/Skin"));
    kvrtest::WriteFlashBytes("VirodeDuzo/KVR/Skin/RadioTxtGerman.inf", file(u"Deutsch"));
    kvrtest::WriteFlashBytes("VirodeDuzo/KVR/Skin/RadioTxtEN.inf", file(u"English"));
    // Stands in for the shared memory: the record lies at the start and the message in its slot
    // further on, so one wake-up carries both.
    std::vector<BYTE> map(COMM_MAP_SIZE, 0);
    auto* slot = reinterpret_cast<AppComInfo*>(map.data() + COMM_MESSAGE_SLOT);
    slot->AppDataState = APPCOM_SWITCH | APPCOM_PENDING;
    slot->AppHandleId = MakeAppId(APP_TUNER, 0x20);
    // Language 8 selects the German file written above.
    slot->LanguageId = 8;
    const Record r = MakeRecord(0x20);
    std::memcpy(map.data(), r.data(), r.size());
    EXPECT_TRUE(HandleWakeUp(map.data()));
    EXPECT_EQ(LoadedLanguage.load(), 8u);
    EXPECT_EQ(std::u16string(g_LangTexts[0].Text), u"Deutsch");
    EXPECT_EQ(UiMode.load(), UI_MODE_RADIO);
    EXPECT_EQ(slot->AppDataState & APPCOM_PENDING, 0u);

    // Back to language 0, whose file is the English one. The record's Mode has no screen, so the
    // reload comes from byte 0x1F alone.
    m_AppComInfo.LanguageId = 0;
    Handle(MakeRecord(0xA3, {{0x1F, 4}}));
    EXPECT_EQ(std::u16string(g_LangTexts[0].Text), u"English");
    // Changes the file on disk, so a second load would be seen as "Again". The old text staying
    // proves that an equal byte does not read the file.
    kvrtest::WriteFlashBytes("VirodeDuzo/KVR/Skin/RadioTxtEN.inf", file(u"Again"));
    Handle(MakeRecord(0xA3, {{0x1F, 4}}));
    EXPECT_EQ(std::u16string(g_LangTexts[0].Text), u"English") << "the same byte loads nothing";
}

TEST_F(TunerTest, ReleaseHandlesNoRecord) {
    std::vector<BYTE> map(COMM_MAP_SIZE, 0);
    auto* slot = reinterpret_cast<AppComInfo*>(map.data() + COMM_MESSAGE_SLOT);
    slot->AppDataState = APPCOM_MESSAGE | APPCOM_PENDING;
    slot->AppHandleId = APP_RELEASE_TUNER;
    // A full radio record waits beside the release notice. If it were handled, CurrentMode would
    // be 0x20 and byte 0x09 would be 0x45.
    const Record r = MakeRecord(0x20, {{0x09, 0x45}});
    std::memcpy(map.data(), r.data(), r.size());
    // Set to a real screen so that clearing it shows. HandleWakeUp returns false for a release,
    // but still has to clear the pending bit.
    PaintedScreen = UI_MODE_RADIO;
    EXPECT_FALSE(HandleWakeUp(map.data()));
    EXPECT_EQ(CurrentMode.load(), 255);
    EXPECT_EQ(Kept(0x09), 0);
    EXPECT_EQ(PaintedScreen.load(), 0u);
    EXPECT_EQ(slot->AppDataState & APPCOM_PENDING, 0u);
}

TEST_F(TunerTest, SysFlagsTakeOnlyThePhoneLinkOnEveryWake) {
    m_AppComInfo.SysFlags = SYSF_DYNAMIC_BG;
    std::vector<BYTE> map(COMM_MAP_SIZE, 0);
    auto* slot = reinterpret_cast<AppComInfo*>(map.data() + COMM_MESSAGE_SLOT);
    // Of the two flags offered, only the phone link is taken over; the navigation flag is dropped
    // and the Tuner's own background flag survives. AppDataState stays 0, so this must work on a
    // wake-up without a pending message.
    slot->SysFlags = SYSF_BT_PHONE_LINK | SYSF_NAVI_RUNNING;
    map[0] = 0x7F;
    map[1] = 0x20;
    HandleWakeUp(map.data());
    EXPECT_EQ(g_dwSysFlags.load(), SYSF_DYNAMIC_BG | SYSF_BT_PHONE_LINK);
}

TEST_F(TunerTest, SecondSwitchToTheSameScreenChangesNothing) {
    SetUiMode(UI_MODE_RADIO, 0);
    RedrawRequest = 0;
    AnimationRunning = 1;
    SetUiMode(UI_MODE_RADIO, 0);
    EXPECT_EQ(RedrawRequest.load(), FALSE);
    EXPECT_EQ(AnimationRunning.load(), 1u);
    // A second argument of 1 forces the switch even to the screen already shown: it asks for a
    // paint, stops the animation and records the radio as its own previous screen. With 0 the call
    // above had to leave all of that alone.
    SetUiMode(UI_MODE_RADIO, 1);
    EXPECT_EQ(RedrawRequest.load(), TRUE);
    EXPECT_EQ(AnimationRunning.load(), 0u);
    EXPECT_EQ(PrevUiMode.load(), UI_MODE_RADIO);
}

// While another program's appid is registered the paint step paints nothing and the request
// waits for the Tuner's own, so the first paint of the new Mode is not lost.
TEST_F(TunerTest, PaintGateKeepsTheRequestUntilTheModeIsRegistered) {
    // The Mode, the screen and the request are all ready, so none of them is what holds the paint
    // back.
    CurrentMode = 0x20;
    UiMode = UI_MODE_RADIO;
    RedrawRequest = 1;
    UiMain();
    EXPECT_EQ(RedrawRequest.load(), TRUE);
    EXPECT_EQ(PaintedScreen.load(), 0u) << "no paint without the display";
}

}  // namespace
}  // namespace tunertest
