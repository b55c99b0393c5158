// The module's indications: for each line the state it leaves, the MCU words, the module commands
// and the timers. Cases of one indication stand in one table.
#include <cstring>
#include <functional>

#include "bt_test_unit.h"

namespace bttest {
namespace {

// Hands single module lines to the indication parser and compares everything it causes: changed
// globals, requests to the launcher, MCU words, module commands and timer starts and stops. A
// table row holds one line with its setup and expected results, and Run() plays the rows one after
// another on a freshly set up fixture. The recorders are compared after the row's own check, so an
// empty string or list is a real expectation that nothing was sent or started. The version test
// loops by itself, because it compares texts in two lengths.
struct Case {
    const char* name;
    std::function<void()> before;  // state before the line
    std::string line;
    std::function<void()> check;  // EXPECTs on the state after it
    std::string mcu;
    std::string module;
    // Compared as a sequence, so a row fixes the order of the starts and stops too.
    std::vector<TimerEvent> timers;
};

class IndicationTest : public BtTest {
protected:
    // gtest sets the fixture up once per test, not per row, so the loop tears it down and sets it
    // up again; otherwise a link or call state left by one row would decide the next.
    void Run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TearDown();
            SetUp();
            // Whatever before() causes is recorded as well and would count towards the row. A
            // setup that sends a line of its own has to empty the recorder it touched.
            if (c.before) c.before();
            Indication(c.line);
            if (c.check) c.check();
            EXPECT_EQ(TakeMcu(), c.mcu);
            EXPECT_EQ(TakeModule(), c.module);
            EXPECT_EQ(TakeTimers(), c.timers);
        }
    }
    // Uses EXPECT_TRUE because gtest's ASSERT macros need a function that returns void. Being a
    // member, it is reached from a check through a capturing lambda, which is why some rows have
    // [&] and others [].
    LauncherRequest Request() {
        LauncherRequest r;
        EXPECT_TRUE(TakeRequest(&r));
        return r;
    }
};

// Stops at n characters because a full field has no terminator inside it.
std::string Field(const char* f, std::size_t n) { return std::string(f, strnlen(f, n)); }

void Connected() { PhoneLink.LinkState = LINK_CONNECTED; }
// Two devices are counted but just the first has an address, which is enough to see whether the
// list was emptied.
void KnownPairedList() {
    PairedCount = 2;
    PairedFill = 2;
    std::memcpy(PairedList[0].Address, "001122334455", 12);
}

TEST_F(IndicationTest, HandsFreeLink) {
    Run({
        {"FC1 connects",
         nullptr,
         "FC1",
         [&] {
             // The same news goes two ways: into LinkState for the program and as Value1 of a
             // request to the launcher.
             EXPECT_EQ(PhoneLink.LinkState, 1);
             EXPECT_EQ(Request().Value1, 1);
         },
         "",
         "",
         {}},
        {"FC2 changes nothing",
         [] { PhoneLink.LinkState = 2; },
         "FC2",
         [] { EXPECT_EQ(PhoneLink.LinkState, 2); },
         "",
         "",
         {}},
        {"FC1 ends the connect guard on the phone tab",
         [] {
             // The flag stands for a running guard. Rows that leave it at 0 expect no stop of
             // BT_TIMER_CONNECT, so the stop depends on the flag.
             ConnectTimerRunning = 1;
             PhoneLink.ConnectState = 1;
         },
         "FC1",
         [] {
             EXPECT_EQ(ConnectTimerRunning, 0u);
             EXPECT_EQ(PhoneLink.ConnectState, 0);
         },
         "",
         "",
         {Stopped(BT_TIMER_CONNECT)}},
        {"FC0 without a paired list",
         Connected,
         "FC0",
         [&] {
             EXPECT_EQ(PhoneLink.LinkState, 0);
             EXPECT_EQ(Request().Value1, 0);
         },
         "",
         "",
         {}},
        {"FC0 with a paired list empties it and asks again",
         [] {
             // The paired list decides where a lost link leads: without one LinkState becomes 0,
             // with one it becomes LINK_PAIRED_KNOWN and the list is asked for again after 100 ms.
             Connected();
             KnownPairedList();
             std::memcpy(PhoneLink.Address, "001122334455", 12);
         },
         "FC0",
         [] {
             EXPECT_EQ(PhoneLink.LinkState, LINK_PAIRED_KNOWN);
             // Count, fill and addresses are cleared together. The new answer would otherwise be
             // added behind old entries, and a device already in the list adds nothing.
             EXPECT_EQ(PairedCount, 0);
             EXPECT_EQ(PairedFill, 0);
             EXPECT_EQ(PairedList[0].Address[0], 0);
             EXPECT_EQ(PhoneLink.Address[0], 0);
         },
         "",
         "",
         {Started(BT_TIMER_ASK_PAIRED, 100)}},
        {"FC0 mid-call ends the call and its reports",
         [] {
             // A lost link ends the call at once with CALL_NONE, without the CALL_ENDED stage and
             // its clean-up timers that FH goes through while connected.
             Connected();
             PhoneLink.CallState = CALL_ACTIVE;
             CallClockRunning = CallReportTimer = 1;
         },
         "FC0",
         [] {
             EXPECT_EQ(PhoneLink.CallState, CALL_NONE);
             EXPECT_EQ(CallClockRunning, 0u);
             EXPECT_EQ(CallReportTimer, 0u);
         },
         "",
         "",
         {Stopped(BT_TIMER_CALL_CLOCK), Stopped(BT_TIMER_CALL_REPORT)}},
        {"FC with a letter is ignored", Connected, "FCx", [] { EXPECT_EQ(PhoneLink.LinkState, 1); }, "", "", {}},
    });
}

