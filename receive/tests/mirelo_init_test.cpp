// The library as the programs use it: the named mapping, the event and the command device, over the
// unit's kernel layer. The process runs in a unit of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win.h"
#include "receive/mirelo.h"
#include "receive/mirelo_records.h"

namespace {

namespace fs = std::filesystem;

std::string g_unit;
fs::path g_root;

TEST(MireloInit, MapsTheNamedAreaAndMarksTheIpodBlock) {
    ASSERT_EQ(MireloInit(), 1);
    // A second view of the same name, as the SPI side has it.
    HANDLE map =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, MIRELO_MAP_SIZE, u"KV_MIRELO_MAPFILE");
    ASSERT_NE(map, nullptr);
    auto* area = static_cast<BYTE*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, MIRELO_MAP_SIZE));
    ASSERT_NE(area, nullptr);
    auto* header = reinterpret_cast<ReceiveHeader*>(area);
    auto* ipod = reinterpret_cast<IpodBlock*>(area + MIRELO_IPOD_OFFSET);
    EXPECT_EQ(header->IpodOffset, 180u);

    header->RxStatus = 0x0A;
    header->DvdCurMode = 0xE5;
    ipod->PlayMode = 0x1234;
    ipod->ArtPixels = MIRELO_MAP_SIZE - 16;
    EXPECT_EQ(GetMireloStatus(), 0x0Au);
    EXPECT_EQ(GetDvdCurMode(), 0xE5);
    EXPECT_EQ(GetIPODPlayMode(), 0x1234);
    EXPECT_NE(MireloAddress(ipod->ArtPixels, 16), nullptr);
    EXPECT_EQ(MireloAddress(ipod->ArtPixels, 17), nullptr);

    // Init again: the area is mapped anew and the getters still read the same data.
    ASSERT_EQ(MireloInit(), 1);
    EXPECT_EQ(GetIPODPlayMode(), 0x1234);
    UnmapViewOfFile(area);
    CloseHandle(map);
}

TEST(MireloInit, EventIsAutoResetAndShared) {
    HANDLE a = CreateMireloEvent();
    HANDLE b = CreateMireloEvent();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT) << "not set at creation";
    ASSERT_TRUE(SetEvent(a));
    EXPECT_EQ(WaitForSingleObject(b, 1000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT) << "auto-reset";
    CloseHandle(a);
    CloseHandle(b);
}

TEST(MireloInit, CommandWithoutTheDeviceLogsTheOpenError) {
    SetMireloCmd(0x11223344);
    std::ifstream log(g_root / "run" / "events.jsonl");
    std::stringstream all;
    all << log.rdbuf();
    EXPECT_NE(all.str().find("opening device 'HSP1:'"), std::string::npos) << all.str();
}

void RemoveUnitObjects() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev/shm", ec))
        if (e.path().filename().string().find(g_unit) != std::string::npos) fs::remove(e.path(), ec);
    fs::remove_all(g_root, ec);
}

}  // namespace

int main(int argc, char** argv) {
    g_unit = "t" + std::to_string(getpid()) + "mx";
    g_root = fs::temp_directory_path() / ("kvr-" + g_unit);
    fs::create_directories(g_root / "run");
    fs::create_directories(g_root / "flash");
    setenv("KVR_UNIT", g_unit.c_str(), 1);
    setenv("KVR_RUN", (g_root / "run").c_str(), 1);
    setenv("KVR_FLASH", (g_root / "flash").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    // The tests run in a child so that the unit's objects are removed even when a test aborts.
    pid_t child = fork();
    if (child == 0) std::_Exit(RUN_ALL_TESTS());
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    RemoveUnitObjects();
    if (child < 0) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
