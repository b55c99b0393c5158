// What the library's files share among themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "blit.h"
#include "board/panel_shm.h"
#include "lumavex/lumavex.h"
#include "pack.h"
#include "platform/unit.h"

namespace lvx {

// The layer's state: made on first use and never destroyed. A program's comm and paint threads
// may still call in (a release, a last paint) while main returns and the static destructors run;
// the end of the process frees it.
template <class T>
T& Lasting() {
    static T* const state = new T;
    return *state;
}

// Writes the message to the debug output the first time this key is reported in the process.
void LogOnce(std::string_view kind, std::u16string_view what);
void DebugLine(std::u16string_view text);

// "CommMapFile" (COMM_MAP_SIZE bytes), mapped on first use; nullptr when it cannot be opened.
std::byte* CommMap();

// The board's panel, or nullptr while there is none (opened on first use, looked for again later).
board::PanelShared* Panel();
// Puts the picture on the panel's primary surface (when there is a panel) and waits for the next
// frame tick: at most ~50 ms with a panel, ~16 ms without.
void Present(const std::uint16_t* picture);
// Waits for the next frame tick only.
void WaitFrame();

// Images of the attached packs, area 0 first. The view points into the image mapping.
std::optional<ImageView> FindImage(std::u16string_view name);
// Attaches pack bytes to an area without going through the unit's mapping (tests, tools).
bool AttachArea(int area, const std::byte* base, std::size_t capacity);
void DetachAreas();

// The frame buffer (what the show calls present).
std::uint16_t* FrameBuffer();

// Texts: the face rendering shared by the screen and the on-screen-display textures.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;  // width * height, 0 clear .. 255 fully covered
};
// Renders the text in the font (null: the default face at `height`); false when nothing can render.
bool RenderText(std::u16string_view text, HFONT font, int height, Coverage& out);
// The text in the order its glyphs are drawn, left to right: unchanged without right-to-left letters.
std::vector<char32_t> VisualOrder(std::vector<char32_t> text);
void ReleaseOsdTextures();

// Files through the unit's file calls. A whole file of at most maxBytes, or nullopt.
std::optional<std::vector<std::byte>> ReadWholeFile(std::string_view unitPath8, std::size_t maxBytes);
// `size` bytes at `offset` of an open file; false when the file does not hold them.
bool ReadRange(HANDLE file, std::uint32_t offset, std::uint32_t size, std::vector<std::byte>& out);
// The pixels of an entry of an index pack: inline in the pack, or read from the data file.
bool LoadEntryPixels(const PackReader& pack, const PackEntry& e, HANDLE dataFile, std::vector<std::byte>& out,
                     ImageView& view);
// A named mapping of the unit, mapped once per process; nullptr when it cannot be had.
std::byte* MapNamedOnce(LPCWSTR name, DWORD size);

// Drops the Demo's decoded frame.
void ReleaseDemoCache();

}  // namespace lvx