TEST_F(IndicationTest, Calls) {
    // A literal with the 0xFF separator is split in two where a hex digit follows, because a hex
    // escape takes in as many hex digits as it finds: \xFF directly before Anna would be read as
    // \xFFA.
    Run({
        {"FA starts the call clock and its report",
         nullptr,
         "FA",
         [] {
             // FA arrives here with no link reported before, and still sets LinkState to 1: an
             // active call implies a connected phone. It also brings the phone tab to the front.
             EXPECT_EQ(PhoneLink.CallState, CALL_ACTIVE);
             EXPECT_EQ(PhoneLink.LinkState, 1);
             EXPECT_EQ(BtTab, 0);
             EXPECT_EQ(PhoneLink.FocusTab, 1);
         },
         "20 05",
         "",
         {Started(BT_TIMER_CALL_CLOCK, 1000), Started(BT_TIMER_CALL_REPORT, 1000)}},
        {"FA again starts nothing new", [] { CallClockRunning = CallReportTimer = 1; }, "FA", nullptr, "20 05", "", {}},
        {"FD takes the number",
         nullptr,
         "FD0123456789",
         [] {
             // FD means a call going out, hence CALL_DIALLING, while FN and FR leave CALL_RINGING.
             // The MCU gets the same 20 01 for all three.
             EXPECT_EQ(PhoneLink.CallState, CALL_DIALLING);
             EXPECT_EQ(Field(PhoneLink.Number, BT_NUMBER_LEN), "0123456789");
         },
         "20 01",
         "",
         {}},
        {"FN takes number and name",
         nullptr,
         "FN0612345678\xFF"
         "Anna Smith",
         [] {
             // The 0xFF byte ends the number and starts the name. CallerNameKnown is set with the
             // name, and the next row shows what it guards.
             EXPECT_EQ(PhoneLink.CallState, CALL_RINGING);
             EXPECT_EQ(Field(PhoneLink.Number, BT_NUMBER_LEN), "0612345678");
             EXPECT_EQ(Field(PhoneLink.CallerName, BT_CALLER_NAME_LEN), "Anna Smith");
             EXPECT_EQ(CallerNameKnown, 1u);
         },
         "20 01",
         "",
         {}},
        {"FN keeps a name that arrived before",
         [] {
             // With the flag already set, the name in the FN line is passed over, so Bruno is not
             // replaced by Other.
             std::memcpy(PhoneLink.CallerName, "Bruno", 5);
             CallerNameKnown = 1;
         },
         "FN0612345678\xFF"
         "Other",
         [] { EXPECT_EQ(Field(PhoneLink.CallerName, BT_CALLER_NAME_LEN), "Bruno"); },
         "20 01",
         "",
         {}},
        {"FN cuts a long number and a long name",
         nullptr,
         "FN" + std::string(45, '9') + "\xFF" + std::string(60, 'N'),
         [] {
             // 45 digits are cut to 30 and 60 letters to 40. The fields are compared over their
             // full length, so a terminator written into the last byte would fail the row.
             EXPECT_EQ(std::string(PhoneLink.Number, BT_NUMBER_LEN), std::string(30, '9'));
             EXPECT_EQ(std::string(PhoneLink.CallerName, BT_CALLER_NAME_LEN), std::string(40, 'N'));
         },
         "20 01",
         "",
         {}},
        {"FR rings", nullptr, "FR", [] { EXPECT_EQ(PhoneLink.CallState, CALL_RINGING); }, "20 01", "", {}},
        {"FH while connected starts the clean-up",
         [] {
             // While connected the call passes through CALL_ENDED: the clock and the report stop,
             // the end report follows after 300 ms and the clean-up after 2000 ms. BtMode goes
             // from 6 back to 0.
             Connected();
             PhoneLink.CallState = CALL_ACTIVE;
             CallClockRunning = CallReportTimer = 1;
             BtMode = 6;
         },
         "FH",
         [] {
             EXPECT_EQ(PhoneLink.CallState, CALL_ENDED);
             EXPECT_EQ(CallEndTimers, 1u);
             EXPECT_EQ(BtMode, 0);
         },
         "20 02",
         "",
         {Stopped(BT_TIMER_CALL_CLOCK), Started(BT_TIMER_CALL_END_REPORT, 300), Started(BT_TIMER_CALL_CLEANUP, 2000),
          Stopped(BT_TIMER_CALL_REPORT)}},
        {"FH while not connected ends at once",
         [] {
             // Without a link there is no ended stage. The state goes straight to CALL_NONE, and
             // an end report still pending from an earlier call is stopped, which is why
             // CallEndTimers starts at 1.
             PhoneLink.CallState = CALL_RINGING;
             CallEndTimers = 1;
         },
         "FH",
         [] {
             EXPECT_EQ(PhoneLink.CallState, CALL_NONE);
             EXPECT_EQ(CallEndTimers, 0u);
         },
         "20 02",
         "",
         {Stopped(BT_TIMER_CALL_END_REPORT)}},
        {"FT0 moves the audio to the phone",
         [] {
             // The call must already be active: the last row sends FT0 with the link up but no
             // call, and nothing changes. The call screen's audio key sends ft and leaves this
             // state change to the indication.
             Connected();
             PhoneLink.CallState = CALL_ACTIVE;
         },
         "FT0",
         [] { EXPECT_EQ(PhoneLink.CallState, CALL_ON_PHONE); },
         "20 03",
         "",
         {}},
        {"FT1 brings it back",
         [] {
             Connected();
             PhoneLink.CallState = CALL_ON_PHONE;
         },
         "FT1",
         [] { EXPECT_EQ(PhoneLink.CallState, CALL_ACTIVE); },
         "20 04",
         "",
         {}},
        {"FT0 without a call does nothing", Connected, "FT0", [] { EXPECT_EQ(PhoneLink.CallState, 0); }, "", "", {}},
    });
}

