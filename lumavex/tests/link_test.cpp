// The launcher link and the registered program, through "CommMapFile" of the test's unit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "internal.h"
#include "lvx_unit.h"
#include "platform/win.h"

namespace {

// The launcher's view of the block.
BYTE* Block() {
    static BYTE* p = [] {
        HANDLE m = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"CommMapFile");
        return static_cast<BYTE*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 4096));
    }();
    return p;
}

DWORD Word(std::size_t offset) {
    DWORD w;
    std::memcpy(&w, Block() + offset, 4);
    return w;
}
void SetWord(std::size_t offset, DWORD w) { std::memcpy(Block() + offset, &w, 4); }

TEST(LinkTest, RequestsAndSavedRecordsLandAtTheirOffsets) {
    ASSERT_NE(nullptr, Block());
    BYTE record[LUMAVEX_CONFIG_SIZE];
    EXPECT_FALSE(DD_GetSystemConfig(record));  // nothing saved yet in this unit

    BYTE request[LUMAVEX_REQUEST_SIZE];
    for (std::size_t i = 0; i < sizeof request; ++i) request[i] = static_cast<BYTE>(i + 1);
    Block()[0xD00 + LUMAVEX_REQUEST_SIZE] = 0xEE;  // the byte after the request stays
    ASSERT_TRUE(DD_AppSendToKSR(request));
    EXPECT_EQ(0, std::memcmp(Block() + 0xD00, request, sizeof request));
    EXPECT_EQ(0xEE, Block()[0xD00 + LUMAVEX_REQUEST_SIZE]);
    EXPECT_EQ(0xA5A50001u, Word(0xFFC));

    for (std::size_t i = 0; i < sizeof record; ++i) record[i] = static_cast<BYTE>(i * 7);
    ASSERT_TRUE(DD_SaveSystemConfig(record));
    EXPECT_EQ(0xA5A50100u, Word(0xFFC));
    BYTE back[LUMAVEX_CONFIG_SIZE] = {};
    ASSERT_TRUE(DD_GetSystemConfig(back));
    EXPECT_EQ(0, std::memcmp(back, record, sizeof record));
    // The request area is left as the request made it.
    EXPECT_EQ(0, std::memcmp(Block() + 0xD00, request, sizeof request));
}

TEST(LinkTest, RegisteredProgramFollowsNoticesAndModes) {
    ASSERT_NE(nullptr, Block());
    Block()[1] = 0x20;
    SetWord(0x804, 0x220);  // switch notice: the Tuner by Mode 0x20
    EXPECT_EQ(0x220u, DD_GetRegisterAppId());
    Block()[1] = 0x30;  // a Mode change within the Tuner, with no new notice
    Block()[0xC00] = 0x30, Block()[0xC01] = 2, Block()[0xC02] = 0x20;
    EXPECT_EQ(0x230u, DD_GetRegisterAppId());
    EXPECT_EQ(0x20u, DD_GetRegisterLastMode());
    SetWord(0x804, 0xFFA80300);  // a device command re-posted into the slot changes nothing
    EXPECT_EQ(0x230u, DD_GetRegisterAppId());
    SetWord(0x804, 0xFFA50200);  // the release of the Tuner: nobody is in front
    EXPECT_EQ(0u, DD_GetRegisterAppId());
    Block()[1] = 0x10;
    Block()[0xC00] = 0x10, Block()[0xC01] = 1, Block()[0xC02] = 0x30;
    SetWord(0x804, 0x110);
    EXPECT_EQ(0x110u, DD_GetRegisterAppId());
    EXPECT_EQ(0x30u, DD_GetRegisterLastMode());
    Block()[1] = 0x13;  // a Mode without a note: the process's own history answers
    EXPECT_EQ(0x10u, DD_GetRegisterLastMode());
    EXPECT_EQ(0x113u, DD_GetRegisterAppId());
}

TEST(LinkTest, SyncObjectsAreSharedByName) {
    HANDLE a = DD_CreateSynEvent(), b = DD_CreateSynEvent();
    ASSERT_NE(nullptr, a);
    ASSERT_TRUE(SetEvent(a));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(b, 5000));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(a, 0));  // auto-reset
    HANDLE m = G2D_CreateMutex();
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m, 5000));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_NE(nullptr, SysSave_CreateEvent());
    CloseHandle(a);
    CloseHandle(b);
    CloseHandle(m);
}

TEST(ShowTest, WithoutAPanelShowStillPaces) {
    ASSERT_EQ(0, DD_GetInitState());
    ASSERT_TRUE(DD_Init(nullptr));
    EXPECT_NE(0, DD_GetInitState());
    WORD* frame = DD_GetBufferAddr();
    frame[0] = 0xABCD;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(DD_ReleaseBufferAndShow());
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 10);
    EXPECT_LT(ms, 1000);
    // The screen as shown is the frame buffer when there is no panel.
    DD_SaveScreenImage(nullptr);
    std::vector<WORD> out(lvx::kPixels, 0);
    DD_RestoreScreenImage(out.data());
    EXPECT_EQ(0xABCD, out[0]);
    EXPECT_NE(DD_GetGuiBuffer(), DD_GetBufferAddr());
}

TEST(ShowTest, BackupSlotsKeepTheirRectangles) {
    std::vector<WORD> buf(lvx::kPixels);
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<WORD>(i);
    const RECT xywh{790, 470, 50, 50};  // x, y, width, height, hanging off the corner
    DD_SaveBackupImg(buf.data(), &xywh, 3);
    std::vector<WORD> out(lvx::kPixels, 0);
    DD_DrawBackupImg(out.data(), 3);
    EXPECT_EQ(buf[470 * 800 + 790], out[470 * 800 + 790]);
    EXPECT_EQ(buf[479 * 800 + 799], out[479 * 800 + 799]);
    EXPECT_EQ(0, out[469 * 800 + 799]);
    DD_SaveBackupImg(buf.data(), &xywh, 4);  // slots are 0..3
    DD_ReleaseAllObjects();
    std::fill(out.begin(), out.end(), 0);
    DD_DrawBackupImg(out.data(), 3);
    EXPECT_EQ(0, out[479 * 800 + 799]);
}

TEST(CardTest, FindsExecutablesOneLevelDown) {
    namespace fs = std::filesystem;
    const fs::path card = fs::path(lvxtest::TheUnit().flash) / "Card";
    fs::create_directories(card / "Navi" / "Deep");
    for (const char* f : {"a.exe", "readme.txt", "Navi/Navi.EXE", "Navi/Deep/too_deep.exe"})
        std::ofstream(card / f) << "x";
    fs::create_directories(card / std::string(70, 'n'));
    std::ofstream(card / std::string(70, 'n') / "long.exe") << "x";  // its path would not fit
    InitDirSearchExeFile();
    ASSERT_EQ(2u, DirSearchExeFile(u"\\Card"));
    std::vector<std::u16string> got{GetExeFileItem(0), GetExeFileItem(1)};
    std::sort(got.begin(), got.end());
    EXPECT_EQ(u"\\Card\\Navi\\Navi.EXE", got[0]);
    EXPECT_EQ(u"\\Card\\a.exe", got[1]);
    EXPECT_EQ(std::u16string(), GetExeFileItem(2));
    InitDirSearchExeFile();
    EXPECT_EQ(std::u16string(), GetExeFileItem(0));
}

}  // namespace
