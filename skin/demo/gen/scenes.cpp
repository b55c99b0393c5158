/*
 * Turns a frame number into a finished picture. DrawDemoFrame finds the stretch of the timeline
 * that holds the number and works out the position t within it. A held stretch is drawn by one
 * screen function through Draw; a change draws two still screens and hands them to Blend or Slide.
 * Nothing is kept between calls, so frames can be asked for in any order. The screen functions use
 * integer arithmetic on t and steps, and several divide by steps, so steps must not be 0.
 */
#include "scenes.h"

#include <string>

namespace demoskin {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kDim{150, 160, 175};

enum class Scene { Title, Radio, Media, Phone, Settings, Closing };
enum class Move { Hold, Fade, Slide };

// One stretch of frames: a screen held (its motion runs from 0 to `Steps`), or the change from it
// to the next screen.
struct Stretch {
    // Both ends belong to the stretch: 0 to 39 is 40 frames, with t running from 0 to 39 and steps
    // being 39.
    int First;
    int Last;
    Move How;
    Scene From;
    Scene To;
};
// The stretches join without gaps or overlaps and end at 342, one less than kFrameCount. Changing
// a length means moving every later stretch and keeping that count in step.
constexpr Stretch kTimeline[] = {
    {0, 39, Move::Hold, Scene::Title, Scene::Title},          {40, 59, Move::Fade, Scene::Title, Scene::Radio},
    {60, 119, Move::Hold, Scene::Radio, Scene::Radio},        {120, 139, Move::Slide, Scene::Radio, Scene::Media},
    {140, 199, Move::Hold, Scene::Media, Scene::Media},       {200, 219, Move::Fade, Scene::Media, Scene::Phone},
    {220, 259, Move::Hold, Scene::Phone, Scene::Phone},       {260, 279, Move::Slide, Scene::Phone, Scene::Settings},
    {280, 319, Move::Hold, Scene::Settings, Scene::Settings}, {320, 342, Move::Fade, Scene::Settings, Scene::Closing},
};

void TopBar(Canvas& c, Rgb bar, std::string_view title) {
    c.Rect(0, 0, kWidth, 56, bar);
    c.Text(24, 14, title, 4, kWhite);
    // Measures the clock text so that it ends 24 pixels from the right edge.
    c.Text(kWidth - 24 - Canvas::TextWidth("12:30", 4), 14, "12:30", 4, kWhite);
}

void Title(Canvas& c, int t, int steps, std::string_view caption) {
    c.Fill({12, 18, 40});
    c.TextCentred(kWidth / 2, 130, "KVR", 20, kWhite);
    c.TextCentred(kWidth / 2, 300, caption, 5, kDim);
    // The + 1 on both sides lets the bar start visible and end full: with 39 steps it grows from
    // 15 to 600 pixels.
    const int w = 600 * (t + 1) / (steps + 1);
    c.Rect(100, 380, 600, 12, {40, 50, 80});
    c.Rect(100, 380, w, 12, {60, 140, 230});
}

void Radio(Canvas& c, int t, int steps) {
    c.Fill({10, 30, 70});
    TopBar(c, {20, 60, 130}, "RADIO");
    // Counts in tenths to stay with integers: at t = 30 of 59 steps this is 1017 + 10 = 1027,
    // shown as "102.7".
    const int tenth = 1017 + t * 20 / steps;  // 101.7 to 103.7 MHz
    const std::string freq = std::to_string(tenth / 10) + "." + std::to_string(tenth % 10);
    c.Text(60, 100, "FM", 8, kDim);
    c.Text(200, 90, freq, 14, kWhite);
    c.Rect(60, 250, 680, 4, kDim);
    // 21 marks, 34 pixels apart, span the 680 pixels of the line. Every fifth is taller, and both
    // heights end at y = 250, where the line begins.
    for (int i = 0; i <= 20; ++i) c.Rect(60 + i * 34, i % 5 == 0 ? 226 : 238, 3, i % 5 == 0 ? 24 : 12, kDim);
    c.Rect(60 + 680 * t / steps - 3, 210, 6, 56, {240, 60, 50});
    for (int p = 0; p < 6; ++p) {
        // Dividing by steps + 1 keeps the result at 5 or less even when t equals steps. Over 60
        // frames each preset is lit for 10.
        const bool on = p == (t * 6 / (steps + 1));
        c.RoundRect(40 + p * 124, 300, 110, 70, 10, on ? Rgb{60, 140, 230} : Rgb{30, 60, 110});
        c.TextCentred(95 + p * 124, 322, "P" + std::to_string(p + 1), 4, kWhite);
    }
    c.Text(60, 410, "STEREO  RDS", 4, kDim);
}

void Media(Canvas& c, int t, int steps) {
    c.Fill({40, 14, 60});
    TopBar(c, {90, 30, 120}, "MEDIA");
    c.Rect(60, 90, 240, 240, {200, 80, 60});
    c.Rect(100, 130, 160, 160, {240, 180, 60});
    c.Circle(180, 210, 50, {40, 14, 60});
    c.Text(340, 110, "TRACK 07", 6, kWhite);
    c.Text(340, 180, "USB / MUSIC", 4, kDim);
    c.Rect(340, 260, 400, 10, {80, 50, 100});
    c.Rect(340, 260, 400 * t / steps, 10, {230, 120, 200});
    // Two seconds a frame: t = 0 shows "00:42", t = 9 shows "01:00" and t = 59 shows "02:40". The
    // fixed leading "0" suits minutes below ten.
    const int sec = 42 + t * 2;
    c.Text(340, 285, "0" + std::to_string(sec / 60) + ":" + (sec % 60 < 10 ? "0" : "") + std::to_string(sec % 60), 3,
           kDim);
    for (int b = 0; b < 3; ++b) c.RoundRect(300 + b * 120, 370, 100, 70, 12, {90, 30, 120});
    c.Rect(352, 385, 8, 40, kWhite);   // previous
    c.Rect(462, 385, 10, 40, kWhite);  // pause
    c.Rect(478, 385, 10, 40, kWhite);
    c.Rect(590, 385, 8, 40, kWhite);  // next
}

void Phone(Canvas& c, int t, int steps) {
    c.Fill({8, 40, 24});
    TopBar(c, {20, 100, 50}, "PHONE");
    const char* keys = "123456789-0-";
    const int lit = t * 12 / (steps + 1);
    for (int k = 0; k < 12; ++k) {
        const int x = 60 + (k % 3) * 130, y = 80 + (k / 3) * 96;
        c.RoundRect(x, y, 116, 82, 12, k == lit ? Rgb{60, 200, 100} : Rgb{20, 80, 45});
        c.TextCentred(x + 58, y + 20, std::string(1, keys[k]), 6, kWhite);
    }
    c.Text(480, 110, "DIAL", 6, kDim);
    // Shows more of the number as the lit key moves on: one digit at key 0, five at key 5 and all
    // ten at key 11.
    c.Text(480, 190, std::string("0123456789").substr(0, 1 + lit * 9 / 11), 4, kWhite);
    c.RoundRect(480, 300, 260, 90, 20, {40, 180, 80});
    c.TextCentred(610, 327, "CALL", 6, kWhite);
}

void Settings(Canvas& c, int t, int steps) {
    c.Fill({28, 30, 34});
    TopBar(c, {70, 74, 82}, "SETTINGS");
    const char* rows[] = {"TONE", "SOUND FIELD", "LANGUAGE", "DISPLAY", "CLOCK"};
    for (int r = 0; r < 5; ++r) {
        const int y = 80 + r * 78;
        c.Rect(40, y, 720, 66, r % 2 ? Rgb{40, 42, 48} : Rgb{48, 50, 56});
        c.Text(70, y + 19, rows[r], 4, kWhite);
        // Neighbouring rows are opposite, and each switch flips every 8 frames.
        const bool on = (r + t / 8) % 2 == 0;
        c.RoundRect(630, y + 15, 90, 36, 18, on ? Rgb{60, 140, 230} : Rgb{90, 94, 100});
        c.Circle(on ? 702 : 648, y + 33, 14, kWhite);
    }
    // The slider lies on the first row, so it must be drawn after the loop, which would paint over
    // it.
    c.Rect(300, 130, 280, 6, kDim);
    c.Circle(300 + 280 * t / steps, 133, 12, {60, 140, 230});
}

void Draw(Canvas& c, Scene s, int t, int steps) {
    switch (s) {
        case Scene::Title: Title(c, t, steps, "HEAD UNIT DEMO"); return;
        case Scene::Radio: Radio(c, t, steps); return;
        case Scene::Media: Media(c, t, steps); return;
        case Scene::Phone: Phone(c, t, steps); return;
        case Scene::Settings: Settings(c, t, steps); return;
        // Passing steps as t keeps the bar full and the closing screen still.
        case Scene::Closing: Title(c, steps, steps, "RADIO  MEDIA  PHONE"); return;
    }
}

}  // namespace

Canvas DrawDemoFrame(int n) {
    for (const Stretch& s : kTimeline) {
        if (n < s.First || n > s.Last) continue;
        const int steps = s.Last - s.First;
        const int t = n - s.First;
        Canvas from;
        if (s.How == Move::Hold) {
            Draw(from, s.From, t, steps);
            return from;
        }
        // A change starts from the held screen's last look and ends on the next one's first.
        Canvas to;
        Draw(from, s.From, 1, 1);
        // With t = 0 the moving parts of the screens used here do not depend on steps, so 1 serves
        // as a divisor that is not 0 and the picture equals the first frame of the next hold.
        Draw(to, s.To, 0, 1);
        // Counting from t + 1 puts the first frame already one step in and the last wholly on the
        // next screen. A 20-frame fade runs from 1/20 to 20/20, and a slide of that length moves
        // from 40 to 800 pixels.
        if (s.How == Move::Fade) return Blend(from, to, t + 1, steps + 1);
        return Slide(from, to, kWidth * (t + 1) / (steps + 1));
    }
    // Reached only for a number outside the timeline.
    return Canvas();
}

}  // namespace demoskin
