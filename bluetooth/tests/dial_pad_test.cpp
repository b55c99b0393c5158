// The dial pad's keys and the call screen's keys.
#include <cstring>
#include <functional>

#include "bt_test_unit.h"
#include "main_state.h"

namespace bttest {
namespace {

// Presses keys by their id through DialPadKey and CallKey and compares what they leave behind: the
// dial text, the call state, the module commands and the MCU words. The fixture puts the link up
// and BtMode at 0, and Dialled() reads the text without needing a terminator in a full buffer. The
// two tables put back the state their keys share before a row runs, so a row's result comes from
// its own setup and key. The recall check after the first table depends on that table's last row.
class DialPadTest : public BtTest {
protected:
    void SetUp() override {
        BtTest::SetUp();
        PhoneLink.LinkState = 1;
        BtMode = 0;
        // The 0 key measures its hold from this tick, so a fresh value makes a press of it a short
        // one.
        ZeroKeyTick = GetTickCount();
    }
    static std::string Dialled() { return std::string(DialBuffer, strnlen(DialBuffer, DIAL_DIGITS)); }
};

// The count stops at 39, the index of the 40th character, while the text holds 40. The 41st key
// pushes out the leading 1, so the text starts 2 3 1. From a full text the first delete therefore
// clears byte 39 and leaves the count alone; the second clears byte 38.
TEST_F(DialPadTest, TheDialTextKeepsTheLastFortyCharacters) {
    for (int k = 0; k < 41; ++k) DialPadKey(9 + (k % 3));  // 1 2 3 1 2 3 ...
    EXPECT_EQ(Dialled().size(), 40u);
    EXPECT_EQ(Dialled().substr(0, 3), "231") << "the oldest character dropped out";
    EXPECT_EQ(DialCount, 39);
    DialPadKey(12);
    EXPECT_EQ(Dialled().size(), 39u) << "the first delete clears byte 39";
    EXPECT_EQ(DialCount, 39);
    DialPadKey(12);
    EXPECT_EQ(Dialled().size(), 38u);
    EXPECT_EQ(DialBuffer[DIAL_DIGITS], 0) << "the byte past the digits stays clear";
}

TEST_F(DialPadTest, Keys) {
    struct Case {
        const char* name;
        std::function<void()> before;
        int id;
        std::string dialled;
        std::string module;
        std::string mcu;
    };
    // Two letters, a 40-byte number field padded with zeros, then CR LF: 2 + 40 + 2 = 44 bytes.
    const std::string dial44 = std::string("fd0612") + std::string(36, '\0') + "\r\n";
    const std::vector<Case> cases = {
        {"a digit", nullptr, 13, "4", "", "08 FF"},
        {"star and hash", [] { DialPadKey(21); }, 23, "*#", "", "08 FF 08 FF"},
        {"0 released in time", nullptr, 22, "0", "", "08 FF"},
        {"0 held past the long press", [] { ZeroKeyTick = GetTickCount() - 600; }, 22, "", "", ""},
        {"clear",
         [] {
             AppendDialChar('5');
             AppendDialChar('6');
         },
         16, "", "", "08 FF"},
        {"call with an empty text recalls the last number",
         [] { std::memcpy(PhoneLink.Number, "012345678901234567890123456789", 30); }, 20,
         "012345678901234567890123456789", "", "08 FF"},
        {"call dials the text in 44 bytes",
         [] {
             for (char c : std::string("0612")) AppendDialChar(c);
         },
         20, "0612", dial44, "08 FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialCount = 0;
        std::memset(DialBuffer, 0, sizeof(DialBuffer));
        std::memset(PhoneLink.Number, 0, sizeof(PhoneLink.Number));
        ZeroKeyTick = GetTickCount();
        // Emptied ahead of before(), so keys pressed there still count: star in before() and hash
        // as the tested key give two 08 FF words.
        TakeMcu();
        if (c.before) c.before();
        EXPECT_TRUE(DialPadKey(c.id));
        EXPECT_EQ(Dialled(), c.dialled);
        EXPECT_EQ(TakeModule(), c.module);
        EXPECT_EQ(TakeMcu(), c.mcu);
    }
    // Holds because the dialling row is the last of the table; a row clears the number when it
    // starts.
    EXPECT_EQ(std::string(PhoneLink.Number, 4), "0612") << "the dialled number is the one to recall";
}

TEST_F(DialPadTest, CallKeys) {
    struct Case {
        const char* name;
        BYTE state;
        DWORD keypad;
        int id;
        BYTE stateAfter;
        std::string module;
        std::string mcu;
    };
    // The audio key leaves the call state as it was; the state moves when the module reports FT0
    // or FT1. With the keypad open, ids 9 and 14 send the tones 5 and *.
    const std::vector<Case> cases = {
        {"answer a ringing call", CALL_RINGING, 0, 22, CALL_ACTIVE, "fa\r\n", "08 FF"},
        {"answer does nothing while active", CALL_ACTIVE, 0, 22, CALL_ACTIVE, "", ""},
        {"end an active call", CALL_ACTIVE, 0, 21, CALL_ENDED, "fh\r\n", "20 02"},
        {"end a ringing call", CALL_RINGING, 0, 21, CALL_ENDED, "fh\r\n", "20 02"},
        {"end does nothing once ended", CALL_ENDED, 0, 21, CALL_ENDED, "", ""},
        {"end does nothing with the audio on the phone", CALL_ON_PHONE, 0, 21, CALL_ON_PHONE, "", ""},
        {"audio to the phone", CALL_ACTIVE, 0, 19, CALL_ACTIVE, "ft\r\n", "20 03"},
        {"audio back to the car", CALL_ON_PHONE, 0, 19, CALL_ON_PHONE, "ft\r\n", "20 04"},
        {"a tone", CALL_ACTIVE, 1, 9, CALL_ACTIVE, "fk5\r\n", "08 FF"},
        {"the star tone", CALL_ACTIVE, 1, 14, CALL_ACTIVE, "fk*\r\n", "08 FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneLink.CallState = c.state;
        InCallKeypadOpen = c.keypad;
        CallEndTimers = 0;
        TakeTimers();
        EXPECT_TRUE(CallKey(c.id));
        EXPECT_EQ(PhoneLink.CallState, c.stateAfter);
        EXPECT_EQ(TakeModule(), c.module);
        EXPECT_EQ(TakeMcu(), c.mcu);
        if (c.stateAfter == CALL_ENDED && c.state != CALL_ENDED) {
            EXPECT_EQ(TakeTimers(), (std::vector<TimerEvent>{Started(15, 300), Started(8, 2000)}));
        }
    }
    PhoneLink.CallState = CALL_ACTIVE;
    InCallKeypadOpen = 0;
    CallKey(17);
    EXPECT_EQ(InCallKeypadOpen, 1u) << "the keypad key opens the in-call keypad";
    // Ids from 5 up type 1, 2, 3 and on. The 31st digit pushes out the first 1, so the text starts
    // 23, and the count rests at 29, the index of the 30th digit.
    for (int k = 0; k < 31; ++k) CallKey(5 + (k % 12));
    EXPECT_EQ(InCallDigitCount, 29);
    EXPECT_EQ(std::string(InCallDigits, 30).substr(0, 2), "23") << "31 keys keep the last 30";
}

}  // namespace
}  // namespace bttest