TEST_F(IndicationTest, Music) {
    Run({
        {"MC1 reports the link up",
         [] {
             // Both values set the scene for the stop of BT_TIMER_CONNECT. The MC2 row sets
             // neither and expects the same two starts without that stop.
             BtTab = 1;
             ConnectTimerRunning = 1;
         },
         "MC1",
         [&] {
             EXPECT_EQ(MusicLink.LinkState, 1);
             EXPECT_EQ(ConnectTimerRunning, 0u);
             // One copy serves both checks, because a second call of Request() would take another
             // request.
             const LauncherRequest r = Request();
             EXPECT_EQ(r.RequestCode, REQ_BT_LINK_STATE);
             EXPECT_EQ(r.Data[0], 1);
         },
         "20 10",
         "",
         {Started(BT_TIMER_FIND_CONNECTED, 300), Stopped(BT_TIMER_CONNECT), Started(BT_TIMER_RESUME_MUSIC, 3000)}},
        {"MC2 counts as connected",
         nullptr,
         "MC2",
         [] { EXPECT_EQ(MusicLink.LinkState, 2); },
         "20 10",
         "",
         {Started(BT_TIMER_FIND_CONNECTED, 300), Started(BT_TIMER_RESUME_MUSIC, 3000)}},
        {"MC0 reports the link down",
         [] { MusicLink.LinkState = 1; },
         "MC0",
         [&] {
             // The link starts at 1 so that the change to 0 can be seen. No resume timer is
             // expected, in contrast to MS0, where playing stopped but the link is still up.
             EXPECT_EQ(MusicLink.LinkState, 0);
             EXPECT_EQ(Request().Data[0], 0);
         },
         "20 11",
         "",
         {}},
        {"MS0 with the link up resumes later",
         [] { MusicLink.LinkState = 1; },
         "MS0",
         [] { EXPECT_EQ(MusicLink.PlayState, 0); },
         "",
         "",
         {Started(BT_TIMER_RESUME_MUSIC, 3000)}},
        {"MS1 takes the play state", nullptr, "MS1", [] { EXPECT_EQ(MusicLink.PlayState, 1); }, "", "", {}},
        {"MS with a letter is ignored",
         [] { MusicLink.PlayState = 1; },
         "MSq",
         [] { EXPECT_EQ(MusicLink.PlayState, 1); },
         "",
         "",
         {}},
    });
}

