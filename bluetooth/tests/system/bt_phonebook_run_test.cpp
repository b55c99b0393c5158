// The phonebook on a whole unit against the simulated module and its book of a few hundred names:
// the book opens at its first page, a drag turns to the next, two letters typed by multi-tap find
// the names that begin with them, and the call key dials the chosen one.
#include <gtest/gtest.h>

#include "bt_run_scripts.h"
#include "setting_unit_run.h"

namespace btsys {
namespace {

TEST(BluetoothPhonebook, APageTurnsLettersFindANameAndTheCallKeyDialsIt) {
    settingsys::SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code =
        u.RunScript(std::string(kHomeUp) + kPageUp +
                    "tap 500 440\n"  // the phonebook key
                    "expect-cmd 08 FF within 3000\n"
                    "expect-log [BtModule] got bc1 within 3000\n"
                    "expect-log [BtModule] got bs within 3000\n"
                    "expect-log [BtModule] sent BS0340 within 3000\n"
                    "expect-log [BtModule] got br015 within 3000\n"
                    "expect-log [BtModule] sent BP000 within 3000\n"
                    "probe 15 121 #FFFFFF tol 40 within 5000\n"  // the first row's "Á"
                    "drag 130 330 130 200 300\n"                 // up: the next page
                    "expect-log [BtModule] got br015 within 3000\n"
                    "expect-log [BtModule] sent BP001 within 3000\n"
                    "expect-cmd 08 FF within 3000\n"  // the page turned
                    // Each press is taken before the next, so a letter steps on within its run.
                    "tap 523 303\n"  // 9: W X Y Z
                    "expect-cmd 08 FF within 3000\n"
                    "tap 523 303\n"
                    "expect-cmd 08 FF within 3000\n"
                    "tap 523 303\n"
                    "expect-cmd 08 FF within 3000\n"
                    "tap 523 303\n"
                    "expect-cmd 08 FF within 3000\n"
                    "tap 319 241\n"  // 4: G H I
                    "expect-cmd 08 FF within 3000\n"
                    "tap 319 241\n"
                    "expect-cmd 08 FF within 3000\n"
                    "expect-log [BtModule] got bfZH within 6000\n"
                    "expect-cmd 08 FF within 3000\n"  // the search's own beep
                    "expect-log [BtModule] sent BF220 within 3000\n"
                    "expect-log [BtModule] got br115 within 3000\n"
                    "expect-log [BtModule] sent BP000 within 3000\n"
                    // The rows of the names found are drawn (a stroke of the first, 张芳): they take a touch.
                    "probe 27 110 #FFFFFF tol 40 within 5000\n"
                    "tap 130 112\n"  // the first row: 张芳 (Zhang Fang) and its number
                    "expect-cmd 08 FF within 3000\n"
                    "tap 695 241\n"  // call
                    "expect-log [BtModule] got fd0612147283\\x00 within 3000\n"
                    "expect-log [BtModule] sent FD0612147283 within 3000\n"
                    "expect-cmd 20 01 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace btsys
namespace btsys {
namespace {

// In Russian the keys type Cyrillic letters first: two presses on 6 give "С", which finds the five
// Светлана; the first of them is called.
TEST(BluetoothPhonebook, InRussianACyrillicLetterFindsTheNamesThatBeginWithIt) {
    settingsys::SettingUnit u;
    ASSERT_TRUE(u.Prepare(5)) << u.MakeOutput();
    const int code = u.RunScript(std::string(kHomeUp) + kPageUp +
                                 "tap 500 440\n"  // the phonebook key
                                 "expect-cmd 08 FF within 3000\n"
                                 "expect-log [BtModule] sent BP000 within 5000\n"
                                 "tap 523 241\n"  // 6: Р С Т У
                                 "expect-cmd 08 FF within 3000\n"
                                 "tap 523 241\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "expect-log [BtModule] got bF!\\x04 within 6000\n"  // U+0421
                                 "expect-cmd 08 FF within 3000\n"                    // the search's own beep
                                 "expect-log [BtModule] sent BF25 within 3000\n"
                                 "expect-log [BtModule] got br115 within 3000\n"
                                 "expect-log [BtModule] sent BP010 within 3000\n"  // one page, the last
                                 // The first row's "..." after its cut name: the rows are drawn and take a touch.
                                 "probe 217 131 #FFFFFF tol 40 within 5000\n"
                                 "tap 130 112\n"  // Светлана Козлова
                                 "expect-cmd 08 FF within 3000\n"
                                 "tap 695 241\n"  // call
                                 "expect-log [BtModule] got fd0611846361\\x00 within 3000\n"
                                 "expect-log [BtModule] sent FD0611846361 within 3000\n"
                                 "expect-cmd 20 01 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace btsys
