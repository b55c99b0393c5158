// Each test process of the Tuner program runs in a unit of its own, and each test starts from the
// program's start values. Command records the program writes land in a file that stands in for
// "IRC1:"; a memory card folder of the test's own can be inserted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/test_unit.h"
#include "tuner_state.h"

namespace tunertest {

using Record = std::vector<BYTE>;

class TunerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Every record written since SetUp (or the last call), as one byte string.
    std::vector<BYTE> TakeWords();
    // A status record of `mode` (Length 0xFF, all bytes 0 but those given).
    static Record MakeRecord(BYTE mode, std::initializer_list<std::pair<DWORD, BYTE>> bytes = {});
    // Handles a record as the message thread does.
    static void Handle(const Record& r) { HandleStatusRecord(r.data()); }
    static POINT CentreOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Paints with `paint` as the UI loop does while a paint is asked for, at most `limit` times;
    // how many paints there were.
    static int PaintWhileAsked(void (*paint)(HDC), int limit = 200) {
        int paints = 0;
        while (RedrawRequest.load() != 0 && paints < limit) {
            RedrawRequest = 0;
            paint(nullptr);
            ++paints;
        }
        return paints;
    }
    // A touch-down at `p`, as the window procedure delivers it.
    static void Down(POINT p);
    // The host folder of the test's memory card (inserted for the test).
    std::string CardFolder() const { return card_; }

private:
    std::size_t read_ = 0;
    std::string card_;
};

}  // namespace tunertest
