// The tone page's rules: the knob's angle, sector and level, the tracked knob's end stops, the
// frequency zones, the preset wrap, and the preset strip frame by frame with what it sends.
#include <cstring>

#include "list_scroller.h"
#include "setting_test_unit.h"
#include "sound_pages.h"

namespace settingtest {
namespace {

using Words = std::vector<BYTE>;

struct AngleCase {
    int dx, dy;
    DWORD angle, sector, level;
};

TEST(KnobAngle, DirectionSectorAndFreeLevel) {
    const AngleCase cases[] = {
        {0, -100, 0, 0, 14},      // straight up: flat
        {100, 0, 90, 8, 22},      // right
        {0, 100, 180, 15, 28},    // straight below: sector 15 reads 28
        {-100, 0, 270, 23, 7},    // left
        {-1, -100, 359, 30, 14},  // just left of up
        {-30, 100, 197, 16, 0},   // just left of the bottom: the level starts again at 0
        {30, 100, 163, 14, 28},   // just right of the bottom
        {100, -100, 45, 4, 18},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        EXPECT_EQ(KnobAngle(c.dx, c.dy), c.angle);
        EXPECT_EQ(KnobSector(c.angle), c.sector);
        EXPECT_EQ(FreeKnobLevel(c.sector), c.level);
    }
}

struct TrackCase {
    DWORD value, sector;
    int dx;
    DWORD level;
};

TEST(KnobAngle, TurnedKnobStopsAtItsEnds) {
    const TrackCase cases[] = {
        {27, 15, 1, 28},                     // clockwise past the bottom from 27 stays at 28
        {28, 16, -1, 28},                    // at 28 it keeps 28 in sectors 16..30
        {28, 30, -1, 28},  {28, 10, 1, 24},  // and follows again in 0..15
        {1, 16, -1, 0},                      // counter-clockwise past the bottom from 1 stays at 0
        {0, 16, -1, 0},    {0, 17, -1, 1},   // at 0 it follows again from sector 17
        {5, 3, 10, 0},                       // a knob at 5 whose finger jumps right of the centre pins at 0
        {20, 25, -10, 28},                   // a knob at 20 whose finger jumps left pins at 28
        {14, 2, 10, 16},                     // between 12 and 16 it turns freely
        {11, 15, 0, 0},                      // below 12, straight below the centre does not jump to 28
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " sector " << c.sector);
        EXPECT_EQ(TrackedKnobLevel(c.value, c.sector, c.dx), c.level);
    }
}

TEST(KnobAngle, FrequencyZonesAndPresetWrap) {
    EXPECT_EQ(KnobFreqZone(0, 118), 1);
    EXPECT_EQ(KnobFreqZone(0, 119), 2);
    EXPECT_EQ(KnobFreqZone(0, 170), 3);
    EXPECT_EQ(KnobFreqZone(0, 171), 4);
    EXPECT_EQ(KnobFreqZone(1, 399), 3);
    EXPECT_EQ(KnobFreqZone(2, 628), 1);
    EXPECT_EQ(WrapPreset(1, 2), 8);  // two slots before 1 lands on 8
    EXPECT_EQ(WrapPreset(8, -1), 1);
    EXPECT_EQ(WrapPreset(3, -3), 6);
    EXPECT_EQ(WrapPreset(2, 5), 8);  // more than one slot past an end lands on the end
}

class ToneStrip : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        UiMode = UI_MODE_TONE;
        const int knobX[3] = {24, 278, 534};
        for (int k = 0; k < 3; ++k) {
            SkinIcon& b = g_S3Button1[3 + k];
            b.x = knobX[k];
            b.y = 90;
            b.width = b.height = 242;
            g_S3Flash[k].x = b.x;
            g_S3Flash[k].y = b.y;
        }
        g_S3Button1[7].x = 640;
        g_RectS3[6] = {10, 410, 90, 480};
        g_RectS3[7] = {640, 410, 720, 480};
        g_RectS3[8] = {720, 410, 800, 480};
        McuReports(2, 14);
        EnterTonePage();
    }
    void McuReports(BYTE preset, BYTE bassLevel) {
        SystemStatus[11] = preset;
        std::lock_guard<std::mutex> lock(g_StoreLock);
        ToneSetting[0] = bassLevel;
    }
    // Frames of the strip until it rests (or `frames` run out).
    void Frames(int frames, DWORD& now) {
        for (int i = 0; i < frames; ++i) PresetStripStep(now += 20);
    }
    void Down(POINT p) {
        g_ptTouch = p;
        OnTouchDown(0, &p);
    }
    void Move(POINT p) {
        g_ptTouch = p;
        OnTouchMove(0, &p);
    }
    void Up(POINT p) {
        g_ptTouch = p;
        OnTouchUp(0, &p);
    }
};