TEST_F(IndicationTest, DeviceReports) {
    Run({
        {"DF connects the hands-free side",
         nullptr,
         "DF00001122334455Kestrel",
         [] {
             // Two digits follow DF, then twelve address characters, then the name up to the
             // line's end: 00, 001122334455, Kestrel. The address is compared by length, not as a
             // terminated string. DF00123 is too short for an address and changes nothing.
             EXPECT_EQ(std::string(PhoneLink.Address, 12), "001122334455");
             EXPECT_EQ(Field(PhoneLink.Name, BT_NAME_LEN), "Kestrel");
         },
         "",
         "fc1\r\n",
         {}},
        {"DF during a user pairing holds back",
         [] { PairingByUser = 1; },
         "DF00001122334455Kestrel",
         [] { EXPECT_EQ(AutoConnectTimer, 1u); },
         "",
         "",
         {Started(BT_TIMER_AUTO_CONNECT, 10000)}},
        {"DM connects the music side",
         [] { TextState = 21; },
         "DM00AABBCCDDEEFFPlayer",
         [] {
             // Same layout as DF, but the address goes to MusicLink and the answer is mc1 instead
             // of fc1. TextState starts at 21 so that its reset to 0 shows.
             EXPECT_EQ(std::string(MusicLink.Address, 12), "AABBCCDDEEFF");
             EXPECT_EQ(TextState, 0);
         },
         "",
         "mc1\r\n",
         {}},
        {"DF without an address is ignored",
         nullptr,
         "DF00123",
         [] { EXPECT_EQ(PhoneLink.Address[0], 0); },
         "",
         "",
         {}},
        {"DE asks for the link state", nullptr, "DE", nullptr, "", "qc\r\n", {}},
    });
}

