// The frame-based test program's link to the launcher on a headless board: activation changes,
// status records and slot messages read by its message thread, the release handshake, and the
// memory-card search. The launcher's part is played by a process that joins the unit.
#include <gtest/gtest.h>

#include <cstring>

#include "kvrtest/frame_run.h"
#include "framework/records.h"
#include "lumavex/lumavex.h"
#include "platform/win.h"

namespace systest {
namespace {

using std::chrono::seconds;

// The number after `prefix` in the unit's log (the first such line), or -1.
long LoggedNumber(const fs::path& events, const std::string& prefix) {
    const std::string log = ReadAll(events);
    const std::size_t at = log.find(prefix);
    if (at == std::string::npos) return -1;
    return std::strtol(log.c_str() + at + prefix.size(), nullptr, 10);
}

LRESULT OtherProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(wnd, msg, wp, lp); }

TEST(FrameComm, ActivationStartsAndStopsThePainting) {
    FrameBoard fb;
    ASSERT_TRUE(
        fb.Start("expect-log \"[FrameProg] active 1\"\n"
                 "probe 400 240 #33CC66\n"
                 "mark painted\n"
                 "wait 60000\n"));  // up while the test plays the launcher, until it ends the board
    ASSERT_TRUE(fb.WaitForLog("\"text\":\"painted\"")) << fb.output();
    const fs::path events = fb.events();
    const std::string failed = RunInUnit(fb, [&](UnitReport& r) {
        WNDCLASSW cls{};
        cls.lpfnWndProc = OtherProc;
        cls.lpszClassName = u"FrameTestOther";
        RegisterClassW(&cls);
        HWND other = CreateWindowExW(0, u"FrameTestOther", u"Other", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                     nullptr, nullptr);
        if (!r.Check(other != nullptr, "a second window")) return;
        ShowWindow(other, SW_SHOW);
        r.Check(SetForegroundWindow(other) != FALSE, "the second window comes to front");
        r.Check(fb.WaitForText(events, "[FrameProg] active 0 paints", seconds(10)), "the program logs active 0");
        const long paintsWhenLeft = LoggedNumber(events, "[FrameProg] active 0 paints ");
        r.Check(paintsWhenLeft > 0, "it painted while in front");

        HWND frame = FindWindowW(u"KAVROWIN", u"Setting");
        r.Check(frame != nullptr && SetForegroundWindow(frame) != FALSE, "the program comes back to front");
        r.Check(fb.WaitForText(events, "[FrameProg] UiMain again after", seconds(10)), "it paints again");
        r.Check(LoggedNumber(events, "[FrameProg] UiMain again after ") == paintsWhenLeft,
                "no paint while another window was in front: " + std::to_string(paintsWhenLeft) + " then " +
                    std::to_string(LoggedNumber(events, "[FrameProg] UiMain again after ")));
        DestroyWindow(other);
    });
    EXPECT_EQ("", failed) << ReadAll(events);
    EXPECT_EQ(0, fb.Stop()) << fb.output();
}

// Posts a message into "CommMapFile"'s message slot and sets the program's IRCOM_EVENT, as the
// launcher does.
void Post(BYTE* map, HANDLE ircomEvent, DWORD state, DWORD code, DWORD languageId) {
    AppComInfo info{};
    info.AppDataState = state;
    info.AppHandleId = code;
    info.LanguageId = languageId;
    std::memcpy(map + COMM_MESSAGE_SLOT, &info, sizeof info);
    SetEvent(ircomEvent);
}

DWORD SlotState(const BYTE* map) {
    DWORD state = 0;
    std::memcpy(&state, map + COMM_MESSAGE_SLOT, sizeof state);
    return state;
}

TEST(FrameComm, StatusRecordSlotMessagesAndTheRelease) {
    FrameBoard fb;
    ASSERT_TRUE(
        fb.Start("expect-log \"[FrameProg] InitOK\"\n"
                 "mark ready\n"
                 "expect-log \"[FrameTest] primed\" within 10000\n"
                 "send 05 10 07 EA 0C 15\n"
                 "mark sent\n"
                 "wait 60000\n"));  // up while the test plays the launcher, until it ends the board
    ASSERT_TRUE(fb.WaitForLog("\"text\":\"ready\"")) << fb.output();
    const fs::path events = fb.events();
    const std::string failed = RunInUnit(fb, [&](UnitReport& r) {
        HANDLE mapping =
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, COMM_MAP_SIZE, COMM_MAP_NAME);
        auto* map = mapping != nullptr
                        ? static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0))
                        : nullptr;
        HANDLE ircom = CreateEventW(nullptr, FALSE, FALSE, u"Setting");
        HANDLE released = DD_CreateSynEvent();
        if (!r.Check(map != nullptr && ircom != nullptr && released != nullptr, "the launcher's objects")) return;
        // Bytes past the record the board sends: the program must not take them.
        std::memset(map, 0xEE, 0x40);
        OutputDebugStringW(u"[FrameTest] primed\r\n");
        r.Check(fb.WaitForText(events, "\"text\":\"sent\"", seconds(10)), "the board sent its record");