TEST_F(ToneStrip, StepButtonOnTheLastPresetShowsTheFirstAndSendsIt) {
    McuReports(8, 14);
    EnterTonePage();
    Tap(CentreOf(g_RectS3[6]));  // button 7: one slot left, the next preset
    DWORD now = 1000;
    Frames(40, now);
    EXPECT_EQ(m_OldMOVEEQType, 1);
    const Words w = TakeWords();
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(Words(w.begin(), w.begin() + 2), (Words{0xC3, 0x30}));
}

TEST_F(ToneStrip, TheMcusPresetIsFollowedSlotBySlotWithoutACommand) {
    McuReports(5, 14);
    DWORD now = 1000;
    std::vector<int> shown;
    for (int i = 0; i < 120 && m_OldMOVEEQType != 5; ++i) {
        PresetStripStep(now += 20);
        if (shown.empty() || shown.back() != m_OldMOVEEQType) shown.push_back(m_OldMOVEEQType);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(ToneStrip, AChoiceTheMcuDoesNotTakeIsSentTwiceAndDroppedAfterASecond) {
    Tap(CentreOf(g_RectS3[6]));  // from 2 to 3
    DWORD now = 1000;
    Frames(20, now);
    // Once as the strip comes to rest, once more on the next frame: the MCU has not answered.
    EXPECT_EQ(TakeWords(), (Words{0xC3, 0x32, 0xC3, 0x32}));
    EXPECT_EQ(m_OldMOVEEQType, 3);
    now += 1100;
    PresetStripStep(now);
    EXPECT_EQ(m_OldMOVEEQType, 2) << "the strip shows the MCU's preset again";
}

TEST_F(ToneStrip, ADragShorterThanTwentyPixelsMovesAndSendsNothing) {
    const POINT start = {400, 445};
    Down(start);
    DWORD now = 1000;
    for (int x = 401; x <= 412; ++x) {
        Move({x, 445});
        PresetStripStep(now += 20);
        EXPECT_EQ(ListOffset, 0);
    }
    TouchSamples.Previous.x = 300;  // as if the finger had been fast: still no fling
    Up({412, 445});
    Frames(60, now);
    EXPECT_EQ(m_OldMOVEEQType, 2);
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(ToneStrip, AKnobTurnedAndLetGoSendsItsLevelEvenWhileTheStripMoves) {
    const POINT ring = {KnobCentre[0].x + 100, KnobCentre[0].y};  // right of the bass knob: 22
    Down(ring);
    EXPECT_TRUE(KnobTracking[0]);
    EXPECT_EQ(KnobValue[0], 22u);
    Move({KnobCentre[0].x, KnobCentre[0].y + 100});  // turned on to the bottom: 28
    EXPECT_EQ(KnobValue[0], 28u);
    ListVelocity = 40;  // the strip is still moving
    Up({KnobCentre[0].x, KnobCentre[0].y + 100});
    EXPECT_EQ(TakeWords(), (Words{0xC3, 0x10, 28}));
    EXPECT_FALSE(KnobTracking[0]);
}

TEST_F(ToneStrip, CentreTapsSendTheirZonesWord) {
    Tap({118, KnobCentre[0].y});
    Tap({171, KnobCentre[0].y});
    Tap({KnobCentre[2].x, KnobCentre[2].y});
    EXPECT_EQ(TakeWords(), (Words{0xC3, 0x01, 0xC3, 0x04, 0xC3, 0x0B}));
}

TEST_F(ToneStrip, LevelsAndPresetsFromTheMcuStayOnTheirScales) {
    McuReports(0x20, 30);
    EnterTonePage();
    EXPECT_EQ(KnobValue[0], 28u);
    EXPECT_EQ(m_OldMOVEEQType, 8);
    SystemStatus[11] = 0;
    EXPECT_EQ(McuPreset(), 1);
}

}  // namespace
}  // namespace settingtest
