/*
 * Turns the pictures listed in a text manifest into the bytes of packs, index packs, compressed
 * files and the background layout. ReadManifest loads each picture as 8-bit RGBA, converts it at
 * once to a pack pixel format and returns the items in manifest order. The builders take those
 * items and return bytes, which WriteFile puts on disk. BuildPack and BuildIndex each sort their
 * own copy of the items by name and share the entry and header code; they differ in where the
 * pixels go.
 */
#include "skinpack.h"

#include <librsvg/rsvg.h>
#include <lz4.h>
#include <lz4hc.h>
#include <png.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "kexpand/kexpand_format.h"

// SVG rendering keeps fontconfig's and librsvg's caches for the life of the process; they are not
// ours to free, and a sanitized build must not count them as leaks of the packer.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:librsvg-2.so\nleak:libpango\nleak:libcairo.so\nleak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\nleak:libharfbuzz.so\nleak:libgio-2.0.so\n";
}

namespace skinpack {
namespace {

// Deleter for unique_ptr, which skips it for a null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Goes through unsigned char so that a byte from 0x80 up is not sign-extended: 0xE9 becomes
// 0x00E9, not 0xFFE9.
std::u16string Utf16(const std::string& s) {
    std::u16string out;
    for (unsigned char c : s) out += static_cast<char16_t>(c);  // names are ASCII
    return out;
}

// "a/b.txt" gives "a" and "b.txt" gives ".". "/b.txt" gives an empty string, which still works
// because the caller adds the slash.
std::string Folder(const std::string& path) {
    const auto cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

// Drops the low bits of each channel: 255,0,255 gives 31, 0, 31, which is 0xF81F, and so does
// 248,3,248.
std::uint16_t To565(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

// The source must not lie inside `out`, since the insert may move its storage.
void Append(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// Compares UTF-16 units, so "B" comes before "a". Items of equal name are all kept, in no promised
// order.
void SortByName(std::vector<Item>& items) {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
}

// Fills what both kinds of pack share; storage, offset and size are left for the caller. The entry
// starts zeroed and the copy stops one unit short, so the name always ends in a zero.
lvx::PackEntry EntryOf(const Item& it) {
    lvx::PackEntry e{};
    std::copy_n(it.name.begin(), std::min<std::size_t>(it.name.size(), lvx::kNameUnits - 1), e.name);
    e.width = static_cast<std::uint16_t>(it.width);
    e.height = static_cast<std::uint16_t>(it.height);
    e.format = it.format;
    e.flags = it.flags;
    return e;
}

// Lays out the header, then the entry table, then the inline pixels. There must be one entry for
// each item, because the count comes from `items` and the table's length from `entries`.
std::vector<std::uint8_t> PackOf(const std::vector<Item>& items, const std::vector<lvx::PackEntry>& entries,
                                 const std::vector<std::uint8_t>& inlineData) {
    lvx::PackHeader h{};
    h.magic = lvx::kPackMagic;
    h.version = lvx::kPackVersion;
    h.entrySize = sizeof(lvx::PackEntry);
    h.count = static_cast<std::uint32_t>(items.size());
    h.entryOffset = sizeof h;
    const std::size_t dataStart = sizeof h + entries.size() * sizeof(lvx::PackEntry);
    h.totalSize = static_cast<std::uint32_t>(dataStart + inlineData.size());
    std::vector<std::uint8_t> out;
    Append(out, &h, sizeof h);
    for (lvx::PackEntry e : entries) {
        // Inline offsets arrive counted from the first pixel byte and leave counted from the start
        // of the pack: 12 becomes dataStart + 12. External ones count within the data file and
        // stay as they are.
        if (e.storage == lvx::Storage::Inline) e.offset += static_cast<std::uint32_t>(dataStart);
        Append(out, &e, sizeof e);
    }
    Append(out, inlineData.data(), inlineData.size());
    return out;
}

}  // namespace

std::optional<Rgba> LoadPng(const std::string& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return std::nullopt;
    // Must be set before PNG_IMAGE_SIZE, which works from the format; libpng then converts
    // whatever the PNG holds to four bytes a pixel.
    img.format = PNG_FORMAT_RGBA;
    Rgba out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.px.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
        png_image_free(&img);
        return std::nullopt;
    }
    return out;
}

// Renders at the document's own size and fails when that cannot be told in pixels or a side is
// below 1.
std::optional<Rgba> LoadSvg(const std::string& path) {
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file(path.c_str(), &err);
    if (!h) {
        if (err) g_error_free(err);
        return std::nullopt;
    }
    gdouble w = 0, hgt = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt) || w < 1 || hgt < 1) {
        g_object_unref(h);
        return std::nullopt;
    }
    // Rounds to whole pixels, 24.5 to 25; the viewport takes the rounded size, so the drawing is
    // fitted to the surface.
    const int iw = static_cast<int>(w + 0.5), ih = static_cast<int>(hgt + 0.5);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
    cairo_t* cr = cairo_create(s);
    RsvgRectangle vp{0, 0, static_cast<double>(iw), static_cast<double>(ih)};
    const bool ok = rsvg_handle_render_document(h, cr, &vp, nullptr);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(s);
    std::optional<Rgba> out;
    if (ok) {
        Rgba r;
        r.width = iw;
        r.height = ih;
        r.px.resize(static_cast<std::size_t>(iw) * ih * 4);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x) {
                // ARGB32 is a 32-bit word in the machine's byte order, so it is loaded whole and
                // split by shifts. Rows are found by cairo's stride, while `r.px` has no padding.
                std::uint32_t p;
                std::memcpy(&p, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
                const unsigned a = p >> 24;
                // Undoes the premultiplication: alpha 128 with a stored 64 gives 64 * 255 / 128 =
                // 127. Alpha 0 gives black instead of a division by zero.
                auto un = [a](unsigned c) { return static_cast<std::uint8_t>(a ? std::min(255u, c * 255 / a) : 0); };
                std::uint8_t* d = &r.px[(static_cast<std::size_t>(y) * iw + x) * 4];
                d[0] = un((p >> 16) & 0xFF);  // cairo keeps premultiplied colour
                d[1] = un((p >> 8) & 0xFF);
                d[2] = un(p & 0xFF);
                d[3] = static_cast<std::uint8_t>(a);
            }
        out = std::move(r);
    }
    cairo_surface_destroy(s);
    g_object_unref(h);
    return out;
}

// Only a lower-case ".svg" goes to the SVG reader; any other name is read as PNG.
std::optional<Rgba> LoadImage(const std::string& path) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0) return LoadSvg(path);
    return LoadPng(path);
}

