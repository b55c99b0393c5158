// The skin packer: images (PNG or SVG) into the display library's packs, index packs with their
// data files, the compressed theme files, the background files and the on-screen-display sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pack_format.h"

namespace skinpack {

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> px;  // width * height * 4, R G B A
};

std::optional<Rgba> LoadPng(const std::string& path);
std::optional<Rgba> LoadSvg(const std::string& path);
std::optional<Rgba> LoadImage(const std::string& path);  // by extension

// One image of a manifest line: "image NAME FILE" or "indexed NAME FILE PALETTE".
struct Item {
    std::u16string name;
    lvx::PixelFormat format = lvx::PixelFormat::Rgb565;
    std::uint16_t flags = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // as PixelBytes of the format
};

// Turns an RGBA picture into an item: RGB565, with an alpha plane only when some pixel is not
// opaque; or palette indices (nearest colour of `palette`, 256 entries 0x00RRGGBB; pixels with
// alpha below 128 take `keyIndex`).
Item MakeItem(const std::u16string& name, const Rgba& img);
Item MakeIndexedItem(const std::u16string& name, const Rgba& img, const std::vector<std::uint32_t>& palette,
                     int keyIndex);

// Reads a manifest (see FORMATS.md); relative files are taken from the manifest's folder.
std::optional<std::vector<Item>> ReadManifest(const std::string& path, std::string* error);
std::optional<std::vector<std::uint32_t>> ReadPalette(const std::string& path);

// A pack with the pixels inside.
std::vector<std::uint8_t> BuildPack(std::vector<Item> items);
// An index pack and its data file (pixels LZ4-packed one by one).
void BuildIndex(std::vector<Item> items, std::vector<std::uint8_t>& index, std::vector<std::uint8_t>& data);
// The kexpand format of any bytes.
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& raw);
// "bg.inf": a layout with one section of IMAGE elements naming the pictures in order.
std::vector<std::uint8_t> BackgroundLayout(const std::vector<Item>& items);

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace skinpack
