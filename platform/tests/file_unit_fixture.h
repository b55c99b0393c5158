// A unit of its own for each test process: fresh flash, runtime and card folders under /tmp,
// removed again after each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/unit.h"
#include "platform/win.h"

class FileUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string id = "t" + std::to_string(getpid()) + "f";
        base_ = std::filesystem::path("/tmp") / ("kvr-" + id);
        std::filesystem::remove_all(base_);
        flash_ = base_ / "flash";
        run_ = base_ / "run";
        card_ = base_ / "card";
        outside_ = base_ / "outside";
        for (const auto& d : {flash_, run_, card_, outside_}) std::filesystem::create_directories(d);
        setenv("KVR_UNIT", id.c_str(), 1);
        setenv("KVR_FLASH", flash_.c_str(), 1);
        setenv("KVR_RUN", run_.c_str(), 1);
    }

    void TearDown() override {
        plat::SetCardDir("");
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    // Writes a host file below `dir`, making the folders on the way.
    static void Put(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    static std::string Get(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path base_, flash_, run_, card_, outside_;
};
