// Builds the Demo's skin files: the picture index "5930_Demo.pak" with its packed pictures
// "5930_Demo.dat" (343 animation frames, the button and its six pressed looks), the layout
// "Demo_Inif.inf" and the six language files, from the UTF-8 texts beside this tool.
//
//   kvr-demo-skingen TEXT_FOLDER OUT_FOLDER
//
// Frames are drawn, packed and written one at a time, so the build never holds more than one.
#include <lz4.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "platform/utf.h"
#include "pack_format.h"
#include "scenes.h"

namespace demoskin {
namespace {

constexpr int kButtonWidth = 114;
constexpr int kButtonHeight = 56;
constexpr int kButtonRadius = 12;

// Pressed looks of the six colour themes in SkinColour order (Red, Amber, Green, Blue, Purple,
// Yellow): the accent shade each theme has in the other programs' skins (skin/common).
constexpr Rgb kThemeColours[6] = {{0xE5, 0x39, 0x35}, {0xFF, 0xB3, 0x00}, {0x43, 0xA0, 0x47},
                                  {0x1E, 0x88, 0xE5}, {0x8E, 0x24, 0xAA}, {0xFD, 0xD8, 0x35}};

const char* const kLanguageFiles[] = {"DemoxtEN",        "DemoxtPor",        "DemoxtEsp",
                                      "DemoxtChina_Fan", "DemoxtChina_jian", "DemoxtRussia"};

// Widens byte by byte, which is right for ASCII names only; the names built in this tool are
// ASCII.
std::u16string Utf16(std::string_view name) { return std::u16string(name.begin(), name.end()); }

// Pads to three digits, so frame 7 is "demo_007". The index entries and the layout's records both
// take their names from here, which keeps the two in step.
std::string FrameName(int n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "demo_%03d", n);
    return buf;
}

// Add appends each packed picture to the data file and notes where it went; WriteIndex then writes
// those notes out, so it has to come after the last Add.
class IndexWriter {
public:
    explicit IndexWriter(const std::string& dataPath) : data_(dataPath, std::ios::binary) {}
    bool ok() const { return static_cast<bool>(data_); }

    void Add(std::string_view name, lvx::PixelFormat format, int w, int h, const std::vector<std::uint8_t>& pixels,
             std::uint16_t flags) {
        // LZ4_compressBound gives the worst-case size for input that does not shrink, so the
        // buffer has room for any result. Only the n bytes really used are written.
        std::vector<char> packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(pixels.size()))));
        const int n = LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()), packed.data(),
                                           static_cast<int>(pixels.size()), static_cast<int>(packed.size()));
        // The entry starts zeroed and at most kNameUnits - 1 units are copied, so a longer name is
        // cut and a zero still ends it. The sort in WriteIndex reads the name up to that zero.
        lvx::PackEntry e{};
        const std::u16string u = Utf16(name);
        std::copy_n(u.begin(), std::min<std::size_t>(u.size(), lvx::kNameUnits - 1), e.name);
        e.width = static_cast<std::uint16_t>(w);
        e.height = static_cast<std::uint16_t>(h);
        e.format = format;
        e.storage = lvx::Storage::ExternalLz4;
        e.flags = flags;
        // Where this picture starts in the data file: 0 for the first, then the sum of the packed
        // sizes before it.
        e.offset = static_cast<std::uint32_t>(offset_);
        e.size = static_cast<std::uint32_t>(n);
        data_.write(packed.data(), n);
        offset_ += static_cast<std::size_t>(n);
        entries_.push_back(e);
    }

    bool WriteIndex(const std::string& path) {
        // Only the index is sorted. The data stays in the order of the Add calls, and each entry
        // carries its own offset along. Digits sort before letters, so "demo_342" comes ahead of
        // "demo_btn".
        std::sort(entries_.begin(), entries_.end(), [](const lvx::PackEntry& a, const lvx::PackEntry& b) {
            return std::u16string(a.name) < std::u16string(b.name);
        });
        lvx::PackHeader h{};
        h.magic = lvx::kPackMagic;
        h.version = lvx::kPackVersion;
        h.entrySize = sizeof(lvx::PackEntry);
        h.count = static_cast<std::uint32_t>(entries_.size());
        // The entries follow the header directly. The total covers header and entries, not the
        // pictures in the data file.
        h.entryOffset = sizeof h;
        h.totalSize = static_cast<std::uint32_t>(sizeof h + entries_.size() * sizeof(lvx::PackEntry));
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(entries_.data()),
                  static_cast<std::streamsize>(entries_.size() * sizeof(lvx::PackEntry)));
        // Pushes out buffered picture data first, so that a write that fails here still shows in
        // the state tested below.
        data_.flush();
        return static_cast<bool>(out) && static_cast<bool>(data_);
    }

private:
    std::ofstream data_;
    // Bytes written to data_ so far; it must grow by exactly what each write adds, or later
    // entries point at the wrong place.
    std::size_t offset_ = 0;
    std::vector<lvx::PackEntry> entries_;
};

// Copies the words in the machine's own byte order, two bytes a pixel: a full frame is 800 x 480 x
// 2 = 768000 bytes.
std::vector<std::uint8_t> Bytes565(const Canvas& c) {
    std::vector<std::uint8_t> out(c.pixels().size() * 2);
    std::memcpy(out.data(), c.pixels().data(), out.size());
    return out;
}

