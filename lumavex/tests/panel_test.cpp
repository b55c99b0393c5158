// The show calls and the OSD window with a board panel present (a segment made as the board does).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "internal.h"
#include "lvx_unit.h"
#include "platform/shm.h"
#include "test_pack.h"

namespace {

void InitPanel(void* base, std::size_t) {
    auto* p = static_cast<board::PanelShared*>(base);
    p->primaryLock.Init();
    p->magic = board::kPanelMagic;
    p->width = board::kPanelWidth;
    p->height = board::kPanelHeight;
}

class PanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(segment().Open(lvxtest::TheUnit().name + board::kPanelSegmentSuffix, sizeof(board::PanelShared),
                                   &InitPanel));
    }
    static plat::SharedSegment& segment() {
        static plat::SharedSegment s;
        return s;
    }
    // An earlier test of the same process may have looked for the panel before it existed; the
    // library looks again after a while.
    void SetUp() override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (lvx::Panel() == nullptr && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(nullptr, lvx::Panel());
    }
    board::PanelShared* panel() { return static_cast<board::PanelShared*>(segment().data()); }
    board::PanelShared* p() { return panel(); }
};

TEST_F(PanelTest, ShowCopiesToThePrimarySurfaceAndWaitsForTheTick) {
    board::PanelShared* p = panel();
    WORD* frame = DD_GetBufferAddr();
    std::fill(frame, frame + lvx::kPixels, 0x1111);
    frame[lvx::kPixels - 1] = 0x2222;
    const std::uint32_t before = p->primarySeq.load();
    std::atomic<bool> stop{false};
    std::thread ticker([&] {  // the board's frame tick
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            p->frameSeq.fetch_add(1);
            plat::FutexWake(&p->frameSeq);
        }
    });
    EXPECT_TRUE(DD_Show());
    stop = true;
    ticker.join();
    EXPECT_EQ(before + 1, p->primarySeq.load());
    EXPECT_EQ(0x2222, p->primary[lvx::kPixels - 1]);
    EXPECT_EQ(0x1111, p->primary[0]);
    EXPECT_STREQ(plat::ProcessTag().substr(0, 31).c_str(), p->lastClient);
    // The screen as shown is read from the panel: another program may have put it there.
    p->primary[5] = 0x7777;
    DD_SaveScreenImage(nullptr);
    std::vector<WORD> out(lvx::kPixels);
    DD_RestoreScreenImage(out.data());
    EXPECT_EQ(0x7777, out[5]);
}

// The board composes its frames from the primary surface while clients show theirs: holding the
// surface's lock, it never finds half of one picture and half of the next.
TEST_F(PanelTest, AReaderHoldingThePrimaryLockSeesWholePictures) {
    board::PanelShared* p = panel();
    std::fill(std::begin(p->primary), std::end(p->primary), 0);  // earlier tests left odd pixels
    std::atomic<bool> stop{false};
    std::thread client([&] {
        WORD* frame = DD_GetBufferAddr();
        for (WORD colour = 0; !stop; ++colour) {
            std::fill(frame, frame + lvx::kPixels, colour);
            DD_Show();  // no board ticks here: each show waits out its frame time-out
        }
    });
    std::vector<WORD> seen(lvx::kPixels);
    int torn = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard g(p->primaryLock);
            std::memcpy(seen.data(), p->primary, sizeof p->primary);
        }
        if (std::count(seen.begin(), seen.end(), seen[0]) != lvx::kPixels) ++torn;
    }
    stop = true;
    client.join();
    EXPECT_EQ(0, torn);
}

TEST_F(PanelTest, LayersAndPower) {
    board::PanelShared* p = panel();
    SetShowHardwareWin(1, 1);
    EXPECT_EQ(1u, p->osdEnabled.load());
    SetShowHardwareWin(0, 1);
    EXPECT_EQ(1u, p->videoEnabled.load());
    EXPECT_EQ(lvx::kKeyColour, p->primaryKey.load());
    EXPECT_EQ(lvx::kKeyColour, p->primary[1234]);
    SetShowHardwareWin(0, 0);
    SetShowHardwareWin(1, 0);
    EXPECT_EQ(0u, p->videoEnabled.load());
    EXPECT_EQ(0u, p->osdEnabled.load());
    EXPECT_EQ(0u, p->hardwareWin.load());
    LcdVidOnOff(0);
    EXPECT_EQ(0u, p->lcdOn.load());
    LcdVidOnOff(1);
    EXPECT_EQ(1u, p->lcdOn.load());
}

