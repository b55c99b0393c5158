#include "demo_unit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "demo.h"

namespace demotest {
namespace {

namespace fs = std::filesystem;

class UnitEnvironment : public ::testing::Environment {
public:
    UnitEnvironment() {
        m_unit = "t" + std::to_string(getpid()) + "demo";
        m_root = (fs::temp_directory_path() / ("kvr-demotest-" + m_unit)).string();
        // Only the names here: listing the tests must leave nothing behind.
        setenv("KVR_UNIT", m_unit.c_str(), 1);
        setenv("KVR_FLASH", (m_root + "/flash").c_str(), 1);
        setenv("KVR_RUN", (m_root + "/run").c_str(), 1);
    }
    void SetUp() override {
        const fs::path skin = m_root + "/flash/VirodeDuzo/KVR/Skin";
        fs::create_directories(skin);
        fs::create_directories(m_root + "/run");
        for (const auto& e : fs::directory_iterator(DEMO_SKIN_DIR))
            if (e.path().filename().string().rfind("Demo", 0) == 0 || e.path().filename().string().rfind("5930_", 0) == 0)
                fs::copy_file(e.path(), skin / e.path().filename());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
        for (const auto& e : fs::directory_iterator("/dev/shm", ec))
            if (e.path().filename().string().find(m_unit) != std::string::npos) fs::remove(e.path(), ec);
    }
    std::string Root() const { return m_root; }

private:
    std::string m_unit, m_root;
};

UnitEnvironment* g_env = static_cast<UnitEnvironment*>(::testing::AddGlobalTestEnvironment(new UnitEnvironment));

}  // namespace

std::string FlashPath(std::string_view relative) { return g_env->Root() + "/flash/" + std::string(relative); }

void ResetDemo() {
    std::memset(DemoText, 0, sizeof DemoText);
    std::memset(DemoButtonImage, 0, sizeof DemoButtonImage);
    std::memset(DemoButtons, 0, sizeof DemoButtons);
    std::memset(DemoFrames, 0, sizeof DemoFrames);
    std::memset(g_DemoLangTexts, 0, sizeof g_DemoLangTexts);
    std::memset(&g_AppComInfo, 0, sizeof g_AppComInfo);
    g_bDemoPanel = 0;
    g_nDemoPressed = 0;
    g_nDemoHighlight = 0;
    g_bFirstPause = 0;
    g_bRedraw = 0;
    UiMode = 0;
    g_nPrevUiMode = 0;
    DemoOnDestroy();
    PlaformInit();
}

}  // namespace demotest
