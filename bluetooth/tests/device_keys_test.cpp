// The device panels' keys: search, row selection, pair, connect, disconnect and delete, on both tabs.
#include <cstring>
#include <functional>

#include "bt_test_unit.h"
#include "main_state.h"

namespace bttest {
namespace {

void Device(DeviceEntry* e, const char* address, const char* name) {
    std::memcpy(e->Address, address, BT_ADDRESS_LEN);
    std::strncpy(e->Name, name, BT_NAME_LEN);
}

// Three paired devices, the phone connected to the second; the list at its top.
void PairedThree() {
    Device(&PairedList[0], "111111111111", "One");
    Device(&PairedList[1], "222222222222", "Two");
    Device(&PairedList[2], "333333333333", "Three");
    PairedCount = 3;
    PairedFill = 3;
    ConnectedIndex = 2;
    PhoneLink.LinkState = LINK_CONNECTED;
    std::memcpy(PhoneLink.Address, "222222222222", BT_ADDRESS_LEN);
    std::strcpy(PhoneLink.Name, "Two");
}

void FoundTwo() {
    Device(&SearchList[0], "AAAAAAAAAAAA", "Found A");
    Device(&SearchList[1], "BBBBBBBBBBBB", "Found B");
    SearchCount = 2;
    PhoneLink.SearchState = SEARCH_DONE;
}

void Selected(int row) { ListHighlightSlot = row; }

std::string Text(const char* field, std::size_t n) { return std::string(field, strnlen(field, n)); }

struct KeyCase {
    const char* name;
    std::function<void()> state;
    int id;
    const char* mcu;
    const char* module;
    std::function<void()> check;
};

class DeviceKeyTest : public BtTest {};

TEST_F(DeviceKeyTest, KeysAndTheirCommands) {
    const std::vector<KeyCase> cases = {
        {"search from the no-device panel", [] {}, 24, "08 FF", "pq\r\n",
         [] {
             EXPECT_EQ(PhoneLink.SearchState, SEARCH_RUNNING);
             EXPECT_EQ(SearchRunning, 1u);
             EXPECT_EQ(RunningTimers().at(BT_TIMER_SEARCH), 150000u);
             EXPECT_EQ(ContextAfterSearch, 0u);
         }},
        {"search on the music tab forgets the music device",
         [] {
             BtTab = 1;
             MusicLink.LinkState = LINK_PAIRED_KNOWN;
             std::strcpy(MusicLink.Name, "Old");
         },
         24, "08 FF", "pq\r\n",
         [] {
             EXPECT_EQ(ContextAfterSearch, 1u);
             EXPECT_EQ(MusicLink.Name[0], 0);
         }},
        {"search again over the results empties them",
         [] {
             PhoneLink.LinkState = LINK_CONNECTED;
             FoundTwo();
         },
         24, "08 FF", "pq\r\n", [] { EXPECT_EQ(SearchList[0].Address[0], 0); }},
        {"search on a plainly connected tab without results does nothing", [] { PhoneLink.LinkState = LINK_CONNECTED; },
         24, "", "", [] { EXPECT_EQ(PhoneLink.SearchState, SEARCH_IDLE); }},
        {"second search key only without any link", [] { PhoneLink.LinkState = LINK_PAIRED_KNOWN; }, 25, "", "",
         nullptr},
        {"second search key",
         [] {
             FoundTwo();
             PhoneLink.SearchState = SEARCH_IDLE;
         },
         25, "08 FF", "pq\r\n", [] { EXPECT_EQ(SearchList[1].Address[0], 0); }},
        {"a row with an item is selected", PairedThree, 28, "08 FF", "", [] { EXPECT_EQ(ListHighlightSlot, 28); }},
        {"an empty row does nothing", PairedThree, 29, "", "", [] { EXPECT_EQ(ListHighlightSlot, 0); }},
        {"the rows show the results after a search",
         [] {
             PairedThree();
             FoundTwo();
         },
         28, "", "", [] { EXPECT_EQ(ListHighlightSlot, 0); }},
        {"row buttons are dead without a selected row", PairedThree, 34, "", "", nullptr},
        {"disconnect the connected phone",
         [] {
             PairedThree();
             Selected(27);
         },
         34, "08 FF", "fc0\r\nqd1\r\n",
         [] {
             EXPECT_EQ(ConnectedIndex, 0);
             EXPECT_EQ(PhoneLink.ConnectState, 3);
             EXPECT_EQ(PhoneLink.LinkState, LINK_CONNECTED) << "waits for the module";
             EXPECT_EQ(PhoneLink.Address[0], 0);
             EXPECT_EQ(PairedCount, 0);
             EXPECT_EQ(ListHighlightSlot, 0);
             EXPECT_EQ(RunningTimers().at(BT_TIMER_CONNECT), 8000u);
         }},
        {"connect another device drops the connected one first",
         [] {
             PairedThree();
             Selected(26);
         },
         33, "08 FF", "fc0\r\ndf111111111111\r\n",
         [] {
             EXPECT_EQ(ConnectedIndex, 0);
             EXPECT_EQ(PhoneLink.ConnectState, 1);
             EXPECT_EQ(PhoneLink.LinkState, 0);
             EXPECT_EQ(ConnectTimerRunning, 1u);
             EXPECT_EQ(RunningTimers().at(BT_TIMER_CONNECT), 8000u);
         }},
        {"connect the music side",
         [] {
             PairedThree();
             BtTab = 1;
             MusicLink.LinkState = LINK_PAIRED_KNOWN;
             Selected(28);
         },
         35, "08 FF", "dm333333333333\r\n", [] { EXPECT_EQ(MusicLink.LinkState, LINK_PAIRED_KNOWN); }},
        {"disconnect the music side",
         [] {
             PairedThree();
             BtTab = 1;
             MusicLink.LinkState = LINK_CONNECTED;
             Selected(27);
         },
         34, "08 FF", "mc0\r\nqd2\r\n",
         [] {
             EXPECT_EQ(MusicLink.LinkState, LINK_PAIRED_KNOWN) << "at once";
             EXPECT_EQ(ConnectedIndex, 2) << "the hands-free side keeps its device";
         }},
        {"pair the second found device",
         [] {
             FoundTwo();
             Selected(27);
         },
         34, "08 FF", "ppBBBBBBBBBBBB\r\n",
         [] {
             EXPECT_EQ(PhoneLink.SearchState, SEARCH_PAIRING);
             EXPECT_EQ(Text(PhoneLink.Name, BT_NAME_LEN), "Found B");
             EXPECT_EQ(PairingByUser, 1u);
             EXPECT_EQ(RunningTimers().at(BT_TIMER_PAIR_TIMEOUT), 30000u);
         }},
        {"a result that has gone only ends the selection",
         [] {
             FoundTwo();
             Selected(28);
         },
         35, "", "",
         [] {
             EXPECT_EQ(ListHighlightSlot, 0);
             EXPECT_EQ(PhoneLink.SearchState, SEARCH_DONE);
         }},
        {"delete a pairing asks for the list again",
         [] {
             PairedThree();
             Selected(28);
         },
         40, "08 FF", "de333333333333\r\n",
         [] {
             EXPECT_EQ(ConnectedIndex, 2);
             EXPECT_EQ(PairedCount, 0);
             EXPECT_EQ(PairedList[0].Address[0], 0);
             EXPECT_EQ(RunningTimers().at(BT_TIMER_ASK_PAIRED), 500u);
         }},
        {"delete the connected device on the music tab clears the hands-free link",
         [] {
             PairedThree();
             BtTab = 1;
             MusicLink.LinkState = LINK_CONNECTED;
             std::strcpy(MusicLink.Name, "Two");
             Selected(27);
         },
         39, "08 FF", "de222222222222\r\n",
         [] {
             EXPECT_EQ(ConnectedIndex, 0);
             EXPECT_EQ(PhoneLink.LinkState, 0);
             EXPECT_EQ(PhoneLink.Name[0], 0);
             EXPECT_EQ(Text(MusicLink.Name, BT_NAME_LEN), "Two");
         }},
        {"delete is not offered over the results",
         [] {
             PairedThree();
             FoundTwo();
             Selected(26);
         },
         38, "", "",
         [] {
             EXPECT_EQ(PairedCount, 3);
             EXPECT_EQ(SearchList[0].Address[0], 0) << "the lists are cleared all the same";
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetBtState();
        ResetMainPageState();
        UiMode = UI_MODE_MAIN;
        c.state();
        TakeMcu();
        TakeModule();
        TakeTimers();
        EXPECT_TRUE(DeviceKey(c.id));
        EXPECT_EQ(TakeMcu(), c.mcu);
        EXPECT_EQ(TakeModule(), c.module);
        if (c.check) c.check();
    }
}

// Timer 6 asks for the paired list of the side whose pairing was deleted.
TEST_F(DeviceKeyTest, TheListAskedForAfterADeleteIsTheTabsSide) {
    for (const auto& [tab, command] : std::vector<std::pair<int, std::string>>{{0, "qd1\r\n"}, {1, "qd2\r\n"}}) {
        SCOPED_TRACE(tab);
        ResetBtState();
        ResetMainPageState();
        PairedThree();
        BtTab = tab;
        Selected(26);
        ASSERT_TRUE(DeviceKey(38));
        TakeModule();
        OnBtTimer(BT_TIMER_ASK_PAIRED);
        EXPECT_EQ(TakeModule(), command);
        OnBtTimer(BT_TIMER_ASK_PAIRED);
        EXPECT_EQ(TakeModule(), "qd1\r\n") << "the side is forgotten once asked";
    }
}

TEST_F(DeviceKeyTest, ThePhonebookAndFavouritesRowsAreNotTheirs) {
    PairedThree();
    BtMode = 6;
    EXPECT_FALSE(DeviceKey(26));
    BtMode = 5;
    EXPECT_FALSE(DeviceKey(27));
    EXPECT_FALSE(DeviceKey(38));
    EXPECT_EQ(TakeModule(), "");
}

}  // namespace
}  // namespace bttest