// Looks at the alpha of the whole picture first, since the format decides the buffer's size. The
// colours come first, two bytes each, then the alpha plane: in a 2x2 picture with alpha, bytes 0
// to 7 are colour and 8 to 11 alpha.
Item MakeItem(const std::u16string& name, const Rgba& img) {
    Item it;
    it.name = name;
    it.width = img.width;
    it.height = img.height;
    const std::size_t n = static_cast<std::size_t>(img.width) * img.height;
    bool alpha = false;
    for (std::size_t i = 0; i < n; ++i) alpha = alpha || img.px[i * 4 + 3] != 255;
    it.format = alpha ? lvx::PixelFormat::Rgb565Alpha : lvx::PixelFormat::Rgb565;
    it.pixels.resize(lvx::PixelBytes(it.format, img.width, img.height));
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t c = To565(&img.px[i * 4]);
        // Tested after the reduction to 565, so near shades that fall on the same value set the
        // flag too, whatever their alpha.
        if (c == 0xF81F) it.flags |= lvx::kFlagHasKeyColour;
        std::memcpy(&it.pixels[i * 2], &c, 2);
        if (alpha) it.pixels[n * 2 + i] = img.px[i * 4 + 3];
    }
    return it;
}

Item MakeIndexedItem(const std::u16string& name, const Rgba& img, const std::vector<std::uint32_t>& palette,
                     int keyIndex) {
    Item it;
    it.name = name;
    it.width = img.width;
    it.height = img.height;
    it.format = lvx::PixelFormat::Indexed8;
    const std::size_t n = static_cast<std::size_t>(img.width) * img.height;
    it.pixels.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = &img.px[i * 4];
        // Alpha 127 takes the key index, 128 goes through the colour search.
        if (p[3] < 128) {
            it.pixels[i] = static_cast<std::uint8_t>(keyIndex);
            continue;
        }
        int best = 0;
        long bestD = -1;
        for (int k = 0; k < static_cast<int>(palette.size()) && k < 256; ++k) {
            // Keeps the key index for transparent pixels: a visible pixel of exactly the key's
            // colour gets the nearest other entry.
            if (k == keyIndex) continue;
            const long dr = static_cast<long>((palette[k] >> 16) & 0xFF) - p[0];
            const long dg = static_cast<long>((palette[k] >> 8) & 0xFF) - p[1];
            const long db = static_cast<long>(palette[k] & 0xFF) - p[2];
            const long d = dr * dr + dg * dg + db * db;
            // Smallest squared distance wins, and the lowest index on a tie. For pixel 10,0,0 the
            // entry 0x000000 scores 100 and 0x100000 scores 36, so the latter is taken.
            if (bestD < 0 || d < bestD) {
                best = k;
                bestD = d;
            }
        }
        it.pixels[i] = static_cast<std::uint8_t>(best);
    }
    return it;
}

// Reads hex words parted by white space, without a "0x" prefix. Fewer than 256 fail; what follows
// the 256th is not checked.
std::optional<std::vector<std::uint32_t>> ReadPalette(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::vector<std::uint32_t> pal;
    std::string word;
    while (in >> word && pal.size() < 256) {
        std::uint32_t colour = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), colour, 16);
        if (ec != std::errc() || end != word.data() + word.size() || colour > 0xFFFFFF) return std::nullopt;
        pal.push_back(colour);
    }
    if (pal.size() != 256) return std::nullopt;
    return pal;
}

