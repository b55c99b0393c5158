// A unit assembled from the staged flash store with tools/make-unit.sh: what lands in its folders,
// what a second assembly keeps or, with --fresh, drops, the script's refusals, and a board run on
// the assembled unit that leaves its folders as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kvrtest/unit_run.h"

namespace systest {
namespace {

const fs::path kStage = fs::path(KVR_BUILD_DIR) / "stage" / "flash";

// Every regular file of the stage, as a path relative to it.
std::vector<fs::path> StagedFiles() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(kStage))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), kStage));
    return out;
}

TEST(UnitAssembly, FlashHoldsEveryStagedFileAndTheCardItsReadme) {
    UnitRun u;
    ASSERT_EQ(0, u.Make()) << u.MakeOutput();
    const std::vector<fs::path> staged = StagedFiles();
    ASSERT_FALSE(staged.empty());
    for (const char* must : {"VirodeDuzo/KVR/Skin/bg.inf", "VirodeDuzo/KVR/Skin/Setting_amber.dat",
                             "VirodeDuzo/KVR/Skin/Dynamic_Red.dat", "Windows/kexpand.dll"})
        EXPECT_TRUE(fs::exists(u.flash() / must)) << must;
    for (const fs::path& f : staged) {
        const fs::path got = u.flash() / f;
        ASSERT_TRUE(fs::exists(fs::symlink_status(got))) << f;
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(got))) << f;
        EXPECT_EQ(fs::file_size(kStage / f), fs::file_size(got)) << f;
    }
    EXPECT_TRUE(fs::is_regular_file(u.card() / "README.txt"));
}

TEST(UnitAssembly, SecondAssemblyKeepsWhatTheUnitWroteAndFreshDropsIt) {
    UnitRun u;
    ASSERT_EQ(0, u.Make()) << u.MakeOutput();
    const fs::path sysData = u.flash() / "VirodeDuzo" / "SysData.dat";
    const fs::path registry = u.flash() / "registry.txt";
    std::ofstream(sysData) << "settings";
    std::ofstream(registry) << "keys";
    // A staged file replaced by another file goes back to the staged one.
    const fs::path bg = u.flash() / "VirodeDuzo" / "KVR" / "Skin" / "bg.inf";
    fs::remove(bg);
    std::ofstream(bg) << "not a layout";

    ASSERT_EQ(0, u.Make(false)) << u.MakeOutput();
    EXPECT_EQ("settings", ReadAll(sysData));
    EXPECT_EQ("keys", ReadAll(registry));
    EXPECT_EQ(ReadAll(kStage / "VirodeDuzo" / "KVR" / "Skin" / "bg.inf"), ReadAll(bg));

    ASSERT_EQ(0, u.Make(true)) << u.MakeOutput();
    EXPECT_FALSE(fs::exists(sysData));
    EXPECT_FALSE(fs::exists(registry));
    EXPECT_TRUE(fs::exists(bg));
}

TEST(UnitAssembly, RefusesAMissingStageAndAMissingDestination) {
    UnitRun u;
    EXPECT_EQ(1, u.Make(true, (u.base() / "no-build").string()));
    EXPECT_NE(std::string::npos, u.MakeOutput().find("no staged flash store")) << u.MakeOutput();
    EXPECT_FALSE(fs::exists(u.dir()));

    const int status = std::system("bash '" KVR_MAKE_UNIT_SCRIPT "' >/dev/null 2>&1");
    EXPECT_EQ(2, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

TEST(UnitAssembly, BoardRunsOnTheAssembledUnitAndLeavesItsFolders) {
    UnitRun u;
    ASSERT_EQ(0, u.Make()) << u.MakeOutput();
    const int code = u.Run("mark assembled\n", {"--headless", "--boot", "none"});
    EXPECT_EQ(0, code) << u.Output();
    const std::string events = u.Events();
    EXPECT_NE(std::string::npos, events.find("\"kind\":\"mark\"")) << events;
    EXPECT_NE(std::string::npos, events.find("assembled")) << events;
    EXPECT_NE(std::string::npos, events.find("\"kind\":\"poweroff\"")) << events;
    // The unit's folders stay as they were made; the board's shared objects are gone.
    for (const fs::path& f : StagedFiles()) EXPECT_TRUE(fs::exists(u.flash() / f)) << f;
    EXPECT_TRUE(fs::exists(u.card() / "README.txt"));
    EXPECT_FALSE(fs::exists("/dev/shm/" + u.unit() + "-panel"));
}

}  // namespace
}  // namespace systest
