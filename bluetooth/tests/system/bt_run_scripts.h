// Script steps the Bluetooth whole-unit runs share.
#pragma once

namespace btsys {

// The home page is up (the Bluetooth icon of its row in the accent colour): the launcher's start-up
// is over, so no Mode of the start-up comes after the script's own.
constexpr const char* kHomeUp = "probe 403 427 #E53935 within 10000\n";
// The page is up once the connected phone's title was painted after the module answered.
constexpr const char* kPageUp =
    "mode 50\n"
    "expect-foreground \"Bluetooth\" within 10000\n"
    "expect-log [BtModule] sent SC101 within 5000\n"
    "probe 90 440 #E53935 tol 24 within 5000\n";  // the music key's note on the bottom bar
// 0612 on the dial pad's keys (the favourites keypad has them in the same places), each key's beep
// waited for before the next.
constexpr const char* kDial0612 =
    "tap 345 364\n"  // 0
    "expect-cmd 08 FF within 3000\n"
    "tap 465 232\n"  // 6
    "expect-cmd 08 FF within 3000\n"
    "tap 225 166\n"  // 1
    "expect-cmd 08 FF within 3000\n"
    "tap 345 166\n"  // 2
    "expect-cmd 08 FF within 3000\n";

}  // namespace btsys
