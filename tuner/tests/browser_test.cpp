// The media browser's list: which folder or file each entry is, and what counts the receive
// library may give that make an empty list.
#include <vector>

#include "browser_list.h"
#include "tuner_test_unit.h"

namespace tunertest {
namespace {

// Table tests check the list sums, BrowserEntryCount, BrowserEntryAt and ThumbListTop, without a
// screen. The fixture tests then drive the browser through touches and paints: BrowserActions lays
// out touch rectangles and releases a button by its id, and BrowserTracks adds a disc's track list
// by writing bytes of MediaSourceStatus. Results are read from BrowserState and from the bytes
// sent.
TEST(BrowserList, EntriesOfEachKindOfList) {
    struct Case {
        const char* what;
        // In order: folders counted with the root, files of the root, files of the open folder,
        // and whether the root is unnamed.
        FolderCounts counts;
        DWORD folder, topLevel, entry;
        DWORD total;
        BrowserEntry want;
    };
    // An unnamed root is not listed itself: 4 - 1 folders and 2 files make 5 entries, and entry 4
    // is file 0. A file count of -1 is taken as none, so 3 - 1 folders and no files make 2.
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
        // The other fields of an entry that does not exist are left unchecked.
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
        // Rectangles 60 wide and 70 apart do not overlap, so the centre of one belongs to one id
        // only.
        for (LONG k = 0; k < static_cast<LONG>(LIST_RECTS); ++k) g_ListRects[k] = {k * 70, 400, k * 70 + 60, 420};
        UiMode = UI_MODE_BROWSER;
    }
    // Button id n is rectangle n - 1; ActionButton is set by hand because no touch-down comes
    // first.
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
    // Content 1 makes it a track list: the open folder 3 no longer matters, and id 2 leaves at
    // once.
    MediaSourceStatus[MediaStatusIndex(0x41)] = 1;
    BrowserState.Folder = 3;
    EXPECT_EQ(Release(2), (std::vector<BYTE>{0x08, 0x01})) << "a disc's track list has no folders";
}

TEST_F(BrowserActions, ARowReleasedAfterTheListMovedOnlyBounces) {
    BrowserState.ItemCount = 5;
    BrowserState.ListTop = 1;
    ListChosen = 4;  // chosen at touch-down, the list moved since
    // Id 7 is the first row, which with ListTop 1 is entry 1 and not the chosen 4.
    EXPECT_EQ(Release(7), (std::vector<BYTE>{0x08, 0xFF}));
    EXPECT_EQ(BrowserBounce, 20);
    BrowserState.ItemCount = 1;
    EXPECT_TRUE(Release(9).empty()) << "no entry under the third row";
}

}  // namespace
}  // namespace tunertest