TEST_F(IndicationTest, SearchAndPairing) {
    Run({
        {"PQ fills the next result",
         [] { SearchRunning = 1; },
         "PQ12AABBCCDDEEFFTablet",
         [] {
             // PQ12 splits into the digits 1 and 2, then twelve address characters and the name.
             // SearchFill is the index of the next free entry, so the first result lands in entry
             // 0 and leaves 1. A line with letters in place of the digits is dropped whole.
             EXPECT_EQ(SearchFill, 1);
             EXPECT_EQ(SearchList[0].Digit1, 1);
             EXPECT_EQ(SearchList[0].Digit2, 2);
             EXPECT_EQ(Field(SearchList[0].Name, BT_NAME_LEN), "Tablet");
             EXPECT_EQ(PhoneLink.SearchState, SEARCH_RUNNING);
             EXPECT_EQ(SearchFoundMark, 1);
         },
         "",
         "",
         {}},
        {"PQ without a search is ignored",
         nullptr,
         "PQ12AABBCCDDEEFFTablet",
         [] { EXPECT_EQ(SearchFill, 0); },
         "",
         "",
         {}},
        {"a ninth PQ is dropped",
         [] {
             // The list takes eight results. Setting the fill to 8 by hand stands for a full list,
             // and a write at that index would go past its end.
             SearchRunning = 1;
             SearchFill = 8;
         },
         "PQ12AABBCCDDEEFFTablet",
         [] { EXPECT_EQ(SearchFill, 8); },
         "",
         "",
         {}},
        {"PQ with letters for digits is ignored",
         [] { SearchRunning = 1; },
         "PQabAABBCCDDEEFFTablet",
         [] { EXPECT_EQ(SearchFill, 0); },
         "",
         "",
         {}},
        {"PS ends the search",
         [] {
             // PS moves the fill of 3 into SearchCount and puts the fill back to 0, so the next
             // search writes from the first entry again.
             SearchRunning = 1;
             SearchFoundMark = 1;
             SearchFill = 3;
         },
         "PS",
         [] {
             EXPECT_EQ(SearchCount, 3);
             EXPECT_EQ(SearchFill, 0);
             EXPECT_EQ(SearchRunning, 0u);
             EXPECT_EQ(PhoneLink.SearchState, SEARCH_DONE);
         },
         "",
         "",
         {Stopped(BT_TIMER_SEARCH)}},
        {"PS leaves a connected phone connected",
         [] {
             // A LinkState of 3 has to outlast the search; ending a search changes the search
             // state and must not touch a link.
             SearchRunning = SearchFoundMark = 1;
             PhoneLink.LinkState = 3;
         },
         "PS",
         [] { EXPECT_EQ(PhoneLink.LinkState, 3); },
         "",
         "",
         {Stopped(BT_TIMER_SEARCH)}},
        {"PS ends a first search that found nothing",
         [] { SearchRunning = 1; },
         "PS",
         [] {
             // Nothing was found, so SearchFoundMark is still 0, yet the search must end:
             // SearchRunning alone decides whether PS counts. Without that, an empty search would
             // stay running.
             EXPECT_EQ(SearchRunning, 0u);
             EXPECT_EQ(SearchCount, 0);
             EXPECT_EQ(PhoneLink.SearchState, SEARCH_DONE);
         },
         "",
         "",
         {Stopped(BT_TIMER_SEARCH)}},
        {"PS without a search is ignored",
         nullptr,
         "PS",
         [] { EXPECT_EQ(PhoneLink.SearchState, SEARCH_IDLE); },
         "",
         "",
         {}},
        {"PP1 paired",
         nullptr,
         "PP1AABBCCDDEEFFTablet",
         [] {
             // One digit follows PP here, not two as in DF and PQ: 1, then the address and the
             // name. Connecting waits 1000 ms after the pairing.
             EXPECT_EQ(PhoneLink.SearchState, SEARCH_PAIRED);
             EXPECT_EQ(std::string(PhoneLink.Address, 12), "AABBCCDDEEFF");
             EXPECT_EQ(Field(PhoneLink.Name, BT_NAME_LEN), "Tablet");
         },
         "",
         "",
         {Stopped(BT_TIMER_PAIR_TIMEOUT), Started(BT_TIMER_START_CONNECT, 1000)}},
        {"PP0 failed",
         [] { PairingByUser = 1; },
         "PP0",
         [] {
             // A failure also ends the user's pairing, so a later DF connects at once instead of
             // being held back. The timeout is stopped although this row never marked it as
             // running.
             EXPECT_EQ(PhoneLink.SearchState, SEARCH_PAIR_FAILED);
             EXPECT_EQ(PairingByUser, 0u);
         },
         "",
         "",
         {Stopped(BT_TIMER_PAIR_TIMEOUT), Started(BT_TIMER_PAIR_FAILED, 3000)}},
        {"PP with another digit does nothing", nullptr, "PP7", [] { EXPECT_EQ(PhoneLink.SearchState, 0); }, "", "", {}},
    });
}

