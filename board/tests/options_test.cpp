// kvr-board's command line.
#include <gtest/gtest.h>

#include <vector>

#include "app_board.h"

namespace board {
namespace {

// Puts a program name in front as argv[0], so the cases list just the options. The vector is taken
// by value, so the insert leaves the caller's list alone. The help flag stays local and is
// dropped.
bool Parse(std::vector<const char*> args, BoardOptions* o, std::string* error) {
    args.insert(args.begin(), "kvr-board");
    bool help = false;
    return ParseBoardOptions(static_cast<int>(args.size()), args.data(), o, &help, error);
}

TEST(BoardOptions, Defaults) {
    BoardOptions o;
    std::string error;
    ASSERT_TRUE(Parse({}, &o, &error));
    EXPECT_EQ("kvr", o.unit);
    EXPECT_EQ("\\VirodeDuzo\\KVR\\Kestrun.exe", o.boot);
    EXPECT_EQ(BoardOptions::Display::Auto, o.display);
    EXPECT_FALSE(o.keep);
    EXPECT_FALSE(o.liveClock);
    // Start mode and timeout are optionals, so an option that was not given stays distinct from
    // one given as 0.
    EXPECT_FALSE(o.startMode.has_value());
    EXPECT_FALSE(o.timeoutSec.has_value());
    EXPECT_EQ("", o.bootArgs);
}

TEST(BoardOptions, EveryOption) {
    BoardOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--unit", "t1x",          "--flash",  "/f",     "--card",    "/c",   "--run",
                       "/r",     "--headless",   "--script", "s.txt",  "--boot",    "none", "--boot-args",
                       "1a2b",   "--start-mode", "0x20",     "--keep", "--timeout", "30",   "--live-clock"},
                      &o, &error))
        << error;
    EXPECT_EQ("t1x", o.unit);
    EXPECT_EQ("/f", o.flash);
    EXPECT_EQ("/c", o.card);
    EXPECT_EQ("/r", o.run);
    EXPECT_EQ(BoardOptions::Display::Headless, o.display);
    EXPECT_EQ("s.txt", o.script);
    EXPECT_EQ("none", o.boot);
    // value_or turns a missing option into a failed comparison instead of a read of an empty
    // optional.
    EXPECT_EQ(0x20, o.startMode.value_or(0));
    EXPECT_EQ("1a2b", o.bootArgs);
    EXPECT_TRUE(o.keep);
    EXPECT_EQ(30u, o.timeoutSec.value_or(0));
    EXPECT_TRUE(o.liveClock);
    // Parses into the same o again: the Headless left by the first call has to give way to Window.
    ASSERT_TRUE(Parse({"--window"}, &o, &error));
    EXPECT_EQ(BoardOptions::Display::Window, o.display);
}

TEST(BoardOptions, MediaFoldersBySource) {
    BoardOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--media", "/m"}, &o, &error)) << error;
    // A folder without a source name goes to usb, and sd stays empty.
    EXPECT_EQ("/m", o.media.usb);
    EXPECT_EQ("", o.media.sd);
    // The value splits at its first equals sign, so disc gets "/d=x" whole. The option may repeat
    // for different sources, and usb=/u replaces the /m of the first call.
    ASSERT_TRUE(Parse({"--media", "sd=/s", "--media", "disc=/d=x", "--media", "usb=/u"}, &o, &error)) << error;
    EXPECT_EQ("/s", o.media.sd);
    EXPECT_EQ("/d=x", o.media.disc);
    EXPECT_EQ("/u", o.media.usb);
}

TEST(BoardOptions, BadOptions) {
    struct Case {
        std::vector<const char*> args;
        const char* reason;
    };
    const Case kCases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--unit"}, "--unit needs a value"},
        {{"--unit", "a/b"}, "bad unit name"},
        {{"--unit", ""}, "bad unit name"},
        {{"--unit", "kvr-2"}, "bad unit name"},
        {{"--boot-args"}, "--boot-args needs a value"},
        {{"--start-mode", "123"}, "bad --start-mode"},
        {{"--start-mode", "zz"}, "bad --start-mode"},
        {{"--timeout", "-1"}, "bad --timeout"},
        {{"--timeout", "1s"}, "bad --timeout"},
        {{"--media"}, "--media needs a value"},
        {{"--media", ""}, "--media needs a folder"},
        {{"--media", "sd="}, "--media needs a folder"},
        {{"--media", "ipod=/i"}, "the iPod presents the USB folder"},
    };
    for (const Case& c : kCases) {
        // Fresh options and a fresh message for each case, so text left by an earlier failure
        // cannot satisfy a later check.
        BoardOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, &o, &error)) << c.args[0];
        EXPECT_NE(std::string::npos, error.find(c.reason)) << c.args[0] << " -> " << error;
    }
}

}  // namespace
}  // namespace board
