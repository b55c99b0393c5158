// The frame-based test program on a headless board: it starts full screen and in front from its
// command line, reports ready on "InitOK", takes touches through its hooks, and starts without a
// command channel.
#include <gtest/gtest.h>

#include "kvrtest/frame_run.h"
#include "platform/user_board.h"
#include "platform/win.h"

namespace systest {
namespace {

// The program paints #33CC66; as the RGB565 panel shows it, it stays within the probe's tolerance.
// The unit then stays up while the test looks at it, until the test ends the board.
constexpr const char* kReadyScript =
    "expect-log \"[FrameProg] InitOK\"\n"
    "expect-foreground \"Setting\"\n"
    "probe 400 240 #33CC66\n"
    "probe 0 0 #33CC66\n"
    "probe 799 479 #33CC66\n"
    "mark checked\n"
    "wait 60000\n";

TEST(FrameStart, ReadyFullScreenTopMostAndInFront) {
    struct Case {
        std::vector<std::string> args;
        const char* logged;
    };
    const Case kCases[] = {
        {{"--boot-args", "1a2b3c4d"}, "[FrameProg] PlaformInit ImgMapFileAddr 1a2b3c4d"},
        {{"--boot-args", "0x00C0FFEE"}, "[FrameProg] PlaformInit ImgMapFileAddr c0ffee"},
        {{}, "[FrameProg] PlaformInit ImgMapFileAddr 0\\r\\n"},
        {{"--boot-args", "no number"}, "[FrameProg] PlaformInit ImgMapFileAddr 0\\r\\n"},
    };
    for (const Case& c : kCases) {
        FrameBoard fb;
        ASSERT_TRUE(fb.Start(kReadyScript, c.args));
        ASSERT_TRUE(fb.WaitForLog("\"text\":\"checked\"")) << fb.output();
        EXPECT_TRUE(fb.WaitForLog(c.logged, std::chrono::seconds(1))) << c.logged << "\n" << ReadAll(fb.events());
        const std::string failed = RunInUnit(fb, [](UnitReport& r) {
            HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, u"InitOK");
            r.Check(ready != nullptr, "InitOK opens");
            r.Check(WaitForSingleObject(ready, 5000) == WAIT_OBJECT_0, "InitOK is set");
            bool found = false;
            for (const plat::WindowInfo& w : plat::ListWindows()) {
                if (w.title != u"Setting") continue;
                found = true;
                r.Check(w.className == u"KAVROWIN", "class KAVROWIN");
                r.Check(w.visible && w.enabled, "visible and enabled");
                r.Check(w.topmost, "top-most");
                r.Check(w.foreground, "in front");
                r.Check(w.rect.left == 0 && w.rect.top == 0 && w.rect.right == 800 && w.rect.bottom == 480,
                        "covers the 800 x 480 screen");
            }
            r.Check(found, "the window \"Setting\" exists");
        });
        EXPECT_EQ("", failed);
        EXPECT_EQ(0, fb.Stop()) << fb.output();
    }
}

TEST(FrameStart, TouchesReachTheHooksWithTheirPoint) {
    FrameBoard fb;
    ASSERT_TRUE(
        fb.Start("expect-log \"[FrameProg] InitOK\"\n"
                 "expect-foreground \"Setting\"\n"
                 "tap 700 300\n"
                 "expect-log \"[FrameProg] OnTouchDown 700 300 kept 700 300\"\n"
                 "expect-log \"[FrameProg] OnTouchUp 700 300 kept 700 300\"\n"
                 "drag 10 470 790 10 200\n"
                 "expect-log \"[FrameProg] OnTouchDown 10 470 kept 10 470\"\n"
                 "expect-log \"[FrameProg] OnTouchMove\"\n"
                 "expect-log \"[FrameProg] OnTouchUp 790 10 kept 790 10\"\n"
                 "end\n"));
    EXPECT_EQ(0, fb.Wait()) << fb.output();
}

TEST(FrameStart, StartsWithoutTheCommandChannel) {
    // A board without a boot program; the frame program joins its unit from a runtime folder that
    // has no device socket, so "IRC1:" cannot be opened.
    FrameBoard fb;
    ASSERT_TRUE(fb.Start("wait 60000\n", {"--boot", "none"}));  // up until the test ends it
    ASSERT_TRUE(fb.WaitForLog("\"kind\":\"script\"")) << fb.output();
    const fs::path noDevices = fb.board().base() / "nodevices";
    fs::create_directories(noDevices);
    Child prog;
    ASSERT_TRUE(prog.Start(
        {(fb.board().flash() / "VirodeDuzo" / "KVR" / "FrameProg.exe").string()},
        {{"KVR_UNIT", fb.board().unit()}, {"KVR_FLASH", fb.board().flash().string()}, {"KVR_RUN", noDevices.string()}},
        fb.board().base() / "prog.out"));
    const fs::path log = noDevices / "events.jsonl";
    EXPECT_TRUE(fb.WaitForText(log, "opening device 'IRC1:'", std::chrono::seconds(15))) << ReadAll(log);
    EXPECT_TRUE(fb.WaitForText(log, "[FrameProg] InitOK", std::chrono::seconds(15))) << ReadAll(log);
    EXPECT_TRUE(fb.WaitForText(log, "[FrameProg] active 1", std::chrono::seconds(15))) << ReadAll(log);
    EXPECT_TRUE(prog.Running()) << ReadAll(fb.board().base() / "prog.out");
    prog.Kill(SIGKILL);
    EXPECT_EQ(0, fb.Stop()) << fb.output();
}

}  // namespace
}  // namespace systest
