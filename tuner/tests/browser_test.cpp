// The media browser's list: which folder or file each entry is, and what counts the receive
// library may give that make an empty list.
#include <vector>

#include "browser_list.h"
#include "tuner_test_unit.h"

namespace tunertest {
namespace {

TEST(BrowserList, EntriesOfEachKindOfList) {
    struct Case {
        const char* what;
        FolderCounts counts;
        DWORD folder, topLevel, entry;
        DWORD total;
        BrowserEntry want;
    };
    const std::vector<Case> cases = {
        // D = 4 with an unnamed root: folders 1..3, then the root's two files.
        {"unnamed root, a folder", {4, 2, 0, true}, 0, 1, 3, 5, {true, true, 3, 0}},
        {"unnamed root, its first file", {4, 2, 0, true}, 0, 1, 4, 5, {true, false, 0, 0}},
        {"unnamed root, past the end", {4, 2, 0, true}, 0, 1, 6, 5, {}},
        {"named root, the folders", {4, 2, 0, false}, 0, 1, 1, 4, {true, true, 0, 0}},
        {"named root, its own files", {4, 2, 0, false}, 0, 0, 2, 2, {true, false, 0, 1}},
        {"inside a folder", {4, 2, 3, true}, 3, 1, 3, 3, {true, false, 3, 2}},
        {"entry 0 is none", {4, 2, 3, true}, 3, 1, 0, 3, {}},
        {"a folder count of -1", {-1, 5, 0, true}, 0, 1, 1, 0, {}},
        {"a folder count of 0", {0, 5, 0, true}, 0, 1, 1, 0, {}},
        {"a file count of -1", {3, -1, -1, true}, 2, 1, 1, 0, {}},
        {"a root file count of -1", {3, -1, 0, true}, 0, 1, 2, 2, {true, true, 2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrowserEntryCount(c.counts, c.folder, c.topLevel), c.total) << c.what;
        const BrowserEntry e = BrowserEntryAt(c.counts, c.folder, c.topLevel, c.entry);
        EXPECT_EQ(e.Exists, c.want.Exists) << c.what;
        if (!c.want.Exists) continue;
        EXPECT_EQ(e.IsFolder, c.want.IsFolder) << c.what;
        EXPECT_EQ(e.Folder, c.want.Folder) << c.what;
        EXPECT_EQ(e.File, c.want.File) << c.what;
    }
}

class BrowserActions : public TunerTest {
protected:
    void SetUp() override {
        TunerTest::SetUp();
        for (LONG k = 0; k < static_cast<LONG>(LIST_RECTS); ++k) g_ListRects[k] = {k * 70, 400, k * 70 + 60, 420};
        UiMode = UI_MODE_BROWSER;
    }
    std::vector<BYTE> Release(DWORD id) {
        ActionButton = id;
        g_ptTouch = CentreOf(g_ListRects[id - 1]);
        PageTouchUp();
        return TakeWords();
    }
};

TEST_F(BrowserActions, TabsBackAndTheNowPlayingKey) {
    BrowserState.ListKind = 1;
    BrowserState.Folder = 2;
    EXPECT_EQ(Release(5), (std::vector<BYTE>{0x08, 0xFF}));
    EXPECT_EQ(BrowserState.ListKind, 2u);
    EXPECT_EQ(BrowserState.Folder, 0u) << "another kind opens at its root";
    BrowserState.TopLevel = 1;
    EXPECT_EQ(Release(2), (std::vector<BYTE>{0x08, 0x01})) << "back at the top leaves the browser";
    MediaSourceStatus[MediaStatusIndex(0x41)] = 1;
    BrowserState.Folder = 3;
    EXPECT_EQ(Release(2), (std::vector<BYTE>{0x08, 0x01})) << "a disc's track list has no folders";
}

TEST_F(BrowserActions, ARowReleasedAfterTheListMovedOnlyBounces) {
    BrowserState.ItemCount = 5;
    BrowserState.ListTop = 1;
    ListChosen = 4;  // chosen at touch-down, the list moved since
    EXPECT_EQ(Release(7), (std::vector<BYTE>{0x08, 0xFF}));
    EXPECT_EQ(BrowserBounce, 20);
    BrowserState.ItemCount = 1;
    EXPECT_TRUE(Release(9).empty()) << "no entry under the third row";
}

}  // namespace
}  // namespace tunertest