namespace tunertest {
namespace {

TEST(BrowserList, TheThumbChoosesTheFirstRowWithinTheList) {
    struct Case {
        DWORD total;
        bool root;
        int position;
        DWORD top;
    };
    // At 300 the plain list comes to 16 + 1 = 17 and is held to 16, the last start that fills five
    // rows; the root's 150 gives 15 x 50 / 100 = 7, plus 1.
    const std::vector<Case> cases = {
        {20, false, 150, 9},                                              // 16 x 50 / 100 + 1
        {20, false, 0, 1},    {20, false, -40, 1}, {20, false, 300, 16},  // not past the last first row
        {20, false, 900, 16}, {20, true, 300, 16}, {20, true, 150, 8},    // the root counts one less
        {6, true, 300, 2},    {5, false, 300, 1},  {0, false, 150, 1},    // a list that does not scroll
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbListTop(c.total, c.root, c.position), c.top) << c.total << "/" << c.root << "/" << c.position;
}

// A disc's numbered tracks, from the record alone.
class BrowserTracks : public BrowserActions {
protected:
    // Count and playing number are stored high byte first, so a count of 20 is 0x00 at 0x4A and
    // 0x14 at 0x4B.
    void Tracks(BYTE content, WORD count, WORD playing) {
        MediaSourceStatus[MediaStatusIndex(0x41)] = content;
        MediaSourceStatus[MediaStatusIndex(0x4A)] = static_cast<BYTE>(count >> 8);
        MediaSourceStatus[MediaStatusIndex(0x4B)] = static_cast<BYTE>(count & 0xFF);
        MediaSourceStatus[MediaStatusIndex(0x4C)] = static_cast<BYTE>(playing >> 8);
        MediaSourceStatus[MediaStatusIndex(0x4D)] = static_cast<BYTE>(playing & 0xFF);
    }
    static void Paint() { DrawBrowserScreen(nullptr); }
};

TEST_F(BrowserTracks, ATrackIsPlayedByItsNumberOnlyWhenTheRowStayedUnderTheFinger) {
    Tracks(1, 3, 1);
    BrowserState.ListKind = 1;
    LoadBrowserPage(0, 1);
    EXPECT_EQ(BrowserState.ItemCount, 3u);
    EXPECT_EQ(BrowserState.ListTop, 1u);
    EXPECT_TRUE(BrowserPageState.Rows[1].IsTrack && BrowserPageState.Rows[3].Exists &&
                !BrowserPageState.Rows[4].Exists);
    // Id 8 is the second row, entry 2 here; the track number is expected in the sixth byte and the
    // list kind in the last.
    ListChosen = 2;
    EXPECT_EQ(Release(8), (std::vector<BYTE>{0x40, 0x22, 0x00, 0x00, 0x00, 0x02, 0x01}));
    ListChosen = 1;
    EXPECT_EQ(Release(8), (std::vector<BYTE>{0x08, 0xFF})) << "the list moved under the finger";

    Tracks(2, 30, 12);  // video tracks are the video list's
    BrowserState.ListKind = 3;
    // Asked for 29, the page starts at 30 - 5 + 1 = 26, so the second row is track 27, sent as
    // 0x1B.
    LoadBrowserPage(0, 29);
    EXPECT_EQ(BrowserState.ListTop, 26u) << "the last page";
    ListChosen = 27;
    EXPECT_EQ(Release(8), (std::vector<BYTE>{0x40, 0x22, 0x00, 0x00, 0x00, 0x1B, 0x03}));
}

TEST_F(BrowserTracks, TheScreenOpensAtThePlayingTrackAndTheEntranceBounceSteps) {
    Tracks(1, 20, 12);
    Paint();
    EXPECT_EQ(BrowserState.ListKind, 1u);
    EXPECT_EQ(BrowserState.ListTop, 10u) << "the playing track in the third row";
    // The opening paint is not recorded; the two closing zeros show that the bounce comes to rest.
    std::vector<int> bounce;
    for (int paint = 0; paint < 8; ++paint) {
        Paint();
        bounce.push_back(BrowserBounce);
    }
    EXPECT_EQ(bounce, (std::vector<int>{40, 16, -10, -20, -12, -6, 0, 0}));
}

TEST_F(BrowserTracks, TheThumbDragMovesTheRowsAndIsLetGoWithTheFinger) {
    Tracks(1, 20, 1);
    Paint();
    const SkinIcon& bar = g_S3Icon[7];
    // The 150 matches the position that gives first row 9 of 20 in the ThumbListTop table.
    Down({770, bar.y + g_S3Icon[8].y + 150});
    Paint();
    EXPECT_EQ(ThumbDrag, 1u);
    EXPECT_EQ(BrowserState.ListTop, 9u);
    POINT end{770, bar.y + 460};
    g_ptTouch = end;
    OnTouchMove(0, &end);
    Paint();
    EXPECT_EQ(BrowserState.ListTop, 16u) << "no further than the last first row";
    OnTouchUp(0, &end);
    Paint();
    EXPECT_EQ(ThumbDrag, 0u);
    Paint();
    EXPECT_EQ(BrowserState.ListTop, 16u) << "the rows rest where the thumb left them";
}

TEST_F(BrowserTracks, TheListTheMcuAsksForReplacesThePlayingOne) {
    Tracks(4, 0, 0);
    MediaSourceStatus[MediaStatusIndex(0x64)] = 3;
    Paint();
    EXPECT_EQ(BrowserState.ListKind, 3u) << "the video list at the screen's start";
    // The record still says 3, so the next paint shows that an unchanged list type does not undo
    // the choice of tab.
    BrowserState.ListKind = 1;  // the music tab
    Paint();
    EXPECT_EQ(BrowserState.ListKind, 1u);
    MediaSourceStatus[MediaStatusIndex(0x64)] = 2;
    Paint();
    EXPECT_EQ(BrowserState.ListKind, 2u) << "a new list type is followed";
    EXPECT_EQ(BrowserState.Folder, 0u);
}

}  // namespace
}  // namespace tunertest
