// A unit of its own for each test process of the device tests, with helpers to wait for what the
// board and the programs log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/kernel_board.h"
#include "platform/unit.h"

class DeviceUnit : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string id = "t" + std::to_string(getpid()) + "d";
        base_ = std::filesystem::path("/tmp") / ("kvr-" + id);
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(base_ / "flash");
        std::filesystem::create_directories(base_ / "run");
        setenv("KVR_UNIT", id.c_str(), 1);
        setenv("KVR_FLASH", (base_ / "flash").c_str(), 1);
        setenv("KVR_RUN", (base_ / "run").c_str(), 1);
        unsetenv("KVR_COM3");
    }
    void TearDown() override {
        plat::DestroyUnit();
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

private:
    std::filesystem::path base_;
};

inline ::testing::Environment* const g_deviceUnit = ::testing::AddGlobalTestEnvironment(new DeviceUnit);

// Polls `done` until it holds or `ms` pass; true when it held.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline std::string EventLog() {
    std::ifstream in(plat::RuntimeDir() + "/events.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool LogHas(const std::string& text) {
    return WaitUntil([&] { return EventLog().find(text) != std::string::npos; });
}