        Post(map, ircom, APPCOM_SWITCH, MakeAppId(APP_SETTING, 0x10), 3);
        r.Check(fb.WaitForText(events, "[FrameProg] switch 110", seconds(10)), "the switch notice is read");
        r.Check(fb.WaitForText(events, "[FrameProg] wake 6 bytes Mode 10: 05 10 07 EA 0C 15\\r\\n", seconds(1)),
                "the record is copied, Length + 1 bytes");
        r.Check(fb.WaitForText(events, "[FrameProg] LanguageId 3", seconds(5)), "the new language is seen");
        r.Check(SlotState(map) == (APPCOM_SWITCH & ~APPCOM_PENDING), "the pending bit is cleared in the slot");

        Post(map, ircom, APPCOM_SWITCH, MakeAppId(APP_TUNER, 0x20), 3);
        r.Check(fb.WaitForText(events, "[FrameProg] ignored 220", seconds(10)), "another program's notice is ignored");

        ResetEvent(released);
        Post(map, ircom, APPCOM_MESSAGE, APP_RELEASE_SETTING, 3);
        r.Check(WaitForSingleObject(released, 5000) == WAIT_OBJECT_0, "the display-release event is set");
        r.Check(fb.WaitForText(events, "[FrameProg] release", seconds(5)), "the program released");
        r.Check(SlotState(map) == (APPCOM_MESSAGE & ~APPCOM_PENDING), "the release is taken from the slot");
        UnmapViewOfFile(map);
        CloseHandle(mapping);
    });
    EXPECT_EQ("", failed) << ReadAll(events);
    EXPECT_EQ(0, fb.Stop()) << fb.output();
}

TEST(FrameComm, CardArrivalSearchesAndRemovalClearsTheCount) {
    FrameBoard fb;
    const fs::path card = fb.board().card();
    for (const char* name : {"a.exe", "B.EXE", "readme.txt"}) std::ofstream(card / name) << "x";
    fs::create_directories(card / "navi");
    std::ofstream(card / "navi" / "navi.exe") << "x";
    // The card is in at start, so the start-up search finds it at once and is over before the
    // removal and the next arrival.
    ASSERT_TRUE(
        fb.Start("expect-log \"[FrameProg] exe count 3\" within 10000\n"
                 "card remove\n"
                 "expect-log \"[FrameProg] exe count 0\"\n"
                 "card insert " +
                     card.string() +
                     "\n"
                     "expect-log \"[FrameProg] exe count 3\" within 10000\n"
                     "end\n",
                 {"--card", card.string()}));
    EXPECT_EQ(0, fb.Wait()) << fb.output();
}

}  // namespace
}  // namespace systest