// The first bad line ends the reading with "path:line: reason" and no items. A manifest with no
// pictures gives an empty list, not a failure.
std::optional<std::vector<Item>> ReadManifest(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    const std::string dir = Folder(path);
    auto resolve = [&dir](const std::string& f) { return !f.empty() && f[0] == '/' ? f : dir + "/" + f; };
    std::vector<Item> items;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string kind, name, file, palette, key;
        if (!(ls >> kind) || kind[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            if (error) *error = path + ":" + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        // Leaves room for the closing zero, so EntryOf never has to shorten a name read here.
        if (!(ls >> name >> file) || name.size() > lvx::kNameUnits - 1) return fail("bad line");
        std::optional<Rgba> img = LoadImage(resolve(file));
        if (!img) return fail("cannot read " + file);
        if (img->width > lvx::kMaxImageSide || img->height > lvx::kMaxImageSide) return fail("image too large");
        if (kind == "image") {
            items.push_back(MakeItem(Utf16(name), *img));
        } else if (kind == "indexed") {
            // Stays 0 when the line names no key index.
            int keyIndex = 0;
            if (!(ls >> palette)) return fail("indexed needs a palette");
            if (ls >> key) {
                const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), keyIndex);
                if (ec != std::errc() || end != key.data() + key.size() || keyIndex < 0 || keyIndex > 255)
                    return fail("bad key index " + key + " (0..255)");
            }
            std::optional<std::vector<std::uint32_t>> pal = ReadPalette(resolve(palette));
            if (!pal) return fail("bad palette " + palette);
            items.push_back(MakeIndexedItem(Utf16(name), *img, *pal, keyIndex));
        } else {
            return fail("unknown kind " + kind);
        }
    }
    return items;
}

std::vector<std::uint8_t> BuildPack(std::vector<Item> items) {
    SortByName(items);
    std::vector<lvx::PackEntry> entries;
    std::vector<std::uint8_t> data;
    for (const Item& it : items) {
        lvx::PackEntry e = EntryOf(it);
        e.storage = lvx::Storage::Inline;
        e.offset = static_cast<std::uint32_t>(data.size());
        e.size = static_cast<std::uint32_t>(it.pixels.size());
        Append(data, it.pixels.data(), it.pixels.size());
        // Pads so that the next picture starts at a multiple of four within the data. A 3x1
        // picture with alpha has 9 bytes: its size stays 9 and the next offset is 12.
        data.resize((data.size() + 3) & ~std::size_t{3});
        entries.push_back(e);
    }
    return PackOf(items, entries, data);
}

void BuildIndex(std::vector<Item> items, std::vector<std::uint8_t>& index, std::vector<std::uint8_t>& data) {
    SortByName(items);
    std::vector<lvx::PackEntry> entries;
    data.clear();
    for (const Item& it : items) {
        lvx::PackEntry e = EntryOf(it);
        // The bound is LZ4's worst case, so pixels that do not shrink still fit.
        std::vector<char> packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(it.pixels.size()))));
        const int n =
            LZ4_compress_HC(reinterpret_cast<const char*>(it.pixels.data()), packed.data(),
                            static_cast<int>(it.pixels.size()), static_cast<int>(packed.size()), LZ4HC_CLEVEL_DEFAULT);
        e.storage = lvx::Storage::ExternalLz4;
        e.offset = static_cast<std::uint32_t>(data.size());
        // The packed size; the pictures follow each other without padding, so the next offset is
        // this one plus `n`.
        e.size = static_cast<std::uint32_t>(n);
        Append(data, packed.data(), static_cast<std::size_t>(n));
        entries.push_back(e);
    }
    // With no inline data, the pack's total size covers just the header and the table.
    index = PackOf(items, entries, {});
}

// Packs straight behind the space kept for the header, which is written afterwards because it
// holds the packed size. The raw size is stored too, as an LZ4 block does not carry it.
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out(kex::kHeaderSize +
                                  static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(raw.size()))));
    const int n = LZ4_compress_HC(reinterpret_cast<const char*>(raw.data()),
                                  reinterpret_cast<char*>(out.data()) + kex::kHeaderSize, static_cast<int>(raw.size()),
                                  static_cast<int>(out.size() - kex::kHeaderSize), LZ4HC_CLEVEL_DEFAULT);
    kex::Header h{kex::kMagic, static_cast<std::uint32_t>(raw.size()), static_cast<std::uint32_t>(n), 0};
    std::memcpy(out.data(), &h, sizeof h);
    out.resize(kex::kHeaderSize + static_cast<std::size_t>(n));
    return out;
}

// Keeps the order of `items`, unlike the packs, which are sorted by name.
std::vector<std::uint8_t> BackgroundLayout(const std::vector<Item>& items) {
    std::u16string text = u"\xFEFF<START/>\r\n";
    for (const Item& it : items) text += u"<Type=IMAGE Name=" + it.name + u"/>\r\n";
    text += u"<END/>\r\n<FILEEND/>\r\n";
    std::vector<std::uint8_t> out;
    for (char16_t c : text) {
        // Low byte first whatever the machine, so the file opens with the byte order mark FF FE.
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

// Replaces an existing file. An empty `bytes` leaves an empty file and counts as success.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    return f && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
}

}  // namespace skinpack