TEST_F(IndicationTest, PairedList) {
    Run({
        {"the first SD fixes the count",
         nullptr,
         "SD10001122334455Kestrel",
         [] {
             // Two digits stand before the address here as well: 10, 001122334455, Kestrel. One
             // line is enough to set both the count and the fill, and LinkState moves to
             // LINK_PAIRED_KNOWN.
             EXPECT_EQ(PairedFill, 1);
             EXPECT_EQ(PairedCount, 1);
             EXPECT_EQ(PhoneLink.LinkState, LINK_PAIRED_KNOWN);
         },
         "",
         "",
         {Started(BT_TIMER_FIND_CONNECTED, 300)}},
        {"a duplicate adds nothing but names the connected link",
         [] {
             // The first line goes through the parser so that the list holds a real entry. The
             // count is put back to 0 to show that a duplicate fixes it again, and the timer
             // started by the first line is taken away so that just the second line's is compared.
             Indication("SD10001122334455Kestrel");
             PairedCount = 0;
             PhoneLink.LinkState = 1;
             TakeTimers();
         },
         "SD10001122334455Again",
         [] {
             EXPECT_EQ(PairedFill, 1);
             EXPECT_EQ(PairedCount, 1);
             // The name comes from the stored entry found by its address, not from the duplicate
             // line, which says Again.
             EXPECT_EQ(Field(PhoneLink.Name, BT_NAME_LEN), "Kestrel");
         },
         "",
         "",
         {Started(BT_TIMER_FIND_CONNECTED, 300)}},
        {"a ninth device is dropped",
         [] {
             // Eight entries fill the list, so the ninth is dropped without a timer; the fill must
             // stay at 8.
             PairedFill = 8;
             PairedCount = 8;
         },
         "SD10001122334455Ninth",
         [] { EXPECT_EQ(PairedFill, 8); },
         "",
         "",
         {}},
        {"SC both up",
         nullptr,
         "SC101",
         [&] {
             // The first digit after SC speaks for the hands-free link and the last for the music
             // link: 101 has both up, 201 just the music, 000 neither. A single request carries
             // the two, hands-free in Value1 and music in Data[0], and the MCU word follows the
             // music link.
             EXPECT_EQ(PhoneLink.LinkState, 1);
             EXPECT_EQ(MusicLink.LinkState, 1);
             const LauncherRequest r = Request();
             EXPECT_EQ(r.Value1, 1);
             EXPECT_EQ(r.Data[0], 1);
         },
         "20 10",
         "",
         {}},
        {"SC music up on the Bluetooth source resumes",
         [] { BtStatus[BTS_ACTIVE_SOURCE] = SOURCE_BT_AUDIO; },
         "SC201",
         [] { EXPECT_EQ(PhoneLink.LinkState, 0); },
         "20 10",
         "",
         {Started(BT_TIMER_RESUME_MUSIC, 3000)}},
        {"SC both down",
         [] { PhoneLink.LinkState = MusicLink.LinkState = 1; },
         "SC000",
         [&] {
             // Both links start at 1, so the zeros prove that the line took them down.
             EXPECT_EQ(PhoneLink.LinkState, 0);
             EXPECT_EQ(MusicLink.LinkState, 0);
             const LauncherRequest r = Request();
             EXPECT_EQ(r.Value1, 0);
             EXPECT_EQ(r.Data[0], 0);
         },
         "20 11",
         "",
         {}},
    });
}

TEST_F(IndicationTest, VersionFitsItsFieldAndTheRequest) {
    struct V {
        const char* line;
        std::u16string kept;  // ModuleVersion
        std::u16string sent;  // the request's text
    };
    // The stored text keeps 15 characters, the sent one 12 before its -A02 suffix. Of 20 digits,
    // ModuleVersion holds 123456789012345 while the request carries 12 + 4 = 16 characters.
    const V cases[] = {
        {"SF6.1.2", u"6.1.2", u"6.1.2-A02"},
        {"SF123456789012", u"123456789012", u"123456789012-A02"},
        {"SF12345678901234567890", u"123456789012345", u"123456789012-A02"},
    };
    for (const V& c : cases) {
        SCOPED_TRACE(c.line);
        Indication(c.line);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(ModuleVersion)), c.kept);
        // The 16th place is kept for the terminator, whatever the length of the line.
        EXPECT_EQ(ModuleVersion[15], 0);
        LauncherRequest r;
        ASSERT_TRUE(TakeRequest(&r));
        EXPECT_EQ(r.RequestCode, REQ_BT_VERSION);
        // Value1 counts bytes, two per character: 6.1.2-A02 has 9 characters and gives 18. It is
        // an ASSERT because the comparison below uses Value1 as its length and would read past the
        // expected text if it were too large.
        ASSERT_EQ(r.Value1, c.sent.size() * 2);
        EXPECT_EQ(std::memcmp(r.Data, c.sent.data(), r.Value1), 0);
    }
}

