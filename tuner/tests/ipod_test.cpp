// The iPod's pages in the media browser: which pages exist, how a pull moves the rows and asks for
// a page, and which rows of a page a release opens.
#include <cstring>
#include <vector>

#include "browser_list.h"
#include "ipod_pages.h"
#include "receive/mirelo_records.h"
#include "receive/mirelo.h"
#include "tuner_test_unit.h"

namespace tunertest {
namespace {

// The cursor is the number, from 1, of the first item on a page of eight. A next page exists when
// cursor + 8 is not past the total: 9 + 8 = 17 fits in 20 but not in 16. The last-page flag marks
// a page that is not full, so 16 items at cursor 9 do not set it; 20 at 17 do, with 20 - 17 + 1 =
// 4 shown.
TEST(IpodPages, PageRulesOverTheCountAndTheCursor) {
    struct Case {
        DWORD total, cursor;
        bool next, prev, last;
        DWORD shown;
    };
    const std::vector<Case> cases = {
        {20, 1, true, false, false, 8}, {20, 9, true, true, false, 8},  {20, 17, false, true, true, 4},
        {16, 1, true, false, false, 8}, {16, 9, false, true, false, 8}, {8, 1, false, false, false, 8},
        {5, 1, false, false, true, 5},  {0, 1, false, false, true, 0},  {9, 9, false, true, true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IpodNextPageExists(c.total, c.cursor), c.next) << c.total << "/" << c.cursor;
        EXPECT_EQ(IpodPrevPageExists(c.cursor), c.prev) << c.total << "/" << c.cursor;
        EXPECT_EQ(IpodOnLastPage(c.total, c.cursor), c.last) << c.total << "/" << c.cursor;
        EXPECT_EQ(IpodItemsShown(c.total, c.cursor), c.shown) << c.total << "/" << c.cursor;
    }
}

// Steps the release paint by paint and collects the offsets until the rows are back at 0 or the
// paints run out. The test for an empty list makes sure that at least one step is taken, even from
// offset 0.
std::vector<int> Release(IpodPullState* s, int paints) {
    std::vector<int> seen;
    for (int i = 0; i < paints && (s->Offset != 0 || seen.empty()); ++i) {
        IpodPullRelease(s, 480);
        seen.push_back(s->Offset);
    }
    return seen;
}

// The two flags tell whether a previous and a next page exist. A return of 0 means no page is
// asked for, and PageAnim stays 0. From 100 the rows go 85, 73 and then straight to 0, while a
// pull of 50 runs through smaller steps and has let go by its end.
TEST(IpodPages, APullTowardsNoPageSpringsBack) {
    // 20 items, cursor 1: there is no previous page.
    IpodPullState s{};
    EXPECT_EQ(IpodPullDrag(&s, 100, false, true), 0);
    EXPECT_EQ(s.Pull, 2u);
    EXPECT_EQ(Release(&s, 20), (std::vector<int>{85, 73, 0}));
    EXPECT_EQ(s.PageAnim, 0u);
    EXPECT_EQ(s.Pull, 2u) << "an offset zeroed at once lets the pull go on the next paint";
    // This extra paint at offset 0 is what clears the pull; a caller that stopped painting at 0
    // would leave it set.
    IpodPullRelease(&s, 480);
    EXPECT_EQ(s.Pull, 0u);

    IpodPullState small{};
    EXPECT_EQ(IpodPullDrag(&small, 50, true, true), 0) << "50 pixels ask for nothing";
    EXPECT_EQ(Release(&small, 20), (std::vector<int>{35, 23, 13, 5, 0}));
    EXPECT_EQ(small.Pull, 0u);
}

// A pull up is negative. At -90 it asks for the next page with 0x25, and going on to -100 asks for
// nothing more. The steps then grow from 25 to 74 pixels as the rows leave the screen.
TEST(IpodPages, APullUpAsksForTheNextPageOnceAndTheRowsComeBackFromBelow) {
    IpodPullState s{};
    EXPECT_EQ(IpodPullDrag(&s, -90, false, true), 0x25);
    EXPECT_EQ(IpodPullDrag(&s, -100, false, true), 0) << "once per pull";
    EXPECT_EQ(s.PageAnim, 1u);
    // Seven paints stop the helper at -421, just before the edge. One more step of at least 74
    // would pass -480, so the next call is made alone to catch the jump to the other side.
    const std::vector<int> away = Release(&s, 7);
    EXPECT_EQ(away, (std::vector<int>{-125, -155, -191, -234, -285, -347, -421}));
    IpodPullRelease(&s, 480);
    EXPECT_EQ(s.Offset, 480) << "past the top the rows re-enter at the bottom edge";
    EXPECT_EQ(s.PageAnim, 2u);
    EXPECT_EQ(s.PageStep, 2u);
    EXPECT_EQ(Release(&s, 20), (std::vector<int>{389, 316, 257, 210, 173, 143, 119, 100, 85, 73, 0}));
}

// The mirror of the pull up: 0x24 asks for the previous page, the rows leave downwards and come
// back in from -480.
TEST(IpodPages, APullDownAsksForThePreviousPageAndTheRowsComeBackFromAbove) {
    IpodPullState s{};
    EXPECT_EQ(IpodPullDrag(&s, 120, true, true), 0x24);
    EXPECT_EQ(s.Pull, 1u);
    // The loop ends at the paint that switches PageAnim to 2, so the offset is checked right at
    // re-entry. Both loops have a limit, so that a slide that never ended would fail the checks
    // and not hang the test.
    for (int i = 0; i < 20 && s.PageAnim != 2; ++i) IpodPullRelease(&s, 480);
    EXPECT_EQ(s.Offset, -480);
    EXPECT_EQ(s.PageStep, 16u);
    for (int i = 0; i < 30 && s.Offset != 0; ++i) IpodPullRelease(&s, 480);
    EXPECT_EQ(s.Offset, 0);
}

// The browser over a receive area of the test's own.
class MappedBrowser : public TunerTest {
protected:
    // The named mapping exists before MireloInit runs, so the records a test writes through area_
    // are the ones the browser reads. A failed ASSERT ends SetUp and the test body is then
    // skipped. ListKind starts at 4, the iPod's list.
    void SetUp() override {
        TunerTest::SetUp();
        UiMode = UI_MODE_BROWSER;
        BrowserState.ListKind = 4;
        for (LONG k = 0; k < static_cast<LONG>(LIST_RECTS); ++k) g_ListRects[k] = {k * 70, 20, k * 70 + 60, 60};
        map_ =
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, MIRELO_MAP_SIZE, u"KV_MIRELO_MAPFILE");
        ASSERT_NE(map_, nullptr);
        area_ = static_cast<BYTE*>(MapViewOfFile(map_, FILE_MAP_ALL_ACCESS, 0, 0, MIRELO_MAP_SIZE));
        ASSERT_NE(area_, nullptr);
        ASSERT_EQ(MireloInit(), 1);
    }
    // TearDown runs even after SetUp has stopped early, hence the null checks. The view is
    // unmapped before its handle is closed, and the base class comes last.
    void TearDown() override {
        if (area_ != nullptr) UnmapViewOfFile(area_);
        if (map_ != nullptr) CloseHandle(map_);
        TunerTest::TearDown();
    }
    HANDLE map_ = nullptr;
    BYTE* area_ = nullptr;
};

// An iPod page in the area.
class IpodBrowser : public MappedBrowser {
protected:
    // Puts the page into the receive area as the library would, and sets ItemCount by hand because
    // the browser has not painted and taken it over itself.
    void Page(WORD total, WORD cursor) {
        auto* h = reinterpret_cast<ReceiveHeader*>(area_);
        h->IpodCurPage = 1;
        auto* b = reinterpret_cast<IpodBlock*>(area_ + MIRELO_IPOD_OFFSET);
        b->Total = total;
        b->Cursor = cursor;
        BrowserState.ItemCount = total;
    }
    // Ids from 7 on are rows, 48 pixels apart and placed from an icon, so id 14 is 7 * 48 = 336
    // below id 7. Lower ids are keys with a list rectangle of their own.
    std::vector<BYTE> Release(DWORD id) {
        ActionButton = id;
        const SkinIcon& at = g_S3Icon[2];
        g_ptTouch =
            id >= 7 ? POINT{at.x + 10, at.y - 54 + 48 * static_cast<LONG>(id - 7)} : CentreOf(g_ListRects[id - 1]);
        PageTouchUp();
        return TakeWords();
    }
};

// The last byte of the word is the row on the page and not the item in the whole list: with the
// cursor at 17, id 10 sends 3, although it is item 20. Rows past the items shown send nothing.
TEST_F(IpodBrowser, RowsOfThePageOpenTheirItemAndTheKeysAreTheIpods) {
    Page(20, 1);
    EXPECT_EQ(Release(7), (std::vector<BYTE>{0x40, 0x23, 0x00, 0x00}));
    EXPECT_EQ(Release(14), (std::vector<BYTE>{0x40, 0x23, 0x00, 0x07}));
    EXPECT_EQ(Release(4), (std::vector<BYTE>{0x40, 0x28}));
    EXPECT_EQ(Release(5), (std::vector<BYTE>{0x40, 0x29}));
    EXPECT_TRUE(Release(6).empty());
    EXPECT_EQ(BrowserState.ListKind, 4u) << "the tabs are the iPod's keys";

    Page(20, 17);  // the last page holds four items
    EXPECT_EQ(Release(10), (std::vector<BYTE>{0x40, 0x23, 0x00, 0x03}));
    EXPECT_TRUE(Release(11).empty()) << "no fifth item on the last page";
    Page(3, 1);
    EXPECT_TRUE(Release(10).empty()) << "no fourth item";
}

// A stick's list that comes once the library has its data: the spinner first, then the list.
TEST_F(MappedBrowser, AFileListIsLoadedOnceTheListDataIsReady) {
    // These bytes switch the browser from the iPod's list to a file list; the first paint changes
    // ListKind from 4 to 1 and leaves the list empty.
    MediaSourceStatus[MediaStatusIndex(0x40)] = 2;
    MediaSourceStatus[MediaStatusIndex(0x41)] = 4;
    DrawBrowserScreen(nullptr);
    EXPECT_EQ(BrowserState.ListKind, 1u);
    EXPECT_EQ(BrowserState.ItemCount, 0u);
    DrawBrowserScreen(nullptr);
    EXPECT_EQ(BrowserState.ItemCount, 0u) << "nothing yet";

    // The root ("-") with two files, then the ready bit.
    auto* h = reinterpret_cast<ReceiveHeader*>(area_);
    // RecLen covers the record and the name behind it, which has no terminator: one byte more for
    // "-" and five for each file name. The folder record holds the file count, 2, and the offset
    // 0x500 of its files.
    MediaDirRecord d{sizeof(MediaDirRecord) + 1, 0, 0, 2, 0x500};
    std::memcpy(area_ + 0x400, &d, sizeof d);
    area_[0x400 + sizeof d] = '-';
    for (WORD f = 0; f < 2; ++f) {
        const MediaFileRecord r{sizeof(MediaFileRecord) + 5, 0, f, 0};
        // The second record starts directly after the first one, RecLen bytes on. That need not be
        // an aligned address, so the records are copied in with memcpy.
        BYTE* at = area_ + 0x500 + f * r.RecLen;
        std::memcpy(at, &r, sizeof r);
        std::memcpy(at + sizeof r, f == 0 ? "a.mp3" : "b.mp3", 5);
    }
    h->MusicDirList = 0x400;
    h->MusicDirCount = 1;
    // The ready bit goes up after the records, the offset and the count are in place, so the list
    // is whole when the browser first looks at it.
    h->RxStatus = 0x02;
    DrawBrowserScreen(nullptr);
    EXPECT_EQ(BrowserState.ItemCount, 2u) << "the root's two files";
}

}  // namespace
}  // namespace tunertest
