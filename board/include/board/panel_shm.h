// The panel as the board shows it: a shared segment "<unit>-panel" that the board creates and the
// display library writes into. The board composes the three planes (video below the primary
// surface, the OSD plane above it) and presents them at 60 Hz.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/shm.h"

namespace board {

constexpr int kPanelWidth = 800;
constexpr int kPanelHeight = 480;
constexpr int kPanelPixels = kPanelWidth * kPanelHeight;
constexpr std::uint32_t kPanelMagic = 0x4C4E4150;  // "PANL"

struct PanelShared {
    std::uint32_t magic;
    std::uint32_t width;
    std::uint32_t height;
    // Incremented by the board at every presented frame; display clients FutexWait on it to pace
    // their show calls like a real panel's flip.
    std::atomic<std::uint32_t> frameSeq;
    // Bumped by a display client after it wrote a plane (`primary`, `osd`, `osdPalette`, `video`):
    // the board composes a new frame only then (and logs a frame event naming `lastClient`).
    std::atomic<std::uint32_t> primarySeq;
    char lastClient[32];
    std::atomic<std::uint32_t> lcdOn;         // LcdVidOnOff
    std::atomic<std::uint32_t> osdEnabled;    // the OSD plane is composed over the primary surface
    std::atomic<std::uint32_t> videoEnabled;  // the camera picture shows through (video plane)
    std::atomic<std::uint32_t> hardwareWin;   // SetShowHardwareWin
    std::atomic<std::uint32_t> osdKeyIndex;   // palette index that shows what lies below the OSD
    std::atomic<std::uint32_t> primaryKey;    // RGB565 colour of the primary surface that shows the
                                              // video plane while videoEnabled (0xFFFFFFFF: none)
    std::atomic<std::uint32_t> displayLevel;  // last display-level escape value
    // Held while a client writes `primary` and while the board composes from it, so no frame (and
    // no screenshot or probe) shows half of one picture and half of the next.
    plat::RobustMutex primaryLock;
    // Bumped by the board's camera after each picture it put into `video` (under primaryLock).
    std::atomic<std::uint32_t> videoSeq;
    std::uint32_t reserved[15];
    std::uint16_t primary[kPanelPixels];  // RGB565, row-major, 800 per row
    std::uint8_t osd[kPanelPixels];       // palette indices
    std::uint32_t osdPalette[256];        // 0x00RRGGBB
    std::uint16_t video[kPanelPixels];    // RGB565 camera picture
};

inline const char* kPanelSegmentSuffix = "-panel";

}  // namespace board