TEST_F(IndicationTest, Phonebook) {
    Run({
        {"BS with entries asks for the first page",
         nullptr,
         "BS010",
         [] {
             // The digit after BS is 0 and the rest is the number of entries: 10 gives a page
             // count of 3. Missing digits, letters and a count of 0 lead to BookState 2 with no
             // page asked for. A huge number is held at 255 rather than wrapping round in the
             // byte.
             EXPECT_EQ(BookState, 1);
             EXPECT_EQ(BookPageCount, 3);
         },
         "",
         "",
         {Started(BT_TIMER_BOOK_PAGE, 500)}},
        {"BS 0 entries", nullptr, "BS00", [] { EXPECT_EQ(BookState, 2); }, "", "", {}},
        {"BS without digits", nullptr, "BS0", [] { EXPECT_EQ(BookState, 2); }, "", "", {}},
        {"BS with letters for digits", nullptr, "BS01x", [] { EXPECT_EQ(BookState, 2); }, "", "", {}},
        {"BS with a huge count keeps the page count in its byte",
         nullptr,
         "BS0999999999",
         [] { EXPECT_EQ(BookPageCount, 255); },
         "",
         "",
         {Started(BT_TIMER_BOOK_PAGE, 500)}},
        {"BS3", nullptr, "BS3", [] { EXPECT_EQ(BookState, 2); }, "", "", {}},
        {"BD1 downloading",
         nullptr,
         "BD1300",
         [] {
             // The total is split into two bytes: 300 = 1 * 256 + 44.
             EXPECT_EQ(BookState, 0x12);
             EXPECT_EQ(BookTotalHigh, 1);
             EXPECT_EQ(BookTotalLow, 44);
         },
         "",
         "",
         {}},
        {"BD2 finished", [] { BookMarquee = 1; }, "BD2300", [] { EXPECT_EQ(BookMarquee, 0u); }, "", "", {}},
        {"BR fills an entry",
         nullptr,
         "BR100"
         "0123\xFF"
         "Anna",
         [] {
             // Three digits come before the texts, the first being the group digit. Group digit 1
             // on entry 0 sets bit 0 of BookGroupBits, and the text shown is the second one, Anna.
             EXPECT_EQ(Field(BookPage.Text1[0], BOOK_TEXT_LEN), "0123");
             EXPECT_EQ(Field(BookPage.Text2[0], BOOK_TEXT_LEN), "Anna");
             EXPECT_EQ(Field(BookPage.Shown[0], BOOK_TEXT_LEN), "Anna");
             EXPECT_EQ(BookGroupBits, 1);
             EXPECT_EQ(BookFill, 1);
         },
         "",
         "",
         {}},
        {"BR with a letter for the group digit marks no group",
         nullptr,
         "BRz00123\xFF"
         "Anna",
         [] { EXPECT_EQ(BookGroupBits, 0); },
         "",
         "",
         {}},
        {"BR without a separator has no second text",
         nullptr,
         "BR000"
         "0123",
         [] {
             // With no 0xFF in the line, all that follows the digits is the first text and the
             // second stays empty.
             EXPECT_EQ(Field(BookPage.Text1[0], BOOK_TEXT_LEN), "0123");
             EXPECT_EQ(BookPage.Text2[0][0], 0);
         },
         "",
         "",
         {}},
        {"the fifth BR wraps",
         [] { BookFill = 4; },
         "BR000a\xFF"
         "b",
         [] { EXPECT_EQ(BookFill, 0); },
         "",
         "",
         {}},
        {"BR in a sub-list stops at five",
         [] {
             // A sub-list does not wrap: at a fill of 5 a further entry is dropped, whereas
             // outside a sub-list the fifth entry brings the fill back to 0.
             BookSubList = 1;
             BookFill = 5;
         },
         "BR000a\xFF"
         "b",
         [] { EXPECT_EQ(BookFill, 5); },
         "",
         "",
         {}},
        {"BP takes the page",
         nullptr,
         "BP037",
         [] {
             // In 037 the middle digit is kept as it is, and the last counts from 0, so 7 becomes
             // page 8.
             EXPECT_EQ(BookPageDigit, 3);
             EXPECT_EQ(BookPageNo, 8);
         },
         "",
         "",
         {}},
        {"BF2 with results asks for their first page",
         nullptr,
         "BF27",
         [] {
             // Seven results give 2 pages. The first page is requested at once with br, where BS
             // waits 500 ms on a timer. No results end in BookState 3, apart from the 2 of an
             // empty phonebook.
             EXPECT_EQ(BookSearchMode, 1u);
             EXPECT_EQ(BookPageCount, 2);
             EXPECT_EQ(BookState, 1);
         },
         "",
         "br115\r\n",
         {}},
        {"BF2 with none", nullptr, "BF20", [] { EXPECT_EQ(BookState, 3); }, "", "", {}},
    });
}

}  // namespace
}  // namespace bttest
