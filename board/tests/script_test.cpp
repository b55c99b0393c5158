// The board script's parser: good lines give the right command, bad lines are refused with the
// reason, and a bad line anywhere refuses the whole script.
#include <gtest/gtest.h>

#include "script.h"

namespace board {
namespace {

ScriptCommand ParseOk(const std::string& line) {
    ScriptCommand c;
    bool blank = true;
    std::string error;
    EXPECT_TRUE(ParseScriptLine(line, 7, &c, &blank, &error)) << line << ": " << error;
    EXPECT_FALSE(blank) << line;
    return c;
}

TEST(ScriptParse, CommandsAndTheirOperation) {
    struct Case {
        const char* line;
        Op op;
    };
    static const Case kCases[] = {
        {"send 02 10 00", Op::Send},
        {"mode 20", Op::Mode},
        {"down 0 0", Op::Down},
        {"move 799 479", Op::Move},
        {"up 10 20", Op::Up},
        {"tap 400 240", Op::Tap},
        {"drag 10 20 300 20 250", Op::Drag},
        {"wait 100", Op::Wait},
        {"expect-cmd F3 00", Op::ExpectCmd},
        {"expect-foreground \"Tuner\"", Op::ExpectForeground},
        {"expect-rest \"Tuner\" within 5000", Op::ExpectRest},
        {"expect-log InitOK", Op::ExpectLog},
        {"expect-event cmd 08 0B", Op::ExpectEvent},
        {"screenshot out.png", Op::Screenshot},
        {"probe 1 2 #FFFFFF", Op::Probe},
        {"calibrate 1,1 2,2 3,3 4,4 5,5", Op::Calibrate},
        {"card insert /tmp/card", Op::CardInsert},
        {"card remove", Op::CardRemove},
        {"reboot", Op::Reboot},
        {"poweroff", Op::PowerOff},
        {"memory 2097152", Op::Memory},
        {"mark ready", Op::Mark},
        {"media source usb", Op::MediaSource},
        {"media play 1 2", Op::MediaPlay},
        {"media play video 0 3", Op::MediaPlay},
        {"media status 21", Op::MediaStatus},
        {"media poke 508 C8 00", Op::MediaPoke},
        {"upgrade mcu 5830@@MCU/a.bin", Op::Upgrade},
        {"upgrade module 5830@@BT/a.dfu within 5000", Op::Upgrade},
        {"upgrade wait", Op::UpgradeWait},
        {"upgrade wait within 30000", Op::UpgradeWait},
        {"end", Op::End},
        {"   end   ", Op::End},
    };
    // Compares the operation alone; arguments are checked in the tests below. Both forms of "media
    // play" give one operation, while "card insert" and "card remove" give two, and "upgrade wait"
    // is separate from "upgrade mcu" and "upgrade module".
    for (const Case& c : kCases) EXPECT_EQ(c.op, ParseOk(c.line).op) << c.line;
}

TEST(ScriptParse, HexBytesInEveryWriting) {
    struct Case {
        const char* line;
        std::vector<std::uint8_t> bytes;
    };
    // A short token is one byte, with or without 0x, so "f" is 0x0F; a longer run is cut into
    // pairs, so "031000FF" is four bytes. The send records also have to agree with their first
    // byte, which counts the bytes after it: 03 is followed by three. The expect-cmd rows are not
    // held to that, and their "within 200" stays out of the bytes.
    const Case kCases[] = {
        {"send 01 10", {0x01, 0x10}},
        {"send 0x02 0X10 f", {0x02, 0x10, 0x0F}},
        {"send 031000FF", {0x03, 0x10, 0x00, 0xFF}},
        {"expect-cmd 08 01 64 3C", {0x08, 0x01, 0x64, 0x3C}},
        {"expect-cmd 0801 within 200", {0x08, 0x01}},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.bytes, ParseOk(c.line).bytes) << c.line;
}

TEST(ScriptParse, ArgumentsAndOptions) {
    // Mode and patches are hex even without a prefix, so "12" is 0x12, which is 18. Patches are
    // kept as pairs in the order written: 0x09 comes last here though it is the smallest.
    ScriptCommand m = ParseOk("mode 12 19=04 40=14 0x09=45");
    EXPECT_EQ(0x12, m.mode);
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> patches = {{0x19, 0x04}, {0x40, 0x14}, {0x09, 0x45}};
    EXPECT_EQ(patches, m.patches);

    ScriptCommand d = ParseOk("drag 10 20 300 40 250");
    EXPECT_EQ((Point{10, 20}), d.a);
    EXPECT_EQ((Point{300, 40}), d.b);
    EXPECT_EQ(250u, d.ms);

    // The colour takes digits of either case, and the options follow the positional arguments.
    ScriptCommand p = ParseOk("probe 5 6 #12aBcD within 900 tol 3");
    EXPECT_EQ((Point{5, 6}), p.a);
    EXPECT_EQ(0x12ABCDu, p.rgb);
    EXPECT_EQ(3, p.tolerance);
    EXPECT_EQ(900u, p.within);

    // Without options the two defaults apply, so a line can leave out either one.
    ScriptCommand q = ParseOk("probe 5 6 #000000");
    EXPECT_EQ(kDefaultTolerance, q.tolerance);
    EXPECT_EQ(kDefaultWithinMs, q.within);

    // The script text holds a backslash before each inner quote; the parser drops the backslash
    // and keeps the quote as part of the name.
    ScriptCommand f = ParseOk("expect-foreground \"Blue \\\"tooth\\\"\" within 10");
    EXPECT_EQ("Blue \"tooth\"", f.text);
    EXPECT_EQ(10u, f.within);

    // A quoted "within" is text, not the option.
    ScriptCommand l = ParseOk("expect-log \"seen\" \"within\" 5");
    // The words are joined with single spaces, and the 5 stays text too because the word before it
    // was quoted.
    EXPECT_EQ("seen within 5", l.text);
    EXPECT_EQ(kDefaultWithinMs, l.within);

    // The unquoted counterpart: here "within 300" is taken off the end and the words before it
    // form the text.
    ScriptCommand w = ParseOk("expect-log APP exit within 300");
    EXPECT_EQ("APP exit", w.text);
    EXPECT_EQ(300u, w.within);

    ScriptCommand ev = ParseOk("expect-event ioctl 0x196F within 400");
    EXPECT_EQ("ioctl", ev.kind);
    // An event's text is kept as written; 0x196F is not turned into a number.
    EXPECT_EQ("0x196F", ev.text);
    EXPECT_EQ(400u, ev.within);

    ScriptCommand cal = ParseOk("calibrate 80,48 720,48 720,432 80,432 400,240 within 50");
    const std::vector<Point> points = {{80, 48}, {720, 48}, {720, 432}, {80, 432}, {400, 240}};
    EXPECT_EQ(points, cal.points);
    EXPECT_EQ(50u, cal.within);

    EXPECT_EQ("/a b/c", ParseOk("card insert \"/a b/c\"").text);
    // The largest 32-bit value is accepted; one more, 4294967296, is among the refused lines
    // below.
    EXPECT_EQ(4294967295u, ParseOk("memory 4294967295").value);
    // An empty title is a valid expectation for the foreground, whereas expect-rest and expect-log
    // refuse an empty text.
    EXPECT_EQ("", ParseOk("expect-foreground \"\"").text);
    EXPECT_EQ(7, ParseOk("end").line);
    // The source keeps the line without its outer spaces.
    EXPECT_EQ("tap 1 2", ParseOk("  tap 1 2  ").source);
}

TEST(ScriptParse, MediaLines) {
    struct Case {
        const char* line;
        std::string text;  // source or list
        // Both are 16-bit numbers, so 65535 is the highest that passes.
        std::uint16_t folder, file;
        std::vector<std::uint8_t> bytes;
    };
    // "media play" without a list name means music. A status takes one to four bytes, written
    // apart or as one run: "04030221" equals "04 03 02 21".
    const Case kCases[] = {
        {"media source usb", "usb", 0, 0, {}},
        {"media source sd", "sd", 0, 0, {}},
        {"media source disc", "disc", 0, 0, {}},
        {"media source ipod", "ipod", 0, 0, {}},
        {"media play 1 2", "music", 1, 2, {}},
        {"media play photo 0 65535", "photo", 0, 65535, {}},
        {"media play video 7 0", "video", 7, 0, {}},
        {"media play music 3 4", "music", 3, 4, {}},
        {"media status 0x21", "", 0, 0, {0x21}},
        {"media status 04 03 02 21", "", 0, 0, {0x04, 0x03, 0x02, 0x21}},
        {"media status 04030221", "", 0, 0, {0x04, 0x03, 0x02, 0x21}},
        {"media poke 32 FF FF", "", 0, 0, {0xFF, 0xFF}},
    };
    for (const Case& c : kCases) {
        ScriptCommand m = ParseOk(c.line);
        EXPECT_EQ(c.text, m.text) << c.line;
        EXPECT_EQ(c.folder, m.folder) << c.line;
        EXPECT_EQ(c.file, m.file) << c.line;
        // Source and play rows expect an empty list, so the parser must not leave bytes behind on
        // lines that carry none.
        EXPECT_EQ(c.bytes, m.bytes) << c.line;
    }
}

TEST(ScriptParse, BlankAndCommentLines) {
    // A blank line is a success with no command, so both the return value and the flag matter; the
    // flag starts as false and has to be set. The lone carriage return is what an empty line of a
    // CRLF file leaves once it is split at the newline.
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"}) {
        ScriptCommand c;
        bool blank = false;
        std::string error;
        EXPECT_TRUE(ParseScriptLine(line, 1, &c, &blank, &error)) << line;
        EXPECT_TRUE(blank) << "'" << line << "'";
    }
}

TEST(ScriptParse, BadLinesSayWhy) {
    struct Case {
        const char* line;
        const char* reason;  // part of the message
    };
    // Counts in the messages include a subcommand word but not the command itself: "media play 1 2
    // 3 4" reports 5 given, for play and four numbers. The screen limits are exclusive, so 800
    // fails for X and 480 for Y. In "send 5A 10" the first byte is 90, which asks for 90 bytes
    // after it, 91 in all. Commands and names are case-sensitive, as "Tap" and "USB" show, and a
    // quoted "end" is not accepted as a command.
    static const Case kCases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"Tap 1 2", "unknown command 'Tap'"},
        {"tap 800 0", "bad number '800' for X"},
        {"tap 0 480", "bad number '480' for Y"},
        {"tap -1 0", "bad number '-1'"},
        {"tap 1", "takes 2 arguments, 1 given"},
        {"tap 1 2 3", "takes 2 arguments, 3 given"},
        {"wait", "takes 1 argument, 0 given"},
        {"wait 1.5", "bad number '1.5'"},
        {"wait 600001", "bad number '600001'"},
        {"send", "no bytes given"},
        {"send 5G", "bad hex byte '5G'"},
        {"send 123", "odd number of digits"},
        {"send 12345G", "bad hex bytes"},
        {"send 5A 10", "the record's Length asks for 91 bytes, 2 given"},
        {"expect-cmd 08 01 within", "bad hex bytes 'within'"},
        {"expect-cmd 08 within x", "bad number 'x' for within"},
        {"mode", "takes 1 argument"},
        {"mode 123", "bad mode '123'"},
        {"mode 20 40", "bad patch '40'"},
        {"mode 20 100=1", "bad patch '100=1'"},
        {"probe 1 2 FFFFFF", "bad colour 'FFFFFF'"},
        {"probe 1 2 #FFFFF", "bad colour"},
        {"probe 1 2 #GGGGGG", "bad colour"},
        {"probe 1 2 #FFFFFF tol 256", "bad number '256' for tol"},
        {"probe 1 2", "takes 3 arguments"},
        {"calibrate 1,1 2,2 3,3 4,4", "takes 5 arguments, 4 given"},
        {"calibrate 1,1 2,2 3,3 4,4 5", "bad point '5'"},
        {"calibrate 1,1 2,2 3,3 4,4 900,5", "bad number '900' for X"},
        {"card", "'card' takes 'insert DIR' or 'remove'"},
        {"card eject", "'card' takes 'insert DIR' or 'remove'"},
        {"card insert", "takes 2 arguments"},
        {"card remove now", "takes 1 argument"},
        {"memory 4294967296", "bad number"},
        {"memory lots", "bad number 'lots'"},
        {"reboot now", "takes 0 arguments"},
        {"expect-log", "needs a text"},
        {"expect-log \"\"", "not empty"},
        {"expect-event ioctl", "needs a kind and a text"},
        {"expect-event \"\" x", "not empty"},
        {"expect-foreground", "needs a text"},
        {"expect-rest \"\"", "not empty"},
        {"expect-foreground \"Tuner", "unterminated quoted text"},
        {"\"end\"", "starts with a command"},
        {"mark", "needs a text"},
        {"screenshot", "takes 1 argument"},
        {"media", "'media' takes 'source NAME', 'play [LIST] FOLDER FILE', 'status HEX' or 'poke OFFSET HEX...'"},
        {"media poke 12", "'media poke' takes an OFFSET and the bytes"},
        {"media poke x 00", "bad number 'x' for OFFSET"},
        {"media eject", "'media' takes"},
        {"media source", "takes 2 arguments, 1 given"},
        {"media source usb sd", "takes 2 arguments, 3 given"},
        {"media source cd", "bad media source 'cd'"},
        {"media source USB", "bad media source 'USB'"},
        {"media play 1", "takes 3 arguments, 2 given"},
        {"media play 1 2 3 4", "takes 3 arguments, 5 given"},
        {"media play audio 1 2", "bad media list 'audio'"},
        {"media play 65536 0", "bad number '65536' for FOLDER"},
        {"media play 0 -1", "bad number '-1' for FILE"},
        {"media play x 1", "bad number 'x' for FOLDER"},
        {"media status", "no bytes given"},
        {"media status 1G", "bad hex byte '1G'"},
        {"media status 01 02 03 04 05", "at most 4 bytes"},
        {"upgrade", "takes 2 arguments, 0 given"},
        {"upgrade mcu", "takes 2 arguments, 1 given"},
        {"upgrade dvd a.bin", "'upgrade' takes 'mcu' or 'module'"},
        {"upgrade mcu a.bin within soon", "bad number 'soon' for within"},
        {"upgrade wait now", "takes 1 argument, 2 given"},
    };
    for (const Case& c : kCases) {
        ScriptCommand cmd;
        bool blank = false;
        std::string error;
        EXPECT_FALSE(ParseScriptLine(c.line, 1, &cmd, &blank, &error)) << c.line;
        // Searches for the reason inside the message, so wording around it may change without
        // breaking the table.
        EXPECT_NE(std::string::npos, error.find(c.reason)) << c.line << " -> " << error;
    }
}

