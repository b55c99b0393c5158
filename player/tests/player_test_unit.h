// Each test of the player starts from the program's start values, with a status-record mapping of
// its own and a journal in place of the two devices: every command record written to the MCU and
// every control code sent to the video input, in order. The video input answers its status word
// from a list the test gives (the last word repeats).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_state.h"
#include "platform/tests/test_unit.h"

namespace playertest {

// A control code as the journal names it, with its 4-byte value when it has one: "GET_ASIC",
// "SETWBCOORD 0x1", ...
std::string CamCallName(DWORD code, const void* in, DWORD inSize);

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lays a status record of `mode` (Length 0x7F) with byte patches into the mapping.
    void PutRecord(BYTE mode, std::vector<std::pair<BYTE, BYTE>> patches = {});
    // A show notice for the player in the message slot.
    void PutShowNotice(BYTE mode, DWORD language = 0);
    void PutDeviceCommand(DWORD code);
    // One wake-up of the status thread.
    bool Wake() { return HandleIrcomWakeUp(m_map.data()); }
    // Record, then wake-up.
    bool Send(BYTE mode, std::vector<std::pair<BYTE, BYTE>> patches = {}) {
        PutRecord(mode, std::move(patches));
        return Wake();
    }
    // The status words the video input answers, in turn.
    void Asic(std::vector<WORD> words);

    std::vector<std::string> TakeCam();
    std::vector<std::string> TakeMcu();  // "40 1F 00 ..." per record
    // The OSD draw calls: "sheet SX,SY X,Y WxH", "fill X,Y WxH INDEX", "text SLOT 'TEXT' hH wW cCOLOUR",
    // "draw SLOT X,Y", "layer L on|off", "clear", "show", "release", "init theme N SHEET key K", "close".
    std::vector<std::string> TakeOsd();
    void Paint();  // the UI thread's painter of the current UI mode
    void Touch(POINT p, bool up = true);
    void SetButtonRects();

    std::vector<BYTE> m_map = std::vector<BYTE>(COMM_MAP_SIZE, 0);
};

}  // namespace playertest