// A rounded button with a light rim: RGB565 words, then the alpha plane that rounds its corners.
std::vector<std::uint8_t> Button(Rgb face, Rgb rim) {
    Canvas c(kButtonWidth, kButtonHeight);
    Canvas mask(kButtonWidth, kButtonHeight);
    c.RoundRect(0, 0, kButtonWidth, kButtonHeight, kButtonRadius, rim);
    // The face is drawn over the rim, 2 pixels in on each side with a radius 2 smaller, which
    // leaves an even rim.
    c.RoundRect(2, 2, kButtonWidth - 4, kButtonHeight - 4, kButtonRadius - 2, face);
    mask.RoundRect(0, 0, kButtonWidth, kButtonHeight, kButtonRadius, {255, 255, 255});
    std::vector<std::uint8_t> out = Bytes565(c);
    // One alpha byte per pixel, either 255 or 0. The result is 114 x 56 x 2 = 12768 colour bytes
    // followed by 6384 alpha bytes.
    for (std::uint16_t m : mask.pixels()) out.push_back(m != 0 ? 255 : 0);
    return out;
}

// Leaves *out alone when the file cannot be opened. An empty file counts as read and gives an
// empty string.
bool ReadText(const std::string& path, std::string* out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    *out = s.str();
    return true;
}

// UTF-8 to UTF-16LE with the byte-order mark first and CR LF line ends, as the skin files hold.
std::vector<std::uint8_t> SkinTextFile(const std::string& utf8) {
    std::u16string u = u"\xFEFF";
    for (std::size_t i = 0; i < utf8.size();) {
        // NextFromUtf8 moves i forward; the loop has no step of its own.
        const char32_t cp = plat::utf::NextFromUtf8(utf8, &i);
        // Dropping each CR and writing CR LF for each LF gives the same result for sources with
        // either line end.
        if (cp == U'\r') continue;
        if (cp == U'\n')
            u += u"\r\n";
        else
            plat::utf::AppendUtf16(&u, cp);
    }
    std::vector<std::uint8_t> out;
    for (char16_t c : u) {
        // Low byte first, so the mark U+FEFF comes out as FF FE.
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

// The 58 records that name the frames, six to a record.
std::string FrameRecords() {
    std::string s;
    // Record 57 starts at frame 57 x 6 = 342, the last one, so its other five names are filled
    // with "@".
    for (int r = 0; r * 6 < kFrameCount; ++r) {
        s += "<Type=FLASH";
        for (int k = 0; k < 6; ++k) {
            const int n = r * 6 + k;
            s += " Name" + std::to_string(k) + "=" + (n < kFrameCount ? FrameName(n) : std::string("@"));
        }
        s += " Location=0,0/>\n";
    }
    return s;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "kvr-demo-skingen: %s\n", what.c_str());
    return 1;
}

}  // namespace
}  // namespace demoskin

int main(int argc, char** argv) {
    using namespace demoskin;
    if (argc != 3) return Fail("usage: kvr-demo-skingen TEXT_FOLDER OUT_FOLDER");
    const std::string src = argv[1], out = argv[2];

    IndexWriter index(out + "/5930_Demo.dat");
    if (!index.ok()) return Fail("cannot write " + out + "/5930_Demo.dat");
    for (int n = 0; n < kFrameCount; ++n)
        index.Add(FrameName(n), lvx::PixelFormat::Rgb565, kWidth, kHeight, Bytes565(DrawDemoFrame(n)), 0);
    index.Add("demo_btn", lvx::PixelFormat::Rgb565Alpha, kButtonWidth, kButtonHeight,
              Button({50, 56, 68}, {170, 178, 190}), 0);
    for (int theme = 0; theme < 6; ++theme)
        index.Add("demo_btn_on" + std::to_string(theme), lvx::PixelFormat::Rgb565Alpha, kButtonWidth, kButtonHeight,
                  Button(kThemeColours[theme], {235, 240, 245}), 0);
    // Has to follow the last Add, since the index lists just the entries gathered by then.
    if (!index.WriteIndex(out + "/5930_Demo.pak")) return Fail("cannot write " + out + "/5930_Demo.pak");

    std::string layout;
    if (!ReadText(src + "/Demo_Inif.txt", &layout)) return Fail("cannot read " + src + "/Demo_Inif.txt");
    const std::size_t at = layout.find("@FRAMES@\n");
    if (at == std::string::npos) return Fail("Demo_Inif.txt has no @FRAMES@ line");
    // The 9 characters are the marker and its line feed. FrameRecords ends each record with a line
    // feed, so the text after the marker still starts on its own line. ReadText does not change
    // line ends, so the marker must be followed by a bare LF.
    layout.replace(at, 9, FrameRecords());
    if (!WriteBytes(out + "/Demo_Inif.inf", SkinTextFile(layout))) return Fail("cannot write Demo_Inif.inf");

    for (const char* name : kLanguageFiles) {
        std::string text;
        if (!ReadText(src + "/" + name + ".txt", &text)) return Fail(std::string("cannot read ") + name + ".txt");
        if (!WriteBytes(out + "/" + name + ".inf", SkinTextFile(text)))
            return Fail(std::string("cannot write ") + name);
    }
    return 0;
}