TEST_F(PanelTest, OsdSheetFillsTexturesAndShow) {
    // A 16 x 8 sheet whose index is x + 16 * y (index 0 is the key).
    std::vector<std::uint32_t> palette(256);
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * 0x010101);
    palette[255] = 0xFFFFFF;
    skinpack::Rgba sheet;
    sheet.width = 16;
    sheet.height = 8;
    for (int i = 0; i < 128; ++i) {
        const std::uint8_t v = static_cast<std::uint8_t>(i);
        sheet.px.insert(sheet.px.end(), {v, v, v, static_cast<std::uint8_t>(i == 0 ? 0 : 255)});
    }
    std::vector<skinpack::Item> items{skinpack::MakeIndexedItem(u"osd24_1_256", sheet, palette, 0)};
    lvxtest::AlignedBytes mem(skinpack::BuildPack(items), 1 << 16);
    ASSERT_TRUE(lvx::AttachArea(0, reinterpret_cast<const std::byte*>(mem.data), 1 << 16));

    std::vector<DWORD> pal(palette.begin(), palette.end());
    ASSERT_TRUE(OSDWin_init(pal.data(), u"osd24_1_256", 0));
    // Sheet (2, 3), 4 x 2 pixels, to window (790, 479): clipped to one row of the window.
    ASSERT_TRUE(OSDWin_UiObjectShow(MAKELONG(790, 2), MAKELONG(479, 3), 4, 2));
    ASSERT_TRUE(OSDWin_BrushRect(0, 0, 3, 3, 200));
    // Keyed copy of the sheet's top-left corner (index 0 there) leaves the fill showing.
    ASSERT_TRUE(OSDWin_UiObjectShowX(MAKELONG(0, 0), MAKELONG(0, 0), 2, 1));
    // A rectangle that runs past the sheet copies only what the sheet holds.
    ASSERT_TRUE(OSDWin_UiObjectShow(MAKELONG(100, 14), MAKELONG(6, 6), 50, 50));
    LOGFONTW lf{};
    lf.lfHeight = 28;
    HFONT f = CreateFontIndirectW(&lf);
    ASSERT_TRUE(OSD_CreateTexture(u"OSD", f, 28, 0xFFFFFF, 7));
    DeleteObject(f);
    ASSERT_TRUE(OSD_DrawTexture(400, 200, 7));
    ASSERT_TRUE(OSDWin_Show());

    EXPECT_EQ(0u, p()->osdKeyIndex.load());
    EXPECT_EQ(0xFFFFFFu, p()->osdPalette[255]);
    EXPECT_EQ(2 + 16 * 3, p()->osd[479 * 800 + 790]);
    EXPECT_EQ(5 + 16 * 3, p()->osd[479 * 800 + 793]);
    EXPECT_EQ(200, p()->osd[0]);  // sheet index 0 is the key: the fill stays
    EXPECT_EQ(1, p()->osd[1]);
    EXPECT_EQ(14 + 16 * 6, p()->osd[6 * 800 + 100]);
    EXPECT_EQ(15 + 16 * 7, p()->osd[7 * 800 + 101]);
    EXPECT_EQ(0, p()->osd[8 * 800 + 100]);
    EXPECT_EQ(0, p()->osd[6 * 800 + 102]);
    int white = 0;
    for (int y = 200; y < 228; ++y)
        for (int x = 400; x < 480; ++x) white += p()->osd[y * 800 + x] == 255;
    EXPECT_GT(white, 50);
    OSDWin_ReleaseAllTexture();
    EXPECT_FALSE(OSD_DrawTexture(400, 200, 7));
    OSD_Close();
    EXPECT_EQ(0, p()->osd[0]);
    EXPECT_FALSE(OSDWin_BrushRect(0, 0, 1, 1, 9));
    lvx::DetachAreas();
}

}  // namespace
