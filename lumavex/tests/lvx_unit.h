// A unit of its own for the test process (KVR_UNIT "t<pid>x", fresh KVR_FLASH and KVR_RUN), set
// before the first call into the layer and removed, shared objects and folders, after the last test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel_board.h"
#include "platform/shm.h"
#include "platform/unit.h"

namespace lvxtest {

struct Unit {
    std::string name;
    std::string root;
    std::string flash;
};

inline Unit& TheUnit() {
    static Unit u;
    return u;
}

class UnitEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Unit& u = TheUnit();
        u.name = "t" + std::to_string(getpid()) + "x";
        std::string tmpl = "/tmp/kvr-" + u.name + "-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        u.root = buf.data();
        u.flash = u.root + "/flash";
        std::filesystem::create_directories(u.flash);
        std::filesystem::create_directories(u.root + "/run");
        setenv("KVR_UNIT", u.name.c_str(), 1);
        setenv("KVR_FLASH", u.flash.c_str(), 1);
        setenv("KVR_RUN", (u.root + "/run").c_str(), 1);
    }
    void TearDown() override {
        plat::SharedSegment::Unlink(TheUnit().name + "-panel");
        plat::DestroyUnit();
        std::error_code ec;
        std::filesystem::remove_all(TheUnit().root, ec);
    }
};

inline ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new UnitEnvironment);

}  // namespace lvxtest