TEST(ScriptParse, WholeScriptStopsAtTheFirstBadLine) {
    std::vector<ScriptCommand> cmds;
    ScriptError e;
    ASSERT_TRUE(ParseScript("# boot\nwait 10\n\ntap 1 2\r\nend", &cmds, &e)) << e.message;
    ASSERT_EQ(3u, cmds.size());
    EXPECT_EQ(2, cmds[0].line);
    EXPECT_EQ(4, cmds[1].line);
    EXPECT_EQ(5, cmds[2].line);

    // The valid "end" after the bad line does not rescue the script. The error carries the line
    // number apart from the message; the contents of cmds after a refusal are not checked here.
    EXPECT_FALSE(ParseScript("wait 10\ntap 1 2\nfly away\nend\n", &cmds, &e));
    EXPECT_EQ(3, e.line);
    EXPECT_NE(std::string::npos, e.message.find("unknown command 'fly'"));
}

TEST(ScriptParse, HexTextOfRecords) {
    // Two upper-case digits per byte with a single space between bytes and none at the end, so 1
    // becomes 01. No bytes give an empty string.
    EXPECT_EQ("08 01 FF", HexText({0x08, 0x01, 0xFF}));
    EXPECT_EQ("", HexText({}));
}

}  // namespace
}  // namespace board
