/*
 * Prepares the Demo for unit tests in two stages. A global test environment, registered during
 * static initialisation, copies the skin files into the unit's flash before the first test runs.
 * ResetDemo then clears the shared globals before it calls PlaformInit, so nothing from an earlier
 * test remains in the zeroed tables.
 */
#include "demo_unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "demo.h"

namespace demotest {
namespace {

namespace fs = std::filesystem;

// The Demo's skin files as the build drew them, in the unit's skin folder once the unit exists.
class DemoSkin : public ::testing::Environment {
public:
    void SetUp() override {
        const fs::path skin = FlashPath("VirodeDuzo/KVR/Skin");
        fs::create_directories(skin);
        for (const auto& e : fs::directory_iterator(DEMO_SKIN_DIR))
            if (e.path().filename().string().rfind("Demo", 0) == 0 ||
                e.path().filename().string().rfind("5930_", 0) == 0)
                fs::copy_file(e.path(), skin / e.path().filename());
    }
};

::testing::Environment* const g_demoSkin = ::testing::AddGlobalTestEnvironment(new DemoSkin);

}  // namespace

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
    // Leaves the event unsignalled, so a signal from an earlier test cannot carry over into this
    // one.
    ResetEvent(g_hPauseCut);
}

}  // namespace demotest
