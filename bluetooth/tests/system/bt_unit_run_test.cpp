// The Bluetooth program on a whole unit with the real launcher and the simulated module: the
// Bluetooth icon brings it in front, its start-up commands reach the module and the module's
// version reaches the version page, an incoming call sends the MCU its call words, and a link lost
// mid-call stops them.
#include <gtest/gtest.h>

#include "bt_run_scripts.h"
#include "setting_unit_run.h"

namespace btsys {
namespace {

using settingsys::ReadPng;
using settingsys::SettingUnit;

// Lines of the log of one kind in order, each as its "text" (debug) or "bytes" (cmd) field.
std::vector<std::string> Fields(const std::string& log, const std::string& kind, const std::string& field,
                                const std::string& from = "") {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = log.find('\n', start);
        if (end == std::string::npos) break;
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        if (line.find("\"kind\":\"" + kind + "\"") == std::string::npos) continue;
        if (!from.empty() && line.find(from) == std::string::npos) continue;
        const std::size_t at = line.find("\"" + field + "\":\"");
        if (at == std::string::npos) continue;
        const std::size_t b = at + field.size() + 4;
        out.push_back(line.substr(b, line.find('"', b) - b));
    }
    return out;
}

// The call words the Bluetooth program wrote, in order.
std::vector<std::string> BtWords(const std::string& log) {
    return Fields(log, "cmd", "bytes", "\"from\":\"BlueTooth\"");
}

// A settings record without a module version, so that only the module can fill the version row.
std::string RecordWithoutBtVersion() {
    std::string rec = settingsys::SettingsRecord(0);
    std::fill(rec.begin() + 0x11C, rec.begin() + 0x15C, '\0');
    return rec;
}

class BtUnit : public SettingUnit {
public:
    bool PrepareWithoutVersion() {
        if (!Prepare()) return false;
        std::ofstream(flash() / "VirodeDuzo" / "SysData.dat", std::ios::binary | std::ios::trunc)
            << RecordWithoutBtVersion();
        return true;
    }
};

TEST(BluetoothRun, TheBluetoothIconBringsTheProgramInFront) {
    BtUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The Bluetooth icon is slot 3 of the home row; the title bar's accent line is at y 60.
    const int code = u.RunScript(std::string(kHomeUp) +
                                 "tap 403 427\n"
                                 "expect-cmd 34 20 within 3000\n"
                                 "expect-foreground \"Bluetooth\" within 10000\n"
                                 "expect-log [BtModule] got qc within 5000\n"
                                 "probe 400 61 #E53935 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
}

TEST(BluetoothRun, StartUpCommandsReachTheModuleAndTheVersionTheVersionPage) {
    BtUnit u;
    ASSERT_TRUE(u.PrepareWithoutVersion()) << u.MakeOutput();
    const systest::fs::path shot = u.base() / "version.png";
    // Setting takes the settings record, the module's version in it, with its next show notice:
    // the Bluetooth Mode in between gives it one after the version arrived.
    const int code = u.RunScript(std::string(kHomeUp) +
                                 "expect-log [BtModule] sent SF within 10000\n"
                                 "expect-log SysCommand a5a50001 done within 5000\n"
                                 "mode 50\n"
                                 "expect-foreground \"Bluetooth\" within 10000\n"
                                 "mode 16\n"
                                 "expect-foreground \"Setting\" within 10000\n"
                                 "probe 400 110 #E53935 within 5000\n"  // the version box's border
                                 "screenshot " +
                                 shot.string() + "\n");
    ASSERT_EQ(0, code) << u.Output();
    std::vector<std::string> got;
    for (const std::string& t : Fields(u.Events(), "debug", "text"))
        if (t.rfind("[BtModule] got ", 0) == 0) got.push_back(t.substr(15, t.find('\\') - 15));
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 5),
              (std::vector<std::string>{"so", "snQVM5830", "sv1", "ss0111", "qf"}));
    const auto p = ReadPng(shot);
    ASSERT_TRUE(p.has_value());
    EXPECT_GE(p->BrightLeft(330, 254, 430, 304), 330) << "the module's version on the version page";
}

TEST(BluetoothRun, AnIncomingCallSendsTheCallWordsAndALostLinkStopsThem) {
    BtUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // After the link drops, the module rings 2.5 s later: at least two call reports' time in
    // which none may come.
    const int code = u.RunScript(std::string(kHomeUp) +
                                 "mode 50\n"
                                 "expect-foreground \"Bluetooth\" within 10000\n"
                                 "expect-log [BtModule] got qc within 5000\n"
                                 "bt call-in 0612345678 \"Anna Smith\"\n"
                                 "expect-cmd 20 01 within 5000\n"
                                 "bt answer\n"
                                 "expect-cmd 20 05 within 5000\n"
                                 "expect-cmd 20 05 within 5000\n"
                                 "bt drop-link\n"
                                 "expect-cmd 20 11 within 5000\n"
                                 "bt later 2500 ring\n"
                                 "expect-cmd 20 01 within 10000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<std::string> words = BtWords(u.Events());
    const auto drop = std::find(words.begin(), words.end(), "20 11");
    ASSERT_NE(drop, words.end());
    EXPECT_GE(std::count(words.begin(), drop, "20 05"), 2);
    const auto ring = std::find(drop, words.end(), "20 01");
    ASSERT_NE(ring, words.end());
    EXPECT_EQ(std::count(drop, ring, "20 05"), 0) << "call reports after the link was lost";
}

}  // namespace
}  // namespace btsys
