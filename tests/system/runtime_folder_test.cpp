// The runtime folder holds the device socket every program trusts and the log the board appends to:
// the board makes it private, and a folder or a link another user planted beforehand is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "board_run.h"

namespace systest {
namespace {

// The mark is written only once the program is in the foreground, so finding it in the log shows
// that the board came up fully.
constexpr const char* kScript = "expect-foreground \"TestProg\"\nmark up\nend\n";

// The board's arguments without "--run DIR": the board picks its default folder.
std::vector<std::string> WithoutRun(std::vector<std::string> args) {
    auto it = std::find(args.begin(), args.end(), "--run");
    // The flag and its value go together; "--run" must therefore be followed by a value, or the
    // erase would pass the end.
    if (it != args.end()) args.erase(it, it + 2);
    return args;
}

// The child is started directly because both the arguments and the environment differ from what
// BoardRun::Run is given. XDG_RUNTIME_DIR points into the test's own base folder, which keeps the
// run out of the real user's runtime folder.
TEST(RuntimeFolder, DefaultIsMadePrivateInTheUsersRuntimeFolder) {
    BoardRun b;
    const fs::path xdg = b.base() / "xdg";
    fs::create_directories(xdg);
    Child& c = b.child();
    ASSERT_TRUE(c.Start(WithoutRun(b.Args(kScript, {"--headless", "--keep"})), {{"XDG_RUNTIME_DIR", xdg.string()}},
                        b.base() / "board.out"));
    ASSERT_EQ(0, c.Wait(std::chrono::seconds(90))) << b.output();
    const fs::path run = xdg / ("kvr-" + b.unit());
    struct stat st {};
    // lstat does not follow links, so a link standing in for the folder would fail the S_ISDIR
    // check.
    ASSERT_EQ(0, lstat(run.c_str(), &st)) << b.output();
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask takes in the set-id and sticky bits too, so the mode must be exactly 0700.
    EXPECT_EQ(0700u, st.st_mode & 07777);
    EXPECT_NE(std::string::npos, ReadAll(run / "events.jsonl").find("\"kind\":\"mark\",\"text\":\"up\"")) << b.output();
}

TEST(RuntimeFolder, PlantedFoldersAndLinksAreRefused) {
    struct Case {
        const char* what;
        // Prepares `run` before the board starts; `victim` is a file whose text must survive the
        // refusal.
        void (*plant)(const fs::path& run, const fs::path& victim);
        bool needsRoot;
    };
    static const Case kCases[] = {
        {"a folder everyone may write, its log a link to another file",
         [](const fs::path& run, const fs::path& victim) {
             fs::create_directories(run);
             fs::permissions(run, fs::perms::all);
             fs::create_symlink(victim, run / "events.jsonl");
         },
         false},
        {"a link to a folder",
         [](const fs::path& run, const fs::path& victim) {
             fs::create_directories(victim.parent_path() / "elsewhere");
             // The target is private to its owner, so the link itself is the only ground for
             // refusal.
             fs::permissions(victim.parent_path() / "elsewhere", fs::perms::owner_all);
             fs::create_symlink(victim.parent_path() / "elsewhere", run);
         },
         false},
        {"a folder of another user",
         [](const fs::path& run, const fs::path& victim) {
             fs::create_directories(run);
             // With the mode already 0700, only the owner is wrong in this case.
             fs::permissions(run, fs::perms::owner_all);
             fs::create_symlink(victim, run / "events.jsonl");
             EXPECT_EQ(0, chown(run.c_str(), 65534, 65534));
         },
         true},
    };
    for (const Case& c : kCases) {
        if (c.needsRoot && geteuid() != 0) continue;  // only root can give a folder to another user
        BoardRun b;
        const fs::path victim = b.base() / "victim.txt";
        std::ofstream(victim) << "untouched\n";
        c.plant(b.run(), victim);
        EXPECT_EQ(2, b.Run(kScript)) << c.what << "\n" << b.output();
        EXPECT_NE(std::string::npos, b.output().find("is not a private folder of this user")) << c.what << "\n"
                                                                                              << b.output();
        // Two cases link the log to this file, so a log line written before the refusal would show
        // up here.
        EXPECT_EQ("untouched\n", ReadAll(victim)) << c.what;
        // The refusal must come before the socket is made. For the linked folder this path
        // resolves into "elsewhere", so that folder is checked as well.
        EXPECT_FALSE(fs::exists(b.run() / "devices.sock")) << c.what;
    }
}

}  // namespace
}  // namespace systest
